// The bracket of one undoable user action.
#include "design/StUndoableAction.h"

#include "design/DoOp.h"
#include "design/TvAction.h"
#include "platform/framework/LCommander.h"
#include "platform/framework/LDocument.h"

#include <cassert>
#include <memory>

namespace {

// The document up the commander chain from `commander`; null when there is none.
LDocument* DocumentAbove(LCommander& commander) {
    for (LCommander* up = &commander; up != nullptr; up = up->GetSuperCommander()) {
        if (auto* document = dynamic_cast<LDocument*>(up)) {
            return document;
        }
    }
    return nullptr;
}

} // namespace

StUndoableAction::StUndoableAction(LCommander& commander, int16_t undoTextIndex, Posting posting)
    : commander_(commander), undoTextIndex_(undoTextIndex), posting_(posting) {
    DoOp::FlushAll();
    document_ = DocumentAbove(commander);
    savedBefore_ = document_ != nullptr && !document_->IsModified();
    ownersOnlyBefore_ = DoOp::SetOwnersOnly(false);
}

StUndoableAction::~StUndoableAction() {
    if (!ended_) {
        DoOp::TakeBack();
    }
    DoOp::SetOwnersOnly(ownersOnlyBefore_);
}

void StUndoableAction::Commit(int16_t undoTextIndex) {
    undoTextIndex_ = undoTextIndex;
    Commit();
}

void StUndoableAction::Abandon() {
    assert(!ended_ && "an undoable action ends once");
    ended_ = true;
    DoOp::TakeBack();
}

void StUndoableAction::Commit() {
    assert(!ended_ && "an undoable action ends once");
    if (posting_ == Posting::IfFiled && !DoOp::HasUndoable()) {
        ended_ = true;
        return;
    }
    auto action =
        std::make_unique<TvAction>(kUndoTextList, undoTextIndex_, false, document_, savedBefore_);
    ended_ = true;
    // The undoer up the chain takes the action; without one the edit simply stands, as the
    // framework does with any action nobody keeps.
    if (commander_.ProcessCommand(msg_PostAction, action.get())) {
        action.release();
        return;
    }
    action->Finalize();
}
