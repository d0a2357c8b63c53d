// What the variants call above the rules, for the rules tests: the info panels record the subjects
// dismissed, and the model registry is the object tests' stand-in (both weak, so that the real ones win
// when they are linked in).

#include <vector>

#include "Game/Presentation/IZarunInfoPanels.h"
#include "Objects/ModelRegistryStandIn.cpp"

std::vector<int>& DismissedInfoPanels()
{
    static std::vector<int> subjects;
    return subjects;
}

__attribute__((weak)) void DismissInfoPanel(int subject)
{
    DismissedInfoPanels().push_back(subject);
}
