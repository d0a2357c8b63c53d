/*
 * Checks how a resource name is turned into an open file: the folder index under the root, the
 * choice among numbered variants, the pack file with its directory, and the fallback from pack to
 * loose files. The fixture makes a temporary folder the resource root, and its tests fill it
 * before the first lookup, which builds the index. sPackBuilder makes the pack bytes, whole or
 * damaged, and cResourcePack, OpenPackItem and OpenResourceFile read them back.
 */
#include "Engine/ResourceFiles.h"

#include "Engine/EngineError.h"
#include "Platform/Paths.h"
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// The folder part is cut at either kind of slash. What lies between base and extension must be
// nothing, giving 0, or an underscore and digits only, giving their number; the rest gives -1,
// also a number above 2147483647, the largest int.
TEST(ResourceVariantTest, VariantNumbers)
{
    struct sCase
    {
        const char* candidate;
        const char* base;
        const char* extension;
        int expected;
    };
    const sCase cases[] = {
        {"button.gif", "button", ".gif", 0},
        {"button_1.gif", "button", ".gif", 1},
        {"button_12.gif", "button", ".gif", 12},
        {"Data/Images\\button_7.gif", "button", ".gif", 7},
        {"button_.gif", "button", ".gif", -1},
        {"button_a.gif", "button", ".gif", -1},
        {"button_1a.gif", "button", ".gif", -1},
        {"buttons.gif", "button", ".gif", -1},
        {"button_99999999999.gif", "button", ".gif", -1},
        {"button_2147483647.gif", "button", ".gif", 2147483647},
        {"b.gif", "button", ".gif", -1},
        {"button_3", "button", "", 3},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(GetVariantNumber(c.candidate, c.base, c.extension), c.expected) << c.candidate;
}

// Writes pack files byte by byte: header, item data, directory, trailer.
struct sPackBuilder
{
    std::vector<std::pair<std::string, std::string>> items;
    // True puts the directory's offset into the header and 0 into the trailer, false the reverse;
    // a pack is readable either way.
    bool offsetInHeader = true;
    std::string directoryJunk;  // bytes counted in L after the last entry

    // Appends the lowest byte first: 26 becomes 1A 00 00 00.
    static void PutU32(std::string& out, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }

    // The header is 24 bytes: 16 of magic, a 4-byte tag and the offset word at byte 20. The
    // directory is a tag, a length and the entries, each with offset, size and name length before
    // its name; the trailer is an offset and a tag. If directoryOffset is not null it receives the
    // directory's position.
    std::string Build(std::uint32_t* directoryOffset = nullptr) const
    {
        std::string pack = "VOrbELanDIX-paCksb0X";
        PutU32(pack, 0);
        std::string entries;
        for (const auto& [name, data] : items) {
            // Must be taken before the data is appended, as the pack's size so far is where this
            // item starts: 24 for the first.
            PutU32(entries, static_cast<std::uint32_t>(pack.size()));
            PutU32(entries, static_cast<std::uint32_t>(data.size()));
            PutU32(entries, static_cast<std::uint32_t>(name.size()));
            entries += name;
            // Pads the name to a multiple of four; the outer remainder turns 4 into 0. A name of 5
            // bytes gets 3 zeros, one of 8 none.
            entries.append((4 - name.size() % 4) % 4, '\0');
            pack += data;
        }
        entries += directoryJunk;
        pack.append((4 - pack.size() % 4) % 4, '\0');
        const auto d = static_cast<std::uint32_t>(pack.size());
        pack += "sb0X";
        PutU32(pack, static_cast<std::uint32_t>(entries.size()));
        pack += entries;
        PutU32(pack, offsetInHeader ? 0u : d);
        pack += "sb0X";
        if (offsetInHeader)
            PatchU32(pack, 20, d);
        if (directoryOffset)
            *directoryOffset = d;
        return pack;
    }

    static void PatchU32(std::string& pack, std::size_t at, std::uint32_t value)
    {
        std::string bytes;
        PutU32(bytes, value);
        pack.replace(at, 4, bytes);
    }
};

class ResourceFilesTest : public testing::Test
{
protected:
    void SetUp() override { SetResourceRoot(folder.Path()); }
    void TearDown() override { SetResourceRoot(Platform::GetProgramFolder()); }

    static std::string ReadAll(std::FILE* stream, std::size_t count)
    {
        std::string data(count, '\0');
        data.resize(std::fread(data.data(), 1, count, stream));
        return data;
    }

    std::string Relative(const std::string& path) const
    {
        return std::filesystem::path(path).lexically_relative(folder.Path()).generic_string();
    }

    cTempFolder folder;
};

TEST_F(ResourceFilesTest, FolderIndexListsEachFolderBeforeItsSubFoldersAndTheRootLast)
{
    folder.Write("b/file", "");
    folder.Write("a/x/file", "");
    folder.Write("a/file", "");
    folder.Write(".hidden/file", "");
    // A link to a folder is not followed, or the contents of a would be listed twice; the folder
    // starting with a dot is left out too.
    std::filesystem::create_directory_symlink(folder / "a", folder / "link");
    std::vector<std::string> index;
    for (const auto& path : BuildFolderIndex(folder.Path()))
        index.push_back(path.lexically_relative(folder.Path()).generic_string());
    EXPECT_EQ(index, (std::vector<std::string>{"a", "a/x", "b", "."}));
}

TEST_F(ResourceFilesTest, LooseFileOfTheHighestVariantWinsAndTiesKeepTheFirstFolder)
{
    // The variants of x are 0, 3, 10 and 10, so a/x wins over b and the root. All three y.jpg are
    // variant 0, and a is first in the index while the root is last.
    folder.Write("x.gif", "");
    folder.Write("b/x_3.gif", "");
    folder.Write("a/x/x_10.gif", "");
    folder.Write("a/x/X_10.GIF", "");
    folder.Write("a/y.jpg", "");
    folder.Write("b/y.jpg", "");
    folder.Write("y.jpg", "");
    folder.Write("b/xs.gif", "");
    EXPECT_EQ(Relative(FindLooseFile("x", ".gif")), "a/x/X_10.GIF");  // name order: upper case first
    EXPECT_EQ(Relative(FindLooseFile("Y", ".JPG")), "a/y.jpg");
    EXPECT_EQ(FindLooseFile("xs", ".jpg"), "");
    EXPECT_EQ(FindLooseFile("x_", ".gif"), "");  // "x_3.gif" has the rest "3", no variant
}

TEST_F(ResourceFilesTest, FolderIndexIsKeptButFoldersAreListedAnew)
{
    folder.Write("a/old.gif", "");
    // This lookup builds the index. Afterwards a new file in a known folder is found, but a file
    // in a folder made later is not.
    EXPECT_NE(FindLooseFile("old", ".gif"), "");
    folder.Write("a/new.gif", "");
    folder.Write("later/late.gif", "");
    EXPECT_EQ(Relative(FindLooseFile("new", ".gif")), "a/new.gif");
    EXPECT_EQ(FindLooseFile("late", ".gif"), "");
}

TEST_F(ResourceFilesTest, GoodPacksOpen)
{
    sPackBuilder builder;
    builder.items = {{"a.gif", "AAAA"}, {"bb.jpg", "BBB"}, {"c", ""}};
    for (bool inHeader : {true, false}) {
        builder.offsetInHeader = inHeader;
        cResourcePack pack;
        ASSERT_TRUE(pack.Open(folder.Write("resource.box", builder.Build()).string())) << inHeader;
        ASSERT_EQ(pack.Items().size(), 3u);
        EXPECT_EQ(pack.Items()[1].name, "bb.jpg");
        EXPECT_EQ(pack.Items()[1].size, 3u);
        EXPECT_EQ(ReadAll(pack.Position(1), 3), "BBB");
    }
    cResourcePack empty;
    EXPECT_TRUE(empty.Open(folder.Write("empty.box", sPackBuilder().Build()).string()));
    EXPECT_TRUE(empty.Items().empty());
}

TEST_F(ResourceFilesTest, BadPacksFailToOpen)
{
    sPackBuilder builder;
    builder.items = {{"abcd.gif", "1234"}, {"last", "5678"}};
    std::uint32_t d = 0;
    const std::string good = builder.Build(&d);
    const std::size_t size = good.size();
    auto patched = [&](std::size_t at, std::uint32_t value) {
        std::string pack = good;
        sPackBuilder::PatchU32(pack, at, value);
        return pack;
    };
    auto withByte = [&](std::size_t at, char value) {
        std::string pack = good;
        pack[at] = value;
        return pack;
    };
    sPackBuilder junk = builder;
    // Eight more bytes are too few for another entry, whose three words alone take 12, so the walk
    // cannot end exactly at the length.
    junk.directoryJunk = std::string(8, '\0');
    sPackBuilder trailerZero = builder;
    trailerZero.offsetInHeader = false;
    std::string trailerOffsetZero = trailerZero.Build();
    // The header's offset is already 0 here, so clearing the trailer's as well leaves none.
    sPackBuilder::PatchU32(trailerOffsetZero, trailerOffsetZero.size() - 8, 0);
    // Skips the directory's tag and length, the first entry's three words and its 8-byte name,
    // then the second entry's offset and size: d + 36.
    const std::size_t lastNameLength = d + 8 + 12 + 8 + 8;  // second entry's n ("last", no padding)

    const std::pair<const char*, std::string> cases[] = {
        {"empty file", ""},
        {"shorter than a header", good.substr(0, 20)},
        {"magic", withByte(0, 'v')},
        {"header tag", withByte(19, 'x')},
        {"offset not aligned", patched(20, d + 2)},
        {"offset inside the header", patched(20, 8)},
        {"offset inside the trailer", patched(20, static_cast<std::uint32_t>(size - 8))},
        {"offset past the end", patched(20, 0xFFFFFFF0u)},
        {"trailer tag", withByte(size - 1, 'x')},
        {"no offset anywhere", trailerOffsetZero},
        {"directory tag", withByte(d, 'x')},
        {"length not aligned", patched(d + 4, 26)},
        {"directory overlaps the trailer", patched(d + 4, static_cast<std::uint32_t>(size - 8 - d - 8 + 4))},
        {"length past the end", patched(d + 4, 0xFFFFFFF0u)},
        {"padding runs past the directory", patched(lastNameLength, 5)},
        {"name runs past the directory", patched(lastNameLength, 0xFFFFFFFFu)},
        {"walk does not end at the length", junk.Build()},
    };
    for (const auto& [what, bytes] : cases) {
        cResourcePack pack;
        EXPECT_FALSE(pack.Open(folder.Write("bad.box", bytes).string())) << what;
        EXPECT_TRUE(pack.Items().empty()) << what;
    }
}

TEST_F(ResourceFilesTest, PackItemOfTheHighestVariantWins)
{
    sPackBuilder builder;
    // 12 beats 1 by number. Two items share variant 12 and the first, "twelve", is kept; buttons
    // and button_a are no variants of button.
    builder.items = {{"button.gif", "plain"}, {"button_12.gif", "twelve"}, {"button_1.gif", "one"},
                     {"buttons.gif", "other"}, {"button_a.gif", "letter"}, {"button_12.gif", "again"}};
    folder.Write("Data/resource.box", builder.Build());
    const auto item = OpenPackItem("button", ".gif");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetName(), "button_12.gif");
    EXPECT_FALSE(item->IsLoose());
    EXPECT_EQ(ReadAll(item->GetStream(), 6), "twelve");
    EXPECT_FALSE(OpenPackItem("buttons", ".jpg"));
    // Without an extension the whole rest after the base must be a variant.
    EXPECT_FALSE(OpenPackItem("buttons", ""));
    const auto whole = OpenPackItem("buttons.gif", "");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->GetName(), "buttons.gif");
}

