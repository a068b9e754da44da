// What the program does with an error that escapes the handling of one event.
#pragma once

#include <exception>

// Tells the user about an exception that ended the handling of one event: a TvError shows its
// message in a stop alert, a standard exception its text, anything else a general message. The
// event loop goes on afterwards. Never throws.
void ShowEventError(std::exception_ptr error) noexcept;

// Installs ShowEventError as the event loop's exception handler.
void InstallEventErrorHandler();
