// The board view's keys that act on the design: the character folded to lower case, backspace
// deleting the selection as one Undo step, the option-arrows nudging it, the function keys standing
// for the Edit menu's first items, and stepping through the nets not yet connected.
#include "support/DesignWindow.h"
#include "support/RecordFixture.h"

#include "geometry/Token.h"
#include "geometry/TvError.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"
#include "tools/CToolBox.h"
#include "tools/Tools.h"
#include "view/PartAttributesWindow.h"

#include "platform/core/Clipboard.h"
#include "platform/framework/Events.h"
#include "platform/framework/LPeriodical.h"
#include "platform/framework/UDesktop.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <string>
#include <vector>

namespace {

using windowtest::DesignWindowTest;
using windowtest::Mils;

// Four 0805 resistors in a row; N2 is joined by a trace, N1, N3 and N4 are not.
const std::string kFourNets = "Setup {\nLayers 2 TraceWidth 10 Spacing 10 SolderMaskRing 10\n}\n"
                              "Type R0805 {\n"
                              "NameData { 0 0 0 0 }\n"
                              "ValueData { 0 0 0 0 }\n"
                              "Pad A { Rectangle 50 60 }\n"
                              "Pin 1 { A 0 0 -40 0 0 U }\n"
                              "Pin 2 { A 0 0 40 0 0 U }\n"
                              "}\n"
                              "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                              "Part R0805 { Name R2 Loc { 2000 1000 } }\n"
                              "Part R0805 { Name R3 Loc { 3000 1000 } }\n"
                              "Part R0805 { Name R4 Loc { 4000 1000 } }\n"
                              "Path L 1 { P R1-2 1040 1000 W 10 1960 1000 P R2-1 1960 1000 }\n"
                              "Signal N1 { R1-1 R3-1 }\n"
                              "Signal N2 { R1-2 R2-1 }\n"
                              "Signal N3 { R2-2 R3-2 }\n"
                              "Signal N4 { R4-1 R4-2 }\n"
                              "End\n";

// Builds a keyDown event; MakeKeyMessage packs the character and key code into message, and the
// modifiers (optionKey, shiftKey, cmdKey) pick the view's variant of the key.
EventRecord Key(uint8_t charCode, uint16_t modifiers = 0, uint8_t keyCode = 0) {
    EventRecord event;
    event.what = keyDown;
    event.message = MakeKeyMessage(charCode, keyCode);
    event.modifiers = modifiers;
    return event;
}

class ViewKeysTest : public DesignWindowTest {
protected:
    // Each test, and each case that calls TearDown then SetUp, starts from a fresh copy of
    // kFourNets with nothing selected and an empty Undo history.
    void SetUp() override {
        DesignWindowTest::SetUp();
        Open(kFourNets, Area(0, 0, 5000, 2000));
    }

