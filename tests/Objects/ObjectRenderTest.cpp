/*
 * Checks how a render finds its model and how the default agent draws it and decides when it is
 * dirty. Attaching the render looks the model up by name and takes a reference. Drawing records
 * the place on the position, and later updates compare the current place with that record. The
 * fake model's reference count and list of draws show the results.
 */
#include "FakeModel.h"

#include "Objects/Object.h"
#include "Objects/ObjectPosition.h"
#include "Objects/ObjectRender.h"
#include "Util/Geometry.h"

#include <gtest/gtest.h>

namespace
{
TEST(ObjectPosition, MovedBeyondAPixelOrADegree)
{
    struct Case
    {
        float x, y, angleDegrees;
        bool moved;
    };
    // The pixel limit itself does not count: 1 stays and 1.01 moves, in either direction.
    const Case cases[] = {
        {1.0f, 0.0f, 0.0f, false}, {1.01f, 0.0f, 0.0f, true}, {0.0f, -1.0f, 0.0f, false},
        {0.0f, -1.5f, 0.0f, true}, {0.0f, 0.0f, 0.9f, false}, {0.0f, 0.0f, 1.1f, true},
    };
    for (const Case& c : cases) {
        cObjectPosition position;
        // The last three values are the place last drawn, all zero here, so the first three are
        // the distances moved.
        position.State() = {c.x, c.y, c.angleDegrees * GetPi() / 180.0f, 0.0f, 0.0f, 0.0f};
        EXPECT_EQ(position.HasMoved(), c.moved) << c.x << " " << c.y << " " << c.angleDegrees;
    }
}

class ObjectRenderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitGraphicsModels();
        // Must come before a render is attached, because the model is looked up at that moment.
        ASSERT_EQ(RegisterGraphicsModel(&model), 0);
    }
    void TearDown() override { ReleaseGraphicsModels(); }

    cObjectRender* AddRender(const char* modelName)
    {
        auto* render = new cObjectRender;
        // Set before AddComponent, which attaches the render and so uses the name.
        render->Properties().modelName = modelName;
        object.AddComponent(render);
        return render;
    }
    cObjectPosition* AddPosition(float x, float y)
    {
        auto* position = new cObjectPosition;
        position->State().x = x;
        position->State().y = y;
        object.AddComponent(position);
        return position;
    }

    // Declared before the object so that it is destroyed after it; the render may still hold a
    // reference when TearDown has finished.
    cFakeModel model{"ObjectRenderTest.Box", 20.0f, 10.0f};
    cObject object{1};
};

TEST_F(ObjectRenderTest, AttachTakesTheModelByNameAndDetachReleasesIt)
{
    cObjectRender* render = AddRender(model.Name());
    EXPECT_EQ(render->Model(), &model);
    EXPECT_EQ(model.references, 3);  // creator, registry, render
    EXPECT_NE(object.GetAgent(GetRenderComponentName()), nullptr);
    object.RemoveComponent(GetRenderComponentName());
    EXPECT_EQ(model.references, 2);
}

TEST_F(ObjectRenderTest, UnknownModelNameLeavesTheRenderWithoutModel)
{
    cObjectRender* render = AddRender(InternName("ObjectRenderTest.Missing"));
    AddPosition(5.0f, 5.0f);
    EXPECT_EQ(render->Model(), nullptr);
    object.Update(0.1f);
    object.Draw();
    EXPECT_TRUE(model.draws.empty());
}

TEST_F(ObjectRenderTest, DefaultAgentDrawsCentredAndRemembersWhereItDrew)
{
    cObjectRender* render = AddRender(model.Name());
    cObjectPosition* position = AddPosition(100.0f, 50.0f);
    position->State().angle = 0.5f;
    render->ModelState().scaleX = 2.0f;
    render->MarkDirty();
    object.Draw();
    ASSERT_EQ(model.draws.size(), 1u);
    EXPECT_EQ(model.draws[0].x, 100.0f);
    EXPECT_EQ(model.draws[0].y, 50.0f);
    EXPECT_EQ(model.draws[0].angle, 0.5f);
    // Scaled by 2 in x only, the 20 by 10 model is 40 by 10, so the corner is at 100 - 20 and 50 -
    // 5. The angle does not change the rectangle.
    EXPECT_EQ(render->State().drawnRect, (sFloatRect{80.0f, 45.0f, 40.0f, 10.0f}));
    EXPECT_FALSE(render->State().dirty);
    EXPECT_EQ(position->State().drawnX, 100.0f);
    EXPECT_EQ(position->State().drawnAngle, 0.5f);
    EXPECT_EQ(model.references, 3);  // the draw's own reference is given back
}

TEST_F(ObjectRenderTest, DefaultAgentMarksMovesAndAdvancesTheAnimation)
{
    cObjectRender* render = AddRender(model.Name());
    cObjectPosition* position = AddPosition(0.0f, 0.0f);
    object.Update(0.5f);
    EXPECT_FALSE(render->State().dirty);
    // Time stays at 0 because a new render does not animate until it is given a rate.
    EXPECT_EQ(render->ModelState().time, 0.0f);
    position->State().x = 2.0f;
    object.Update(0.5f);
    EXPECT_TRUE(render->State().dirty);
    // Clears the flag and records x as 2, so that only the animation can set the flag again below.
    object.Draw();
    render->State().animationRate = 2.0f;
    object.Update(0.25f);
    EXPECT_TRUE(render->State().dirty);
    // 0.25 s at a rate of 2.
    EXPECT_EQ(render->ModelState().time, 0.5f);
}

TEST_F(ObjectRenderTest, DefaultAgentWithoutItsComponents)
{
    AddRender(nullptr);
    // A separate agent, called directly, so that its results can be read: 1 when there is nothing
    // to draw, 2 when the render itself is gone.
    cDefaultRenderAgent agent;
    EXPECT_EQ(agent.Draw(&object), 1);  // no position
    AddPosition(1.0f, 1.0f);
    EXPECT_EQ(agent.Draw(&object), 1);  // no model
    object.RemoveComponent(GetRenderComponentName());
    EXPECT_EQ(agent.Update(&object, 0.1f), 2);
    EXPECT_EQ(agent.Draw(&object), 2);
    object.Update(0.1f);  // the object's own render agent leaves
    EXPECT_EQ(object.GetAgent(GetRenderComponentName()), nullptr);
}
}
