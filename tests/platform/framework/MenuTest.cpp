// The menu model: key equivalents and their lookup, synthetic commands, menu status from the
// commander chain, and menu choices.
#include "platform/framework/LApplication.h"
#include "platform/framework/LMenu.h"
#include "platform/framework/UEventDispatcher.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A commander that obeys and enables a set of commands, marking one.
class Handler : public LCommander {
public:
    explicit Handler(LCommander* super) : LCommander(super) {}
    // Records Save, Save As, kToggle and every negative command, and reports them handled. The
    // tests read obeyed to see exactly which commands reached the target; anything else goes on up
    // the chain.
    bool ObeyCommand(CommandT command, void* ioParam) override {
        if (command == cmd_Save || command == cmd_SaveAs || command == kToggle || command < 0) {
            obeyed.push_back(command);
            return true;
        }
        return LCommander::ObeyCommand(command, ioParam);
    }
    void FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, uint16_t& mark,
                           std::string& name) override {
        // Enables the same commands it obeys. Everything else is left to the chain above, which in
        // these tests leaves Revert disabled.
        if (command == cmd_Save || command == cmd_SaveAs || command < 0) {
            enabled = true;
            return;
        }
        // The toggle is marked with a check only while toggled is true, so a change shows at the
        // next UpdateMenus and not before.
        if (command == kToggle) {
            enabled = true;
            usesMark = true;
            mark = toggled ? kCheckMarkChar : 0;
            return;
        }
        LCommander::FindCommandStatus(command, enabled, usesMark, mark, name);
    }
    static constexpr CommandT kToggle = 1001;
    std::vector<CommandT> obeyed;
    bool toggled = true;
};

class MenuTest : public ::testing::Test {
protected:
    // The menu bar must exist before the View menu is installed, and the handler is made the
    // target so key equivalents and menu choices reach it first. In View menu 150, item 1 carries
    // kToggle with Ctrl-Option-G. Item 2 has no command and Ctrl-Option-1, so it answers with its
    // synthetic command.
    MenuTest() {
        app.MakeMenuBar();
        handler = new Handler(&app);
        LCommander::SwitchTarget(handler);
        auto* view = new LMenu(150, "View");
        view->AppendCommand("Show Grid", Handler::kToggle);
        view->SetItemKey(1, 'G', cmdKey | optionKey);
        view->AppendCommand("25 mil");
        view->SetItemKey(2, '1', cmdKey | optionKey);
        app.GetMenuBar()->InstallMenu(view);
    }

    // Members are built in declaration order, so the session exists before backend is bound to it
    // and before app is built, and it outlives both.
    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    LDocApplication app{"Test"};
    Handler* handler;
};

