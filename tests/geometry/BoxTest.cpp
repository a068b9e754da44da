// Tests of turned rectangles (bounds and the inside test) and of axis-aligned rectangles.
#include "geometry/Box.h"
#include "geometry/BigRect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace {

// A 1000 x 400 label box with its corners in order, turned about corner 0 by `angleDegrees`.
Box LabelBox(double angleDegrees) {
    Box box;
    box.AddCorner(0, 0, 0);
    box.AddCorner(1, 1000, 0);
    box.AddCorner(2, 1000, 400);
    box.AddCorner(3, 0, 400);
    double radians = angleDegrees * std::numbers::pi / 180;
    box.Rotate(Peg(0, 0), std::sin(radians), std::cos(radians));
    box.CalcBounds();
    return box;
}

TEST(BoxTest, StartsAtTheOrigin) {
    Box box;
    int32_t minX = 1, minY = 1, maxX = 1, maxY = 1;
    box.Bounds(minX, minY, maxX, maxY);
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(maxY, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(box.Corner(i), Peg(0, 0));
    }
}

TEST(BoxTest, AddCornerIgnoresIndicesOutsideTheFour) {
    Box box;
    box.AddCorner(-1, 5, 5);
    box.AddCorner(4, 5, 5);
    box.AddCorner(3, 7, 8);
    EXPECT_EQ(box.Corner(0), Peg(0, 0));
    EXPECT_EQ(box.Corner(2), Peg(0, 0));
    EXPECT_EQ(box.Corner(3), Peg(7, 8));
}

TEST(BoxTest, BoundsHoldAllFourCorners) {
    struct Case {
        const char* name;
        double angleDegrees;
    };
    // At 120 degrees the fourth corner is the lowest, at 300 the highest; at 210 it is the
    // rightmost: bounds from three corners would miss it.
    const Case cases[] = {{"unturned", 0},     {"quarter turn", 90}, {"turned 30", 30},
                          {"turned 120", 120}, {"turned 210", 210},  {"turned 300", 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Box box = LabelBox(c.angleDegrees);
        int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
        box.Bounds(minX, minY, maxX, maxY);
        int32_t expectedMinX = std::numeric_limits<int32_t>::max(), expectedMaxX = -expectedMinX;
        int32_t expectedMinY = expectedMinX, expectedMaxY = expectedMaxX;
        for (int i = 0; i < 4; ++i) {
            expectedMinX = std::min(expectedMinX, box.Corner(i).X());
            expectedMaxX = std::max(expectedMaxX, box.Corner(i).X());
            expectedMinY = std::min(expectedMinY, box.Corner(i).Y());
            expectedMaxY = std::max(expectedMaxY, box.Corner(i).Y());
        }
        EXPECT_EQ(minX, expectedMinX);
        EXPECT_EQ(maxX, expectedMaxX);
        EXPECT_EQ(minY, expectedMinY);
        EXPECT_EQ(maxY, expectedMaxY);
        EXPECT_EQ(box.MinX(), minX);
        EXPECT_EQ(box.MaxY(), maxY);
    }
    EXPECT_EQ(LabelBox(120).MinY(), -200);
}

TEST(BoxTest, RotateLeavesTheBoundsAsTheyWere) {
    Box box = LabelBox(0);
    box.Rotate(Peg(0, 0), 1, 0);
    EXPECT_EQ(box.Corner(2), Peg(-400, 1000));
    EXPECT_EQ(box.MinX(), 0);
    EXPECT_EQ(box.MaxX(), 1000);
    box.CalcBounds();
    EXPECT_EQ(box.MinX(), -400);
}

TEST(BoxTest, IsInBoxFollowsTheTurnedOutline) {
    // Turned 30 degrees: corners (0,0), (866,500), (666,846), (-200,346).
    Box box = LabelBox(30);
    struct Case {
        const char* name;
        Peg point;
        bool inside;
    };
    const Case cases[] = {
        {"centre", {333, 423}, true},
        {"a corner", {0, 0}, true},
        {"the far corner", box.Corner(2), true},
        {"on the first edge", {433, 250}, true},
        {"just below the first edge", {433, 248}, false},
        {"behind corner 0", {-5, -5}, false},
        {"beyond corner 1 along the edge", {900, 520}, false},
        {"inside the bounds, outside the box (lower right)", {800, 50}, false},
        {"inside the bounds, outside the box (upper left)", {-150, 800}, false},
        {"near the fourth corner inside", {-190, 346}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(box.IsInBox(c.point), c.inside);
    }
}

TEST(BigRectTest, ContainsItsEdges) {
    BigRect rect;
    rect.top = 100;
    rect.bottom = -50;
    rect.left = -20;
    rect.right = 30;
    struct Case {
        const char* name;
        Peg point;
        bool inside;
    };
    const Case cases[] = {
        {"inside", {0, 0}, true},        {"top edge", {0, 100}, true},
        {"bottom edge", {0, -50}, true}, {"left edge", {-20, 0}, true},
        {"right edge", {30, 0}, true},   {"corner", {30, 100}, true},
        {"above", {0, 101}, false},      {"below", {0, -51}, false},
        {"left of it", {-21, 0}, false}, {"right of it", {31, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rect.Contains(c.point), c.inside);
    }
    EXPECT_FALSE(rect.Empty());
}

TEST(BigRectTest, EmptyWhenItHasNoArea) {
    struct Case {
        const char* name;
        int32_t top, bottom, left, right;
        bool empty;
    };
    const Case cases[] = {
        {"default", 0, 0, 0, 0, true},
        {"top equal to bottom", 5, 5, 0, 10, true},
        {"top below bottom", 4, 5, 0, 10, true},
        {"left equal to right", 10, 0, 3, 3, true},
        {"area", 10, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BigRect rect;
        rect.top = c.top;
        rect.bottom = c.bottom;
        rect.left = c.left;
        rect.right = c.right;
        EXPECT_EQ(rect.Empty(), c.empty);
    }
    EXPECT_TRUE(BigRect().Empty());
}

} // namespace
