// Synchronous mouse tracking for drags inside a click handler: waiting for the mouse to move or
// the button to go up, the held keys, the mouse position and button.
#pragma once

#include "platform/framework/Events.h"

class LPane;

// Waits for the next mouse movement, release, modifier change or cancel (Escape), and sets the
// mouse position in the port (window content) coordinates of the pane's window, or in global
// coordinates when the pane is null.
void TrackMouseLocation(const LPane* portPane, Point& outPoint, MouseTrackingResult& outResult);
// Waits, with the button down, until the mouse has moved more than dragThresholdPixels from the
// global start point (true) or the button went up first (false).
bool WaitMouseMoved(Point globalStart);
constexpr int32_t dragThresholdPixels = 2;
// The keys held now: the modifier keys, and Return, Space and Escape.
void GetKeys(KeyMap& outKeys);

// The mouse position now, in global coordinates.
Point CurrentMouseLocation();
// Whether the mouse button is still down.
bool IsMouseButtonDown();
// The modifier keys held now.
uint16_t CurrentKeyModifiers();
