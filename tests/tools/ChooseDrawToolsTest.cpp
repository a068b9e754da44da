// The choose and draw tools driven by injected clicks and drags in a headless design window: what
// a drag joins and which nets it makes or changes, the rats nest around a click, taking a pin off
// its net; the shapes the draw tool makes, its snapping and dropper, its settings block, its
// options dialog; each edit undone and redone as one action, and cancelled drags that change
// nothing.
#include "tools/ChooseDrawTools.h"

#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/SuperWeb.h"
#include "geometry/Trace.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/PinPlaces.h"
#include "parts/Signal.h"

#include "support/DesignTexts.h"
#include "support/DesignWindow.h"
#include "support/RecordFixture.h"
#include "support/ToolWindow.h"

#include "platform/core/HeadlessAlertService.h"
#include "platform/core/StringLists.h"
#include "platform/framework/LEditField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using windowtest::kMil;
using windowtest::Mils;

// A part type of three pins, two of them named GND.
const std::string kRegulatorType = "Type REG {\n"
                                   "Pad A { Rectangle 50 60 }\n"
                                   "Pin GND { A 0 0 -100 0 0 U }\n"
                                   "Pin GND { A 0 0 100 0 0 U }\n"
                                   "Pin IN { A 0 0 0 100 0 U }\n"
                                   "}\n";

// N2 of two pins without copper; N3 of three pins, R1-2 and R2-2 joined by copper, R3-1 alone;
// R3-2, R4 and U1 on no net; two free paths.
std::string ChooseBoard() {
    // The part types come first so the parts can name R0805 and REG. The first path runs from R1-2
    // up to y 700, across and down to R2-2, which is the copper joining those two pins of N3. The
    // last two paths touch no pin and give free pegs at (500, 500)–(700, 500) and (500, 300)–(700,
    // 300).
    return designtext::kResistorType + kRegulatorType +
           "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
           "Part R0805 { Name R2 Loc { 2000 1000 } }\n"
           "Part R0805 { Name R3 Loc { 3000 1000 } }\n"
           "Part R0805 { Name R4 Loc { 1000 2000 } }\n"
           "Part REG { Name U1 Loc { 2000 2000 } }\n"
           "Signal N2 { R1-1 R2-1 }\n"
           "Signal N3 { R1-2 R2-2 R3-1 }\n"
           "Path L 1 { P R1-2 1040 1000 W 10 S 10 1040 700 2040 700 P R2-2 2040 1000 }\n"
           "Path L 1 { W 10 S 10 500 500 700 500 }\n"
           "Path L 1 { W 10 S 10 500 300 700 300 }\n";
}

using tooltest::ToolWindowTest;

// True only when both pegs were found and a trace runs between them, so a lookup that finds no peg
// reads as not joined instead of being dereferenced.
bool Joined(const LayerPeg* a, const LayerPeg* b) {
    return a != nullptr && b != nullptr && a->TraceConnecting(b) != nullptr;
}

// ---- The choose tool ----

class ChooseToolTest : public ToolWindowTest {
public:
    void SetUp() override {
        ToolWindowTest::SetUp();
        // The area covers every part location on the board, from (1000, 1000) to (3000, 2000), so
        // each pin is under the view when a click or drag reaches it.
        OpenBoard(ChooseBoard(), Area(0, 0, 3500, 2600));
        // Tool 3003 is the one later cast to ChooseTool, so every test in this fixture starts with
        // the choose tool current.
        Choose(3003);
    }
    // Tests compare this with nullptr to check that a net does not exist, as for the net a command
    // drag makes once it is undone.
    Signal* Net(const char* name) { return design->GetNamedSignal(name); }
};

