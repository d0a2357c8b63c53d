#pragma once
// A model of a fixed size that records where it was drawn and with which state.

#include <vector>

#include "Gui/GraphicsModel.h"

class cSizedModel : public cBaseGraphicsModel
{
public:
    struct sDraw
    {
        float x;
        float y;
        sGraphicsModelState state;
    };

    cSizedModel(const char* name, float width, float height) : cBaseGraphicsModel(name), m_width(width), m_height(height) {}
    void GetSize(float* width, float* height, const sGraphicsModelState*) override
    {
        *width = m_width;
        *height = m_height;
    }
    int Draw(const float position[2], float, const sGraphicsModelState* state) override
    {
        draws.push_back({position[0], position[1], *state});
        return 0;
    }

    std::vector<sDraw> draws;

private:
    float m_width;
    float m_height;
};

// Makes a sized model and registers it; the registry's reference keeps it, the returned pointer is borrowed.
inline cSizedModel* RegisterSizedModel(const char* name, float width, float height)
{
    auto* model = new cSizedModel(name, width, height);
    RegisterGraphicsModel(model);
    model->Release();
    return model;
}
