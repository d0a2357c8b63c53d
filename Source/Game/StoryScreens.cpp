/*
 * Plays a short sequence of full-screen pictures by handing control from one static panel to the
 * next. ShowPendingStory consumes the request flag, registers the text model and opens panel 0.
 * From then on Update counts each panel down; when the fade begins it sets up and shows the next
 * panel, and when time runs out it hides itself. Hide then makes the following panel modal. Setup
 * must run before a panel is shown, because it loads the picture and restarts the clock.
 */
#include "Game/StoryScreens.h"

#include <algorithm>
#include <cstdio>

#include "Game/FrontEnd.h"
#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/IZarunGameRenderer.h"
#include "Game/Presentation/IZarunSound.h"
#include "Game/Presentation/IZarunTutorial.h"
#include "Game/Rules/IZarunGame.h"
#include "Graphics/Graphics2d.h"
#include "Graphics/d3dtextr.h"
#include "Gui/GuiLayout.h"
#include "Util/InternedName.h"

namespace
{
struct sPanelTiming
{
    float shown;  // seconds
    float fade;
};
constexpr sPanelTiming kPanelTimings[kStoryPanelCount] = {{60.0f, 0.5f}, {30.0f, 0.5f}, {3.0f, 1.0f}};

cStoryScreen g_panels[kStoryPanelCount] = {cStoryScreen(0), cStoryScreen(1), cStoryScreen(2)};
bool g_storyPending = false;

const char* PanelModelName(int index)
{
    char name[32];
    // Names count from one, so index 2 gives "story_panel03", the name under which
    // cTutorialPanelModel registers itself.
    std::snprintf(name, sizeof(name), "story_panel%02d", index + 1);
    return InternName(name);
}

// Outside the tutorial the story ends after the second panel.
int PanelsInThisStory()
{
    IZarunTutorial* tutorial = GetTutorial();
    return tutorial && tutorial->GetMode() != TUTORIAL_OFF ? 3 : 2;
}

void MakeModal(IGuiElement* element)
{
    PushGuiElement(element, GUI_LIST_FOCUS);
    PushGuiElement(element, GUI_LIST_MODAL);
}
} // namespace

// --- cStoryScreen ---------------------------------------------------------------------------------------
void cStoryScreen::Setup()
{
    m_model.Reset(GetGraphicsModel(PanelModelName(m_index)));
    sFloatRect bounds;
    if (m_model) {
        float width = 0.0f;
        float height = 0.0f;
        const sGraphicsModelState defaults;
        m_model->GetSize(&width, &height, &defaults);
        // Centres the picture on an 800 by 600 layout: a 640 by 480 picture gets its corner at
        // (80, 60).
        bounds = {(800.0f - width) / 2, (600.0f - height) / 2, width, height};
    }
    SetRect(&bounds);
    SetDepth(1000.0f - static_cast<float>(m_index));
    m_timeLeft = kPanelTimings[m_index].shown;
    // The panels are static and reused, so a second story needs this cleared or the panel would
    // never open its successor.
    m_nextStarted = false;
}

float cStoryScreen::FadeTime() const
{
    return kPanelTimings[m_index].fade;
}

cStoryScreen* cStoryScreen::NextPanel() const
{
    return m_index + 1 < PanelsInThisStory() ? &g_panels[m_index + 1] : nullptr;
}

int cStoryScreen::Update(float dt)
{
    m_timeLeft -= dt;
    // Stays at 1 until the fade, then falls in a straight line: 0.25 seconds left of a 0.5 second
    // fade gives 0.5.
    m_alpha = std::min(m_timeLeft / FadeTime(), 1.0f);
    // The flag makes the hand-over happen once, although this condition holds on every tick of the
    // fade.
    if (m_timeLeft <= FadeTime() && !m_nextStarted) {
        m_nextStarted = true;
        if (cStoryScreen* next = NextPanel()) {
            next->Setup();
            PopGuiElement(this, GUI_LIST_COVER);
            ShowGuiElement(next);
        }
    }
    if (m_timeLeft < 0.0f)
        HideGuiElement(this);
    return 0;
}

