// Tests of the bracket of one user action: what a committed edit posts, and an edit that fails
// inside the bracket leaving the board, the undo log and the Edit menu as before it. And of the
// bracket of a change that is not undoable: however it ends, the log is final and nothing posted.
#include "support/RecordFixture.h"

#include "design/CopperRecords.h"
#include "design/StFinalChange.h"
#include "design/StUndoableAction.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"
#include "platform/framework/LAction.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/LCommander.h"
#include "platform/framework/LMenu.h"
#include "platform/framework/UEventDispatcher.h"
#include "platform/headless/HeadlessSession.h"
#include "support/CapturedDiagnostics.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace recordtest;

constexpr ResIDT kEditMenu = 130;
constexpr int16_t kCutIndex = 4;

// A record whose undo is always refused, as a record whose web has gone refuses.
class RefusingRecord : public DoOp {
public:
    static void Do() { Save(std::unique_ptr<RefusingRecord>(new RefusingRecord)); }
    ~RefusingRecord() override { --alive; }
    void Undo() override { throw TvError("Pointer error"); }
    void DebugInfo() const override {}

    static inline int alive = 0;

private:
    RefusingRecord() { ++alive; }
};

// A commander that throws when the undo log withdraws its posted action, once told to refuse.
class RefusingCommander : public LCommander {
public:
    explicit RefusingCommander(LCommander& superCommander) : LCommander(&superCommander) {}
    bool ObeyCommand(CommandT command, void* ioParam) override {
        if (command == msg_PostAction && refusing) {
            throw TvError("The undoer refused");
        }
        return LCommander::ObeyCommand(command, ioParam);
    }

    bool refusing = false;
};

class StUndoableActionTest : public RecordTest {
protected:
    StUndoableActionTest() { app.MakeMenuBar(); }

    std::string UndoItemText() {
        LMenuBar::GetCurrentMenuBar()->UpdateMenus();
        LMenu* edit = LMenuBar::GetCurrentMenuBar()->FetchMenu(kEditMenu);
        return edit->GetItemText(edit->IndexFromCommand(cmd_Undo));
    }
    void ChooseUndo() { ASSERT_TRUE(UEventDispatcher::ChooseMenuItem(kEditMenu, 1)); }

    // A cut of the path's second trace and the discard of its loose end: two records.
    void CutSecondTrace() {
        OpCutTrace* cut = OpCutTrace::Do(TraceBetween(Layer(), 100, 0, 200, 100));
        OpDiscardPeg::Do(cut->Peg2(), Layer(), TheDesign());
    }
    // Runs the edit in a bracket, committing when the edit returns.
    void Bracket(const std::function<void()>& edit, int16_t index = kCutIndex) {
        StUndoableAction action(app, index);
        edit();
        action.Commit();
    }

    HeadlessSession session;
    LDocApplication app{"Test"};
};

TEST_F(StUndoableActionTest, ACommittedEditIsOneActionAndAnEmptyOneIsNone) {
    Path("{ 0 0 100 0 200 100 }");
    const std::string before = State();
    Bracket([&] {
        OpCutTrace* cut = OpCutTrace::Do(TraceBetween(Layer(), 100, 0, 200, 100));
        OpDiscardPeg::Do(cut->Peg2(), Layer(), TheDesign());
    });
    const std::string after = State();
    EXPECT_EQ(UndoItemText(), "Undo Cut");
    ChooseUndo();
    EXPECT_EQ(State(), before);
    ChooseUndo();
    EXPECT_EQ(State(), after);

    // An edit that files nothing posts nothing, and has ended the action before it.
    Bracket([] {});
    EXPECT_EQ(UndoItemText(), "Can't Undo");
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_EQ(State(), after);
}

TEST_F(StUndoableActionTest, AnActionPostedAlwaysIsOneUndoStepEvenWhenEmpty) {
    Path("{ 0 0 100 0 200 100 }");
    Bracket([&] {
        OpCutTrace* cut = OpCutTrace::Do(TraceBetween(Layer(), 100, 0, 200, 100));
        OpDiscardPeg::Do(cut->Peg2(), Layer(), TheDesign());
    });
    const std::string afterCut = State();

    {
        StUndoableAction action(app, kCutIndex, StUndoableAction::Posting::Always);
        action.Commit();
    }
    EXPECT_EQ(UndoItemText(), "Undo Cut");
    // Its undo changes nothing: the cut before it was made final by the bracket.
    ChooseUndo();
    EXPECT_EQ(State(), afterCut);
    EXPECT_EQ(UndoItemText(), "Redo Cut");
    ChooseUndo();
    EXPECT_EQ(State(), afterCut);

    // Left without Commit it posts nothing, as any bracket.
    { StUndoableAction action(app, kCutIndex, StUndoableAction::Posting::Always); }
    EXPECT_EQ(UndoItemText(), "Can't Undo");
}

