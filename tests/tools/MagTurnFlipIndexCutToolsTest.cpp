// The magnifier and the turn, flip, index and cut tools driven by injected clicks and drags in a
// headless design window: the zoom of a band, a click and a modifier, the factor's dialog; what
// a turn takes and about which centre; the records of a flip; where the origin mark goes, by a
// click and through the position dialog; what a cut takes, the net it splits and the clipboard
// copy; each edit undone and redone as one action.
#include "tools/MagTurnFlipIndexCutTools.h"

#include "design/DoOp.h"
#include "design/PartRecords.h"
#include "design/StUndoableAction.h"
#include "geometry/Trace.h"
#include "parts/NameData.h"

#include "support/DesignTexts.h"
#include "support/ToolWindow.h"

#include "platform/core/Clipboard.h"
#include "platform/core/HeadlessAlertService.h"
#include "platform/core/HeadlessClipboard.h"
#include "platform/core/StringLists.h"
#include "platform/framework/LEditField.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using tooltest::ToolWindowTest;
using windowtest::kMil;
using windowtest::Mils;

// A part type with a copper stroke of its own, no pin's, below its pads.
const std::string kMarkedType = "Type MARKED {\n"
                                "Pad A { Rectangle 50 60 }\n"
                                "Pin 1 { A 0 0 -40 0 0 U }\n"
                                "Pin 2 { A 0 0 40 0 0 U }\n"
                                "Path Front { -80 -100 W 8 80 -100 }\n"
                                "}\n";

// R1 and R2 joined on N1 by a path of two traces; M1 with its own copper stroke; a free path of
// two traces from (500, 500).
std::string Board(const std::string& before = "") {
    // before is put ahead of the types so a test can add a View section, as the ShowOrigin tests
    // do. The signal path runs from R1-2 at (1040, 1000) to R2-1 at (1960, 1000).
    return before + designtext::kResistorType + kMarkedType +
           "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
           "Part R0805 { Name R2 Loc { 2000 1000 } }\n"
           "Part MARKED { Name M1 Loc { 1000 2000 } }\n"
           "Signal N1 { R1-2 R2-1 }\n"
           "Path L 1 { P R1-2 1040 1000 W 10 S 10 1500 1000 P R2-1 1960 1000 }\n"
           "Path L 1 { W 10 S 10 500 500 700 500 700 700 }\n";
}

// Tools are chosen by button ID as the tests use them: 3000 the magnifier, 3004 cut, 3007 turn,
// 3008 flip and 3009 index. The board from Board() is open over 2500 mils at the start of each
// test.
class SmallToolsTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        OpenBoard(Board(), Area(0, 0, 2500, 2500));
    }
    template <class Tool> Tool& ToolOf(PaneIDT id) {
        // A dynamic_cast to a reference throws std::bad_cast when the tool at id is of another
        // class, failing the test.
        return dynamic_cast<Tool&>(*palette->ToolAt(id));
    }
    std::string LastAlert() {
        // This is empty when no alert has been shown, so find() on it returns npos and the message
        // checks fail.
        return session.Alerts().Shown().empty() ? "" : session.Alerts().Shown().back().message;
    }
    // The names of the records of the last action, oldest first.
    std::vector<std::string> PartRecords() {
        std::vector<std::string> names;
        // Only the four part records are named; any other record on the undo list is skipped.
        for (const DoOp* record : DoOp::UndoList()) {
            if (dynamic_cast<const OpUnplantPart*>(record) != nullptr) {
                names.push_back("unplant");
            } else if (dynamic_cast<const OpPlantPart*>(record) != nullptr) {
                names.push_back("plant");
            } else if (dynamic_cast<const OpRotatePart*>(record) != nullptr) {
                names.push_back("rotate");
            } else if (dynamic_cast<const OpReversePart*>(record) != nullptr) {
                names.push_back("reverse");
            }
        }
        return names;
    }
    // The grid point of the board point under the pixel of a point.
    Peg GridPointOf(const Peg& point) {
        Peg snapped = BoardAt(PortPixel(point));
        // The point goes through its pixel first, as a click would, and is then snapped. The
        // expected origin thus matches what the tool computes from the same pixel.
        view->SnapToGrid(snapped);
        return snapped;
    }
    void TypeNumber(LWindow& dialog, const char* text) {
        // ITM1 is the number field in both the magnifier's and the turn tool's dialog.
        dynamic_cast<LEditField*>(dialog.FindPaneByID(FourCCId("ITM1")))->SetDescriptor(text);
    }
    void Press(LWindow& dialog, PaneIDT button) {
        backend.ClickPane(*dialog.FindPaneByID(button));
        // RunPending lets the click's handling, including any alert, finish before the test looks.
        backend.RunPending();
    }
};

