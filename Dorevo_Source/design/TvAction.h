// TvAction: the one undoable action the framework's undoer holds for the undo log.
#pragma once

#include "platform/framework/LAction.h"

#include <cstdint>

// Joins the undo log to the framework's undo: posted once per user action that filed records,
// it names the action by an item of string list 300 (the undo texts), and the undoer calls its
// UndoSelf and RedoSelf when the user chooses Undo and Redo. It keeps no state: the records are
// in the undo log, and a FlushAll withdraws the action. Posted with "already done" false, so the
// undoer's first Redo replays the redo list, which the bracket's FlushAll has just emptied.
class TvAction : public LAction {
public:
    // `stringListID` is 300 in every caller; `index` names the action's undo text.
    TvAction(ResIDT stringListID, int16_t index, bool alreadyDone);

    void Finalize() override;

protected:
    // DoOp::RedoAll and DoOp::UndoAll.
    void RedoSelf() override;
    void UndoSelf() override;
};
