#pragma once
// The in-game mode as the game shell sees it: an app mode made at start-up, set up once after loading and
// shut down at exit.

#include "Engine/AppMode.h"

class IZarunGameMode : public IAppMode
{
public:
    // After loading. Returns 0.
    virtual int Init() = 0;
    virtual void Shutdown() = 0;
};
