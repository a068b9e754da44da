// The tab group: Tab and Shift-Tab move the keyboard among the fields built inside it.
#include "platform/framework/LApplication.h"
#include "platform/framework/LDialogBox.h"
#include "platform/framework/LEditField.h"
#include "platform/framework/LTabGroup.h"
#include "platform/framework/Layout.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The layout ID and the pane IDs of the group and its three fields.
constexpr ResIDT kLayoutID = 30500;
constexpr PaneIDT kGroupID = FourCCId("TABG");
constexpr PaneIDT kFirstID = FourCCId("ITM1");
constexpr PaneIDT kSecondID = FourCCId("ITM2");
constexpr PaneIDT kThirdID = FourCCId("ITM3");

// An edit field 100 wide and 20 high at the given top; the fields' tops set their order in the
// group.
LayoutPane Field(PaneIDT paneID, int32_t top) {
    return {.classID = FourCC("etxt"), .paneID = paneID, .frame = {10, top, 110, top + 20}};
}

// A modal dialog whose three fields lie in a tab group that covers it.
LayoutResource TabbedDialog() {
    // The dialog is built hidden, so a test can hide a field before Show hands out the keyboard.
    return {kLayoutID,
            {.classID = FourCC("dlog"),
             .frame = {100, 100, 300, 240},
             .title = "Tabs",
             .flags = kLayoutHidden,
             .kind = kWindowModal,
             .children = {
                 {.classID = FourCC("tabg"),
                  .paneID = kGroupID,
                  .frame = {0, 0, 200, 140},
                  .children = {Field(kFirstID, 10), Field(kSecondID, 40), Field(kThirdID, 70)}},
                 {.classID = FourCC("pbut"),
                  .paneID = msg_OK,
                  .frame = {120, 100, 190, 120},
                  .title = "OK",
                  .message = msg_OK},
             }}};
}

class TabGroupTest : public ::testing::Test {
protected:
    TabGroupTest() { RegisterLayout(TabbedDialog()); }

    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    LDocApplication app{"Test"};
};

TEST_F(TabGroupTest, TabMovesAmongTheVisibleFieldsInOrderAndWraps) {
    struct Case {
        const char* name;
        bool hideSecond;
        std::vector<uint16_t> modifiers; // one Tab per entry
        std::vector<PaneIDT> targets;    // the field with the keyboard after each
    };
    // Tab from the third field wraps to the first, and Shift-Tab from the first wraps to the
    // third. A hidden second field is skipped both ways.
    const Case cases[] = {
        {"forwards", false, {0, 0, 0}, {kSecondID, kThirdID, kFirstID}},
        {"backwards", false, {shiftKey, shiftKey}, {kThirdID, kSecondID}},
        {"a hidden field is skipped", true, {0, 0, shiftKey}, {kThirdID, kFirstID, kThirdID}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens a new dialog, so the keyboard starts on the first field.
        StDialogHandler handler(kLayoutID, &app);
        LDialogBox* dialog = handler.GetDialog();
        if (c.hideSecond) {
            dialog->FindPaneByID(kSecondID)->Hide();
        }
        dialog->Show();
        ASSERT_EQ(LCommander::GetTarget(),
                  dynamic_cast<LEditField*>(dialog->FindPaneByID(kFirstID)))
            << "the first field of the group has the keyboard";
        for (size_t i = 0; i < c.modifiers.size(); ++i) {
            backend.KeyDown(SpecialKey::Tab, c.modifiers[i]);
            backend.RunPending();
            auto* field = dynamic_cast<LEditField*>(dialog->FindPaneByID(c.targets[i]));
            EXPECT_EQ(LCommander::GetTarget(), field) << "after Tab " << i + 1;
            // The field that receives the keyboard has its selection end at the end of its text.
            EXPECT_EQ(field->GetSelectionEnd(), field->GetDescriptor().size());
        }
    }
}

TEST_F(TabGroupTest, OtherKeysGoOnToTheFieldsAndTheDialog) {
    StDialogHandler handler(kLayoutID, &app);
    LDialogBox* dialog = handler.GetDialog();
    dialog->Show();
    // "12" goes to the first field, Tab moves on, and "3" goes to the second. Return passes
    // through the fields to the dialog, which answers msg_OK.
    backend.TypeText("12");
    backend.KeyDown(SpecialKey::Tab);
    backend.TypeText("3");
    backend.KeyDown(SpecialKey::Return);
    MessageT message = msg_Nothing;
    // DoDialog is repeated until the queued keys have all been handled and the OK message comes
    // back.
    while (message != msg_OK) {
        message = handler.DoDialog();
    }
    EXPECT_EQ(dialog->FindPaneByID(kFirstID)->GetDescriptor(), "12");
    EXPECT_EQ(dialog->FindPaneByID(kSecondID)->GetDescriptor(), "3");
}

} // namespace
