/*
 * Checks how CreateSprite turns a description into position and render components, and how a
 * sprite with a lifetime fades and leaves its database. Typically a test fills an sSpriteDesc,
 * creates the sprite, commits it and reads its components or the database. The fixture's two fake
 * models count their references, which shows who still holds a model, and TearDown expects both
 * counts back at one.
 */
#include "FakeModel.h"

#include "Objects/ObjectDB.h"
#include "Objects/ObjectPosition.h"
#include "Objects/ObjectRender.h"
#include "Objects/SpriteObject.h"

#include <gtest/gtest.h>

namespace
{
// Finishes once the test says so.
class cGateTask final : public IObjectAgent
{
public:
    explicit cGateTask(const bool& open) : m_open(open) {}
    int Update(IObject*, float) override { return m_open ? 2 : 0; }

private:
    // A reference to the caller's flag, not a copy, so the test can open the gate after adding the
    // task. The flag has to outlive the task.
    const bool& m_open;
};

class SpriteObjectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SelectObjectDB(1);
        // Starting from an empty database makes the object count at the end of a test cover its
        // own sprites alone.
        ASSERT_EQ(GetObjectDB()->DeleteAllObjects(), 0);
        InitGraphicsModels();
        // Registering adds a reference, so `named` stands at two before a test creates a sprite.
        ASSERT_EQ(RegisterGraphicsModel(&named), 0);
    }
    void TearDown() override
    {
        // The objects go first because sprites hold model references; then the registry gives up
        // its own, which leaves just the creator's.
        EXPECT_EQ(GetObjectDB()->DeleteAllObjects(), 0);
        ReleaseGraphicsModels();
        EXPECT_EQ(named.references, 1);
        EXPECT_EQ(given.references, 1);
    }
    int Commit(IObject* object)
    {
        int id = 0;
        return *CommitNewObject(&id, object);
    }

    cFakeModel named{"SpriteObjectTest.Named", 16.0f, 16.0f};
    cFakeModel given{"SpriteObjectTest.Given", 8.0f, 8.0f};
};

TEST_F(SpriteObjectTest, DescriptionAppliesOnlyItsFlaggedFields)
{
    sSpriteDesc desc;
    desc.flags = SPRITE_DESC_POSITION | SPRITE_DESC_RATE;
    desc.x = 40.0f;
    desc.y = 30.0f;
    desc.angle = 1.0f;  // not flagged
    desc.animationRate = 1.5f;
    desc.state.depth = 9.0f;  // not flagged
    IObject* sprite = CreateSprite(&desc);
    ASSERT_NE(sprite, nullptr);
    const sObjectPositionState& place = GetPositionComponent(sprite)->State();
    const sObjectRenderState& look = GetRenderComponent(sprite)->State();
    EXPECT_EQ(place.x, 40.0f);
    EXPECT_EQ(place.y, 30.0f);
    // Unflagged fields keep the sprite's own defaults: angle 0 rather than 1, depth 5 rather than
    // 9.
    EXPECT_EQ(place.angle, 0.0f);
    EXPECT_EQ(look.animationRate, 1.5f);
    EXPECT_EQ(look.modelState.depth, 5.0f);
    EXPECT_EQ(look.model, nullptr);
    EXPECT_TRUE(look.dirty);
    // Committed even with nothing left to check, as an open creation keeps the database locked
    // against purging.
    Commit(sprite);
}

TEST_F(SpriteObjectTest, GivenTimeWinsOverTheCopiedState)
{
    sSpriteDesc desc;
    desc.flags = SPRITE_DESC_STATE | SPRITE_DESC_TIME | SPRITE_DESC_ANGLE;
    desc.state.time = 5.0f;
    desc.state.depth = 2.0f;
    desc.state.flags = MODEL_PLAY_ONCE;
    desc.time = 2.0f;
    desc.angle = 0.25f;
    IObject* sprite = CreateSprite(&desc);
    // The state is copied, but the flagged time of 2 replaces the 5 in it, while depth and flags
    // come through unchanged.
    const sGraphicsModelState& state = GetRenderComponent(sprite)->ModelState();
    EXPECT_EQ(state.time, 2.0f);
    EXPECT_EQ(state.depth, 2.0f);
    EXPECT_EQ(state.flags, MODEL_PLAY_ONCE);
    EXPECT_EQ(GetPositionComponent(sprite)->State().angle, 0.25f);
    Commit(sprite);
}

