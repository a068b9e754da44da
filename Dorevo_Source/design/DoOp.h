// DoOp: the base of the edit records and the undo log that keeps them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#ifndef NDEBUG
#include <vector>
#endif

class LCommander;

// The one that put the undo log in special mode (DoOp::BeginSpecial) and answers for the records
// of the special list: a tool keeping a tentative edit open across several clicks. Special mode is
// the whole log's, so an edit anywhere else would land on the owner's list and be taken back with
// it; instead, every flush of the log that is not the owner's own (any undo bracket, any final
// change, a document read, a revert or close) first has the owner abandon its edit.
class SpecialModeOwner {
public:
    virtual ~SpecialModeOwner() = default;
    // Takes back every record of the special list and ends special mode (SetSpecial(false)), as
    // the owner's own cancel does.
    virtual void AbandonSpecial() = 0;
    // True when a click in `view` is the owner's own: one that goes on with its edit.
    virtual bool OwnsClick(const LCommander& view) const = 0;
};

// The base of the edit records. Every undoable change to a design files one record: a small heap
// object that keeps the state the change replaces and knows the inverse change. The undo log is
// the class-wide part of DoOp, one for the whole application and shared by every open design: the
// records filed since the last FlushAll form the last action (one level of undo).
//
// A record is made by its class's static Do, which reads the state to be replaced, builds the
// record, files it with Save and then makes the change. Undo calls the inverse class's Do with the
// kept state, so that undoing files the inverse record through the same Save: undoing an action
// fills the redo list, redoing it fills the undo list again.
//
// Ownership: from Save on, the list that holds a record owns it. A record is deleted exactly once:
// after its Undo has run, when a flush drops it, or (while the special list is being undone) as
// soon as its change is made. Records that removed an object from the model own it until they are
// undone or flushed.
//
// Records hold plain pointers into one design, so none may outlive what it points at: commands
// that free copper without records flush the log first. In builds with assertions every record
// names the pegs, traces and ties it points at (Refer), and their destructors assert that no live
// record still names them (Refers); webs are watched through PegWeb::Acquire instead.
//
// One thread only (the event loop).
class DoOp {
public:
    virtual ~DoOp();
    DoOp(const DoOp&) = delete;
    DoOp& operator=(const DoOp&) = delete;

    // Performs the inverse change, as a rule through the inverse class's static Do.
    virtual void Undo() = 0;
    // Writes one line describing the record to standard output.
    virtual void DebugInfo() const = 0;
    void MyDebugFunction() const { DebugInfo(); }

    // ---- The undo log ----

    // Files a record: on the undo list, on the special list in special mode, on the redo list
    // while an undo runs; while the special list is being undone in special mode, and while a
    // record whose change threw is taken back (Withdraw), the record is deleted as soon as the Do
    // that filed it returns (its change made, so that what it removed is freed). Counts every
    // record filed but those. A null record is no record: nothing happens. When the
    // list cannot take it (out of memory) the record is deleted and the exception passes on.
    static void Save(std::unique_ptr<DoOp> record);
    // Undoes the undo list newest first (each record's Undo, then the record is deleted), the
    // inverse records going to the redo list. Redoes the redo list the same way, the inverse
    // records going to the undo list (to the special list in special mode).
    //
    // When an Undo throws, the flags are restored, the record that threw goes back on the end of
    // its list untouched (still owning what it owned, so a later undo retries it and a flush frees
    // it), the records not yet undone stay on their list in order, the records filed before the
    // throw stay where they were filed, and the exception passes on.
    static void UndoAll();
    static void RedoAll();
    // Undoes the special list newest first with the undoing flag set; called in special mode, the
    // inverse records are freed at once and nothing is left to redo.
    static void UndoSpecial();
    // Takes back the newest records of the list new records go to (the special list in special
    // mode, else the undo list), those after its first `kept`: each is
    // undone, newest first, and the inverse record it files is deleted unreplayed, so that
    // nothing of them is left to redo; the older records stay. For one step of a larger action
    // that failed part way (a word of a command line). When an Undo throws, the records not yet
    // undone go back on the undo list, the inverse records filed so far are deleted, and the
    // exception passes on.
    static void UndoNewerThan(std::size_t kept);
    // How many records the list that new records go to holds now (the special list in special
    // mode, else the undo list): what UndoNewerThan keeps.
    static std::size_t FiledCount() { return (special_ ? specialList_ : undoList_).size(); }
    // Ends the history: has a special-mode owner abandon its edit unless the flush is its own
    // (AbandonForeignSpecial), withdraws the action posted to the framework (posting null), then
    // deletes every record of the undo list and then of the redo list, newest first, without
    // undoing it; the count returns to 0. The special list is not touched otherwise.
    static void FlushAll();
    // Takes back a step that failed: in special mode undoes the special list first (UndoSpecial),
    // then undoes the undo list (UndoAll), then flushes (FlushAll), so that the redo list keeps
    // nothing a later action would replay and what the undone records took out of the model is
    // freed. Should a record refuse its undo, it and the records older
    // than it stay done, and the flush makes them final. Each failure is written to the diagnostic
    // stream and swallowed, so that the caller passes on the error that ended the step.
    static void TakeBack() noexcept;
    // Deletes every record of the special list, newest first, without undoing it; the changes stay
    // in the model. The count is not changed.
    static void FlushSpecial();
    // Any record filed since the last FlushAll.
    static bool HasStuff() { return opCount_ != 0; }
    // Any record filed to the undo list since the last FlushAll: an edit that leaves one is worth
    // an Undo. Records on the special list are not (they are taken back or dropped by whoever put
    // the log in special mode, never by the undoer).
    static bool HasUndoable() { return undoFiled_ != 0; }
    // Records filed since the last FlushAll, on any list or freed at once.
    static uint32_t UndoCount() { return opCount_; }
    // Every record filed (on any list, or deleted at once) and every change made without records
    // (NoteFinalChange) since the program started; never goes back. A tool that keeps a pointer
    // into a design from one action for a later one uses it only while this count stands still.
    static uint64_t EditCount() { return editCount_; }
    // Counts a change that frees or rebuilds copper and parts without records (StFinalChange).
    static void NoteFinalChange() { ++editCount_; }

