#pragma once
// A check box: a frame that toggles between two states on a click, with a caption beside it.

#include "Gui/GraphicsModel.h"
#include "Gui/GuiElement.h"
#include "Util/Color.h"

class cCheckBox;

class ICheckBoxListener
{
public:
    virtual ~ICheckBoxListener() = default;
    virtual void OnToggle(cCheckBox* box, int newState) = 0;
};

constexpr unsigned CHECKBOX_HIDDEN = 0x1;
constexpr unsigned CHECKBOX_DISABLED = 0x2;

// Filled by the check box's owner, usually as static data.
struct sCheckBoxSettings
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    sColorARGB captionColor{1.0f, 1.0f, 1.0f, 1.0f};
    int gap = 0;  // between the frame's right edge and the caption
    const char* baseName = nullptr;
    // Caption, frame, check and disabled models; null takes "<base>_caption", "_frame", "_check", "_disabled".
    const char* modelNames[4] = {nullptr, nullptr, nullptr, nullptr};
    int clickSound = -1;
    int initialState = 0;
    unsigned flags = 0;
};

class cCheckBox : public cBaseGuiElement
{
public:
    enum eModel { CAPTION = 0, FRAME = 1, CHECK = 2, DISABLED = 3 };

    // The frame takes its model's size centred on the given rectangle; the caption sits to its right.
    void Setup(const sCheckBoxSettings* settings);
    // Null when neither a name nor a base name is given.
    static const char* GetModelName(const sCheckBoxSettings* settings, int index);

    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    unsigned GetFlags() const { return m_flags; }
    void SetFlags(unsigned flags) { m_flags = flags; }
    void SetListener(ICheckBoxListener* listener) { m_listener = listener; }
    int GetPointerState() const { return m_pointerState; }
    const sFloatRect& GetCaptionRect() const { return m_captionRect; }

    int Draw() override;
    int HandleEvent(const sGuiEvent* event) override;

private:
    sFloatRect m_frameRect;
    sFloatRect m_captionRect;
    int m_state = 0;
    int m_pointerState = 0;  // 0 normal, 1 hover, 2 pressed
    sCheckBoxSettings m_settings;
    cRefPtr<IGraphicsModel> m_models[4];
    ICheckBoxListener* m_listener = nullptr;
    unsigned m_flags = 0;
};
