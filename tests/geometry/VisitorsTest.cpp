// Tests of the query, editing and bounds visitors over the walks of real webs: the nearest-peg
// rule and its stop, the wrap search, the trace visitors, the cleanup of changed webs, the
// selection of loose pegs and the cost of a path.
#include "support/PadFixture.h"
#include "support/RecordFixture.h"

#include "design/CopperRecords.h"
#include "geometry/ConnectivityOps.h"
#include "geometry/EditingOps.h"
#include "geometry/QueryOps.h"
#include "geometry/SuperWeb.h"
#include "geometry/Supporter.h"
#include "support/RecordingView.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace recordtest;
using viewtest::RecordingView;

// Builds a peg from coordinates in mils, scaling each by kMil, so it compares with pegs laid by
// the path texts.
Peg Mils(int32_t x, int32_t y) {
    return Peg(x * kMil, y * kMil);
}

class VisitorsTest : public RecordTest {};

// ---- The nearest-peg family ----

// Counts the pegs a visitor is shown before the walk stops.
template <typename Base> class Counted : public Base {
public:
    using Base::Base;
    // Counts before handing the peg on, so a peg that makes the base visitor stop the walk is
    // still counted.
    void Op(LayerPeg& peg, Trace* arriving) override {
        ++visits;
        Base::Op(peg, arriving);
    }
    int visits = 0;
};