TEST_F(SpriteObjectTest, GivenModelWinsOverTheNamedOne)
{
    sSpriteDesc desc;
    desc.flags = SPRITE_DESC_MODEL_NAME | SPRITE_DESC_MODEL;
    desc.modelName = named.Name();
    desc.model = &given;
    IObject* sprite = CreateSprite(&desc);
    EXPECT_EQ(GetRenderComponent(sprite)->Model(), &given);
    EXPECT_EQ(given.references, 2);
    EXPECT_EQ(named.references, 2);  // creator and registry: the sprite gave its reference back
    Commit(sprite);
}

TEST_F(SpriteObjectTest, NamedSpriteIsFoundByName)
{
    sSpriteDesc desc;
    desc.flags = SPRITE_DESC_NAME | SPRITE_DESC_MODEL_NAME;
    desc.objectName = InternName("SpriteObjectTest.Pointer");
    desc.modelName = named.Name();
    const int id = Commit(CreateSprite(&desc));
    int found = 0;
    EXPECT_EQ(*GetObjectDB()->FindObjectByName(&found, desc.objectName), id);
    // The creator, the registry and the sprite hold one reference each.
    EXPECT_EQ(named.references, 3);
}

TEST_F(SpriteObjectTest, UncommittedSpriteKeepsItsDatabaseLocked)
{
    IObject* sprite = CreateSprite(nullptr);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(GetObjectDB()->PurgeObjects(nullptr), -1);
    Commit(sprite);
    EXPECT_EQ(GetObjectDB()->PurgeObjects(nullptr), 0);
}

TEST_F(SpriteObjectTest, LifetimeWaitsForTheTasksThenFadesAndDeletes)
{
    sSpriteDesc desc;
    desc.flags = SPRITE_DESC_LIFETIME;
    desc.lifetime = 1.0f;
    IObject* sprite = CreateSprite(&desc);
    bool taskDone = false;
    sprite->AddTask(new cGateTask(taskDone));
    const int id = Commit(sprite);
    IObjectDB* db = GetObjectDB();
    auto alpha = [&] { return GetRenderComponent(sprite)->ModelState().color.a; };

    db->UpdateObjects(0.25f);
    db->UpdateObjects(0.25f);
    EXPECT_EQ(alpha(), 1.0f);
    taskDone = true;
    db->UpdateObjects(0.25f);  // the task ends after the agents ran
    EXPECT_EQ(alpha(), 1.0f);
    // The age counts from the first update after the task's end. With t = age / lifetime the alpha
    // follows 1 - (3t^2 - 2t^3): t = 0.25 gives 1 - (0.1875 - 0.03125) = 0.84375, t = 0.5 gives
    // 0.5 and t = 0.75 gives 0.15625.
    for (const float expected : {0.84375f, 0.5f, 0.15625f}) {
        db->UpdateObjects(0.25f);
        EXPECT_FLOAT_EQ(alpha(), expected);
    }
    EXPECT_TRUE(db->IsObjectAlive(id));
    // The fourth step brings the age to the full lifetime and ends the object. Its memory stays
    // until PurgeObjects, so the sprite can still be asked for its agent below.
    db->UpdateObjects(0.25f);
    EXPECT_FALSE(db->IsObjectAlive(id));
    EXPECT_EQ(sprite->GetAgent(GetEphemeralAgentName()), nullptr);
    EXPECT_EQ(db->PurgeObjects(nullptr), 0);
    EXPECT_EQ(db->GetObjectCount(), 0);
}

TEST_F(SpriteObjectTest, EphemeralObjectWithoutRenderGoesOnTheNextUpdate)
{
    IObject* sprite = CreateSprite(nullptr);
    AddEphemeralAgent(sprite, 10.0f);
    IObjectAgent* first = sprite->GetAgent(GetEphemeralAgentName());
    AddEphemeralAgent(sprite, 5.0f);
    EXPECT_NE(sprite->GetAgent(GetEphemeralAgentName()), first);
    // With no render component there is nothing to fade: the sprite is gone after 0.2 of update
    // time although its lifetime is 5.
    sprite->RemoveComponent(GetRenderComponentName());
    const int id = Commit(sprite);
    GetObjectDB()->UpdateObjects(0.1f);
    EXPECT_TRUE(GetObjectDB()->IsObjectAlive(id));
    GetObjectDB()->UpdateObjects(0.1f);
    EXPECT_FALSE(GetObjectDB()->IsObjectAlive(id));
}
}
