// PinPeg: a pin's pad on one layer, a layer peg that carries pad shapes.
#pragma once

#include "geometry/FloatVector.h"
#include "geometry/LayerPeg.h"
#include "geometry/Peg.h"

#include <cstddef>
#include <cstdint>

class BigRect;
class CTavrinView;
class Design;
class PadType;
class PadTypeFamily;
class Part;
class PartPreview;
class Pin;
class SaveStream;
class Signal;
class TOpRoute;

// A pin's pad on one layer: a LayerPeg that sits in the strip index and the copper webs like any
// trace vertex, plus the pad shapes that make it copper. Its LayerPeg base points at it as its pin
// pad. Owned by its pin (the owner), which must detach it (SetPin(nullptr)) before deleting it;
// deleted through LayerPeg pointers too. A free pad (no owner) serves the part editors and tests.
//
// Shapes (interned PadTypes, not owned, any may be null): the isolated shape while no trace is
// attached, the connected shape once one is, and the plane pad (thermal circle, clearance void or
// outer-layer plane pad) that is the shape in force on a signal-plane layer. A pad is real when
// both its isolated and connected shapes are set.
//
// Surround key (16 bits): bit i (0..7) for octagon edge i of the shape (clear: a thermal spoke on
// flood layers; set: a clearance edge on plane layers); 0x100 tied to the plane or flood; 511 a
// solid connection; 0 no connection; 256 tied without edges.
//
// Flags, handed to the view as the drawing style: 0x2 selected, 0x4 net shown and connected, 0x8
// net shown and not connected, 0x20 a void on a signal plane.
//
// Lengths are dots. The plain setters file nothing: undoable changes go through OpChangePinPeg.
class PinPeg : public LayerPeg {
public:
    static constexpr int kSelectedFlag = 0x2;
    static constexpr int kNetConnectedFlag = 0x4;
    static constexpr int kNetUnconnectedFlag = 0x8;
    static constexpr int kPlaneVoidFlag = 0x20;
    static constexpr int kTiedKey = 0x100;
    static constexpr int kSolidKey = 511;

    // At the origin, no shapes, no owner, key 0, flags 0.
    PinPeg();
    // A pad still owned by a pin is a programming error (asserted): the pin detaches it first.
    ~PinPeg();
    PinPeg(const PinPeg&) = delete;
    // Copies the position and the isolated and connected shapes, and clears the owner; the plane
    // pad, key, flags and state are left as they were.
    PinPeg& operator=(const PinPeg& other);

    // Forgets every interned triple of shapes (see Interned): PadType::DumpPads calls it as it
    // deletes the shapes the triples name, so that the entries do not outlive them and the table
    // does not grow by a set of stale entries each time the shapes are made again. No pad may be
    // alive then.
    static void ForgetShapes();
    // How many distinct triples of shapes are interned.
    static std::size_t ShapesInterned();

    // ---- Identity and order ----

    // The same position and the same three shapes.
    bool operator==(const PinPeg& other) const;
    bool operator!=(const PinPeg& other) const { return !(*this == other); }
    // The order of pads at one point, for the peg references of design files: for the isolated,
    // connected and plane shapes in turn, having the shape sorts first; then the first shape that
    // differs decides by PadType::operator<.
    bool operator<(const PinPeg& other) const;

    // ---- Shapes and state ----

    // Takes the family's isolated and connected shapes; throws TvError "Pad type null." and
    // changes nothing when either is missing.
    void SetPadTypeFamily(const PadTypeFamily& family);
    void SetIsolatedPadType(const PadType* shape) {
        SetShapes({shape, TheShapes().connected, TheShapes().plane});
    }
    void SetConnectedPadType(const PadType* shape) {
        SetShapes({TheShapes().isolated, shape, TheShapes().plane});
    }
    void SetPlanePadType(const PadType* shape) {
        SetShapes({TheShapes().isolated, TheShapes().connected, shape});
    }
    // All three at once: the isolated, connected and plane shapes.
    void SetPadTypes(const PadType* isolated, const PadType* connected, const PadType* plane) {
        SetShapes({isolated, connected, plane});
    }
    void SetChanged(bool changed) { changed_ = changed; }
    void SetPin(Pin* owner) { owner_ = owner; }
    // Stores the key (its low 16 bits) and marks the surround as set.
    void SetSurround(int key);
    void MarkSelected(bool selected);
    // Clears both net-shown flags.
    void EraseNet();

