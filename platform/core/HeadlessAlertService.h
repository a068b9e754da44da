// The alert service without a display: records every alert and answers from a queue.
#pragma once

#include "platform/core/AlertService.h"

#include <deque>
#include <vector>

namespace platform {

// Records each alert shown (kind and texts, in order). Each alert takes the next queued answer;
// an alert with only an OK button answers OK whatever was queued. With the queue empty an alert
// answers its default button (Cancel for an OK/Cancel caution, OK otherwise). Tests install one,
// queue answers and inspect what was shown.
class HeadlessAlertService : public AlertService {
public:
    int Show(const Alert& alert) override;

    // Queues the answer for the next alert shown (kAlertOk or kAlertCancel).
    void QueueAnswer(int item) { answers_.push_back(item); }

    const std::vector<Alert>& Shown() const { return shown_; }
    std::size_t PendingAnswers() const { return answers_.size(); }
    // Forgets the alerts shown and the queued answers.
    void Clear();

private:
    std::vector<Alert> shown_;
    std::deque<int> answers_;
};

// Installs a HeadlessAlertService for the lifetime of this object and restores the previous
// service afterwards; for tests.
class ScopedHeadlessAlerts {
public:
    ScopedHeadlessAlerts() : previous_(AlertService::Install(&service_)) {}
    ~ScopedHeadlessAlerts() { AlertService::Install(previous_); }
    ScopedHeadlessAlerts(const ScopedHeadlessAlerts&) = delete;
    ScopedHeadlessAlerts& operator=(const ScopedHeadlessAlerts&) = delete;

    HeadlessAlertService& operator*() { return service_; }
    HeadlessAlertService* operator->() { return &service_; }

private:
    HeadlessAlertService service_;
    AlertService* previous_;
};

} // namespace platform
