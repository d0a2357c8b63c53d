/*
 * Implements four plague variants that touch scarab power, population growth, the look of the
 * water and the advisors. BloodPlagueVariant builds on the Nile variant: it lets that one generate
 * the map, sets its own images on the result and passes on the events for which it has no handler.
 * The two handlers for city growth correct the population stored in the tile, mark the event as
 * consumed and raise FirstBornGrowCity in its place. The boils plague works at two points, the map
 * parameters and the start of the level.
 */
#include "Game/Rules/PlagueVariants.h"

#include <algorithm>

#include "Game/Presentation/IZarunInfoPanels.h"
#include "Game/Rules/GameProgress.h"
#include "Game/Rules/IZarunGame.h"
#include "Game/Rules/MapGenerator.h"
#include "Game/Rules/TileMap.h"
#include "Util/InternedName.h"

namespace
{
const sGameEventNames& Events()
{
    return GetGameEventNames();
}

// Indexed by game type. A new type needs its own entry, since a missing initializer would be 0 and
// the water would then cost nothing.
constexpr int kBloodLossByGameType[GAME_TYPE_COUNT] = {1, 1, 2, 3, 4};
// The same layer numbers as the Nile uses for its land, obelisk and glow images, so the blood
// images take their places.
constexpr int kBloodLandLayer = 2;
constexpr int kBloodObeliskLayer = 4;
constexpr int kBloodGlowLayer = 7;
constexpr int kAllDirections = 15;

void SetBloodImagesOfTile(cTileMap& map, int x, int y)
{
    const sTile& tile = *map.GetTile(x, y);
    // The border counts as water, and the xor turns sides with water into sides with land: water
    // to the north and south is 3, and 3 ^ 15 = 12 means land to the east and west.
    const int land = (tile.neighbourTypeMasks[TILE_ZARUN] | tile.neighbourTypeMasks[TILE_IMPASSABLE]) ^ kAllDirections;
    const char* suffix = ConnectionMaskName(land);
    const bool obelisk = tile.landmark == LANDMARK_OBELISK;
    sInternedName image;
    InternNameF(image, obelisk ? "tile_zarun_obelisk_%s_blood" : "tile_zarun_%s_blood", suffix);
    map.SetOverlay(x, y, obelisk ? kBloodObeliskLayer : kBloodLandLayer, image);
    InternNameF(image, obelisk ? "tile_zarun_obelisk_glow_%s_blood" : "tile_zarun_glow_%s_blood", suffix);
    map.SetOverlay(x, y, kBloodGlowLayer, image);
}

// The first-born: one person less in every city, and one less follower on every tile that offers some.
constexpr float kFirstBornLoss = 1.0f;

BloodPlagueVariant g_bloodPlague;
FirstBornPlagueVariant g_firstBornPlague;
LivestockPlagueVariant g_livestockPlague;
BoilsPlagueVariant g_boilsPlague;
[[maybe_unused]] const bool g_registered =
    RegisterGameVariant(&g_bloodPlague) == 0 && RegisterGameVariant(&g_firstBornPlague) == 0 &&
    RegisterGameVariant(&g_livestockPlague) == 0 && RegisterGameVariant(&g_boilsPlague) == 0;
} // namespace

// --- BloodPlague ---

IZarunGameVariant* BloodPlagueVariant::Nile()
{
    // Looked up on first use because global objects in different source files are constructed in
    // no fixed order, so the Nile might not be registered when this variant is built. The null
    // variant spares the callers a null test, and it is remembered too, so the search is not
    // repeated.
    if (m_nile == nullptr) {
        m_nile = FindGameVariant(InternName("Nile"));
        if (m_nile == nullptr)
            m_nile = cNullVariant::Get();
    }
    return m_nile;
}

int GetBloodPlagueLoss(int gameType)
{
    // Clamped because the type indexes the table: a type below 0 costs 1, and one past the end
    // costs as much as the last type.
    return kBloodLossByGameType[std::clamp(gameType, 0, GAME_TYPE_COUNT - 1)];
}

void SetBloodTileImages(cTileMap& map)
{
    for (int y = 0; y < map.GetHeight(); ++y)
        for (int x = 0; x < map.GetWidth(); ++x)
            if (map.GetTile(x, y)->type == TILE_ZARUN)
                SetBloodImagesOfTile(map, x, y);
}

int BloodPlagueVariant::GenerateMap(IMutableZarunGame* game, cMapGenerator* generator)
{
    const int result = Nile()->GenerateMap(game, generator);
    // Has to follow the Nile's generation, which ends by setting its own water images on the same
    // layers.
    SetBloodTileImages(*generator->GetMap());
    return result;
}

int BloodPlagueVariant::HandleEvent(IMutableZarunGame* game, sGameEvent* event)
{
    // This variant's handlers come first. EnforceMapInvariants has none here and so reaches the
    // Nile's handler, while GainScarabPower is taken here first.
    const int result = cBaseGameVariant::HandleEvent(game, event);
    return result == EVENT_NO_HANDLER ? Nile()->HandleEvent(game, event) : result;
}

