/*
 * Hands out input events from whichever source is installed, with SDL's queue as the default.
 * Callers fetch the current source, poll it until it is empty and wait on it when idle. The
 * scripted source replays prepared events against the millisecond clock, and the builders at the
 * end fill in SDL events for such a script.
 */
#include "Platform/EventSource.h"

#include "Platform/Clock.h"

#include <atomic>
#include <stdexcept>

namespace Platform
{
namespace
{
class cSdlEventSource : public IEventSource
{
public:
    // Without SDL's event subsystem there is simply no event; the wait below then falls back to a
    // plain sleep, so a polling loop does not spin.
    bool Poll(SDL_Event& event) override { return SDL_WasInit(SDL_INIT_EVENTS) && SDL_PollEvent(&event) == 1; }
    void Wait(std::uint32_t timeoutMs) override
    {
        if (SDL_WasInit(SDL_INIT_EVENTS))
            SDL_WaitEventTimeout(nullptr, static_cast<int>(timeoutMs));
        else
            SleepMs(timeoutMs);
    }
};

cSdlEventSource g_sdlSource;
// Not owned: an installed source must outlive its use and be replaced before it is destroyed.
std::atomic<IEventSource*> g_source{nullptr};
}

IEventSource& GetEventSource()
{
    IEventSource* source = g_source.load(std::memory_order_acquire);
    return source ? *source : g_sdlSource;
}

void SetEventSource(IEventSource* source) { g_source.store(source, std::memory_order_release); }

// Events leave in the order they were added. Only the front one is checked, so an event due late
// holds back those behind it.
void cScriptedEventSource::Add(const SDL_Event& event, std::uint32_t dueMs) { m_events.push_back({event, dueMs}); }

bool cScriptedEventSource::Poll(SDL_Event& event)
{
    // The due time is compared as a wrapping difference, like every reading of the millisecond timer.
    if (m_events.empty() || static_cast<std::int32_t>(TimeMs() - m_events.front().dueMs) < 0)
        return false;
    event = m_events.front().event;
    m_events.pop_front();
    return true;
}

// The timeout is ignored: the wait lasts until the front event is due.
void cScriptedEventSource::Wait(std::uint32_t)
{
    if (m_events.empty())
        throw std::logic_error("The scripted events ran out while the program waits for input.");
    // The unsigned difference survives a timer wrap: with the event due at 5 and the clock at
    // 0xFFFFFFFE, it is 7 and the wait sleeps 7 ms. Zero or less means the event is already due.
    const std::int32_t ahead = static_cast<std::int32_t>(m_events.front().dueMs - TimeMs());
    if (ahead > 0)
        SleepMs(static_cast<std::uint32_t>(ahead));
}

namespace ScriptedEvents
{
SDL_Event Key(std::uint32_t windowId, bool down, SDL_Keycode key, std::uint16_t modifiers, bool repeat)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = windowId;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = modifiers;
    return event;
}

SDL_Event MouseMotion(std::uint32_t windowId, int x, int y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = windowId;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event MouseButton(std::uint32_t windowId, bool down, std::uint8_t button, int x, int y)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = windowId;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event Window(std::uint32_t windowId, SDL_WindowEventID kind, int data1, int data2)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = windowId;
    event.window.event = static_cast<Uint8>(kind);
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

SDL_Event Quit()
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    return event;
}
}
}
