// The installed alert service, with the headless service as the fallback.
#include "platform/core/AlertService.h"

#include "platform/core/HeadlessAlertService.h"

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
    return AlertService::Current().Show(alert);
}

} // namespace platform
