// Submenus: menus that hang from an item of another menu. They live in the menu bar beside its
// menus, are found, updated and chosen like them, and are not shown in the bar itself.
#include "platform/framework/LApplication.h"
#include "platform/framework/LMenu.h"
#include "platform/framework/UEventDispatcher.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr ResIDT kFileMenu = 129;
constexpr ResIDT kRecentMenu = 147;
constexpr CommandT kRecentBase = 1117;

// Enables the first two entries of the submenu and records what it is told to do.
class RecentHandler : public LCommander {
public:
    explicit RecentHandler(LCommander* super) : LCommander(super) {}
    bool ObeyCommand(CommandT command, void* ioParam) override {
        if (command > kRecentBase && command <= kRecentBase + 2) {
            obeyed.push_back(command);
            return true;
        }
        return LCommander::ObeyCommand(command, ioParam);
    }
    void FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, uint16_t& mark,
                           std::string& name) override {
        if (command > kRecentBase && command <= kRecentBase + 2) {
            enabled = true;
            name = command == kRecentBase + 2 ? "renamed.tav" : "";
            return;
        }
        LCommander::FindCommandStatus(command, enabled, usesMark, mark, name);
    }
    std::vector<CommandT> obeyed;
};

class SubMenuTest : public ::testing::Test {
protected:
    SubMenuTest() {
        app.MakeMenuBar();
        handler = new RecentHandler(&app);
        LCommander::SwitchTarget(handler);
        recent = new LMenu(kRecentMenu);
        recent->AppendCommand("a.tav", kRecentBase + 1);
        recent->AppendCommand("b.tav", kRecentBase + 2);
        recent->AppendCommand("c.tav", kRecentBase + 3);
        recent->SetItemKey(1, 'K', cmdKey | optionKey);
        app.GetMenuBar()->InstallMenu(recent, LMenuBar::kHierarchical);
    }

    HeadlessSession session;
    LDocApplication app{"Test"};
    RecentHandler* handler = nullptr;
    LMenu* recent = nullptr;
};

TEST_F(SubMenuTest, TheFileMenusOpenRecentItemNamesItsSubmenu) {
    LMenu* file = app.GetMenuBar()->FetchMenu(kFileMenu);
    ASSERT_NE(file, nullptr);
    const int16_t item = file->IndexFromCommand(kRecentBase);
    ASSERT_GT(item, 0);
    EXPECT_EQ(file->GetItemText(item), "Open Recent");
    EXPECT_EQ(file->GetItemSubMenu(item), kRecentMenu);
    EXPECT_EQ(file->GetItemSubMenu(file->IndexFromCommand(cmd_Open)), 0);
    // The resource of the submenu exists and starts empty: its items come from the list.
    ASSERT_NE(FindMenuResource(kRecentMenu), nullptr);
    EXPECT_TRUE(FindMenuResource(kRecentMenu)->items.empty());
}

TEST_F(SubMenuTest, ASubmenuIsFoundButNotShownInTheBar) {
    LMenuBar* bar = app.GetMenuBar();
    EXPECT_EQ(bar->FetchMenu(kRecentMenu), recent);
    const std::vector<LMenu*>& shown = bar->GetMenus();
    EXPECT_EQ(std::find(shown.begin(), shown.end(), recent), shown.end());
    EXPECT_EQ(bar->GetSubMenus(), std::vector<LMenu*>{recent});
    // Installed twice, it is there once.
    bar->InstallMenu(recent, LMenuBar::kHierarchical);
    bar->InstallMenu(recent);
    EXPECT_EQ(bar->GetSubMenus().size(), 1U);
    EXPECT_EQ(std::find(shown.begin(), shown.end(), recent), shown.end());
    // Taken out, it is no longer found; the test deletes what it took.
    bar->RemoveMenu(recent);
    EXPECT_EQ(bar->FetchMenu(kRecentMenu), nullptr);
    EXPECT_TRUE(bar->GetSubMenus().empty());
    delete recent;
}

TEST_F(SubMenuTest, UpdatingTheMenusAsksAboutTheSubmenusItems) {
    app.GetMenuBar()->UpdateMenus();
    EXPECT_TRUE(recent->IsItemEnabled(1));
    EXPECT_TRUE(recent->IsItemEnabled(2));
    EXPECT_FALSE(recent->IsItemEnabled(3));
    EXPECT_EQ(recent->GetItemText(1), "a.tav");
    EXPECT_EQ(recent->GetItemText(2), "renamed.tav");
}

TEST_F(SubMenuTest, ChoicesAndKeysReachASubmenusItems) {
    struct Case {
        const char* name;
        int16_t item;
        bool chosen;
    };
    const Case cases[] = {
        {"an enabled entry", 2, true},
        {"a disabled entry", 3, false},
        {"past the last entry", 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handler->obeyed.clear();
        EXPECT_EQ(UEventDispatcher::ChooseMenuItem(kRecentMenu, c.item), c.chosen);
        EXPECT_EQ(handler->obeyed.size(), c.chosen ? 1U : 0U);
    }
    ResIDT menuID = 0;
    int16_t item = 0;
    EXPECT_EQ(app.GetMenuBar()->FindKeyCommand('k', cmdKey | optionKey, menuID, item),
              kRecentBase + 1);
    EXPECT_EQ(menuID, kRecentMenu);
    EXPECT_EQ(item, 1);
}

} // namespace
