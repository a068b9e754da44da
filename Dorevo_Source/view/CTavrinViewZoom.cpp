// The board view's zoom, key panning, hand scrolling, autoscroll pacing and how the image is kept
// under the frame when the window changes size.
#include "view/CTavrinView.h"

#include "design/Design.h"
#include "geometry/BigRect.h"
#include "tools/CToolBox.h"

#include "platform/framework/Events.h"
#include "platform/framework/UMouseTracking.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The farthest zoom out, and the nearest zoom in (a floor that keeps every later division by the
// exact value finite).
constexpr double kMaxDotsPerPixel = 1e8;
constexpr double kMinDotsPerPixel = 1.0 / 64.0;
// Autoscroll takes at most one step in this many ticks.
constexpr uint32_t kAutoScrollTicks = 2;

int32_t RoundToInt32(double value) {
    return Peg::Clamp(static_cast<int64_t>(std::llround(value)));
}

} // namespace

double CTavrinView::ZoomFactor() const {
    return Design::dotsPerInch / (72.0 * exactDotsPerPixel_);
}

void CTavrinView::ApplyZoom(double exact, const Peg& centre) {
    const SDimension32 frame = GetFrameSize();
    const int32_t w = std::max<int32_t>(frame.width, 0);
    const int32_t h = std::max<int32_t>(frame.height, 0);
    // Every pixel of the image must map into the 32-bit range: when zoomed out the image is the
    // frame, so its larger side times the dots per pixel bounds the image top and the board
    // coordinates of the frame's pixels.
    const double overflowBound =
        std::floor(double{std::numeric_limits<int32_t>::max()} / std::max({w, h, 1}));
    exactDotsPerPixel_ =
        std::clamp(exact, kMinDotsPerPixel, std::min(kMaxDotsPerPixel, overflowBound));
    const int32_t dotsPerPixelBefore = dotsPerPixel_;
    dotsPerPixel_ = std::max<int32_t>(1, RoundToInt32(exactDotsPerPixel_));
    if (dotsPerPixel_ != dotsPerPixelBefore) {
        // No shape the threads kept is drawn at the new scale: the next redraw measures them all.
        bandBalance_.ExpectMeasuring();
    }

    const int32_t imageWidth = std::max(w, boardWidth_ / dotsPerPixel_);
    const int32_t imageHeight = std::max(h, boardHeight_ / dotsPerPixel_);
    ResizeImageTo(imageWidth, imageHeight, false);
    imageTop_ = Peg::Clamp(int64_t{imageHeight} * dotsPerPixel_);

    const int32_t scrollH = Peg::Clamp((int64_t{centre.X()} - imageLeft_) / dotsPerPixel_ - w / 2);
    const int32_t scrollV = Peg::Clamp((int64_t{imageTop_} - centre.Y()) / dotsPerPixel_ - h / 2);
    ScrollImageTo(scrollH, scrollV, false);
    if (toolBox_ != nullptr) {
        toolBox_->ShowZoomFactor(ZoomFactor());
    }
    Refresh();
}

void CTavrinView::ZoomBy(double factor, const Peg& centre) {
    if (!std::isfinite(factor) || factor <= 0) {
        return;
    }
    ApplyZoom(exactDotsPerPixel_ / factor, centre);
}

void CTavrinView::ZoomBy(double factor, Point pixel) {
    ZoomBy(factor, Peg(InvPixelX(pixel.h), InvPixelY(pixel.v)));
}

void CTavrinView::ZoomIn() {
    ZoomBy(toolBox_ != nullptr ? toolBox_->ZoomScale() : 2.0, focus_);
}

void CTavrinView::ZoomOut() {
    ZoomBy(1.0 / (toolBox_ != nullptr ? toolBox_->ZoomScale() : 2.0), focus_);
}

void CTavrinView::ZoomInCenter() {
    ZoomBy(toolBox_ != nullptr ? toolBox_->ZoomScale() : 2.0, PortFrame().Center());
}

void CTavrinView::ZoomOutCenter() {
    ZoomBy(1.0 / (toolBox_ != nullptr ? toolBox_->ZoomScale() : 2.0), PortFrame().Center());
}

void CTavrinView::ZoomActualSize() {
    ZoomBy(72.0 * exactDotsPerPixel_ / Design::dotsPerInch, PortFrame().Center());
}

void CTavrinView::ZoomDoubleSize() {
    ZoomBy(144.0 * exactDotsPerPixel_ / Design::dotsPerInch, PortFrame().Center());
}

void CTavrinView::ZoomTo(const BigRect& area) {
    const SDimension32 frame = GetFrameSize();
    const double w = std::max<int32_t>(frame.width, 1);
    const double h = std::max<int32_t>(frame.height, 1);
    const int64_t width = int64_t{area.right} - area.left;
    const int64_t height = int64_t{area.top} - area.bottom;
    const Peg centre(Peg::Clamp(area.left + width / 2), Peg::Clamp(area.bottom + height / 2));
    focus_ = centre;
    // An empty area would make the exact value 0; ApplyZoom holds it at its floor.
    ApplyZoom(std::max(static_cast<double>(width) / w, static_cast<double>(height) / h), centre);
}

