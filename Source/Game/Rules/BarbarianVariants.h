#pragma once
// The rule variants of the barbarian hordes: armed barbarians, hordes that come from forts and return to
// them, a capital that every horde heads for, and the capital with the forts.

#include "Game/Rules/GameVariant.h"
#include "Game/Rules/MapGenerator.h"

// Sets the barbarians' equipment bits when the exploring phase starts.
class ArmedBarbariansVariant final : public Variant::cBaseGameVariant
{
public:
    const char* GetName() override;
    Variant::GameEventMap& GetEventMap() override { return EventMap(); }
    static Variant::GameEventMap& EventMap();
};

// The barbarian bit of an equipment attribute name ("bow" 0 to "pike" 8); -1 for any other name.
int GetBarbarianEquipmentBit(const char* name);

// Where a fort may stand: desert without landmark and without a city in its 3 x 3 block, whose 5 x 5
// block lies inside the map.
class cBarbarianFortEntranceFilter final : public ITileFilter
{
public:
    bool Accept(const cTileMap& map, int x, int y) const override;
};

// The cairns are forts: the hordes march out one step and go back, and a sacked city sends them home
// with reinforcements.
class BarbarianFortVariant final : public Variant::cBaseGameVariant
{
public:
    const char* GetName() override;
    int GenerateMap(IMutableZarunGame* game, cMapGenerator* generator) override;
    Variant::GameEventMap& GetEventMap() override { return EventMap(); }
    static Variant::GameEventMap& EventMap();
};

// The last city of the map is the capital: every horde heads for it, and when it falls every city's
// people flee.
class CapitalCityVariant final : public Variant::cBaseGameVariant
{
public:
    const char* GetName() override;
    int AdjustPathCost(IMutableZarunGame* game, sPoint from, sPoint to, int cost) override;
    Variant::GameEventMap& GetEventMap() override { return EventMap(); }
    static Variant::GameEventMap& EventMap();

    // The capital's position, kept in the first two words of the level's variant data.
    static sPoint GetCapital(IMutableZarunGame* game);
    static void SetCapital(IMutableZarunGame* game, sPoint capital);
};

// The fort's map and events with the capital's path costs and events.
class CapitalAndFortVariant final : public Variant::cBaseGameVariant
{
public:
    const char* GetName() override;
    int GenerateMap(IMutableZarunGame* game, cMapGenerator* generator) override;
    int AdjustPathCost(IMutableZarunGame* game, sPoint from, sPoint to, int cost) override;
    // Both variants hear every event: consumed when either consumed it, else the fort's answer unless it
    // had no handler, else the capital's.
    int HandleEvent(IMutableZarunGame* game, sGameEvent* event) override;
    Variant::GameEventMap& GetEventMap() override { return EventMap(); }
    static Variant::GameEventMap& EventMap();

private:
    IZarunGameVariant* Fort();
    IZarunGameVariant* Capital();

    IZarunGameVariant* m_fort = nullptr;
    IZarunGameVariant* m_capital = nullptr;
};

// The fleeing figures of a fallen capital's cities: at most 50 a city.
inline constexpr int kMaxFleeingFigures = 50;
