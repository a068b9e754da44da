// The board view's grid snapping, its pixel hit tests, the drag loops that run inside a click and
// the rubber band.
#include "view/CTavrinView.h"

#include "design/Design.h"
#include "geometry/BigRect.h"
#include "geometry/Trace.h"
#include "parts/PinPeg.h"
#include "tools/Tools.h"

#include "platform/draw/DorevoContext.h"
#include "platform/framework/UMouseTracking.h"

#include <algorithm>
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

// ---- Drag loops ----

void CTavrinView::Offset(const Peg& v) {
    // A batched line keeps the displacement it was begun with.
    FinishLine();
    visibleLeft_ = Peg::Clamp(int64_t{visibleLeft_} - v.X());
    visibleRight_ = Peg::Clamp(int64_t{visibleRight_} - v.X());
    visibleTop_ = Peg::Clamp(int64_t{visibleTop_} - v.Y());
    visibleBottom_ = Peg::Clamp(int64_t{visibleBottom_} - v.Y());
    if (dorevo_) {
        dorevo_->TranslateCTM(v.X(), v.Y());
    }
}

void CTavrinView::ClampToFrame(Peg& point) const {
    const Rect frame = PortFrame();
    Peg low;
    Peg high;
    InvPixel({frame.left, frame.bottom - 1}, low);
    InvPixel({frame.right - 1, frame.top}, high);
    int32_t x = point.X();
    int32_t y = point.Y();
    x = std::max(x, low.X());
    y = std::max(y, low.Y());
    x = std::min(x, high.X());
    y = std::min(y, high.Y());
    point.SetPosition(x, y);
}

void CTavrinView::RedrawAfterScroll() {
    // The image moved under the frame: the board is drawn again where it now stands, so that the
    // feedback of the next step lies over what the user sees. Only scrolling costs a full redraw.
    DrawImmediate();
    Focus();
}

namespace {

bool Ended(MouseTrackingResult result) {
    return result == kMouseTrackingMouseUp || result == kMouseTrackingUserCancelled;
}

int64_t SquaredDistance(const Peg& a, const Peg& b) {
    const int64_t dx = int64_t{a.X()} - b.X();
    const int64_t dy = int64_t{a.Y()} - b.Y();
    return dx * dx + dy * dy;
}

} // namespace

bool CTavrinView::DorevoTrackTool(Tools& tool, Peg& peg, bool waitForMove, bool snap, int dh,
                                  int dv) {
    Focus();
    MakeOverlayWindow();
    Point mouse = GetLocalMouse();
    if (waitForMove) {
        if (!WaitMouseMoved(CurrentMouseLocation())) {
            // A click, not a drag (or a cancel before anything moved): nothing was shown.
            ReleaseOverlayWindow();
            return true;
        }
        mouse = GetLocalMouse();
    }
    for (;;) {
        Peg point;
        InvPixel({mouse.h + dh, mouse.v + dv}, point);
        ClampToFrame(point);
        if (snap) {
            SnapToGrid(point);
        }
        if (point != peg) {
            EnterOverlayDorevo();
            tool.Move(*this, point);
            FinishLine();
            peg = point;
            ExitOverlayDorevo();
            tool.UpdateCoords(point);
            Focus();
        }
        mouse = GetLocalMouse();
        if (AutoScrollImage(mouse)) {
            RedrawAfterScroll();
            continue;
        }
        MouseTrackingResult result = kMouseTrackingMouseMoved;
        TrackMouseLocation(this, mouse, result);
        if (Ended(result)) {
            ReleaseOverlayWindow();
            return result == kMouseTrackingMouseUp;
        }
    }
}

Peg CTavrinView::ConstrainTo45(const Peg& start, const Peg& point) {
    int64_t dx = int64_t{point.X()} - start.X();
    int64_t dy = int64_t{point.Y()} - start.Y();
    const int64_t ax = dx < 0 ? -dx : dx;
    const int64_t ay = dy < 0 ? -dy : dy;
    if (ay < ax / 2) {
        dy = 0;
    } else if (ax < ay / 2) {
        dx = 0;
    } else if (ax < ay) {
        dx = dx < 0 ? -ay : ay;
    } else if (ax > ay) {
        dy = dy < 0 ? -ax : ax;
    }
    return start.Offset(dx, dy);
}

Peg CTavrinView::NearestCorner(const Peg& raw, const Peg& point, const Peg& a, const Peg& b) {
    const int64_t dx = std::llabs(int64_t{a.X()} - b.X());
    const int64_t dy = std::llabs(int64_t{a.Y()} - b.Y());
    Peg candidates[4] = {Peg(a.X(), b.Y()), Peg(b.X(), a.Y()), Peg(), Peg()};
    if (dx < dy) {
        if (a.Y() >= b.Y()) {
            candidates[2] = Peg(a.X(), Peg::Clamp(int64_t{b.Y()} + dx));
            candidates[3] = Peg(b.X(), Peg::Clamp(int64_t{a.Y()} - dx));
        } else {
            candidates[2] = Peg(a.X(), Peg::Clamp(int64_t{b.Y()} - dx));
            candidates[3] = Peg(b.X(), Peg::Clamp(int64_t{a.Y()} + dx));
        }
    } else if (a.X() >= b.X()) {
        candidates[2] = Peg(Peg::Clamp(int64_t{a.X()} - dy), b.Y());
        candidates[3] = Peg(Peg::Clamp(int64_t{b.X()} + dy), a.Y());
    } else {
        candidates[2] = Peg(Peg::Clamp(int64_t{a.X()} + dy), b.Y());
        candidates[3] = Peg(Peg::Clamp(int64_t{b.X()} - dy), a.Y());
    }
    Peg best = point;
    for (const Peg& candidate : candidates) {
        if (SquaredDistance(candidate, raw) < SquaredDistance(best, raw)) {
            best = candidate;
        }
    }
    return best;
}

