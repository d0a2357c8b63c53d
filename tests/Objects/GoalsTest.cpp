/*
 * Steps goals and tasks by hand, one Update at a time, and compares the object's position and
 * render state with worked values. An Update result of 0 means still running and 2 means finished.
 * Many steps are binary fractions such as 0.25 or 0.125, so elapsed times add up exactly and some
 * results can be compared with EXPECT_EQ. The semaphore and model tests also change state outside
 * the fixture, the game clock and the model registry, and reset it before they end.
 */
#include "FakeModel.h"
#include "GameClockForTests.h"

#include "Objects/Goals.h"
#include "Objects/Object.h"
#include "Objects/ObjectPosition.h"
#include "Objects/ObjectRender.h"
#include "Objects/OrbitRectangleAgent.h"
#include "Objects/Tasks.h"
#include "Util/Geometry.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
TEST(Ease, Curves)
{
    struct Case
    {
        int curve;
        float at0, atHalf, at1;
    };
    // The exponential row fits 1 - exp(-4t): 0.8647 half way and 0.9817 at the end, so this curve
    // stops short of 1. The last row fixes the result for a value that none of the other rows
    // uses: 1 throughout.
    const Case cases[] = {
        {EASE_LINEAR, 0.0f, 0.5f, 1.0f},
        {EASE_SQUARE, 0.0f, 0.25f, 1.0f},
        {EASE_SQRT, 0.0f, 0.70710678f, 1.0f},
        {EASE_STEP, 0.0f, 0.0f, 1.0f},
        {EASE_EXPONENTIAL, 0.0f, 0.86466472f, 0.98168436f},
        {EASE_SMOOTHSTEP, 0.0f, 0.5f, 1.0f},
        {6, 1.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        const auto curve = static_cast<eEaseCurve>(c.curve);
        EXPECT_FLOAT_EQ(Ease(0.0f, curve), c.at0) << c.curve;
        EXPECT_FLOAT_EQ(Ease(0.5f, curve), c.atHalf) << c.curve;
        EXPECT_FLOAT_EQ(Ease(1.0f, curve), c.at1) << c.curve;
    }
    // The step comes just after 0.95: that value itself still gives 0.
    EXPECT_EQ(Ease(0.95f, EASE_STEP), 0.0f);
    EXPECT_EQ(Ease(0.951f, EASE_STEP), 1.0f);
}

// An object with a position and a render (no model) for the goals to work on.
class GoalsTest : public testing::Test
{
protected:
    GoalsTest()
    {
        object.AddComponent(new cObjectPosition);
        object.AddComponent(new cObjectRender);
    }
    // Dereferences without a check, so a test must not remove the position from the object before
    // calling this.
    sObjectPositionState& Place() { return GetPositionComponent(&object)->State(); }
    cObjectRender& Render() { return *GetRenderComponent(&object); }

    cObject object{1};
    cObject bare{2};
};

TEST_F(GoalsTest, LinearLocationGoalInFourSteps)
{
    const float target[2] = {100.0f, 0.0f};
    std::unique_ptr<cLocationGoal> goal(CreateLocationGoal(target, 1.0f, EASE_LINEAR));
    for (const float x : {25.0f, 50.0f, 75.0f, 100.0f}) {
        EXPECT_EQ(goal->Update(&object, 0.25f), 0);
        EXPECT_NEAR(Place().x, x, 1e-4f);
    }
    // Arriving and finishing are separate here: the fourth step reaches 100 but returns 0, and
    // only the Update after it returns 2.
    EXPECT_EQ(goal->Update(&object, 0.25f), 2);
    EXPECT_EQ(Place().x, 100.0f);
}

TEST_F(GoalsTest, GoalFollowsItsCurveAndStillArrivesWhenDisturbed)
{
    const float target[2] = {0.0f, 100.0f};
    std::unique_ptr<cLocationGoal> goal(CreateLocationGoal(target, 1.0f, EASE_SQUARE));
    // Half the time squared is 0.25, so a quarter of the 100 units is covered.
    goal->Update(&object, 0.5f);
    EXPECT_NEAR(Place().y, 25.0f, 1e-4f);
    Place().y = 40.0f;  // something else moved it
    goal->Update(&object, 0.25f);
    // Covers the curve's share of what is left: (0.5625 - 0.25) / 0.75 of 60.
    EXPECT_NEAR(Place().y, 40.0f + 60.0f * (0.3125f / 0.75f), 1e-3f);
    // The last step's share is (1 - 0.5625) / (1 - 0.5625) = 1 of what is left, so the goal
    // arrives from wherever the object was pushed.
    goal->Update(&object, 0.25f);
    EXPECT_NEAR(Place().y, 100.0f, 1e-3f);
}

TEST_F(GoalsTest, ZeroStepNeitherMovesNorUsesTime)
{
    const float target[2] = {50.0f, 50.0f};
    std::unique_ptr<cLocationGoal> goal(CreateLocationGoal(target, 2.0f, EASE_SMOOTHSTEP));
    EXPECT_EQ(goal->Update(&object, 0.0f), 0);
    EXPECT_EQ(Place().x, 0.0f);
    EXPECT_EQ(goal->Elapsed(), 0.0f);
    EXPECT_EQ(goal->Remaining(), 2.0f);
}

TEST_F(GoalsTest, ZeroDurationArrivesOnTheFirstStep)
{
    const float target[2] = {-30.0f, 40.0f};
    std::unique_ptr<cLocationGoal> goal(CreateLocationGoal(target, 0.0f, EASE_EXPONENTIAL));
    // A zero step does not finish a goal, even one whose duration is zero.
    EXPECT_EQ(goal->Update(&object, 0.0f), 0);
    EXPECT_EQ(goal->Update(&object, 0.01f), 0);
    EXPECT_EQ(Place().x, -30.0f);
    EXPECT_EQ(Place().y, 40.0f);
    EXPECT_EQ(goal->Update(&object, 0.01f), 2);
}

TEST_F(GoalsTest, GoalAtSpeedTakesDistanceOverSpeed)
{
    const float target[2] = {100.0f, 0.0f};
    // 100 units at speed 200 take 0.5 s, which is four steps of 0.125 s.
    std::unique_ptr<cLocationGoal> goal(CreateLocationGoalAtSpeed(target, 200.0f, EASE_LINEAR));
    // The comma operator in the check runs Update before x is read.
    for (const float x : {25.0f, 50.0f, 75.0f, 100.0f})
        EXPECT_EQ((goal->Update(&object, 0.125f), Place().x), x);
    EXPECT_EQ(goal->Elapsed(), 0.5f);
    EXPECT_EQ(goal->Update(&object, 0.125f), 2);
}

TEST_F(GoalsTest, AlphaColorGoalClampsItsTargetAndEndsOnIt)
{
    const sColorARGB target{0.0f, 2.0f, -1.0f, 0.5f};
    std::unique_ptr<cAlphaColorGoal> goal(CreateAlphaColorGoal(&target, 1.0f, EASE_LINEAR));
    EXPECT_EQ(goal->Update(&object, 0.5f), 0);
    // Half way from opaque white to the clamped target (0, 1, 0, 0.5), in the order alpha, red,
    // green, blue. Without the clamp red would be 1.5 and green 0 here.
    EXPECT_EQ(Render().ModelState().color, (sColorARGB{0.5f, 1.0f, 0.5f, 0.75f}));
    EXPECT_TRUE(Render().State().dirty);
    // Unlike the location goal, this one returns 2 on the same step that reaches its target.
    EXPECT_EQ(goal->Update(&object, 0.5f), 2);
    EXPECT_EQ(Render().ModelState().color, (sColorARGB{0.0f, 1.0f, 0.0f, 0.5f}));
}

TEST_F(GoalsTest, ScaleGoalSetsBothAxes)
{
    std::unique_ptr<cScaleGoal> goal(CreateScaleGoal(3.0f, 1.0f, EASE_LINEAR));
    EXPECT_EQ(goal->Update(&object, 0.5f), 0);
    EXPECT_EQ(Render().ModelState().scaleX, 2.0f);
    // The steps add up to 1.1 s for a goal of 1 s; the scale must stop at 3 and not run past it.
    EXPECT_EQ(goal->Update(&object, 0.6f), 2);
    EXPECT_EQ(Render().ModelState().scaleX, 3.0f);
    EXPECT_EQ(Render().ModelState().scaleY, 3.0f);
}

TEST_F(GoalsTest, SpringStepsTowardsTheCentre)
{
    const sFloatRect rect{100.0f, 100.0f, 10.0f, 10.0f};
    cSpringLoadedLocationGoal goal(&rect, 0.0f, 0.0f, 4.0f, 0.5f);  // damping 2
    EXPECT_EQ(goal.Update(&object, 0.1f), 0);
    // The object moves by the mean of the old and new speed: (0 + 42) / 2 * 0.1 = 2.1.
    EXPECT_NEAR(Place().x, 2.1f, 1e-4f);  // a = 4 * 105 = 420, v' = 42
    EXPECT_NEAR(Place().y, 2.1f, 1e-4f);
    EXPECT_EQ(goal.Update(&object, 0.1f), 0);
    // Again with the mean speed: 2.1 + (42 + 74.76) / 2 * 0.1 = 7.938.
    EXPECT_NEAR(Place().x, 7.938f, 1e-3f);  // a = 4 * 102.9 - 2 * 42, v' = 74.76
}

TEST_F(GoalsTest, SpringFinishesInsideItsRectangleEvenAnEmptyOne)
{
    // The object starts at (0, 0), which is already inside this rectangle, so the first Update
    // finishes.
    const sFloatRect around{-5.0f, -5.0f, 10.0f, 10.0f};
    EXPECT_EQ(cSpringLoadedLocationGoal(&around, 0.0f, 0.0f, 4.0f, 0.5f).Update(&object, 0.1f), 2);

    const sFloatRect empty{50.0f, 20.0f, 0.0f, 0.0f};
    cSpringLoadedLocationGoal goal(&empty, 0.0f, 0.0f, 50.0f, 1.0f);
    int steps = 0;
    // The limit of 600 steps, ten seconds of game time, keeps the loop from running forever if the
    // spring does not settle.
    while (goal.Update(&object, 1.0f / 60.0f) == 0 && steps < 600)
        ++steps;
    EXPECT_LT(steps, 600);
    EXPECT_NEAR(Place().x, 50.0f, 1.0f);
    EXPECT_NEAR(Place().y, 20.0f, 1.0f);
}

TEST_F(GoalsTest, OrbitChoosesItsSideByQuadrant)
{
    const sFloatRect rect{0.0f, 0.0f, 100.0f, 50.0f};
    struct Case
    {
        float x, y;
        int side;
    };
    // The rectangle's centre is (50, 25), and each point lies in a different quarter around it. A
    // new agent is made for each point, and a step of zero time is enough for it to choose.
    for (const Case& c : {Case{90, 45, 0}, Case{10, 5, 1}, Case{10, 45, 2}, Case{90, 5, 3}}) {
        cOrbitRectangleAgent orbit(&rect, 10.0f);
        Place().x = c.x;
        Place().y = c.y;
        orbit.Update(&object, 0.0f);
        EXPECT_EQ(orbit.Side(), c.side) << c.x << "," << c.y;
    }
}

TEST_F(GoalsTest, OrbitGoesRoundCounterClockwise)
{
    const sFloatRect rect{0.7f, 0.2f, 100.9f, 50.5f};  // becomes (0, 0, 100.1, 50.1)
    cOrbitRectangleAgent orbit(&rect, 100.0f);
    Place().x = 100.0f;
    Place().y = 45.0f;
    struct Corner
    {
        int side;
        float x, y;
    };
    std::vector<Corner> corners;
    // Forty steps of 0.125 s at speed 100 allow up to 500 units, more than one lap of about 300,
    // so all four corners come up.
    for (int step = 0; step < 40; ++step) {
        const int side = orbit.Side();
        EXPECT_EQ(orbit.Update(&object, 0.125f), 0);
        // A change from a negative side is the first choice of a side and not a turn at a corner,
        // so it is left out.
        if (orbit.Side() != side && side >= 0)
            corners.push_back({orbit.Side(), Place().x, Place().y});
    }
    // The loop below reads four entries, so the test has to stop here if there are fewer.
    ASSERT_GE(corners.size(), 4u);
    // From (100, 45) the path runs to y 0, then to x 0, to y 50 and back to x 100, which is
    // counter-clockwise when y grows downwards.
    const Corner expected[] = {{3, 100, 0}, {1, 0, 0}, {2, 0, 50}, {0, 100, 50}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(corners[i].side, expected[i].side) << i;
        EXPECT_EQ(corners[i].x, expected[i].x) << i;
        EXPECT_EQ(corners[i].y, expected[i].y) << i;
    }
}

TEST_F(GoalsTest, SemaphoresOnOneClockWakeOneDelayApart)
{
    SetGameTimeMsForTests(1000);
    // Each constructor takes the later of this value and the clock as its wake-up time, then
    // stores that time plus its delay here. With the clock at 1000 the value goes from 0 to 1500,
    // 2000 and 2500.
    unsigned shared = 0;
    cTimeDelayedSemaphoreTask first(&shared, 0.5f);
    cTimeDelayedSemaphoreTask second(&shared, 0.5f);
    cTimeDelayedSemaphoreTask third(&shared, 0.5f);
    EXPECT_EQ(first.WakeUpTime(), 1000u);
    EXPECT_EQ(second.WakeUpTime(), 1500u);
    EXPECT_EQ(third.WakeUpTime(), 2000u);
    EXPECT_EQ(shared, 2500u);
    EXPECT_EQ(first.Update(&bare, 0.0f), 2);
    SetGameTimeMsForTests(1499);
    // One millisecond early still waits; reaching the exact time is enough to wake.
    EXPECT_EQ(second.Update(&bare, 0.0f), 0);
    SetGameTimeMsForTests(1500);
    EXPECT_EQ(second.Update(&bare, 0.0f), 2);
    // A clock left in the past restarts from now.
    SetGameTimeMsForTests(9000);
    EXPECT_EQ(cTimeDelayedSemaphoreTask(&shared, 0.25f).WakeUpTime(), 9000u);
    EXPECT_EQ(shared, 9250u);
    // The clock is shared by the whole test program, so later tests would otherwise start at 9000.
    SetGameTimeMsForTests(0);
}

TEST_F(GoalsTest, SetModelTaskSwitchesTheModelAndResetsTheAnimation)
{
    cFakeModel walk("GoalsTest.Walk", 8.0f, 8.0f);
    cFakeModel run("GoalsTest.Run", 8.0f, 8.0f);
    InitGraphicsModels();
    RegisterGraphicsModel(&walk);
    RegisterGraphicsModel(&run);
    // SetModel takes over a reference and does not add its own, so one is added for it. The count
    // is then 3 for creator, registry and render, and drops to 2 when the render changes to the
    // other model.
    walk.AddRef();
    Render().SetModel(&walk);
    Render().ModelState().time = 3.0f;

    EXPECT_EQ(cSetModelTask(walk.Name(), 1, 2.0f).Update(&object, 0.1f), 2);  // already that model
    EXPECT_EQ(Render().ModelState().time, 3.0f);

    // With this flag only the model changes; the animation time stays at 3.
    EXPECT_EQ(cSetModelTask(run.Name(), SET_MODEL_KEEP_STATE, 2.0f).Update(&object, 0.1f), 2);
    EXPECT_EQ(Render().Model(), &run);
    EXPECT_EQ(walk.references, 2);
    EXPECT_EQ(Render().ModelState().time, 3.0f);
    EXPECT_TRUE(Render().State().dirty);

    EXPECT_EQ(cSetModelTask(walk.Name(), MODEL_PLAY_ONCE, 2.0f).Update(&object, 0.1f), 2);
    EXPECT_EQ(Render().Model(), &walk);
    EXPECT_EQ(Render().ModelState().flags, MODEL_PLAY_ONCE);
    EXPECT_EQ(Render().ModelState().time, 0.0f);
    EXPECT_EQ(Render().State().animationRate, 2.0f);
    // The object outlives the two local models, so its render must let go of them before they are
    // destroyed.
    Render().SetModel(nullptr);
    ReleaseGraphicsModels();
    EXPECT_EQ(walk.references, 1);
    EXPECT_EQ(run.references, 1);
}

TEST_F(GoalsTest, LayerAndPulseTasks)
{
    EXPECT_EQ(cSetLayerTask(8.5f).Update(&object, 0.1f), 2);
    EXPECT_EQ(Render().ModelState().depth, 8.5f);
    EXPECT_TRUE(Render().State().dirty);

    Render().ModelState().color = {1.0f, 0.2f, 0.3f, 0.4f};
    // The values fit alpha = (1 + cos(pi * t)) / 2, which is 0.5 after 0.5 s and 0 after 1 s. The
    // task keeps returning 0, and red is left alone.
    cPulseTask pulse(GetPi(), 0.0f);
    EXPECT_EQ(pulse.Update(&object, 0.5f), 0);
    EXPECT_NEAR(Render().ModelState().color.a, 0.5f, 1e-6f);
    EXPECT_EQ(pulse.Update(&object, 0.5f), 0);
    EXPECT_NEAR(Render().ModelState().color.a, 0.0f, 1e-6f);
    EXPECT_EQ(Render().ModelState().color.r, 0.2f);
}

TEST_F(GoalsTest, MissingComponentEndsGoalsAtOnceAndIdlesTheOthers)
{
    const float target[2] = {10.0f, 10.0f};
    const sColorARGB color{};
    const sFloatRect rect{0.0f, 0.0f, 10.0f, 10.0f};
    std::unique_ptr<IObjectAgent> finishing[] = {
        std::unique_ptr<IObjectAgent>(CreateLocationGoal(target, 1.0f, EASE_LINEAR)),
        std::unique_ptr<IObjectAgent>(CreateAlphaColorGoal(&color, 1.0f, EASE_LINEAR)),
        std::unique_ptr<IObjectAgent>(CreateScaleGoal(2.0f, 1.0f, EASE_LINEAR)),
        std::make_unique<cSpringLoadedLocationGoal>(&rect, 0.0f, 0.0f, 1.0f, 1.0f),
        std::make_unique<cSetModelTask>(InternName("GoalsTest.Any"), 0, 1.0f),
        std::make_unique<cSetLayerTask>(1.0f),
    };
    // A 2 lets the owning object drop an agent that has nothing to work on. The orbit and the
    // pulse below return 0 instead and stay.
    for (auto& agent : finishing)
        EXPECT_EQ(agent->Update(&bare, 0.1f), 2);
    EXPECT_EQ(cOrbitRectangleAgent(&rect, 5.0f).Update(&bare, 0.1f), 0);
    EXPECT_EQ(cPulseTask(1.0f, 0.0f).Update(&bare, 0.1f), 0);
}
}
