#pragma once
// Minions: the small sprites that show crowds on the map (the followers around the scarab king, the
// barbarian horde around the barbarian king, a battle's soldiers). Each stands for a count: the value the
// crowd must fall to for this sprite to leave. Their agents keep them in formation around their anchor
// with a damped spring, scale them down as the crowd grows and pair soldiers with barbarians in battle.

#include <deque>

#include "Objects/ObjectAgent.h"
#include "Util/Geometry.h"
#include "Util/HashTable.h"

class IGraphicsModel;
class IObject;
class cObjectRender;
struct sObjectPositionState;

enum eMinionType : int
{
    MINION_FOLLOWER = 0,
    MINION_BARBARIAN = 1,
    MINION_SOLDIER = 2,
};

inline constexpr int kMinionTypes = 3;
inline constexpr int kFormationSides = 4;

// Shared by every minion; the per-frame counters are reset at the start of each portrayal update, so
// formation and scaling use the counts of the previous frame.
struct sMinionState
{
    int sideCounts[kFormationSides] = {};  // 0 up, 1 down, 2 right, 3 left
    int lastFrameCounts[kMinionTypes] = {};
    int frameCounts[kMinionTypes] = {};
    int surplusCounts[kMinionTypes] = {};
    cHashTable<int, int> pairs;  // object id <-> opponent's object id
    std::deque<int> waiting[kMinionTypes];  // object ids waiting for an opponent, by type
};

sMinionState& GetMinionState();

// The opposing type: barbarians for followers and soldiers, soldiers for barbarians.
int GetOpposingMinionType(int type);

class cMinionAgent : public IObjectAgent
{
public:
    cMinionAgent(int type, int count) : m_count(count), m_type(type) {}
    int Update(IObject* object, float dt) override;
    int HandleMessage(IObject* object, const sObjectMessage* message) override;

    virtual void Steer(IObject* object, sObjectPositionState& position, float dt);
    virtual void UpdateRenderState(cObjectRender& render);
    // The place in the formation relative to the target, for a minion at offset d from it.
    virtual sVector2 GetFormationOffset(const sVector2& d);
    // False when there is nothing to steer towards.
    virtual bool GetTargetPosition(IObject* object, sVector2* target);

    int Count() const { return m_count; }
    int Type() const { return m_type; }

protected:
    // Steering, render state and this frame's count, as every minion does each frame.
    int UpdateInFormation(IObject* object, float dt);
    // The anchor object of the type.
    bool GetAnchorPosition(sVector2* anchor) const;

    int m_count;
    sVector2 m_velocity{0.0f, 0.0f};  // pixels per second
    int m_type;
};

enum eBattleMinionState : int
{
    MINION_GATHER = 0,
    MINION_FIGHT = 1,
    // Left over beyond the other side's number: attacks the enemy's home.
    MINION_SURPLUS = 2,
};

class cBarbarianMinionAgent : public cMinionAgent
{
public:
    cBarbarianMinionAgent(int count, int type);
    int Update(IObject* object, float dt) override;
    int HandleMessage(IObject* object, const sObjectMessage* message) override;
    void UpdateRenderState(cObjectRender& render) override;
    sVector2 GetFormationOffset(const sVector2& d) override;
    bool GetTargetPosition(IObject* object, sVector2* target) override;
    // The place this side defends or attacks.
    virtual sVector2 GetHomePosition();

    int State() const { return m_state; }

protected:
    // The paired opponent's object id, pairing with a waiting one when needed; 0 for none.
    int FindOpponent();
    bool GetObjectPosition(int id, sVector2* position) const;

    sVector2 m_homeOffset{0.0f, 0.0f};
    int m_fightingId = 0;
    bool m_near = false;
    int m_state = MINION_GATHER;
    sVector2 m_direction{0.0f, 0.0f};
};

class cSoldierMinionAgent final : public cBarbarianMinionAgent
{
public:
    explicit cSoldierMinionAgent(int count) : cBarbarianMinionAgent(count, MINION_SOLDIER) {}
    int HandleMessage(IObject* object, const sObjectMessage* message) override;
    sVector2 GetFormationOffset(const sVector2& d) override;
    bool GetTargetPosition(IObject* object, sVector2* target) override;
    sVector2 GetHomePosition() override;
};

cMinionAgent* CreateMinionAgent(int type, int count);

// Makes a minion of the count at its spawn point in the cell, fading in, and gives its id (0 when the
// sprite cannot be made). Without a model the type's model is taken by name.
int* CreateMinion(int* id, int count, int cellX, int cellY, int type, IGraphicsModel* model);

// Where a minion of count c gathers in the cell: the centre for 0, else one of 16 x 16 places.
sVector2 GetCrowdSpawnPoint(int count, int cellX, int cellY);

// Once per frame, before any minion is updated.
void BeginMinionFrame(float dt);

// (s x, s y) plus a point at distance 10 s in a random direction.
sVector2 RandomJitter(float scale, float x, float y);
