// The standard controls: clicks that count only when released inside, check boxes, bevel buttons
// (push, toggle, sticky in a radio group, popup), tabs, and the value range.
#include "platform/framework/Controls.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/Layout.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Records (message, value) pairs; group messages carry the control, recorded by its pane id.
class Listener : public LListener {
public:
    // Group messages carry the control itself, so they are recorded by pane id. Any other
    // message's ioParam is read as a pointer to an int32 value. A null ioParam is recorded as -1,
    // so a message without a value is still counted.
    void ListenToMessage(MessageT message, void* ioParam) override {
        if (message == kGroupMessage) {
            heard.emplace_back(message, static_cast<LControl*>(ioParam)->GetPaneID());
            return;
        }
        heard.emplace_back(message, ioParam != nullptr ? *static_cast<int32_t*>(ioParam) : -1);
    }
    // The radio group in the layout below broadcasts this message, so the tests expect pairs such
    // as {203, 3001}.
    static constexpr MessageT kGroupMessage = 203;
    std::vector<std::pair<MessageT, int32_t>> heard;
};

using Heard = std::vector<std::pair<MessageT, int32_t>>;

// The message equals the pane id, so each bevel's broadcasts are recorded under its own id.
LayoutPane Bevel(PaneIDT id, Rect frame, FourCharCode kind) {
    return {.classID = FourCC("bbut"), .paneID = id, .frame = frame, .message = id, .kind = kind};
}

class ControlsTest : public ::testing::Test {
protected:
    ControlsTest() {
        // The layout must be registered under 160 before CreateWindow(160) builds the window from
        // it. The popup bevel starts at value 1 and the tabs pane carries three items, which the
        // popup and tab tests rely on.
        RegisterLayout(
            {160,
             {.classID = FourCC("wind"),
              .frame = {0, 0, 400, 300},
              .children = {
                  {.classID = FourCC("pbut"), .paneID = 1, .frame = {0, 0, 50, 20}, .message = 1},
                  {.classID = FourCC("cbox"), .paneID = 2, .frame = {0, 30, 50, 50}, .message = 2},
                  Bevel(3, {0, 60, 30, 90}, LBevelButton::kindToggle),
                  {.classID = FourCC("rgpv"),
                   .paneID = 4,
                   .frame = {100, 0, 200, 40},
                   .message = Listener::kGroupMessage,
                   .children = {Bevel(3000, {0, 0, 30, 30}, LBevelButton::kindSticky),
                                Bevel(3001, {30, 0, 60, 30}, LBevelButton::kindSticky)}},
                  {.classID = FourCC("bbut"),
                   .paneID = 1104,
                   .frame = {100, 60, 200, 80},
                   .message = 1104,
                   .value = 1,
                   .items = {"Top", "Bottom"}},
                  {.classID = FourCC("tabs"),
                   .paneID = 5,
                   .frame = {0, 200, 300, 220},
                   .message = 5,
                   .items = {"Pins", "Parts", "Nets"}},
              }}});
        window = LWindow::CreateWindow(160, &app);
        // Only panes that are broadcasters get the listener; dynamic_cast yields null for any
        // other pane. The group's id 4 is included so its group message is heard alongside the
        // sticky bevels' own values.
        for (PaneIDT id : {1, 2, 3, 4, 3000, 3001, 1104, 5}) {
            if (auto* broadcaster = dynamic_cast<LBroadcaster*>(window->FindPaneByID(id))) {
                broadcaster->AddListener(&listener);
            }
        }
    }
    // The fixture owns the window built from the layout and deletes it when each test ends.
    ~ControlsTest() override { delete window; }

    // The log is cleared first, so only this click's messages are returned. The pane's port frame
    // plus the offset gives a point inside it, which is turned into a global point for the
    // backend. RunPending then delivers the queued press and release before the log is read.
    Heard ClickOn(PaneIDT id, Point offset = {5, 5}) {
        listener.heard.clear();
        Rect frame;
        window->FindPaneByID(id)->CalcPortFrameRect(frame);
        backend.Click(
            HeadlessBackend::GlobalPoint(*window, {frame.left + offset.h, frame.top + offset.v}));
        backend.RunPending();
        return listener.heard;
    }

    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    LDocApplication app{"Test"};
    LWindow* window;
    Listener listener;
};

// A push button broadcasts value 0 when released inside it.
TEST_F(ControlsTest, AClickCountsOnlyWhenReleasedOverTheControl) {
    EXPECT_EQ(ClickOn(1), (Heard{{1, 0}}));
    listener.heard.clear();
    // Pressing, dragging away to {300, 250} and releasing there must broadcast nothing.
    backend.MouseDown({5, 5});
    backend.MouseMove({300, 250});
    backend.MouseUp({300, 250});
    backend.RunPending();
    EXPECT_TRUE(listener.heard.empty());
}

