// PartPtr: the counted handle through which everything that refers to a part holds it.
#pragma once

class Part;

// A counted handle to a Part (may be null). Every use through Ptr() or a comparison first checks
// the part: once the part is destroyed (Part::Destroy) the handle lets go of it and reads as null
// from then on, so the holders of a destroyed part drain lazily as they look at it. A part is
// deleted when the last hold on it goes after its Destroy gave up the creator's reference.
//
// Copies and assignments move raw pointers and counts without checking either side; operator<
// compares raw pointers, so a handle used as a sorted key keeps its place when its part dies.
class PartPtr {
public:
    PartPtr() = default;
    PartPtr(Part* part);
    PartPtr(Part& part);
    PartPtr(const PartPtr& other);
    // Takes the other handle's hold; the other is left null. No count changes, so a vector of
    // handles grows without touching the parts.
    PartPtr(PartPtr&& other) noexcept : part_(other.part_) { other.part_ = nullptr; }
    ~PartPtr();

    // When the part is destroyed: lets go of it (deleting it at the last hold) and becomes null.
    void Check() const;
    // Check(), then the part; null for a null handle and for a destroyed part.
    Part* Ptr() const;
    // The part while it lives, else null, without letting go of a destroyed one: it changes
    // nothing, so threads may call it at once.
    Part* Live() const;
    Part* operator->() const { return Ptr(); }
    Part& operator*() const { return *Ptr(); }

    bool operator==(const PartPtr& other) const;
    bool operator!=(const PartPtr& other) const { return !(*this == other); }
    bool operator==(const Part* part) const;
    bool operator!=(const Part* part) const { return !(*this == part); }
    // Raw pointer order, no Check.
    bool operator<(const PartPtr& other) const { return part_ < other.part_; }

    // Holds `part` instead (nothing when it is the part held). The old part is let go; it is
    // deleted only when it is destroyed and this was its last hold (a live part always keeps the
    // creator's reference).
    PartPtr& operator=(Part* part);
    PartPtr& operator=(const PartPtr& other);
    PartPtr& operator=(PartPtr&& other) noexcept;

    // The pointer held, without Check: for identity only, never to reach the part.
    const Part* Raw() const { return part_; }
    // The part held, destroyed or not, without Check: for a holder that keeps a destroyed part's
    // memory on purpose and must still reach it (the label and origin indexes clear their marks
    // on the parts they drop).
    Part* Held() const { return part_; }

private:
    // Takes a hold on `part` (may be null).
    static void Hold(Part* part);
    // Gives up a hold on `part` (may be null), deleting it at the last hold.
    static void LetGo(Part* part);

    mutable Part* part_ = nullptr;
};
