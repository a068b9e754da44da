// The interference check's trace visitor.
#include "geometry/TOpRoute.h"

#include <stdexcept>

void TOpRoute::Op(Trace&) {
    throw std::logic_error("TOpRoute::Op: the trace interference check is not built yet");
}

void TOpRoute::CheckPhantomPeg(LayerPeg&, LayerReference&) {
    throw std::logic_error(
        "TOpRoute::CheckPhantomPeg: the trace interference check is not built yet");
}
