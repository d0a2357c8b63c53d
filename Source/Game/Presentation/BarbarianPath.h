#pragma once
// The barbarian path: while the troop-gathering clock runs out, markers walk the horde's path from its
// cairn through the cities it will visit.

#include "Objects/ObjectAgent.h"

struct sPointList32;

// Seconds left on the gathering clock below which the markers walk, by game type.
float GetBarbarianPathThreshold(int gameType);
// One marker when the clock is low enough and the path starts at a cairn; nothing while the game is paused.
void ShowBarbarianPath();
// A marker at the path's first cell that walks on to cell k, then fades out; its object id.
int CreateBarbarianPathMarker(const sPointList32& path, int k);

// Stops its marker where it is when a battle starts, so that it fades out there.
class cBarbarianPathAgent final : public IObjectAgent
{
public:
    int HandleMessage(IObject* object, const sObjectMessage* message) override;
};
