#pragma once
// A graphics model for the object tests: a fixed size, and a record of its references and draws.

#include "Gui/GraphicsModel.h"
#include "Util/InternedName.h"

#include <vector>

class cFakeModel final : public IGraphicsModel
{
public:
    struct sDraw
    {
        float x;
        float y;
        float angle;
        sGraphicsModelState state;
    };

    cFakeModel(const char* name, float width, float height) : m_name(InternName(name)), m_width(width), m_height(height)
    {
    }

    // The creator's reference stays with the test; the model never deletes itself.
    void AddRef() override { ++references; }
    void Release() override { --references; }
    const char* GetName(const char** name) override
    {
        *name = m_name;
        return m_name;
    }
    void GetSize(float* width, float* height, const sGraphicsModelState* state) override
    {
        *width = m_width * state->scaleX;
        *height = m_height * state->scaleY;
    }
    float GetProgress(const sGraphicsModelState*) override { return 1.0f; }
    int Draw(const float position[2], float angle, const sGraphicsModelState* state) override
    {
        draws.push_back({position[0], position[1], angle, *state});
        return 0;
    }

    const char* Name() const { return m_name; }

    int references = 1;
    std::vector<sDraw> draws;

private:
    const char* m_name;
    float m_width;
    float m_height;
};
