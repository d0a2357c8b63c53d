#pragma once
// The built-in models: a filled rectangle, an outlined box and an empty model. The rectangle and the box
// read the state's scale as their size in pixels.

#include "Gui/GraphicsModel.h"

class cRectModel : public cBaseGraphicsModel
{
public:
    cRectModel() : cBaseGraphicsModel("Rectangle") {}
    void GetSize(float* width, float* height, const sGraphicsModelState* state) override;
    int Draw(const float position[2], float angle, const sGraphicsModelState* state) override;
};

class cBoxModel : public cBaseGraphicsModel
{
public:
    cBoxModel() : cBaseGraphicsModel("Box") {}
    void GetSize(float* width, float* height, const sGraphicsModelState* state) override;
    int Draw(const float position[2], float angle, const sGraphicsModelState* state) override;
};

class cNullModel : public cBaseGraphicsModel
{
public:
    cNullModel() : cBaseGraphicsModel("Empty") {}
    void GetSize(float* width, float* height, const sGraphicsModelState*) override { *width = *height = 0.0f; }
    int Draw(const float*, float, const sGraphicsModelState*) override { return 1; }
};
