// A game around its levels: the new game, the start of a level, its variant and map, the hordes, the end
// of a level and the advance to the next.

#include <algorithm>

#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/IZarunTutorial.h"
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

const char* DefaultVariantAlias()
{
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
    if (gameType > GAME_TYPE_TUTORIAL)
        m_gameVariant = FindVariant(variantName);
    m_settings = m_baseSettings;
    // The abandoned game's level variant has no say in the new game.
    m_level->levelVariant = nullptr;
    GetVariantInCharge()->OnNewGame(this, &m_settings);
    // From the settings of this game, its scenario's included.
    m_progress.scarabPower = GetInitialScarabPower();
    RaiseEvent(GetGameEventNames().NewGame, -1, -1, 0, 0);
    m_gameOverState = GAME_RUNNING;
    BeginLevel();
    return 0;
}

void cZarunGame::BeginLevel()
{
    const auto& ev = GetGameEventNames();
    m_level = std::make_unique<sLevelState>(m_settings);
    m_requestedPhase = PHASE_LEVEL_START;
    m_level->phase = PHASE_LEVEL_START;
    const int levelNumber = m_progress.levelsCompleted + 1;
    RaiseEvent(ev.BeginLevel, -1, -1, 1, levelNumber);
    m_level->difficulty = ComputeLevelDifficulty();
    StartLevelVariant();
    GenerateLevelMap();

    cTileMap& map = m_level->tileMap;
    const int cities = static_cast<int>(map.GetLandmarks(LANDMARK_CITY).size());
    m_level->citiesToKeep = std::max(cities - RandomIndex(Random(), 3) - 1, 1);
    const std::vector<sPoint>& entrances = map.GetLandmarks(LANDMARK_ENTRANCE);
    if (!entrances.empty())
        m_level->lastMove = entrances.front();
    m_level->zarunTotal = CountTiles(map, TILE_ZARUN);
    ApplyAdvisorAtLevelStart();
    StartMining();
    m_level->miningLeft /= 2;

    const std::vector<sPoint>& cairns = map.GetLandmarks(LANDMARK_CAIRN);
    m_level->entryPoints.count = std::min(static_cast<int>(cairns.size()), kMaxEntryPoints);
    std::copy_n(cairns.begin(), m_level->entryPoints.count, m_level->entryPoints.points);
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
    if (m_progress.letters >= kLettersForBonusLevel)
        level.levelVariant = FindGameVariant(GetBonusLevelVariantName());
    if (m_gameVariant)
        level.levelVariant = m_gameVariant->ChooseLevelVariant(this, level.levelVariant, &level.scriptLevel);
    if (level.levelVariant && level.levelVariant->GetName() == GetBonusLevelVariantName()) {
        m_progress.letters = 0;
        level.settings = GetDefaultGameSettings();
    }
    if (level.scriptLevel)
        ApplyScriptLevelSettings(*level.scriptLevel, level.settings);
    if (level.levelVariant)
        RaiseEvent(GetGameEventNames().StartLevelVariant, -1, -1, 0, 0);
}

void cZarunGame::GenerateLevelMap()
{
    sMapParams params = GetDefaultMapParams();
    params.difficulty = SaturatingInt(m_level->difficulty);
    params.hints = kHintsByGameType[std::clamp(m_progress.gameType, 0, GAME_TYPE_COUNT - 1)];
    if (m_progress.advisor == ADVISOR_ARCHITECT)
        ++params.citiesMin;
    if (m_level->scriptLevel)
        ApplyScriptLevelMapParams(*m_level->scriptLevel, params);
    cMapGenerator generator(&m_level->tileMap, params, GetRandomStream(0));
    // A variant that answers 1 leaves the map to the game's own generators, which come with map
    // generation, as do the items by difficulty, the starting barbarians and the extra cairns.
    GetVariantInCharge()->GenerateMap(this, &generator);
}

// The advisors' level-start effects come with the advisor rules.
void cZarunGame::ApplyAdvisorAtLevelStart()
{
}

int cZarunGame::AdvanceLevel()
{
    ++m_progress.levelsCompleted;
    const int candidate = m_level->advisorCandidate;
    if (candidate > ADVISOR_NONE && candidate < ADVISOR_COUNT) {
        m_progress.advisor = candidate;
        m_progress.advisorBits |= 1 << candidate;
        // The advisor's service counts from here.
        m_advisorProgress = m_progress;
    }
    RaiseEvent(GetGameEventNames().AdvanceLevel, -1, -1, 1, m_progress.levelsCompleted);
    return RequestPhase(PHASE_LEVEL_START);
}

// The hordes, their sizes and paths come with the horde rules; a level without barbarians is won.
void cZarunGame::StartNextHorde()
{
    if (m_level->barbariansLeft <= 0) {
        m_level->outcome = OUTCOME_WON;
        RequestPhase(PHASE_LEVEL_END);
    }
}

// The assault's announcement and march come with the horde rules.
void cZarunGame::StartBarbarianAssault()
{
    cTileMap& map = m_level->tileMap;
    for (const sPoint& mine : map.GetLandmarks(LANDMARK_MINE))
        map.GetTile(mine.x, mine.y)->value = 0.0f;
    if (m_level->hordeSize <= 0)
        RequestPhase(PHASE_NEXT_HORDE);
}

// The rewards of a won level (advisors, items, glyphs) come with the level-end rules.
void cZarunGame::EndLevel()
{
    if (m_gameOverState != GAME_RUNNING)
        return;
    const auto& ev = GetGameEventNames();
    RequestPhase(-1);
    RaiseEvent(ev.EndLevel, -1, -1, 0, 0);
    if (m_level->outcome == OUTCOME_LOST) {
        m_gameOverState = GAME_LOST;
        RaiseEvent(ev.LoseGame, -1, -1, 0, 0);
    }
}
