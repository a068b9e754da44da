// The board view's Dorevo technique: the context, the colours and the primitives the model draws
// itself through, in board dots, culled against the visible area.
#include "view/CTavrinView.h"

#include "design/Design.h"
#include "geometry/EditingOps.h"
#include "geometry/LayerGroup.h"
#include "geometry/PegWeb.h"
#include "parts/NameData.h"
#include "parts/Pin.h"
#include "parts/TextPart.h"

#include "platform/core/WorkerThreads.h"
#include "platform/draw/BandedDorevoContext.h"
#include "platform/draw/CairoDorevoContext.h"
#include "platform/draw/DorevoContext.h"
#include "platform/draw/DrawSurface.h"
#include "platform/draw/PixelBackingStore.h"
#include "platform/draw/PixelPort.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};

// A length of the visible area held inside the 32-bit range; a NaN (a zero scale) gives 0.
int32_t ClampToInt32(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<int32_t>(std::clamp(value, double{std::numeric_limits<int32_t>::min()},
                                           double{std::numeric_limits<int32_t>::max()}));
}

double Component(uint16_t channel) {
    return channel / 65535.0;
}

} // namespace

// ---- Drawing set-up ----

void CTavrinView::SetDorevoFactory(DorevoFactory factory) {
    dorevoFactory_ = std::move(factory);
}

PixelPort* CTavrinView::Port() {
    return PixelPortForDrawing();
}

PixelPort* CTavrinView::PixelPortForDrawing() {
    if (explicitPort_ != nullptr) {
        return explicitPort_;
    }
    if (LPane::GetFocusedPane() != this && !LView::FocusDraw()) {
        return nullptr;
    }
    return FocusedPixelPort();
}

void CTavrinView::Focus() {
    LView::FocusDraw();
    if (PixelPort* port = PixelPortForDrawing()) {
        port->RGBBackColor(kWhite);
    }
}

void CTavrinView::EnterDorevo(double scale) {
    if (dorevo_) {
        ExitDorevo();
    }
    PixelPort* port = PixelPortForDrawing();
    const Rect frame = PortFrame();
    const SPoint32 imageLocation = GetImageLocation();
    const SDimension32 image = GetImageSize();
    // The board shown is what the port lets through of the frame: a redraw of part of the view
    // (the band a scroll uncovered) draws and culls to that part alone.
    Rect shown = frame;
    if (port != nullptr) {
        shown = frame.Intersect(port->GetClip());
        if (shown.IsEmpty()) {
            shown = {frame.left, frame.top, frame.left, frame.top};
        }
    }

    auto toArea = [&](int64_t pixels) {
        return ClampToInt32(std::trunc(static_cast<double>(pixels * dotsPerPixel_) / scale));
    };
    visibleLeft_ = toArea(int64_t{shown.left} - imageLocation.h);
    visibleRight_ = toArea(int64_t{shown.right} - imageLocation.h);
    visibleTop_ = toArea(int64_t{image.height} - shown.top + imageLocation.v);
    visibleBottom_ = toArea(int64_t{image.height} - shown.bottom + imageLocation.v);

    WorkerThreads& threads = WorkerThreads::Shared();
    if (dorevoFactory_) {
        dorevo_ = dorevoFactory_(port);
    } else if (port != nullptr && drawInBands_ && BandedDorevoContext::Worthwhile(*port, threads)) {
        dorevo_ =
            std::make_unique<BandedDorevoContext>(*port, threads, threads.Count(), &bandBalance_);
    } else if (port != nullptr) {
        dorevo_ = std::make_unique<CairoDorevoContext>(*port);
    }
    linePending_ = false;
    pendingWidth_ = -1;
    pendingEnd_ = Peg();
    strokeRGBA_ = {0, 0, 0, 1};
    if (!dorevo_) {
        return;
    }

    // The context's base space has its origin at the surface's bottom-left corner; the port's
    // local coordinates are the surface's shifted by the port origin.
    const Point portOrigin = port != nullptr ? port->GetOrigin() : Point{};
    const int64_t portHeight = port != nullptr ? port->Surface().Height() : frame.bottom;
    const DorevoTransform ctm = dorevo_->GetCTM();
    if (scale == 1.0) {
        const double dx = static_cast<double>(imageLocation.h - portOrigin.h) - ctm.tx;
        const double dy =
            static_cast<double>(portHeight - (imageLocation.v - portOrigin.v) - image.height) -
            ctm.ty;
        dorevo_->TranslateCTM(std::trunc(dx), std::trunc(dy));
    } else {
        dorevo_->TranslateCTM(0, static_cast<double>(portHeight - image.height));
    }
    dorevo_->SetLineCap(LineCap::Round);
    dorevo_->SetLineJoin(LineJoin::Round);
    dorevo_->ScaleCTM(scale / dotsPerPixel_, scale / dotsPerPixel_);
    dorevo_->SelectFont("Helvetica", 1.0);
    dorevo_->SetCharacterSpacing(0.5);
    dorevo_->SetTextDrawingMode(TextDrawingMode::Fill);
}

