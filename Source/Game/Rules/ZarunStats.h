#pragma once
// The statistics service: a game table and a level table of named integers (program-wide), kept from the
// game's events by the registered stats handlers and by an automatic total and maximum per event.

#include <memory>

#include "Game/Rules/EventHandlerRecord.h"
#include "Game/Rules/GameEvent.h"
#include "Game/Rules/IZarunStats.h"

class cZarunStats : public IZarunStats
{
public:
    int Update(float dt) override;
    void Clear() override;
    void AttachGame(IZarunGame* game) override;
    int GetGameStat(const char* name) const override;
    int GetLevelStat(const char* name) const override;
    void SetGameStat(const char* name, int value) override;
    void SetLevelStat(const char* name, int value) override;

private:
    std::unique_ptr<IZarunGameEventStream> m_events;
};

// A new service without a cursor; the caller owns it.
IZarunStats* CreateZarunStats();

// Files a static record under its event name (a second record for a name replaces the first); called by
// static initialisers.
void RegisterStatsHandler(const sEventHandlerRecord* record);

// The interned "TOTAL$<name>" and "MAX$<name>" of an event or statistic name.
const char* GetStatTotalName(const char* name);
const char* GetStatMaxName(const char* name);
