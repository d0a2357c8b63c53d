/*
 * Ties the game to the engine's application and window. Each Update takes at most one tick, steps
 * the game with it, then collects the ids of the current mode's objects by depth in m_depthOrder;
 * the following Render merges that list with the GUI elements and empties it, so the two calls
 * work as a pair. SetGameCursor completes entries of the shared cursor table as they are asked for
 * and passes picture and handle to the application. The display options go straight to the
 * application object, whose 2D choice and fallback state decide what they report.
 */
#include "Game/ZarunApplication.h"

#include "Engine/AppMode.h"
#include "Engine/FrameServices.h"
#include "Engine/ResourceManager.h"
#include "Fonts/FontManager.h"
#include "Game/GameServices.h"
#include "Game/Globals/GameGlobals.h"
#include "Game/Rules/IZarunGame.h"
#include "Graphics/ImageManager.h"
#include "Gui/GraphicsModel.h"
#include "Gui/GuiLayout.h"
#include "Objects/ObjectRender.h"
#include "Objects/Sprite.h"
#include "Platform/WindowSystem.h"
#include "Util/InternedName.h"

#include <cctype>
#include <cfloat>
#include <cstring>
#include <string>

namespace
{
ZarunApplication g_application;

constexpr float kTickLong = 0.1f;
constexpr float kTickMedium = 1.0f / 30.0f;
constexpr float kTickShort = 1.0f / 60.0f;
constexpr std::size_t kScenarioNameLimit = 255;
constexpr std::uint16_t kCommandClose = 1001;
constexpr std::uint16_t kCommandToggleFullScreen = 1002;

const char* const kInitGroup = InternName("Init");
const char* const kResourceList = ".\\Properties\\resources";
const char* const kIconFile = ".\\Properties\\icon101.bmp";

Application& App()
{
    return *Application::Instance();
}

// --- the cursor table --------------------------------------------------------------------------------------
struct sCursorEntry
{
    int id;
    const char* name;  // interned: the image resource of the cursor's picture
    HCURSOR handle = nullptr;
    ImageHandle* image = nullptr;
    float hotSpot[2] = {0.0f, 0.0f};
};

sCursorEntry g_cursors[] = {
    {Platform::IDC_ARROW, InternName("cursor_arrow")},
    {Platform::IDC_APPSTARTING, InternName("cursor_wait")},
    {Platform::IDC_NO, InternName("cursor_no")},
    {157, InternName("cursor_mine")},
    {158, InternName("cursor_road")},
    {153, InternName("cursor_gather")},
    {1000, InternName("cursor_search")},
};

sCursorEntry* FindCursor(int id)
{
    for (sCursorEntry& entry : g_cursors)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

// The attribute is read as a number and may have a fraction, which LoadCursorOfId cuts off when it
// passes the hot spot on in whole pixels.
float ReadHotSpot(IResourceManager* resources, const char* name, const char* attribute)
{
    return static_cast<float>(ReadNumberAttribute(resources->GetImageAttribute(name, attribute, "16")));
}

// The program's own cursors are the pictures of the cursor images; the others are the system's.
HCURSOR LoadCursorOfId(const sCursorEntry& entry)
{
    // The system is asked first, so the picture is used just for ids it has no cursor for. A null
    // return means neither source is ready, and CompleteCursor then leaves the handle empty for a
    // later try.
    if (HCURSOR system = Platform::LoadSystemCursor(entry.id))
        return system;
    Image* image = entry.image ? entry.image->GetImage() : nullptr;
    if (!image)
        return nullptr;
    return Platform::CreateImageCursor(image->getWidth(), image->getHeight(), image->GetPixels(),
                                       static_cast<int>(entry.hotSpot[0]), static_cast<int>(entry.hotSpot[1]));
}

// Resources still missing are tried again on the next call: the picture may not be loaded yet.
void CompleteCursor(sCursorEntry& entry)
{
    IResourceManager* resources = GetResourceManager();
    // Picture and handle are completed separately: one may be found while the other is still
    // missing. The hot spot is read once, together with the picture, and before LoadCursorOfId
    // needs it below.
    if (!entry.image && resources) {
        entry.image = resources->GetImageResource(entry.name);
        if (entry.image) {
            entry.hotSpot[0] = ReadHotSpot(resources, entry.name, "hotx");
            entry.hotSpot[1] = ReadHotSpot(resources, entry.name, "hoty");
        }
    }
    if (!entry.handle)
        entry.handle = LoadCursorOfId(entry);
}

// An id the table lacks: the arrow's picture, and a system cursor only when the system has one of that id.
sCursorEntry StandInCursor(int id)
{
    // Relies on the arrow being the first entry of g_cursors; keep it there when the table is
    // reordered.
    sCursorEntry& arrow = g_cursors[0];
    CompleteCursor(arrow);
    // The entry is built and returned by value and does not join the table, so an unknown id goes
    // through this again on each call.
    sCursorEntry entry{id, arrow.name, Platform::LoadSystemCursor(id), arrow.image};
    entry.hotSpot[0] = arrow.hotSpot[0];
    entry.hotSpot[1] = arrow.hotSpot[1];
    return entry;
}

// --- drawing -----------------------------------------------------------------------------------------------
IObjectDB* CurrentModeObjectDB()
{
    IAppMode* mode = GetCurrentAppMode();
    return mode ? mode->GetObjectDB() : nullptr;
}

void DrawObject(IObjectDB* database, int id)
{
    // Ids come from m_depthOrder, gathered during the update, so an object may be gone by the time
    // it is drawn. A dead id or a failed lock draws nothing, and a lock that succeeds is released
    // right after drawing.
    if (!database || !database->IsObjectAlive(id))
        return;
    if (IObject* object = database->LockObject(id)) {
        object->Draw();
        database->UnlockObject(object);
    }
}

const Platform::sAccelerator kAccelerators[] = {
    {Platform::FVIRTKEY | Platform::FCONTROL, VK_ESCAPE, kCommandClose},
    {Platform::FVIRTKEY | Platform::FALT, VK_RETURN, kCommandToggleFullScreen},
    {Platform::FVIRTKEY | Platform::FALT, 'X', kCommandClose},
    {Platform::FVIRTKEY | Platform::FALT, VK_F4, kCommandClose},
};
}

// --- the application ---------------------------------------------------------------------------------------

void ZarunApplication::Initialize(HINSTANCE instance, char* commandLine, int showCommand)
{
    Application::Initialize(instance, commandLine, showCommand);
    // Shutdown reads this flag to know whether the game's own set-up ran. It has to be set before
    // the early return.
    m_startFailed = IsQuitRequested();
    if (m_startFailed)
        return;
    InitGraphicsModels();
    InitGraphicsFonts();
    InitGameGlobals();
    // ParseCommandLineSwitches drops the scenario name without notice when GetGame() returns null,
    // so it stays behind the set-up calls.
    ParseCommandLineSwitches(commandLine);
    IResourceManager* resources = GetResourceManager();
    resources->LoadResourceList(kResourceList);
    resources->LoadGroup(kInitGroup);
    RequestAppModeTransition(MODE_TRANSITION_REPLACE, GetAppMode(MODE_LOADING));
    UpdateAppModes(0.0f);
}

void ZarunApplication::Shutdown()
{
    // After a failed start just the engine's part is shut down. Otherwise the globals are shut
    // down before the resources are unloaded and destroyed after it, and the engine goes last.
    if (!m_startFailed) {
        ShutdownGameGlobals();
        if (IResourceManager* resources = GetResourceManager())
            resources->UnloadAll();
        DestroyGameGlobals();
        ReleaseGraphicsModels();
        ShutdownGraphicsFonts();
    }
    Application::Shutdown();
}

Window* ZarunApplication::CreateMainWindow()
{
    return new ZarunWindow;
}

bool ZarunApplication::QueryClose()
{
    // The answer is false whatever the dialog does, so the caller is told not to close the window
    // itself.
    ShowQuitDialog();
    return false;
}

void ParseCommandLineSwitches(const char* commandLine)
{
    // Finds the first occurrence anywhere in the line, and in lower case only. For "-x
    // scenario=desert -y" the name becomes "desert".
    const char* found = commandLine ? std::strstr(commandLine, "scenario=") : nullptr;
    if (!found)
        return;
    const char* name = found + std::strlen("scenario=");
    std::size_t length = 0;
    // The cast matters: isspace is undefined for negative values, which plain char can give for
    // characters above 127.
    while (name[length] != '\0' && !std::isspace(static_cast<unsigned char>(name[length])) &&
           length < kScenarioNameLimit)
        ++length;
    if (IZarunGame* game = GetGame())
        game->SetDefaultVariantName(InternName(std::string(name, length).c_str()));
}

// --- the window --------------------------------------------------------------------------------------------

float TakeGameTick(float& accumulator, float dt)
{
    // With 0.010 s held and a frame of 0.016 s, 0.026 s is available: too little for 1/30 s,
    // enough for 1/60 s, so about 0.0093 s stays in the accumulator. With 0.25 s available the
    // tick is 0.1 s and the other 0.15 s is dropped.
    const float available = dt + accumulator;
    if (available >= kTickLong) {
        accumulator = 0.0f;
        return kTickLong;
    }
    // The longer tick must be tried first; the other way round 1/30 s would never be chosen.
    for (const float tick : {kTickMedium, kTickShort}) {
        if (available >= tick) {
            accumulator = available - tick;
            return tick;
        }
    }
    accumulator = available;
    return 0.0f;
}

void ZarunWindow::Update(float dt)
{
    // Taken before TakeGameTick overwrites the accumulator.
    const float frameTime = dt + m_tickAccumulator;
    if (const float tick = TakeGameTick(m_tickAccumulator, dt); tick > 0.0f)
        StepFrame(tick);
    // Runs even on frames without a tick, because DrawScene empties the list and the next Render
    // would otherwise show no objects.
    OrderObjectsByDepth();
    if (!GetCurrentAppMode())
        Close();
    Window::Update(frameTime);
}

void ZarunWindow::OrderObjectsByDepth()
{
    m_depthOrder.clear();
    IObjectDB* database = CurrentModeObjectDB();
    if (!database)
        return;
    int cursor = 0;
    int id = 0;
    // Id 0 marks the end of the walk, so no object can use it.
    for (database->FirstObjectId(&id, &cursor); id != 0; database->NextObjectId(&id, &cursor)) {
        IObject* object = database->LockObject(id);
        if (!object)
            continue;
        // Objects without a render component are left out of the list but still have to be
        // unlocked. Equal depths keep the order of the walk, since a multimap inserts behind equal
        // keys.
        if (cObjectRender* render = GetRenderComponent(object))
            m_depthOrder.emplace(render->ModelState().depth, id);
        database->UnlockObject(object);
    }
    // Purging waits until the walk is over, so it cannot disturb the stepping from id to id.
    // DrawObject checks each listed id again before using it.
    database->PurgeObjects(this);
}

HRESULT ZarunWindow::Render()
{
    IFrameDisplay& display = GetFrameDisplay();
    // When the frame cannot begin, nothing is drawn or presented and the caller gets the error.
    const HRESULT begun = display.BeginFrame();
    if (Failed(begun))
        return begun;
    DrawScene();
    // Drawn after the scene so that the cursor lies on top of it.
    App().DrawCursor();
    return display.PresentFrame();
}

// Merges two sequences from back to front. With objects at depths 2, 5 and 8 and elements at 5 and
// 7, the order is object 2, element 5, object 5, element 7, object 8: at equal depth the object is
// drawn over the element. Elements below the cover depth are skipped, and the iterator carries on
// from one element to the next, so the list is passed through once.
void ZarunWindow::DrawScene()
{
    IObjectDB* database = CurrentModeObjectDB();
    const float coverDepth = GetGuiCoverDepth();
    float previous = -FLT_MAX;
    auto next = m_depthOrder.begin();
    // Objects from the last drawn element's depth up to (not including) the given one.
    auto drawObjectsBelow = [&](float depth, bool inclusive) {
        for (; next != m_depthOrder.end() && (next->first < depth || (inclusive && next->first == depth)); ++next)
            if (next->first >= previous)
                DrawObject(database, next->second);
    };
    for (IGuiElement* element : GuiElementsFromBack()) {
        const float depth = element->GetDepth();
        if (depth < coverDepth)
            continue;
        drawObjectsBelow(depth, false);
        previous = depth;
        element->Draw();
    }
    // The remaining objects lie in front of the last element; the inclusive test also lets through
    // one at exactly FLT_MAX.
    drawObjectsBelow(FLT_MAX, true);
    m_depthOrder.clear();
}

HACCEL ZarunWindow::LoadAccelerators()
{
    return Platform::CreateAcceleratorTable(kAccelerators, static_cast<int>(std::size(kAccelerators)));
}

HICON ZarunWindow::LoadIcon()
{
    // A failed load leaves the handle null, so the next call tries again.
    if (!m_icon) {
        std::string path;
        App().GetAppPath(path, kIconFile);
        m_icon = Platform::LoadIconFile(path);
    }
    return m_icon;
}

ZarunWindow::~ZarunWindow()
{
    // The window owns the one handle that LoadIcon and LoadSmallIcon both return; their callers
    // must not destroy it.
    Platform::DestroyIcon(m_icon);
}

HICON ZarunWindow::LoadSmallIcon()
{
    return LoadIcon();
}

LRESULT ZarunWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The GUI sees the message after the window has handled it, whatever the result was; the
    // caller gets the window's result alone.
    const LRESULT result = Window::HandleMessage(window, message, wParam, lParam);
    HandleGuiMessage(window, message, wParam, lParam);
    return result;
}

