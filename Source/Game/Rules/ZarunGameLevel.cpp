// A game around its levels: the new game, the start of a level, its variant and map, the hordes, the end
// of a level and the advance to the next.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <vector>

#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/IZarunTutorial.h"
#include "Game/Rules/GameBounds.h"
#include "Game/Rules/MapGenerator.h"
#include "Game/Rules/RulesServices.h"
#include "Game/Rules/ScriptedScenario.h"
#include "Game/Rules/ZarunGame.h"
#include "Util/InternedName.h"
#include "Util/RandomNumberStream.h"

namespace
{
constexpr int kLettersForBonusLevel = 5;
constexpr int kHintsByGameType[GAME_TYPE_COUNT] = {3, 3, 2, 1, 1};
constexpr int kCairnDie = 4;
constexpr int kMultiHordeDie = 6;
constexpr int kHordeStep = 50;
constexpr float kBarbariansBase = 25.0f;
constexpr int kMountainPathCost = 1000;
constexpr float kGeneralGatherTime = 3.0f;
constexpr int kMostWeaponsByDifficulty = 5;
constexpr int kWeaponKinds = 3;
// Sword, spear, hammer: the least difficulty at which each may be hidden.
constexpr float kWeaponThresholds[kWeaponKinds] = {0.0f, 5.0f, 10.0f};
constexpr int kGemDraw = 20;
constexpr int kFirstStepWithAdvisors = 7;
constexpr int kPilgrimFollowers = 20;
constexpr float kPilgrimVillageValue = 9.0f;
constexpr float kArchitectPopulationLimit = 100.0f;
// Neighbour masks have one bit for each direction, so a straight range is a mask of two opposite
// bits.
constexpr int kMountainNorthSouth = (1 << DIR_N) | (1 << DIR_S);
constexpr int kMountainEastWest = (1 << DIR_E) | (1 << DIR_W);

// Where the alchemist finds a mine: a plain mountain inside a straight range.
class cAlchemistMineFilter : public ITileFilter
{
public:
    // The mask must equal one of the two patterns, not just contain it: the end of a range, a bend
    // or a branch is refused.
    bool Accept(const cTileMap& map, int x, int y) const override
    {
        const sTile* tile = map.GetTile(x, y);
        const int mountains = tile->neighbourTypeMasks[TILE_MOUNTAIN];
        return tile->type == TILE_MOUNTAIN && tile->landmark == LANDMARK_NONE && !tile->HasFlag(TILE_INVERT_ROAD) &&
               (mountains == kMountainNorthSouth || mountains == kMountainEastWest);
    }
};

// The pilgrim's village: the first plain tile in row order whose value is exactly 9.
void PlacePilgrimVillage(cTileMap& map)
{
    // If no tile matches, the map stays as it is and the pilgrim brings followers alone.
    for (int y = 0; y < map.GetHeight(); ++y) {
        for (int x = 0; x < map.GetWidth(); ++x) {
            sTile* tile = map.GetTile(x, y);
            if (tile->landmark == LANDMARK_NONE && tile->value == kPilgrimVillageValue) {
                map.PlaceLandmark(x, y, LANDMARK_VILLAGE);
                tile->flags |= TILE_ROAD;
                return;
            }
        }
    }
}

const char* DefaultVariantAlias()
{
    // Interned once and kept; NewGame interns its own name too, so the two can be compared as
    // pointers.
    static const sInternedName name("*default*");
    return name;
}

int CountTiles(const cTileMap& map, int type)
{
    int count = 0;
    for (int y = 0; y < map.GetHeight(); ++y)
        for (int x = 0; x < map.GetWidth(); ++x)
            if (map.GetTile(x, y)->type == type)
                ++count;
    return count;
}
} // namespace

