// The interference check's passes over a layer and over every layer: a fix made by the last
// thermal check of a layer is no quit, an automatic run on copper that no detour can clear ends,
// and a fix that deletes a web the pass still holds a slot for is passed over safely.
#include "design/CopperRecords.h"
#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/Layer.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/SaveStream.h"
#include "geometry/TOpRoute.h"
#include "geometry/Token.h"
#include "geometry/Trace.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "view/RouterControl.h"

#include "support/CheckBoard.h"
#include "support/RecordFixture.h"
#include "support/ViewTestSupport.h"

#include "platform/framework/LApplication.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using recordtest::kMil;

constexpr ResIDT kRouterDialog = RouterControl::kLayoutID;

class CheckPassesTest : public checkboard::CheckTest {};

using checkboard::Board;
using checkboard::Via;

// A net from `from` to `to` with its straight trace on copper layer `layer` (1 on), 10 mil wide
// with 10 mil spacing.
std::string Net(const char* name, const char* from, int x1, int y1, const char* to, int x2, int y2,
                int layer) {
    const auto n = [](int value) { return std::to_string(value); };
    return std::string("Signal ") + name + " { " + from + "-1 " + to + "-1 }\nPath L " + n(layer) +
           " { W 10 S 10 P " + from + "-1 " + n(x1) + " " + n(y1) + " P " + to + "-1 " + n(x2) +
           " " + n(y2) + " }\n";
}

// Undoing the check gives back the design as written before it, redoing it the fixed one.
void ExpectUndoRedo(Board& board, const std::string& before) {
    const std::string after = board.Written();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        DoOp::UndoAll();
        EXPECT_EQ(board.Written(), before);
        DoOp::RedoAll();
        EXPECT_EQ(board.Written(), after);
    }
}

// ---- The last thermal check of a layer ----

// On layer 1: net N1 runs from VIA1 to VIA2 45 mils above VIA3, clear of its pad; the path of N2
// from VIA3 down to VIA4 is the layer's last web. VIA3's pad there gets a thermal spoke whose end,
// 10 mils beyond the pad, comes too near N1's trace: the last thermal check of the layer repairs
// N1. On layer 2: a trace 30 mils from a via of no net.
std::string ThermalBoardText() {
    return Via("VIA1", 1000, 2045) + Via("VIA2", 3000, 2045) + Via("VIA3", 2000, 2000) +
           Via("VIA4", 2000, 1000) + Via("VIA5", 1000, 4000) + Via("VIA6", 3000, 4000) +
           Via("VIA7", 2000, 4030) + Net("N1", "VIA1", 1000, 2045, "VIA2", 3000, 2045, 1) +
           Net("N2", "VIA3", 2000, 2000, "VIA4", 2000, 1000, 1) +
           Net("N3", "VIA5", 1000, 4000, "VIA6", 3000, 4000, 2);
}

// Gives VIA3's pad on layer 0 one thermal spoke, 10 mils long, on the edge that faces up.
void AddThermal(Board& board) {
    Pin* pin = board.design.GetNamedPart("VIA3")->GetFirstPin();
    PinPeg* pad = pin->PegOnLayerNumber(0);
    ASSERT_NE(pad->padType(), nullptr);
    int up = 0;
    for (int edge = 1; edge < 8; ++edge) {
        if (pad->padType()->NormalTable()[edge].Y() > pad->padType()->NormalTable()[up].Y()) {
            up = edge;
        }
    }
    pad->MakePlane(nullptr);
    // A set bit is an edge without a spoke.
    pad->SetSurround(0xFF ^ (1 << up));
    board.Copper(0).ValidLayer()->SetDefaultSpacing(10 * kMil);
}

TEST_F(CheckPassesTest, TheLastThermalFixOfALayerLeavesTheRouteWorkingAndIsNoQuit) {
    {
        // The layer pass alone: its last act is the thermal fix, which leaves both flags set.
        Board board(ThermalBoardText());
        AddThermal(board);
        ASSERT_EQ(board.Faults(0), 0);
        TOpRoute route(board.view, true);
        board.Copper(0).ValidLayer()->CheckAllTraces(route, board.view);
        EXPECT_TRUE(route.Break());
        EXPECT_TRUE(route.StillWorking());
        DoOp::UndoAll();
    }
    // Every layer: "all" to the thermal fault of layer 0, and layer 1 is still checked (its fault
    // repaired without asking) rather than the check ending there.
    Board board(ThermalBoardText());
    AddThermal(board);
    const std::string before = board.Written();
    ASSERT_EQ(board.Faults(1), 1);
    backend.AnswerDialog(kRouterDialog).Press(RouterControl::kAllButton);
    board.design.CheckAllLayers(board.view);
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
    EXPECT_EQ(board.Faults(0), 0);
    EXPECT_EQ(board.Faults(1), 0);
    EXPECT_EQ(board.design.CurrentLayerReference().LayerID(), 0);
    ExpectUndoRedo(board, before);
}

