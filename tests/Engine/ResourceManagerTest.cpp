/*
 * Tests the resource manager from list to loaded item. An XML list written to a temporary folder
 * is parsed into one table per resource kind, and groups are then loaded through image and font
 * hooks and the real sound code. One hook object serves both images and fonts, so its call log
 * shows the order of work across the two kinds. A test calls LoadList before it can find entries,
 * and LoadGroup or a loader before lookups give items. The log, the resource root and the hooks
 * are process-wide, so the fixture sets them up and puts them back around each test.
 */
#include "Engine/ResourceManager.h"

#include "Engine/EngineError.h"
#include "Engine/Log.h"
#include "Engine/ResourceFiles.h"
#include "Platform/AudioTestFiles.h"
#include "Platform/Paths.h"
#include "Sound/Sound.h"
#include "Util/InternedName.h"
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{
// Stands in for the image and font units: handles are plain records behind the opaque pointers, and every
// call is written to a shared log.
struct sFakeHandle
{
    // The file name the handle was created with, without its folder. Tests read it back to tell
    // which file an entry received.
    std::string name;
    bool loaded = false;
};

struct sFakeHooks final : IImageResourceHooks, IFontResourceHooks
{
    // Undoes the cast made in the create calls. It is valid only for pointers that came from this
    // object.
    template <class Handle>
    static sFakeHandle* Record(Handle* handle)
    {
        return reinterpret_cast<sFakeHandle*>(handle);
    }

    ImageHandle* CreateImageHandle(const char* name) override
    {
        calls.push_back(std::string("image ") + name);
        return reinterpret_cast<ImageHandle*>(new sFakeHandle{name});
    }
    void LoadImageHandle(ImageHandle* handle, const char* maskSuffix) override
    {
        // The mask suffix is part of the entry, so the order test also checks that images are
        // loaded with "_".
        calls.push_back("load image " + Record(handle)->name + " mask " + maskSuffix);
        Record(handle)->loaded = true;
    }
    // The handle itself is returned as the image, which lets a test cast a looked-up image back to
    // the record and read its name. GetFont does the same.
    Image* GetImage(ImageHandle* handle) override { return reinterpret_cast<Image*>(Record(handle)); }
    void DestroyImageHandle(ImageHandle* handle) override
    {
        calls.push_back("destroy image " + Record(handle)->name);
        delete Record(handle);
    }

    FontHandle* CreateFontHandle(const char* name) override
    {
        calls.push_back(std::string("font ") + name);
        return reinterpret_cast<FontHandle*>(new sFakeHandle{name});
    }
    bool LoadFontHandle(FontHandle* handle) override
    {
        // Only the name "broken" fails. That drives the manager into its fallback, where the
        // failed handle is destroyed and "arial10" is created instead.
        Record(handle)->loaded = Record(handle)->name != "broken";
        return Record(handle)->loaded;
    }
    Font* GetFont(FontHandle* handle) override { return reinterpret_cast<Font*>(Record(handle)); }
    void DestroyFontHandle(FontHandle* handle) override
    {
        calls.push_back("destroy font " + Record(handle)->name);
        delete Record(handle);
    }

    // Kept in call order. Tests clear it when they want to see the calls of a single step.
    std::vector<std::string> calls;
};

// Init holds nine loadable entries: three fonts, two images and four sounds. Aliases add none. A
// SetDefaults path applies to the elements after it whatever their kind, so the empty path before
// the sounds is needed to drop "Images/". Later adds one image, and an alias to a sound of the
// other group.
const char* const kList = R"(<List>
<Resources group="Init">
  <SetDefaults path="Data\Fonts"/>
  <Font name="f1" file="first"/>
  <Font name="f2" file="Sub\second"/>
  <Font name="bad" file="broken"/>
  <SetDefaults path="Images/"/>
  <Image name="img1" file="one" rows="2" cols="3"/>
  <Image name="img2" file="two"/>
  <Image name="alias1" alias="img1" file="ignored" rows="9"/>
  <Image name="alias2" alias="alias1"/>
  <Image name="dangling" alias="nothing"/>
  <Image name="cycleA" alias="cycleB"/>
  <Image name="cycleB" alias="cycleA"/>
  <SetDefaults path=""/>
  <Sound name="click" file="Sounds\click"/>
  <Sound name="wind" file="wind" kind="ambient" volume="0.5" loop="0" extra="e"/>
  <Sound name="theme" file="theme" kind="music" loop="3"/>
  <Sound name="odd" file="odd" kind="Music"/>
</Resources>
<Resources group="Later">
  <Image name="late" file="late"/>
  <Sound name="song" alias="theme"/>
</Resources>
</List>)";

