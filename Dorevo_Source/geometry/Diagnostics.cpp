// The diagnostic stream.
#include "geometry/Diagnostics.h"

#include <iostream>

namespace {

std::ostream* redirected = nullptr;

} // namespace

std::ostream& DiagnosticStream() {
    return redirected != nullptr ? *redirected : std::cout;
}

std::ostream* SetDiagnosticStream(std::ostream* stream) {
    std::ostream* previous = redirected != nullptr ? redirected : &std::cout;
    redirected = stream;
    return previous;
}
