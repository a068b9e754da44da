// The bracket of one undoable user action.
#include "design/StUndoableAction.h"

#include "design/DoOp.h"
#include "design/TvAction.h"
#include "platform/framework/LCommander.h"

#include <cassert>
#include <memory>

StUndoableAction::StUndoableAction(LCommander& commander, int16_t undoTextIndex)
    : commander_(commander), undoTextIndex_(undoTextIndex) {
    DoOp::FlushAll();
}

StUndoableAction::~StUndoableAction() {
    if (!committed_) {
        DoOp::TakeBack();
    }
}

void StUndoableAction::Commit(int16_t undoTextIndex) {
    undoTextIndex_ = undoTextIndex;
    Commit();
}

void StUndoableAction::Commit() {
    assert(!committed_ && "an undoable action is committed once");
    if (!DoOp::HasStuff()) {
        committed_ = true;
        return;
    }
    auto action = std::make_unique<TvAction>(kUndoTextList, undoTextIndex_, false);
    committed_ = true;
    // The undoer up the chain takes the action; without one the edit simply stands, as the
    // framework does with any action nobody keeps.
    if (commander_.ProcessCommand(msg_PostAction, action.get())) {
        action.release();
        return;
    }
    action->Finalize();
}
