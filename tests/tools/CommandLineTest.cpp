// Tests of the palette's command line: opening and closing it with the keys, lines typed and run
// in a design window through the palette and read back from the model, the message line and the
// undoer, the length words and their dialog, the refusals of numbers no board can take, the step
// budget, two windows sharing one dictionary, and the interpreter without a palette.
#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/SaveStream.h"
#include "geometry/Supporter.h"
#include "geometry/Token.h"
#include "geometry/Trace.h"
#include "geometry/TvError.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/Signal.h"
#include "parts/TextPart.h"
#include "tools/CToolBox.h"
#include "tools/ChooseDrawTools.h"
#include "tools/Tools.h"
#include "view/CTavrinView.h"

#include "forth/Ficl.h"

#include "support/CopperFixture.h"
#include "support/DesignTexts.h"

#include "platform/core/StringLists.h"
#include "platform/framework/Controls.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/LMenu.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/UEventDispatcher.h"
#include "platform/framework/URegistrar.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr ResIDT kDesignWindow = 128;
constexpr ResIDT kEditMenu = 130;
constexpr ResIDT kLengthDialog = 2040;
constexpr PaneIDT kLengthField = FourCCId("Rdus");

// A point moved by (dx, dy) dots.
Peg Moved(Peg point, int32_t dx, int32_t dy) {
    point += Peg(dx, dy);
    return point;
}

// A board view whose next refresh fails with a design error, as a word's change that has filed
// its records and then fails would.
class FailingView : public CTavrinView {
public:
    explicit FailingView(LStream* stream) : CTavrinView(stream) {}
    void Refresh() override {
        if (failNextRefresh) {
            failNextRefresh = false;
            throw TvError("Disk is full");
        }
        CTavrinView::Refresh();
    }
    void ShowTheGrid() { showGrid_ = true; }
    bool failNextRefresh = false;
};

// A tool that takes Escape for itself (as a tool in the middle of a gesture does).
class EscapeTool : public Tools {
public:
    explicit EscapeTool(CToolBox& palette) : Tools(palette) {}
    void Apply(CTavrinView&, const SMouseDownEvent&) override {}
    bool EscapeHandled() override { return true; }
    int16_t ButtonID() const override { return 3001; }
    int16_t RedoIndex() const override { return 1; }
};

// A select tool that counts the clicks it is given.
class CountingTool : public Tools {
public:
    explicit CountingTool(CToolBox& palette) : Tools(palette) {}
    void Apply(CTavrinView&, const SMouseDownEvent&) override { ++clicks; }
    int16_t ButtonID() const override { return 3001; }
    int16_t RedoIndex() const override { return 1; }
    int clicks = 0;
};

const std::string& kTypes = designtext::kResistorType;

// Two resistors, one of them upside down, a third alone, and a path.
const char* const kBoard = "Part R0805 { Name R1 Value 10k Loc { 1000 1000 } }\n"
                           "Part R0805 { Name R2 Value 1k Loc { 2000 1500 180 } }\n"
                           "Part R0805 { Name R3 Value 2k Loc { 3000 1000 } }\n"
                           "Path L 1 { W 10 S 10 3000 3000 3200 3000 }\n";