// Gives each test a fresh manager, its own resource folder and an empty call log.
class ResourceManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The log is redirected before the manager exists, so what the manager writes ends up in
        // the temporary folder.
        ReopenLogForTest((folder / "LOG.TXT").c_str());
        SetResourceRoot(folder.Path());
        // The list names click with its folder and the other three without it, yet all four files
        // lie in Sounds and all four are expected to have data.
        for (const char* sound : {"click", "wind", "theme", "odd"})
            folder.Write(std::string("Sounds/") + sound + ".wav", AudioTestFiles::ConstantWav(8000, 10));
        SetImageResourceHooks(&hooks);
        SetFontResourceHooks(&hooks);
        manager.reset(CreateResourceManager());
    }

    void TearDown() override
    {
        // The manager goes while the hooks are still installed, so whatever it releases through
        // them still finds them.
        manager.reset();
        SetImageResourceHooks(nullptr);
        SetFontResourceHooks(nullptr);
        SetResourceRoot(Platform::GetProgramFolder());
        ReopenLogForTest((folder / "after.txt").c_str());
    }

    // Writes the list with an .xml extension but passes the path without it, because
    // LoadResourceList adds the extension itself: "list" reads list.xml. Calling it twice adds to
    // the same tables.
    void LoadList(const std::string& contents, const std::string& name = "list")
    {
        folder.Write(name + ".xml", contents);
        manager->LoadResourceList((folder / name).c_str());
    }

    // Follows aliases and returns the entry whether or not it is loaded. It is null for an unknown
    // name.
    const sResourceEntry* Find(int kind, const char* name) const
    {
        return manager->GetTable(kind).Find(InternName(name));
    }

    std::string ImageName(const char* name) { return Handle(manager->GetImage(InternName(name))); }
    // Null becomes the text "null", so loaded and missing items can be compared the same way. The
    // cast works for images, fonts and their handles alike, since the hooks use one record for all
    // of them.
    static std::string Handle(void* handle) { return handle ? reinterpret_cast<sFakeHandle*>(handle)->name : "null"; }

    // The folder and the hooks are declared before the manager, so they are destroyed after it.
    cTempFolder folder;
    sFakeHooks hooks;
    std::unique_ptr<cResourceManager> manager;
};

TEST_F(ResourceManagerTest, CreatedManagerIsTheInstance)
{
    EXPECT_EQ(cResourceManager::Instance(), manager.get());
    // Destroying the manager must also clear the instance pointer. The second reset in TearDown
    // then acts on an empty pointer and does nothing.
    manager.reset();
    EXPECT_EQ(cResourceManager::Instance(), nullptr);
}

TEST_F(ResourceManagerTest, SetDefaultsPathPrefixesFiles)
{
    // A slash is added only when the path does not already end in one of either kind, and
    // backslashes are kept as written. "Data\Images" gives "Data\Images/x", while "Data\" gives
    // "Data\x". An empty path adds nothing, not even a slash.
    const std::pair<const char*, const char*> cases[] = {
        {"Data\\Images", "Data\\Images/x"}, {"Data/Images/", "Data/Images/x"}, {"Data\\", "Data\\x"}, {"", "x"},
    };
    for (const auto& [path, expected] : cases) {
        // Each pass declares "p" again, so the check also depends on a new declaration replacing
        // the old entry.
        LoadList(std::string("<Resources><SetDefaults path=\"") + path + "\"/><Image name=\"p\" file=\"x\"/></Resources>");
        ASSERT_TRUE(Find(RESOURCE_IMAGE, "p"));
        EXPECT_EQ(Find(RESOURCE_IMAGE, "p")->file, expected) << path;
    }
    LoadList("<Resources><Image name=\"p\"/></Resources>");  // a new list starts without a path
    EXPECT_EQ(Find(RESOURCE_IMAGE, "p")->file, "");
}