TEST_F(ChooseToolTest, APlainDragJoinsTwoPegsOfTheNetAsOneAction) {
    const std::string before = Written();
    const std::string netsBefore = Nets();
    Drag(At("R1", 1), At("R2", 1));
    ASSERT_TRUE(Joined(PadOf("R1", 1), PadOf("R2", 1)));
    const Trace* trace = PadOf("R1", 1)->FirstTrace();
    // The join takes the current layer's default width and spacing, not any tool's settings.
    EXPECT_EQ(trace->GetWidth(), design->CurrentLayerReference().DefaultWidth());
    EXPECT_EQ(trace->GetSpacing(), design->CurrentLayerReference().DefaultSpacing());
    EXPECT_EQ(design->GetCurrentSignal(), Net("N2"));
    // The drag must undo to the written text and nets taken before it, and redo to the state after
    // it, as a single step.
    ExpectUndoAndRedo(3, before, netsBefore);
}

TEST_F(ChooseToolTest, ADragJoinsNothingButAnUnjoinedPegOfTheStartsNet) {
    struct Case {
        const char* name;
        const char* part;
        int pin;
        Peg to;
        const char* net;
    };
    // Each drag starts on a pin with a net and ends where nothing can be joined: the start itself,
    // empty board, a pin of N3, R2-2 which the first path already joins to R1-2, or R4-1 which has
    // no net.
    const Case cases[] = {
        {"released on the start", "R1", 1, At("R1", 1), "N2"},
        {"released on nothing", "R1", 1, Mils(1500, 1500), "N2"},
        {"released on a pin of another net", "R1", 1, At("R3", 1), "N2"},
        {"released on a peg joined to the start already", "R1", 2, At("R2", 2), "N3"},
        {"released on a pin of no net", "R2", 1, At("R4", 1), "N2"},
    };
    // Taken once, since no case may write anything; a case that did would also make every later
    // case fail.
    const std::string before = Written();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drag(At(c.part, c.pin), c.to);
        EXPECT_EQ(Written(), before);
        // DoOp::HasStuff staying false is the check, used throughout these tests, that a gesture
        // left nothing in DoOp.
        EXPECT_FALSE(DoOp::HasStuff());
        // Even a drag that joins nothing makes the start's net current.
        EXPECT_EQ(design->GetCurrentSignal(), Net(c.net));
    }
}

TEST_F(ChooseToolTest, AFullPegIsNotOfferedAndADragFromOneOnlyShowsItsNet) {
    // Three paths from R3-1's pad out to free points are enough for the pad to report itself full,
    // as the assert below requires.
    Open("Path L 1 { P R3-1 2960 1000 W 10 S 10 2960 1600 }\n"
         "Path L 1 { P R3-1 2960 1000 W 10 S 10 3400 1600 }\n"
         "Path L 1 { P R3-1 2960 1000 W 10 S 10 3400 400 }\n",
         Area(0, 0, 3500, 2600));
    ASSERT_TRUE(PadOf("R3", 1)->full());
    const std::string before = Written();
    // Both directions are tried: a full pad is refused as the target and as the start. Since R2-2
    // and R3-1 are both on N3, that net is still shown.
    Drag(At("R2", 2), At("R3", 1));
    Drag(At("R3", 1), At("R2", 2));
    EXPECT_EQ(Written(), before);
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_EQ(design->GetCurrentSignal(), Net("N3"));
}

TEST_F(ChooseToolTest, ACancelledDragChangesNothing) {
    const std::string before = Written();
    CancelledDrag(At("R1", 1), At("R2", 1));
    // With the command key this drag would make a new net named **Signal 1**, as the command-drag
    // table below shows, so that net's absence proves the cancel made none.
    CancelledDrag(At("U1", 1), At("R4", 1), cmdKey);
    EXPECT_EQ(Written(), before);
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_EQ(Net("**Signal 1**"), nullptr);
    // The tool drops its start peg on cancel, so a later drag cannot begin from a stale one.
    EXPECT_EQ(dynamic_cast<ChooseTool&>(*palette->ToolAt(3003)).StartPeg(), nullptr);
}

TEST_F(ChooseToolTest, AClickOnAPegOfNoNetClearsTheCurrentNetAndTheMessage) {
    Click(At("R1", 1));
    EXPECT_EQ(design->GetCurrentSignal(), Net("N2"));
    // (700, 500) is the end of the first free path, a peg that belongs to no net.
    Click(Mils(700, 500));
    EXPECT_EQ(design->GetCurrentSignal(), nullptr);
    EXPECT_EQ(Message(), "");
    EXPECT_FALSE(DoOp::HasStuff());
}

