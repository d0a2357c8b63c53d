/*
 * Gives the whole test binary one temporary home and puts each test back to a known state. The
 * folder is made and the environment pointed at it before main; SetUp then saves the global state
 * and empties the user data, and TearDown writes the saved values back. Derived fixtures call this
 * SetUp first and this TearDown last.
 */
#include "ShellCoreSupport.h"

#include "Engine/Application.h"
#include "Engine/Log.h"
#include "Game/UserProfile.h"
#include "Platform/SettingsStore.h"
#include "Sound/Sound.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace
{
// Made during static initialisation, so that nothing reads the real user's folders first.
class cShellTestFolder
{
public:
    cShellTestFolder()
    {
        // mkdtemp writes the final name over the six X's, so it needs a writable string.
        std::string pattern = (fs::temp_directory_path() / "zarun-shell-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
        setenv("XDG_DATA_HOME", (m_path / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_path / "config").c_str(), 1);
        ReopenLogForTest((m_path / "LOG.TXT").c_str());
    }
    ~cShellTestFolder()
    {
        std::error_code error;
        // The error code overload does not throw on a file system error, which matters in a
        // destructor.
        fs::remove_all(m_path, error);
    }

    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

cShellTestFolder& Folder()
{
    static cShellTestFolder folder;
    return folder;
}

// The comma expression makes the folder for its side effect; an earlier caller of Folder() gets
// the same object.
const bool g_folderMade = (Folder(), true);
}

const fs::path& ShellTestFolder()
{
    return Folder().Path();
}

void ShellCoreTest::SetUp()
{
    (void)g_folderMade;
    // Copied before derived fixtures put their own pointers into the record.
    m_savedGlobals = GetGameGlobals();
    Application& app = *Application::Instance();
    m_savedWindowed = app.IsWindowed();
    m_savedNo3d = app.Is2DForTheRun();
    m_saved2DChosen = app.Is2DChosen();
    m_savedSystemCursor = app.IsUsingSystemCursor();
    m_savedVolumes[0] = GetEffectVolume();
    m_savedVolumes[1] = GetMusicVolume();
    m_savedMutes[0] = AreEffectsMuted();
    m_savedMutes[1] = IsMusicMuted();
    SetFrameDisplay(&display);
    std::error_code error;
    fs::remove_all(UsersFolder(), error);
    fs::remove(Platform::cSettingsStore::ForCurrentUser().File(), error);
}

void ShellCoreTest::TearDown()
{
    Application& app = *Application::Instance();
    app.SetNo3D(m_savedNo3d);
    app.Set2DChosen(m_saved2DChosen);
    app.SetWindowed(m_savedWindowed, false);
    app.SetUseSystemCursor(m_savedSystemCursor);
    SetEffectVolume(m_savedVolumes[0]);
    SetMusicVolume(m_savedVolumes[1]);
    SetEffectsMuted(m_savedMutes[0]);
    SetMusicMuted(m_savedMutes[1]);
    // The display is a member of the test and dies with it, so the pointer must not stay behind.
    SetFrameDisplay(nullptr);
    GetGameGlobals() = m_savedGlobals;
}

fs::path ShellCoreTest::UsersFolder() const
{
    return GetUsersFolder();
}

void ShellCoreTest::WriteRawProfile(const std::string& name, const std::string& bytes) const
{
    fs::create_directories(UsersFolder() / name);
    // The temporary stream closes at the end of the statement, so the bytes can be read straight
    // afterwards.
    std::ofstream(UsersFolder() / name / "user.dat", std::ios::binary).write(bytes.data(),
                                                                             static_cast<std::streamsize>(bytes.size()));
}

std::string ShellCoreTest::ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // Keeps whitespace and zero bytes; a file that cannot be opened gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}
