#include "Game/Globals/UserProgress.h"

void sUserProgress::Reset()
{
    *this = sUserProgress{};
    unlockedCounts[0] = 1;
}