void CTavrinView::ExitDorevo() {
    // A run still pending would otherwise never be painted.
    FinishLine();
    const std::unique_ptr<DorevoContext> ending = std::move(dorevo_);
    PaintRecorded(ending.get());
}

void CTavrinView::PaintRecorded(DorevoContext* context) {
    if (auto* banded = dynamic_cast<BandedDorevoContext*>(context)) {
        banded->Paint();
    }
}

void CTavrinView::DrawImmediate() {
    LView::FocusDraw();
    DrawSelf();
    if (dorevo_) {
        dorevo_->Flush();
    } else if (PixelPort* port = PixelPortForDrawing()) {
        port->Flush();
    }
}

// ---- Colours ----

void CTavrinView::SetDefaultColors() {
    padFillColor_ = {0x170A, 0x75C2, 0x3333};
    holeColor_ = {0xD6D8, 0xD6D8, 0xFFFF};
    platedHoleColor_ = {0xD6D8, 0xD6D8, 0xFFFF};
    imperialGridColor_ = {0xE000, 0xE000, 0xFF00};
    metricGridColor_ = {0xE000, 0xE000, 0xFF00};
    originColor_ = {0, 0, 0xD4D4};
    connectedNetColor_ = {0x0202, 0xABAB, 0xEAEA};
    unconnectedNetColor_ = {0xF2F2, 0x0808, 0x8484};
    SetBackgroundColor(kWhite);
}

void CTavrinView::SetBackgroundColor(const RGBColor& color) {
    backgroundColor_ = color;
    SetForeAndBackColors(nullptr, &backgroundColor_);
    auto contrast = [](uint16_t channel) -> uint16_t { return channel >= 0x8000 ? 0 : 0xFFFF; };
    contrastColor_ = {contrast(color.red), contrast(color.green), contrast(color.blue)};
}

void CTavrinView::StrokeColorComponents(double red, double green, double blue, double alpha) {
    strokeRGBA_ = {red, green, blue, alpha};
    if (dorevo_) {
        dorevo_->SetRGBStrokeColor(red, green, blue, alpha);
    }
}

void CTavrinView::SetForegroundToBackground() {
    FinishLine();
    const RGBColor& c = backgroundColor_;
    StrokeColorComponents(Component(c.red), Component(c.green), Component(c.blue), 1.0);
    if (dorevo_) {
        dorevo_->SetRGBFillColor(Component(c.red), Component(c.green), Component(c.blue), 1.0);
    }
}

void CTavrinView::SetSelectionColor() {
    FinishLine();
    StrokeColorComponents(0.5, 0.5, 0.5, 1.0);
}

void CTavrinView::SetStrokeColor(const RGBColor& color) {
    FinishLine();
    StrokeColorComponents(Component(color.red), Component(color.green), Component(color.blue), 1.0);
}

void CTavrinView::SetFillColor(const RGBColor& color) {
    FinishLine();
    if (dorevo_) {
        dorevo_->SetRGBFillColor(Component(color.red), Component(color.green),
                                 Component(color.blue), 1.0);
    }
}

void CTavrinView::SetFloodColor(const RGBColor& color) {
    FinishLine();
    if (dorevo_) {
        dorevo_->SetRGBFillColor(Component(color.red), Component(color.green),
                                 Component(color.blue), 0.5);
    }
}

