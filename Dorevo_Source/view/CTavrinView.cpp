// The board view: its state, the pixel/dot mapping, the Dorevo context and the drawing primitives.
#include "view/CTavrinView.h"

#include "design/Design.h"
#include "geometry/Utilities.h"
#include "view/PartEditView.h"

#include "platform/core/LStr255.h"
#include "platform/draw/CairoDorevoContext.h"
#include "platform/draw/DorevoContext.h"
#include "platform/draw/DrawSurface.h"
#include "platform/draw/OverlayLayer.h"
#include "platform/draw/PdfDocument.h"
#include "platform/draw/PixelBackingStore.h"
#include "platform/draw/PixelPort.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/Layout.h"
#include "platform/framework/UDesktop.h"
#include "platform/framework/UMouseTracking.h"
#include "platform/framework/URegistrar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor kBlack{0, 0, 0};
// The design window's pane id of its board view.
constexpr PaneIDT kBoardViewPaneID = 1002;
// The position read-out dialog.
constexpr ResIDT kPositionsLayout = 2006;
// Pixel coordinates handed to the port are held within this range, far outside any window, so
// that the margins added round them cannot overflow.
constexpr int64_t kPixelLimit = int64_t{1} << 29;

int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int32_t ClampToInt32(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<int32_t>(std::clamp(value, double{std::numeric_limits<int32_t>::min()},
                                           double{std::numeric_limits<int32_t>::max()}));
}

int32_t ClampPixel(int64_t value) {
    return static_cast<int32_t>(std::clamp(value, -kPixelLimit, kPixelLimit));
}

double Component(uint16_t channel) {
    return channel / 65535.0;
}

[[noreturn]] void NotBuiltYet(const char* member, const char* missing) {
    throw std::logic_error(std::string("CTavrinView::") + member + ": " + missing);
}

// The XOR pen of the ghosts: black on white, grey pattern, 2 x 2 pixels. Restores the port's
// state when it goes.
class StGhostPen {
public:
    explicit StGhostPen(PixelPort& port) : state_(port) {
        port.PenNormal();
        port.SetPenSize(2, 2);
        port.SetPenPattern(PenPattern::Gray);
        port.SetPenMode(PenMode::Xor);
        port.RGBForeColor(kBlack);
        port.RGBBackColor(kWhite);
    }

private:
    StPortState state_;
};

// A rectangle of pixels from two corners in any order.
Rect PixelBox(Point p, Point q) {
    return {std::min(p.h, q.h), std::min(p.v, q.v), std::max(p.h, q.h), std::max(p.v, q.v)};
}

// The bounding box of some pixels, grown by one pixel each way so that lines on its edge count.
Rect PolygonBox(const std::vector<Point>& points) {
    Rect box{points.front().h, points.front().v, points.front().h, points.front().v};
    for (const Point& p : points) {
        box.left = std::min(box.left, p.h);
        box.top = std::min(box.top, p.v);
        box.right = std::max(box.right, p.h);
        box.bottom = std::max(box.bottom, p.v);
    }
    return {box.left - 1, box.top - 1, box.right + 2, box.bottom + 2};
}

// The closed outline of a stadium between two pixel points with the given radius, each round
// end approximated by `steps` segments: one polygon, so that XOR paints each pixel once.
std::vector<Point> StadiumPolygon(Point a, Point b, double radius) {
    constexpr int kSteps = 12;
    const double dx = b.h - a.h;
    const double dy = b.v - a.v;
    const double length = std::hypot(dx, dy);
    // The direction from a to b; any direction serves for a single point.
    const double angle = length > 0 ? std::atan2(dy, dx) : 0.0;
    std::vector<Point> polygon;
    polygon.reserve(2 * (kSteps + 1));
    auto cap = [&](Point centre, double from) {
        for (int i = 0; i <= kSteps; ++i) {
            const double t = from + kPi * i / kSteps;
            polygon.push_back({ClampPixel(std::lround(centre.h + radius * std::cos(t))),
                               ClampPixel(std::lround(centre.v + radius * std::sin(t)))});
        }
    };
    cap(b, angle - kPi / 2);
    cap(a, angle + kPi / 2);
    return polygon;
}

} // namespace

// ---- Construction ----

void CTavrinView::RegisterClasses() {
    URegistrar::RegisterClass<CTavrinView>();
    URegistrar::RegisterClass<PartEditView>();
}

CTavrinView::CTavrinView(LStream* stream)
    : LView(stream), LCommander(stream->GetSuperCommander()), LDragAndDrop(this) {
    Initialize();
}

CTavrinView::CTavrinView() : LView(), LCommander(), LDragAndDrop(this) {
    SetScrollUnit({1, 20});
    Initialize();
}