int cZarunGame::NewGame(int gameType, const char* variantName)
{
    // Resumes still owed by the animations of an abandoned game must not unpause the new one.
    m_deferredResumeCount += m_pauseCount;
    m_pauseCount = 0;
    if (IZarunTutorial* tutorial = GetTutorial())
        tutorial->AttachGame(this);
    m_progress = sGameProgress{};
    m_progress.gameType = gameType;
    ClearEventLog();
    m_gameVariant = nullptr;
    variantName = InternName(variantName);
    if (variantName == DefaultVariantAlias())
        variantName = m_defaultVariantName;
    // A tutorial game has no game variant, which leaves cNullVariant in charge until a level
    // brings its own.
    if (gameType > GAME_TYPE_TUTORIAL)
        m_gameVariant = FindVariant(variantName);
    // The variant gets a fresh copy to change in OnNewGame, so nothing from the previous game's
    // settings carries over. BeginLevel in turn copies m_settings into each level.
    m_settings = m_baseSettings;
    ResetBattleTimer();
    // The abandoned game's level variant has no say in the new game.
    m_level->levelVariant = nullptr;
    GetVariantInCharge()->OnNewGame(this, &m_settings);
    // From the settings of this game, its scenario's included.
    m_progress.scarabPower = GetInitialScarabPower();
    RaiseEvent(GetGameEventNames().NewGame, -1, -1, 0, 0);
    // Must come before BeginLevel: GetVariantInCharge listens to a level variant only while the
    // game is running.
    m_gameOverState = GAME_RUNNING;
    BeginLevel();
    return 0;
}

void cZarunGame::BeginLevel()
{
    const auto& ev = GetGameEventNames();
    // The old level is destroyed here, so no pointer or reference into its map may be kept across
    // this call.
    m_level = std::make_unique<sLevelState>(m_settings);
    m_requestedPhase = PHASE_LEVEL_START;
    m_level->phase = PHASE_LEVEL_START;
    const int levelNumber = SaturatingSum(m_progress.levelsCompleted, 1);
    RaiseEvent(ev.BeginLevel, -1, -1, 1, levelNumber);
    // The next three steps build on each other: difficulty sets the map's items and the
    // barbarians, and the level variant may bring the script and settings from which the map is
    // made.
    m_level->difficulty = ComputeLevelDifficulty();
    StartLevelVariant();
    GenerateLevelMap();

    cTileMap& map = m_level->tileMap;
    const int cities = static_cast<int>(map.GetLandmarks(LANDMARK_CITY).size());
    // RandomIndex gives 0 to 2, so one to three cities may be lost: of 5 cities, 2 to 4 must
    // survive, and at least 1 is asked for however few there are. CanAdvisorJoin checks this
    // number.
    m_level->citiesToKeep = std::max(cities - RandomIndex(Random(), 3) - 1, 1);
    const std::vector<sPoint>& entrances = map.GetLandmarks(LANDMARK_ENTRANCE);
    if (!entrances.empty())
        m_level->lastMove = entrances.front();
    // Counted before anything is revealed, because FindZarunTile compares its running count with
    // this total to recognise the last tile, and the scout and architect reveal tiles in the next
    // step.
    m_level->zarunTotal = CountTiles(map, TILE_ZARUN);
    // Comes before StartMining so that the alchemist's lower miningRequirement and new mine are
    // already in place.
    ApplyAdvisorAtLevelStart();
    StartMining();
    m_level->miningLeft /= 2;

    const std::vector<sPoint>& cairns = map.GetLandmarks(LANDMARK_CAIRN);
    // The entry points have a fixed size, so cairns beyond kMaxEntryPoints let no horde in.
    m_level->entryPoints.count = std::min(static_cast<int>(cairns.size()), kMaxEntryPoints);
    std::copy_n(cairns.begin(), m_level->entryPoints.count, m_level->entryPoints.points);
    // Follows the advisor's step, so the architect's higher populationLimit reaches every city on
    // the map.
    for (const sPoint& city : map.GetLandmarks(LANDMARK_CITY))
        map.GetTile(city.x, city.y)->limit = m_level->settings.populationLimit;
    m_level->turnsLeft = m_level->settings.turnsPerLevel;

    RevealTile(m_level->lastMove.x, m_level->lastMove.y);
    RaiseEvent(ev.ReadyToStartExplorePhase, -1, -1, 1, levelNumber);
    EndTurn(true);
}

