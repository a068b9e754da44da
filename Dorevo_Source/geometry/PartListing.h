// PartListing: where the label index and the origin index listed a part, and where its design
// placed it, in one table for the three.
#pragma once

#include "geometry/Peg.h"
#include "parts/PartPtr.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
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

// The number of no listing record.
inline constexpr std::uint32_t kNoListing = static_cast<std::uint32_t>(-1);

// What the design's label index (NameLayer) and origin index (OriginLayer) recorded of a planted
// part: the strips its name and value boxes were listed in, and the origin it was listed by, so
// that taking it out reads only those strips even if it moved or changed while planted; and the
// part's place on its design's placed parts, the records of the parts before and after it there
// (kNoListing at the ends), so that taking it off or asking what follows it takes no walk and the
// placed parts need no node of their own. The label fields mean something while the part is
// planted in the label index, the origin while it is planted in the origin index, the place while
// it is placed (the part's own marks say which; the table keeps the place).
struct PartListing {
    LabelStrips name;
    LabelStrips value;
    Peg origin;
    std::uint32_t previous = kNoListing;
    std::uint32_t next = kNoListing;
};

class PartListings;

// The placed parts of a design in their order, read from the chain through its listing records
// (PartListings). Each step gives a handle of its own to the part, destroyed or not, as a list of
// handles would; the table's hold on the part is not the caller's to drop. A change of the chain
// while it is walked leaves the walk undefined: a walk that changes it walks a copy.
class PlacedPartList {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = PartPtr;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = PartPtr;

        Iterator() = default;
        Iterator(const PartListings* table, std::uint32_t number)
            : table_(table), number_(number) {}
        PartPtr operator*() const;
        Iterator& operator++();
        Iterator operator++(int) {
            Iterator was = *this;
            ++*this;
            return was;
        }
        bool operator==(const Iterator& other) const { return number_ == other.number_; }

    private:
        const PartListings* table_ = nullptr;
        std::uint32_t number_ = kNoListing;
    };

    explicit PlacedPartList(const PartListings& table) : table_(&table) {}
    Iterator begin() const;
    Iterator end() const { return Iterator(table_, kNoListing); }
    std::size_t size() const;
    bool empty() const { return size() == 0; }
    // The first and the last part; the list must not be empty.
    PartPtr front() const { return *begin(); }
    PartPtr back() const;

private:
    const PartListings* table_;
};

// The two indexes of a design and its placed parts share one table: a placed part, planted in
// both indexes, costs one record, not one in each. A record stays while the part is planted in
// either index or placed, and holds the part (a handle) as long: a part destroyed while recorded
// stays allocated, so its number and its place on the chain stay its own.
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
    static constexpr std::uint32_t kNone = kNoListing;

    PartListings() = default;
    PartListings(const PartListings&) = delete;
    PartListings& operator=(const PartListings&) = delete;

    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }

    // The number of the part's record, or kNone when it has none here. A record keeps its number
    // for its life.
    std::uint32_t NumberOf(const Part* part) const;
    // The part recorded under a number in use, destroyed or not.
    Part* PartAt(std::uint32_t number) const { return At(number).part.Held(); }

    // The record of `part`; null when it has none (and for null).
    PartListing* Find(const Part* part);
    const PartListing* Find(const Part* part) const;
    bool Contains(const Part* part) const { return Find(part) != nullptr; }

    // The record of `part`, made (value-initialised) when it had none; `added` says which.
    PartListing& Insert(Part* part, bool& added);
    PartListing& operator[](Part* part) {
        bool added = false;
        return Insert(part, added);
    }
    // Removes the record of `part`, taking it off the chain first; false when it had none. The
    // table's hold on the part goes last: the part may be deleted with it.
    bool Erase(const Part* part);
    // Removes every record and gives back the blocks.
    void Clear();

    // ---- The placed parts: a chain through the records, in the design's order ----

    // Puts the part on the chain before `before`, at the end when `before` is null or not on the
    // chain; its record is made when it had none. A part on the chain already is moved.
    void Link(Part* part, const Part* before);
    // Takes the part off the chain, keeping its record; nothing when it is not on it.
    void Unlink(const Part* part);
    bool Linked(const Part* part) const;
    // The part after `part` on the chain (destroyed or not); null at the end and off the chain.
    Part* After(const Part* part) const;
    // The place of the part on the chain, counted by a walk; kNotLinked when it is not on it.
    std::size_t IndexOf(const Part* part) const;
    // The part at `index` of the chain, by a walk; null past the end.
    Part* AtIndex(std::size_t index) const;
    PlacedPartList Placed() const { return PlacedPartList(*this); }
    std::size_t PlacedCount() const { return placedCount_; }

    static constexpr std::size_t kNotLinked = static_cast<std::size_t>(-1);

private:
    friend class PlacedPartList;

    struct Slot {
        // Null for a number not in use. Never checked (PartPtr::Check): it names the part until
        // the record goes.
        PartPtr part;
        PartListing listing;
    };
    static constexpr std::uint32_t kBlockSlots = 1024;

    Slot& At(std::uint32_t number) const {
        return blocks_[number / kBlockSlots][number % kBlockSlots];
    }
    bool LinkedAt(std::uint32_t number) const {
        return first_ == number || At(number).listing.previous != kNone;
    }
    void UnlinkAt(std::uint32_t number);

    std::vector<std::unique_ptr<Slot[]>> blocks_;
    // Numbers below this have been given out; the freed ones among them wait in `free_`.
    std::uint32_t used_ = 0;
    std::vector<std::uint32_t> free_;
    std::size_t size_ = 0;
    // The ends of the chain of placed parts, and its length.
    std::uint32_t first_ = kNone;
    std::uint32_t last_ = kNone;
    std::size_t placedCount_ = 0;
};

// What an index does with the shared table when it lets go of every part at once (dumped, resized
// or destroyed): clears its own mark on each part it holds (`clearMine`) and takes out the records
// neither the other index nor the placed parts use (`otherHolds`). `numbers` are the records of
// the index's parts.
template <class ClearMine, class OtherHolds>
void ForgetListings(const std::vector<std::uint32_t>& numbers, PartListings& listings,
                    ClearMine clearMine, OtherHolds otherHolds) {
    bool othersHeld = false;
    for (const std::uint32_t number : numbers) {
        Part* part = listings.PartAt(number);
        clearMine(part);
        othersHeld = othersHeld || otherHolds(part);
    }
    // When every record is one of these parts' and nothing else holds any of them (the second
    // index of a design going), the table empties at once rather than record by record.
    if (!othersHeld && listings.Size() == numbers.size()) {
        listings.Clear();
        return;
    }
    for (const std::uint32_t number : numbers) {
        Part* part = listings.PartAt(number);
        if (!otherHolds(part)) {
            listings.Erase(part);
        }
    }
}