// One design window (layout 128) with the real palette and a board view over a small design,
// read from text; the window is in front and the view has the keyboard.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        DoOp::FlushAll();
        Part::SetFakeTemplateFlag(false);
        TextPart::reportNotInLib = false;
        URegistrar::RegisterClass<LWindow>(FourCC("Twnd"));
        URegistrar::RegisterClass<LPane>(FourCC("Colo"));
        URegistrar::RegisterClass<LBevelButton>(FourCC("LPop"));
        CTavrinView::RegisterClasses();
        URegistrar::RegisterClass<FailingView>(CTavrinView::class_ID);
        CToolBox::RegisterClasses();
        app.MakeMenuBar();
        window = OpenWindow(*design);
        view = dynamic_cast<FailingView*>(window->FindPaneByID(1002));
        palette = dynamic_cast<CToolBox*>(window->FindPaneByID(1003));
        ASSERT_NE(view, nullptr);
        ASSERT_NE(palette, nullptr);
        window->Select();
        LCommander::SwitchTarget(view);
    }
    void TearDown() override {
        for (LWindow* opened : windows) {
            delete opened;
        }
        windows.clear();
        DoOp::FlushAll();
        designs.clear();
        design.reset();
        Part::DumpFakeTemplates();
        EXPECT_EQ(LayerPeg::Count(), 0) << "layer pegs left alive";
        EXPECT_EQ(Trace::Count(), 0) << "traces left alive";
        EXPECT_EQ(PegWeb::Count(), 0) << "webs left alive";
        EXPECT_EQ(Supporter::Count(), 0) << "ties left alive";
        EXPECT_EQ(Pin::Count(), 0) << "pins left alive";
        EXPECT_EQ(Signal::Count(), 0) << "nets left alive";
        EXPECT_EQ(Part::Count(), 0) << "parts left alive";
        PadType::DumpPads();
    }

    // A design window showing `shown`, read from the board text.
    LWindow* OpenWindow(Design& shown) {
        LWindow* opened = LWindow::CreateWindow(kDesignWindow, &app);
        windows.push_back(opened);
        auto* boardView = dynamic_cast<CTavrinView*>(opened->FindPaneByID(1002));
        auto* boardPalette = dynamic_cast<CToolBox*>(opened->FindPaneByID(1003));
        boardView->SetDesign(shown);
        const std::string text = std::string(kTypes) + kBoard;
        CStringToken token(text.c_str());
        try {
            shown.Read(token, *boardView);
        } catch (const ReadError& error) {
            ADD_FAILURE() << "the board text: " << error.Message() << " at line " << error.Line();
        }
        DoOp::FlushAll();
        boardView->SetToolBox(boardPalette);
        boardPalette->SetView(boardView);
        opened->Show();
        return opened;
    }

    Part& PartNamed(const char* name) { return *design->GetNamedPart(name); }
    LEditField& Field() {
        return *dynamic_cast<LEditField*>(window->FindPaneByID(CToolBox::kCommandLineID));
    }
    std::string Message() { return Field().GetDescriptor(); }
    std::string WrittenDesign() {
        StringSave out;
        design->Write(out);
        return out.Text();
    }

    // Types a line as a user does: "/" in the board view, the text, Return.
    void Run(const std::string& text) {
        backend.KeyDown('/');
        backend.TypeText(text);
        backend.KeyDown(char_Return);
        backend.RunPending();
    }
    // The same with the whole field edited to hold `text` (the prompt taken out or changed).
    void RunWholeField(const std::string& text) {
        backend.KeyDown('/');
        backend.RunPending();
        Field().SetDescriptor(text);
        backend.KeyDown(char_Return);
        backend.RunPending();
    }
    std::string UndoItemText() {
        LMenuBar::GetCurrentMenuBar()->UpdateMenus();
        LMenu* edit = LMenuBar::GetCurrentMenuBar()->FetchMenu(kEditMenu);
        return edit->GetItemText(edit->IndexFromCommand(cmd_Undo));
    }
    void ChooseUndo() { ASSERT_TRUE(UEventDispatcher::ChooseMenuItem(kEditMenu, 1)); }
    void ChooseRedo() { ASSERT_TRUE(UEventDispatcher::ChooseMenuItem(kEditMenu, 1)); }
    std::string LineUndoText() { return std::string(GetIndString(300, 1)); }
    // The data stack of the palette's interpreter, bottom first; the stack is left empty.
    std::vector<FICL_INT> TakeStack() {
        FICL_VM* vm = palette->Interpreter();
        std::vector<FICL_INT> stack(static_cast<std::size_t>(stackDepth(vm)));
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            *it = stackPopINT(vm);
        }
        return stack;
    }

    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    LDocApplication app{"Test"};
    std::unique_ptr<Design> design = std::make_unique<Design>();
    std::vector<std::unique_ptr<Design>> designs;
    std::vector<LWindow*> windows;
    LWindow* window = nullptr;
    FailingView* view = nullptr;
    CToolBox* palette = nullptr;
};

