#pragma once
// Runs the real program headless, frame by frame on a clock of its own, feeds it input and reads each
// frame back from the display's back buffer. The program starts as a new player in a folder of its own.

#include "Frame.h"

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace Gallery
{
class cScreenDriver
{
public:
    // twoD: the program runs without 3D hardware, as "Use 3D Graphics Hardware" off does.
    explicit cScreenDriver(bool twoD);
    ~cScreenDriver();
    cScreenDriver(const cScreenDriver&) = delete;
    cScreenDriver& operator=(const cScreenDriver&) = delete;

    bool IsTwoD() const { return m_twoD; }
    // While off, frames update the program without drawing: the way to a screen costs little, and the
    // frames before a picture are drawn again.
    void SetDrawing(bool drawing) { m_drawing = drawing; }
    // Runs frames (about 60 a second of the driver's clock).
    void Frames(int count);
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    // Runs frames until the condition holds; false when it did not within the time.
    bool Until(const std::function<bool()>& condition, float seconds);
    // The same for a condition that other threads bring about (the loading), with a limit in real time.
    bool AwaitThreads(const std::function<bool()>& condition, float realSeconds);

    // Moves the driver's clock on to a given time, so runs that took different ways there (the loading
    // thread's pace) go on alike.
    void MoveClockTo(std::uint32_t ms);

    void MoveMouse(int x, int y);
    void Click(int x, int y);
    void PressKey(SDL_Keycode key);
    void Close();  // the window's close request

    sFrame Capture() const;

private:
    void Step();
    void Push(const SDL_Event& event);

    bool m_twoD;
    bool m_drawing = false;
    std::filesystem::path m_home;
};
}