// ---- The magnifier ----

TEST_F(SmallToolsTest, TheMagnifierZoomsByItsBandItsFactorOrOut) {
    Choose(3000);
    struct Case {
        const char* name;
        int bandWidth;
        int bandHeight;
        uint16_t modifiers;
        double minimum;
        double maximum;
    };
    // A band 4 pixels wide counts as a click and zooms in by the factor 1.5. A 5 by 5 band is
    // zoomed to, at least ten times closer. Shift and option zoom out by the same factor, 1 / 1.5
    // ≈ 0.667. The bounds allow for rounding.
    const Case cases[] = {
        {"a band 4 pixels wide zooms in by the factor", 4, 40, 0, 1.499, 1.501},
        {"a band of 5 by 5 pixels is zoomed to", 5, 5, 0, 10.0, 1e9},
        {"shift zooms out by the factor", 0, 0, shiftKey, 0.666, 0.667},
        {"option zooms out by the factor", 0, 0, optionKey, 0.666, 0.667},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same whole-board zoom, so the ratio measures that case alone.
        view->ZoomTo(Area(0, 0, 2500 * kMil, 2500 * kMil));
        const double before = view->ZoomFactor();
        const Point from = PortPixel(Mils(1200, 1200));
        backend.Drag(GlobalOfPort(from),
                     GlobalOfPort({static_cast<int16_t>(from.h + c.bandWidth),
                                   static_cast<int16_t>(from.v + c.bandHeight)}),
                     4, c.modifiers);
        backend.RunPending();
        const double ratio = view->ZoomFactor() / before;
        EXPECT_GE(ratio, c.minimum);
        EXPECT_LE(ratio, c.maximum);
        // Zooming posts no action to undo.
        EXPECT_FALSE(DoOp::HasStuff());
    }
}

TEST_F(SmallToolsTest, TheMagnifierScrollsByHandWithCommand) {
    Choose(3000);
    // Zooming in by 4 first leaves room to scroll in both directions.
    view->ZoomBy(4.0, Mils(1200, 1200));
    const SPoint32 before = view->GetScrollPosition();
    const double zoom = view->ZoomFactor();
    const Point from = PortPixel(Mils(1200, 1200));
    backend.Drag(
        GlobalOfPort(from),
        GlobalOfPort({static_cast<int16_t>(from.h - 30), static_cast<int16_t>(from.v - 20)}), 3,
        cmdKey);
    backend.RunPending();
    // Dragging up and left by (30, 20) pixels moves the scroll position by +30 and +20, so the
    // board follows the hand, and the zoom is left as it was.
    EXPECT_EQ(view->GetScrollPosition().h, before.h + 30);
    EXPECT_EQ(view->GetScrollPosition().v, before.v + 20);
    EXPECT_EQ(view->ZoomFactor(), zoom);
}

TEST_F(SmallToolsTest, TheMagnifiersCursorFollowsTheModifiers) {
    auto& tool = ToolOf<MagTool>(3000);
    struct Case {
        uint16_t modifiers;
        ResIDT cursor;
    };
    // Command gives the hand whatever else is held; shift or option alone gives the minus
    // magnifier.
    const Case cases[] = {{0, Tools::magPlusCursor.id},
                          {shiftKey, Tools::magMinusCursor.id},
                          {optionKey, Tools::magMinusCursor.id},
                          {cmdKey, Tools::handCursor.id},
                          {cmdKey | shiftKey, Tools::handCursor.id}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modifiers);
        EventRecord event;
        event.modifiers = c.modifiers;
        tool.AdjustMouseSelf({}, event, nullptr);
        EXPECT_EQ(backend.CurrentCursor(), c.cursor);
    }
}

