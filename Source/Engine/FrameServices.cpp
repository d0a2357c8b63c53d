/*
 * Connects the frame code to the engine's display, sound, textures and cursor sprite through four
 * replaceable interfaces. Each getter returns the object given to its setter or, while that is
 * null, an engine object that forwards to the real layer. The display works in both directions:
 * the application calls it to set up and draw, and it registers itself as the host that answers
 * for the window, the windowed state and the 2D choice out of the running Application.
 */
#include "Engine/FrameServices.h"

#include "Engine/Application.h"
#include "Engine/Window.h"
#include "Graphics/Graphics.h"
#include "Graphics/ImageManager.h"
#include "Graphics/d3dtextr.h"
#include "Objects/Sprite.h"
#include "Platform/WindowSystemDisplay.h"
#include "Sound/Sound.h"

namespace
{
// The engine's screen buffer and display, drawing into the application's main window.
class cEngineDisplay : public IFrameDisplay, public Graphics::IDisplayHost
{
public:
    void InitScreenBuffer() override
    {
        // The host is registered first, so its answers are available while the screen buffer is
        // being set up.
        Graphics::setDisplayHost(this);
        Graphics::initScreenBuffer();
    }
    void SetDisplayMode(bool windowed) override { Graphics::setDisplayMode(windowed); }
    bool Is3D() override { return Graphics::is3D(); }
    HRESULT TestCooperativeLevel() override { return Graphics::testCooperativeLevel(); }
    HRESULT RestoreSurfaces() override { return Graphics::restoreSurfaces(); }
    HRESULT BeginFrame() override { return Graphics::beginFrame(); }
    HRESULT PresentFrame() override { return Graphics::presentFrame(); }
    void UpdateBounds() override { Graphics::updateBounds(); }
    void ToggleFrameRate() override { Graphics::toggleFrameRateDisplay(); }
    void Shutdown() override { Graphics::shutdown(); }

    // The display keeps the window it was given, so the one record follows the main window.
    Platform::IDisplayWindow* GetDisplayWindow() override
    {
        // GetMainWindow throws while no application exists; null is returned only when there is no
        // main window or it has no handle yet.
        Window* main = Application::GetMainWindow();
        if (!main || !main->GetHandle())
            return nullptr;
        // Each call overwrites the same record, so a pointer returned earlier stays valid and
        // shows the size read by the latest call.
        m_window = Platform::cSystemDisplayWindow(main->GetHandle(), main->GetWidth(), main->GetHeight());
        return &m_window;
    }
    // SetWindowed stores the new state before it switches the display, so this answer agrees with
    // the argument of SetDisplayMode during a switch.
    bool IsWindowed() override { return Application::Instance()->IsWindowed(); }
    bool IsNo3D() override { return Application::Instance()->IsNo3D(); }
    float GetFramesPerSecond() override { return Application::Instance()->GetFps(); }

private:
    Platform::cSystemDisplayWindow m_window;
};

// The texture list; its statistics go to the log.
class cEngineTextures : public IFrameTextures
{
public:
    void InvalidateAll() override { InvalidateAllTextures(); }
    void DumpStatistics(bool csv) override { DumpTextureStatistics(csv); }
};

// The engine's own sprites. The cursor is never given goals, so its goal update has nothing to run.
class cEngineCursorSprite : public IFrameCursorSprite
{
public:
    // These calls need a sprite; Application makes its calls only while a cursor sprite is set.
    void SetVisible(Sprite* sprite, bool visible) override { sprite->SetVisible(visible); }
    void SetPosition(Sprite* sprite, float x, float y) override { sprite->SetPosition(x, y); }
    void UpdateGoals(Sprite*, float) override {}
    void Draw(Sprite* sprite) override { sprite->Draw(); }
};

// The engine's sound layer. A driver that cannot be opened leaves the layer silent, which the program
// accepts.
class cEngineSound : public IFrameSound
{
public:
    void Start() override { InitSound(); }
    // The leading :: picks the sound layer's function; without it the name would mean this member,
    // which would call itself without end.
    float GetEffectVolume() override { return ::GetEffectVolume(); }
    void SetEffectVolume(float volume) override { ::SetEffectVolume(volume); }
    float GetMusicVolume() override { return ::GetMusicVolume(); }
    void SetMusicVolume(float volume) override { ::SetMusicVolume(volume); }
    void RefreshVolumes() override { RefreshSoundVolumes(); }
    void OnAppActivate(bool active) override { OnSoundAppActivate(active); }
    void Shutdown() override { ShutdownSound(); }
};

cEngineDisplay g_engineDisplay;
cEngineSound g_engineSound;
cEngineTextures g_engineTextures;
cEngineCursorSprite g_engineCursorSprite;

// Not owned: a replacement must outlive its use, and setting null brings the engine's object back.
IFrameDisplay* g_display = nullptr;
IFrameSound* g_sound = nullptr;
IFrameTextures* g_textures = nullptr;
IFrameCursorSprite* g_cursorSprite = nullptr;
}

// The choice is made at each call, so a replacement shows at the next one, while a reference taken
// earlier, such as the one ProcessNextFrame holds for a frame, keeps the former object.
IFrameDisplay& GetFrameDisplay() { return g_display ? *g_display : g_engineDisplay; }
void SetFrameDisplay(IFrameDisplay* display) { g_display = display; }
IFrameSound& GetFrameSound() { return g_sound ? *g_sound : g_engineSound; }
void SetFrameSound(IFrameSound* sound) { g_sound = sound; }
IFrameTextures& GetFrameTextures() { return g_textures ? *g_textures : g_engineTextures; }
void SetFrameTextures(IFrameTextures* textures) { g_textures = textures; }
IFrameCursorSprite& GetFrameCursorSprite() { return g_cursorSprite ? *g_cursorSprite : g_engineCursorSprite; }
void SetFrameCursorSprite(IFrameCursorSprite* cursorSprite) { g_cursorSprite = cursorSprite; }
