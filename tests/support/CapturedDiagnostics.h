// Captures what the model prints on its diagnostic stream, for the life of the object.
#pragma once

#include "geometry/Diagnostics.h"

#include <ostream>
#include <sstream>
#include <string>

class CapturedDiagnostics {
public:
    CapturedDiagnostics() : previous_(SetDiagnosticStream(&text_)) {}
    ~CapturedDiagnostics() { SetDiagnosticStream(previous_); }
    CapturedDiagnostics(const CapturedDiagnostics&) = delete;
    CapturedDiagnostics& operator=(const CapturedDiagnostics&) = delete;

    std::string Text() const { return text_.str(); }

private:
    std::ostringstream text_;
    std::ostream* previous_;
};
