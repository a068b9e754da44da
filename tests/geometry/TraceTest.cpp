// Tests of traces: distances, crossing and aiming tests, the ellipse normal, the walk to a pin pad,
// the small-web text, and cutting and rejoining webs.
#include "support/CopperFixture.h"

#include "geometry/PegOperation.h"
#include "geometry/SaveStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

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

// ---- Cutting and rejoining webs ----

// The pegs of a web in walk order, and a peg of it at a point in mils.
std::vector<LayerPeg*> PegsOf(PegWeb& web) {
    struct Collect : PegOperation {
        void Op(LayerPeg& peg, Trace*) override { pegs.push_back(&peg); }
        std::vector<LayerPeg*> pegs;
    } collect;
    web.ForAllPegs(collect);
    return collect.pegs;
}

LayerPeg* PegOf(PegWeb& web, int32_t xMils, int32_t yMils) {
    for (LayerPeg* peg : PegsOf(web)) {
        if (peg->Pos() == Peg(xMils * kMil, yMils * kMil)) {
            return peg;
        }
    }
    return nullptr;
}

// Every peg and trace of the layer's webs is listed in its strip index, and the index lists
// nothing else.
void ExpectLayerHoldsItsWebs(CopperBoard& board, int layerIndex, std::size_t pegs) {
    Layer& layer = *board.group[layerIndex];
    std::size_t found = 0;
    for (PegWeb* web : layer.Webs()) {
        for (LayerPeg* peg : PegsOf(*web)) {
            ++found;
            EXPECT_TRUE(layer.IsPlanted(*peg)) << peg->X() / kMil << "," << peg->Y() / kMil;
            EXPECT_EQ(peg->GetLayerWeb(), web);
            for (int slot = 0; slot < 3; ++slot) {
                if (peg->TraceN(slot) != nullptr) {
                    EXPECT_TRUE(layer.IsPlanted(*peg->TraceN(slot)));
                }
            }
        }
    }
    EXPECT_EQ(found, pegs);
    std::size_t listed = 0;
    for (int strip = 0; strip < layer.XStrips(); ++strip) {
        listed += layer.PegListX(strip).size();
    }
    EXPECT_EQ(listed, pegs);
}

TEST_F(TraceTest, CutSplitsAWebAndRejoinMergesItBack) {
    CopperBoard board;
    PegWeb* web = board.Web("{ 0 0 10 0 20 0 30 0 }");
    LayerPeg* left = PegOf(*web, 10, 0);
    LayerPeg* right = PegOf(*web, 20, 0);
    Trace* middle = left->TraceConnecting(right);
    PegWeb* remembered = web;
    web->Acquire(&remembered);

    middle->Cut();
    EXPECT_FALSE(middle->Planted());
    EXPECT_EQ(left->TraceConnecting(right), nullptr);
    EXPECT_EQ(PegWeb::Count(), 2);
    PegWeb* split = right->GetLayerWeb();
    EXPECT_NE(split, web);
    EXPECT_EQ(PegOf(*split, 30, 0)->GetLayerWeb(), split);
    EXPECT_TRUE(split->Installed());
    EXPECT_EQ(PegsOf(*web).size(), 2u);
    EXPECT_EQ(PegsOf(*split).size(), 2u);
    ExpectLayerHoldsItsWebs(board, 0, 4);

    // The web kept is the one remembered, and the other goes.
    middle->Rejoin(board.Layer(0), remembered);
    EXPECT_EQ(PegWeb::Count(), 1);
    EXPECT_EQ(right->GetLayerWeb(), web);
    EXPECT_EQ(PegsOf(*web).size(), 4u);
    ExpectLayerHoldsItsWebs(board, 0, 4);
    web->Release(&remembered);
}

TEST_F(TraceTest, RejoinKeepsTheSplitOffWebWhenThatIsTheOneRemembered) {
    CopperBoard board;
    PegWeb* web = board.Web("{ 0 0 10 0 20 0 30 0 }");
    LayerPeg* left = PegOf(*web, 10, 0);
    LayerPeg* right = PegOf(*web, 20, 0);
    Trace* middle = left->TraceConnecting(right);
    middle->Cut();
    PegWeb* split = right->GetLayerWeb();
    PegWeb* gone = web;
    web->Acquire(&gone);
    middle->Rejoin(board.Layer(0), split);
    // The original web was absorbed: a record holding it sees null, never a freed web.
    EXPECT_EQ(gone, nullptr);
    EXPECT_EQ(left->GetLayerWeb(), split);
    ExpectLayerHoldsItsWebs(board, 0, 4);
}

TEST_F(TraceTest, CuttingAnEndTraceLeavesTheEndWithoutAWeb) {
    CopperBoard board;
    PegWeb* web = board.Web("{ 0 0 10 0 20 0 }");
    LayerPeg* end = PegOf(*web, 0, 0);
    Trace* last = end->FirstTrace();
    board.Layer(0).UnplantPeg(*end);
    last->Cut();
    EXPECT_EQ(end->GetLayerWeb(), nullptr);
    EXPECT_EQ(PegWeb::Count(), 1);
    EXPECT_NE(web->FirstPeg(), end);
    EXPECT_EQ(PegsOf(*web).size(), 2u);

    last->Rejoin(board.Layer(0), nullptr);
    EXPECT_EQ(end->GetLayerWeb(), web);
    ExpectLayerHoldsItsWebs(board, 0, 3);
}

