// The part preview: fitting a part type into the pane, its grid, its primitives and its drag.
#include "view/PartPreview.h"

#include "design/Design.h"
#include "geometry/BigRect.h"
#include "geometry/DesignUnits.h"
#include "geometry/EditingOps.h"
#include "parts/Part.h"
#include "view/CTavrinView.h"
#include "view/CTavrinWindow.h"
#include "view/PartDrag.h"

#include "platform/draw/PixelBackingStore.h"
#include "platform/draw/PixelPort.h"
#include "platform/framework/LDragAndDrop.h"
#include "platform/framework/UDesktop.h"
#include "platform/framework/UMouseTracking.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace {

// A pixel coordinate from a 64-bit computation, kept inside what a pixel can be.
int32_t ToPixel(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The board view of the front-most design window. The preview's own window comes to the front
// as the user presses in it, so the board view in front is looked for among the windows behind.
const CTavrinView* FrontBoardView() {
    for (LWindow* window : UDesktop::GetWindows()) {
        if (!window->IsVisible()) {
            continue;
        }
        if (auto* view =
                dynamic_cast<CTavrinView*>(window->FindPaneByID(CTavrinWindow::kBoardViewID))) {
            return view;
        }
    }
    return nullptr;
}

} // namespace

void PartPreview::Initialize() {
    selected_ = nullptr;
    shown_ = nullptr;
}

int32_t PartPreview::PixelX(int32_t x) const {
    return ToPixel((static_cast<int64_t>(x) - imageLeft_) / dotsPerPixel_);
}

int32_t PartPreview::PixelY(int32_t y) const {
    return ToPixel((static_cast<int64_t>(imageTop_) - y) / dotsPerPixel_);
}