TEST_F(ResourceManagerTest, AliasesResolveThroughChainsButNotCycles)
{
    LoadList(kList);
    const sResourceEntry* img1 = Find(RESOURCE_IMAGE, "img1");
    ASSERT_TRUE(img1);
    EXPECT_EQ(Find(RESOURCE_IMAGE, "alias1"), img1);
    // Two steps: alias2 leads to alias1, which leads to img1.
    EXPECT_EQ(Find(RESOURCE_IMAGE, "alias2"), img1);
    EXPECT_EQ(Find(RESOURCE_IMAGE, "dangling"), nullptr);
    // cycleA and cycleB point at each other, so following them must end in null instead of running
    // forever.
    EXPECT_EQ(Find(RESOURCE_IMAGE, "cycleA"), nullptr);
    // The alias is in Later and its target in Init: aliases are not bound to a group.
    EXPECT_EQ(Find(RESOURCE_SOUND, "song"), Find(RESOURCE_SOUND, "theme"));
    EXPECT_EQ(Find(RESOURCE_FONT, "img1"), nullptr);  // each kind has its own names
    // An element with an alias declares nothing else: no entry, no attributes of its own.
    EXPECT_FALSE(manager->GetTable(RESOURCE_IMAGE).entries.Contains(InternName("alias1")));
    // The value comes from img1, which has rows="2". The rows="9" written on the alias element is
    // dropped.
    EXPECT_STREQ(manager->GetImageAttribute(InternName("alias1"), "rows", "1"), "2");
}

TEST_F(ResourceManagerTest, EntriesKeepGroupKindAndAttributes)
{
    // The extra root places one image outside any Resources element and the whole list one level
    // deeper. The image has a null group, and the nested groups must still be found.
    LoadList("<Root><Image name=\"early\" file=\"e\"/>" + std::string(kList) + "</Root>");
    EXPECT_EQ(Find(RESOURCE_IMAGE, "early")->group, nullptr);
    EXPECT_EQ(Find(RESOURCE_IMAGE, "img1")->group, InternName("Init"));
    // The list says "Later" and the test asks for "later": interned names are the same pointer
    // whatever their case.
    EXPECT_EQ(Find(RESOURCE_IMAGE, "late")->group, InternName("later"));
    EXPECT_EQ(Find(RESOURCE_SOUND, "wind")->kind, RESOURCE_SOUND);
    const auto& attributes = Find(RESOURCE_SOUND, "wind")->attributes;
    // The name and the file are absent here because they are not kept as attributes.
    EXPECT_EQ(attributes, (std::map<std::string, std::string>{
                              {"extra", "e"}, {"kind", "ambient"}, {"loop", "0"}, {"volume", "0.5"}}));
    EXPECT_STREQ(manager->GetImageAttribute(InternName("img1"), "cols", "1"), "3");
    EXPECT_STREQ(manager->GetImageAttribute(InternName("img2"), "cols", "1"), "1");
    // An unknown name gives the caller's default, just as a missing attribute does.
    EXPECT_STREQ(manager->GetImageAttribute(InternName("none"), "cols", "1"), "1");
    EXPECT_STREQ(manager->GetSoundAttribute(InternName("wind"), "extra", ""), "e");
    // The file is held in the entry's own field, so asking for it as an attribute gives the
    // default.
    EXPECT_STREQ(manager->GetFontAttribute(InternName("f1"), "file", "-"), "-");
}

TEST_F(ResourceManagerTest, GroupNullLoadsFontsImagesSoundsEachFromTheLastDeclared)
{
    LoadList(kList);
    // The result is 0 even though one font had to fall back.
    EXPECT_EQ(manager->LoadGroup(nullptr), 0);
    // Fonts are worked through as bad, f2, f1 and images as late, img2, img1, so the reverse order
    // runs across both groups. Aliases cause no calls.
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{
                               "font broken", "destroy font broken", "font arial10", "font second", "font first",
                               "image late", "load image late mask _", "image two", "load image two mask _",
                               "image one", "load image one mask _"}));
    // Sounds have no hooks to log them, so their order is read from their indices. These are
    // compared with the first one loaded, odd, and not with fixed numbers. The alias song takes no
    // index.
    const int odd = manager->GetSound(InternName("odd"))->GetIndex();
    EXPECT_EQ(manager->GetSound(InternName("theme"))->GetIndex(), odd + 1);
    EXPECT_EQ(manager->GetSound(InternName("wind"))->GetIndex(), odd + 2);
    EXPECT_EQ(manager->GetSound(InternName("click"))->GetIndex(), odd + 3);
}

