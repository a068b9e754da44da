// The drawing, editing and report visitors.
#include "geometry/EditingOps.h"

#include "geometry/Diagnostics.h"
#include "geometry/LayerPeg.h"
#include "geometry/TOpRoute.h"
#include "geometry/Trace.h"

#include <ostream>
#include <stdexcept>

void OpPlant::Op(LayerPeg& peg, Trace*) {
    peg.Plant();
}

void OpUnplant::Op(LayerPeg& peg, Trace*) {
    peg.Unplant();
}

void OpSignalPlane::Op(LayerPeg& peg, Trace*) {
    peg.MakePlane(net_);
}

void OpNoSignalPlane::Op(LayerPeg& peg, Trace*) {
    peg.MakeNoPlane();
}

void OpCleanup::Op(LayerPeg&, Trace*) {
    throw std::logic_error("OpCleanup::Op: the cleanup of changed webs needs the wrap ties "
                           "(issue 13)");
}

void OpCheckThermal::Op(LayerPeg& peg, Trace*) {
    if (peg.MyPinPeg() == nullptr) {
        return;
    }
    throw std::logic_error("OpCheckThermal::Op: PinPeg::CheckThermal is not built yet (the pin "
                           "pads issue)");
}

bool OpCheckThermal::Break() {
    return route_->Break();
}

void OpCheckPlant::Op(LayerPeg& peg, Trace* arriving) {
    std::ostream& out = DiagnosticStream();
    if (!peg.MyLayerReference().Matches(layer_)) {
        out << "Inconsistent layers.\n";
    }
    if (!layer_.IsPlanted(peg)) {
        out << "Peg not planted at: (" << peg.X() << "," << peg.Y() << ")\n";
    }
    if (arriving != nullptr && !layer_.IsPlanted(*arriving)) {
        out << "Trace not planted between: (" << arriving->X1() << "," << arriving->Y1()
            << ") and (" << arriving->X2() << "," << arriving->Y2() << ")\n";
    }
}
