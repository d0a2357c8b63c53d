#pragma once
// The plagues that strike turn by turn: darkness over explored land, locusts on the fields, and the
// vermin of one city that spread along its roads.

#include "Game/Rules/BuiltInVariant.h"
#include "Objects/ObjectAgent.h"
#include "Util/Geometry.h"

class cTileMap;

// Every explored tile falls back into darkness ten moves after it was played.
class DarknessPlagueVariant final : public Variant::cBuiltInVariant<DarknessPlagueVariant>
{
public:
    static constexpr const char* kName = "DarknessPlague";
};

// The moves the darkness follows, ten back, in the level's variant data.
inline constexpr int kDarknessDelay = 10;

// Fields decay when exploration starts and, rarely, at every turn.
class LocustPlagueVariant final : public Variant::cBuiltInVariant<LocustPlagueVariant>
{
public:
    static constexpr const char* kName = "LocustPlague";
};

// Desert with a city in its 3 x 3 block.
bool IsLocustField(const cTileMap& map, int x, int y);
// The draw at or above which a field decays: half of the fields survive halfLife draws.
float GetLocustDecayThreshold(int halfLife);
// Every field decays with the chance of the half-life; one draw per field in row order.
void DecayLocustFields(IMutableZarunGame* game, int halfLife);

// One city carries flies or frogs that spread along its roads and that the barbarians avoid.
class PlagueVariant final : public Variant::cBuiltInVariant<PlagueVariant>
{
public:
    static constexpr const char* kName = "Plague";

    // A step onto a plagued tile costs 5000 more.
    int AdjustPathCost(IMutableZarunGame* game, sPoint from, sPoint to, int cost) override;

    // The plague city, kept in the first two words of the level's variant data; (-1, -1) for none.
    static sPoint GetPlagueCity(IMutableZarunGame* game);
};

// The city gets the plague mark, room for 10 people and a swarm around it; nothing for a tile already
// marked or outside the map.
void InfectPlagueCity(IMutableZarunGame* game, int x, int y);

// The vermin swarming around an infected city.
inline constexpr int kPlagueVerminCount = 25;

// Circles a centre on a squashed ellipse for ever.
class cPlagueFlyTask final : public IObjectAgent
{
public:
    static constexpr float kSquash = 0.3f;

    cPlagueFlyTask(sVector2 centre, sVector2 offset, float angularSpeed)
        : m_centre(centre), m_offset(offset), m_angularSpeed(angularSpeed)
    {
    }
    int Update(IObject* object, float dt) override;

private:
    sVector2 m_centre;
    sVector2 m_offset;      // the starting position relative to the centre
    float m_angularSpeed;   // radians per second
    float m_angle = 0.0f;
    float m_squash = kSquash;
};
