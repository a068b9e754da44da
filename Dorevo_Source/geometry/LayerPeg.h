// LayerPeg: one vertex of copper on one layer, joined to at most three traces.
#pragma once

#include "geometry/FloatVector.h"
#include "geometry/LayerReference.h"
#include "geometry/Peg.h"
#include "geometry/PegPool.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <unordered_map>

class BigRect;
class CTavrinView;
class Part;
class PegWeb;
class Pin;
class PinPeg;
class SaveStream;
class Signal;
class SuperWeb;
class Supporter;
class Token;
class Trace;

// One vertex of copper on one layer: the end of a trace, a bend, a branch point of up to three
// traces, or (through its PinPeg) the pad of a pin on that layer. Its position is its Peg base, in
// dots. Pegs joined by traces form the tree of a PegWeb; the pegs of one net across the layers
// also share a SuperWeb.
//
// Ownership: a peg belongs to its web (or, while detached, to an undo record); it points at its
// web, super web, traces and ties without owning them, except the ties based on it (its supports
// list), which its destructor detaches and deletes together with the tie that holds it.
//
// Invariants: each trace in a slot has this peg as one of its ends; a trace stands in one slot
// only; any pattern of the three slots may be empty. The slot accessors search the slots in fixed
// orders that every walk of the copper model depends on. Deleted through LayerPeg pointers for
// pin pads too: the class's own operator delete destroys and frees the pin pad a peg is the base
// of (IsPinPad), so that no peg carries a virtual table (a board holds hundreds of thousands).
// Live pegs are counted for the leak report.
class LayerPeg : public Peg {
public:
    // The clearance octagon of a bare peg, indexed by corner or face 0..7 counter-clockwise from
    // the +x side; face i lies between corner i and corner i + 1 (mod 8).
    static const std::array<FloatVector, 8> defaultDeltaTable;  // corner directions
    static const std::array<FloatVector, 8> defaultNormalTable; // unit face normals
    static const std::array<double, 8> defaultSurfaceTable;     // face distances: all 0
    // Indexed by a face mask (bit i = face i): for a mask whose set bits form one cyclic run of 1
    // to 7 faces from face s to face e, leftTable gives corner (e + 1) mod 8 and rightTable corner
    // s; every other mask gives kNoCorner.
    static const std::array<uint8_t, 256> leftTable;
    static const std::array<uint8_t, 256> rightTable;
    static constexpr int kNoCorner = 9;

    // Position (0, 0), every pointer null, ID 0, not planted, not selected.
    LayerPeg();
    ~LayerPeg();
    LayerPeg(const LayerPeg&) = delete;
    LayerPeg& operator=(const LayerPeg&) = delete;
    // Stored in the block pool (PegPool). Deleting a peg destroys it as what it is, a pin pad or a
    // plain peg, and gives its block back at that size; the plain operator delete only gives back
    // the block of a peg whose construction failed.
    static void* operator new(std::size_t size) { return PegPool::Allocate(size); }
    static void operator delete(LayerPeg* peg, std::destroying_delete_t);
    static void operator delete(void* block, std::size_t size) { PegPool::Release(block, size); }

    // Live pegs.
    static int32_t Count() { return count_; }

    // ---- Trace slots ----

