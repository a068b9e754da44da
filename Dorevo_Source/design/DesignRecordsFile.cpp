// The design file's small records: pin, pad and mask-pad changes, ties, sync indices and nets.
#include "design/Design.h"

#include <stdexcept>

int Design::PinID(const Pin&) const {
    throw std::logic_error("Design::PinID: the pin numbering of the design file is not available");
}

void Design::WritePinChanges(SaveStream&) {
    throw std::logic_error("Design::WritePinChanges: pin changes cannot be written yet");
}

void Design::ReadPinChange(Token&, int) {
    throw std::logic_error("Design::ReadPinChange: pin changes cannot be read yet");
}

void Design::ReadPadChange(Token&, int) {
    throw std::logic_error("Design::ReadPadChange: pad changes cannot be read yet");
}

void Design::ReadMaskPadChange(Token&) {
    throw std::logic_error("Design::ReadMaskPadChange: mask-pad changes cannot be read yet");
}

void Design::ReadSupport(Token&, int) {
    throw std::logic_error("Design::ReadSupport: ties cannot be read yet");
}

void Design::ReadSyncIndex(Token&, int) {
    throw std::logic_error("Design::ReadSyncIndex: sync indices cannot be read yet");
}

void Design::WriteSyncIndex(SaveStream&, int) {
    throw std::logic_error("Design::WriteSyncIndex: sync indices cannot be written yet");
}

Pin* Design::IndexedPinAt(const Peg&, int, int) {
    throw std::logic_error("Design::IndexedPinAt: pin indices cannot be resolved yet");
}

void Design::ReadNewSignal(Token&, int, CTavrinView&) {
    throw std::logic_error("Design::ReadNewSignal: nets cannot be read from a design file yet");
}
