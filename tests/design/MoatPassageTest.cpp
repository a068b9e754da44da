// Tests of the detours round a moat: their paths along the contour, tightening, scoring, sorting,
// and installing them through the undo log.
#include "support/PadFixture.h"
#include "support/RecordFixture.h"

#include "geometry/Moat.h"
#include "geometry/MoatPassage.h"
#include "support/RecordingView.h"
#include "support/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace recordtest;

using Points = std::vector<std::pair<double, double>>;

class MoatPassageTest : public RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        // Points the view at the fixture's design; the table tests that build a new board do this
        // again for it.
        view.SetDesign(TheDesign());
    }

    viewtest::TestView view;
};

// A square contour from (300, -300) to (700, 300) mils, counter-clockwise from its lower left
// corner, each corner anchored to `anchor` (not planted).
void SquareContour(Moat& moat, LayerPeg* anchor) {
    // Five points close the square by repeating the first. corner++ % 4 numbers them 0, 1, 2, 3,
    // 0, so the closing point carries the same corner as the start.
    const Points corners = {{300, -300}, {700, -300}, {700, 300}, {300, 300}, {300, -300}};
    int corner = 0;
    for (const auto& [x, y] : corners) {
        moat.Append(AnchoredVector(FloatVector(x * kMil, y * kMil), anchor, corner++ % 4));
    }
}

void ExpectPath(const MoatPassage& passage, const Points& expected) {
    // Sizes are checked first so the indexing below stays in range. Coordinates are compared in
    // mils, to a thousandth of a mil.
    ASSERT_EQ(passage.Size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_NEAR(passage.Path()[index].Point().X() / kMil, expected[index].first, 1e-3);
        EXPECT_NEAR(passage.Path()[index].Point().Y() / kMil, expected[index].second, 1e-3);
    }
}

TEST_F(MoatPassageTest, PathsFollowTheContourForwardAndBackwardBetweenTheCrossings) {
    struct Case {
        const char* name;
        const char* path;
        Points forward;
        Points backward;
    };
    // Forward runs in the contour's order, backward against it. In the second case the trace rises
    // 1.5 per mil, so it meets y = -300 at x = 500 + 200 / 1.5 = 633.333 and meets x = 700 at y =
    // -500 + 1.5 * 200 = -200. In the third it falls 1.25 per mil, meeting x = 300 at y = -250 and
    // y = -300 at x = 340, so forward passes the closing corner (300, -300).
    const Case cases[] = {
        {"through opposite edges",
         "{ 0 0 W 10 S 8 1000 0 }",
         {{0, 0}, {300, 0}, {300, -300}, {700, -300}, {700, 0}, {1000, 0}},
         {{0, 0}, {300, 0}, {300, 300}, {700, 300}, {700, 0}, {1000, 0}}},
        {"through adjacent edges",
         "{ 500 -500 W 10 S 8 900 100 }",
         {{500, -500}, {633.333, -300}, {700, -300}, {700, -200}, {900, 100}},
         {{500, -500},
          {633.333, -300},
          {300, -300},
          {300, 300},
          {700, 300},
          {700, -200},
          {900, 100}}},
        {"across the closing point",
         "{ 100 0 W 10 S 8 500 -500 }",
         {{100, 0}, {300, -250}, {300, -300}, {340, -300}, {500, -500}},
         {{100, 0}, {300, -250}, {300, 300}, {700, 300}, {700, -300}, {340, -300}, {500, -500}}},
        {"missing the moat",
         "{ 0 500 W 10 S 8 1000 500 }",
         {{0, 500}, {1000, 500}},
         {{0, 500}, {1000, 500}}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each case starts with an empty undo log and a new board, with the view pointed at it, so
        // no web from an earlier case is met.
        DoOp::FlushAll();
        board = std::make_unique<CopperBoard>();
        view.SetDesign(TheDesign());
        PegWeb* path = Path(testCase.path);
        LayerPeg anchor;
        Moat moat(anchor, 10 * kMil, 8 * kMil);
        SquareContour(moat, &anchor);
        MoatPassage forward;
        MoatPassage backward;
        // MakeOverpath fills both passages from where the trace crosses the contour. A trace that
        // misses it leaves each passage as the trace's two end points.
        moat.MakeOverpath(*path->AnyTrace(), forward, backward);
        EXPECT_TRUE(forward.Forward());
        EXPECT_FALSE(backward.Forward());
        ExpectPath(forward, testCase.forward);
        ExpectPath(backward, testCase.backward);
        // A path of 2 points is left as it is.
        if (testCase.forward.size() == 2) {
            forward.RelaxPath();
            ExpectPath(forward, testCase.forward);
        }
        DoOp::FlushAll();
    }
}

TEST_F(MoatPassageTest, ScoresCountLengthAndPenaltiesAgainstTheOldStretch) {
    struct Case {
        const char* name;
        const char* other; // a web of other copper, or null
        double extra;      // over the detour's 600 mils of extra length
    };
    const Case cases[] = {
        {"clear", nullptr, 0},
        {"a trace crosses the detour", "{ 500 -400 500 -200 }", 5000},
        {"a peg lies too near the detour", "{ 500 -310 }", 1000},
        {"a trace crosses the old stretch", "{ 500 -100 500 100 }", -5000},
    };
    // The straight stretch is 1000 mils. The forward detour is 300 + 300 + 400 + 300 + 300 = 1600,
    // hence 600 extra. Penalties are added as plain numbers, not mils: 5000 for a crossing on the
    // detour, 1000 for a peg 10 mils off its lower edge, and 5000 taken off for a crossing on the
    // stretch the detour replaces.
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        DoOp::FlushAll();
        board = std::make_unique<CopperBoard>();
        view.SetDesign(TheDesign());
        PegWeb* path = Path("{ 0 0 W 10 S 8 1000 0 }");
        if (testCase.other != nullptr) {
            Path(testCase.other);
        }
        LayerPeg anchor;
        Moat moat(anchor, 10 * kMil, 8 * kMil);
        SquareContour(moat, &anchor);
        MoatPassage forward;
        MoatPassage backward;
        moat.MakeOverpath(*path->AnyTrace(), forward, backward);
        forward.ComputeDeltaDifference();
        EXPECT_DOUBLE_EQ(forward.Delta(), 600.0 * kMil + testCase.extra);
        DoOp::FlushAll();
    }
}