void CTavrinView::SetGhostStrokeColor(const RGBColor& color, float alpha) {
    FinishLine();
    auto pale = [](uint16_t channel) { return (Component(channel) + 0.5) * 0.5; };
    StrokeColorComponents(pale(color.red), pale(color.green), pale(color.blue), alpha);
}

void CTavrinView::SetGhostFillColor(const RGBColor& color) {
    FinishLine();
    auto pale = [](uint16_t channel) { return (Component(channel) + 0.5) * 0.5; };
    if (dorevo_) {
        dorevo_->SetRGBFillColor(pale(color.red), pale(color.green), pale(color.blue), 0.7);
    }
}

// ---- Dorevo primitives ----

bool CTavrinView::CulledBox(int64_t left, int64_t bottom, int64_t right, int64_t top) const {
    // Boxes are the shapes' geometry: the pen of an outline and the antialiased edge reach a
    // pixel or so beyond, and a shape whose edge just outside the view shows there is not left
    // out.
    const int64_t spill = int64_t{2} * dotsPerPixel_;
    return right + spill < visibleLeft_ || left - spill > visibleRight_ ||
           top + spill < visibleBottom_ || bottom - spill > visibleTop_;
}

bool CTavrinView::CulledAround(const Peg& centre, int64_t reachX, int64_t reachY) const {
    return CulledBox(centre.X() - reachX, centre.Y() - reachY, centre.X() + reachX,
                     centre.Y() + reachY);
}

bool CTavrinView::CulledSegment(const Peg& a, const Peg& b, int64_t half) const {
    return CulledBox(std::min(a.X(), b.X()) - half, std::min(a.Y(), b.Y()) - half,
                     std::max(a.X(), b.X()) + half, std::max(a.Y(), b.Y()) + half);
}

int32_t CTavrinView::LinePixelWidth() const {
    // One pixel of the port, printed or not: a printing view maps its page's pixels as the screen
    // maps the screen's.
    return dotsPerPixel_;
}

void CTavrinView::DrawFlood() {
    if (!dorevo_) {
        return;
    }
    FinishLine();
    dorevo_->FillRect({0, 0, static_cast<double>(boardWidth_), static_cast<double>(boardHeight_)});
}

bool CTavrinView::DrawPlane() {
    if (!fullWidth_) {
        return false;
    }
    DrawFlood();
    return true;
}

void CTavrinView::AppendStadium(std::vector<DorevoPathStep>& path, double cx, double cy, double hw,
                                double hh) {
    using Kind = DorevoPathStep::Kind;
    if (hw <= hh) {
        const double d = hh - hw;
        path.push_back({Kind::Move, cx + hw, cy - d});
        path.push_back({Kind::Line, cx + hw, cy + d});
        path.push_back({Kind::Arc, cx, cy + d, hw, 0, kPi});
        path.push_back({Kind::Line, cx - hw, cy - d});
        path.push_back({Kind::Arc, cx, cy - d, hw, kPi, 2 * kPi});
    } else {
        const double d = hw - hh;
        path.push_back({Kind::Move, cx - d, cy - hh});
        path.push_back({Kind::Line, cx + d, cy - hh});
        path.push_back({Kind::Arc, cx + d, cy, hh, -kPi / 2, kPi / 2});
        path.push_back({Kind::Line, cx - d, cy + hh});
        path.push_back({Kind::Arc, cx - d, cy, hh, kPi / 2, 3 * kPi / 2});
    }
    path.push_back({Kind::Close});
}

bool CTavrinView::BeginShape(const Peg& centre, double angleDegrees) {
    if (!dorevo_) {
        return false;
    }
    FinishLine();
    shapeCentre_ = {static_cast<double>(centre.X()), static_cast<double>(centre.Y())};
    shapeTurn_ = angleDegrees != 0 ? angleDegrees * kPi / 180 : 0;
    shape_.clear();
    shapePaints_.clear();
    return true;
}

void CTavrinView::EndShape() {
    dorevo_->DrawShapeAt(shapeCentre_, shapeTurn_, shape_, shapePaints_);
    shape_.clear();
    shapePaints_.clear();
}

void CTavrinView::PaintShape(const RGBColor& color, double alpha) {
    shapePaints_.push_back({false, false, Component(color.red), Component(color.green),
                            Component(color.blue), alpha, 0});
}

void CTavrinView::PaintShapeGray(double gray, double alpha) {
    shapePaints_.push_back({false, true, gray, 0, 0, alpha, 0});
}