// The rats nest goes at the click and comes back after it, outside the undo log: undoing and
// redoing a join leaves no rats line on copper that went (the sanitizers watch the redraws).
TEST_F(ChooseToolTest, TheRatsNestIsBuiltAgainAfterTheClickAndWithTheOptionKey) {
    // Built by hand here, since N3 has R3-1 unjoined and so has a rats line to show.
    Net("N3")->ConstructRatsNest(design->PinPlaceOrder());
    ASSERT_TRUE(Net("N3")->HasRatsConnection());
    Click(At("R1", 2));
    EXPECT_TRUE(Net("N3")->HasRatsConnection()) << "built again after a click";

    const std::string before = Written();
    // R3-1 is the only N3 pin without copper to the others, so this join makes the net whole.
    Drag(At("R2", 2), At("R3", 1));
    ASSERT_TRUE(Joined(PadOf("R2", 2), PadOf("R3", 1)));
    EXPECT_FALSE(Net("N3")->HasRatsConnection()) << "the net is whole: no rats line is left";
    const std::string after = Written();
    // Two rounds check that undo and redo repeat cleanly; RunPending lets the deferred redraws run
    // before each comparison.
    for (int round = 0; round < 2; ++round) {
        ChooseUndo();
        backend.RunPending();
        EXPECT_EQ(Written(), before);
        ChooseRedo();
        backend.RunPending();
        EXPECT_EQ(Written(), after);
    }
    ChooseUndo();
    backend.RunPending();
    EXPECT_FALSE(Net("N3")->HasRatsConnection()) << "undo builds no rats nest";
    // A plain click rebuilds only a rats nest the net already shows, as at the start of this test.
    // After the undo N3 has none, so the option key is needed to build it; N2, which never had
    // one, behaves the same below.
    Click(At("R1", 2), optionKey);
    EXPECT_TRUE(Net("N3")->HasRatsConnection()) << "the undone join's net needs its line again";

    EXPECT_FALSE(Net("N2")->HasRatsConnection());
    Click(At("R1", 1));
    EXPECT_FALSE(Net("N2")->HasRatsConnection());
    Click(At("R1", 1), optionKey);
    EXPECT_TRUE(Net("N2")->HasRatsConnection());
    EXPECT_FALSE(DoOp::HasStuff());
}

