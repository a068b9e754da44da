// The pixel port on Cairo: shapes become device-space polygons, cut to a guard around the clip,
// rasterised without antialiasing.
#include "platform/draw/PixelPort.h"

#include "platform/draw/CairoNative.h"
#include "platform/draw/Flatten.h"
#include "platform/draw/TextUtf8.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The clip a new port starts with: wide open, yet far from overflowing when offset by an origin.
constexpr int32_t kWideOpen = 1 << 30;
constexpr int32_t kSystemFontSize = 12;
constexpr const char* kSystemFontFamily = "sans-serif";

using Polygon = std::vector<DorevoPoint>;

double Channel(uint16_t value) {
    return value / 65535.0;
}

void SetSource(cairo_t* cr, RGBColor color) {
    cairo_set_source_rgb(cr, Channel(color.red), Channel(color.green), Channel(color.blue));
}

// The 2 x 2 checker of the grey pattern, anchored at the surface's pixel (0, 0).
cairo_pattern_t* MakeChecker() {
    // Each 8-bit alpha pixel of the tile is either 0xFF or 0: pixels (0,0) and (1,1), whose column
    // plus row is even, get 0xFF and the other two get 0.
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_A8, 2, 2);
    // Cairo needs a flush before its pixel data is written directly, and the mark_dirty call below
    // once the writing is done.
    cairo_surface_flush(tile);
    unsigned char* data = cairo_image_surface_get_data(tile);
    const int stride = cairo_image_surface_get_stride(tile);
    // The data pointer is null when the surface could not be created; the checker then stays
    // unwritten.
    if (data != nullptr) {
        data[0] = 0xFF;
        data[1] = 0;
        // Rows can be padded, so row 1 starts at data[stride] rather than at data[2].
        data[stride] = 0;
        data[stride + 1] = 0xFF;
    }
    cairo_surface_mark_dirty(tile);
    cairo_pattern_t* checker = cairo_pattern_create_for_surface(tile);
    // The pattern keeps its own reference to the tile, so this releases only the reference taken
    // by the create call.
    cairo_surface_destroy(tile);
    // REPEAT tiles the 2 x 2 cell over the whole plane. NEAREST keeps each tile pixel whole, so no
    // blended greys appear between cells.
    cairo_pattern_set_extend(checker, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(checker, CAIRO_FILTER_NEAREST);
    return checker;
}

