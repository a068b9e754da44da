// The members of PinPeg that the layer pegs and the pad families call; they come with the pin pads.
#include "parts/PinPeg.h"

#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void NotBuilt(const char* member) {
    throw std::logic_error(std::string("PinPeg::") + member + ": the pin pads are not built yet");
}

} // namespace

PinPeg::PinPeg() {
    NotBuilt("PinPeg");
}

// No pin pad can be built yet, so there is nothing to release.
PinPeg::~PinPeg() = default;

double PinPeg::SpacingNeeded(double, double) const {
    NotBuilt("SpacingNeeded");
}

Peg PinPeg::PegAt(int, double) const {
    NotBuilt("PegAt");
}

const FloatVector* PinPeg::NormalTable() const {
    NotBuilt("NormalTable");
}

const FloatVector* PinPeg::DeltaTable() const {
    NotBuilt("DeltaTable");
}

const double* PinPeg::SurfaceTable() const {
    NotBuilt("SurfaceTable");
}

void PinPeg::Rotate(double) {
    NotBuilt("Rotate");
}

void PinPeg::ExpandRect(BigRect&) const {
    NotBuilt("ExpandRect");
}

void PinPeg::FindBounds(Peg&, Peg&) const {
    NotBuilt("FindBounds");
}

void PinPeg::Draw(CTavrinView&) {
    NotBuilt("Draw");
}

void PinPeg::DrawIsland(CTavrinView&, int) {
    NotBuilt("DrawIsland");
}

bool PinPeg::ContainsPoint(const Peg&) const {
    NotBuilt("ContainsPoint");
}

void PinPeg::MakePlane(Signal*) {
    NotBuilt("MakePlane");
}

void PinPeg::MakeNoPlane() {
    NotBuilt("MakeNoPlane");
}

bool PinPeg::operator<(const PinPeg&) const {
    NotBuilt("operator<");
}

const PadType* PinPeg::IsolatedPadType() const {
    NotBuilt("IsolatedPadType");
}

const PadType* PinPeg::ConnectedPadType() const {
    NotBuilt("ConnectedPadType");
}

Pin* PinPeg::MyPin() const {
    NotBuilt("MyPin");
}

Part* PinPeg::MyPart() const {
    NotBuilt("MyPart");
}

PinPeg* PinPeg::UpPeg() const {
    NotBuilt("UpPeg");
}

PinPeg* PinPeg::DownPeg() const {
    NotBuilt("DownPeg");
}