void CTavrinView::OutlineShape(const RGBColor& color, int halfSize, double alpha) {
    shapePaints_.push_back({true, false, Component(color.red), Component(color.green),
                            Component(color.blue), alpha,
                            static_cast<double>(std::min(halfSize, dotsPerPixel_))});
}

void CTavrinView::OutlineShapeGray(double gray, int halfSize, double alpha) {
    shapePaints_.push_back(
        {true, true, gray, 0, 0, alpha, static_cast<double>(std::min(halfSize, dotsPerPixel_))});
}

void CTavrinView::FinishDrawPad(int flags, int halfSize, float alpha) {
    if (!dorevo_ || halfSize < 1) {
        return;
    }
    if (flags == 0) {
        if (solidPads_) {
            PaintShape(padFillColor_, alpha);
        } else {
            OutlineShape(contrastColor_, halfSize, alpha);
        }
    } else if ((flags & 0x4) != 0) {
        PaintShape(connectedNetColor_, alpha);
    } else if ((flags & 0x8) != 0) {
        PaintShape(unconnectedNetColor_, alpha);
    } else if ((flags & 0x2) != 0) {
        PaintShapeGray(0.5, alpha);
        OutlineShapeGray(0.0, halfSize, alpha);
    } else if ((flags & 0x20) != 0) {
        PaintShape(backgroundColor_, alpha);
        if (!fullWidth_) {
            OutlineShape(contrastColor_, halfSize, alpha);
        }
    } else if ((flags & 0x40) != 0) {
        PaintShape(backgroundColor_, alpha);
    }
}

void CTavrinView::DrawCircle(const Peg& centre, int diameter, int flags, float alpha) {
    if (diameter < 1 || !dorevo_) {
        return;
    }
    const int radius = diameter >> 1;
    if (CulledAround(centre, radius, radius)) {
        return;
    }
    BeginShape(centre, 0);
    shape_.push_back({DorevoPathStep::Kind::Arc, 0, 0, static_cast<double>(radius), 0, 2 * kPi});
    FinishDrawPad(flags, radius, alpha);
    EndShape();
}

void CTavrinView::DrawOval(const Peg& centre, int width, int height, double angle, int flags,
                           float alpha) {
    if (!dorevo_) {
        return;
    }
    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    // Turned, the stadium still lies within the circle through its farthest points.
    const int64_t reachX = angle != 0 ? std::max(halfWidth, halfHeight) : halfWidth;
    const int64_t reachY = angle != 0 ? std::max(halfWidth, halfHeight) : halfHeight;
    if (CulledAround(centre, reachX, reachY)) {
        return;
    }
    BeginShape(centre, angle);
    AppendStadium(shape_, 0, 0, halfWidth, halfHeight);
    FinishDrawPad(flags, std::min(halfWidth, halfHeight), alpha);
    EndShape();
}

void CTavrinView::DrawCenterRectangle(const Peg& centre, int width, int height, double angle,
                                      int flags, float alpha) {
    if (!dorevo_) {
        return;
    }
    const int halfWidth = width >> 1;
    const int halfHeight = height >> 1;
    int64_t reachX = halfWidth;
    int64_t reachY = halfHeight;
    if (angle != 0) {
        reachX = static_cast<int64_t>(std::ceil(
                     std::hypot(static_cast<double>(halfWidth), static_cast<double>(halfHeight)))) +
                 1;
        reachY = reachX;
    }
    if (CulledAround(centre, reachX, reachY)) {
        return;
    }
    BeginShape(centre, angle);
    shape_.push_back({DorevoPathStep::Kind::Rect, static_cast<double>(-halfWidth),
                      static_cast<double>(-halfHeight), static_cast<double>(width),
                      static_cast<double>(height)});
    FinishDrawPad(flags, std::min(halfWidth, halfHeight), alpha);
    EndShape();
}