// The convex hull of the points, counter-clockwise in a Y-up reading (Andrew's monotone chain).
Polygon ConvexHull(Polygon points) {
    // The points are sorted by x, then by y, and exact duplicates are removed. The monotone chain
    // relies on this order and on the points being distinct.
    std::sort(points.begin(), points.end(),
              [](DorevoPoint a, DorevoPoint b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    // With fewer than three distinct points there is no area. The one- or two-point result is
    // returned as it is, and AddPolygonToPath skips it.
    if (points.size() < 3) {
        return points;
    }
    // The cross product is positive when o, a, b turn counter-clockwise in a Y-up reading, and
    // zero when the three points are collinear.
    auto cross = [](DorevoPoint o, DorevoPoint a, DorevoPoint b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // Two chains of at most n points each always fit in 2n slots.
    Polygon hull(2 * points.size());
    size_t count = 0;
    for (const DorevoPoint& p : points) {
        // The last point is popped while the turn is not strictly left, so collinear points are
        // dropped from the lower chain.
        while (count >= 2 && cross(hull[count - 2], hull[count - 1], p) <= 0) {
            --count;
        }
        hull[count++] = p;
    }
    // The upper chain may pop only its own points. The +1 keeps the rightmost point, where the
    // lower chain ends, in place.
    const size_t lowerCount = count + 1;
    // This walks from points[n-2] down to points[0]. For example, the sorted points
    // (0,0),(0,1),(1,0),(1,1) give a lower chain of (0,0),(1,0),(1,1); the upper pass adds (1,0),
    // pops it at (0,1), then adds (0,0).
    for (size_t i = points.size() - 1; i-- > 0;) {
        while (count >= lowerCount && cross(hull[count - 2], hull[count - 1], points[i]) <= 0) {
            --count;
        }
        hull[count++] = points[i];
    }
    // The last entry repeats points[0] and is dropped. In the example above this leaves
    // (0,0),(1,0),(1,1),(0,1).
    hull.resize(count - 1);
    return hull;
}

// Each call adds one closed subpath to the current path, so Draw can fill many polygons with a
// single fill under one rule. Polygons with fewer than three vertices add nothing.
void AddPolygonToPath(cairo_t* cr, const Polygon& polygon) {
    if (polygon.size() < 3) {
        return;
    }
    cairo_move_to(cr, polygon[0].x, polygon[0].y);
    for (size_t i = 1; i < polygon.size(); ++i) {
        cairo_line_to(cr, polygon[i].x, polygon[i].y);
    }
    cairo_close_path(cr);
}

// The polygon of an axis-aligned box, clockwise on screen.
Polygon BoxPolygon(double left, double top, double right, double bottom) {
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

} // namespace

// What one drawing call paints: polygons in device pixels under a fill rule, optionally cut to a
// mask polygon as well.
struct PixelPort::Region {
    // Device-pixel polygons, each already cut to the guard. All of them are filled together in one
    // fill.
    std::vector<Polygon> polygons;
    // Even-odd is the default. FrameRectRegion, OvalRegion and RoundRectRegion depend on it: their
    // inner polygon overlaps the outer one and so cuts a hole in it.
    bool evenOdd = true;
    // An empty mask means no mask. A non-empty mask becomes an extra clip in Draw.
    Polygon mask;
};

// The open clip spans ±2^30. Every origin subtraction below is done in 64 bits, so this clip never
// overflows.
PixelPort::PixelPort(DrawSurface& surface)
    : surface_(surface), clip_{-kWideOpen, -kWideOpen, kWideOpen, kWideOpen} {}

Rect PixelPort::Bounds() const {
    return {origin_.h, origin_.v, static_cast<int32_t>(int64_t{origin_.h} + surface_.Width()),
            static_cast<int32_t>(int64_t{origin_.v} + surface_.Height())};
}

Rect PixelPort::DeviceClip() const {
    // A local coordinate minus the origin is clamped to the surface. For example, a clip left of
    // -2^30 with an origin of 100 becomes device column 0.
    auto toDevice = [](int32_t local, int32_t origin, int32_t low, int32_t high) {
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t{local} - origin, low, high));
    };
    const Rect clip{toDevice(clip_.left, origin_.h, 0, surface_.Width()),
                    toDevice(clip_.top, origin_.v, 0, surface_.Height()),
                    toDevice(clip_.right, origin_.h, 0, surface_.Width()),
                    toDevice(clip_.bottom, origin_.v, 0, surface_.Height())};
    // Every empty clip becomes the same zero rectangle. Draw and DrawString then skip all work.
    if (clip.IsEmpty()) {
        return {0, 0, 0, 0};
    }
    return clip;
}

// pen_.location is left untouched on purpose, so a reset does not move the pen.
void PixelPort::PenNormal() {
    pen_.width = 1;
    pen_.height = 1;
    pen_.pattern = PenPattern::Black;
    pen_.mode = PenMode::Copy;
}

void PixelPort::SetPenSize(int32_t width, int32_t height) {
    pen_.width = width;
    pen_.height = height;
}

// The sum is taken in 64 bits before it is narrowed back to int32_t.
void PixelPort::Move(int32_t dh, int32_t dv) {
    MoveTo(static_cast<int32_t>(int64_t{pen_.location.h} + dh),
           static_cast<int32_t>(int64_t{pen_.location.v} + dv));
}

void PixelPort::Line(int32_t dh, int32_t dv) {
    LineTo(static_cast<int32_t>(int64_t{pen_.location.h} + dh),
           static_cast<int32_t>(int64_t{pen_.location.v} + dv));
}

// The two ends make an open, one-sided FramePolyRegion: the hull of the pen rectangles at both
// ends. Only after that is drawn does the pen move.
void PixelPort::LineTo(int32_t h, int32_t v) {
    const Point ends[2] = {pen_.location, {h, v}};
    Draw(FramePolyRegion(ends, false), Fill::Pen);
    pen_.location = {h, v};
}

PortState PixelPort::SaveState() const {
    // The fields are listed in the declaration order of PortState.
    return {pen_, fore_, back_, clip_, fontFamily_, fontSize_};
}

void PixelPort::RestoreState(const PortState& state) {
    pen_ = state.pen;
    fore_ = state.fore;
    back_ = state.back;
    clip_ = state.clip;
    fontFamily_ = state.fontFamily;
    fontSize_ = state.fontSize;
}

namespace {

// A guard box around the device clip: geometry is cut to it, so that nothing reaching the
// rasteriser lies more than a few pixels outside what can be drawn.
GuardBox GuardAround(const Rect& deviceClip, double margin) {
    // The device clip is converted to doubles and expanded by the margin. Because the guard lies
    // wholly outside the drawable pixels, cutting to it never changes a drawn pixel.
    return GuardBox{static_cast<double>(deviceClip.left), static_cast<double>(deviceClip.top),
                    static_cast<double>(deviceClip.right), static_cast<double>(deviceClip.bottom)}
        .Expanded(margin);
}

// Guard margin in pixels. Geometry cut to the guard ends two pixels outside the clip.
constexpr double kGuardMargin = 2;

// A local rectangle shifted into device space as doubles, not yet cut to anything.
struct DeviceBox {
    double left;
    double top;
    double right;
    double bottom;
};

} // namespace

// Edges that lie inside the guard are kept exactly. Only far-off edges move onto the guard. For
// example, a rectangle left of -10^9 with a clip starting at 0 becomes -2.
PixelPort::Region PixelPort::RectRegion(const Rect& rect) const {
    Region region;
    if (rect.IsEmpty()) {
        return region;
    }
    const GuardBox guard = GuardAround(DeviceClip(), kGuardMargin);
    const double left = std::max(guard.minX, double(rect.left) - origin_.h);
    const double top = std::max(guard.minY, double(rect.top) - origin_.v);
    const double right = std::min(guard.maxX, double(rect.right) - origin_.h);
    const double bottom = std::min(guard.maxY, double(rect.bottom) - origin_.v);
    // A rectangle wholly outside the guard yields no polygon, and Draw then draws nothing.
    if (left < right && top < bottom) {
        region.polygons.push_back(BoxPolygon(left, top, right, bottom));
    }
    return region;
}

// The frame is the outer rectangle minus an inner one that is inset by the pen. Each inset is
// clamped so the inner rectangle never turns inside out.
PixelPort::Region PixelPort::FrameRectRegion(const Rect& rect) const {
    if (rect.IsEmpty() || pen_.width <= 0 || pen_.height <= 0) {
        return {};
    }
    Region region = RectRegion(rect);
    // Example: a rectangle 10 wide with pen width 3 gives inner 3..7. A rectangle 4 wide gives
    // inner 3..1, which is empty, so the whole rectangle is painted.
    const Rect inner{
        static_cast<int32_t>(std::min<int64_t>(int64_t{rect.left} + pen_.width, rect.right)),
        static_cast<int32_t>(std::min<int64_t>(int64_t{rect.top} + pen_.height, rect.bottom)),
        static_cast<int32_t>(std::max<int64_t>(int64_t{rect.right} - pen_.width, rect.left)),
        static_cast<int32_t>(std::max<int64_t>(int64_t{rect.bottom} - pen_.height, rect.top))};
    // Even-odd: the inner rectangle, cut to the same guard, takes the middle out.
    Region hole = RectRegion(inner);
    // The hole overlaps the outer rectangle, and under the even-odd rule the doubly covered middle
    // stays unpainted.
    region.polygons.insert(region.polygons.end(), hole.polygons.begin(), hole.polygons.end());
    return region;
}

namespace {

// The oval inscribed in the box as a polygon, cut to the guard.
Polygon OvalPolygon(const DeviceBox& box, const GuardBox& guard) {
    // This maps the unit circle onto the oval inscribed in the box: it scales by the half sizes
    // and moves to the centre. For example, box 0,0,10,6 gives (5, 0, 0, 3, 5, 3).
    const DorevoTransform unitToDevice{
        (box.right - box.left) / 2, 0, 0, (box.bottom - box.top) / 2, (box.left + box.right) / 2,
        (box.top + box.bottom) / 2};
    Polygon outline;
    FlattenArc(unitToDevice, {0, 0}, 1, 0, 2 * std::numbers::pi, guard, outline);
    Polygon clipped;
    // The flattened outline is cut to the guard, so even a huge oval reaches the rasteriser as a
    // small polygon.
    ClipPolygonToBox(guard, outline, clipped);
    return clipped;
}

} // namespace

// A framed oval is the outer oval plus an inner oval shrunk by the pen on each side, which leaves
// a ring under even-odd. When the pen is too thick for an inner oval to exist, the oval is painted
// solid.
PixelPort::Region PixelPort::OvalRegion(const Rect& rect, bool frame) const {
    Region region;
    if (rect.IsEmpty() || (frame && (pen_.width <= 0 || pen_.height <= 0))) {
        return region;
    }
    const GuardBox guard = GuardAround(DeviceClip(), kGuardMargin);
    const DeviceBox outer{double(rect.left) - origin_.h, double(rect.top) - origin_.v,
                          double(rect.right) - origin_.h, double(rect.bottom) - origin_.v};
    region.polygons.push_back(OvalPolygon(outer, guard));
    if (frame) {
        const DeviceBox inner{outer.left + pen_.width, outer.top + pen_.height,
                              outer.right - pen_.width, outer.bottom - pen_.height};
        if (inner.left < inner.right && inner.top < inner.bottom) {
            region.polygons.push_back(OvalPolygon(inner, guard));
        }
    }
    return region;
}

namespace {

Polygon RoundRectPolygon(const DeviceBox& box, double ovalWidth, double ovalHeight,
                         const GuardBox& guard) {
    // Each diameter is clamped to the box and then halved. For example, a box 20 wide with
    // ovalWidth 30 gives rx 10, and a negative ovalWidth gives 0.
    const double rx = std::clamp(ovalWidth, 0.0, box.right - box.left) / 2;
    const double ry = std::clamp(ovalHeight, 0.0, box.bottom - box.top) / 2;
    Polygon outline;
    // A zero radius on either axis leaves square corners, so the box is used as it is.
    if (rx <= 0 || ry <= 0) {
        outline = BoxPolygon(box.left, box.top, box.right, box.bottom);
    } else {
        // Corners clockwise on screen from the top-left; angles grow clockwise with Y down.
        const DorevoPoint centres[4] = {{box.left + rx, box.top + ry},
                                        {box.right - rx, box.top + ry},
                                        {box.right - rx, box.bottom - ry},
                                        {box.left + rx, box.bottom - ry}};
        // The four quarter arcs are appended in turn to one outline. The straight sides come from
        // joining each arc's end to the next arc's start.
        for (int corner = 0; corner < 4; ++corner) {
            const DorevoTransform unitToDevice{rx, 0, 0, ry, centres[corner].x, centres[corner].y};
            // The corners start at π, 3π/2, 2π and 5π/2. The top-left arc runs from pointing left
            // to pointing up, and each quarter sweeps clockwise on screen.
            const double start = std::numbers::pi * (1 + corner / 2.0);
            FlattenArc(unitToDevice, {0, 0}, 1, start, std::numbers::pi / 2, guard, outline);
        }
    }
    Polygon clipped;
    ClipPolygonToBox(guard, outline, clipped);
    return clipped;
}

} // namespace

PixelPort::Region PixelPort::RoundRectRegion(const Rect& rect, int32_t ovalWidth,
                                             int32_t ovalHeight, bool frame) const {
    Region region;
    if (rect.IsEmpty() || (frame && (pen_.width <= 0 || pen_.height <= 0))) {
        return region;
    }
    const GuardBox guard = GuardAround(DeviceClip(), kGuardMargin);
    const DeviceBox outer{double(rect.left) - origin_.h, double(rect.top) - origin_.v,
                          double(rect.right) - origin_.h, double(rect.bottom) - origin_.v};
    region.polygons.push_back(RoundRectPolygon(outer, ovalWidth, ovalHeight, guard));
    if (frame) {
        const DeviceBox inner{outer.left + pen_.width, outer.top + pen_.height,
                              outer.right - pen_.width, outer.bottom - pen_.height};
        if (inner.left < inner.right && inner.top < inner.bottom) {
            // The inner corner diameters shrink by twice the pen. Where that falls to zero or
            // below, the inner corners come out square.
            region.polygons.push_back(RoundRectPolygon(inner, double(ovalWidth) - 2.0 * pen_.width,
                                                       double(ovalHeight) - 2.0 * pen_.height,
                                                       guard));
        }
    }
    return region;
}

PixelPort::Region PixelPort::ArcRegion(const Rect& rect, int32_t startAngle, int32_t arcAngle,
                                       bool frame) const {
    // A zero sweep or an empty rectangle draws nothing, even in frame mode.
    if (arcAngle == 0 || rect.IsEmpty()) {
        return {};
    }
    // Any sweep of a full turn or more, in either direction, is the whole oval.
    if (arcAngle >= 360 || arcAngle <= -360) {
        return OvalRegion(rect, frame);
    }
    const GuardBox guard = GuardAround(DeviceClip(), kGuardMargin);
    const DeviceBox box{double(rect.left) - origin_.h, double(rect.top) - origin_.v,
                        double(rect.right) - origin_.h, double(rect.bottom) - origin_.v};
    // Angles are taken on the unit circle before it is stretched, so 45 degrees lands on the
    // rectangle's corner rather than at a true 45 degrees.
    const DorevoTransform unitToDevice{
        (box.right - box.left) / 2, 0, 0, (box.bottom - box.top) / 2, (box.left + box.right) / 2,
        (box.top + box.bottom) / 2};
    // Twelve o'clock is -90 degrees from +X; with Y down, growing angles turn clockwise.
    const double start = (startAngle - 90) * std::numbers::pi / 180;
    // For example, startAngle 0 gives -π/2 (straight up, with Y down), and startAngle 90 gives 0
    // (to the right). A negative arcAngle sweeps anticlockwise.
    const double sweep = arcAngle * std::numbers::pi / 180;
    // The wedge reaches past the oval (radius 2 of the unit oval) so that it cuts the frame
    // cleanly; painted, the wedge itself is the shape.
    Polygon wedge{unitToDevice.Apply({0, 0})};
    // The arc points are appended after the centre, so the closed polygon is a pie slice.
    FlattenArc(unitToDevice, {0, 0}, frame ? 2 : 1, start, sweep, guard, wedge);
    Polygon clippedWedge;
    ClipPolygonToBox(guard, wedge, clippedWedge);
    if (!frame) {
        Region region;
        region.polygons.push_back(std::move(clippedWedge));
        return region;
    }
    // The frame is the oval's ring, clipped in Draw by the wedge.
    Region region = OvalRegion(rect, true);
    region.mask = std::move(clippedWedge);
    // A wedge that lies wholly outside the guard clips to nothing. Because an empty mask means no
    // mask in Draw, the ring must be cleared here, or it would be drawn whole.
    if (region.mask.empty()) {
        region.polygons.clear();
    }
    return region;
}

// Every point is shifted into device space, and the outline is cut to the guard as one polygon.
// Closing it and the even-odd default come from AddPolygonToPath and Region. A polygon of fewer
// than three points draws nothing.
PixelPort::Region PixelPort::PolyRegion(std::span<const Point> points) const {
    Region region;
    Polygon outline;
    outline.reserve(points.size());
    for (const Point& point : points) {
        outline.push_back({double(point.h) - origin_.h, double(point.v) - origin_.v});
    }
    Polygon clipped;
    ClipPolygonToBox(GuardAround(DeviceClip(), kGuardMargin), outline, clipped);
    region.polygons.push_back(std::move(clipped));
    return region;
}

PixelPort::Region PixelPort::FramePolyRegion(std::span<const Point> points, bool closed) const {
    Region region;
    region.evenOdd = false; // the union of the pen's sweeps: every pixel painted once
    if (points.empty() || pen_.width <= 0 || pen_.height <= 0) {
        return region;
    }
    const double penWidth = pen_.width;
    const double penHeight = pen_.height;
    // The guard grows by the pen size, since a sweep reaches that far past a clipped end.
    const GuardBox guard = GuardAround(DeviceClip(), kGuardMargin + std::max(penWidth, penHeight));
    const size_t count = points.size();
    // A single point is one zero-length side, because (0 + 1) % 1 is 0, and paints the pen
    // rectangle. Three points closed give three sides, while two points closed give one, since a
    // closing side would only retrace the first.
    const size_t sides = count == 1 ? 1 : (closed && count > 2 ? count : count - 1);
    for (size_t i = 0; i < sides; ++i) {
        const Point& from = points[i];
        const Point& to = points[(i + 1) % count];
        DorevoPoint a{double(from.h) - origin_.h, double(from.v) - origin_.v};
        DorevoPoint b{double(to.h) - origin_.h, double(to.v) - origin_.v};
        // A side is cut to the guard, and a side wholly outside it adds nothing.
        if (!ClipSegmentToBox(guard, a, b)) {
            continue;
        }
        // The pen's rectangle at both ends; their hull is what the pen sweeps.
        region.polygons.push_back(ConvexHull({{a.x, a.y},
                                              {a.x + penWidth, a.y},
                                              {a.x, a.y + penHeight},
                                              {a.x + penWidth, a.y + penHeight},
                                              {b.x, b.y},
                                              {b.x + penWidth, b.y},
                                              {b.x, b.y + penHeight},
                                              {b.x + penWidth, b.y + penHeight}}));
    }
    return region;
}

// Axis-aligned lines are collected into one region and drawn once. Slanting lines are drawn
// immediately, so they reach the surface before every batched line.
void PixelPort::DrawLines(std::span<const PortLine> lines) {
    if (lines.empty()) {
        return;
    }
    // The pen's sweeps of the lines across and down, under the non-zero rule: their union, whose
    // pixels are theirs one by one, all edges lying between pixels. A slanting line's edges pass
    // through pixel centres, where the rasteriser may decide a union otherwise: each is drawn on
    // its own.
    Region region;
    region.evenOdd = false;
    const double penWidth = pen_.width;
    const double penHeight = pen_.height;
    const GuardBox guard = GuardAround(DeviceClip(), kGuardMargin + std::max(penWidth, penHeight));
    for (const PortLine& line : lines) {
        // A slanting line's hull has edges through pixel centres, so it gets its own Draw call.
        if (line.from.h != line.to.h && line.from.v != line.to.v) {
            const Point ends[2] = {line.from, line.to};
            Draw(FramePolyRegion(ends, false), Fill::Pen);
            continue;
        }
        DorevoPoint a{double(line.from.h) - origin_.h, double(line.from.v) - origin_.v};
        DorevoPoint b{double(line.to.h) - origin_.h, double(line.to.v) - origin_.v};
        // The pen check is repeated here because this path does not go through FramePolyRegion.
        if (pen_.width <= 0 || pen_.height <= 0 || !ClipSegmentToBox(guard, a, b)) {
            continue;
        }
        // The sweep of a line across or down is the box from its top-left end to the pen's far
        // corner at its bottom-right end: the hull FramePolyRegion finds, in the same turn.
        region.polygons.push_back(BoxPolygon(std::min(a.x, b.x), std::min(a.y, b.y),
                                             std::max(a.x, b.x) + penWidth,
                                             std::max(a.y, b.y) + penHeight));
    }
    // The non-zero rule paints overlaps once, so in XOR mode a crossing is inverted only once.
    Draw(region, Fill::Pen);
    // The pen ends at the last line's end, even when that line was skipped.
    pen_.location = lines.back().to;
}

void PixelPort::Draw(const Region& region, Fill fill) {
    // A region counts as empty unless some polygon has at least three vertices.
    const bool anything = std::any_of(region.polygons.begin(), region.polygons.end(),
                                      [](const Polygon& polygon) { return polygon.size() >= 3; });
    const Rect deviceClip = DeviceClip();
    if (!anything || deviceClip.IsEmpty()) {
        return;
    }
    CairoScope scope(DrawSurfaceAccess::Cairo(surface_));
    cairo_t* cr = scope.get();
    // Without antialiasing every pixel is either covered or not, which is what makes a repeated
    // XOR draw restore pixels exactly.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(cr, deviceClip.left, deviceClip.top, double(deviceClip.Width()),
                    double(deviceClip.Height()));
    // cairo_clip consumes the current path, so the shapes are added only after both clips.
    cairo_clip(cr);
    if (!region.mask.empty()) {
        AddPolygonToPath(cr, region.mask);
        // The mask is clipped under the fill rule current at this point, before the region's rule
        // is set below.
        cairo_clip(cr);
    }
    for (const Polygon& polygon : region.polygons) {
        AddPolygonToPath(cr, polygon);
    }
    // The rule is set after the path is built. It applies both to the fill below and to the clip
    // in the pattern branch.
    cairo_set_fill_rule(cr, region.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);

    // Erasing ignores the pen's pattern and mode.
    if (fill == Fill::Erase) {
        SetSource(cr, back_);
        cairo_fill(cr);
    } else if (pen_.mode == PenMode::Copy && pen_.pattern == PenPattern::Black) {
        SetSource(cr, fore_);
        cairo_fill(cr);
    } else if (pen_.mode == PenMode::Xor && pen_.pattern == PenPattern::Black) {
        // Difference with opaque white is 255 - value on every channel: its own inverse.
        cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    } else {
        // For a pattern, the region itself becomes a clip, so the paint and the mask below stay
        // inside it.
        cairo_clip(cr);
        cairo_pattern_t* checker = MakeChecker();
        if (pen_.mode == PenMode::Copy) {
            // In copy mode the whole region first takes the back colour. The fore colour then goes
            // through the checker, so checker pixels end up fore and the rest back.
            SetSource(cr, back_);
            cairo_paint(cr);
            SetSource(cr, fore_);
        } else {
            cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
            cairo_set_source_rgb(cr, 1, 1, 1);
        }
        // The checker's alpha of 0xFF or 0 decides, pixel by pixel, where the source lands.
        cairo_mask(cr, checker);
        cairo_pattern_destroy(checker);
    }
    // Cairo's status is checked once, after drawing, and passed to CheckCairo with the message.
    CheckCairo(cairo_status(cr), "cannot draw on the port");
}