void cZarunGame::StartLevelVariant()
{
    sLevelState& level = *m_level;
    level.levelVariant = nullptr;
    level.scriptLevel = nullptr;
    // Five letters only propose the bonus level; the game variant sees the proposal and may put
    // another level variant in its place.
    if (m_progress.letters >= kLettersForBonusLevel)
        level.levelVariant = FindGameVariant(GetBonusLevelVariantName());
    if (m_gameVariant)
        level.levelVariant = m_gameVariant->ChooseLevelVariant(this, level.levelVariant, &level.scriptLevel);
    // The letters are spent only when the bonus level is really played. If the game variant chose
    // otherwise they stay, and the next level proposes it again.
    if (level.levelVariant && level.levelVariant->GetName() == GetBonusLevelVariantName()) {
        m_progress.letters = 0;
        level.settings = GetDefaultGameSettings();
    }
    // Applied after the bonus level has reset the settings to their defaults; the other way round
    // the reset would wipe out the script's values.
    if (level.scriptLevel)
        ApplyScriptLevelSettings(*level.scriptLevel, level.settings);
    // The level variant is already stored, so while the game runs it is the one that handles this
    // event.
    if (level.levelVariant)
        RaiseEvent(GetGameEventNames().StartLevelVariant, -1, -1, 0, 0);
}

void cZarunGame::GenerateLevelMap()
{
    sMapParams params = GetDefaultMapParams();
    params.difficulty = SaturatingInt(m_level->difficulty);
    AddItemsByDifficulty(params);
    // The clamp keeps a game type outside the table from reading past its ends.
    params.hints = kHintsByGameType[std::clamp(m_progress.gameType, 0, GAME_TYPE_COUNT - 1)];
    if (m_progress.advisor == ADVISOR_ARCHITECT)
        ++params.citiesMin;
    // The script comes last, so its values win over those from difficulty, game type and advisor.
    if (m_level->scriptLevel)
        ApplyScriptLevelMapParams(*m_level->scriptLevel, params);
    cMapGenerator generator(&m_level->tileMap, params, GetRandomStream(0));
    // A result of 1 means the variant leaves the map to the rules, which then build a tutorial or
    // random one.
    if (GetVariantInCharge()->GenerateMap(this, &generator) == 1) {
        if (GetTutorialMode() != TUTORIAL_OFF)
            generator.GenerateTutorialMap(GetTutorialStep());
        else
            generator.GenerateRandomMap();
    }
    // Must run before AddMissingCairns, which works from barbariansTotal and the multi-horde
    // settings, and both may be set here.
    ComputeStartingBarbarians();
    if (GetTutorialMode() != TUTORIAL_GAME)
        AddMissingCairns(generator);
}

void cZarunGame::AddMissingCairns(cMapGenerator& generator)
{
    const sGameSettings& settings = m_level->settings;
    // A script may set multi_horde_max to 0: then every barbarian above the threshold counts as a horde.
    // In 64 bits: the settings of a saved game are whatever its file held.
    const std::int64_t hordeMax = std::max(settings.multiHordeMax, 1);
    // Counts the hordes to expect, rounding up. With 180 barbarians, threshold 100 and hordeMax
    // 50: (180 - 100 + 49) / 50 = 2, plus 1 for the last horde, makes 3 cairns.
    std::int64_t expected =
        (static_cast<std::int64_t>(m_level->barbariansTotal) - settings.multiHordeThreshold + hordeMax - 1) / hordeMax +
        1;
    const std::int64_t cairns = static_cast<std::int64_t>(m_level->tileMap.GetLandmarks(LANDMARK_CAIRN).size());
    while (expected > cairns) {
        // One chance in four that the hordes share fewer cairns; otherwise every missing one is placed.
        if (RandomIndex(Random(), kCairnDie) == 0) {
            --expected;
            continue;
        }
        // Stops at the first cairn that finds no place. Fewer cairns do no harm, as StartNextHorde
        // goes round those there are.
        for (std::int64_t missing = expected - cairns; missing > 0; --missing)
            if (!generator.PlaceEntranceLandmark(LANDMARK_CAIRN))
                break;
        break;
    }
}

