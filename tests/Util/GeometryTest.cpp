/*
 * Pins down rectangle intersection, colour defaults and byte conversion, the value of pi, and the
 * reference counting of the smart pointer. The rectangles are given as origin and size, not as two
 * corners.
 */
#include "Util/Color.h"
#include "Util/Geometry.h"
#include "Util/RefPtr.h"

#include <gtest/gtest.h>

namespace
{
TEST(Rect, Intersect)
{
    struct Case { sRect a, b, expected; };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
        {{0, 0, 10, 10}, {20, 0, 5, 5}, {20, 0, 0, 5}},  // disjoint: empty, larger origin kept
        {{0, 0, 10, 10}, {2, 3, 4, 4}, {2, 3, 4, 4}},
        {{-5, -5, 10, 10}, {0, 0, 10, 10}, {0, 0, 5, 5}},
    };
    for (const Case& c : cases) {
        sRect out;
        c.a.Intersect(out, c.b);
        EXPECT_EQ(out, c.expected);
    }
    sRect out;
    sRect{0, 0, 10, 10}.Intersect(out, {20, 0, 5, 5});
    EXPECT_TRUE(out.IsEmpty());
}

TEST(FloatRect, IntersectRaisesNegativeSizesToZero)
{
    sFloatRect out;
    // On x the overlap runs from 2 to 1, a width of -1 that becomes 0; on y it runs from 0.5 to 1.
    sFloatRect{0, 0, 1, 1}.Intersect(out, {2, 0.5f, 1, 1});
    EXPECT_EQ(out, (sFloatRect{2, 0.5f, 0, 0.5f}));
}

TEST(Color, DefaultsAndBytes)
{
    EXPECT_EQ(sColorRGBA{}, (sColorRGBA{1, 1, 1, 1}));
    EXPECT_EQ(sColorARGB::FromBytes(255, 255, 0, 0), sColorARGB(1, 1, 0, 0));
    EXPECT_FLOAT_EQ(sColorARGB::FromBytes(0, 51, 0, 0).r, 0.2f);
}

TEST(Geometry, Pi) { EXPECT_FLOAT_EQ(GetPi(), 3.14159265f); }

class cCounted : public IReferenced
{
public:
    void AddRef() override { ++references; }
    void Release() override { --references; }
    int references = 1;
};

TEST(RefPtr, ReleasesOnDestructionAndCopiesAddReferences)
{
    cCounted object;
    {
        // The count starts at 1 and the pointer takes over that reference without adding one. Only
        // the copy adds, so two releases end at 0.
        cRefPtr<cCounted> held(&object);
        cRefPtr<cCounted> copy = held;
        EXPECT_EQ(object.references, 2);
    }
    EXPECT_EQ(object.references, 0);
}
}
