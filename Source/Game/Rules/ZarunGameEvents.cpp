#include "Engine/Log.h"
#include "Game/Rules/ZarunGame.h"

namespace
{
// A handler that keeps raising events while they are dispatched would otherwise never let the
// outermost raise finish.
constexpr std::size_t kPendingEventLimit = 4096;
} // namespace

IZarunGameVariant* cZarunGame::GetVariantInCharge() const
{
    if (m_gameOverState == GAME_RUNNING && m_level->levelVariant)
        return m_level->levelVariant;
    if (m_gameVariant)
        return m_gameVariant;
    return cNullVariant::Get();
}

void cZarunGame::RaiseEvent(const char* name, int x, int y, int amount, int value)
{
    sGameEvent event{name, x, y, amount, value};
    RaiseAndReadBack(event);
}

int cZarunGame::DispatchEvent(sGameEvent& event)
{
    const int result = GetVariantInCharge()->HandleEvent(this, &event);
    if (result != EVENT_CONSUMED)
        m_eventLog.Append(event);
    return result;
}

int cZarunGame::RaiseAndReadBack(sGameEvent& event)
{
    if (!m_pendingEvents.empty()) {
        if (m_pendingEvents.size() >= kPendingEventLimit) {
            if (!m_pendingOverflowLogged)
                LOG_ERROR_F("Too many events raised during one dispatch; dropping \"%s\" and later ones\n",
                            event.name ? event.name : "");
            m_pendingOverflowLogged = true;
        } else {
            m_pendingEvents.push_back(event);
        }
        return EVENT_NO_HANDLER;
    }

    // Whatever a handler throws, the next raise must find no dispatch under way.
    struct sPendingReset
    {
        cZarunGame& game;
        ~sPendingReset()
        {
            game.m_pendingEvents.clear();
            game.m_pendingOverflowLogged = false;
        }
    } pendingReset{*this};

    m_pendingEvents.push_back(event);
    const int result = DispatchEvent(m_pendingEvents.front());
    m_lastEvent = m_pendingEvents.front();
    m_lastResult = result;
    event = m_lastEvent;
    // Handlers may append while the queue is walked; the deque keeps the entries in place.
    for (std::size_t i = 1; i < m_pendingEvents.size(); ++i)
        DispatchEvent(m_pendingEvents[i]);
    return result;
}

void cZarunGame::ClearEventLog()
{
    m_eventLog.Clear();
}
