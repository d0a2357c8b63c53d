/*
 * Builds a check box from up to four shared models, draws it and turns mouse events into toggles.
 * Setup comes first: it copies the settings, fetches the models and works out the frame and
 * caption rectangles that Draw reads. HandleEvent follows the pointer from press to release, flips
 * the check state, tells the listener and marks the element dirty.
 */
#include "Gui/CheckBox.h"

#include "Gui/GameShell.h"

namespace
{
// Same order as eModel, since GetModelName uses one index for the suffix and for the settings' own
// names.
const char* const kModelSuffixes[4] = {"caption", "frame", "check", "disabled"};

// The disabled box is drawn in half-bright grey.
const sColorARGB kDisabledColor{1.0f, 0.5f, 0.5f, 0.5f};

void GetDefaultSize(IGraphicsModel* model, float* width, float* height)
{
    const sGraphicsModelState defaults;
    model->GetSize(width, height, &defaults);
}
}

const char* cCheckBox::GetModelName(const sCheckBoxSettings* settings, int index)
{
    return ModelNameOrDefault(settings->modelNames[index], settings->baseName, kModelSuffixes[index]);
}

void cCheckBox::Setup(const sCheckBoxSettings* settings)
{
    m_settings = *settings;
    m_state = settings->initialState;
    m_flags = settings->flags;
    m_frameRect = {static_cast<float>(settings->x), static_cast<float>(settings->y),
                   static_cast<float>(settings->width), static_cast<float>(settings->height)};
    for (int i = 0; i < 4; ++i)
        m_models[i].Reset(GetGraphicsModel(GetModelName(settings, i)));
    // Centres the model on the given rectangle: x 10 and width 40 with a frame 20 wide give 10 +
    // (40 - 20) / 2 = 20. Without a frame model the given rectangle stands. The caption is placed
    // from the result, so this step comes first.
    if (m_models[FRAME]) {
        float width = 0.0f;
        float height = 0.0f;
        GetDefaultSize(m_models[FRAME].Get(), &width, &height);
        m_frameRect = {m_frameRect.x + (m_frameRect.width - width) / 2, m_frameRect.y + (m_frameRect.height - height) / 2,
                       width, height};
    }
    if (m_models[CAPTION]) {
        float width = 0.0f;
        float height = 0.0f;
        GetDefaultSize(m_models[CAPTION].Get(), &width, &height);
        m_captionRect = {m_frameRect.x + m_frameRect.width + static_cast<float>(settings->gap),
                         m_frameRect.y + m_frameRect.height / 2 - height / 2, width, height};
    }
    SetRect(&m_frameRect);
}

int cCheckBox::Draw()
{
    if (m_flags & CHECKBOX_HIDDEN)
        return 1;
    const bool disabled = (m_flags & CHECKBOX_DISABLED) != 0;
    sGraphicsModelState state;
    if (disabled)
        state.color = kDisabledColor;
    const float centre[2] = {m_frameRect.x + m_frameRect.width / 2, m_frameRect.y + m_frameRect.height / 2};
    if (m_models[FRAME])
        m_models[FRAME]->Draw(centre, 0.0f, &state);
    if (m_state == 1 && m_models[CHECK])
        m_models[CHECK]->Draw(centre, 0.0f, &state);
    if (disabled && m_models[DISABLED])
        m_models[DISABLED]->Draw(centre, 0.0f, &state);
    if (m_models[CAPTION]) {
        sGraphicsModelState captionState;
        captionState.color = m_settings.captionColor;
        // A caption 20 high is centred 12 below its rectangle's top, 2 lower than the middle.
        const float at[2] = {m_captionRect.x + m_captionRect.width * 0.5f, m_captionRect.y + m_captionRect.height * 0.6f};
        m_models[CAPTION]->Draw(at, 0.0f, &captionState);
    }
    return 0;
}

int cCheckBox::HandleEvent(const sGuiEvent* event)
{
    if ((m_flags & (CHECKBOX_HIDDEN | CHECKBOX_DISABLED)) || !IsMouseEvent(event->type) || event->code != 0)
        return 0;
    switch (event->type) {
    case GUI_MOUSE_ENTER: m_pointerState = 1; break;
    case GUI_MOUSE_LEAVE: m_pointerState = 0; break;
    case GUI_BUTTON_DOWN: m_pointerState = 2; break;
    case GUI_BUTTON_UP:
        // Leaving resets the state from 2, so a press dragged off the box and back does not toggle
        // on release.
        if (m_pointerState != 2)
            return 0;
        m_pointerState = 0;
        m_state = m_state == 0 ? 1 : 0;
        PlayGameSoundByIndex(m_settings.clickSound);
        // m_state already holds the new value here. The listener must leave the box alive, as
        // Invalidate follows.
        if (m_listener != nullptr)
            m_listener->OnToggle(this, m_state);
        break;
    default: return 0;
    }
    Invalidate();
    return 0;
}
