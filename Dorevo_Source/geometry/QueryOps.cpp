// The query visitors.
#include "geometry/QueryOps.h"

#include <stdexcept>

OpGatherPegsAt::OpGatherPegsAt(const Peg&, int) {
    throw std::logic_error("OpGatherPegsAt: the layers and the strip index are not built yet "
                           "(issue 9)");
}

void OpGatherPegsAt::Op(LayerPeg&, Trace*) {
    throw std::logic_error("OpGatherPegsAt::Op: the layers and the strip index are not built yet "
                           "(issue 9)");
}

const std::vector<LayerPeg*>& OpGatherPegsAt::PegVector() const {
    throw std::logic_error("OpGatherPegsAt::PegVector: the layers and the strip index are not "
                           "built yet (issue 9)");
}
