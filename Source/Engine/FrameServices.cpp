#include "Engine/FrameServices.h"

#include "Sound/Sound.h"

#include <stdexcept>

namespace
{
// The engine's sound layer. A driver that cannot be opened leaves the layer silent, which the program
// accepts.
class cEngineSound : public IFrameSound
{
public:
    void Start() override { InitSound(); }
    float GetEffectVolume() override { return ::GetEffectVolume(); }
    void SetEffectVolume(float volume) override { ::SetEffectVolume(volume); }
    float GetMusicVolume() override { return ::GetMusicVolume(); }
    void SetMusicVolume(float volume) override { ::SetMusicVolume(volume); }
    void RefreshVolumes() override { RefreshSoundVolumes(); }
    void OnAppActivate(bool active) override { OnSoundAppActivate(active); }
    void Shutdown() override { ShutdownSound(); }
};

cEngineSound g_engineSound;

IFrameDisplay* g_display = nullptr;
IFrameSound* g_sound = nullptr;
IFrameTextures* g_textures = nullptr;
IFrameCursorSprite* g_cursorSprite = nullptr;

template <class Service>
Service& Installed(Service* service, const char* what)
{
    if (!service)
        throw std::logic_error(std::string("No ") + what + " is connected to the application frame.");
    return *service;
}
}

IFrameDisplay& GetFrameDisplay() { return Installed(g_display, "display"); }
void SetFrameDisplay(IFrameDisplay* display) { g_display = display; }
IFrameSound& GetFrameSound() { return g_sound ? *g_sound : g_engineSound; }
void SetFrameSound(IFrameSound* sound) { g_sound = sound; }
IFrameTextures& GetFrameTextures() { return Installed(g_textures, "texture list"); }
void SetFrameTextures(IFrameTextures* textures) { g_textures = textures; }
IFrameCursorSprite& GetFrameCursorSprite() { return Installed(g_cursorSprite, "cursor sprite"); }
void SetFrameCursorSprite(IFrameCursorSprite* cursorSprite) { g_cursorSprite = cursorSprite; }
