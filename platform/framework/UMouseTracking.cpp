// Mouse tracking on top of the backend.
#include "platform/framework/UMouseTracking.h"

#include "platform/framework/LPane.h"
#include "platform/framework/PlatformBackend.h"

#include <cstdlib>

void TrackMouseLocation(const LPane* portPane, Point& outPoint, MouseTrackingResult& outResult) {
    uint16_t modifiers = 0;
    Point global;
    // The backend's modifiers are fetched but not passed on; only the point and the result reach
    // the caller.
    outResult = PlatformBackend::Current().TrackMouse(global, modifiers);
    outPoint = global;
    if (portPane != nullptr) {
        portPane->GlobalToPortPoint(outPoint);
    }
}

bool WaitMouseMoved(Point globalStart) {
    for (;;) {
        Point global;
        uint16_t modifiers = 0;
        MouseTrackingResult result = PlatformBackend::Current().TrackMouse(global, modifiers);
        // A release or a cancel ends the wait with false; any other result keeps waiting.
        if (result == kMouseTrackingMouseUp || result == kMouseTrackingUserCancelled) {
            return false;
        }
        // The axes are tested apart. Example: start (10,10); the mouse at (13,10) gives 3 > 2,
        // true; at (12,12) both are 2, not over, so the wait goes on.
        if (std::abs(global.h - globalStart.h) > dragThresholdPixels ||
            std::abs(global.v - globalStart.v) > dragThresholdPixels) {
            return true;
        }
    }
}

void GetKeys(KeyMap& outKeys) {
    outKeys = PlatformBackend::Current().HeldKeys();
}

Point CurrentMouseLocation() {
    return PlatformBackend::Current().MouseLocation();
}

bool IsMouseButtonDown() {
    return PlatformBackend::Current().IsButtonDown();
}

uint16_t CurrentKeyModifiers() {
    return PlatformBackend::Current().CurrentModifiers();
}
