/*
 * Runs presentation tasks and agents on sprites, tick by tick, and checks what they leave behind:
 * pause counts, held HUD values, sounds, positions and texts. SpriteWithTask makes a sprite with
 * one queued task, Tick advances the frame time, and TicksUntilDone counts the ticks until the
 * queue is empty. Queued tasks take their turn one after another, while agents given to AddAgent
 * run beside the queue. The game, renderer, sound and object database are shared through the
 * fixture, so a test often sets a HUD value or pauses the game before it creates the task.
 */
#include "Game/Presentation/AnimationTasks.h"

#include <functional>

#include "Game/Presentation/ZarunGamePortrayal.h"
#include "PortrayalFixture.h"

namespace
{
class AnimationTasksTest : public PortrayalTest
{
protected:
    // Every Lock needs an Unlock with the same object. Most tests use a cObjectRef in a short
    // block instead.
    IObject* Lock(int id) { return GetObjectDB()->LockObject(id); }
    void Unlock(IObject* object) { GetObjectDB()->UnlockObject(object); }

    // Adds the task to a new sprite's queue; its id.
    int SpriteWithTask(IObjectAgent* task)
    {
        const int id = MakeSprite(200.0f, 100.0f);
        IObject* object = Lock(id);
        // The object takes over the task, so callers pass a new one and do not delete it.
        object->AddTask(task);
        Unlock(object);
        return id;
    }

