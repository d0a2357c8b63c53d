#pragma once
// What the presentation's neighbours (the game shell, the portrayal's tasks and messages) saw of the
// tests, through stand-ins that yield to the real definitions once those are linked.

#include <string>
#include <vector>

struct sStandInCalls
{
    std::vector<int> cursors;
    unsigned options = 0x4;  // tooltips on
    int idleResets = 0;
    std::vector<int> quitDialogKinds;
    int popupMenus = 0;
    int pendingStories = 0;
    std::vector<std::string> savedGames;  // the paths of SaveGameFile
    int autosavesDeleted = 0;
};

// Emptied by the fixture before each test.
sStandInCalls& StandInCalls();