    // What re-deriving a pad's planes (MakePlane, MakeDefaultPlane, MakeNoPlane) sets: the plane
    // pad, the key and whether it is set, the changed flag, whether the pad is on a signal plane
    // and its void flag. The records that re-derive it keep it and put it back as it was.
    struct PlaneState {
        const PadType* plane = nullptr;
        int16_t surroundKey = 0;
        bool surroundSet = false;
        bool changed = false;
        bool onPlane = false;
        bool planeVoid = false;

        bool operator==(const PlaneState&) const = default;
    };
    PlaneState GetPlaneState() const;
    void SetPlaneState(const PlaneState& state);

    // The shape in force: the plane pad on a signal plane, else the isolated shape while no trace
    // is attached, else the connected shape. May be null.
    const PadType* padType() const;
    const PadType* IsolatedPadType() const { return TheShapes().isolated; }
    const PadType* ConnectedPadType() const { return TheShapes().connected; }
    const PadType* PlanePadType() const { return TheShapes().plane; }
    // The key, sign-extended.
    int SurroundKey() const { return surroundKey_; }
    bool SurroundSet() const { return surroundSet_; }
    int Flags() const { return flags_; }
    bool Changed() const { return changed_; }
    // On a signal-plane layer.
    bool Plane() const { return onPlane_; }
    // Tied to the plane (0x100) and not a solid connection.
    bool ConnectedToPlane() const;
    Pin* MyPin() const { return owner_; }
    // The owner's part; null without owner.
    Part* MyPart() const;
    LayerPeg* MyPeg() { return this; }
    // The owner's neighbouring pads towards the front and the back of its stack (for the rats-nest
    // pad: the first pad of the stack, and none); null without owner or at either end.
    PinPeg* UpPeg() const;
    PinPeg* DownPeg() const;
    // In a web whose layer is shown.
    bool Visible() const;

    // ---- Outline tables of the shape in force (eight entries each); null without a shape ----

    const FloatVector* NormalTable() const;
    const FloatVector* DeltaTable() const;
    const double* SurfaceTable() const;
    // The wrap point at octagon corner 0..7: position + vertex + delta x distance; the position
    // without a shape or for a corner outside 0..7.
    Peg PegAt(int corner, double distance) const;

    // ---- Geometry ----

    // The shape's axis-parallel box (rotation ignored) holds the point; false without a shape.
    bool ContainsPoint(const Peg& point) const;
    // The same with a box of a quarter of the sizes either side: snaps trace ends onto pads.
    bool CloselyMatches(const Peg& point) const;
    double DistanceTo(const Peg& point) const;
    // How far the widest attached trace overflows the shape: its width minus twice the shape's
    // max trace radius, when positive; else 0.
    double OverflowTraceWidth() const;
    // The clearance distance from the pad's centre that a trace of that spacing and width keeps.
    double SpacingNeeded(double spacing, double width) const;
    // Grow a rectangle, resp. a lower-left / upper-right pair, by the pad's extent.
    void ExpandRect(BigRect& rect) const;
    void FindBounds(Peg& lowerLeft, Peg& upperRight) const;
    // Raises each component of `offset` to the shape's half size turned by its rotation.
    void FindPinNameOffset(Peg& offset) const;

    // ---- Drawing (nothing without a shape in force) ----

    // The shape, its flood thermal spokes off a plane, or its clearance surround on a plane.
    void Draw(CTavrinView& view);
    // What Draw draws from, but for the layer's colour: read apart from drawing, it lets a
    // redraw read the pads on the threads that walk the copper (the copper must not change
    // until it is drawn).
    struct Look {
        const PadType* shape = nullptr; // padType()
        const PadType* plane = nullptr;
        Peg at;
        int16_t surroundKey = 0;
        uint16_t flags = 0;
        bool onPlane = false;
    };
    Look Looks() const;
    // Draw, from `look` (this pad's, read since): reads the pad itself only for its layer's
    // colour, which a pad in a thermal or a surround takes.
    void DrawAs(CTavrinView& view, const Look& look) const;
    void DrawWithTraces(CTavrinView& view);
    // The translucent copy while dragging, and the ghost at an offset.
    void DrawGhost(CTavrinView& view);
    void DrawGhost(CTavrinView& view, const Peg& offset);
    void DrawIsland(CTavrinView& view, int extra);
    void DrawPreview(PartPreview& preview);
    // Sets the net-shown flags from the mark of the pad's signal web, then draws when visible.
    void ShowNet(CTavrinView& view);

    // ---- Plane pads, holes and the router ----