TEST_F(MoatPassageTest, APassageWithoutPathSortsLastWhateverTheScores) {
    PegWeb* path = Path("{ 0 0 W 10 S 8 1000 0 }");
    Path("{ 500 -400 500 -200 }"); // crosses the forward detour only
    LayerPeg anchor;
    Moat moat(anchor, 10 * kMil, 8 * kMil);
    SquareContour(moat, &anchor);
    MoatPassage forward;
    MoatPassage backward;
    moat.MakeOverpath(*path->AnyTrace(), forward, backward);
    forward.ComputeDeltaDifference();
    backward.ComputeDeltaDifference();
    // With 5000 added to the forward score, backward has the lower Delta and sorts ahead of it.
    ASSERT_LT(backward.Delta(), forward.Delta());
    const MoatPassage none; // no path, score 0: the lowest
    std::vector<MoatPassagePtr> passages = {MoatPassagePtr(none), MoatPassagePtr(forward),
                                            MoatPassagePtr(backward)};
    // The empty passage sorts after both even though its score of 0 is lower than either;
    // backward, with 6 points, comes first.
    std::sort(passages.begin(), passages.end());
    EXPECT_FALSE(passages[0]().Forward());
    EXPECT_EQ(passages[0]().Size(), 6u);
    EXPECT_TRUE(passages[1]().Forward());
    EXPECT_EQ(passages[2]().Size(), 0u);
    // An empty passage is not less than another empty one, as the strict weak ordering std::sort
    // relies on requires.
    EXPECT_FALSE(MoatPassagePtr(none) < MoatPassagePtr(none));
    DoOp::FlushAll();
}

