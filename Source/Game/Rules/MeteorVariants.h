#pragma once
// Meteors that strike explored land: every tenth turn (or on the turns a level script names), or whenever
// the player acquires a technology. A strike ruins the tile, destroys its landmark and roads, and plays a
// falling meteor whose landing shows the ruin.

#include "Game/Rules/BuiltInVariant.h"
#include "Objects/ObjectAgent.h"
#include "Util/Geometry.h"

class IRandomNumberStream;

class MeteorVariant final : public Variant::cBuiltInVariant<MeteorVariant>
{
public:
    static constexpr const char* kName = "Meteor";
};

class AngryGodsVariant final : public Variant::cBuiltInVariant<AngryGodsVariant>
{
public:
    static constexpr const char* kName = "AngryGods";
};

// A revealed tile without the plague mark that is not zarun land, each equally likely (one pass in row
// order, one draw per candidate); (-1, -1) when there is none.
sPoint PickMeteorTarget(IMutableZarunGame* game, IRandomNumberStream* random);
// Ruins the tile and shows the falling meteor; nothing outside the map.
void StrikeMeteor(IMutableZarunGame* game, int x, int y);
// The meteor falling onto the cell; the tile's overlay becomes the image when it lands. Without a screen
// to fall on, the image is set at once.
void SpawnMeteor(IMutableZarunGame* game, int x, int y, const char* imageName);
// Up to count strikes on random targets; the strikes stop when no target is left.
void StrikeMeteors(IMutableZarunGame* game, int count);

// Falls with an acceleration of 500 pixels per second squared until it reaches the landing y.
class cFallingMeteorTask final : public IObjectAgent
{
public:
    static constexpr float kAcceleration = 500.0f;

    explicit cFallingMeteorTask(float targetY) : m_targetY(targetY) {}
    int Update(IObject* object, float dt) override;

private:
    float m_velocityX = 0.0f;
    float m_velocityY = 0.0f;
    float m_targetY;
};

// Sets a tile's overlay on the game's current map and has the cell and its neighbours drawn again.
class cSetCustomImageTask final : public IObjectAgent
{
public:
    cSetCustomImageTask(IMutableZarunGame* game, int x, int y, int layer, const char* imageName)
        : m_game(game), m_x(x), m_y(y), m_layer(layer), m_imageName(imageName)
    {
    }
    int Update(IObject* object, float dt) override;

private:
    IMutableZarunGame* m_game;
    int m_x;
    int m_y;
    int m_layer;
    const char* m_imageName;  // interned
};

// Plays a sound of the game's sound service, by id when the id is 0 or more, else by name; finishes at
// once.
class cPlayGameSoundTask final : public IObjectAgent
{
public:
    cPlayGameSoundTask(const char* soundName, int soundId) : m_soundName(soundName), m_soundId(soundId) {}
    int Update(IObject* object, float dt) override;

private:
    const char* m_soundName;  // interned, or null
    int m_soundId;            // -1 for none
};
