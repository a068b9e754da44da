// The table of part listings: records numbered from the parts, in blocks.
#include "geometry/PartListing.h"

#include "parts/Part.h"

#include <cassert>
#include <stdexcept>

std::uint32_t PartListings::NumberOf(const Part* part) const {
    if (part == nullptr) {
        return kNone;
    }
    const std::uint32_t number = part->listingSlot_;
    // A number from another table, or from this one before it was cleared, names another part
    // here or none.
    if (number >= used_ || At(number).part != part) {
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

PartListing& PartListings::Insert(const Part* part, bool& added) {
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
    At(number) = Slot{};
    part->listingSlot_ = kNone;
    // The free numbers are kept as they come; a list of millions freed at once is given back
    // whole when the last record goes.
    --size_;
    if (size_ == 0) {
        Clear();
    } else {
        free_.push_back(number);
    }
    return true;
}

void PartListings::Clear() {
    blocks_.clear();
    blocks_.shrink_to_fit();
    free_.clear();
    free_.shrink_to_fit();
    used_ = 0;
    size_ = 0;
}
