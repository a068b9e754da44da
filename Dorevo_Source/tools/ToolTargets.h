// What a palette tool's click finds under it: the part by its origin mark or a pad, a label, and
// the part or free path a turn takes, the trace under a press; shared by the palette's tools.
#pragma once

#include "geometry/Peg.h"

class CTavrinView;
class Design;
class LayerPeg;
class Part;
class PegWeb;
class Trace;

namespace tooltargets {

// The nearest part peg to the point when it lies within 10 pixels of it or its pad holds the
// point; else null.
LayerPeg* PartPegAt(CTavrinView& view, Design& design, const Peg& point);

// The trace nearest the point on the current layer and, when it is shown, the rats-nest layer;
// null when there is none.
Trace* NearestTraceOrRats(Design& design, const Peg& point);
// The top-level part of the peg's part; null for a peg of no part.
Part* TopPartOf(const LayerPeg* peg);
// The top-level part whose origin mark lies within the view's origin radius of the point, when
// the view shows origin marks; null otherwise.
Part* OriginHit(CTavrinView& view, Design& design, const Peg& point);
// The part whose name label (first) or value label lies under the point, each only where the
// view shows it on that part's side; `isValue` tells which. Null when none.
Part* LabelAt(CTavrinView& view, Design& design, const Peg& point, bool& isValue);
// Turns the label under the point (LabelAt) by the angle through label records; false when there
// is none.
bool TurnLabel(CTavrinView& view, Design& design, const Peg& point, double angleDegrees);

// What a turn at a point takes and about which centre: the part whose origin mark is hit (about
// its origin), else the nearer of the nearest part peg and the nearest free-path peg (the part
// peg on a tie), each only when asked for, about that peg. `found` is false when there is
// nothing, or the nearest part peg belongs to no part.
struct TurnTarget {
    bool found = false;
    Peg centre;
    Part* part = nullptr;
    PegWeb* path = nullptr;
};
TurnTarget FindTurnTarget(CTavrinView& view, Design& design, const Peg& point, bool parts,
                          bool freePaths);

} // namespace tooltargets