TEST_F(ResourceFilesTest, PackItemsArePreferredAndLetterCaseFindsOnlyLooseFiles)
{
    sPackBuilder builder;
    builder.items = {{"button.gif", "packed"}};
    folder.Write("resource.box", builder.Build());
    folder.Write("Images/button.gif", "loose");
    folder.Write("Images/other.gif", "other");

    const auto packed = OpenResourceFile("button", ".gif");
    ASSERT_TRUE(packed);
    EXPECT_FALSE(packed->IsLoose());
    EXPECT_EQ(ReadAll(packed->GetStream(), 6), "packed");

    // Pack names are compared with their letter case, so BUTTON misses the packed item, and the
    // search goes on to the loose files, where case does not count.
    const auto loose = OpenResourceFile("BUTTON", ".gif");
    ASSERT_TRUE(loose);
    EXPECT_TRUE(loose->IsLoose());
    EXPECT_EQ(Relative(loose->GetName()), "Images/button.gif");
    EXPECT_EQ(ReadAll(loose->GetStream(), 5), "loose");
    EXPECT_FALSE(OpenResourceFile("missing", ".gif"));
}

TEST_F(ResourceFilesTest, HighestNumberedPackFileIsUsed)
{
    sPackBuilder older;
    older.items = {{"a.gif", "old"}};
    sPackBuilder newer;
    newer.items = {{"a.gif", "new"}};
    folder.Write("resource.box", older.Build());
    // The pack itself is chosen by the variant rule, 2 over 0, even from a subfolder.
    folder.Write("patch/resource_2.box", newer.Build());
    const auto item = OpenResourceFile("a", ".gif");
    ASSERT_TRUE(item);
    EXPECT_EQ(ReadAll(item->GetStream(), 3), "new");
}

