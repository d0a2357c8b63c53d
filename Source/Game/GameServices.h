#pragma once
// The four steps that frame the game's life: start-up fills the services record, the post-load set-up
// builds the services once every resource is loaded, the game step runs once per game tick, and the
// shutdown saves the user and empties the record. Also the saved-game files: the game's body followed by
// the level-over display's block.

#include "Platform/WindowMessages.h"

// Start-up: the current user's name from the settings store, every service, the two random streams, and
// the current user's profile applied.
void InitGameGlobals();
// Once, when every item of the loading group is loaded.
void InitGameAfterLoad(HWND window);
// One game tick of dt seconds (at most 0.1): three sub-steps while Ctrl is held or the speed control is
// at fast. Gives the mode stack's result of the last sub-step.
int StepFrame(float dt);

// 0, or the negative result of the first part that failed; a file that cannot be opened gives -1. A file
// is replaced only by a whole new one.
int SaveGameFile(const char* path);
int LoadGameFile(const char* path);

// Dialogs closed, objects deleted, modes left; after the post-load set-up also the profile and the current
// user's name saved and the services shut down.
void ShutdownGameGlobals();
// Deletes the services and clears the record.
void DestroyGameGlobals();
