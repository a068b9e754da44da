// Tests of the tool palette: its keys, tool selection, the undo bracket of its clicks and option
// answers, the options rule, the read-outs and the help texts, and the view's hand-over.
#include "PaletteTestSupport.h"

#include "support/PadFixture.h"
#include "support/PlacedParts.h"

#include "app/EventErrors.h"
#include "design/CopperRecords.h"
#include "design/DoOp.h"
#include "geometry/TvError.h"
#include "tools/ToolTable.h"
#include "view/TvToolControl.h"

#include "platform/core/StringLists.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace palettetest;
using namespace recordtest;

// Dialog and layout ID for the options test: the recording tool at 3002 gets it as its options
// dialog, and the registered floating window uses it as its layout.
constexpr ResIDT kOptionsLayout = 2999;

// Fixture over PaletteTest that adds the edits and events these tests repeat; the edit helpers
// assume a path set up by Path("{ 0 0 100 0 200 100 }").
class CToolBoxTest : public PaletteTest {
protected:
    // A cut of the path's second trace and the discard of its loose end: two records.
    void CutSecondTrace() {
        // Cuts the trace from (100,0) to (200,100), which leaves its second peg loose; discarding
        // that peg is the second record, so undo must take back both to count as one action.
        OpCutTrace* cut = OpCutTrace::Do(TraceBetween(Layer(), 100, 0, 200, 100));
        OpDiscardPeg::Do(cut->Peg2(), Layer(), TheDesign());
    }
    // A click in the middle of the board view.
    void ClickBoard() { backend.ClickPane(*view); }
    // The palette's key handling of one key event.
    bool Key(uint8_t code, uint16_t what = keyDown) {
        // Only what and message are set: HandleKeyPress reads the character code from message, and
        // what tells a first press (keyDown) from a held repeat (autoKey). It returns whether the
        // palette used the key.
        EventRecord event;
        event.what = what;
        event.message = code;
        return palette->HandleKeyPress(event);
    }
};

// ---- Keys ----

