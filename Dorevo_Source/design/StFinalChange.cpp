// The bracket of a change that is not undoable.
#include "design/StFinalChange.h"

#include "design/DoOp.h"
#include "geometry/Diagnostics.h"

StFinalChange::StFinalChange() {
    DoOp::FlushAll();
    DoOp::NoteFinalChange();
}

StFinalChange::~StFinalChange() {
    try {
        DoOp::FlushAll();
    } catch (...) {
        // What the records owned is out of the model either way; the change itself stands.
        ReportCurrentException("A change could not make the undo log final");
    }
}

void StFinalChange::Flush() const {
    DoOp::FlushAll();
}