// --- cursors -----------------------------------------------------------------------------------------------

void SetGameCursor(int cursorId)
{
    sCursorEntry* known = FindCursor(cursorId);
    if (known)
        CompleteCursor(*known);
    const sCursorEntry shown = known ? *known : StandInCursor(cursorId);
    ImageSprite& sprite = GetSoftwareCursorSprite();
    // Without a picture the sprite keeps the image it had before.
    if (shown.image)
        sprite.SetImageIndex(shown.image->GetIndex());
    App().SetCursor(shown.handle, &sprite, shown.hotSpot[0], shown.hotSpot[1]);
}

// --- display options ---------------------------------------------------------------------------------------

void UseSystemCursor(bool on)
{
    App().SetUseSystemCursor(on);
}

bool IsSystemCursorUsed()
{
    return App().IsUsingSystemCursor();
}

bool IsFullScreen()
{
    return !App().IsWindowed();
}

void ToggleFullScreen()
{
    App().SetWindowed(!App().IsWindowed(), true);
}

bool IsHardware3D()
{
    // While the run is held in 2D the option keeps the user's own choice.
    const Application& app = App();
    return GetFrameDisplay().Is3D() || (app.Is2DForTheRun() && !app.Is2DChosen());
}

void SetHardware3D(bool on)
{
    Application& app = App();
    // Has to be read before SetWindowed, which sets the display up again and may itself start the
    // fallback to 2D. Comparing the two states tells a fallback caused by this call from one
    // already in force, which leaves the user's choice alone.
    const bool heldBefore = app.Is2DForTheRun();
    app.Set2DChosen(!on);
    app.SetWindowed(app.IsWindowed(), false);
    // A change to 3D that fell back to 2D leaves the option off.
    if (on && !heldBefore && app.Is2DForTheRun())
        app.Set2DChosen(true);
}