TEST_F(SmallToolsTest, TheMagnifiersDialogTakesAFactorAboveOne) {
    Choose(3000);
    auto& tool = ToolOf<MagTool>(3000);
    struct Case {
        const char* typed;
        bool taken;
    };
    // 1 and 0.5 are not above one, and empty and x are no number; each is refused with an alert
    // and the factor stays 1.5. Only 2.5 is taken, and it also sets the palette's zoom scale.
    for (const Case& c : {Case{"1", false}, Case{"0.5", false}, Case{"", false}, Case{"x", false},
                          Case{"2.5", true}}) {
        SCOPED_TRACE(c.typed);
        tool.ShowOptions(view);
        LWindow* dialog = tool.OpenOptionsDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetLayoutID(), 2003);
        // The field shows 1.5 again on every opening because each refused case left the factor
        // unchanged.
        EXPECT_EQ(dialog->FindPaneByID(FourCCId("ITM1"))->GetDescriptor(), "1.5");
        TypeNumber(*dialog, c.typed);
        const std::size_t alerts = session.Alerts().Shown().size();
        Press(*dialog, msg_OK);
        if (c.taken) {
            EXPECT_EQ(tool.OpenOptionsDialog(), nullptr);
            EXPECT_EQ(tool.ZoomFactor(), 2.5);
            EXPECT_EQ(palette->ZoomScale(), 2.5);
        } else {
            EXPECT_EQ(session.Alerts().Shown().size(), alerts + 1);
            EXPECT_NE(LastAlert().find("zoom factor"), std::string::npos) << LastAlert();
            EXPECT_EQ(tool.ZoomFactor(), 1.5);
            // A refused OK keeps the dialog open; Cancel closes it before the next case opens a
            // new one.
            Press(*dialog, msg_Cancel);
        }
    }
}

// ---- The turn tool ----

TEST_F(SmallToolsTest, ShiftTurnsAPartBackAQuarterAboutTheClickedPad) {
    Choose(3007);
    const std::string before = Written();
    const std::string nets = Nets();
    const Peg pad1 = At("R1", 1);
    Click(pad1, shiftKey);
    // Pad 2 sits (80, 0) from pad 1 at (960, 1000). Turned back a quarter about pad 1, it sits (0,
    // -80) from it, at (960, 920), while pad 1 stays.
    EXPECT_EQ(At("R1", 1), pad1);
    EXPECT_EQ(At("R1", 2), Mils(960, 920));
    // The turn is checked as one action under undo text 7, against the board and nets written
    // before it.
    ExpectUndoAndRedo(7, before, nets);
}

TEST_F(SmallToolsTest, TheOriginMarkWinsWhereOriginsShow) {
    OpenBoard(Board("View { ShowOrigin }\n"), Area(0, 0, 2500, 2500));
    ASSERT_TRUE(view->ShowOrigin());
    Choose(3007);
    // With origins shown, a click on R1's origin mark at (1000, 1000) turns R1 about that point.
    // Pad 1's offset (-40, 0) becomes (0, -40), giving (1000, 960).
    Click(Mils(1000, 1000));
    EXPECT_EQ(At("R1", 1), Mils(1000, 960));
    EXPECT_EQ(At("R1", 2), Mils(1000, 1040));
}

TEST_F(SmallToolsTest, ASelectedPartTurnsTheSelectionAndALockedPartStays) {
    Choose(3007);
    design->SelectPart(&PartNamed("R1"));
    design->SelectPart(&PartNamed("R2"));
    // The flush clears the selection's records, so the turn's action stands alone.
    DoOp::FlushAll();
    const Peg r2 = At("R2", 2);
    Click(At("R1", 1));
    EXPECT_NE(At("R2", 2), r2) << "the whole selection turns";
    DoOp::FlushAll();

    // A locked part is left alone: the board is unchanged and no record is posted.
    PartNamed("M1").Lock(true);
    const std::string before = Written();
    Click(At("M1", 1));
    EXPECT_EQ(Written(), before);
    EXPECT_FALSE(DoOp::HasStuff());
}

