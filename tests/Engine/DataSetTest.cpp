// The generated data set, read whole as the game reads it: the resource list through the resource
// manager, every image, font and sound it declares, and the text tables; each checked against the
// generator's manifest.

#include "Engine/DataSetManifest.h"

#include "Engine/Log.h"
#include "Engine/ResourceFiles.h"
#include "Engine/ResourceManager.h"
#include "Fonts/FontManager.h"
#include "Graphics/ImageManager.h"
#include "Platform/Paths.h"
#include "Sound/Sound.h"
#include "Util/CsvTable.h"
#include "Util/InternedName.h"
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>

namespace
{
namespace fs = std::filesystem;

// The resource list's name as the game's start-up gives it.
constexpr const char* kResourceList = ".\\Properties\\resources";

// The working folder is the data folder while a test runs, as for the game; the log goes elsewhere.
class DataSetTest : public testing::Test
{
protected:
    // Sends the log to a temporary folder first, so it is not written into the data folder, then
    // makes the data folder both the working folder and the resource root; relative names need the
    // first, lookups such as FindLooseFile the second.
    void SetUp() override
    {
        ReopenLogForTest((logFolder / "LOG.TXT").c_str());
        fs::current_path(GetDataSetFolder());
        SetResourceRoot(GetDataSetFolder());
    }
    // Unloads the resources while the root and the working folder still point at the data, then
    // undoes SetUp so that later tests in the same process start from the program's folder and the
    // old working folder.
    void TearDown() override
    {
        resources.UnloadAll();
        SetResourceRoot(Platform::GetProgramFolder());
        fs::current_path(m_previousFolder);
        ReopenLogForTest((logFolder / "after.txt").c_str());
    }

    // Gives null for a name that is not declared under that kind. The tables are searched by
    // interned name, so the text is interned first.
    sResourceEntry* Find(int kind, const std::string& name) const
    {
        return resources.GetTable(kind).Find(InternName(name.c_str()));
    }
    // Every declared entry of a kind, by name.
    std::set<std::string> Declared(int kind) const
    {
        std::set<std::string> names;
        for (const auto& item : resources.GetTable(kind).entries)
            names.insert(item.key);
        return names;
    }
    // Loads the group "Init" as start-up does, then "LoadingThread" through a loader on a thread of its
    // own, as the loading screen does.
    void LoadAsTheGameDoes()
    {
        resources.LoadResourceList(kResourceList);
        resources.LoadGroup(InternName("Init"));
        // The thread calls LoadNext as long as it returns 2; any other result ends the loop, so a
        // load that stops early shows up below as a loaded count short of the total.
        IResourceLoader* loader = resources.CreateLoader(InternName("LoadingThread"));
        std::thread loading([loader] {
            while (loader->LoadNext() == 2) {
            }
        });
        // The join comes before the counts are read and before Release, because until then the
        // other thread still uses the loader.
        loading.join();
        EXPECT_EQ(loader->GetLoadedCount(), loader->GetTotalCount());
        loader->Release();
    }