void CTavrinView::DrawFatLine(const Peg& a, const Peg& b, int width) {
    int32_t lineWidth = LinePixelWidth();
    if (width != 0 && fullWidth_) {
        if (outlines_) {
            DrawFatOutline(a, b, width);
            return;
        }
        lineWidth = width;
    }
    if (!dorevo_) {
        return;
    }
    const int64_t half = lineWidth / 2;
    if (CulledSegment(a, b, half)) {
        FinishLine();
        return;
    }
    if (lineWidth != pendingWidth_) {
        FinishLine();
        dorevo_->SetLineWidth(lineWidth);
        pendingWidth_ = lineWidth;
    }
    if (linePending_ && pendingEnd_ != a && pendingEnd_ != b) {
        FinishLine();
    }
    if (!linePending_) {
        dorevo_->BeginPath();
        dorevo_->MoveToPoint(a.X(), a.Y());
        dorevo_->AddLineToPoint(b.X(), b.Y());
        linePending_ = true;
        pendingEnd_ = b;
    } else if (pendingEnd_ == a) {
        dorevo_->AddLineToPoint(b.X(), b.Y());
        pendingEnd_ = b;
    } else {
        dorevo_->AddLineToPoint(a.X(), a.Y());
        pendingEnd_ = a;
    }
}

void CTavrinView::DrawFatterLine(const Peg& a, const Peg& b, int width) {
    DrawFatLine(a, b, Peg::Clamp(int64_t{width} + int64_t{4} * dotsPerPixel_));
}

void CTavrinView::FinishLine() {
    if (linePending_ && dorevo_) {
        dorevo_->StrokePath();
    }
    linePending_ = false;
}

void CTavrinView::DrawFatOutline(const Peg& a, const Peg& b, int width) {
    if (!fullWidth_) {
        DrawLine(a, b);
        return;
    }
    if (!dorevo_) {
        return;
    }
    const int half = width / 2;
    if (CulledSegment(a, b, half)) {
        return;
    }
    FinishLine();
    // The outline's own line width must not leak into the batched lines, which trust the width
    // they set last.
    dorevo_->SaveGState();
    dorevo_->SetLineWidth(std::min(half, dotsPerPixel_));
    dorevo_->BeginPath();
    if (a == b) {
        // No direction to turn the ends by: the copper edge is the circle of the trace's width.
        dorevo_->AddArc(a.X(), a.Y(), half, 0, 2 * kPi, false);
    } else {
        const double dx = static_cast<double>(a.X()) - b.X();
        const double dy = static_cast<double>(a.Y()) - b.Y();
        const double length = std::hypot(dx, dy);
        // The unit vector from b to a turned 90 degrees clockwise, times the half width.
        const double nx = dy / length * half;
        const double ny = -dx / length * half;
        const double theta = std::atan2(ny, nx);
        dorevo_->MoveToPoint(a.X() + nx, a.Y() + ny);
        dorevo_->AddLineToPoint(b.X() + nx, b.Y() + ny);
        dorevo_->AddArc(b.X(), b.Y(), half, theta, theta + kPi, true);
        dorevo_->AddLineToPoint(a.X() - nx, a.Y() - ny);
        dorevo_->AddArc(a.X(), a.Y(), half, theta + kPi, theta, true);
    }
    dorevo_->StrokePath();
    dorevo_->RestoreGState();
}

void CTavrinView::DrawHole(const Peg& centre, int diameter, bool plated) {
    if (diameter < 1 || !dorevo_) {
        return;
    }
    const int radius = diameter / 2;
    if (CulledAround(centre, radius, radius)) {
        return;
    }
    FinishLine();
    dorevo_->SaveGState();
    dorevo_->SetLineWidth(diameter);
    const RGBColor& color = plated ? platedHoleColor_ : holeColor_;
    dorevo_->SetRGBStrokeColor(Component(color.red), Component(color.green), Component(color.blue),
                               1.0);
    // A zero-length line with the round cap is a filled disc.
    dorevo_->BeginPath();
    dorevo_->MoveToPoint(centre.X(), centre.Y());
    dorevo_->AddLineToPoint(centre.X(), centre.Y());
    dorevo_->StrokePath();
    dorevo_->RestoreGState();
}

