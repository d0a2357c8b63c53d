/*
 * Draws a filled or an outlined rectangle centred on a position, with the state's scale read
 * directly as width and height. Both models share the same rectangle and colour helpers and differ
 * only in the final Graphics2d call, whose result they return.
 */
#include "Gui/ShapeModels.h"

#include "Graphics/Graphics2d.h"

namespace
{
void ScaleAsSize(float* width, float* height, const sGraphicsModelState* state)
{
    *width = state->scaleX;
    *height = state->scaleY;
}

// The rectangle of the state's size centred on the position, in whole pixels.
sRect CentredRect(const float position[2], const sGraphicsModelState* state)
{
    // Casting cuts off fractions: size 5 at position 50 gives a left edge of 47.5, cut to 47, and
    // a width of 5.
    return {static_cast<int>(position[0] - 0.5f * state->scaleX), static_cast<int>(position[1] - 0.5f * state->scaleY),
            static_cast<int>(state->scaleX), static_cast<int>(state->scaleY)};
}

// The current draw parameters in the state's colour, leaving the current state as it is.
Graphics2d::sDrawParams ParamsInStateColor(const sGraphicsModelState* state)
{
    // The copy keeps the other current parameters. The shapes set color, whereas the image models
    // set tint.
    Graphics2d::sDrawParams params = Graphics2d::GetDrawState().params;
    params.color = ToDrawColor(state->color);
    return params;
}
}

void cRectModel::GetSize(float* width, float* height, const sGraphicsModelState* state)
{
    ScaleAsSize(width, height, state);
}

int cRectModel::Draw(const float position[2], float, const sGraphicsModelState* state)
{
    return Graphics2d::DrawFilledRect(CentredRect(position, state), ParamsInStateColor(state),
                                      Graphics2d::GetDrawState().canvas);
}

void cBoxModel::GetSize(float* width, float* height, const sGraphicsModelState* state)
{
    ScaleAsSize(width, height, state);
}

// Uses the same rectangle as cRectModel, so both cover the same place for equal states.
int cBoxModel::Draw(const float position[2], float, const sGraphicsModelState* state)
{
    return Graphics2d::DrawRect(CentredRect(position, state), ParamsInStateColor(state), Graphics2d::GetDrawState().canvas);
}