TEST_F(ChooseToolTest, ACommandDragForcesAConnectionByTheNetsOfItsEnds) {
    struct Case {
        const char* name;
        Peg from;
        Peg to;
        // The nets after, and the pads the drag joins (none: nothing changes).
        std::string nets;
        bool joins;
    };
    // Taken once: each joining case is undone at its end, so every case starts from these nets,
    // which the assert at the top of the loop enforces.
    const std::string unchanged = Nets();
    // Worked example for the same-net case: N3's groups count goes from 2 to 1 because R3-1 is
    // joined to the R1-2 and R2-2 pair already linked by the first path. In the two-nets case,
    // R2-2's copper carries R1-2 over to N2 and leaves R3-1 alone in N3.
    const Case cases[] = {
        {"two pins of no net: a new net of both and the other GND", At("U1", 1), At("R4", 1),
         "N2: R1-1 R2-1 groups 2\nN3: R1-2 R2-2 R3-1 groups 2\n"
         "**Signal 1**: R4-1 U1-GND U1-GND groups 2\n",
         true},
        {"a pin of no net to a pin of a net: the pin joins that net", At("R4", 2), At("R3", 1),
         "N2: R1-1 R2-1 groups 2\nN3: R1-2 R2-2 R3-1 R4-2 groups 2\n", true},
        {"a pin of a net to a free peg: nothing", At("R3", 1), Mils(700, 500), unchanged, false},
        {"two different nets: the target's copper goes to the start's net", At("R1", 1),
         At("R2", 2), "N2: R1-1 R1-2 R2-1 R2-2 groups 2\nN3: R3-1 groups 1\n", true},
        {"the same net", At("R2", 2), At("R3", 1),
         "N2: R1-1 R2-1 groups 2\nN3: R1-2 R2-2 R3-1 groups 1\n", true},
        {"two free pegs: no net is made", Mils(700, 500), Mils(700, 300), unchanged, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = Written();
        const std::string netsBefore = Nets();
        ASSERT_EQ(netsBefore, unchanged);
        Drag(c.from, c.to, cmdKey);
        EXPECT_EQ(Nets(), c.nets);
        // A case that joins nothing must leave the text and DoOp untouched; the nets were already
        // compared above.
        if (!c.joins) {
            EXPECT_EQ(Written(), before);
            EXPECT_FALSE(DoOp::HasStuff());
            continue;
        }
        // The pegs nearest the drag's two points are the ones the join must have connected by a
        // trace.
        const LayerPeg* start = design->NearestPotentialSignalPeg(c.from);
        const LayerPeg* target = design->NearestPotentialSignalPeg(c.to);
        EXPECT_TRUE(Joined(start, target));
        ExpectUndoAndRedo(3, before, netsBefore);
        // ExpectUndoAndRedo leaves the edit redone, so one more undo restores the starting state
        // for the next case.
        ChooseUndo();
        EXPECT_EQ(Written(), before);
        EXPECT_EQ(Nets(), netsBefore);
        EXPECT_EQ(Net("**Signal 1**"), nullptr) << "the undone net is gone";
    }
}

TEST_F(ChooseToolTest, CommandShiftTakesABarePinOffItsNet) {
    const std::string before = Written();
    const std::string netsBefore = Nets();
    // R1-2 has the first path on it, so it keeps its net and nothing is filed.
    Click(At("R1", 2), cmdKey | shiftKey);
    EXPECT_EQ(Written(), before) << "a pin with traces stays";
    EXPECT_FALSE(DoOp::HasStuff());
    // R3-1 has no copper, so it leaves N3, which keeps two pins in one group.
    Click(At("R3", 1), cmdKey | shiftKey);
    EXPECT_EQ(PinOf("R3", 1).GetSignal(), nullptr);
    EXPECT_EQ(Nets(), "N2: R1-1 R2-1 groups 2\nN3: R1-2 R2-2 groups 1\n");
    ExpectUndoAndRedo(3, before, netsBefore);
}

// ---- The draw tool ----

class DrawToolTest : public ToolWindowTest {
public:
    void SetUp() override {
        ToolWindowTest::SetUp();
        // One part and one free path of width 25 and spacing 7 mils. The line test extends the
        // path's end at (-600, 600), and the shift-click test picks its middle.
        OpenBoard(designtext::kResistorType + "Part R0805 { Name R1 Loc { -500 -500 } }\n" +
                      "Path L 1 { W 25 S 7 -900 600 -600 600 }\n",
                  Area(-1000, -800, 1000, 800));
        // Tool 3015 is the draw tool, the one Tool() casts below.
        Choose(3015);
    }
    DrawTool& Tool() { return dynamic_cast<DrawTool&>(*palette->ToolAt(3015)); }
    // Only the shape changes; the width and spacing are passed back as they are, and SetSettings
    // must accept them.
    void SetMode(DrawTool::Mode mode) {
        ASSERT_TRUE(Tool().SetSettings(Tool().IntWidth(), Tool().IntSpacing(), mode));
    }
    std::string ToolsBlock() {
        StringSave out;
        // Returns the palette's saved text, which holds the DrawTool block with its current
        // settings.
        palette->Write(out);
        return out.Text();
    }
};

// The pegs of a path in its walk order.
std::vector<Peg> PegsOf(PegWeb& path) {
    // OpCollect records the pegs in the order ForAllPegs visits them, so the positions come out in
    // walk order.
    recordtest::OpCollect collect;
    path.ForAllPegs(collect);
    std::vector<Peg> points;
    for (const LayerPeg* peg : collect.pegs) {
        points.push_back(peg->Pos());
    }
    return points;
}

// Twice the signed area of the closed outline: positive counter-clockwise.
double TwiceArea(const std::vector<Peg>& outline) {
    double sum = 0;
    // Shoelace sum over consecutive pegs with no closing term, since a closed outline repeats its
    // first peg at the end. For the 400 by 200 rectangle case, in mils, the terms are 0, 80000,
    // 80000, 0 and 0, giving 160000, twice its area of 80000.
    for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
        sum += static_cast<double>(outline[i].X()) * outline[i + 1].Y() -
               static_cast<double>(outline[i + 1].X()) * outline[i].Y();
    }
    return sum;
}