void cZarunGame::AddItemsByDifficulty(sMapParams& params)
{
    const float difficulty = std::max(m_level->difficulty, 0.0f);
    // The number of weapons is drawn between lo and hi. Difficulty 0 gives 1 and 1, so one weapon;
    // difficulty 10 gives hi = min(11, 5) = 5 and lo = 2, so two to five.
    const int hi = std::min(SaturatingInt(difficulty + 1.0f), kMostWeaponsByDifficulty);
    const int lo = std::min(SaturatingInt(difficulty * 0.1f + 1.0f), hi);
    const int weapons = lo + RandomIndex(Random(), hi - lo + 1);
    // Must stay in the order of kWeaponThresholds, since one index serves both.
    std::int32_t sMapParams::*const weaponWords[] = {&sMapParams::swords, &sMapParams::spears, &sMapParams::hammers};
    for (int i = 0; i < weapons; ++i) {
        // Drawn again until the weapon is allowed at this difficulty; the sword always is.
        int weapon = 0;
        do
            weapon = RandomIndex(Random(), kWeaponKinds);
        while (!(kWeaponThresholds[weapon] <= difficulty));
        ++(params.*weaponWords[weapon]);
    }
    if (ChooseAdvisorCandidate())
        params.advisors = 1;
    // Helps a player who is running low. With an initial power of 100, less than 50 hides a large
    // lamp, 50 to 74 a small one and 75 or more none. The 64-bit values keep the products from
    // overflowing.
    const std::int64_t scarab = m_progress.scarabPower;
    const std::int64_t initial = GetInitialScarabPower();
    if (2 * scarab < initial)
        params.largeLamps = 1;
    else if (4 * scarab < 3 * initial)
        params.smallLamps = 1;
    // Draws 1 to difficulty + 20 and hides a gem above 20: impossible at difficulty 0, one chance
    // in three at difficulty 10, where 10 of the 30 results win.
    if (RandomIndex(Random(), SaturatingInt(difficulty + 20.0f)) + 1 > kGemDraw)
        params.gems = 1;
}

bool cZarunGame::ChooseAdvisorCandidate()
{
    sLevelState& level = *m_level;
    level.advisorCandidate = ADVISOR_NONE;
    if (GetTutorialStep() < kFirstStepWithAdvisors)
        return false;
    // While an advisor serves, another is hidden only if the present one is about to leave;
    // EndLevel dismisses the old before the new can join.
    if (m_progress.advisor != ADVISOR_NONE && !IsAdvisorRetiring())
        return false;
    // A uniform choice in one pass: the k-th advisor not yet met replaces the choice with chance 1/k. The
    // first draws too, although it always wins.
    int seen = 0;
    for (int advisor = ADVISOR_PILGRIM; advisor < ADVISOR_COUNT; ++advisor) {
        if (m_progress.advisorBits & (1 << advisor))
            continue;
        // With three advisors left, the first stays chosen with chance 1 x 1/2 x 2/3 = 1/3, the
        // same as the others. If all have been met, nothing is drawn and the candidate stays
        // ADVISOR_NONE.
        ++seen;
        if (RandomIndex(Random(), seen) == 0)
            level.advisorCandidate = advisor;
    }
    return level.advisorCandidate != ADVISOR_NONE;
}

void cZarunGame::ApplyAdvisorAtLevelStart()
{
    sLevelState& level = *m_level;
    cTileMap& map = level.tileMap;
    switch (m_progress.advisor) {
    case ADVISOR_PILGRIM:
        level.followers += kPilgrimFollowers;
        RaiseEvent(GetGameEventNames().GainSepabeeFollowers, -1, -1, kPilgrimFollowers, level.followers);
        PlacePilgrimVillage(map);
        break;
    case ADVISOR_ALCHEMIST: {
        // Three quarters of the requirement. Multiplying first keeps the integer division exact
        // for longer: 100 becomes 9600 / 128 = 75, while 96 / 128 alone would be 0.
        level.settings.miningRequirement = level.settings.miningRequirement * 96 / 128;
        // This generator builds no map; it only picks a tile on the finished one.
        cMapGenerator generator(&map, GetDefaultMapParams(), GetRandomStream(0));
        const sPoint mine = generator.PickRandomTile(cAlchemistMineFilter());
        map.PlaceLandmark(mine.x, mine.y, LANDMARK_MINE);
        break;
    }
    case ADVISOR_SCOUT:
        for (const sPoint& mine : map.GetLandmarks(LANDMARK_MINE))
            map.GetTile(mine.x, mine.y)->flags |= TILE_HINT;
        for (int y = 0; y < map.GetHeight(); ++y)
            for (int x = 0; x < map.GetWidth(); ++x)
                if (map.GetTile(x, y)->type == TILE_MOUNTAIN)
                    RevealTile(x, y);
        break;
    case ADVISOR_ARCHITECT:
        if (!map.GetLandmarks(LANDMARK_CITY).empty()) {
            // Copied, because RevealTile raises events whose handlers could change the landmark
            // list.
            const sPoint first = map.GetLandmarks(LANDMARK_CITY).front();
            RevealTile(first.x, first.y);
        }
        level.settings.populationLimit += kArchitectPopulationLimit;
        // The rate itself grows by the fourth root of 2.
        level.settings.populationGrowth *= powf(2.0f, 0.25f);
        break;
    case ADVISOR_ENGINEER:
        level.settings.roadCost = 1;
        for (const sPoint& mine : map.GetLandmarks(LANDMARK_MINE))
            map.GetTile(mine.x, mine.y)->flags |= TILE_ROAD;
        break;
    default:
        break;
    }
}

