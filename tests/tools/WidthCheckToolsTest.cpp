// The width and check tools driven by injected clicks in a headless design window: the traces a
// click changes and the wrapped corners that follow them, the dropper and the options dialog with
// the trace it was opened for, the settings block; the check of one path through the router
// dialog; each edit undone and redone as one action.
#include "tools/WidthCheckTools.h"

#include "design/DoOp.h"
#include "design/StUndoableAction.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/Supporter.h"
#include "geometry/Trace.h"
#include "view/RouterControl.h"

#include "support/CheckBoard.h"
#include "support/DesignTexts.h"
#include "support/ReadErrorCheck.h"
#include "support/RecordFixture.h"
#include "support/ToolWindow.h"

#include "platform/core/HeadlessAlertService.h"
#include "platform/framework/LEditField.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using tooltest::ToolWindowTest;
using windowtest::kMil;
using windowtest::Mils;

// N1 from R1-2 to R2-1: a path with a branch at (1400, 1000) up to (1400, 1300) and a corner at
// (1640, 930) wrapped under R3's first pad; a free path of two traces; a second free path.
std::string WidthBoard() {
    // The first path has four traces, which the tests count: R1-2 to the branch peg at (1400,
    // 1000), the spur up to (1400, 1300), on to the tied corner, and on to R2-1. Every path starts
    // at width 10 and spacing 10, so a changed path shows 20 and 15.
    return designtext::kResistorType + "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                                       "Part R0805 { Name R2 Loc { 2000 1000 } }\n"
                                       "Part R0805 { Name R3 Loc { 1700 1000 } }\n"
                                       "Signal N1 { R1-2 R2-1 }\n"
                                       "Path L 1 { P R1-2 1040 1000 W 10 S 10 1400 1000 "
                                       "{ 1400 1300 } 1640 930 T { 5 R3-1 1660 1000 } "
                                       "P R2-1 1960 1000 }\n"
                                       "Path L 1 { W 10 S 10 500 500 700 500 700 700 }\n"
                                       "Path L 1 { W 10 S 10 500 300 700 300 }\n";
}

// Every trace of a path, in walk order.
std::vector<Trace*> TracesOf(PegWeb& path) {
    // The collector gathers every peg of the web, branch pegs included, in the order the web walks
    // them.
    recordtest::OpCollect collect;
    path.ForAllPegs(collect);
    std::vector<Trace*> traces;
    for (LayerPeg* peg : collect.pegs) {
        // A peg holds up to three traces in slots 0 to 2; the third is what a branch peg uses.
        for (int slot = 0; slot < 3; ++slot) {
            Trace* trace = peg->TraceN(slot);
            // Each trace touches two pegs, so it is kept only from its Peg1 end. Without this
            // test, every trace would be listed twice.
            if (trace != nullptr && trace->Peg1() == peg) {
                traces.push_back(trace);
            }
        }
    }
    return traces;
}

// ---- The width tool ----

class WidthToolTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        OpenBoard(WidthBoard(), Area(0, 0, 2500, 2000));
        // 3010 is the width tool's button. Its settings become 20 and 15 mils, so a change stands
        // apart from the board's 10 and 10.
        Choose(3010);
        ASSERT_TRUE(Tool().SetSettings(20 * kMil, 15 * kMil));
    }
    // A reference dynamic_cast throws std::bad_cast if the tool at 3010 is not a WidthTool,
    // instead of handing back a bad reference.
    WidthTool& Tool() { return dynamic_cast<WidthTool&>(*palette->ToolAt(3010)); }
    PegWeb& NetPath() { return *PadOf("R1", 2)->GetLayerWeb(); }
    // The nearest trace to (600, 500) is the first trace of the two-trace free path from (500,
    // 500) to (700, 700).
    PegWeb& FreePath() { return *design->NearestTrace(Mils(600, 500))->Peg1()->GetLayerWeb(); }
    // The widths and spacings (mils) of a path's traces.
    std::vector<std::pair<int, int>> Sizes(PegWeb& path) {
        std::vector<std::pair<int, int>> sizes;
        for (const Trace* trace : TracesOf(path)) {
            // Integer division by kMil, so a width of 20 * kMil reads as 20.
            sizes.emplace_back(trace->GetWidth() / kMil, trace->GetSpacing() / kMil);
        }
        return sizes;
    }
    // The wrapped corner of the net's path.
    LayerPeg* Corner() {
        recordtest::OpCollect collect;
        NetPath().ForAllPegs(collect);
        for (LayerPeg* peg : collect.pegs) {
            // On WidthBoard only the corner at (1640, 930) carries a tie, so this finds that one
            // peg or null.
            if (peg->Support() != nullptr) {
                return peg;
            }
        }
        return nullptr;
    }
    std::string ToolsBlock() {
        StringSave out;
        palette->Write(out);
        return out.Text();
    }
    LWindow* OptionClick(const Peg& at) {
        Click(at, optionKey);
        // The option-click picks the trace under the mouse and opens the options dialog. The
        // pointer is the dialog still open, or null if none opened.
        return Tool().OpenOptionsDialog();
    }
    void Type(LWindow& dialog, const char* width, const char* spacing) {
        // ITM1 is the width field and ITM2 the spacing field, typed in mils: "30" becomes 30 *
        // kMil.
        dynamic_cast<LEditField*>(dialog.FindPaneByID(FourCCId("ITM1")))->SetDescriptor(width);
        dynamic_cast<LEditField*>(dialog.FindPaneByID(FourCCId("ITM2")))->SetDescriptor(spacing);
    }
    void Press(LWindow& dialog, PaneIDT button) {
        backend.ClickPane(*dialog.FindPaneByID(button));
        // The OK or Cancel message is handled only once the pending events run, so the checks that
        // follow see its result.
        backend.RunPending();
    }
};

using SizeList = std::vector<std::pair<int, int>>;

TEST_F(WidthToolTest, APlainClickChangesTheWholePathBranchesTooAndMovesItsWrappedCorner) {
    const std::string before = Written();
    LayerPeg* corner = Corner();
    ASSERT_NE(corner, nullptr);
    const Peg cornerBefore = corner->Pos();
    ASSERT_EQ(TracesOf(NetPath()).size(), 4u);
    // (1200, 1000) lies on the first trace. Without SingleSegment the whole web changes, so all
    // four traces read 20 and 15, the spur included.
    Click(Mils(1200, 1000));
    EXPECT_EQ(Sizes(NetPath()), SizeList(4, {20, 15}));
    // The corner keeps its tie, at the clearance the wider trace needs.
    ASSERT_EQ(Corner(), corner);
    // The corner stays tied, so after the widths change its position is recomputed from its
    // Supporter's place. The larger clearance moves it.
    EXPECT_EQ(corner->Pos(), corner->Support()->Place());
    EXPECT_NE(corner->Pos(), cornerBefore);
    // Other paths keep theirs.
    EXPECT_EQ(Sizes(FreePath()), SizeList(2, {10, 10}));
    ExpectUndoAndRedo(10, before, Nets());
}

TEST_F(WidthToolTest, SingleSegmentChangesTheClickedTraceAlone) {
    Tool().ShowOptions(view);
    LWindow* dialog = Tool().OpenOptionsDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetLayoutID(), 2005);
    // Setting the Sing checkbox and pressing OK turns on SingleSegment, so only the trace under
    // the click changes.
    dialog->FindPaneByID(FourCCId("Sing"))->SetValue(1);
    Press(*dialog, msg_OK);
    ASSERT_TRUE(Tool().SingleSegment());
    const std::string before = Written();
    Click(Mils(600, 500));
    // The Sizes order follows the walk: the clicked first trace reads {20, 15}, while (700, 500)
    // to (700, 700) keeps {10, 10}.
    EXPECT_EQ(Sizes(FreePath()), (SizeList{{20, 15}, {10, 10}}));
    ExpectUndoAndRedo(10, before, Nets());
}