TEST_F(ResourceManagerTest, LookupsGiveLoadedItemsOnly)
{
    LoadList(kList);
    EXPECT_EQ(ImageName("img1"), "null");
    EXPECT_EQ(manager->GetSound(InternName("click")), nullptr);
    manager->LoadGroup(InternName("Init"));
    EXPECT_EQ(ImageName("img1"), "one");
    EXPECT_EQ(ImageName("alias2"), "one");
    EXPECT_EQ(ImageName("late"), "null");  // another group
    // GetImage gives the image and GetImageResource its handle. Both are the same record here, so
    // both can be checked by name.
    EXPECT_EQ(Handle(manager->GetImageResource(InternName("img2"))), "two");
    EXPECT_EQ(Handle(manager->GetFont(InternName("f2"))), "second");
    // The entry keeps its own name and holds the fallback font.
    EXPECT_EQ(Handle(manager->GetFontResource(InternName("bad"))), "arial10");
    EXPECT_EQ(manager->GetFont(InternName("missing")), nullptr);
    EXPECT_EQ(manager->GetImage(nullptr), nullptr);
}

TEST_F(ResourceManagerTest, SoundsTakeTheirKindVolumeAndLoopCount)
{
    LoadList(kList);
    manager->LoadGroup(InternName("Init"));
    struct sCase
    {
        const char* name;
        int category;
        float volume;
        int loopCount;
    };
    // The volume attribute is a fraction and the sound's volume a percentage, so "0.5" becomes 50.
    // Without attributes a sound is an effect at full volume that plays once. The kind is compared
    // with its case, so "Music" on odd counts as an effect.
    const sCase cases[] = {
        {"click", SOUND_EFFECT, 100.0f, 1},
        {"wind", SOUND_AMBIENT, 50.0f, 0},
        {"theme", SOUND_MUSIC, 100.0f, 3},
        {"odd", SOUND_EFFECT, 100.0f, 1},
    };
    for (const sCase& c : cases) {
        const cSound* sound = manager->GetSound(InternName(c.name));
        ASSERT_TRUE(sound) << c.name;
        EXPECT_EQ(sound->GetName(), c.name);
        EXPECT_EQ(sound->GetCategory(), c.category) << c.name;
        EXPECT_FLOAT_EQ(sound->GetVolume(), c.volume) << c.name;
        EXPECT_EQ(sound->GetLoopCount(), c.loopCount) << c.name;
        EXPECT_TRUE(sound->HasData()) << c.name;
        EXPECT_EQ(manager->GetSoundResource(InternName(c.name)), sound);
    }
}

TEST_F(ResourceManagerTest, LoaderStepsThroughItsEntries)
{
    LoadList(kList);
    IResourceLoader* loader = manager->CreateLoader(InternName("Init"));
    EXPECT_EQ(loader->GetTotalCount(), 9);
    EXPECT_EQ(loader->GetLoadedCount(), 0);
    // LoadNext loads one entry and returns 2 while more remain. The first eight calls return 2,
    // and the ninth loads the last entry and returns 0. Further calls keep returning 0 and leave
    // the count at 9.
    for (int i = 1; i < 9; ++i) {
        EXPECT_EQ(loader->LoadNext(), 2);
        EXPECT_EQ(loader->GetLoadedCount(), i);
    }
    EXPECT_EQ(loader->LoadNext(), 0);
    EXPECT_EQ(loader->GetLoadedCount(), 9);
    EXPECT_EQ(loader->LoadNext(), 0);
    loader->Release();
    EXPECT_EQ(ImageName("img1"), "one");

    IResourceLoader* empty = manager->CreateLoader(InternName("Init"));  // everything is loaded now
    EXPECT_EQ(empty->GetTotalCount(), 0);
    EXPECT_EQ(empty->GetLoadedCount(), 0);
    EXPECT_EQ(empty->LoadNext(), 0);
    empty->Release();
}

