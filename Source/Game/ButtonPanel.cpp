/*
 * Runs one screen of buttons from a static layout table. Build looks the models up by name,
 * creates the button array and sizes the background element to its picture; Enter then shows the
 * elements and Leave hides them. Painting starts at the background element, whose Draw calls the
 * panel's virtual Draw, so a derived screen paints at the background's depth. A clicked button
 * calls back into OnClick, which passes its table index to the listener. Positions come from the
 * background element's bounds, so MoveTo shifts pictures and buttons together.
 */
#include "Game/ButtonPanel.h"

#include "Gui/GraphicsModel.h"
#include "Gui/GuiLayout.h"
#include "Util/InternedName.h"

namespace
{
IGraphicsModel* LookUpModel(const char* name)
{
    // A null name yields no model; that is how a layout leaves its overlay out.
    return name ? GetGraphicsModel(InternName(name)) : nullptr;
}

// The top-left corner of the element's bounds.
sVector2 TopLeft(IGuiElement* element)
{
    sFloatRect bounds;
    element->GetRect(&bounds);
    return {bounds.x, bounds.y};
}

sGraphicsModelState TintedState(bool tinted, const sColorARGB& color)
{
    sGraphicsModelState state;
    if (tinted)
        state.color = color;
    return state;
}
} // namespace

// A null model gives 0 x 0, so callers need no test of their own.
void GetDefaultModelSize(IGraphicsModel* model, float* width, float* height)
{
    const sGraphicsModelState defaults;
    *width = *height = 0.0f;
    if (model)
        model->GetSize(width, height, &defaults);
}

int cButtonPanel::cBackgroundGui::Draw()
{
    m_owner->Draw();
    return 0;
}

int cButtonPanel::cBackgroundGui::HandleEvent(const sGuiEvent* event)
{
    m_owner->HandleBackgroundEvent(event);
    return 0;
}

// The copy is shallow: the button table and the model names stay the caller's and must still be
// there when Build reads them.
cButtonPanel::cButtonPanel(const sButtonPanelLayout* layout, IButtonPanelListener* listener)
    : m_layout(*layout), m_listener(listener), m_background(this)
{
}

int cButtonPanel::Build()
{
    m_backgroundModel.Reset(LookUpModel(m_layout.backgroundModelName));
    m_buttons = std::make_unique<cButton[]>(static_cast<std::size_t>(m_layout.buttonCount));
    for (int i = 0; i < m_layout.buttonCount; ++i) {
        const sButtonDesc& desc = m_layout.buttons[i];
        m_buttons[i].Setup(desc.visible, desc.x, desc.y, desc.width, desc.height, kRandomHoverSound, desc.models[0],
                           desc.models[1], desc.models[2], desc.models[3]);
        m_buttons[i].SetListener(this);
    }
    m_overlayModel.Reset(LookUpModel(m_layout.overlayModelName));
    // A background name that finds no model falls back to the "Rectangle" model; if that is
    // missing too, the bounds become 0 x 0.
    if (!m_backgroundModel)
        m_backgroundModel.Reset(GetGraphicsModel(InternName("Rectangle")));
    float width = 0.0f;
    float height = 0.0f;
    GetDefaultModelSize(m_backgroundModel.Get(), &width, &height);
    const sFloatRect bounds{0.0f, 0.0f, width, height};
    m_background.SetRect(&bounds);
    m_background.SetDepth(0.0f);
    return 0;
}

int cButtonPanel::Release()
{
    m_backgroundModel.Reset();
    m_overlayModel.Reset();
    if (m_buttons) {
        for (int i = 0; i < m_layout.buttonCount; ++i)
            m_buttons[i].ReleaseModels();
    }
    m_buttons.reset();
    // Without this MoveTo would index buttons that no longer exist, because it loops over the
    // remembered places.
    m_buttonPlaces.clear();
    return 0;
}