    // ---- Records that own nothing, in a change final as a whole ----

    // A record that owns nothing (it frees nothing when a flush deletes it) is worth nothing in a
    // change that is final as a whole and never takes a step of itself back (a whole-file read):
    // the change's flush would only delete it. While such a change runs (SetOwnersOnly, by
    // StFinalChange) and a new record would go to the undo list, this is true, and the Do of a
    // record class that owns nothing makes its change without building the record
    // (CopperRecord::kOwnsNothing), counting it with NoteUnfiled. Records that own what their
    // change took out are filed as ever, and the flush frees it.
    static bool LeavesOutRecordsOwningNothing() {
        return ownersOnly_ && !undoing_ && !special_ && !withdrawing_;
    }
    // Counts a change made without its record: the edit count moves as for a filed record.
    static void NoteUnfiled() { ++editCount_; }
    // Whether records that own nothing are left out from now on; returns the setting before.
    // StFinalChange sets it for its length, and every bracket that files records to be undone
    // clears it for its own.
    static bool SetOwnersOnly(bool ownersOnly) {
        const bool before = ownersOnly_;
        ownersOnly_ = ownersOnly;
        return before;
    }
    // Special mode: new records go to the special list (the fast router's tentative route).
    // SetSpecial switches it with no owner: nothing abandons the special list but its caller.
    // SetSpecial(false) ends special mode whoever began it; the special list is left as it is.
    static void SetSpecial(bool special) {
        special_ = special;
        owner_ = nullptr;
    }
    static bool IsSpecial() { return special_; }
    // Special mode on for `owner`, until SetSpecial(false).
    static void BeginSpecial(SpecialModeOwner& owner);
    static SpecialModeOwner* SpecialOwner() { return owner_; }
    // Has the owner of special mode abandon its edit, unless the current click (StClick) is its
    // own. FlushAll does so first; nothing without an owner.
    static void AbandonForeignSpecial();

    // Marks the scope of a click in `view` handed to the palette's tool: the flushes of that
    // click's bracket are the owner's own when the owner claims the click (OwnsClick).
    class StClick {
    public:
        explicit StClick(const LCommander& view) : previous_(click_) { click_ = &view; }
        ~StClick() { click_ = previous_; }
        StClick(const StClick&) = delete;
        StClick& operator=(const StClick&) = delete;

    private:
        const LCommander* previous_;
    };
    // An undo (UndoAll or UndoSpecial) is running.
    static bool IsUndoing() { return undoing_; }

    // The lists, oldest record first.
    static const std::list<DoOp*>& UndoList() { return undoList_; }
    static const std::list<DoOp*>& RedoList() { return redoList_; }
    static const std::list<DoOp*>& SpecialList() { return specialList_; }

    // ---- The debug check ----

    // True when a live record names the object. Always false in builds without assertions.
    static bool Refers(const void* object);

protected:
    DoOp() = default;

    // Takes back the record the last Save filed, whose change threw: it leaves its list and the
    // count, its Undo takes back what the change made before it threw (the records that Undo
    // files are deleted at once, nothing of them left to redo), and it is deleted. An Undo that
    // throws in turn is written to the diagnostic stream: the change's exception is the one the
    // caller passes on. Nothing for a record that is not the last of a list.
    static void Withdraw(DoOp* record) noexcept;

    // Names an object (a peg, trace or tie) this record points at.
    void Refer(const void* object);
    // Drops every name this record gave: a record that frees what it owns does so first.
    void ReleaseReferences();

private:
    // Takes the newest record off `list`, undoes it and deletes it, until the list is empty.
    static void Replay(std::list<DoOp*>& list);
    // Deletes the records filed to be freed at once.
    static void DeleteDiscarded();
    // Deletes every record of `list`, newest first, without undoing it.
    static void DeleteAll(std::list<DoOp*>& list);

    static inline std::list<DoOp*> undoList_;
    static inline std::list<DoOp*> redoList_;
    static inline std::list<DoOp*> specialList_;
    // Records filed while the special list is undone in special mode, freed once their Do returns.
    static inline std::list<DoOp*> discarded_;
    static inline uint32_t opCount_ = 0;
    // The records of opCount_ filed to the undo list.
    static inline uint32_t undoFiled_ = 0;
    static inline uint64_t editCount_ = 0;
    static inline bool undoing_ = false;
    static inline bool special_ = false;
    static inline SpecialModeOwner* owner_ = nullptr;
    // The view of the click being handled (StClick); null outside one.
    static inline const LCommander* click_ = nullptr;
    // A record whose change threw is being taken back (Withdraw).
    static inline bool withdrawing_ = false;
    // Records that own nothing are left out (SetOwnersOnly).
    static inline bool ownersOnly_ = false;

#ifndef NDEBUG
    std::vector<const void*> references_;
#endif
};

#ifdef NDEBUG
inline bool DoOp::Refers(const void*) {
    return false;
}
inline void DoOp::Refer(const void*) {}
inline void DoOp::ReleaseReferences() {}
#endif
