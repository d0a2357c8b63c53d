// Weak stand-ins, for this test binary only, of what the linked presentation calls but no unit of the
// program defines yet; a real definition wins when it is linked in.

#include "Game/Presentation/PictureFactory.h"

__attribute__((weak)) cImageFactory* CreatePictureFactory(const char*)
{
    return nullptr;
}
