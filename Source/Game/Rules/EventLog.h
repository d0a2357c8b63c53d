#pragma once
// The game's event log: every event not consumed by a variant, in raising order, after a start marker.
// Entries stay at their addresses while the log grows, so readers may keep the pointers they were given.

#include <deque>

#include "Game/Rules/GameEvent.h"

class cZarunGameEventLog
{
public:
    cZarunGameEventLog();

    void Append(const sGameEvent& event) { m_events.push_back(event); }
    // Back to the start marker alone; every cursor restarts on its next read.
    void Clear();

    int GetGeneration() const { return m_generation; }
    int GetCount() const { return static_cast<int>(m_events.size()); }
    const sGameEvent& GetEntry(int index) const { return m_events[static_cast<std::size_t>(index)]; }

    // A new cursor on the start marker; the caller owns it.
    IZarunGameEventStream* NewStream() const;

private:
    std::deque<sGameEvent> m_events;
    int m_generation = 0;
};

class cZarunGameEventStream : public IZarunGameEventStream
{
public:
    explicit cZarunGameEventStream(const cZarunGameEventLog& log)
        : m_log(log), m_generation(log.GetGeneration())
    {
    }
    const sGameEvent* Next() override;

private:
    const cZarunGameEventLog& m_log;
    int m_position = 0;
    int m_generation;
};
