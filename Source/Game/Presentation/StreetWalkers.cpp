/*
 * Spawns, steers and retires small walker sprites on the road network, driven by one countdown.
 * UpdateStreetWalkers runs every frame; in the explore phase it spawns walkers at the cities,
 * while in the gathering phase the same countdown paces the barbarian path. Each walker is a
 * sprite with an agent that picks one neighbouring cell at a time and hands the movement to a
 * timed goal, then waits for that goal to end. The agent's constructor and destructor keep the
 * live count that caps spawning.
 */
#include "Game/Presentation/StreetWalkers.h"

#include <list>
#include <vector>

#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/BarbarianPath.h"
#include "Game/Presentation/IZarunGameRenderer.h"
#include "Game/Presentation/PortrayalGeometry.h"
#include "Game/Presentation/PortrayalHandlers.h"
#include "Game/Rules/GameSettings.h"
#include "Game/Rules/IZarunGame.h"
#include "Game/Rules/LevelState.h"
#include "Game/Rules/TileMap.h"
#include "Game/Rules/UnionFindGrid.h"
#include "Objects/Goals.h"
#include "Objects/SpriteObject.h"
#include "Util/RandomNumberStream.h"

namespace
{
constexpr float kSpawnInterval = 0.5f;
constexpr float kPathInterval = 0.2f;
constexpr float kWalkerSpeed = 40.0f;  // pixels per second
constexpr float kWalkerScale = 0.7f;
constexpr float kWalkerDepth = 7.0f;
constexpr float kLeavingSeconds = 0.5f;
constexpr float kSpawnShare = 0.2f;

const sInternedName kWalkerModel{"minion"};
const sInternedName kWalkerAgentName{"StreetWalker"};
const sInternedName kMoveTaskName{"StreetWalkerMoveTask"};

const sPoint kSteps[4] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};

// Seconds until the next action, shared by both phases. It starts at 0, so the first frame with a
// positive dt acts at once.
float g_walkerTimer = 0.0f;

sPoint Plus(sPoint a, sPoint b)
{
    return {a.x + b.x, a.y + b.y};
}
}

int cStreetWalkerAgent::s_liveCount = 0;

sSpriteDesc ModelSpriteDesc(float x, float y, const char* modelName, float scale, float depth)
{
    sSpriteDesc desc;
    desc.flags = SPRITE_DESC_POSITION | SPRITE_DESC_MODEL_NAME | SPRITE_DESC_STATE;
    desc.x = x;
    desc.y = y;
    desc.modelName = modelName;
    desc.state.scaleX = scale;
    desc.state.scaleY = scale;
    desc.state.depth = depth;
    return desc;
}

void UpdateStreetWalkers(float dt)
{
    const IZarunGame* game = GetGame();
    if (game == nullptr)
        return;
    // Adding the interval below, rather than assigning it, carries the overshoot on: at 0.01 left,
    // a frame of 0.03 gives -0.02, and the next spawn is due in 0.48 s.
    g_walkerTimer -= dt;
    if (g_walkerTimer >= 0.0f)
        return;
    switch (game->GetLevelState()->phase) {
    case PHASE_EXPLORE:
        SpawnStreetWalkers();
        g_walkerTimer += kSpawnInterval;
        break;
    case PHASE_GATHER_TROOPS:
        ShowBarbarianPath();
        g_walkerTimer += kPathInterval;
        break;
    default:
        // Assigned, not added, so that time spent in other phases builds no backlog of spawns.
        g_walkerTimer = kSpawnInterval;
        break;
    }
}

void SpawnStreetWalkers()
{
    const IZarunGame* game = GetGame();
    const cTileMap& map = *game->GetTileMap();
    const cUnionFindGrid& grid = *game->GetConnectivityGrid();

    // Each city goes to a random end of the list. The order matters once the cap is near, because
    // the cities handled first take the remaining places.
    std::list<sPoint> cities;
    for (const sPoint& city : map.GetLandmarks(LANDMARK_CITY)) {
        if (RandomIndex(NextPortrayalRandom(), 2) == 1)
            cities.push_front(city);
        else
            cities.push_back(city);
    }
    // Indexed by the set number from the grid, so the table has one counter per map cell. Cities
    // with a negative set number are not counted and spawn nothing.
    std::vector<int> citiesInSet(static_cast<std::size_t>(map.GetWidth() * map.GetHeight()), 0);
    for (const sPoint& city : cities)
        if (const int set = grid.Find(city.x, city.y); set >= 0)
            ++citiesInSet[static_cast<std::size_t>(set)];

    const float share = game->GetLevelState()->settings.populationGrowth / GetDefaultGameSettings().populationGrowth *
                        kSpawnShare;
    // Written as a negated comparison so that a NaN share also returns here.
    if (!(share > 0.0f))
        return;
    for (const sPoint& city : cities) {
        const int set = grid.Find(city.x, city.y);
        if (set < 0)
            continue;
        // The budget grows with the other cities of the set. With default growth and three cities
        // it is 2 * 0.2 = 0.4: a draw of 0.3 leaves 0.1 and makes a walker, then a draw of 0.5
        // ends the loop. A lone city has a budget of 0 and makes none.
        float k = static_cast<float>(citiesInSet[static_cast<std::size_t>(set)] - 1) * share;
        for (;;) {
            k -= NextPortrayalRandom();
            if (k <= 0.0f)
                break;
            CreateStreetWalker(city);
        }
    }
}