void CTavrinView::DrawFatOval(const Peg& p, const Peg& q, int width) {
    if (!dorevo_) {
        return;
    }
    const double cx = (static_cast<double>(p.X()) + q.X()) / 2;
    const double cy = (static_cast<double>(p.Y()) + q.Y()) / 2;
    const double hw = std::abs(static_cast<double>(p.X()) - q.X()) / 2;
    const double hh = std::abs(static_cast<double>(p.Y()) - q.Y()) / 2;
    const int64_t half = width / 2;
    if (CulledSegment(p, q, half)) {
        return;
    }
    FinishLine();
    dorevo_->SaveGState();
    dorevo_->SetLineWidth(width);
    std::vector<DorevoPathStep> path;
    AppendStadium(path, cx, cy, hw, hh);
    dorevo_->AddPath(path);
    dorevo_->StrokePath();
    dorevo_->RestoreGState();
}

void CTavrinView::DrawFatCenteredOval(const Peg& centre, const Peg& corner, int width) {
    const int64_t dx = std::abs(int64_t{corner.X()} - centre.X());
    const int64_t dy = std::abs(int64_t{corner.Y()} - centre.Y());
    DrawFatOval(centre.Offset(-dx, -dy), centre.Offset(dx, dy), width);
}

void CTavrinView::DrawPegSelect(const Peg& centre) {
    if (!dorevo_) {
        return;
    }
    const int64_t half = int64_t{3} * dotsPerPixel_;
    if (CulledAround(centre, half, half)) {
        return;
    }
    FinishLine();
    dorevo_->FillRect({static_cast<double>(centre.X() - half),
                       static_cast<double>(centre.Y() - half), static_cast<double>(2 * half),
                       static_cast<double>(2 * half)});
}

void CTavrinView::DrawOrigin(const Peg& centre) {
    if (!dorevo_) {
        return;
    }
    const int64_t radius = OriginRadius();
    if (CulledAround(centre, radius, radius)) {
        return;
    }
    FinishLine();
    const double r = static_cast<double>(radius);
    dorevo_->SaveGState();
    dorevo_->TranslateCTM(centre.X(), centre.Y());
    dorevo_->SetLineWidth(dotsPerPixel_);
    dorevo_->SetRGBStrokeColor(Component(originColor_.red), Component(originColor_.green),
                               Component(originColor_.blue), 1.0);
    dorevo_->BeginPath();
    dorevo_->AddArc(0, 0, r, 0, 2 * kPi, false);
    // From the circle's start point across the horizontal diameter, then the vertical one.
    dorevo_->AddLineToPoint(-r, 0);
    dorevo_->MoveToPoint(0, -r);
    dorevo_->AddLineToPoint(0, r);
    dorevo_->StrokePath();
    dorevo_->RestoreGState();
}

void CTavrinView::DrawPartialFlood(const std::list<Peg>& outline) {
    if (!fullWidth_ || outline.empty() || !dorevo_) {
        return;
    }
    int64_t left = outline.front().X();
    int64_t right = left;
    int64_t bottom = outline.front().Y();
    int64_t top = bottom;
    for (const Peg& p : outline) {
        left = std::min<int64_t>(left, p.X());
        right = std::max<int64_t>(right, p.X());
        bottom = std::min<int64_t>(bottom, p.Y());
        top = std::max<int64_t>(top, p.Y());
    }
    if (CulledBox(left, bottom, right, top)) {
        return;
    }
    // The flood's path must not swallow a pending run of traces.
    FinishLine();
    StSaveContext saved(*this);
    dorevo_->BeginPath();
    dorevo_->MoveToPoint(outline.front().X(), outline.front().Y());
    for (auto it = std::next(outline.begin()); it != outline.end(); ++it) {
        dorevo_->AddLineToPoint(it->X(), it->Y());
    }
    if (outline.back() != outline.front()) {
        dorevo_->AddLineToPoint(outline.front().X(), outline.front().Y());
    }
    dorevo_->ClosePath();
    dorevo_->FillPath();
}

