#pragma once
// Level scripts ".\Scripts\%s.xml": scenarios (root "scenario"), an ordered series of levels with the rules
// for moving on, and variant sets (root "variant_set"), a pool of levels drawn by weight at every level
// start. Both are variants themselves; each kind has one variant object and one script record.

#include <memory>
#include <string>
#include <vector>

#include "Game/Rules/GameSettings.h"
#include "Game/Rules/GameVariant.h"
#include "Game/Rules/MapGenerator.h"
#include "Util/HashTable.h"

// One "level" element of a script.
struct sScriptLevel
{
    sScriptLevel();

    // True and the value when the level has the attribute (looked up without regard to case).
    bool GetAttribute(const char* name, int* value) const;
    // The attribute's value, or the fallback when the level lacks it.
    int GetAttributeOr(const char* name, int fallback) const;

    const char* variant = nullptr;  // interned; null when absent
    cHashTable<const char*, int> attributes{16, 16, 0};  // held in their ranges (GameBounds.cpp)
    sGameSettings overrides;        // words 0 and 1 are -1, words 2 to 20 unset until set
    sMapParams mapOverrides;        // every word -1 (unset) until set, then held in its range
    std::string title;
    std::vector<std::string> messages;  // by repetition; entries no message set are empty
};

// The content of one loaded script.
struct sScript
{
    sScript();

    // 0 when the root element was read to its end, else -1. A failed read leaves the record as it was.
    int Load(const char* path, const char* rootName);
    void Clear();

    // The level at the index, null outside the list.
    sScriptLevel* GetLevel(int index) const;
    int GetLevelCount() const { return static_cast<int>(levels.size()); }
    // The event's message; empty when the script has none.
    const std::string& GetMessage(const char* eventName) const;

    const char* name = nullptr;  // interned name it was loaded under; null when none is loaded
    std::vector<std::unique_ptr<sScriptLevel>> levels;
    sGameSettings overrides;
    cHashTable<const char*, std::string> messages{16, 16, std::string()};
    std::string title;
    std::string abstract;
};

// The scenario's progress words (sGameProgress::scriptCounters).
enum eScriptCounter : int
{
    SCRIPT_COUNTER_LEVEL = 0,   // index of the scenario's current level
    SCRIPT_COUNTER_GLYPHS = 1,  // glyphs won when the current level was last started
    SCRIPT_COUNTER_PLAYS = 2,   // finished plays of the current level counted towards moving on
    SCRIPT_COUNTER_STARTS = 3,  // starts of the current level (levels drawn by a set); the text index
};

// What the two kinds of script share: the record, its name and title, and the game parameters it adds to
// a new game.
class cScriptVariant : public Variant::cBaseGameVariant
{
public:
    const char* GetName() override { return m_script.name; }
    int GetTitle(const char** title, const char** abstract) override;
    // Zeroes the script counters and applies the script's game parameters to the settings.
    int OnNewGame(IMutableZarunGame* game, sGameSettings* settings) override;
    sScript& Script() { return m_script; }

protected:
    cScriptVariant() = default;
    ~cScriptVariant() = default;

private:
    sScript m_script;
};

class cScriptedScenario final : public cScriptVariant
{
public:
    int GetLevelText(IMutableZarunGame* game, sLevelText* text) override;
    IZarunGameVariant* ChooseLevelVariant(IMutableZarunGame* game, IZarunGameVariant* current,
                                          sScriptLevel** scriptLevel) override;
    // Queues the script's message for the event, then lets the event map handle it.
    int HandleEvent(IMutableZarunGame* game, sGameEvent* event) override;
    Variant::GameEventMap& GetEventMap() override { return EventMap(); }

    static Variant::GameEventMap& EventMap();
    static cScriptedScenario& Get();
    static sScript& GetScript() { return Get().Script(); }
};

class cScriptedVariantSet final : public cScriptVariant
{
public:
    int GetLevelText(IMutableZarunGame* game, sLevelText* text) override;
    IZarunGameVariant* ChooseLevelVariant(IMutableZarunGame* game, IZarunGameVariant* current,
                                          sScriptLevel** scriptLevel) override;
    Variant::GameEventMap& GetEventMap() override { return EventMap(); }

    static Variant::GameEventMap& EventMap();
    static cScriptedVariantSet& Get();
    static sScript& GetScript() { return Get().Script(); }
};

// Only names of letters, digits, '_' and '-' name a script: a name from the command line, a saved game
// or a script must not reach outside the Scripts folder.
bool IsValidScriptName(const char* name);

// The scenario of that name, read on first use (the same name again is not read again); null when there
// is no such script or it cannot be read.
IZarunGameVariant* LoadScriptedScenario(const char* name);
// The variant set of that name, likewise.
IZarunGameVariant* LoadScriptedVariantSet(const char* name);

// The level's title and message for the repetition index: the message of that index, else message 0,
// else null when the level has a non-zero "default_message" (the presentation's default), else empty.
void FillScriptLevelText(const sScriptLevel& level, int repetition, sLevelText* text);

// A scripted level's game parameters over the level settings.
void ApplyScriptLevelSettings(const sScriptLevel& level, sGameSettings& settings);
// A scripted level's map overrides (the words 0 or above) over the map parameters.
void ApplyScriptLevelMapParams(const sScriptLevel& level, sMapParams& params);

// "\n" written as a backslash and the letter n becomes a line end; every other character stays.
std::string UnescapeNewlines(const std::string& text);
// Script integers: 1 for a value starting with 'y' or 'Y', else the decimal prefix (0 without digits).
int ConvertScriptFlagInt(const char* value);
// The decimal integer prefix, 0 without digits; clamped to the int range.
int ConvertScriptInt(const char* value);
// The decimal number prefix, 0.0 without one; clamped to the finite float range.
float ConvertScriptFloat(const char* value);
