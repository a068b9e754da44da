// Tests of the Window menu: its window items and their keys, the separator after its own items,
// and the attachment that checks the front window and brings a chosen window to the front.
#include "app/CWindowMenu.h"

#include "platform/framework/LApplication.h"
#include "platform/framework/LMenu.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/UDesktop.h"
#include "platform/framework/UEventDispatcher.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CWindowMenuTest : public ::testing::Test {
protected:
    CWindowMenuTest() { app.MakeMenuBar(); }
    ~CWindowMenuTest() override {
        for (LWindow* window : windows) {
            delete window;
        }
        // The menu goes with the application's menu bar.
        gWindowMenu = nullptr;
    }

    LWindow* NewWindow(const std::string& title) {
        const int32_t left = 20 + 10 * static_cast<int32_t>(windows.size());
        auto* window = new LWindow(Rect{left, 60, left + 300, 260}, title, &app);
        window->Show();
        window->Select();
        windows.push_back(window);
        return window;
    }
    void Delete(LWindow* window) {
        std::erase(windows, window);
        delete window;
    }
    // The window items: text and key, "" for an item without a key.
    std::vector<std::string> Items(const CWindowMenu& menu) {
        std::vector<std::string> items;
        for (int16_t item = menu.FixedCount() + 1; item <= menu.CountItems(); ++item) {
            const char key = menu.GetItemKey(item);
            items.push_back(menu.GetItemText(item) + (key != 0 ? std::string(" ^") + key : ""));
            if (key != 0) {
                EXPECT_EQ(menu.GetItemKeyModifiers(item), cmdKey | optionKey) << item;
            }
        }
        return items;
    }

    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    LDocApplication app{"Test"};
    std::vector<LWindow*> windows;
};

TEST_F(CWindowMenuTest, TenWindowsHaveNineKeysAndClosingTheFirstGivesTheTenthTheNinth) {
    CWindowMenu menu(CWindowMenu::kMenuID);
    ASSERT_EQ(menu.CountItems(), 0);
    for (int n = 1; n <= 10; ++n) {
        menu.InsertWindow(NewWindow("D" + std::to_string(n)));
    }
    // Without items of its own the menu has no separator.
    EXPECT_EQ(menu.FixedCount(), 0);
    const std::vector<std::string> ten{"D1 ^1", "D2 ^2", "D3 ^3", "D4 ^4", "D5 ^5",
                                       "D6 ^6", "D7 ^7", "D8 ^8", "D9 ^9", "D10"};
    EXPECT_EQ(Items(menu), ten);
    EXPECT_EQ(menu.WindowToMenuItem(windows[9]), 10);
    EXPECT_EQ(menu.MenuItemToWindow(10), windows[9]);
    EXPECT_EQ(menu.MenuItemToWindow(11), nullptr);
    EXPECT_EQ(menu.MenuItemToWindow(0), nullptr);

    menu.RemoveWindow(windows[0]);
    const std::vector<std::string> nine{"D2 ^1", "D3 ^2", "D4 ^3", "D5 ^4", "D6 ^5",
                                        "D7 ^6", "D8 ^7", "D9 ^8", "D10 ^9"};
    EXPECT_EQ(Items(menu), nine);
    EXPECT_EQ(menu.WindowToMenuItem(windows[0]), 0);
    // A window that is not listed is left alone.
    menu.RemoveWindow(windows[0]);
    EXPECT_EQ(Items(menu), nine);
}

TEST_F(CWindowMenuTest, TheSeparatorAfterTheMenusOwnItemsGoesWithTheLastWindow) {
    CWindowMenu menu(CWindowMenu::kMenuID);
    menu.AppendCommand("Minimise", 1234);
    LWindow* a = NewWindow("A");
    LWindow* b = NewWindow("B");
    menu.InsertWindow(a);
    menu.InsertWindow(b);
    EXPECT_EQ(menu.FixedCount(), 2);
    ASSERT_EQ(menu.CountItems(), 4);
    EXPECT_TRUE(menu.IsSeparator(2));
    EXPECT_FALSE(menu.IsItemEnabled(2));
    EXPECT_EQ(menu.WindowToMenuItem(a), 3);
    EXPECT_EQ(Items(menu), (std::vector<std::string>{"A ^1", "B ^2"}));

    menu.RemoveWindow(a);
    EXPECT_EQ(menu.CountItems(), 3);
    menu.RemoveWindow(b);
    EXPECT_EQ(menu.CountItems(), 1);
    EXPECT_EQ(menu.GetItemText(1), "Minimise");
    EXPECT_EQ(menu.FixedCount(), 1);
    // Listing a window again brings the separator back.
    menu.InsertWindow(b);
    EXPECT_EQ(menu.CountItems(), 3);
    EXPECT_TRUE(menu.IsSeparator(2));
    EXPECT_EQ(Items(menu), (std::vector<std::string>{"B ^1"}));
}