void cZarunGame::ComputeStartingBarbarians()
{
    sLevelState& level = *m_level;
    const cTileMap& map = level.tileMap;
    const std::vector<sPoint>& cairns = map.GetLandmarks(LANDMARK_CAIRN);
    const sPoint firstCairn = cairns.empty() ? sPoint{-1, -1} : cairns.front();
    m_battle.Reset(firstCairn.x, firstCairn.y);

    float total = kBarbariansBase;
    const std::vector<sPoint>& cities = map.GetLandmarks(LANDMARK_CITY);
    // The architect's own city does not draw barbarians.
    const std::size_t firstCounted = m_progress.advisor == ADVISOR_ARCHITECT ? 1 : 0;
    for (std::size_t i = firstCounted; i < cities.size(); ++i)
        total += map.GetTile(cities[i].x, cities[i].y)->value;
    // Grows evenly up to factor 2 and more slowly beyond it. Difficulty 9 gives (3 + 5) / 8 = 1,
    // so cities worth 75 in all bring 25 + 75 = 100 barbarians. Difficulty 57 gives 3 at first,
    // which the square root brings down to about 2.63.
    float factor = (level.difficulty / 3.0f + 5.0f) * 0.125f;
    if (factor > 2.0f)
        factor = sqrtf((factor - 1.0f) * 4.0f / 3.0f) + 1.0f;
    int barbarians = SaturatingInt(factor * total);

    const auto& ev = GetGameEventNames();
    sGameEvent computed{ev.ComputeStartingBarbarians, -1, -1, barbarians, barbarians};
    // A handler may write another number into the event, which is taken unless the event was
    // consumed. Raised from inside another dispatch, the event is merely queued and the number
    // comes back unchanged.
    if (RaiseAndReadBack(computed) != EVENT_CONSUMED)
        barbarians = computed.value;
    m_battle.barbarians.health = 0.0f;
    level.barbariansTotal = barbarians;
    level.barbariansLeft = barbarians;

    const int type = m_progress.gameType;
    // One game in six of the types from easy to hard goes on to split its barbarians; consuming
    // the next event prevents it.
    if (type < GAME_TYPE_EASY || type > GAME_TYPE_HARD || RandomIndex(Random(), kMultiHordeDie) != 0)
        return;
    sGameEvent force{ev.ForceMultiHorde, -1, -1, 0, 0};
    if (RaiseAndReadBack(force) == EVENT_CONSUMED)
        return;
    // Rounds half the barbarians up to the next multiple of 50. For 120: (60 + 50) / 50 * 50 =
    // 100, so hordes of 50 to 100 come while more than 150 are left.
    const int horde = (barbarians / 2 + kHordeStep) / kHordeStep * kHordeStep;
    level.settings.multiHordeThreshold = horde + kHordeStep;
    level.settings.multiHordeMax = horde;
    level.settings.multiHordeMin = std::max(horde - kHordeStep, 1);
}

