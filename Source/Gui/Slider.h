#pragma once
// A slider: a thumb on a track reporting a value from 0 to 1 when it is pressed and when it is released.
// While the thumb is dragged the slider holds the modal list, so it keeps the mouse outside its bounds.

#include "Gui/GraphicsModel.h"
#include "Gui/GuiElement.h"

class cSlider;

class ISliderListener
{
public:
    virtual ~ISliderListener() = default;
    virtual void OnChange(cSlider* slider, float value) = 0;
};

constexpr unsigned SLIDER_HIDDEN = 0x1;
constexpr unsigned SLIDER_MODAL = 0x10000;  // set while the slider holds the modal list

struct sSliderSettings
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int thumbOffset = 0;  // pixels the thumb sits above the vertical centre
    const char* baseName = nullptr;
    // Null names take "<base>_frame" and "<base>_thumb".
    const char* frameModelName = nullptr;
    const char* thumbModelName = nullptr;
    float initialValue = 0.0f;
    unsigned flags = 0;
};

class cSlider : public cBaseGuiElement
{
public:
    enum eModel { FRAME = 0, THUMB = 1 };
    enum eState { NORMAL = 0, HOVER = 1, DRAGGING = 2 };

    void Setup(const sSliderSettings* settings);
    static const char* GetModelName(const sSliderSettings* settings, int index);

    float GetValue() const { return m_value; }
    void SetValue(float value) { m_value = value; }
    float GetReportedValue() const { return m_reportedValue; }
    int GetState() const { return m_state; }
    unsigned GetFlags() const { return m_flags; }
    void SetFlags(unsigned flags) { m_flags = flags; }
    void SetListener(ISliderListener* listener) { m_listener = listener; }
    // The range of the thumb's centre.
    const sFloatRect& GetTrack() const { return m_track; }

    int Update(float dt) override;
    int Draw() override;
    int HandleEvent(const sGuiEvent* event) override;

private:
    // Holds the modal list while dragging and gives it up otherwise.
    void SyncModal();

    sFloatRect m_track;
    float m_reportedValue = 0.0f;
    float m_value = 0.0f;
    int m_state = NORMAL;
    cRefPtr<IGraphicsModel> m_models[2];
    ISliderListener* m_listener = nullptr;
    unsigned m_flags = 0;
};