TEST_F(ResourceManagerTest, LoaderRunsOnAnotherThreadWhileTheCountsAreRead)
{
    LoadList(kList);
    IResourceLoader* loader = manager->CreateLoader(nullptr);
    const int total = loader->GetTotalCount();
    // The worker stops at the first result other than 2, which comes with the last entry.
    std::thread thread([loader] {
        while (loader->LoadNext() == 2) {
        }
    });
    int last = 0;
    // The loop ends only when the count reaches the total, so an entry that failed to load would
    // have to be counted as well.
    while (last < total) {
        const int loaded = loader->GetLoadedCount();
        EXPECT_GE(loaded, last);
        EXPECT_LE(loaded, total);
        last = loaded;
    }
    // The final count can be visible before the last LoadNext has returned, so the thread must be
    // joined before the loader is released.
    thread.join();
    loader->Release();
    EXPECT_EQ(ImageName("late"), "late");
}

TEST_F(ResourceManagerTest, UnloadAllForgetsEntriesAndAliases)
{
    LoadList(kList);
    manager->LoadGroup(nullptr);
    // The index is taken before the unload, since the sound object itself cannot be used
    // afterwards.
    const int click = manager->GetSound(InternName("click"))->GetIndex();
    hooks.calls.clear();
    EXPECT_EQ(manager->UnloadAll(), 0);
    // Handles are destroyed in the order of declaration, the reverse of loading, with fonts before
    // images.
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"destroy font first", "destroy font second",
                                                     "destroy font arial10", "destroy image one",
                                                     "destroy image two", "destroy image late"}));
    // The old index must no longer reach the click sound. It gives the same result as index 0.
    EXPECT_EQ(GetSound(click), GetSound(0));
    EXPECT_EQ(Find(RESOURCE_IMAGE, "img1"), nullptr);
    EXPECT_EQ(manager->GetTable(RESOURCE_IMAGE).aliases.Count(), 0);
    EXPECT_EQ(manager->GetTable(RESOURCE_IMAGE).entries.Count(), 0);
    EXPECT_STREQ(manager->GetImageAttribute(InternName("img1"), "rows", "1"), "1");
}

TEST_F(ResourceManagerTest, NameDeclaredAgainReplacesTheOldEntry)
{
    LoadList("<Resources group=\"Init\"><Image name=\"x\" file=\"old\"/></Resources>");
    manager->LoadGroup(nullptr);
    LoadList("<Resources group=\"Init\"><Image name=\"x\" file=\"new\"/></Resources>", "second");
    // The old handle is destroyed while the second list is read, not at the next load. Until
    // LoadGroup runs again the new entry has no image.
    EXPECT_EQ(hooks.calls.back(), "destroy image old");
    EXPECT_EQ(Find(RESOURCE_IMAGE, "x")->file, "new");
    EXPECT_EQ(ImageName("x"), "null");
    manager->LoadGroup(nullptr);
    EXPECT_EQ(ImageName("x"), "new");
}

TEST_F(ResourceManagerTest, MissingListLoadsNothingAndMalformedListThrows)
{
    LoadList(kList);
    const int images = manager->GetTable(RESOURCE_IMAGE).entries.Count();
    // A list that does not exist is no error: the result is 0 and the tables keep their entries.
    EXPECT_EQ(manager->LoadResourceList((folder / "missing").c_str()), 0);
    EXPECT_EQ(manager->GetTable(RESOURCE_IMAGE).entries.Count(), images);
    // The Image element is never closed, so the XML is not well formed.
    EXPECT_THROW(LoadList("<Resources><Image name=\"x\"></Resources>", "broken"), xml_error);
}

TEST_F(ResourceManagerTest, LoaderReportsADamagedPackOnTheCallersThread)
{
    folder.Write("resource.box", "damaged");
    LoadList(kList);
    // The pack is opened when the loader is created, so the error is thrown here and not from
    // LoadNext, which may run on a worker thread.
    EXPECT_THROW(manager->CreateLoader(nullptr), engine_error);
}

TEST_F(ResourceManagerTest, WithoutImageSupportImagesStayUnloaded)
{
    SetImageResourceHooks(nullptr);
    LoadList("<Resources><Image name=\"x\" file=\"x\"/></Resources>");
    manager->LoadGroup(nullptr);
    EXPECT_FALSE(Find(RESOURCE_IMAGE, "x")->IsLoaded());
    // Moving the log to another file finishes LOG.TXT before it is read. The comparison is exact,
    // so nothing else may have been logged.
    ReopenLogForTest((folder / "after.txt").c_str());
    EXPECT_EQ(cTempFolder::Read(folder / "LOG.TXT"), "Image x cannot be loaded without the image manager.\n");
}
}
