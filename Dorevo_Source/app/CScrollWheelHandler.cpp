// The mouse wheel's handler: from the pointer's window and pane to the scroller that holds it.
#include "app/CScrollWheelHandler.h"

#include "geometry/Peg.h"

#include "platform/framework/LScrollerView.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/UDesktop.h"

CScrollWheelHandler::CScrollWheelHandler(bool scrollBackgroundWindows, int32_t factor)
    : scrollBackgroundWindows_(scrollBackgroundWindows), factor_(factor) {
    // The lambda captures this, so the destructor clears the hook before the handler goes.
    UEventDispatcher::SetWheelHandler(
        [this](const SWheelEvent& event) { return HandleScroll(event); });
}

CScrollWheelHandler::~CScrollWheelHandler() {
    UEventDispatcher::SetWheelHandler(nullptr);
}

bool CScrollWheelHandler::HandleScroll(const SWheelEvent& event) const {
    // A wheel step over no window of the program is reported as unused.
    LWindow* window = UDesktop::FindWindowAt(event.where);
    if (window == nullptr) {
        return false;
    }
    return DoScrollEvent(*window, event);
}

bool CScrollWheelHandler::DoScrollEvent(LWindow& window, const SWheelEvent& event) const {
    if (!scrollBackgroundWindows_) {
        // The front window of its kind: the modal dialog when one runs, else a floating window or
        // the front regular window.
        LWindow* modal = UDesktop::FetchTopModal();
        // While a modal runs, only the modal may scroll. Otherwise either the top regular window
        // or the top floating window may.
        const bool front = modal != nullptr ? &window == modal
                                            : &window == UDesktop::FetchTopRegular() ||
                                                  &window == UDesktop::FetchTopFloater();
        if (!front) {
            return false;
        }
    }
    Point where = event.where;
    window.GlobalToPortPoint(where);
    LPane* pane = window.FindDeepSubPaneContaining(where.h, where.v);
    LView* scrolling = nullptr;
    // The walk goes up from the deepest pane to the first scroller. A scroller without a scrolling
    // view ends the search unused, rather than moving on to an outer scroller.
    for (LPane* step = pane; step != nullptr && scrolling == nullptr; step = step->GetSuperView()) {
        if (auto* scroller = dynamic_cast<LScrollerView*>(step)) {
            scrolling = scroller->GetScrollingView();
            if (scrolling == nullptr) {
                return false;
            }
        }
    }
    if (scrolling == nullptr) {
        return false;
    }
    const SPoint32 unit = scrolling->GetScrollUnit();
    // The step is negated and widened to 64 bits before it is multiplied by the unit. Example:
    // delta 3, factor 1 and a vertical unit of 16 give steps of −3 and an amount of −48, which
    // passes through Peg::Clamp.
    const int64_t steps = -int64_t{event.delta} * factor_;
    if (event.horizontal) {
        scrolling->ScrollPinnedImageBy(Peg::Clamp(steps * unit.h), 0, true);
    } else {
        scrolling->ScrollPinnedImageBy(0, Peg::Clamp(steps * unit.v), true);
    }
    // The window is redrawn at once rather than waiting for a later update.
    window.UpdatePort();
    return true;
}
