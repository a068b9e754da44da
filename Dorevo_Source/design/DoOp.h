// DoOp: the base of the edit records of the undo log.
#pragma once

// The base of the edit records: every undoable change files one record in the undo log, which can
// take it back. The undo log itself (its lists, undo, redo and flush) comes with the undo-log issue
// (issue 11).
class DoOp {
public:
    virtual ~DoOp();

protected:
    DoOp() = default;
    DoOp(const DoOp&) = default;
    DoOp& operator=(const DoOp&) = default;
};
