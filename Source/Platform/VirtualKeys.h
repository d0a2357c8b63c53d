#pragma once
// Keys as the engine knows them: SDL key codes turned into virtual-key codes, and the state of every key.
// Two states are kept, as the engine's code expects: the asynchronous one changes as soon as the window
// system sees a key event, the synchronous one when the key's message is taken from the queue.

#include <SDL.h>

#include <array>
#include <cstdint>

namespace Platform
{
// The virtual-key code of an SDL key, 0 for keys the engine has no code for.
int VirtualKeyFromSdl(SDL_Keycode key);

using KeyboardState = std::array<std::uint8_t, 256>;  // bit 7: held, bit 0: toggled (Caps Lock)

// Negative while the key is held (bit 15), as the engine tests it.
std::int16_t GetAsyncKeyState(int virtualKey);
// The synchronous state of every key.
const KeyboardState& GetKeyboardState();

// The character a key gives under the given state with a US layout: 1 with *out set, else 0.
int ToAscii(int virtualKey, const KeyboardState& state, char* out);

// Called by the window system.
void SetAsyncKeyDown(int virtualKey, bool down);
void SetSyncKeyDown(int virtualKey, bool down);
}
