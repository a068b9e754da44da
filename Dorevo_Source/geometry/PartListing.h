// PartListing: where the label index and the origin index listed a part, and where its design
// placed it, in one table for the three.
#pragma once

#include "geometry/Peg.h"
#include "parts/PartPtr.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class Part;

// The X strips and the Y strips one label box was listed in; none (low above high) for a label
// not listed. Strip numbers fit 16 bits: a board of 2^31 dots has 2,114 strips.
struct LabelStrips {
    uint16_t xLow = 1;
    uint16_t xHigh = 0;
    uint16_t yLow = 1;
    uint16_t yHigh = 0;
};

// What the design's label index (NameLayer) and origin index (OriginLayer) recorded of a planted
// part: the strips its name and value boxes were listed in, and the origin it was listed by, so
// that taking it out reads only those strips even if it moved or changed while planted; and the
// part's place on its design's placed parts, so that taking it off or asking what follows it
// takes no walk of the list. The label fields mean something while the part is planted in the
// label index, the origin while it is planted in the origin index, the place while it is placed
// (the part's own marks say which).
struct PartListing {
    LabelStrips name;
    LabelStrips value;
    Peg origin;
    std::list<PartPtr>::iterator placed;
};

// The two indexes of a design and its placed parts share one table: a placed part, planted in
// both indexes, costs one record, not one in each. A record stays while the part is planted in
// either index or placed.
//
// Each part keeps the number of its record (Part::listingSlot_), so a look-up is one index and no
// hash: a record costs its 40 bytes and nothing beside, where a hashed table of millions of parts
// keeps 1.15 to 2.3 slots a record. The records lie in blocks of a fixed count, so the table grows
// without moving a record and holds at most one block it does not use; a freed number is given out
// again. A record names its part, so the number a part keeps from another table (or from this one
// before a Clear) finds nothing here. A null part is never recorded. References to records stay
// valid until the record is erased or the table cleared.
class PartListings {
public:
    // The number a part without a record here keeps.
    static constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);

    PartListings() = default;
    PartListings(const PartListings&) = delete;
    PartListings& operator=(const PartListings&) = delete;

    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }

    // The record of `part`; null when it has none (and for null).
    PartListing* Find(const Part* part);
    const PartListing* Find(const Part* part) const;
    bool Contains(const Part* part) const { return Find(part) != nullptr; }

    // The record of `part`, made (value-initialised) when it had none; `added` says which.
    PartListing& Insert(const Part* part, bool& added);
    PartListing& operator[](const Part* part) {
        bool added = false;
        return Insert(part, added);
    }
    // Removes the record of `part`; false when it had none.
    bool Erase(const Part* part);
    // Removes every record and gives back the blocks.
    void Clear();

private:
    struct Slot {
        // Null for a number not in use.
        const Part* part = nullptr;
        PartListing listing;
    };
    static constexpr std::uint32_t kBlockSlots = 1024;

    Slot& At(std::uint32_t number) const {
        return blocks_[number / kBlockSlots][number % kBlockSlots];
    }
    // The number of the part's record here, or kNone.
    std::uint32_t NumberOf(const Part* part) const;

    std::vector<std::unique_ptr<Slot[]>> blocks_;
    // Numbers below this have been given out; the freed ones among them wait in `free_`.
    std::uint32_t used_ = 0;
    std::vector<std::uint32_t> free_;
    std::size_t size_ = 0;
};

// What an index does with the shared table when it lets go of every part at once (dumped, resized
// or destroyed): clears its own mark on each part it holds (`clearMine`) and takes out the records
// neither the other index nor the placed parts use (`otherHolds`). `parts` are the index's
// handles; a handle some caller's check let go of is null, and its part's record goes with the
// table.
template <class Handles, class ClearMine, class OtherHolds>
void ForgetListings(const Handles& parts, PartListings& listings, ClearMine clearMine,
                    OtherHolds otherHolds) {
    bool othersHeld = false;
    for (const auto& held : parts) {
        if (Part* part = held.Held()) {
            clearMine(part);
            othersHeld = othersHeld || otherHolds(part);
        }
    }
    // When every record is one of these parts' and nothing else holds any of them (the second
    // index of a design going), the table empties at once rather than slot by slot.
    if (!othersHeld && listings.Size() == parts.size()) {
        listings.Clear();
        return;
    }
    for (const auto& held : parts) {
        if (held.Held() != nullptr && !otherHolds(held.Held())) {
            listings.Erase(held.Raw());
        }
    }
}