// ---- Opening and closing ----

TEST_F(CommandLineTest, EscapeAndSlashOpenTheLineWithThePromptAndTheKeyboard) {
    for (uint8_t key : {uint8_t{27}, uint8_t{'/'}}) {
        SCOPED_TRACE(key);
        backend.KeyDown(key);
        backend.RunPending();
        EXPECT_TRUE(palette->CommandLineOpen());
        EXPECT_EQ(Message(), "Command: ");
        EXPECT_TRUE(Field().IsTarget());
        EXPECT_TRUE(Field().IsEnabled());
        EXPECT_EQ(Field().GetSelectionStart(), 9U);
        EXPECT_EQ(Field().GetSelectionEnd(), 9U);

        // Return runs the (empty) line and gives the keyboard back to the view.
        backend.KeyDown(char_Return);
        backend.RunPending();
        EXPECT_FALSE(palette->CommandLineOpen());
        EXPECT_EQ(Message(), "");
        EXPECT_TRUE(view->IsTarget());
        EXPECT_FALSE(Field().IsEnabled());
    }
}

TEST_F(CommandLineTest, EscapeInTheOpenLineClosesItWithoutRunningIt) {
    const Peg before = PartNamed("R1").Origin();
    design->SelectPart(&PartNamed("R1"));
    backend.KeyDown('/');
    backend.TypeText("10 20 movetn");
    backend.KeyDown(char_Escape);
    backend.RunPending();
    EXPECT_FALSE(palette->CommandLineOpen());
    EXPECT_TRUE(view->IsTarget());
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(PartNamed("R1").Origin(), before);
    EXPECT_EQ(UndoItemText(), "Can't Undo");
    // The next Escape in the view opens it again.
    backend.KeyDown(char_Escape);
    backend.RunPending();
    EXPECT_TRUE(palette->CommandLineOpen());
}

TEST_F(CommandLineTest, WhileOpenTheHelpIsSilentAndAToolTakingEscapeGetsARefresh) {
    backend.KeyDown('/');
    backend.RunPending();
    ASSERT_EQ(Message(), "Command: ");
    // The pointer over the move tool's button would show its help.
    Rect frame;
    window->FindPaneByID(3002)->CalcPortFrameRect(frame);
    EventRecord idle;
    idle.where = HeadlessBackend::GlobalPoint(*window, frame.Center());
    palette->SpendTime(idle);
    EXPECT_EQ(Message(), "Command: ");
    // Nor do the tools' read-outs wipe the line being typed.
    backend.TypeText("1 2");
    backend.RunPending();
    palette->PrintPin("R1", "1", "N1");
    palette->PrintMessage("");
    EXPECT_EQ(Message(), "Command: 1 2");
    palette->CancelCLI();
    // Closed, the same pointer shows the help.
    palette->SpendTime(idle);
    EXPECT_EQ(Message(), std::string(GetIndString(CToolBox::kHelpTextList, 2)));

    palette->ReplaceTool(3001, std::make_unique<EscapeTool>(*palette));
    EventRecord escape;
    escape.what = keyDown;
    escape.message = char_Escape;
    EXPECT_TRUE(palette->HandleKeyPress(escape));
    EXPECT_FALSE(palette->CommandLineOpen());
    EXPECT_TRUE(view->IsTarget());
}

