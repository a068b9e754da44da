// The headless test session.
#include "platform/headless/HeadlessSession.h"

#include "platform/framework/Layout.h"
#include "platform/framework/UDesktop.h"
#include "platform/framework/URegistrar.h"

HeadlessSession::HeadlessSession() {
    UControlRegistry::RegisterClasses();
    UDesktop::SetApplicationActive(true);
}

HeadlessSession::~HeadlessSession() {
    ClearRegisteredLayouts();
    // A test that deactivated the application leaves the next one an active application.
    UDesktop::SetApplicationActive(true);
}
