// The design's checks: the interference check of one or every copper layer answered from the
// headless script (by buttons and keys), undo and redo of its fixes, the final check, overlapping
// holes (against a plain all-pairs search), the rats-nest commands and the contour command's
// refusals.
#include "design/CopperRecords.h"
#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/SaveStream.h"
#include "geometry/TOpRoute.h"
#include "geometry/Token.h"
#include "geometry/Trace.h"
#include "geometry/TvError.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"
#include "view/PartAttributesWindow.h"
#include "view/RouterControl.h"

#include "support/CheckBoard.h"
#include "support/RecordFixture.h"
#include "support/ViewTestSupport.h"

#include "platform/core/StringLists.h"
#include "platform/framework/Events.h"
#include "platform/framework/LApplication.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <list>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using recordtest::kMil;

constexpr ResIDT kRouterDialog = RouterControl::kLayoutID;
constexpr PaneIDT kCaption = RouterControl::kCaption;
constexpr uint8_t kEscapeKey = 53;

std::string Prompt(int index) {
    return std::string(GetIndString(713, index));
}
const std::string kInstall = Prompt(1);
const std::string kFix = Prompt(2);

// No copper, pin, net, part, tie or undo record may be left once a test's design is gone.
class DesignChecksTest : public checkboard::CheckTest {};

using checkboard::Board;
using checkboard::Via;

// Per copper layer named (L 1 to L 4 in the file): a net from one via to another 2000 mils to
// its right, its trace on that layer, and a via of no net 30 mils off the trace's middle, nearer
// than the trace's clearance. The first layer named uses VIA1 (1000, 2000), VIA2 (3000, 2000)
// and VIA3 (2000, 2030); each further one lies 500 mils higher.
std::string NearPegText(const char* layers = "1") {
    std::string text;
    int y = 2000;
    for (const char* layer = layers; *layer != '\0'; ++layer, y += 500) {
        const std::string n = layer == layers ? "" : std::string(1, *layer);
        text += Via(("VIA1" + n).c_str(), 1000, y) + Via(("VIA2" + n).c_str(), 3000, y) +
                Via(("VIA3" + n).c_str(), 2000, y + 30) + "Signal N1" + n + " { VIA1" + n +
                "-1 VIA2" + n + "-1 }\n" + "Path L " + *layer + " { W 10 S 10 P VIA1" + n +
                "-1 1000 " + std::to_string(y) + " P VIA2" + n + "-1 3000 " + std::to_string(y) +
                " }\n";
    }
    return text;
}

// The same net, crossed at (2000, 2000) by a second net from VIA4 to VIA5.
std::string CrossingText() {
    return Via("VIA1", 1000, 2000) + Via("VIA2", 3000, 2000) + Via("VIA4", 2000, 1800) +
           Via("VIA5", 2000, 2200) + "Signal N1 { VIA1-1 VIA2-1 }\nSignal N2 { VIA4-1 VIA5-1 }\n" +
           "Path L 1 { W 10 S 10 P VIA1-1 1000 2000 P VIA2-1 3000 2000 }\n"
           "Path L 1 { W 10 S 10 P VIA4-1 2000 1800 P VIA5-1 2000 2200 }\n";
}

// Undoing the check gives back the design as written before it, redoing it the fixed one, as
// often as asked.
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

// ---- The interference check of one layer ----

TEST_F(DesignChecksTest, ACleanLayerAsksNothingAndFilesNothing) {
    Board board(Via("VIA1", 1000, 2000) + Via("VIA2", 3000, 2000) +
                "Signal N1 { VIA1-1 VIA2-1 }\n"
                "Path L 1 { W 10 S 10 P VIA1-1 1000 2000 P VIA2-1 3000 2000 }\n");
    const std::string before = board.Written();
    board.design.CheckCurrentLayer(board.view);
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_EQ(board.Written(), before);
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
}

