// The table of part listings: records numbered from the parts, in blocks.
#include "geometry/PartListing.h"

#include "parts/Part.h"

#include <cassert>
#include <stdexcept>

// The number the part keeps is trusted only when it has been given out here (below used_) and its
// slot still names this very part; anything else, null included, means no record.
std::uint32_t PartListings::NumberOf(const Part* part) const {
    if (part == nullptr) {
        return kNone;
    }
    const std::uint32_t number = part->listingSlot_;
    // A number from another table, or from this one before it was cleared, names another part
    // here or none.
    if (number >= used_ || At(number).part.Raw() != part) {
        return kNone;
    }
    return number;
}

PartListing* PartListings::Find(const Part* part) {
    const std::uint32_t number = NumberOf(part);
    return number == kNone ? nullptr : &At(number).listing;
}

const PartListing* PartListings::Find(const Part* part) const {
    const std::uint32_t number = NumberOf(part);
    return number == kNone ? nullptr : &At(number).listing;
}

// A part already recorded keeps its record untouched. Otherwise the last freed number is reused
// first, and only then a fresh one; a new block of 1024 slots opens whenever used_ is a multiple
// of 1024 (0, 1024, 2048, ...).
PartListing& PartListings::Insert(Part* part, bool& added) {
    assert(part != nullptr);
    if (PartListing* held = Find(part)) {
        added = false;
        return *held;
    }
    std::uint32_t number = kNone;
    if (!free_.empty()) {
        number = free_.back();
        free_.pop_back();
    } else {
        // kNone itself must never be given out, since it is the mark a part without a record
        // keeps.
        if (used_ == kNone) {
            throw std::length_error("too many part listings");
        }
        if (used_ % kBlockSlots == 0) {
            blocks_.push_back(std::make_unique<Slot[]>(kBlockSlots));
        }
        number = used_++;
    }
    Slot& slot = At(number);
    slot.part = part;
    slot.listing = PartListing{};
    // The part keeps its number only after the slot names it, so NumberOf accepts it from here on.
    part->listingSlot_ = number;
    ++size_;
    added = true;
    return slot.listing;
}

bool PartListings::Erase(const Part* part) {
    const std::uint32_t number = NumberOf(part);
    if (number == kNone) {
        return false;
    }
    // The chain is mended while the record still holds its links, since UnlinkAt reads previous
    // and next from it.
    if (LinkedAt(number)) {
        UnlinkAt(number);
    }
    part->listingSlot_ = kNone;
    // The hold goes last: it may be the part's last.
    At(number) = Slot{};
    // The free numbers are kept as they come; a list of millions freed at once is given back
    // whole when the last record goes.
    --size_;
    // Clearing on the last erase resets used_, so numbering starts again at 0 and the free list
    // goes with it.
    if (size_ == 0) {
        Clear();
    } else {
        free_.push_back(number);
    }
    return true;
}

// Parts still keep their old numbers, but with used_ at 0 NumberOf turns every one of them away.
void PartListings::Clear() {
    first_ = kNone;
    last_ = kNone;
    placedCount_ = 0;
    blocks_.clear();
    blocks_.shrink_to_fit();
    free_.clear();
    free_.shrink_to_fit();
    used_ = 0;
    size_ = 0;
}

// ---- The placed parts ----

void PartListings::UnlinkAt(std::uint32_t number) {
    // A record without a previous was the first, so its next becomes first_; one without a next
    // was the last. Both links are then reset so LinkedAt no longer counts the record as linked.
    PartListing& listing = At(number).listing;
    if (listing.previous == kNone) {
        first_ = listing.next;
    } else {
        At(listing.previous).listing.next = listing.next;
    }
    if (listing.next == kNone) {
        last_ = listing.previous;
    } else {
        At(listing.next).listing.previous = listing.previous;
    }
    listing.previous = kNone;
    listing.next = kNone;
    --placedCount_;
}

void PartListings::Link(Part* part, const Part* before) {
    bool added = false;
    Insert(part, added);
    const std::uint32_t number = part->listingSlot_;
    // Taking the part off first makes a move a plain insertion. With `before` equal to the part,
    // say, the part is no longer linked at the next check, so it goes to the end.
    if (LinkedAt(number)) {
        UnlinkAt(number);
    }
    std::uint32_t next = NumberOf(before);
    if (next != kNone && !LinkedAt(next)) {
        next = kNone;
    }
    PartListing& listing = At(number).listing;
    listing.next = next;
    // Before `next` it takes next's old predecessor; at the end it takes the old last.
    listing.previous = next == kNone ? last_ : At(next).listing.previous;
    if (listing.previous == kNone) {
        first_ = number;
    } else {
        At(listing.previous).listing.next = number;
    }
    if (next == kNone) {
        last_ = number;
    } else {
        At(next).listing.previous = number;
    }
    ++placedCount_;
}

void PartListings::Unlink(const Part* part) {
    const std::uint32_t number = NumberOf(part);
    if (number != kNone && LinkedAt(number)) {
        UnlinkAt(number);
    }
}

bool PartListings::Linked(const Part* part) const {
    const std::uint32_t number = NumberOf(part);
    return number != kNone && LinkedAt(number);
}

Part* PartListings::After(const Part* part) const {
    const std::uint32_t number = NumberOf(part);
    if (number == kNone || !LinkedAt(number)) {
        return nullptr;
    }
    const std::uint32_t next = At(number).listing.next;
    return next == kNone ? nullptr : At(next).part.Held();
}

std::size_t PartListings::IndexOf(const Part* part) const {
    const std::uint32_t number = NumberOf(part);
    if (number == kNone || !LinkedAt(number)) {
        return kNotLinked;
    }
    std::size_t index = 0;
    // The count grows by one for each step from first_, so the third part on the chain gives 2.
    for (std::uint32_t at = first_; at != number; at = At(at).listing.next) {
        ++index;
    }
    return index;
}

Part* PartListings::AtIndex(std::size_t index) const {
    // Checking against placedCount_ keeps the walk from running past the chain's last link.
    if (index >= placedCount_) {
        return nullptr;
    }
    std::uint32_t at = first_;
    for (; index > 0; --index) {
        at = At(at).listing.next;
    }
    return At(at).part.Held();
}

PartPtr PlacedPartList::Iterator::operator*() const {
    return table_->At(number_).part;
}

PlacedPartList::Iterator& PlacedPartList::Iterator::operator++() {
    // Stepping past the last record gives kNoListing, the number end() holds, and the walk stops.
    number_ = table_->At(number_).listing.next;
    return *this;
}

PlacedPartList::Iterator PlacedPartList::begin() const {
    return Iterator(table_, table_->first_);
}

std::size_t PlacedPartList::size() const {
    return table_->placedCount_;
}

PartPtr PlacedPartList::back() const {
    // last_ is kNone on an empty chain, so the list must hold a part here.
    return table_->At(table_->last_).part;
}
