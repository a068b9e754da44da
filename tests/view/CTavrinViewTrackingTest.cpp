// Tests of the board view's grid snapping and its pixel hit tests.
#include "view/CTavrinView.h"

#include "support/CopperFixture.h"
#include "support/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(CTavrinViewTrackingTest, SnapToGridTakesTheNearestLineTiesAwayFromTheOrigin) {
    struct Case {
        const char* name;
        int32_t grid;
        int32_t origin;
        bool snap;
        int32_t x;
        int32_t expected;
    };
    const Case cases[] = {
        {"half a step up", 254000, 0, true, 127000, 254000},
        {"half a step down", 254000, 0, true, -127000, -254000},
        {"just under half a step", 254000, 0, true, 126999, 0},
        {"from a moved origin", 254000, 1000, true, 128000, 255000},
        {"an odd step's half truncated", 5, 0, true, 2, 0},
        {"an odd step, past the half", 5, 0, true, 3, 5},
        {"snapping off", 254000, 0, false, 127000, 127000},
        {"a step of zero leaves the point", 0, 0, true, 127001, 127001},
        {"a negative step leaves the point", -254000, 0, true, 127001, 127001},
        {"the top of the range is held", 254000, 0, true, kMax, kMax},
        {"the bottom of the range is held", 254000, 0, true, kMin, kMin},
        {"a far origin does not overflow", 254000, kMax, true, kMin, -2147402353},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        viewtest::TestView view;
        view.SetGridSizeX(c.grid);
        view.SetGridSizeY(c.grid);
        view.Origin() = Peg(c.origin, c.origin);
        view.snapToGrid_ = c.snap;
        Peg point(c.x, c.x);
        view.SnapToGrid(point);
        EXPECT_EQ(point.X(), c.expected);
        EXPECT_EQ(point.Y(), c.expected);
    }
}

TEST(CTavrinViewTrackingTest, CloseEnoughCountsPixelsInASquare) {
    viewtest::TestView view;
    view.SetZoom(100);
    struct Case {
        const char* name;
        Peg other;
        bool close;
    };
    const Case cases[] = {
        {"the same pixel", Peg(50, 50), true},
        {"two pixels off diagonally", Peg(200, 200), true},
        {"three pixels off in X", Peg(300, 0), false},
        {"three pixels off in Y", Peg(0, -300), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(view.CloseEnough(Peg(0, 0), c.other, 2), c.close);
    }
}

TEST(CTavrinViewTrackingTest, CloseEnoughToATraceMeasuresFromItsCopperEdge) {
    viewtest::TestView view;
    view.SetZoom(100);
    CopperBuilder copper;
    Trace* trace =
        copper.Join(copper.NewPeg(0, 0), copper.NewPeg(100000, 0), /*width=*/1000, /*spacing=*/0);
    struct Case {
        const char* name;
        Peg point;
        bool close;
    };
    const Case cases[] = {
        {"on the copper", Peg(50000, 400), true},
        {"on the edge", Peg(50000, 500), true},
        {"one pixel past the edge", Peg(50000, 650), true},
        {"two pixels past the edge", Peg(50000, 750), false},
        {"past the round end", Peg(100000 + 500 + 250, 0), false},
        {"far away", Peg(50000, kMax), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(view.CloseEnough(c.point, *trace, 2), c.close);
    }
}

} // namespace