TEST_F(CToolBoxTest, EachKeySelectsItsToolAndOtherCodesAreNotUsed) {
    // One key per case; used is HandleKeyPress's answer and selected the button whose tool should
    // then be current.
    struct Case {
        const char* name;
        uint8_t key;
        bool used;
        PaneIDT selected; // 0: the tool stays the magnifier chosen before
    };
    // Upper-case S selects the same tool as s, and Z the same as z (3000). Codes below 27 and
    // above 122 are not used, nor are 'a' and '1' inside that range.
    const Case cases[] = {
        {"? info", '?', true, 3011},        {"c choose", 'c', true, 3003},
        {"d move peg", 'd', true, 3005},    {"f draw", 'f', true, 3015},
        {"i index", 'i', true, 3009},       {"k cut", 'k', true, 3004},
        {"m move", 'm', true, 3002},        {"q router", 'q', true, 3022},
        {"s select", 's', true, 3001},      {"S upper case", 'S', true, 3001},
        {"t turn", 't', true, 3007},        {"W upper case", 'W', true, 3006},
        {"space select", ' ', true, 3001},  {"a no tool", 'a', false, 0},
        {"Z upper case", 'Z', true, 3000},  {"digit for the view", '1', false, 0},
        {"return below 27", 13, false, 0},  {"arrow below 27", 28, false, 0},
        {"brace above 122", '{', false, 0}, {"delete above 122", 127, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with 'z' choosing 3000, so an unused key is seen to leave that tool in
        // place: for "a no tool" selected is 0 and the expected button is 3000.
        ASSERT_TRUE(Key('z'));
        ASSERT_EQ(palette->CurrentTool(), palette->ToolAt(3000));
        EXPECT_EQ(Key(c.key), c.used);
        const PaneIDT expected = c.selected != 0 ? c.selected : 3000;
        EXPECT_EQ(palette->CurrentTool(), palette->ToolAt(expected));
        EXPECT_EQ(palette->SelectedButtonID(), expected);
        // Only the selected tool's button is on and shown.
        EXPECT_EQ(Pane(expected).GetValue(), 1);
        EXPECT_TRUE(Pane(expected).IsVisibleSelf());
        // For Z the expected button is 3000 itself, so its off and hidden state is checked only
        // when another tool was chosen.
        if (expected != 3000) {
            EXPECT_EQ(Pane(3000).GetValue(), 0);
            EXPECT_FALSE(Pane(3000).IsVisibleSelf());
        }
    }
}

TEST_F(CToolBoxTest, AHeldSpaceSelectsOnceAndAMissingButtonStillUsesTheKey) {
    // The recording select tool counts its Select calls; 'm' first moves away from it so that the
    // space is a real change.
    RecordingTool& select = Record(3001);
    ASSERT_TRUE(Key('m'));
    select.calls.clear();
    EXPECT_TRUE(Key(' '));
    // Held repeats still report the key as used, yet Select runs only for the first press, so the
    // count stays at 1.
    EXPECT_TRUE(Key(' ', autoKey));
    EXPECT_TRUE(Key(' ', autoKey));
    EXPECT_EQ(select.Count("Select"), 1);
    EXPECT_EQ(palette->CurrentTool(), &select);

    // With 3011's button deleted and its tool's pane reset, '?' is still reported as used while
    // the select tool stays current.
    delete &Pane(3011);
    palette->ToolAt(3011)->SetPane();
    EXPECT_TRUE(Key('?'));
    EXPECT_EQ(palette->CurrentTool(), &select);
}

TEST_F(CToolBoxTest, EscapeAndSlashOpenTheCommandLineAndItsMessageRunsIt) {
    // 27 is escape. Both keys open the command line with the "Command: " prompt; the command-line
    // message closes it and clears the message line.
    for (uint8_t key : {uint8_t{27}, uint8_t{'/'}}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(Key(key));
        EXPECT_TRUE(palette->CommandLineOpen());
        EXPECT_EQ(Message(), "Command: ");
        int32_t value = 0;
        palette->ListenToMessage(CToolBox::kCommandLineID, &value);
        EXPECT_FALSE(palette->CommandLineOpen());
        EXPECT_EQ(Message(), "");
    }
}

// ---- Selection ----

TEST_F(CToolBoxTest, TheSameToolAgainOrAnUnknownIdChangesNothing) {
    // Recording the select tool last leaves it current; each list below shows that a switch calls
    // Unselect on the old tool and Select on the new one, exactly once.
    RecordingTool& move = Record(3002);
    RecordingTool& select = Record(3001);
    ASSERT_EQ(palette->CurrentTool(), &select);
    select.calls.clear();

    palette->HandleSelect(3002);
    EXPECT_EQ(select.calls, std::vector<std::string>{"Unselect"});
    EXPECT_EQ(move.calls, std::vector<std::string>{"Select"});

    // Choosing the current tool again, by ID or by its button's on message, calls neither Select
    // nor Unselect.
    palette->HandleSelect(3002);
    int32_t on = 1;
    palette->ListenToMessage(3002, &on);
    EXPECT_EQ(move.calls, std::vector<std::string>{"Select"});

    // 4242 and 3500 name no tool, so the current tool, the selected button and the old tool's
    // calls stay as they were.
    palette->HandleSelect(4242);
    palette->ListenToMessage(3500, &on);
    EXPECT_EQ(palette->CurrentTool(), &move);
    EXPECT_EQ(palette->SelectedButtonID(), 3002);
    EXPECT_EQ(select.calls, std::vector<std::string>{"Unselect"});
}

// ---- The undo bracket ----

TEST_F(CToolBoxTest, AClickIsOneActionUndoneAndRedoneWhole) {
    // FlushAll drops earlier undo records, so the click's bracket is the only action. The undo
    // text asserted below shows that the 2 passed to Record picks the item of string list 300
    // naming it.
    Path("{ 0 0 100 0 200 100 }");
    DoOp::FlushAll();
    RecordingTool& tool = Record(3001, 0, 2);
    tool.edit = [this] { CutSecondTrace(); };
    const std::string before = State();

    // ClickBoard only queues the event; RunPending dispatches it, and the tool's Apply gets the
    // view.
    ClickBoard();
    backend.RunPending();
    const std::string after = State();
    ASSERT_NE(after, before);
    EXPECT_EQ(tool.appliedView, view);
    EXPECT_EQ(UndoItemText(), "Undo " + std::string(GetIndString(300, 2)));
    // The first ChooseUndo takes back the cut and the discard together; the second, now a redo,
    // puts both back.
    ChooseUndo();
    EXPECT_EQ(State(), before);
    ChooseUndo();
    EXPECT_EQ(State(), after);

    // A click that files nothing posts nothing, and the action before it is final.
    tool.edit = nullptr;
    // A click with no edit posts no action, and the undo item reads "Can't Undo": the action
    // before it can no longer be undone.
    ClickBoard();
    backend.RunPending();
    EXPECT_EQ(UndoItemText(), "Can't Undo");
    EXPECT_EQ(State(), after);
}

TEST_F(CToolBoxTest, AClickThatFailsLeavesTheBoardAsBeforeAndTheLoopShowsTheError) {
    Path("{ 0 0 100 0 200 100 }");
    DoOp::FlushAll();
    const std::string before = State();
    struct Case {
        const char* name;
        std::function<void()> fail;
        std::string shown;
    };
    // TvError and logic_error alerts show the exception's own text; any other thrown value shows
    // item 1 of string list 700.
    const Case cases[] = {
        {"a system error", [] { throw TvError("Pointer error"); }, "Pointer error"},
        {"a logic error", [] { throw std::logic_error("the edit failed"); }, "the edit failed"},
        {"anything else", [] { throw 42; }, std::string(GetIndString(700, 1))},
    };
    RecordingTool& tool = Record(3001);
    // The program's handler, installed for this test only.
    struct InstalledHandler {
        // The constructor installs the handler and the destructor removes it, so it is removed
        // even when an ASSERT returns early and later tests run without it.
        InstalledHandler() { UEventDispatcher::SetExceptionHandler(ShowEventError); }
        ~InstalledHandler() { UEventDispatcher::SetExceptionHandler(nullptr); }
    } installed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.Alerts().Clear();
        tool.edit = [&] {
            CutSecondTrace();
            c.fail();
        };
        ClickBoard();
        // Events go through the guarded dispatch, one at a time, until the queue is empty, so the
        // installed handler catches the throw and shows it.
        while (backend.PendingEvents() > 0) {
            UEventDispatcher::ProcessNextEventGuarded(EventWait::NoWait);
        }
        // The cut made before the throw is rolled back: the board matches before, and no record is
        // left pending or undoable.
        EXPECT_EQ(State(), before);
        EXPECT_FALSE(DoOp::HasStuff());
        EXPECT_EQ(UndoItemText(), "Can't Undo");
        ASSERT_EQ(session.Alerts().Shown().size(), 1U);
        EXPECT_EQ(session.Alerts().Shown()[0].kind, platform::AlertKind::Stop);
        EXPECT_EQ(session.Alerts().Shown()[0].message, c.shown);
    }
}