// ---- An automatic run that cannot clear a fault ----

TEST_F(CheckPassesTest, AnAutomaticRunThatCannotClearAFaultEnds) {
    // N1's trace runs through a wall of vias of no net, 60 mils apart: every detour round one of
    // them comes too near the next, whose detour comes back too near the first.
    std::string text = Via("VIA1", 1000, 2000) + Via("VIA2", 3000, 2000) +
                       Net("N1", "VIA1", 1000, 2000, "VIA2", 3000, 2000, 1);
    for (int k = -6; k <= 6; ++k) {
        text += Via(("W" + std::to_string(k + 7)).c_str(), 2000, 2000 + 60 * k);
    }
    Board board(text);
    const std::string before = board.Written();
    ASSERT_EQ(board.Faults(0), 1);
    // "all" to the first fault; once the undo log passes its limit the run asks again, and
    // "quit" ends it.
    backend.AnswerDialog(kRouterDialog).Press(RouterControl::kAllButton);
    backend.AnswerDialog(kRouterDialog).Press(RouterControl::kQuitButton);
    board.design.CheckCurrentLayer(board.view);
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
    EXPECT_GT(DoOp::UndoCount(), TOpRoute::kAutomaticRecordLimit);
    EXPECT_LT(DoOp::UndoCount(), 2 * TOpRoute::kAutomaticRecordLimit);
    // The trace still meets the wall; undoing the check takes back every detour.
    EXPECT_EQ(board.Faults(0), 1);
    ExpectUndoRedo(board, before);
}

// ---- Webs deleted under the pass ----

// An automatic route whose first visit joins two webs, as a fix that joins copper does: the web
// of `from` absorbs that of `to`, which is deleted while the pass holds a slot for it.
class JoiningRoute : public TOpRoute {
public:
    JoiningRoute(CTavrinView& view, LayerPeg* from, LayerPeg* to)
        : TOpRoute(view, true), from_(from), to_(to) {}
    void Op(Trace& trace) override {
        ++visits;
        if (from_ != nullptr) {
            joined = OpJoinPegs::Do(from_, to_) != nullptr;
            from_ = nullptr;
        }
        TOpRoute::Op(trace);
    }
    int visits = 0;
    bool joined = false;

private:
    LayerPeg* from_;
    LayerPeg* to_;
};

TEST_F(CheckPassesTest, AFixThatDeletesAWebThePassHoldsIsPassedOverSafely) {
    // Two paths of one net on layer 1, the first listed first: VIA1 to VIA2 and VIA3 to VIA4.
    const std::string text = Via("VIA1", 1000, 2000) + Via("VIA2", 3000, 2000) +
                             Via("VIA3", 1000, 3000) + Via("VIA4", 3000, 3000) +
                             "Signal N1 { VIA1-1 VIA2-1 VIA3-1 VIA4-1 }\n"
                             "Path L 1 { W 10 S 10 P VIA1-1 1000 2000 P VIA2-1 3000 2000 }\n"
                             "Path L 1 { W 10 S 10 P VIA3-1 1000 3000 P VIA4-1 3000 3000 }\n";
    struct Case {
        const char* name;
        // The via whose pad's web absorbs the other's.
        const char* survivor;
        const char* absorbed;
    };
    const Case cases[] = {
        {"the first web, walked, absorbs the second, not yet walked", "VIA2", "VIA4"},
        {"the second web absorbs the first while it is walked", "VIA4", "VIA2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board(text);
        const std::string before = board.Written();
        Layer& layer = *board.Copper(0).ValidLayer();
        ASSERT_EQ(layer.Webs().size(), 2U);
        auto pad = [&board](const char* via) {
            return board.design.GetNamedPart(via)->GetFirstPin()->PegOnLayerNumber(0);
        };
        JoiningRoute route(board.view, pad(c.survivor), pad(c.absorbed));
        layer.CheckAllTraces(route, board.view);
        EXPECT_TRUE(route.joined);
        EXPECT_FALSE(route.Break());
        // The walked web's trace, the joining trace and the absorbed web's trace, at least.
        EXPECT_GE(route.visits, 3);
        ASSERT_EQ(layer.Webs().size(), 1U);
        EXPECT_EQ(layer.Webs().front(), pad(c.survivor)->GetLayerWeb());
        EXPECT_EQ(board.Faults(0), 0);
        ExpectUndoRedo(board, before);
    }
}

} // namespace