void CTavrinView::DrawPatternedFatLine(const Peg& a, const Peg& b, int width,
                                       const std::array<uint8_t, 8>& patternRows) {
    if (!dorevo_) {
        return;
    }
    const int64_t lineWidth = (width != 0 && fullWidth_) ? width : LinePixelWidth();
    const int64_t half = lineWidth / 2;
    if (CulledSegment(a, b, half)) {
        return;
    }
    FinishLine();
    const DorevoTransform ctm = dorevo_->GetCTM();
    const double det = ctm.Determinant();
    if (!ctm.IsFinite() || det == 0) {
        return;
    }
    // The pattern is laid on whole device pixels, so the work is done in the context's base
    // space (pixels, Y up from the surface's bottom edge) and each chosen pixel is mapped back.
    PixelPort* port = PixelPortForDrawing();
    const Rect frame = PortFrame();
    const Point portOrigin = port != nullptr ? port->GetOrigin() : Point{};
    const int64_t surfaceHeight = port != nullptr ? port->Surface().Height() : frame.bottom;
    const int64_t surfaceWidth = port != nullptr ? port->Surface().Width() : frame.right;
    const DorevoPoint from = ctm.Apply({static_cast<double>(a.X()), static_cast<double>(a.Y())});
    const DorevoPoint to = ctm.Apply({static_cast<double>(b.X()), static_cast<double>(b.Y())});
    const double radius = std::max(0.5, static_cast<double>(half) * ctm.MaxScale());

    // Device columns and rows (rows from the top) to look at: the line's box within the frame.
    const int64_t firstColumn =
        std::max<int64_t>({static_cast<int64_t>(std::floor(std::min(from.x, to.x) - radius)),
                           int64_t{frame.left} - portOrigin.h, 0});
    const int64_t endColumn =
        std::min<int64_t>({static_cast<int64_t>(std::ceil(std::max(from.x, to.x) + radius)) + 1,
                           int64_t{frame.right} - portOrigin.h, surfaceWidth});
    const int64_t firstRow = std::max<int64_t>(
        {static_cast<int64_t>(std::floor(surfaceHeight - (std::max(from.y, to.y) + radius))),
         int64_t{frame.top} - portOrigin.v, 0});
    const int64_t endRow = std::min<int64_t>(
        {static_cast<int64_t>(std::ceil(surfaceHeight - (std::min(from.y, to.y) - radius))) + 1,
         int64_t{frame.bottom} - portOrigin.v, surfaceHeight});

    const double segmentX = to.x - from.x;
    const double segmentY = to.y - from.y;
    const double segmentLengthSquared = segmentX * segmentX + segmentY * segmentY;
    auto onLine = [&](double x, double y) {
        double t = 0;
        if (segmentLengthSquared > 0) {
            t = std::clamp(((x - from.x) * segmentX + (y - from.y) * segmentY) /
                               segmentLengthSquared,
                           0.0, 1.0);
        }
        return std::hypot(x - (from.x + t * segmentX), y - (from.y + t * segmentY)) <= radius;
    };
    auto toUser = [&](double x, double y) {
        const double px = x - ctm.tx;
        const double py = y - ctm.ty;
        return DorevoPoint{(ctm.d * px - ctm.c * py) / det, (-ctm.b * px + ctm.a * py) / det};
    };

    bool any = false;
    dorevo_->BeginPath();
    for (int64_t row = firstRow; row < endRow; ++row) {
        const uint8_t bits = patternRows[static_cast<size_t>(row & 7)];
        if (bits == 0) {
            continue;
        }
        const double baseBottom = static_cast<double>(surfaceHeight - row - 1);
        for (int64_t column = firstColumn; column < endColumn; ++column) {
            if ((bits & (0x80 >> (column & 7))) == 0 ||
                !onLine(static_cast<double>(column) + 0.5, baseBottom + 0.5)) {
                continue;
            }
            const double left = static_cast<double>(column);
            const DorevoPoint corners[4] = {toUser(left, baseBottom), toUser(left + 1, baseBottom),
                                            toUser(left + 1, baseBottom + 1),
                                            toUser(left, baseBottom + 1)};
            dorevo_->MoveToPoint(corners[0].x, corners[0].y);
            for (int i = 1; i < 4; ++i) {
                dorevo_->AddLineToPoint(corners[i].x, corners[i].y);
            }
            dorevo_->ClosePath();
            any = true;
        }
    }
    if (!any) {
        dorevo_->BeginPath();
        return;
    }
    dorevo_->SaveGState();
    dorevo_->SetRGBFillColor(strokeRGBA_[0], strokeRGBA_[1], strokeRGBA_[2], strokeRGBA_[3]);
    dorevo_->FillPath();
    dorevo_->RestoreGState();
}

// ---- Text ----

