/*
 * Keeps pi in a function-local static, so static initialisers can call it.
 */
#include "Util/Geometry.h"

#include <cmath>

float GetPi()
{
    static const float pi = static_cast<float>(std::acos(-1.0));
    return pi;
}
