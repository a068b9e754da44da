// The output visitors; their work comes with the fabrication output.
#include "output/OutputOps.h"

#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void NotBuilt(const char* visitor) {
    throw std::logic_error(std::string(visitor) + "::Op: the fabrication output is not built yet");
}

} // namespace

void OpSetupGerberLayer::Op(LayerPeg&, Trace*) {
    NotBuilt("OpSetupGerberLayer");
}

void OpWriteGerberTraces::Op(LayerPeg&, Trace*) {
    NotBuilt("OpWriteGerberTraces");
}

void OpWritePostScriptTraces::Op(LayerPeg&, Trace*) {
    NotBuilt("OpWritePostScriptTraces");
}

void OpPlotDXF::Op(LayerPeg&, Trace*) {
    NotBuilt("OpPlotDXF");
}

void OpPlotSCAM::Op(LayerPeg&, Trace*) {
    NotBuilt("OpPlotSCAM");
}
