// The board view's pixel technique: board dots mapped to whole port pixels, the pixel
// primitives, the XOR ghosts and the option-key crosshair.
#include "view/CTavrinView.h"

#include "geometry/Box.h"
#include "parts/NameData.h"

#include "platform/draw/PixelPort.h"
#include "platform/framework/UMouseTracking.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor kBlack{0, 0, 0};
// Pixel coordinates handed to the port are held within this range, far outside any window, so
// that the margins added round them cannot overflow.
constexpr int64_t kPixelLimit = int64_t{1} << 29;

// Narrows a 64-bit pixel value to 32 bits by first holding it within plus or minus kPixelLimit;
// for example 3,000,000,000 becomes 536,870,912 (2^29), and -5 stays -5.
int32_t ClampPixel(int64_t value) {
    return static_cast<int32_t>(std::clamp(value, -kPixelLimit, kPixelLimit));
}

// The XOR pen of the ghosts: black on white, grey pattern, 2 x 2 pixels. Restores the port's
// state when it goes.
class StGhostPen {
public:
    // state_ is built before the body runs, so the port's pen and colours are saved before they
    // are changed here and restored when the pen goes; XOR means drawing the same ghost twice puts
    // the pixels back.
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

// The bounding box of some pixels, each corner pixel included.
Rect PixelBounds(const std::vector<Point>& points) {
    // The points must not be empty: the box is seeded from the first point and grown by the rest.
    Rect box{points.front().h, points.front().v, points.front().h, points.front().v};
    for (const Point& p : points) {
        box.left = std::min(box.left, p.h);
        box.top = std::min(box.top, p.v);
        box.right = std::max(box.right, p.h);
        box.bottom = std::max(box.bottom, p.v);
    }
    return box;
}

// The closed outline of a stadium between two pixel points with the given radius, each round
// end approximated by `steps` segments: one polygon, so that XOR paints each pixel once.
std::vector<Point> StadiumPolygon(Point a, Point b, double radius) {
    // Twelve segments per half circle gives thirteen points per cap, so the polygon has 26
    // vertices, as reserved below.
    constexpr int kSteps = 12;
    const double dx = b.h - a.h;
    const double dy = b.v - a.v;
    const double length = std::hypot(dx, dy);
    // The direction from a to b; any direction serves for a single point.
    const double angle = length > 0 ? std::atan2(dy, dx) : 0.0;
    std::vector<Point> polygon;
    polygon.reserve(2 * (kSteps + 1));
    // Adds points on the circle of `radius` round `centre`, sweeping half a turn (pi) starting at
    // angle `from`.
    auto cap = [&](Point centre, double from) {
        for (int i = 0; i <= kSteps; ++i) {
            const double t = from + kPi * i / kSteps;
            polygon.push_back({ClampPixel(std::lround(centre.h + radius * std::cos(t))),
                               ClampPixel(std::lround(centre.v + radius * std::sin(t)))});
        }
    };
    // Each cap sweeps round the far side of its end. For a=(0,0), b=(10,0) and radius 2: b's cap
    // runs (10,-2), (12,0), (10,2), then a's runs (0,2), (-2,0), (0,-2). The jump between the caps
    // and the polygon's closing edge are the two straight sides.
    cap(b, angle - kPi / 2);
    cap(a, angle + kPi / 2);
    return polygon;
}

} // namespace

// ---- Pixel mapping and the frame test ----

Point CTavrinView::PixelPoint(const Peg& point) const {
    return {ClampPixel(PixelX(point.X())), ClampPixel(PixelY(point.Y()))};
}

Rect CTavrinView::PixelRect(const Peg& p, const Peg& q) const {
    return PixelBox(PixelPoint(p), PixelPoint(q));
}

