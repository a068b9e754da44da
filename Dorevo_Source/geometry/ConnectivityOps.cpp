// The connectivity and statistics visitors.
#include "geometry/ConnectivityOps.h"

#include "geometry/LayerPeg.h"

void OpWebLink::Op(LayerPeg& peg, Trace*) {
    peg.SetLayerWeb(web_);
}

void OpSuperWebLink::Op(LayerPeg& peg, Trace*) {
    peg.SetSignalWeb(superWeb_);
}
