/*
 * Runs the lessons of the tutorial: it reads the game's event stream, decides which message, goal
 * or sparkle to show, and bends the level's rules to suit the lesson. Update drives it: it notices
 * a changed lesson, hands waiting events to the handler registered under each event's name, then
 * shows standing and pending messages. The handlers are plain functions, so they share one static
 * state with the service object, which sets it up when constructed and lets go of the game when
 * destroyed. A game has to be attached before events or level rules come into play. Rows are
 * looked up for the current lesson first and then by their general name.
 */
#include "Game/Presentation/ZarunTutorial.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>

#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/AnimationTasks.h"
#include "Game/Presentation/IZarunGameRenderer.h"
#include "Game/Presentation/InfoPanels.h"
#include "Game/Presentation/MessageManager.h"
#include "Game/Presentation/ImageFactory.h"
#include "Game/Presentation/ZarunPortrayal.h"
#include "Game/Rules/EventHandlerRecord.h"
#include "Game/Rules/GameEvent.h"
#include "Game/Rules/GameProgress.h"
#include "Game/Rules/IZarunGame.h"
#include "Game/Rules/LevelState.h"
#include "Game/Rules/TileMap.h"
#include "Game/Rules/UnionFindGrid.h"
#include "Gui/GuiLayout.h"
#include "Objects/OrbitRectangleAgent.h"
#include "Objects/SpriteObject.h"
#include "Util/HashTable.h"
#include "Util/InternedName.h"
#include "Util/RandomNumberStream.h"

