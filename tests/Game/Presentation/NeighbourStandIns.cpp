// Weak stand-ins for the functions the presentation calls on its neighbours: the real ones win when they
// are linked in.

#include "NeighbourStandIns.h"

#include <string>

#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/AnimationTasks.h"
#include "Game/Presentation/ShellServices.h"
#include "Game/Presentation/ZarunPortrayal.h"
#include "Objects/ObjectAgent.h"
#include "Util/InternedName.h"

// One record, built on first use, serves the whole program and keeps its contents from test to
// test until emptied.
sStandInCalls& StandInCalls()
{
    static sStandInCalls calls;
    return calls;
}

__attribute__((weak)) void SetGameCursor(int cursorId)
{
    StandInCalls().cursors.push_back(cursorId);
}

__attribute__((weak)) bool GetOptionFlag(unsigned mask)
{
    // With the default options of 0x4 only masks that include that bit give true.
    return (StandInCalls().options & mask) != 0;
}

__attribute__((weak)) int ResetIdleCountdown()
{
    ++StandInCalls().idleResets;
    return 0;
}

__attribute__((weak)) void SetQuitDialogKind(int kind)
{
    StandInCalls().quitDialogKinds.push_back(kind);
}

__attribute__((weak)) void OpenPopupMenu()
{
    ++StandInCalls().popupMenus;
}

__attribute__((weak)) void ShowPendingStory()
{
    ++StandInCalls().pendingStories;
}

__attribute__((weak)) int SaveGameFile(const char* path)
{
    // The path is copied into the record and no file is written; the result is 0 in any case.
    StandInCalls().savedGames.emplace_back(path);
    return 0;
}

__attribute__((weak)) std::string GetCurrentAutosavePath()
{
    return "autosave.dat";
}

__attribute__((weak)) int DeleteCurrentAutosave()
{
    ++StandInCalls().autosavesDeleted;
    return 0;
}

__attribute__((weak)) const char* GetZarunGameEventType()
{
    // Interning gives one pointer per name, so the type can be compared by address.
    static const char* const type = InternName("ZarunGameEvent");
    return type;
}

namespace
{
class cDelayStandIn : public IObjectAgent
{
public:
    explicit cDelayStandIn(float seconds) : m_seconds(seconds) {}
    int Update(IObject*, float dt) override
    {
        m_seconds -= dt;
        // A delay of 0.5 with steps of 0.25 finishes on the second update, when nothing is left; a
        // delay of zero finishes on the first.
        return m_seconds > 0.0f ? 0 : AGENT_FINISHED;
    }

private:
    float m_seconds;
};
} // namespace

__attribute__((weak)) IObjectAgent* CreateTimeDelayTask(float seconds)
{
    return new cDelayStandIn(seconds);
}
