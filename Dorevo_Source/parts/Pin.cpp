// The members of Pin that the copper model calls; they come with the pins.
#include "parts/Pin.h"

#include <stdexcept>

void Pin::Write(SaveStream&) const {
    throw std::logic_error("Pin::Write: the pins are not built yet");
}

bool Pin::operator<(const Pin&) const {
    throw std::logic_error("Pin::operator<: the pins are not built yet");
}

PinPeg* Pin::AnyPeg() const {
    throw std::logic_error("Pin::AnyPeg: the pins are not built yet");
}

PinPeg* Pin::RatsPeg() const {
    throw std::logic_error("Pin::RatsPeg: the pins are not built yet");
}

PinPeg* Pin::PegOnLayer(const LayerReference&) const {
    throw std::logic_error("Pin::PegOnLayer: the pins are not built yet");
}
