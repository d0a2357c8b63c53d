#pragma once
// Moves its object counter-clockwise (as seen on the screen, y downwards) along a rectangle's border, for
// ever.

#include "Objects/ObjectAgent.h"
#include "Util/Geometry.h"

class cOrbitRectangleAgent final : public IObjectAgent
{
public:
    // The corner is rounded down; the size is rounded down and gets 0.1, so that the clamped right and
    // bottom edges still pass the half-open inside test.
    cOrbitRectangleAgent(const sFloatRect* rectangle, float speed);
    int Update(IObject* object, float dt) override;

    // 0 up the right edge, 1 down the left edge, 2 right along the bottom, 3 left along the top.
    int Side() const { return m_side; }

private:
    void ChooseSide(float x, float y);
    bool Contains(float x, float y) const;

    sFloatRect m_rectangle;
    float m_speed;  // pixels per second
    int m_side = -1;
};
