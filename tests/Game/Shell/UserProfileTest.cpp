/*
 * Checks how user profiles are encoded, created, copied, listed, deleted, loaded and switched,
 * using real files under UsersFolder(). What a load applies, such as volumes, options and
 * progress, lives in process-wide state, so the fixture loads a known profile before each test and
 * then removes the folder. Saving writes that live state under the current user name, so a test
 * sets the name first and then compares the live values with those read back from disk.
 */
#include "Game/UserProfile.h"

#include "Game/Globals/LittleEndian.h"
#include "Game/ZarunApplication.h"
#include "Platform/SettingsStore.h"
#include "ShellCoreSupport.h"
#include "Sound/Sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Encodes a fresh profile with the given magic, then cuts it or pads it with zero bytes to the
// wanted size. The tutorial state ends at byte 71, so a 71-byte file lacks its last byte.
std::string ProfileBytes(std::uint32_t magic, std::size_t size = kUserProfileBytes)
{
    sUserProfile profile;
    profile.magic = magic;
    profile.progress.Reset();
    std::uint8_t bytes[kUserProfileBytes];
    profile.Encode(bytes);
    std::string text(reinterpret_cast<const char*>(bytes), sizeof bytes);
    text.resize(size, '\0');
    return text;
}

std::set<std::string> ListUsers()
{
    std::set<std::string> names;
    sUserFinder finder;
    for (const char* name = FindFirstUser(finder); name; name = FindNextUser(finder))
        names.insert(name);
    return names;
}
}

class UserProfileTest : public ShellCoreTest
{
protected:
    // The profile values kept between calls start as a new user's: they are loaded from a fresh profile.
    void SetUp() override
    {
        ShellCoreTest::SetUp();
        GetGameGlobals().tutorial = nullptr;
        WriteRawProfile("Baseline", ProfileBytes(PROFILE_MAGIC));
        GetGameGlobals().currentUserName = "Baseline";
        // The load copies Baseline's values into the live state, where they stay when the folder
        // is removed. The folder must go after it: without the file, the load would make a new
        // user.
        ASSERT_EQ(LoadCurrentUser(), 0);
        fs::remove_all(UsersFolder());
        GetGameGlobals().currentUserName = "Pharaoh";
    }
};

// The offsets follow from four-byte fields in order: magic 0, option flags 4, idle countdown 8,
// volumes 12 and 16, progress from 20, tutorial state 68. Inside the progress, the count of game
// type 2 lies at 20 + 2 * 4 = 28 and the played game types at 20 + 44 = 64.
TEST_F(UserProfileTest, EveryFieldLiesAtItsOffsetLittleEndian)
{
    sUserProfile profile;
    profile.magic = PROFILE_MAGIC;
    profile.optionFlags = 0x00010015;
    profile.idleCountdown = 60.0f;
    profile.effectVolume = 0.25f;
    profile.musicVolume = 1.0f;
    profile.progress.Reset();
    profile.progress.unlockedCounts[2] = 7;
    profile.progress.playedGameTypes = 0x1F;
    profile.tutorialState = 0x0A0B0C0D;
    std::uint8_t bytes[kUserProfileBytes] = {};
    profile.Encode(bytes);

    const std::uint8_t magic[] = {0x00, 0xE1, 0x72, 0x3D};
    EXPECT_TRUE(std::equal(magic, magic + 4, bytes));
    EXPECT_EQ(GetLittleEndian32(bytes + 4), 0x00010015u);
    EXPECT_EQ(GetLittleEndian32(bytes + 8), 0x42700000u);   // 60.0
    EXPECT_EQ(GetLittleEndian32(bytes + 12), 0x3E800000u);  // 0.25
    EXPECT_EQ(GetLittleEndian32(bytes + 16), 0x3F800000u);  // 1.0
    EXPECT_EQ(GetLittleEndian32(bytes + 20), 1u);           // tutorial unlocked up to 1
    EXPECT_EQ(GetLittleEndian32(bytes + 28), 7u);
    EXPECT_EQ(GetLittleEndian32(bytes + 64), 0x1Fu);
    EXPECT_EQ(bytes[68], 0x0D);
    EXPECT_EQ(bytes[71], 0x0A);

    sUserProfile back;
    back.Decode(bytes);
    std::uint8_t again[kUserProfileBytes] = {};
    back.Encode(again);
    EXPECT_TRUE(std::equal(bytes, bytes + kUserProfileBytes, again));
}

