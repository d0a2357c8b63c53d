// What the rules and the presentation call of units not yet linked into the shell's test binary (weak, so
// that the real ones win once they are linked in).

#include "Game/Presentation/IZarunInfoPanels.h"
#include "Game/Presentation/ImageFactory.h"

__attribute__((weak)) void DismissInfoPanel(int)
{
}

__attribute__((weak)) cImageFactory* CreatePictureFactory(const char*)
{
    return nullptr;
}
