#pragma once
// Button panels: the full-screen pages of the front end. A panel is an app mode that shows a background
// picture, an optional overlay picture and a table of buttons, all described by one static layout, and
// reports clicks, ticks, draws and entries to its listener.

#include <memory>
#include <vector>

#include "Engine/AppMode.h"
#include "Gui/Button.h"
#include "Gui/GuiElement.h"
#include "Util/Color.h"
#include "Util/RefPtr.h"

struct sButtonDesc
{
    bool visible;
    // The slot: a button takes its first model's size centred on the slot, so a width of 0 makes x its centre.
    int x;
    int y;
    int width;
    int height;
    // Normal, hover, pressed and disabled models.
    char models[4][256];
};

// A visible table entry whose models are "<name>_up", "_over", "_down" and "_disabled".
#define STATE_BUTTON_DESC(name, x, y, width, height)                                                          \
    {true, x, y, width, height, {name "_up", name "_over", name "_down", name "_disabled"}}

struct sButtonPanelLayout
{
    const char* backgroundModelName;
    bool backgroundTinted;
    sColorARGB backgroundColor;
    int buttonCount;
    const sButtonDesc* buttons;
    const char* overlayModelName;  // null for none
    bool overlayTinted;
    sColorARGB overlayColor;
    // Where the overlay's centre lies from the background's top-left corner.
    float overlayOffsetX;
    float overlayOffsetY;
};

class IButtonPanel;

class IButtonPanelListener
{
public:
    virtual ~IButtonPanelListener() = default;
    // The index is the button's position in the layout's table; the result is not used.
    virtual int OnButtonClicked(IButtonPanel*, int) { return 0; }
    // Once per tick while the panel's mode is current.
    virtual void OnUpdate(IButtonPanel*, float) {}
    // After the background and overlay were drawn.
    virtual void OnDraw(IButtonPanel*) {}
    // After the mode was entered and its elements shown.
    virtual void OnEnter(IButtonPanel*) {}
};

class IButtonPanel : public IAppMode
{
public:
    // Loads the pictures and builds the buttons, once resources are loaded.
    virtual int Build() = 0;
    // Releases the models and destroys the buttons; Build may follow again.
    virtual int Release() = 0;
    virtual bool IsButtonEnabled(int index) = 0;
    // 1 when the button already is in the wanted state.
    virtual int SetButtonEnabled(int index, bool enabled) = 0;
    virtual bool IsButtonLatched(int index) = 0;
    virtual int SetButtonLatched(int index, bool latched) = 0;
    virtual cButton* GetButton(int index) = 0;
};

class cButtonPanel : public IButtonPanel, public IButtonListener
{
public:
    // The background as a GUI element: it draws the panel (the derived screen's Draw) at its depth and
    // receives the input that falls on it.
    class cBackgroundGui : public cBaseGuiElement
    {
    public:
        explicit cBackgroundGui(cButtonPanel* owner) : m_owner(owner) {}
        int Draw() override;
        int HandleEvent(const sGuiEvent* event) override;

    private:
        cButtonPanel* m_owner;
    };

    // Copies the layout; nothing is loaded until Build.
    cButtonPanel(const sButtonPanelLayout* layout, IButtonPanelListener* listener);
    cButtonPanel(const cButtonPanel&) = delete;
    cButtonPanel& operator=(const cButtonPanel&) = delete;

    int Update(float dt) override;
    int Draw() override;
    void Enter() override;
    void Leave() override;
    IObjectDB* GetObjectDB() override { return nullptr; }

    int Build() override;
    int Release() override;
    bool IsButtonEnabled(int index) override;
    int SetButtonEnabled(int index, bool enabled) override;
    bool IsButtonLatched(int index) override;
    int SetButtonLatched(int index, bool latched) override;
    cButton* GetButton(int index) override { return &m_buttons[index]; }

    // The input that reaches the background element; none by default.
    virtual void HandleBackgroundEvent(const sGuiEvent*) {}

    void OnClick(cButton* button) override;

    // Keeps where each button lies from the background's top-left corner, for MoveTo.
    void RememberButtonPlaces();
    // Moves the background's top-left corner there, and the buttons with it.
    void MoveTo(float x, float y);

    cBackgroundGui* GetBackgroundElement() { return &m_background; }
    IGraphicsModel* GetBackgroundModel() const { return m_backgroundModel.Get(); }
    const sButtonPanelLayout& GetLayout() const { return m_layout; }
    int GetButtonCount() const { return m_layout.buttonCount; }
    bool IsBuilt() const { return m_buttons != nullptr; }

private:
    cRefPtr<IGraphicsModel> m_backgroundModel;
    cRefPtr<IGraphicsModel> m_overlayModel;
    std::unique_ptr<cButton[]> m_buttons;
    std::vector<sVector2> m_buttonPlaces;  // centres from the background's top-left corner
    sButtonPanelLayout m_layout;
    IButtonPanelListener* m_listener;
    cBackgroundGui m_background;
};

// A model's size in the default state.
void GetDefaultModelSize(IGraphicsModel* model, float* width, float* height);
