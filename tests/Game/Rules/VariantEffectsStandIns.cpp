// The info panels as the rules tests see them: they record the subjects the rules dismissed (weak, so
// that the real panels win when they are linked in).

#include <vector>

#include "Game/Presentation/IZarunInfoPanels.h"

std::vector<int>& DismissedInfoPanels()
{
    static std::vector<int> subjects;
    return subjects;
}

__attribute__((weak)) void DismissInfoPanel(int subject)
{
    DismissedInfoPanels().push_back(subject);
}