TEST_F(TraceTest, RejoinBetweenPegsOfNoWebMakesAndInstallsOne) {
    CopperBoard board;
    PegWeb* web = board.Web("{ 0 0 10 0 }");
    Trace* only = web->AnyTrace();
    LayerPeg* first = only->Peg1();
    LayerPeg* second = only->Peg2();
    board.Layer(0).UnplantPeg(*first);
    board.Layer(0).UnplantPeg(*second);
    only->Cut();
    // The first end lost the web; the second keeps it as its root alone.
    EXPECT_EQ(first->GetLayerWeb(), nullptr);
    EXPECT_EQ(web->FirstPeg(), second);
    board.group[0]->UnInstallWeb(*web);
    second->SetLayerWeb(nullptr);
    web->SetPeg(nullptr);
    delete web;

    only->Rejoin(board.Layer(0), nullptr);
    PegWeb* made = first->GetLayerWeb();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(second->GetLayerWeb(), made);
    EXPECT_TRUE(made->Installed());
    ExpectLayerHoldsItsWebs(board, 0, 2);
}

TEST_F(TraceTest, CutEntirePathTakesTheLooseChainsAndLeavesNoDeletedCopperListed) {
    struct Case {
        const char* name;
        const char* web;
        Peg from;
        Peg to;
        std::size_t pegsLeft;
    };
    const Case cases[] = {
        // Both chains hanging from the cut trace go, up to the branch point.
        {"a leg of a branch", "{ 0 0 10 0 20 0 { 20 10 } 30 0 }", Peg(0, 0), Peg(10, 0), 3},
        {"a trace beside the branch", "{ 0 0 10 0 20 0 { 20 10 } 30 0 }", Peg(10, 0), Peg(20, 0),
         3},
        {"the middle of a chain", "{ 0 0 10 0 20 0 30 0 }", Peg(10, 0), Peg(20, 0), 0},
        {"the only trace", "{ 0 0 10 0 }", Peg(0, 0), Peg(10, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopperBoard board;
        PegWeb* web = board.Web(c.web);
        LayerPeg* from = PegOf(*web, c.from.X(), c.from.Y());
        Trace* trace = from->TraceConnecting(PegOf(*web, c.to.X(), c.to.Y()));
        ASSERT_NE(trace, nullptr);
        trace->CutEntirePath();
        EXPECT_EQ(static_cast<std::size_t>(LayerPeg::Count()), c.pegsLeft);
        std::size_t listed = 0;
        for (int strip = 0; strip < board.group[0]->XStrips(); ++strip) {
            listed += board.group[0]->PegListX(strip).size();
        }
        EXPECT_EQ(listed, c.pegsLeft);
        // Whatever web is left installed, with or without a root, can still be walked.
        for (PegWeb* left : board.group[0]->Webs()) {
            EXPECT_EQ(PegsOf(*left).size(), left->FirstPeg() != nullptr ? c.pegsLeft : 0u);
        }
    }
}

TEST_F(TraceTest, ItsFlagsAndItsEndsChangeIndependently) {
    // The planted and selected flags share their words with the ends: every change of an end,
    // and every change of a flag, leaves the others as they were.
    struct Case {
        const char* name;
        bool planted;
        bool selected;
    };
    const Case cases[] = {
        {"neither", false, false},
        {"planted", true, false},
        {"selected", false, true},
        {"both", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopperBuilder copper;
        LayerPeg* a = copper.NewPeg(0, 0);
        LayerPeg* b = copper.NewPeg(10, 0);
        LayerPeg* d = copper.NewPeg(20, 0);
        Trace* trace = copper.NewTrace(a, b, 7, 3);
        trace->SetPlanted(c.planted);
        trace->SetSelected(c.selected);
        auto expect = [&](const LayerPeg* first, const LayerPeg* second, bool planted,
                          bool selected) {
            EXPECT_EQ(trace->Peg1(), first);
            EXPECT_EQ(trace->Peg2(), second);
            EXPECT_EQ(trace->OtherSide(first), second);
            EXPECT_EQ(trace->OtherSide(second), first);
            EXPECT_EQ(trace->Planted(), planted);
            EXPECT_EQ(trace->Selected(), selected);
            EXPECT_EQ(trace->GetWidth(), 7);
            EXPECT_EQ(trace->GetSpacing(), 3);
        };
        expect(a, b, c.planted, c.selected);
        trace->Replace(a, d);
        expect(d, b, c.planted, c.selected);
        trace->Replace(b, a);
        expect(d, a, c.planted, c.selected);
        trace->SetPegs(a, b);
        expect(a, b, c.planted, c.selected);
        trace->SetPegs(b, a);
        expect(b, a, c.planted, c.selected);
        trace->SetPlanted(!c.planted);
        expect(b, a, !c.planted, c.selected);
        trace->SetSelected(!c.selected);
        expect(b, a, !c.planted, !c.selected);
        // A trace is unplanted before it is freed.
        trace->SetPlanted(false);
    }
}

} // namespace
