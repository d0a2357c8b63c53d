// A scripted player takes the tutorial the way its rows tell a new player to: it confirms every modal
// message, builds roads, explores toward what the lesson asks it to find, searches cities, puts followers
// into a mine, and gathers its troops as the lesson's gathering row says. It plays the real rules with the
// real tutorial and the generated data set's texts, on a fake clock, and records every text it was shown.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Game/Presentation/InfoPanels.h"
#include "Game/Presentation/MessageManager.h"
#include "Game/Presentation/PresentationFixture.h"
#include "Game/Presentation/ZarunTutorial.h"
#include "Game/Rules/GameSettings.h"
#include "Game/Rules/ZarunGame.h"
#include "Objects/ObjectDB.h"
#include "Util/RandomNumberStream.h"

namespace
{
constexpr float kFrame = 0.05f;
// A player reads before it clicks, and clicks no faster than this.
constexpr float kReadingTime = 0.6f;
constexpr float kClickInterval = 0.25f;
constexpr float kLongestWait = 60.0f;
constexpr int kFramesPerLesson = 40000;
// The words of the first lessons' gathering rows.
constexpr const char* kGatherInOneCity = "all your troops";

struct sLessonRecord
{
    std::vector<std::string> shown;  // every text of the message and goal popups, in order
    bool assaulted = false;
    bool goalAfterGathering = false;  // a goal popup left open through a battle or the results
};

class cScriptedPlayer
{
public:
    explicit cScriptedPlayer(cZarunGame& game) : m_game(game) {}

    // One reaction per call: a modal message confirmed, or a move played. False when there was nothing
    // to do.
    bool Act(float sinceShown, const std::vector<std::string>& shown)
    {
        m_shown = &shown;
        if (IsPopupOpen() && GetPopupModalState() == 1) {
            if (sinceShown < kReadingTime)
                return true;  // still reading
            HideGuiElement(&GetMessagePopup());
            FlushGuiRemovals();
            return true;
        }
        if (m_game.IsPaused())
            return true;
        const std::optional<sPoint> move = ChooseMove();
        if (!move)
            return false;
        m_game.PlayTile(move->x, move->y);
        return true;
    }

private:
    sLevelState& Level() { return *m_game.GetMutableLevelState(); }
    cTileMap& Map() { return Level().tileMap; }
    int Move(sPoint at) { return m_game.GetMoveType(at.x, at.y); }
    int Lesson() { return GetTutorial()->GetStep(); }

    std::optional<sPoint> ChooseMove()
    {
        if (Level().phase == PHASE_EXPLORE)
            return ChooseExploreMove();
        if (Level().phase == PHASE_GATHER_TROOPS)
            return ChooseGatherMove();
        return std::nullopt;
    }

    std::vector<sPoint> Tiles()
    {
        std::vector<sPoint> tiles;
        for (int y = 0; y < Map().GetHeight(); ++y)
            for (int x = 0; x < Map().GetWidth(); ++x)
                tiles.push_back({x, y});
        return tiles;
    }

    std::optional<sPoint> ChooseExploreMove()
    {
        cTileMap& map = Map();
        // "Click a city to search it": every city with something left to find.
        for (const sPoint& city : map.GetLandmarks(LANDMARK_CITY)) {
            const sTile& tile = *map.GetTile(city.x, city.y);
            if (!tile.HasFlag(TILE_EXHAUSTED) && tile.itemsFound < tile.itemCounter && Move(city) == MOVE_USE_LANDMARK)
                return city;
        }
        // "Click a mine to put followers to work in it", until a technology is dug out.
        if (Lesson() == LESSON_MOUNTAINS && Level().techs == 0 && Level().followers >= 10)
            for (const sPoint& mine : map.GetLandmarks(LANDMARK_MINE))
                if (map.GetTile(mine.x, mine.y)->IsRevealed() && Move(mine) == MOVE_ADD_MINERS)
                    return mine;
        if (const std::optional<sPoint> road = RoadTowardUnjoinedCity())
            return road;
        return ExploreTowardHidden();
    }

    // The next tile of the shortest road from the first city's network to a city not joined to it:
    // built when revealed, explored when hidden.
    std::optional<sPoint> RoadTowardUnjoinedCity()
    {
        cTileMap& map = Map();
        const auto& cities = map.GetLandmarks(LANDMARK_CITY);
        if (cities.empty())
            return std::nullopt;
        const cUnionFindGrid& grid = Level().connectivity;
        const int network = grid.Find(cities.front().x, cities.front().y);
        std::map<std::pair<int, int>, sPoint> from;
        std::deque<sPoint> open;
        for (const sPoint& at : Tiles()) {
            const sTile& tile = *map.GetTile(at.x, at.y);
            if (tile.HasFlag(TILE_ROAD) && grid.Find(at.x, at.y) == network) {
                from[{at.x, at.y}] = at;
                open.push_back(at);
            }
        }
        while (!open.empty()) {
            const sPoint at = open.front();
            open.pop_front();
            const sTile& tile = *map.GetTile(at.x, at.y);
            if (tile.landmark == LANDMARK_CITY && tile.IsRevealed() && grid.Find(at.x, at.y) != network)
                return FirstStep(from, at);
            for (int k = 0; k < kOrthogonalDirections; ++k) {
                const sPoint next{at.x + kNeighbourOffsets[k].x, at.y + kNeighbourOffsets[k].y};
                if (!map.Contains(next.x, next.y) || from.count({next.x, next.y}) != 0)
                    continue;
                if (!map.GetTile(next.x, next.y)->HasProperty(TILE_PROPERTY_ROAD))
                    continue;
                from[{next.x, next.y}] = at;
                open.push_back(next);
            }
        }
        return std::nullopt;
    }

    std::optional<sPoint> FirstStep(const std::map<std::pair<int, int>, sPoint>& from, sPoint target)
    {
        sPoint step = target;
        std::vector<sPoint> path;
        while (!(from.at({step.x, step.y}) == step)) {
            path.push_back(step);
            step = from.at({step.x, step.y});
        }
        for (auto tile = path.rbegin(); tile != path.rend(); ++tile) {
            const int type = Move(*tile);
            if (type == MOVE_BUILD_ROAD || type == MOVE_EXPLORE || type == MOVE_CLEAR_FOREST)
                return *tile;
            if (!Map().GetTile(tile->x, tile->y)->IsRevealed() || !Map().GetTile(tile->x, tile->y)->HasFlag(TILE_ROAD))
                break;  // no followers for the road yet
        }
        return std::nullopt;
    }

    bool IsSought(const sTile& tile)
    {
        if (tile.IsRevealed())
            return false;
        switch (tile.landmark) {
        case LANDMARK_CITY:
        case LANDMARK_CAIRN:
        case LANDMARK_OBELISK:
            return true;
        case LANDMARK_MINE:
            return Lesson() == LESSON_MOUNTAINS;
        default:
            return tile.type == TILE_ZARUN && Lesson() == LESSON_SCARAB_POWER;
        }
    }

    // The explorable tile nearest to something the lesson asks the player to find; any explorable tile,
    // for its followers, when nothing is left to find.
    std::optional<sPoint> ExploreTowardHidden()
    {
        std::vector<sPoint> sought;
        for (const sPoint& at : Tiles())
            if (IsSought(*Map().GetTile(at.x, at.y)))
                sought.push_back(at);
        std::optional<sPoint> best;
        int bestDistance = 0;
        for (const sPoint& at : Tiles()) {
            if (Move(at) != MOVE_EXPLORE)
                continue;
            int distance = sought.empty() ? 0 : 1 << 20;
            for (const sPoint& target : sought)
                distance = std::min(distance, std::abs(target.x - at.x) + std::abs(target.y - at.y));
            if (!best || distance < bestDistance) {
                best = at;
                bestDistance = distance;
            }
        }
        return best;
    }

    bool WasToldToGatherInOneCity() const
    {
        for (const std::string& text : *m_shown)
            if (text.find(kGatherInOneCity) != std::string::npos)
                return true;
        return false;
    }

    // Told to gather every troop in the city nearest the cairn, it clicks that city, the first of the
    // barbarians' path; told to fill the cities on the path, it fills them in the order the horde comes.
    std::optional<sPoint> ChooseGatherMove()
    {
        const sPointList32& path = Level().hordePath;
        if (!Level().clockStarted && path.count < 2) {
            // No city on the path: any move starts the clock.
            for (const sPoint& city : Map().GetLandmarks(LANDMARK_CITY))
                if (Move(city) == MOVE_SEND_TROOPS)
                    return city;
            return std::nullopt;
        }
        if (WasToldToGatherInOneCity())
            return path.count >= 2 && Move(path.points[1]) == MOVE_SEND_TROOPS ? std::optional(path.points[1])
                                                                                : std::nullopt;
        for (int i = 1; i < path.count; ++i) {
            const sPoint city = path.points[i];
            const sTile& tile = *Map().GetTile(city.x, city.y);
            if (tile.value < tile.limit)
                return Move(city) == MOVE_SEND_TROOPS ? std::optional(city) : std::nullopt;
        }
        return std::nullopt;
    }

    cZarunGame& m_game;
    const std::vector<std::string>* m_shown = nullptr;
};

class TutorialPlaythroughTest : public cPresentationTest
{
protected:
    void SetUp() override
    {
        cPresentationTest::SetUp();
        SetTextTableRoot(ZARUN_DATA_DIR);
        RegisterSizedModel(InternName("panel_small"), 120.0f, 40.0f);
        ResetInfoPanels();
        sGameGlobals& globals = GetGameGlobals();
        globals.randomStreams[0] = &rules;
        globals.tutorial = &tutorial;
        real = std::make_unique<cZarunGame>(GetDefaultGameSettings());
        globals.game = real.get();
        player = std::make_unique<cScriptedPlayer>(*real);
        tutorial.LoadTexts(nullptr);
        ASSERT_NE(GetTutorialMessages().FindEntry("Intro_Roads"), nullptr) << "the data set's Tutorial table";
    }
    void TearDown() override
    {
        CloseAllPopups();
        ResetInfoPanels();
        cPresentationTest::TearDown();
    }

    // As the lesson picker starts a lesson.
    void StartAt(int lesson)
    {
        tutorial.SetMode(TUTORIAL_GAME);
        tutorial.SetSavedStep(lesson);
        tutorial.Restart();
        real->NewGame(GAME_TYPE_TUTORIAL, nullptr);
    }

    sLevelState& Level() { return *real->GetMutableLevelState(); }

    // A row's text as the current lesson finds it.
    static std::string RowText(const char* name)
    {
        const sMessageEntry* row = FindTutorialMessage(name);
        return row ? row->message : "";
    }

    // One frame of the in-game mode: the rules, the tutorial after them, the objects; then what the
    // player sees, and its reaction.
    void Frame()
    {
        real->Update(kFrame);
        tutorial.Update(kFrame);
        GetObjectDB()->UpdateObjects(kFrame);
        GetObjectDB()->PurgeObjects(nullptr);
        Record();
        m_sinceShown += kFrame;
        m_sinceClick += kFrame;
        if (Level().phase == PHASE_LEVEL_OVER && !(IsPopupOpen() && GetPopupModalState() == 1)) {
            // The level-over display's OK.
            CloseAllPopups();
            if (real->GetGameOverState() == GAME_RUNNING)
                real->AdvanceLevel();
            m_idle = 0.0f;
            return;
        }
        if (m_sinceClick < kClickInterval)
            return;
        if (player->Act(m_sinceShown, m_records[m_lesson].shown)) {
            m_sinceClick = 0.0f;
            m_idle = 0.0f;
        } else if (Level().phase == PHASE_EXPLORE || Level().phase == PHASE_GATHER_TROOPS) {
            m_idle += kFrame;
        }
    }

    void Record()
    {
        sLessonRecord& record = m_records[m_lesson];
        const char* text = IsPopupOpen() ? GetMessagePopup().GetText() : nullptr;
        if (text != nullptr && (m_lastText != text || GetTutorialMessages().GetLastShownName() != m_lastName)) {
            record.shown.emplace_back(text);
            m_sinceShown = 0.0f;
        }
        m_lastText = text ? text : "";
        m_lastName = GetTutorialMessages().GetLastShownName();
        cModalPopup& goal = GetTutorialGoalPopup();
        const std::string goalText = IsGuiElementShown(&goal) ? goal.GetText() : "";
        if (!goalText.empty() && goalText != m_lastGoal)
            record.shown.push_back(goalText);
        m_lastGoal = goalText;
        if (Level().phase == PHASE_ASSAULT)
            record.assaulted = true;
        if (Level().phase >= PHASE_ASSAULT && !goalText.empty())
            record.goalAfterGathering = true;
    }

    // Plays the current lesson until it is won; fails on a stall or when the bound is reached.
    void WinLesson()
    {
        const int lesson = tutorial.GetLesson();
        m_lesson = lesson;
        sLessonRecord& record = m_records[lesson];
        const std::string title = RowText("PreIntro");
        const std::string intro = RowText("Intro");
        const std::string goal = RowText("Goal");
        const std::string victory = RowText("Victory");
        const std::string battle = RowText("Battle");
        m_idle = 0.0f;
        for (int frame = 0; frame < kFramesPerLesson && tutorial.GetLesson() == lesson; ++frame) {
            Frame();
            ASSERT_EQ(real->GetGameOverState(), GAME_RUNNING) << "lesson " << lesson << " ended the game at level "
                                                           << real->GetProgress()->levelsCompleted + 1 << " with "
                                                           << real->GetProgress()->glyphs << " glyphs";
            ASSERT_LE(m_idle, kLongestWait) << "lesson " << lesson << " waits with no move, in phase " << Level().phase
                                            << ", gathering clock " << Level().settings.gatherTroopsTime;
        }
        ASSERT_NE(tutorial.GetLesson(), lesson) << "lesson " << lesson << " not won within the bound";
        // The Victory popup of the won lesson is read in the next lesson's frames; finish reading it.
        for (int frame = 0; frame < 40 && IsPopupOpen(); ++frame)
            Frame();
        std::string seen;
        for (const std::string& text : record.shown)
            seen += "\n  [" + text.substr(0, 60) + "]";
        const auto count = [&](const std::string& text) {
            return std::count(record.shown.begin(), record.shown.end(), text);
        };
        EXPECT_EQ(count(title), 1) << "lesson " << lesson << ": the title card, once however many tries" << seen;
        EXPECT_GE(count(intro), 1) << "lesson " << lesson << ": its own lesson text" << seen;
        EXPECT_GE(count(goal), 1) << "lesson " << lesson << ": its goal" << seen;
        EXPECT_GE(count(victory), 1) << "lesson " << lesson << ": its win" << seen;
        if (record.assaulted) {
            EXPECT_GE(count(battle), 1) << "lesson " << lesson << ": its battle" << seen;
        }
        EXPECT_FALSE(record.goalAfterGathering) << "lesson " << lesson << ": a goal outlived the gathering" << seen;
    }

    cMTRandomNumberStream rules{20261219};
    cZarunTutorial tutorial;
    std::unique_ptr<cZarunGame> real;
    std::unique_ptr<cScriptedPlayer> player;
    int m_lesson = 0;

    std::map<int, sLessonRecord> m_records;
    std::string m_lastText;
    const char* m_lastName = nullptr;
    std::string m_lastGoal;
    float m_sinceShown = 0.0f;
    float m_sinceClick = 0.0f;
    float m_idle = 0.0f;
};

TEST_F(TutorialPlaythroughTest, EveryLessonInTurnFromTheFirst)
{
    // A few tutorials, each on maps of its own.
    for (const std::uint32_t seed : {20261219u, 7u, 4242u, 1u}) {
        SCOPED_TRACE(seed);
        rules = cMTRandomNumberStream(seed);
        CloseAllPopups();
        m_records.clear();
        StartAt(LESSON_ROADS);
        for (int lesson = LESSON_ROADS; lesson <= LESSON_GRADUATION; ++lesson) {
            ASSERT_EQ(tutorial.GetLesson(), lesson);
            WinLesson();
            if (HasFatalFailure())
                return;
        }
        EXPECT_EQ(tutorial.GetLesson(), LESSON_HINTS);
    }
}

TEST_F(TutorialPlaythroughTest, EveryLessonOfThePicker)
{
    // The picker's lessons (steps 8 and 12 have no button).
    for (const int lesson : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11}) {
        SCOPED_TRACE(lesson);
        CloseAllPopups();
        m_records.clear();
        StartAt(lesson);
        WinLesson();
        if (HasFatalFailure())
            return;
    }
}
} // namespace
