/*
 * Moves the level from phase to phase. RequestPhase only records a wish; the next running Update
 * makes it the current phase and does its one-time start, and the calls after that do its
 * per-frame work.
 */
#include "Game/Rules/ZarunGame.h"

int cZarunGame::RequestPhase(int phase)
{
    // A negative number means the phase after the current one, not after an earlier request, so
    // asking twice doesn't skip a phase.
    m_requestedPhase = phase < 0 ? m_level->phase + 1 : phase;
    return m_requestedPhase;
}

int cZarunGame::Update(float dt)
{
    // Also rejects a NaN; the result 1 says nothing was done.
    if (!(dt > 0.0f) || IsPaused())
        return 1;
    // One of the two per call: a phase entered in this frame starts its per-frame work on the next.
    if (m_requestedPhase == m_level->phase) {
        StepPhase(dt);
    } else {
        m_previousPhase = m_level->phase;
        // Set before EnterPhase, so the start code already sees the new phase and may request
        // another.
        m_level->phase = m_requestedPhase;
        EnterPhase(m_level->phase);
    }
    return 0;
}

void cZarunGame::EnterPhase(int phase)
{
    switch (phase) {
    case PHASE_LEVEL_START:
        BeginLevel();
        break;
    case PHASE_EXPLORE:
        RaiseEvent(GetGameEventNames().StartExplorePhase, -1, -1, 0, 0);
        break;
    case PHASE_NEXT_HORDE:
        StartNextHorde();
        break;
    case PHASE_GATHER_TROOPS:
        StartGatherPhase();
        break;
    case PHASE_ASSAULT:
        StartBarbarianAssault();
        break;
    case PHASE_BATTLE:
        StartBattle();
        break;
    case PHASE_OBELISK_BATTLE:
        StartObeliskBattle();
        break;
    case PHASE_LEVEL_END:
        EndLevel();
        break;
    default:
        break;
    }
}

void cZarunGame::StepPhase(float dt)
{
    switch (m_level->phase) {
    case PHASE_LEVEL_START:
        RequestPhase(-1);
        break;
    case PHASE_GATHER_TROOPS:
        // Time stands still until PlayTile has seen the first play.
        if (m_level->clockStarted)
            TickGatherTroopsClock(dt);
        break;
    case PHASE_BATTLE:
        StepBattleTimer(dt);
        break;
    case PHASE_OBELISK_BATTLE:
        StepObeliskBattle();
        break;
    default:
        break;
    }
}
