/*
 * Turns mouse positions over a track into a value from 0 to 1 and draws a frame with a thumb at
 * the matching place. Setup comes first: it loads the two models and derives the track from the
 * thumb's size. HandleEvent then moves the state and value, which Draw reads. SyncModal brings the
 * modal list in line with the drag state after handled events and again on each Update.
 */
#include "Gui/Slider.h"

#include <algorithm>

#include "Gui/GuiLayout.h"

namespace
{
const char* const kModelSuffixes[2] = {"frame", "thumb"};
}

const char* cSlider::GetModelName(const sSliderSettings* settings, int index)
{
    const char* name = index == FRAME ? settings->frameModelName : settings->thumbModelName;
    return ModelNameOrDefault(name, settings->baseName, kModelSuffixes[index]);
}

void cSlider::Setup(const sSliderSettings* settings)
{
    m_value = m_reportedValue = settings->initialValue;
    m_flags = settings->flags;
    m_bounds = {static_cast<float>(settings->x), static_cast<float>(settings->y), static_cast<float>(settings->width),
                static_cast<float>(settings->height)};
    for (int i = 0; i < 2; ++i)
        m_models[i].Reset(GetGraphicsModel(GetModelName(settings, i)));
    m_track = m_bounds;
    if (m_models[THUMB]) {
        float width = 0.0f;
        float height = 0.0f;
        const sGraphicsModelState defaults;
        m_models[THUMB]->GetSize(&width, &height, &defaults);
        // The track covers the thumb's centre, so half a thumb is cut off at each end: bounds at x
        // 10, 100 wide, with a thumb 20 wide give a track from 20 to 100.
        m_track.x += width / 2;
        m_track.width -= width;
        m_track.height = height;
        m_track.y = m_bounds.y + (m_bounds.height - height) / 2 - static_cast<float>(settings->thumbOffset);
    }
}

void cSlider::SyncModal()
{
    // The flag remembers the push, so further calls during the same drag don't push the slider
    // again.
    const bool holds = (m_flags & SLIDER_MODAL) != 0;
    if (m_state == DRAGGING && !holds) {
        PushGuiElement(this, GUI_LIST_MODAL);
        m_flags |= SLIDER_MODAL;
    } else if (m_state != DRAGGING && holds) {
        PopGuiElement(this, GUI_LIST_MODAL);
        m_flags &= ~SLIDER_MODAL;
    }
}

int cSlider::Update(float)
{
    SyncModal();
    return 0;
}

int cSlider::Draw()
{
    if (m_flags & SLIDER_HIDDEN)
        return 1;
    if (m_models[FRAME]) {
        sGraphicsModelState sized;
        sized.scaleX = m_bounds.width;
        sized.scaleY = m_bounds.height;
        const float centre[2] = {m_bounds.x + m_bounds.width / 2, m_bounds.y + m_bounds.height / 2};
        m_models[FRAME]->Draw(centre, 0.0f, &sized);
    }
    if (m_models[THUMB]) {
        const sGraphicsModelState defaults;
        const float at[2] = {m_track.x + m_value * m_track.width, m_track.y + m_track.height * 0.5f};
        m_models[THUMB]->Draw(at, 0.0f, &defaults);
    }
    return 0;
}

int cSlider::HandleEvent(const sGuiEvent* event)
{
    if ((m_flags & SLIDER_HIDDEN) || !IsMouseEvent(event->type) || event->code != 0)
        return 0;
    bool reports = false;
    switch (event->type) {
    case GUI_MOUSE_ENTER:
        if (m_state == NORMAL)
            m_state = HOVER;
        break;
    case GUI_MOUSE_LEAVE:
        if (m_state == HOVER)
            m_state = NORMAL;
        break;
    case GUI_BUTTON_DOWN:
        m_state = DRAGGING;
        reports = true;
        break;
    case GUI_BUTTON_UP:
        // A release that ends no drag, such as one from a press made elsewhere, reports nothing.
        reports = m_state == DRAGGING;
        if (reports)
            m_state = NORMAL;
        break;
    default: break;
    }
    // A press already counts as dragging here, so the thumb jumps to the pointer at once; a
    // release has left that state and keeps the last value. With a track at 20, 80 wide, x 40
    // gives 0.25 and x 5 is clamped to 0. The width test prevents a division by zero.
    if (m_state == DRAGGING && m_track.width > 0.0f)
        m_value = std::clamp((static_cast<float>(event->x) - m_track.x) / m_track.width, 0.0f, 1.0f);
    // Runs before the listener is told, so the modal list already matches the new state inside
    // OnChange.
    SyncModal();
    if (reports) {
        m_reportedValue = m_value;
        if (m_listener != nullptr)
            m_listener->OnChange(this, m_value);
    }
    return 0;
}
