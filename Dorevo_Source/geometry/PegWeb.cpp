// The members of PegWeb that the pegs, traces and layers call; they come with the webs.
#include "geometry/PegWeb.h"

#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void NotBuilt(const char* member) {
    throw std::logic_error(std::string("PegWeb::") + member +
                           ": the peg webs are not built yet (issue 10)");
}

} // namespace

PegWeb::PegWeb(LayerPeg&, const LayerReference&) {
    NotBuilt("PegWeb");
}

// No web can be built before the webs issue, so there is nothing to release yet.
PegWeb::~PegWeb() = default;

void PegWeb::ForAllPegs(PegOperation&, LayerPeg*, Trace*) {
    NotBuilt("ForAllPegs");
}

void PegWeb::FindEnd() {
    NotBuilt("FindEnd");
}

void PegWeb::Changed() {
    NotBuilt("Changed");
}

void PegWeb::JoinWith(PegWeb*) {
    NotBuilt("JoinWith");
}

void PegWeb::Install() {
    NotBuilt("Install");
}

void PegWeb::UnInstall() {
    NotBuilt("UnInstall");
}

void PegWeb::Plant() {
    NotBuilt("Plant");
}

void PegWeb::Unplant() {
    NotBuilt("Unplant");
}

bool PegWeb::Installed() const {
    NotBuilt("Installed");
}

void PegWeb::SetInstalled(bool) {
    NotBuilt("SetInstalled");
}

bool PegWeb::Flood() const {
    NotBuilt("Flood");
}

int32_t PegWeb::SubDesignIndex() const {
    NotBuilt("SubDesignIndex");
}

Trace* PegWeb::AnyTrace() const {
    NotBuilt("AnyTrace");
}

bool PegWeb::Freehand() const {
    NotBuilt("Freehand");
}

void PegWeb::ForAllTraces(TraceOperation&, Trace*, LayerPeg*) {
    NotBuilt("ForAllTraces");
}

void PegWeb::CleanupWebs(OpCleanup&) {
    NotBuilt("CleanupWebs");
}

void PegWeb::Acquire(PegWeb**) {
    NotBuilt("Acquire");
}

void PegWeb::Release(PegWeb**) {
    NotBuilt("Release");
}

bool PegWeb::InArea(const BigRect&) {
    NotBuilt("InArea");
}

void PegWeb::MarkSelected(bool) {
    NotBuilt("MarkSelected");
}

void PegWeb::Draw(CTavrinView&) {
    NotBuilt("Draw");
}

void PegWeb::MakeMoatWithin(PegWeb&, int32_t, int32_t, Part&) {
    NotBuilt("MakeMoatWithin");
}

LayerReference& PegWeb::MyLayerReference() {
    NotBuilt("MyLayerReference");
}

LayerPeg* PegWeb::FirstPeg() const {
    NotBuilt("FirstPeg");
}

void PegWeb::SetPeg(LayerPeg*) {
    NotBuilt("SetPeg");
}

Part* PegWeb::MyPart() const {
    NotBuilt("MyPart");
}
