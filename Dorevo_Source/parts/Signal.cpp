// The members of Signal that the copper model calls; they come with the signals.
#include "parts/Signal.h"

#include <stdexcept>

const std::string& Signal::Name() const {
    throw std::logic_error("Signal::Name: the signals are not built yet");
}

void Signal::AddWeb(SuperWeb&) {
    throw std::logic_error("Signal::AddWeb: the signals are not built yet");
}

void Signal::RemoveWeb(SuperWeb&) {
    throw std::logic_error("Signal::RemoveWeb: the signals are not built yet");
}

void Signal::InsertWeb(SuperWeb&) {
    throw std::logic_error("Signal::InsertWeb: the signals are not built yet");
}

void Signal::ExtractWeb(SuperWeb&) {
    throw std::logic_error("Signal::ExtractWeb: the signals are not built yet");
}
