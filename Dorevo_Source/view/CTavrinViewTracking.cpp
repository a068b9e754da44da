// The board view's grid snapping and its pixel hit tests.
#include "view/CTavrinView.h"

#include "geometry/Trace.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// The grid line nearest to `value` on a grid of `step` anchored at `anchor`, ties away from the
// anchor; the value itself for a step of 0 or less.
int32_t SnapAxis(int32_t value, int32_t anchor, int32_t step) {
    if (step <= 0) {
        return value;
    }
    const int64_t offset = int64_t{value} - anchor;
    const int64_t half = step / 2;
    const int64_t lines = offset >= 0 ? (offset + half) / step : (offset - half) / step;
    return Peg::Clamp(int64_t{anchor} + lines * step);
}

} // namespace

void CTavrinView::SnapToGrid(Peg& point) const {
    if (!snapToGrid_) {
        return;
    }
    point.SetPosition(SnapAxis(point.X(), origin_.X(), gridX_),
                      SnapAxis(point.Y(), origin_.Y(), gridY_));
}

bool CTavrinView::CloseEnough(const Peg& a, const Peg& b, int n) const {
    const int64_t dh = std::llabs(int64_t{PixelX(a.X())} - PixelX(b.X()));
    const int64_t dv = std::llabs(int64_t{PixelY(a.Y())} - PixelY(b.Y()));
    return dh <= n && dv <= n;
}

bool CTavrinView::CloseEnough(const Peg& point, const Trace& trace, int n) const {
    const double edge = trace.DistanceTo(point) - trace.GetWidth() / 2;
    // Truncated to whole dots; a distance past the 32-bit range is far in any case.
    if (!(edge < static_cast<double>(std::numeric_limits<int32_t>::max()))) {
        return false;
    }
    const auto dots = static_cast<int32_t>(edge);
    if (dots < 1) {
        return true;
    }
    return dots / dotsPerPixel_ < n;
}
