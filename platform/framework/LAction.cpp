// Undoable actions and the undoer.
#include "platform/framework/LAction.h"

#include "platform/core/StringLists.h"
#include "platform/framework/LCommander.h"

LAction::LAction(ResIDT stringListID, int16_t stringIndex, bool alreadyDone)
    : mStringListID(stringListID), mStringIndex(stringIndex), mIsDone(alreadyDone) {}

LAction::~LAction() = default;

void LAction::Finalize() {}

// When the action is already done, Redo does nothing. mIsDone is set only after RedoSelf returns,
// so if RedoSelf throws, the action stays undone.
void LAction::Redo() {
    if (CanRedo()) {
        RedoSelf();
        mIsDone = true;
    }
}

// This mirrors Redo: the action is marked undone only after UndoSelf returns.
void LAction::Undo() {
    if (CanUndo()) {
        UndoSelf();
        mIsDone = false;
    }
}

bool LAction::IsPostable() const {
    return true;
}

bool LAction::CanRedo() const {
    return !mIsDone;
}

bool LAction::CanUndo() const {
    return mIsDone;
}

// With list item "Move Part" the texts are "Redo Move Part" and "Undo Move Part". An empty item
// gives bare "Redo" and "Undo".
void LAction::GetDescription(std::string& outRedoText, std::string& outUndoText) const {
    std::string item(GetIndString(mStringListID, mStringIndex));
    outRedoText = item.empty() ? "Redo" : "Redo " + item;
    outUndoText = item.empty() ? "Undo" : "Undo " + item;
}

// The undoer takes every message and lets the host go on by default. ExecuteSelf turns that off
// only for the messages it consumes.
LUndoer::LUndoer() : LAttachment(msg_AnyMessage, true) {}

LUndoer::~LUndoer() {
    DeleteAction();
}

// mAction is cleared before Finalize and delete run, so any re-entry into the undoer meanwhile
// finds nothing kept.
void LUndoer::DeleteAction() {
    LAction* action = mAction;
    mAction = nullptr;
    if (action != nullptr) {
        action->Finalize();
        delete action;
    }
}

void LUndoer::PostAction(LAction* action) {
    // Posting the kept action again returns early; without this, DeleteAction would free it and it
    // would then be kept as a dangling pointer.
    if (action == mAction) {
        return;
    }
    DeleteAction();
    if (action == nullptr) {
        return;
    }
    // A change not yet made is made now, so that the kept action is always in a known state.
    if (!action->IsDone()) {
        action->Redo();
    }
    // An action that is not postable has its change made by the Redo above and is then discarded.
    if (!action->IsPostable()) {
        action->Finalize();
        delete action;
        return;
    }
    mAction = action;
}

void LUndoer::ToggleAction() {
    if (mAction == nullptr) {
        return;
    }
    if (mAction->CanUndo()) {
        mAction->Undo();
    } else if (mAction->CanRedo()) {
        mAction->Redo();
    }
}

void LUndoer::FindUndoStatus(void* ioParam) {
    auto* status = static_cast<SCommandStatus*>(ioParam);
    // Only the Undo item's status is answered. Any other command leaves the host running so that
    // the rest of the chain can answer it.
    if (status == nullptr || status->command != cmd_Undo) {
        return;
    }
    std::string redoText;
    std::string undoText;
    bool enabled = false;
    std::string name = "Can't Undo";
    if (mAction != nullptr) {
        mAction->GetDescription(redoText, undoText);
        if (mAction->CanUndo()) {
            enabled = true;
            name = undoText;
        } else if (mAction->CanRedo()) {
            enabled = true;
            name = redoText;
        }
    }
    *status->enabled = enabled;
    *status->usesMark = false;
    *status->name = name;
    SetExecuteHost(false);
}

void LUndoer::ExecuteSelf(MessageT message, void* ioParam) {
    switch (message) {
    case msg_PostAction:
        PostAction(static_cast<LAction*>(ioParam));
        SetExecuteHost(false);
        break;
    case cmd_Undo:
        ToggleAction();
        SetExecuteHost(false);
        break;
    // A status query is consumed only when it concerns cmd_Undo, because FindUndoStatus stops the
    // host just in that case.
    case msg_CommandStatus:
        FindUndoStatus(ioParam);
        break;
    default:
        break;
    }
}