TEST_F(CWindowMenuTest, ARetitledWindowKeepsItsPlaceAndOneListedAgainGoesLast) {
    CWindowMenu menu(CWindowMenu::kMenuID);
    LWindow* a = NewWindow("untitled");
    LWindow* b = NewWindow("untitled 2");
    menu.InsertWindow(a);
    menu.InsertWindow(b);
    a->SetDescriptor("board.tav");
    menu.InsertWindow(a);
    EXPECT_EQ(Items(menu), (std::vector<std::string>{"board.tav ^1", "untitled 2 ^2"}));
    // Saved under a new name: taken out and listed again, it goes last with its new title.
    menu.RemoveWindow(a);
    a->SetDescriptor("renamed.tav");
    menu.InsertWindow(a);
    EXPECT_EQ(Items(menu), (std::vector<std::string>{"untitled 2 ^1", "renamed.tav ^2"}));
}

TEST_F(CWindowMenuTest, TheFrontWindowIsCheckedAndChoosingAnItemBringsItsWindowToTheFront) {
    InstallWindowMenu(app);
    ASSERT_NE(gWindowMenu, nullptr);
    EXPECT_EQ(LMenuBar::GetCurrentMenuBar()->FetchMenu(CWindowMenu::kMenuID), gWindowMenu);
    LWindow* a = NewWindow("A");
    LWindow* b = NewWindow("B");
    gWindowMenu->InsertWindow(a);
    gWindowMenu->InsertWindow(b);
    LCommander::SwitchTarget(b);
    ASSERT_EQ(UDesktop::FetchTopRegular(), b);

    auto status = [&](int16_t item, uint16_t& mark) {
        bool enabled = false;
        bool usesMark = false;
        mark = 0xFFFF;
        std::string name;
        LCommander::GetTarget()->ProcessCommandStatus(SyntheticCommand(CWindowMenu::kMenuID, item),
                                                      enabled, usesMark, mark, name);
        EXPECT_TRUE(enabled) << item;
        EXPECT_TRUE(usesMark) << item;
    };
    uint16_t markA = 0;
    uint16_t markB = 0;
    status(1, markA);
    status(2, markB);
    EXPECT_EQ(markA, 0);
    EXPECT_EQ(markB, kCheckMarkChar);

    EXPECT_TRUE(UEventDispatcher::ChooseMenuItem(CWindowMenu::kMenuID, 1));
    EXPECT_EQ(UDesktop::FetchTopRegular(), a);
    status(1, markA);
    status(2, markB);
    EXPECT_EQ(markA, kCheckMarkChar);
    EXPECT_EQ(markB, 0);

    // A hidden window is not brought forward; the choice is still the menu's.
    b->Hide();
    EXPECT_TRUE(UEventDispatcher::ChooseMenuItem(CWindowMenu::kMenuID, 2));
    EXPECT_EQ(UDesktop::FetchTopRegular(), a);
    EXPECT_FALSE(b->IsVisible());

    // Ctrl+Alt+1 is the first window's key.
    b->Show();
    b->Select();
    backend.KeyDown('1', cmdKey | optionKey);
    backend.RunPending();
    EXPECT_EQ(UDesktop::FetchTopRegular(), a);

    // A window deleted without being unlisted is never touched: its item does nothing.
    Delete(b);
    UEventDispatcher::ChooseMenuItem(CWindowMenu::kMenuID, 2);
    EXPECT_EQ(UDesktop::FetchTopRegular(), a);
    gWindowMenu->RemoveWindow(b);
    gWindowMenu->RemoveWindow(a);
    EXPECT_EQ(gWindowMenu->CountItems(), 0);
}

} // namespace
