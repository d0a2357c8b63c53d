#pragma once
// Tooltips during exploration: after the pointer has rested for a second (or at once on a right click)
// a small popup explains the HUD area, map cell or object under it, from ".\Text\ToolTip.csv" by id.

#include "Gui/GuiElement.h"
#include "Util/Geometry.h"

class cModalPopup;

void LoadToolTips();
// The row's Message text, null without such a row.
const char* FindToolTipText(const char* id);
void HideToolTip();
// Every frame after the tutorial.
void UpdateToolTips(float dt);
// Every GUI event of the game screen; 0.
int HandleToolTipInput(const sGuiEvent* event);

// Outside the tutorial game, in exploration, without the game-wide pause or a modal message.
bool AreToolTipsAllowed();
// Nothing while the tooltip is shown.
void ShowToolTipAt(int x, int y);
// Lays the popup out beside the anchor, below it in the upper half of the screen and above it in the lower.
void ShowToolTip(const char* text, const sFloatRect& anchor);
// Each gives the text and the rectangle it explains, or false.
bool GetObjectToolTip(const sVector2& point, const char** text, sFloatRect* anchor);
bool GetRegionToolTip(const sVector2& point, const char** text, sFloatRect* anchor);
bool GetMapToolTip(const sVector2& point, const char** text, sFloatRect* anchor);

cModalPopup& GetToolTipPopup();
// Seconds the pointer has rested; far below 0 after a key press until the pointer moves.
float GetToolTipClock();
