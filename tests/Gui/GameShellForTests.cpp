/*
 * Holds the resource manager and the sound service that tests set and other code fetches; both
 * pointers are borrowed and start out null.
 */
#include "GameShellForTests.h"

namespace
{
IResourceManager* g_resourceManager = nullptr;
IZarunSound* g_gameSound = nullptr;
}

void SetResourceManagerForTests(IResourceManager* manager)
{
    g_resourceManager = manager;
}

void SetGameSoundForTests(IZarunSound* sound)
{
    g_gameSound = sound;
}

IResourceManager* GetResourceManager()
{
    return g_resourceManager;
}

IZarunSound* GetGameSound()
{
    return g_gameSound;
}