TEST_F(MoatPassageTest, APinPadInsideTheMoatGivesNoPassage) {
    struct Case {
        const char* name;
        bool padFirst; // the pad is the offending trace's first peg (the entry side)
    };
    const Case cases[] = {{"on the entry side", true}, {"on the exit side", false}};
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        DumpPadsAtEnd dumpPads;
        BoardPads pads(*board);
        PegWeb* obstacle = Path("{ 1000 1000 }");
        // The pad lies 5 mils from the obstacle, well inside its 13 mil octagon.
        PinPeg* pad = pads.Add(0, 995, 1000, nullptr, nullptr);
        // The pad is a bend of the path: only its being a pad stops the backing out.
        Trace* offending = nullptr;
        // When padFirst, the trace is made from the pad, so its Peg1 is the pad; otherwise it is
        // made from a peg at (2000, 1000) toward the pad. Joining the pad to (0, 1000) afterwards
        // makes it a two-trace bend, as the asserts check.
        if (testCase.padFirst) {
            offending = pad->TraceConnecting(pads.Join(pad, 2000, 1000, 10));
        } else {
            LayerPeg* start = board->Web("{ 2000 1000 }")->FirstPeg();
            offending = start->JoinPeg(pad);
        }
        pads.Join(pad, 0, 1000, 10);
        ASSERT_NE(offending, nullptr);
        ASSERT_EQ(pad->TraceCount(), 2);
        ASSERT_EQ(offending->Peg1() == pad, testCase.padFirst);
        Moat moat(*obstacle->FirstPeg(), 10 * kMil, 8 * kMil);
        moat.MakeSmallMoat();
        ASSERT_TRUE(moat.ContainsPoint(pad->Pos()));
        MoatPassage forward;
        MoatPassage backward;
        // With the pad inside the octagon, at either end of the trace, MakeOverpath leaves both
        // passages with no points at all.
        moat.MakeOverpath(*offending, forward, backward);
        EXPECT_EQ(forward.Size(), 0u);
        EXPECT_EQ(backward.Size(), 0u);
        DoOp::FlushAll();
    }
}

// A path through an obstacle peg at (1000, 1000) mils; the two detours round its octagon.
struct Detour {
    // The steps run in this order: the octagon contour round the obstacle, its straight segments
    // filtered, both passages built, each relaxed, then each scored. The moat member is built in
    // the initializer list before the body uses it.
    Detour(LayerPeg& obstacle, Trace& offending) : moat(obstacle, 10 * kMil, 8 * kMil) {
        moat.MakeSmallMoat();
        moat.FilterStraightSegments();
        moat.MakeOverpath(offending, forward, backward);
        forward.RelaxPath();
        backward.RelaxPath();
        forward.ComputeDeltaDifference();
        backward.ComputeDeltaDifference();
    }

    Moat moat;
    MoatPassage forward;
    MoatPassage backward;
};