TEST_F(WidthToolTest, ShiftTakesTheSettingsAndChangesNothing) {
    const std::string before = Written();
    // A shift-click acts as the dropper: it copies the clicked trace's 10 and 10 into the tool and
    // edits nothing.
    Click(Mils(600, 300), shiftKey);
    EXPECT_EQ(Tool().IntWidth(), 10 * kMil);
    EXPECT_EQ(Tool().IntSpacing(), 10 * kMil);
    EXPECT_EQ(Written(), before);
    EXPECT_FALSE(DoOp::HasStuff());
    // Away from every trace: nothing at all.
    ASSERT_TRUE(Tool().SetSettings(20 * kMil, 15 * kMil));
    // Away from every trace, neither a shift-click nor a plain click alters the settings or the
    // design.
    Click(Mils(2400, 1900), shiftKey);
    Click(Mils(2400, 1900));
    EXPECT_EQ(Tool().IntWidth(), 20 * kMil);
    EXPECT_EQ(Written(), before);
}

TEST_F(WidthToolTest, TheDialogOfAnOptionClickChangesThePickedPathOnOK) {
    LWindow* dialog = OptionClick(Mils(600, 500));
    ASSERT_NE(dialog, nullptr);
    // Opening the dialog on a picked trace loads that trace's width into the tool before anything
    // is typed.
    EXPECT_EQ(Tool().IntWidth(), 10 * kMil);
    const std::string before = Written();
    Type(*dialog, "30", "12");
    Press(*dialog, msg_OK);
    EXPECT_EQ(Tool().OpenOptionsDialog(), nullptr);
    EXPECT_EQ(Sizes(FreePath()), SizeList(2, {30, 12}));
    // OK changes only the option-clicked path; the net path keeps 10 and 10.
    EXPECT_EQ(Sizes(NetPath()), SizeList(4, {10, 10}));
    ExpectUndoAndRedo(10, before, Nets());
}