TEST_F(DesignChecksTest, APegTooNearIsAskedAboutAndItsDetoursOfferedOneByOne) {
    struct Case {
        const char* name;
        std::vector<PaneIDT> installAnswers; // after "yes" to the fault
        int faultsLeft;
    };
    const Case cases[] = {
        {"yes to the first detour", {RouterControl::kYesButton}, 0},
        {"no, then yes to the second", {RouterControl::kNoButton, RouterControl::kYesButton}, 0},
        {"no to both", {RouterControl::kNoButton, RouterControl::kNoButton}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board(NearPegText());
        const std::string before = board.Written();
        ASSERT_EQ(board.Faults(0), 1);
        backend.AnswerDialog(kRouterDialog)
            .ExpectText(kCaption, kFix)
            .Press(RouterControl::kYesButton);
        for (PaneIDT answer : c.installAnswers) {
            backend.AnswerDialog(kRouterDialog).ExpectText(kCaption, kInstall).Press(answer);
        }
        board.design.CheckCurrentLayer(board.view);
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
        EXPECT_EQ(board.Faults(0), c.faultsLeft);
        EXPECT_EQ(DoOp::HasStuff(), c.faultsLeft == 0);
        EXPECT_EQ(board.view.RouterDialogOn() != nullptr, true);
        board.view.RouterDialogOff();
        if (c.faultsLeft == 0) {
            ExpectUndoRedo(board, before);
        }
        backend.ClearScript();
    }
}

TEST_F(DesignChecksTest, AnswersByKeyWorkAsTheButtons) {
    struct Case {
        const char* name;
        uint8_t fixKey;
        int faultsLeft;
    };
    const Case cases[] = {
        {"y", 'y', 0}, {"A (all, no further question)", 'A', 0}, {"!", '!', 0},
        {"n", 'n', 1}, {"Escape quits", char_Escape, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board(NearPegText());
        backend.AnswerDialog(kRouterDialog).ExpectText(kCaption, kFix).Key(c.fixKey);
        if (c.fixKey == 'y') {
            backend.AnswerDialog(kRouterDialog).ExpectText(kCaption, kInstall).Key('Y');
        }
        board.design.CheckCurrentLayer(board.view);
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
        EXPECT_EQ(board.Faults(0), c.faultsLeft);
        backend.ClearScript();
    }
}

TEST_F(DesignChecksTest, CrossingTracesGetUpToFourDetours) {
    Board board(CrossingText());
    const std::string before = board.Written();
    ASSERT_GT(board.Faults(0), 0);
    // Yes to the crossing, then no to every detour offered: each trace round the other's web,
    // both ways, four in all; the crossing is then met again from the other trace.
    backend.AnswerDialog(kRouterDialog).ExpectText(kCaption, kFix).Press(RouterControl::kYesButton);
    for (int candidate = 0; candidate < 4; ++candidate) {
        backend.AnswerDialog(kRouterDialog)
            .ExpectText(kCaption, kInstall)
            .Press(RouterControl::kNoButton);
    }
    backend.AnswerDialog(kRouterDialog).ExpectText(kCaption, kFix).Press(RouterControl::kNoButton);
    board.design.CheckCurrentLayer(board.view);
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_EQ(board.Written(), before);

    // "all" repairs it without asking again.
    backend.AnswerDialog(kRouterDialog).ExpectText(kCaption, kFix).Press(RouterControl::kAllButton);
    board.design.CheckCurrentLayer(board.view);
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
    EXPECT_EQ(board.Faults(0), 0);
    ExpectUndoRedo(board, before);
}

TEST_F(DesignChecksTest, AnEndPegTooNearAnotherTraceReroutesTheOtherTrace) {
    // N2's short path ends 15 mils above N1's trace; N2 comes first in the layer's list, so its
    // trace is visited first and finds its end peg too near N1's trace, which is the one moved.
    Board board(Via("VIA1", 1000, 2000) + Via("VIA2", 3000, 2000) + Via("VIA4", 2000, 2400) +
                "Signal N1 { VIA1-1 VIA2-1 }\nSignal N2 { VIA4-1 }\n"
                "Path L 1 { W 10 S 10 P VIA4-1 2000 2400 2000 2015 }\n"
                "Path L 1 { W 10 S 10 P VIA1-1 1000 2000 P VIA2-1 3000 2000 }\n");
    backend.AnswerDialog(kRouterDialog).ExpectText(kCaption, kFix).Press(RouterControl::kAllButton);
    board.design.CheckCurrentLayer(board.view);
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
    EXPECT_EQ(board.Faults(0), 0);
    // N2's path is as it was; N1's trace no longer runs straight.
    EXPECT_NE(recordtest::PegAt(board.Copper(0), 2000, 2015), nullptr);
    LayerPeg* start = recordtest::PegAt(board.Copper(0), 1000, 2000);
    LayerPeg* end = recordtest::PegAt(board.Copper(0), 3000, 2000);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(start->TraceConnecting(end), nullptr);
}

TEST_F(DesignChecksTest, HoldingEscapeInAnAutomaticRunGoesBackToAsking) {
    // Two vias too near the same trace: "all" repairs the first; with Escape held the second is
    // asked about.
    const std::string text = NearPegText() + Via("VIA6", 2500, 1970);
    for (bool hold : {false, true}) {
        SCOPED_TRACE(hold ? "Escape held" : "no key held");
        Board board(text);
        ASSERT_EQ(board.Faults(0), 1);
        DialogAnswer& first = backend.AnswerDialog(kRouterDialog);
        if (hold) {
            first.HoldKey(kEscapeKey);
        }
        first.Press(RouterControl::kAllButton);
        if (hold) {
            backend.AnswerDialog(kRouterDialog)
                .ExpectText(kCaption, kFix)
                .ReleaseKey(kEscapeKey)
                .Press(RouterControl::kQuitButton);
        }
        board.design.CheckCurrentLayer(board.view);
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
        EXPECT_EQ(board.Faults(0), hold ? 1 : 0);
        EXPECT_TRUE(DoOp::HasStuff());
        backend.ClearScript();
    }
}

// ---- The visitor on its own ----

TEST_F(DesignChecksTest, HeldKeysAndALongUndoLogEndAnAutomaticRun) {
    struct Case {
        const char* name;
        int keyCode; // -1: none
        bool automatic;
    };
    const Case cases[] = {
        {"no key", -1, true},  {"Return", 36, false}, {"Space", 49, false},
        {"Escape", 53, false}, {"Shift", 56, true},
    };
    Board board(NearPegText());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOpRoute route(board.view, true);
        if (c.keyCode >= 0) {
            backend.HoldKey(static_cast<uint8_t>(c.keyCode));
        }
        route.CheckExit();
        EXPECT_EQ(route.Automatic(), c.automatic);
        if (c.keyCode >= 0) {
            backend.ReleaseKey(static_cast<uint8_t>(c.keyCode));
        }
    }
    // 1,000 records still run on; one more goes back to asking.
    LayerPeg* peg = recordtest::PegAt(board.Copper(0), 1000, 2000);
    ASSERT_NE(peg, nullptr);
    const LayerReference layer = board.Copper(0);
    for (int record = 0; record < 1000; record += 2) {
        OpUnplantPeg::Do(peg);
        OpPlantPeg::Do(peg, layer);
    }
    TOpRoute route(board.view, true);
    EXPECT_EQ(route.CheckExit(), 1000U);
    EXPECT_TRUE(route.Automatic());
    OpUnplantPeg::Do(peg);
    EXPECT_EQ(route.CheckExit(), 1001U);
    EXPECT_FALSE(route.Automatic());
    DoOp::UndoAll();
    DoOp::FlushAll();
}

TEST_F(DesignChecksTest, ASpokeEndTooNearATraceIsRepairedAndUndoneCleanly) {
    Board board(Via("VIA1", 1000, 2000) + Via("VIA2", 3000, 2000) +
                "Signal N1 { VIA1-1 VIA2-1 }\n"
                "Path L 1 { W 10 S 10 P VIA1-1 1000 2000 P VIA2-1 3000 2000 }\n");
    const std::string before = board.Written();
    LayerReference layer = board.Copper(0);
    {
        // A spoke as a pad's thermal check makes it: two pegs and a trace on the layer, never
        // planted, its far end 15 mils above the trace.
        LayerPeg start;
        LayerPeg end;
        Trace spoke(&start, &end, 10 * kMil, 10 * kMil);
        start.AddTrace(&spoke);
        end.AddTrace(&spoke);
        PegWeb web(end, layer);
        start.SetPosition(2000 * kMil, 2100 * kMil);
        end.SetPosition(2000 * kMil, 2015 * kMil);
        TOpRoute route(board.view, true);
        route.CheckPhantomPeg(end, layer);
        EXPECT_TRUE(route.Break());
        EXPECT_TRUE(route.StillWorking());
        EXPECT_EQ(layer.FirstInterTrace(end, nullptr), nullptr);
        start.BlastSupport();
        end.BlastSupport();
    }
    ExpectUndoRedo(board, before);
}

// ---- Every layer ----

TEST_F(DesignChecksTest, AQuitOnTheSecondLayerEndsTheCheckWithThatLayerCurrent) {
    Board board(NearPegText("123"));
    board.design.SetCurrentLayer(3);
    const std::string before = board.Written();
    // Layer 0: yes, yes. Layer 1: quit. Layer 2 is never checked.
    backend.AnswerDialog(kRouterDialog).ExpectText(kCaption, kFix).Press(RouterControl::kYesButton);
    backend.AnswerDialog(kRouterDialog)
        .ExpectText(kCaption, kInstall)
        .Press(RouterControl::kYesButton);
    backend.AnswerDialog(kRouterDialog)
        .ExpectText(kCaption, kFix)
        .Press(RouterControl::kQuitButton);
    board.design.CheckAllLayers(board.view);
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
    EXPECT_EQ(board.design.CurrentLayerReference().LayerID(), 1);
    EXPECT_EQ(board.Faults(0), 0);
    EXPECT_EQ(board.Faults(1), 1);
    EXPECT_EQ(board.Faults(2), 1);
    // The fixes made before the quit are one action.
    ASSERT_TRUE(DoOp::HasStuff());
    ExpectUndoRedo(board, before);
}

TEST_F(DesignChecksTest, AllLayersAreCheckedButPlanesAndTheCurrentLayerComesBack) {
    Board board(NearPegText("1234"));
    board.design.SetCurrentLayer(2);
    board.design.MakeSignalPlane(5 * kMil, 5 * kMil, 5 * kMil);
    board.design.SetCurrentLayer(1);
    board.design.MakeSignalPlane(5 * kMil, 5 * kMil, 5 * kMil);
    DoOp::FlushAll();
    board.design.SetCurrentLayer(2);
    const int planeFaults = board.Faults(1) + board.Faults(2);
    // Only layers 0 and 3 are asked about; "all" on the first repairs both.
    backend.AnswerDialog(kRouterDialog).ExpectText(kCaption, kFix).Press(RouterControl::kAllButton);
    board.design.CheckAllLayers(board.view);
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
    EXPECT_EQ(board.Faults(0), 0);
    EXPECT_EQ(board.Faults(3), 0);
    EXPECT_EQ(board.Faults(1) + board.Faults(2), planeFaults);
    EXPECT_EQ(board.design.CurrentLayerReference().LayerID(), 2);
}

// ---- Holes ----

// The plain search: every pair, outer pass over the list, inner pass from the outer pin on.
bool PlainFirstOverlap(const Design& design, Pin*& first, Pin*& second) {
    std::list<Pin*> pins;
    design.GatherHoledPins(pins);
    for (auto outer = pins.begin(); outer != pins.end(); ++outer) {
        for (auto inner = outer; inner != pins.end(); ++inner) {
            if (*inner == *outer) {
                continue;
            }
            const double reach = ((*outer)->HoleSize() + (*inner)->HoleSize()) * 0.5;
            if (reach > (*outer)->Position().DistanceTo((*inner)->Position())) {
                first = *outer;
                second = *inner;
                return true;
            }
        }
    }
    return false;
}

TEST_F(DesignChecksTest, OverlappingHolesAreFoundAndShownAndTouchingOnesAreNot) {
    struct Case {
        const char* name;
        std::string vias;
        bool overlap;
    };
    // Holes of 20 mils: centres 20 mils apart just touch.
    const Case cases[] = {
        {"two vias at one point", Via("VIA1", 1000, 1000) + Via("VIA2", 1000, 1000), true},
        {"overlapping", Via("VIA1", 1000, 1000) + Via("VIA2", 1019, 1000), true},
        {"exactly touching", Via("VIA1", 1000, 1000) + Via("VIA2", 1020, 1000), false},
        {"apart", Via("VIA1", 1000, 1000) + Via("VIA2", 3000, 3000), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board(c.vias);
        session.Alerts().Clear();
        board.design.FindOverlappingHoles(board.view);
        EXPECT_EQ(session.Alerts().Shown().size(), c.overlap ? 0U : 1U);
        Pin* first = nullptr;
        Pin* second = nullptr;
        EXPECT_EQ(board.design.FirstOverlappingHoles(first, second), c.overlap);
    }
}

TEST_F(DesignChecksTest, TheSweepReportsThePairThePlainSearchMeetsFirst) {
    std::mt19937 random(32);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        std::uniform_int_distribution<int> coordinate(0, 40 + round * 40);
        std::string text;
        for (int index = 0; index < 60; ++index) {
            const std::string name = "VIA" + std::to_string(index + 1);
            text += Via(name.c_str(), coordinate(random) * 10 - 200, coordinate(random) * 10);
        }
        Board board(text);
        Pin* expectedFirst = nullptr;
        Pin* expectedSecond = nullptr;
        Pin* first = nullptr;
        Pin* second = nullptr;
        const bool expected = PlainFirstOverlap(board.design, expectedFirst, expectedSecond);
        ASSERT_EQ(board.design.FirstOverlappingHoles(first, second), expected);
        EXPECT_EQ(first, expectedFirst);
        EXPECT_EQ(second, expectedSecond);
    }
}

// ---- The final check ----

TEST_F(DesignChecksTest, TheFinalCheckReportsOnlyTheFirstProblem) {
    struct Case {
        const char* name;
        std::string text;
        bool deferOne;
        const char* shown; // null: nothing
    };
    const std::string unconnected =
        Via("VIA1", 1000, 1000) + Via("VIA2", 2000, 1000) + "Signal N1 { VIA1-1 VIA2-1 }\n";
    const Case cases[] = {
        {"an unconnected net and a deferred part", unconnected, true,
         "Not all paths connected: net N1 does not reach VIA2-1."},
        {"a deferred part", Via("VIA1", 1000, 1000), true, "Parts remain in deferred list."},
        {"all well", Via("VIA1", 1000, 1000), false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board(c.text);
        if (c.deferOne) {
            CStringToken token("Part VIA { Name VIA9 Loc { 0 0 } }");
            ++token;
            board.design.AppendDeferredPart(*Part::NewPart(token, board.design, 0));
        }
        session.Alerts().Clear();
        board.design.FinalCheck();
        const auto& shown = session.Alerts().Shown();
        ASSERT_EQ(shown.size(), c.shown != nullptr ? 1U : 0U);
        if (c.shown != nullptr) {
            EXPECT_NE(shown.front().message.find(c.shown), std::string::npos)
                << shown.front().message;
        }
    }
}

TEST_F(DesignChecksTest, TheFinalCheckNamesTheFirstUnconnectedNetAndAFewOfItsPins) {
    // A row of vias; a net's largest piece is two of them joined by a path, which the net's other
    // pins are apart from.
    std::string vias;
    for (int index = 1; index <= 8; ++index) {
        vias += Via(("VIA" + std::to_string(index)).c_str(), 1000 * index, 1000);
    }
    const auto path = [](int from, int to) {
        return "Path L 1 { W 10 S 10 P VIA" + std::to_string(from) + "-1 " +
               std::to_string(1000 * from) + " 1000 P VIA" + std::to_string(to) + "-1 " +
               std::to_string(1000 * to) + " 1000 }\n";
    };
    struct Case {
        const char* name;
        std::string nets;
        const char* shown;
    };
    const Case cases[] = {
        {"two pins apart", "Signal N1 { VIA3-1 VIA1-1 VIA2-1 VIA4-1 }\n" + path(1, 2),
         "Not all paths connected: net N1 does not reach VIA3-1 and VIA4-1."},
        {"more than three apart, after a connected net",
         "Signal N0 { VIA1-1 VIA2-1 }\nSignal N2 { VIA3-1 VIA4-1 VIA5-1 VIA6-1 VIA7-1 VIA8-1 }\n" +
             path(1, 2) + path(7, 8),
         "Not all paths connected: net N2 does not reach VIA3-1, VIA4-1, VIA5-1 and 1 more."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board(vias + c.nets);
        session.Alerts().Clear();
        board.design.FinalCheck();
        const auto& shown = session.Alerts().Shown();
        ASSERT_EQ(shown.size(), 1U);
        EXPECT_EQ(shown.front().message, c.shown);
    }
}

// ---- The rats nest ----

TEST_F(DesignChecksTest, TheRatsNestCommandsFileNothingAndFreeAnUndoneTransferSafely) {
    Board board(Via("VIA1", 1000, 1000) + Via("VIA2", 2000, 1000) +
                "Signal N1 { VIA1-1 VIA2-1 }\n");
    Signal* net = board.design.GetNamedSignal("N1");
    ASSERT_NE(net, nullptr);
    board.design.SetCurrentSignal(net);
    board.design.ConstructCurrentRatsNest();
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_TRUE(board.design.RatsLayerGroup().HasTraces());
    board.design.DestroyCurrentRatsNest();
    EXPECT_FALSE(board.design.RatsLayerGroup().HasTraces());

    // A rats line moved onto copper and the move undone: the line is back and the redo list
    // points at it. Taking the rats nest away makes the log final first.
    board.design.ConstructRatsNest();
    Pin* pin = board.design.GetNamedPin("VIA1-1", Peg(1000 * kMil, 1000 * kMil));
    ASSERT_NE(pin, nullptr);
    Trace* rats = pin->RatsPeg()->AnyTrace();
    ASSERT_NE(rats, nullptr);
    ASSERT_NE(board.design.TransferToCurrentLayer(*rats, board.view), nullptr);
    DoOp::UndoAll();
    ASSERT_FALSE(DoOp::RedoList().empty());
    board.design.DestroyRatsNest();
    EXPECT_TRUE(DoOp::RedoList().empty());
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_FALSE(board.design.RatsLayerGroup().HasTraces());
}

// The rats lines of the board as pairs of the names of the pins at their ends, each pair in name
// order, sorted.
std::vector<std::pair<std::string, std::string>> RatsLines(const Design& design) {
    std::vector<std::pair<std::string, std::string>> lines;
    for (const PartPtr& held : design.AllParts()) {
        for (const Pin* pin : held->Pins()) {
            const PinPeg* rats = pin->RatsPeg();
            for (int slot = 0; rats != nullptr && slot < 3; ++slot) {
                const Trace* line = rats->TraceN(slot);
                if (line == nullptr || line->Peg1() != rats) {
                    continue;
                }
                std::string a = pin->CompleteName();
                std::string b = line->Peg2()->MyPin()->CompleteName();
                lines.emplace_back(std::min(a, b), std::max(a, b));
            }
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST_F(DesignChecksTest, TheRatsNestIsTheSameWhateverOrderThePinsJoinedTheirNet) {
    // Four vias at the corners of a square: every pin is as near the centre as the others and
    // every side as long as the others, so only the order of the pins decides the nest. It is
    // that of the parts, however the net's block lists them (as a design read back from its
    // file lists them in name order).
    const std::string square = Via("V1", 1000, 1000) + Via("V2", 2000, 1000) +
                               Via("V3", 2000, 2000) + Via("V4", 1000, 2000);
    const char* const orders[] = {"Signal N1 { V1-1 V2-1 V3-1 V4-1 }\n",
                                  "Signal N1 { V4-1 V3-1 V2-1 V1-1 }\n",
                                  "Signal N1 { V3-1 V1-1 V4-1 V2-1 }\n"};
    const std::vector<std::pair<std::string, std::string>> expected{
        {"V1-1", "V2-1"}, {"V1-1", "V4-1"}, {"V2-1", "V3-1"}};
    for (const char* order : orders) {
        SCOPED_TRACE(order);
        Board board(square + order);
        board.design.ConstructRatsNest();
        EXPECT_EQ(RatsLines(board.design), expected);
        board.design.DestroyRatsNest();
        board.design.SetCurrentSignal(board.design.GetNamedSignal("N1"));
        board.design.ConstructCurrentRatsNest();
        EXPECT_EQ(RatsLines(board.design), expected);
        board.design.DestroyCurrentRatsNest();
    }
}

// ---- Contours inside an outline ----

TEST_F(DesignChecksTest, TheContourCommandRefusesAnythingButOneClosedOutline) {
    struct Case {
        const char* name;
        int selected; // outlines selected, from the first
        std::string text;
        int item;
    };
    const std::string two = "Path L 1 { W 10 S 10 0 0 1000 0 1000 1000 0 1000 0 0 }\n"
                            "Path L 1 { W 10 S 10 2000 0 3000 0 3000 1000 2000 0 }\n";
    const Case cases[] = {
        {"nothing selected", 0, two, 16},
        {"two outlines, checked before anything else", 2,
         "Path L 1 { W 10 S 10 0 0 1000 0 }\n"
         "Path L 1 { W 5 S 10 2000 0 3000 0 }\n",
         17},
        {"an open path", 1, "Path L 1 { W 10 S 10 0 0 1000 0 1000 1000 }\n", 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board(c.text);
        int count = 0;
        for (PegWeb* path : board.design.AllPaths()) {
            if (count++ < c.selected) {
                board.design.SelectPegWeb(path, board.view);
            }
        }
        try {
            board.design.MoatWithinSelectedWeb(board.view);
            ADD_FAILURE() << "no error";
        } catch (const TvError& error) {
            EXPECT_EQ(std::string(error.Message()), std::string(GetIndString(710, c.item)));
        }
        EXPECT_EQ(board.design.AllParts().size(), 0U);
    }
}

// ---- The part attributes window ----

TEST_F(DesignChecksTest, ThePartAttributesWindowShowsTheSelectedPartsAndAppliesItsOk) {
    PartAttributesWindow::RegisterClasses();
    Board board(Via("VIA1", 1000, 1000) + Via("VIA2", 2000, 1000) + Via("VIA3", 3000, 1000));
    board.design.SelectPart(board.design.GetNamedPart("VIA3"));
    board.design.SelectPart(board.design.GetNamedPart("VIA2"));
    backend.AnswerDialog(PartAttributesWindow::kLayoutID)
        .ExpectText(PartAttributesWindow::kNameID, "VIA3")
        .Key(char_DownArrow)
        .ExpectText(PartAttributesWindow::kNameID, "VIA2")
        .SetText(PartAttributesWindow::kNameID, "VIA7")
        .Key(char_UpArrow)
        .ExpectText(PartAttributesWindow::kNameID, "VIA3")
        .Key(char_DownArrow)
        .ExpectText(PartAttributesWindow::kNameID, "VIA7")
        .Press(msg_OK);
    board.design.ShowPartAttributes(board.view);
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
    EXPECT_NE(board.design.GetNamedPart("VIA7"), nullptr);
    EXPECT_EQ(board.design.GetNamedPart("VIA2"), nullptr);
    EXPECT_NE(board.design.GetNamedPart("VIA3"), nullptr);
}

} // namespace
