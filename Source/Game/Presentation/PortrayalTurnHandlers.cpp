// The portrayal of single moves and of what they gain or spend: the scarab king walking to the played
// cell, lightning on revealed cells, sparkles along new roads, texts explaining refused moves, follower
// badges, growth texts, scarab zaps and the obelisk's bonus sparkles.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Game/Presentation/AnimationTasks.h"
#include "Game/Presentation/IZarunGameRenderer.h"
#include "Game/Presentation/Minions.h"
#include "Game/Presentation/PortrayalGeometry.h"
#include "Game/Presentation/PortrayalHandlers.h"
#include "Game/Presentation/ZarunGamePortrayal.h"
#include "Game/Rules/GameEvent.h"
#include "Game/Rules/IZarunGame.h"
#include "Game/Rules/LevelState.h"
#include "Game/Rules/RulesServices.h"
#include "Game/Rules/TileMap.h"
#include "Game/Rules/UnionFindGrid.h"
#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/IZarunTutorial.h"
#include "Gui/TextModels.h"
#include "Objects/ObjectRender.h"
#include "Util/InternedName.h"

namespace
{
// Shared by the badges, texts, bonus sparkles and scarab zaps here, so they all lie at one depth;
// the lightning uses 7 instead.
constexpr float kFloatingDepth = 25.0f;
// HUD values run 0 to 5: a bonus sprite for 6 counts nothing.
constexpr int kNoHudValue = 6;
// The colour order is alpha first, then red, green and blue, so the leading 1 makes this opaque.
const sColorARGB kRed{1.0f, 1.0f, 0.0f, 0.0f};

// These numbers are passed to GetScreenRegion and GetRegionCenter to look up places on the HUD, so
// they have to agree with the numbering those functions use.
enum eRegion : int
{
    REGION_TURNS = 2,
    REGION_FOLLOWERS = 3,
    REGION_SCARAB_POWER = 4,
    REGION_MINING_BAR = 6,
    REGION_TECH_BOX = 7,
};

sInternedName g_exitPoof{"exit_poof"};
sInternedName g_enterPoof{"enter_poof"};
sInternedName g_sparkle{"sparkle"};
sInternedName g_zap{"zap"};
sInternedName g_arial10Bold{"Arial10B"};
sInternedName g_arial20Bold{"Arial20B"};
sInternedName g_scarabPowerRow{"ScarabPower"};

// Indexed by the cursor kind that GetTileCursor returns, so the order must follow that
// enumeration. Entry 0 has no text and must not reach snprintf. Only "Need %d Followers" takes an
// argument; the other texts ignore it.
const char* const kInvalidMoveTexts[] = {
    nullptr, "Can't Reach", "No Followers", "Need %d Followers", "Already Searched", "Can't Cross", "City Full",
    "No More Troops",
};

bool IsInCellTextGrid(int x, int y)
{
    return x >= 0 && x < kCellTextGrid && y >= 0 && y < kCellTextGrid;
}

// Does no range check, so callers test IsInCellTextGrid first. Cells are laid out column by
// column: x picks the block of kCellTextGrid entries and y the entry in it. The pointer goes into
// a task that runs later, so the array must stay in place.
unsigned* CellTextClock(int x, int y)
{
    return &GetPortrayalState().cellTextClocks[x * kCellTextGrid + y];
}

// Picks a sound id by the size of the gain. The table covers 0 to 9, negative counts are read as
// 0, and 10 or more returns early, which keeps the index in range. A gain of 4 gives 63, for
// example.
int FollowerSound(int gained)
{
    if (gained >= 10)
        return 61;
    static const int kByCount[10] = {61, 61, 62, 63, 63, 64, 64, 64, 65, 65};
    return kByCount[std::max(gained, 0)];
}

// A velocity of the length in the direction (2r - 1, 2r - 1); a zero direction is taken as it is.
sVector2 RandomVelocity(float length)
{
    const sVector2 direction{2.0f * NextPortrayalRandom() - 1.0f, 2.0f * NextPortrayalRandom() - 1.0f};
    // Dividing by the norm gives every nonzero direction the same speed. The test avoids a
    // division by zero when both draws are exactly one half.
    const float norm = Length(direction);
    return norm > 0.0f ? Scaled(direction, length / norm) : direction;
}

// The start velocity points in a random direction while the spring pulls towards the target, so
// sprites leaving one point spread out before they converge. All spring flights in this code share
// the two constants.
void AddSpringGoal(IObject* object, const sFloatRect& target, const sVector2& velocity)
{
    object->AddTask(CreateSpringLoadedLocationGoal(target, velocity.x, velocity.y, 8.0f, 0.8f));
}

// Shares of an amount over n carriers that add up to it: floor(a i / n) - floor(a (i - 1) / n).
int Share(int amount, int carriers, int i)
{
    // The 64-bit product keeps a * i from overflowing for large amounts. With 250 over 100
    // carriers, i = 1 gives 2 - 0 = 2 and i = 2 gives 5 - 2 = 3; the differences telescope, so the
    // sum is exactly 250. The index runs from 1 to carriers, and carriers must not be 0.
    const std::int64_t a = amount;
    return static_cast<int>(a * i / carriers - a * (i - 1) / carriers);
}

// Makes a square around the point, since the spring goal takes a rectangle as its target: a half
// of 5 gives a target 10 wide and 10 high.
sFloatRect PointRect(const sVector2& point, float half)
{
    return {point.x - half, point.y - half, 2.0f * half, 2.0f * half};
}

void SpawnRoadSparkle(const sVector2& point)
{
    sSpriteDesc desc;
    desc.flags = SPRITE_DESC_POSITION | SPRITE_DESC_MODEL_NAME | SPRITE_DESC_RATE | SPRITE_DESC_TIME |
                 SPRITE_DESC_LIFETIME;
    desc.x = point.x;
    desc.y = point.y;
    desc.modelName = g_sparkle;
    desc.animationRate = 1.0f;
    // A random start time puts the sparkles at different points of their animation, so that a road
    // does not blink in unison.
    desc.time = NextPortrayalRandom();
    desc.lifetime = 0.5f;
    IObject* sprite = CreateSprite(&desc);
    if (sprite == nullptr)
        return;
    sprite->AddTask(CreateTimeDelayTask((NextPortrayalRandom() + 1.0f) * 0.5f));
    CommitSprite(sprite);
}

// Scatters several bolts up to 15 units from the cell centre on each axis and lets them flash one
// after another. With draws from 0 up to but not including 1, there are 4 to 8 bolts, using the
// models lightning_01 to lightning_05.
void ShowLightning(int x, int y)
{
    const sVector2 centre = GetCellCenter(x, y);
    const int bolts = 4 + static_cast<int>(5.0f * NextPortrayalRandom());
    for (int i = 0; i < bolts; ++i) {
        char model[32];
        std::snprintf(model, sizeof model, "lightning_%02d", 1 + static_cast<int>(5.0f * NextPortrayalRandom()));
        sSpriteDesc desc;
        desc.flags = SPRITE_DESC_POSITION | SPRITE_DESC_MODEL_NAME | SPRITE_DESC_STATE;
        desc.x = centre.x + (2.0f * NextPortrayalRandom() - 1.0f) * 15.0f;
        desc.y = centre.y + (2.0f * NextPortrayalRandom() - 1.0f) * 15.0f;
        desc.modelName = InternName(model);
        // Each bolt starts fully transparent, because the sprite exists from now on but must not
        // be seen before its delay has run out.
        desc.state.color = {0.0f, 0.0f, 0.0f, 0.0f};
        desc.state.scaleX = desc.state.scaleY = 1.4f;
        desc.state.depth = 7.0f;
        IObject* sprite = CreateSprite(&desc);
        if (sprite == nullptr)
            continue;
        // The delays are 0.25, 0.35, 0.45 and so on, so an eighth bolt would strike at 0.95. The
        // alpha goal of duration 0 then shows the bolt at once, and the ephemeral agent follows
        // it.
        sprite->AddTask(CreateTimeDelayTask(0.25f + 0.1f * static_cast<float>(i)));
        AddAlphaGoal(sprite, kOpaqueWhite, 0.0f, EASE_SMOOTHSTEP);
        AddEphemeralAgent(sprite, 0.25f);
        CommitSprite(sprite);
    }
}

// Returns true only if a text was shown; the caller plays its refusal sound on that result.
// Without a game, or for a cursor kind that has no text, it does nothing.
bool ExplainInvalidMove(int x, int y)
{
    IZarunGame* game = PortrayedGame();
    const int kind = game != nullptr ? game->GetTileCursor(x, y) : CURSOR_NONE;
    // Guards the table on both sides. It also protects the use of game below, since a null game
    // yields CURSOR_NONE and leaves here.
    if (kind <= CURSOR_NONE || kind >= static_cast<int>(std::size(kInvalidMoveTexts)))
        return false;
    char text[64];
    std::snprintf(text, sizeof text, kInvalidMoveTexts[kind], game->GetLevelState()->settings.roadCost);
    // A refused move explains itself at once, whatever waits over the cell.
    if (IsInCellTextGrid(x, y))
        *CellTextClock(x, y) = 0;
    // ShowFloatingModel queues its wait on this same cell clock, so the reset above has to come
    // before this call to have an effect on the new text.
    ShowFloatingText(text, kRed, x, y, g_arial10Bold, -1.0f);
    return true;
}

// The badge model for a gain or a loss of n followers, else a text of the number.
IGraphicsModel* FollowersBadge(int n, sGraphicsModelState* state)
{
    char name[32];
    // The sign is written separately and the number padded to two digits: 12 gives "followers+12"
    // and -5 gives "followers-05". Zero counts as a gain.
    std::snprintf(name, sizeof name, "followers%s%02d", n >= 0 ? "+" : "-", std::abs(n));
    if (IGraphicsModel* model = GetGraphicsModel(InternName(name)))
        return model;
    char number[16];
    std::snprintf(number, sizeof number, "%d", std::abs(n));
    // Only the fallback text needs colours: green for a gain, red for a loss, each with a dark
    // shadow of the same hue. A ready badge model returns above and leaves the state as it was.
    state->color = n >= 0 ? sColorARGB::FromBytes(255, 60, 200, 100) : sColorARGB::FromBytes(255, 224, 62, 5);
    state->shadowColor = n >= 0 ? sColorARGB::FromBytes(255, 0, 73, 14) : sColorARGB::FromBytes(255, 98, 0, 5);
    return CreateTextModel(g_arial20Bold, number, kCenteredOutlinedText, nullptr);
}

sColorARGB WithAlpha(sColorARGB color, float alpha)
{
    color.a = alpha;
    return color;
}

// A badge flies from the point to the followers counter for a gain, and from the counter to the point for
// a loss; the counter changes as it arrives or leaves.
void FlyFollowers(int n, const sVector2& point)
{
    sSpriteDesc desc;
    desc.flags = SPRITE_DESC_MODEL | SPRITE_DESC_POSITION | SPRITE_DESC_STATE;
    desc.model = FollowersBadge(n, &desc.state);
    desc.state.depth = kFloatingDepth;
    const sVector2 counter = GetRegionCenter(REGION_FOLLOWERS);
    const bool gain = n >= 0;
    const sVector2 start = gain ? point : counter;
    desc.x = start.x;
    desc.y = start.y;
    // Kept before the alpha is cleared, because FollowersBadge may have changed the colour and the
    // later alpha goals must fade to and from that same colour.
    const sColorARGB color = desc.state.color;
    // A loss badge sits invisible on the counter until its tasks start; the alpha goal in the loss
    // branch then makes it appear.
    if (!gain)
        desc.state.color.a = 0.0f;
    IObject* sprite = CreateSprite(&desc);
    if (desc.model != nullptr)
        desc.model->Release();
    if (sprite == nullptr)
        return;
    // Screen y grows downwards, so subtracting this raises a point by 25.
    const sVector2 lift{0.0f, 25.0f};
    if (gain) {
        AddLocationGoal(sprite, Minus(point, lift), 1.0f, EASE_EXPONENTIAL);
        // The time is worked out from the distance at 700 units per second, so that the fade and
        // the flight end together: 350 units take 0.5 seconds. The fade is added as parallel so
        // that it runs beside the flight instead of delaying it.
        const float flight = Length(Minus(counter, point)) / 700.0f;
        AddParallelAlphaGoal(sprite, WithAlpha(color, 0.2f), flight, EASE_SMOOTHSTEP);
        AddLocationGoal(sprite, Minus(counter, lift), flight, EASE_SMOOTHSTEP);
        AddLocationGoal(sprite, counter, 0.25f, EASE_SMOOTHSTEP);
        // Queued behind the last location goal, so the counter rises only when the badge has
        // landed on it. The loss branch queues the same task first, and there n is negative.
        sprite->AddTask(new cUpdateGameStatTask(HUD_FOLLOWERS, n));
    } else {
        // Stands ahead of all the movement, so the followers leave the counter at the moment the
        // badge appears over it.
        sprite->AddTask(new cUpdateGameStatTask(HUD_FOLLOWERS, n));
        AddAlphaGoal(sprite, WithAlpha(color, 1.0f), 0.0f, EASE_SMOOTHSTEP);
        AddLocationGoal(sprite, Minus(counter, lift), 0.25f, EASE_SMOOTHSTEP);
        AddLocationGoalAtSpeed(sprite, Minus(point, lift), 700.0f, EASE_SMOOTHSTEP);
        AddParallelAlphaGoal(sprite, WithAlpha(color, 0.0f), 1.0f, EASE_SMOOTHSTEP);
        AddLocationGoal(sprite, point, 1.0f, EASE_EXPONENTIAL);
    }
    AddEphemeralAgent(sprite, 0.5f);
    CommitSprite(sprite);
}

// Shows the signed change over the cell; a negative number brings its own minus sign. Zero shows
// "+0" in red and stays silent. PortrayalHandler_GrowCity filters out amounts below 1, so the red
// text can come only from PortrayalHandler_FirstBornGrowCity.
void ShowCityGrowth(int n, int x, int y)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s%d", n >= 0 ? "+" : "", n);
    const sColorARGB green{1.0f, 0.0f, 0.85f, 0.0f};
    const sColorARGB red{1.0f, 0.85f, 0.0f, 0.0f};
    ShowFloatingText(text, n >= 1 ? green : red, x, y, g_arial20Bold, -1.0f);
    if (n >= 1)
        PlaySoundByName(InternName("grow_city"));
}