void cZarunGame::StartNextHorde()
{
    sLevelState& level = *m_level;
    // A map without a cairn lets no horde in: its barbarians never arrive.
    if (level.barbariansLeft <= 0 || level.entryPoints.count <= 0) {
        level.outcome = OUTCOME_WON;
        RequestPhase(PHASE_LEVEL_END);
        return;
    }
    const sGameSettings& settings = level.settings;
    int size = level.barbariansLeft;
    if (size > settings.multiHordeThreshold) {
        // Worked out in 64 bits because the difference of two extreme settings would not fit an
        // int. With min 50 and max 100 there are 51 choices, 50 to 100. At or below the threshold,
        // all who are left come together.
        const std::int64_t range = static_cast<std::int64_t>(settings.multiHordeMax) - settings.multiHordeMin + 1;
        const int choices = static_cast<int>(std::clamp<std::int64_t>(range, 0, INT_MAX));
        size = settings.multiHordeMin + RandomIndex(Random(), choices);
    }
    // A horde of none would never wear the barbarians down.
    size = std::max(size, 1);
    level.barbariansLeft -= size;

    // Hordes take the entry points in turn: with two, the third horde uses the first again. The
    // early return above ensures that count is not 0.
    const sPoint entry = level.entryPoints.points[level.hordesStarted % level.entryPoints.count];
    level.hordeSize = size;
    level.citiesSacked = 0;
    // Cleared for each horde, so that its assault is announced once, either by the general below
    // or by StartBarbarianAssault.
    level.levelFlags &= ~LEVEL_ASSAULT_ANNOUNCED;
    ++level.hordesStarted;
    m_battle.Reset(entry.x, entry.y);
    m_battle.barbarians.health = static_cast<float>(size);
    ComputeBarbarianPath(entry);

    const sTile* entryTile = level.tileMap.GetTile(entry.x, entry.y);
    if (m_progress.advisor == ADVISOR_GENERAL && entryTile->IsRevealed() && entryTile->landmark == LANDMARK_CAIRN) {
        // The general sees a horde coming at a known cairn and buys time to gather.
        RaiseEvent(GetGameEventNames().StartBarbarianAssault, entry.x, entry.y, 0, size);
        level.levelFlags |= LEVEL_ASSAULT_ANNOUNCED;
        level.settings.gatherTroopsTime = std::max(level.settings.gatherTroopsTime, kGeneralGatherTime);
    }
    // TickGatherTroopsClock runs down this same field. At zero or less there is no gather phase
    // and the assault starts at once, unless the general has just raised it to 3 seconds.
    RequestPhase(level.settings.gatherTroopsTime > 0.0f ? PHASE_GATHER_TROOPS : PHASE_ASSAULT);
}

// Builds the horde's route city by city, with the entry as its first point, and
// StartBarbarianAssault follows it. The nearest city is taken at each step, so the whole route
// need not be the shortest.
void cZarunGame::ComputeBarbarianPath(sPoint entry)
{
    sLevelState& level = *m_level;
    const cTileMap& map = level.tileMap;
    sPointList32& path = level.hordePath;
    path.count = 0;
    sPoint at = entry;
    path.points[path.count++] = at;

    std::vector<sPoint> candidates;
    for (const sPoint& city : map.GetLandmarks(LANDMARK_CITY)) {
        const sTile* tile = map.GetTile(city.x, city.y);
        // Cities still hidden or without a whole inhabitant are not attacked.
        if (tile->IsRevealed() && tile->value >= 1.0f)
            candidates.push_back(city);
    }
    IZarunGameVariant* variant = GetVariantInCharge();
    // Nearest first, from wherever the horde stands; a mountain in the way counts as a long detour.
    while (!candidates.empty() && path.count < kMaxHordePath) {
        auto best = candidates.end();
        int bestCost = 0;
        for (auto c = candidates.begin(); c != candidates.end(); ++c) {
            const int dx = c->x - at.x;
            const int dy = c->y - at.y;
            // Squared distance: a city 3 across and 4 down costs 25, or 1025 behind a mountain.
            int cost = dx * dx + dy * dy;
            if (CrossesMountain(at, *c))
                cost += kMountainPathCost;
            cost = variant->AdjustPathCost(this, at, *c, cost);
            // The comparison is strict, so of two equal costs the city earlier in the list is
            // taken.
            if (best == candidates.end() || cost < bestCost) {
                best = c;
                bestCost = cost;
            }
        }
        at = *best;
        path.points[path.count++] = at;
        candidates.erase(best);
    }
    RaiseEvent(GetGameEventNames().ComputeBarbarianPath, -1, -1, 0, 0);
}

bool cZarunGame::CrossesMountain(sPoint from, sPoint to) const
{
    const float dx = static_cast<float>(to.x - from.x);
    const float dy = static_cast<float>(to.y - from.y);
    // Takes at least two samples for each tile of length. For a step of 3 and 4 the distance is 5,
    // so count is 12 and 13 points are tested. Even for two equal points count is 2, so the
    // division below is never by zero.
    const int count = 2 * SaturatingInt(sqrtf(dx * dx + dy * dy) + 1.0f);
    const cTileMap& map = m_level->tileMap;
    for (int i = 0; i <= count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(count);
        // Adding 0.5 rounds to the nearest tile. Both ends are tested too, so a mountain under
        // either of them counts, and both must lie on the map, as the tile is read without a
        // check.
        const int x = SaturatingInt(static_cast<float>(from.x) + t * dx + 0.5f);
        const int y = SaturatingInt(static_cast<float>(from.y) + t * dy + 0.5f);
        if (map.GetTile(x, y)->type == TILE_MOUNTAIN)
            return true;
    }
    return false;
}