TEST_F(SmallToolsTest, ALabelUnderTheClickTurnsFirstUnlessTheToolLeavesLabels) {
    Choose(3007);
    auto& tool = ToolOf<TurnTool>(3007);
    // R2's name label over R1's first pad.
    const Peg inside = tooltest::ShowLabels(*design, PartNamed("R2"), At("R1", 1), false);
    DoOp::FlushAll();
    const std::string before = Written();
    Click(inside);
    // With the tool's first settings the label takes the click, turning to 90 degrees, while R1
    // does not turn.
    EXPECT_DOUBLE_EQ(PartNamed("R2").MyNameData().Rotation(), 90.0);
    EXPECT_DOUBLE_EQ(PartNamed("R1").Rotation(), 0.0) << "the part under the label stays";
    EXPECT_EQ(UndoItemText(), UndoText(7));
    ChooseUndo();
    EXPECT_EQ(Written(), before);
    DoOp::FlushAll();

    // With these settings, which return true when taken, the tool leaves labels. The same click
    // turns R1 instead, and R2's label keeps the rotation 0 given back by the Undo above.
    ASSERT_TRUE(tool.SetSettings(90.0, true, true, false));
    Click(inside);
    EXPECT_DOUBLE_EQ(PartNamed("R2").MyNameData().Rotation(), 0.0);
    EXPECT_DOUBLE_EQ(PartNamed("R1").Rotation(), 90.0) << "the part under the label turns";
}

TEST_F(SmallToolsTest, TheTurnDialogRefusesAnAngleThatIsZeroOrNoNumber) {
    Choose(3007);
    auto& tool = ToolOf<TurnTool>(3007);
    for (const char* typed : {"0", "", "45"}) {
        SCOPED_TRACE(typed);
        tool.ShowOptions(view);
        LWindow* dialog = tool.OpenOptionsDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetLayoutID(), 2004);
        TypeNumber(*dialog, typed);
        // The free box is cleared on every try, but the tool keeps that choice only when the angle
        // is taken, as TurnsFreePaths shows afterwards.
        dialog->FindPaneByID(FourCCId("free"))->SetValue(0);
        Press(*dialog, msg_OK);
        if (std::string(typed) == "45") {
            EXPECT_EQ(tool.OpenOptionsDialog(), nullptr);
            EXPECT_EQ(tool.Angle(), 45.0);
            EXPECT_FALSE(tool.TurnsFreePaths());
            EXPECT_TRUE(tool.TurnsParts());
        } else {
            // A refused angle leaves 90 degrees and the free-paths setting as they were.
            EXPECT_NE(LastAlert().find("angle"), std::string::npos) << LastAlert();
            EXPECT_EQ(tool.Angle(), 90.0);
            EXPECT_TRUE(tool.TurnsFreePaths());
            Press(*dialog, msg_Cancel);
        }
    }
}

// ---- The flip tool ----