namespace BloodPlagueVariant_EventMap
{
// Power found on the bloody water is lost instead of gained.
class cGameEventHandler_GainScarabPower final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_GainScarabPower() : cGameEventHandler("GainScarabPower", BloodPlagueVariant::EventMap()) {}
    void Handle() override
    {
        if (game->GetTileMap()->GetTile(event->x, event->y)->type != TILE_ZARUN)
            return;
        // Set before the power is looked at, so that a player with none left does not receive the
        // gain either.
        result = EVENT_CONSUMED;
        sGameProgress* progress = game->GetProgress();
        const int before = progress->scarabPower;
        if (before < 1)
            return;
        // The power stops at 0. With 2 left and a loss of 3 it falls to 0, and the event reports
        // -2, the power really lost, not -3.
        const int after = std::max(0, before - GetBloodPlagueLoss(progress->gameType));
        progress->scarabPower = after;
        game->RaiseEvent(Events().LoseScarabPower, event->x, event->y, after - before, after);
    }
};
cGameEventHandler_GainScarabPower g_gainScarabPower;
} // namespace BloodPlagueVariant_EventMap

// --- FirstBornPlague ---

namespace FirstBornPlagueVariant_EventMap
{
class cGameEventHandler_ReadyToStartExplorePhase final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_ReadyToStartExplorePhase()
        : cGameEventHandler("ReadyToStartExplorePhase", FirstBornPlagueVariant::EventMap())
    {
    }
    void Handle() override
    {
        cTileMap& map = *game->GetTileMap();
        for (int y = 0; y < map.GetHeight(); ++y)
            for (int x = 0; x < map.GetWidth(); ++x) {
                sTile* tile = map.GetTile(x, y);
                // Smaller values are left alone, so none turns negative: 1 becomes 0, while 0.5
                // stays. Nothing records that the loss was taken, so every further event of this
                // kind takes one more.
                if (tile->value >= kFirstBornLoss)
                    tile->value -= kFirstBornLoss;
            }
    }
};
cGameEventHandler_ReadyToStartExplorePhase g_readyToStartExplorePhase;

// Each growth is taken back by one: the city ends one below the population it reached.
class cGameEventHandler_GrowCity final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_GrowCity() : cGameEventHandler("GrowCity", FirstBornPlagueVariant::EventMap()) {}
    void Handle() override
    {
        if (event->amount < 1)
            return;
        result = EVENT_CONSUMED;
        // The event's value is the population after the growth. A city that grows by 2 to 7 is
        // stored with 6, and growth by 1 leaves it where it was.
        game->GetTileMap()->GetTile(event->x, event->y)->value = static_cast<float>(event->value - 1);
        // Two events tell the story in order: for growth by 2 to 7, first 2 and 7, then -1 and 6.
        // Their name differs from GrowCity, so they do not lead back into this handler.
        game->RaiseEvent(Events().FirstBornGrowCity, event->x, event->y, event->amount, event->value);
        game->RaiseEvent(Events().FirstBornGrowCity, event->x, event->y, -1, event->value - 1);
    }
};
cGameEventHandler_GrowCity g_growCity;
} // namespace FirstBornPlagueVariant_EventMap

// --- LivestockPlague ---

namespace LivestockPlagueVariant_EventMap
{
class cGameEventHandler_GrowCity final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_GrowCity() : cGameEventHandler("GrowCity", LivestockPlagueVariant::EventMap()) {}
    void Handle() override
    {
        if (event->amount < 1)
            return;
        cTileMap& map = *game->GetTileMap();
        for (const sPoint& offset : kNeighbourOffsets) {
            const sTile* neighbour = map.GetTile(event->x + offset.x, event->y + offset.y);
            // A single hidden desert neighbour is enough to stop the growth. If the loop finds
            // none, the growth stands and the result is left untouched.
            if (neighbour->type != TILE_DESERT || neighbour->IsRevealed())
                continue;
            // Puts back the population from before the growth: 2 up to 7 returns to 5.
            map.GetTile(event->x, event->y)->value = static_cast<float>(event->value - event->amount);
            result = EVENT_CONSUMED;
            game->RaiseEvent(Events().FirstBornGrowCity, event->x, event->y, 0, 0);
            // Leaving at the first match keeps a second hidden neighbour from raising the event
            // again.
            return;
        }
    }
};
cGameEventHandler_GrowCity g_growCity;
} // namespace LivestockPlagueVariant_EventMap

// --- BoilsPlague ---

int BoilsPlagueVariant::GenerateMap(IMutableZarunGame*, cMapGenerator* generator)
{
    // Set before GenerateRandomMap, so that the parameters already ask for no advisors when the
    // map is made.
    generator->GetParams().advisors = 0;
    generator->GenerateRandomMap();
    return 0;
}

namespace BoilsPlagueVariant_EventMap
{
class cGameEventHandler_StartLevelVariant final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_StartLevelVariant() : cGameEventHandler("StartLevelVariant", BoilsPlagueVariant::EventMap()) {}
    void Handle() override
    {
        // The map parameter does not reach the game's progress, so an advisor already held there
        // is cleared separately.
        game->GetProgress()->advisor = ADVISOR_NONE;
        DismissInfoPanel(INFO_PANEL_ADVISOR);
    }
};
cGameEventHandler_StartLevelVariant g_startLevelVariant;
} // namespace BoilsPlagueVariant_EventMap
