#pragma once
// What the tests of the game shell's core share: the user folders, the settings store and the log live in
// one temporary folder for the whole test binary (set up before anything reads them); each test starts
// with no users and no stored setting, a display double under the application, and the services record
// restored afterwards.

#include "Engine/Application.h"
#include "Engine/FrameServices.h"
#include "Game/Globals/GameGlobals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The folder under which XDG_DATA_HOME and XDG_CONFIG_HOME point during the tests.
const std::filesystem::path& ShellTestFolder();

// A display that sets nothing up and draws nothing; it records the window modes asked for.
class cQuietDisplay : public IFrameDisplay
{
public:
    void InitScreenBuffer() override {}
    void SetDisplayMode(bool windowed) override
    {
        modes.push_back(windowed);
        is3D = allow3D && !Application::Instance()->IsNo3D();
    }
    bool Is3D() override { return is3D; }
    HRESULT TestCooperativeLevel() override { return S_OK; }
    HRESULT RestoreSurfaces() override { return S_OK; }
    HRESULT BeginFrame() override { return S_OK; }
    HRESULT PresentFrame() override { return S_OK; }
    void UpdateBounds() override {}
    void ToggleFrameRate() override {}
    void Shutdown() override {}

    bool is3D = false;
    bool allow3D = true;
    std::vector<bool> modes;  // true: a window
};

class ShellCoreTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path UsersFolder() const;
    // Writes raw bytes as a user's user.dat.
    void WriteRawProfile(const std::string& name, const std::string& bytes) const;
    static std::string ReadFile(const std::filesystem::path& file);

    cQuietDisplay display;

private:
    sGameGlobals m_savedGlobals;
    bool m_savedWindowed = true;
    bool m_savedNo3d = false;
    bool m_saved2DChosen = false;
    bool m_savedSystemCursor = false;
    float m_savedVolumes[2] = {};
    bool m_savedMutes[2] = {};
};