TEST_F(StUndoableActionTest, AFailedEditLeavesTheBoardTheLogAndTheEditMenuAsBefore) {
    struct Case {
        const char* name;
        std::function<void()> edit;
    };
    const Case cases[] = {
        {"an error after several records",
         [this] {
             LayerPeg* bend = PegAt(Layer(), 100, 0);
             OpUnplantPeg::Do(bend);
             OpMovePeg::Do(bend, Peg(100 * kMil, 50 * kMil));
             OpPlantPeg::Do(bend, Layer());
             OpChangeOneTrace::Do(TraceBetween(Layer(), 0, 0, 100, 50), 15 * kMil, 0);
             OpCutTrace* cut = OpCutTrace::Do(TraceBetween(Layer(), 200, 100, 300, 100));
             OpDiscardPeg::Do(cut->Peg2(), Layer(), TheDesign());
             throw std::runtime_error("the edit failed");
         }},
        {"a record refusing its change after others",
         [this] {
             OpCutTrace::Do(TraceBetween(Layer(), 0, 0, 100, 0));
             // Not a bend of two traces.
             OpExtractPeg::Do(PegAt(Layer(), 300, 100), TheDesign(), nullptr);
         }},
        {"a path read that fails halfway",
         [this] {
             CStringToken token("{ 0 500 100 500 200 x }");
             ++token;
             PegWeb::ReadWebLeg(token, TheDesign(), 0, Layer(), 0, 0, nullptr);
         }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        board = std::make_unique<CopperBoard>();
        Path("{ 0 0 100 0 200 100 300 100 }");
        DoOp::FlushAll();
        const std::string before = State();
        const int32_t pegs = LayerPeg::Count();
        const int32_t traces = Trace::Count();
        const int32_t webs = PegWeb::Count();
        ASSERT_EQ(UndoItemText(), "Can't Undo");

        bool thrown = false;
        try {
            Bracket(testCase.edit);
        } catch (...) {
            thrown = true;
        }
        EXPECT_TRUE(thrown) << "the edit's own error passes on";
        EXPECT_EQ(State(), before);
        EXPECT_FALSE(DoOp::HasStuff());
        EXPECT_TRUE(DoOp::UndoList().empty());
        EXPECT_TRUE(DoOp::RedoList().empty());
        EXPECT_EQ(UndoItemText(), "Can't Undo");
        EXPECT_EQ(LayerPeg::Count(), pegs) << "what the edit made is freed";
        EXPECT_EQ(Trace::Count(), traces);
        EXPECT_EQ(PegWeb::Count(), webs);

        // The next action undoes and redoes only itself: nothing of the failed edit is replayed.
        Bracket([&] { OpChangeOneTrace::Do(TraceBetween(Layer(), 0, 0, 100, 0), 30 * kMil, 0); },
                1);
        const std::string after = State();
        ChooseUndo();
        EXPECT_EQ(State(), before);
        ChooseUndo();
        EXPECT_EQ(State(), after);
        DoOp::FlushAll();
    }
}

TEST_F(StUndoableActionTest, LeavingWithoutCommitTakesTheEditBack) {
    Path("{ 0 0 100 0 200 100 }");
    const std::string before = State();
    {
        StUndoableAction action(app, kCutIndex);
        OpCutTrace::Do(TraceBetween(Layer(), 0, 0, 100, 0));
    }
    EXPECT_EQ(State(), before);
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_EQ(UndoItemText(), "Can't Undo");
}

TEST_F(StUndoableActionTest, AnAbandonedEditIsTakenBackAtOnceAndPostsNothing) {
    Path("{ 0 0 100 0 200 100 }");
    const std::string before = State();
    const int32_t pegs = LayerPeg::Count();
    {
        StUndoableAction action(app, kCutIndex);
        CutSecondTrace();
        action.Abandon();
        // Taken back before the scope ends, and only once.
        EXPECT_EQ(State(), before);
        EXPECT_FALSE(DoOp::HasStuff());
    }
    EXPECT_EQ(State(), before);
    EXPECT_EQ(LayerPeg::Count(), pegs);
    EXPECT_TRUE(DoOp::UndoList().empty());
    EXPECT_TRUE(DoOp::RedoList().empty());
    EXPECT_EQ(UndoItemText(), "Can't Undo");

    // The next action undoes and redoes only itself.
    Bracket([&] { CutSecondTrace(); });
    const std::string after = State();
    ChooseUndo();
    EXPECT_EQ(State(), before);
    ChooseUndo();
    EXPECT_EQ(State(), after);
}

TEST_F(StUndoableActionTest, ARecordRefusingItsUndoStopsTheTakeBackButNotTheCaller) {
    Path("{ 0 0 100 0 200 100 }");
    const int32_t width = TraceBetween(Layer(), 100, 0, 200, 100)->GetWidth();
    CapturedDiagnostics diagnostics;
    EXPECT_THROW(Bracket([&] {
                     OpChangeOneTrace::Do(TraceBetween(Layer(), 0, 0, 100, 0), 30 * kMil, 0);
                     RefusingRecord::Do();
                     OpChangeOneTrace::Do(TraceBetween(Layer(), 100, 0, 200, 100), 40 * kMil, 0);
                     throw std::runtime_error("the edit failed");
                 }),
                 std::runtime_error);
    EXPECT_EQ(diagnostics.Text(), "A failed edit could not be taken back whole: Pointer error\n");
    // What was undone before the refusal is back; the rest stays, final.
    EXPECT_EQ(TraceBetween(Layer(), 100, 0, 200, 100)->GetWidth(), width);
    EXPECT_EQ(TraceBetween(Layer(), 0, 0, 100, 0)->GetWidth(), 30 * kMil);
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_TRUE(DoOp::UndoList().empty());
    EXPECT_EQ(RefusingRecord::alive, 0);
    EXPECT_EQ(UndoItemText(), "Can't Undo");
}

TEST_F(StUndoableActionTest, AFinalChangeLeavesNothingToUndoHoweverItEnds) {
    struct Case {
        const char* name;
        bool fails;
    };
    const Case cases[] = {
        {"a change that returns", false},
        {"a change that throws", true},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        board = std::make_unique<CopperBoard>();
        Path("{ 0 0 100 0 200 100 }");
        DoOp::FlushAll();
        Bracket([&] { OpChangeOneTrace::Do(TraceBetween(Layer(), 0, 0, 100, 0), 30 * kMil, 0); },
                1);
        // Filed outside a bracket, so part of the last action until the change makes it final.
        OpChangeOneTrace::Do(TraceBetween(Layer(), 100, 0, 200, 100), 40 * kMil, 0);
        ASSERT_NE(UndoItemText(), "Can't Undo");
        const int32_t pegs = LayerPeg::Count();
        const int32_t traces = Trace::Count();

        std::string made;
        bool thrown = false;
        try {
            const StFinalChange change;
            EXPECT_TRUE(DoOp::UndoList().empty()) << "the last action is final";
            EXPECT_EQ(UndoItemText(), "Can't Undo");
            OpCutTrace* cut = OpCutTrace::Do(TraceBetween(Layer(), 100, 0, 200, 100));
            OpDiscardPeg::Do(cut->Peg2(), Layer(), TheDesign());
            made = State();
            if (testCase.fails) {
                throw std::runtime_error("the change failed");
            }
        } catch (const std::runtime_error&) {
            thrown = true;
        }
        EXPECT_EQ(thrown, testCase.fails);
        // Nothing is taken back, the last action's width included, and nothing is left to undo.
        EXPECT_EQ(State(), made);
        EXPECT_EQ(TraceBetween(Layer(), 0, 0, 100, 0)->GetWidth(), 30 * kMil);
        EXPECT_FALSE(DoOp::HasStuff());
        EXPECT_TRUE(DoOp::UndoList().empty());
        EXPECT_TRUE(DoOp::RedoList().empty());
        EXPECT_EQ(UndoItemText(), "Can't Undo");
        EXPECT_EQ(LayerPeg::Count(), pegs - 1) << "the flushed records freed what they took out";
        EXPECT_EQ(Trace::Count(), traces - 1);
    }
}

TEST_F(StUndoableActionTest, AFinalChangeReportsAFlushThatFailsOnItsWayOut) {
    Path("{ 0 0 100 0 200 100 }");
    RefusingCommander target(app);
    ASSERT_TRUE(LCommander::SwitchTarget(&target));
    CapturedDiagnostics diagnostics;
    // The change's own error passes on; the failed flush does not replace it.
    EXPECT_THROW(
        {
            const StFinalChange change;
            OpChangeOneTrace::Do(TraceBetween(Layer(), 0, 0, 100, 0), 30 * kMil, 0);
            target.refusing = true;
            throw std::runtime_error("the change failed");
        },
        std::runtime_error);
    EXPECT_EQ(diagnostics.Text(),
              "A change could not make the undo log final: The undoer refused\n");
    target.refusing = false;
    DoOp::FlushAll();
}

} // namespace
