#pragma once
// What the in-game interface asks of the game shell, which defines these functions.

// Shows a cursor of the table; an id the table lacks shows the arrow.
void SetGameCursor(int cursorId);

// Whether any bit of the mask is set among the user's options (0x4: tooltips).
bool GetOptionFlag(unsigned mask);
// The profile's idle countdown back to its start.
int ResetIdleCountdown();

// Which quit confirmation the close request opens: 0 in a game, 1 in a tutorial game, 2 outside a game.
void SetQuitDialogKind(int kind);
// The in-game popup menu.
void OpenPopupMenu();
// The story panels asked for before a game, when they are pending.
void ShowPendingStory();