// The nearest-peg visitors keep the first of equally near pegs, so the walk order breaks ties:
// (50, 0) lies 50 mils from both (0, 0) and (100, 0), and (0, 0) is walked first.
TEST_F(VisitorsTest, OfEquallyNearPegsTheFirstVisitedWins) {
    // Walked from (0, 0): (0, 0), (100, 0), (100, 100), (200, 0). The point (50, 0) lies as near
    // to (0, 0) as to (100, 0).
    PegWeb* web = Path("{ 0 0 100 0 { 100 100 } 200 0 }");
    // Every peg is put on one net so that the visitors looking for signal pegs accept the same
    // pegs as OpNearestPeg; the net lives on this frame, so the pegs are taken off it again before
    // the test returns.
    SuperWeb net(nullptr);
    OpCollect all;
    web->ForAllPegs(all);
    for (LayerPeg* peg : all.pegs) {
        peg->SetSignalWeb(&net);
    }
    using Make = std::function<std::unique_ptr<OpNearestBase>(const Peg&)>;
    const std::vector<std::pair<const char*, Make>> cases = {
        {"OpNearestPeg", [](const Peg& p) { return std::make_unique<OpNearestPeg>(p); }},
        {"OpNearestSignalPeg",
         [](const Peg& p) { return std::make_unique<OpNearestSignalPeg>(p); }},
        {"OpNearestPotentialSignalPeg",
         [](const Peg& p) { return std::make_unique<OpNearestPotentialSignalPeg>(p); }},
        {"OpNearestMovablePeg",
         [](const Peg& p) { return std::make_unique<OpNearestMovablePeg>(p); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        auto op = make(Mils(50, 0));
        web->ForAllPegs(*op);
        EXPECT_EQ(op->Nearest(), PegAt(Layer(), 0, 0));
        // (210, 10) is strictly nearest to (200, 0), the last peg walked, so a later peg still
        // replaces an earlier one.
        auto far = make(Mils(210, 10));
        web->ForAllPegs(*far);
        EXPECT_EQ(far->Nearest(), PegAt(Layer(), 200, 0));
    }
    // Freehand copper is copper on no net: none here.
    OpNearestFreehandPeg freehand(Mils(50, 0));
    web->ForAllPegs(freehand);
    EXPECT_EQ(freehand.Nearest(), nullptr);
    for (LayerPeg* peg : all.pegs) {
        peg->SetSignalWeb(nullptr);
    }
}

// (100, 0) is the second peg walked and lies exactly on the point, so the walk ends there after
// two visits.
TEST_F(VisitorsTest, NearestPegStopsOnAPegExactlyAtThePoint) {
    PegWeb* web = Path("{ 0 0 100 0 200 0 300 0 }");
    Counted<OpNearestPeg> exact(Mils(100, 0));
    web->ForAllPegs(exact);
    EXPECT_EQ(exact.Nearest(), PegAt(Layer(), 100, 0));
    EXPECT_EQ(exact.visits, 2);

    // Half a dot off, every peg is seen.
    Counted<OpNearestPeg> near(Peg(100 * kMil, 1));
    web->ForAllPegs(near);
    EXPECT_EQ(near.Nearest(), PegAt(Layer(), 100, 0));
    EXPECT_EQ(near.visits, 4);
}

TEST_F(VisitorsTest, BestWrapTakesOnlyPegsBehindTheDirection) {
    PegWeb* own = Path("{ -10 0 -20 0 }");
    struct Case {
        const char* name;
        const char* path;
        LayerPeg* (*expected)(const LayerReference&);
    };
    const std::vector<Case> cases = {
        {"straight behind", "{ -100 0 -100 -500 }",
         [](const LayerReference& layer) { return PegAt(layer, -100, 0); }},
        {"just inside 60 degrees behind", "{ -50 86 -50 500 }",
         [](const LayerReference& layer) { return PegAt(layer, -50, 86); }},
        {"just outside 60 degrees behind", "{ -50 87 -50 500 }",
         [](const LayerReference&) -> LayerPeg* { return nullptr; }},
        {"straight ahead", "{ 100 0 100 -500 }",
         [](const LayerReference&) -> LayerPeg* { return nullptr; }},
        {"square to the direction", "{ 0 100 0 500 }",
         [](const LayerReference&) -> LayerPeg* { return nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PegWeb* web = Path(c.path);
        // own is passed as the web being routed; its pegs lie straight behind and nearer than any
        // case's pegs, so taking one would change every result.
        OpBestWrap wrap(Peg(), FloatVector(1, 0), own);
        // The web of the path being routed is never wrapped.
        own->ForAllPegs(wrap);
        web->ForAllPegs(wrap);
        EXPECT_EQ(wrap.BestWrap(), c.expected(Layer()));
        // Each case's web is taken off the design and freed, so the next case sees only its own
        // path besides own.
        TheDesign().RemovePegWeb(web);
        DeleteLooseWeb(web);
    }
}

// ---- Trace visitors ----

TEST_F(VisitorsTest, TraceVisitorsFindTheNearestAndTheFirstCrossing) {
    PegWeb* web = Path("{ 0 0 100 0 { 100 100 } 200 0 }");
    Trace* first = TraceBetween(Layer(), 0, 0, 100, 0);
    Trace* second = TraceBetween(Layer(), 100, 0, 200, 0);
    // (100, 50) lies 50 mils from the branch and from neither straight trace nearer than that;
    // (150, -10) lies 10 mils below the second.
    TOpNearestTrace nearest(Mils(150, -10));
    web->ForAllTraces(nearest, first);
    EXPECT_EQ(nearest.Nearest(), second);
    // (100, -10) lies 10 mils below (100, 0), the end the two straight traces share, so both are
    // equally near.
    TOpNearestTrace tie(Mils(100, -10));
    web->ForAllTraces(tie, first);
    EXPECT_EQ(tie.Nearest(), first) << "of equally near traces the first visited wins";

    // The vertical path at x = 150 passes through the middle of the second trace; AnyTrace gives
    // its single trace to test against.
    PegWeb* crossing = Path("{ 150 -50 150 50 }");
    TOpFindCross cross(*crossing->AnyTrace());
    web->ForAllTraces(cross, first);
    EXPECT_TRUE(cross.Found());
    EXPECT_EQ(cross.Crossing(), second);
    TOpFindCross none(*TraceBetween(Layer(), 100, 0, 100, 100));
    web->ForAllTraces(none, first);
    EXPECT_FALSE(none.Found()) << "traces meeting at their ends do not cross";
}

TEST_F(VisitorsTest, ChangeTraceRecordsOnlyTheTracesThatDiffer) {
    // The first trace already has width 10 and spacing 5 and the second has width 12, so only the
    // second is changed, giving one undo step; undoing all must restore the saved state.
    PegWeb* web = Path("{ 0 0 W 10 S 5 100 0 W 12 200 0 }");
    const std::string before = State();
    TOpChangeTrace change(10 * kMil, 5 * kMil);
    web->ForAllTraces(change, TraceBetween(Layer(), 0, 0, 100, 0));
    EXPECT_EQ(DoOp::UndoCount(), 1u);
    EXPECT_EQ(TraceBetween(Layer(), 100, 0, 200, 0)->GetWidth(), 10 * kMil);
    DoOp::UndoAll();
    EXPECT_EQ(State(), before);
}

// ---- The cleanup of changed webs ----

class CleanupTest : public RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        // CleanupWebs is handed this view, which is first tied to the design under test.
        view.SetDesign(TheDesign());
    }

    // Marks the web changed, cleans the changed webs and returns the number of pegs left.
    size_t Clean(PegWeb* web) {
        web->Changed();
        PegWeb::CleanupWebs(view);
        // The count covers every peg on the layer, not just those of this web.
        return PegsOf(Layer()).size();
    }

    viewtest::TestView view;
};

// A bend goes only when it lies straight between two traces of equal width and equal spacing: { 0
// 0 100 0 200 0 } and a run of two such bends both end with just their two ends, while a corner, a
// branch, a loose end or unequal traces keep every peg.
TEST_F(CleanupTest, OnlyStraightThroughBendsOfEqualTracesGo) {
    struct Case {
        const char* name;
        const char* path;
        size_t pegsLeft;
    };
    const std::vector<Case> cases = {
        {"a straight-through bend", "{ 0 0 100 0 200 0 }", 2},
        {"two straight-through bends", "{ 0 0 100 0 200 0 300 0 }", 2},
        {"a corner held by no tie", "{ 0 0 100 0 100 100 }", 3},
        {"a branch point", "{ 0 0 100 0 { 100 100 } 200 0 }", 4},
        {"a loose end", "{ 0 0 100 0 }", 2},
        {"a bend between different widths", "{ 0 0 100 0 W 5 200 0 }", 3},
        {"a bend between different spacings", "{ 0 0 100 0 S 5 200 0 }", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PegWeb* web = Path(c.path);
        const std::string before = State();
        EXPECT_EQ(Clean(web), c.pegsLeft);
        // Cleaning clears every changed mark; the undo then restores the whole state, and flushing
        // the undo history and freeing the web lets the next case start bare.
        EXPECT_EQ(PegWeb::ChangedCount(), 0u);
        DoOp::UndoAll();
        EXPECT_EQ(State(), before);
        DoOp::FlushAll();
        TheDesign().RemovePegWeb(web);
        DeleteLooseWeb(web);
    }
}

TEST_F(CleanupTest, ASelectedBendStays) {
    PegWeb* web = Path("{ 0 0 100 0 200 0 }");
    // Selecting the middle peg keeps it through cleanup; with nothing removed, no undo step is
    // recorded.
    PegAt(Layer(), 100, 0)->SetSelected(true);
    EXPECT_EQ(Clean(web), 3u);
    EXPECT_EQ(DoOp::UndoCount(), 0u);
}

TEST_F(CleanupTest, ARemovedBendHandsItsTiesToANeighbour) {
    // The bend at (100, 0) holds a tie to the corner (100, -100) of a second path. Cleanup removes
    // the bend, leaving two pegs here and two on the second path, and the tie passes to the bend's
    // first touching peg, which is read beforehand because the bend goes.
    PegWeb* web = Path("{ 0 0 W 10 S 10 100 0 200 0 }");
    Path("{ 100 -100 W 10 S 10 200 -100 }");
    LayerPeg* bend = PegAt(Layer(), 100, 0);
    LayerPeg* corner = PegAt(Layer(), 100, -100);
    LayerPeg* heir = bend->TouchPeg1();
    (new Supporter(bend, corner, 6))->Attach();
    const std::string before = State();
    EXPECT_EQ(Clean(web), 4u);
    ASSERT_NE(corner->Support(), nullptr);
    EXPECT_EQ(corner->Support()->Base(), heir);
    EXPECT_EQ(corner->Pos(), heir->PegAt(6, 20.0 * kMil));
    DoOp::UndoAll();
    EXPECT_EQ(State(), before);
}

// ---- Bounds, marks and selection ----

TEST_F(VisitorsTest, BoundsVisitorsGrowOverThePegsTheyAreShown) {
    // A visitor shown no peg stays empty.
    OpExpandRect nothing;
    EXPECT_TRUE(nothing.Empty());
    PegWeb* web = Path("{ 100 100 W 10 300 100 300 200 }");
    OpExpandRect rect;
    web->ForAllPegs(rect);
    EXPECT_FALSE(rect.Empty());
    // Half the trace width beyond the outermost pegs; the origin is not taken in.
    EXPECT_EQ(rect.Rect().left, 95 * kMil);
    EXPECT_EQ(rect.Rect().right, 305 * kMil);
    EXPECT_EQ(rect.Rect().bottom, 95 * kMil);
    EXPECT_EQ(rect.Rect().top, 205 * kMil);

    // OpFindBounds, started from a point inside, ends at the pegs' own extent, without the trace
    // width that OpExpandRect adds.
    OpFindBounds bounds(Mils(200, 150));
    web->ForAllPegs(bounds);
    EXPECT_EQ(bounds.LowerLeft(), Mils(100, 100));
    EXPECT_EQ(bounds.UpperRight(), Mils(300, 200));
}

TEST_F(VisitorsTest, FakePlantMarksWithoutListing) {
    PegWeb* web = CopperBoard::WebOn("{ 0 0 100 0 }", Layer(), false);
    // OpFakePlant sets the planted marks on the web's pegs and traces while the layer still does
    // not hold the first peg as planted; the visitor made with false clears them again.
    OpFakePlant plant(true);
    web->ForAllPegs(plant);
    EXPECT_TRUE(web->FirstPeg()->IsPlanted());
    EXPECT_TRUE(web->AnyTrace()->Planted());
    EXPECT_FALSE(Layer().IsPlanted(*web->FirstPeg()));
    OpFakePlant unplant(false);
    web->ForAllPegs(unplant);
    EXPECT_FALSE(web->AnyTrace()->Planted());
    web->DeleteWeb();
    delete web;
}

// Selections add up across the three visitors, as none are cleared between them: index 2 picks
// only (200, 500) from the web put in sub-design 2, and -1 then adds the untied (0, 0) and (100,
// 0) of the first web.
TEST_F(VisitorsTest, SelectingUnsupportedPegsPassesOverTiedAndCoveredPegs) {
    PegWeb* first = Path("{ 0 0 100 0 200 0 }");
    PegWeb* second = Path("{ 0 500 100 500 200 500 }");
    second->SetSubDesignIndex(2);
    // (200, 0) is held by a tie; the first trace of (0, 500) and of (100, 500) is selected.
    (new Supporter(PegAt(Layer(), 100, 0), PegAt(Layer(), 200, 0), 0))->Attach();
    TraceBetween(Layer(), 0, 500, 100, 500)->SetSelected(true);
    // Lists the pegs the design holds as selected, in layer order, checking that each also carries
    // its own selected mark.
    auto selected = [this] {
        std::vector<std::string> names;
        for (LayerPeg* peg : PegsOf(Layer())) {
            if (TheDesign().InSelectedList(peg)) {
                EXPECT_TRUE(peg->IsSelected());
                names.push_back(std::to_string(peg->X() / kMil) + "," +
                                std::to_string(peg->Y() / kMil));
            }
        }
        return names;
    };
    OpSelectUnsupportedPegs inTwo(TheDesign(), 2);
    first->ForAllPegs(inTwo);
    second->ForAllPegs(inTwo);
    EXPECT_EQ(selected(), (std::vector<std::string>{"200,500"}));

    OpSelectUnsupportedPegs everywhere(TheDesign(), -1);
    first->ForAllPegs(everywhere);
    second->ForAllPegs(everywhere);
    EXPECT_EQ(selected(), (std::vector<std::string>{"0,0", "100,0", "200,500"}));

    // By area: only pegs on a net inside the rectangle.
    PegWeb* third = Path("{ 0 900 100 900 }");
    SuperWeb net(nullptr);
    PegAt(Layer(), 0, 900)->SetSignalWeb(&net);
    PegAt(Layer(), 100, 900)->SetSignalWeb(&net);
    // The area spans x 50 to 150 and y 850 to 950, so only (100, 900) of the third web lies
    // inside, and no peg of the first web does.
    BigRect area;
    area.left = 50 * kMil;
    area.right = 150 * kMil;
    area.bottom = 850 * kMil;
    area.top = 950 * kMil;
    OpAreaSelectUnsupportedPegs byArea(TheDesign(), area);
    first->ForAllPegs(byArea);
    third->ForAllPegs(byArea);
    EXPECT_EQ(selected(), (std::vector<std::string>{"0,0", "100,0", "200,500", "100,900"}));
    PegAt(Layer(), 0, 900)->SetSignalWeb(nullptr);
    PegAt(Layer(), 100, 900)->SetSignalWeb(nullptr);
    // The design's selected list is emptied, so no peg is left in it when the test ends.
    for (LayerPeg* peg : PegsOf(Layer())) {
        TheDesign().DeselectPeg(*peg);
    }
}

// ---- Drawing ----

// A trace drawn as a line and as the fatter line of selected copper, ends in mils.
std::string Line(Peg from, Peg to, int widthMils) {
    // Gives the text of the view call a drawn trace should record, with its width in mils scaled
    // to board units.
    return calltest::Call("DrawFatLine", from, to, widthMils * kMil);
}
std::string FatterLine(Peg from, Peg to, int widthMils) {
    return calltest::Call("DrawFatterLine", from, to, widthMils * kMil);
}

// Both traces take width 5 from the first, and only the second is selected, so each visitor's pick
// shows which trace it draws and whether as a line or as the fatter line. OpDorevoDraw runs with
// the web unplanted, and the web is planted again afterwards.
TEST_F(VisitorsTest, PathDrawingVisitorsPickTheirTraces) {
    PegWeb* web = Path("{ 0 0 W 5 100 0 200 0 }");
    TraceBetween(Layer(), 100, 0, 200, 0)->SetSelected(true);
    using Draw = std::function<void(RecordingView&)>;
    struct Case {
        const char* name;
        Draw draw;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"all paths",
         [web](RecordingView& view) {
             OpDrawPaths op(view);
             web->ForAllPegs(op);
         },
         {Line(Mils(0, 0), Mils(100, 0), 5), Line(Mils(100, 0), Mils(200, 0), 5)}},
        {"selected paths",
         [web](RecordingView& view) {
             OpDrawSelectedPaths op(view);
             web->ForAllPegs(op);
         },
         {Line(Mils(100, 0), Mils(200, 0), 5)}},
        {"unselected paths",
         [web](RecordingView& view) {
             OpDrawUnselectedPaths op(view);
             web->ForAllPegs(op);
         },
         {Line(Mils(0, 0), Mils(100, 0), 5)}},
        {"fat selected paths",
         [web](RecordingView& view) {
             OpDrawFatSelectedPaths op(view);
             web->ForAllPegs(op);
         },
         {FatterLine(Mils(100, 0), Mils(200, 0), 5)}},
        {"plain lines, planted or not",
         [web](RecordingView& view) {
             web->Unplant();
             OpDorevoDraw op(view);
             web->ForAllPegs(op);
             web->Plant();
         },
         {Line(Mils(0, 0), Mils(100, 0), 5), Line(Mils(100, 0), Mils(200, 0), 5)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingView view;
        c.draw(view);
        // Only the DrawFatLine and DrawFatterLine calls are compared, so any other drawing the
        // visitors do is left out.
        EXPECT_EQ(view.Calls({"DrawFatLine", "DrawFatterLine"}), c.lines);
    }
}

// ---- The cost of a path ----

TEST_F(VisitorsTest, WebCostAddsLengthsAndCountsCrossingsAndNearPegs) {
    // The route's traces run 300 and 400 mils, 700 in all. The path at x = 100 crosses the first
    // trace, and the end (200, 5) lies 5 mils from it while the route's spacing is 10, so each
    // counts once; the far path adds nothing, and there are no pins.
    PegWeb* route = Path("{ 0 0 S 10 300 0 300 400 }");
    Path("{ 100 -50 100 50 }");  // crosses the first trace
    Path("{ 200 5 200 100 }");   // its end lies too near the first trace
    Path("{ 600 600 700 600 }"); // far away
    OpWebCost cost;
    route->ForAllPegs(cost);
    EXPECT_DOUBLE_EQ(cost.Length(), 700.0 * kMil);
    EXPECT_EQ(cost.TraceCrosses(), 1);
    EXPECT_EQ(cost.InterferingPegs(), 1);
    EXPECT_EQ(cost.PinCrosses(), 0);
}

TEST_F(CleanupTest, APinPadIsNeverRemovedAsABend) {
    // Cleanup keeps all three pegs and both of the pad's traces, and records no undo step.
    BoardPads pads(*board);
    // A pad straight between two equal traces, the shape of a removable bend.
    PinPeg* pad = pads.Add(0, 100, 0, nullptr, nullptr);
    pads.Join(pad, 0, 0);
    pads.Join(pad, 200, 0);
    ASSERT_EQ(pad->TraceCount(), 2);
    EXPECT_EQ(Clean(pad->GetLayerWeb()), 3u);
    EXPECT_EQ(DoOp::UndoCount(), 0u);
    EXPECT_EQ(pad->TraceCount(), 2);
}

// ---- Pin pads ----

class PadVisitorsTest : public RecordTest {
protected:
    void TearDown() override {
        RecordTest::TearDown();
        // The pad types that BuildPad made are dumped only after the base teardown has finished
        // with the design.
        PadType::DumpPads();
    }
};

// Reports give positions relative to offset: the pad at (100, 0) is written as 0 0 and the one at
// (200, 0) as 100 0, and only the pad marked changed appears in the change reports.
TEST_F(PadVisitorsTest, ReportVisitorsWriteThePadsTheirRecordsAsk) {
    BoardPads pads(*board);
    const PadType* round = PadType::BuildPad('C', 60 * kMil, 60 * kMil, 0, 0.0);
    PinPeg* changed = pads.Add(0, 100, 0, round, round);
    changed->SetChanged(true);
    PinPeg* unchanged = pads.Add(0, 200, 0, round, round);
    pads.Join(unchanged, 200, 100);
    const Peg offset(100 * kMil, 0);

    // Every peg on layer 0 is handed to the visitor directly, with no arriving trace, instead of
    // walking a web.
    auto walk = [this](PegOperation& op) {
        for (LayerPeg* peg : PegsOf(Layer(0))) {
            op.Op(*peg, nullptr);
        }
    };
    StringSave changes;
    OpReportPinPegChange reportChanges(changes, offset, TheDesign());
    walk(reportChanges);
    EXPECT_EQ(std::string(changes.Text()), "PadChange { 1 0 0 0 \nPad { Circle 60 } }\n");

    StringSave masks;
    OpReportMaskPadChange reportMasks(masks, offset);
    walk(reportMasks);
    EXPECT_EQ(std::string(masks.Text()), "MaskPadChange { 1 0 0 \nPad { Circle 60 } }\n");

    // Every pad that holds more than its outer layer's defaults, changed or not.
    changed->MakePlane(nullptr);
    unchanged->MakePlane(nullptr);
    unchanged->SetSurround(375);
    StringSave planes;
    OpReportPlaneChange reportPlanes(planes, offset, TheDesign());
    walk(reportPlanes);
    EXPECT_EQ(std::string(planes.Text()),
              "PadChange { 1 0 100 0 \nPad { Circle 60 Thermal Circle 70 Spacing 10 } Surround "
              "375 }\n");
}

} // namespace