// Moves the horde one step along its route and can be entered from any point of it: the battle's
// tile tells how far the horde has come.
void cZarunGame::StartBarbarianAssault()
{
    sLevelState& level = *m_level;
    cTileMap& map = level.tileMap;
    for (const sPoint& mine : map.GetLandmarks(LANDMARK_MINE))
        map.GetTile(mine.x, mine.y)->value = 0.0f;
    // Nobody is left of this horde, so the next one is called.
    if (level.hordeSize <= 0) {
        RequestPhase(PHASE_NEXT_HORDE);
        return;
    }
    const auto& ev = GetGameEventNames();
    // A copy, since m_battle.Reset below replaces the tile.
    const sPoint at{m_battle.tileX, m_battle.tileY};
    if (!(level.levelFlags & LEVEL_ASSAULT_ANNOUNCED)) {
        RaiseEvent(ev.StartBarbarianAssault, at.x, at.y, 0, level.hordeSize);
        level.levelFlags |= LEVEL_ASSAULT_ANNOUNCED;
    }
    const sPointList32& path = level.hordePath;
    if (path.count > 0 && at == path.points[0] && map.Contains(at.x, at.y) && !map.GetTile(at.x, at.y)->IsRevealed()) {
        // Shown, not explored: the cairn opens nothing around it.
        map.GetTile(at.x, at.y)->flags |= TILE_REVEALED;
        if (map.GetTile(at.x, at.y)->landmark == LANDMARK_NONE)
            map.PlaceLandmark(at.x, at.y, LANDMARK_CAIRN);
        RaiseEvent(ev.RevealCairn, at.x, at.y, 0, 0);
    }

    // The path entry after the battle tile's; past the last city the horde marches on the obelisk.
    sPoint target{-1, -1};
    int nextPhase = PHASE_OBELISK_BATTLE;
    const sPoint* end = path.points + path.count;
    // With a route of cairn, A and B, a horde at the cairn goes to A, one at A goes to B, and one
    // at B goes on to the obelisk. Without an obelisk the target stays at -1, -1.
    const sPoint* here = std::find(path.points, end, at);
    if (here != end && here + 1 != end && map.Contains(here[1].x, here[1].y)) {
        target = here[1];
        nextPhase = PHASE_BATTLE;
    } else if (!map.GetLandmarks(LANDMARK_OBELISK).empty()) {
        target = map.GetLandmarks(LANDMARK_OBELISK).front();
    }
    m_battle.Reset(target.x, target.y);
    // Set after Reset, which prepares the battle anew, so that the horde's present size goes into
    // it.
    m_battle.barbarians.health = static_cast<float>(level.hordeSize);
    // Each sacked city makes the horde stronger: none adds 0, one adds 0.5 and three add 2.5.
    m_battle.barbarians.weaponDamage += std::max(static_cast<float>(level.citiesSacked) - 0.5f, 0.0f);
    RequestPhase(nextPhase);
}

