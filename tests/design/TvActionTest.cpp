// Tests of the undo bracket through the framework: the records of one user action are undone and
// redone as one step by the Edit menu's Undo command, named from string list 300, and the next
// bracket's flush ends them.
#include "support/RecordFixture.h"

#include "design/CopperRecords.h"
#include "design/StUndoableAction.h"
#include "platform/framework/LAction.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/LMenu.h"
#include "platform/framework/UEventDispatcher.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace recordtest;

constexpr ResIDT kEditMenu = 130;
constexpr int16_t kCutIndex = 4;

class TvActionTest : public RecordTest {
protected:
    TvActionTest() { app.MakeMenuBar(); }

    std::string UndoItemText() {
        LMenuBar::GetCurrentMenuBar()->UpdateMenus();
        LMenu* edit = LMenuBar::GetCurrentMenuBar()->FetchMenu(kEditMenu);
        return edit->GetItemText(edit->IndexFromCommand(cmd_Undo));
    }
    void ChooseUndo() { ASSERT_TRUE(UEventDispatcher::ChooseMenuItem(kEditMenu, 1)); }

    HeadlessSession session;
    LDocApplication app{"Test"};
};

TEST_F(TvActionTest, TheRecordsOfOneBracketAreUndoneAndRedoneAsOneAction) {
    Path("{ 0 0 100 0 200 100 300 100 }");
    const std::string before = State();

    // The bracket of one user action: flush, edit through records, post one action.
    {
        StUndoableAction action(app, kCutIndex);
        LayerPeg* bend = PegAt(Layer(), 100, 0);
        OpUnplantPeg::Do(bend);
        OpMovePeg::Do(bend, Peg(100 * kMil, 50 * kMil));
        OpPlantPeg::Do(bend, Layer());
        OpChangeOneTrace::Do(TraceBetween(Layer(), 0, 0, 100, 50), 15 * kMil, 5 * kMil);
        OpCutTrace* cut = OpCutTrace::Do(TraceBetween(Layer(), 200, 100, 300, 100));
        OpDiscardPeg::Do(cut->Peg2(), Layer(), TheDesign());
        ASSERT_TRUE(DoOp::HasStuff());
        action.Commit();
    }
    const std::string after = State();
    EXPECT_NE(after, before);
    EXPECT_EQ(UndoItemText(), "Undo Cut");

    ChooseUndo();
    EXPECT_EQ(State(), before);
    EXPECT_EQ(UndoItemText(), "Redo Cut");
    ChooseUndo();
    EXPECT_EQ(State(), after);
    ChooseUndo();
    EXPECT_EQ(State(), before);
    ChooseUndo();
    EXPECT_EQ(State(), after);

    // The next bracket's flush makes the action final and withdraws it.
    DoOp::FlushAll();
    EXPECT_EQ(UndoItemText(), "Can't Undo");
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_EQ(State(), after);
}

TEST_F(TvActionTest, RecordsFiledWithoutABracketAreUndoneWithTheLastAction) {
    Path("{ 0 0 100 0 200 0 }");
    const std::string before = State();
    {
        StUndoableAction action(app, 1);
        OpChangeOneTrace::Do(TraceBetween(Layer(), 0, 0, 100, 0), 20 * kMil, 0);
        action.Commit();
    }
    OpChangeOneTrace::Do(TraceBetween(Layer(), 100, 0, 200, 0), 30 * kMil, 0);
    EXPECT_EQ(UndoItemText(), "Undo Edit");
    ChooseUndo();
    EXPECT_EQ(State(), before);
}

TEST_F(TvActionTest, ABracketWhoseRecordsWentToTheSpecialListPostsNothing) {
    Path("{ 0 0 100 0 200 0 }");
    const std::string before = State();
    DoOp::SetSpecial(true);
    {
        StUndoableAction action(app, kCutIndex);
        OpCutTrace::Do(TraceBetween(Layer(), 100, 0, 200, 0));
        // The log still holds what was filed; only the undoer is not offered it.
        EXPECT_TRUE(DoOp::HasStuff());
        EXPECT_FALSE(DoOp::HasUndoable());
        action.Commit();
    }
    EXPECT_EQ(UndoItemText(), "Can't Undo");
    EXPECT_NE(State(), before);

    // Whoever turned special mode on takes the records back.
    DoOp::UndoSpecial();
    DoOp::SetSpecial(false);
    EXPECT_EQ(State(), before);
    EXPECT_TRUE(DoOp::SpecialList().empty());
}

} // namespace
