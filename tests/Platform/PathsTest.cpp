/*
 * Checks path handling, whole-file replacement, the settings file and the built-in version
 * strings. Files are made in a temporary folder of each test's own, and lookups that find nothing
 * come back as empty results.
 */
#include "Platform/Paths.h"
#include "Platform/SettingsStore.h"
#include "Platform/VersionResource.h"

#include "common/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
TEST(Paths, NormalizeTurnsBackslashesIntoSlashes)
{
    EXPECT_EQ(Platform::NormalizePath(".\\Properties\\resources"), "./Properties/resources");
    EXPECT_EQ(Platform::NormalizePath("plain"), "plain");
}

TEST(Paths, FindsNamesWithoutRegardToCase)
{
    cTempFolder folder;
    folder.Write("Scripts/High_Mountains.xml", "x");
    // The request differs in case and separators, yet the result carries the spelling found on
    // disk.
    const auto found = Platform::FindCaseInsensitive(folder.Path(), ".\\scripts\\high_mountains.XML");
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, folder / "Scripts/High_Mountains.xml");
    EXPECT_FALSE(Platform::FindCaseInsensitive(folder.Path(), "Scripts/missing.xml"));
}

TEST(Paths, ProgramFolderEndsWithASlash)
{
    const std::string& folder = Platform::GetProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
}

TEST(Paths, WriteFileAtomicallyReplacesTheWholeFile)
{
    cTempFolder folder;
    // The old text is longer than the new, so overwriting in place without truncating would leave
    // a tail.
    const auto file = folder.Write("user.dat", "old contents that are longer");
    ASSERT_TRUE(Platform::WriteFileAtomically(file, "new"));
    EXPECT_EQ(cTempFolder::Read(file), "new");
    EXPECT_FALSE(std::filesystem::exists(folder / "user.dat.tmp"));
    EXPECT_FALSE(Platform::WriteFileAtomically(folder / "no/such/folder/file", "x"));
}

TEST(SettingsStore, ValuesSurviveARoundTripAndIgnoreCase)
{
    cTempFolder folder;
    Platform::cSettingsStore store(folder / "settings.txt");
    const char* key = "Software\\Vorbelandix Software\\Zarun";
    EXPECT_FALSE(store.Read(key, "CurrentUser"));
    // Tab, line break and a trailing backslash must survive being stored in a text file.
    ASSERT_TRUE(store.Write(key, "CurrentUser", "Ra\tmses\nII\\"));
    ASSERT_TRUE(store.Write(key, "Other", "x"));
    Platform::cSettingsStore reopened(folder / "settings.txt");
    EXPECT_EQ(reopened.Read("software\\vorbelandix software\\ZARUN", "currentuser"), "Ra\tmses\nII\\");
    ASSERT_TRUE(reopened.Write(key, "CURRENTUSER", "Pharaoh"));
    // The first store sees what the second wrote, so it cannot answer from values remembered
    // earlier. Writing the name in another case replaced the entry, and its neighbour stayed.
    EXPECT_EQ(store.Read(key, "CurrentUser"), "Pharaoh");
    EXPECT_EQ(store.Read(key, "Other"), "x");
}

TEST(VersionResource, CompiledIn)
{
    EXPECT_EQ(Platform::GetVersionResourceString("ProductName"), "Zarun");
    EXPECT_TRUE(Platform::GetVersionResourceString("ProductVersion"));
    EXPECT_FALSE(Platform::GetVersionResourceString("Comments"));
}
}
