// StUndoableAction: the bracket that makes one user action one step of the undo log.
#pragma once

#include <cstdint>

class LCommander;
class LDocument;

// Brackets one user action: everything the edit files in the undo log between the constructor
// and Commit becomes one undoable action, which the framework's undoer offers as Undo and Redo
// under the item `undoTextIndex` of string list 300.
//
//     StUndoableAction action(view, tool.RedoIndex());
//     tool.Apply(view, event);
//     action.Commit();
//
// The constructor flushes the log (DoOp::FlushAll): the previous action becomes final and its
// posted action is withdrawn. Commit posts one TvAction from `commander` up its chain to the
// undoer, only when records were filed to the undo list (DoOp::HasUndoable): records filed in
// special mode belong to whoever turned it on, and an action of them alone would undo nothing. A
// bracket opened with Posting::Always posts in any case: the user's key or command then always
// gives one Undo step, even one that changes nothing (a delete with nothing selected).
//
// Leaving the scope without Commit, by an exception or a return, takes the edit back
// (DoOp::TakeBack); Abandon does the same at once, for an edit the user called off (a cancelled
// drag), without an error to carry it out of the scope: what was filed is undone and the log is
// flushed, so the redo list keeps nothing that a later action would replay, and nothing is posted.
// The board is as before the bracket and the Edit menu as after an action that changed nothing.
// Should a record refuse its undo, the rest of the edit stays as it is, final, and the refusal is
// written to the diagnostic stream: the destructor never throws.
//
// The action keeps the modified mark of the document up the commander chain true to the file:
// undone back to the state last saved, the design is not modified; redone away from it, it is
// (TvAction).
//
// One bracket at a time; records filed outside one join the last action. A change that is not
// undoable is bracketed by StFinalChange instead.
class StUndoableAction {
public:
    // The string list of the undo texts.
    static constexpr int16_t kUndoTextList = 300;

    // When Commit posts the action: only when records were filed, or always.
    enum class Posting { IfFiled, Always };

    StUndoableAction(LCommander& commander, int16_t undoTextIndex,
                     Posting posting = Posting::IfFiled);
    ~StUndoableAction();
    StUndoableAction(const StUndoableAction&) = delete;
    StUndoableAction& operator=(const StUndoableAction&) = delete;

    // Ends the edit: posts the action (as the posting mode says). Call once, as the last step.
    void Commit();
    // Commit, naming the action by item `undoTextIndex` of list 300 instead: for an edit that
    // turned out to be another action than the bracket was opened for.
    void Commit(int16_t undoTextIndex);
    // Ends the edit by taking back what it filed: nothing is posted, the board is as before the
    // bracket. Call once, as the last step, instead of Commit.
    void Abandon();

private:
    LCommander& commander_;
    int16_t undoTextIndex_;
    Posting posting_;
    // Ended by Commit or Abandon.
    bool ended_ = false;
    // The document up the chain from the commander (null: none), and whether its modified mark
    // was clear when the edit began: undoing back to that state clears it again.
    LDocument* document_ = nullptr;
    bool savedBefore_ = false;
    // The undo log's leaving out of records that own nothing before the edit: none is left out
    // during it (DoOp::SetOwnersOnly).
    bool ownersOnlyBefore_ = false;
};