TEST_F(MoatPassageTest, RelaxingLeavesTheOctagonCornersThePathTurnsAround) {
    PegWeb* obstacle = Path("{ 1000 1000 }");
    PegWeb* path = Path("{ 0 1000 W 10 S 8 2000 1000 }");
    Detour detour(*obstacle->FirstPeg(), *path->AnyTrace());
    LayerPeg* const peg = obstacle->FirstPeg();
    struct Case {
        const char* name;
        const MoatPassage& passage;
        int corners[2];
    };
    // Relaxed, each detour keeps its two ends and two obstacle corners in travel order: 5 then 6
    // below the path, 2 then 1 above it. Each corner sits where PegAt puts that corner at 13 mils.
    const Case cases[] = {
        {"forward, under the obstacle", detour.forward, {5, 6}},
        {"backward, over it", detour.backward, {2, 1}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto& points = testCase.passage.Path();
        ASSERT_EQ(points.size(), 4u);
        EXPECT_EQ(points.front().Position(), Peg(0, 1000 * kMil));
        EXPECT_EQ(points.back().Position(), Peg(2000 * kMil, 1000 * kMil));
        for (int index = 0; index < 2; ++index) {
            // index + 1 skips the start point, so only the two middle points are checked.
            const AnchoredVector& corner = points[static_cast<std::size_t>(index) + 1];
            EXPECT_EQ(corner.Anchor(), peg);
            EXPECT_EQ(corner.Corner(), testCase.corners[index]);
            EXPECT_EQ(corner.Position(), peg->PegAt(testCase.corners[index], 13.0 * kMil));
        }
    }
    // Symmetric: both detours score alike: their extra length, less the 1,000 that the old
    // stretch costs for running through the obstacle.
    EXPECT_DOUBLE_EQ(detour.forward.Delta(), detour.backward.Delta());
    double length = 0.0;
    const auto& points = detour.forward.Path();
    // Summing the three legs gives the detour's length. The straight run is 2000 mils, and the
    // 1000 in the expected Delta is taken off as plain units, not mils.
    for (std::size_t index = 0; index + 1 < points.size(); ++index) {
        length += points[index].Position().DistanceTo(points[index + 1].Position());
    }
    EXPECT_NEAR(detour.forward.Delta(), length - 2000.0 * kMil - 1000.0, 1e-6);
    DoOp::FlushAll();
}

TEST_F(MoatPassageTest, InstallingReplacesTheStretchAndUndoesToTheSameObjects) {
    PegWeb* obstacle = Path("{ 1000 1000 }");
    // Pegs at 990 and 1010 mils sit on either side of the obstacle. So the offending trace is the
    // short one between them, and the trace from (0, 1000) to 990 is the entry trace.
    Path("{ 0 1000 W 10 S 8 990 1000 1010 1000 2000 1000 }");
    LayerPeg* const peg = obstacle->FirstPeg();
    Trace* offending = TraceBetween(Layer(), 990, 1000, 1010, 1000);
    ASSERT_NE(offending, nullptr);
    Trace* entryTrace = TraceBetween(Layer(), 0, 1000, 990, 1000);
    Detour detour(*peg, *offending);
    EXPECT_EQ(detour.forward.Entry().OutTrace(), entryTrace);
    DoOp::FlushAll();

    const std::string before = State();
    // Install removes both stretch pegs. The walk below follows the copper from (0, 1000), passing
    // over the trace it came in by, and stops at a dead end or at six pegs so a loop cannot keep
    // it going.
    detour.forward.Install(view);
    EXPECT_EQ(PegAt(Layer(), 990, 1000), nullptr);
    EXPECT_EQ(PegAt(Layer(), 1010, 1000), nullptr);
    // From entry outPeg: the two new corners, tied to the obstacle, then exit outPeg; the kept
    // trace is the last half, toward the exit.
    std::vector<LayerPeg*> walk = {PegAt(Layer(), 0, 1000)};
    std::vector<Trace*> traces;
    while (walk.size() < 6) {
        Trace* next = walk.back()->OtherThan(traces.empty() ? nullptr : traces.back());
        if (next == nullptr) {
            break;
        }
        traces.push_back(next);
        walk.push_back(next->OtherSide(walk.back()));
    }
    // Four pegs means the start, new corner pegs at obstacle corners 5 and 6, and the far end. The
    // last leg, toward (2000, 1000), is the same Trace object that was the entry trace.
    ASSERT_EQ(walk.size(), 4u);
    EXPECT_EQ(walk[1]->Pos(), peg->PegAt(5, 13.0 * kMil));
    EXPECT_EQ(walk[2]->Pos(), peg->PegAt(6, 13.0 * kMil));
    EXPECT_EQ(walk[3]->Pos(), Peg(2000 * kMil, 1000 * kMil));
    // Each new corner peg carries a tie to the obstacle naming its corner: 5 for walk[1] and 6 for
    // walk[2].
    for (int index = 1; index <= 2; ++index) {
        const Supporter* tie = walk[static_cast<std::size_t>(index)]->Support();
        ASSERT_NE(tie, nullptr);
        EXPECT_EQ(tie->Base(), peg);
        EXPECT_EQ(tie->Corner(), 4 + index);
    }
    EXPECT_EQ(traces.back(), entryTrace);
    for (LayerPeg* copper : PegsOf(Layer())) {
        EXPECT_TRUE(copper->IsPlanted());
    }
    const std::string after = State();

    // Undo must rebuild the exact earlier state and drop the ties on the obstacle. Redo and a
    // second undo check that both directions repeat, and once the log is flushed no Supporter
    // remains.
    DoOp::UndoAll();
    EXPECT_EQ(State(), before);
    EXPECT_EQ(peg->Supports(), nullptr) << "no tie is left behind";
    DoOp::RedoAll();
    EXPECT_EQ(State(), after);
    DoOp::UndoAll();
    EXPECT_EQ(State(), before);
    DoOp::FlushAll();
    EXPECT_EQ(Supporter::Count(), 0);
}

TEST_F(MoatPassageTest, ACornerOfAPhantomPegGetsNoTie) {
    // The thermal check's spoke ends: a peg built on the stack, never planted.
    LayerPeg phantom;
    // The phantom has a position but is never planted; the detour still takes its corners, giving
    // four points.
    phantom.SetPosition(1000 * kMil, 1000 * kMil);
    PegWeb* path = Path("{ 0 1000 W 10 S 8 2000 1000 }");
    Detour detour(phantom, *path->AnyTrace());
    ASSERT_EQ(detour.forward.Size(), 4u);
    DoOp::FlushAll();
    const std::string before = State();

    // Installing round it leaves four pegs on the layer, none tied, since corners of an unplanted
    // peg get no Supporter. Undo and redo still restore both states.
    detour.forward.Install(view);
    EXPECT_EQ(Supporter::Count(), 0);
    EXPECT_EQ(PegsOf(Layer()).size(), 4u);
    for (LayerPeg* copper : PegsOf(Layer())) {
        EXPECT_EQ(copper->Support(), nullptr);
    }
    const std::string after = State();
    DoOp::UndoAll();
    EXPECT_EQ(State(), before);
    DoOp::RedoAll();
    EXPECT_EQ(State(), after);
    DoOp::FlushAll();
    EXPECT_EQ(phantom.Supports(), nullptr);
}

TEST_F(MoatPassageTest, UndoingAnInstallLeavesTheEntryPegsOtherCopperPlanted) {
    // The stretch's end peg carries a branch: undoing must leave it in the strip index.
    Path("{ -500 1000 W 10 S 8 0 1000 { 0 1500 } 990 1000 1010 1000 2000 1000 }");
    PegWeb* obstacle = Path("{ 1000 1000 }");
    Trace* offending = TraceBetween(Layer(), 990, 1000, 1010, 1000);
    Detour detour(*obstacle->FirstPeg(), *offending);
    DoOp::FlushAll();
    const std::string before = State();
    // The entry peg at (0, 1000) also joins (-500, 1000) and the branch to (0, 1500). The before
    // and after states must survive undo and redo with that peg's other copper kept.
    detour.forward.Install(view);
    const std::string after = State();
    DoOp::UndoAll();
    EXPECT_EQ(State(), before);
    DoOp::RedoAll();
    EXPECT_EQ(State(), after);
    DoOp::FlushAll();
}

// The fat lines a recording view was asked to draw.
std::vector<std::string> FatLines(viewtest::RecordingView& drawing) {
    std::vector<std::string> lines;
    for (const std::string& call : drawing.Log()) {
        // rfind from position 0 only matches at the start, so this keeps entries beginning with
        // "DrawFatLine ". Clearing the log afterwards lets each check see only what was drawn
        // since the last one.
        if (call.rfind("DrawFatLine ", 0) == 0) {
            lines.push_back(call);
        }
    }
    drawing.ClearLog();
    return lines;
}

std::string FatLine(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t widthMils) {
    // Builds the log entry the view records for a fat line, with both ends and the width given in
    // mils.
    return calltest::Call("DrawFatLine", Peg(ax * kMil, ay * kMil), Peg(bx * kMil, by * kMil),
                          widthMils * kMil);
}

TEST_F(MoatPassageTest, MoatsAndPassagesDrawALinePerLeg) {
    PegWeb* path = Path("{ 0 0 W 10 S 8 1000 0 }");
    LayerPeg anchor;
    Moat moat(anchor, 10 * kMil, 8 * kMil);
    SquareContour(moat, &anchor);
    MoatPassage forward;
    MoatPassage backward;
    moat.MakeOverpath(*path->AnyTrace(), forward, backward);

    viewtest::RecordingView drawing;
    // The moat draws one line per contour leg at its 10 mil width: four lines for five points.
    moat.Draw(drawing);
    EXPECT_EQ(FatLines(drawing), (std::vector<std::string>{FatLine(300, -300, 700, -300, 10),
                                                           FatLine(700, -300, 700, 300, 10),
                                                           FatLine(700, 300, 300, 300, 10),
                                                           FatLine(300, 300, 300, -300, 10)}));
    // Relaxed, the forward detour cuts from (0, 0) to the corner (300, -300) and from (700, -300)
    // to (1000, 0). This leaves three legs, drawn at the 12 mils passed in.
    forward.RelaxPath();
    forward.Draw(drawing, 12 * kMil);
    EXPECT_EQ(FatLines(drawing), (std::vector<std::string>{FatLine(0, 0, 300, -300, 12),
                                                           FatLine(300, -300, 700, -300, 12),
                                                           FatLine(700, -300, 1000, 0, 12)}));
    // An empty passage draws nothing, and so does a moat round a lone peg whose contour was never
    // made.
    MoatPassage().Draw(drawing, 12 * kMil);
    LayerPeg lone;
    Moat(lone, 10 * kMil, 8 * kMil).Draw(drawing);
    EXPECT_TRUE(FatLines(drawing).empty());
    DoOp::FlushAll();
}

} // namespace
