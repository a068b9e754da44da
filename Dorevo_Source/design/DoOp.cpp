// The undo log: filing, undoing, redoing and flushing edit records.
#include "design/DoOp.h"

#include "geometry/Diagnostics.h"
#include "platform/framework/LCommander.h"

#include <cassert>
#include <iterator>
#ifndef NDEBUG
#include <unordered_map>
#endif

namespace {

// Sets a flag for the length of a scope and puts the old value back however the scope is left,
// so that an Undo that throws cannot leave the log undoing.
class FlagScope {
public:
    FlagScope(bool& flag, bool value) : flag_(flag), saved_(flag) { flag_ = value; }
    ~FlagScope() { flag_ = saved_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool saved_;
};

#ifndef NDEBUG
// How many live records name each object.
std::unordered_map<const void*, int>& References() {
    static std::unordered_map<const void*, int> references;
    return references;
}
#endif

} // namespace

DoOp::~DoOp() {
    ReleaseReferences();
}

#ifndef NDEBUG
bool DoOp::Refers(const void* object) {
    return References().contains(object);
}

void DoOp::Refer(const void* object) {
    if (object == nullptr) {
        return;
    }
    references_.push_back(object);
    ++References()[object];
}

void DoOp::ReleaseReferences() {
    auto& references = References();
    for (const void* object : references_) {
        auto found = references.find(object);
        assert(found != references.end());
        if (--found->second == 0) {
            references.erase(found);
        }
    }
    references_.clear();
}
#endif

void DoOp::Save(std::unique_ptr<DoOp> record) {
    if (record == nullptr) {
        return;
    }
    std::list<DoOp*>& target = withdrawing_ ? discarded_
                                            : (undoing_ ? (special_ ? discarded_ : redoList_)
                                                        : (special_ ? specialList_ : undoList_));
    // Should the list not take it (out of memory), the record goes with the exception: nothing
    // was changed yet and it owns nothing yet.
    target.push_back(record.get());
    record.release();
    ++editCount_;
    if (!withdrawing_) {
        ++opCount_;
        if (&target == &undoList_) {
            ++undoFiled_;
        }
    }
}

void DoOp::Withdraw(DoOp* record) noexcept {
    for (std::list<DoOp*>* list : {&undoList_, &redoList_, &specialList_, &discarded_}) {
        if (list->empty() || list->back() != record) {
            continue;
        }
        list->pop_back();
        if (list != &discarded_ || !withdrawing_) {
            --opCount_;
        }
        if (list == &undoList_ && undoFiled_ != 0) {
            --undoFiled_;
        }
        {
            const FlagScope withdrawing(withdrawing_, true);
            try {
                record->Undo();
            } catch (...) {
                ReportCurrentException("An edit that failed could not be taken back whole");
            }
        }
        delete record;
        if (!withdrawing_) {
            DeleteDiscarded();
        }
        return;
    }
}

void DoOp::Replay(std::list<DoOp*>& list) {
    while (!list.empty()) {
        // The record's node is moved, not copied, so that putting it back cannot fail.
        std::list<DoOp*> taken;
        taken.splice(taken.begin(), list, std::prev(list.end()));
        DoOp* record = taken.front();
        try {
            record->Undo();
        } catch (...) {
            list.splice(list.end(), taken);
            DeleteDiscarded();
            throw;
        }
        taken.clear();
        delete record;
        DeleteDiscarded();
    }
}

void DoOp::DeleteDiscarded() {
    DeleteAll(discarded_);
}

void DoOp::DeleteAll(std::list<DoOp*>& list) {
    // Every name goes before any record frees what it owns: an older record of the same list may
    // still point at an object a newer one frees, and neither will ever be undone.
    for (DoOp* record : list) {
        record->ReleaseReferences();
    }
    while (!list.empty()) {
        DoOp* record = list.back();
        list.pop_back();
        delete record;
    }
}

void DoOp::UndoAll() {
    FlagScope undoing(undoing_, true);
    Replay(undoList_);
}

void DoOp::RedoAll() {
    Replay(redoList_);
}

void DoOp::UndoSpecial() {
    FlagScope undoing(undoing_, true);
    Replay(specialList_);
}

void DoOp::UndoNewerThan(std::size_t kept) {
    std::list<DoOp*>& filed = special_ ? specialList_ : undoList_;
    if (filed.size() <= kept) {
        return;
    }
    std::list<DoOp*> newer;
    newer.splice(newer.begin(), filed, std::next(filed.begin(), static_cast<long>(kept)),
                 filed.end());
    const std::size_t redoKept = redoList_.size();
    // The inverse records land after the redo list's own; they are dropped however this ends.
    auto dropInverses = [redoKept] {
        std::list<DoOp*> inverses;
        inverses.splice(inverses.begin(), redoList_,
                        std::next(redoList_.begin(), static_cast<long>(redoKept)), redoList_.end());
        DeleteAll(inverses);
    };
    try {
        FlagScope undoing(undoing_, true);
        Replay(newer);
    } catch (...) {
        filed.splice(filed.end(), newer);
        dropInverses();
        throw;
    }
    dropInverses();
}

void DoOp::BeginSpecial(SpecialModeOwner& owner) {
    assert((owner_ == nullptr || owner_ == &owner) && "special mode has one owner at a time");
    owner_ = &owner;
    special_ = true;
}

void DoOp::AbandonForeignSpecial() {
    SpecialModeOwner* owner = owner_;
    if (owner == nullptr || (click_ != nullptr && owner->OwnsClick(*click_))) {
        return;
    }
    owner->AbandonSpecial();
    // An owner that did not end special mode leaves nothing of its edit behind all the same.
    if (owner_ == owner) {
        UndoSpecial();
        SetSpecial(false);
    }
}

void DoOp::FlushAll() {
    AbandonForeignSpecial();
    LCommander::PostAnAction(nullptr);
    for (DoOp* record : undoList_) {
        record->ReleaseReferences();
    }
    for (DoOp* record : redoList_) {
        record->ReleaseReferences();
    }
    DeleteAll(undoList_);
    DeleteAll(redoList_);
    opCount_ = 0;
    undoFiled_ = 0;
}

void DoOp::TakeBack() noexcept {
    try {
        // In special mode the newest records of the step are on the special list: they go first.
        if (special_) {
            UndoSpecial();
        }
        UndoAll();
    } catch (...) {
        // The refused record and those older than it stay done: the flush below makes them final
        // and frees what they own, which is out of the model.
        ReportCurrentException("A failed edit could not be taken back whole");
    }
    try {
        FlushAll();
    } catch (...) {
        ReportCurrentException("A failed edit could not be cleared from the undo log");
    }
}

void DoOp::FlushSpecial() {
    DeleteAll(specialList_);
}
