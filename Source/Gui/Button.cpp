/*
 * Runs a push button as a small state machine: normal, hover and pressed follow the pointer and
 * keys, while a separate mode can disable or latch it. Setup loads the models and fixes the size.
 * Events enter through HandleEvent, which filters them and calls Enter, Press, Release or Leave;
 * these change the state through SetState, which asks for a redraw and updates the depth. Draw
 * then picks the model from mode and state, and a completed press reaches the listener.
 */
#include "Gui/Button.h"

#include <cstdlib>

#include "Engine/ResourceManager.h"
#include "Engine/Window.h"
#include "Graphics/ImageManager.h"
#include "Gui/GameShell.h"
#include "Util/InternedName.h"

namespace
{
constexpr int kSpaceKey = 32;
constexpr int kEnterKey = 13;

// The right and bottom edges are outside, so two buttons side by side never both claim a point on
// their border.
bool Inside(const sFloatRect& rect, float x, float y)
{
    return rect.x <= x && x < rect.x + rect.width && rect.y <= y && y < rect.y + rect.height;
}

void PlayHoverSound(int soundId)
{
    // rand() % 7 is 0 to 6, which gives ids 21 to 27.
    PlayGameSoundByIndex(soundId == kRandomHoverSound ? std::rand() % 7 + 21 : soundId);
}
}

cButton::~cButton()
{
    ReleaseModels();
}

void cButton::Setup(bool visible, int x, int y, int width, int height, int soundId, const char* normalModel,
                    const char* hoverModel, const char* pressedModel, const char* disabledModel)
{
    m_visible = visible;
    m_rect = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height)};
    m_baseDepth = 50.0f;
    m_soundId = soundId;
    const char* names[4] = {normalModel, hoverModel, pressedModel, disabledModel};
    for (int i = 0; i < 4; ++i)
        m_models[i].Reset(names[i] ? GetGraphicsModel(InternName(names[i])) : nullptr);
    m_hitMask = nullptr;
    // Stops at the first model that exists, so later models affect neither the size nor the hit
    // mask.
    for (int i = 0; i < 4; ++i) {
        if (!m_models[i])
            continue;
        float modelWidth = 0.0f;
        float modelHeight = 0.0f;
        const sGraphicsModelState defaults;
        m_models[i]->GetSize(&modelWidth, &modelHeight, &defaults);
        // Keeps the centre: x = 100 and width 80 with a model 60 wide gives x = 110.
        m_rect = {m_rect.x + (m_rect.width - modelWidth) / 2, m_rect.y + (m_rect.height - modelHeight) / 2, modelWidth,
                  modelHeight};
        IResourceManager* resources = GetResourceManager();
        m_hitMask = resources ? resources->GetImage(InternName(names[i])) : nullptr;
        break;
    }
    m_laidOutRect = m_rect;
    SetRect(&m_rect);
    m_state = BUTTON_NORMAL;
    ApplyDepth();
}

void cButton::ApplyDepth()
{
    const bool raised = m_state == BUTTON_HOVER || m_mode == BUTTON_LATCHED;
    SetDepth(raised ? m_baseDepth + 1.0f : m_baseDepth);
}

void cButton::SetState(int state)
{
    // A redraw is asked for only on a real change, but the depth is always set again because it
    // also depends on the mode.
    if (state != -1 && state != m_state) {
        m_state = state;
        Invalidate();
    }
    ApplyDepth();
}

void cButton::SetMode(int mode)
{
    m_mode = mode;
    RefreshHover();
}

void cButton::RefreshHover()
{
    m_pointerOver = false;
    m_state = BUTTON_NORMAL;
    ApplyDepth();
    Invalidate();
    int x = 0;
    int y = 0;
    GetMousePosition(&x, &y);
    if (Inside(m_rect, static_cast<float>(x), static_cast<float>(y)) && HitTest(x, y)) {
        // Sent through HandleEvent rather than calling Enter, so a disabled button stays normal.
        // On other buttons this also plays the hover sound.
        const sGuiEvent enter{GUI_MOUSE_ENTER, 0, 0, 0, 0};
        HandleEvent(&enter);
    }
}