TEST_F(CToolBoxTest, AClickWhoseDragTheUserCancelledIsTakenBackWithoutAnAlert) {
    Path("{ 0 0 100 0 200 100 }");
    RecordingTool& tool = Record(3001, 0, 2);
    // An action before, made final by the click's bracket as any click makes it.
    tool.edit = [this] { OpChangeOneTrace::Do(TraceBetween(Layer(), 0, 0, 100, 0), 30 * kMil, 0); };
    ClickBoard();
    backend.RunPending();
    ASSERT_EQ(UndoItemText(), "Undo " + std::string(GetIndString(300, 2)));
    const std::string before = State();
    const int32_t pegs = LayerPeg::Count();
    const int32_t traces = Trace::Count();

    session.Alerts().Clear();
    tool.edit = [this] { CutSecondTrace(); };
    // With cancelDrag the tool reports the drag as cancelled by the user after its cut.
    tool.cancelDrag = true;
    ClickBoard();
    backend.RunPending();
    EXPECT_EQ(State(), before);
    EXPECT_FALSE(DoOp::HasStuff());
    // Both lists are empty: the cancelled click's records are taken back, and the earlier change
    // has become final.
    EXPECT_TRUE(DoOp::UndoList().empty());
    EXPECT_TRUE(DoOp::RedoList().empty());
    EXPECT_EQ(UndoItemText(), "Can't Undo");
    EXPECT_TRUE(session.Alerts().Shown().empty());
    // Equal peg and trace counts show that the cut's objects are freed when the click is taken
    // back.
    EXPECT_EQ(LayerPeg::Count(), pegs);
    EXPECT_EQ(Trace::Count(), traces);

    // The report lasts one click: the next one is an action again.
    tool.cancelDrag = false;
    // cancelDrag is cleared, so this click is undoable again; one undo restores the state from
    // before it.
    ClickBoard();
    backend.RunPending();
    const std::string after = State();
    ASSERT_NE(after, before);
    ChooseUndo();
    EXPECT_EQ(State(), before);
}