void CTavrinView::ZoomFullView() {
    BigRect board;
    board.top = boardHeight_;
    board.bottom = 0;
    board.left = 0;
    board.right = boardWidth_;
    ZoomTo(board);
}

void CTavrinView::Resize(int32_t width, int32_t height) {
    boardWidth_ = width;
    boardHeight_ = height;
    ZoomFullView();
}

// ---- Pan keys ----

void CTavrinView::PanHome() {
    // The image's top-left corner: scroll position (0, 0).
    ScrollImageTo(0, 0, false);
    Refresh();
}

void CTavrinView::PanEnd() {
    // The board's bottom-right corner. The board's bottom edge is the image's bottom; a board
    // narrower than the frame starts at the frame's left.
    const SDimension32 frame = GetFrameSize();
    // The column that holds the board's right edge shows, also when the edge falls inside it.
    const int64_t boardColumns = (int64_t{boardWidth_} + dotsPerPixel_ - 1) / dotsPerPixel_;
    const int32_t h = Peg::Clamp(std::max<int64_t>(0, boardColumns - frame.width));
    const int32_t v = GetImageSize().height - frame.height;
    SetForeAndBackColors(nullptr, &backgroundColor_);
    ScrollImageTo(h, v, true);
}

void CTavrinView::PanPageUp() {
    PanVertical(-0.9);
}

void CTavrinView::PanPageDown() {
    PanVertical(0.9);
}

void CTavrinView::PanHorizontal(double fraction) {
    SetForeAndBackColors(nullptr, &backgroundColor_);
    ScrollPinnedImageBy(RoundToInt32(GetFrameSize().width * fraction), 0, true);
}

void CTavrinView::PanVertical(double fraction) {
    SetForeAndBackColors(nullptr, &backgroundColor_);
    ScrollPinnedImageBy(0, RoundToInt32(GetFrameSize().height * fraction), true);
}

// ---- Hand scrolling and autoscroll ----

void CTavrinView::ScrollView() {
    LView::FocusDraw();
    Point last = CurrentMouseLocation();
    while (IsMouseButtonDown()) {
        Point mouse;
        MouseTrackingResult result = kMouseTrackingMouseMoved;
        TrackMouseLocation(nullptr, mouse, result);
        if (result == kMouseTrackingMouseUp || result == kMouseTrackingUserCancelled) {
            break;
        }
        if (mouse.h != last.h || mouse.v != last.v) {
            SetForeAndBackColors(nullptr, &backgroundColor_);
            ScrollImageBy(last.h - mouse.h, last.v - mouse.v, true);
            // Drawn at once, so that the next step moves pixels already drawn.
            UpdatePort();
            LView::FocusDraw();
            last = mouse;
        }
    }
}

bool CTavrinView::AutoScrollImage(Point localPoint) {
    const uint32_t start = TickCount();
    const bool scrolled = LView::AutoScrollImage(localPoint);
    const uint32_t elapsed = TickCount() - start;
    if (scrolled && elapsed < kAutoScrollTicks) {
        Delay(kAutoScrollTicks - elapsed);
    }
    return scrolled;
}

CTavrinView::PastImage CTavrinView::ShowsPastImage() const {
    const SDimension32 frame = GetFrameSize();
    const SDimension32 image = GetImageSize();
    const SPoint32 scroll = GetScrollPosition();
    return {scroll.h < 0 || scroll.h + frame.width > image.width,
            scroll.v < 0 || scroll.v + frame.height > image.height};
}

void CTavrinView::PullBackOverhang(PastImage keep, bool refresh) {
    const SDimension32 frame = GetFrameSize();
    const SDimension32 image = GetImageSize();
    const SPoint32 scroll = GetScrollPosition();
    int32_t h = scroll.h;
    int32_t v = scroll.v;
    if (!keep.down && v + frame.height > image.height) {
        v = image.height - frame.height;
    }
    if (!keep.across && h + frame.width > image.width) {
        h = std::max(image.width - frame.width, 0);
    }
    if (h != scroll.h || v != scroll.v) {
        ScrollImageTo(h, v, refresh);
    }
}

void CTavrinView::ReconcileFrameAndImage(bool refresh) {
    if (GetReconcileOverhang()) {
        PullBackOverhang({}, refresh);
    }
}

void CTavrinView::ResizeFrameTo(int32_t width, int32_t height, bool refresh) {
    // A board zoomed to fit is centred by scrolling past the image's edges: a window made larger
    // or smaller must not snap it to the frame's bottom-left.
    const bool reconcile = GetReconcileOverhang();
    const PastImage before = ShowsPastImage();
    SetReconcileOverhang(false);
    LView::ResizeFrameTo(width, height, refresh);
    SetReconcileOverhang(reconcile);
    if (reconcile) {
        PullBackOverhang(before, refresh);
    }
}
