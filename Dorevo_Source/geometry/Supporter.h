// Supporter: a wrap tie that holds a trace corner at clearance distance from the peg it wraps.
#pragma once

#include <cstdint>

class LayerPeg;
class SaveStream;

// A wrap tie: holds the corner peg `peg` at the clearance distance from the base peg `base` in one
// of the base's eight octagon directions (corner 0..7, counter-clockwise from +x). Ties whose base
// is one peg form a singly linked list through `next`, headed by that peg's supports list; a peg
// is held by at most one tie (its support).
//
// Ownership: an attached tie belongs to its base peg, whose destructor detaches and deletes it;
// a detached tie belongs to whoever detached it (an undo record). A tie points at both pegs
// without owning them. Live ties are counted for the leak report.
//
// Built so far: construction, the accessors, Attach and Detach; the rest comes with the wrap ties
// (issue 13).
class Supporter {
public:
    // Stores the three values only; the tie is not attached.
    Supporter(LayerPeg* base, LayerPeg* peg, int corner);
    ~Supporter();
    Supporter(const Supporter&) = delete;
    Supporter& operator=(const Supporter&) = delete;

    // Live ties.
    static int32_t Count() { return count_; }

    LayerPeg* Base() const { return base_; }
    // The corner peg the tie holds.
    LayerPeg* CornerPeg() const { return peg_; }
    Supporter* Next() const { return next_; }
    int Corner() const { return corner_; }
    void SetCorner(int corner) { corner_ = static_cast<int16_t>(corner); }
    // Sets the base without touching any list.
    void ReplaceBase(LayerPeg* base) { base_ = base; }

    // Pushes the tie on the front of the base's supports list and makes it the corner peg's
    // support. The tie must not be attached already.
    void Attach();
    // Clears the corner peg's support (when it is this tie) and unlinks the tie from its base's
    // supports list, in which it must stand.
    void Detach();

    // The pin tie of web text ("T" "{" corner pin-reference x y "}"), only when the base is a pin
    // pad. Comes with the wrap ties (issue 13); throws std::logic_error until then.
    void WritePinTie(SaveStream& out) const;

private:
    static inline int32_t count_ = 0;

    LayerPeg* base_;
    LayerPeg* peg_;
    int16_t corner_;
    Supporter* next_ = nullptr;
};
