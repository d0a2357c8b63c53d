/*
 * Keeps player profiles on disk in step with the running game. Loading decodes user.dat, copies
 * its values into g_profile and the shared progress record, then pushes them to the display, the
 * mixer and the tutorial. Saving goes the other way and gathers volumes, mute state, progress and
 * lesson from their live owners, while the remaining option bits and the idle countdown come from
 * g_profile. A user counts as existing only if its profile can be read, and creation, deletion,
 * listing and switching all rest on that test.
 */
#include "Game/UserProfile.h"

#include "Engine/Application.h"
#include "Game/Globals/LittleEndian.h"
#include "Game/Presentation/IZarunTutorial.h"
#include "Game/ZarunApplication.h"
#include "Platform/Paths.h"
#include "Platform/SettingsStore.h"
#include "Sound/Sound.h"
#include "Util/FileStream.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kAutosaveFileNames[] = {"autosaveclassic.dat", "autosavecampaign.dat"};
constexpr std::size_t kSettingsBufferBytes = 64;
constexpr std::size_t kCopyChunkBytes = 1024;

// The profile values that have no home in the services record.
struct sProfileGlobals
{
    std::uint32_t optionFlags = kNewUserOptionFlags;
    float idleCountdown = 0.0f;
    float effectVolume = 0.5f;
    float musicVolume = 0.5f;
    // The progress as the profile on disk has it, once a profile was read or written.
    std::optional<sUserProgress> storedProgress;
};
sProfileGlobals g_profile;

// A stored volume that is no number or out of range would reach the mixer as it stands.
float SaneVolume(float volume)
{
    // NaN compares false with both bounds and would slip through the clamp below, so it is caught
    // here and becomes 0.5. A finite 1.7 becomes 1.0.
    if (!std::isfinite(volume))
        return 0.5f;
    return volume < 0.0f ? 0.0f : volume > 1.0f ? 1.0f : volume;
}

