// TvAction: the one undoable action the framework's undoer holds for the undo log.
#pragma once

#include "platform/framework/LAction.h"

#include <cstdint>

class LDocument;

// Joins the undo log to the framework's undo: posted once per user action that filed records,
// it names the action by an item of string list 300 (the undo texts), and the undoer calls its
// UndoSelf and RedoSelf when the user chooses Undo and Redo. The records are in the undo log, and
// a FlushAll withdraws the action. Posted with "already done" false, so the undoer's first Redo
// replays the redo list, which the bracket's FlushAll has just emptied.
//
// It keeps the document's modified mark true to the file: the action's two states, before and
// after it, are each either the state last saved or not, and Undo and Redo set the mark of the
// state they reach. The state left with the mark clear is the saved one (and so the other is
// not); one left marked is not.
class TvAction : public LAction {
public:
    // `stringListID` is 300 in every caller; `index` names the action's undo text. `document`
    // (may be null: no mark is kept) is the design's; `savedBefore` tells whether the state
    // before the action was the saved one (the mark was clear when the edit began).
    TvAction(ResIDT stringListID, int16_t index, bool alreadyDone, LDocument* document = nullptr,
             bool savedBefore = false);

    void Finalize() override;

protected:
    // DoOp::RedoAll and DoOp::UndoAll, and the mark of the state reached.
    void RedoSelf() override;
    void UndoSelf() override;

private:
    // Notes whether the state being left is the saved one, from the mark as it stands.
    void Leave(bool& leaving, bool& other);

    LDocument* document_;
    bool savedBefore_;
    bool savedAfter_ = false;
    // The first Redo, when the undoer takes the action, replays nothing and leaves the mark.
    bool taken_ = false;
};
