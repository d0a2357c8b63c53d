/*
 * Supplies the neutral answers of a rule variant, the dispatch of events to handlers and the
 * registry of variants by name. An event goes from HandleEvent through the variant's own map to at
 * most one handler, whose result returns to the caller. Both tables are filled and searched with
 * interned names.
 */
#include "Game/Rules/GameVariant.h"

#include "Util/InternedName.h"

int IZarunGameVariant::GetTitle(const char** title, const char** abstract)
{
    *title = nullptr;
    *abstract = nullptr;
    return 1;
}

int IZarunGameVariant::GetLevelText(IMutableZarunGame*, sLevelText* text)
{
    text->title = nullptr;
    text->message = nullptr;
    return 1;
}

int IZarunGameVariant::OnNewGame(IMutableZarunGame*, sGameSettings*)
{
    return 0;
}

IZarunGameVariant* IZarunGameVariant::ChooseLevelVariant(IMutableZarunGame*, IZarunGameVariant* current,
                                                         sScriptLevel**)
{
    // Neutral means keeping the current variant; the script level pointer stays as the caller set
    // it.
    return current;
}

int IZarunGameVariant::GenerateMap(IMutableZarunGame*, cMapGenerator*)
{
    return 1;
}

int IZarunGameVariant::AdjustPathCost(IMutableZarunGame*, sPoint, sPoint, int cost)
{
    return cost;
}

cNullVariant* cNullVariant::Get()
{
    static cNullVariant instance;
    return &instance;
}

namespace Variant
{
cGameEventHandler::cGameEventHandler(const char* name, GameEventMap& map) : eventName(InternName(name))
{
    // The key is the interned member, not the raw parameter, so that it matches the interned name
    // an event carries.
    map.Set(eventName, this);
}

int cBaseGameVariant::HandleEvent(IMutableZarunGame* game, sGameEvent* event)
{
    cGameEventHandler* handler = GetEventMap().Get(event->name);
    if (handler == nullptr)
        return EVENT_NO_HANDLER;
    handler->game = game;
    handler->event = event;
    // The handler object is reused for every event, so without this reset an earlier
    // EVENT_CONSUMED would carry over.
    handler->result = EVENT_HANDLED;
    handler->Handle();
    return handler->result;
}
} // namespace Variant

int cVariantRegistry::Register(IZarunGameVariant* variant)
{
    const char* name = variant->GetName();
    if (name == nullptr)
        return 1;
    // The table is made at the first valid registration; until then the pointer is null, which
    // Find checks.
    if (!m_variants)
        m_variants = std::make_unique<cHashTable<const char*, IZarunGameVariant*>>();
    // The first variant under a name stays, so this test must come before Set.
    if (m_variants->Contains(name))
        return 1;
    m_variants->Set(name, variant);
    return 0;
}

IZarunGameVariant* cVariantRegistry::Find(const char* internedName) const
{
    return m_variants ? m_variants->Get(internedName) : nullptr;
}

namespace
{
cVariantRegistry& ProgramRegistry()
{
    // Being local to the function, the registry is constructed at the first call, so static
    // initialisers in other source files can register in whatever order they run.
    static cVariantRegistry registry;
    return registry;
}
} // namespace

int RegisterGameVariant(IZarunGameVariant* variant)
{
    return ProgramRegistry().Register(variant);
}

IZarunGameVariant* FindGameVariant(const char* internedName)
{
    return ProgramRegistry().Find(internedName);
}

const char* GetBonusLevelVariantName()
{
    static const sInternedName name("BonusLevel");
    return name;
}