    // Ticks with dt until the sprite has no task left; the number of ticks.
    int TicksUntilDone(int id, float dt, int limit = 1000)
    {
        // The tick comes before the check, so a task that ends at once counts as 1, not 0.
        for (int ticks = 1; ticks <= limit; ++ticks) {
            Tick(dt);
            cObjectRef object(id);
            if (!object->HasTasks())
                return ticks;
        }
        // No valid count is negative, so a task that outlasts the limit fails whatever comparison
        // with an expected count the caller makes.
        return -1;
    }
};

// Counts its deletions.
class cCountedAgent : public IObjectAgent
{
public:
    explicit cCountedAgent(int* deletions) : m_deletions(deletions) {}
    ~cCountedAgent() override { ++*m_deletions; }
    int Update(IObject*, float) override
    {
        ++updates;
        // 0 keeps the agent running, so it stays with its sprite until something deletes it.
        return 0;
    }
    // Shared by all instances, so a test has to reset it before counting and then sees the sum
    // over its agents.
    static int updates;

private:
    // Not owned: the counter must outlive the agent, whose destructor writes to it.
    int* m_deletions;
};
int cCountedAgent::updates = 0;

TEST_F(AnimationTasksTest, EveryPauseIsReleasedOnceHoweverTheAnimationEnds)
{
    struct sCase
    {
        const char* how;
        // Brings the sprite's queue to an end in one particular way, by the time it returns.
        std::function<void(int id)> end;
    };
    const sCase cases[] = {
        {"reached in the queue", [&](int id) { TicksUntilDone(id, 0.1f); }},
        {"tasks cleared", [&](int id) {
             cObjectRef object(id);
             object->ClearTasks();
         }},
        {"object deleted", [&](int id) {
             // DeleteObject just marks the sprite, and the purge comes with a tick. A tick of 0
             // seconds runs it without moving the delay on.
             GetObjectDB()->DeleteObject(id);
             Tick(0.0f);
         }},
        {"every object deleted", [&](int) { GetObjectDB()->DeleteAllObjects(); }},
    };
    for (const sCase& c : cases) {
        game->Pause();
        const int id = MakeSprite(0.0f, 0.0f);
        {
            cObjectRef object(id);
            // The delay holds the resume task back, so the pause is still counted after 0.1 s. In
            // the last three cases the resume task never gets its turn, and its deletion has to
            // release the pause.
            object->AddTask(CreateTimeDelayTask(0.5f));
            object->AddTask(new cResumeGameTask);
        }
        Tick(0.1f);
        EXPECT_EQ(PauseCount(), 1) << c.how;
        c.end(id);
        EXPECT_EQ(PauseCount(), 0) << c.how;
    }
}

TEST_F(AnimationTasksTest, TimeDelayAndSelfDestruct)
{
    EXPECT_EQ(TicksUntilDone(SpriteWithTask(CreateTimeDelayTask(1.0f)), 0.25f), 4);
    // Even a delay of 0 needs one tick, since a task ends during an update.
    EXPECT_EQ(TicksUntilDone(SpriteWithTask(CreateTimeDelayTask(0.0f)), 0.25f), 1);

    const int id = MakeSprite(0.0f, 0.0f);
    {
        cObjectRef object(id);
        object->AddTask(CreateTimeDelayTask(0.5f));
        object->AddTask(CreateSelfDestructTask());
    }
    // Two ticks of delay, then the deletion goes with the third tick's purge.
    EXPECT_FLOAT_EQ(TickUntilGone(id, 0.25f, 5.0f), 0.75f);
}

TEST_F(AnimationTasksTest, UpdateGameStatHoldsTheValueAndAddsItsDeltaWhenItGoes)
{
    renderer.SetHud(HUD_FOLLOWERS, 3);
    const int id = SpriteWithTask(new cUpdateGameStatTask(HUD_FOLLOWERS, -5));
    // The hold is taken when the task is created, before any tick, so the shown value is frozen
    // from that moment.
    EXPECT_EQ(renderer.hud[HUD_FOLLOWERS].holds, 1);
    renderer.SetHud(HUD_FOLLOWERS, 9);  // the live value moves on; the shown one stays
    Tick(0.1f);
    Tick(0.1f);
    {
        cObjectRef object(id);
        EXPECT_TRUE(object->HasTasks()) << "3 - 5 would go below 0";
    }
    // Now 5 - 5 = 0 is no longer below 0, so the next tick applies the loss and lets go of the
    // value.
    renderer.hud[HUD_FOLLOWERS].shown = 5;  // another sprite brought 2
    Tick(0.1f);
    EXPECT_EQ(renderer.hud[HUD_FOLLOWERS].holds, 0);
    EXPECT_EQ(renderer.GetHudValue(HUD_FOLLOWERS), 9) << "released: the live value shows";

    // The delta lands while another hold keeps the value shown.
    renderer.HoldHudValue(HUD_SCARAB_POWER);
    // Set after the hold so that the shown value stands apart from the live one. The test's own
    // hold outlasts the task, which makes 10 + 4 = 14 visible afterwards.
    renderer.hud[HUD_SCARAB_POWER].shown = 10;
    TicksUntilDone(SpriteWithTask(new cUpdateGameStatTask(HUD_SCARAB_POWER, 4)), 0.1f);
    EXPECT_EQ(renderer.GetHudValue(HUD_SCARAB_POWER), 14);
    // A shown value below 0 lets a loss through at once.
    renderer.hud[HUD_SCARAB_POWER].shown = -1;
    EXPECT_EQ(TicksUntilDone(SpriteWithTask(new cUpdateGameStatTask(HUD_SCARAB_POWER, -20)), 0.1f), 1);
}

TEST_F(AnimationTasksTest, SmoothUpdateCountsOneStepPerIntervalOfFrameTime)
{
    struct sCase
    {
        int step;
        float dt;
        int ticks;  // until the target is reached; the first 0.01 s only runs the timer down to 0
    };
    // With step 20 the target of 1000 takes 50 steps, and at 0.01 s one tick goes to the timer:
    // 51. At 0.255 s the first tick leaves 0.245 s, enough for 25 steps, and the second makes the
    // other 25. A tick of 1 s has time for all 50.
    const sCase cases[] = {{1000, 0.01f, 2}, {20, 0.01f, 51}, {20, 0.255f, 2}, {20, 1.0f, 1}};
    for (const sCase& c : cases) {
        renderer.SetHud(HUD_MINING_LEFT, 0);
        const int id = SpriteWithTask(new cSmoothUpdateGameStatTask(HUD_MINING_LEFT, 0.01f, 0.01f, 1000, c.step));
        EXPECT_EQ(TicksUntilDone(id, c.dt), c.ticks) << c.step << " at " << c.dt;
        EXPECT_EQ(renderer.hud[HUD_MINING_LEFT].holds, 0);
    }
    // While it runs the shown value climbs by the step.
    renderer.SetHud(HUD_MINING_LEFT, 0);
    SpriteWithTask(new cSmoothUpdateGameStatTask(HUD_MINING_LEFT, 0.01f, 0.01f, 100, 20));
    // 0.005 s remain after the first 0.01 s, which brings one step. Another 0.02 s bring two more:
    // 20 + 2 x 20 = 60.
    Tick(0.015f);
    EXPECT_EQ(renderer.GetHudValue(HUD_MINING_LEFT), 20);
    Tick(0.02f);
    EXPECT_EQ(renderer.GetHudValue(HUD_MINING_LEFT), 60);
}

TEST_F(AnimationTasksTest, AddTaskHandsItsAgentOverAfterTheDelay)
{
    int deletions = 0;
    const int queued = SpriteWithTask(CreateAddTaskTask(new cCountedAgent(&deletions), ADD_TASK_QUEUED, 0.25f));
    const int parallel = MakeSprite(0.0f, 0.0f);
    {
        cObjectRef object(parallel);
        object->AddTask(CreateAddTaskTask(new cCountedAgent(&deletions), ADD_TASK_PARALLEL, 0.0f));
        // This delay keeps the queue busy throughout, so the agent can be updated only if it runs
        // outside the queue.
        object->AddTask(CreateTimeDelayTask(10.0f));
    }
    // The parallel agent is handed over in the first tick and updated in the next three. The
    // queued one is handed over in the third, at 0.3 s, and updated in the fourth: 3 + 1 = 4.
    cCountedAgent::updates = 0;
    Tick(0.1f);
    Tick(0.1f);
    EXPECT_EQ(cCountedAgent::updates, 1) << "the parallel one runs beside the queue";
    Tick(0.1f);  // the queued one is handed over and runs from the next tick
    Tick(0.1f);
    EXPECT_EQ(cCountedAgent::updates, 4);
    {
        cObjectRef object(queued);
        EXPECT_TRUE(object->HasTasks());
    }
    EXPECT_EQ(deletions, 0);
    // An agent never handed over goes with its task.
    SpriteWithTask(CreateAddTaskTask(new cCountedAgent(&deletions), ADD_TASK_QUEUED, 5.0f));
    // This deletes the two running agents and also the one still waiting inside its task, which
    // makes three.
    GetObjectDB()->DeleteAllObjects();
    EXPECT_EQ(deletions, 3);
}

TEST_F(AnimationTasksTest, WaitForEventEndsOnTheEventOfItsName)
{
    const int id = SpriteWithTask(new cWaitForEventTask(GetGameEventNames().StartBarbarianAssault));
    // One message has the right type but another event name, the other a foreign type. Neither may
    // end the wait, and nor may the passing of a second.
    sGameEventMessage other;
    other.type = GetZarunGameEventType();
    other.name = GetGameEventNames().StartBattle;
    sObjectMessage foreign;
    foreign.type = InternName("SomethingElse");
    GetObjectDB()->BroadcastMessage(&other);
    GetObjectDB()->BroadcastMessage(&foreign);
    Tick(1.0f);
    {
        cObjectRef object(id);
        EXPECT_TRUE(object->HasTasks());
    }
    sGameEventMessage assault = other;
    assault.name = GetGameEventNames().StartBarbarianAssault;
    GetObjectDB()->BroadcastMessage(&assault);
    // No tick lies between the broadcast and this check: the task ends while the message is being
    // handled.
    cObjectRef object(id);
    EXPECT_FALSE(object->HasTasks());
}

TEST_F(AnimationTasksTest, WaitForAnimationAndForTheZoom)
{
    cStandInModel* poof = AddModel("exit_poof");
    poof->playTime = 0.5f;
    const int id = MakeSprite(0.0f, 0.0f);
    {
        cObjectRef object(id);
        GetRenderComponent(object.Get())->SetModel(GetGraphicsModel(InternName("exit_poof")));
        // At rate 1 the animation plays in real time, so 0.5 s take five ticks of 0.1 s.
        GetRenderComponent(object.Get())->State().animationRate = 1.0f;
        object->AddTask(new cWaitForAnimTask);
    }
    EXPECT_EQ(TicksUntilDone(id, 0.1f), 5);
    EXPECT_EQ(TicksUntilDone(SpriteWithTask(new cWaitForAnimTask), 0.1f), 1) << "no model: nothing to wait for";

    sPortrayalState& state = GetPortrayalState();
    state.zoomCurrent = 1.5f;
    const int waiting = SpriteWithTask(new cWaitForZoomTask);
    Tick(0.1f);
    // Back at a zoom of 1, the task needs a single tick to finish.
    state.zoomCurrent = 1.0f;
    EXPECT_EQ(TicksUntilDone(waiting, 0.1f), 1);
}

TEST_F(AnimationTasksTest, PlaySoundByIdOrElseByName)
{
    SpriteWithTask(new cPlaySoundTask(InternName("fire_loop"), -1));
    // An id other than -1 wins over the name: this plays 37 and adds nothing to the list of names.
    // With neither a name nor an id, the third task plays nothing.
    SpriteWithTask(new cPlaySoundTask(InternName("fire_loop"), 37));
    SpriteWithTask(new cPlaySoundTask(nullptr, -1));
    Tick(0.1f);
    EXPECT_EQ(sound.played, std::vector<std::string>{"fire_loop"});
    EXPECT_EQ(sound.playedIds, std::vector<int>{37});
}

TEST_F(AnimationTasksTest, AGlyphDroppedOntoAFloorBouncesTwiceAndLands)
{
    const int id = MakeSprite(300.0f, 0.0f);
    {
        cObjectRef object(id);
        // The last argument is the floor. The sprite starts at 0 with no speed and must come to
        // rest at exactly 300.
        object->AddAgent(new cFallingGlyphAgent(0.0f, 0.0f, 300.0f));
    }
    // Ten seconds in steps of a sixtieth, enough for both bounces and the landing.
    for (int i = 0; i < 600; ++i)
        Tick(1.0f / 60.0f);
    EXPECT_EQ(sound.Count("glyph_bounce"), 2);
    EXPECT_EQ(sound.Count("glyph_thud"), 1);
    EXPECT_FLOAT_EQ(PositionOf(id).y, 300.0f);

    // A rock falls for ever.
    const int rock = MakeSprite(0.0f, 0.0f);
    {
        cObjectRef object(rock);
        object->AddAgent(new cFallingRockAgent(0.0f, -100.0f));
    }
    Tick(1.0f);
    EXPECT_FLOAT_EQ(PositionOf(rock).y, 150.0f);  // -100 + 0.5 x 500
    Tick(1.0f);
    // After two seconds in all: -100 x 2 + 0.5 x 500 x 4 = 800. Two ticks of one second land
    // exactly on the curve.
    EXPECT_FLOAT_EQ(PositionOf(rock).y, 800.0f);
}

TEST_F(AnimationTasksTest, SatelliteDrawsAtItsOffsetScaledAndTurnedWithTheSprite)
{
    // The test owns the first reference and the agent takes a second. Deleting the sprite returns
    // the agent's, and the Release at the end gives up the test's own.
    auto* frame = new cStandInModel("treasure_frame", 40.0f, 40.0f);
    const int id = MakeSprite(100.0f, 100.0f);
    {
        cObjectRef object(id);
        object->AddAgent(new cSatelliteModelAgent(frame, 18.0f, 0.0f));
        EXPECT_EQ(frame->references, 2);
        sGraphicsModelState& state = GetRenderComponent(object.Get())->ModelState();
        // The scale stretches the offset as well as the picture: 100 + 18 x 2 = 136.
        state.scaleX = state.scaleY = 2.0f;
        object->Draw();
        // A quarter turn swings the offset from (36, 0) to (0, 36). The sine and cosine of a
        // rounded angle are not exact, hence the tolerance on this second draw.
        GetPositionComponent(object.Get())->State().angle = GetPi() / 2.0f;
        object->Draw();
    }
    ASSERT_EQ(frame->draws.size(), 2u);
    EXPECT_FLOAT_EQ(frame->draws[0].x, 136.0f);
    EXPECT_FLOAT_EQ(frame->draws[0].y, 100.0f);
    EXPECT_NEAR(frame->draws[1].x, 100.0f, 1e-4f);
    EXPECT_NEAR(frame->draws[1].y, 136.0f, 1e-4f);
    EXPECT_FLOAT_EQ(frame->drawnStates[0].scaleX, 2.0f);
    GetObjectDB()->DeleteAllObjects();
    EXPECT_EQ(frame->references, 1);
    frame->Release();
}

TEST_F(AnimationTasksTest, BarbarianTexts)
{
    cBarbarianText count;
    renderer.SetHud(HUD_BARBARIANS, 0);
    EXPECT_STREQ(count.GetText(), "");
    renderer.SetHud(HUD_BARBARIANS, 217);
    EXPECT_STREQ(count.GetText(), "217");

    cBarbarianBonusText bonus;
    struct sCase
    {
        float damage;
        const char* text;
    };
    // The pairs fit twice the damage above 3, cut to a whole number: 5.6 gives 5.2 and shows +5,
    // while 3.4 gives 0.8 and shows nothing.
    for (const sCase& c : {sCase{3.0f, ""}, sCase{4.0f, "+2"}, sCase{3.4f, ""}, sCase{5.6f, "+5"}}) {
        game->GetBattle()->barbarians.weaponDamage = c.damage;
        EXPECT_STREQ(bonus.GetText(), c.text) << c.damage;
    }
}

TEST_F(AnimationTasksTest, BarbarianLocationGoalStopsNearItsPoint)
{
    // SpriteWithTask puts the sprite at (200, 100), so it has 200 units to go straight down.
    const int id = SpriteWithTask(new cBarbarianLocationGoal({200.0f, 300.0f}));
    const int ticks = TicksUntilDone(id, 1.0f / 60.0f);
    // More than one tick rules out a jump to the goal, and also the -1 of a walk that does not
    // end.
    EXPECT_GT(ticks, 1);
    const sVector2 at = PositionOf(id);
    EXPECT_NEAR(at.x, 200.0f, 5.0f);
    EXPECT_NEAR(at.y, 300.0f, 5.0f);
}

TEST_F(AnimationTasksTest, VoidFunctionTaskCallsOnce)
{
    // Static, because a lambda without captures can still reach it. It is set to 0 separately
    // since a static keeps its value if the test is run again in the same process.
    static int calls;
    calls = 0;
    TicksUntilDone(SpriteWithTask(CreateVoidFunctionTask([] { ++calls; })), 0.1f);
    // One more tick after the task has gone shows that the function is not called again.
    Tick(0.1f);
    EXPECT_EQ(calls, 1);
}
} // namespace
