#pragma once
// The portrayal: turns the game's events into animations, sounds and messages.

class IZarunGame;
class IZarunGameRenderer;
class cMessageManager;

struct sZoomFocus
{
    float focusX = 0.0f;  // screen pixels
    float focusY = 0.0f;
    float currentZoom = 1.0f;
    float targetZoom = 1.0f;
};

class IZarunGamePortrayal
{
public:
    virtual ~IZarunGamePortrayal() = default;
    virtual int AttachGame(IZarunGame* game) = 0;
    virtual int SetRenderer(IZarunGameRenderer* renderer) = 0;
    virtual int Update(float dt) = 0;
    virtual bool GetZoomFocus(sZoomFocus* focus) = 0;
    virtual int LoadTexts() = 0;
    // Shows a copy of the text in the message popup, one a frame.
    virtual int QueueMessage(const char* text) = 0;
    virtual cMessageManager* GetMessageTable() = 0;
};
