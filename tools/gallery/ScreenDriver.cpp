/*
 * Wraps the running program in a stepping loop: construction gives it a fresh home folder and a
 * simulated clock, then starts it, and destruction shuts it down and removes that folder. Waiting,
 * moving the clock and sending input all come down to Step, which empties the message queue, holds
 * the display options and runs one frame. The clock is a single object shared by the whole
 * process, so one driver at a time can own it. Capture runs no frame; it reads whatever the back
 * buffer holds after the last drawn one.
 */
#include "ScreenDriver.h"

#include "Engine/Application.h"
#include "Game/UserProfile.h"
#include "Game/ZarunApplication.h"
#include "Graphics/Display.h"
#include "Graphics/Graphics.h"
#include "Platform/Clock.h"
#include "Platform/DisplayDriver.h"
#include "Platform/EventSource.h"
#include "Platform/Paths.h"
#include "Platform/WindowSystem.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <bit>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace Gallery
{
namespace
{
// Time moves only by the program's own sleeps, so every run sees the same frames at the same moments;
// the loading thread reads it too.
class cDriverClock final : public Platform::IClock
{
public:
    std::uint32_t Milliseconds() override { return m_nowMs.load(); }
    void Sleep(std::uint32_t ms) override { m_nowMs += ms; }
    // Counts microseconds to match the frequency below: 1000 ms gives 1,000,000 ticks, which is
    // one second on either scale.
    std::int64_t PerformanceCounter() override { return static_cast<std::int64_t>(m_nowMs.load()) * 1000; }
    std::int64_t PerformanceFrequency() override { return 1000000; }
    void Advance(std::uint32_t ms) { m_nowMs += ms; }
    void Set(std::uint32_t ms) { m_nowMs = ms; }

private:
    std::atomic<std::uint32_t> m_nowMs{1000};
};

cDriverClock g_clock;
constexpr std::uint32_t kFrameMs = 16;

std::filesystem::path MakeHome()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zarun-gallery-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so the pattern has to be a writable
    // string and is the real path afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    const std::filesystem::path home = pattern;
    for (const char* sub : {"data", "config", "runtime"})
        std::filesystem::create_directories(home / sub);
    // These must be set before the program starts and looks up its folders; the constructor
    // ensures it by calling this from its initializer list.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
    return home;
}

// One channel of a pixel by its mask, scaled to 8 bits.
std::uint8_t Channel(std::uint32_t pixel, std::uint32_t mask)
{
    // Without this a zero mask would give a shift of 32, which is undefined for a 32-bit value,
    // and then a division by zero.
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const std::uint32_t top = mask >> shift;
    // Multiplies before dividing so that full scale reaches 255. With mask 0x07E0 the shift is 5
    // and top is 63, so a field of 63 gives 255 and 32 gives 129.
    return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255u / top);
}
}

cScreenDriver::cScreenDriver(bool twoD) : m_twoD(twoD), m_home(MakeHome())
{
    Platform::SetClock(&g_clock);
    // The resource list is read relative to the working folder, which is the program's own.
    std::filesystem::current_path(Platform::GetProgramFolder());
    static char commandLine3D[] = "";
    static char commandLine2D[] = "-no3d";
    Application::Instance()->Initialize(nullptr, twoD ? commandLine2D : commandLine3D, 1);
    if (Application::Instance()->IsQuitRequested())
        throw std::runtime_error("the program did not start");
}

