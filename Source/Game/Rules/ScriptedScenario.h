#pragma once
// Level scripts ".\Scripts\%s.xml": scenarios and variant sets, which are variants too.

class IZarunGameVariant;
struct sGameSettings;
struct sMapParams;
struct sScriptLevel;

// The scenario of that name, loaded on first use; null when there is no such script.
IZarunGameVariant* LoadScriptedScenario(const char* name);
// The variant set of that name, loaded on first use; null when there is no such script.
IZarunGameVariant* LoadScriptedVariantSet(const char* name);

// A scripted level's game parameters over the level settings.
void ApplyScriptLevelSettings(const sScriptLevel& level, sGameSettings& settings);
// A scripted level's map overrides over the map parameters.
void ApplyScriptLevelMapParams(const sScriptLevel& level, sMapParams& params);
