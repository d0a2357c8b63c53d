#pragma once
// Technology sprites: the mined technology waiting in its box, flying to its slot when it is acquired,
// the map technology's mark on the tiles it reveals, and the small sprites that flash in battles when a
// technology helped a side.

#include "Objects/ObjectAgent.h"
#include "Util/Geometry.h"

// The model of a technology sprite; null for a key without one.
const char* GetTechSpriteModelName(int key);
// The technology's sprite in the technology box; its object id, 0 when none could be made.
int CreateTechSprite(int key);
// Where an acquired technology rests below the mining bar.
sVector2 GetTechSlotPosition(int key);
// The map technology's mark on a tile it revealed.
int ShowMapTechTile(sPoint cell);
// After a defenders' round: a sprite for every technology that made a hit or a deflection of the round.
void ShowTechBattleEffects();
// A technology sprite that rises and fades in the box for the duration, with its sound.
int ShowTechEffect(int key, const sFloatRect& box, float duration);
// The box around the barbarian king; all zero when there is none.
sFloatRect GetBarbarianKingBox();

// The technology in the box flies to its slot when it is acquired; the scarab power leaves at once.
class cTechSpriteAgent final : public IObjectAgent
{
public:
    explicit cTechSpriteAgent(int key) : m_key(key) {}
    int HandleMessage(IObject* object, const sObjectMessage* message) override;

private:
    int m_key;
};