void CTavrinView::DrawLabelText(const Peg& position, int32_t size, double rotationDegrees,
                                std::string_view text, bool front) {
    // A size of zero or less would draw the text turned over or collapsed; it has no text to show.
    if (!dorevo_ || size <= 0 || text.empty()) {
        return;
    }
    const int64_t extent = int64_t{size} * static_cast<int64_t>(text.size());
    if (CulledAround(position, extent, extent)) {
        return;
    }
    FinishLine();
    dorevo_->SaveGState();
    dorevo_->TranslateCTM(position.X(), position.Y());
    const double radians = rotationDegrees * kPi / 180;
    if (front) {
        dorevo_->ScaleCTM(size, size);
        dorevo_->RotateCTM(radians);
    } else {
        dorevo_->ScaleCTM(-static_cast<double>(size), size);
        dorevo_->RotateCTM(-radians);
    }
    dorevo_->ShowTextAtPoint(0, 0, text);
    dorevo_->RestoreGState();
}

void CTavrinView::DrawPinName(const Peg& pinPosition, int32_t holeSize, const Peg& nameOffset,
                              std::string_view name) {
    if (!dorevo_ || name.empty()) {
        return;
    }
    const int32_t halfHole = holeSize / 2;
    const int64_t x = int64_t{pinPosition.X()} + std::max(nameOffset.X(), halfHole);
    const int64_t y = int64_t{pinPosition.Y()} + std::max(nameOffset.Y(), halfHole);
    const int64_t size = int64_t{12} * dotsPerPixel_;
    if (CulledBox(x, y, x + static_cast<int64_t>(name.size()) * size, y + size)) {
        return;
    }
    FinishLine();
    const int64_t backgroundSum =
        int64_t{backgroundColor_.red} + backgroundColor_.green + backgroundColor_.blue;
    dorevo_->SaveGState();
    dorevo_->SetGrayFillColor(backgroundSum < 3 * 0x8000 ? 1.0 : 0.0, 1.0);
    dorevo_->TranslateCTM(static_cast<double>(x), static_cast<double>(y));
    dorevo_->ScaleCTM(static_cast<double>(size), static_cast<double>(size));
    dorevo_->ShowTextAtPoint(0, 0, name);
    dorevo_->RestoreGState();
}

void CTavrinView::DrawText(const NameData& label, const std::string& text, bool front) {
    // A size of zero or less marks a label that is not shown.
    if (label.Size() <= 0 || text.empty()) {
        return;
    }
    if (vectorText_) {
        DrawVectorText(label, text, front);
        return;
    }
    // The text starts where the label's box starts, as the hit tests and the plots have it.
    DrawLabelText(label.Placed(text, front).box.Corner(0), label.Size(), label.Rotation(), text,
                  front);
}

void CTavrinView::DrawPinText(const Pin& pin) {
    Peg offset(0, 0);
    pin.FindPinNameOffset(offset);
    DrawPinName(pin.Position(), pin.HoleSize(), offset, pin.Name());
}

void CTavrinView::DrawVectorText(const NameData& label, const std::string& text, bool front) {
    if (design_ == nullptr || label.Size() <= 0 || text.empty()) {
        return;
    }
    LayerReference silk('S', 0, &design_->SilkLayerGroup());
    ThrowAwayTextPart strokes(TextPart::NewTextPart(text.c_str(), silk, label.Size(), *design_));
    if (strokes == nullptr) {
        return;
    }
    strokes->PlaceAtLabel(label, front);
    // Planted while it is drawn, and taken out of the layers again whatever happens, before the
    // part and its pegs go.
    strokes->Plant();
    struct Unplant {
        TextPart& part;
        ~Unplant() { part.Unplant(); }
    } unplant{*strokes};
    OpDrawPlus draw(*this);
    for (PegWeb* web : strokes->Webs()) {
        web->ForAllPegs(draw);
    }
    FinishLine();
}

// ---- StSaveContext ----

StSaveContext::StSaveContext(CTavrinView& view)
    : view_(view), context_(view.dorevo_.get()), savedWidth_(view.pendingWidth_) {
    if (context_ != nullptr) {
        context_->SaveGState();
    }
}

StSaveContext::~StSaveContext() {
    // A context ended meanwhile took its saved states with it.
    if (context_ != nullptr && view_.dorevo_.get() == context_) {
        context_->RestoreGState();
    }
    view_.pendingWidth_ = savedWidth_;
}
