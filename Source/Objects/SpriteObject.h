#pragma once
// Sprite objects: objects of the species "Sprite" (a "Position" and a "Render" component), made in one
// call from a descriptor whose flag bits say which of its fields to apply, and optionally given a lifetime
// after which they fade out and delete themselves.

#include "Gui/GraphicsModel.h"
#include "Objects/ObjectAgent.h"
#include "Objects/ObjectSpecies.h"

constexpr unsigned SPRITE_DESC_POSITION = 0x01;
constexpr unsigned SPRITE_DESC_ANGLE = 0x02;
constexpr unsigned SPRITE_DESC_MODEL_NAME = 0x04;
constexpr unsigned SPRITE_DESC_MODEL = 0x08;
constexpr unsigned SPRITE_DESC_STATE = 0x10;
constexpr unsigned SPRITE_DESC_RATE = 0x20;
constexpr unsigned SPRITE_DESC_NAME = 0x40;
constexpr unsigned SPRITE_DESC_LIFETIME = 0x80;
constexpr unsigned SPRITE_DESC_TIME = 0x100;

struct sSpriteDesc
{
    unsigned flags = 0;
    float x = 0.0f;
    float y = 0.0f;
    float angle = 0.0f;                  // radians
    const char* modelName = nullptr;     // interned
    IGraphicsModel* model = nullptr;     // the sprite takes a reference of its own
    sGraphicsModelState state;
    float animationRate = 0.0f;
    float time = 0.0f;                   // seconds
    const char* objectName = nullptr;    // interned
    float lifetime = 0.0f;               // seconds
};

// The species "Sprite": a default position and a default render.
class cSpriteSpecies final : public cObjectSpecies
{
public:
    cSpriteSpecies();
};

// A new, locked sprite object of the current database, or null; the caller finishes it and commits it.
IObject* CreateSprite(const sSpriteDesc* desc);
// CommitObject on the current database.
int* CommitNewObject(int* id, IObject* object);

// Waits until its object has no tasks left, then fades the render's alpha to 0 over its lifetime
// (smoothstep) and deletes the object.
class cEphemeralAgent final : public IObjectAgent
{
public:
    explicit cEphemeralAgent(float lifetime) : m_lifetime(lifetime) {}
    int Update(IObject* object, float dt) override;

private:
    float m_lifetime;
    float m_remaining = 0.0f;
    float m_startAlpha = 0.0f;
    bool m_started = false;
};

// Sets a new ephemeral agent under "Ephemeral", replacing an earlier one.
void AddEphemeralAgent(IObject* object, float lifetime);
const char* GetEphemeralAgentName();

// Registers the frame-list models of the game's effects: "zap", "bang", "smoke" and "miner_dig". Whether an
// effect loops is decided where it is drawn (MODEL_PLAY_ONCE of its state).
void PreloadSpriteModels();