    Trace* Trace1() const { return traces_[0]; }
    Trace* Trace2() const { return traces_[1]; }
    Trace* Trace3() const { return traces_[2]; }
    // Slot index + 1 for index 0..2, else null.
    Trace* TraceN(int index) const;
    // Stores the trace in the first free slot (1, 2, 3); with all three taken throws
    // TvError "Pointer error".
    void AddTrace(Trace* trace);
    // Clears every slot holding the trace.
    void RemoveTrace(const Trace* trace);
    // Stores the trace in slot index + 1 (index 0..2), replacing what stood there; an index
    // outside 0..2 is ignored. For copies that keep the slot order of their original.
    void SetTraceN(int index, Trace* trace);
    // The first occupied slot, trying 1, 2, 3.
    Trace* FirstTrace() const;
    Trace* AnyTrace() const { return FirstTrace(); }
    // The second occupied slot: slot 2 (or 3 when 2 is empty) when slot 1 is set; slot 3 when
    // slot 1 is empty and slot 2 set; never the same trace as FirstTrace.
    Trace* SecondTrace() const;
    // Slot 3, only when slots 1 and 2 are both set.
    Trace* ThirdTrace() const;
    // The first occupied slot, trying 3, 2, 1, that is none of the given traces (null arguments
    // exclude nothing).
    Trace* OtherThan(const Trace* a = nullptr, const Trace* b = nullptr,
                     const Trace* c = nullptr) const;
    // For a peg of exactly two traces, the one that is not `trace`; else null.
    Trace* OtherSide(const Trace* trace) const;
    // The trace (slots 1, 2, 3) whose far end is `peg`.
    Trace* TraceConnecting(const LayerPeg* peg) const;
    // Far ends of FirstTrace, SecondTrace, ThirdTrace.
    LayerPeg* FirstNeighbor() const;
    LayerPeg* SecondNeighbor() const;
    LayerPeg* ThirdNeighbor() const;
    // Far ends of slots 1, 2, 3.
    LayerPeg* TouchPeg1() const;
    LayerPeg* TouchPeg2() const;
    LayerPeg* TouchPeg3() const;
    int TraceCount() const;
    bool full() const { return TraceCount() == 3; }
    bool isolated() const { return TraceCount() == 0; }
    // No pin pad and no trace.
    bool Orphan() const;
    // No pin pad and exactly one trace: a loose end.
    bool Splinter() const;
    // A pin pad, or any trace count but 2: path walks stop there.
    bool Stopper() const;

    // ---- Plain state ----

    const Peg& Pos() const { return *this; }
    PegWeb* GetLayerWeb() const { return layerWeb_; }
    void SetLayerWeb(PegWeb* web) { layerWeb_ = web; }
    SuperWeb* GetSignalWeb() const { return signalWeb_; }
    void SetSignalWeb(SuperWeb* web) { signalWeb_ = web; }
    // The net of the signal web; null without one.
    Signal* GetSignal() const;
    // The layer of the peg's web; a reference naming no layer for a peg in no web.
    LayerReference MyLayerReference() const;
    int GetLayerID() const { return MyLayerReference().GetLayerID(); }
    // This peg as a pin pad; null for a plain peg.
    PinPeg* MyPinPeg() const;
    // Called by a PinPeg on itself: marks the peg as the base of a pin pad.
    void SetMyPinPeg(PinPeg* pad) { pinPad_ = pad != nullptr; }
    // The pin of the pin pad; null for a plain peg.
    Pin* MyPin() const;
    // The part: through the pin pad, else through the web's part; null for free copper.
    Part* MyPart() const;
    // For a pin pad, what a path's text names it by: "P" and its pin's reference (Pin::Write). A
    // pad of no pin has no reference a reader could find it by: WriteError rather than a text
    // that would not read back.
    void WritePinJoin(SaveStream& out) const;
    int32_t ID() const { return id_; }
    void SetID(int32_t id) { id_ = id; }
    bool IsPlanted() const { return planted_; }
    void SetPlanted(bool planted) { planted_ = planted; }
    bool IsSelected() const { return selected_; }
    // Whether the peg is the base of a pin pad (MyPinPeg gives it).
    bool IsPinPad() const { return pinPad_; }
    void SetSelected(bool selected) { selected_ = selected; }
    // The tie holding this peg as its corner; null if none.
    Supporter* Support() const { return hasTies_ ? TiesOf(this).support : nullptr; }
    // The head of the list of ties based on this peg.
    Supporter* Supports() const { return hasTies_ ? TiesOf(this).supports : nullptr; }
    // Deletes the peg's web after clearing its root, and clears the pointer.
    void DeleteWeb();

    // Forwarders to the pin pad; nothing (false) for a plain peg.
    void MakePlane(Signal* planeNet);
    void MakeNoPlane();
    bool ContainsPoint(const Peg& point) const;
    void DrawIsland(CTavrinView& view, int extra);