TEST_F(MenuTest, KeyEquivalentsRunTheirMenuItemsCommand) {
    struct Case {
        const char* name;
        uint8_t charCode;
        uint16_t modifiers;
        std::vector<CommandT> obeyed;
        int beeps;
    };
    // The 'p' case expects a beep and no command: the key matches an item that the chain leaves
    // disabled. A Ctrl key that no item matches is neither obeyed as a command nor beeped at.
    const Case cases[] = {
        {"Ctrl-S saves", 's', cmdKey, {cmd_Save}, 0},
        {"upper case is the same key", 'S', cmdKey, {cmd_Save}, 0},
        {"Ctrl-Shift-S is Save As", 'S', cmdKey | shiftKey, {cmd_SaveAs}, 0},
        {"two modifiers", 'g', cmdKey | optionKey, {Handler::kToggle}, 0},
        {"an item without a command sends its synthetic command",
         '1',
         cmdKey | optionKey,
         {SyntheticCommand(150, 2)},
         0},
        {"a disabled item beeps", 'p', cmdKey, {}, 1},
        {"no such key goes to the target as a key", 'k', cmdKey, {}, 0},
        {"without Ctrl a letter is no equivalent", 's', 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handler->obeyed.clear();
        // Beeps are counted as a difference so those of earlier cases do not count.
        int beepsBefore = backend.BeepCount();
        backend.KeyDown(c.charCode, c.modifiers);
        // KeyDown only queues the event; RunPending dispatches it through the menu bar's key
        // lookup.
        backend.RunPending();
        EXPECT_EQ(handler->obeyed, c.obeyed);
        EXPECT_EQ(backend.BeepCount() - beepsBefore, c.beeps);
    }
}

TEST_F(MenuTest, SyntheticCommandsCarryTheMenuAndItem) {
    ResIDT menuID = 0;
    int16_t item = 0;
    ASSERT_TRUE(IsSyntheticCommand(SyntheticCommand(150, 7), menuID, item));
    EXPECT_EQ(menuID, 150);
    EXPECT_EQ(item, 7);
    // The negative answers of modeless dialogs are not menu commands.
    EXPECT_FALSE(IsSyntheticCommand(-2019, menuID, item));
    EXPECT_FALSE(IsSyntheticCommand(5, menuID, item));
    LMenu* view = app.GetMenuBar()->FetchMenu(150);
    // An item without a command is found by its synthetic command, one with a command by that
    // command.
    EXPECT_EQ(view->IndexFromCommand(SyntheticCommand(150, 2)), 2);
    EXPECT_EQ(view->IndexFromCommand(Handler::kToggle), 1);
}

TEST_F(MenuTest, UpdatingTheMenusAsksTheChainForEnablingAndMarks) {
    LMenuBar* bar = app.GetMenuBar();
    bar->UpdateMenus();
    LMenu* file = bar->FetchMenu(129);
    LMenu* view = bar->FetchMenu(150);
    // Save is enabled by the handler and New by the chain above it, while Revert is enabled by no
    // one.
    EXPECT_TRUE(file->IsItemEnabled(file->IndexFromCommand(cmd_Save)));
    EXPECT_TRUE(file->IsItemEnabled(file->IndexFromCommand(cmd_New)));
    EXPECT_FALSE(file->IsItemEnabled(file->IndexFromCommand(cmd_Revert)));
    EXPECT_EQ(view->GetItemMark(1), kCheckMarkChar);
    handler->toggled = false;
    bar->UpdateMenus();
    EXPECT_EQ(view->GetItemMark(1), 0);
}

TEST_F(MenuTest, ChoosingAnItemSendsItsCommandOnlyWhenEnabled) {
    // Only the first choice is sent: Revert is disabled and View has no item 9, so both return
    // false and only kToggle is recorded.
    EXPECT_TRUE(UEventDispatcher::ChooseMenuItem(150, 1));
    EXPECT_FALSE(UEventDispatcher::ChooseMenuItem(
        129, app.GetMenuBar()->FetchMenu(129)->IndexFromCommand(cmd_Revert)));
    EXPECT_FALSE(UEventDispatcher::ChooseMenuItem(150, 9));
    EXPECT_EQ(handler->obeyed, std::vector<CommandT>{Handler::kToggle});
}

// A separator takes an item number, here 2, and is never enabled. Items without a command take
// their synthetic command from their current index. After RemoveItem(3), "Board B" is item 3 and
// answers with SyntheticCommand(139, 3), and RemoveItem(9) past the end leaves the count at 3.
TEST_F(MenuTest, ItemsCanBeInsertedAndRemovedWithTheirNumbersFollowing) {
    LMenu menu(139, "Window");
    menu.AppendCommand("Zoom", 2000);
    menu.AppendSeparator();
    menu.AppendCommand("Board A");
    menu.AppendCommand("Board B");
    EXPECT_TRUE(menu.IsSeparator(2));
    EXPECT_FALSE(menu.IsItemEnabled(2));
    EXPECT_EQ(menu.CommandFromIndex(4), SyntheticCommand(139, 4));
    menu.RemoveItem(3);
    EXPECT_EQ(menu.GetItemText(3), "Board B");
    EXPECT_EQ(menu.CommandFromIndex(3), SyntheticCommand(139, 3));
    menu.RemoveItem(9);
    EXPECT_EQ(menu.CountItems(), 3);
}

// The built-in bar 128 is built from its menu resources. A bar ID with no resource, 999 here,
// throws runtime_error.
TEST(MenuResourceTest, TheBuiltInMenuBarHasTheStandardCommands) {
    HeadlessSession session;
    LMenuBar bar(128);
    ResIDT menuID = 0;
    int16_t item = 0;
    struct Case {
        char key;
        uint16_t modifiers;
        CommandT command;
    };
    const Case cases[] = {{'N', cmdKey, cmd_New},   {'O', cmdKey, cmd_Open},
                          {'W', cmdKey, cmd_Close}, {'S', cmdKey, cmd_Save},
                          {'Q', cmdKey, cmd_Quit},  {'Z', cmdKey, cmd_Undo},
                          {'X', cmdKey, cmd_Cut},   {'C', cmdKey, cmd_Copy},
                          {'V', cmdKey, cmd_Paste}, {'A', cmdKey, cmd_SelectAll}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(bar.FindKeyCommand(static_cast<uint8_t>(c.key), c.modifiers, menuID, item),
                  c.command);
    }
    EXPECT_THROW(LMenuBar(999), std::runtime_error);
}

} // namespace
