// One headless session for a test: the headless backend, the framework's pane classes, headless
// alerts and an empty clipboard, all undone when the session ends.
#pragma once

#include "platform/core/HeadlessAlertService.h"
#include "platform/core/HeadlessClipboard.h"
#include "platform/headless/HeadlessBackend.h"

// Construct one at the start of a test (or as a fixture member); everything the framework needs
// to run without a display is in place until it is destroyed. Windows, documents and the
// application are the test's to delete before the session ends. Layouts the test registered are
// forgotten at the end. The application is active at the start and at the end
// (UDesktop::SetApplicationActive stands for the desktop's focus leaving it and coming back).
class HeadlessSession {
public:
    HeadlessSession();
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    HeadlessBackend& Backend() { return mBackend; }
    platform::HeadlessAlertService& Alerts() { return *mAlerts; }
    platform::HeadlessClipboard& Clipboard() { return *mClipboard; }

private:
    HeadlessBackend mBackend;
    platform::ScopedHeadlessAlerts mAlerts;
    platform::ScopedHeadlessClipboard mClipboard;
};
