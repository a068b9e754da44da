// The undoer: posting, replacing and withdrawing actions, the Undo command's toggle and the menu
// text taken from the action's string list item.
#include "platform/framework/LAction.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/UEventDispatcher.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An action whose change is one number: done adds one, undone takes it back. Like the design's
// action, it is posted after its change was made, with the already-done flag false.
class CountAction : public LAction {
public:
    CountAction(int16_t index, int& value, std::vector<std::string>& log)
        : LAction(300, index, false), mValue(value), mLog(log) {}
    ~CountAction() override { mLog.push_back("deleted"); }
    void Finalize() override { mLog.push_back("finalized"); }

protected:
    void RedoSelf() override {
        mLog.push_back("redo");
        ++mValue;
    }
    void UndoSelf() override {
        mLog.push_back("undo");
        --mValue;
    }

private:
    int& mValue;
    std::vector<std::string>& mLog;
};

std::string UndoItemText() {
    LMenu* edit = LMenuBar::GetCurrentMenuBar()->FetchMenu(130);
    return edit->GetItemText(edit->IndexFromCommand(cmd_Undo));
}

bool UndoItemEnabled() {
    LMenu* edit = LMenuBar::GetCurrentMenuBar()->FetchMenu(130);
    return edit->IsItemEnabled(edit->IndexFromCommand(cmd_Undo));
}

class UndoerTest : public ::testing::Test {
protected:
    UndoerTest() { app.MakeMenuBar(); }

    // The log outlives the application, whose undoer still finalizes its action.
    std::vector<std::string> log;
    int value = 0;
    HeadlessSession session;
    LDocApplication app{"Test"};
};

TEST_F(UndoerTest, UndoCommandTogglesBetweenUndoAndRedoWithTheActionsMenuText) {
    // Index 4 of string list 300 names cutting.
    LCommander::PostAnAction(new CountAction(4, value, log));
    // A not-done action is made done when posted (redo of nothing more for the design's action).
    EXPECT_EQ(value, 1);

    struct Step {
        const char* name;
        int valueAfter;
        const char* menuTextAfter;
    };
    const Step steps[] = {
        {"undo", 0, "Redo Cut"},
        {"redo", 1, "Undo Cut"},
        {"undo again", 0, "Redo Cut"},
    };
    LMenuBar::GetCurrentMenuBar()->UpdateMenus();
    EXPECT_EQ(UndoItemText(), "Undo Cut");
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(UEventDispatcher::ChooseMenuItem(130, 1));
        EXPECT_EQ(value, step.valueAfter);
        LMenuBar::GetCurrentMenuBar()->UpdateMenus();
        EXPECT_EQ(UndoItemText(), step.menuTextAfter);
        EXPECT_TRUE(UndoItemEnabled());
    }
}

TEST_F(UndoerTest, ANewActionFinalizesAndReplacesTheKeptOne) {
    LCommander::PostAnAction(new CountAction(4, value, log));
    log.clear();
    LCommander::PostAnAction(new CountAction(2, value, log));
    EXPECT_EQ(log, (std::vector<std::string>{"finalized", "deleted", "redo"}));
    LMenuBar::GetCurrentMenuBar()->UpdateMenus();
    EXPECT_EQ(UndoItemText(), "Undo Move");
}

TEST_F(UndoerTest, PostingNullWithdrawsTheActionAndDisablesUndo) {
    LCommander::PostAnAction(new CountAction(4, value, log));
    log.clear();
    LCommander::PostAnAction(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"finalized", "deleted"}));
    LMenuBar::GetCurrentMenuBar()->UpdateMenus();
    EXPECT_FALSE(UndoItemEnabled());
    EXPECT_EQ(UndoItemText(), "Can't Undo");
    EXPECT_FALSE(UEventDispatcher::ChooseMenuItem(130, 1));
    EXPECT_EQ(value, 1);
}

TEST_F(UndoerTest, AnActionThatIsNotPostableIsDoneAndDropped) {
    class OneShot : public CountAction {
    public:
        using CountAction::CountAction;
        bool IsPostable() const override { return false; }
    };
    LCommander::PostAnAction(new OneShot(4, value, log));
    EXPECT_EQ(value, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"redo", "finalized", "deleted"}));
    LMenuBar::GetCurrentMenuBar()->UpdateMenus();
    EXPECT_FALSE(UndoItemEnabled());
}

TEST_F(UndoerTest, TheUndoerGoesWithTheApplicationAndDeletesItsAction) {
    {
        LDocApplication other{"Other"};
        LCommander::PostAnAction(new CountAction(4, value, log));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"redo", "finalized", "deleted"}));
}

TEST_F(UndoerTest, ASecondUndoerNeverTakesAnActionTheFirstKeeps) {
    app.AddAttachment(new LUndoer);
    LCommander::PostAnAction(new CountAction(4, value, log));
    ASSERT_TRUE(UEventDispatcher::ChooseMenuItem(130, 1));
    EXPECT_EQ(value, 0);
    // Destroying the application finalizes and deletes the action exactly once.
}

TEST(UndoerWithoutApplicationTest, WithoutAnUndoerAPostedActionIsDoneAndDeleted) {
    HeadlessSession session;
    std::vector<std::string> log;
    int value = 0;
    LCommander::PostAnAction(new CountAction(4, value, log));
    EXPECT_EQ(value, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"redo", "finalized", "deleted"}));
}

} // namespace
