// Dialog boxes and the modal dialog handler.
#include "platform/framework/LDialogBox.h"

#include "platform/framework/Controls.h"
#include "platform/framework/LEditField.h"
#include "platform/framework/Layout.h"
#include "platform/framework/UEventDispatcher.h"
#include "platform/framework/URegistrar.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// Searches depth first in sub-pane order. A hidden or disabled pane is skipped together with
// everything inside it.
LEditField* FirstEditField(LView* view) {
    for (LPane* sub : view->GetSubPanes()) {
        // The dialog itself may still be hidden: only the panes' own settings count.
        if (!sub->IsVisibleSelf() || !sub->IsEnabledSelf()) {
            continue;
        }
        if (auto* field = dynamic_cast<LEditField*>(sub)) {
            return field;
        }
        if (auto* subView = dynamic_cast<LView*>(sub)) {
            if (LEditField* field = FirstEditField(subView)) {
                return field;
            }
        }
    }
    return nullptr;
}

} // namespace

LDialogBox::LDialogBox(LStream* stream) : LWindow(stream) {}

LDialogBox::LDialogBox(const Rect& globalBounds, const std::string& title,
                       LCommander* superCommander)
    : LWindow(globalBounds, title, superCommander) {}

void LDialogBox::SetDefaultButton(PaneIDT buttonID) {
    // The old default button loses its default look first. An ID that does not name a push button
    // is passed over.
    if (auto* old = dynamic_cast<LPushButton*>(FindPaneByID(mDefaultButtonID))) {
        old->SetDefaultButton(false);
    }
    mDefaultButtonID = buttonID;
    if (auto* button = dynamic_cast<LPushButton*>(FindPaneByID(buttonID))) {
        button->SetDefaultButton(true);
    }
}

void LDialogBox::FinishCreateSelf() {
    // The dialog listens to its default and cancel buttons, when they broadcast, so a non-modal
    // dialog reacts to them.
    for (PaneIDT buttonID : {mDefaultButtonID, mCancelButtonID}) {
        if (auto* broadcaster = dynamic_cast<LBroadcaster*>(FindPaneByID(buttonID))) {
            broadcaster->AddListener(this);
        }
    }
    SetDefaultButton(mDefaultButtonID);
    // Further links come from the layout's listener list, only when the layout ID is nonzero and
    // such a list exists.
    if (GetLayoutID() != 0 && FindListenerList(GetLayoutID()) != nullptr) {
        UReanimator::LinkListenerToControls(this, this, GetLayoutID());
    }
    // The first field gets the keyboard when the dialog does, also from inside a tab group: each
    // commander between the dialog and the field remembers the way down.
    if (LEditField* field = FirstEditField(this); field != nullptr && IsAncestorOf(field)) {
        for (LCommander* sub = field; sub != this; sub = sub->GetSuperCommander()) {
            sub->GetSuperCommander()->SetLatentSub(sub);
        }
    }
}

void LDialogBox::ListenToMessage(MessageT message, void*) {
    // A modal dialog's messages are for its StDialogHandler, which listens to all the dialog's
    // broadcasters, so the dialog itself ignores them.
    if (IsModal()) {
        return;
    }
    if (message == msg_OK) {
        AnswerSuperCommander(message);
    } else if (message == msg_Cancel || message == mCloseMessage) {
        AttemptClose();
    }
}

// The command is the negated layout ID; for example, layout 1000 sends command -1000, with an
// SDialogResponse naming this dialog and the message.
void LDialogBox::AnswerSuperCommander(MessageT message) {
    SDialogResponse response{this, message};
    if (LCommander* super = GetSuperCommander()) {
        super->ProcessCommand(-static_cast<CommandT>(GetLayoutID()), &response);
    }
}

