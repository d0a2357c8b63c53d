#include "Engine/FrameServices.h"

#include <stdexcept>

namespace
{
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
IFrameSound& GetFrameSound() { return Installed(g_sound, "sound layer"); }
void SetFrameSound(IFrameSound* sound) { g_sound = sound; }
IFrameTextures& GetFrameTextures() { return Installed(g_textures, "texture list"); }
void SetFrameTextures(IFrameTextures* textures) { g_textures = textures; }
IFrameCursorSprite& GetFrameCursorSprite() { return Installed(g_cursorSprite, "cursor sprite"); }
void SetFrameCursorSprite(IFrameCursorSprite* cursorSprite) { g_cursorSprite = cursorSprite; }