    // ---- Joining and extracting ----

    // Joins `other` with a new trace (this peg end 1) and merges the webs; returns the trace, or
    // null when refused: other null, this peg in no web, both in one web, CanJoinWith false, or
    // either peg full.
    Trace* JoinPeg(LayerPeg* other);
    // Whether the nets allow a join with `other`.
    bool CanJoinWith(const LayerPeg* other) const;
    // Takes a bend of exactly two traces out of its path: the kept trace (`keep`, or the second
    // trace when `keep` is not the first) runs between the two former neighbours; the peg loses
    // its web, signal web and both traces; the other trace is left to the caller.
    void Extract(const Trace* keep);
    // Removes this bend with undo records (for the view's cleanup).
    void Remove(CTavrinView& view);

    // ---- The strip index of the web's layer ----

    // List / unlist the peg and its traces in its web's layer; nothing without a web.
    void Plant();
    void Unplant();
    // For an isolated peg with a web: list (unlist) the web on its layer and plant (unplant) the
    // peg.
    void Install();
    void ExtractFromLayer();
    // Unplants the peg and clears both web pointers.
    void Discard();

    // ---- Clearance (doubles, dots) ----

    // The widest trace width / largest spacing at the peg; 0 without traces.
    double MaxTraceWidth() const;
    double MaxSpacing() const;
    // The least distance between this peg's centre and the centre line of a trace of that spacing
    // and width (note the order); a pin pad answers with its pad's rule.
    double SpacingNeeded(double spacing, double width) const;
    // The plain-peg formula, even for a pin pad.
    double BareTraceSpacing(double spacing, double width) const;
    // The pad's value; 0 for a plain peg.
    double BarePadSpacing(double spacing, double width) const;

    // ---- The clearance octagon ----

    // The pad's own outline tables for a pin pad with a shape, else the default ones.
    const FloatVector* NormalTable() const;
    const FloatVector* DeltaTable() const;
    const double* SurfaceTable() const;
    static int LeftCorner(int mask) { return leftTable[static_cast<uint8_t>(mask)]; }
    static int RightCorner(int mask) { return rightTable[static_cast<uint8_t>(mask)]; }
    // The octagon point at `corner` (0..7) and `distance`; for a pin pad the pad's own wrap point
    // when it lies strictly farther out.
    Peg PegAt(int corner, double distance) const;
    // The octagon point only.
    Peg BareLinePegAt(int corner, double distance) const;
    // The pad's wrap point; the peg's own position for a plain peg.
    Peg BarePadPegAt(int corner, double distance) const;
    // Called on a point peg: bit i is set when this point lies on or beyond face i of `shape`'s
    // octagon grown by `distance`; 0 means inside.
    int Whereat(const LayerPeg& shape, double distance) const;
    // True when the trace passes nearer to this peg than its spacing allows. A face mask that
    // names no octagon corner (possible for pad outlines, or for a needed distance of 0 or less)
    // counts as interfering.
    bool Interferes(const Trace& trace) const;

    // ---- Fillet and cleanup tests ----

    // True for a full peg, or when neither of the first two neighbours lies towards `target`.
    bool PointsTowards(const FloatVector& target) const;
    // A bend that the cleanup of changed webs may remove.
    bool Unstable() const;

    // ---- Moving and swapping ----

    // Rotates the position about `centre` (sine and cosine of `degrees` given) and turns a pin
    // pad by the angle.
    void Rotate(const Peg& centre, double degrees, double sine, double cosine);
    // Mirrors the position about the vertical line through `axis`, and a pin pad's shapes with
    // it (PinPeg::Mirror).
    void Mirror(const Peg& axis);
    // Exchanges webs, trace slots (replanting the moved traces) and supports lists with `other`.
    void SwapWith(LayerPeg& other);
    // Exchanges webs and trace slots with `other`, re-pointing only. A web whose root was one of
    // the two takes the other as its root; every other root stays, so a second swap gives back
    // the roots of the first.
    void SwapSignalWith(LayerPeg& other);