// A sparkle flies from one point to the other and changes the HUD value by the delta as it arrives.
void FlyBonusSprite(const sVector2& from, const sVector2& to, int hudValue, int delta)
{
    sSpriteDesc desc;
    desc.flags = SPRITE_DESC_POSITION | SPRITE_DESC_RATE | SPRITE_DESC_TIME | SPRITE_DESC_STATE | SPRITE_DESC_LIFETIME;
    desc.x = from.x;
    desc.y = from.y;
    desc.animationRate = 1.0f;
    desc.time = NextPortrayalRandom();
    desc.state.scaleX = desc.state.scaleY = 4.0f;
    desc.state.depth = kFloatingDepth;
    desc.lifetime = 0.5f;
    IObject* sprite = CreateSprite(&desc);
    if (sprite == nullptr)
        return;
    sprite->AddTask(CreateSetModelTask(g_sparkle, SET_MODEL_KEEP_STATE, 0.0f));
    const float speed = std::max(50.0f * NextPortrayalRandom() + 500.0f, 100.0f);
    AddSpringGoal(sprite, PointRect(to, 5.0f), RandomVelocity(speed));
    if (hudValue == HUD_MINING_LEFT)
        AddPauseUntilHere(sprite);
    // The stat task follows the spring goal in the queue, so the HUD value changes on arrival and
    // not at the start.
    if (hudValue != kNoHudValue)
        sprite->AddTask(new cUpdateGameStatTask(hudValue, delta));
    CommitSprite(sprite);
}

