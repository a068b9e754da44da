// The output visitors; their work comes with the fabrication output.
#include "output/OutputOps.h"

#include "geometry/DesignUnits.h"
#include "geometry/FloatVector.h"
#include "geometry/LayerPeg.h"
#include "geometry/Trace.h"
#include "output/DXF_File.h"

#include <stdexcept>
#include <string>

namespace {

// Throws instead of returning, so a walk that reaches one of these visitors stops at once and the
// message names the visitor, rather than leaving an output that looks complete.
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

void OpPlotDXF::Op(LayerPeg&, Trace* arriving) {
    // The peg a walk starts from arrives without a trace, so there is no stroke to plot.
    if (arriving == nullptr) {
        return;
    }
    // Peg positions are in dots, and PlotLine takes inches: a peg at X = 3 × dotsPerInch lands at
    // 3.0.
    const double inch = DesignUnits::dotsPerInch;
    const LayerPeg& first = *arriving->Peg1();
    const LayerPeg& second = *arriving->Peg2();
    file_->PlotLine(FloatVector(first.X() / inch, first.Y() / inch),
                    FloatVector(second.X() / inch, second.Y() / inch));
}

void OpPlotSCAM::Op(LayerPeg&, Trace*) {
    NotBuilt("OpPlotSCAM");
}
