// Modal alerts: the one interface through which the system shows stop, note and caution alerts.
#pragma once

#include <string>

namespace platform {

// The kinds of standard alert. Stop and note alerts have a single OK button; a caution alert has
// either OK and Cancel (Cancel is the default button, so Return does not confirm) or OK only.
enum class AlertKind {
    Stop,
    Note,
    CautionOkCancel,
    CautionOk,
};

// Item numbers an alert answers with.
inline constexpr int kAlertOk = 1;
inline constexpr int kAlertCancel = 2;

// What an alert shows: a message and an explanation below it (may be empty; may hold line ends).
struct Alert {
    AlertKind kind = AlertKind::Stop;
    std::string message;
    std::string explanation;
};

// The button an alert of this kind answers with when the user presses Return.
int DefaultAlertButton(AlertKind kind);

// Shows alerts modally and returns the item hit (kAlertOk or kAlertCancel). One service is
// installed at a time; until a backend installs its own, a process-wide HeadlessAlertService
// answers. The installer keeps ownership of the service it installs and must uninstall it
// (Install(nullptr) or reinstall the previous one) before destroying it.
class AlertService {
public:
    virtual ~AlertService() = default;

    virtual int Show(const Alert& alert) = 0;

    // The service alerts go to now.
    static AlertService& Current();
    // Installs `service` (nullptr: the built-in headless service) and returns the one it replaces
    // (never null).
    static AlertService* Install(AlertService* service);
};

// Shows `alert` through the installed service.
int ShowAlert(const Alert& alert);

} // namespace platform
