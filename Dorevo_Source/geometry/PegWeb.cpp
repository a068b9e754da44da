// The members of PegWeb that the pegs and traces call; they come with the webs.
#include "geometry/PegWeb.h"

#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void NotBuilt(const char* member) {
    throw std::logic_error(std::string("PegWeb::") + member +
                           ": the peg webs are not built yet (issue 10)");
}

} // namespace

PegWeb::PegWeb(LayerPeg&, const LayerReference&) {
    NotBuilt("PegWeb");
}

// No web can be built before the webs issue, so there is nothing to release yet.
PegWeb::~PegWeb() = default;

void PegWeb::ForAllPegs(PegOperation&, LayerPeg*, Trace*) {
    NotBuilt("ForAllPegs");
}

void PegWeb::FindEnd() {
    NotBuilt("FindEnd");
}

void PegWeb::Changed() {
    NotBuilt("Changed");
}

void PegWeb::JoinWith(PegWeb*) {
    NotBuilt("JoinWith");
}

void PegWeb::Install() {
    NotBuilt("Install");
}

LayerReference& PegWeb::MyLayerReference() {
    NotBuilt("MyLayerReference");
}

LayerPeg* PegWeb::FirstPeg() const {
    NotBuilt("FirstPeg");
}

void PegWeb::SetPeg(LayerPeg*) {
    NotBuilt("SetPeg");
}

Part* PegWeb::MyPart() const {
    NotBuilt("MyPart");
}