namespace
{
// The position is the lesson number, so the order has to match the LESSON_ values. The names are
// also the endings of message rows, as in "Intro_Roads"; changing one here detaches its rows.
constexpr const char* kLessonNames[LESSON_COUNT] = {
    "Roads",    "Storm",      "Followers",  "Fields",     "Zarun",      "Mountains",  "Treasures",
    "Advisors", "PostAdvisor", "ScarabPower", "MultiHorde", "MultiCairn", "Graduation", "Hints",
};

constexpr int kStepWithoutTutorial = 14;
constexpr float kInactivitySeconds = 15.0f;
// A handler returns this to make ReadEvents leave the remaining events in the stream until the
// next Update.
constexpr int kHandlerStopsReading = 2;
constexpr int kPresentationStream = 1;
constexpr float kSparkleDelay = 2.0f;
// A delay that is not above zero makes SpawnSparkle hold the sparkle until the EndTurn event
// instead of for a time.
constexpr float kSparkleUntilEndTurn = -1.0f;
constexpr float kSparkleDepth = 26.0f;
constexpr float kSparkleLifetime = 0.5f;
constexpr float kSparkleOrbitSpeed = 100.0f;
constexpr float kLessonGatherTime = 600.0f;
constexpr float kFastGatherTime = 0.9999f;
constexpr float kShortGatherTime = 10.0f;

// The rows that frame every lesson: its title card, text and goal, its gathering, battle and ending, and the
// followers hint. Every lesson shows them afresh, whatever an earlier lesson showed.
constexpr const char* kLessonFrameRows[] = {
    "PreIntro", "Intro",  "Goal",   "BarbariansApproach", "GatherTroops", "Battle",
    "Victory",  "Defeat", "EarlyDefeat", "GetFollowers",
};

// The one state behind all the free functions here. It outlives the tutorial objects, so the
// constructor has to clear what an earlier one left.
struct sTutorialState
{
    cMessageManager messages;
    int lastLesson = LESSON_ROADS;
    // Counts ended levels within the current lesson. Above zero the next level is a repeat, and
    // OnBeginLevel skips the lesson's title card.
    int levelsEnded = 0;
    // Goes up at each EndTurn and back to 0 when the message manager accepts a row. Handlers
    // compare it with a few turns to space out their hints.
    int turnsSinceMessage = 0;
    IMutableZarunGame* game = nullptr;
    std::unique_ptr<IZarunGameEventStream> events;
    // A copy of the event being handled. The picture factory and SparkleEventCell take their cell
    // from it.
    sGameEvent event;
    float idleClock = 0.0f;
    cModalPopup goalPopup;
    int liveSparkles = 0;
    cZarunTutorial* tutorial = nullptr;
};

sTutorialState& State()
{
    static sTutorialState state;
    return state;
}

// Created on first use, because handlers are registered during static initialization, when a plain
// global might not exist yet. It is never deleted. The default record has a null handler, which is
// what ReadEvents tests for an event nobody registered.
cHashTable<const char*, sEventHandlerRecord>& HandlerMap()
{
    static auto* map = new cHashTable<const char*, sEventHandlerRecord>(16, 16, sEventHandlerRecord{nullptr, nullptr});
    return *map;
}

int Lesson()
{
    return State().tutorial ? State().tutorial->GetLesson() : LESSON_ROADS;
}

IMutableZarunGame* Game()
{
    return State().game;
}

// Dereferences the game, so this and the helpers built on it need an attached one. Update returns
// before it reads events or shows hints when there is none.
sLevelState& Level()
{
    return *Game()->GetMutableLevelState();
}

cTileMap& Map()
{
    return Level().tileMap;
}

int Phase()
{
    return Level().phase;
}

bool IsCity(const sTile& tile)
{
    return tile.landmark == LANDMARK_CITY;
}

int ItemsInCity(const cTileMap& map, int x, int y)
{
    return static_cast<int>(std::distance(map.CityItemsBegin(x, y), map.CityItemsEnd(x, y)));
}

// A city without treasures also counts as finished, since 0 >= 0.
bool AllTreasuresFound(const sTile& tile)
{
    return tile.itemsFound >= tile.itemCounter;
}

int TreasuresFound(const cTileMap& map)
{
    int found = 0;
    for (const sPoint& city : map.GetLandmarks(LANDMARK_CITY))
        found += map.GetTile(city.x, city.y)->itemsFound;
    return found;
}

int CityItemCount(const cTileMap& map)
{
    return static_cast<int>(map.GetCityItems().size());
}

int CountRevealed(const cTileMap& map, int landmark)
{
    int count = 0;
    for (const sPoint& at : map.GetLandmarks(landmark))
        count += map.GetTile(at.x, at.y)->IsRevealed() ? 1 : 0;
    return count;
}

// The flag decides whether a city exactly at the limit counts: with limit 10 and false, a city of
// 10.0 is left out; with limit 1 and true, a city of 1.0 is counted.
int CountCities(const cTileMap& map, float aboveOrAt, bool inclusive)
{
    int count = 0;
    for (const sPoint& city : map.GetLandmarks(LANDMARK_CITY)) {
        const float population = map.GetTile(city.x, city.y)->value;
        count += (inclusive ? population >= aboveOrAt : population > aboveOrAt) ? 1 : 0;
    }
    return count;
}

// Also true on a map without cities, unlike AnyCityPopulated and EveryCityConnected.
bool EveryCityPopulated(const cTileMap& map)
{
    return CountCities(map, 1.0f, true) == static_cast<int>(map.GetLandmarks(LANDMARK_CITY).size());
}

bool AnyCityPopulated(const cTileMap& map)
{
    return CountCities(map, 1.0f, true) > 0;
}

bool FirstCairnRevealed(const cTileMap& map)
{
    const auto& cairns = map.GetLandmarks(LANDMARK_CAIRN);
    return !cairns.empty() && map.GetTile(cairns.front().x, cairns.front().y)->IsRevealed();
}

// Cities are connected when they all have the same root in the level's union-find grid, so
// comparing each with the first is enough. A map without cities counts as not connected, or the
// goal would be reached at once.
bool EveryCityConnected()
{
    const auto& cities = Map().GetLandmarks(LANDMARK_CITY);
    if (cities.empty())
        return false;
    const cUnionFindGrid& grid = Level().connectivity;
    const int first = grid.Find(cities.front().x, cities.front().y);
    for (const sPoint& city : cities)
        if (grid.Find(city.x, city.y) != first)
            return false;
    return true;
}

bool HasUnrevealedCityAround(const cTileMap& map, int x, int y)
{
    for (const sPoint& offset : kNeighbourOffsets) {
        const int nx = x + offset.x;
        const int ny = y + offset.y;
        if (map.Contains(nx, ny) && IsCity(*map.GetTile(nx, ny)) && !map.GetTile(nx, ny)->IsRevealed())
            return true;
    }
    return false;
}

// --- messages ---------------------------------------------------------------------------------------

// The name followed by "_" and the current lesson's name; null outside the lessons.
const char* LessonRowName(const char* name)
{
    const char* lesson = GetLessonName(Lesson());
    if (lesson == nullptr)
        return nullptr;
    sInternedName lessonRow;
    InternNameF(lessonRow, "%s_%s", name, lesson);
    return lessonRow;
}

cImageFactory* MakeTutorialPictureFactory(const sMessageEntry& row)
{
    // A row whose meta text contains "event" gets a picture of the tile where the current event
    // happened; other texts go to the general factory. The result belongs to the caller and may be
    // null, as ShowTutorialMessage allows for.
    const char* meta = row.meta ? row.meta : "";
    if (std::strstr(meta, "event") != nullptr)
        return new cTileImageFactory(State().event.x, State().event.y, 0);
    return CreatePictureFactory(meta);
}

// Runs the follow-up only when the message was accepted, so a row that was already shown does not
// set off its sparkles again.
int ShowIfAccepted(const char* name, void (*then)())
{
    const int result = ShowTutorialMessageByName(name);
    if (result == 0)
        then();
    return result;
}

// --- sparkles ---------------------------------------------------------------------------------------

// Clears its object's tasks when the event reaches the object, then finishes.
class cWaitForEventAgent final : public IObjectAgent
{
public:
    explicit cWaitForEventAgent(const char* eventName) : m_eventName(eventName) {}
    int HandleMessage(IObject* object, const sObjectMessage* message) override
    {
        // The message type is tested before the cast, as only that type is an sGameEventMessage.
        // The names are compared as pointers, so the agent must be given the interned event name.
        if (message->type != GetZarunGameEventType() ||
            static_cast<const sGameEventMessage*>(message)->name != m_eventName)
            return 0;
        object->ClearTasks();
        return AGENT_FINISHED;
    }

private:
    const char* m_eventName;
};

// Counts the sparkles alive.
class cSparkleCountAgent final : public IObjectAgent
{
public:
    // Counting in the constructor and destructor ties the number to the agent's life, however its
    // sparkle ends. SparkleMoves relies on it returning to 0.
    cSparkleCountAgent() { ++State().liveSparkles; }
    ~cSparkleCountAgent() override { --State().liveSparkles; }
};

class cWaitForGameResumeTask final : public IObjectAgent
{
public:
    int Update(IObject*, float) override
    {
        // Returns 0 while the game is paused and finishes once it runs or there is none. A timed
        // sparkle gets this task ahead of its delay.
        IZarunGame* game = GetGame();
        return game != nullptr && game->IsPaused() ? 0 : AGENT_FINISHED;
    }
};

class cNeverEndingTask final : public IObjectAgent
{
public:
    // Does not finish by itself; a sparkle that has it keeps it until cWaitForEventAgent clears
    // the tasks at EndTurn.
    int Update(IObject*, float) override { return 0; }
};

void SpawnSparkle(float x, float y, float delay, const sFloatRect& orbit)
{
    sSpriteDesc desc;
    desc.flags = SPRITE_DESC_POSITION | SPRITE_DESC_MODEL_NAME | SPRITE_DESC_STATE | SPRITE_DESC_RATE | SPRITE_DESC_TIME |
                 SPRITE_DESC_LIFETIME;
    desc.x = x;
    desc.y = y;
    desc.modelName = InternName("sparkle");
    desc.state.depth = kSparkleDepth;
    desc.animationRate = 1.0f;
    // A random starting time keeps the sparkles of one cell from animating in step. It is drawn
    // from the presentation stream.
    desc.time = GetRandomStream(kPresentationStream)->NextFloat();
    desc.lifetime = kSparkleLifetime;
    IObject* sparkle = CreateSprite(&desc);
    if (sparkle == nullptr)
        return;
    // A positive delay gives a sparkle that waits out a pause and then the delay; zero or less
    // gives one that stays until EndTurn. Both kinds receive the EndTurn agent, so a timed sparkle
    // can lose its tasks earlier.
    if (delay > 0.0f) {
        sparkle->AddTask(new cWaitForGameResumeTask);
        sparkle->AddTask(CreateTimeDelayTask(delay));
    } else {
        sparkle->AddTask(new cNeverEndingTask);
    }
    sparkle->AddAgent(new cWaitForEventAgent(GetGameEventNames().EndTurn));
    sparkle->AddAgent(new cSparkleCountAgent);
    sparkle->AddAgent(new cOrbitRectangleAgent(&orbit, kSparkleOrbitSpeed));
    int id = 0;
    CommitNewObject(&id, sparkle);
}

void SparkleCell(int x, int y, float delay)
{
    IZarunGameRenderer* renderer = GetGameRenderer();
    if (renderer == nullptr)
        return;
    sFloatRect cell;
    renderer->GetCellRect(x, y, &cell);
    // The sparkles circle the middle 60 percent of the cell. For a cell 40 wide at x 100 that is
    // 108 to 132, with starting points at 112.8 and 127.2.
    const sFloatRect centre{cell.x + 0.2f * cell.width, cell.y + 0.2f * cell.height, 0.6f * cell.width, 0.6f * cell.height};
    const float points[4][2] = {{0.8f, 0.8f}, {0.8f, 0.2f}, {0.2f, 0.8f}, {0.2f, 0.2f}};
    for (const auto& point : points)
        SpawnSparkle(centre.x + point[0] * centre.width, centre.y + point[1] * centre.height, delay, centre);
}

void SparkleEventCell()
{
    SparkleCell(State().event.x, State().event.y, kSparkleUntilEndTurn);
}

void SparkleMoves()
{
    // Does nothing while any sparkle is alive, including those of an event cell, so repeated hints
    // do not pile new sparkles on old ones.
    if (State().liveSparkles != 0)
        return;
    const cTileMap& map = Map();
    for (sPoint at{0, 0}; map.Contains(at.x, at.y); at = map.NextPosition(at.x, at.y)) {
        const int type = Game()->GetMoveType(at.x, at.y);
        if (type != MOVE_NONE && type != MOVE_FREE)
            SparkleCell(at.x, at.y, kSparkleDelay);
    }
}

void ShowInactivityHint()
{
    const int phase = Phase();
    if (phase == PHASE_GATHER_TROOPS) {
        ShowTutorialMessageByName("GatherPhaseInactivity");
    } else if (phase == PHASE_EXPLORE) {
        // When the exploration hint is refused, for instance because it was already shown, the
        // lesson's introduction is tried instead. The moves sparkle whether or not a message was
        // accepted.
        if (ShowTutorialMessageByName("ExplorePhaseInactivity") != 0)
            ShowTutorialMessageByName("Intro");
    } else {
        return;
    }
    SparkleMoves();
}

void CloseGoalPopup()
{
    if (IsGuiElementShown(&State().goalPopup))
        State().goalPopup.Close();
}

void ShowTutorialHelpPanel()
{
    // Shows the text for the present phase. The hints lesson borrows the graduation introduction
    // if it has no row of its own, and without any row the panel gets an empty text.
    const sMessageEntry* row = FindTutorialMessage(Phase() == PHASE_GATHER_TROOPS ? "BarbariansApproach" : "Intro");
    if (row == nullptr && Lesson() == LESSON_HINTS)
        row = State().messages.FindEntry("Intro_Graduation");
    ShowInfoPanel(INFO_PANEL_VIZIER, 0);
    SetInfoPanelText(INFO_PANEL_VIZIER, "Click here for help", row ? row->message : "");
}

// --- the lesson's rules -------------------------------------------------------------------------------

void BoostFarthestCity()
{
    cTileMap& map = Map();
    const auto& cairns = map.GetLandmarks(LANDMARK_CAIRN);
    if (cairns.empty())
        return;
    const sPoint cairn = cairns.front();
    const sPoint* farthest = nullptr;
    // Starts at -1 so that even a city at distance 0 is taken. Squared distances are enough for
    // comparing, and on a tie the earlier city stays.
    long long farthestDistance = -1;
    for (const sPoint& city : map.GetLandmarks(LANDMARK_CITY)) {
        const long long dx = city.x - cairn.x;
        const long long dy = city.y - cairn.y;
        if (dx * dx + dy * dy > farthestDistance) {
            farthestDistance = dx * dx + dy * dy;
            farthest = &city;
        }
    }
    if (farthest != nullptr)
        map.GetTile(farthest->x, farthest->y)->value = 100.0f;
}

void SetBarbarians(sLevelState& level, int count)
{
    level.barbariansTotal = count;
    level.barbariansLeft = count;
}

// Overrides the freshly started level for the current lesson; lessons without a case keep the
// level's own values. OnBeginLevel calls it, so the changes are made again for each new level.
void SetupLessonLevel()
{
    sLevelState& level = Level();
    sGameProgress& progress = *Game()->GetProgress();
    const int lesson = Lesson();
    if (lesson <= LESSON_ZARUN)
        BoostFarthestCity();
    switch (lesson) {
    case LESSON_ROADS:
    case LESSON_STORM:
        SetBarbarians(level, 75);
        level.followers = 200;
        level.techs |= 1 << TECH_HELMET;
        progress.scarabPower = 100;
        level.settings.gatherTroopsTime = kLessonGatherTime;
        break;
    case LESSON_FOLLOWERS:
        progress.scarabPower = 200;
        break;
    case LESSON_ADVISORS:
        level.advisorCandidate = ADVISOR_ENGINEER;
        break;
    case LESSON_SCARAB_POWER:
        // The horde is sized from the scarab power: with 100 of it, 180 barbarians come.
        SetBarbarians(level, progress.scarabPower + 80);
        level.settings.gatherTroopsTime = kFastGatherTime;
        break;
    case LESSON_MULTI_HORDE:
    case LESSON_MULTI_CAIRN:
        // Raises small hordes only. 101 is just above the threshold of 100 set below.
        if (level.barbariansTotal <= 100)
            SetBarbarians(level, 101);
        level.settings.multiHordeThreshold = 100;
        level.settings.multiHordeMin = 50;
        level.settings.multiHordeMax = 100;
        break;
    default:
        break;
    }
}

// Tells whether exploration may end early; OnEndTurn asks after each turn and then requests the
// next phase. It is not a pure question: when the cities are connected it also takes away the
// remaining followers.
bool IsLessonGoalReached()
{
    switch (Lesson()) {
    case LESSON_STORM:
    case LESSON_FOLLOWERS:
        if (!FirstCairnRevealed(Map()))
            return false;
        // The storm and followers lessons need the first cairn revealed as well as the connected
        // cities that the roads lesson asks for.
        [[fallthrough]];
    case LESSON_ROADS:
        if (!EveryCityConnected())
            return false;
        Level().followers = 0;
        return true;
    case LESSON_SCARAB_POWER:
        return Level().zarunFound >= Level().zarunTotal;
    default:
        return false;
    }
}

// Judged at the end of the level: true shows Victory and moves to the next lesson, false shows
// Defeat and keeps the lesson. A lesson without a case counts as met.
bool IsLessonGoalMet()
{
    const cTileMap& map = Map();
    switch (Lesson()) {
    case LESSON_ROADS:
    case LESSON_STORM:
        return EveryCityPopulated(map);
    case LESSON_FIELDS:
        return map.GetLandmarks(LANDMARK_RUIN).empty() && AnyCityPopulated(map);
    case LESSON_FOLLOWERS:
    case LESSON_MULTI_CAIRN:
        return AnyCityPopulated(map);
    case LESSON_ZARUN:
        return (Level().levelFlags & LEVEL_OBELISK_GLYPH) != 0;
    case LESSON_ADVISORS:
        return Level().advisorCandidate != ADVISOR_NONE;
    default:
        return true;
    }
}

bool IsAdvisorLeftInAnUnsearchedCity(const cTileMap& map)
{
    // The first advisor item in the list decides, and later ones are not looked at. Without an
    // advisor item the answer is false.
    for (const sCityItem& item : map.GetCityItems())
        if (item.kind == ITEM_ADVISOR)
            return !AllTreasuresFound(*map.GetTile(item.x, item.y));
    return false;
}

// Asked when the gathering starts, to end a level whose lesson can no longer be learned in it.
// Lessons without a case go on to the battle.
bool IsLessonLost()
{
    const cTileMap& map = Map();
    switch (Lesson()) {
    case LESSON_FIELDS:
        return !map.GetLandmarks(LANDMARK_RUIN).empty();
    case LESSON_ZARUN:
        return (Level().levelFlags & LEVEL_OBELISK_FOUND) == 0;
    case LESSON_MOUNTAINS:
        return Level().techs == 0;
    case LESSON_TREASURES:
        return TreasuresFound(map) < CityItemCount(map);
    case LESSON_ADVISORS:
        return IsAdvisorLeftInAnUnsearchedCity(map);
    case LESSON_MULTI_CAIRN:
        return CountRevealed(map, LANDMARK_CAIRN) < 2;
    default:
        return false;
    }
}

void TreasureTurnCheck(const sGameEvent& event)
{
    const cTileMap& map = Map();
    if (map.Contains(event.x, event.y)) {
        const sTile& tile = *map.GetTile(event.x, event.y);
        if (IsCity(tile) && tile.itemsFound > 0 && !AllTreasuresFound(tile))
            ShowIfAccepted("HasMoreTreasures", SparkleEventCell);
    }
    const int found = TreasuresFound(map);
    const int total = CityItemCount(map);
    // With 5 treasures, finding 3 or 4 asks the player to keep searching and finding 5 reports
    // success. With 1 or 2 found, a reminder comes when 20 turns or fewer are left.
    if (found > 2 && found < total)
        ShowTutorialMessageByName("KeepSearching");
    if (found >= total)
        ShowTutorialMessageByName("FoundTheTreasures");
    else if (Level().turnsLeft <= 20)
        ShowTutorialMessageByName("FindTheTreasures");
}

void TutorialTurnCheck(const sGameEvent& event)
{
    const int turns = State().turnsSinceMessage;
    switch (Lesson()) {
    case LESSON_ROADS:
        if (turns > 5)
            ShowTutorialMessageByName("CityPop");
        // The cairn message waits until the one about city population is done, so the two come in
        // order.
        if (IsTutorialMessageDone("CityPop"))
            ShowTutorialMessageByName("Cairn");
        [[fallthrough]];
    case LESSON_STORM:
        // The first two lessons refill the followers to 200 and set 85 turns as soon as fewer than
        // 5 followers remain, so the player can keep practising.
        if (Level().followers < 5) {
            Level().followers = 200;
            Level().turnsLeft = 85;
        }
        break;
    case LESSON_MOUNTAINS:
        if (turns >= 4 && IsTutorialMessageDone("RevealMine"))
            ShowTutorialMessageByName("GainTechGoal");
        break;
    case LESSON_TREASURES:
        TreasureTurnCheck(event);
        break;
    default:
        break;
    }
}

// --- handlers ---------------------------------------------------------------------------------------

int OnBeginLevel(const sGameEvent*)
{
    CloseGoalPopup();
    // On a repeat within the same lesson the title card is marked as shown beforehand, so the
    // request below is refused and the level opens with the introduction.
    if (State().levelsEnded > 0)
        State().messages.SetShown(LessonRowName("PreIntro"), true);
    ShowTutorialMessageByName("PreIntro");
    ShowTutorialMessageByName("Intro");
    // Lets the message about invalid moves appear once more in the new level.
    State().messages.SetShown("InvalidMove", false);
    SetupLessonLevel();
    ShowTutorialHelpPanel();
    return 0;
}

int OnEndTurn(const sGameEvent* event)
{
    // Counted before the checks, so the turn just ended is included in their comparisons.
    ++State().turnsSinceMessage;
    TutorialTurnCheck(*event);
    char turnRow[32];
    // Turn messages are found by number with at least two digits: value 7 looks for "Turn07". A
    // turn without such a row shows nothing.
    std::snprintf(turnRow, sizeof turnRow, "Turn%02d", event->value);
    ShowTutorialMessageByName(turnRow);
    if (Phase() == PHASE_EXPLORE && IsLessonGoalReached())
        Game()->RequestPhase(-1);
    return 0;
}

int OnGainFollowers(const sGameEvent*)
{
    if (State().turnsSinceMessage > 4)
        ShowTutorialMessageByName("GetFollowers");
    return 0;
}

int OnGainZarunLetter(const sGameEvent*)
{
    ShowTutorialMessageByName("ZarunLetters");
    return 0;
}

void OnRevealField(const cTileMap& map, const sGameEvent& event, const sTile& tile)
{
    // The first field message waits for a field that still has a hidden city beside it. Once it
    // has been shown, fields with more than one city bring up the other message.
    if (!IsTutorialMessageDone("RevealField")) {
        if (HasUnrevealedCityAround(map, event.x, event.y))
            ShowTutorialMessageByName("RevealField");
    } else if (tile.cityCount > 1) {
        ShowTutorialMessageByName("DarkFields");
    }
}

void OnRevealCity(const cTileMap& map, const sGameEvent& event)
{
    // The count includes the city just revealed, so 1 means it is the first.
    if (CountRevealed(map, LANDMARK_CITY) == 1)
        ShowTutorialMessageByName("FirstCity");
    if (Lesson() == LESSON_TREASURES && TreasuresFound(map) < 3 && ItemsInCity(map, event.x, event.y) > 0)
        ShowIfAccepted("HasTreasure", SparkleEventCell);
}

void OnRevealMountain(const cTileMap& map)
{
    ShowTutorialMessageByName("RevealMountain");
    const int mines = CountRevealed(map, LANDMARK_MINE);
    if (mines >= 1)
        ShowTutorialMessageByName("RevealMine");
    if (mines > 1 && IsTutorialMessageDone("AddMiners"))
        ShowTutorialMessageByName("MineBonus");
}

int OnRevealTile(const sGameEvent* event)
{
    const cTileMap& map = Map();
    if (!map.Contains(event->x, event->y))
        return 0;
    const sTile& tile = *map.GetTile(event->x, event->y);
    // The order matters: a city is handled as one whatever its tile type, and the field case at
    // the end takes only desert without a landmark that has a city count above zero.
    if (IsCity(tile)) {
        OnRevealCity(map, *event);
    } else if (tile.type == TILE_MOUNTAIN) {
        OnRevealMountain(map);
    } else if (tile.type == TILE_ZARUN) {
        if (tile.landmark != LANDMARK_OBELISK)
            ShowTutorialMessageByName("RevealZarun");
        if (State().turnsSinceMessage > 5)
            ShowTutorialMessageByName("ScarabPower");
    } else if (tile.type == TILE_DESERT && tile.landmark == LANDMARK_NONE && tile.cityCount > 0) {
        OnRevealField(map, *event, tile);
    }
    return 0;
}

int OnSpendFollowers(const sGameEvent* event)
{
    if (Map().Contains(event->x, event->y) && Map().GetTile(event->x, event->y)->landmark == LANDMARK_MINE) {
        ShowTutorialMessageByName("AddMiners");
        ShowTutorialMessageByName("AddMiners2");
    }
    return 0;
}

int OnCreateCityConnection(const sGameEvent*)
{
    ShowTutorialMessageByName("ConnectCities");
    return 0;
}

int OnStartBarbarianAssault(const sGameEvent*)
{
    // The gathering is over: its goal goes with it.
    CloseGoalPopup();
    ShowTutorialMessageByName("Battle");
    return 0;
}

int OnStartObeliskBattle(const sGameEvent*)
{
    if (Lesson() > LESSON_ZARUN)
        ShowTutorialMessageByName("ObeliskBattle");
    return 0;
}

int OnAcquireTech(const sGameEvent* event)
{
    // By the technology's index; 10 (scarab power) has no row.
    static const char* const kRows[] = {
        "AcquireTechBow",   "AcquireTechHelmet",   "AcquireTechSmallTrap", "AcquireTechCatapult",
        "AcquireTechArmor", "AcquireTechCrossbow", "AcquireTechBallista",  "AcquireTechTrap",
        "AcquireTechPike",  "AcquireTechMap",      nullptr,                "AcquireTechSword",
    };
    const int tech = event->amount;
    if (tech >= 0 && tech < static_cast<int>(std::size(kRows)) && kRows[tech] != nullptr)
        ShowTutorialMessageByName(kRows[tech]);
    return 0;
}

int OnBuildRoad(const sGameEvent*)
{
    ShowTutorialMessageByName("BuiltOneRoad");
    ShowTutorialMessageByName("BuiltNextRoad");
    return 0;
}

int OnFindTreasure(const sGameEvent* event)
{
    const cTileMap& map = Map();
    const char* row = nullptr;
    for (auto item = map.CityItemsBegin(event->x, event->y); item != map.CityItemsEnd(event->x, event->y); ++item) {
        // The event counts treasures from 1 and the items from 0, so value 3 finds the item with
        // sequence 2.
        if (item->sequence != event->value - 1)
            continue;
        row = item->kind == ITEM_SWORD ? "FindTreasureSword"
              : item->kind == ITEM_SPEAR ? "FindTreasureSpear"
              : item->kind == ITEM_HAMMER ? "FindTreasureHammer"
                                          : nullptr;
        break;
    }
    // An accepted message stops the reading, so the events behind it wait for the next Update.
    // Other kinds of item and refused messages let the reading go on.
    return row != nullptr && ShowTutorialMessageByName(row) == 0 ? kHandlerStopsReading : 0;
}

int OnGainScarabPower(const sGameEvent* event)
{
    const cTileMap& map = Map();
    if (!map.Contains(event->x, event->y) || !IsCity(*map.GetTile(event->x, event->y)))
        return 0;
    const char* row = ItemsInCity(map, event->x, event->y) == 0 ? "NoTreasures" : "NoMoreTreasures";
    // In the first attempt at the treasures lesson the row is unmarked first, so the message can
    // come up again for each such city.
    if (Lesson() == LESSON_TREASURES && State().levelsEnded == 0)
        State().messages.SetShown(row, false);
    ShowTutorialMessageByName(row);
    return 0;
}

int OnSackCity(const sGameEvent*)
{
    if (IsTutorialMessageDone("FindTreasure"))
        ShowTutorialMessageByName("BarbarianSackBonus");
    return 0;
}

int OnEndLevel(const sGameEvent*)
{
    // No goal stays into the level's results.
    CloseGoalPopup();
    ++State().levelsEnded;
    // When the whole game is over neither message is shown and the lesson stays, but the level has
    // already been counted.
    if (Game()->GetGameOverState() != GAME_RUNNING)
        return 0;
    if (IsLessonGoalMet()) {
        ShowTutorialMessageByName("Victory");
        // Only changes the lesson number. The next Update notices the difference and resets the
        // per-lesson state.
        if (State().tutorial)
            State().tutorial->AdvanceStep();
    } else {
        ShowTutorialMessageByName("Defeat");
        State().messages.ForgetRecentShown();
    }
    return 0;
}

int OnWinLevel(const sGameEvent*)
{
    return 0;
}

int OnStartGatherPhase(const sGameEvent*)
{
    // The exploration's goal ends here, and so does a lost level.
    CloseGoalPopup();
    if (IsLessonLost()) {
        sPopupRequest raised;
        raised.anchorKind = POPUP_ANCHOR_MAP_RAISED;
        ShowTutorialMessage("EarlyDefeat", raised, nullptr);
        State().messages.ForgetRecentShown();
        // This level ends without an EndLevel; the next attempt must still know it is a retry.
        ++State().levelsEnded;
        // Over to the next level of the same lesson, without an advisor.
        Level().outcome = OUTCOME_WON;
        Level().advisorCandidate = ADVISOR_NONE;
        Game()->RequestPhase(PHASE_LEVEL_OVER);
        return 0;
    }
    ShowTutorialMessageByName("BarbariansApproach");
    if (Lesson() == LESSON_SCARAB_POWER)
        Game()->PlayTile(-1, -1);
    ShowTutorialHelpPanel();
    return 0;
}

int OnReceiveTroops(const sGameEvent* event)
{
    float& gatherTime = Level().settings.gatherTroopsTime;
    // Only ever shortens the time: 600 becomes 10, while a value already at 10 or below stays. It
    // happens when the event's value reaches 400 or when at most one city has more than 10 people.
    if (gatherTime > kShortGatherTime && (event->value >= 400 || CountCities(Map(), 10.0f, false) <= 1))
        gatherTime = kShortGatherTime;
    return 0;
}

int OnInvalidMove(const sGameEvent* event)
{
    if (Phase() != PHASE_EXPLORE)
        return 0;
    // Before the advisors lesson each invalid move in exploration gets the hint; from then on only
    // where the game gives the tile a nonzero cursor. The sparkles do not depend on the message
    // being accepted.
    if (Lesson() < LESSON_ADVISORS || Game()->GetTileCursor(event->x, event->y) != 0) {
        ShowTutorialMessageByName("InvalidMove");
        SparkleMoves();
    }
    return 0;
}

// Must stay above kHandlersRegistered: statics of one source file are initialized in order, and
// the registration reads this table.
const sEventHandlerRecord kTutorialHandlers[] = {
    {&OnBeginLevel, InternName("BeginLevel")},
    {&OnEndTurn, InternName("EndTurn")},
    {&OnGainFollowers, InternName("GainFollowers")},
    {&OnGainZarunLetter, InternName("GainZarunLetter")},
    {&OnRevealTile, InternName("RevealTile")},
    {&OnSpendFollowers, InternName("SpendFollowers")},
    {&OnCreateCityConnection, InternName("CreateCityConnection")},
    {&OnStartBarbarianAssault, InternName("StartBarbarianAssault")},
    {&OnStartObeliskBattle, InternName("StartObeliskBattle")},
    {&OnAcquireTech, InternName("AcquireTech")},
    {&OnBuildRoad, InternName("BuildRoad")},
    {&OnFindTreasure, InternName("FindTreasure")},
    {&OnGainScarabPower, InternName("GainScarabPower")},
    {&OnSackCity, InternName("SackCity")},
    {&OnEndLevel, InternName("EndLevel")},
    {&OnWinLevel, InternName("WinLevel")},
    {&OnStartGatherPhase, InternName("StartGatherPhase")},
    {&OnReceiveTroops, InternName("ReceiveTroops")},
    {&OnInvalidMove, InternName("InvalidMove")},
};

// Exists for its initializer, which registers the handlers before the tutorial runs. The value
// itself is not used.
[[maybe_unused]] const int kHandlersRegistered = [] {
    for (const sEventHandlerRecord& record : kTutorialHandlers)
        RegisterTutorialHandler(&record);
    return 0;
}();

// Reads the events of the cursor until none is left or a handler stops the reading.
void ReadEvents()
{
    sTutorialState& state = State();
    if (!state.events)
        return;
    while (const sGameEvent* event = state.events->Next()) {
        state.event = *event;
        // Any event counts as activity, even one without a handler, and puts off the inactivity
        // hint.
        state.idleClock = 0.0f;
        const sEventHandlerRecord record = HandlerMap().Get(event->name);
        if (record.handler != nullptr && record.handler(&state.event) == kHandlerStopsReading)
            break;
    }
}

// The lesson's standing messages while the message popup is closed.
void ShowStandingMessages()
{
    // Tests the latest stage first, because the earlier messages stay done once the gathering has
    // begun. This runs on each Update without an open popup; rows that were already shown are
    // refused, so the repetition does no harm.
    if (IsTutorialMessageDone("BarbariansApproach")) {
        ShowTutorialMessageByName("GatherTroops");
    } else if (IsTutorialMessageDone("Intro")) {
        ShowTutorialMessageByName("FirstTurn");
        ShowTutorialMessageByName("Goal");
    } else if (IsTutorialMessageDone("PreIntro")) {
        if (const sMessageEntry* intro = FindTutorialMessage("Intro")) {
            State().messages.SetShown(intro->name, false);
            ShowTutorialMessageByName("Intro");
        }
    }
}
} // namespace