// The offsets are in board dots. PixelBox orders the corners, so the rectangle is right whichever
// way PixelY runs.
Rect CTavrinView::PixelRectAround(const Peg& centre, int64_t halfWidth, int64_t halfHeight) const {
    return PixelRect(centre.Offset(-halfWidth, -halfHeight), centre.Offset(halfWidth, halfHeight));
}

// Reads exactly eight entries of `corners`, each combined with `centre` through Peg(centre,
// corner) before mapping to pixels.
std::vector<Point> CTavrinView::OutlinePixels(const Peg& centre, const Peg* corners) const {
    std::vector<Point> polygon;
    polygon.reserve(8);
    for (int i = 0; i < 8; ++i) {
        polygon.push_back(PixelPoint(Peg(centre, corners[i])));
    }
    return polygon;
}

bool CTavrinView::MeetsFrame(const Rect& pixelBox) const {
    return pixelBox.Meets(PortFrame());
}

// Grows the box by a pixel on every side, plus `overhang` on the right and bottom for a pen that
// hangs past the shape; {10,10,20,20} with overhang 1 is tested as {9,9,22,22}.
bool CTavrinView::NearFrame(const Rect& pixels, int32_t overhang) const {
    // Pixel coordinates are held within kPixelLimit, far from the ends of the 32-bit range.
    return MeetsFrame({pixels.left - 1, pixels.top - 1, pixels.right + 1 + overhang,
                       pixels.bottom + 1 + overhang});
}

// Nothing is drawn when there is no port. Otherwise the recorded painting is laid down before each
// call to `draw`.
template <typename DrawOnPort> void CTavrinView::WithPixelPort(DrawOnPort&& draw) {
    if (PixelPort* port = PixelPortForDrawing()) {
        // What a context painting in bands recorded lies under what is drawn now.
        PaintRecorded(dorevo_.get());
        draw(*port);
    }
}

// The frame test runs inside the port callback, so PaintRecorded still runs when the shape lies
// off the frame.
template <typename DrawOnPort>
void CTavrinView::WithPixelPortNear(const Rect& pixels, int32_t overhang, DrawOnPort&& draw) {
    WithPixelPort([&](PixelPort& port) {
        if (NearFrame(pixels, overhang)) {
            draw(port);
        }
    });
}

// ---- Pixel primitives ----

void CTavrinView::DrawLine(const Peg& a, const Peg& b) {
    const Point from = PixelPoint(a);
    const Point to = PixelPoint(b);
    WithPixelPortNear(PixelBox(from, to), 1, [&](PixelPort& port) {
        port.MoveTo(from.h, from.v);
        port.LineTo(to.h, to.v);
    });
}

// For a rectangle, `polygon` holds just the top-left and bottom-right points. Flags are tested in
// the order 0x4, 0x8, 0x2, 0x20, 0x40, and the first bit found wins, so 0x6 paints
// connectedNetColor_. Nonzero flags with none of these bits draw nothing.
void CTavrinView::PaintPixelShape(PixelPort& port, const std::vector<Point>& polygon, int flags,
                                  bool rectangle) const {
    // Restores the pen and colours on every return, the early one for rectangles included.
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
        // Only polygons get a solid fill; with flags 0, a rectangle is always framed.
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
        // A grey-pattern fill in black on white, then the pattern is set back to solid for the
        // black frame.
        port.SetPenPattern(PenPattern::Gray);
        port.RGBBackColor(kWhite);
        paint(kBlack);
        port.SetPenPattern(PenPattern::Black);
        frame(kBlack);
    } else if ((flags & 0x20) != 0) {
        // Flag 0x20 draws nothing for a rectangle.
        if (rectangle) {
            return;
        }
        // ErasePoly fills with the back colour, so that colour is set first.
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
    WithPixelPort([&](PixelPort& port) {
        if (corners == nullptr) {
            return;
        }
        const std::vector<Point> polygon = OutlinePixels(centre, corners);
        // Tested on the bounds of the mapped polygon, since the eight corners need not form an
        // upright box.
        if (NearFrame(PixelBounds(polygon), 1)) {
            PaintPixelShape(port, polygon, flags, false);
        }
    });
}

