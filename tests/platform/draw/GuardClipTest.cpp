// Guard clipping of segments and polygons, and the flattening of arcs near the visible area.
#include "platform/draw/GuardClip.h"
#include "platform/draw/Flatten.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Checks guard clipping against the 100 x 50 box kBox, which all four tests share. Segments and
// polygons are cut to it even when their ends lie a billion pixels out. Polygons keep their signed
// area and so their winding. Arc flattening is checked by measuring chord midpoints against the
// true circle.
const GuardBox kBox{0, 0, 100, 50};

// Shoelace sum of each vertex crossed with the next, the last wrapping to the first; the sign
// gives the winding. For (10,10), (30,10), (30,20): -200 + 300 + 100 = 200, halved to 100.
double SignedArea(const std::vector<DorevoPoint>& polygon) {
    double twice = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const DorevoPoint& p = polygon[i];
        const DorevoPoint& q = polygon[(i + 1) % polygon.size()];
        twice += p.x * q.y - q.x * p.y;
    }
    return twice / 2;
}

TEST(GuardClipTest, SegmentsAreCutToTheBox) {
    struct Case {
        const char* name;
        DorevoPoint a;
        DorevoPoint b;
        bool visible;
        DorevoPoint clippedA;
        DorevoPoint clippedB;
    };
    // Each case lists the segment, whether any of it reaches the box, and its expected ends after
    // cutting. The long diagonal stops at (50, 50) because the box is only 50 high.
    const Case cases[] = {
        {"inside stays", {10, 10}, {20, 20}, true, {10, 10}, {20, 20}},
        {"enters from the left", {-10, 10}, {10, 10}, true, {0, 10}, {10, 10}},
        {"a billion pixels each way", {-1e9, 25}, {1e9, 25}, true, {0, 25}, {100, 25}},
        {"the same, reversed", {1e9, 25}, {-1e9, 25}, true, {100, 25}, {0, 25}},
        {"long diagonal", {-1e9, -1e9}, {1e9, 1e9}, true, {0, 0}, {50, 50}},
        {"wholly left", {-20, 10}, {-10, 40}, false, {}, {}},
        {"passes outside a corner", {90, -20}, {130, 20}, false, {}, {}},
        {"zero length inside", {5, 5}, {5, 5}, true, {5, 5}, {5, 5}},
        {"zero length outside", {-5, 5}, {-5, 5}, false, {}, {}},
        {"along the edge", {-10, 0}, {200, 0}, true, {0, 0}, {100, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DorevoPoint a = c.a;
        DorevoPoint b = c.b;
        // A visible segment has its ends moved onto the box; a hidden one must leave both ends
        // untouched, as the else branch checks.
        ASSERT_EQ(ClipSegmentToBox(kBox, a, b), c.visible);
        if (c.visible) {
            EXPECT_NEAR(a.x, c.clippedA.x, 1e-6);
            EXPECT_NEAR(a.y, c.clippedA.y, 1e-6);
            EXPECT_NEAR(b.x, c.clippedB.x, 1e-6);
            EXPECT_NEAR(b.y, c.clippedB.y, 1e-6);
        } else {
            EXPECT_EQ(a, c.a);
            EXPECT_EQ(b, c.b);
        }
    }
}

TEST(GuardClipTest, PolygonsKeepWhatLiesInsideWithTheirWinding) {
    struct Case {
        const char* name;
        std::vector<DorevoPoint> polygon;
        double area; // signed, of the part inside the box
    };
    // Reversing the vertex order of the covering triangle flips the area from 5000, the whole box,
    // to -5000.
    const Case cases[] = {
        {"inside stays", {{10, 10}, {30, 10}, {30, 20}}, 100},
        {"crosses the right edge", {{50, 10}, {150, 10}, {150, 40}, {50, 40}}, 1500},
        {"a billion-pixel triangle covers the box", {{-1e9, -1e9}, {1e9, -1e9}, {0, 1e9}}, 5000},
        {"the same turned the other way", {{0, 1e9}, {1e9, -1e9}, {-1e9, -1e9}}, -5000},
        {"wholly outside", {{200, 10}, {300, 10}, {300, 40}}, 0},
        {"two points have no area", {{10, 10}, {20, 20}}, 0},
    };
    std::vector<DorevoPoint> clipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipPolygonToBox(kBox, c.polygon, clipped);
        // An empty result counts as zero area, so a polygon wholly outside may give no points at
        // all.
        EXPECT_NEAR(clipped.empty() ? 0 : SignedArea(clipped), c.area, 1e-3);
        for (const DorevoPoint& p : clipped) {
            EXPECT_TRUE(kBox.Contains(p)) << p.x << ", " << p.y;
        }
    }
}

TEST(GuardClipTest, ArcsAreFineNearTheRegionAndCoarseFarFromIt) {
    // A circle a billion pixels across whose top passes through the region.
    const double radius = 1e9;
    const DorevoPoint centre{50, 25 - radius};
    std::vector<DorevoPoint> points;
    // The region passed is kBox grown by 10 pixels, so flattening stays fine slightly past the
    // visible edge.
    FlattenArc(DorevoTransform{}, centre, radius, 0, 2 * std::numbers::pi, kBox.Expanded(10),
               points);
    // Far fewer points than fine steps around a circle of this size would need, so the chords away
    // from the region are long.
    EXPECT_LT(points.size(), 400u);
    // Every chord that crosses the region stays within the flatness of the true circle.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        DorevoPoint a = points[i];
        DorevoPoint b = points[i + 1];
        // Only chords reaching the box are measured; coarse chords elsewhere may stray far from
        // the circle.
        if (!ClipSegmentToBox(kBox, a, b)) {
            continue;
        }
        const DorevoPoint middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
        const double distance = std::hypot(middle.x - centre.x, middle.y - centre.y);
        EXPECT_NEAR(distance, radius, 2 * kFlatnessPixels);
    }
}

TEST(GuardClipTest, SmallArcsFollowTheCircle) {
    const DorevoTransform scale = DorevoTransform::Scaling(2, 2);
    std::vector<DorevoPoint> points;
    // Scaling by 2 maps centre (10,10) and radius 5 to device (20,20) and radius 10. Angle 0 then
    // starts at (30,20), and angle pi ends at (10,20).
    FlattenArc(scale, {10, 10}, 5, 0, std::numbers::pi, kBox, points);
    ASSERT_GE(points.size(), 3u);
    EXPECT_NEAR(points.front().x, 30, 1e-9);
    EXPECT_NEAR(points.front().y, 20, 1e-9);
    EXPECT_NEAR(points.back().x, 10, 1e-9);
    EXPECT_NEAR(points.back().y, 20, 1e-9);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const DorevoPoint middle{(points[i].x + points[i + 1].x) / 2,
                                 (points[i].y + points[i + 1].y) / 2};
        EXPECT_NEAR(std::hypot(middle.x - 20, middle.y - 20), 10, kFlatnessPixels);
    }
}

} // namespace
