/*
 * Answers a message box by the first route that applies: an installed handler, a real SDL box, or
 * text on standard error with a default answer. The handler is the only state, shared between
 * threads behind a mutex. A failure to show a box is not reported; the caller gets the default
 * answer instead.
 */
#include "Platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace Platform
{
namespace
{
std::mutex g_handlerMutex;
MessageBoxHandler g_handler;

// SDL's dummy and offscreen drivers count as running video, but nobody could see or answer a box
// there.
bool HasVisibleVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

MessageBoxAnswer DefaultAnswer(MessageBoxButtons buttons)
{
    return buttons == MessageBoxButtons::Ok ? MessageBoxAnswer::Ok : MessageBoxAnswer::Ignore;
}

MessageBoxAnswer ShowSdlBox(const sMessageBoxRequest& request)
{
    static const SDL_MessageBoxButtonData kOk[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"}};
    static const SDL_MessageBoxButtonData kAbortRetryIgnore[] = {
        {0, 1, "Abort"}, {0, 2, "Retry"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 3, "Ignore"}};
    const bool ok = request.buttons == MessageBoxButtons::Ok;
    SDL_MessageBoxData data{};
    data.flags = request.icon == MessageBoxIcon::Stop ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    data.title = request.caption.c_str();
    data.message = request.text.c_str();
    data.numbuttons = ok ? 1 : 3;
    data.buttons = ok ? kOk : kAbortRetryIgnore;
    // If no button is reported this stays -1, and the OK button has id 0. Both reach the default
    // case, which gives Ok for an OK box and Ignore for the other kind.
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0)
        return DefaultAnswer(request.buttons);
    switch (pressed) {
    case 1: return MessageBoxAnswer::Abort;
    case 2: return MessageBoxAnswer::Retry;
    case 3: return MessageBoxAnswer::Ignore;
    default: return DefaultAnswer(request.buttons);
    }
}
}

MessageBoxAnswer ShowMessageBox(const sMessageBoxRequest& request)
{
    {
        // The handler runs with the mutex held, so it must not call ShowMessageBox or
        // SetMessageBoxHandler itself.
        std::lock_guard lock(g_handlerMutex);
        if (g_handler)
            return g_handler(request);
    }
    if (HasVisibleVideo())
        return ShowSdlBox(request);
    std::fprintf(stderr, "[%s]\n%s\n", request.caption.c_str(), request.text.c_str());
    return DefaultAnswer(request.buttons);
}

void SetMessageBoxHandler(MessageBoxHandler handler)
{
    std::lock_guard lock(g_handlerMutex);
    g_handler = std::move(handler);
}
}
