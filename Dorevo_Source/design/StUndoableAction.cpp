// The bracket of one undoable user action.
#include "design/StUndoableAction.h"

#include "design/DoOp.h"
#include "design/TvAction.h"
#include "geometry/Diagnostics.h"
#include "geometry/TvError.h"
#include "platform/framework/LCommander.h"

#include <cassert>
#include <exception>
#include <memory>
#include <ostream>

namespace {

// Writes why the edit could not be taken back whole; never throws.
void ReportFailedTakeBack(const char* step) noexcept {
    try {
        std::ostream& out = DiagnosticStream();
        out << "A failed edit could not be " << step << ": ";
        try {
            throw;
        } catch (const TvError& error) {
            out << error.Message();
        } catch (const std::exception& error) {
            out << error.what();
        } catch (...) {
            out << "unknown error";
        }
        out << '\n';
    } catch (...) {
        // Nowhere left to report to.
    }
}

} // namespace

StUndoableAction::StUndoableAction(LCommander& commander, int16_t undoTextIndex)
    : commander_(commander), undoTextIndex_(undoTextIndex) {
    DoOp::FlushAll();
}

StUndoableAction::~StUndoableAction() {
    if (committed_) {
        return;
    }
    try {
        DoOp::UndoAll();
    } catch (...) {
        // The refused record and those older than it stay done: the flush below makes them final
        // and frees what they own, which is out of the model.
        ReportFailedTakeBack("taken back whole");
    }
    try {
        DoOp::FlushAll();
    } catch (...) {
        ReportFailedTakeBack("cleared from the undo log");
    }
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
