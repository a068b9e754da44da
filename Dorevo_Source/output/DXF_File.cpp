// The DXF writer's services that the model calls; they come with the fabrication output.
#include "output/DXF_File.h"

#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void NotBuilt(const char* member) {
    throw std::logic_error(std::string("DXF_File::") + member +
                           ": the DXF writer is not built yet");
}

} // namespace

void DXF_File::PlotCircle(const FloatVector&, double) {
    NotBuilt("PlotCircle");
}

void DXF_File::PlotCross(const FloatVector&) {
    NotBuilt("PlotCross");
}

void DXF_File::PlotMark(const FloatVector&, char) {
    NotBuilt("PlotMark");
}

void DXF_File::PlotOval(const FloatVector&, double, double, double) {
    NotBuilt("PlotOval");
}

void DXF_File::PlotRectangle(const FloatVector&, double, double, double) {
    NotBuilt("PlotRectangle");
}

void DXF_File::PlotText(const FloatVector&, double, double, bool, const char*) {
    NotBuilt("PlotText");
}

void DXF_File::WriteLine(const char*) {
    NotBuilt("WriteLine");
}
