#pragma once
// Players: one folder per user under the users folder of the application's data folder, holding the
// profile "user.dat" and one autosave per kind of game. The current user's name and progress live in the
// services record; the option word and three more profile values live here.

#include "Game/Globals/GameGlobals.h"
#include "Game/Globals/UserProgress.h"

#include <cstdint>
#include <filesystem>
#include <string>

inline constexpr std::uint32_t PROFILE_MAGIC = 0x3D72E100;
inline constexpr int kUserProfileBytes = 72;

// The user's option bits. Bit 0x8 has no name: no control sets it, and the map renderer draws its per-cell
// overlay while it is set.
enum : std::uint32_t
{
    OPTION_FULLSCREEN = 0x1,
    OPTION_CUSTOM_CURSORS = 0x2,  // set: the system cursor; clear: the game's cursor sprite
    OPTION_TOOLTIPS = 0x4,
    OPTION_HARDWARE_3D = 0x10,
    OPTION_MUTE = 0x10000,
};
inline constexpr std::uint32_t kNewUserOptionFlags = 0x17;

// The 72 bytes of "user.dat", little-endian: magic, option flags, idle countdown, effect volume, music
// volume (floats), the 48 bytes of progress, the saved tutorial lesson.
struct sUserProfile
{
    std::uint32_t magic = 0;  // unset until the record is made for a file
    std::uint32_t optionFlags = kNewUserOptionFlags;
    float idleCountdown = 0.0f;
    float effectVolume = 0.5f;
    float musicVolume = 0.5f;
    sUserProgress progress;
    std::uint32_t tutorialState = 0;

    void Encode(std::uint8_t* bytes) const;
    void Decode(const std::uint8_t* bytes);
    bool HasMagic() const { return magic == PROFILE_MAGIC; }
};

// A name that may become a folder: not empty, not "." or "..", no path separator or control character.
// Every operation below refuses other names as it refuses a missing user.
bool IsValidUserName(const std::string& name);

std::filesystem::path GetUsersFolder();
// The user's folder; an existing folder whose name differs only in letter case is that user's.
std::filesystem::path GetUserFolder(const std::string& name);
std::filesystem::path GetUserFilePath(const std::string& name);
std::filesystem::path GetAutosavePath(const std::string& name, GameKind kind);
// The autosave of the current user and game kind, built anew on every call.
std::string GetCurrentAutosavePath();
int DeleteCurrentAutosave();

// True when user.dat exists, holds 72 bytes and starts with the magic; the record is then filled.
bool ReadUserProfile(sUserProfile& profile, const std::string& name);
bool UserExists(const std::string& name);
// 1 when the user exists, 0 created, -1 when user.dat could not be written (or the name is refused).
// With copyFrom, the new user starts as a copy of that user's profile and saved games.
int CreateUser(const std::string& name, const char* copyFrom);
// 1 when the user does not exist, 0 when its user.dat was deleted, else -1.
int DeleteUser(const std::string& name);

// A listing of the valid users, in the order the file system gives.
struct sUserFinder
{
    std::filesystem::directory_iterator entry;
    std::string name;
};
// The first or next valid user's name (pointing into the finder), or null when none is left.
const char* FindFirstUser(sUserFinder& finder);
const char* FindNextUser(sUserFinder& finder);

// 1 when that user does not exist; 0 after saving the current user, storing the new one's name as the
// CurrentUser setting and loading the new one.
int SwitchUser(const std::string& name);
// Reads the current user's profile (making it when missing) and applies its options, volumes, mute switch,
// progress and tutorial lesson. -1 when it can be neither read nor made.
int LoadCurrentUser();
// The record SaveCurrentUser writes: the live options, volumes, progress and tutorial lesson.
sUserProfile GetCurrentUserProfile();
// 0, or -1 when user.dat could not be written whole.
int SaveCurrentUser();
// Writes the profile when the progress differs from what was last read or written (a game started, won or
// lost), so that a run that ends without its shutdown keeps it; 0 when nothing needed writing.
int SaveCurrentUserIfProgressChanged();
// 0, or -1 when either file cannot be opened or the copy cannot be written whole.
int CopyFileContents(const std::filesystem::path& destination, const std::filesystem::path& source);

// The display follows the option word; the option word follows the display.
void ApplyDisplayOptions();
void ReadDisplayOptions(std::uint32_t mask);
int SetOptionFlag(std::uint32_t mask, bool on);
bool GetOptionFlag(std::uint32_t mask);
std::uint32_t GetOptionFlags();

int ResetIdleCountdown();
void LowerIdleCountdown(float dt);
float GetIdleCountdown();

// The current user's name in the settings store, under the registry's key path and value name.
inline constexpr const char* kSettingsKeyPath = "Software\\Vorbelandix Software\\Zarun";
inline constexpr const char* kCurrentUserValue = "CurrentUser";
inline constexpr const char* kDefaultUserName = "Pharaoh";
// The stored name, or "Pharaoh" when there is none, it does not fit 63 characters or it is not a valid
// user name.
std::string ReadCurrentUserSetting();
bool WriteCurrentUserSetting(const std::string& name);
