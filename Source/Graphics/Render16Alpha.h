#pragma once
// The 16-bit span loops at an opacity of 1 to 254.

#include "Graphics/Render16NoAlpha.h"

namespace Graphics2d::Blit
{
template <int Layout>
using Render16Alpha = RenderAlpha<Format16<Layout>>;
}
