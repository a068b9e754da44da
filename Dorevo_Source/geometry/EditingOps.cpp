// The drawing, editing and report visitors.
#include "geometry/EditingOps.h"

#include "geometry/LayerPeg.h"

void OpPlant::Op(LayerPeg& peg, Trace*) {
    peg.Plant();
}

void OpUnplant::Op(LayerPeg& peg, Trace*) {
    peg.Unplant();
}