const char* GetLessonName(int lesson)
{
    return lesson >= 0 && lesson < LESSON_COUNT ? kLessonNames[lesson] : nullptr;
}

int RegisterTutorialHandler(const sEventHandlerRecord* record)
{
    HandlerMap().Set(record->eventName, *record);
    return 0;
}

cMessageManager& GetTutorialMessages()
{
    return State().messages;
}

cModalPopup& GetTutorialGoalPopup()
{
    return State().goalPopup;
}

int GetLiveSparkleCount()
{
    return State().liveSparkles;
}

const sMessageEntry* FindTutorialMessage(const char* name)
{
    // In the roads lesson "Intro" first looks for "Intro_Roads" and then for "Intro", so a lesson
    // can replace a general text by adding a row. Null when neither exists.
    const char* lessonRow = LessonRowName(name);
    if (const sMessageEntry* row = lessonRow ? State().messages.FindEntry(lessonRow) : nullptr)
        return row;
    return State().messages.FindEntry(name);
}

bool IsTutorialMessageDone(const char* name)
{
    // Either the general or the lesson's row counts. A general row shown in one lesson would thus
    // block the lesson row in the next, which is why Update clears the framing rows at each
    // change.
    const char* lessonRow = LessonRowName(name);
    return State().messages.WasShown(name) || (lessonRow != nullptr && State().messages.WasShown(lessonRow));
}

