// Errors that escape one event: shown in a stop alert.
#include "app/EventErrors.h"

#include "geometry/Alerts.h"
#include "geometry/Diagnostics.h"
#include "geometry/TvError.h"

#include "platform/framework/UEventDispatcher.h"

#include <ostream>

namespace {

// String list 700: general messages; item 1 says the operation could not be completed.
constexpr short kMessageList = 700;
constexpr short kNotCompleted = 1;

} // namespace

void ShowEventError(std::exception_ptr error) noexcept {
    try {
        try {
            std::rethrow_exception(error);
        } catch (const TvError& failure) {
            PostStopAlert(failure.Message());
        } catch (const std::exception& failure) {
            PostStopAlert(failure.what());
        } catch (...) {
            PostStopAlert(kMessageList, kNotCompleted);
        }
    } catch (...) {
        // The alert itself failed: the error still leaves a trace.
        try {
            DiagnosticStream() << "An error could not be shown to the user.\n";
        } catch (...) {
        }
    }
}

void InstallEventErrorHandler() {
    UEventDispatcher::SetExceptionHandler(ShowEventError);
}