CTavrinView::~CTavrinView() {
    dorevo_.reset();
    // The dialogs are sub-commanders of the view; one closed by other means has left the list.
    const auto& subs = GetSubCommanders();
    for (LWindow* window : {positionsDialog_, deferredPartsWindow_}) {
        if (window != nullptr && std::find(subs.begin(), subs.end(), window) != subs.end()) {
            delete window;
        }
    }
    // The router dialog and the library window cannot exist before their classes do
    // (RouterDialogOn refuses), so there is nothing of theirs to release here.
    underlay_.reset();
    customGrids_.clear();
}

void CTavrinView::Initialize() {
    dorevo_.reset();
    underlay_.reset();
    linePending_ = false;
    pendingWidth_ = -1;
    pixelsPerInch_ = 72;
    exactDotsPerPixel_ = Design::dotsPerInch / 72.0;
    dotsPerPixel_ = std::max<int32_t>(1, static_cast<int32_t>(std::lround(exactDotsPerPixel_)));
    printScale_ = 1.0;
    partEditView_ = false;
    snapToGrid_ = true;
    showGrid_ = true;
    showMajorGrid_ = true;
    fullWidth_ = false;
    outlines_ = false;
    vectorText_ = false;
    showHoles_ = false;
    showNames_ = true;
    showValues_ = true;
    showOrigin_ = false;
    showPinNames_ = false;
    solidPads_ = false;
    crosshairShown_ = false;
    overlayReleasePending_ = false;
    overlay_.reset();
    gridX_ = static_cast<int32_t>(Design::DotsPerMil() * 100.0);
    gridY_ = gridX_;
    constexpr int32_t kImagePixels = 720;
    ResizeImageTo(kImagePixels, kImagePixels, false);
    imageLeft_ = 0;
    imageTop_ = ClampToInt32(int64_t{kImagePixels} * dotsPerPixel_);
    boardWidth_ = imageTop_;
    boardHeight_ = imageTop_;
    SetDefaultColors();
    toolBox_ = nullptr;
    // A revert starts the view afresh: the dialogs it held go with their old contents.
    const auto& subs = GetSubCommanders();
    for (LWindow** window : {&positionsDialog_, &deferredPartsWindow_}) {
        if (*window != nullptr && std::find(subs.begin(), subs.end(), *window) != subs.end()) {
            delete *window;
        }
        *window = nullptr;
    }
    routerDialog_ = nullptr;
    baseView_ = nullptr;
    // Show the image's bottom-left corner, where the board's origin lies.
    const SDimension32 frame = GetFrameSize();
    ScrollImageTo(0, GetImageSize().height - frame.height, false);
    InvPixel(PortFrame().Center(), focus_);
}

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

void CTavrinView::Duplicate(const CTavrinView& other) {
    exactDotsPerPixel_ = other.exactDotsPerPixel_;
    dotsPerPixel_ = other.dotsPerPixel_;
    origin_ = other.origin_;
    gridX_ = other.gridX_;
    gridY_ = other.gridY_;
    showGrid_ = other.showGrid_;
    showMajorGrid_ = other.showMajorGrid_;
    padFillColor_ = other.padFillColor_;
    holeColor_ = other.holeColor_;
    platedHoleColor_ = other.platedHoleColor_;
    imperialGridColor_ = other.imperialGridColor_;
    metricGridColor_ = other.metricGridColor_;
    SetBackgroundColor(other.backgroundColor_);
    fullWidth_ = other.fullWidth_;
    outlines_ = other.outlines_;
    showHoles_ = other.showHoles_;
    solidPads_ = other.solidPads_;
}

CTavrinView* CTavrinView::GetCurrentTavrinView() {
    LWindow* window = UDesktop::FetchTopRegular();
    if (window == nullptr) {
        return nullptr;
    }
    return dynamic_cast<CTavrinView*>(window->FindPaneByID(kBoardViewPaneID));
}

// ---- Pixels and dots ----

int32_t CTavrinView::InvPixelX(int32_t h) const {
    const SPoint32 offset = GetImageLocation();
    return ClampToInt32((int64_t{h} - offset.h) * dotsPerPixel_ + imageLeft_);
}

int32_t CTavrinView::InvPixelY(int32_t v) const {
    const SPoint32 offset = GetImageLocation();
    return ClampToInt32(int64_t{imageTop_} - (int64_t{v} - offset.v) * dotsPerPixel_);
}

void CTavrinView::InvPixel(Point pt, Peg& out) const {
    out.SetPosition(InvPixelX(pt.h), InvPixelY(pt.v));
}

int32_t CTavrinView::PixelX(int32_t x) const {
    const SPoint32 offset = GetImageLocation();
    return ClampToInt32((int64_t{x} - imageLeft_) / dotsPerPixel_ + offset.h);
}

int32_t CTavrinView::PixelY(int32_t y) const {
    const SPoint32 offset = GetImageLocation();
    return ClampToInt32((int64_t{imageTop_} - y) / dotsPerPixel_ + offset.v);
}

