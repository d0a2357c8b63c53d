#pragma once
// Rule variants: they answer the game's questions (a level's variant, its map, a horde's path costs) and
// hook its events by name. Each registers itself under its name at start-up.

#include <memory>

#include "Game/Rules/GameEvent.h"
#include "Util/Geometry.h"
#include "Util/HashTable.h"

class IMutableZarunGame;
class cMapGenerator;
struct sGameSettings;
struct sScriptLevel;

// A level's texts; null where there is none.
struct sLevelText
{
    const char* title = nullptr;
    const char* message = nullptr;
};

// The operations other than GetName and HandleEvent behave neutrally unless a variant overrides them.
// Variants are static objects that live until exit; nothing deletes one through this interface.
class IZarunGameVariant
{
public:
    virtual const char* GetName() = 0;
    // Writes two nulls and gives 1 when there is no title.
    virtual int GetTitle(const char** title, const char** abstract);
    virtual int GetLevelText(IMutableZarunGame* game, sLevelText* text);
    virtual int OnNewGame(IMutableZarunGame* game, sGameSettings* settings);
    virtual IZarunGameVariant* ChooseLevelVariant(IMutableZarunGame* game, IZarunGameVariant* current,
                                                  sScriptLevel** scriptLevel);
    // 1 leaves the map to the game's own generators.
    virtual int GenerateMap(IMutableZarunGame* game, cMapGenerator* generator);
    virtual int AdjustPathCost(IMutableZarunGame* game, sPoint from, sPoint to, int cost);
    // EVENT_HANDLED, EVENT_NO_HANDLER or EVENT_CONSUMED; the handler may change any field of the event.
    virtual int HandleEvent(IMutableZarunGame* game, sGameEvent* event) = 0;

protected:
    ~IZarunGameVariant() = default;
};

// Receives the events and questions while no variant is in charge: every event counts as handled.
class cNullVariant : public IZarunGameVariant
{
public:
    const char* GetName() override { return nullptr; }
    int HandleEvent(IMutableZarunGame*, sGameEvent*) override { return EVENT_HANDLED; }

    static cNullVariant* Get();
};

namespace Variant
{
class cGameEventHandler;

// Interned event name to handler; a missing name gives null.
using GameEventMap = cHashTable<const char*, cGameEventHandler*>;

// One static object per variant and event. The constructor enters it into the variant's map under the
// event name (a later handler for the same name replaces the earlier).
class cGameEventHandler
{
public:
    cGameEventHandler(const char* eventName, GameEventMap& map);

    // Reads and changes the event through the event pointer; sets the result to EVENT_CONSUMED to keep
    // the event out of the log.
    virtual void Handle() = 0;

    const char* eventName;
    IMutableZarunGame* game = nullptr;
    sGameEvent* event = nullptr;
    int result = EVENT_HANDLED;

protected:
    ~cGameEventHandler() = default;
};

// The base of every rule variant: events go to the handlers of its event map.
class cBaseGameVariant : public IZarunGameVariant
{
public:
    int HandleEvent(IMutableZarunGame* game, sGameEvent* event) override;
    // Each variant returns its own map, a function-local static made on first use.
    virtual GameEventMap& GetEventMap() = 0;

protected:
    ~cBaseGameVariant() = default;
};
} // namespace Variant

// Interned variant name to variant.
class cVariantRegistry
{
public:
    // 1 when the name is taken (or null), and nothing changes; else 0.
    int Register(IZarunGameVariant* variant);
    // Null while nothing is registered and for an absent name.
    IZarunGameVariant* Find(const char* internedName) const;

private:
    std::unique_ptr<cHashTable<const char*, IZarunGameVariant*>> m_variants;
};

// The program's registry, which the built-in variants fill during static initialisation.
int RegisterGameVariant(IZarunGameVariant* variant);
IZarunGameVariant* FindGameVariant(const char* internedName);

// The interned "BonusLevel", by which the bonus-level variant is found and recognised.
const char* GetBonusLevelVariantName();
