// Weak stand-ins for the functions the presentation calls on its neighbours: the real ones win when they
// are linked in.

#include "NeighbourStandIns.h"

#include <cstring>

#include "Engine/ResourceManager.h"
#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/AnimationTasks.h"
#include "Game/Presentation/ImageFactory.h"
#include "Game/Presentation/ShellServices.h"
#include "Game/Presentation/ZarunPortrayal.h"
#include "Graphics/ImageManager.h"
#include "Objects/ObjectAgent.h"
#include "Util/InternedName.h"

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

__attribute__((weak)) const char* GetZarunGameEventType()
{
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
        return m_seconds > 0.0f ? 0 : AGENT_FINISHED;
    }

private:
    float m_seconds;
};

class cResourcePictureStandIn : public cImageFactory
{
public:
    explicit cResourcePictureStandIn(const char* name) : m_name(InternName(name)) {}
    Image* CreateImage() override
    {
        IResourceManager* resources = GetResourceManager();
        return resources ? resources->GetImage(m_name) : nullptr;
    }

private:
    const char* m_name;
};
} // namespace

__attribute__((weak)) IObjectAgent* CreateTimeDelayTask(float seconds)
{
    return new cDelayStandIn(seconds);
}

// Only the resource pictures ("#name"); the map snapshots need the real renderer.
__attribute__((weak)) cImageFactory* CreatePictureFactory(const char* text)
{
    StandInCalls().pictureTexts.emplace_back(text ? text : "");
    const char* hash = text ? std::strchr(text, '#') : nullptr;
    if (hash == nullptr)
        return nullptr;
    const std::string name(hash + 1, std::strcspn(hash + 1, " \t\r\n"));
    return new cResourcePictureStandIn(name.c_str());
}

__attribute__((weak)) cTileImageFactory::cTileImageFactory(int x, int y, int stormFlag) : m_x(x), m_y(y), m_stormFlag(stormFlag)
{
}

__attribute__((weak)) cTileImageFactory::~cTileImageFactory()
{
    delete m_image;
}

__attribute__((weak)) Image* cTileImageFactory::CreateImage()
{
    if (m_image == nullptr)
        m_image = new Image("Badge", 128, 128);
    return m_image;
}
