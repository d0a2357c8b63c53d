#pragma once
// The engine's push button: four pictures (normal, hover, pressed, disabled), enabled, disabled or latched,
// an optional pixel hit mask, a hover sound, and Space or Enter to click it.

#include "Gui/GraphicsModel.h"
#include "Gui/GuiElement.h"

class Image;
class cButton;

class IButtonListener
{
public:
    virtual ~IButtonListener() = default;
    // Released while pressed, or Space or Enter released on it.
    virtual void OnClick(cButton* button) = 0;
};

enum eButtonState
{
    BUTTON_NORMAL = 0,
    BUTTON_HOVER = 1,
    BUTTON_PRESSED = 2,
};

enum eButtonMode
{
    BUTTON_ENABLED = 0,
    BUTTON_DISABLED = 1,
    BUTTON_LATCHED = 2,  // drawn and layered as pressed, still clickable
};

// Sound id that plays one of the hover sounds 21-27 at random.
constexpr int kRandomHoverSound = 76;

class cButton : public cBaseGuiElement
{
public:
    cButton() = default;
    ~cButton() override;

    // The first model found sizes the button, centred on the given rectangle, and gives its hit mask.
    // Names may be null; a model that does not exist stays null.
    void Setup(bool visible, int x, int y, int width, int height, int soundId, const char* normalModel,
               const char* hoverModel, const char* pressedModel, const char* disabledModel);
    // -1 keeps the state; the depth then follows it.
    void SetState(int state);
    int GetState() const { return m_state; }
    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    // Back to normal, then hovered again when the pointer is over the button.
    void RefreshHover();
    void SetCenter(float x, float y);
    // Takes a reference to the model and releases the one it replaces.
    void SetModel(int index, IGraphicsModel* model);
    IGraphicsModel* GetModel(int index) const { return m_models[index].Get(); }
    void ReleaseModels();
    // The depth of a button at rest; one above while hovered or latched.
    void SetBaseDepth(float depth);
    float GetBaseDepth() const { return m_baseDepth; }
    void SetListener(IButtonListener* listener) { m_listener = listener; }
    // 0 or less: no mask test; else a pixel hits when its alpha is above it.
    void SetHitMaskThreshold(int threshold) { m_hitMaskThreshold = threshold; }
    void SetHitMask(Image* mask) { m_hitMask = mask; }
    const sFloatRect& GetButtonRect() const { return m_rect; }
    sGraphicsModelState& ModelState(int index) { return m_modelStates[index]; }
    bool IsVisible() const { return m_visible; }
    bool IsPointerOver() const { return m_pointerOver; }

    int Draw() override;
    bool HitTest(int x, int y) override;
    void Show() override { m_visible = true; }
    void Hide() override { m_visible = false; }
    int HandleEvent(const sGuiEvent* event) override;

private:
    void Enter();
    void Press();
    void Release();
    void Leave();
    void ApplyDepth();

    sFloatRect m_rect;
    sFloatRect m_laidOutRect;
    bool m_visible = false;
    int m_state = BUTTON_NORMAL;
    int m_mode = BUTTON_ENABLED;
    int m_hitMaskThreshold = 0;
    int m_soundId = -1;
    bool m_pointerOver = false;
    cRefPtr<IGraphicsModel> m_models[4];
    IButtonListener* m_listener = nullptr;
    sGraphicsModelState m_modelStates[4];
    float m_baseDepth = 50.0f;
    Image* m_hitMask = nullptr;
};
