#pragma once
// Easing curves f(t) for t in 0..1.

enum eEaseCurve
{
    EASE_LINEAR = 0,
    EASE_SQUARE = 1,
    EASE_SQRT = 2,
    EASE_STEP = 3,
    EASE_EXPONENTIAL = 4,
    EASE_SMOOTHSTEP = 5,
};

// Any other curve gives 1.
float Ease(float t, eEaseCurve curve);