// Returns true whenever the button exists, even hidden or disabled. The key is then used up
// without a click.
bool LDialogBox::PressButton(PaneIDT buttonID) {
    auto* button = dynamic_cast<LControl*>(FindPaneByID(buttonID));
    if (button == nullptr) {
        return false;
    }
    if (button->IsVisible() && button->IsEnabled()) {
        button->SimulateHotSpotClick(1);
    }
    return true;
}

bool LDialogBox::HandleKeyPress(const EventRecord& event) {
    // Return or Enter without Command presses the default button, and Escape or Command-period
    // presses the cancel button. When that button is missing, LWindow handles the key.
    uint8_t charCode = event.CharCode();
    bool commandPeriod = (event.modifiers & cmdKey) && charCode == '.';
    if (!(event.modifiers & cmdKey) && (charCode == char_Return || charCode == char_Enter)) {
        if (PressButton(mDefaultButtonID)) {
            return true;
        }
    } else if (charCode == char_Escape || commandPeriod) {
        if (PressButton(mCancelButtonID)) {
            return true;
        }
    }
    return LWindow::HandleKeyPress(event);
}

void LDialogBox::ClickInCloseBox() {
    // In a modal dialog the close box only records the close message, for DoDialog to return.
    if (IsModal()) {
        mModalHandler->SetMessage(mCloseMessage);
        return;
    }
    ListenToMessage(mCloseMessage, nullptr);
}

StDialogHandler::StDialogHandler(ResIDT layoutID, LCommander* superCommander)
    : LCommander(superCommander) {
    // The window is created under the handler, so the handler sits between the dialog and the
    // given super commander.
    LWindow* window = LWindow::CreateWindow(layoutID, this);
    mDialog = dynamic_cast<LDialogBox*>(window);
    // A layout that is not a dialog box gets its window deleted, then the constructor throws.
    if (mDialog == nullptr) {
        delete window;
        throw std::runtime_error("layout " + std::to_string(layoutID) + " is not a dialog box");
    }
    mDialog->SetModalHandler(this);
    mDialog->SetLayer(WindowLayer::Modal);
    UReanimator::LinkListenerToAllBroadcasters(this, mDialog);
    // Handlers form a stack, and the last one pushed is the current modal dialog.
    sHandlers.push_back(this);
}

StDialogHandler::~StDialogHandler() {
    std::erase(sHandlers, this);
    // Deleting the dialog also removes it from this commander's subs, so the base destructor has
    // nothing of it left to delete.
    delete mDialog;
}

// Handles one event, or one idle pass, per call and returns the message heard meanwhile, or
// msg_Nothing. Callers call it repeatedly until they get a message they want.
MessageT StDialogHandler::DoDialog() {
    mMessage = msg_Nothing;
    EventRecord event;
    if (UEventDispatcher::GetNextEvent(event, EventWait::WaitForEvent)) {
        UEventDispatcher::DispatchEvent(event);
    } else {
        UEventDispatcher::Idle();
    }
    return mMessage;
}

// Keeps only the last message heard during the event.
void StDialogHandler::ListenToMessage(MessageT message, void*) {
    mMessage = message;
}

// Keys stop here: they report unused instead of passing on to the super commanders.
bool StDialogHandler::HandleKeyPress(const EventRecord&) {
    return false;
}

// Only posted actions go on up the chain, to an undoer; every other command stops here while the
// dialog runs.
bool StDialogHandler::ObeyCommand(CommandT command, void* ioParam) {
    if (command == msg_PostAction) {
        return LCommander::ObeyCommand(command, ioParam);
    }
    return false;
}

// Every command is disabled while the modal dialog runs.
void StDialogHandler::FindCommandStatus(CommandT, bool& outEnabled, bool&, uint16_t&,
                                        std::string&) {
    outEnabled = false;
}

// The dialog of the most recently created handler still alive, or null when there is none.
LDialogBox* StDialogHandler::GetCurrentModalDialog() {
    return sHandlers.empty() ? nullptr : sHandlers.back()->mDialog;
}
