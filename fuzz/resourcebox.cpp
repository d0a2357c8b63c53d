// The resource pack "resource.box": its directory, every item opened by name, and the pictures among
// them loaded as images (with their masks) as the program loads them.

#include "FuzzSupport.h"

#include "Engine/EngineError.h"
#include "Engine/ResourceFiles.h"
#include "Graphics/ImageManager.h"

#include <cstring>

namespace
{
void ReadItem(const std::string& baseName, const std::string& extension, std::uint32_t size)
{
    std::unique_ptr<cResourceFile> file = OpenResourceFile(baseName, extension);
    if (!file)
        return;
    char buffer[4096];
    // The size is the directory's claim, taken from the input, so reading stops at 65536 bytes
    // however large it is.
    std::size_t left = std::min<std::size_t>(size, 1 << 16);
    while (left > 0) {
        const std::size_t got = std::fread(buffer, 1, std::min(left, sizeof buffer), file->GetStream());
        // An item may claim more than the stream holds; without this exit left would stop
        // shrinking and the loop would not end.
        if (got == 0)
            break;
        left -= got;
    }
}

void LoadPicture(const std::string& baseName)
{
    ImageHandle handle(baseName);
    if (Image* image = handle.GetImage())
        Fuzz::Touch(image->GetPixels(), std::size_t(image->getWidth()) * image->getHeight() * 4);
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilenceDialogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path path = Fuzz::WriteScratchFile("box/resource.box", data, size);
    cResourcePack pack;
    // This pack supplies the list of items, while OpenResourcePack below opens the one used for
    // lookups by name, which needs the resource root set first.
    if (!pack.Open(path.string()))
        return 0;
    SetResourceRoot(path.parent_path());
    // An engine_error is an accepted outcome, but it ends the walk, so the items after it are not
    // tried.
    try {
        OpenResourcePack();
        for (const cResourcePack::sItem& item : pack.Items()) {
            const std::string name(GetBareFileName(item.name));
            const std::size_t dot = name.rfind('.');
            // "a.b.gif" splits into "a.b" and ".gif". Without a dot, npos keeps the whole name and
            // the extension is empty.
            const std::string baseName = name.substr(0, dot);
            const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
            ReadItem(baseName, extension, item.size);
            // The comparison is case-sensitive: an item ending in ".GIF" is read but not loaded as
            // a picture.
            if (extension == ".gif" || extension == ".jpg")
                LoadPicture(baseName);
        }
    } catch (const engine_error&) {
    }
    return 0;
}