    const sDataSetManifest manifest = ReadDataSetManifest(GetDataSetManifestPath());
    cTempFolder logFolder;
    cResourceManager resources;

private:
    // Taken at construction, when SetUp has not yet changed the working folder, so TearDown can go
    // back to it.
    fs::path m_previousFolder = fs::current_path();
};

template <class Item>
std::set<std::string> NamesOf(const std::vector<Item>& items)
{
    std::set<std::string> names;
    for (const Item& item : items)
        names.insert(item.name);
    return names;
}

// The bare name of the loose media file that a lookup of the base name and extension finds.
std::string FoundFileName(const std::string& base, const char* extension)
{
    // When nothing is found the result is an empty string, since an empty path has an empty file
    // name; the test for names that must not exist compares with that.
    return fs::path(FindLooseFile(base, extension)).filename().string();
}

int SoundCategoryOf(const std::string& kind)
{
    if (kind == "ambient")
        return SOUND_AMBIENT;
    return kind == "music" ? SOUND_MUSIC : SOUND_EFFECT;
}

TEST_F(DataSetTest, TheListDeclaresExactlyTheManifestEachInItsGroupAndFile)
{
    EXPECT_EQ(manifest.resourceList, "Properties/resources.xml");
    resources.LoadResourceList(kResourceList);
    EXPECT_EQ(Declared(RESOURCE_IMAGE), NamesOf(manifest.images));
    EXPECT_EQ(Declared(RESOURCE_FONT), NamesOf(manifest.fonts));
    EXPECT_EQ(Declared(RESOURCE_SOUND), NamesOf(manifest.sounds));

    // The entry, or null after a failure.
    const auto expectDeclared = [&](int kind, const auto& item) -> const sResourceEntry* {
        const sResourceEntry* entry = Find(kind, item.name);
        // EXPECT with an explicit return, because the ASSERT macros return nothing and do not
        // compile in a lambda with a result.
        EXPECT_NE(entry, nullptr) << item.name;
        if (entry == nullptr)
            return nullptr;
        EXPECT_EQ(entry->group, InternName(item.group.c_str())) << item.name;
        EXPECT_EQ(GetBareFileName(entry->file), item.file) << item.name;
        return entry;
    };
    for (const sManifestImage& image : manifest.images) {
        if (const sResourceEntry* entry = expectDeclared(RESOURCE_IMAGE, image)) {
            EXPECT_EQ(entry->attributes, image.attributes) << image.name;
        }
    }
    for (const sManifestFont& font : manifest.fonts)
        expectDeclared(RESOURCE_FONT, font);
    for (const sManifestSound& sound : manifest.sounds)
        expectDeclared(RESOURCE_SOUND, sound);
}

TEST_F(DataSetTest, NoNameThatMustNotExistResolvesAndEveryTableSoundDoes)
{
    resources.LoadResourceList(kResourceList);
    for (const std::string& name : manifest.mustNotExist) {
        for (int kind : {RESOURCE_IMAGE, RESOURCE_FONT, RESOURCE_SOUND})
            EXPECT_EQ(Find(kind, name), nullptr) << name;
        EXPECT_EQ(FoundFileName(name, ".gif"), "") << name;
        EXPECT_EQ(FoundFileName(name, ".jpg"), "") << name;
    }
    // A fixed count, so that an empty or shortened table cannot pass the loop below unnoticed.
    ASSERT_EQ(manifest.soundTable.size(), 82u);
    for (const std::string& name : manifest.soundTable)
        EXPECT_NE(Find(RESOURCE_SOUND, name), nullptr) << name;
}

TEST_F(DataSetTest, EveryImageFontAndSoundLoadsFromItsOwnFileAsTheManifestDescribesIt)
{
    LoadAsTheGameDoes();
    for (const sManifestImage& item : manifest.images) {
        SCOPED_TRACE(item.name);
        // The format has no dot, so one is added: file "a" with format "gif" is looked up as
        // ".gif" and must give "a.gif". A numbered variant such as "a_2.gif" would win the lookup
        // and fail here.
        EXPECT_EQ(FoundFileName(item.file, ("." + item.format).c_str()), item.file + "." + item.format);
        Image* image = resources.GetImage(InternName(item.name.c_str()));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getWidth(), item.width);
        EXPECT_EQ(image->getHeight(), item.height);
        EXPECT_EQ(image->HasAlpha(), item.alpha != "opaque");
        // Opaque means no alpha, binary needs both answers true, and any other value needs alpha
        // that is not binary.
        EXPECT_EQ(image->HasAlpha() && image->IsAlphaBinary(), item.alpha == "binary");
    }
    for (const sManifestFont& item : manifest.fonts) {
        SCOPED_TRACE(item.name);
        FontHandle* handle = resources.GetFontResource(InternName(item.name.c_str()));
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(handle->GetName(), item.file);  // not the fallback font
        Font* font = handle->GetFont();
        ASSERT_NE(font, nullptr);
        Image* glyphs = font->GetGlyphImage();
        ASSERT_NE(glyphs, nullptr);
        for (const char c : item.characters) {
            Graphics2d::sGlyph glyph;
            // The cast keeps codes above 127 positive where char is signed: 0xE9 is asked for as
            // 233, not -23.
            font->GetGlyph(static_cast<unsigned char>(c), glyph);
            EXPECT_GT(glyph.width, 0) << static_cast<int>(static_cast<unsigned char>(c));
            EXPECT_LE(glyph.x + glyph.width, glyphs->getWidth());
            EXPECT_LE(glyph.y + glyph.height, glyphs->getHeight());
            EXPECT_GT(font->MeasureString(std::string(1, c).c_str()), 0);
        }
    }
    for (const sManifestSound& item : manifest.sounds) {
        SCOPED_TRACE(item.name);
        cSound* sound = resources.GetSound(InternName(item.name.c_str()));
        ASSERT_NE(sound, nullptr);
        EXPECT_TRUE(sound->HasData());
        EXPECT_EQ(fs::path(sound->GetFileName()).filename().string(), item.file + ".wav");
        EXPECT_EQ(sound->GetCategory(), SoundCategoryOf(item.kind));
        EXPECT_EQ(sound->GetLoopCount(), item.loop);
        // The manifest has the volume as a fraction in text and the sound holds a percentage:
        // "0.5" becomes 50.
        EXPECT_FLOAT_EQ(sound->GetVolume(), std::stof(item.volume) * 100.0f);
    }
}

TEST_F(DataSetTest, TheInitGroupLoadsAloneBeforeTheLoadingThread)
{
    resources.LoadResourceList(kResourceList);
    resources.LoadGroup(InternName("Init"));
    const char* init = InternName("Init");
    for (int kind : {RESOURCE_IMAGE, RESOURCE_FONT, RESOURCE_SOUND}) {
        for (const auto& item : resources.GetTable(kind).entries)
            EXPECT_EQ(item.value->IsLoaded(), item.value->group == init) << item.key;
    }
    // The loop would pass on empty tables too, so one image and one sound are asked for by name.
    EXPECT_NE(resources.GetImage(InternName("cursor_arrow")), nullptr);
    EXPECT_NE(resources.GetSound(InternName("music_intro")), nullptr);
}

TEST_F(DataSetTest, TextTablesHoldEveryNamedRowWithAMessage)
{
    ASSERT_FALSE(manifest.textTables.empty());
    for (const auto& [path, rows] : manifest.textTables) {
        SCOPED_TRACE(path);
        cCsvTable table;
        // A relative path is resolved from the data folder that SetUp made current. Row 0 holds
        // the column names, so one row is not enough.
        ASSERT_GT(table.Load(path.c_str()), 1);
        const int nameColumn = table.FindColumn("Name");
        const int messageColumn = table.FindColumn("Message");
        ASSERT_GE(nameColumn, 0);
        ASSERT_GE(messageColumn, 0);
        // A map keeps the first message of a repeated name, as emplace drops the later ones.
        std::map<std::string, std::string> messages;
        for (int row = 1; row < table.GetRowCount(); ++row)
            messages.emplace(table.GetCell(row, nameColumn), table.GetCell(row, messageColumn));
        for (const std::string& name : rows) {
            const auto found = messages.find(name);
            ASSERT_NE(found, messages.end()) << name;
            EXPECT_FALSE(found->second.empty()) << name;
        }
    }
}
}
