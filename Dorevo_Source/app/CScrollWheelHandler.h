// The mouse wheel: scrolls the scrolling view under the pointer in any window of the program.
#pragma once

#include "platform/framework/UEventDispatcher.h"

#include <cstdint>

class LWindow;

// Installed on the framework's wheel hook while it lives (the program makes one at start-up and
// keeps it). A wheel step scrolls the nearest scroller above the deepest pane under the pointer:
// its scrolling view moves by the step times the factor times its scroll unit, pinned to the
// image, and redraws at once. A step over a background window (when those are not scrolled), over
// no window, or over a pane outside any scroller is not used.
class CScrollWheelHandler {
public:
    CScrollWheelHandler(bool scrollBackgroundWindows, int32_t factor);
    ~CScrollWheelHandler();
    CScrollWheelHandler(const CScrollWheelHandler&) = delete;
    CScrollWheelHandler& operator=(const CScrollWheelHandler&) = delete;

    // One wheel step; true when it scrolled a view.
    bool HandleScroll(const SWheelEvent& event) const;

private:
    bool DoScrollEvent(LWindow& window, const SWheelEvent& event) const;

    bool scrollBackgroundWindows_;
    int32_t factor_;
};
