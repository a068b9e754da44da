// Dialog boxes: modal dialogs answered by a script (OK, Cancel, Return, Escape), scripts that do
// not fit the dialog, and modeless dialogs answering their super commander with the negative of
// their layout id.
#include "TestLayouts.h"

#include "platform/framework/Controls.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/LDialogBox.h"
#include "platform/framework/LEditField.h"
#include "platform/framework/UDesktop.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace testlayouts;

// Both ids name the same options dialog; only the modal one is registered with kWindowModal.
constexpr ResIDT kModalID = 2002;
constexpr ResIDT kModelessID = 2005;

// Runs the handler's loop as callers do, until OK or Cancel; returns every message seen.
std::vector<MessageT> RunUntilAnswered(StDialogHandler& handler) {
    // The loop has no bound of its own. It ends only on OK or Cancel, or when the headless backend
    // throws, as the failing-script tests expect.
    std::vector<MessageT> messages;
    for (;;) {
        MessageT message = handler.DoDialog();
        messages.push_back(message);
        if (message == msg_OK || message == msg_Cancel) {
            return messages;
        }
    }
}

class DialogTest : public ::testing::Test {
protected:
    // Both layouts are registered before any handler or window asks for them by id.
    DialogTest() {
        RegisterLayout(OptionsDialog(kModalID, kWindowModal));
        RegisterLayout(OptionsDialog(kModelessID));
    }

    // Members are constructed in order, so the headless session exists before the application and
    // is destroyed after it.
    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    LDocApplication app{"Test"};
};

TEST_F(DialogTest, ModalDialogAnsweredOkByScriptReturnsEachControlsMessage) {
    // The script is queued before the handler exists, and its steps are played as DoDialog runs.
    // Setting the text adds no message of its own, so the loop sees msg_Nothing, then the check
    // box's message, then OK.
    backend.AnswerDialog(kModalID).SetText(kFieldID, "25").SetValue(kBoxID, 1).Press(msg_OK);
    StDialogHandler handler(kModalID, &app);
    LDialogBox* dialog = handler.GetDialog();
    dialog->Show();

    EXPECT_EQ(RunUntilAnswered(handler), (std::vector<MessageT>{msg_Nothing, kBoxID, msg_OK}));
    EXPECT_EQ(dialog->FindPaneByID(kFieldID)->GetDescriptor(), "25");
    EXPECT_EQ(dialog->FindPaneByID(kBoxID)->GetValue(), 1);
    // Zero remaining answers shows the script was consumed completely.
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
}

TEST_F(DialogTest, ModalDialogAnsweredCancelByScript) {
    backend.AnswerDialog(kModalID).SetText(kFieldID, "99").Press(msg_Cancel);
    StDialogHandler handler(kModalID, &app);
    handler.GetDialog()->Show();
    EXPECT_EQ(RunUntilAnswered(handler).back(), msg_Cancel);
}

TEST_F(DialogTest, ReturnPressesOkAndEscapePressesCancel) {
    struct Case {
        const char* name;
        SpecialKey key;
        MessageT answer;
    };
    const Case cases[] = {
        {"Return", SpecialKey::Return, msg_OK},
        {"Enter", SpecialKey::Enter, msg_OK},
        {"Escape", SpecialKey::Escape, msg_Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a fresh handler, which is destroyed when the iteration ends.
        StDialogHandler handler(kModalID, &app);
        handler.GetDialog()->Show();
        // The first edit field has the keyboard; keys it does not use reach the dialog.
        ASSERT_EQ(LCommander::GetTarget(),
                  dynamic_cast<LEditField*>(handler.GetDialog()->FindPaneByID(kFieldID)));
        // The typed "7" replaces the field's text, as the final check of the descriptor shows.
        backend.TypeText("7");
        backend.KeyDown(c.key);
        EXPECT_EQ(RunUntilAnswered(handler).back(), c.answer);
        EXPECT_EQ(handler.GetDialog()->FindPaneByID(kFieldID)->GetDescriptor(), "7");
    }
}

TEST_F(DialogTest, RadioGroupChangeReachesTheDialogLoopAsTheGroupsMessage) {
    // Setting the radio kCurrentID on makes the group broadcast. That message is the first one the
    // loop sees, and the other radio, kAbsoluteID, is left at 0.
    backend.AnswerDialog(kModalID).SetValue(kCurrentID, 1).Press(msg_OK);
    StDialogHandler handler(kModalID, &app);
    LDialogBox* dialog = handler.GetDialog();
    dialog->Show();
    std::vector<MessageT> messages = RunUntilAnswered(handler);
    EXPECT_EQ(messages.front(), kGroupMessage);
    auto* group = dynamic_cast<LRadioGroupView*>(dialog->FindPaneByID(kGroupID));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetCurrentRadioID(), kCurrentID);
    EXPECT_EQ(dialog->FindPaneByID(kAbsoluteID)->GetValue(), 0);
}

