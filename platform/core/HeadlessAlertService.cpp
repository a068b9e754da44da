// Recording alert service for runs without a display.
#include "platform/core/HeadlessAlertService.h"

namespace platform {

int HeadlessAlertService::Show(const Alert& alert) {
    shown_.push_back(alert);
    if (answers_.empty()) {
        return DefaultAlertButton(alert.kind);
    }
    int answer = answers_.front();
    answers_.pop_front();
    // A stop or note alert has only OK, whatever the test queued.
    if (alert.kind == AlertKind::Stop || alert.kind == AlertKind::Note ||
        alert.kind == AlertKind::CautionOk) {
        return kAlertOk;
    }
    return answer;
}

void HeadlessAlertService::Clear() {
    shown_.clear();
    answers_.clear();
}

} // namespace platform
