// The stream the model's diagnostic reports print to: standard output unless redirected.
#pragma once

#include <iosfwd>

// The diagnostics typed into the view's command dialog ("ReportPegs", "ReportTraces",
// "CheckPlants") and the model's own consistency reports write their lines here. Standard output
// by default; tests redirect it to capture the lines.
std::ostream& DiagnosticStream();

// Makes `stream` the diagnostic stream (null restores standard output) and returns the stream that
// was in force. The caller keeps `stream` alive until it is replaced.
std::ostream* SetDiagnosticStream(std::ostream* stream);

// Writes one line to the diagnostic stream: `context`, ": " and the message of the exception being
// handled (a TvError's message, a standard exception's what(), else "unknown error"). Only for a
// handler (a catch block) that swallows the exception; never throws, so a destructor may call it.
void ReportCurrentException(const char* context) noexcept;