TEST_F(DrawToolTest, TheShapesAreOutlinesOfStraightTracesMadeAsOneAction) {
    struct Case {
        const char* name;
        DrawTool::Mode mode;
        Peg from;
        Peg to;
        // The pegs in walk order (mils), or for arcs the count of traces, the first peg and the
        // centres and radius (mils) every peg lies on.
        std::vector<Peg> pegs;
        int traces;
        std::vector<Peg> centres;
        int radius;
    };
    // Rectangles start at the middle of an edge and run counter-clockwise, with five traces ending
    // back at the start. A shape of no width or height becomes one trace. Arcs give a circle of 36
    // traces, and ovals 36 plus two straight sides, 38. A centred oval takes its drag as half its
    // size, so (200, 100) from the origin is a 400 by 200 oval with centres at x -100 and 100.
    const Case cases[] = {
        {"a rectangle",
         DrawTool::kRectangle,
         Mils(0, 0),
         Mils(400, 200),
         {Mils(200, 0), Mils(400, 0), Mils(400, 200), Mils(0, 200), Mils(0, 0), Mils(200, 0)},
         5,
         {},
         0},
        {"a tall rectangle, drawn from its top right",
         DrawTool::kRectangle,
         Mils(200, 400),
         Mils(0, 0),
         {Mils(0, 200), Mils(0, 0), Mils(200, 0), Mils(200, 400), Mils(0, 400), Mils(0, 200)},
         5,
         {},
         0},
        {"a rectangle of no width",
         DrawTool::kRectangle,
         Mils(0, 300),
         Mils(0, 0),
         {Mils(0, 0), Mils(0, 300)},
         1,
         {},
         0},
        {"an oval of no height",
         DrawTool::kOval,
         Mils(300, 0),
         Mils(0, 0),
         {Mils(0, 0), Mils(300, 0)},
         1,
         {},
         0},
        {"a centred oval of no height",
         DrawTool::kCenteredOval,
         Mils(0, 0),
         Mils(300, 0),
         {Mils(-300, 0), Mils(300, 0)},
         1,
         {},
         0},
        {"a circle",
         DrawTool::kOval,
         Mils(0, 0),
         Mils(200, 200),
         {Mils(100, 0)},
         36,
         {Mils(100, 100)},
         100},
        {"a lying stadium",
         DrawTool::kOval,
         Mils(0, 0),
         Mils(400, 200),
         {Mils(0, 100)},
         38,
         {Mils(100, 100), Mils(300, 100)},
         100},
        {"a standing stadium",
         DrawTool::kOval,
         Mils(0, 0),
         Mils(200, 400),
         {Mils(100, 0)},
         38,
         {Mils(100, 100), Mils(100, 300)},
         100},
        {"a centred oval wider than high",
         DrawTool::kCenteredOval,
         Mils(0, 0),
         Mils(200, 100),
         {Mils(-200, 0)},
         38,
         {Mils(-100, 0), Mils(100, 0)},
         100},
        {"a centred oval higher than wide",
         DrawTool::kCenteredOval,
         Mils(0, 0),
         Mils(-100, -200),
         {Mils(0, -200)},
         38,
         {Mils(0, -100), Mils(0, 100)},
         100},
        {"a centred circle: two straight sides of no length",
         DrawTool::kCenteredOval,
         Mils(0, 0),
         Mils(100, 100),
         {Mils(-100, 0)},
         38,
         {Mils(0, 0)},
         100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetMode(c.mode);
        const std::set<PegWeb*> paths = Paths();
        const std::string before = Written();
        Drag(c.from, c.to);
        const std::vector<PegWeb*> made = NewPaths(paths);
        ASSERT_EQ(made.size(), 1U);
        const std::vector<Peg> pegs = PegsOf(*made[0]);
        // The path is one chain, so it has one peg more than it has traces: two for a single line,
        // and a closed outline counts its first peg again at the end.
        ASSERT_EQ(static_cast<int>(pegs.size()), c.traces + 1);
        if (c.centres.empty()) {
            EXPECT_EQ(pegs, c.pegs);
        } else {
            EXPECT_EQ(pegs.front(), c.pegs.front());
            EXPECT_EQ(pegs.back(), pegs.front()) << "closed";
            for (const Peg& peg : pegs) {
                // Starts far beyond any peg so the first centre always lowers it; the minimum is
                // the distance from the nearest of the arcs' circles.
                double off = 1e12;
                for (const Peg& centre : c.centres) {
                    // The radius is in mils and DistanceTo is in dots, hence the multiplication by
                    // kMil.
                    off = std::min(off, std::abs(peg.DistanceTo(centre) - c.radius * kMil));
                }
                // Each coordinate is rounded to a dot: off the circle by at most a diagonal dot.
                EXPECT_LE(off, std::sqrt(2.0)) << peg.X() << " " << peg.Y();
            }
        }
        // A one-trace path has no area to test for orientation.
        if (pegs.size() > 2) {
            EXPECT_GT(TwiceArea(pegs), 0) << "counter-clockwise";
        }
        recordtest::OpCollect collect;
        made[0]->ForAllPegs(collect);
        for (const Trace* trace : collect.traces) {
            // Every trace of the shape takes the tool's own width and spacing, unlike a
            // choose-tool join.
            EXPECT_EQ(trace->GetWidth(), Tool().IntWidth());
            EXPECT_EQ(trace->GetSpacing(), Tool().IntSpacing());
        }
        ExpectUndoAndRedo(15, before, Nets());
        ChooseUndo();
        // ExpectUndoAndRedo leaves the shape drawn, so undo removes it before the next case.
        EXPECT_EQ(Written(), before);
    }
}

// The tool leaves a centred circle's two sides of no length as it made them; the cleanup of
// changed paths (after a move, say) takes one peg of each away as a bend straight through.
TEST_F(DrawToolTest, ACentredCirclesSidesOfNoLengthGoWithACleanup) {
    SetMode(DrawTool::kCenteredOval);
    const std::set<PegWeb*> paths = Paths();
    Drag(Mils(0, 0), Mils(100, 100));
    const std::vector<PegWeb*> made = NewPaths(paths);
    ASSERT_EQ(made.size(), 1U);
    // 38 traces and so 39 pegs, the two sides of no length included.
    EXPECT_EQ(PegsOf(*made[0]).size(), 39U);
    made[0]->Cleanup(*view);
    PegWeb::CleanupWebs(*view);
    const std::vector<PegWeb*> cleaned = NewPaths(paths);
    ASSERT_EQ(cleaned.size(), 1U);
    const std::vector<Peg> pegs = PegsOf(*cleaned[0]);
    // Each of the two sides of no length loses one peg, taking the count from 39 down to 37.
    EXPECT_EQ(pegs.size(), 37U);
    // No two neighbouring pegs are left at the same place.
    for (std::size_t i = 0; i + 1 < pegs.size(); ++i) {
        EXPECT_NE(pegs[i], pegs[i + 1]) << i;
    }
}

TEST_F(DrawToolTest, AClickWithoutADragOrACancelledDragDrawsNothing) {
    const std::string before = Written();
    for (const DrawTool::Mode mode :
         {DrawTool::kLine, DrawTool::kRectangle, DrawTool::kOval, DrawTool::kCenteredOval}) {
        SCOPED_TRACE(mode);
        SetMode(mode);
        // A click with no drag and a cancelled drag are both tried in each of the four modes.
        Click(Mils(100, 100));
        CancelledDrag(Mils(100, 100), Mils(300, 400));
        EXPECT_EQ(Written(), before);
        EXPECT_FALSE(DoOp::HasStuff());
    }
}

TEST_F(DrawToolTest, ALineEndingOnAFreePegExtendsItsPath) {
    const std::set<PegWeb*> paths = Paths();
    const std::string before = Written();
    // The drag starts on the free path's end, and the tool adds to that path instead of making a
    // new one, so the one path now walks on to (-600, 300).
    Drag(Mils(-600, 600), Mils(-600, 300));
    EXPECT_TRUE(NewPaths(paths).empty());
    ASSERT_EQ(design->AllPaths().size(), 1U);
    EXPECT_EQ(PegsOf(*design->AllPaths().front()),
              (std::vector<Peg>{Mils(-900, 600), Mils(-600, 600), Mils(-600, 300)}));
    ExpectUndoAndRedo(15, before, Nets());
}

TEST_F(DrawToolTest, TheStartSnapsToAPadItMatchesElseToTheGrid) {
    struct Case {
        const char* name;
        Peg from;
        Peg start;
    };
    const Peg pad = At("R1", 1);
    // A start 3 by -4 mils from R1-1's centre snaps to the pad; (103, 98) matches no pad and goes
    // to the grid point (100, 100).
    const Case cases[] = {
        {"near a pad's centre", Peg(pad, Mils(3, -4)), pad},
        {"off the grid", Mils(103, 98), Mils(100, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::set<PegWeb*> paths = Paths();
        // The drag runs 300 mils along y from the press, so the snapped start must be among the
        // new path's pegs.
        Drag(c.from, Peg(c.from, Mils(0, 300)));
        const std::vector<PegWeb*> made = NewPaths(paths);
        ASSERT_EQ(made.size(), 1U);
        const std::vector<Peg> pegs = PegsOf(*made[0]);
        EXPECT_NE(std::find(pegs.begin(), pegs.end(), c.start), pegs.end());
    }
}

TEST_F(DrawToolTest, AShiftClickTakesTheNearestTracesWidthAndSpacing) {
    const std::string before = Written();
    // (-750, 603) lies 3 mils off the middle of the free path, whose width of 25 and spacing of 7
    // mils the tool takes.
    Click(Mils(-750, 603), shiftKey);
    EXPECT_EQ(Tool().IntWidth(), 25 * kMil);
    EXPECT_EQ(Tool().IntSpacing(), 7 * kMil);
    // The settings go into the palette's saved block, shown in full on failure; the design itself
    // is untouched.
    EXPECT_NE(ToolsBlock().find("DrawTool {\nWidth 25 \nSpacing 7 \nLine \n}"), std::string::npos)
        << ToolsBlock();
    EXPECT_EQ(Written(), before);
    EXPECT_FALSE(DoOp::HasStuff());
}

TEST_F(DrawToolTest, ADesignHoldingTheBlockOpensWithItsSettings) {
    // Opening text that holds a Tools block loads its DrawTool settings, each length read in mils.
    Open("Tools { DrawTool { Width 8 Spacing 12 CenteredOval } }\n", Area(-1000, -800, 1000, 800));
    EXPECT_EQ(Tool().IntWidth(), 8 * kMil);
    EXPECT_EQ(Tool().IntSpacing(), 12 * kMil);
    EXPECT_EQ(Tool().Shape(), DrawTool::kCenteredOval);
}

TEST_F(DrawToolTest, TheDialogRefusesAWidthOfZeroAndANegativeSpacing) {
    struct Case {
        const char* name;
        const char* width;
        const char* spacing;
        PaneIDT shape;
        bool taken;
        const char* alert;
    };
    // A width of 0 and a spacing below 0 are refused with an alert naming the bad field; a spacing
    // of exactly 0 is taken.
    const Case cases[] = {
        {"a width of 0", "0", "5", FourCCId("Rect"), false, "width"},
        {"a negative spacing", "12", "-1", FourCCId("Rect"), false, "spacing"},
        {"a spacing of 0", "12", "0", FourCCId("Rect"), true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset before each case, so a refused case can be checked to leave 10, 10 and the line
        // shape.
        ASSERT_TRUE(Tool().SetSettings(10 * kMil, 10 * kMil, DrawTool::kLine));
        Tool().ShowOptions(view);
        LWindow* dialog = Tool().OpenOptionsDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetLayoutID(), 2021);
        // ITM1 holds the width and ITM2 the spacing, in mils as the checks below show.
        dynamic_cast<LEditField*>(dialog->FindPaneByID(FourCCId("ITM1")))->SetDescriptor(c.width);
        dynamic_cast<LEditField*>(dialog->FindPaneByID(FourCCId("ITM2")))->SetDescriptor(c.spacing);
        dialog->FindPaneByID(c.shape)->SetValue(1);
        const std::size_t alerts = session.Alerts().Shown().size();
        backend.ClickPane(*dialog->FindPaneByID(msg_OK));
        backend.RunPending();
        // Accepted settings close the dialog; refused ones leave it open, and Cancel must then
        // close it.
        EXPECT_EQ(Tool().OpenOptionsDialog(), c.taken ? nullptr : dialog);
        if (!c.taken) {
            backend.ClickPane(*dialog->FindPaneByID(msg_Cancel));
            backend.RunPending();
            EXPECT_EQ(Tool().OpenOptionsDialog(), nullptr);
        }
        if (c.taken) {
            EXPECT_EQ(session.Alerts().Shown().size(), alerts);
            EXPECT_EQ(Tool().IntWidth(), 12 * kMil);
            EXPECT_EQ(Tool().IntSpacing(), 0);
            EXPECT_EQ(Tool().Shape(), DrawTool::kRectangle);
        } else {
            ASSERT_EQ(session.Alerts().Shown().size(), alerts + 1);
            EXPECT_NE(session.Alerts().Shown().back().message.find(c.alert), std::string::npos)
                << session.Alerts().Shown().back().message;
            EXPECT_EQ(Tool().IntWidth(), 10 * kMil);
            EXPECT_EQ(Tool().IntSpacing(), 10 * kMil);
            EXPECT_EQ(Tool().Shape(), DrawTool::kLine);
        }
    }
}

TEST_F(DrawToolTest, SettingsAreCopiedOnlyFromAnotherDrawTool) {
    ASSERT_TRUE(Tool().SetSettings(10 * kMil, 10 * kMil, DrawTool::kLine));
    // Tool 3001 is not a DrawTool, so nothing is copied from it and the width stays 10 mils.
    Tool().CopySettings(*palette->ToolAt(3001), nullptr);
    EXPECT_EQ(Tool().IntWidth(), 10 * kMil);
    DrawTool other(*palette);
    ASSERT_TRUE(other.SetSettings(8 * kMil, 0, DrawTool::kOval));
    Tool().CopySettings(other, nullptr);
    EXPECT_EQ(Tool().IntWidth(), 8 * kMil);
    EXPECT_EQ(Tool().IntSpacing(), 0);
    EXPECT_EQ(Tool().Shape(), DrawTool::kOval);
}

TEST(DrawToolArcs, AQuarterArcHasMoreStepsAsItsRadiusGrows) {
    struct Case {
        int radiusMils;
        int steps;
    };
    // Steps rise with radius but far more slowly than it: ten times the radius gives about two to
    // three times the steps. At 100 mils, the 9 steps per quarter make the 36-trace circle drawn
    // above.
    for (const Case& c : {Case{10, 4}, Case{100, 9}, Case{1000, 27}}) {
        SCOPED_TRACE(c.radiusMils);
        EXPECT_EQ(DrawTool::QuarterArcSteps(c.radiusMils * kMil), c.steps);
    }
}

} // namespace
