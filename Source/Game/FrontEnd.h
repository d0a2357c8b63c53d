#pragma once
// What the front-end screens share: their fonts and text lines, and the messages they send the main window.

#include <string>

#include "Fonts/FontManager.h"
#include "Gui/WrapText.h"
#include "Platform/WindowMessages.h"
#include "Util/Color.h"

// The graphics font of the name; null when there is none.
IGraphicsFont* GetFrontEndFont(const char* name);
// The height of "X", as a whole number: the line height of the screens' texts. 0 without a font.
int GetLineHeight(IGraphicsFont* font);
// The width of the text in pixels; 0 without a font.
float GetTextWidth(IGraphicsFont* font, const char* text);
// Draws in the colour; nothing without a font.
void DrawFontText(IGraphicsFont* font, const char* text, float x, float y, const sColorARGB& color, int flags);

int GetLineCount(const sWrappedText& wrapped);
// Line i of a wrapped text without its trailing white space, at most 1023 bytes.
std::string GetWrappedLine(const char* text, const sWrappedText& wrapped, int line);

// "Tutorial", "Easy", "Normal", "Hard" or "Insane"; "" for another number.
const char* GetGameTypeName(int gameType);

class IZarunGameVariant;
// The variant's title, or its name without one (or without such a variant); the abstract is "" then.
std::string GetVariantTitleOrName(const char* internedName, std::string* abstract);

// The main window's handle; null while there is none (before start-up, or without an application).
HWND GetMainWindowHandle();
// Posts to the main window; false without one.
bool PostMainWindowMessage(UINT message);