int CreateStreetWalker(sPoint cell)
{
    if (cStreetWalkerAgent::LiveCount() >= kMaxStreetWalkers)
        return 0;
    const sVector2 centre = GetCellCenter(cell.x, cell.y);
    sSpriteDesc desc = ModelSpriteDesc(centre.x, centre.y, kWalkerModel, kWalkerScale, kWalkerDepth);
    IObject* walker = CreateSprite(&desc);
    if (walker == nullptr)
        return 0;
    // Constructing the agent raises the live count, so the cap is tested before this point.
    walker->SetAgent(kWalkerAgentName, new cStreetWalkerAgent());
    return CommitSprite(walker);
}

cStreetWalkerAgent::cStreetWalkerAgent() : m_game(GetGame()), m_renderer(GetGameRenderer())
{
    ++s_liveCount;
}

cStreetWalkerAgent::~cStreetWalkerAgent()
{
    --s_liveCount;
}

int cStreetWalkerAgent::Update(IObject* object, float)
{
    sVector2 position;
    if (m_game == nullptr || m_renderer == nullptr || !GetObjectPosition(object, &position))
        return AGENT_FINISHED;
    sPoint cell;
    m_renderer->ScreenToCell(&cell, position);
    // The start is taken from the sprite's position on the first update, since the constructor
    // does not know the cell. The value -1, -1 marks it as not yet set.
    if (m_start.x == -1 && m_start.y == -1)
        m_start = m_previous = m_current = cell;
    // While a step is under way nothing else is checked, so a walker finishes its step before it
    // reacts to a city or to the end of exploration.
    if (object->GetAgent(kMoveTaskName) != nullptr)
        return 1;
    const bool arrived = !(cell == m_start) && m_game->GetTileMap()->GetTile(cell.x, cell.y)->landmark == LANDMARK_CITY;
    if (m_game->GetLevelState()->phase > PHASE_EXPLORE || arrived) {
        AddEphemeralAgent(object, kLeavingSeconds);
        return AGENT_FINISHED;
    }
    return ChooseStep(object);
}

// With start (5,5), previous (6,5) and current (7,5), going on to (8,5) scores 2 + 1 = 3, while
// going back to (6,5) scores 0. A return to the previous cell scores at most 1, so it is chosen
// only when no other neighbour is in the set, as in a dead end.
int cStreetWalkerAgent::ScoreStep(sPoint step) const
{
    const cUnionFindGrid& grid = *m_game->GetConnectivityGrid();
    const sPoint next = Plus(m_current, step);
    const int set = grid.Find(next.x, next.y);
    if (set < 0 || set != grid.Find(m_start.x, m_start.y))
        return -1;
    const int fresh = next == m_previous ? 0 : 2;
    const int away = step.x * (next.x - m_start.x) + step.y * (next.y - m_start.y) >= 0 ? 1 : 0;
    return fresh + away;
}

int cStreetWalkerAgent::ChooseStep(IObject* object)
{
    int best = -1;
    int ties = 0;
    sPoint chosen;
    for (const sPoint& step : kSteps) {
        const int score = ScoreStep(step);
        if (score < 0 || score < best)
            continue;
        if (score > best) {
            best = score;
            ties = 1;
            chosen = step;
        } else if (RandomIndex(NextPortrayalRandom(), ++ties) == 0) {
            chosen = step;
        }
    }
    if (best < 0) {
        AddEphemeralAgent(object, kLeavingSeconds);
        return AGENT_FINISHED;
    }
    m_previous = m_current;
    m_current = Plus(m_current, chosen);
    const sVector2 centre = GetCellCenter(m_current.x, m_current.y);
    // The goal is scattered up to 5 pixels around the cell centre on each axis. The offset is not
    // kept in m_current, so it does not add up over the steps.
    const float dx = (NextPortrayalRandom() - 0.5f) * 10.0f;
    const float dy = (NextPortrayalRandom() - 0.5f) * 10.0f;
    const float goal[2] = {centre.x + dx, centre.y + dy};
    object->SetAgent(kMoveTaskName, CreateLocationGoalAtSpeed(goal, kWalkerSpeed, EASE_LINEAR));
    return 0;
}
