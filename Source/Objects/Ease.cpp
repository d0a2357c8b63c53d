/*
 * Maps a share of time to a share of progress, one formula per curve; the exponential one gives
 * only about 0.98 at t = 1.
 */
#include "Objects/Ease.h"

#include <cmath>

float Ease(float t, eEaseCurve curve)
{
    switch (curve) {
    case EASE_LINEAR:
        return t;
    case EASE_SQUARE:
        return t * t;
    case EASE_SQRT:
        return std::sqrt(t);
    case EASE_STEP:
        return t > 0.95f ? 1.0f : 0.0f;
    case EASE_EXPONENTIAL:
        return 1.0f - std::exp(-4.0f * t);
    case EASE_SMOOTHSTEP:
        return t * t * (3.0f - 2.0f * t);
    }
    return 1.0f;
}