// Returns 0 when the message is accepted. The factory is handed over in any case: it is deleted
// here if the row is missing, already done, a goal or refused, so the caller must not use it
// afterwards.
int ShowTutorialMessage(const char* name, const sPopupRequest& request, cImageFactory* factory)
{
    const sMessageEntry* row = FindTutorialMessage(name);
    if (row == nullptr || IsTutorialMessageDone(name)) {
        delete factory;
        return 1;
    }
    // Goal rows go to their own popup instead of the message manager, and they leave
    // turnsSinceMessage as it is.
    if (row->meta != nullptr && std::strstr(row->meta, "goal") != nullptr) {
        delete factory;
        return ShowTutorialGoal(row);
    }
    sPopupRequest asked = request;
    if (factory == nullptr)
        factory = MakeTutorialPictureFactory(*row);
    // A factory goes before anything else. Without one, a modal message outside the left panel
    // that has no picture yet gets the portrait.
    if (factory != nullptr)
        asked.pictureFactory = factory;
    else if (row->modal && asked.anchorKind != POPUP_ANCHOR_LEFT_PANEL && asked.picture == nullptr)
        asked.SetPicture("vizier_portrait");
    const int result = State().messages.Request(row, asked);
    // After a refusal the factory is still ours, whether it was passed in or made above.
    if (result != 0) {
        delete factory;
        return result;
    }
    State().turnsSinceMessage = 0;
    return 0;
}

