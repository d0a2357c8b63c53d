/*
 * Drives an object round a rectangle, one straight step per update. The side is chosen on the
 * first update from the object's place; when a step would leave the rectangle, the object stops at
 * the edge and the next side begins. An object starting in the interior first runs straight to an
 * edge.
 */
#include "Objects/OrbitRectangleAgent.h"

#include "Objects/ObjectPosition.h"

#include <algorithm>
#include <cmath>

namespace
{
struct sDirection
{
    float x;
    float y;
};
// Indexed by side, in the order up, down, right, left.
constexpr sDirection kDirections[4] = {{0.0f, -1.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {-1.0f, 0.0f}};
// The side that follows each side at a corner.
constexpr int kNextSide[4] = {3, 2, 0, 1};
}

cOrbitRectangleAgent::cOrbitRectangleAgent(const sFloatRect* rectangle, float speed)
    : m_rectangle{std::floor(rectangle->x), std::floor(rectangle->y), std::floor(rectangle->width) + 0.1f,
                  std::floor(rectangle->height) + 0.1f},
      m_speed(speed)
{
}

void cOrbitRectangleAgent::ChooseSide(float x, float y)
{
    // The quadrant round the centre picks the side: lower right goes up, upper right left, upper
    // left down, lower left right.
    const float dx = x - (m_rectangle.x + m_rectangle.width / 2.0f);
    const float dy = y - (m_rectangle.y + m_rectangle.height / 2.0f);
    if (dx * dy > 0.0f)
        m_side = dx > 0.0f ? 0 : 1;
    else
        m_side = dx > 0.0f ? 3 : 2;
}

bool cOrbitRectangleAgent::Contains(float x, float y) const
{
    return m_rectangle.x <= x && x < m_rectangle.x + m_rectangle.width && m_rectangle.y <= y &&
           y < m_rectangle.y + m_rectangle.height;
}

int cOrbitRectangleAgent::Update(IObject* object, float dt)
{
    cObjectPosition* position = GetPositionComponent(object);
    if (position == nullptr)
        return 0;
    sObjectPositionState& place = position->State();
    if (m_side < 0)
        ChooseSide(place.x, place.y);
    const sDirection& direction = kDirections[m_side];
    const float x = place.x + direction.x * m_speed * dt;
    const float y = place.y + direction.y * m_speed * dt;
    if (Contains(x, y)) {
        place.x = x;
        place.y = y;
        return 0;
    }
    m_side = kNextSide[m_side];
    // The overshoot is dropped. With x 10 and width 100.1, a step to 113 is clamped to 110.1 and
    // floored to 110, which is inside again.
    place.x = std::floor(std::clamp(x, m_rectangle.x, m_rectangle.x + m_rectangle.width));
    place.y = std::floor(std::clamp(y, m_rectangle.y, m_rectangle.y + m_rectangle.height));
    return 0;
}
