// The diagnostic stream.
#include "geometry/Diagnostics.h"

#include "geometry/TvError.h"

#include <exception>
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

void ReportCurrentException(const char* context) noexcept {
    try {
        std::ostream& out = DiagnosticStream();
        out << context << ": ";
        try {
            throw;
        } catch (const TvError& error) {
            out << error.Message();
        } catch (const std::exception& error) {
            out << error.what();
        } catch (...) {
            out << "unknown error";
        }
        out << '\n';
    } catch (...) {
        // Nowhere left to report to.
    }
}