int ShowTutorialMessageByName(const char* name)
{
    return ShowTutorialMessage(name, sPopupRequest(), nullptr);
}

int ShowTutorialGoal(const sMessageEntry* row)
{
    if (row == nullptr)
        return 1;
    cModalPopup& popup = State().goalPopup;
    // One popup object serves all goals, so an older goal is closed and its removal carried out
    // before the object is filled and opened again.
    CloseGoalPopup();
    FlushGuiRemovals();
    sPopupRequest request(row->message);
    request.anchorKind = POPUP_ANCHOR_LEFT_PANEL;
    request.modal = 0;
    request.verticalAlignment = POPUP_ALIGN_CENTRE;
    request.font = InternName("Papyrus10");
    request.PlaceByAnchor();
    popup.SetRequest(request);
    popup.Layout();
    popup.Open();
    // The goal does not pass through the message manager's Request, so it is marked here;
    // otherwise ShowStandingMessages would open it again and again.
    State().messages.SetShown(row->name, true);
    return 0;
}

// --- the service --------------------------------------------------------------------------------------

cZarunTutorial::cZarunTutorial()
{
    sTutorialState& state = State();
    state.tutorial = this;
    state.messages.ResetShown();
    // Starting from the present lesson keeps the first Update from taking it for a change.
    state.lastLesson = m_lesson;
    state.levelsEnded = 0;
    state.turnsSinceMessage = 0;
    state.event = sGameEvent{};
    state.idleClock = 0.0f;
}