void cZarunGame::EndLevel()
{
    // A game already won or lost is not ended a second time.
    if (m_gameOverState != GAME_RUNNING)
        return;
    const auto& ev = GetGameEventNames();
    RequestPhase(-1);
    RaiseEvent(ev.EndLevel, -1, -1, 0, 0);
    if (m_level->outcome == OUTCOME_LOST) {
        m_gameOverState = GAME_LOST;
        RaiseEvent(ev.LoseGame, -1, -1, 0, 0);
        return;
    }
    // The old advisor goes before the items are awarded, and AdvanceLevel can then fill the empty
    // place.
    if (IsAdvisorRetiring()) {
        RaiseEvent(ev.LeaveAdvisor, -1, -1, 0, m_progress.advisor);
        m_progress.advisor = ADVISOR_NONE;
    }
    RaiseEvent(ev.WinLevel, -1, -1, 0, 0);
    AwardLevelEndItems();
    // RevealTile sets this flag when the obelisk is uncovered. A glyph level ends here and raises
    // neither of the two events about the barbarians' defeat.
    if (m_level->levelFlags & LEVEL_OBELISK_GLYPH) {
        RaiseEvent(ev.WinObelisk, -1, -1, 0, 0);
        ++m_progress.glyphs;
        if (m_progress.glyphs >= m_settings.glyphsNeeded) {
            m_gameOverState = GAME_WON;
            RaiseEvent(ev.WinGame, -1, -1, 0, 0);
        }
        return;
    }
    const std::vector<sPoint>& obelisks = m_level->tileMap.GetLandmarks(LANDMARK_OBELISK);
    // The battle's tile still shows where the last fight stood, which tells whether the obelisk
    // took part.
    const bool atObelisk = !obelisks.empty() && obelisks.front() == sPoint{m_battle.tileX, m_battle.tileY};
    RaiseEvent(atObelisk ? ev.DefeatBarbariansWithObelisk : ev.DefeatBarbariansWithoutObelisk, -1, -1, 0, 0);
}

void cZarunGame::AwardLevelEndItems()
{
    sLevelState& level = *m_level;
    const auto& ev = GetGameEventNames();
    // AdvanceLevel appoints whatever candidate is left, so one who cannot join must be erased
    // here.
    if (CanAdvisorJoin())
        RaiseEvent(ev.GainAdvisor, -1, -1, 0, level.advisorCandidate);
    else
        level.advisorCandidate = ADVISOR_NONE;

    const int initial = GetInitialScarabPower();
    // A copy: the gains' handlers may change the items.
    const std::vector<sCityItem> items(level.tileMap.GetCityItems().begin(), level.tileMap.GetCityItems().end());
    for (const sCityItem& item : items) {
        const sTile* city = level.tileMap.GetTile(item.x, item.y);
        // Items of a fallen city are lost, and so are those not yet dug up, by the same test as in
        // GetCityWeaponBonus.
        if (!(city->value >= 1.0f) || item.sequence >= city->itemsFound)
            continue;
        if (item.kind == ITEM_SMALL_LAMP)
            GainScarabPower(initial / 2, item.x, item.y);
        else if (item.kind == ITEM_LARGE_LAMP)
            GainScarabPower(initial, item.x, item.y);
        else if (item.kind == ITEM_GEM)
            RaiseEvent(ev.GainScoreBonus, item.x, item.y, 1, 1);
    }
}

// The candidate joins when the city hiding the advisor has dug that item up and at least
// citiesToKeep cities still have people. Unlike the other items, the advisor does not need that
// very city to survive.
bool cZarunGame::CanAdvisorJoin() const
{
    const sLevelState& level = *m_level;
    if (level.advisorCandidate == ADVISOR_NONE)
        return false;
    const cTileMap& map = level.tileMap;
    const auto& items = map.GetCityItems();
    const auto advisor =
        std::find_if(items.begin(), items.end(), [](const sCityItem& item) { return item.kind == ITEM_ADVISOR; });
    if (advisor == items.end() || advisor->sequence >= map.GetTile(advisor->x, advisor->y)->itemsFound)
        return false;
    int surviving = 0;
    for (const sPoint& city : map.GetLandmarks(LANDMARK_CITY))
        if (map.GetTile(city.x, city.y)->value >= 1.0f)
            ++surviving;
    return surviving >= level.citiesToKeep;
}

int cZarunGame::AdvanceLevel()
{
    m_progress.levelsCompleted = SaturatingSum(m_progress.levelsCompleted, 1);
    // Read now, because BeginLevel replaces m_level when the next level starts.
    const int candidate = m_level->advisorCandidate;
    // The range check also keeps the shift below within the known advisor bits. With no candidate,
    // the present advisor stays.
    if (candidate > ADVISOR_NONE && candidate < ADVISOR_COUNT) {
        m_progress.advisor = candidate;
        // Marks the advisor as met, so ChooseAdvisorCandidate will not offer the same one again in
        // this game.
        m_progress.advisorBits |= 1 << candidate;
        // The advisor's service counts from here.
        m_advisorProgress = m_progress;
    }
    RaiseEvent(GetGameEventNames().AdvanceLevel, -1, -1, 1, m_progress.levelsCompleted);
    return RequestPhase(PHASE_LEVEL_START);
}