TEST_F(CommandLineTest, AClickOnTheBoardOrThePaletteClosesAnEmptyLineFirstAndThenActs) {
    auto counting = std::make_unique<CountingTool>(*palette);
    CountingTool& select = *counting;
    palette->ReplaceTool(3001, std::move(counting));
    const LPane& moveButton = *window->FindPaneByID(3002);
    Rect frame;
    moveButton.CalcPortFrameRect(frame);
    const Point onMoveIcon = HeadlessBackend::GlobalPoint(*window, frame.Center());

    // Escape with nothing to cancel opens the line; a click on the board closes it and reaches
    // the tool.
    backend.KeyDown(char_Escape);
    backend.RunPending();
    ASSERT_TRUE(palette->CommandLineOpen());
    backend.ClickPane(*view);
    backend.RunPending();
    EXPECT_FALSE(palette->CommandLineOpen());
    EXPECT_EQ(select.clicks, 1);
    EXPECT_TRUE(view->IsTarget());

    // While the line is open the buttons do not show under the pointer; a click on a tool's
    // icon closes the line, and the button that then shows takes the click.
    backend.KeyDown(char_Escape);
    backend.MouseMove(onMoveIcon);
    backend.RunPending();
    ASSERT_TRUE(palette->CommandLineOpen());
    EXPECT_FALSE(moveButton.IsVisible());
    backend.Click(onMoveIcon);
    backend.RunPending();
    EXPECT_FALSE(palette->CommandLineOpen());
    EXPECT_EQ(palette->CurrentTool(), palette->ToolAt(3002));
    EXPECT_TRUE(view->IsTarget());
    EXPECT_EQ(Message(), std::string(GetIndString(CToolBox::kHelpTextList, 2)));

    // A line with text in it stays open whatever is clicked; the click in the message line
    // places the caret there.
    backend.KeyDown('s');
    backend.KeyDown('/');
    backend.TypeText("1 2");
    backend.RunPending();
    ASSERT_EQ(palette->CurrentTool(), &select);
    backend.Click(onMoveIcon);
    backend.ClickPane(*view);
    backend.ClickPane(Field());
    backend.RunPending();
    EXPECT_TRUE(palette->CommandLineOpen());
    EXPECT_EQ(Message(), "Command: 1 2");
    EXPECT_EQ(palette->CurrentTool(), &select);
    // An empty line clicked in stays open too.
    palette->CancelCLI();
    backend.KeyDown('/');
    backend.ClickPane(Field());
    backend.RunPending();
    EXPECT_TRUE(palette->CommandLineOpen());
}

TEST_F(CommandLineTest,
       WithNoTargetTheFieldDoesNotTakeTheKeyboardAndAPaletteWithoutAViewRunsNothing) {
    LCommander::SwitchTarget(nullptr);
    palette->InitiateCLI();
    EXPECT_TRUE(palette->CommandLineOpen());
    EXPECT_EQ(LCommander::GetTarget(), nullptr);
    palette->CancelCLI();

    design->SelectPart(&PartNamed("R1"));
    const Peg before = PartNamed("R1").Origin();
    palette->SetView(nullptr);
    palette->InitiateCLI();
    Field().SetDescriptor("Command: 10 20 movetn 1 2 3");
    palette->HandleCLI();
    EXPECT_FALSE(palette->CommandLineOpen());
    EXPECT_EQ(PartNamed("R1").Origin(), before);
    EXPECT_TRUE(TakeStack().empty());
    palette->SetView(view);
    // HandleCLI with the line closed does nothing.
    palette->HandleCLI();
    EXPECT_EQ(PartNamed("R1").Origin(), before);
}

// ---- Lines ----

