// The undo log's action in the framework's undoer.
#include "design/TvAction.h"

#include "design/DoOp.h"
#include "platform/framework/LDocument.h"

TvAction::TvAction(ResIDT stringListID, int16_t index, bool alreadyDone, LDocument* document,
                   bool savedBefore)
    : LAction(stringListID, index, alreadyDone), document_(document), savedBefore_(savedBefore) {}

// The records belong to the log, which a flush empties; the action has nothing of its own.
void TvAction::Finalize() {}

void TvAction::Leave(bool& leaving, bool& other) {
    leaving = !document_->IsModified();
    if (leaving) {
        other = false;
    }
}

void TvAction::RedoSelf() {
    if (!taken_) {
        taken_ = true;
        DoOp::RedoAll();
        return;
    }
    if (document_ != nullptr) {
        Leave(savedBefore_, savedAfter_);
    }
    DoOp::RedoAll();
    if (document_ != nullptr) {
        document_->SetModified(!savedAfter_);
    }
}

void TvAction::UndoSelf() {
    if (document_ != nullptr) {
        Leave(savedAfter_, savedBefore_);
    }
    DoOp::UndoAll();
    if (document_ != nullptr) {
        document_->SetModified(!savedBefore_);
    }
}
