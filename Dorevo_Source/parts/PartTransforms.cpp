// Moving, turning, flipping, registering, selecting and drawing a part as a whole.
#include "parts/Part.h"

#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void NotBuilt(const char* member) {
    throw std::logic_error(std::string("Part::") + member +
                           ": the part transforms are not built yet");
}

} // namespace

void Part::MoveBy(const Peg&) {
    NotBuilt("MoveBy");
}

void Part::MoveBy(int, int) {
    NotBuilt("MoveBy");
}

void Part::PositionAt(const Peg&) {
    NotBuilt("PositionAt");
}

void Part::Rotate(const Peg&, double) {
    NotBuilt("Rotate");
}

void Part::Reverse(const Peg&) {
    NotBuilt("Reverse");
}

void Part::RealReverse(const Peg&) {
    NotBuilt("RealReverse");
}

void Part::TemplateReverse(const Peg&) {
    NotBuilt("TemplateReverse");
}

void Part::RemoveSupport() {
    NotBuilt("RemoveSupport");
}

void Part::AdjustSupports() {
    NotBuilt("AdjustSupports");
}

void Part::RotateSupports(const Peg&, double) {
    NotBuilt("RotateSupports");
}

void Part::Plant() {
    NotBuilt("Plant");
}

void Part::Unplant() {
    NotBuilt("Unplant");
}

void Part::FakePlant(bool) {
    NotBuilt("FakePlant");
}

void Part::Install() {
    NotBuilt("Install");
}

void Part::Extract() {
    NotBuilt("Extract");
}

void Part::PlantOrigin(Design&) {
    NotBuilt("PlantOrigin");
}

void Part::UnplantOrigin(Design&) {
    NotBuilt("UnplantOrigin");
}

void Part::PlantName(Design&) {
    NotBuilt("PlantName");
}

void Part::UnplantName(Design&) {
    NotBuilt("UnplantName");
}

void Part::MarkSelected(bool) {
    NotBuilt("MarkSelected");
}

void Part::Draw(CTavrinView&) {
    NotBuilt("Draw");
}

void Part::DrawSupports(CTavrinView&) {
    NotBuilt("DrawSupports");
}

void Part::DrawPinNames(CTavrinView&) {
    NotBuilt("DrawPinNames");
}

void Part::DrawPreview(PartPreview&) {
    NotBuilt("DrawPreview");
}
