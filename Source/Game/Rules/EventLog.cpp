/*
 * Keeps the event log behind a start marker at index 0, which cursors never return.
 */
#include "Game/Rules/EventLog.h"

cZarunGameEventLog::cZarunGameEventLog()
{
    m_events.push_back(sGameEvent{});
}

void cZarunGameEventLog::Clear()
{
    m_events.clear();
    ++m_generation;
    m_events.push_back(sGameEvent{});
}

IZarunGameEventStream* cZarunGameEventLog::NewStream() const
{
    return new cZarunGameEventStream(*this);
}

const sGameEvent* cZarunGameEventStream::Next()
{
    // After a Clear the old position could skip new events, so the cursor restarts at the marker.
    if (m_generation != m_log.GetGeneration()) {
        m_position = 0;
        m_generation = m_log.GetGeneration();
    }
    if (m_position + 1 >= m_log.GetCount())
        return nullptr;
    ++m_position;
    return &m_log.GetEntry(m_position);
}
