// The installed alert service, with the headless service as the fallback.
#include "platform/core/AlertService.h"

#include "platform/core/HeadlessAlertService.h"
#include "platform/core/Utf8.h"

namespace platform {

namespace {

AlertService& BuiltInService() {
    static HeadlessAlertService service;
    return service;
}

AlertService*& InstalledService() {
    static AlertService* installed = nullptr;
    return installed;
}

} // namespace

int DefaultAlertButton(AlertKind kind) {
    return kind == AlertKind::CautionOkCancel ? kAlertCancel : kAlertOk;
}

AlertService& AlertService::Current() {
    AlertService* installed = InstalledService();
    return installed != nullptr ? *installed : BuiltInService();
}

AlertService* AlertService::Install(AlertService* service) {
    AlertService* previous = &Current();
    InstalledService() = service;
    return previous;
}

int ShowAlert(const Alert& alert) {
    // Texts from files (a name in a read error, a line of the file) may hold bytes that are no
    // UTF-8: shown as escapes, never handed to a backend that would replace or warn about them.
    Alert shown = alert;
    shown.message = EscapeInvalidUtf8(alert.message);
    shown.explanation = EscapeInvalidUtf8(alert.explanation);
    return AlertService::Current().Show(shown);
}

} // namespace platform