cScreenDriver::~cScreenDriver()
{
    // An exception leaving a destructor would end the process, and the clock and folder below
    // still have to be cleaned up.
    try {
        Application::Instance()->Shutdown();
    } catch (...) {
    }
    Platform::SetClock(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(m_home, ignored);
}

void cScreenDriver::Step()
{
    MSG message;
    while (Platform::PeekMessage(&message, true)) {
        if (message.message != WM_QUIT)
            Platform::DispatchMessage(message);
    }
    // The player's display options: a window, and 3D hardware only on the 3D path. The profile read
    // during start-up sets them, so they are held here from the first frame on.
    if (IsFullScreen())
        SetOptionFlag(OPTION_FULLSCREEN, false);
    if (m_twoD && IsHardware3D())
        SetOptionFlag(OPTION_HARDWARE_3D, false);
    // Undrawn frames pass the same 16 ms to the clock and to Update, so the two stay in step.
    if (!m_drawing) {
        g_clock.Advance(kFrameMs);
        Application::GetMainWindow()->Update(static_cast<float>(kFrameMs) * 0.001f);
        return;
    }
    // A frame that slept nothing still moves the clock, so every frame has time to run.
    g_clock.Advance(1);
    Application::Instance()->ProcessNextFrame();
}

void cScreenDriver::Frames(int count)
{
    for (int i = 0; i < count; ++i)
        Step();
}

bool cScreenDriver::Until(const std::function<bool()>& condition, float seconds)
{
    // Five seconds allow at most 300 steps here; frames run inside the condition itself are not
    // counted.
    for (int frames = static_cast<int>(seconds * 60.0f); frames > 0; --frames) {
        if (condition())
            return true;
        Step();
    }
    // Tested once more, so that a condition met by the very last frame still counts.
    return condition();
}

bool cScreenDriver::AwaitThreads(const std::function<bool()>& condition, float realSeconds)
{
    // The limit uses the real clock because other threads work in real time, however fast the
    // simulated one runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<float>(realSeconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        Step();
        // Gives the other threads real time to work without moving the simulated clock.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void cScreenDriver::MoveClockTo(std::uint32_t ms)
{
    // Time must not run backwards for the program; a time equal to the present one is accepted.
    if (ms < g_clock.Milliseconds())
        throw std::runtime_error("the driver's clock is already past " + std::to_string(ms) + " ms");
    g_clock.Set(ms);
    Step();
}

void cScreenDriver::Push(const SDL_Event& event)
{
    SDL_Event copy = event;
    SDL_PushEvent(&copy);
    // Each event gets a frame of its own, so a click takes three: move, press, release.
    Step();
}

void cScreenDriver::MoveMouse(int x, int y)
{
    Push(Platform::ScriptedEvents::MouseMotion(0, x, y));
}

void cScreenDriver::Click(int x, int y)
{
    MoveMouse(x, y);
    Push(Platform::ScriptedEvents::MouseButton(0, true, SDL_BUTTON_LEFT, x, y));
    Push(Platform::ScriptedEvents::MouseButton(0, false, SDL_BUTTON_LEFT, x, y));
}

void cScreenDriver::PressKey(SDL_Keycode key)
{
    Push(Platform::ScriptedEvents::Key(0, true, key));
    Push(Platform::ScriptedEvents::Key(0, false, key));
}

void cScreenDriver::Close()
{
    Push(Platform::ScriptedEvents::Quit());
}

sFrame cScreenDriver::Capture() const
{
    CDisplay* display = Graphics::getDisplay();
    Platform::IDisplaySurface* surface = display ? display->GetBackBuffer() : nullptr;
    if (!surface)
        throw std::runtime_error("no back buffer to read");
    Platform::sSurfaceDesc desc;
    surface->GetDesc(desc);
    Platform::sLockedPixels pixels;
    if (surface->Lock(pixels, true) < 0)
        throw std::runtime_error("the back buffer cannot be read");
    const Platform::sPixelFormat& format = desc.format;
    const int bytes = static_cast<int>(format.bitCount / 8);
    sFrame frame(static_cast<int>(desc.width), static_cast<int>(desc.height));
    for (int y = 0; y < frame.height; ++y) {
        // Rows are stepped by the pitch, since a surface may pad them beyond width times bytes.
        const std::uint8_t* row = pixels.bits + static_cast<std::ptrdiff_t>(y) * pixels.pitch;
        for (int x = 0; x < frame.width; ++x) {
            std::uint32_t value = 0;
            // Puts the lowest byte first: bytes 0x34, 0x12 become 0x1234, ready for the masks.
            for (int b = 0; b < bytes; ++b)
                value |= static_cast<std::uint32_t>(row[x * bytes + b]) << (8 * b);
            std::uint8_t* out = frame.At(x, y);
            out[0] = Channel(value, format.redMask);
            out[1] = Channel(value, format.greenMask);
            out[2] = Channel(value, format.blueMask);
            out[3] = 255;
        }
    }
    surface->Unlock();
    return frame;
}
}
