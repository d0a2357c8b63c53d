// The game's part of a saved-game file.

#include "Game/Rules/ZarunGame.h"

// Writing and reading the checkpoint come with the saved game; until then both report failure.
int cZarunGame::Save(IOutputStream&)
{
    return -1;
}

int cZarunGame::Load(IInputStream&)
{
    return -1;
}
