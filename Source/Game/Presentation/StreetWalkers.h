#pragma once
// Street walkers: small figures that travel the roads between connected cities while the player
// explores. The portrayal's pump drives them, and the barbarian path while troops gather, every frame.

#include "Objects/ObjectAgent.h"
#include "Objects/SpriteObject.h"
#include "Util/Geometry.h"

class IZarunGame;
class IZarunGameRenderer;

constexpr int kMaxStreetWalkers = 100;

// The descriptor of an ambient sprite: a model at a point, at a scale and depth.
sSpriteDesc ModelSpriteDesc(float x, float y, const char* modelName, float scale, float depth);

// Every frame, from the portrayal's update: walkers every half second while exploring, the barbarian
// path every 0.2 s while troops gather.
void UpdateStreetWalkers(float dt);
// Walkers leave from every city that others are connected to, the more the more cities in its set.
void SpawnStreetWalkers();
// The walker's object id; 0 when none was made (kMaxStreetWalkers already live).
int CreateStreetWalker(sPoint cell);

// Walks from its start city one cell at a time along its connected set, never straight back and never
// towards the start, until it reaches another city.
class cStreetWalkerAgent final : public IObjectAgent
{
public:
    cStreetWalkerAgent();
    ~cStreetWalkerAgent() override;
    cStreetWalkerAgent(const cStreetWalkerAgent&) = delete;
    cStreetWalkerAgent& operator=(const cStreetWalkerAgent&) = delete;

    int Update(IObject* object, float dt) override;

    static int LiveCount() { return s_liveCount; }
    // -1 when the step leaves the start's set; else 2 for a new cell plus 1 when it does not lead back
    // towards the start.
    int ScoreStep(sPoint step) const;

private:
    int ChooseStep(IObject* object);

    sPoint m_start{-1, -1};
    sPoint m_previous{-1, -1};
    sPoint m_current{-1, -1};
    IZarunGame* m_game;
    IZarunGameRenderer* m_renderer;

    static int s_liveCount;
};
