// The EPS writer's services that the model calls; they come with the fabrication output.
#include "output/PostscriptFile.h"

#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void NotBuilt(const char* member) {
    throw std::logic_error(std::string("PostscriptFile::") + member +
                           ": the EPS writer is not built yet");
}

} // namespace

void PostscriptFile::FinishLines() {
    NotBuilt("FinishLines");
}

void PostscriptFile::PlotCircle(const FloatVector&, double) {
    NotBuilt("PlotCircle");
}

void PostscriptFile::PlotLine(const FloatVector&, const FloatVector&, double) {
    NotBuilt("PlotLine");
}

void PostscriptFile::PlotOval(const FloatVector&, double, double, double) {
    NotBuilt("PlotOval");
}

void PostscriptFile::PlotPartialFlood(const std::list<FloatVector>&) {
    NotBuilt("PlotPartialFlood");
}

void PostscriptFile::PlotRectangle(const FloatVector&, double, double) {
    NotBuilt("PlotRectangle");
}

void PostscriptFile::PlotSquareLine(const FloatVector&, const FloatVector&, double) {
    NotBuilt("PlotSquareLine");
}

void PostscriptFile::SetGray(double) {
    NotBuilt("SetGray");
}
