// Supporter: a wrap tie that holds a trace corner at clearance distance from the peg it wraps.
#pragma once

#include <cstdint>

class CTavrinView;
class LayerGroup;
class LayerPeg;
class LayerReference;
class Peg;
class SaveStream;
class Token;

// A wrap tie: holds the corner peg `peg` at the clearance distance from the base peg `base` in one
// of the base's eight octagon directions (corner 0..7, counter-clockwise from +x). Ties whose base
// is one peg form a singly linked list through `next`, headed by that peg's supports list; a peg
// is held by at most one tie (its support).
//
// Invariants: following support, base, support, base ... from any peg ends at a peg that no tie
// holds (the bottom support); no peg supports itself through the chain. Ties read from files are
// checked against both (AttachRead) before they join the copper.
//
// Ownership: an attached tie belongs to its base peg, whose destructor detaches and deletes it;
// a detached tie belongs to whoever detached it (an undo record). A tie points at both pegs
// without owning them. Live ties are counted for the leak report.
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
    // The same, putting the tie before `next` in the base's supports list (at the end for null,
    // at the front when `next` is not in it): the undo of a detach or a transfer puts the tie back
    // where it stood, so that the ties are written in their order.
    void AttachBefore(Supporter* next);
    // Clears the corner peg's support (when it is this tie) and unlinks the tie from its base's
    // supports list, in which it must stand.
    void Detach();
    // Moves the attached tie from its base's list to the front of `newBase`'s, without undo (the
    // undoable form is OpTransferSupport).
    void TransferSupport(LayerPeg* newBase);

    // Where the corner peg belongs: the base's octagon point at the corner, at the distance the
    // base needs from the corner peg's widest trace and largest spacing.
    Peg Place() const;
    // Moves the corner peg to its place with undo records when it is not there, marks its web
    // changed and adjusts the ties based on it in turn.
    void Adjust();
    // Turns the corner peg about `centre` with its base (undo records), then its own ties, and
    // re-chooses the corner nearest to where the peg now stands (OpSetCorner).
    void Rotate(const Peg& centre, double degrees);
    // Detaches the tie (without undo) when the corner peg is not exactly at its place; true when
    // the tie is still attached. A detached tie then belongs to the caller.
    bool Recorner();

    // Draws the corner peg's traces in the layer's colour, then the ties based on the corner peg,
    // so that a whole chain is drawn.
    void Draw(CTavrinView& view, const LayerReference& layer);
    // Focuses the view, sets the layer's colour and draws the corner peg's traces.
    void DoDraw(CTavrinView& view, const LayerReference& layer);

    // The "Tie" record of the design file, one line: "Tie" layer "{" corner base-reference x y
    // peg-reference x y "}".
    void Write(SaveStream& out) const;
    // The pin tie of web text ("T" "{" corner pin-reference x y "}"), only when the base is a pin
    // pad; nothing otherwise.
    void WritePinTie(SaveStream& out) const;

    // True when a tie of `peg` to `base` at `corner`, as a file names it, keeps the ties sound:
    // both pegs present and distinct, the corner in 0..7, the peg no pin pad and held by no tie,
    // and the base's chain of ties free of the peg (else the chain would become a loop).
    static bool Acceptable(const LayerPeg* base, const LayerPeg* peg, int corner);
    // The tie a "Tie" record names: made, attached without undo and re-cornered when Acceptable;
    // returns the attached tie, or null when the record is dropped (nothing is left behind).
    static Supporter* AttachRead(LayerPeg* base, LayerPeg* peg, int corner);
    // Reads the body of a "Tie" record (entered with "Tie" current, returns with its "}" current)
    // and ties the pegs it names on that layer of the copper group within `subDesign`. A layer
    // number the group does not have throws ReadError; a missing "{" or "}" a syntax error, a
    // record cut off by the end of the text a ReadError; a record whose pegs are missing or not
    // Acceptable, or whose corner is off its place, is dropped (null).
    static Supporter* Read(Token& token, LayerGroup& copper, int subDesign);

private:
    static inline int32_t count_ = 0;

    LayerPeg* base_;
    LayerPeg* peg_;
    int16_t corner_;
    Supporter* next_ = nullptr;
};
