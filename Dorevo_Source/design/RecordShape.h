// The shape every edit record follows: the base that files a record and the base of an inverse
// pair.
#pragma once

#include "design/DoOp.h"

#include <memory>
#include <utility>

// Every edit record, of the copper model (CopperRecords.h) as of parts, pins, nets and text
// (PartRecords.h), has this shape. A record is two state changes, its own and its inverse's, and
// nothing else; the rest is written once here:
//
// - `Kept`: a small struct of what the record keeps, shared by the two records of an inverse pair
//   where they keep the same. It gives `bool Empty() const`, the null guard (a Kept naming nothing
//   to change, a null peg, web or tie, files nothing and changes nothing), and
//   `std::vector<const void*> Objects() const`, the pegs, traces and ties it points at, named for
//   the check that no record outlives them (DoOp::Refers). Webs are kept as WatchedWeb
//   (CopperRecords.h), which turns null when its web is deleted.
// - CopperRecord<Self, Kept>::File(kept, change): the one way a record is filed. The null guard,
//   the record built and handed to the log (DoOp::Save), `change(kept)`, and from then on the
//   record owns what the change took out (`owns_`, cleared by its undo; only the records that
//   own what they took out free anything, in their destructors). A change that throws is taken
//   back through its record's undo and the record leaves the log (DoOp::Withdraw) before the
//   exception passes on. A record class that owns nothing whatever happens (no destructor of its
//   own) and whose change leaves nothing to take back should it throw says so with
//   `static constexpr bool kOwnsNothing = true;`: in a change final as a whole that leaves such
//   records out (DoOp::LeavesOutRecordsOwningNothing), File makes the change without the record.
// - PairedRecord<Self, Inverse, Kept>: a record whose undo is its inverse's change with the same
//   kept state. Such a class gives only its Do (the arguments as its Kept), its change,
//   `static void Change(Kept&)`, and its label. Undo refuses with TvError "Pointer error" when
//   the state has lost a web it needs (`bool Lost() const`), else files the inverse record with
//   the kept state and makes its change.
// - A record whose inverse must read the model again (a cut and its rejoin, a bend and its
//   insertion, a peg discarded and restored, a peg made and deleted) or that is its own inverse
//   (a move, a turn, a change of width, corner or base) writes its Do and Undo itself, through
//   the same File.
//
// A new family of records includes this header, not another family's.

// Refuses a record's undo when what it needs is gone: TvError "Pointer error".
[[noreturn]] void RecordPointerError();

// The base of every record; see the shape above.
template <typename Self, typename Kept> class CopperRecord : public DoOp {
protected:
    explicit CopperRecord(Kept kept) : kept_(std::move(kept)) {
        for (const void* object : kept_.Objects()) {
            Refer(object);
        }
    }

    // What a record class says unless it owns nothing (see the shape above).
    static constexpr bool kOwnsNothing = false;

    // Files a record keeping `kept` and then makes `change(kept)`; the record owns what the
    // change took out from then on. Null, filing nothing and changing nothing, when `kept` names
    // nothing. Returns the record filed; null, the change made, for a record class that owns
    // nothing while the log leaves such records out.
    template <typename Change> static Self* File(Kept kept, Change&& change) {
        if (kept.Empty()) {
            return nullptr;
        }
        if constexpr (Self::kOwnsNothing) {
            if (LeavesOutRecordsOwningNothing()) {
                change(kept);
                NoteUnfiled();
                return nullptr;
            }
        }
        std::unique_ptr<Self> record(new Self(std::move(kept)));
        Self* filed = record.get();
        Save(std::move(record));
        try {
            change(filed->kept_);
        } catch (...) {
            // What the change made before it threw is taken back at once, and the record leaves
            // the log: no later undo or flush takes it for a change that was made.
            Withdraw(filed);
            throw;
        }
        filed->owns_ = true;
        return filed;
    }

    // The same for a paired record: its change is Self::Change.
    static Self* File(Kept kept) {
        return File(std::move(kept), [](Kept& filed) { Self::Change(filed); });
    }

    template <typename, typename, typename> friend class PairedRecord;

    Kept kept_;
    // From the change until the undo: what the change took out of the model is the record's.
    bool owns_ = false;
};

// One of an inverse pair of records keeping the same state; see the shape above.
template <typename Self, typename Inverse, typename Kept>
class PairedRecord : public CopperRecord<Self, Kept> {
public:
    // The inverse's Do with the kept state; refuses when the state lost a web it needs.
    void Undo() override {
        if (this->kept_.Lost()) {
            RecordPointerError();
        }
        Inverse::File(this->kept_);
        this->owns_ = false;
    }

protected:
    explicit PairedRecord(Kept kept) : CopperRecord<Self, Kept>(std::move(kept)) {}
};