bool CTavrinView::ConstrainedLoop(Tools& tool, const Peg* neighbour1, const Peg* neighbour2,
                                  bool overlay) {
    constexpr uint8_t kShiftKeyCode = 56;
    constexpr uint8_t kCapsLockKeyCode = 57;
    if (overlay) {
        MakeOverlayWindow();
    }
    Focus();
    Point mouse = GetLocalMouse();
    Peg start;
    InvPixel(mouse, start);
    Peg lastDrawn = start;
    bool cancelled = false;
    for (;;) {
        Peg point;
        InvPixel(mouse, point);
        ClampToFrame(point);
        const Peg raw = point;
        KeyMap keys{};
        GetKeys(keys);
        if (IsKeyDown(keys, kShiftKeyCode) || IsKeyDown(keys, kCapsLockKeyCode)) {
            point = ConstrainTo45(start, point);
        }
        PinPeg* pad = design_ != nullptr ? design_->NearestPinPeg(point) : nullptr;
        if (pad != nullptr && pad->CloselyMatches(point)) {
            point = pad->Pos();
        } else {
            SnapToGrid(point);
        }
        if (neighbour1 != nullptr && neighbour2 != nullptr) {
            point = NearestCorner(raw, point, *neighbour1, *neighbour2);
        }
        if (point != lastDrawn) {
            if (overlay) {
                EnterOverlayDorevo();
            }
            tool.Move(*this, point);
            FinishLine();
            lastDrawn = point;
            if (overlay) {
                ExitOverlayDorevo();
            }
            tool.UpdateCoords(point);
            Focus();
        }
        if (!overlay) {
            AdjustCrosshair();
        }
        mouse = GetLocalMouse();
        if (AutoScrollImage(mouse)) {
            RedrawAfterScroll();
            continue;
        }
        MouseTrackingResult result = kMouseTrackingMouseMoved;
        TrackMouseLocation(this, mouse, result);
        if (Ended(result)) {
            cancelled = result == kMouseTrackingUserCancelled;
            break;
        }
    }
    if (overlay) {
        ReleaseOverlayWindow();
    } else if (crosshairShown_) {
        // The crosshair is XOR drawn: drawn once more, it is gone.
        DrawCrosshairLines(true, true);
        crosshairShown_ = false;
    }
    return !cancelled;
}

bool CTavrinView::DorevoConstrainedTrackTool(Tools& tool, Peg&, const Peg* neighbour1,
                                             const Peg* neighbour2) {
    return ConstrainedLoop(tool, neighbour1, neighbour2, true);
}

bool CTavrinView::ConstrainedTrackTool(Tools& tool, Peg&, const Peg* neighbour1,
                                       const Peg* neighbour2) {
    return ConstrainedLoop(tool, neighbour1, neighbour2, false);
}

// ---- The rubber band ----

namespace {

Rect PointRect(Point a, Point b) {
    return {std::min(a.h, b.h), std::min(a.v, b.v), std::max(a.h, b.h), std::max(a.v, b.v)};
}

} // namespace

bool CTavrinView::DoSelectionRectangle(Point start, Rect& pixels, BigRect& board) {
    Focus();
    // The start is held on the image, not on the window: autoscroll moves the image under the
    // frame, and the band must still begin where the user pressed.
    SPoint32 anchor;
    LocalToImagePoint(start, anchor);
    auto startNow = [&] {
        Point local;
        ImageToLocalPoint(anchor, local);
        return local;
    };
    Rect shown = PointRect(start, start);
    Point mouse = start;
    bool cancelled = false;
    for (;;) {
        Rect wanted = PointRect(startNow(), mouse);
        if (wanted != shown) {
            // XOR: the old frame off and the new one on flips exactly the pixels that differ.
            DrawSelectionRect(shown);
            DrawSelectionRect(wanted);
            shown = wanted;
        }
        if (AutoScrollImage(mouse)) {
            // The redraw wipes the frame; the next pass draws it afresh from the anchored start.
            RedrawAfterScroll();
            shown = {};
            continue;
        }
        MouseTrackingResult result = kMouseTrackingMouseMoved;
        TrackMouseLocation(this, mouse, result);
        if (Ended(result)) {
            cancelled = result == kMouseTrackingUserCancelled;
            break;
        }
        Focus();
    }
    DrawSelectionRect(shown);

    const Point from = startNow();
    Point end = mouse;
    if (cancelled || (std::abs(end.h - from.h) <= dragThresholdPixels &&
                      std::abs(end.v - from.v) <= dragThresholdPixels)) {
        end = from;
    }
    pixels = PointRect(from, end);
    const int32_t y1 = InvPixelY(from.v);
    const int32_t y2 = InvPixelY(end.v);
    const int32_t x1 = InvPixelX(from.h);
    const int32_t x2 = InvPixelX(end.h);
    board.top = std::max(y1, y2);
    board.bottom = std::min(y1, y2);
    board.left = std::min(x1, x2);
    board.right = std::max(x1, x2);
    return !cancelled;
}