TEST_F(SmallToolsTest, AFlipReversesAboutTheClickedPadAndKeepsTheTurn) {
    Choose(3008);
    struct Case {
        const char* name;
        double rotation;
        std::vector<std::string> records;
    };
    // At rotation 0 the flip is one reverse between unplant and plant. At 30 degrees the reverse
    // sits between two rotate records, and the part ends at 30 degrees again with pad 1 where it
    // was clicked.
    const Case cases[] = {
        {"at rotation 0", 0.0, {"unplant", "reverse", "plant"}},
        {"at rotation 30", 30.0, {"unplant", "rotate", "reverse", "rotate", "plant"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reopens a fresh board so the previous flip does not carry over.
        Reopen(Board(), Area(0, 0, 2500, 2500));
        if (c.rotation != 0.0) {
            design->TurnPart(PartNamed("M1"), PartNamed("M1").Origin(), c.rotation);
            // The turn is flushed so only the flip's records are on the undo list when they are
            // read.
            DoOp::FlushAll();
        }
        const std::string before = Written();
        const std::string nets = Nets();
        const Peg pad = At("M1", 1);
        Click(pad);
        EXPECT_EQ(PartRecords(), c.records);
        EXPECT_FALSE(PartNamed("M1").FrontSide());
        EXPECT_NEAR(PartNamed("M1").Rotation(), c.rotation, 1e-9);
        EXPECT_EQ(At("M1", 1), pad);
        ExpectUndoAndRedo(8, before, nets);
    }
}

TEST_F(SmallToolsTest, APartThatCannotBeReversedIsNotFlipped) {
    Choose(3008);
    // Locking makes CanReverse false, and the flip then changes nothing and posts no record.
    PartNamed("M1").Lock(true);
    ASSERT_FALSE(PartNamed("M1").CanReverse());
    const std::string before = Written();
    Click(At("M1", 1));
    EXPECT_EQ(Written(), before);
    EXPECT_FALSE(DoOp::HasStuff());
}

// ---- The index tool ----

TEST_F(SmallToolsTest, TheIndexToolMovesTheOriginToAnOriginAPegOrTheGrid) {
    Choose(3009);
    struct Case {
        const char* name;
        Peg click;
        Peg origin;
    };
    // A click at (701, 501) is within 10 pixels of the free path's corner at (700, 500) at this
    // zoom, so the origin goes there. (1204, 1503) is near no peg and goes to its grid point.
    const Case cases[] = {
        {"a peg within 10 pixels", Peg(Mils(700, 500), Peg(kMil, kMil)), Mils(700, 500)},
        {"the grid point of the click", Mils(1204, 1503), GridPointOf(Mils(1204, 1503))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Peg before = view->Origin();
        Click(c.click);
        EXPECT_EQ(view->Origin(), c.origin);
        EXPECT_EQ(UndoItemText(), UndoText(9));
        ChooseUndo();
        EXPECT_EQ(view->Origin(), before);
    }
    // Close in, a click in a pad's corner is more than 10 pixels from its centre.
    view->ZoomTo(Area(900 * kMil, 950 * kMil, 1100 * kMil, 1050 * kMil));
    ASSERT_FALSE(view->CloseEnough(Mils(980, 1025), At("R1", 1), 10));
    Click(Mils(980, 1025));
    EXPECT_EQ(view->Origin(), At("R1", 1)) << "the pad holding the click";
    DoOp::FlushAll();

    // With origins shown, a click 2 mils and 1 mil off R1's origin mark puts the origin on the
    // mark.
    OpenBoard(Board("View { ShowOrigin }\n"), Area(0, 0, 2500, 2500));
    Click(Mils(1002, 1001));
    EXPECT_EQ(view->Origin(), Mils(1000, 1000)) << "the origin mark of R1";
}

TEST_F(SmallToolsTest, TheIndexOptionsMoveTheOriginWithTheLastAction) {
    Choose(3009);
    struct Case {
        const char* name;
        PaneIDT mode;
        bool ok;
        Peg origin;
    };
    // Absolute puts the mark at the typed (1500, 500). From the origin adds it to (100, 200),
    // giving (1600, 700). Cancel leaves (100, 200).
    const Case cases[] = {
        {"absolute", FourCCId("fmAb"), true, Mils(1500, 500)},
        {"from the origin", FourCCId("fmOr"), true, Mils(1600, 700)},
        {"cancelled", FourCCId("fmAb"), false, Mils(100, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->Origin() = Mils(100, 200);
        // The last action: a cut of the free path's first trace.
        Choose(3004);
        const std::string before = Written();
        Click(Mils(600, 500));
        ASSERT_NE(Written(), before);
        Choose(3009);
        // The dialog's answers are queued before ShowOptions opens it; RemainingAnswers then shows
        // the dialog was opened and answered.
        DialogAnswer& answer = backend.AnswerDialog(2027);
        answer.SetValue(c.mode, 1)
            .SetText(FourCCId("xPOS"), "1500")
            .SetText(FourCCId("yPOS"), "500")
            .Press(c.ok ? msg_OK : msg_Cancel);
        palette->ToolAt(3009)->ShowOptions(view);
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
        EXPECT_EQ(view->Origin(), c.origin);
        // The move is undone with the cut.
        ChooseUndo();
        EXPECT_EQ(view->Origin(), Mils(100, 200));
        EXPECT_EQ(Written(), before);
        DoOp::FlushAll();
    }
}

// ---- The cut tool ----

TEST_F(SmallToolsTest, ACutTakesOneSegmentOfAFreePathAndAWholeSignalPath) {
    Choose(3004);
    struct Case {
        const char* name;
        Peg at;
        std::size_t pathsLeft;
        const char* netsAfter;
    };
    // The net's pins stay on it, in two groups once its path is gone.
    const Case cases[] = {
        {"a free path loses one segment", Mils(600, 500), 2, "N1: R1-2 R2-1 groups 1\n"},
        {"a path on a net goes whole", Mils(1200, 1000), 1, "N1: R1-2 R2-1 groups 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = Written();
        const std::string nets = Nets();
        Click(c.at);
        EXPECT_EQ(design->AllPaths().size(), c.pathsLeft);
        EXPECT_EQ(Nets(), c.netsAfter);
        ExpectUndoAndRedo(4, before, nets);
        // The extra Undo and flush put the board back before the next case.
        ChooseUndo();
        DoOp::FlushAll();
    }
}

TEST_F(SmallToolsTest, CommandCutSplitsTheNetAndUndoGivesItBack) {
    Choose(3004);
    const std::string before = Written();
    const std::string nets = Nets();
    // With command, the cut also splits N1: R2-1, cut off from R1-2, moves to a new signal.
    Click(Mils(1200, 1000), cmdKey);
    EXPECT_EQ(Nets(), "N1: R1-2 groups 1\n**Signal 1**: R2-1 groups 1\n");
    ExpectUndoAndRedo(4, before, nets);
}

TEST_F(SmallToolsTest, CommandCutBetweenTwoPadsOfOnePinSplitsNoNet) {
    // A part whose two pads are one pin, GND, joined by a path on its net.
    Reopen("Type REG {\n"
           "Pad A { Rectangle 50 60 }\n"
           "Pin GND { A 0 0 -100 0 0 U }\n"
           "Pin GND { A 0 0 100 0 0 U }\n"
           "}\n"
           "Part REG { Name U1 Loc { 1000 1000 } }\n"
           "Signal G { U1-GND }\n"
           "Path L 1 { P U1-GND 900 1000 W 10 S 10 900 800 1100 800 P U1-GND 1100 1000 }\n",
           Area(0, 0, 2500, 2500));
    Choose(3004);
    const std::size_t nets = design->Signals().size();
    // Both ends of the path are the same pin GND, so the command cut removes the path but makes no
    // new signal.
    Click(Mils(1000, 800), cmdKey);
    EXPECT_TRUE(design->AllPaths().empty());
    EXPECT_EQ(design->Signals().size(), nets);
    EXPECT_EQ(design->GetNamedSignal("**Signal 1**"), nullptr);
}

TEST_F(SmallToolsTest, APartsOwnStrokeIsRefusedWithAnAlert) {
    Choose(3004);
    const std::string before = Written();
    const std::size_t alerts = session.Alerts().Shown().size();
    // (1000, 1900) lies on M1's own stroke, which runs from x -80 to 80 at y -100 about M1's
    // location (1000, 2000).
    Click(Mils(1000, 1900));
    ASSERT_EQ(session.Alerts().Shown().size(), alerts + 1);
    // The expected alert text is string 1 of list 715.
    EXPECT_EQ(LastAlert(), std::string(GetIndString(715, 1)));
    EXPECT_EQ(Written(), before);
    EXPECT_FALSE(DoOp::HasStuff());
}

TEST_F(SmallToolsTest, OptionCutCopiesTheSmallWebThenCutsIt) {
    Choose(3004);
    const std::string before = Written();
    Click(Mils(600, 500), optionKey);
    // The option click puts the cut web on the clipboard as text, and the free path's start (500,
    // 500) appears in it.
    const auto copied = session.Clipboard().GetData(platform::kTextFlavour);
    ASSERT_TRUE(copied.has_value());
    EXPECT_NE(copied->find("500 500"), std::string::npos) << *copied;
    EXPECT_NE(Written(), before);
    ExpectUndoAndRedo(4, before, Nets());
}

// A clipboard that takes nothing.
class RefusingClipboard : public platform::Clipboard {
public:
    // Clear does nothing and GetData finds nothing, while SetData throws, so any copy to this
    // clipboard fails.
    void Clear() override {}
    void SetData(platform::ScrapFlavour, std::string) override {
        throw std::runtime_error("the clipboard refused");
    }
    std::optional<std::string> GetData(platform::ScrapFlavour) const override {
        return std::nullopt;
    }
};

TEST_F(SmallToolsTest, AnOptionCutWhoseCopyFailsCutsNothing) {
    Choose(3004);
    RefusingClipboard refusing;
    // Install hands back the clipboard it replaces, which is put back after the click.
    platform::Clipboard* previous = platform::Clipboard::Install(&refusing);
    const std::string before = Written();
    SMouseDownEvent click{};
    click.whereLocal = PortPixel(Mils(600, 500));
    click.macEvent.modifiers = optionKey;
    // The click is applied straight to the palette so the throw from SetData reaches EXPECT_THROW
    // here.
    EXPECT_THROW(palette->Apply(*view, click), std::runtime_error);
    platform::Clipboard::Install(previous);
    // With the copy refused, the board is unchanged and no record is posted.
    EXPECT_EQ(Written(), before);
    EXPECT_FALSE(DoOp::HasStuff());
}

} // namespace
