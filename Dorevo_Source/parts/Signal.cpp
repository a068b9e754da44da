// The members of Signal that the copper model calls; they come with the signals.
#include "parts/Signal.h"

#include <stdexcept>

const std::string& Signal::Name() const {
    throw std::logic_error("Signal::Name: the signals are not built yet");
}

void Signal::AddWeb(SuperWeb&) {
    throw std::logic_error("Signal::AddWeb: the signals are not built yet");
}