void CTavrinView::DrawRectangle(int32_t x, int32_t y, int32_t width, int32_t height, int flags) {
    const Peg corner(x, y);
    // The rectangle runs from (x, y) to (x + width, y + height) in dots.
    const Rect rect = PixelRect(corner, corner.Offset(width, height));
    WithPixelPortNear(rect, 0, [&](PixelPort& port) {
        PaintPixelShape(port, {{rect.left, rect.top}, {rect.right, rect.bottom}}, flags, true);
    });
}

void CTavrinView::DrawRectangle(const Peg& p, const Peg& q) {
    const Rect rect = PixelRect(p, q);
    // Uses whatever pen the port carries; nothing is saved or set here.
    WithPixelPortNear(rect, 0, [&](PixelPort& port) { port.FrameRect(rect); });
}

void CTavrinView::DrawOval(const Peg& p, const Peg& q) {
    const Rect rect = PixelRect(p, q);
    WithPixelPortNear(rect, 0, [&](PixelPort& port) {
        // A rectangle with no width or height is drawn as a line between its corners.
        if (rect.Width() == 0 || rect.Height() == 0) {
            port.MoveTo(rect.left, rect.top);
            port.LineTo(rect.right, rect.bottom);
            return;
        }
        // A corner diameter equal to the shorter side makes round ends: a 40 x 10 rectangle gets
        // half circles of diameter 10, and a square becomes a circle.
        const int32_t diameter = std::min(rect.Width(), rect.Height());
        port.FrameRoundRect(rect, diameter, diameter);
    });
}

void CTavrinView::DrawCenteredOval(const Peg& centre, const Peg& corner) {
    // The half-extents are taken in 64 bits, so the oval is symmetric about `centre`. A centre of
    // (100,100) and a corner of (130,80) give dx 30 and dy 20, so the oval spans (70,80) to
    // (130,120).
    const int64_t dx = std::abs(int64_t{corner.X()} - centre.X());
    const int64_t dy = std::abs(int64_t{corner.Y()} - centre.Y());
    DrawOval(centre.Offset(-dx, -dy), centre.Offset(dx, dy));
}

// ---- XOR ghosts ----

void CTavrinView::DrawCircleGhost(const Peg& centre, int diameter) {
    // Integer division: a diameter of 7 gives a radius of 3, so the circle spans 6 dots.
    const int64_t radius = diameter / 2;
    const Rect rect = PixelRectAround(centre, radius, radius);
    WithPixelPortNear(rect, 1, [&](PixelPort& port) {
        StGhostPen pen(port);
        port.FrameOval(rect);
    });
}

void CTavrinView::DrawOvalGhost(const Peg& centre, int width, int height) {
    const Rect rect = PixelRectAround(centre, width / 2, height / 2);
    WithPixelPortNear(rect, 1, [&](PixelPort& port) {
        StGhostPen pen(port);
        const int32_t diameter = std::min(rect.Width(), rect.Height());
        port.FrameRoundRect(rect, diameter, diameter);
    });
}

void CTavrinView::DrawCenterRectangleGhost(const Peg& centre, int width, int height) {
    // Odd sizes round the half toward zero: a width of 5 puts the corner 2 dots left of the
    // centre, so the box reaches 3 dots to its right.
    const Peg corner = centre.Offset(-(width / 2), -(height / 2));
    DrawRectangleGhost(corner.X(), corner.Y(), width, height);
}

void CTavrinView::DrawRectangleGhost(int32_t x, int32_t y, int32_t width, int32_t height) {
    const Peg corner(x, y);
    const Rect rect = PixelRect(corner, corner.Offset(width, height));
    WithPixelPortNear(rect, 1, [&](PixelPort& port) {
        StGhostPen pen(port);
        port.FrameRect(rect);
    });
}