// The three cases are: no answer at all, an answer for another dialog id, and a script that stops
// before OK or Cancel. Each one must make the loop throw HeadlessUnexpectedDialog.
TEST_F(DialogTest, ScriptsThatDoNotFitTheDialogFailTheTest) {
    struct Case {
        const char* name;
        void (*script)(HeadlessBackend&);
    };
    const Case unexpected[] = {
        {"no answer at all", [](HeadlessBackend&) {}},
        {"an answer for another dialog",
         [](HeadlessBackend& b) { b.AnswerDialog(2040).Press(msg_OK); }},
        {"an answer that ends before the dialog does",
         [](HeadlessBackend& b) { b.AnswerDialog(kModalID).SetText(kFieldID, "1"); }},
    };
    for (const Case& c : unexpected) {
        SCOPED_TRACE(c.name);
        // Clearing the script drops anything left over from the previous case before this case
        // queues its own.
        backend.ClearScript();
        c.script(backend);
        StDialogHandler handler(kModalID, &app);
        handler.GetDialog()->Show();
        EXPECT_THROW(RunUntilAnswered(handler), HeadlessUnexpectedDialog);
    }
}

TEST_F(DialogTest, ScriptStepsOnMissingOrDisabledPanesFail) {
    const PaneIDT panes[] = {kDisabledButtonID, FourCCId("none")};
    for (PaneIDT pane : panes) {
        SCOPED_TRACE(pane);
        backend.ClearScript();
        backend.AnswerDialog(kModalID).Press(pane);
        StDialogHandler handler(kModalID, &app);
        handler.GetDialog()->Show();
        // A single DoDialog is enough for the bad step to throw.
        EXPECT_THROW(handler.DoDialog(), HeadlessScriptError);
    }
}

