// A part's name and value labels: drawing, turning, moving, aligning and writing them.
#include "parts/Part.h"

#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void NotBuilt(const char* member) {
    throw std::logic_error(std::string("Part::") + member + ": the part labels are not built yet");
}

} // namespace

void Part::DrawName(CTavrinView&) {
    NotBuilt("DrawName");
}

void Part::RotateName(double, CTavrinView&) {
    NotBuilt("RotateName");
}

void Part::RotateValue(double, CTavrinView&) {
    NotBuilt("RotateValue");
}

void Part::MoveNameBy(const Peg&, CTavrinView&) {
    NotBuilt("MoveNameBy");
}

void Part::MoveValueBy(const Peg&, CTavrinView&) {
    NotBuilt("MoveValueBy");
}

void Part::AlignNameVertBottom(CTavrinView&) {
    NotBuilt("AlignNameVertBottom");
}

void Part::AlignNameVertTop(CTavrinView&) {
    NotBuilt("AlignNameVertTop");
}

void Part::AlignNameHorizLeft(CTavrinView&) {
    NotBuilt("AlignNameHorizLeft");
}

void Part::AlignNameHorizRight(CTavrinView&) {
    NotBuilt("AlignNameHorizRight");
}

void Part::AlignNameVertCenter(CTavrinView&) {
    NotBuilt("AlignNameVertCenter");
}

void Part::AlignNameHorizCenter(CTavrinView&) {
    NotBuilt("AlignNameHorizCenter");
}

void Part::StandardizeText(CTavrinView&) {
    NotBuilt("StandardizeText");
}

void Part::Write_DXF_Text(DXF_File&) {
    NotBuilt("Write_DXF_Text");
}