int32_t CTavrinView::OriginRadius() const {
    return ClampToInt32(int64_t{5} * dotsPerPixel_);
}

Rect CTavrinView::PortFrame() const {
    Rect frame;
    CalcPortFrameRect(frame);
    return frame;
}

Point CTavrinView::PixelPoint(const Peg& point) const {
    return {ClampPixel(PixelX(point.X())), ClampPixel(PixelY(point.Y()))};
}

std::vector<Point> CTavrinView::OutlinePixels(const Peg& centre, const Peg* corners) const {
    std::vector<Point> polygon;
    polygon.reserve(8);
    for (int i = 0; i < 8; ++i) {
        polygon.push_back(PixelPoint(Peg(centre, corners[i])));
    }
    return polygon;
}

bool CTavrinView::CulledBox(int64_t left, int64_t bottom, int64_t right, int64_t top) const {
    return right < visibleLeft_ || left > visibleRight_ || top < visibleBottom_ ||
           bottom > visibleTop_;
}

bool CTavrinView::MeetsFrame(const Rect& pixelBox) const {
    return pixelBox.Meets(PortFrame());
}

// ---- Clicks and duty ----

void CTavrinView::ClickSelf(const SMouseDownEvent& event) {
    InvPixel(event.whereLocal, focus_);
    if (toolBox_ != nullptr) {
        NotBuiltYet("ClickSelf", "handing the click to the tool palette needs CToolBox::Apply, "
                                 "which is not built yet");
    }
}

void CTavrinView::AdjustMouseSelf(Point portPoint, const EventRecord& event,
                                  RgnHandle mouseRegion) {
    if (toolBox_ != nullptr) {
        NotBuiltYet("AdjustMouseSelf", "the tool palette's cursor adjustment is not built yet");
    }
    LView::AdjustMouseSelf(portPoint, event, mouseRegion);
}

void CTavrinView::PutOnDuty(LCommander* newTarget) {
    LCommander::PutOnDuty(newTarget);
    // The library window would be handed to this view here; until that window exists there is
    // never one open to hand over.
}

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
    if (LPane::GetFocusedPane() != this && !FocusDraw()) {
        return nullptr;
    }
    return FocusedPixelPort();
}

