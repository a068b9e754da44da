// The undo log's action in the framework's undoer.
#include "design/TvAction.h"

#include "design/DoOp.h"

TvAction::TvAction(ResIDT stringListID, int16_t index, bool alreadyDone)
    : LAction(stringListID, index, alreadyDone) {}

// The records belong to the log, which a flush empties; the action has nothing of its own.
void TvAction::Finalize() {}

void TvAction::RedoSelf() {
    DoOp::RedoAll();
}

void TvAction::UndoSelf() {
    DoOp::UndoAll();
}
