#pragma once
// The plagues of water, cities and advisors: the Nile turned to blood, the first-born taken from every
// city, the livestock that keeps cities from growing, and the boils that drive the advisors away.

#include "Game/Rules/BuiltInVariant.h"

class cTileMap;

// The Nile level whose water drains scarab power instead of giving it.
class BloodPlagueVariant final : public Variant::cBuiltInVariant<BloodPlagueVariant>
{
public:
    static constexpr const char* kName = "BloodPlague";

    // The Nile's map with its water turned to blood.
    int GenerateMap(IMutableZarunGame* game, cMapGenerator* generator) override;
    // Its own handlers first; an event it has none for goes to the Nile.
    int HandleEvent(IMutableZarunGame* game, sGameEvent* event) override;

private:
    IZarunGameVariant* Nile();

    IZarunGameVariant* m_nile = nullptr;
};

// The scarab power a cursed tile takes in a game type (0 tutorial to 4 insane).
int GetBloodPlagueLoss(int gameType);
// The blood images of every zarun-land tile.
void SetBloodTileImages(cTileMap& map);

// Every city loses one person at the level's start and one at each growth.
class FirstBornPlagueVariant final : public Variant::cBuiltInVariant<FirstBornPlagueVariant>
{
public:
    static constexpr const char* kName = "FirstBornPlague";
};

// A city cannot grow while unexplored desert lies next to it.
class LivestockPlagueVariant final : public Variant::cBuiltInVariant<LivestockPlagueVariant>
{
public:
    static constexpr const char* kName = "LivestockPlague";
};

// The advisor leaves and no new advisor can be found in the cities.
class BoilsPlagueVariant final : public Variant::cBuiltInVariant<BoilsPlagueVariant>
{
public:
    static constexpr const char* kName = "BoilsPlague";

    int GenerateMap(IMutableZarunGame* game, cMapGenerator* generator) override;
};
