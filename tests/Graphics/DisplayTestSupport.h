/*
 * Lets the display code run without a real window or driver. A test sets the public fields of the
 * host, window or backend, calls into Graphics, then checks what the window recorded or what
 * reached the log file. The fixture hands out global pointers to its own members, so TearDown must
 * clear them before those members die.
 */
#pragma once
// What the display tests share: a window that exists only in the test, a host for the screen, and a
// fixture that installs the display double and catches the log.

#include "Engine/Log.h"
#include "Graphics/Display.h"
#include "Graphics/Graphics.h"
#include "Platform/DisplayDriverDouble.h"

#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The setters only record their argument: after SetWindowRect, GetWindowRect still returns the old
// frame until the test assigns a new one.
class cTestWindow : public Platform::IDisplayWindow
{
public:
    SDL_Window* GetSdlWindow() const override { return nullptr; }
    int GetLogicalWidth() const override { return 800; }
    int GetLogicalHeight() const override { return 600; }
    Platform::sDisplayRect GetClientRectOnScreen() const override { return client; }
    Platform::sDisplayRect GetWindowRect() const override { return frame; }
    void SetWindowRect(const Platform::sDisplayRect& rect) override { movedTo.push_back(rect); }
    void SetFrame(Platform::eWindowFrame style) override { frames.push_back(style); }
    int GetScreenWidth() const override { return 1280; }
    int GetScreenHeight() const override { return 1024; }
    bool IsMinimized() const override { return false; }
    void PostDestroy() override { ++destroyRequests; }

    Platform::sDisplayRect client{100, 50, 900, 650};
    Platform::sDisplayRect frame{96, 20, 904, 654};
    std::vector<Platform::sDisplayRect> movedTo;
    std::vector<Platform::eWindowFrame> frames;
    int destroyRequests = 0;
};

class cTestHost : public Graphics::IDisplayHost
{
public:
    explicit cTestHost(Platform::IDisplayWindow& window) : m_window(window) {}
    Platform::IDisplayWindow* GetDisplayWindow() override { return &m_window; }
    bool IsWindowed() override { return windowed; }
    bool IsNo3D() override { return no3d; }
    float GetFramesPerSecond() override { return fps; }

    bool windowed = true;
    bool no3d = false;
    float fps = 60.7f;

private:
    Platform::IDisplayWindow& m_window;
};

class DisplayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The log is reopened first, so whatever the next steps log goes to this test's file.
        ReopenLogForTest(logPath.c_str());
        Platform::SetDisplayBackend(&backend);
        ForgetDisplayDevices();
        Graphics::setDisplayHost(&host);
    }

    void TearDown() override
    {
        // Shutdown comes first, while the host and backend are still installed; their pointers are
        // cleared after it.
        Graphics::shutdown();
        Graphics::setDisplayHost(nullptr);
        ForgetDisplayDevices();
        Platform::SetDisplayBackend(nullptr);
        ReopenLogForTest((folder / "after.txt").c_str());
    }

    // What was logged since the test began; call it once, at the end.
    std::string Log()
    {
        // The log moves to another file before the read, so anything logged later goes to
        // flush.txt and not to logPath.
        ReopenLogForTest((folder / "flush.txt").c_str());
        return cTempFolder::Read(logPath);
    }

    Platform::sFakeDisplayDriver& Primary() { return backend.drivers[0]; }

    // The order of these members matters: logPath is built from folder and host is bound to
    // window.
    cTempFolder folder;
    std::string logPath = (folder / "LOG.TXT").string();
    Platform::cDisplayDouble backend;
    cTestWindow window;
    cTestHost host{window};
};

// The message of an exception thrown by the call, or "" when it threw none.
template <typename Call>
std::string ThrownMessage(Call call)
{
    // Only types derived from std::exception are caught; anything else passes on to the test.
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

inline bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }
