/*
 * Checks how the application cuts frame time into game ticks, reads its command line, orders
 * drawing by depth and picks a cursor. In the drawing tests, models and GUI elements write their
 * names into g_journal when drawn, which turns the drawing order into a list to compare.
 * ZarunWindowTest puts its own layout and mode into the global state and takes them out again
 * afterwards.
 */
#include "Game/ZarunApplication.h"

#include "Engine/AppMode.h"
#include "Engine/ResourceManager.h"
#include "Game/Rules/ZarunGame.h"
#include "Gui/GuiLayout.h"
#include "Objects/ObjectDB.h"
#include "Objects/SpriteObject.h"
#include "Platform/WindowSystem.h"
#include "ShellCoreSupport.h"
#include "Util/InternedName.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_journal;

// A model that writes its name into the journal when drawn; the test keeps it alive.
class cJournalModel final : public IGraphicsModel
{
public:
    explicit cJournalModel(const char* name) : m_name(InternName(name)) {}
    void AddRef() override {}
    void Release() override {}
    const char* GetName(const char** name) override { return *name = m_name; }
    void GetSize(float* width, float* height, const sGraphicsModelState*) override { *width = *height = 1.0f; }
    float GetProgress(const sGraphicsModelState*) override { return 1.0f; }
    int Draw(const float[2], float, const sGraphicsModelState*) override
    {
        g_journal.push_back(m_name);
        return 0;
    }

private:
    const char* m_name;
};

class cJournalElement final : public cBaseGuiElement
{
public:
    // Only the pointer is kept, so the name has to outlive the element, as a string literal does.
    cJournalElement(const char* name, float depth) : m_name(name) { SetDepth(depth); }
    int Draw() override
    {
        g_journal.push_back(m_name);
        return 0;
    }

private:
    const char* m_name;
};

// A mode whose objects are those of the current object database.
class cObjectsMode : public IAppMode
{
public:
    int Update(float) override { return 0; }
    int Draw() override { return 0; }
    void Enter() override {}
    void Leave() override {}
    // The :: is needed: without it the name would find this method, which would call itself for
    // ever.
    IObjectDB* GetObjectDB() override { return ::GetObjectDB(); }
};
}

TEST(GameTickTest, FramesAddUpToFixedTicks)
{
    const struct
    {
        std::vector<float> frames;
        std::vector<float> ticks;
        float left;
    } cases[] = {
        // 10 ms frames: the second reaches 1/60 s and keeps about 3.3 ms.
        {{0.010f, 0.010f}, {0.0f, 1.0f / 60.0f}, 0.020f - 1.0f / 60.0f},
        // A slow frame runs one tick of 0.1 s and drops the rest.
        {{0.250f}, {0.1f}, 0.0f},
        {{0.040f}, {1.0f / 30.0f}, 0.040f - 1.0f / 30.0f},
        {{0.005f, 0.005f, 0.005f}, {0.0f, 0.0f, 0.0f}, 0.015f},
        {{0.090f, 0.045f}, {1.0f / 30.0f, 0.1f}, 0.0f},
    };
    for (const auto& c : cases) {
        float accumulator = 0.0f;
        for (std::size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_FLOAT_EQ(TakeGameTick(accumulator, c.frames[i]), c.ticks[i]) << "frame " << i;
        EXPECT_NEAR(accumulator, c.left, 1e-6f);
    }
}

TEST(CommandLineTest, TheScenarioSwitchNamesTheDefaultVariant)
{
    // Records the pointers it is given, not copies of the text, so that the test can tell whether
    // the names were interned.
    struct cRecordingGame : cZarunGame
    {
        cRecordingGame() : cZarunGame(GetDefaultGameSettings()) {}
        int SetDefaultVariantName(const char* name) override
        {
            names.push_back(name);
            return 0;
        }
        std::vector<const char*> names;
    } game;
    sGameGlobals saved = GetGameGlobals();
    GetGameGlobals().game = &game;
    const std::string longName(300, 'a');
    const struct
    {
        std::string line;
        std::string name;
    } cases[] = {
        {"-no3d scenario=nile and more", "nile"},
        {"scenario=", ""},
        {"scenario=cursed\tx", "cursed"},
        {"scenario=" + longName, std::string(255, 'a')},
    };
    for (const auto& c : cases) {
        game.names.clear();
        ParseCommandLineSwitches(c.line.c_str());
        ASSERT_EQ(game.names.size(), 1u) << c.line;
        // Compares addresses, not text. The name ends at a space or tab, may be empty and is cut
        // to 255 characters.
        EXPECT_EQ(game.names[0], InternName(c.name.c_str())) << c.line;
    }
    game.names.clear();
    ParseCommandLineSwitches("-no3d");
    ParseCommandLineSwitches(nullptr);
    EXPECT_TRUE(game.names.empty());
    GetGameGlobals() = saved;
}

class ZarunWindowTest : public ShellCoreTest
{
protected:
    void SetUp() override
    {
        ShellCoreTest::SetUp();
        g_journal.clear();
        m_savedLayout = SetGuiLayout(&layout);
        GetGameGlobals().pauseCount = 0;
        RequestAppModeTransition(MODE_TRANSITION_REPLACE, &mode);
        UpdateAppModes(0.0f);
    }
    void TearDown() override
    {
        // The objects go first, while the models they point to are still alive. Mode and layout
        // are members of the fixture too, so the global state must let go of them before it is
        // destroyed.
        GetObjectDB()->DeleteAllObjects();
        ExitAllAppModes();
        FlushGuiRemovals();
        SetGuiLayout(m_savedLayout);
        ShellCoreTest::TearDown();
    }

    void AddObject(cJournalModel& model, float depth)
    {
        sSpriteDesc desc;
        desc.flags = SPRITE_DESC_POSITION | SPRITE_DESC_STATE | SPRITE_DESC_MODEL;
        desc.model = &model;
        desc.state.depth = depth;
        IObject* object = CreateSprite(&desc);
        ASSERT_NE(object, nullptr);
        int id = 0;
        CommitNewObject(&id, object);
    }

    cGuiLayout layout;
    cObjectsMode mode;
    ZarunWindow window;
    // The objects hold them until the end of the test.
    cJournalModel low{"low"}, equal{"equal"}, between{"between"}, top{"top"}, middle{"middle"};

private:
    IGuiLayout* m_savedLayout = nullptr;
};

// Elements and objects are added out of order, so only sorting by depth gives the expected list.
// At the equal depth 1.0 the element comes before the object. Update() collects the objects for
// one Render(); a second one without it draws the elements alone.
TEST_F(ZarunWindowTest, ObjectsAreDrawnBetweenElementsByDepth)
{
    cJournalElement back("back", 1.0f), front("front", 5.0f);
    ShowGuiElement(&front);
    ShowGuiElement(&back);
    AddObject(top, 9.0f);
    AddObject(equal, 1.0f);
    AddObject(low, 0.5f);
    AddObject(between, 3.0f);

    window.Update(0.0f);
    ASSERT_EQ(window.Render(), S_OK);
    EXPECT_EQ(g_journal, (std::vector<std::string>{"low", "back", "equal", "between", "front", "top"}));

    g_journal.clear();
    ASSERT_EQ(window.Render(), S_OK);
    EXPECT_EQ(g_journal, (std::vector<std::string>{"back", "front"})) << "the order is emptied after a draw";
}

// The cover at depth 3 hides the element at 1, yet the object at 2, also behind it, is still
// drawn.
TEST_F(ZarunWindowTest, ACoverHidesTheElementsBehindItButNoObject)
{
    cJournalElement back("back", 1.0f), cover("cover", 3.0f);
    ShowGuiElement(&back);
    ShowGuiElement(&cover);
    PushGuiElement(&cover, GUI_LIST_COVER);
    AddObject(low, 0.5f);
    AddObject(middle, 2.0f);

    window.Update(0.0f);
    window.Render();
    EXPECT_EQ(g_journal, (std::vector<std::string>{"low", "middle", "cover"}));
    // The cover is a local variable, so it must leave the list before the test returns.
    PopGuiElement(&cover, GUI_LIST_COVER);
}

// 10 ms is too short for a tick. At 20 ms one of 1/60 s runs, which the clock shows as 16 whole
// milliseconds; the slow frame then adds 100, making 116, and leaves nothing over.
TEST_F(ZarunWindowTest, TheWindowRunsOneGameTickPerFrame)
{
    const std::uint32_t before = GetGameTimeMs();
    window.Update(0.010f);
    EXPECT_EQ(GetGameTimeMs(), before);
    window.Update(0.010f);
    EXPECT_EQ(GetGameTimeMs() - before, 16u);
    EXPECT_NEAR(window.GetTickAccumulator(), 0.020f - 1.0f / 60.0f, 1e-6f);
    window.Update(0.250f);
    EXPECT_EQ(GetGameTimeMs() - before, 116u);
    EXPECT_EQ(window.GetTickAccumulator(), 0.0f);
}

TEST_F(ShellCoreTest, TheCloseRequestNeverDestroysTheWindow)
{
    EXPECT_FALSE(Application::Instance()->QueryClose());
}

TEST_F(ShellCoreTest, ACursorTheTableLacksShowsTheArrowWithoutASystemCursor)
{
    // Without a resource manager no cursor picture can be loaded, so 157 gives no handle, just
    // like the unknown 5. The system arrow, 32512, needs no picture.
    GetGameGlobals().resourceManager = nullptr;
    SetGameCursor(5);
    EXPECT_EQ(Application::Instance()->GetCursorHandle(), nullptr);
    SetGameCursor(32512);
    EXPECT_EQ(Application::Instance()->GetCursorHandle(), Platform::LoadSystemCursor(Platform::IDC_ARROW));
    SetGameCursor(157);
    EXPECT_EQ(Application::Instance()->GetCursorHandle(), nullptr) << "its picture is not loaded";
}