TEST_F(CommandLineTest, LinesRunThroughThePaletteAndReachTheBoard) {
    struct Case {
        const char* name;
        const char* line;
        Peg moved;                   // R1's offset
        std::vector<FICL_INT> stack; // left on the stack
        const char* message;
        bool action; // one undoable action was posted
    };
    const Case cases[] = {
        {"one number is too few for movetn", "7 movetn", Peg(0, 0), {7}, "", false},
        {"a move by two numbers", "10 20 movetn", Peg(10, 20), {}, "", true},
        {"the prompt is taken off", "=Command: 10 20 movetn", Peg(10, 20), {}, "", true},
        {"the prompt without its blank", "=Command:10 20 movetn", Peg(10, 20), {}, "", true},
        {"no prompt at all", "=10 20 movetn", Peg(10, 20), {}, "", true},
        {"the prompt in upper case is no prompt",
         "=COMMAND:5 movetn",
         Peg(0, 0),
         {},
         "Error: COMMAND:5 not found",
         false},
        {"command: inside a line does nothing", "10 command: 20 movetn", Peg(10, 20), {}, "", true},
        {"the prompt in lower case is the word", "command: 5 6 movetn", Peg(5, 6), {}, "", true},
        {"mils", "accept_mil 12.5 accept_mil -1 movetn", Peg(31750, -2540), {}, "", true},
        {"millimetres", "accept_mm 0.1 accept_mm 1e-2 movetn", Peg(10000, 1000), {}, "", true},
        {"printed output stays", "1 2 + .", Peg(0, 0), {}, "3 ", false},
        {"a letter after accept_mil",
         "accept_mil q",
         Peg(0, 0),
         {},
         "Error: Needs b number",
         false},
        {"a letter after accept_mm", "accept_mm x", Peg(0, 0), {}, "Error: Needs number", false},
        {"inf is no number", "accept_mm inf", Peg(0, 0), {}, "Error: Needs number", false},
        {"a length beyond 32 bits from mils",
         "accept_mil 1e9 0 movetn",
         Peg(0, 0),
         {},
         "Error: accept_mil: the length is beyond the range of 32 bits",
         false},
        {"an unknown word keeps the move before it",
         "10 20 movetn frobnicate 5 5 movetn",
         Peg(10, 20),
         {},
         "Error: frobnicate not found",
         true},
    };
    design->SelectPart(&PartNamed("R1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Peg start = PartNamed("R1").Origin();
        // "=" marks a line that is the whole field; others are typed after the prompt.
        if (c.line[0] == '=') {
            RunWholeField(c.line + 1);
        } else {
            Run(c.line);
        }
        Peg expected = start;
        expected += c.moved;
        EXPECT_EQ(PartNamed("R1").Origin(), expected);
        EXPECT_EQ(TakeStack(), c.stack);
        EXPECT_EQ(Message(), c.message);
        EXPECT_EQ(UndoItemText(), c.action ? "Undo " + LineUndoText() : "Can't Undo");
        if (c.action) {
            ChooseUndo();
            EXPECT_EQ(PartNamed("R1").Origin(), start);
        }
    }
}

TEST_F(CommandLineTest, ALineIsUndoneAndRedoneAsOneAction) {
    design->SelectPart(&PartNamed("R1"));
    design->SelectPart(&PartNamed("R3"));
    const Peg r1 = PartNamed("R1").Origin();
    const Peg r3 = PartNamed("R3").Origin();
    const Peg origin = view->Origin();
    Run("100 0 movetn 0 50 movetn 300 400 orgtn");
    EXPECT_EQ(PartNamed("R1").Origin(), Moved(r1, 100, 50));
    EXPECT_EQ(PartNamed("R3").Origin(), Moved(r3, 100, 50));
    EXPECT_EQ(view->Origin(), Peg(300, 400));
    ASSERT_EQ(UndoItemText(), "Undo " + LineUndoText());
    ChooseUndo();
    EXPECT_EQ(PartNamed("R1").Origin(), r1);
    EXPECT_EQ(PartNamed("R3").Origin(), r3);
    EXPECT_EQ(view->Origin(), origin);
    ChooseRedo();
    EXPECT_EQ(PartNamed("R1").Origin(), Moved(r1, 100, 50));
    EXPECT_EQ(view->Origin(), Peg(300, 400));

    // A line that files nothing posts nothing, and the line before can no longer be undone.
    Run("1 drop");
    EXPECT_EQ(UndoItemText(), "Can't Undo");
}

TEST_F(CommandLineTest, EachWordReachesItsOperation) {
    session.Alerts().Clear();
    design->SelectPart(&PartNamed("R1"));
    Run("flip");
    EXPECT_FALSE(PartNamed("R1").FrontSide());

    design->DeselectAllParts(*view);
    design->SelectPart(&PartNamed("R3"));
    Run("defer");
    EXPECT_TRUE(PartNamed("R3").IsDeferred());

    design->SelectPart(&PartNamed("R2"));
    ASSERT_EQ(PartNamed("R2").MyNameData().Rotation(), 180.0);
    Run("fixtext");
    EXPECT_EQ(PartNamed("R2").MyNameData().Rotation(), 0.0);

    Run("250 -500 orgtn 1000 xgridtn 2000 ygridtn");
    EXPECT_EQ(view->Origin(), Peg(250, -500));
    EXPECT_EQ(view->GridSizeX(), 1000);
    EXPECT_EQ(view->GridSizeY(), 2000);

    // With no outline selected, painting and moats refuse with the design's own message.
    design->DeselectAllParts(*view);
    Run("paint moat");
    ASSERT_EQ(session.Alerts().Shown().size(), 2U);
    for (const auto& alert : session.Alerts().Shown()) {
        EXPECT_EQ(alert.message, std::string(GetIndString(710, 16)));
    }
}

TEST_F(CommandLineTest, ADesignErrorAfterRecordsTakesBackThatWordOnlyAndTheLineGoesOn) {
    session.Alerts().Clear();
    design->SelectPart(&PartNamed("R1"));
    const Peg r1 = PartNamed("R1").Origin();
    const Peg origin = view->Origin();
    // With the grid shown, moving the origin mark redraws the whole view.
    view->ShowTheGrid();
    // The origin's record is filed, then moving the mark redraws the view, which fails.
    palette->InitiateCLI();
    Field().SetDescriptor("10 0 movetn 500 500 orgtn 0 7 movetn");
    view->failNextRefresh = true;
    palette->HandleCLI();
    ASSERT_EQ(session.Alerts().Shown().size(), 1U);
    EXPECT_EQ(session.Alerts().Shown()[0].message, "Disk is full");
    EXPECT_EQ(view->Origin(), origin);
    EXPECT_EQ(PartNamed("R1").Origin(), Moved(r1, 10, 7));
    ASSERT_EQ(UndoItemText(), "Undo " + LineUndoText());
    ChooseUndo();
    EXPECT_EQ(PartNamed("R1").Origin(), r1);
    EXPECT_EQ(view->Origin(), origin);
}

TEST_F(CommandLineTest, ScamWithoutADocumentWritesNothingAndTheLineGoesOn) {
    design->SelectPart(&PartNamed("R1"));
    const Peg r1 = PartNamed("R1").Origin();
    Run("100 scam 3 4 movetn");
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(PartNamed("R1").Origin(), Moved(r1, 3, 4));
}

// The pen words draw with the draw tool's width and spacing, joined trace to trace, and the line
// is one action.
TEST_F(CommandLineTest, ThePenWordsDrawJoinedTracesAsOneAction) {
    const std::string before = WrittenDesign();
    Run("0 0 movepentn 254000 0 drawpentn 0 254000 drawpentn");
    EXPECT_EQ(Message(), "");
    const std::string after = WrittenDesign();
    EXPECT_NE(after.find("Path L 1 { 0 0 W 10 S 10 100 0 100 100 }"), std::string::npos) << after;
    auto* pen = dynamic_cast<DrawTool*>(palette->ToolAt(3015));
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->PenPosition(), Peg(254000, 254000));
    ASSERT_EQ(UndoItemText(), "Undo " + LineUndoText());
    ChooseUndo();
    EXPECT_EQ(WrittenDesign(), before);
    ChooseRedo();
    EXPECT_EQ(WrittenDesign(), after);
}

