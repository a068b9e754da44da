// The text forms of parts: the "Type", "Part" and "SubPart" records.
#include "parts/Part.h"

#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void NotBuilt(const char* member) {
    throw std::logic_error(std::string("Part::") + member + ": the part records are not built yet");
}

} // namespace

Part* Part::NewPartTemplate(Token&, Design&) {
    NotBuilt("NewPartTemplate");
}

void Part::ReadPartDefinition(Token&, Design&) {
    NotBuilt("ReadPartDefinition");
}

Part* Part::NewPart(Token&, Design&, int) {
    NotBuilt("NewPart");
}

Part* Part::NewSubPart(Token&, Design&, int, bool) {
    NotBuilt("NewSubPart");
}

void Part::ReadDetails(Token&, Design&, int, bool) {
    NotBuilt("ReadDetails");
}

void Part::ReadWebDefinition(Token&) {
    NotBuilt("ReadWebDefinition");
}

void Part::ReadSubDesignString(Token&) {
    NotBuilt("ReadSubDesignString");
}

void Part::ReadPadChange(Token&, Design&) {
    NotBuilt("ReadPadChange");
}

void Part::ReadPinChange(Token&) {
    NotBuilt("ReadPinChange");
}

void Part::Ignore(Token&) {
    NotBuilt("Ignore");
}

void Part::IgnorePartTemplate(Token&) {
    NotBuilt("IgnorePartTemplate");
}

void Part::WritePartDefinition(SaveStream&) const {
    NotBuilt("WritePartDefinition");
}

void Part::Write(SaveStream&) {
    NotBuilt("Write");
}

void Part::WriteSubPart(SaveStream&, bool) const {
    NotBuilt("WriteSubPart");
}

void Part::WriteCommon(SaveStream&, bool) const {
    NotBuilt("WriteCommon");
}
