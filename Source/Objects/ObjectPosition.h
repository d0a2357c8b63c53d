#pragma once
// The built-in "Position" component: where an object is on the screen and where it was last drawn.

#include "Objects/ObjectComponent.h"

struct sObjectPositionProperties
{
};

struct sObjectPositionState
{
    float x = 0.0f;  // screen pixels, the object's centre
    float y = 0.0f;
    float angle = 0.0f;  // radians
    float drawnX = 0.0f;  // the values at the last draw
    float drawnY = 0.0f;
    float drawnAngle = 0.0f;
};

class cObjectPosition final : public cStandardObjectComponent<sObjectPositionProperties, sObjectPositionState>
{
public:
    cObjectPosition() = default;
    cObjectPosition(const cObjectPosition&) = default;

    static const char* TypeName();
    const char* GetTypeName(const char** name) const override;
    void OnAttach(IObject*) override {}
    void OnDetach(IObject*) override {}

    // More than a pixel or a degree away from where it was last drawn.
    bool HasMoved() const;
    void MarkDrawn();
};

const char* GetPositionComponentName();
cObjectPosition* GetPositionComponent(IObject* object);