// An end beyond the 32-bit range draws nothing; the pen stays, and the words before it stand.
TEST_F(CommandLineTest, APenOffsetBeyondTheRangeIsRefused) {
    const std::string before = WrittenDesign();
    Run("2147483000 0 movepentn 1000 0 drawpentn 0 10 drawpentn");
    EXPECT_EQ(Message(), "Error: drawpentn: the pen would leave the range of 32 bits");
    EXPECT_EQ(WrittenDesign(), before);
    auto* pen = dynamic_cast<DrawTool*>(palette->ToolAt(3015));
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->PenPosition(), Peg(2147483000, 0));
    EXPECT_TRUE(TakeStack().empty());
}

// ---- Numbers no board can take ----

TEST_F(CommandLineTest, StepsOfZeroOrLessLengthsBeyond32BitsAndToolWidthsOfZeroAreRefused) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"0 xgridtn", "Error: xgridtn: the grid step must be more than 0"},
        {"-5 ygridtn", "Error: ygridtn: the grid step must be more than 0"},
        {"4294967296 xgridtn", "Error: xgridtn: the length is beyond the range of 32 bits"},
        {"2147483648 0 movetn", "Error: movetn: the length is beyond the range of 32 bits"},
        {"0 -2147483649 movetn", "Error: movetn: the length is beyond the range of 32 bits"},
        {"0 5000000000 orgtn", "Error: orgtn: the length is beyond the range of 32 bits"},
        {"0 scam", "Error: scam: the tool width must be more than 0"},
        {"-1 scam", "Error: scam: the tool width must be more than 0"},
        {"1 99999999999 movepentn", "Error: movepentn: the length is beyond the range of 32 bits"},
    };
    design->SelectPart(&PartNamed("R1"));
    const Peg r1 = PartNamed("R1").Origin();
    const int32_t gridX = view->GridSizeX();
    const int32_t gridY = view->GridSizeY();
    const Peg origin = view->Origin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Run(std::string(c.line) + " 1 1 movetn");
        EXPECT_EQ(Message(), c.message);
        EXPECT_TRUE(TakeStack().empty());
        EXPECT_EQ(PartNamed("R1").Origin(), r1);
        EXPECT_EQ(view->GridSizeX(), gridX);
        EXPECT_EQ(view->GridSizeY(), gridY);
        EXPECT_EQ(view->Origin(), origin);
    }
    // The largest lengths are taken.
    Run("2147483647 -2147483648 orgtn");
    EXPECT_EQ(view->Origin(), Peg(2147483647, -2147483648));
}

