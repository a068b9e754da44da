// What a palette tool's click finds under it.
#include "tools/ToolTargets.h"

#include "design/Design.h"
#include "design/PartRecords.h"
#include "geometry/LayerPeg.h"
#include "geometry/QueryOps.h"
#include "parts/Part.h"
#include "view/CTavrinView.h"

namespace tooltargets {

// Only the single nearest part peg is tested: a farther peg whose pad holds the point is not
// considered.
LayerPeg* PartPegAt(CTavrinView& view, Design& design, const Peg& point) {
    // Pixels within which a click takes a peg.
    constexpr int kPegReach = 10;
    LayerPeg* peg = design.NearestPartPeg(point);
    if (peg == nullptr ||
        (!view.CloseEnough(peg->Pos(), point, kPegReach) && !peg->ContainsPoint(point))) {
        return nullptr;
    }
    return peg;
}

Trace* NearestTraceOrRats(Design& design, const Peg& point) {
    // One accumulator is shared by both layers, so the result is the nearest trace across the two
    // of them.
    TOpNearestTrace nearest(point);
    design.CurrentLayerReference().ForAllNeighborTraces(point, nearest);
    // The rats-nest layer reference is built on each call, and that layer is searched only when it
    // is visible.
    const LayerReference rats('R', 0, &design.RatsLayerGroup());
    if (rats.Visible()) {
        rats.ForAllNeighborTraces(point, nearest);
    }
    return nearest.Nearest();
}

Part* TopPartOf(const LayerPeg* peg) {
    Part* part = peg != nullptr ? peg->MyPart() : nullptr;
    return part != nullptr ? part->TopPart() : nullptr;
}

Part* OriginHit(CTavrinView& view, Design& design, const Peg& point) {
    if (!view.ShowOrigin()) {
        return nullptr;
    }
    Part* part = design.MyOriginLayer().OriginPart(point, view.OriginRadius());
    return part != nullptr ? part->TopPart() : nullptr;
}

Part* LabelAt(CTavrinView& view, Design& design, const Peg& point, bool& isValue) {
    Part* name = view.ShowNames() ? design.MyNameLayer().NamePart(point) : nullptr;
    // A name hidden on its part's side is dropped here, so it cannot shadow a value label at the
    // same point.
    if (name != nullptr && !view.ShowNames(name->FrontSide())) {
        name = nullptr;
    }
    Part* value = view.ShowValues() ? design.MyNameLayer().ValuePart(point) : nullptr;
    if (value != nullptr && !view.ShowValues(value->FrontSide())) {
        value = nullptr;
    }
    isValue = name == nullptr && value != nullptr;
    return name != nullptr ? name : value;
}

bool TurnLabel(CTavrinView& view, Design& design, const Peg& point, double angleDegrees) {
    bool isValue = false;
    Part* part = LabelAt(view, design, point, isValue);
    if (part == nullptr) {
        return false;
    }
    // The label leaves the name layer before it turns and is planted again afterwards, in that
    // order.
    OpUnplantName::Do(part, design);
    if (isValue) {
        OpRotateValue::Do(part, angleDegrees, view);
    } else {
        OpRotateName::Do(part, angleDegrees, view);
    }
    OpPlantName::Do(part, design);
    return true;
}

TurnTarget FindTurnTarget(CTavrinView& view, Design& design, const Peg& point, bool parts,
                          bool freePaths) {
    LayerPeg* partPeg = parts ? design.NearestPartPeg(point) : nullptr;
    LayerPeg* freePeg = freePaths ? design.NearestFreehandPeg(point) : nullptr;
    // A tie in distance goes to the part peg because the test is <=; the losing peg is dropped.
    if (partPeg != nullptr && freePeg != nullptr) {
        if (point.DistanceTo(partPeg->Pos()) <= point.DistanceTo(freePeg->Pos())) {
            freePeg = nullptr;
        } else {
            partPeg = nullptr;
        }
    }
    TurnTarget target;
    // An origin-mark hit overrides either peg, and the turn's centre is the part's origin.
    if (Part* originPart = OriginHit(view, design, point)) {
        target.centre = originPart->Origin();
        target.part = originPart;
    } else if (partPeg != nullptr) {
        target.centre = partPeg->Pos();
        target.part = TopPartOf(partPeg);
        // Here the centre is already set but `found` stays false.
        if (target.part == nullptr) {
            return target;
        }
    } else if (freePeg != nullptr) {
        target.centre = freePeg->Pos();
        target.path = freePeg->GetLayerWeb();
    } else {
        return target;
    }
    target.found = target.part != nullptr || target.path != nullptr;
    return target;
}

} // namespace tooltargets