void PartPreview::SetPart(Part* part) {
    Rect frame;
    CalcPortFrameRect(frame);
    shown_ = part;
    if (part == nullptr) {
        return;
    }
    // A part smaller than this either way is fitted as if it were this wide or high.
    const auto minimum = static_cast<int64_t>(DesignUnits::DotsPerMil() * 100.0);
    OpExpandRect grow;
    part->ForAllDeepPegs(grow);
    BigRect bounds = grow.Rect();
    if (grow.Empty()) {
        bounds.left = bounds.right = part->Origin().X();
        bounds.top = bounds.bottom = part->Origin().Y();
    }
    imageLeft_ = bounds.left;
    imageTop_ = bounds.top;
    const int64_t width = static_cast<int64_t>(bounds.right) - bounds.left;
    const int64_t height = static_cast<int64_t>(bounds.top) - bounds.bottom;
    const int64_t usableWidth = frame.Width() - kMargin;
    const int64_t usableHeight = frame.Height() - kMargin;
    if (usableWidth < 1 || usableHeight < 1) {
        return;
    }
    const int64_t scale =
        std::max(std::max(width, minimum) / usableWidth, std::max(height, minimum) / usableHeight);
    dotsPerPixel_ =
        static_cast<int32_t>(std::clamp<int64_t>(scale, 1, std::numeric_limits<int32_t>::max()));
    // Centred: the image's corner moves out by half the room the part leaves either way.
    const int64_t dots = dotsPerPixel_;
    imageTop_ = static_cast<int32_t>(std::clamp<int64_t>(
        imageTop_ + (frame.Height() * dots - height) / 2 + frame.top * dots,
        std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    imageLeft_ = static_cast<int32_t>(std::clamp<int64_t>(
        imageLeft_ - (frame.left * dots + (dots * frame.Width() - width) / 2),
        std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

PixelPort* PartPreview::Port() const {
    return LPane::GetFocusedPane() == this ? FocusedPixelPort() : nullptr;
}

void PartPreview::DrawSelf() {
    PixelPort* port = Port();
    if (port == nullptr) {
        return;
    }
    StPortState saved(*port);
    port->PenNormal();
    port->RGBForeColor({0, 0, 0});
    Part* selected = selected_.Ptr();
    if (selected != shown_.Ptr()) {
        SetPart(selected);
    }
    Part* shown = shown_.Ptr();
    Rect frame;
    if (CalcPortFrameRect(frame)) {
        port->RGBBackColor({0xFFFF, 0xFFFF, 0xFFFF});
        port->EraseRect(frame);
    }
    if (shown == nullptr) {
        return;
    }
    DrawGrid();
    port->PenNormal();
    port->RGBForeColor({0, 0, 0});
    shown->DrawPreview(*this);
}

void PartPreview::DrawGrid() {
    Part* shown = shown_.Ptr();
    Rect frame;
    if (shown == nullptr || !CalcPortFrameRect(frame)) {
        return;
    }
    FocusDraw();
    PixelPort* port = Port();
    if (port == nullptr) {
        return;
    }
    port->PenNormal();
    port->RGBForeColor(kGridColor);
    const int64_t step = Design::SeemsMetric(0) ? Design::dotsPerMM : Design::dotsPerInch / 10;
    const Peg& origin = shown->Origin();
    // Rows: from the origin down to the frame's bottom, then up from one step above it.
    for (int k = 0; k < kMaxGridLines; ++k) {
        const int32_t v = PixelY(ToPixel(origin.Y() - k * step));
        if (v >= frame.bottom) {
            break;
        }
        DrawGridLine({frame.left, v}, {frame.right - 1, v});
    }
    for (int k = 1; k < kMaxGridLines; ++k) {
        const int32_t v = PixelY(ToPixel(origin.Y() + k * step));
        if (v < frame.top) {
            break;
        }
        DrawGridLine({frame.left, v}, {frame.right - 1, v});
    }
    // Columns: from the origin right to the frame's right edge, then left from one step before.
    for (int k = 0; k < kMaxGridLines; ++k) {
        const int32_t h = PixelX(ToPixel(origin.X() + k * step));
        if (h >= frame.right) {
            break;
        }
        DrawGridLine({h, frame.top}, {h, frame.bottom - 1});
    }
    for (int k = 1; k < kMaxGridLines; ++k) {
        const int32_t h = PixelX(ToPixel(origin.X() - k * step));
        if (h < frame.left) {
            break;
        }
        DrawGridLine({h, frame.top}, {h, frame.bottom - 1});
    }
}

void PartPreview::DrawGridLine(Point from, Point to) {
    if (PixelPort* port = Port()) {
        port->MoveTo(from.h, from.v);
        port->LineTo(to.h, to.v);
    }
}

void PartPreview::FocusDraw() {
    if (LPane::GetFocusedPane() != this) {
        LPane::FocusDraw(nullptr);
    }
}

void PartPreview::SetForeColor(const RGBColor& color) {
    if (PixelPort* port = Port()) {
        port->RGBForeColor(color);
    }
}

void PartPreview::DrawLine(const Peg& a, const Peg& b) {
    if (PixelPort* port = Port()) {
        const Point from = Pixel(a);
        const Point to = Pixel(b);
        port->MoveTo(from.h, from.v);
        port->LineTo(to.h, to.v);
    }
}

Rect PartPreview::PixelBox(const Peg& centre, int width, int height) const {
    const int32_t halfWidth = width / 2;
    const int32_t halfHeight = height / 2;
    Rect box{PixelX(ToPixel(static_cast<int64_t>(centre.X()) - halfWidth)),
             PixelY(ToPixel(static_cast<int64_t>(centre.Y()) + halfHeight)),
             PixelX(ToPixel(static_cast<int64_t>(centre.X()) + halfWidth)),
             PixelY(ToPixel(static_cast<int64_t>(centre.Y()) - halfHeight))};
    // However small at this scale, a pad shows as at least one pixel.
    box.right = std::max(box.right, box.left + 1);
    box.bottom = std::max(box.bottom, box.top + 1);
    return box;
}

void PartPreview::DrawCircle(const Peg& centre, int diameter) {
    if (PixelPort* port = Port()) {
        port->FrameOval(PixelBox(centre, diameter, diameter));
    }
}

void PartPreview::DrawOval(const Peg& centre, int width, int height) {
    if (PixelPort* port = Port()) {
        const Rect box = PixelBox(centre, width, height);
        const int32_t corner = std::min(box.Width(), box.Height());
        port->FrameRoundRect(box, corner, corner);
    }
}

void PartPreview::DrawCenterRectangle(const Peg& centre, int width, int height) {
    if (PixelPort* port = Port()) {
        port->FrameRect(PixelBox(centre, width, height));
    }
}

void PartPreview::DrawOutline(const Peg& centre, const Peg* corners) {
    PixelPort* port = Port();
    if (port == nullptr || corners == nullptr) {
        return;
    }
    // The polygon closes itself from the last corner to the first.
    std::array<Point, 8> points{};
    for (size_t i = 0; i < points.size(); ++i) {
        points[i] = Pixel(Peg(centre.X() + corners[i].X(), centre.Y() + corners[i].Y()));
    }
    port->FramePoly(points);
}

void PartPreview::ClickSelf(const SMouseDownEvent& event) {
    const Point where = event.macEvent.where;
    if (!WaitMouseMoved(where)) {
        return;
    }
    Part* part = selected_.Ptr();
    // Only a part type (at the origin) is placed by a drop; a placed part is only looked at.
    if (part == nullptr || part->Origin() != Peg(0, 0)) {
        return;
    }
    Rect outline;
    if (const CTavrinView* board = FrontBoardView()) {
        outline = PartDragOutline(*part, *board, where);
    } else if (CalcPortFrameRect(outline)) {
        // No board view to scale to: the preview's own frame goes with the mouse.
        Point topLeft = outline.TopLeft();
        PortToGlobalPoint(topLeft);
        outline = outline.Offset(topLeft.h - outline.left, topLeft.v - outline.top);
    }
    LDragTask task(event.macEvent);
    task.SetOutline(outline);
    PartDrag carried(task, *part);
    task.DoDrag();
}