    // The plane pad for the pad's layer: the outer-layer plane pad on an outer layer; on an inner
    // layer the thermal circle for a pad of `planeNet`, else the clearance void. The key is set
    // only while the surround was not set yet.
    void MakePlane(Signal* planeNet);
    void MakeOuterPlane(int annularRing, int surroundWidth);
    // The outer-layer plane pad of a shape (null for null): grown to the hole plus the ring, plus
    // the surround width.
    const PadType* OuterPlaneType(const PadType* shape, int annularRing, int surroundWidth) const;
    // The plane pad a read pad change asks for: the thermal circle for a key other than 0, else
    // the void; the caller stores the key.
    void MakeDefaultPlane(int key);
    // Back to a plain pad: no plane pad, all flags and state cleared; the key is kept.
    void MakeNoPlane();
    // MakePlane with the layer's plane net when the pad's net is that net, else with none.
    void CheckPlanes();
    // Rebuilds the plane pad for a new hole size (dots), undoably; nothing on a signal plane.
    void ChangeHole(int hole);
    // The router's check of the thermal spokes, for a pad off a plane with a plane pad and a key
    // other than 0 and 511.
    void CheckThermal(TOpRoute& route);

    // ---- Editing ----

    // Turns the shapes with the part by the angle (finite; std::logic_error otherwise), and the
    // key's edge bits by the nearest multiple of 45 degrees.
    void Rotate(double angleDegrees);
    // Mirrors the isolated and connected shapes left to right (PadType::Mirrored), as the part's
    // side changes; the plane pad is round and the surround key is left to the caller.
    void Mirror();
    // Cuts the pad out of the copper running through it, undoably, on the view's design; a pad on
    // a plane that is tied becomes a solid connection.
    void DoIsolate(CTavrinView& view);
    // The peg's exchange of connections, then the pads exchange key, state, plane pad and flags.
    void SwapWith(PinPeg& other);
    void SwapSignalWith(PinPeg& other);
    // Frees every path attached to the pad (Trace::CutEntirePath), without undo.
    void CutPaths();
    // Takes the pad out of its layer and its owner's stack, and puts it back.
    void ExtractAll();
    void RestoreAll();

    // ---- Records ----

    // The "PadChange" record at the position minus `origin`; `design` may be null (clipboard).
    void ReportChange(SaveStream& out, const Peg& origin, Design* design) const;
    // The same, unless the pad holds only the plane defaults of its layer.
    void ReportPlaneChange(SaveStream& out, const Peg& origin, Design* design) const;
    // The "MaskPadChange" record of a solder-mask pad.
    void ReportMaskPadChange(SaveStream& out, const Peg& origin) const;

private:
    // The three shapes of a pad. Pads hold them interned, one shared entry per distinct triple
    // (a board's hundreds of thousands of pads use a few dozen), so that a pad spends one pointer
    // on them rather than three.
    struct Shapes {
        const PadType* isolated;
        const PadType* connected;
        const PadType* plane;

        bool operator==(const Shapes&) const = default;
    };
    static constexpr Shapes kNoShapes{nullptr, nullptr, nullptr};
    // The number of the interned entry equal to `shapes`, made on first use and kept until the
    // shapes are deleted (ForgetShapes); 0 (kNoShapes) for three nulls. A pad keeps the number,
    // half a pointer.
    static uint32_t Interned(const Shapes& shapes);
    struct ShapesTable;
    static ShapesTable& InternedShapes();
    void SetShapes(const Shapes& shapes) { shapesIndex_ = Interned(shapes); }
    // The interned entries by number (kNoShapes first); moves when an entry is added, so a
    // reference to an entry is not kept past a change of shapes.
    static inline const Shapes* shapesTable_ = &kNoShapes;
    const Shapes& TheShapes() const { return shapesTable_[shapesIndex_]; }

    // The owner's hole diameter; 0 without owner.
    int HoleSize() const;
    // The plane pads of this layer for a hole.
    const PadType* ThermalCircle(int hole) const;
    const PadType* VoidCircle(int hole) const;
    // The "Pad" body of the records: the shape pair, then the plane pad.
    void WritePadBody(SaveStream& out) const;
    // The pin reference, when owned.
    void WriteOwner(SaveStream& out) const;
    // The exchange of pad state shared by both swaps.
    void SwapPadState(PinPeg& other);

    // The small members come first: they take the bytes the peg leaves unused at its end, so
    // that a pad fits in 72 bytes.
    bool surroundSet_ = false;
    bool changed_ = false;
    bool onPlane_ = false;
    int16_t surroundKey_ = 0;
    uint16_t flags_ = 0;
    uint32_t shapesIndex_ = 0;
    Pin* owner_ = nullptr;
};
