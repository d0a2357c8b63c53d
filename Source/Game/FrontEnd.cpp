/*
 * Measures, draws and cuts text for the screens, and reaches the main window on their behalf. The
 * measuring and drawing helpers check for a null font, so the result of a failed lookup can be
 * passed straight on to them. The wrapped-text helpers read the offsets as boundaries, with a line
 * running from its own offset to the next one. A missing application or window ends up as a null
 * handle, which the posting helper tests before it sends.
 */
#include "Game/FrontEnd.h"

#include <stdexcept>

#include "Engine/Application.h"
#include "Engine/Window.h"
#include "Game/Rules/GameVariant.h"
#include "Game/Rules/ScriptedScenario.h"
#include "Game/Rules/ZarunGame.h"
#include "Gui/GraphicsModel.h"
#include "Platform/WindowSystem.h"
#include "Util/InternedName.h"

namespace
{
constexpr std::size_t kMaxLineBytes = 1023;

bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
} // namespace

IGraphicsFont* GetFrontEndFont(const char* name)
{
    return GetGraphicsFont(InternName(name));
}

int GetLineHeight(IGraphicsFont* font)
{
    float width = 0.0f;
    float height = 0.0f;
    if (font)
        font->MeasureText(&width, &height, "X");
    return static_cast<int>(height);
}

float GetTextWidth(IGraphicsFont* font, const char* text)
{
    float width = 0.0f;
    float height = 0.0f;
    if (font)
        font->MeasureText(&width, &height, text);
    return width;
}

void DrawFontText(IGraphicsFont* font, const char* text, float x, float y, const sColorARGB& color, int flags)
{
    if (font == nullptr)
        return;
    sGraphicsModelState state;
    state.color = color;
    font->DrawText(text, x, y, &state, flags);
}

// The table holds one offset more than there are lines, so {0, 6, 11} means two lines. An empty
// table is caught first because it would otherwise give -1.
int GetLineCount(const sWrappedText& wrapped)
{
    return wrapped.offsets.empty() ? 0 : static_cast<int>(wrapped.offsets.size()) - 1;
}

std::string GetWrappedLine(const char* text, const sWrappedText& wrapped, int line)
{
    const auto begin = static_cast<std::size_t>(wrapped.offsets[static_cast<std::size_t>(line)]);
    auto end = static_cast<std::size_t>(wrapped.offsets[static_cast<std::size_t>(line) + 1]);
    while (end > begin && IsWhiteSpace(text[end - 1]))
        --end;
    return std::string(text + begin, std::min(end - begin, kMaxLineBytes));
}

const char* GetGameTypeName(int gameType)
{
    static const char* const kNames[] = {"Tutorial", "Easy", "Normal", "Hard", "Insane"};
    return gameType >= 0 && gameType < 5 ? kNames[gameType] : "";
}

// The abstract is written on both paths, so it must not be null.
std::string GetVariantTitleOrName(const char* internedName, std::string* abstract)
{
    const char* title = nullptr;
    const char* text = nullptr;
    IZarunGameVariant* variant = cZarunGame::FindVariant(internedName);
    if (variant && variant->GetTitle(&title, &text) == 0 && title) {
        *abstract = text ? text : "";
        return title;
    }
    abstract->clear();
    return internedName ? internedName : "";
}

HWND GetMainWindowHandle()
{
    try {
        Window* window = Application::GetMainWindow();
        return window ? window->GetHandle() : nullptr;
    } catch (const std::runtime_error&) {
        return nullptr;  // no application in this process
    }
}

bool PostMainWindowMessage(UINT message)
{
    HWND window = GetMainWindowHandle();
    // A null window would post to the thread's queue instead.
    return window != nullptr && Platform::PostMessage(window, message, 0, 0);
}