// Zaps fly from the cell (or the technology box) to the scarab counter and add their shares as they arrive.
void SpawnScarabZaps(int amount, int x, int y)
{
    IZarunGame* game = PortrayedGame();
    // An event whose cell lies outside the map has no place to start from, so its zaps leave the
    // technology box instead.
    const bool onMap = game != nullptr && game->GetTileMap()->Contains(x, y);
    const sVector2 origin = onMap ? GetCellCenter(x, y) : GetRegionCenter(REGION_TECH_BOX);
    const sFloatRect counter = GetScreenRegion(REGION_SCARAB_POWER);
    // At most 100 sprites are made, and larger amounts are split among them by Share. As zaps
    // never exceeds amount, each share is at least 1, which the division in the scale below relies
    // on. An amount of 0 or less runs no loop.
    const int zaps = std::min(amount, 100);
    for (int i = 1; i <= zaps; ++i) {
        const int share = Share(amount, zaps, i);
        sSpriteDesc desc;
        desc.flags = SPRITE_DESC_POSITION | SPRITE_DESC_MODEL_NAME | SPRITE_DESC_STATE | SPRITE_DESC_RATE;
        desc.x = origin.x;
        desc.y = origin.y;
        desc.modelName = g_zap;
        desc.animationRate = 1.0f;
        // Bigger shares give bigger zaps: 1 gives a scale of 0.3, 2 gives 0.65, and the scale
        // approaches 1 as the share grows.
        desc.state.scaleX = desc.state.scaleY = 1.0f - 0.7f / static_cast<float>(share);
        desc.state.depth = kFloatingDepth;
        IObject* sprite = CreateSprite(&desc);
        if (sprite == nullptr)
            continue;
        // Heavier zaps start slower. A share of 1 starts at 500 to 600 and a share of 3 at 100 to
        // 200; from 4 on, the lower bound of 100 takes over, which keeps the speed from turning
        // negative.
        const float speed = std::max(100.0f * NextPortrayalRandom() + 700.0f - 200.0f * static_cast<float>(share), 100.0f);
        AddSpringGoal(sprite, counter, RandomVelocity(speed));
        sprite->AddTask(new cUpdateGameStatTask(HUD_SCARAB_POWER, share));
        AddEphemeralAgent(sprite, 0.5f);
        CommitSprite(sprite);
    }
}