void CTavrinView::DrawOutlineGhost(const Peg& centre, const Peg* corners) {
    WithPixelPort([&](PixelPort& port) {
        if (corners == nullptr) {
            return;
        }
        const std::vector<Point> polygon = OutlinePixels(centre, corners);
        if (NearFrame(PixelBounds(polygon), 1)) {
            StGhostPen pen(port);
            port.FramePoly(polygon);
        }
    });
}

// DrawLine sets no pen itself, so the line is drawn with the ghost pen set here.
void CTavrinView::DrawGhostLine(const Peg& a, const Peg& b) {
    WithPixelPort([&](PixelPort& port) {
        StGhostPen pen(port);
        DrawLine(a, b);
    });
}

void CTavrinView::DrawFatOutlineGhost(const Peg& a, const Peg& b, int width) {
    const Point from = PixelPoint(a);
    const Point to = PixelPoint(b);
    // The half width in dots is turned into pixels and rounded, with a floor of 1; a width of 100
    // at 10 dots per pixel gives a radius of 5.
    const int32_t radius =
        std::max<int32_t>(1, ClampPixel(std::lround((width / 2.0) / dotsPerPixel_)));
    // A negative inset grows the box by the radius on each side, so the round ends lie within it.
    const Rect box = PixelBox(from, to).Inset(-radius, -radius);
    WithPixelPortNear(box, 1, [&](PixelPort& port) {
        StGhostPen pen(port);
        auto circleBox = [radius](Point centre) {
            return Rect{centre.h - radius, centre.v - radius, centre.h + radius, centre.v + radius};
        };
        if (from == to) {
            port.FrameOval(circleBox(from));
            return;
        }
        const double dx = to.h - from.h;
        const double dy = to.v - from.v;
        const double length = std::hypot(dx, dy);
        // The unit normal (-dy, dx) is scaled to the radius: from (0,0) to (10,0), nx is 0 and ny
        // is 5, so the sides run along v = 5 and v = -5.
        const int32_t nx = static_cast<int32_t>(std::lround(-dy / length * radius));
        const int32_t ny = static_cast<int32_t>(std::lround(dx / length * radius));
        port.MoveTo(from.h + nx, from.v + ny);
        port.LineTo(to.h + nx, to.v + ny);
        port.MoveTo(from.h - nx, from.v - ny);
        port.LineTo(to.h - nx, to.v - ny);
        // Arc angles: 0 at twelve o'clock, clockwise; each end's half circle faces away from the
        // other end.
        const int32_t towardsB = static_cast<int32_t>(std::lround(std::atan2(dx, -dy) * 180 / kPi));
        port.FrameArc(circleBox(to), towardsB - 90, 180);
        port.FrameArc(circleBox(from), towardsB + 90, 180);
    });
}

void CTavrinView::DrawFatLineGhost(const Peg& a, const Peg& b, int width) {
    WithPixelPort([&](PixelPort& port) {
        // Without full-width drawing, or with a zero width, the ghost is a plain line.
        if (!fullWidth_ || width == 0) {
            StGhostPen pen(port);
            DrawLine(a, b);
            return;
        }
        if (outlines_) {
            DrawFatOutlineGhost(a, b, width);
            return;
        }
        const Point from = PixelPoint(a);
        const Point to = PixelPoint(b);
        // A fractional radius is kept here, with a floor of 1 pixel.
        const double radius = std::max(1.0, (width / 2.0) / dotsPerPixel_);
        const std::vector<Point> polygon = StadiumPolygon(from, to, radius);
        if (!NearFrame(PixelBounds(polygon), 1)) {
            return;
        }
        // One polygon, so that no pixel is inverted twice where the ends meet the body.
        StGhostPen pen(port);
        port.PaintPoly(polygon);
    });
}