// Decode() repairs volumes: a NaN, for which every ordered comparison is false, becomes the 0.5 of
// a new user, and 7.0 is lowered to the limit 1.0.
TEST_F(UserProfileTest, StoredVolumesOutsideTheRangeAreRead)
{
    std::uint8_t bytes[kUserProfileBytes] = {};
    sUserProfile{}.Encode(bytes);
    PutLittleEndian32(bytes + 12, 0x7FC00000u);  // a NaN
    PutLittleEndianFloat(bytes + 16, 7.0f);
    sUserProfile profile;
    profile.Decode(bytes);
    EXPECT_EQ(profile.effectVolume, 0.5f);
    EXPECT_EQ(profile.musicVolume, 1.0f);
}

TEST_F(UserProfileTest, ANewUserIsWrittenWholeWithTheFreshProfile)
{
    ASSERT_EQ(CreateUser("Nefertari", nullptr), 0);
    const std::string file = ReadFile(UsersFolder() / "Nefertari" / "user.dat");
    ASSERT_EQ(file.size(), static_cast<std::size_t>(kUserProfileBytes));
    EXPECT_FALSE(fs::exists(UsersFolder() / "Nefertari" / "user.dat.tmp"));

    sUserProfile profile;
    ASSERT_TRUE(ReadUserProfile(profile, "Nefertari"));
    EXPECT_EQ(profile.optionFlags, 0x17u);
    EXPECT_EQ(profile.idleCountdown, 0.0f);
    EXPECT_EQ(profile.effectVolume, 0.5f);
    EXPECT_EQ(profile.musicVolume, 0.5f);
    EXPECT_EQ(profile.progress.unlockedCounts[0], 1);
    EXPECT_EQ(profile.progress.unlockedCounts[1], 0);
    EXPECT_EQ(profile.tutorialState, 0u);
}

// 0 means done. From CreateUser() a 1 means that the name is taken, from DeleteUser() that there
// is no such user.
TEST_F(UserProfileTest, CreationAndDeletionResults)
{
    EXPECT_EQ(CreateUser("Ramses", nullptr), 0);
    EXPECT_EQ(CreateUser("Ramses", nullptr), 1);
    EXPECT_EQ(CreateUser("ramses", nullptr), 1) << "user folders are found whatever their letter case";
    EXPECT_EQ(DeleteUser("Ramses"), 0);
    EXPECT_FALSE(fs::exists(UsersFolder() / "Ramses")) << "an emptied folder goes too";
    EXPECT_EQ(DeleteUser("Ramses"), 1);
}

// The folder goes only if nothing else is left in it. Without user.dat, what remains of it no
// longer counts as a user.
TEST_F(UserProfileTest, AFolderThatHoldsOtherFilesStaysAfterDeletion)
{
    ASSERT_EQ(CreateUser("Khufu", nullptr), 0);
    std::ofstream(UsersFolder() / "Khufu" / "notes.txt") << "kept";
    EXPECT_EQ(DeleteUser("Khufu"), 0);
    EXPECT_FALSE(UserExists("Khufu"));
    EXPECT_TRUE(fs::exists(UsersFolder() / "Khufu" / "notes.txt"));
}

TEST_F(UserProfileTest, AnUnwritableProfileGivesMinusOne)
{
    fs::create_directories(UsersFolder());
    std::ofstream(UsersFolder() / "Blocked") << "a file where the folder would be";
    EXPECT_EQ(CreateUser("Blocked", nullptr), -1);
    EXPECT_EQ(ReadFile(UsersFolder() / "Blocked"), "a file where the folder would be");
}

