// Tests of traces: distances, crossing and aiming tests, the ellipse normal, the walk to a pin pad,
// and the small-web text.
#include "CopperFixture.h"

#include "geometry/SaveStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr int32_t kMil = 2540;

class TraceTest : public CopperTest {};

TEST_F(TraceTest, DistanceToTheSegment) {
    struct Case {
        const char* name;
        Peg from;
        Peg to;
        Peg point;
        double distance;
    };
    const Case cases[] = {
        {"a zero-length trace measures to its peg", Peg(100, 100), Peg(100, 100), Peg(103, 104), 5},
        {"above the middle", Peg(0, 0), Peg(1000, 0), Peg(400, 30), 30},
        {"below the middle", Peg(0, 0), Peg(1000, 0), Peg(400, -30), 30},
        {"before the first end", Peg(0, 0), Peg(1000, 0), Peg(-30, 40), 50},
        {"beyond the second end", Peg(0, 0), Peg(1000, 0), Peg(1030, 40), 50},
        {"on a slanted trace", Peg(0, 0), Peg(300, 400), Peg(400, -300), 500},
        {"on the trace", Peg(0, 0), Peg(300, 400), Peg(150, 200), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopperBuilder copper;
        Trace* trace = copper.NewTrace(copper.NewPeg(c.from.X(), c.from.Y()),
                                       copper.NewPeg(c.to.X(), c.to.Y()));
        EXPECT_NEAR(trace->DistanceTo(c.point), c.distance, 1e-9);
    }
}

TEST_F(TraceTest, LengthAndBounds) {
    CopperBuilder copper;
    Trace* trace = copper.NewTrace(copper.NewPeg(300, 400), copper.NewPeg(0, 0));
    EXPECT_DOUBLE_EQ(trace->Length(), 500);
    EXPECT_EQ(trace->MinX(), 0);
    EXPECT_EQ(trace->MaxX(), 300);
    EXPECT_EQ(trace->MinY(), 0);
    EXPECT_EQ(trace->MaxY(), 400);
}

TEST_F(TraceTest, CrossesOnlyStrictlyInsideBothSegments) {
    struct Case {
        const char* name;
        Peg a1, a2, b1, b2;
        bool crosses;
    };
    const Case cases[] = {
        {"an X", Peg(0, 0), Peg(100, 100), Peg(0, 100), Peg(100, 0), true},
        {"sharing an end", Peg(0, 0), Peg(100, 100), Peg(100, 100), Peg(200, 0), false},
        {"an end on the other's middle", Peg(0, 0), Peg(100, 0), Peg(50, 0), Peg(50, 100), false},
        {"collinear and overlapping", Peg(0, 0), Peg(100, 0), Peg(50, 0), Peg(150, 0), false},
        {"parallel", Peg(0, 0), Peg(100, 0), Peg(0, 10), Peg(100, 10), false},
        {"lines that meet beyond one segment", Peg(0, 0), Peg(100, 0), Peg(150, -50), Peg(150, 50),
         false},
        {"a long trace through a short one", Peg(-5000000, 1), Peg(5000000, 1), Peg(0, 0),
         Peg(0, 2), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopperBuilder copper;
        Trace* a =
            copper.NewTrace(copper.NewPeg(c.a1.X(), c.a1.Y()), copper.NewPeg(c.a2.X(), c.a2.Y()));
        Trace* b =
            copper.NewTrace(copper.NewPeg(c.b1.X(), c.b1.Y()), copper.NewPeg(c.b2.X(), c.b2.Y()));
        EXPECT_EQ(a->Crosses(*b), c.crosses);
        EXPECT_EQ(b->Crosses(*a), c.crosses);
    }
}

TEST_F(TraceTest, CrossesARayAndGivesItsParameter) {
    CopperBuilder copper;
    Trace* upright = copper.NewTrace(copper.NewPeg(100, 0), copper.NewPeg(100, 200));
    double s = -1;
    EXPECT_TRUE(upright->Crosses(FloatVector(0, 50), FloatVector(1, 0), s));
    EXPECT_DOUBLE_EQ(s, 100);
    EXPECT_TRUE(upright->Crosses(FloatVector(0, 50), FloatVector(4, 0), s));
    EXPECT_DOUBLE_EQ(s, 25);
    // Through an end: not strictly inside the trace, though the parameter is given.
    EXPECT_FALSE(upright->Crosses(FloatVector(0, 200), FloatVector(1, 0), s));
    EXPECT_DOUBLE_EQ(s, 100);
    // Parallel: no parameter.
    s = -1;
    EXPECT_FALSE(upright->Crosses(FloatVector(0, 50), FloatVector(0, 1), s));
    EXPECT_DOUBLE_EQ(s, -1);
}

TEST_F(TraceTest, IsAimedByALineThroughTheSegmentOrItsEnds) {
    struct Case {
        const char* name;
        Peg from;
        Peg to;
        bool aimed;
        Peg hit;
    };
    const Case cases[] = {
        {"across the middle", Peg(0, 50), Peg(10, 50), true, Peg(100, 50)},
        {"from the far side", Peg(500, 50), Peg(400, 50), true, Peg(100, 50)},
        {"through an end", Peg(0, 200), Peg(10, 200), true, Peg(100, 200)},
        {"past an end", Peg(0, 201), Peg(10, 201), false, Peg()},
        {"parallel", Peg(0, 0), Peg(0, 10), false, Peg()},
        {"slanted, rounded to dots", Peg(0, 0), Peg(3, 1), true, Peg(100, 33)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopperBuilder copper;
        Trace* upright = copper.NewTrace(copper.NewPeg(100, 0), copper.NewPeg(100, 200));
        Peg hit(-7, -7);
        EXPECT_EQ(upright->IsAimedBy(c.from, c.to, hit), c.aimed);
        if (c.aimed) {
            EXPECT_EQ(hit, c.hit);
        }
    }
}

TEST_F(TraceTest, ElipseNormal) {
    CopperBuilder copper;
    Trace* trace = copper.NewTrace(copper.NewPeg(-100, 0), copper.NewPeg(100, 0));
    EXPECT_EQ(trace->ElipseNormal(Peg(-100, 0)), FloatVector(0, 0));
    EXPECT_EQ(trace->ElipseNormal(Peg(100, 0)), FloatVector(0, 0));
    const FloatVector above = trace->ElipseNormal(Peg(0, 50));
    EXPECT_NEAR(above.X(), 0, 1e-12);
    EXPECT_NEAR(above.Y(), 1, 1e-12);
    const FloatVector beyond = trace->ElipseNormal(Peg(300, 0));
    EXPECT_NEAR(beyond.X(), 1, 1e-12);
    EXPECT_NEAR(beyond.Y(), 0, 1e-12);
}

TEST_F(TraceTest, EndsAndComparison) {
    CopperBuilder copper;
    LayerPeg* a = copper.NewPeg(0, 0);
    LayerPeg* b = copper.NewPeg(10, 0);
    LayerPeg* c = copper.NewPeg(20, 0);
    Trace* trace = copper.NewTrace(a, b, 10, 5);
    EXPECT_EQ(trace->OtherSide(a), b);
    EXPECT_EQ(trace->OtherSide(b), a);
    EXPECT_EQ(trace->OtherSide(nullptr), nullptr);
    trace->Replace(b, c);
    EXPECT_EQ(trace->Peg2(), c);
    trace->Replace(a, b);
    EXPECT_EQ(trace->Peg1(), b);

    Trace* same = copper.NewTrace(a, c, 10, 5);
    Trace* wider = copper.NewTrace(b, c, 12, 5);
    EXPECT_TRUE(*trace == *same);
    EXPECT_TRUE(*trace != *wider);
    EXPECT_FALSE(trace->Routable());
    EXPECT_EQ(trace->MyLayerReference().GetLayerGroup(), nullptr);
}

TEST_F(TraceTest, PinPegTowardEndsWithoutAPinOnPlainCopper) {
    CopperBuilder copper;
    LayerPeg* a = copper.NewPeg(0, 0);
    LayerPeg* b = copper.NewPeg(10, 0);
    LayerPeg* c = copper.NewPeg(20, 0);
    Trace* first = copper.Join(a, b);
    copper.Join(b, c);
    EXPECT_EQ(first->PinPegToward(b), nullptr);
    EXPECT_EQ(first->PinPegToward(a), nullptr);
}

std::string SmallWebText(const Trace& trace) {
    StringSave out;
    trace.WriteSmallWeb(out);
    return out.Text();
}

TEST_F(TraceTest, WritesASingleTraceAsASmallWeb) {
    CopperBuilder copper;
    Trace* trace =
        copper.Join(copper.NewPeg(0, 0), copper.NewPeg(100 * kMil, 0), 10 * kMil, 8 * kMil);
    EXPECT_EQ(SmallWebText(*trace), "SPath { 0 0 W 10 S 8 100 0 }\n");
}

TEST_F(TraceTest, WritesTheSmallWebFromWhereTheWalkEndsWithWidthChangesAndBranches) {
    // a - b - c - d with a branch b - e (b's third slot); the widths change at b.
    CopperBuilder copper;
    LayerPeg* a = copper.NewPeg(0, 0);
    LayerPeg* b = copper.NewPeg(10 * kMil, 0);
    LayerPeg* c = copper.NewPeg(20 * kMil, 0);
    LayerPeg* d = copper.NewPeg(30 * kMil, 0);
    LayerPeg* e = copper.NewPeg(10 * kMil, 10 * kMil);
    Trace* first = copper.Join(a, b, 5 * kMil, 5 * kMil);
    Trace* middle = copper.Join(b, c, 8 * kMil, 5 * kMil);
    copper.Join(c, d, 8 * kMil, 5 * kMil);
    copper.Join(b, e, 8 * kMil, 6 * kMil);
    // From a, an end: the leg goes on at b along the last slot (to e), and the other trace (to c)
    // is written first as a branch that inherits the current width and spacing.
    EXPECT_EQ(SmallWebText(*first),
              "SPath { 0 0 W 5 S 5 10 0 { W 8 20 0 30 0 }\nW 8 S 6 10 10 }\n");
    // From b - c the walk leaves b by its last slot and starts at e.
    EXPECT_EQ(SmallWebText(*middle),
              "SPath { 10 10 W 8 S 6 10 0 { W 5 S 5 0 0 }\nS 5 20 0 30 0 }\n");
}

} // namespace