TEST_F(DialogTest, ScriptStepsChoosingADisabledTabOrMenuItemFail) {
    constexpr PaneIDT kTabsID = FourCCId("Tabp");
    constexpr PaneIDT kPopupID = FourCCId("Typ1");
    // The extended layout is registered under its own id, 9012, so the plain modal layout stays
    // unchanged. The popup starts at item 2.
    LayoutResource layout = OptionsDialog(9012, kWindowModal);
    layout.root.children.push_back({.classID = FourCC("tabs"),
                                    .paneID = kTabsID,
                                    .frame = {120, 10, 290, 30},
                                    .message = kTabsID,
                                    .items = {"Front", "Inner", "Back"}});
    layout.root.children.push_back({.classID = FourCC("bbut"),
                                    .paneID = kPopupID,
                                    .frame = {120, 40, 290, 60},
                                    .message = kPopupID,
                                    .value = 2,
                                    .items = {"None", "Circle", "Rectangle"}});
    RegisterLayout(layout);
    struct Case {
        const char* name;
        void (*script)(DialogAnswer&);
        bool fails;
    };
    // Each case records whether its script step must throw. The scripted step is SetValue in one
    // case and ChooseItem in the others, and both are checked against the enabled state.
    const Case cases[] = {
        {"an enabled tab", [](DialogAnswer& a) { a.ChooseItem(kTabsID, 3); }, false},
        {"a disabled tab chosen", [](DialogAnswer& a) { a.ChooseItem(kTabsID, 2); }, true},
        {"a disabled tab set", [](DialogAnswer& a) { a.SetValue(kTabsID, 2); }, true},
        {"an enabled menu item", [](DialogAnswer& a) { a.ChooseItem(kPopupID, 3); }, false},
        {"a disabled menu item", [](DialogAnswer& a) { a.ChooseItem(kPopupID, 1); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.ClearScript();
        c.script(backend.AnswerDialog(9012));
        StDialogHandler handler(9012, &app);
        LDialogBox& dialog = *handler.GetDialog();
        // Tab 2 and menu item 1 are disabled after the script is queued but before Show and
        // DoDialog. The script's steps therefore meet them already disabled.
        dynamic_cast<LTabsControl&>(*dialog.FindPaneByID(kTabsID)).SetTabEnabled(2, false);
        dynamic_cast<LBevelButton&>(*dialog.FindPaneByID(kPopupID))
            .GetMenu()
            ->SetItemEnabled(1, false);
        dialog.Show();
        if (c.fails) {
            EXPECT_THROW(handler.DoDialog(), HeadlessScriptError);
        } else {
            EXPECT_NO_THROW(handler.DoDialog());
        }
    }
}

TEST_F(DialogTest, ClicksOutsideAModalDialogAreRefused) {
    // A plain window is opened behind the modal dialog so that there is somewhere outside the
    // dialog to click.
    RegisterLayout(PlainWindow(128));
    LWindow* window = LWindow::CreateWindow(128, &app);
    backend.AnswerDialog(kModalID).Press(msg_OK);
    StDialogHandler handler(kModalID, &app);
    handler.GetDialog()->Show();
    // The click outside is refused with one beep, and the dialog stays active. The scripted OK is
    // still reached.
    backend.Click(HeadlessBackend::GlobalPoint(*window, {20, 20}));
    EXPECT_EQ(RunUntilAnswered(handler).back(), msg_OK);
    EXPECT_EQ(backend.BeepCount(), 1);
    EXPECT_EQ(UDesktop::GetActiveWindow(), handler.GetDialog());
    delete window;
}

// A commander that takes the modeless answers of the dialogs under it.
class Owner : public LCommander {
public:
    explicit Owner(LCommander* super) : LCommander(super) {}
    bool ObeyCommand(CommandT command, void* ioParam) override {
        // A modeless dialog answers with the negative of its layout id as the command, and an
        // SDialogResponse as ioParam. The owner reads the message and the field text, then deletes
        // the dialog box itself. After that, no window and no sub-commander remain.
        if (command == -kModelessID) {
            auto* response = static_cast<SDialogResponse*>(ioParam);
            answers.push_back(response->messageParam);
            fieldText = response->dialogBox->FindPaneByID(kFieldID)->GetDescriptor();
            delete response->dialogBox;
            return true;
        }
        // Other commands fall through to the base commander.
        return LCommander::ObeyCommand(command, ioParam);
    }
    std::vector<MessageT> answers;
    std::string fieldText;
};

TEST_F(DialogTest, ModelessDialogAnswersItsSuperCommanderWithTheNegativeOfItsLayoutID) {
    auto* owner = new Owner(&app);
    LWindow* dialog = LWindow::CreateWindow(kModelessID, owner);
    dialog->Show();
    auto* field = dynamic_cast<LEditField*>(dialog->FindPaneByID(kFieldID));
    field->SetDescriptor("42");
    // The click is only queued; RunPending delivers it to the OK button.
    backend.ClickPane(*dialog->FindPaneByID(msg_OK));
    backend.RunPending();

    EXPECT_EQ(owner->answers, std::vector<MessageT>{msg_OK});
    EXPECT_EQ(owner->fieldText, "42");
    EXPECT_TRUE(UDesktop::GetWindows().empty());
    EXPECT_TRUE(owner->GetSubCommanders().empty());
}

TEST_F(DialogTest, ModelessCancelAndCloseBoxCloseTheDialogWithoutAnswer) {
    struct Case {
        const char* name;
        bool closeBox;
    };
    // Cancel and the close box both close the dialog without sending the owner anything. The
    // dialog is gone from the window list without the owner deleting it.
    for (const Case& c : {Case{"Cancel", false}, Case{"close box", true}}) {
        SCOPED_TRACE(c.name);
        auto* owner = new Owner(&app);
        LWindow* dialog = LWindow::CreateWindow(kModelessID, owner);
        dialog->Show();
        if (c.closeBox) {
            dialog->ClickInCloseBox();
        } else {
            backend.ClickPane(*dialog->FindPaneByID(msg_Cancel));
            backend.RunPending();
        }
        EXPECT_TRUE(owner->answers.empty());
        EXPECT_TRUE(UDesktop::GetWindows().empty());
        // The owner is deleted by hand at the end of each case.
        delete owner;
    }
}

TEST_F(DialogTest, AClosedMessageHandledByTheSubclassOnlyHidesTheDialog) {
    class HidingDialog : public LDialogBox {
    public:
        using LDialogBox::LDialogBox;
        // The close message is taken here and turns into Hide. The base handler never sees it, so
        // the window stays in the desktop's window list.
        void ListenToMessage(MessageT message, void* ioParam) override {
            if (message == GetCloseMessage()) {
                Hide();
                return;
            }
            LDialogBox::ListenToMessage(message, ioParam);
        }
    };
    HidingDialog dialog({100, 100, 300, 200}, "Pad", &app);
    dialog.Show();
    dialog.ClickInCloseBox();
    EXPECT_FALSE(dialog.IsVisible());
    EXPECT_EQ(UDesktop::GetWindows().size(), 1U);
}

} // namespace