// Each click flips the value 0 to 1 to 0, and the new value is what gets broadcast.
TEST_F(ControlsTest, CheckBoxesAndToggleBevelsFlipTheirValue) {
    EXPECT_EQ(ClickOn(2), (Heard{{2, 1}}));
    EXPECT_EQ(ClickOn(2), (Heard{{2, 0}}));
    EXPECT_EQ(ClickOn(3), (Heard{{3, 1}}));
    EXPECT_EQ(ClickOn(3), (Heard{{3, 0}}));
}

TEST_F(ControlsTest, StickyBevelsInARadioGroupAreExclusive) {
    // As the palette's tool buttons: the new one turns on, the old one off, then the group tells.
    EXPECT_EQ(ClickOn(3000), (Heard{{3000, 1}, {203, 3000}}));
    // The order is the old button turning off, then the new one turning on, then the group's
    // message carrying the new button's pane id.
    EXPECT_EQ(ClickOn(3001), (Heard{{3000, 0}, {3001, 1}, {203, 3001}}));
    // Clicking the one that is on changes nothing.
    EXPECT_TRUE(ClickOn(3001).empty());
    // After the repeated click, the group still reports 3001 as its current radio.
    auto* group = dynamic_cast<LRadioGroupView*>(window->FindPaneByID(4));
    EXPECT_EQ(group->GetCurrentRadioID(), 3001);
}

TEST_F(ControlsTest, APopupBevelBroadcastsTheChosenItemAsItsValue) {
    // The scripted answer is the item chosen in the popup; choosing item 2 broadcasts 2 as the
    // value.
    backend.AnswerPopup(2);
    EXPECT_EQ(ClickOn(1104), (Heard{{1104, 2}}));
    // An answer of 0 leaves the value alone and broadcasts nothing.
    backend.AnswerPopup(0);
    EXPECT_TRUE(ClickOn(1104).empty());
    auto* popup = dynamic_cast<LBevelButton*>(window->FindPaneByID(1104));
    // A new menu handed to the button, with broadcasting stopped while it is filled.
    auto* menu = new LMenu(-12345, "");
    for (const char* name : {"Top", "Inner 1", "Inner 2", "Bottom"}) {
        menu->AppendCommand(name);
    }
    // Broadcasting is stopped so that replacing the menu and selecting item 4 send nothing. The
    // log was last cleared by the click just before, so the emptiness check covers only these
    // calls.
    popup->StopBroadcasting();
    popup->SetPopupMenu(menu);
    popup->SetCurrentMenuItem(4);
    popup->StartBroadcasting();
    EXPECT_TRUE(listener.heard.empty());
    backend.AnswerPopup(3);
    EXPECT_EQ(ClickOn(1104), (Heard{{1104, 3}}));
    // The button keeps the very menu object it was handed.
    EXPECT_EQ(popup->GetMenu(), menu);
}

TEST_F(ControlsTest, TabsChooseTheTabUnderTheClick) {
    // Offsets 250 and 150 fall on the third and second tabs; the chosen tab number is broadcast as
    // the value.
    EXPECT_EQ(ClickOn(5, {250, 5}), (Heard{{5, 3}}));
    EXPECT_EQ(ClickOn(5, {150, 5}), (Heard{{5, 2}}));
    auto* tabs = dynamic_cast<LControl*>(window->FindPaneByID(5));
    // A value past the last tab is held to 3, the number of tabs.
    tabs->SetValue(9);
    EXPECT_EQ(tabs->GetValue(), 3);
}

} // namespace

// The tabs start at value 1. Disabling the nonexistent tab 9 is accepted without effect, and tabs
// 0 and 4 report disabled because they do not exist.
TEST_F(ControlsTest, ADisabledTabRefusesClicksButNotTheProgram) {
    auto* tabs = dynamic_cast<LTabsControl*>(window->FindPaneByID(5));
    tabs->SetTabEnabled(2, false);
    tabs->SetTabEnabled(3, false);
    tabs->SetTabEnabled(9, false);
    EXPECT_TRUE(tabs->IsTabEnabled(1));
    EXPECT_FALSE(tabs->IsTabEnabled(2));
    EXPECT_FALSE(tabs->IsTabEnabled(0)) << "no such tab";
    EXPECT_FALSE(tabs->IsTabEnabled(4)) << "no such tab";
    // A click on disabled tab 3 leaves the value at 1 and broadcasts nothing.
    EXPECT_EQ(ClickOn(5, {250, 5}), Heard{}) << "a click on a disabled tab chooses nothing";
    EXPECT_EQ(tabs->GetValue(), 1);
    // SetValue bypasses the enabled check, so the program can still select a disabled tab.
    tabs->SetValue(3);
    EXPECT_EQ(tabs->GetValue(), 3) << "the program may still choose it";
    // Once tab 2 is re-enabled, a click on it is accepted again.
    tabs->SetTabEnabled(2, true);
    EXPECT_EQ(ClickOn(5, {150, 5}), (Heard{{5, 2}}));
}