void cButton::SetCenter(float x, float y)
{
    m_rect.x = x - m_rect.width / 2;
    m_rect.y = y - m_rect.height / 2;
    SetRect(&m_rect);
}

void cButton::SetModel(int index, IGraphicsModel* model)
{
    // Added before Reset lets go of the old model, so passing the model already held cannot drop
    // its last reference.
    if (model != nullptr)
        model->AddRef();
    m_models[index].Reset(model);
}

void cButton::ReleaseModels()
{
    for (auto& model : m_models)
        model.Reset();
}

void cButton::SetBaseDepth(float depth)
{
    m_baseDepth = depth;
    ApplyDepth();
}

int cButton::Draw()
{
    if (!m_visible)
        return 1;
    // The mode wins over the state: disabled uses model 3 and latched model 2 whatever the pointer
    // does.
    const int index = m_mode == BUTTON_DISABLED ? 3 : m_mode == BUTTON_LATCHED ? 2 : m_state;
    if (!m_models[index])
        return 1;
    const float centre[2] = {m_rect.x + m_rect.width / 2, m_rect.y + m_rect.height / 2};
    m_models[index]->Draw(centre, 0.0f, &m_modelStates[index]);
    return 0;
}

bool cButton::HitTest(int x, int y)
{
    if (!Inside(m_rect, static_cast<float>(x), static_cast<float>(y)))
        return false;
    if (m_hitMaskThreshold <= 0 || m_hitMask == nullptr)
        return true;
    // Mask pixels count from the button's top-left corner: with the button at x = 110, pointer x =
    // 115 tests column 5.
    const int mx = x - static_cast<int>(m_rect.x);
    const int my = y - static_cast<int>(m_rect.y);
    if (mx < 0 || my < 0 || mx >= m_hitMask->getWidth() || my >= m_hitMask->getHeight())
        return false;
    const std::uint32_t pixel = m_hitMask->GetPixels()[static_cast<std::size_t>(my) * m_hitMask->getWidth() + mx];
    // Alpha is the top byte; with a threshold of 128, alpha 128 misses and 129 hits.
    return static_cast<int>(pixel >> 24) > m_hitMaskThreshold;
}

void cButton::Enter()
{
    m_pointerOver = true;
    // Entering while hovered or pressed changes nothing, so a repeated key-down neither replays
    // the sound nor undoes the press.
    if (m_state == BUTTON_NORMAL) {
        PlayHoverSound(m_soundId);
        SetState(BUTTON_HOVER);
    }
}

void cButton::Press()
{
    if (m_state == BUTTON_HOVER)
        SetState(BUTTON_PRESSED);
}

void cButton::Release()
{
    // Leaving the button resets it to normal, so a press released elsewhere does not click.
    if (m_state != BUTTON_PRESSED)
        return;
    // Set before the listener runs, so this line cannot overwrite a state chosen in OnClick.
    SetState(BUTTON_HOVER);
    if (m_listener != nullptr)
        m_listener->OnClick(this);
}

void cButton::Leave()
{
    SetState(BUTTON_NORMAL);
    m_pointerOver = false;
}

int cButton::HandleEvent(const sGuiEvent* event)
{
    if (m_mode == BUTTON_DISABLED)
        return 0;
    const bool key = !IsMouseEvent(event->type);
    // Keys count only for Space and Enter, mouse events only with code 0.
    if (key ? event->code != kSpaceKey && event->code != kEnterKey : event->code != 0)
        return 0;
    switch (event->type) {
    case GUI_MOUSE_ENTER: Enter(); break;
    case GUI_MOUSE_LEAVE: Leave(); break;
    case GUI_BUTTON_DOWN: Press(); break;
    case GUI_BUTTON_UP: Release(); break;
    case GUI_KEY_DOWN:
        // A key stands in for the pointer: normal, hover, pressed on the way down, then hover,
        // click and normal on release.
        Enter();
        Press();
        break;
    case GUI_KEY_UP:
        Release();
        // Still uses the button after OnClick, so a listener must not delete it during the click.
        Leave();
        break;
    default: break;
    }
    return 0;
}