TEST_F(CommandLineTest, ALineThatLoopsForEverEndsAtTheBudgetAndTheNextLineRuns) {
    design->SelectPart(&PartNamed("R1"));
    const Peg r1 = PartNamed("R1").Origin();
    Run("3 4 movetn : spin BEGIN AGAIN ; spin");
    EXPECT_EQ(Message(), "Error: step limit reached");
    EXPECT_EQ(PartNamed("R1").Origin(), Moved(r1, 3, 4));
    EXPECT_EQ(UndoItemText(), "Undo " + LineUndoText());
    Run("1 1 movetn");
    EXPECT_EQ(PartNamed("R1").Origin(), Moved(r1, 4, 5));
}

// ---- The length dialog ----

TEST_F(CommandLineTest, TheLengthDialogAnswersOkWithItsLengthAndCancelEndsTheLine) {
    struct Case {
        const char* line;
        bool ok;
        std::vector<FICL_INT> stack;
        const char* message;
    };
    const Case cases[] = {
        {"accept_mil", true, {25400}, ""},
        {"accept_mil   ", true, {25400}, ""},
        {"accept_mm", true, {25400}, ""},
        {"dialog_dim", true, {25400}, ""},
        {"accept_mil", false, {}, "Error: Needs a number"},
        {"accept_mm", false, {}, "Error: Needs number"},
        {"dialog_dim", false, {}, "Error: Needs number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line + std::string(c.ok ? " OK" : " Cancel"));
        if (c.ok) {
            backend.AnswerDialog(kLengthDialog).SetText(kLengthField, "10").Press(msg_OK);
        } else {
            backend.AnswerDialog(kLengthDialog).Press(msg_Cancel);
        }
        palette->InitiateCLI();
        Field().SetDescriptor(c.line);
        palette->HandleCLI();
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
        backend.ClearScript();
        EXPECT_EQ(TakeStack(), c.stack);
        EXPECT_EQ(Message(), c.message);
    }
}

// ---- Two windows and the interpreter without a palette ----

TEST_F(CommandLineTest, AWordDefinedInOneWindowRunsInAnotherAndEachPrintsOnItsOwnLine) {
    designs.push_back(std::make_unique<Design>());
    LWindow* second = OpenWindow(*designs.back());
    auto* secondPalette = dynamic_cast<CToolBox*>(second->FindPaneByID(1003));
    auto* secondField = dynamic_cast<LEditField*>(second->FindPaneByID(CToolBox::kCommandLineID));
    Design& secondDesign = *designs.back();
    secondDesign.SelectPart(secondDesign.GetNamedPart("R1"));
    const Peg r1 = secondDesign.GetNamedPart("R1")->Origin();

    palette->InitiateCLI();
    Field().SetDescriptor(": nudge 7 8 movetn ; 11 .");
    palette->HandleCLI();
    EXPECT_EQ(Message(), "11 ");

    secondPalette->InitiateCLI();
    secondField->SetDescriptor("nudge 22 .");
    secondPalette->HandleCLI();
    EXPECT_EQ(secondDesign.GetNamedPart("R1")->Origin(), Moved(r1, 7, 8));
    EXPECT_EQ(secondField->GetDescriptor(), "22 ");
    EXPECT_EQ(Message(), "11 ");
}

TEST_F(CommandLineTest, AnInterpreterWithoutAPaletteRefusesThePaletteWordsAndReadsLengths) {
    std::vector<std::string> printed;
    static std::vector<std::string>* sink = nullptr;
    sink = &printed;
    FICL_VM* vm = CToolBox::NewInterpreter(nullptr);
    vmSetTextOut(vm, [](FICL_VM*, const char* text, int) { sink->push_back(text); });
    const char* const words[] = {"command:", "movetn",    "flip",     "defer",   "fixtext",
                                 "paint",    "moat",      "orgtn",    "xgridtn", "ygridtn",
                                 "scam",     "movepentn", "drawpentn"};
    for (const char* word : words) {
        SCOPED_TRACE(word);
        printed.clear();
        EXPECT_EQ(ficlExec(vm, std::string("1 2 ") + word + " 3"), FICL_ERROR);
        ASSERT_FALSE(printed.empty());
        EXPECT_EQ(printed.back(),
                  "Error: " + std::string(word) + ": this word needs a design window");
        EXPECT_EQ(stackDepth(vm), 0);
    }
    EXPECT_EQ(ficlExec(vm, "accept_mil 2 accept_mm 0.5"), FICL_OK);
    ASSERT_EQ(stackDepth(vm), 2);
    EXPECT_EQ(stackPopINT(vm), 50000);
    EXPECT_EQ(stackPopINT(vm), 5080);
    // Its dialog runs under the top commander.
    backend.AnswerDialog(kLengthDialog).SetText(kLengthField, "3").Press(msg_OK);
    EXPECT_EQ(ficlExec(vm, "dialog_dim"), FICL_OK);
    EXPECT_EQ(stackPopINT(vm), 7620);
    vmSetTextOut(vm, nullptr);
    sink = nullptr;
}

} // namespace
