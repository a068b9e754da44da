// The edit records of the copper model that the pegs and traces file; they come with the undo log.
#include "design/CopperRecords.h"

#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void NotBuilt(const char* record) {
    throw std::logic_error(std::string(record) +
                           "::Do: the undo log and its records are not built yet (issue 11)");
}

} // namespace

OpCutTrace* OpCutTrace::Do(Trace*) {
    NotBuilt("OpCutTrace");
}

void OpDiscardPeg::Do(LayerPeg*, const LayerReference&, Design&) {
    NotBuilt("OpDiscardPeg");
}

void OpUnplantPeg::Do(LayerPeg*) {
    NotBuilt("OpUnplantPeg");
}

void OpExtractPeg::Do(LayerPeg*, Design&, Trace*) {
    NotBuilt("OpExtractPeg");
}

void OpPlantTrace::Do(Trace*, const LayerReference&) {
    NotBuilt("OpPlantTrace");
}
