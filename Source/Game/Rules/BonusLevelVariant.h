#pragma once
// The bonus level that five zarun letters lead to: zarun land nearly everywhere, one or two cities, ten
// barbarians, a flat scarab power per zarun tile and no letters.

#include "Game/Rules/GameVariant.h"

class BonusLevelVariant final : public Variant::cBaseGameVariant
{
public:
    const char* GetName() override { return GetBonusLevelVariantName(); }
    int GenerateMap(IMutableZarunGame* game, cMapGenerator* generator) override;
    Variant::GameEventMap& GetEventMap() override { return EventMap(); }
    static Variant::GameEventMap& EventMap();
};