int PortrayalHandler_BeginTurn(const sGameEvent* event)
{
    // Kept for PortrayalHandler_GainScarabPower, which uses it to decide on its sound, so this
    // event must be handled before the gains of the same turn.
    GetPortrayalState().lastMoveType = event->value;
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_EndTurn(const sGameEvent* event)
{
    MoveScarabKing(event->x, event->y);
    // The warning appears only at exactly these counts of turns. The cell (-1, -1) makes
    // ShowFloatingModel place it at the centre of the map.
    if (event->value == 10 || event->value == 20 || event->value == 50) {
        char text[64];
        std::snprintf(text, sizeof text, "Barbarians arrive in %d turns!", event->value);
        ShowFloatingText(text, kWarningColor, -1, -1, g_arial20Bold, -1.0f);
    }
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_FreeMove(const sGameEvent* event)
{
    MoveScarabKing(event->x, event->y);
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_InvalidMove(const sGameEvent* event)
{
    if (ExplainInvalidMove(event->x, event->y))
        PlaySoundByName(InternName("illegal_click"));
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_RevealTile(const sGameEvent* event)
{
    IZarunGame* game = PortrayedGame();
    if (game == nullptr)
        return PORTRAYAL_NO_ANIMATION;
    const sTile* tile = game->GetTileMap()->GetTile(event->x, event->y);
    if (tile->type == TILE_ZARUN) {
        if (tile->landmark == LANDMARK_OBELISK)
            PlaySoundById(74);
        const sLevelState& level = *game->GetLevelState();
        char name[64];
        // Picks a sound by the size and the number found so far: a total of 5 with 2 found asks
        // for "zarun_size_05_click_02". A result of 1 from PlaySoundByName leads to the general
        // sound 73. The obelisk sound above plays in addition to this one.
        std::snprintf(name, sizeof name, "zarun_size_%02d_click_%02d", level.zarunTotal, level.zarunFound);
        if (PlaySoundByName(InternName(name)) == 1)
            PlaySoundById(73);
    } else if (tile->landmark == LANDMARK_CITY) {
        PlaySoundById(59);
    }
    ShowLightning(event->x, event->y);
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_BuildRoad(const sGameEvent*)
{
    PlaySoundById(75);
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_FindEntryPoint(const sGameEvent*)
{
    PlaySoundById(0);
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_CreateCityConnection(const sGameEvent* event)
{
    IZarunGame* game = PortrayedGame();
    if (game == nullptr)
        return PORTRAYAL_NO_ANIMATION;
    const cTileMap& map = *game->GetTileMap();
    const cUnionFindGrid& grid = *game->GetConnectivityGrid();
    // Cells belong to the new connection if the grid finds the same representative for them as for
    // the event's cell, so the sparkles run over the whole joined network and not just its newest
    // road.
    const int network = grid.Find(event->x, event->y);
    std::vector<sPoint> cells;
    for (int y = 0; y < map.GetHeight(); ++y)
        for (int x = 0; x < map.GetWidth(); ++x)
            if (grid.Find(x, y) == network)
                cells.push_back({x, y});
    if (cells.empty())
        return PORTRAYAL_GO_ON;
    // Aims at about 200 sparkles in total but caps a cell at 20: 10 cells get 20 each, 40 cells
    // get 5 each.
    const float density = std::min(200.0f / static_cast<float>(cells.size()), 20.0f);
    static const sPoint kRoadSteps[4] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};  // bits 0 to 3
    for (const sPoint& cell : cells) {
        const int mask = map.GetTile(cell.x, cell.y)->roadMask & 0xF;
        if (mask == 0)
            continue;
        const float perRoad = density / static_cast<float>(std::popcount(static_cast<unsigned>(mask)));
        const sVector2 centre = GetCellCenter(cell.x, cell.y);
        for (int bit = 0; bit < 4; ++bit) {
            if ((mask & (1 << bit)) == 0)
                continue;
            const sVector2 road = Minus(GetCellCenter(cell.x + kRoadSteps[bit].x, cell.y + kRoadSteps[bit].y), centre);
            // The road vector turned by 90 degrees and cut to a twentieth of its length, which
            // gives the line of sparkles a little width.
            const sVector2 across{-road.y * 0.05f, road.x * 0.05f};
            // Adding the draw before truncating rounds at random so that the average is kept: 2.5
            // per road gives 2 or 3, each about half the time. At least one sparkle is made, so a
            // very large network can exceed the 200 aimed at.
            const int sparkles = std::max(static_cast<int>(NextPortrayalRandom() + perRoad), 1);
            for (int k = 0; k < sparkles; ++k) {
                const float along = NextPortrayalRandom();
                const float aside = NextPortrayalRandom();
                // Along the road a sparkle reaches at most half way to the neighbour's centre,
                // which covers just this cell's half of the road.
                SpawnRoadSparkle(Plus(Plus(centre, Scaled(road, along * 0.5f)), Scaled(across, aside)));
            }
        }
    }
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_GainFollowers(const sGameEvent* event)
{
    if (event->amount < 1)
        return PORTRAYAL_NO_ANIMATION;
    FlyFollowers(event->amount, GetCellCenter(event->x, event->y));
    // The event's value is the total after the gain. With a value of 12 and an amount of 3, the
    // new minions get the numbers 9, 10 and 11, following on from those already there.
    for (int count = event->value - event->amount; count < event->value; ++count) {
        int id = 0;
        CreateMinion(&id, count, event->x, event->y, MINION_FOLLOWER, nullptr);
    }
    PlaySoundById(FollowerSound(event->amount));
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_GainSepabeeFollowers(const sGameEvent* event)
{
    // These followers come from no cell, so the badge starts at the advisor's fixed point; no
    // minions are created and no sound is played.
    FlyFollowers(event->amount, kAdvisorPoint);
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_SpendFollowers(const sGameEvent* event)
{
    // A loss comes as a negative amount, and FlyFollowers relies on that sign to choose the
    // direction of flight.
    if (event->amount >= 0)
        return PORTRAYAL_NO_ANIMATION;
    FlyFollowers(event->amount, GetCellCenter(event->x, event->y));
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_GrowCity(const sGameEvent* event)
{
    if (event->amount <= 0)
        return PORTRAYAL_NO_ANIMATION;
    ShowCityGrowth(event->amount, event->x, event->y);
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_FirstBornGrowCity(const sGameEvent* event)
{
    ShowCityGrowth(event->amount, event->x, event->y);
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_AcquireTech(const sGameEvent* event)
{
    // Technology 10 is the scarab power gift, which its own zaps portray.
    if (event->amount != 10)
        PlaySoundById(81);
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_GainScarabPower(const sGameEvent* event)
{
    if (event->amount <= 0)
        return PORTRAYAL_NO_ANIMATION;
    // A tutorial keeps the zaps back until it has explained scarab power.
    IZarunTutorial* tutorial = GetTutorial();
    // Returning here skips the sound as well as the zaps. With the tutorial off or absent, the
    // zaps always go ahead.
    if (GetTutorialMode() != TUTORIAL_OFF && tutorial != nullptr && !tutorial->IsMessageDone(g_scarabPowerRow))
        return PORTRAYAL_NO_ANIMATION;
    SpawnScarabZaps(event->amount, event->x, event->y);
    if (GetPortrayalState().lastMoveType != MOVE_EXPLORE)
        PlaySoundById(47);
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_LoseScarabPower(const sGameEvent* event)
{
    // The event carries the loss as a negative amount while SendScarabZaps wants a positive count.
    // The true leaves the barbarians' counter alone, as this power is merely spent.
    SendScarabZaps(-event->amount, GetCellCenter(event->x, event->y), true);
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_GainBonusTurns(const sGameEvent* event)
{
    PlaySoundByName(InternName("obelisk_bonus_turns"));
    const sVector2 from = GetCellCenter(event->x, event->y);
    const sVector2 counter = GetRegionCenter(REGION_TURNS);
    // One sparkle per turn gained, each adding 1, so the counter climbs step by step as they
    // arrive.
    for (int i = 0; i < event->amount; ++i)
        FlyBonusSprite(from, counter, HUD_TURNS_LEFT, 1);
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_GainBonusTech(const sGameEvent* event)
{
    PlaySoundByName(InternName("obelisk_bonus_tech"));
    // The event gives the work as a negative change. If there is none to take off, only the sound
    // plays.
    const int work = -event->amount;
    if (work > 0) {
        const sVector2 from = GetCellCenter(event->x, event->y);
        const sFloatRect bar = GetScreenRegion(REGION_MINING_BAR);
        // One sparkle per started 10 of work, each taking 10 off the mining counter.
        for (int i = 0; i < (work - 1) / 10 + 1; ++i) {
            // Each sparkle aims at its own random spot along the bar, at mid height, so they do
            // not all land on one point.
            const sVector2 to{bar.x + NextPortrayalRandom() * bar.width, RectCenter(bar).y};
            FlyBonusSprite(from, to, HUD_MINING_LEFT, -10);
        }
    }
    // The one handler here that returns this value instead of PORTRAYAL_GO_ON after showing its
    // event.
    return PORTRAYAL_STOP_READING;
}

// Ties each handler to its event name; a new handler is not reached through this table until it
// has a row here. The array must stay above g_turnHandlers, because objects in one source file are
// initialised in the order of their definitions.
const sEventHandlerRecord kTurnHandlers[] = {
    {&PortrayalHandler_BeginTurn, GetGameEventNames().BeginTurn},
    {&PortrayalHandler_EndTurn, GetGameEventNames().EndTurn},
    {&PortrayalHandler_FreeMove, GetGameEventNames().FreeMove},
    {&PortrayalHandler_InvalidMove, GetGameEventNames().InvalidMove},
    {&PortrayalHandler_RevealTile, GetGameEventNames().RevealTile},
    {&PortrayalHandler_BuildRoad, GetGameEventNames().BuildRoad},
    {&PortrayalHandler_CreateCityConnection, GetGameEventNames().CreateCityConnection},
    {&PortrayalHandler_FindEntryPoint, GetGameEventNames().FindEntryPoint},
    {&PortrayalHandler_GainFollowers, GetGameEventNames().GainFollowers},
    {&PortrayalHandler_GainSepabeeFollowers, GetGameEventNames().GainSepabeeFollowers},
    {&PortrayalHandler_SpendFollowers, GetGameEventNames().SpendFollowers},
    {&PortrayalHandler_GrowCity, GetGameEventNames().GrowCity},
    {&PortrayalHandler_FirstBornGrowCity, GetGameEventNames().FirstBornGrowCity},
    {&PortrayalHandler_AcquireTech, GetGameEventNames().AcquireTech},
    {&PortrayalHandler_GainScarabPower, GetGameEventNames().GainScarabPower},
    {&PortrayalHandler_LoseScarabPower, GetGameEventNames().LoseScarabPower},
    {&PortrayalHandler_GainBonusTurns, GetGameEventNames().GainBonusTurns},
    {&PortrayalHandler_GainBonusTech, GetGameEventNames().GainBonusTech},
};
const cPortrayalHandlerTable g_turnHandlers(kTurnHandlers);
} // namespace

int ShowFloatingText(const char* text, const sColorARGB& color, int cellX, int cellY, const char* fontName,
                     float duration)
{
    IGraphicsModel* model = CreateTextModel(fontName, text, kCenteredOutlinedText, nullptr);
    // A duration of -1 asks for a time that suits the length of the text: 12 characters give 12 *
    // 0.05 + 1 = 1.6 seconds.
    if (duration == -1.0f)
        duration = static_cast<float>(std::strlen(text)) * 0.05f + 1.0f;
    sSpriteDesc desc;
    desc.flags = SPRITE_DESC_MODEL | SPRITE_DESC_STATE;
    desc.model = model;
    desc.state.color = color;
    // The shadow is the same hue at a quarter of the brightness, with the same alpha.
    desc.state.shadowColor = {color.a, color.r * 0.25f, color.g * 0.25f, color.b * 0.25f};
    const int id = ShowFloatingModel(&desc, cellX, cellY, duration);
    if (model != nullptr)
        model->Release();
    return id;
}

// Places the model at a cell, or at the map centre for (-1, -1), then fades it in, lifts it and
// removes it after the duration. It overwrites position, colour and depth in the caller's
// descriptor. Returns the id from CommitSprite, or 0 if no sprite could be made.
int ShowFloatingModel(sSpriteDesc* desc, int cellX, int cellY, float duration)
{
    const bool overMap = cellX == -1 && cellY == -1;
    const sVector2 place = overMap ? GetMapCenter() : GetCellCenter(cellX, cellY);
    desc->flags |= SPRITE_DESC_POSITION | SPRITE_DESC_STATE;
    desc->x = place.x;
    desc->y = place.y;
    const sColorARGB wanted = desc->state.color;
    // The wanted colour is saved and the sprite starts invisible, so a text that still has to wait
    // its turn over a cell does not show yet.
    desc->state.color = kInvisibleWhite;
    desc->state.depth = kFloatingDepth;
    IObject* sprite = CreateSprite(desc);
    if (sprite == nullptr)
        return 0;
    // Must be the first task, so that everything after it waits. Texts over one cell share a
    // clock, which spaces them out instead of letting them overlap. Cells outside the grid,
    // including (-1, -1), have no clock and start at once.
    if (IsInCellTextGrid(cellX, cellY))
        sprite->AddTask(CreateTimeDelayedSemaphoreTask(CellTextClock(cellX, cellY), 0.5f));
    AddAlphaGoal(sprite, wanted, 0.0f, EASE_SMOOTHSTEP);
    const float above[2] = {place.x, place.y - 25.0f};
    // Added as a parallel task so that the one-second rise runs while the delay below counts the
    // duration; in sequence, the text would stay a second longer.
    sprite->AddTask(CreateAddTaskTask(CreateLocationGoal(above, 1.0f, EASE_EXPONENTIAL), ADD_TASK_PARALLEL, 0.0f));
    sprite->AddTask(CreateTimeDelayTask(duration));
    AddEphemeralAgent(sprite, 0.5f);
    return CommitSprite(sprite);
}

void SendScarabZaps(int count, const sVector2& target, bool sparesBarbarians)
{
    const sVector2 origin = GetRegionCenter(REGION_SCARAB_POWER);
    const sFloatRect arrival = PointRect(target, 10.0f);
    // Caps the sprites at 200, with Share spreading the rest: 500 gives shares of 2 and 3. A count
    // of 0 or less sends nothing, and otherwise each share is at least 1, so the scale below does
    // not divide by zero.
    const int zaps = std::min(count, 200);
    int sinceSound = 0;
    for (int j = 0; j < zaps; ++j) {
        const int share = Share(count, zaps, j + 1);
        sSpriteDesc desc;
        desc.flags = SPRITE_DESC_POSITION | SPRITE_DESC_STATE;
        desc.x = origin.x;
        desc.y = origin.y;
        desc.state.scaleX = desc.state.scaleY = 1.0f - 0.7f / static_cast<float>(share);
        desc.state.depth = kFloatingDepth;
        IObject* sprite = CreateSprite(&desc);
        if (sprite == nullptr)
            continue;
        // The zaps leave as a stream, 0.02 seconds apart; a full 200 take 3.98 seconds to set off.
        // The model is set only after this delay, so waiting zaps do not pile up visibly on the
        // counter.
        sprite->AddTask(CreateTimeDelayTask(static_cast<float>(j) * 0.02f));
        sprite->AddTask(CreateSetModelTask(g_zap, SET_MODEL_KEEP_STATE, 0.0f));
        // Now and then a zap crackles, never more often than every 26th.
        if (++sinceSound > 25 && static_cast<int>(-7.0f * NextPortrayalRandom()) == 0) {
            sprite->AddTask(new cPlaySoundTask(nullptr, 3));
            sinceSound = 0;
        }
        // Queued before the flight, so scarab power drops as each zap departs, whereas the
        // barbarians' counter below changes after the flight.
        sprite->AddTask(new cUpdateGameStatTask(HUD_SCARAB_POWER, -share));
        const float speed = std::max(50.0f * NextPortrayalRandom() + 500.0f - 100.0f * static_cast<float>(share), 100.0f);
        AddSpringGoal(sprite, arrival, RandomVelocity(speed));
        if (!sparesBarbarians) {
            sprite->AddTask(new cUpdateGameStatTask(HUD_BARBARIANS, -share));
            AddPauseUntilHere(sprite);
        }
        AddEphemeralAgent(sprite, 0.5f);
        CommitSprite(sprite);
    }
}

// Sends the king to the cell, walking if it is at most one cell away and vanishing otherwise. Does
// nothing if the king does not exist or has no position.
void MoveScarabKing(int cellX, int cellY)
{
    cNamedObject king(PortrayalNames().scarabKing);
    sVector2 at;
    if (!king || !GetObjectPosition(king.Get(), &at))
        return;
    // Drops whatever is left of an earlier move, so that the new target replaces it instead of
    // being queued behind it.
    king->ClearTasks();
    const sVector2 target = GetCellCenter(cellX, cellY);
    const sPoint current = ScreenToCell(at);
    cObjectRender* render = GetRenderComponent(king.Get());
    // Neighbours count diagonally too, and so does the cell the king already stands in.
    if (std::abs(current.x - cellX) <= 1 && std::abs(current.y - cellY) <= 1) {
        if (render != nullptr) {
            // The cleared tasks may have left the king in the middle of a puff, so the walking
            // model is put back before it moves.
            render->SetModel(GetGraphicsModel(PortrayalNames().scarab));
            render->MarkDirty();
        }
        AddLocationGoalAtSpeed(king.Get(), target, 500.0f, EASE_SMOOTHSTEP);
        return;
    }
    // Too far to walk: it vanishes in a puff and reappears there.
    const float depth = render != nullptr ? render->ModelState().depth : 5.0f;
    if (render != nullptr) {
        const char* model = nullptr;
        if (render->Model() != nullptr)
            render->Model()->GetName(&model);
        // If the exit puff is already showing, it is left to play on, so a second distant move
        // does not start it again from time 0.
        if (model != g_exitPoof) {
            render->SetModel(GetGraphicsModel(g_exitPoof));
            render->State().animationRate = 1.0f;
            render->ModelState().time = 0.0f;
            render->MarkDirty();
        }
    }
    // The order of the queue matters: the puff plays out first, then the king moves quickly on
    // layer 9, gets back the depth read above, and finally shows the entry puff at the target.
    king->AddTask(new cWaitForAnimTask);
    king->AddTask(new cSetLayerTask(9.0f));
    AddLocationGoalAtSpeed(king.Get(), target, 2000.0f, EASE_SMOOTHSTEP);
    king->AddTask(new cSetLayerTask(depth));
    king->AddTask(CreateSetModelTask(g_enterPoof, 0, 1.0f));
}