TEST_F(CToolBoxTest, AClickWithAToolNotBuiltFailsNamingTheTool) {
    // Every tool of the palette is built: a bare table tool stands in for one that is not.
    palette->ReplaceTool(tooltable::kText.buttonID,
                         std::make_unique<TableTool>(*palette, tooltable::kText));
    palette->HandleSelect(tooltable::kText.buttonID);
    const SMouseDownEvent click{};
    try {
        palette->Apply(*view, click);
        FAIL() << "the table tool's click did not refuse";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("TextTool"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(DoOp::HasStuff());
}

// ---- Options ----

TEST_F(CToolBoxTest, ADoubleClickOpensTheCurrentToolsOptionsOnce) {
    // A floating dialog layout under kOptionsLayout; makeDialog builds the tool's options window
    // from it under the commander it is given.
    RegisterLayout({kOptionsLayout,
                    {.classID = FourCC("dlog"),
                     .frame = {300, 200, 500, 300},
                     .title = "Options",
                     .kind = kWindowFloating}});
    RecordingTool& tool = Record(3002, kOptionsLayout);
    tool.makeDialog = [](LCommander* commander) {
        return LWindow::CreateWindow(kOptionsLayout, commander);
    };
    palette->HandleSelect(3002);
    tool.calls.clear();
    const size_t windows = UDesktop::GetWindows().size();

    // The double-click message carries the button pane. It resets the current tool, then sets up
    // its options with the view as commander, which opens one window.
    palette->ListenToMessage(TvToolControl::msg_DoubleClick, &Pane(3002));
    EXPECT_EQ(tool.calls, (std::vector<std::string>{"Reset", "SetupOptions"}));
    EXPECT_EQ(tool.optionsCommander, view);
    ASSERT_NE(tool.OpenOptionsDialog(), nullptr);
    EXPECT_EQ(UDesktop::GetWindows().size(), windows + 1);

    // With the main window brought forward, a second double click neither sets up nor opens
    // another dialog, and the main window stays the top regular one.
    window->Select();
    palette->ListenToMessage(TvToolControl::msg_DoubleClick, &Pane(3002));
    EXPECT_EQ(tool.Count("SetupOptions"), 1);
    EXPECT_EQ(UDesktop::GetWindows().size(), windows + 1);
    EXPECT_EQ(UDesktop::FetchTopRegular(), window);

    // Closed, the dialog is opened afresh by the next double click.
    delete tool.OpenOptionsDialog();
    EXPECT_EQ(tool.OpenOptionsDialog(), nullptr);
    palette->ListenToMessage(TvToolControl::msg_DoubleClick, &Pane(3002));
    EXPECT_EQ(tool.Count("SetupOptions"), 2);
    delete tool.OpenOptionsDialog();
}

TEST_F(CToolBoxTest, OnlyTheCurrentToolsOptionsAnswerIsTakenInOneAction) {
    Path("{ 0 0 100 0 200 100 }");
    DoOp::FlushAll();
    // 2014 and 2004 are the two tools' dialog IDs; a dialog's answer arrives as the negated ID.
    RecordingTool& current = Record(3002, 2014, 2);
    RecordingTool& other = Record(3007, 2004, 7);
    palette->HandleSelect(3002);
    current.edit = [this] { CutSecondTrace(); };
    const std::string before = State();

    // The palette refuses the negated ID of a tool that is not current, without calling its
    // HandleOptions, and the positive ID as well.
    EXPECT_FALSE(palette->ObeyCommand(-2004, nullptr));
    EXPECT_EQ(other.Count("HandleOptions"), 0);
    EXPECT_FALSE(palette->ObeyCommand(2014, nullptr));

    // Through the view, as the dialog's answer arrives.
    EXPECT_TRUE(view->ProcessCommand(-2014, nullptr));
    EXPECT_EQ(current.Count("HandleOptions"), 1);
    EXPECT_EQ(UndoItemText(), "Undo " + std::string(GetIndString(300, 2)));
    ChooseUndo();
    EXPECT_EQ(State(), before);
}

TEST_F(CToolBoxTest, TheViewShowsASystemErrorOfACommandInAStopAlert) {
    RecordingTool& current = Record(3002, 2014, 2);
    palette->HandleSelect(3002);
    current.edit = [] { throw TvError("Pointer error"); };
    // The view still reports the command as handled, shows the TvError text in an alert, and
    // leaves no record pending.
    EXPECT_TRUE(view->ObeyCommand(-2014, nullptr));
    ASSERT_EQ(session.Alerts().Shown().size(), 1U);
    EXPECT_EQ(session.Alerts().Shown()[0].message, "Pointer error");
    EXPECT_FALSE(DoOp::HasStuff());
}

// ---- The view's hand-over of keys and the cursor ----

TEST_F(CToolBoxTest, TheViewHandsPlainKeysToThePaletteAndCommandKeysToTheChain) {
    // A plain 'm' from the backend goes through the view to the palette, which selects 3002.
    backend.KeyDown('m');
    backend.RunPending();
    EXPECT_EQ(palette->CurrentTool(), palette->ToolAt(3002));
    // Ctrl+S is the command key: it never reaches the palette's table.
    backend.KeyDown('s', cmdKey);
    backend.RunPending();
    EXPECT_EQ(palette->CurrentTool(), palette->ToolAt(3002));
}

TEST_F(CToolBoxTest, ThePaletteAsksTheCurrentToolForTheCursorOverTheBoard) {
    RecordingTool& tool = Record(3001);
    // Moving the pointer to the middle of pane 1002 must ask the current tool for the cursor at
    // least once.
    backend.MouseMove(Middle(1002));
    backend.RunPending();
    EXPECT_GE(tool.Count("AdjustMouseSelf"), 1);
}

// ---- Read-outs ----

TEST_F(CToolBoxTest, TheCoordinateTexts) {
    struct Case {
        const char* name;
        bool metric;
        int x;
        int y;
        const char* text;
    };
    // Metric values use 100000 units per mm and mil values 2540 per mil: 10000 gives "0.1", padded
    // to four characters with one blank, and 6350 gives "2.5". A single unit still shows one
    // decimal, "0.0".
    const Case cases[] = {
        {"0.05 mm, two decimals", true, 5000, 0, "0.05 / 0    mm "},
        {"0.1 mm, one decimal and a blank", true, 10000, -10000, "0.1  / -0.1  mm "},
        {"1 mm, whole and three blanks", true, 100000, 250000, "1    / 2.5  mm "},
        {"2.5 mil, one decimal", false, 6350, 0, "2.5 / 0   mil "},
        {"3 mil, whole and two blanks", false, 7620, -2540, "3   / -1   mil "},
        {"a part of a mil", false, 1, 0, "0.0 / 0   mil "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CToolBox::CoordsText(c.x, c.y, c.metric), c.text);
    }
}

TEST_F(CToolBoxTest, ThePinReadOut) {
    struct Case {
        const char* name;
        bool editing;
        const char* signal;
        const char* text;
    };
    // The read-out is part-pin, two blanks, then the signal; in the part editor the part-pin half
    // is left out.
    const Case cases[] = {
        {"with a net", false, "GND", "U1-14  GND"},
        {"without a net", false, "", "U1-14  "},
        {"in the part editor", true, "GND", "  GND"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        palette->SetEditingMode(c.editing);
        palette->PrintPin("U1", "14", c.signal);
        EXPECT_EQ(Message(), c.text);
    }
}

TEST_F(CToolBoxTest, TheReportNamesThePinOfAPartsPadAndNothingElse) {
    DumpPadsAtEnd dumpPads;
    parttest::PartBoard parts;
    Part* type = parts.Type("DIP");
    parts.AddPin(*type, "Pin 14 { A 0 A 0 0 32 P }");
    // The part is placed at the origin, where the free path also starts, so only being a part's
    // pad makes the report name the pin.
    Part* part = parts.Place(*type, "U7", Peg(0, 0));
    LayerPeg* pad = part->GetFirstPin()->PegOnLayerNumber(0);
    ASSERT_NE(pad, nullptr);
    PegWeb* free = Path("{ 0 0 100 0 }");
    Tools& tool = *palette->CurrentTool();

    tool.Report(pad);
    EXPECT_EQ(Message(), "U7-14  ");
    tool.Report(free->FirstPeg());
    EXPECT_EQ(Message(), "");
    // Reporting nullptr after a pad clears the pin shown.
    tool.Report(pad);
    tool.Report(nullptr);
    EXPECT_EQ(Message(), "");
}

TEST_F(CToolBoxTest, TheMessageLineIsCutAtACharacterBoundary) {
    // 254 'a's, a two-byte é and a 'b' make 257 bytes; a 255-byte cut would split the é, so the
    // line stops at 254.
    const std::string text = std::string(254, 'a') + "\xC3\xA9" + "b";
    palette->PrintMessage(text);
    EXPECT_EQ(Message(), std::string(254, 'a'));
    palette->PrintMessage(std::string(300, 'x'));
    EXPECT_EQ(Message(), std::string(255, 'x'));
    // The first byte is the Pascal length, so three characters are shown.
    const unsigned char pascal[] = {3, 'a', 'b', 'c'};
    palette->PrintPascalMessage(pascal);
    EXPECT_EQ(Message(), "abc");
}

TEST_F(CToolBoxTest, TheCoordinatesAreNotRewrittenWithinOneGridCell) {
    // On a 100 mil grid, (130,20) mil snaps to the point (100,0).
    view->SetGridSizeX(100 * kMil);
    view->SetGridSizeY(100 * kMil);
    Tools& tool = *palette->CurrentTool();
    tool.UpdateCoords(Peg(130 * kMil, 20 * kMil));
    EXPECT_EQ(Pane(CToolBox::kCoordsReadoutID).GetDescriptor(), "100   / 0   mil ");
    const uint64_t writes = palette->FieldWrites();
    // (70,-40) mil snaps to the same point, so the field is not written again; (160,0) snaps to
    // (200,0) and costs exactly one write.
    tool.UpdateCoords(Peg(70 * kMil, -40 * kMil));
    EXPECT_EQ(palette->FieldWrites(), writes);
    tool.UpdateCoords(Peg(160 * kMil, 0));
    EXPECT_EQ(Pane(CToolBox::kCoordsReadoutID).GetDescriptor(), "200   / 0   mil ");
    EXPECT_EQ(palette->FieldWrites(), writes + 1);
}

TEST_F(CToolBoxTest, TheIdleReadOutShowsThePointerAndSkipsAnUnchangedPass) {
    // On a 1 mil grid, idling twice at one pixel: clearing the field between the passes shows that
    // the second pass writes nothing.
    view->SetGridSizeX(kMil);
    view->SetGridSizeY(kMil);
    Tools& tool = *palette->CurrentTool();
    Point inside = Middle(1002);
    tool.SpendTime(IdleAt(inside));
    const std::string shown = Pane(CToolBox::kCoordsReadoutID).GetDescriptor();
    EXPECT_NE(shown, "");
    Pane(CToolBox::kCoordsReadoutID).SetDescriptor("");
    tool.SpendTime(IdleAt(inside));
    EXPECT_EQ(Pane(CToolBox::kCoordsReadoutID).GetDescriptor(), "");
    // After a redraw the pass runs again (the coordinates themselves are those shown last).
    palette->Update(*view);
    tool.SpendTime(IdleAt({inside.h + 3, inside.v}));
    EXPECT_NE(Pane(CToolBox::kCoordsReadoutID).GetDescriptor(), "");
}

TEST_F(CToolBoxTest, TheHelpTextFollowsTheHoveredButton) {
    // Hovering 3002 shows item 2 of list 305 and shows its button; hovering 3018 shows item 20 and
    // hides 3002's button.
    palette->SpendTime(IdleAt(Middle(3002)));
    EXPECT_EQ(Message(), GetIndString(305, 2));
    EXPECT_EQ(palette->HoverButton(), &Pane(3002));
    EXPECT_TRUE(Pane(3002).IsVisibleSelf());

    palette->SpendTime(IdleAt(Middle(3018)));
    EXPECT_EQ(Message(), GetIndString(305, 20));
    EXPECT_FALSE(Pane(3002).IsVisibleSelf());
    EXPECT_TRUE(Pane(3018).IsVisibleSelf());

    // Off the buttons: the current tool's help, and the hover button goes.
    palette->SpendTime(IdleAt(Middle(1002)));
    EXPECT_EQ(Message(), GetIndString(305, 1));
    EXPECT_FALSE(Pane(3018).IsVisibleSelf());
    EXPECT_TRUE(Pane(3001).IsVisibleSelf());
}

TEST_F(CToolBoxTest, AClickOnAHoveredButtonSelectsItsToolAndADoubleClickOpensItsOptions) {
    RecordingTool& tool = Record(3010, 2005, 10);
    // The button shows once the pointer rests over its icon; only then can it be clicked.
    backend.MouseMove(Middle(3010));
    backend.RunPending();
    ASSERT_TRUE(Pane(3010).IsVisible());
    backend.ClickPane(Pane(3010));
    backend.RunPending();
    EXPECT_EQ(palette->CurrentTool(), &tool);
    EXPECT_EQ(tool.Count("SetupOptions"), 0);
    backend.ClickPane(Pane(3010));
    backend.RunPending();
    EXPECT_EQ(tool.Count("SetupOptions"), 1);
}

TEST_F(CToolBoxTest, TheZoomReadOutAndTheToolsOtherPartsRead) {
    // The zoom is shown with three decimals, right-aligned in seven characters; 1234.5678 rounds
    // to 1234.568 and takes eight.
    palette->ShowZoomFactor(1.5);
    EXPECT_EQ(Pane(CToolBox::kZoomReadoutID).GetDescriptor(), "  1.500");
    palette->ShowZoomFactor(1234.5678);
    EXPECT_EQ(Pane(CToolBox::kZoomReadoutID).GetDescriptor(), "1234.568");

    EXPECT_DOUBLE_EQ(palette->ZoomScale(), 1.5);
    EXPECT_EQ(palette->DrawWidth(), 10 * kMil);
    EXPECT_EQ(palette->DrawSpacing(), 10 * kMil);
    // With recording tools at 3000 and 3015 the palette reads a zoom scale of 2.0 and a draw width
    // of 0.
    Record(3000);
    Record(3015);
    EXPECT_DOUBLE_EQ(palette->ZoomScale(), 2.0);
    EXPECT_EQ(palette->DrawWidth(), 0);
}

TEST_F(CToolBoxTest, AllToolsAreRegisteredInButtonOrderWithTheirNumbers) {
    // 25 tools under IDs 3000 to 3024, in map order; each knows its own button ID and pane, and
    // its RedoIndex names a non-empty help text in list 305.
    const auto& tools = palette->ToolMap();
    ASSERT_EQ(tools.size(), 25U);
    PaneIDT expected = 3000;
    for (const auto& [id, tool] : tools) {
        SCOPED_TRACE(id);
        EXPECT_EQ(id, expected++);
        EXPECT_EQ(tool->ButtonID(), id);
        EXPECT_EQ(tool->Pane(), &Pane(id));
        EXPECT_FALSE(std::string(GetIndString(305, tool->RedoIndex())).empty());
    }
    EXPECT_EQ(palette->ToolAt(3018)->RedoIndex(), 20);
    EXPECT_EQ(palette->ToolAt(3000)->RedoIndex(), 19);
    EXPECT_EQ(palette->ToolAt(3015)->DialogID(), 2021);
    EXPECT_EQ(palette->ToolAt(3022)->DialogID(), 0);
}

TEST_F(CToolBoxTest, ClearLeavesNoToolAndShiftingMovesTheButtonsWithTheirIcons) {
    Rect before;
    Pane(3005).CalcPortFrameRect(before);
    Rect iconsBefore;
    Pane(3100).CalcPortFrameRect(iconsBefore);
    int32_t value = 0;
    // The "Rite" message moves the tool buttons and the icon pane 3100 left by 28 pixels together.
    palette->ListenToMessage(FourCCId("Rite"), &value);
    Rect after;
    Pane(3005).CalcPortFrameRect(after);
    Rect iconsAfter;
    Pane(3100).CalcPortFrameRect(iconsAfter);
    EXPECT_EQ(after.left, before.left - 28);
    EXPECT_EQ(iconsAfter.left, iconsBefore.left - 28);

    // RecordingTool::alive counts the recording tools alive; after Clear it is 0, so Clear
    // destroys the tools it held.
    Record(3003);
    ASSERT_EQ(RecordingTool::alive, 1);
    palette->Clear();
    EXPECT_EQ(RecordingTool::alive, 0);
    EXPECT_TRUE(palette->ToolMap().empty());
    EXPECT_EQ(palette->CurrentTool(), nullptr);
    // The key is still used: it pressed the button, whose tool is gone.
    EXPECT_TRUE(Key('m'));
    EXPECT_EQ(palette->CurrentTool(), nullptr);
}

// ---- The tool buttons ----

class Messages : public LListener {
public:
    // The message is checked first, because a double click carries the button pane rather than an
    // int32_t value and must not be read as one.
    void ListenToMessage(MessageT message, void* ioParam) override {
        const bool on =
            message != TvToolControl::msg_DoubleClick && *static_cast<int32_t*>(ioParam) != 0;
        heard.push_back(message == TvToolControl::msg_DoubleClick ? "dclk" : (on ? "on" : "off"));
    }
    std::vector<std::string> heard;
};

TEST_F(CToolBoxTest, AToolButtonBroadcastsDoubleClickOnceAfterItsValue) {
    auto& button = dynamic_cast<TvToolControl&>(Pane(3012));
    Messages messages;
    button.AddListener(&messages);
    // Click count 1 gives "on"; setting the same value with click count 2 broadcasts only "dclk",
    // with no second "on".
    LPane::SetClickCount(1);
    button.SetValue(1);
    LPane::SetClickCount(2);
    button.SetValue(1);
    EXPECT_EQ(messages.heard, (std::vector<std::string>{"on", "dclk"}));
    EXPECT_TRUE(button.IsVisibleSelf());
    // A value of 0 hides the button; the listener is removed because it lives only for this test
    // and the button lives on.
    LPane::SetClickCount(0);
    button.SetValue(0);
    EXPECT_FALSE(button.IsVisibleSelf());
    button.RemoveListener(&messages);
}

} // namespace
