// The members of SuperWeb that the pegs and traces call; they come with the webs.
#include "geometry/SuperWeb.h"

#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void NotBuilt(const char* member) {
    throw std::logic_error(std::string("SuperWeb::") + member +
                           ": the super webs are not built yet (issue 10)");
}

} // namespace

SuperWeb::SuperWeb(Signal*) {
    NotBuilt("SuperWeb");
}

// No super web can be built before the webs issue, so there is nothing to release yet.
SuperWeb::~SuperWeb() = default;

Signal* SuperWeb::GetSignal() const {
    NotBuilt("GetSignal");
}

void SuperWeb::SetPeg(LayerPeg*) {
    NotBuilt("SetPeg");
}

void SuperWeb::Forget() {
    NotBuilt("Forget");
}

void SuperWeb::JoinWith(SuperWeb*) {
    NotBuilt("JoinWith");
}

void SuperWeb::ForAllPegs(PegOperation&, LayerPeg*, LayerPeg*) {
    NotBuilt("ForAllPegs");
}
