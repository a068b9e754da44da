// The bracket of a change that is not undoable.
#include "design/StFinalChange.h"

#include "design/DoOp.h"
#include "geometry/Diagnostics.h"

StFinalChange::StFinalChange(Filing filing) {
    DoOp::FlushAll();
    DoOp::NoteFinalChange();
    ownersOnlyBefore_ = DoOp::SetOwnersOnly(filing == Filing::OwnersOnly);
}

StFinalChange::~StFinalChange() {
    try {
        DoOp::FlushAll();
    } catch (...) {
        // What the records owned is out of the model either way; the change itself stands.
        ReportCurrentException("A change could not make the undo log final");
    }
    DoOp::SetOwnersOnly(ownersOnlyBefore_);
}

void StFinalChange::Flush() const {
    DoOp::FlushAll();
}