    Part& PartNamed(const char* name) {
        Part* part = design->GetNamedPart(name);
        EXPECT_NE(part, nullptr) << name;
        return *part;
    }
    // The highlight flags of a pin's front pad: connected, unconnected or none.
    std::string Highlight(const char* part, const char* pin) {
        // Stays 0 when no pin has that name, which reads as "none"; the connected flag is tested
        // first, so a pad carrying both flags reads as "connected".
        int flags = 0;
        for (const Pin* each : PartNamed(part).Pins()) {
            if (each->Name() == pin) {
                flags = each->FrontPeg()->Flags();
            }
        }
        if ((flags & PinPeg::kNetConnectedFlag) != 0) {
            return "connected";
        }
        return (flags & PinPeg::kNetUnconnectedFlag) != 0 ? "unconnected" : "none";
    }
    std::string CurrentNet() {
        const Signal* net = design->GetCurrentSignal();
        return net != nullptr ? net->Name() : "(none)";
    }
    // The text of the palette's command-line pane, where net stepping writes the current net's
    // name.
    std::string Message() {
        return palette->FindPaneByID(CToolBox::kCommandLineID)->GetDescriptor();
    }
};

// before is the written design; matching it after a single ChooseUndo shows the whole delete was
// one step.
TEST_F(ViewKeysTest, BackspaceDeletesTheSelectionAsOneUndoStep) {
    const std::string before = Written();
    design->SelectPart(&PartNamed("R4"));
    // R4 is on a net: the caution is answered OK.
    session.Alerts().QueueAnswer(platform::kAlertOk);
    // PendingAnswers at zero afterwards shows the caution alert was actually shown and took the
    // queued OK.
    EXPECT_TRUE(view->HandleKeyPress(Key(char_Backspace)));
    EXPECT_EQ(session.Alerts().PendingAnswers(), 0U);
    EXPECT_EQ(design->GetNamedPart("R4"), nullptr);
    EXPECT_NE(Written(), before);
    EXPECT_EQ(UndoItemText(), "Undo Cut");
    ChooseUndo();
    EXPECT_EQ(Written(), before);
    EXPECT_NE(design->GetNamedPart("R4"), nullptr);
}

// Even an empty delete posts an action named Cut; undoing it must leave the written design as it
// was.
TEST_F(ViewKeysTest, BackspaceWithNothingSelectedPostsAnActionThatUndoesNothing) {
    const std::string before = Written();
    EXPECT_TRUE(view->HandleKeyPress(Key(char_Backspace)));
    EXPECT_EQ(UndoItemText(), "Undo Cut");
    ChooseUndo();
    EXPECT_EQ(Written(), before);
}

// No alert answer is queued here; the check is only that the design is left unchanged, even with
// R4 selected.
TEST_F(ViewKeysTest, ForwardDeleteIsLeftToTheChain) {
    const std::string before = Written();
    design->SelectPart(&PartNamed("R4"));
    view->HandleKeyPress(Key(char_ForwardDelete));
    EXPECT_EQ(Written(), before);
}

// Grid steps of 50 mils across and 25 down; from R4 at 4000,1000 the cases trace left to
// 3950,1000, up to 3950,1025, right to 4000,1025 and down to 4000,1000.
TEST_F(ViewKeysTest, OptionArrowsNudgeTheSelectionOneGridStepAndJoinTheLastAction) {
    view->SetGridSizeX(Mils(50, 0).X());
    view->SetGridSizeY(Mils(0, 25).Y());
    Part& r4 = PartNamed("R4");
    struct Case {
        const char* name;
        uint8_t key;
        Peg origin;
    };
    const Case cases[] = {
        {"left", char_LeftArrow, Mils(3950, 1000)},
        {"up is +Y", char_UpArrow, Mils(3950, 1025)},
        {"right", char_RightArrow, Mils(4000, 1025)},
        {"down", char_DownArrow, Mils(4000, 1000)},
    };
    // An action posted first (a delete of nothing): the nudges join it.
    view->HandleKeyPress(Key(char_Backspace));
    // Selected only after the backspace, so that delete had nothing to remove and the posted
    // action is empty.
    design->SelectPart(&r4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(view->HandleKeyPress(Key(c.key, optionKey)));
        EXPECT_EQ(r4.Origin(), c.origin);
    }
    // A fifth nudge leaves R4 at 3950,1000; the Undo item still says Cut because every nudge
    // joined the earlier action.
    view->HandleKeyPress(Key(char_LeftArrow, optionKey));
    EXPECT_EQ(r4.Origin(), Mils(3950, 1000));
    EXPECT_EQ(UndoItemText(), "Undo Cut");
    // One undo takes back all five nudges together, returning R4 to 4000,1000.
    ChooseUndo();
    EXPECT_EQ(r4.Origin(), Mils(4000, 1000));
}

TEST_F(ViewKeysTest, NetSteppingSkipsConnectedNetsAndEndsWithNone) {
    // Upper case acts as lower case.
    EXPECT_TRUE(view->HandleKeyPress(Key('N', shiftKey)));
    // N2 is joined by the trace from R1-2 to R2-1, so stepping skips it: N1, then N3, then N4,
    // then no net.
    EXPECT_EQ(CurrentNet(), "N1");
    EXPECT_EQ(Message(), "N1");
    EXPECT_EQ(Highlight("R1", "1"), "connected");
    EXPECT_EQ(Highlight("R3", "1"), "unconnected");

    // Stepping on takes the highlight off the previous net's pads.
    view->HandleKeyPress(Key('n'));
    EXPECT_EQ(CurrentNet(), "N3");
    EXPECT_EQ(Message(), "N3");
    // The previous net's highlight is taken off.
    EXPECT_EQ(Highlight("R1", "1"), "none");
    EXPECT_EQ(Highlight("R3", "1"), "none");

    view->HandleKeyPress(Key('n'));
    EXPECT_EQ(CurrentNet(), "N4");
    view->HandleKeyPress(Key('n'));
    // After the last unconnected net the step lands on no net, the command line is emptied and
    // N4's pads lose their highlight.
    EXPECT_EQ(CurrentNet(), "(none)");
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(Highlight("R4", "1"), "none");

    // Backwards from none: the last net not connected.
    view->HandleKeyPress(Key('v'));
    // 'v' steps backwards; from no net it goes to the last unconnected net, N4, then N3, then N1,
    // again skipping N2.
    EXPECT_EQ(CurrentNet(), "N4");
    view->HandleKeyPress(Key('V', shiftKey));
    EXPECT_EQ(CurrentNet(), "N3");
    view->HandleKeyPress(Key('v'));
    EXPECT_EQ(CurrentNet(), "N1");
}

// The pointer's read-out, run again after the redraw the key asked for, leaves the net's name
// while the pointer rests on bare board, and names a pin under the pointer.
TEST_F(ViewKeysTest, TheNetsNameStaysWhileThePointerRestsOnBareBoard) {
    // The read-out runs at 2500,1500, bare board between the parts, both before and after the key
    // and the palette's redraw.
    Tools& tool = *palette->CurrentTool();
    EventRecord idle;
    idle.what = nullEvent;
    idle.where = Global(Mils(2500, 1500));
    tool.SpendTime(idle);
    view->HandleKeyPress(Key('n'));
    palette->Update(*view);
    tool.SpendTime(idle);
    EXPECT_EQ(Message(), "N1");

    // 1040,1000 is R1's pin 2 pad (part at 1000 plus the pin's 40 offset), so the read-out
    // replaces the net's name with a non-empty one.
    idle.where = Global(Mils(1040, 1000));
    tool.SpendTime(idle);
    EXPECT_NE(Message(), "N1");
    EXPECT_NE(Message(), "");
}

TEST_F(ViewKeysTest, ControlNGoesToTheMenuBarNotTheNets) {
    // Ctrl+N is the menu bar's New; the view leaves it to the chain.
    view->HandleKeyPress(Key('n', cmdKey));
    EXPECT_EQ(CurrentNet(), "(none)");
}

// ---- The view's commands: their enabling and marks, brackets, and the function keys ----

class ViewCommandsTest : public ViewKeysTest {
protected:
    // Receives ProcessCommandStatus's out-parameters; the defaults stand for anything the view
    // leaves unset, and the item name is thrown away.
    struct Status {
        bool enabled = false;
        bool usesMark = false;
        uint16_t mark = 0;
    };
    Status StatusOf(CommandT command) {
        Status status;
        std::string name;
        view->ProcessCommandStatus(command, status.enabled, status.usesMark, status.mark, name);
        return status;
    }
    // Function keys arrive as char_FunctionKey, and only the key code tells which key it is.
    EventRecord FunctionKey(uint8_t keyCode) { return Key(char_FunctionKey, 0, keyCode); }
    static constexpr uint8_t kF1 = 122;
    static constexpr uint8_t kF2 = 120;
    static constexpr ResIDT kPartMenu = 133;
    static constexpr ResIDT kAlignMenu = CTavrinView::kAlignMenuID;
    static constexpr CommandT kAlignMenuItem = 1204;
};

// Each case tears down and sets up again, so selections and deferred replacements from earlier
// cases cannot leak; path is fetched again because the lambdas capture it by reference and the old
// design is gone.
TEST_F(ViewCommandsTest, EachCommandIsEnabledByItsOwnCondition) {
    PegWeb* path = design->AllPaths().front();
    struct Case {
        const char* name;
        std::function<void()> setUp;
        CommandT command;
        bool enabled;
    };
    const Case cases[] = {
        {"cut, nothing selected", [] {}, cmd_Cut, false},
        {"copy, nothing selected", [] {}, cmd_Copy, false},
        {"duplicate, nothing selected", [] {}, 1062, false},
        {"select all", [] {}, cmd_SelectAll, true},
        {"cut, a path selected", [&] { design->SelectPegWeb(path, *view); }, cmd_Cut, true},
        {"lock, only a path selected", [&] { design->SelectPegWeb(path, *view); }, 1074, false},
        {"lock, a part selected", [&] { design->SelectPart(&PartNamed("R1")); }, 1074, true},
        {"group", [&] { design->SelectPart(&PartNamed("R1")); }, 1008, true},
        {"group in a part editor view",
         [&] {
             design->SelectPart(&PartNamed("R1"));
             view->MakePartEditView();
         },
         1008, false},
        {"moat, no path", [&] { design->SelectPart(&PartNamed("R1")); }, 1020, false},
        {"moat, one path", [&] { design->SelectPegWeb(path, *view); }, 1020, true},
        {"paint, one path", [&] { design->SelectPegWeb(path, *view); }, 1021, true},
        {"replace deferred, none deferred", [] {}, 1070, false},
        {"replace deferred, one deferred",
         [&] {
             // Obeying 1082 on R4 with its caution answered OK is what leaves the one deferred
             // item that 1070 needs.
             design->SelectPart(&PartNamed("R4"));
             session.Alerts().QueueAnswer(platform::kAlertOk);
             view->ObeyCommand(1082, nullptr);
         },
         1070, true},
        {"flood, no path", [] {}, 1111, false},
        {"flip over", [] {}, 1112, true},
        {"rename, nothing selected", [] {}, 1011, false},
        {"revalue, only a path selected", [&] { design->SelectPegWeb(path, *view); }, 1084, false},
        {"edit part, a part selected", [&] { design->SelectPart(&PartNamed("R1")); }, 1046, true},
        {"move selected, a path selected", [&] { design->SelectPegWeb(path, *view); }, 1115, true},
        {"new part type", [] {}, 1050, true},
        {"the Colors submenu", [] {}, 1205, true},
        {"the Align submenu, nothing selected", [] {}, kAlignMenuItem, false},
        {"a number no one knows", [] {}, 31999, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        path = design->AllPaths().front();
        c.setUp();
        EXPECT_EQ(StatusOf(c.command).enabled, c.enabled);
    }
}

// Flooding uses a mark: 0 before command 1111 is obeyed and 19 after, while 1112 reports no mark
// at all.
TEST_F(ViewCommandsTest, FloodingMarksItsCommand) {
    design->SelectPegWeb(design->AllPaths().front(), *view);
    Status before = StatusOf(1111);
    EXPECT_TRUE(before.enabled);
    EXPECT_TRUE(before.usesMark);
    EXPECT_EQ(before.mark, 0);
    view->ObeyCommand(1111, nullptr);
    EXPECT_EQ(StatusOf(1111).mark, 19);
    EXPECT_FALSE(StatusOf(1112).usesMark);
}

TEST_F(ViewCommandsTest, AnAlignmentOfThreePartsIsOneUndoStep) {
    // R2 is first raised 300 mils and deselected, so the three parts no longer share a bottom.
    design->SelectPart(&PartNamed("R2"));
    design->MoveSelected(Mils(0, 300));
    design->DeselectPart(&PartNamed("R2"));
    // Commits the raise as its own step, so the following Undo and the before snapshot concern
    // only the alignment.
    DoOp::FlushAll();
    const std::string before = Written();
    for (const char* name : {"R1", "R2", "R3"}) {
        design->SelectPart(&PartNamed(name));
    }
    // Part > Align > Bottom, offered once parts are selected.
    LMenuBar::GetCurrentMenuBar()->InstallMenu(new LMenu(CTavrinView::kAlignMenuID),
                                               LMenuBar::kHierarchical);
    // The Align menu is installed as a hierarchical menu so FetchMenu can find it; UpdateMenus
    // then runs the status checks that enable the Part menu's Align item.
    LMenuBar::GetCurrentMenuBar()->UpdateMenus();
    LMenu* part = LMenuBar::GetCurrentMenuBar()->FetchMenu(kPartMenu);
    EXPECT_TRUE(part->IsItemEnabled(part->IndexFromCommand(kAlignMenuItem)));
    LMenu* align = LMenuBar::GetCurrentMenuBar()->FetchMenu(kAlignMenu);
    // Choosing item 1091 must bring R2 level with R1 as one step named Edit, and one undo restores
    // all three parts.
    ASSERT_TRUE(UEventDispatcher::ChooseMenuItem(kAlignMenu, align->IndexFromCommand(1091)));
    EXPECT_EQ(PartNamed("R2").Origin().Y(), PartNamed("R1").Origin().Y());
    EXPECT_EQ(UndoItemText(), "Undo Edit");
    ChooseUndo();
    EXPECT_EQ(Written(), before);
}

TEST_F(ViewCommandsTest, CutIsOneUndoStepNamedCut) {
    const std::string before = Written();
    design->SelectPart(&PartNamed("R4"));
    session.Alerts().QueueAnswer(platform::kAlertOk);
    EXPECT_TRUE(view->ObeyCommand(cmd_Cut, nullptr));
    EXPECT_EQ(design->GetNamedPart("R4"), nullptr);
    EXPECT_EQ(UndoItemText(), "Undo Cut");
    ChooseUndo();
    EXPECT_EQ(Written(), before);
}

// Move Selected moves by the offsets typed, as one Undo step; Cancel still posts a step, which
// undoes nothing.
TEST_F(ViewCommandsTest, MoveSelectedIsOneUndoStepAlsoWhenCancelled) {
    // The dialog's fields take text with units; "100 mils" and "-50 mils" must move R2 by exactly
    // Mils(100, -50).
    constexpr ResIDT kMoveDialog = 2041;
    constexpr PaneIDT kX = FourCCId("xPOS");
    constexpr PaneIDT kY = FourCCId("yPOS");
    const std::string before = Written();
    const Peg from = PartNamed("R2").Origin();
    Peg to = from;
    to += Mils(100, -50);
    EXPECT_FALSE(StatusOf(1115).enabled);
    design->SelectPart(&PartNamed("R2"));
    EXPECT_TRUE(StatusOf(1115).enabled);
    backend.AnswerDialog(kMoveDialog).SetText(kX, "100 mils").SetText(kY, "-50 mils").Press(msg_OK);
    EXPECT_TRUE(view->ObeyCommand(1115, nullptr));
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
    EXPECT_EQ(PartNamed("R2").Origin(), to);
    EXPECT_EQ(UndoItemText(), "Undo Move");
    ChooseUndo();
    EXPECT_EQ(Written(), before);

    // Cancel still returns true and posts a Move step, but R2 stays at from and undoing that step
    // changes nothing.
    backend.AnswerDialog(kMoveDialog).SetText(kX, "100 mils").Press(msg_Cancel);
    EXPECT_TRUE(view->ObeyCommand(1115, nullptr));
    EXPECT_EQ(PartNamed("R2").Origin(), from);
    EXPECT_EQ(UndoItemText(), "Undo Move");
    ChooseUndo();
    EXPECT_EQ(Written(), before);
}

// Renaming a part or a net files no record: the Undo step before it goes, so that an undo never
// gives back the design before that step with the new name in it.
TEST_F(ViewCommandsTest, RenamingAPartOrANetEndsTheUndoStepBeforeIt) {
    // Each case first posts a Move step; after the rename, the Undo item must read Can't Undo.
    struct Case {
        const char* name;
        std::function<void()> rename;
    };
    const Case cases[] = {
        {"a part",
         [&] {
             backend.AnswerDialog(2017).SetText(FourCCId("Name"), "R9").Press(msg_OK);
             EXPECT_TRUE(view->ObeyCommand(1011, nullptr));
             // The lookup by the new name must return the same part PartNamed finds, so the rename
             // reaches the name index.
             EXPECT_EQ(design->GetNamedPart("R9"), &PartNamed("R9"));
         }},
        {"a net",
         [&] {
             // The net rename acts on the current signal, so N1 is made current before 1023 is
             // obeyed.
             design->SetCurrentSignal(design->GetNamedSignal("N1"));
             backend.AnswerDialog(2026).SetText(FourCCId("Name"), "GND").Press(msg_OK);
             EXPECT_TRUE(view->ObeyCommand(1023, nullptr));
             EXPECT_NE(design->GetNamedSignal("GND"), nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Only the X offset is typed here, which is enough to post the Move step that the rename
        // must then drop.
        design->SelectPart(&PartNamed("R2"));
        backend.AnswerDialog(2041).SetText(FourCCId("xPOS"), "100 mils").Press(msg_OK);
        EXPECT_TRUE(view->ObeyCommand(1115, nullptr));
        EXPECT_EQ(UndoItemText(), "Undo Move");
        c.rename();
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
        EXPECT_EQ(UndoItemText(), "Can't Undo");
    }
}

// The attributes dialog answered Cancel leaves no Undo step; answered OK, its edit is one.
TEST_F(ViewCommandsTest, PartAttributesPostAnActionOnlyForAnEdit) {
    struct Case {
        const char* name;
        // The rotation typed, or null for none; then OK (or Cancel).
        const char* rotation;
        bool ok;
        const char* undoText;
    };
    const Case cases[] = {
        {"Cancel after an edit", "90", false, "Can't Undo"},
        {"OK, nothing edited", nullptr, true, "Can't Undo"},
        {"OK, the part turned", "90", true, "Undo Edit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const std::string before = Written();
        design->SelectPart(&PartNamed("R4"));
        DialogAnswer& answer = session.Backend().AnswerDialog(PartAttributesWindow::kLayoutID);
        // With a null rotation the field is left as the dialog filled it, so OK edits nothing and
        // posts no step.
        if (c.rotation != nullptr) {
            answer.SetText(PartAttributesWindow::kRotationID, c.rotation);
        }
        answer.Press(c.ok ? msg_OK : msg_Cancel);
        EXPECT_TRUE(view->ObeyCommand(1108, nullptr));
        EXPECT_EQ(UndoItemText(), c.undoText);
        // Only OK with a typed rotation changes the design, and only then is there a step to undo.
        const bool edited = c.ok && c.rotation != nullptr;
        EXPECT_EQ(Written() == before, !edited);
        if (edited) {
            ChooseUndo();
            EXPECT_EQ(Written(), before);
        }
    }
}

// While the attributes window runs, an idle moment edits the design and then fails.
class FailingEdit : public LPeriodical {
public:
    // Registers for idle time on construction, so the modal dialog's loop calls SpendTime; it
    // stops itself on the first call, so the edit and the throw happen once.
    explicit FailingEdit(Design& design) : design_(design) { StartRepeating(); }
    ~FailingEdit() override { StopRepeating(); }
    FailingEdit(const FailingEdit&) = delete;
    FailingEdit& operator=(const FailingEdit&) = delete;

    // Moves the selection 100 mils, then throws, so the command must both show the error and undo
    // that move.
    void SpendTime(const EventRecord&) override {
        StopRepeating();
        design_.MoveSelected(Mils(0, 100));
        throw TvError("the attributes failed");
    }

private:
    Design& design_;
};

// The answer only sets the absolute checkbox and presses no button, leaving the dialog loop an
// idle turn.
TEST_F(ViewCommandsTest, AnErrorInABracketedCommandIsShownAndTakesItsEditBack) {
    const std::string before = Written();
    design->SelectPart(&PartNamed("R4"));
    // A step that changes nothing gives the dialog's loop an idle moment, in which the edit
    // fails.
    session.Backend()
        .AnswerDialog(PartAttributesWindow::kLayoutID)
        .SetValue(PartAttributesWindow::kAbsoluteID, 1);
    {
        // Scoped so the periodical is unregistered before the checks below run.
        FailingEdit failing(*design);
        EXPECT_TRUE(view->ObeyCommand(1108, nullptr));
    }
    // Exactly one alert with the error's text; the design is back to before, no step is left and
    // DoOp holds nothing pending.
    ASSERT_EQ(session.Alerts().Shown().size(), 1U);
    EXPECT_EQ(session.Alerts().Shown().front().message, "the attributes failed");
    EXPECT_EQ(Written(), before);
    EXPECT_EQ(UndoItemText(), "Can't Undo");
    EXPECT_FALSE(DoOp::HasStuff());
}

// After a command the view's window is made active, never brought in front of another.
TEST_F(ViewCommandsTest, ACommandNeverBringsItsWindowToTheFront) {
    // A second design window is shown and selected so it is in front; the commands must leave the
    // window order and the front window as they are.
    LWindow* other = LWindow::CreateWindow(kDesignWindow, &app);
    ASSERT_NE(other, nullptr);
    other->Show();
    other->Select();
    const std::vector<LWindow*> order = UDesktop::GetWindows();
    ASSERT_EQ(UDesktop::FetchTopRegular(), other);
    for (CommandT command : {cmd_SelectAll, CommandT{1112}, CommandT{1029}}) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(view->ObeyCommand(command, nullptr));
        EXPECT_EQ(UDesktop::GetWindows(), order);
        EXPECT_EQ(UDesktop::FetchTopRegular(), other);
    }
    delete other;
}

TEST_F(ViewCommandsTest, FunctionKeysRunTheEditMenuItemsTheyStandFor) {
    const std::string before = Written();
    // F2 does nothing while Cut is disabled.
    view->HandleKeyPress(FunctionKey(kF2));
    // F2 stands for Cut: with nothing selected Cut is disabled, so no caution alert appears and no
    // step is posted.
    EXPECT_TRUE(session.Alerts().Shown().empty());
    EXPECT_EQ(UndoItemText(), "Can't Undo");

    // Nor when Cut has lost its key.
    design->SelectPart(&PartNamed("R4"));
    LMenu* edit = LMenuBar::GetCurrentMenuBar()->FetchMenu(kEditMenu);
    const int16_t cut = edit->IndexFromCommand(cmd_Cut);
    // With Cut's key cleared, F2 does nothing even though R4 is selected; the key is then restored
    // to 'X'.
    edit->SetItemKey(cut, 0);
    view->HandleKeyPress(FunctionKey(kF2));
    EXPECT_NE(design->GetNamedPart("R4"), nullptr);
    edit->SetItemKey(cut, 'X');

    session.Alerts().QueueAnswer(platform::kAlertOk);
    view->HandleKeyPress(FunctionKey(kF2));
    EXPECT_EQ(design->GetNamedPart("R4"), nullptr);
    // F1 runs Undo, taking back the cut so the design matches before.
    view->HandleKeyPress(FunctionKey(kF1));
    EXPECT_EQ(Written(), before);
}

// An empty clipboard and empty text both leave Paste disabled; any non-empty text enables it.
TEST_F(ViewCommandsTest, PasteFollowsTheClipboardAndShowsWhereItsTextFails) {
    platform::Clipboard::Current().Clear();
    EXPECT_FALSE(StatusOf(cmd_Paste).enabled);
    platform::Clipboard::Current().SetData(platform::kTextFlavour, "");
    EXPECT_FALSE(StatusOf(cmd_Paste).enabled);

    const std::size_t paths = design->AllPaths().size();
    platform::Clipboard::Current().SetData(platform::kTextFlavour,
                                           "Path L 1 { W 10 0 0 100 0 }\n"
                                           "Path L 1 { W 10 0 500 100 500 }\n"
                                           "Bogus \xC3\xA9t\xC3\xA9 2 3\n");
    EXPECT_TRUE(StatusOf(cmd_Paste).enabled);
    EXPECT_TRUE(view->ObeyCommand(cmd_Paste, nullptr));
    EXPECT_EQ(design->AllPaths().size(), paths + 2);
    ASSERT_EQ(session.Alerts().Shown().size(), 1U);
    const platform::Alert& alert = session.Alerts().Shown().front();
    EXPECT_NE(alert.explanation.find("Line: 3"), std::string::npos) << alert.explanation;
    EXPECT_NE(alert.explanation.find("Column: "), std::string::npos) << alert.explanation;
    EXPECT_NE(alert.explanation.find("Bogus \xC3\xA9t\xC3\xA9"), std::string::npos)
        << alert.explanation;
    // The clipboard is cleared so its text cannot reach later tests.
    platform::Clipboard::Current().Clear();
}

// ---- Commands in design-text tokens ----

class ViewCLITest : public ViewKeysTest {
protected:
    // Runs the commands of a block, entered at its "{".
    void Run(const std::string& block) {
        CStringToken token(block.c_str());
        // The increment makes the block's "{" the current token, where HandleCLI expects to be
        // entered.
        ++token;
        view->HandleCLI(token);
    }
    // Counts the pegs of the most recently added path, visited with OpCollect.
    std::size_t PegsOfNewestPath() {
        recordtest::OpCollect collect;
        design->AllPaths().back()->ForAllPegs(collect);
        return collect.pegs.size();
    }
};

TEST_F(ViewCLITest, MoveAndOrgTakeLengthsInTheDesignTextsUnits) {
    Part& r4 = PartNamed("R4");
    design->SelectPart(&r4);
    // The "command:" label is passed over; move 10 20 takes R4 from 4000,1000 to 4010,1020, and
    // ORG, read regardless of case, takes 1m and 2m as Peg(100000, 200000).
    Run("{ command: move 10 20 ORG 1m 2m }");
    EXPECT_EQ(r4.Origin(), Mils(4010, 1020));
    EXPECT_EQ(view->Origin(), Peg(100000, 200000));
}

TEST_F(ViewCLITest, DrawMakesATraceBetweenEachTwoPointsFromTheOriginMark) {
    const std::size_t paths = design->AllPaths().size();
    // A draw with a single point makes no trace, so the path count is unchanged.
    Run("{ draw 100 100 }");
    EXPECT_EQ(design->AllPaths().size(), paths);

    // With the origin mark moved 100 across, three points make one new path of three pegs.
    Run("{ org 100 0 draw 0 1500 200 1500 200 1700 }");
    ASSERT_EQ(design->AllPaths().size(), paths + 1);
    EXPECT_EQ(PegsOfNewestPath(), 3U);
}

TEST_F(ViewCLITest, AnUnknownCommandThrowsAndWhatCameBeforeStays) {
    Part& r4 = PartNamed("R4");
    design->SelectPart(&r4);
    try {
        // The first move runs before "foo" throws a ReadError whose message contains "huh?"; the
        // second move never runs.
        Run("{ move 10 0 foo move 10 0 }");
        ADD_FAILURE() << "no error for foo";
    } catch (const ReadError& error) {
        EXPECT_NE(std::string(error.Message()).find("huh?"), std::string::npos) << error.Message();
    }
    // R4 keeps the first move's 10 mils, so work done before the error is not taken back.
    EXPECT_EQ(r4.Origin(), Mils(4010, 1000));
}

} // namespace
