// Printing a design document.
#include "app/CTavrinDocument.h"

#include <stdexcept>

bool CTavrinDocument::PrintingAvailable() {
    return false;
}

void CTavrinDocument::DoPrint() {
    throw std::logic_error("CTavrinDocument::DoPrint: printing is not built yet");
}

int32_t CTavrinDocument::SetMaxResolution(LPrintSpec&) {
    throw std::logic_error("CTavrinDocument::SetMaxResolution: printing is not built yet");
}