void cButtonPanel::Enter()
{
    ShowGuiElement(&m_background);
    m_background.Invalidate();
    if (m_buttons) {
        for (int i = 0; i < m_layout.buttonCount; ++i)
            ShowGuiElement(&m_buttons[i]);
    }
    if (m_listener)
        m_listener->OnEnter(this);
}

void cButtonPanel::Leave()
{
    if (m_buttons) {
        for (int i = 0; i < m_layout.buttonCount; ++i)
            HideGuiElement(&m_buttons[i]);
    }
    HideGuiElement(&m_background);
}

int cButtonPanel::Update(float dt)
{
    if (m_listener)
        m_listener->OnUpdate(this, dt);
    return 0;
}

int cButtonPanel::Draw()
{
    const sVector2 origin = TopLeft(&m_background);
    if (m_backgroundModel) {
        float width = 0.0f;
        float height = 0.0f;
        GetDefaultModelSize(m_backgroundModel.Get(), &width, &height);
        // Models are drawn by their centre: a picture of 800 x 600 with its corner at (0, 0) is
        // drawn at (400, 300).
        const float centre[2] = {origin.x + width * 0.5f, origin.y + height * 0.5f};
        const sGraphicsModelState state = TintedState(m_layout.backgroundTinted, m_layout.backgroundColor);
        m_backgroundModel->Draw(centre, 0.0f, &state);
    }
    if (m_overlayModel) {
        const float centre[2] = {origin.x + m_layout.overlayOffsetX, origin.y + m_layout.overlayOffsetY};
        const sGraphicsModelState state = TintedState(m_layout.overlayTinted, m_layout.overlayColor);
        m_overlayModel->Draw(centre, 0.0f, &state);
    }
    if (m_listener)
        m_listener->OnDraw(this);
    return 0;
}

bool cButtonPanel::IsButtonEnabled(int index)
{
    return m_buttons[index].GetMode() != BUTTON_DISABLED;
}

int cButtonPanel::SetButtonEnabled(int index, bool enabled)
{
    // A latched button counts as enabled here, so enabling it returns 1 and leaves the latch on.
    if (enabled == IsButtonEnabled(index))
        return 1;
    m_buttons[index].SetMode(enabled ? BUTTON_ENABLED : BUTTON_DISABLED);
    return 0;
}

bool cButtonPanel::IsButtonLatched(int index)
{
    return m_buttons[index].GetMode() == BUTTON_LATCHED;
}

int cButtonPanel::SetButtonLatched(int index, bool latched)
{
    // Unlatching goes to enabled whatever the mode was, so it also enables a disabled button.
    m_buttons[index].SetMode(latched ? BUTTON_LATCHED : BUTTON_ENABLED);
    if (latched)
        m_background.Invalidate();
    return 0;
}

void cButtonPanel::OnClick(cButton* button)
{
    // The index is the distance from the start of the array, which holds for buttons of m_buttons
    // alone.
    const int index = static_cast<int>(button - m_buttons.get());
    if (m_listener)
        m_listener->OnButtonClicked(this, index);
}

void cButtonPanel::RememberButtonPlaces()
{
    const sVector2 origin = TopLeft(&m_background);
    m_buttonPlaces.clear();
    for (int i = 0; i < (m_buttons ? m_layout.buttonCount : 0); ++i) {
        const sFloatRect& rect = m_buttons[i].GetButtonRect();
        // A button at x 370 and 60 wide, with the background at x 0, is remembered at 400;
        // MoveTo(100, 0) then centres it on x 500.
        m_buttonPlaces.push_back({rect.x + rect.width / 2 - origin.x, rect.y + rect.height / 2 - origin.y});
    }
}

void cButtonPanel::MoveTo(float x, float y)
{
    sFloatRect bounds;
    m_background.GetRect(&bounds);
    bounds.x = x;
    bounds.y = y;
    m_background.SetRect(&bounds);
    // With no places remembered, just the background moves.
    for (std::size_t i = 0; i < m_buttonPlaces.size(); ++i)
        m_buttons[i].SetCenter(x + m_buttonPlaces[i].x, y + m_buttonPlaces[i].y);
}