// Each public shape builds its Region and hands it to Draw. Frame and paint use Fill::Pen, and
// erase uses the back colour.
void PixelPort::FrameRect(const Rect& rect) {
    Draw(FrameRectRegion(rect), Fill::Pen);
}

void PixelPort::PaintRect(const Rect& rect) {
    Draw(RectRegion(rect), Fill::Pen);
}

void PixelPort::EraseRect(const Rect& rect) {
    Draw(RectRegion(rect), Fill::Erase);
}

void PixelPort::FrameOval(const Rect& rect) {
    Draw(OvalRegion(rect, true), Fill::Pen);
}

void PixelPort::PaintOval(const Rect& rect) {
    Draw(OvalRegion(rect, false), Fill::Pen);
}

void PixelPort::EraseOval(const Rect& rect) {
    Draw(OvalRegion(rect, false), Fill::Erase);
}

void PixelPort::FrameRoundRect(const Rect& rect, int32_t ovalWidth, int32_t ovalHeight) {
    Draw(RoundRectRegion(rect, ovalWidth, ovalHeight, true), Fill::Pen);
}

void PixelPort::PaintRoundRect(const Rect& rect, int32_t ovalWidth, int32_t ovalHeight) {
    Draw(RoundRectRegion(rect, ovalWidth, ovalHeight, false), Fill::Pen);
}

