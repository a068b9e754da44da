// The layer reference's forwarding members; they come with the layers and the strip index.
#include "geometry/LayerReference.h"

#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void NotBuilt(const char* member) {
    throw std::logic_error(std::string("LayerReference::") + member +
                           ": the layers and the strip index are not built yet (issue 9)");
}

} // namespace

int32_t LayerReference::DefaultWidth() const {
    NotBuilt("DefaultWidth");
}

int32_t LayerReference::DefaultSpacing() const {
    NotBuilt("DefaultSpacing");
}

void LayerReference::PlantPeg(LayerPeg&) const {
    NotBuilt("PlantPeg");
}

void LayerReference::UnplantPeg(LayerPeg&) const {
    NotBuilt("UnplantPeg");
}

void LayerReference::PlantTrace(Trace&) const {
    NotBuilt("PlantTrace");
}

void LayerReference::UnplantTrace(Trace&) const {
    NotBuilt("UnplantTrace");
}

void LayerReference::InstallWeb(PegWeb&) const {
    NotBuilt("InstallWeb");
}

void LayerReference::UnInstallWeb(PegWeb&) const {
    NotBuilt("UnInstallWeb");
}

void LayerReference::ForAllNeighborPegs(const Peg&, PegOperation&) const {
    NotBuilt("ForAllNeighborPegs");
}

void LayerReference::SetColor(CTavrinView&) const {
    NotBuilt("SetColor");
}
