// Resource lists: the XML list read into the manager, every group loaded (the files it names do not
// exist, so each load fails as a missing file does), and every declared name looked up through aliases.

#include "FuzzSupport.h"

#include "Engine/EngineError.h"
#include "Engine/ResourceFiles.h"
#include "Engine/ResourceManager.h"
#include "Util/InternedName.h"

#include <regex>

namespace
{
// The names the list declares or points aliases at, as the lookups of the program would give them.
std::vector<std::string> NamesIn(const std::string& text)
{
    static const std::regex attribute(R"re((name|alias|target|file)\s*=\s*"([^"]{0,64})")re");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), attribute); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[2].str());
    return names;
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilenceDialogs();
    SetResourceRoot(Fuzz::ScratchFolder() / "empty");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path path = Fuzz::WriteScratchFile("lists/resources.xml", data, size);
    const std::string listName = (path.parent_path() / "resources").string();
    cResourceManager manager;
    try {
        manager.LoadResourceList(listName.c_str());
        IResourceLoader* loader = manager.CreateLoader(nullptr);
        while (loader->LoadNext() == 2) {
        }
        loader->Release();
        manager.LoadGroup(nullptr);
    } catch (const engine_error&) {
    }
    for (const std::string& text : NamesIn(std::string(reinterpret_cast<const char*>(data), size))) {
        const char* name = InternName(text.c_str());
        manager.GetImage(name);
        manager.GetFont(name);
        manager.GetSound(name);
        manager.GetImageAttribute(name, "mask", "");
        manager.GetFontAttribute(name, "size", "");
        manager.GetSoundAttribute(name, "volume", "");
    }
    manager.UnloadAll();
    return 0;
}