bool WriteUserProfile(const sUserProfile& profile, const std::string& name)
{
    std::uint8_t bytes[kUserProfileBytes];
    profile.Encode(bytes);
    return Platform::WriteFileAtomically(
        GetUserFilePath(name), std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

// Decodes into a local record and assigns it only at the end, so a failed read leaves the caller's
// profile untouched. CreateUser relies on this to keep its fresh defaults. A longer file is
// accepted and its extra bytes are ignored.
bool ReadProfileFile(sUserProfile& profile, const fs::path& file)
{
    std::error_code error;
    if (!fs::is_regular_file(file, error))
        return false;
    std::unique_ptr<cFileStream> stream = OpenFileInputStream(file.c_str());
    std::uint8_t bytes[kUserProfileBytes];
    if (!stream->IsOpen() || stream->Read(bytes, sizeof bytes) != sizeof bytes)
        return false;
    sUserProfile read;
    read.Decode(bytes);
    if (!read.HasMagic())
        return false;
    profile = read;
    return true;
}

// A new player inherits the options, volumes and idle countdown currently held in g_profile, but
// starts with reset progress and no saved lesson.
sUserProfile MakeNewProfile()
{
    sUserProfile profile;
    profile.magic = PROFILE_MAGIC;
    profile.optionFlags = g_profile.optionFlags;
    profile.idleCountdown = g_profile.idleCountdown;
    profile.effectVolume = g_profile.effectVolume;
    profile.musicVolume = g_profile.musicVolume;
    profile.progress.Reset();
    profile.tutorialState = 0;
    return profile;
}

bool RemoveFile(const fs::path& file)
{
    std::error_code error;
    // Does not throw, and gives false both for an error and for a file that was not there. A
    // folder is removed only when empty.
    return fs::remove(file, error);
}

// The next entry of the listing that names a valid user, or null at the end.
const char* SkipToValidUser(sUserFinder& finder)
{
    std::error_code error;
    // Tests the entry the iterator already stands on before advancing, so FindNextUser has to step
    // forward first or it would return the same user again.
    for (; finder.entry != fs::directory_iterator(); finder.entry.increment(error)) {
        if (error)
            break;
        finder.name = finder.entry->path().filename().string();
        if (UserExists(finder.name))
            return finder.name.c_str();
    }
    // Leaves the finder at the end position, so a further FindNextUser returns null again.
    finder.entry = fs::directory_iterator();
    return nullptr;
}

void ApplySoundOptions(const sUserProfile& profile)
{
    // One bit mutes both music and effects. The volumes are set regardless, so the chosen levels
    // survive while muted.
    const bool muted = (profile.optionFlags & OPTION_MUTE) != 0;
    SetEffectVolume(profile.effectVolume);
    RefreshSoundVolumes();
    SetMusicVolume(profile.musicVolume);
    RefreshSoundVolumes();
    SetMusicMuted(muted);
    RefreshSoundVolumes();
    SetEffectsMuted(muted);
    RefreshSoundVolumes();
}
}

void sUserProfile::Encode(std::uint8_t* bytes) const
{
    PutLittleEndian32(bytes + 0, magic);
    PutLittleEndian32(bytes + 4, optionFlags);
    PutLittleEndianFloat(bytes + 8, idleCountdown);
    PutLittleEndianFloat(bytes + 12, effectVolume);
    PutLittleEndianFloat(bytes + 16, musicVolume);
    // Progress fills bytes 20 to 67, which puts the last field at 68 and the end at 72. Decode
    // must use the same offsets, or existing files would be misread.
    progress.CopyTo(bytes + 20);
    PutLittleEndian32(bytes + 68, tutorialState);
}

void sUserProfile::Decode(const std::uint8_t* bytes)
{
    magic = GetLittleEndian32(bytes + 0);
    optionFlags = GetLittleEndian32(bytes + 4);
    idleCountdown = GetLittleEndianFloat(bytes + 8);
    // Volumes are corrected on the way in, so every profile read from disk carries values from 0
    // to 1. The magic is left for the caller to check.
    effectVolume = SaneVolume(GetLittleEndianFloat(bytes + 12));
    musicVolume = SaneVolume(GetLittleEndianFloat(bytes + 16));
    progress.CopyFrom(bytes + 20);
    tutorialState = GetLittleEndian32(bytes + 68);
}

bool IsValidUserName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

fs::path GetUsersFolder()
{
    std::string folder;
    Application::Instance()->GetUserDataPath(folder, "Users");
    return folder;
}

fs::path GetUserFolder(const std::string& name)
{
    const fs::path users = GetUsersFolder();
    // With a folder "Anna" on disk, "anna" leads to that same folder. Otherwise the result is a
    // path that need not exist yet, which CreateUser then makes.
    if (auto existing = Platform::FindCaseInsensitive(users, name))
        return *existing;
    return users / name;
}

fs::path GetUserFilePath(const std::string& name)
{
    return GetUserFolder(name) / "user.dat";
}

fs::path GetAutosavePath(const std::string& name, GameKind kind)
{
    return GetUserFolder(name) / kAutosaveFileNames[kind == GAME_KIND_CAMPAIGN ? 1 : 0];
}

std::string GetCurrentAutosavePath()
{
    return GetAutosavePath(GetCurrentUserName(), GetGameKind()).string();
}

int DeleteCurrentAutosave()
{
    // An empty name would resolve to a file directly in the users folder, and ".." to one outside
    // it, so the check precedes the removal. A file that is already missing is no failure.
    if (IsValidUserName(GetCurrentUserName()))
        RemoveFile(GetCurrentAutosavePath());
    return 0;
}

bool ReadUserProfile(sUserProfile& profile, const std::string& name)
{
    return IsValidUserName(name) && ReadProfileFile(profile, GetUserFilePath(name));
}

bool UserExists(const std::string& name)
{
    // Reads the whole record only to throw it away: a folder with a missing, short or foreign
    // user.dat does not count as a user, and CreateUser may write a new profile into it.
    sUserProfile scratch;
    return ReadUserProfile(scratch, name);
}

int CreateUser(const std::string& name, const char* copyFrom)
{
    if (!IsValidUserName(name))
        return -1;
    if (UserExists(name))
        return 1;
    std::error_code error;
    // Each call makes one level, so the parent comes first. Errors are not examined here, since a
    // folder that could not be made shows up as a failed profile write.
    fs::create_directory(GetUsersFolder(), error);
    fs::create_directory(GetUserFolder(name), error);

    // A copy-from user whose profile cannot be read gives a fresh profile and no saved games.
    sUserProfile profile = MakeNewProfile();
    const bool copied = copyFrom != nullptr && ReadUserProfile(profile, copyFrom);
    if (IsWindows9x())
        profile.optionFlags &= ~OPTION_CUSTOM_CURSORS;
    if (!WriteUserProfile(profile, name))
        return -1;
    if (copied) {
        // Saved games are optional extras: an absent one is skipped and a failed copy does not
        // change the result.
        for (const GameKind kind : {GAME_KIND_CLASSIC, GAME_KIND_CAMPAIGN}) {
            const fs::path source = GetAutosavePath(copyFrom, kind);
            if (fs::exists(source, error))
                CopyFileContents(GetAutosavePath(name, kind), source);
        }
    }
    return 0;
}

int DeleteUser(const std::string& name)
{
    if (!UserExists(name))
        return 1;
    // The profile goes first because it alone decides whether the user exists; leftovers after
    // this point no longer appear in the listing.
    const bool deleted = RemoveFile(GetUserFilePath(name));
    RemoveFile(GetAutosavePath(name, GAME_KIND_CLASSIC));
    RemoveFile(GetAutosavePath(name, GAME_KIND_CAMPAIGN));
    RemoveFile(GetUserFolder(name));  // stays while other files remain
    return deleted ? 0 : -1;
}

const char* FindFirstUser(sUserFinder& finder)
{
    std::error_code error;
    // The error overload turns a missing users folder into an empty listing instead of an
    // exception.
    finder.entry = fs::directory_iterator(GetUsersFolder(), error);
    if (error)
        return nullptr;
    return SkipToValidUser(finder);
}

const char* FindNextUser(sUserFinder& finder)
{
    if (finder.entry == fs::directory_iterator())
        return nullptr;
    std::error_code error;
    finder.entry.increment(error);
    if (error) {
        finder.entry = fs::directory_iterator();
        return nullptr;
    }
    return SkipToValidUser(finder);
}

int SwitchUser(const std::string& name)
{
    if (!UserExists(name))
        return 1;
    // Saving must come before the name changes, or the old player's live values would be written
    // into the new player's file. The existence test keeps a player who was just deleted from
    // being created again by the save.
    if (UserExists(GetCurrentUserName()))
        SaveCurrentUser();
    GetGameGlobals().currentUserName = name;
    // The next start opens with this player even when this run ends without its shutdown.
    WriteCurrentUserSetting(name);
    LoadCurrentUser();
    return 0;
}

int LoadCurrentUser()
{
    const std::string name = GetCurrentUserName();
    sUserProfile profile;
    if (!ReadUserProfile(profile, name)) {
        // Covers both a first start and an unreadable profile. The second read makes the values
        // applied below the ones really on disk.
        CreateUser(name, nullptr);
        if (!ReadUserProfile(profile, name))
            return -1;
    }
    g_profile.idleCountdown = profile.idleCountdown;
    // The option word has to be in place before ApplyDisplayOptions, which takes its wishes from
    // g_profile and not from the local record.
    g_profile.optionFlags = profile.optionFlags;
    g_profile.effectVolume = profile.effectVolume;
    g_profile.musicVolume = profile.musicVolume;
    *GetUserProgress() = profile.progress;
    // Remembering the loaded progress keeps SaveCurrentUserIfProgressChanged quiet until the game
    // alters it.
    g_profile.storedProgress = profile.progress;
    ApplyDisplayOptions();
    ApplySoundOptions(profile);
    if (IZarunTutorial* tutorial = GetTutorial())
        tutorial->SetSavedStep(static_cast<int>(profile.tutorialState));
    return 0;
}

sUserProfile GetCurrentUserProfile()
{
    sUserProfile profile;
    profile.magic = PROFILE_MAGIC;
    // The mute bit follows the mixer, not the stored word: 0x17 with effects muted is saved as
    // 0x10017.
    profile.optionFlags = AreEffectsMuted() ? g_profile.optionFlags | OPTION_MUTE : g_profile.optionFlags & ~OPTION_MUTE;
    profile.idleCountdown = g_profile.idleCountdown;
    profile.effectVolume = GetEffectVolume();
    profile.musicVolume = GetMusicVolume();
    profile.progress = *GetUserProgress();
    IZarunTutorial* tutorial = GetTutorial();
    profile.tutorialState = tutorial ? static_cast<std::uint32_t>(tutorial->GetSavedStep()) : 0;
    return profile;
}

int SaveCurrentUser()
{
    const std::string name = GetCurrentUserName();
    // WriteUserProfile makes no folders, so a missing user is created first and its fresh profile
    // is then overwritten with the live one.
    if (!UserExists(name))
        CreateUser(name, nullptr);
    const sUserProfile profile = GetCurrentUserProfile();
    // A failed write is tried again at the next change or at exit, not at every tick.
    g_profile.storedProgress = profile.progress;
    return IsValidUserName(name) && WriteUserProfile(profile, name) ? 0 : -1;
}

int SaveCurrentUserIfProgressChanged()
{
    // Before the first load or save there is nothing to compare with, so nothing is written. Later
    // calls cost one comparison while the progress is unchanged.
    if (!g_profile.storedProgress || *g_profile.storedProgress == *GetUserProgress())
        return 0;
    return SaveCurrentUser();
}

int CopyFileContents(const fs::path& destination, const fs::path& source)
{
    std::unique_ptr<cFileStream> in = OpenFileInputStream(source.c_str());
    if (!in->IsOpen())
        return -1;
    // The copy lands under a temporary name first, so a failed copy never replaces a whole file.
    fs::path temporary = destination;
    // Appending the suffix keeps the temporary file in the destination's folder, so the final
    // rename stays within one directory.
    temporary += ".tmp";
    std::unique_ptr<cFileStream> out = OpenFileOutputStream(temporary.c_str());
    if (!out->IsOpen())
        return -1;
    bool whole = true;
    char buffer[kCopyChunkBytes];
    // One short write leaves the flag false for good, even if later chunks succeed. The result of
    // closing counts as well, and the rename happens only if all of it held.
    for (std::size_t count; (count = in->Read(buffer, sizeof buffer)) > 0;)
        whole = out->Write(buffer, count) == count && whole;
    whole = out->Close() && whole;
    std::error_code error;
    if (whole)
        fs::rename(temporary, destination, error);
    if (!whole || error) {
        RemoveFile(temporary);
        return -1;
    }
    return 0;
}

void ApplyDisplayOptions()
{
    const auto wanted = [](std::uint32_t bit) { return (g_profile.optionFlags & bit) != 0; };
    // Each setting is compared with the live state first, so a call with nothing to change
    // switches nothing.
    if (wanted(OPTION_FULLSCREEN) != IsFullScreen())
        ToggleFullScreen();
    if (wanted(OPTION_CUSTOM_CURSORS) != IsSystemCursorUsed())
        UseSystemCursor(wanted(OPTION_CUSTOM_CURSORS));
    if (wanted(OPTION_HARDWARE_3D) != IsHardware3D()) {
        SetHardware3D(wanted(OPTION_HARDWARE_3D));
        // A failed change to 3D leaves the bit clear.
        ReadDisplayOptions(OPTION_HARDWARE_3D);
    }
}

void ReadDisplayOptions(std::uint32_t mask)
{
    const auto copy = [mask](std::uint32_t bit, bool on) {
        // Bits outside the mask keep their stored value, so a caller can refresh one setting
        // without disturbing the others.
        if ((mask & bit) != 0)
            g_profile.optionFlags = on ? g_profile.optionFlags | bit : g_profile.optionFlags & ~bit;
    };
    copy(OPTION_FULLSCREEN, IsFullScreen());
    copy(OPTION_CUSTOM_CURSORS, IsSystemCursorUsed());
    copy(OPTION_HARDWARE_3D, IsHardware3D());
}

int SetOptionFlag(std::uint32_t mask, bool on)
{
    g_profile.optionFlags = on ? g_profile.optionFlags | mask : g_profile.optionFlags & ~mask;
    // The whole word is applied, not just the changed bits, so any display setting that has
    // drifted from its bit is brought back too.
    ApplyDisplayOptions();
    return 0;
}

bool GetOptionFlag(std::uint32_t mask)
{
    // Display bits are refreshed from the real state before the answer; other bits, such as
    // OPTION_TOOLTIPS, are answered from the stored word. With several bits in the mask, one set
    // bit is enough for true.
    ReadDisplayOptions(mask);
    return (g_profile.optionFlags & mask) != 0;
}

std::uint32_t GetOptionFlags()
{
    // Unlike GetOptionFlag, gives the stored word without asking the display first.
    return g_profile.optionFlags;
}

int ResetIdleCountdown()
{
    g_profile.idleCountdown = 60.0f;
    return 0;
}

void LowerIdleCountdown(float dt)
{
    // There is no floor at zero, so the value turns negative once the time has run out.
    g_profile.idleCountdown -= dt;
}

float GetIdleCountdown()
{
    return g_profile.idleCountdown;
}

std::string ReadCurrentUserSetting()
{
    const auto stored = Platform::cSettingsStore::ForCurrentUser().Read(kSettingsKeyPath, kCurrentUserValue);
    // The size test leaves room for a terminator in 64 bytes: 63 characters pass, 64 fall back to
    // the default name. Validity is tested here because the name goes on to become a folder.
    if (!stored || stored->size() >= kSettingsBufferBytes || !IsValidUserName(*stored))
        return kDefaultUserName;
    return *stored;
}

bool WriteCurrentUserSetting(const std::string& name)
{
    return Platform::cSettingsStore::ForCurrentUser().Write(kSettingsKeyPath, kCurrentUserValue, name);
}