    // ---- Bounds ----

    // Grows `rect` by the pin pad's extent and by the position +/- half the widest trace.
    void ExpandRect(BigRect& rect) const;
    // Grows a lower-left / upper-right pair by the pad's bounds and the position.
    void FindBounds(Peg& lowerLeft, Peg& upperRight) const;

    // ---- Drawing ----

    // The pin pad, then the selection mark when selected.
    void Draw(CTavrinView& view);
    // In the layer's colour: each trace, then the selection mark when selected.
    void DrawTraces(CTavrinView& view);
    // The same in the view's background colour.
    void EraseTraces(CTavrinView& view);
    // The pin pad, the traces and the selection mark.
    void DrawWithTrace(CTavrinView& view);

    // ---- Text ----

    // Reads one leg of a part-type web from this peg: entered with the leg's "{" current, returns
    // with its closing "}" current. Throws ReadError: string list 714 item 3 for a point that
    // cannot be joined; a syntax error when the text ends inside the leg.
    void ReadWebLeg(Token& token, int32_t width, int32_t spacing);
    // The peg reference written in "Tie" records: 0, or minus this peg's index among the pegs at
    // its position on its layer in LayerPegsComp order.
    int32_t IDL() const;

    // ---- Wrap ties ----

    // Adjust (Supporter::Adjust) every tie based on this peg.
    void AdjustSupports();
    // Turns every tie based on this peg with it (Supporter::Rotate).
    void RotateSupports(const Peg& centre, double degrees);
    // Detaches every tie based on this peg, with undo records (OpDetachSupport).
    void RemoveSupport();
    // Detaches and deletes every tie based on this peg, without undo.
    void BlastSupport();
    // The bottom of the chain below this peg: null when no tie holds it, else the first base
    // reached that no tie holds.
    LayerPeg* BottomSupport() const;
    // Takes the peg out of its tie chain with undo records: without a tie of its own its ties go
    // (RemoveSupport); else its own tie goes and the ties based on it move to its former base and
    // are adjusted.
    void CollapseSupport();
    // Before the cleanup removes this bend: hands the ties based on it to a neighbour (slot 1, 2,
    // then 3) that bears no ties and shares its bottom support, unless that neighbour's own chain
    // leads back here; each moved tie is adjusted. Nothing when no neighbour qualifies.
    void FindOtherSupport();
    // Draws every tie based on this peg (Supporter::Draw) on `layer`.
    void DrawSupports(CTavrinView& view, const LayerReference& layer);

private:
    friend class Supporter;

    static inline int32_t count_ = 0;

    // A peg's ties, kept in a table beside the pegs: few pegs have any, and a board holds
    // hundreds of thousands of pegs.
    struct TieLinks {
        Supporter* supports = nullptr;
        Supporter* support = nullptr;
    };
    static std::unordered_map<const LayerPeg*, TieLinks>& TieTable();
    // The entry of a peg whose hasTies_ is set.
    static const TieLinks& TiesOf(const LayerPeg* peg);
    // Set the head of the ties based here / the tie holding this peg: the entry is made when
    // missing and dropped once both are null.
    void SetSupports(Supporter* head);
    void SetSupport(Supporter* tie);

    PegWeb* layerWeb_ = nullptr;
    SuperWeb* signalWeb_ = nullptr;
    Trace* traces_[3] = {nullptr, nullptr, nullptr};
    int32_t id_ = 0;
    // The flags share one byte: a pin pad's own small members take the three bytes after it.
    bool planted_ : 1 = false;
    bool selected_ : 1 = false;
    // Set by a PinPeg on itself (SetMyPinPeg): the peg is the base of that pin pad.
    bool pinPad_ : 1 = false;
    // The peg has an entry in the tie table.
    bool hasTies_ : 1 = false;
};

// The strict order of pegs at one point for peg references: net name, pin pad, trace count, then
// the sorted (far x, far y, width, spacing) rows of their traces. True when a sorts before b.
bool LayerPegsComp(const LayerPeg* a, const LayerPeg* b);
