// The variants' sprites look their models up by name; until the engine's model registry is linked in
// (its definition takes precedence over this weak one), no model is found and the sprites draw nothing.

#include "Gui/GraphicsModel.h"

__attribute__((weak)) IGraphicsModel* GetGraphicsModel(const char*)
{
    return nullptr;
}
