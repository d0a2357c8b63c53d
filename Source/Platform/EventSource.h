#pragma once
// Where the window system's input comes from: SDL's own event queue, or a script of events that a test
// lays out in advance (each due at a time of the installed clock).

#include <SDL.h>

#include <cstdint>
#include <deque>

namespace Platform
{
class IEventSource
{
public:
    virtual ~IEventSource() = default;
    // Takes the next waiting event; false when none waits.
    virtual bool Poll(SDL_Event& event) = 0;
    // Returns when an event waits (it is not taken) or after about timeoutMs.
    virtual void Wait(std::uint32_t timeoutMs) = 0;
};

// The source in use: SDL's queue unless a test installed another.
IEventSource& GetEventSource();
// Installs a source (null restores SDL's queue). The caller keeps ownership.
void SetEventSource(IEventSource* source);

// Events laid out by a test. An event is due once the clock (Platform::TimeMs) has reached its time;
// waiting sleeps through the clock until the next event is due, so a fake clock simply moves on.
class cScriptedEventSource : public IEventSource
{
public:
    void Add(const SDL_Event& event, std::uint32_t dueMs = 0);
    bool Poll(SDL_Event& event) override;
    // Throws std::logic_error when the script has run out: a test that waits for more would hang.
    void Wait(std::uint32_t timeoutMs) override;
    bool IsEmpty() const { return m_events.empty(); }

private:
    struct sScripted
    {
        SDL_Event event;
        std::uint32_t dueMs;
    };
    std::deque<sScripted> m_events;
};

// Builders for the events a script holds.
namespace ScriptedEvents
{
SDL_Event Key(std::uint32_t windowId, bool down, SDL_Keycode key, std::uint16_t modifiers = KMOD_NONE,
              bool repeat = false);
SDL_Event MouseMotion(std::uint32_t windowId, int x, int y);
SDL_Event MouseButton(std::uint32_t windowId, bool down, std::uint8_t button, int x, int y);
SDL_Event Window(std::uint32_t windowId, SDL_WindowEventID kind, int data1 = 0, int data2 = 0);
SDL_Event Quit();
}
}
