/*
 * Translates SDL key codes to virtual-key codes and keeps two tables of key state, one byte per
 * code. Key events change the asynchronous table through SetAsyncKeyDown; taking the message later
 * changes the synchronous one through SetSyncKeyDown. Both go through SetDown, so the held and
 * Caps Lock bits follow the same rules. ToAscii uses neither table itself but works on the state
 * it is given, so its answer depends on the table the caller passes.
 */
#include "Platform/VirtualKeys.h"

#include "Platform/WindowMessages.h"

#include <mutex>

namespace Platform
{
namespace
{
struct sKeyName
{
    SDL_Keycode sdl;
    int virtualKey;
};

// Left and right modifiers share one code, as do Return and keypad Enter, so the two sides cannot
// be told apart afterwards.
constexpr sKeyName kNamedKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},     {SDLK_TAB, VK_TAB},          {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},    {SDLK_LSHIFT, VK_SHIFT},     {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},      {SDLK_RCTRL, VK_CONTROL},    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},          {SDLK_PAUSE, VK_PAUSE},      {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_ESCAPE, VK_ESCAPE},      {SDLK_SPACE, VK_SPACE},      {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},      {SDLK_END, VK_END},          {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},          {SDLK_UP, VK_UP},            {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},          {SDLK_INSERT, VK_INSERT},    {SDLK_DELETE, VK_DELETE},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY}, {SDLK_KP_PLUS, VK_ADD},    {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PERIOD, VK_DECIMAL},  {SDLK_KP_DIVIDE, VK_DIVIDE}, {SDLK_SEMICOLON, VK_OEM_1},
    {SDLK_EQUALS, VK_OEM_PLUS},    {SDLK_COMMA, VK_OEM_COMMA},  {SDLK_MINUS, VK_OEM_MINUS},
    {SDLK_PERIOD, VK_OEM_PERIOD},  {SDLK_SLASH, VK_OEM_2},      {SDLK_BACKQUOTE, VK_OEM_3},
    {SDLK_LEFTBRACKET, VK_OEM_4},  {SDLK_BACKSLASH, VK_OEM_5},  {SDLK_RIGHTBRACKET, VK_OEM_6},
    {SDLK_QUOTE, VK_OEM_7},
};

// Indexed by digit. SDL numbers the keypad 1 to 9 and then 0, so a plain subtraction would give
// wrong digits.
constexpr SDL_Keycode kKeypadDigits[] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                         SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};

// The characters of the punctuation keys, without and with Shift.
struct sPunctuation
{
    int virtualKey;
    char plain;
    char shifted;
};

constexpr sPunctuation kPunctuation[] = {
    {VK_SPACE, ' ', ' '},      {VK_OEM_1, ';', ':'},  {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'},
    {VK_OEM_MINUS, '-', '_'},  {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'}, {VK_OEM_3, '`', '~'},
    {VK_OEM_4, '[', '{'},      {VK_OEM_5, '\\', '|'}, {VK_OEM_6, ']', '}'},    {VK_OEM_7, '\'', '"'},
    {VK_MULTIPLY, '*', '*'},   {VK_ADD, '+', '+'},    {VK_SUBTRACT, '-', '-'}, {VK_DECIMAL, '.', '.'},
    {VK_DIVIDE, '/', '/'},
};

// Indexed by digit value: Shift+2 reads index 2, '@'.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

std::mutex g_mutex;  // the async state may be read from the loading thread
KeyboardState g_async{};
KeyboardState g_sync{};

// Caps Lock toggles only when the key goes from up to down, so auto-repeat leaves it alone: press
// 0x81, repeat 0x81, release 0x01, next press 0x80, release 0x00.
void SetDown(KeyboardState& state, int virtualKey, bool down)
{
    if (virtualKey <= 0 || virtualKey > 255)
        return;
    std::uint8_t& key = state[static_cast<std::size_t>(virtualKey)];
    if (down && (key & 0x80) == 0 && virtualKey == VK_CAPITAL)
        key ^= 0x01;
    key = static_cast<std::uint8_t>(down ? (key | 0x80) : (key & 0x7F));
}

// Does no range check; callers check the code first or pass a constant.
bool Held(const KeyboardState& state, int virtualKey) { return (state[static_cast<std::size_t>(virtualKey)] & 0x80) != 0; }
}

int VirtualKeyFromSdl(SDL_Keycode key)
{
    // SDL letter codes are the lowercase characters: SDLK_d gives 'A' + 3, which is 'D'.
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + (key - SDLK_F1);
    for (int digit = 0; digit < 10; ++digit)
        if (kKeypadDigits[digit] == key)
            return VK_NUMPAD0 + digit;
    for (const sKeyName& name : kNamedKeys)
        if (name.sdl == key)
            return name.virtualKey;
    return 0;
}

std::int16_t GetAsyncKeyState(int virtualKey)
{
    if (virtualKey <= 0 || virtualKey > 255)
        return 0;
    std::lock_guard lock(g_mutex);
    // 0x8000 as a signed 16-bit value is -32768, hence the test for a negative result.
    return Held(g_async, virtualKey) ? static_cast<std::int16_t>(0x8000) : 0;
}

const KeyboardState& GetKeyboardState() { return g_sync; }

// Control or Alt suppresses the character, and *out stays untouched whenever the result is 0.
int ToAscii(int virtualKey, const KeyboardState& state, char* out)
{
    if (virtualKey <= 0 || virtualKey > 255 || Held(state, VK_CONTROL) || Held(state, VK_MENU))
        return 0;
    const bool shift = Held(state, VK_SHIFT);
    const bool capsLock = (state[VK_CAPITAL] & 0x01) != 0;
    char character = 0;
    // Shift and Caps Lock cancel each other: with both active, 'A' (65) becomes 'a' (97). Caps
    // Lock affects letters alone.
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        character = static_cast<char>(shift != capsLock ? virtualKey : virtualKey + ('a' - 'A'));
    else if (virtualKey >= '0' && virtualKey <= '9')
        character = shift ? kShiftedDigits[virtualKey - '0'] : static_cast<char>(virtualKey);
    else if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD0 + 9)
        character = static_cast<char>('0' + (virtualKey - VK_NUMPAD0));
    // These codes do not overlap the ranges above, so no character already chosen is replaced.
    for (const sPunctuation& key : kPunctuation)
        if (key.virtualKey == virtualKey)
            character = shift ? key.shifted : key.plain;
    if (character == 0)
        return 0;
    *out = character;
    return 1;
}

void SetAsyncKeyDown(int virtualKey, bool down)
{
    std::lock_guard lock(g_mutex);
    SetDown(g_async, virtualKey, down);
}

void SetSyncKeyDown(int virtualKey, bool down) { SetDown(g_sync, virtualKey, down); }
}