// Names become folder names, so empty and dot names, both kinds of slash and control characters
// are refused. Creating then gives -1, while deleting and switching give 1, as for an unknown
// user.
TEST_F(UserProfileTest, NamesThatCannotBeFoldersAreRefusedEverywhere)
{
    for (const std::string& name : std::vector<std::string>{"", ".", "..", "../escape", "a/b", "a\\b", "tab\there", "bell\a"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(IsValidUserName(name));
        EXPECT_EQ(CreateUser(name, nullptr), -1);
        EXPECT_FALSE(UserExists(name));
        EXPECT_EQ(DeleteUser(name), 1);
        EXPECT_EQ(SwitchUser(name), 1);
    }
    EXPECT_FALSE(fs::exists(fs::path(UsersFolder()).parent_path() / "escape"));
    EXPECT_TRUE(IsValidUserName("Pharaoh of the Nile"));
}

// A user exists only if user.dat holds a whole profile with the right magic; bytes after it do no
// harm, so the 80-byte file counts. Listing and deleting keep to the same rule.
TEST_F(UserProfileTest, ShortOrForeignProfilesAreNoUsers)
{
    ASSERT_EQ(CreateUser("Valid", nullptr), 0);
    WriteRawProfile("Short", ProfileBytes(PROFILE_MAGIC, 71));
    WriteRawProfile("Foreign", ProfileBytes(0x12345678));
    WriteRawProfile("Longer", ProfileBytes(PROFILE_MAGIC, 80));
    fs::create_directories(UsersFolder() / "Empty");
    std::ofstream(UsersFolder() / "stray.dat") << "not a folder";

    EXPECT_FALSE(UserExists("Short"));
    EXPECT_FALSE(UserExists("Foreign"));
    EXPECT_FALSE(UserExists("Empty"));
    EXPECT_TRUE(UserExists("Longer"));
    EXPECT_EQ(ListUsers(), (std::set<std::string>{"Valid", "Longer"}));
    EXPECT_EQ(DeleteUser("Short"), 1);
    EXPECT_EQ(ReadFile(UsersFolder() / "Short" / "user.dat").size(), 71u) << "a refused file is left alone";
}

// A missing folder is an empty list, and asking for the next name after that is still allowed.
TEST_F(UserProfileTest, ListingWithoutAUsersFolderFindsNobody)
{
    sUserFinder finder;
    EXPECT_EQ(FindFirstUser(finder), nullptr);
    EXPECT_EQ(FindNextUser(finder), nullptr);
}

TEST_F(UserProfileTest, ACopyTakesTheProfileAndBothSavedGames)
{
    ASSERT_EQ(CreateUser("Source", nullptr), 0);
    sUserProfile profile;
    ASSERT_TRUE(ReadUserProfile(profile, "Source"));
    // Setting the name loads nothing: the live state still comes from Baseline, and the save
    // writes it over Source's profile. Scenarios count from 0, so Unlock(4, 3) raises the count of
    // game type 3 to 5.
    GetGameGlobals().currentUserName = "Source";
    GetUserProgress()->Unlock(4, 3);
    ASSERT_EQ(SaveCurrentUser(), 0);
    std::ofstream(GetAutosavePath("Source", GAME_KIND_CLASSIC), std::ios::binary) << "classic game";
    std::ofstream(GetAutosavePath("Source", GAME_KIND_CAMPAIGN), std::ios::binary) << "campaign game";

    ASSERT_EQ(CreateUser("Copy", "Source"), 0);
    sUserProfile copied;
    ASSERT_TRUE(ReadUserProfile(copied, "Copy"));
    EXPECT_EQ(copied.progress.unlockedCounts[3], 5);
    EXPECT_EQ(ReadFile(UsersFolder() / "Copy" / "autosaveclassic.dat"), "classic game");
    EXPECT_EQ(ReadFile(UsersFolder() / "Copy" / "autosavecampaign.dat"), "campaign game");
}

TEST_F(UserProfileTest, ACopyOfAUserWithoutSavedGamesCopiesNone)
{
    ASSERT_EQ(CreateUser("Plain", nullptr), 0);
    ASSERT_EQ(CreateUser("Twin", "Plain"), 0);
    EXPECT_TRUE(UserExists("Twin"));
    EXPECT_FALSE(fs::exists(UsersFolder() / "Twin" / "autosaveclassic.dat"));
    EXPECT_FALSE(fs::exists(UsersFolder() / "Twin" / "autosavecampaign.dat"));
}

// Ten bytes are no readable profile. Creation still succeeds, but with a fresh profile, and the
// saved game stays behind together with the progress it belongs to.
TEST_F(UserProfileTest, ACopyOfAnUnreadableUserStartsFresh)
{
    WriteRawProfile("Broken", ProfileBytes(PROFILE_MAGIC, 10));
    std::ofstream(UsersFolder() / "Broken" / "autosaveclassic.dat") << "not to be copied";
    ASSERT_EQ(CreateUser("Heir", "Broken"), 0);
    sUserProfile profile;
    ASSERT_TRUE(ReadUserProfile(profile, "Heir"));
    EXPECT_EQ(profile.progress.unlockedCounts[0], 1);
    EXPECT_FALSE(fs::exists(UsersFolder() / "Heir" / "autosaveclassic.dat"));
}

// The target is the first argument, the source the second. A failed copy leaves neither the target
// nor its .tmp file.
TEST_F(UserProfileTest, CopyingAFileThatIsMissingGivesMinusOneAndWritesNothing)
{
    fs::create_directories(UsersFolder());
    EXPECT_EQ(CopyFileContents(UsersFolder() / "to.dat", UsersFolder() / "missing.dat"), -1);
    EXPECT_FALSE(fs::exists(UsersFolder() / "to.dat"));
    EXPECT_FALSE(fs::exists(UsersFolder() / "to.dat.tmp"));
    EXPECT_EQ(CopyFileContents(UsersFolder() / "nowhere" / "to.dat", UsersFolder() / "missing.dat"), -1);
}

// As 7 is odd, i * 7 passes through all 256 byte values every 256 steps, so zero bytes and line
// ends are among the data that must come through unchanged.
TEST_F(UserProfileTest, CopyingALargeFileKeepsEveryByte)
{
    fs::create_directories(UsersFolder());
    std::string contents;
    for (int i = 0; i < 5000; ++i)
        contents.push_back(static_cast<char>(i * 7));
    std::ofstream(UsersFolder() / "from.dat", std::ios::binary) << contents;
    ASSERT_EQ(CopyFileContents(UsersFolder() / "to.dat", UsersFolder() / "from.dat"), 0);
    EXPECT_EQ(ReadFile(UsersFolder() / "to.dat"), contents);
}

TEST_F(UserProfileTest, LoadingAMissingUserMakesItAndAppliesTheProfile)
{
    GetGameGlobals().currentUserName = "Newcomer";
    ASSERT_EQ(LoadCurrentUser(), 0);
    EXPECT_TRUE(UserExists("Newcomer"));
    EXPECT_EQ(GetUserProgress()->unlockedCounts[0], 1);
    EXPECT_FLOAT_EQ(GetEffectVolume(), 0.5f);
    EXPECT_FLOAT_EQ(GetMusicVolume(), 0.5f);
    EXPECT_TRUE(IsFullScreen()) << "a new user plays full screen";
    EXPECT_TRUE(IsSystemCursorUsed());
}

// A wrong magic is treated like a missing file: the load writes a fresh profile in its place and
// succeeds, whereas DeleteUser() leaves such a file alone.
TEST_F(UserProfileTest, ACorruptProfileOfTheCurrentUserIsMadeAnew)
{
    WriteRawProfile("Pharaoh", ProfileBytes(0xDEADBEEF));
    ASSERT_EQ(LoadCurrentUser(), 0);
    EXPECT_TRUE(UserExists("Pharaoh"));
}

TEST_F(UserProfileTest, AProfileThatCanBeNeitherReadNorMadeLeavesTheDefaults)
{
    fs::create_directories(UsersFolder());
    std::ofstream(UsersFolder() / "Stuck") << "a file where the folder would be";
    GetGameGlobals().currentUserName = "Stuck";
    // Raises the live count of game type 1 to 3; the failed load must leave it so instead of
    // resetting it.
    GetUserProgress()->Unlock(2, 1);
    EXPECT_EQ(LoadCurrentUser(), -1);
    EXPECT_EQ(GetUserProgress()->unlockedCounts[1], 3);
}

// Saving takes the volumes and the mute switch from the live sound state. The mute bit goes into
// the stored option word only, not into the live one.
TEST_F(UserProfileTest, SavingStoresTheLiveVolumesAndTheMuteSwitch)
{
    ASSERT_EQ(LoadCurrentUser(), 0);
    SetEffectVolume(0.3f);
    SetMusicVolume(0.8f);
    SetEffectsMuted(true);
    GetUserProgress()->MarkPlayed(2, 1);
    ASSERT_EQ(SaveCurrentUser(), 0);

    sUserProfile profile;
    ASSERT_TRUE(ReadUserProfile(profile, "Pharaoh"));
    EXPECT_FLOAT_EQ(profile.effectVolume, 0.3f);
    EXPECT_FLOAT_EQ(profile.musicVolume, 0.8f);
    EXPECT_NE(profile.optionFlags & OPTION_MUTE, 0u);
    EXPECT_EQ(GetOptionFlags() & OPTION_MUTE, 0u) << "the option word itself is not changed";
    EXPECT_TRUE(profile.progress.WasVariantPlayed(2));

    // The live switch is turned off first, so that only the stored bit can mute again.
    SetEffectsMuted(false);
    ASSERT_EQ(LoadCurrentUser(), 0);
    EXPECT_TRUE(AreEffectsMuted()) << "the stored mute switch is applied to effects and music";
    EXPECT_TRUE(IsMusicMuted());
    EXPECT_FLOAT_EQ(GetEffectVolume(), 0.3f);
}

// SwitchUser() has to save before it loads, because loading replaces the live progress. Scenario 3
// of game type 2, unlocked only in memory, therefore appears as count 4 in the old user's file. An
// unknown name gives 1 and keeps the current user.
TEST_F(UserProfileTest, SwitchingSavesTheOldUserAndLoadsTheNewOne)
{
    ASSERT_EQ(LoadCurrentUser(), 0);
    ASSERT_EQ(CreateUser("Hatshepsut", nullptr), 0);
    GetUserProgress()->Unlock(3, 2);
    EXPECT_EQ(SwitchUser("Nobody"), 1);
    EXPECT_STREQ(GetCurrentUserName(), "Pharaoh");

    ASSERT_EQ(SwitchUser("Hatshepsut"), 0);
    EXPECT_STREQ(GetCurrentUserName(), "Hatshepsut");
    EXPECT_EQ(GetUserProgress()->unlockedCounts[2], 0);
    sUserProfile previous;
    ASSERT_TRUE(ReadUserProfile(previous, "Pharaoh"));
    EXPECT_EQ(previous.progress.unlockedCounts[2], 4);
}

TEST_F(UserProfileTest, TheCurrentAutosaveFollowsUserAndKind)
{
    GetGameGlobals().currentUserName = "Seti";
    SetGameKind(GAME_KIND_CAMPAIGN);
    EXPECT_EQ(GetCurrentAutosavePath(), (UsersFolder() / "Seti" / "autosavecampaign.dat").string());
    SetGameKind(GAME_KIND_CLASSIC);
    EXPECT_EQ(GetCurrentAutosavePath(), (UsersFolder() / "Seti" / "autosaveclassic.dat").string());

    // The user's folder must exist before the saved game is written, since opening a stream makes
    // no folders.
    ASSERT_EQ(CreateUser("Seti", nullptr), 0);
    std::ofstream(GetCurrentAutosavePath()) << "game";
    EXPECT_EQ(DeleteCurrentAutosave(), 0);
    EXPECT_FALSE(fs::exists(GetCurrentAutosavePath()));
    EXPECT_TRUE(UserExists("Seti"));
}

TEST_F(UserProfileTest, TheCurrentUserSetting)
{
    Platform::cSettingsStore& store = Platform::cSettingsStore::ForCurrentUser();
    EXPECT_EQ(ReadCurrentUserSetting(), "Pharaoh") << "nothing stored yet";

    ASSERT_TRUE(WriteCurrentUserSetting("Tutankhamun"));
    EXPECT_EQ(store.Read("Software\\Vorbelandix Software\\Zarun", "CurrentUser"), "Tutankhamun");
    EXPECT_EQ(ReadCurrentUserSetting(), "Tutankhamun");

    // A stored name may have up to 63 characters. A longer one is not cut but replaced by Pharaoh,
    // and so are names that could not be a folder.
    const struct
    {
        std::string stored;
        std::string read;
    } cases[] = {
        {std::string(63, 'n'), std::string(63, 'n')},
        {std::string(64, 'n'), "Pharaoh"},
        {"../../elsewhere", "Pharaoh"},
        {"", "Pharaoh"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(store.Write(kSettingsKeyPath, kCurrentUserValue, c.stored));
        EXPECT_EQ(ReadCurrentUserSetting(), c.read) << c.stored;
    }
}

TEST_F(UserProfileTest, DisplayOptionsFollowTheOptionWord)
{
    ASSERT_EQ(LoadCurrentUser(), 0);
    ASSERT_TRUE(IsFullScreen());
    // The load may have set a display mode itself; with the record emptied, the single entry
    // expected below belongs to the option change.
    display.modes.clear();

    SetOptionFlag(OPTION_FULLSCREEN, false);
    EXPECT_FALSE(IsFullScreen());
    EXPECT_EQ(display.modes, (std::vector<bool>{true}));

    // Mind the direction: clearing the custom cursor bit turns the system cursor off.
    SetOptionFlag(OPTION_CUSTOM_CURSORS, false);
    EXPECT_FALSE(IsSystemCursorUsed());

    SetOptionFlag(OPTION_HARDWARE_3D, false);
    EXPECT_FALSE(IsHardware3D());
    EXPECT_FALSE(GetOptionFlag(OPTION_HARDWARE_3D));

    display.allow3D = false;  // a failed change to 3D leaves the bit clear
    SetOptionFlag(OPTION_HARDWARE_3D, true);
    EXPECT_FALSE(GetOptionFlag(OPTION_HARDWARE_3D));
    EXPECT_TRUE(GetOptionFlag(OPTION_TOOLTIPS));
}

// The -no3d switch and the fallback after a failed 3D set-up hold the whole run in 2D; the option keeps
// what the user chose and is stored as such.
TEST_F(UserProfileTest, TheRunsTwoDHoldsOverTheOptionWithoutChangingIt)
{
    Application& app = *Application::Instance();
    app.SetNo3D(true);
    app.SetWindowed(app.IsWindowed(), false);  // the display as the start-up set it up
    ASSERT_EQ(LoadCurrentUser(), 0);  // a new user: 3D on
    EXPECT_FALSE(display.is3D);
    EXPECT_TRUE(GetOptionFlag(OPTION_HARDWARE_3D));

    SetOptionFlag(OPTION_FULLSCREEN, !IsFullScreen());
    EXPECT_FALSE(display.is3D);
    SetOptionFlag(OPTION_HARDWARE_3D, false);
    EXPECT_FALSE(GetOptionFlag(OPTION_HARDWARE_3D));
    // Unlike a change to 3D that fails, this one keeps the bit: the choice is recorded while the
    // display stays in 2D.
    SetOptionFlag(OPTION_HARDWARE_3D, true);
    EXPECT_FALSE(display.is3D);
    EXPECT_TRUE(app.IsNo3D());
    EXPECT_TRUE(GetOptionFlag(OPTION_HARDWARE_3D));

    SaveCurrentUser();
    // The hold is lifted between saving and loading, so the 3D that follows can only come from the
    // stored option.
    app.SetNo3D(false);  // the next run, without the switch
    ASSERT_EQ(LoadCurrentUser(), 0);
    EXPECT_TRUE(display.is3D);
}

TEST_F(UserProfileTest, TheIdleCountdown)
{
    // The reset puts the countdown at 60, and lowering subtracts: 60 - 0.5 = 59.5.
    ResetIdleCountdown();
    LowerIdleCountdown(0.5f);
    EXPECT_FLOAT_EQ(GetIdleCountdown(), 59.5f);
}