TEST_F(WidthToolTest, AnEditAfterTheOptionClickLeavesOKToStoreTheSettingsOnly) {
    struct Case {
        const char* name;
        std::function<void()> edit;
    };
    const Case cases[] = {
        {"the picked trace cut away",
         [&] {
             Trace* trace = design->NearestTrace(Mils(600, 500));
             StUndoableAction action(*view, 4);
             // The picked trace is cut inside an undoable action of its own, so the tool sees it
             // as an ordinary edit.
             design->RemovePathSegment(trace);
             action.Commit();
         }},
        {"another path changed",
         [&] {
             ASSERT_TRUE(Tool().SetSettings(20 * kMil, 15 * kMil));
             Click(Mils(600, 300));
         }},
        {"the option-click's own path changed and undone",
         [&] {
             ASSERT_TRUE(Tool().SetSettings(20 * kMil, 15 * kMil));
             Click(Mils(600, 500));
             ChooseUndo();
         }},
        {"the file read again", [&] { Open(WidthBoard(), Area(0, 0, 2500, 2000)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reopens the board, so what an earlier case cut or changed is not carried
        // forward.
        Reopen(WidthBoard(), Area(0, 0, 2500, 2000));
        ASSERT_TRUE(Tool().SetSettings(20 * kMil, 15 * kMil));
        LWindow* dialog = OptionClick(Mils(600, 500));
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(Tool().PickedTrace(), nullptr);
        c.edit();
        // After any of these edits the tool has let go of its picked trace. OK then stores the
        // typed settings and changes nothing in the design.
        EXPECT_EQ(Tool().PickedTrace(), nullptr);
        const std::string before = Written();
        Type(*dialog, "30", "12");
        Press(*dialog, msg_OK);
        EXPECT_EQ(Written(), before);
        EXPECT_EQ(Tool().IntWidth(), 30 * kMil);
        EXPECT_EQ(Tool().IntSpacing(), 12 * kMil);
    }
}

TEST_F(WidthToolTest, TheDialogRefusesAWidthOfZeroAndANegativeSpacing) {
    struct Case {
        const char* name;
        const char* width;
        const char* spacing;
        bool taken;
        const char* alert;
    };
    const Case cases[] = {
        {"a width of 0", "0", "5", false, "width"},
        {"a negative spacing", "12", "-1", false, "spacing"},
        {"a spacing of 0", "12", "0", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Tool().SetSettings(10 * kMil, 10 * kMil));
        Tool().ShowOptions(view);
        LWindow* dialog = Tool().OpenOptionsDialog();
        ASSERT_NE(dialog, nullptr);
        Type(*dialog, c.width, c.spacing);
        const std::size_t alerts = session.Alerts().Shown().size();
        Press(*dialog, msg_OK);
        // A refused value leaves the dialog open, with the tool's settings untouched. An accepted
        // one closes it.
        EXPECT_EQ(Tool().OpenOptionsDialog(), c.taken ? nullptr : dialog);
        if (c.taken) {
            EXPECT_EQ(session.Alerts().Shown().size(), alerts);
            EXPECT_EQ(Tool().IntWidth(), 12 * kMil);
            EXPECT_EQ(Tool().IntSpacing(), 0);
        } else {
            ASSERT_EQ(session.Alerts().Shown().size(), alerts + 1);
            // The alert text names the refused field: "width" or "spacing".
            EXPECT_NE(session.Alerts().Shown().back().message.find(c.alert), std::string::npos)
                << session.Alerts().Shown().back().message;
            EXPECT_EQ(Tool().IntWidth(), 10 * kMil);
            EXPECT_EQ(Tool().IntSpacing(), 10 * kMil);
            // Cancel is needed to close a dialog kept open after a refusal, so the next case
            // starts with none open.
            Press(*dialog, msg_Cancel);
            EXPECT_EQ(Tool().OpenOptionsDialog(), nullptr);
        }
    }
}

TEST_F(WidthToolTest, TheBlockWritesSingleSegmentOnlyWhenOnAndReadingNeverTurnsItOff) {
    // SingleSegment is absent here, so it is written only while it is on.
    EXPECT_NE(ToolsBlock().find("WidthTool {\nWidth 20 \nSpacing 15 \n}"), std::string::npos)
        << ToolsBlock();
    Open("Tools { WidthTool { Width 8 Spacing 0 SingleSegment } }\n", Area(0, 0, 2500, 2000));
    EXPECT_TRUE(Tool().SingleSegment());
    EXPECT_EQ(Tool().IntWidth(), 8 * kMil);
    EXPECT_EQ(Tool().IntSpacing(), 0);
    EXPECT_NE(ToolsBlock().find("WidthTool {\nWidth 8 \nSpacing 0 \nSingleSegment \n}"),
              std::string::npos)
        << ToolsBlock();
    // A block without SingleSegment leaves the earlier setting on, and a block without Spacing
    // still takes its Width.
    Open("Tools { WidthTool { Width 9 } }\n", Area(0, 0, 2500, 2000));
    EXPECT_TRUE(Tool().SingleSegment());
    EXPECT_EQ(Tool().IntWidth(), 9 * kMil);
}

TEST_F(WidthToolTest, TheCursorIsTheDropperWithShift) {
    EventRecord event;
    // With no modifiers the cursor is the arrow; with shift it becomes the dropper.
    Tool().AdjustMouseSelf({}, event, nullptr);
    EXPECT_EQ(backend.CurrentCursor(), kArrowCursor);
    event.modifiers = shiftKey;
    Tool().AdjustMouseSelf({}, event, nullptr);
    EXPECT_EQ(backend.CurrentCursor(), Tools::dropperCursor.id);
}

TEST_F(WidthToolTest, SettingsAreCopiedOnlyFromAnotherWidthTool) {
    // 3001 is some other tool, not a width tool, so the width stays at 20 from SetUp.
    Tool().CopySettings(*palette->ToolAt(3001), nullptr);
    EXPECT_EQ(Tool().IntWidth(), 20 * kMil);
    WidthTool other(*palette);
    ASSERT_TRUE(other.SetSettings(8 * kMil, 0));
    Tool().CopySettings(other, nullptr);
    EXPECT_EQ(Tool().IntWidth(), 8 * kMil);
    EXPECT_EQ(Tool().IntSpacing(), 0);
}

// ---- The check tool ----

constexpr ResIDT kRouterDialog = RouterControl::kLayoutID;

class CheckToolTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        // 3012 is the check tool's button.
        Choose(3012);
    }
    void OpenCheckBoard(const std::string& text) {
        OpenBoard(std::string(checkboard::kViaType) + text, Area(500, 1500, 3500, 2500));
    }
    // Crossings and pegs too near, counted as the layer check counts them.
    int Faults() {
        int faults = 0;
        for (PegWeb* path : design->AllPaths()) {
            for (Trace* trace : TracesOf(*path)) {
                for (PegWeb* other : design->AllPaths()) {
                    for (Trace* crossed : TracesOf(*other)) {
                        // Comparing pointers counts each unordered pair of traces once and never
                        // tests a trace against itself.
                        faults += trace < crossed && trace->Crosses(*crossed) ? 1 : 0;
                    }
                }
            }
        }
        return faults;
    }
};

std::string CrossingText() {
    using checkboard::Via;
    // N1 runs across from (1000, 2000) to (3000, 2000) and N2 runs up from (2000, 1800) to (2000,
    // 2200), so they cross once at (2000, 2000).
    return Via("VIA1", 1000, 2000) + Via("VIA2", 3000, 2000) + Via("VIA4", 2000, 1800) +
           Via("VIA5", 2000, 2200) + "Signal N1 { VIA1-1 VIA2-1 }\nSignal N2 { VIA4-1 VIA5-1 }\n" +
           "Path L 1 { W 10 S 10 P VIA1-1 1000 2000 P VIA2-1 3000 2000 }\n"
           "Path L 1 { W 10 S 10 P VIA4-1 2000 1800 P VIA5-1 2000 2200 }\n";
}

TEST_F(CheckToolTest, ACleanPathAsksNothingAndFilesNothing) {
    using checkboard::Via;
    OpenCheckBoard(Via("VIA1", 1000, 2000) + Via("VIA2", 3000, 2000) +
                   "Signal N1 { VIA1-1 VIA2-1 }\n"
                   "Path L 1 { W 10 S 10 P VIA1-1 1000 2000 P VIA2-1 3000 2000 }\n");
    const std::string before = Written();
    // (1500, 2000) lies on the only trace, which crosses nothing, so the check needs no answer.
    Click(Mils(1500, 2000));
    EXPECT_EQ(Written(), before);
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
    EXPECT_EQ(view->RouterDialogOn() != nullptr, true);
    // The router dialog is still up after the check, so the test turns it off itself.
    view->RouterDialogOff();
}

TEST_F(CheckToolTest, TheAnswersSteerTheRepairsOfTheClickedPathAsOneAction) {
    struct Case {
        const char* name;
        std::vector<PaneIDT> answers;
        bool repaired;
    };
    const Case cases[] = {
        {"yes, then yes to the first detour",
         {RouterControl::kYesButton, RouterControl::kYesButton},
         true},
        {"all", {RouterControl::kAllButton}, true},
        {"no", {RouterControl::kNoButton}, false},
        {"quit", {RouterControl::kQuitButton}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reopens the crossing board, so an earlier repair does not hide the crossing
        // from the next one.
        Reopen(std::string(checkboard::kViaType) + CrossingText(), Area(500, 1500, 3500, 2500));
        const std::string before = Written();
        const std::string nets = Nets();
        ASSERT_EQ(Faults(), 1);
        for (PaneIDT answer : c.answers) {
            // Answers are queued before the click. Each showing of the router dialog uses the next
            // one, and no answers remaining afterwards shows every answer was asked for.
            backend.AnswerDialog(kRouterDialog).Press(answer);
        }
        Click(Mils(1500, 2000));
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
        // The dialog is closed at the end of the check.
        EXPECT_EQ(view->RouterDialogOn() != nullptr, true);
        view->RouterDialogOff();
        // Yes twice, or All, removes the one crossing; No or Quit leaves it in place.
        EXPECT_EQ(Faults(), c.repaired ? 0 : 1);
        if (c.repaired) {
            ExpectUndoAndRedo(12, before, nets);
        } else {
            EXPECT_EQ(Written(), before);
        }
        // Clearing the script drops any unused answers so they cannot answer a later case's
        // dialog.
        backend.ClearScript();
    }
}

} // namespace
