// The EPS visitors through the recording writer: traces and their islands in inches from the peg
// the walk left, and pads with or without their holes.
#include "geometry/OutputOps.h"

#include "support/CopperFixture.h"
#include "support/PinFixture.h"
#include "support/RecordingWriters.h"

#include "geometry/FloatVector.h"
#include "parts/PadType.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using calltest::Call;
using pintest::kMil;

// One inch in design units, so the pegs at half and a quarter inch land at (0.5, 0.25) and (1.0,
// 0.25).
constexpr int32_t kInch = 1000 * kMil;

class PostscriptOpsTest : public pintest::PinTest {};

TEST_F(PostscriptOpsTest, TracesAndIslandsAreStrokesInInchesFromThePegTheWalkLeft) {
    struct Case {
        const char* name;
        int32_t width;
        int32_t spacing;
        std::vector<std::string> traces;
        std::vector<std::string> islands;
    };
    const FloatVector from(0.5, 0.25);
    const FloatVector to(1.0, 0.25);
    // Mils become inches: 10 mils is 0.01. The island stroke is the width plus twice the spacing,
    // 10 + 2×5 = 20 mils, or 2×5 = 10 mils with no width; with no spacing there is no island.
    const Case cases[] = {
        {"ten mils, five apart",
         10 * kMil,
         5 * kMil,
         {Call("PlotLine", from, to, 0.01)},
         {Call("PlotLine", from, to, 0.02)}},
        {"no spacing: no island", 10 * kMil, 0, {Call("PlotLine", from, to, 0.01)}, {}},
        {"no width: only the island", 0, 5 * kMil, {}, {Call("PlotLine", from, to, 0.01)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopperBuilder copper;
        LayerPeg* left = copper.NewPeg(kInch / 2, kInch / 4);
        LayerPeg* reached = copper.NewPeg(kInch, kInch / 4);
        // Drawn the other way round: the stroke still runs as the walk met it.
        Trace* trace = copper.Join(reached, left, c.width, c.spacing);

        calltest::RecordingPostscriptFile traces;
        OpWritePostScriptTraces traceOp(traces);
        // The call with no trace only records the peg the walk is at; the call with the trace
        // draws from that peg to the one reached.
        traceOp.Op(*left, nullptr);
        traceOp.Op(*reached, trace);
        EXPECT_EQ(traces.calls, c.traces);

        calltest::RecordingPostscriptFile islands;
        OpWritePostScriptTraceIslands islandOp(islands);
        islandOp.Op(*left, nullptr);
        islandOp.Op(*reached, trace);
        EXPECT_EQ(islands.calls, c.islands);
    }
}

TEST_F(PostscriptOpsTest, PadsAreDrawnByTheirShapeWithTheHoleWhenShown) {
    pintest::PinDesign board;
    pintest::Families families;
    const auto pinType = pintest::ReadPin("Pin 1 { A 0 C 1000 500 32 P }", families.container);
    const auto pin = pintest::Place(*pinType, board.design);
    ASSERT_NE(pin, nullptr);
    PinPeg& front = *pin->PegOnLayerNumber(0);
    const PadType& pad = *front.padType();

    struct Case {
        const char* name;
        bool showHoles;
        int hole;
    };
    const Case cases[] = {{"holes shown", true, 32 * kMil}, {"holes hidden", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calltest::RecordingPostscriptFile expected;
        // The pad draws itself to give the expected calls, with a hole size only when holes are
        // shown; the op must make exactly these calls.
        pad.WritePostScript(expected, front.Pos(), c.hole);
        ASSERT_FALSE(expected.calls.empty());

        calltest::RecordingPostscriptFile drawn;
        OpWritePostScriptPads op(drawn, c.showHoles);
        op.Op(front, nullptr);
        EXPECT_EQ(drawn.calls, expected.calls);
    }

    calltest::RecordingPostscriptFile expectedIsland;
    // The island op must pass its spacing straight to the pad's own island drawing.
    pad.WritePostScriptIsland(expectedIsland, front.Pos(), 7 * kMil);
    calltest::RecordingPostscriptFile island;
    OpWritePostScriptPadIslands islandOp(island, 7 * kMil);
    islandOp.Op(front, nullptr);
    EXPECT_EQ(island.calls, expectedIsland.calls);

    // A bare corner has no pad.
    CopperBuilder copper;
    calltest::RecordingPostscriptFile bare;
    OpWritePostScriptPads bareOp(bare, true);
    // A peg from the builder gets no pad type from the test, and the op must record no call for
    // it.
    bareOp.Op(*copper.NewPeg(0, 0), nullptr);
    EXPECT_TRUE(bare.calls.empty());
}

} // namespace
