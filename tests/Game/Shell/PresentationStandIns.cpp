// What the rules call of the presentation, for a shell test binary linked before the presentation's units
// exist (weak, so that the real ones win once they are linked in).

#include "Game/Presentation/IZarunInfoPanels.h"

__attribute__((weak)) void DismissInfoPanel(int)
{
}
