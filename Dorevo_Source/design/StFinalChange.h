// StFinalChange: the bracket of a change to a design that is not undoable.
#pragma once

// Brackets a change that the undo log does not take back: one that frees, rebuilds or moves
// copper and parts without records (a plane, a group, flipping the board, deleting a layer), or
// that reads a whole text into the design (a file, an import, a paste). Records hold plain
// pointers into the design, so none filed before such a change may be undone over it, and none it
// files itself is offered for undo.
//
//     const StFinalChange change;
//     currentLayer_.MakeNoSignalPlane();
//
// The constructor makes the undo log final (DoOp::FlushAll): the last action can no longer be
// undone and its posted action is withdrawn. Leaving the scope, by a return or an exception,
// makes the log final again, so that the records the change filed (the joins and cleanups of the
// copper it made) are freed with nothing posted: the Edit menu shows nothing to undo. A flush that
// fails on the way out is written to the diagnostic stream: the destructor never throws.
//
// A long change that files records by the thousand makes them final in batches with Flush. A
// change nested in another is final on its own as well; an undoable edit is bracketed by
// StUndoableAction instead.
//
// A change that never takes a step of itself back (DoOp::TakeBack, UndoNewerThan) may leave out
// the records that own nothing (Filing::OwnersOnly): its flush would only delete them, so they
// are not made at all (DoOp::LeavesOutRecordsOwningNothing). A whole-file read does so; a paste,
// which takes back what it read when the text fails, files every record. A bracket nested in such
// a change files as it says itself, and the setting before it comes back when it ends.
class StFinalChange {
public:
    enum class Filing {
        // Every record, for the change to take back a step that failed.
        All,
        // Only the records that own what their change took out, for the flush to free it.
        OwnersOnly,
    };

    explicit StFinalChange(Filing filing = Filing::All);
    ~StFinalChange();
    StFinalChange(const StFinalChange&) = delete;
    StFinalChange& operator=(const StFinalChange&) = delete;

    // Makes what the change filed so far final, as the end of the change will (DoOp::FlushAll).
    void Flush() const;

private:
    // DoOp's setting before the change.
    bool ownersOnlyBefore_;
};