void CTavrinView::DrawGhostText(const NameData& label, const std::string& text, bool front) {
    const Box box = label.Placed(text, front).box;
    WithPixelPort([&](PixelPort& port) {
        std::vector<Point> polygon;
        polygon.reserve(4);
        for (int i = 0; i < 4; ++i) {
            // The label's box may be turned, so its four corners are framed as a polygon rather
            // than as a rectangle.
            polygon.push_back(PixelPoint(box.Corner(i)));
        }
        if (NearFrame(PixelBounds(polygon), 1)) {
            StGhostPen pen(port);
            port.FramePoly(polygon);
        }
    });
}

void CTavrinView::DrawPegHandle(const Peg& point) {
    const Point pixel = PixelPoint(point);
    // Five pixels each way, from two before the peg's pixel to three after it.
    const Rect rect{pixel.h - 2, pixel.v - 2, pixel.h + 3, pixel.v + 3};
    WithPixelPort([&](PixelPort& port) {
        if (!MeetsFrame(rect)) {
            return;
        }
        StPortState saved(port);
        port.PenNormal();
        // XOR: painting the same square again at the same pixel removes the handle.
        port.SetPenMode(PenMode::Xor);
        port.RGBForeColor(kBlack);
        port.PaintRect(rect);
        // Drawn between redraws (the move-peg tool's idle pass), so shown at once.
        port.Flush();
    });
}

void CTavrinView::DrawSelectionRect(Rect& rect) {
    WithPixelPort([&](PixelPort& port) {
        if (rect.IsEmpty()) {
            return;
        }
        StPortState saved(port);
        port.PenNormal();
        port.SetPenPattern(PenPattern::Gray);
        port.SetPenMode(PenMode::Xor);
        port.RGBForeColor(kBlack);
        port.RGBBackColor(kWhite);
        port.FrameRect(rect);
    });
}

// ---- The crosshair ----

void CTavrinView::DrawCrosshairLines(bool vertical, bool horizontal) {
    WithPixelPort([&](PixelPort& port) {
        // The lines reach across the whole frame; the -1 keeps their last pixel inside it.
        const Rect frame = PortFrame();
        StPortState saved(port);
        port.PenNormal();
        port.SetPenPattern(PenPattern::Gray);
        port.SetPenMode(PenMode::Xor);
        port.RGBForeColor(kBlack);
        port.RGBBackColor(kWhite);
        if (horizontal) {
            port.MoveTo(frame.left, crosshair_.v);
            port.LineTo(frame.right - 1, crosshair_.v);
        }
        if (vertical) {
            port.MoveTo(crosshair_.h, frame.top);
            port.LineTo(crosshair_.h, frame.bottom - 1);
        }
    });
}

void CTavrinView::UpdateCrosshair() {
    // Draws both lines once more at crosshair_; being XOR, this toggles them.
    if (crosshairShown_) {
        DrawCrosshairLines(true, true);
    }
}

void CTavrinView::AdjustCrosshair() {
    const bool optionDown = (CurrentKeyModifiers() & optionKey) != 0;
    if (optionDown) {
        const Point mouse = GetLocalMouse();
        // On the first pass with the option key down, the crosshair is placed at the mouse and
        // drawn.
        if (!crosshairShown_) {
            crosshair_ = mouse;
            crosshairShown_ = true;
            DrawCrosshairLines(true, true);
        } else if (mouse != crosshair_) {
            // Only the axes that changed are redrawn. A move from (50,60) to (55,60) erases and
            // redraws the vertical line only, and the horizontal one stays.
            const bool vertical = mouse.h != crosshair_.h;
            const bool horizontal = mouse.v != crosshair_.v;
            // Erased at the old position, then drawn again once crosshair_ holds the new one.
            DrawCrosshairLines(vertical, horizontal);
            crosshair_ = mouse;
            DrawCrosshairLines(vertical, horizontal);
        }
    } else if (crosshairShown_) {
        // With the option key up, drawing the lines once more removes them.
        DrawCrosshairLines(true, true);
        crosshairShown_ = false;
    }
}