TEST_F(ResourceFilesTest, DamagedPackIsReportedAtEveryLookup)
{
    // The magic is right but the tag after it is not. The loose a.gif must not hide the damage,
    // and the second round shows that a failed open is not taken for having no pack.
    folder.Write("resource.box", "VOrbELanDIX-paCk but nothing else of a pack");
    folder.Write("a.gif", "loose");
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            OpenResourceFile("a", ".gif");
            ADD_FAILURE() << "no error";
        } catch (const engine_error& error) {
            EXPECT_STREQ(error.what(), "Unable to open resource.box");
        }
    }
}

TEST_F(ResourceFilesTest, PackItemsReadOnTwoThreadsDoNotShareAPosition)
{
    sPackBuilder builder;
    for (char c = 'a'; c <= 'h'; ++c)
        builder.items.emplace_back(std::string(1, c) + ".gif", std::string(4000, c));
    folder.Write("resource.box", builder.Build());
    // Each thread reads its own four letters, so a shared file position would show as wrong bytes.
    // Failures are counted per thread and added up only after the join.
    auto reader = [&](char first, int& failures) {
        for (int round = 0; round < 50; ++round) {
            for (char c = first; c < first + 4; ++c) {
                const auto item = OpenPackItem(std::string(1, c), ".gif");
                if (!item || ReadAll(item->GetStream(), 4000) != std::string(4000, c))
                    ++failures;
            }
        }
    };
    int failuresA = 0;
    int failuresB = 0;
    std::thread other(reader, 'e', std::ref(failuresB));
    reader('a', failuresA);
    other.join();
    EXPECT_EQ(failuresA + failuresB, 0);
}
}