cZarunTutorial::~cZarunTutorial()
{
    sTutorialState& state = State();
    // The event stream came from the game, so it goes before the pointer to it. The tutorial
    // pointer is cleared only if it is still this object, as a newer one may have taken its place.
    state.events.reset();
    state.game = nullptr;
    if (state.tutorial == this)
        state.tutorial = nullptr;
}

int cZarunTutorial::AttachGame(IZarunGame* game)
{
    sTutorialState& state = State();
    // The old game's stream is dropped before the new game is stored. A null game, or one that is
    // not an IMutableZarunGame, leaves both empty, and Update then stops early. The new stream is
    // owned by the state.
    state.events.reset();
    state.game = dynamic_cast<IMutableZarunGame*>(game);
    if (state.game != nullptr)
        state.events.reset(state.game->NewEventStream());
    return 0;
}

int cZarunTutorial::Update(float dt)
{
    if (m_mode == TUTORIAL_OFF)
        return 1;
    sTutorialState& state = State();
    // The one place where a lesson change takes effect. The framing rows become showable again,
    // the count of ended levels restarts, and the lesson is saved for Restart.
    if (m_lesson != state.lastLesson) {
        state.messages.AdvanceSequence();
        for (const char* row : kLessonFrameRows)
            state.messages.SetShown(row, false);
        state.levelsEnded = 0;
        m_savedLesson = m_lesson;
        state.lastLesson = m_lesson;
    }
    if (state.game == nullptr)
        return 0;
    // While the game is paused its events stay unread and the idle clock stands still, but
    // messages are still shown below.
    if (!state.game->IsPaused()) {
        state.idleClock += dt;
        ReadEvents();
    }
    if (!IsPopupOpen())
        ShowStandingMessages();
    // The popup is tested again because the standing messages may just have opened one. The clock
    // restarts after the hint, so the next one is another 15 seconds away.
    if (state.idleClock > kInactivitySeconds && !IsPopupOpen()) {
        ShowInactivityHint();
        state.idleClock = 0.0f;
    }
    state.messages.ShowPending();
    return 0;
}

