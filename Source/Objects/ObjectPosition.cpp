/*
 * Compares where an object is with where it was last drawn, so that a redraw is asked for only
 * when the difference shows. The default render agent calls HasMoved in its update and MarkDrawn
 * after drawing.
 */
#include "Objects/ObjectPosition.h"

#include "Util/Geometry.h"
#include "Util/InternedName.h"

#include <cmath>

namespace
{
cStandardObjectComponentFactory<cObjectPosition> s_factory;
}

const char* cObjectPosition::TypeName()
{
    static const char* const name = InternName("Position");
    return name;
}

const char* cObjectPosition::GetTypeName(const char** name) const
{
    if (name != nullptr)
        *name = TypeName();
    return TypeName();
}

bool cObjectPosition::HasMoved() const
{
    const sObjectPositionState& s = State();
    const float degreesPerRadian = 180.0f / GetPi();
    // Small steps add up against the last draw, not the last update: moves of 0.4 pixels count
    // from the third, at 1.2.
    return std::fabs(s.x - s.drawnX) > 1.0f || std::fabs(s.y - s.drawnY) > 1.0f ||
           std::fabs(s.angle * degreesPerRadian - s.drawnAngle * degreesPerRadian) > 1.0f;
}

void cObjectPosition::MarkDrawn()
{
    sObjectPositionState& s = State();
    s.drawnX = s.x;
    s.drawnY = s.y;
    s.drawnAngle = s.angle;
}

const char* GetPositionComponentName()
{
    return cObjectPosition::TypeName();
}

cObjectPosition* GetPositionComponent(IObject* object)
{
    return dynamic_cast<cObjectPosition*>(object->GetComponent(GetPositionComponentName()));
}
