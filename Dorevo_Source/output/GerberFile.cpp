// The Gerber writer's services that the model calls; they come with the fabrication output.
#include "output/GerberFile.h"

#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void NotBuilt(const char* member) {
    throw std::logic_error(std::string("GerberFile::") + member +
                           ": the Gerber writer is not built yet");
}

} // namespace

void GerberFile::AddToItem(const char*) {
    NotBuilt("AddToItem");
}

void GerberFile::WriteItemLine() {
    NotBuilt("WriteItemLine");
}

void GerberFile::DrillAt(int, int) {
    NotBuilt("DrillAt");
}

void GerberFile::GLineTo(const Peg&) {
    NotBuilt("GLineTo");
}

void GerberFile::GMoveTo(const Peg&) {
    NotBuilt("GMoveTo");
}

void GerberFile::PlotPartialFlood(const std::list<Peg>&) {
    NotBuilt("PlotPartialFlood");
}

void GerberFile::SelectTool(char, int, int, double) {
    NotBuilt("SelectTool");
}