int cZarunTutorial::LoadTexts(void*)
{
    return State().messages.LoadCsv(".\\Text\\Tutorial.csv");
}

int cZarunTutorial::ResetMessages()
{
    return State().messages.ResetShown();
}

int cZarunTutorial::SetMode(int mode)
{
    m_mode = mode;
    return 0;
}

// The mode goes before the lesson: off gives 14, one past the last lesson, and hints mode gives
// the hints lesson whatever m_lesson holds.
int cZarunTutorial::GetStep()
{
    if (m_mode == TUTORIAL_OFF)
        return kStepWithoutTutorial;
    if (m_mode == TUTORIAL_HINTS)
        return LESSON_HINTS;
    return m_lesson;
}

int cZarunTutorial::AdvanceStep()
{
    // Graduation still advances, to the hints lesson; from there the number no longer changes.
    if (m_lesson >= LESSON_ROADS && m_lesson <= LESSON_GRADUATION)
        ++m_lesson;
    return 0;
}

int cZarunTutorial::Restart()
{
    // Goes back to the lesson that Update last saved or SetSavedStep stored. If that differs from
    // the running one, the next Update treats it as a lesson change.
    m_lesson = m_savedLesson;
    State().messages.ResetShown();
    // A start from the menu is a first attempt again, even at the lesson the last game ended in.
    State().levelsEnded = 0;
    State().idleClock = 0.0f;
    return 0;
}

int cZarunTutorial::SetSavedStep(int lesson)
{
    // Does not touch the running lesson; the value takes effect at Restart, and a lesson change in
    // Update overwrites it.
    m_savedLesson = lesson;
    return 0;
}

bool cZarunTutorial::IsMessageDone(const char* name)
{
    // With the tutorial off everything counts as done, so a caller waiting for a message is not
    // held up. Unlike IsTutorialMessageDone, this checks the exact name only and not the lesson's
    // row.
    return m_mode == TUTORIAL_OFF || State().messages.WasShown(name);
}

IZarunTutorial* CreateZarunTutorial()
{
    return new cZarunTutorial;
}
