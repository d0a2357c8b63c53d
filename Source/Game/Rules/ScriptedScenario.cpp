#include "Game/Rules/ScriptedScenario.h"

// Scripts come with the scripted scenarios; until then no name names a script and no level is scripted.
IZarunGameVariant* LoadScriptedScenario(const char*)
{
    return nullptr;
}

IZarunGameVariant* LoadScriptedVariantSet(const char*)
{
    return nullptr;
}

void ApplyScriptLevelSettings(const sScriptLevel&, sGameSettings&)
{
}

void ApplyScriptLevelMapParams(const sScriptLevel&, sMapParams&)
{
}