void PixelPort::EraseRoundRect(const Rect& rect, int32_t ovalWidth, int32_t ovalHeight) {
    Draw(RoundRectRegion(rect, ovalWidth, ovalHeight, false), Fill::Erase);
}

void PixelPort::FrameArc(const Rect& rect, int32_t startAngle, int32_t arcAngle) {
    Draw(ArcRegion(rect, startAngle, arcAngle, true), Fill::Pen);
}

void PixelPort::PaintArc(const Rect& rect, int32_t startAngle, int32_t arcAngle) {
    Draw(ArcRegion(rect, startAngle, arcAngle, false), Fill::Pen);
}

// An erased arc is the wedge, the same shape PaintArc fills.
void PixelPort::EraseArc(const Rect& rect, int32_t startAngle, int32_t arcAngle) {
    Draw(ArcRegion(rect, startAngle, arcAngle, false), Fill::Erase);
}

void PixelPort::FramePoly(std::span<const Point> points) {
    Draw(FramePolyRegion(points, true), Fill::Pen);
}

void PixelPort::PaintPoly(std::span<const Point> points) {
    Draw(PolyRegion(points), Fill::Pen);
}

void PixelPort::ErasePoly(std::span<const Point> points) {
    Draw(PolyRegion(points), Fill::Erase);
}