void CTavrinView::Focus() {
    FocusDraw();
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

    auto toArea = [&](int64_t pixels) {
        return ClampToInt32(std::trunc(static_cast<double>(pixels * dotsPerPixel_) / scale));
    };
    visibleLeft_ = toArea(int64_t{frame.left} - imageLocation.h);
    visibleRight_ = toArea(int64_t{frame.right} - imageLocation.h);
    visibleTop_ = toArea(int64_t{image.height} - frame.top + imageLocation.v);
    visibleBottom_ = toArea(int64_t{image.height} - frame.bottom + imageLocation.v);

    if (dorevoFactory_) {
        dorevo_ = dorevoFactory_(port);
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
    dorevo_.reset();
}

void CTavrinView::DrawImmediate() {
    FocusDraw();
    DrawSelf();
    if (dorevo_) {
        dorevo_->Flush();
    } else if (PixelPort* port = PixelPortForDrawing()) {
        port->Flush();
    }
}

// ---- Colours ----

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

int32_t CTavrinView::LinePixelWidth() const {
    return Printing() ? dotsPerPixel_ / 245 : dotsPerPixel_;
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

void CTavrinView::AppendStadium(std::vector<PathStep>& path, double cx, double cy, double hw,
                                double hh) {
    using Kind = PathStep::Kind;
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

void CTavrinView::ReplayPath(const std::vector<PathStep>& path) {
    dorevo_->BeginPath();
    for (const PathStep& step : path) {
        switch (step.kind) {
        case PathStep::Kind::Move:
            dorevo_->MoveToPoint(step.x, step.y);
            break;
        case PathStep::Kind::Line:
            dorevo_->AddLineToPoint(step.x, step.y);
            break;
        case PathStep::Kind::Arc:
            dorevo_->AddArc(step.x, step.y, step.radius, step.start, step.end, false);
            break;
        case PathStep::Kind::Rect:
            dorevo_->AddRect({step.x, step.y, step.radius, step.start});
            break;
        case PathStep::Kind::Close:
            dorevo_->ClosePath();
            break;
        }
    }
}

bool CTavrinView::BeginShape(const Peg& centre, double angleDegrees) {
    if (!dorevo_) {
        return false;
    }
    FinishLine();
    dorevo_->SaveGState();
    dorevo_->TranslateCTM(centre.X(), centre.Y());
    if (angleDegrees != 0) {
        dorevo_->RotateCTM(angleDegrees * kPi / 180);
    }
    shape_.clear();
    return true;
}

void CTavrinView::EndShape() {
    shape_.clear();
    dorevo_->RestoreGState();
}

void CTavrinView::PaintShape(const RGBColor& color, double alpha) {
    ReplayPath(shape_);
    dorevo_->SetRGBFillColor(Component(color.red), Component(color.green), Component(color.blue),
                             alpha);
    dorevo_->FillPath();
}

void CTavrinView::PaintShapeGray(double gray, double alpha) {
    ReplayPath(shape_);
    dorevo_->SetGrayFillColor(gray, alpha);
    dorevo_->FillPath();
}

void CTavrinView::OutlineShape(const RGBColor& color, int halfSize, double alpha) {
    ReplayPath(shape_);
    dorevo_->SetLineWidth(std::min(halfSize, dotsPerPixel_));
    dorevo_->SetRGBStrokeColor(Component(color.red), Component(color.green), Component(color.blue),
                               alpha);
    dorevo_->StrokePath();
}

void CTavrinView::OutlineShapeGray(double gray, int halfSize, double alpha) {
    ReplayPath(shape_);
    dorevo_->SetLineWidth(std::min(halfSize, dotsPerPixel_));
    dorevo_->SetGrayStrokeColor(gray, alpha);
    dorevo_->StrokePath();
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
    if (CulledBox(int64_t{centre.X()} - radius, int64_t{centre.Y()} - radius,
                  int64_t{centre.X()} + radius, int64_t{centre.Y()} + radius)) {
        return;
    }
    BeginShape(centre, 0);
    shape_.push_back({PathStep::Kind::Arc, 0, 0, static_cast<double>(radius), 0, 2 * kPi});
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
    if (CulledBox(centre.X() - reachX, centre.Y() - reachY, centre.X() + reachX,
                  centre.Y() + reachY)) {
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
    if (CulledBox(centre.X() - reachX, centre.Y() - reachY, centre.X() + reachX,
                  centre.Y() + reachY)) {
        return;
    }
    BeginShape(centre, angle);
    shape_.push_back({PathStep::Kind::Rect, static_cast<double>(-halfWidth),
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
    if (CulledBox(int64_t{std::min(a.X(), b.X())} - half, int64_t{std::min(a.Y(), b.Y())} - half,
                  int64_t{std::max(a.X(), b.X())} + half, int64_t{std::max(a.Y(), b.Y())} + half)) {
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
    DrawFatLine(a, b, ClampToInt32(int64_t{width} + int64_t{4} * dotsPerPixel_));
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
    if (CulledBox(int64_t{std::min(a.X(), b.X())} - half, int64_t{std::min(a.Y(), b.Y())} - half,
                  int64_t{std::max(a.X(), b.X())} + half, int64_t{std::max(a.Y(), b.Y())} + half)) {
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
    if (CulledBox(int64_t{centre.X()} - radius, int64_t{centre.Y()} - radius,
                  int64_t{centre.X()} + radius, int64_t{centre.Y()} + radius)) {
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
    if (CulledBox(int64_t{std::min(p.X(), q.X())} - half, int64_t{std::min(p.Y(), q.Y())} - half,
                  int64_t{std::max(p.X(), q.X())} + half, int64_t{std::max(p.Y(), q.Y())} + half)) {
        return;
    }
    FinishLine();
    dorevo_->SaveGState();
    dorevo_->SetLineWidth(width);
    std::vector<PathStep> path;
    AppendStadium(path, cx, cy, hw, hh);
    ReplayPath(path);
    dorevo_->StrokePath();
    dorevo_->RestoreGState();
}

void CTavrinView::DrawFatCenteredOval(const Peg& centre, const Peg& corner, int width) {
    const int64_t dx = std::abs(int64_t{corner.X()} - centre.X());
    const int64_t dy = std::abs(int64_t{corner.Y()} - centre.Y());
    DrawFatOval(Peg(ClampToInt32(centre.X() - dx), ClampToInt32(centre.Y() - dy)),
                Peg(ClampToInt32(centre.X() + dx), ClampToInt32(centre.Y() + dy)), width);
}

void CTavrinView::DrawPegSelect(const Peg& centre) {
    if (!dorevo_) {
        return;
    }
    const int64_t half = int64_t{3} * dotsPerPixel_;
    if (CulledBox(centre.X() - half, centre.Y() - half, centre.X() + half, centre.Y() + half)) {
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
    if (CulledBox(centre.X() - radius, centre.Y() - radius, centre.X() + radius,
                  centre.Y() + radius)) {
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
    if (CulledBox(int64_t{std::min(a.X(), b.X())} - half, int64_t{std::min(a.Y(), b.Y())} - half,
                  int64_t{std::max(a.X(), b.X())} + half, int64_t{std::max(a.Y(), b.Y())} + half)) {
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
    if (position.X() - extent > visibleRight_ || position.X() + extent < visibleLeft_ ||
        position.Y() - extent > visibleTop_ || position.Y() + extent < visibleBottom_) {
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

void CTavrinView::DrawText(const NameData&, const std::string&, bool) {
    NotBuiltYet("DrawText", "part labels need NameData, which is not built yet");
}

void CTavrinView::DrawPinText(const Pin&) {
    NotBuiltYet("DrawPinText",
                "pin names need Pin::HoleSize and Pin::FindPinNameOffset, which are not built yet");
}

void CTavrinView::DrawVectorText(const NameData&, const std::string&, bool) {
    NotBuiltYet("DrawVectorText", "vector text needs NameData and text parts, which are not "
                                  "built yet");
}

void CTavrinView::DrawGhostText(const NameData&, const std::string&, bool) {
    NotBuiltYet("DrawGhostText", "the label's box needs NameData::MakeBox, which is not built yet");
}

// ---- Pixel primitives ----

void CTavrinView::DrawLine(const Peg& a, const Peg& b) {
    PixelPort* port = PixelPortForDrawing();
    if (port == nullptr) {
        return;
    }
    const Point from = PixelPoint(a);
    const Point to = PixelPoint(b);
    const Rect box = PixelBox(from, to);
    if (!MeetsFrame({box.left - 1, box.top - 1, box.right + 2, box.bottom + 2})) {
        return;
    }
    port->MoveTo(from.h, from.v);
    port->LineTo(to.h, to.v);
}

void CTavrinView::PaintPixelShape(PixelPort& port, const std::vector<Point>& polygon, int flags,
                                  bool rectangle) {
    StPortState saved(port);
    port.PenNormal();
    const Rect rect =
        rectangle ? Rect{polygon[0].h, polygon[0].v, polygon[1].h, polygon[1].v} : Rect{};
    auto paint = [&](const RGBColor& color) {
        port.RGBForeColor(color);
        rectangle ? port.PaintRect(rect) : port.PaintPoly(polygon);
    };
    auto frame = [&](const RGBColor& color) {
        port.RGBForeColor(color);
        rectangle ? port.FrameRect(rect) : port.FramePoly(polygon);
    };
    if (flags == 0) {
        if (solidPads_ && !rectangle) {
            paint(padFillColor_);
        } else {
            frame(contrastColor_);
        }
    } else if ((flags & 0x4) != 0) {
        paint(connectedNetColor_);
    } else if ((flags & 0x8) != 0) {
        paint(unconnectedNetColor_);
    } else if ((flags & 0x2) != 0) {
        port.SetPenPattern(PenPattern::Gray);
        port.RGBBackColor(kWhite);
        paint(kBlack);
        port.SetPenPattern(PenPattern::Black);
        frame(kBlack);
    } else if ((flags & 0x20) != 0) {
        if (rectangle) {
            return;
        }
        port.RGBBackColor(backgroundColor_);
        port.ErasePoly(polygon);
        if (!fullWidth_) {
            frame(contrastColor_);
        }
    } else if ((flags & 0x40) != 0) {
        paint(backgroundColor_);
    }
}

void CTavrinView::DrawOutline(const Peg& centre, const Peg* corners, int flags) {
    PixelPort* port = PixelPortForDrawing();
    if (port == nullptr || corners == nullptr) {
        return;
    }
    const std::vector<Point> polygon = OutlinePixels(centre, corners);
    if (!MeetsFrame(PolygonBox(polygon))) {
        return;
    }
    PaintPixelShape(*port, polygon, flags, false);
}

void CTavrinView::DrawRectangle(int32_t x, int32_t y, int32_t width, int32_t height, int flags) {
    PixelPort* port = PixelPortForDrawing();
    if (port == nullptr) {
        return;
    }
    const Point topLeft = PixelPoint(Peg(x, ClampToInt32(int64_t{y} + height)));
    const Point bottomRight = PixelPoint(Peg(ClampToInt32(int64_t{x} + width), y));
    const Rect rect = PixelBox(topLeft, bottomRight);
    if (!MeetsFrame({rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1})) {
        return;
    }
    PaintPixelShape(*port, {{rect.left, rect.top}, {rect.right, rect.bottom}}, flags, true);
}

void CTavrinView::DrawRectangle(const Peg& p, const Peg& q) {
    PixelPort* port = PixelPortForDrawing();
    if (port == nullptr) {
        return;
    }
    const Rect rect = PixelBox(PixelPoint(p), PixelPoint(q));
    if (!MeetsFrame({rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1})) {
        return;
    }
    port->FrameRect(rect);
}

void CTavrinView::DrawOval(const Peg& p, const Peg& q) {
    PixelPort* port = PixelPortForDrawing();
    if (port == nullptr) {
        return;
    }
    const Rect rect = PixelBox(PixelPoint(p), PixelPoint(q));
    if (!MeetsFrame({rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1})) {
        return;
    }
    if (rect.Width() == 0 || rect.Height() == 0) {
        port->MoveTo(rect.left, rect.top);
        port->LineTo(rect.right, rect.bottom);
        return;
    }
    const int32_t diameter = std::min(rect.Width(), rect.Height());
    port->FrameRoundRect(rect, diameter, diameter);
}

void CTavrinView::DrawCenteredOval(const Peg& centre, const Peg& corner) {
    const int64_t dx = std::abs(int64_t{corner.X()} - centre.X());
    const int64_t dy = std::abs(int64_t{corner.Y()} - centre.Y());
    DrawOval(Peg(ClampToInt32(centre.X() - dx), ClampToInt32(centre.Y() - dy)),
             Peg(ClampToInt32(centre.X() + dx), ClampToInt32(centre.Y() + dy)));
}

// ---- XOR ghosts ----

void CTavrinView::DrawCircleGhost(const Peg& centre, int diameter) {
    PixelPort* port = PixelPortForDrawing();
    if (port == nullptr) {
        return;
    }
    const int64_t radius = diameter / 2;
    const Rect rect = PixelBox(
        PixelPoint(Peg(ClampToInt32(centre.X() - radius), ClampToInt32(centre.Y() + radius))),
        PixelPoint(Peg(ClampToInt32(centre.X() + radius), ClampToInt32(centre.Y() - radius))));
    if (!MeetsFrame({rect.left - 1, rect.top - 1, rect.right + 2, rect.bottom + 2})) {
        return;
    }
    StGhostPen pen(*port);
    port->FrameOval(rect);
}

void CTavrinView::DrawOvalGhost(const Peg& centre, int width, int height) {
    PixelPort* port = PixelPortForDrawing();
    if (port == nullptr) {
        return;
    }
    const int64_t halfWidth = width / 2;
    const int64_t halfHeight = height / 2;
    const Rect rect = PixelBox(PixelPoint(Peg(ClampToInt32(centre.X() - halfWidth),
                                              ClampToInt32(centre.Y() + halfHeight))),
                               PixelPoint(Peg(ClampToInt32(centre.X() + halfWidth),
                                              ClampToInt32(centre.Y() - halfHeight))));
    if (!MeetsFrame({rect.left - 1, rect.top - 1, rect.right + 2, rect.bottom + 2})) {
        return;
    }
    StGhostPen pen(*port);
    const int32_t diameter = std::min(rect.Width(), rect.Height());
    port->FrameRoundRect(rect, diameter, diameter);
}

void CTavrinView::DrawCenterRectangleGhost(const Peg& centre, int width, int height) {
    DrawRectangleGhost(ClampToInt32(int64_t{centre.X()} - width / 2),
                       ClampToInt32(int64_t{centre.Y()} - height / 2), width, height);
}

void CTavrinView::DrawRectangleGhost(int32_t x, int32_t y, int32_t width, int32_t height) {
    PixelPort* port = PixelPortForDrawing();
    if (port == nullptr) {
        return;
    }
    const Rect rect = PixelBox(PixelPoint(Peg(x, ClampToInt32(int64_t{y} + height))),
                               PixelPoint(Peg(ClampToInt32(int64_t{x} + width), y)));
    if (!MeetsFrame({rect.left - 1, rect.top - 1, rect.right + 2, rect.bottom + 2})) {
        return;
    }
    StGhostPen pen(*port);
    port->FrameRect(rect);
}

void CTavrinView::DrawOutlineGhost(const Peg& centre, const Peg* corners) {
    PixelPort* port = PixelPortForDrawing();
    if (port == nullptr || corners == nullptr) {
        return;
    }
    const std::vector<Point> polygon = OutlinePixels(centre, corners);
    if (!MeetsFrame(PolygonBox(polygon))) {
        return;
    }
    StGhostPen pen(*port);
    port->FramePoly(polygon);
}

void CTavrinView::DrawGhostLine(const Peg& a, const Peg& b) {
    PixelPort* port = PixelPortForDrawing();
    if (port == nullptr) {
        return;
    }
    StGhostPen pen(*port);
    DrawLine(a, b);
}

void CTavrinView::DrawFatOutlineGhost(const Peg& a, const Peg& b, int width) {
    PixelPort* port = PixelPortForDrawing();
    if (port == nullptr) {
        return;
    }
    const Point from = PixelPoint(a);
    const Point to = PixelPoint(b);
    const int32_t radius =
        std::max<int32_t>(1, ClampPixel(std::lround((width / 2.0) / dotsPerPixel_)));
    const Rect box = PixelBox(from, to);
    if (!MeetsFrame({box.left - radius - 1, box.top - radius - 1, box.right + radius + 2,
                     box.bottom + radius + 2})) {
        return;
    }
    StGhostPen pen(*port);
    auto circleBox = [radius](Point centre) {
        return Rect{centre.h - radius, centre.v - radius, centre.h + radius, centre.v + radius};
    };
    if (from == to) {
        port->FrameOval(circleBox(from));
        return;
    }
    const double dx = to.h - from.h;
    const double dy = to.v - from.v;
    const double length = std::hypot(dx, dy);
    const int32_t nx = static_cast<int32_t>(std::lround(-dy / length * radius));
    const int32_t ny = static_cast<int32_t>(std::lround(dx / length * radius));
    port->MoveTo(from.h + nx, from.v + ny);
    port->LineTo(to.h + nx, to.v + ny);
    port->MoveTo(from.h - nx, from.v - ny);
    port->LineTo(to.h - nx, to.v - ny);
    // Arc angles: 0 at twelve o'clock, clockwise; each end's half circle faces away from the
    // other end.
    const int32_t towardsB = static_cast<int32_t>(std::lround(std::atan2(dx, -dy) * 180 / kPi));
    port->FrameArc(circleBox(to), towardsB - 90, 180);
    port->FrameArc(circleBox(from), towardsB + 90, 180);
}

void CTavrinView::DrawFatLineGhost(const Peg& a, const Peg& b, int width) {
    PixelPort* port = PixelPortForDrawing();
    if (port == nullptr) {
        return;
    }
    if (!fullWidth_ || width == 0) {
        StGhostPen pen(*port);
        DrawLine(a, b);
        return;
    }
    if (outlines_) {
        DrawFatOutlineGhost(a, b, width);
        return;
    }
    const Point from = PixelPoint(a);
    const Point to = PixelPoint(b);
    const double radius = std::max(1.0, (width / 2.0) / dotsPerPixel_);
    const std::vector<Point> polygon = StadiumPolygon(from, to, radius);
    if (!MeetsFrame(PolygonBox(polygon))) {
        return;
    }
    // One polygon, so that no pixel is inverted twice where the ends meet the body.
    StGhostPen pen(*port);
    port->PaintPoly(polygon);
}

void CTavrinView::DrawPegHandle(const Peg& point) {
    PixelPort* port = PixelPortForDrawing();
    if (port == nullptr) {
        return;
    }
    const Point pixel = PixelPoint(point);
    const Rect rect{pixel.h - 2, pixel.v - 2, pixel.h + 3, pixel.v + 3};
    if (!MeetsFrame(rect)) {
        return;
    }
    StPortState saved(*port);
    port->PenNormal();
    port->SetPenMode(PenMode::Xor);
    port->RGBForeColor(kBlack);
    port->PaintRect(rect);
}

void CTavrinView::DrawSelectionRect(Rect& rect) {
    PixelPort* port = PixelPortForDrawing();
    if (port == nullptr || rect.IsEmpty()) {
        return;
    }
    StPortState saved(*port);
    port->PenNormal();
    port->SetPenPattern(PenPattern::Gray);
    port->SetPenMode(PenMode::Xor);
    port->RGBForeColor(kBlack);
    port->RGBBackColor(kWhite);
    port->FrameRect(rect);
}

// ---- The crosshair ----

void CTavrinView::DrawCrosshairLines(bool vertical, bool horizontal) {
    PixelPort* port = PixelPortForDrawing();
    if (port == nullptr) {
        return;
    }
    const Rect frame = PortFrame();
    StPortState saved(*port);
    port->PenNormal();
    port->SetPenPattern(PenPattern::Gray);
    port->SetPenMode(PenMode::Xor);
    port->RGBForeColor(kBlack);
    port->RGBBackColor(kWhite);
    if (horizontal) {
        port->MoveTo(frame.left, crosshair_.v);
        port->LineTo(frame.right - 1, crosshair_.v);
    }
    if (vertical) {
        port->MoveTo(crosshair_.h, frame.top);
        port->LineTo(crosshair_.h, frame.bottom - 1);
    }
}

void CTavrinView::UpdateCrosshair() {
    if (crosshairShown_) {
        DrawCrosshairLines(true, true);
    }
}

void CTavrinView::AdjustCrosshair() {
    const bool optionDown = (CurrentKeyModifiers() & optionKey) != 0;
    if (optionDown) {
        const Point mouse = GetLocalMouse();
        if (!crosshairShown_) {
            crosshair_ = mouse;
            crosshairShown_ = true;
            DrawCrosshairLines(true, true);
        } else if (mouse != crosshair_) {
            const bool vertical = mouse.h != crosshair_.h;
            const bool horizontal = mouse.v != crosshair_.v;
            DrawCrosshairLines(vertical, horizontal);
            crosshair_ = mouse;
            DrawCrosshairLines(vertical, horizontal);
        }
    } else if (crosshairShown_) {
        DrawCrosshairLines(true, true);
        crosshairShown_ = false;
    }
}

// ---- The position read-out ----

void CTavrinView::ShowPositions(const Peg& p, const Peg& q) {
    if (positionsDialog_ == nullptr) {
        if (FindLayout(kPositionsLayout) == nullptr) {
            NotBuiltYet("ShowPositions", "the position read-out (layout 2006) is not built yet");
        }
        positionsDialog_ = LWindow::CreateWindow(kPositionsLayout, this);
    }
    auto mils = [](int64_t dots) { return static_cast<double>(dots) / Design::DotsPerMil(); };
    auto pair = [&](int64_t x, int64_t y) {
        LStr255 text;
        FloatToStr2(mils(x), mils(y), text.StringPtr());
        return text.ToString();
    };
    auto setCaption = [this](PaneIDT paneID, const std::string& text) {
        if (LPane* pane = positionsDialog_->FindPaneByID(paneID)) {
            pane->SetDescriptor(text);
        }
    };
    setCaption(FourCCId("ITM1"), pair(p.X(), p.Y()));
    setCaption(FourCCId("ITM2"), pair(int64_t{p.X()} - origin_.X(), int64_t{p.Y()} - origin_.Y()));
    setCaption(FourCCId("ITM3"), pair(int64_t{p.X()} - q.X(), int64_t{p.Y()} - q.Y()));
    LStr255 distance;
    FloatToStr(p.DistanceTo(q) / Design::DotsPerMil(), distance.StringPtr());
    setCaption(FourCCId("ITM4"), distance.ToString());

    positionsDialog_->Show();
    positionsDialog_->Select();
    positionsDialog_->UpdatePort();
    while (IsMouseButtonDown()) {
        Point mouse;
        MouseTrackingResult result = kMouseTrackingMouseMoved;
        TrackMouseLocation(nullptr, mouse, result);
        if (result == kMouseTrackingMouseUp || result == kMouseTrackingUserCancelled) {
            break;
        }
    }
    positionsDialog_->Hide();
}

// ---- Services of later work ----

void CTavrinView::CenterOn(const Peg&) {
    NotBuiltYet("CenterOn", "zooming and scrolling are not built yet");
}

void CTavrinView::FlipOver() {
    NotBuiltYet("FlipOver", "zooming and scrolling are not built yet");
}

bool CTavrinView::GetPartName(std::string&, int&, int&, ResIDT, const std::string&) {
    NotBuiltYet("GetPartName", "the view's command dialogs are not built yet");
}

bool CTavrinView::GetPartTypeName(std::string&) {
    NotBuiltYet("GetPartTypeName", "the view's command dialogs are not built yet");
}

bool CTavrinView::GetReplacementOK(const std::string&, const std::string&, const std::string&,
                                   const std::string&) {
    NotBuiltYet("GetReplacementOK", "the view's command dialogs are not built yet");
}

void CTavrinView::Ignore(Token&) {
    NotBuiltYet("Ignore", "the View block of the design file is not built yet");
}

bool CTavrinView::IsInView(const Peg&) const {
    NotBuiltYet("IsInView", "mouse tracking and hit tests are not built yet");
}

void CTavrinView::Read(Token&) {
    NotBuiltYet("Read", "the View block of the design file is not built yet");
}

void CTavrinView::Write(SaveStream&) const {
    NotBuiltYet("Write", "the View block of the design file is not built yet");
}

void CTavrinView::RefreshDeferredParts() {
    NotBuiltYet("RefreshDeferredParts", "the deferred-parts window is not built yet");
}

RouterControl* CTavrinView::RouterDialogOn() {
    NotBuiltYet("RouterDialogOn", "the router control dialog is not built yet");
}

void CTavrinView::RouterDialogOff() {
    NotBuiltYet("RouterDialogOff", "the router control dialog is not built yet");
}

long CTavrinView::RouterDialogResponse(const unsigned char*) {
    NotBuiltYet("RouterDialogResponse", "the router control dialog is not built yet");
}

void CTavrinView::RouterDialogMessage(const unsigned char*) {
    NotBuiltYet("RouterDialogMessage", "the router control dialog is not built yet");
}

void CTavrinView::SetNewReference(const Peg&) {
    NotBuiltYet("SetNewReference", "board painting (the reference mark) is not built yet");
}

void CTavrinView::UpdateLayer() {
    NotBuiltYet("UpdateLayer", "the design window's layer indicator is not built yet");
}

bool CTavrinView::ShowNames(bool) const {
    if (!showNames_) {
        return false;
    }
    NotBuiltYet("ShowNames", "the silk layers' visibility needs the layer groups, which are not "
                             "built yet");
}

bool CTavrinView::ShowValues(bool) const {
    if (!showValues_) {
        return false;
    }
    NotBuiltYet("ShowValues", "the silk layers' visibility needs the layer groups, which are not "
                              "built yet");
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
