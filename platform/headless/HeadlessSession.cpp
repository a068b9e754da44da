// The headless test session.
#include "platform/headless/HeadlessSession.h"

#include "platform/framework/Layout.h"
#include "platform/framework/URegistrar.h"

HeadlessSession::HeadlessSession() {
    UControlRegistry::RegisterClasses();
}

HeadlessSession::~HeadlessSession() {
    ClearRegisteredLayouts();
}