int cStoryScreen::Draw()
{
    if (!m_model)
        return 1;
    sGraphicsModelState state;
    state.color.a = m_alpha;
    const float centre[2] = {m_bounds.x + m_bounds.width / 2, m_bounds.y + m_bounds.height / 2};
    m_model->Draw(centre, 0.0f, &state);
    return 0;
}

void cStoryScreen::Show()
{
    m_alpha = 1.0f;
    if (IZarunGame* game = GetGame())
        game->Pause();
}

void cStoryScreen::Hide()
{
    if (IZarunGame* game = GetGame())
        game->Resume();
    PopGuiElement(this, -1);
    if (cStoryScreen* next = NextPanel())
        MakeModal(next);
    // The large pictures give their texture surfaces back.
    InvalidateAllTextures();
}

int cStoryScreen::HandleEvent(const sGuiEvent* event)
{
    // Only shortens the wait. A press during the fade changes nothing, so repeated clicks cannot
    // stretch it, and the next Update starts the hand-over.
    if ((event->type == GUI_BUTTON_DOWN || event->type == GUI_KEY_DOWN) && m_timeLeft > FadeTime())
        m_timeLeft = FadeTime();
    return 0;
}

// --- cTutorialPanelModel --------------------------------------------------------------------------------
cTutorialPanelModel::cTutorialPanelModel() : cBaseGraphicsModel("story_panel03")
{
}

void cTutorialPanelModel::GetSize(float* width, float* height, const sGraphicsModelState*)
{
    *width = GetScreenSize()[0];
    *height = GetScreenSize()[1];
}

int cTutorialPanelModel::Draw(const float*, float, const sGraphicsModelState* state)
{
    // Taking the alpha from the state lets the text fade along with its panel.
    const sColorARGB colour{state->color.a, 123.0f / 255.0f, 188.0f / 255.0f, 230.0f / 255.0f};
    float x = GetScreenSize()[0] / 2;
    float y = GetScreenSize()[1] / 2;
    // The passed position is ignored: the text is centred on screen region 0, or on the whole
    // screen while there is no renderer.
    if (IZarunGameRenderer* renderer = GetGameRenderer()) {
        const sFloatRect* map = renderer->GetScreenRegion(0);
        x = map->x + map->width / 2;
        y = map->y + map->height / 2;
    }
    Graphics2d::PushDrawState(Graphics2d::GetDrawState());
    Graphics2d::GetDrawState().params.shadowColor = {colour.r / 2, colour.g / 2, colour.b / 2, 1.0f};
    DrawFontText(GetFrontEndFont("Abaddon27"), "Six Months Earlier...", x, y, colour,
                 TEXT_CENTER_X | TEXT_CENTER_Y | TEXT_OUTLINE);
    Graphics2d::PopDrawState();
    return 0;
}

// --- the story ------------------------------------------------------------------------------------------
void SetStoryPending(int pending)
{
    g_storyPending = pending != 0;
}

bool IsStoryPending()
{
    return g_storyPending;
}

void ShowPendingStory()
{
    if (!g_storyPending)
        return;
    g_storyPending = false;
    // Registered once: a second registration of the name is refused and its model dropped.
    IGraphicsModel* text = new cTutorialPanelModel;
    // Must precede any Setup of the third panel, which looks this model up by name.
    RegisterGraphicsModel(text);
    text->Release();
    if (IZarunSound* sound = GetGameSound())
        sound->PlayMusic("music_intro");
    g_panels[0].Setup();
    ShowGuiElement(&g_panels[0]);
    MakeModal(&g_panels[0]);
}

cStoryScreen* GetStoryScreen(int index)
{
    // The index is not checked; it must lie between 0 and kStoryPanelCount - 1.
    return &g_panels[index];
}
