// PinPeg: a pin's pad on one layer, a layer peg that carries pad shapes.
#pragma once

#include "geometry/FloatVector.h"
#include "geometry/LayerPeg.h"
#include "geometry/Peg.h"

class BigRect;
class CTavrinView;
class PadType;
class Part;
class Pin;
class Signal;

// A pin's pad on one layer: a LayerPeg that sits in the strip index and the copper webs like any
// trace vertex, plus the pad shapes that make it copper. Its LayerPeg base points at it as its pin
// pad. Owned by its pin; deleted through LayerPeg pointers too.
//
// Only the members the layer pegs and the pad families call are declared so far; the pin-pad work
// builds them, and until then they refuse with std::logic_error.
class PinPeg : public LayerPeg {
public:
    PinPeg();
    ~PinPeg() override;

    // The clearance distance (dots) a trace of that spacing and width keeps from the pad's centre.
    double SpacingNeeded(double spacing, double width) const;
    // The pad's own wrap point at octagon corner 0..7 and distance `distance` (dots).
    Peg PegAt(int corner, double distance) const;
    // The outline tables of the shape in force (eight entries each); null without a shape.
    const FloatVector* NormalTable() const;
    const FloatVector* DeltaTable() const;
    const double* SurfaceTable() const;

    // Turns the pad shapes with the part, by `angleDegrees`.
    void Rotate(double angleDegrees);
    // Grow a rectangle, resp. a lower-left / upper-right pair, by the pad's extent.
    void ExpandRect(BigRect& rect) const;
    void FindBounds(Peg& lowerLeft, Peg& upperRight) const;

    void Draw(CTavrinView& view);
    void DrawIsland(CTavrinView& view, int extra);
    bool ContainsPoint(const Peg& point) const;
    void MakePlane(Signal* planeNet);
    void MakeNoPlane();

    // The order of pads at one point, for the peg references of design files.
    bool operator<(const PinPeg& other) const;

    // The shape used while no trace is attached, and the one used once traces are; either may be
    // null.
    const PadType* IsolatedPadType() const;
    const PadType* ConnectedPadType() const;

    Pin* MyPin() const;
    Part* MyPart() const;
    // The pin's neighbouring pads towards the front and the back of its stack (for the rats-nest
    // pad: the first pad of the stack, and none); null at either end.
    PinPeg* UpPeg() const;
    PinPeg* DownPeg() const;
};
