// The members of Pin that the copper model and the pin pads call; they come with the pins.
#include "parts/Pin.h"

#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void NotBuilt(const char* member) {
    throw std::logic_error(std::string("Pin::") + member + ": the pins are not built yet");
}

} // namespace

void Pin::Write(SaveStream&) const {
    NotBuilt("Write");
}

bool Pin::operator<(const Pin&) const {
    NotBuilt("operator<");
}

PinPeg* Pin::AnyPeg() const {
    NotBuilt("AnyPeg");
}

PinPeg* Pin::RatsPeg() const {
    NotBuilt("RatsPeg");
}

PinPeg* Pin::PegOnLayer(const LayerReference&) const {
    NotBuilt("PegOnLayer");
}

PinPeg* Pin::PegBelow(const PinPeg*) const {
    NotBuilt("PegBelow");
}

PinPeg* Pin::PegAbove(const PinPeg*) const {
    NotBuilt("PegAbove");
}

void Pin::SetInPegArray(int, PinPeg*) {
    NotBuilt("SetInPegArray");
}

int Pin::HoleSize() const {
    NotBuilt("HoleSize");
}

Part* Pin::MyPart() const {
    NotBuilt("MyPart");
}