// The family and size are stored without any check. A size of 0 or less turns DrawString,
// StringWidth and GetFontMetrics into no-ops.
void PixelPort::SetFont(std::string_view family, int32_t sizePixels) {
    fontFamily_ = family;
    fontSize_ = sizePixels;
}

void PixelPort::UseSystemFont() {
    // An empty family stands for kSystemFontFamily in SelectPortFont.
    fontFamily_.clear();
    fontSize_ = kSystemFontSize;
}

namespace {

void SelectPortFont(cairo_t* cr, const std::string& family, int32_t size) {
    cairo_select_font_face(cr, family.empty() ? kSystemFontFamily : family.c_str(),
                           CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

} // namespace

void PixelPort::DrawString(std::string_view utf8Text) {
    // With empty text or a size of 0 or less, nothing is drawn and the pen does not move.
    if (utf8Text.empty() || fontSize_ <= 0) {
        return;
    }
    // The text goes through ValidUtf8 before it reaches Cairo.
    const std::string text = ValidUtf8(utf8Text);
    CairoScope scope(DrawSurfaceAccess::Cairo(surface_));
    cairo_t* cr = scope.get();
    SelectPortFont(cr, fontFamily_, fontSize_);
    cairo_text_extents_t extents{};
    // The text is measured before drawing: the extents drive both the visibility test and the
    // pen's advance.
    cairo_text_extents(cr, text.c_str(), &extents);
    const double x = double(pen_.location.h) - origin_.h;
    const double y = double(pen_.location.v) - origin_.v;
    const Rect deviceClip = DeviceClip();
    // The ink box in device pixels is compared with the clip, and text wholly outside it is not
    // rendered.
    const bool visible = !deviceClip.IsEmpty() && x + extents.x_bearing <= deviceClip.right &&
                         x + extents.x_bearing + extents.width >= deviceClip.left &&
                         y + extents.y_bearing <= deviceClip.bottom &&
                         y + extents.y_bearing + extents.height >= deviceClip.top;
    if (visible) {
        cairo_rectangle(cr, deviceClip.left, deviceClip.top, double(deviceClip.Width()),
                        double(deviceClip.Height()));
        cairo_clip(cr);
        cairo_font_options_t* options = cairo_font_options_create();
        if (pen_.mode == PenMode::Xor) {
            // Whole-pixel coverage keeps the inversion exact.
            cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
            cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
            cairo_set_source_rgb(cr, 1, 1, 1);
        } else {
            cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
            SetSource(cr, fore_);
        }
        cairo_set_font_options(cr, options);
        cairo_font_options_destroy(options);
        cairo_move_to(cr, x, y);
        cairo_show_text(cr, text.c_str());
        CheckCairo(cairo_status(cr), "cannot draw text on the port");
    }
    // The pen moves on whether or not the text was visible. The advance is rounded, so 37.6 gives
    // 38, the same way StringWidth rounds.
    Move(static_cast<int32_t>(std::lround(extents.x_advance)), 0);
}

int32_t PixelPort::StringWidth(std::string_view utf8Text) const {
    if (utf8Text.empty() || fontSize_ <= 0) {
        return 0;
    }
    const std::string text = ValidUtf8(utf8Text);
    CairoScope scope(DrawSurfaceAccess::Cairo(surface_));
    SelectPortFont(scope.get(), fontFamily_, fontSize_);
    cairo_text_extents_t extents{};
    cairo_text_extents(scope.get(), text.c_str(), &extents);
    // This rounds the same way as DrawString's advance, so the measured width equals how far the
    // pen moves.
    return static_cast<int32_t>(std::lround(extents.x_advance));
}

PortFontMetrics PixelPort::GetFontMetrics() const {
    if (fontSize_ <= 0) {
        return {};
    }
    CairoScope scope(DrawSurfaceAccess::Cairo(surface_));
    SelectPortFont(scope.get(), fontFamily_, fontSize_);
    cairo_font_extents_t extents{};
    cairo_font_extents(scope.get(), &extents);
    // Leading is the height minus ascent and descent, floored at zero. For example, ascent 11.2,
    // descent 2.9 and height 15 give 12, 3 and 1.
    return {static_cast<int32_t>(std::ceil(extents.ascent)),
            static_cast<int32_t>(std::ceil(extents.descent)),
            static_cast<int32_t>(
                std::ceil(std::max(0.0, extents.height - extents.ascent - extents.descent)))};
}

void PixelPort::Flush() {
    // Cairo's pending drawing is flushed to the surface first, and only then is the surface
    // notified.
    cairo_surface_flush(DrawSurfaceAccess::Cairo(surface_));
    surface_.NotifyFlushed();
}
