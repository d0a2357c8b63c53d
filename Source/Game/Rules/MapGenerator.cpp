#include "Game/Rules/MapGenerator.h"

const sMapParams& GetDefaultMapParams()
{
    static const sMapParams defaults;
    return defaults;
}
