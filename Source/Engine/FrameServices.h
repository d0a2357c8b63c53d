#pragma once
// What the application frame, the main window and the mode stack call in the layers below them: the
// display with its screen buffer, the sound layer, the texture list and the cursor sprite. Each is reached
// through one small interface, so that the frame's rules can be tested with fakes; the real ones drive
// the engine's own layers.

#include "Platform/ResultCode.h"

class Sprite;

class IFrameDisplay
{
public:
    virtual ~IFrameDisplay() = default;
    // The screen buffer and the first display set-up in the application's window mode. Throws on failure.
    virtual void InitScreenBuffer() = 0;
    // A new display set-up in that window mode. Throws on failure.
    virtual void SetDisplayMode(bool windowed) = 0;
    virtual bool Is3D() = 0;
    virtual HRESULT TestCooperativeLevel() = 0;
    virtual HRESULT RestoreSurfaces() = 0;
    virtual HRESULT BeginFrame() = 0;
    virtual HRESULT PresentFrame() = 0;
    // The window moved or changed size.
    virtual void UpdateBounds() = 0;
    virtual void ToggleFrameRate() = 0;
    virtual void Shutdown() = 0;
};

class IFrameSound
{
public:
    virtual ~IFrameSound() = default;
    virtual void Start() = 0;
    virtual float GetEffectVolume() = 0;
    virtual void SetEffectVolume(float volume) = 0;
    virtual float GetMusicVolume() = 0;
    virtual void SetMusicVolume(float volume) = 0;
    // Playing channels take the current volumes.
    virtual void RefreshVolumes() = 0;
    // The program lost or regained the foreground: the output device is given up or taken again.
    virtual void OnAppActivate(bool active) = 0;
    virtual void Shutdown() = 0;
};

class IFrameTextures
{
public:
    virtual ~IFrameTextures() = default;
    // Every texture surface is released and made again when next used.
    virtual void InvalidateAll() = 0;
    virtual void DumpStatistics(bool csv) = 0;
};

class IFrameCursorSprite
{
public:
    virtual ~IFrameCursorSprite() = default;
    virtual void SetVisible(Sprite* sprite, bool visible) = 0;
    virtual void SetPosition(Sprite* sprite, float x, float y) = 0;
    virtual void UpdateGoals(Sprite* sprite, float dt) = 0;
    virtual void Draw(Sprite* sprite) = 0;
};

// The services in use; a test installs its own (null restores the engine's).
IFrameDisplay& GetFrameDisplay();
void SetFrameDisplay(IFrameDisplay* display);
IFrameSound& GetFrameSound();
void SetFrameSound(IFrameSound* sound);
IFrameTextures& GetFrameTextures();
void SetFrameTextures(IFrameTextures* textures);
IFrameCursorSprite& GetFrameCursorSprite();
void SetFrameCursorSprite(IFrameCursorSprite* cursorSprite);
