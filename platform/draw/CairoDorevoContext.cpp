// The Dorevo context on Cairo. The context keeps its own graphics state and builds the current
// path in device pixels (doubles); Cairo sees geometry only after it has been cut to a guard box
// around the clip, and its own transform stays the identity except for an elliptic pen while
// stroking and for a PDF page while it renders.
#include "platform/draw/CairoDorevoContext.h"

#include "platform/draw/CairoGlyphs.h"
#include "platform/draw/CairoNative.h"
#include "platform/draw/Flatten.h"
#include "platform/draw/GuardClip.h"
#include "platform/draw/PdfNative.h"
#include "platform/draw/PixelBand.h"
#include "platform/draw/PixelPainter.h"
#include "platform/draw/PixelPort.h"
#include "platform/draw/TextUtf8.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <mutex>
#include <numbers>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// `surface`, its pixels moved down by `firstRow` rows of device space (its first row is that
// row): what Cairo draws at a device point lands on the surface that many rows higher.
cairo_surface_t* FromRow(cairo_surface_t* surface, int32_t firstRow) {
    if (firstRow != 0) {
        cairo_surface_set_device_offset(surface, 0, -double(firstRow));
    }
    return surface;
}

// A pen reaching further than this many device pixels from its path is not handed to Cairo's
// stroker (whose offsets would overflow); its strokes are filled as outlines instead.
constexpr double kMaxPenReach = 262144;
// How far outside the clip filled geometry is kept: enough for antialiasing at the edge.
constexpr double kFillMargin = 2;
// Cairo's default, and the limit up to which a miter join may reach.
constexpr double kMiterLimit = 10;
// How many sides of a path with round caps and joins go to Cairo's stroker at a time.
constexpr size_t kStrokeChunk = 512;
// Outlines of circles up to this radius and of rectangles and ovals up to twice this across
// (device pixels, pen included) are painted by the context itself rather than by Cairo's stroker.
constexpr double kMaxPaintedRadius = 32;
// Lines with round caps and joins up to this wide (device pixels) are painted by the context
// itself.
constexpr double kMaxPaintedPen = 8;
// Painted lines must stay this close to the surface (device pixels), where doubles place their
// edges far more finely than a pixel.
constexpr double kMaxPaintedReach = 4194304;
// Glyphs larger than this (device pixels per em) are drawn as outlines, not through the glyph
// cache.
constexpr double kMaxCachedGlyphPixels = 256;
// Glyph outlines are taken at this size (pixels per em), where Cairo's fixed point is precise.
constexpr double kOutlineEm = 1024;
// A PDF page whose device corners lie within this distance is rendered directly; larger ones are
// rendered at a reduced resolution and scaled up.
constexpr double kPdfDirectLimit = 2097152;

struct Rgba {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
};

double Unit(double value) {
    return std::clamp(value, 0.0, 1.0);
}

bool AnyNaN(std::initializer_list<double> values) {
    return std::any_of(values.begin(), values.end(), [](double v) { return std::isnan(v); });
}

struct GState {
    DorevoTransform ctm;
    DorevoTransform toDevice;
    double lineWidth = 1;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    Rgba stroke;
    Rgba fill;
    double alpha = 1;
    cairo_font_face_t* font = nullptr;     // owned by the context's font table
    const std::string* fontName = nullptr; // its family's name there
    double fontSize = 0;
    double characterSpacing = 0;
    TextDrawingMode textMode = TextDrawingMode::Fill;
    GuardBox clip; // the clip's bounds in device pixels
    // Whether the clip is exactly `clip`, a box of whole pixels (it is not after clipping to a
    // turned rectangle).
    bool clipIsPixelBox = true;
};

// A whole turn of an arc, kept as such until the path needs its points (see
// CairoDorevoContext::Impl::PaintCircle).
struct PendingCircle {
    bool present = false;
    DorevoTransform toDevice;
    double centreX = 0;
    double centreY = 0;
    double radius = 0;
    double startAngle = 0;
    double sweep = 0;
};

// Whether a device coordinate lies on a pixel edge as Cairo's fixed point (1/256 pixel) sees it.
bool OnPixelEdge(double value) {
    return std::abs(value - std::round(value)) < 1.0 / 512;
}

// Whether every side of the closed polygon runs along an axis.
bool IsAxisAligned(std::span<const DorevoPoint> polygon) {
    for (size_t i = 0; i < polygon.size(); ++i) {
        const DorevoPoint a = polygon[i];
        const DorevoPoint b = polygon[(i + 1) % polygon.size()];
        if (a.x != b.x && a.y != b.y) {
            return false;
        }
    }
    return true;
}

struct Subpath {
    size_t first = 0;
    size_t count = 0;
    bool closed = false;
};

// A path in device pixels.
struct DevicePath {
    std::vector<DorevoPoint> points;
    std::vector<Subpath> subpaths;
    bool open = false;       // the last subpath takes further lines
    bool hasCurrent = false; // there is a current point
    DorevoPoint current;

    void Clear() {
        points.clear();
        subpaths.clear();
        open = false;
        hasCurrent = false;
    }
    bool IsEmpty() const { return subpaths.empty(); }
    void Move(DorevoPoint p) {
        subpaths.push_back({points.size(), 1, false});
        points.push_back(p);
        open = true;
        hasCurrent = true;
        current = p;
    }
    void Line(DorevoPoint p) {
        if (!open) {
            if (!hasCurrent) {
                Move(p); // without a current point the line's end starts a subpath
                return;
            }
            Move(current); // after a close, a new subpath from the closed one's start
        }
        points.push_back(p);
        ++subpaths.back().count;
        current = p;
    }
    void Close() {
        if (open) {
            subpaths.back().closed = true;
            open = false;
            current = points[subpaths.back().first];
        }
    }
    // A point that cannot be drawn ends the subpath and leaves no current point.
    void Break() {
        open = false;
        hasCurrent = false;
    }
};

bool IsFinite(DorevoPoint p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

void AddPolygon(cairo_t* cr, const std::vector<DorevoPoint>& polygon) {
    if (polygon.size() < 3) {
        return;
    }
    cairo_move_to(cr, polygon[0].x, polygon[0].y);
    for (size_t i = 1; i < polygon.size(); ++i) {
        cairo_line_to(cr, polygon[i].x, polygon[i].y);
    }
    cairo_close_path(cr);
}

cairo_matrix_t ToCairo(const DorevoTransform& m) {
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return matrix;
}

DorevoTransform Linear(const DorevoTransform& m) {
    return {m.a, m.b, m.c, m.d, 0, 0};
}

// Whether the linear transform only scales uniformly, turns and mirrors: circles stay circles.
bool IsSimilarity(const DorevoTransform& m) {
    const double columnA = m.a * m.a + m.b * m.b;
    const double columnB = m.c * m.c + m.d * m.d;
    const double tolerance = 1e-12 * std::max(columnA, columnB);
    return std::abs(columnA - columnB) <= tolerance && std::abs(m.a * m.c + m.b * m.d) <= tolerance;
}

// The inverse of an invertible linear transform.
DorevoTransform InverseLinear(const DorevoTransform& m) {
    const double det = m.Determinant();
    return {m.d / det, -m.b / det, -m.c / det, m.a / det, 0, 0};
}

GuardBox BoxOfRect(const Rect& rect) {
    return {double(rect.left), double(rect.top), double(rect.right), double(rect.bottom)};
}

// A glyph's outline at kOutlineEm pixels per em, Y down, origin on the baseline.
struct OutlineElement {
    cairo_path_data_type_t type;
    DorevoPoint points[3];
};
using GlyphOutline = std::vector<OutlineElement>;

} // namespace

struct CairoDorevoContext::Impl {
    // `baseHeight` is the height of the device space's top edge in the base space, and the
    // surface's rows are rows `firstRow` on of device space: for a band of an image, the image's
    // height and the band's first row. A band's shapes are placed and measured in the image's
    // device pixels, so that the very numbers of a context on the whole image decide where each
    // edge falls (a shape's coverage, measured along lines at fractions of a row, depends on the
    // rounding of its points and of those lines, which moving them by whole rows changes).
    Impl(const DrawSurface& drawSurface, const Rect& deviceClip, double baseHeight,
         int32_t firstRow);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void SetCTM(const DorevoTransform& ctm);
    DorevoPoint ToDevice(double x, double y) const { return state.toDevice.Apply({x, y}); }
    std::vector<DorevoPoint> RectToDevice(const DorevoRect& rect) const;
    void SetSource(const Rgba& colour, double extraAlpha = 1);

    // The outlines of small circles and rectangles (Cairo's stroker spends tens of microseconds
    // on each) are painted straight into an image surface's pixels: a pixel's coverage is
    // measured as Cairo's rasteriser measures it (exactly along a row, on 15 lines down it) on the
    // true shape rather than Cairo's polygon of it, and composed as Cairo composes a coverage
    // mask. This differs from Cairo's painting only on the edges.
    //
    // Adds a pending whole circle's points to the path.
    void AddPendingCircle();
    // Paints the pending circle stroked with a round pen of `penWidth` device pixels. Answers
    // false, painting nothing, where it cannot: not an image surface, a clip that is not a pixel
    // box, a transform that is not a similarity, a large circle.
    bool PaintCircle(double penWidth, const Rgba& colour);
    // The same for a path that is one rectangle along the axes.
    bool PaintBox(double penWidth, const Rgba& colour);
    // The same for a path that is one rectangle turned by any angle.
    bool PaintTurnedBox(double penWidth, const Rgba& colour);
    // The same for a path that is one oval (two half circles joined by straight sides), as
    // recorded in `pathArcs`.
    bool PaintOval(double penWidth, const Rgba& colour);
    // Paints the path stroked with a round pen of `penWidth` device pixels, round caps and
    // joins: the union of the capsules about its sides. Answers false where it cannot.
    bool PaintThinStroke(double penWidth, const Rgba& colour);
    bool CanPaintPixels() const;
    // The target's pixels inside the clip, flushed of what Cairo holds back, ready to be painted
    // behind Cairo's back; false when the clip holds no whole pixel.
    bool PixelsOfClip(PixelTarget& pixels);
    // The pixels of the image surface and the box of them inside the clip `clipOfPixels`, as
    // PixelsOfClip gives them: a board's shapes are painted one after another under one clip.
    PixelTarget clipPixels;
    GuardBox clipOfPixels{0, 0, -1, -1};
    bool clipPixelsKnown = false;
    // The scales of a transform's linear part, and whether it is a similarity, worked out again
    // only when that part changes: a board's shapes are drawn under one scale, each moved to its
    // place.
    struct PenScales {
        DorevoTransform linear{0, 0, 0, 0, 0, 0};
        double largest = 0;
        double smallest = 0;
        bool similarity = false;
    };
    PenScales penScales;
    bool penScalesKnown = false;
    const PenScales& ScalesOf(const DorevoTransform& toDevice);
    // PaintColour::FromUnit of the colour with the alpha given, kept for the next shape, which
    // mostly has the same.
    PaintColour PaintColourOf(const Rgba& colour, double alpha);
    std::array<double, 4> lastUnitColour{-1, -1, -1, -1};
    PaintColour lastPaintColour;
    // Paints text, the glyphs' masks kept per thread, where CanPaintPixels; false where the
    // text must go through Cairo.
    bool PaintTextPixels(const DorevoTransform& fontToDevice, double em, DorevoPoint origin,
                         DorevoPoint spacing, std::string_view text);
    // Paints the pixels of `extent` a shape covers, given by the runs `lineRuns(y, runs)` it
    // makes across the line at height y (see PixelPainter::Paint).
    template <typename LineRuns>
    void PaintPixels(const GuardBox& extent, const Rgba& colour, LineRuns&& lineRuns);
    // Notes that pixels inside `extent` were painted behind Cairo's back.
    void MarkPainted(const GuardBox& extent) {
        if (!extent.IsEmpty()) {
            paintedBehind = CapsuleUnion::Widened(paintedBehind, extent);
        }
    }
    // Tells Cairo the pixels painted behind its back since it last drew, before it draws again
    // and when the context flushes or ends: told shape by shape, the tens of thousands of shapes
    // of a redraw would each flush the surface and mark it changed.
    void HandBackToCairo();
    // Whether the surface was flushed for painting behind Cairo's back and Cairo has not drawn
    // since, and the box the pixels painted since then lie in.
    bool paintingDirect = false;
    GuardBox paintedBehind{0, 0, -1, -1};
    PixelPainter painter;
    CapsuleUnion strokeUnion;
    // The time spent measuring shapes not kept, since TakeMeasuringSeconds last took it.
    double measuringSeconds = 0;
    // What defines the shape PaintPixels paints next, its coordinates taken from the top-left
    // pixel corner of its extent (see KeyOrigin); empty when it is not to be kept in the
    // coverage cache.
    std::vector<double> shapeKey;
    // The key of the whole shape, when PaintPixels paints the part of it inside the box.
    std::vector<double> wholeKey;
    // Whether the shape PaintPixels paints next is all of it, rather than the pieces of it near
    // the clip (the sides of a path left out are not in its coverage beyond the clip's rows).
    bool shapeEntire = true;
    CoverageMask measured;
    // The corner coordinates in `shapeKey` are taken from.
    static DorevoPoint KeyOrigin(const GuardBox& extent) {
        return {std::floor(extent.minX), std::floor(extent.minY)};
    }
    // The whole arcs of the current path, in device pixels, while every one was added under a
    // similarity (for PaintOval); `pathArcsValid` false once one was not.
    struct ArcRecord {
        DorevoPoint centre;
        double radius;
        double sweep;
    };
    std::vector<ArcRecord> pathArcs;
    bool pathArcsValid = true;
    void RecordArc(const DorevoTransform& toDevice, double centreX, double centreY, double radius,
                   double sweep) {
        if (!IsSimilarity(Linear(toDevice))) {
            pathArcsValid = false;
            return;
        }
        pathArcs.push_back({toDevice.Apply({centreX, centreY}),
                            std::abs(radius) * Linear(toDevice).MaxScale(), sweep});
    }
    void ClearPath() {
        path.Clear();
        pathArcs.clear();
        pathArcsValid = true;
    }

    void FillDevicePath(const DevicePath& devicePath, const Rgba& colour);
    void StrokeDevicePath(const DevicePath& devicePath);
    void EmitStrokeLines(const DevicePath& devicePath, const GuardBox& guard, size_t chunk);
    void FillPenOutlines(const DevicePath& devicePath);
    void FillPolygon(const std::vector<DorevoPoint>& polygon, cairo_operator_t op);

    cairo_font_face_t* Font(std::string_view family);
    // The outline of a glyph of the current font, kept; called while text has its turn with
    // Cairo's fonts.
    const GlyphOutline& Outline(unsigned long glyphIndex);
    void ShowGlyphOutlines(const std::vector<cairo_glyph_t>& glyphs,
                           const DorevoTransform& fontToDevice);

    const DrawSurface& surface;
    cairo_surface_t* target;
    cairo_t* cr;
    DorevoTransform flip; // base space (Y up) to device pixels (Y down)
    // The device rows the surface's rows are.
    int32_t surfaceTop;
    int32_t surfaceBottom;
    GState state;
    std::vector<GState> saved;
    // One entry per saved level: whether Cairo's own state was saved for it. Every drawing call
    // sets Cairo's source, pen and matrix from `state`, so only a clip needs Cairo's save and
    // restore; a level saves Cairo's state when it first clips (a pad drawn inside a save costs no
    // Cairo save at all).
    std::vector<bool> cairoSaved;
    DevicePath path;
    PendingCircle circle;
    // Whether the surface's pixels can be painted directly (an image of 32-bit pixels).
    bool directPixels = false;
    // Where curves are flattened finely: the surface, grown by the furthest a pen can reach.
    GuardBox curveRegion;
    std::map<std::string, cairo_font_face_t*, std::less<>> fonts;
    std::map<std::pair<cairo_font_face_t*, unsigned long>, GlyphOutline> outlines;
    std::vector<DorevoPoint> scratch;
    std::vector<DorevoPoint> clipped;
};

CairoDorevoContext::Impl::Impl(const DrawSurface& drawSurface, const Rect& deviceClip,
                               double baseHeight, int32_t firstRow)
    : surface(drawSurface),
      target(FromRow(cairo_surface_reference(DrawSurfaceAccess::Cairo(drawSurface)), firstRow)),
      cr(cairo_create(target)), flip{1, 0, 0, -1, 0, baseHeight}, surfaceTop(firstRow),
      surfaceBottom(firstRow + drawSurface.Height()),
      curveRegion(
          GuardBox{0, double(surfaceTop), double(drawSurface.Width()), double(surfaceBottom)}
              .Expanded(kMaxPenReach + kFillMargin)) {
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        const cairo_status_t status = cairo_status(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(target);
        CheckCairo(status, "cannot begin a Dorevo context");
    }
    state.toDevice = flip;
    state.clip = BoxOfRect(deviceClip);
    if (deviceClip.IsEmpty()) {
        state.clip = {0, 0, -1, -1};
    }
    cairo_rectangle(cr, deviceClip.left, deviceClip.top, double(deviceClip.Width()),
                    double(deviceClip.Height()));
    cairo_clip(cr);
    directPixels = cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE &&
                   (cairo_image_surface_get_format(target) == CAIRO_FORMAT_ARGB32 ||
                    cairo_image_surface_get_format(target) == CAIRO_FORMAT_RGB24);
}

CairoDorevoContext::Impl::~Impl() {
    HandBackToCairo();
    const std::lock_guard fontsInUse(CairoFontLock());
    cairo_destroy(cr);
    cairo_surface_destroy(target);
    for (auto& [name, face] : fonts) {
        cairo_font_face_destroy(face);
    }
}

void CairoDorevoContext::Impl::SetCTM(const DorevoTransform& ctm) {
    const DorevoTransform toDevice = flip.After(ctm);
    if (!ctm.IsFinite() || !toDevice.IsFinite()) {
        return;
    }
    state.ctm = ctm;
    state.toDevice = toDevice;
}

std::vector<DorevoPoint> CairoDorevoContext::Impl::RectToDevice(const DorevoRect& rect) const {
    return {ToDevice(rect.x, rect.y), ToDevice(rect.x + rect.width, rect.y),
            ToDevice(rect.x + rect.width, rect.y + rect.height),
            ToDevice(rect.x, rect.y + rect.height)};
}

void CairoDorevoContext::Impl::SetSource(const Rgba& colour, double extraAlpha) {
    cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue,
                          colour.alpha * state.alpha * extraAlpha);
}

void CairoDorevoContext::Impl::AddPendingCircle() {
    if (!circle.present) {
        return;
    }
    circle.present = false;
    std::vector<DorevoPoint>& points = scratch;
    points.clear();
    FlattenArc(circle.toDevice, {circle.centreX, circle.centreY}, circle.radius, circle.startAngle,
               circle.sweep, curveRegion, points);
    if (std::any_of(points.begin(), points.end(), [](DorevoPoint p) { return !IsFinite(p); })) {
        path.Break();
        return;
    }
    RecordArc(circle.toDevice, circle.centreX, circle.centreY, circle.radius, circle.sweep);
    path.Move(points[0]);
    for (size_t i = 1; i < points.size(); ++i) {
        path.Line(points[i]);
    }
}

bool CairoDorevoContext::Impl::PaintCircle(double penWidth, const Rgba& colour) {
    if (!circle.present || !CanPaintPixels()) {
        return false;
    }
    const PenScales& scales = ScalesOf(circle.toDevice);
    if (!scales.similarity) {
        return false;
    }
    const DorevoPoint centre = circle.toDevice.Apply({circle.centreX, circle.centreY});
    const double radius = std::abs(circle.radius) * scales.largest;
    const double outer = radius + penWidth / 2;
    const double inner = penWidth > 0 ? radius - penWidth / 2 : 0;
    if (!IsFinite(centre) || !std::isfinite(outer) || outer > kMaxPaintedRadius) {
        return false;
    }
    circle.present = false;
    const GuardBox extent{centre.x - outer, centre.y - outer, centre.x + outer, centre.y + outer};
    const DorevoPoint origin = KeyOrigin(extent);
    shapeKey = {1, centre.x - origin.x, centre.y - origin.y, outer, inner};
    // Across a line: the outer disc less the inner one.
    PaintPixels(extent, colour, RingRuns(centre, outer, inner));
    return true;
}

bool CairoDorevoContext::Impl::PaintBox(double penWidth, const Rgba& colour) {
    if (path.subpaths.size() != 1 || !path.subpaths[0].closed || path.subpaths[0].count != 4 ||
        !CanPaintPixels()) {
        return false;
    }
    const std::span<const DorevoPoint> corners(path.points.data() + path.subpaths[0].first, 4);
    if (!IsAxisAligned(corners) || !std::all_of(corners.begin(), corners.end(), IsFinite)) {
        return false;
    }
    const GuardBox box = GuardBox::Bounding(corners);
    const double half = penWidth / 2;
    if (std::min(box.maxX - box.minX, box.maxY - box.minY) / 2 + half > kMaxPaintedRadius) {
        return false;
    }
    const DorevoPoint origin = KeyOrigin(box.Expanded(half));
    shapeKey = {
        2,   box.minX - origin.x, box.minY - origin.y, box.maxX - origin.x, box.maxY - origin.y,
        half};
    // The band a round pen sweeps along the sides: the box grown by half the pen with round
    // corners, less the box shrunk by it.
    PaintPixels(box.Expanded(half), colour, BoxOutlineRuns(box, half));
    return true;
}

bool CairoDorevoContext::Impl::PaintTurnedBox(double penWidth, const Rgba& colour) {
    if (path.subpaths.size() != 1 || !path.subpaths[0].closed || path.subpaths[0].count != 4 ||
        !CanPaintPixels()) {
        return false;
    }
    const DorevoPoint* corner = path.points.data() + path.subpaths[0].first;
    if (!std::all_of(corner, corner + 4, IsFinite)) {
        return false;
    }
    // A rectangle: opposite sides equal and opposed, neighbouring sides square to each other.
    const DorevoPoint along{corner[1].x - corner[0].x, corner[1].y - corner[0].y};
    const DorevoPoint across{corner[2].x - corner[1].x, corner[2].y - corner[1].y};
    const double alongLength = std::hypot(along.x, along.y);
    const double acrossLength = std::hypot(across.x, across.y);
    const double tolerance = 1e-9 * std::max(alongLength, acrossLength);
    if (!(alongLength > 0) || !(acrossLength > 0) ||
        std::abs(corner[3].x - corner[2].x + along.x) > tolerance ||
        std::abs(corner[3].y - corner[2].y + along.y) > tolerance ||
        std::abs(along.x * across.x + along.y * across.y) > tolerance * alongLength) {
        return false;
    }
    const double half = penWidth / 2;
    const double alongHalf = alongLength / 2;
    const double acrossHalf = acrossLength / 2;
    if (std::min(alongHalf, acrossHalf) + half > kMaxPaintedRadius) {
        return false;
    }
    const DorevoPoint centre{(corner[0].x + corner[2].x) / 2, (corner[0].y + corner[2].y) / 2};
    const DorevoPoint axis{along.x / alongLength, along.y / alongLength};
    const double reach = std::hypot(alongHalf, acrossHalf) + half;
    const GuardBox extent{centre.x - reach, centre.y - reach, centre.x + reach, centre.y + reach};
    const DorevoPoint origin = KeyOrigin(extent);
    shapeKey = {3,      centre.x - origin.x, centre.y - origin.y, axis.x,
                axis.y, alongHalf,           acrossHalf,          half};
    // As for a rectangle along the axes: the box grown with round corners less the box shrunk.
    PaintPixels(extent, colour, [=](double y, std::vector<LineRun>& runs) {
        LineRun outerRun;
        LineRun innerRun;
        const bool hasOuter =
            lineruns::RoundedBox(centre, axis, alongHalf, acrossHalf, half, y, outerRun);
        const bool hasInner = hasOuter && lineruns::TurnedBox(centre, axis, alongHalf - half,
                                                              acrossHalf - half, y, innerRun);
        lineruns::Less(hasOuter, outerRun, hasInner, innerRun, runs);
    });
    return true;
}

bool CairoDorevoContext::Impl::PaintOval(double penWidth, const Rgba& colour) {
    if (!pathArcsValid || pathArcs.size() != 2 || path.subpaths.size() != 1 ||
        !path.subpaths[0].closed || !CanPaintPixels()) {
        return false;
    }
    const ArcRecord& first = pathArcs[0];
    const ArcRecord& second = pathArcs[1];
    const double radius = first.radius;
    if (std::abs(std::abs(first.sweep) - std::numbers::pi) > 1e-9 ||
        std::abs(std::abs(second.sweep) - std::numbers::pi) > 1e-9 ||
        std::abs(second.radius - radius) > 1e-9 * radius || !(radius > 0) ||
        !IsFinite(first.centre) || !IsFinite(second.centre)) {
        return false;
    }
    const double half = penWidth / 2;
    if (radius + half > kMaxPaintedRadius) {
        return false;
    }
    // Two half turns and whatever joins them make an oval only when every corner of the path
    // lies on the outline: at the radius from the segment between the arcs' centres.
    const DorevoPoint a = first.centre;
    const DorevoPoint b = second.centre;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    const std::span<const DorevoPoint> corners(path.points.data() + path.subpaths[0].first,
                                               path.subpaths[0].count);
    for (const DorevoPoint p : corners) {
        double t = lengthSquared > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double distance = std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
        if (!(std::abs(distance - radius) <= 1e-3 * (1 + radius))) {
            return false;
        }
    }
    const double outer = radius + half;
    const double inner = radius - half;
    const GuardBox extent{std::min(a.x, b.x) - outer, std::min(a.y, b.y) - outer,
                          std::max(a.x, b.x) + outer, std::max(a.y, b.y) + outer};
    const DorevoPoint origin = KeyOrigin(extent);
    shapeKey = {4, a.x - origin.x, a.y - origin.y, b.x - origin.x, b.y - origin.y, outer, inner};
    // The band a round pen sweeps along it: the capsule grown by half the pen less the one shrunk.
    PaintPixels(extent, colour, [=](double y, std::vector<LineRun>& runs) {
        LineRun outerRun;
        LineRun innerRun;
        const bool hasOuter = lineruns::Capsule(a, b, outer, y, outerRun);
        const bool hasInner = hasOuter && inner > 0 && lineruns::Capsule(a, b, inner, y, innerRun);
        lineruns::Less(hasOuter, outerRun, hasInner, innerRun, runs);
    });
    return true;
}

bool CairoDorevoContext::Impl::PaintThinStroke(double penWidth, const Rgba& colour) {
    if (!(penWidth <= kMaxPaintedPen) || !CanPaintPixels()) {
        return false;
    }
    const GuardBox near = state.clip.Expanded(kMaxPaintedReach);
    if (!std::all_of(path.points.begin(), path.points.end(),
                     [&near](DorevoPoint p) { return near.Contains(p); })) {
        return false; // also for points that are not finite
    }
    const double radius = penWidth / 2;
    const GuardBox visible = state.clip.Expanded(1);
    const auto forEachSide = [this](auto&& each) {
        for (const Subpath& subpath : path.subpaths) {
            if (subpath.count < 2) {
                continue; // a lone point strokes nothing
            }
            const DorevoPoint* points = path.points.data() + subpath.first;
            for (size_t i = 1; i < subpath.count; ++i) {
                each(points[i - 1], points[i]);
            }
            if (subpath.closed) {
                each(points[subpath.count - 1], points[0]);
            }
        }
    };
    // The sides the union would take and the box they reach, found without it: a path painted
    // from the coverage kept of it needs no more of its sides.
    GuardBox extent{0, 0, -1, -1};
    size_t sides = 0;
    size_t taken = 0;
    forEachSide([&](DorevoPoint a, DorevoPoint b) {
        ++sides;
        if (const std::optional<GuardBox> reach = CapsuleUnion::ReachInto(a, b, radius, visible)) {
            extent = CapsuleUnion::Widened(extent, *reach);
            ++taken;
        }
    });
    if (taken == 0) {
        return true;
    }
    // The path is kept by its sides: the sides left out, out of sight, cover none of the pixels
    // painted. The key holds the whole pixels the sides taken reach: a path kept whole under
    // another clip took every side that reaches into them, so it paints the same pixels here.
    const DorevoPoint origin = KeyOrigin(extent);
    // Sized once and written in place, rather than grown value by value: a path has a hundred
    // points and more.
    size_t keySize = 4;
    for (const Subpath& subpath : path.subpaths) {
        keySize += 2 + 2 * subpath.count;
    }
    shapeKey.resize(keySize);
    double* key = shapeKey.data();
    *key++ = 5;
    *key++ = radius;
    *key++ = std::ceil(extent.maxX) - origin.x;
    *key++ = std::ceil(extent.maxY) - origin.y;
    for (const Subpath& subpath : path.subpaths) {
        *key++ = static_cast<double>(subpath.count);
        *key++ = subpath.closed ? 1 : 0;
        const DorevoPoint* points = path.points.data() + subpath.first;
        for (size_t i = 0; i < subpath.count; ++i) {
            *key++ = points[i].x - origin.x;
            *key++ = points[i].y - origin.y;
        }
    }
    shapeEntire = taken == sides;
    // The union of the sides' capsules is made only when the path is measured or painted afresh.
    PaintPixels(extent, colour, MadeWhenAsked(strokeUnion, [&](CapsuleUnion& united) {
                    united.Begin(radius);
                    forEachSide(
                        [&](DorevoPoint a, DorevoPoint b) { united.AddSide(a, b, visible); });
                    united.Sort();
                }));
    return true;
}

bool CairoDorevoContext::Impl::CanPaintPixels() const {
    return directPixels && state.clipIsPixelBox && !state.clip.IsEmpty();
}

template <typename LineRuns>
void CairoDorevoContext::Impl::PaintPixels(const GuardBox& extent, const Rgba& colour,
                                           LineRuns&& lineRuns) {
    const bool entire = std::exchange(shapeEntire, true);
    const double alpha = colour.alpha * state.alpha;
    if (!(alpha > 0)) {
        shapeKey.clear();
        return;
    }
    PixelTarget pixels;
    if (!PixelsOfClip(pixels)) {
        shapeKey.clear();
        return;
    }
    const PaintColour paintColour = PaintColourOf(colour, alpha);
    // A shape not too large is measured once and kept: drawn again at the same place within a
    // pixel, it is painted from its coverage. One partly out of the painted box is kept as the
    // part of it the box shows, measured in the whole pixels of its extent inside the box (all
    // that painting it afresh would cover), and found by its key with the kind negated and the
    // place and size of that part added.
    DorevoPoint origin = KeyOrigin(extent);
    double boxRight = std::ceil(extent.maxX);
    double boxBottom = std::ceil(extent.maxY);
    wholeKey.clear();
    const DorevoPoint wholeOrigin = origin;
    const double wholeRight = boxRight;
    const double wholeBottom = boxBottom;
    if (!shapeKey.empty() && (origin.x < pixels.left || origin.y < pixels.top ||
                              boxRight > pixels.right || boxBottom > pixels.bottom)) {
        const DorevoPoint cut{std::max(origin.x, double(pixels.left)),
                              std::max(origin.y, double(pixels.top))};
        const double cutRight = std::min(boxRight, double(pixels.right));
        const double cutBottom = std::min(boxBottom, double(pixels.bottom));
        if (!(cut.x < cutRight) || !(cut.y < cutBottom)) {
            shapeKey.clear();
            return; // nothing of it inside the box
        }
        // Kept whole (drawn whole before, as the band a scroll uncovers cuts what the frame
        // showed whole), it is painted from that, cut to the box: the same pixels. The part is
        // looked for first, as the same box drawn again keeps it.
        wholeKey = shapeKey;
        shapeKey[0] = -shapeKey[0];
        shapeKey.insert(shapeKey.end(),
                        {cut.x - origin.x, cut.y - origin.y, cutRight - cut.x, cutBottom - cut.y});
        origin = cut;
        boxRight = cutRight;
        boxBottom = cutBottom;
    }
    // Spans keep only what a shape covers; the bound keeps one shape from filling the cache.
    constexpr double kMaxKeptPixels = 1 << 22;
    if (!shapeKey.empty() && origin.x >= pixels.left && origin.y >= pixels.top &&
        boxRight <= pixels.right && boxBottom <= pixels.bottom &&
        (boxRight - origin.x) * (boxBottom - origin.y) <= kMaxKeptPixels) {
        CoverageCache& cache = CoverageCache::OfThisThread();
        const std::optional<CoverageCache::Found> found = cache.FindEither(shapeKey, wholeKey);
        auto left = static_cast<int32_t>(origin.x);
        auto top = static_cast<int32_t>(origin.y);
        if (found) {
            const CoverageView mask = found->view;
            if (found->isOther) {
                left = static_cast<int32_t>(wholeOrigin.x);
                top = static_cast<int32_t>(wholeOrigin.y);
            }
            PixelPainter::PaintMask(pixels, mask, left, top, paintColour);
        } else {
            // A small shape cut across its rows alone (by the edge of a band, which moves as the
            // bands are cut anew) is measured and kept whole: where the edge cuts it next, it is
            // painted from that. Its rows inside the box are the very rows of the part. A path
            // some of whose sides were left out, out of the clip's sight, is not whole beyond the
            // clip's rows.
            constexpr double kSmallShapePixels = 1024;
            const double partPixels = (boxRight - origin.x) * (boxBottom - origin.y);
            const bool keepWhole = !wholeKey.empty() && entire && wholeOrigin.x >= pixels.left &&
                                   wholeRight <= pixels.right &&
                                   (wholeRight - wholeOrigin.x) * (wholeBottom - wholeOrigin.y) <=
                                       std::min(2 * partPixels + kSmallShapePixels, kMaxKeptPixels);
            if (keepWhole) {
                left = static_cast<int32_t>(wholeOrigin.x);
                top = static_cast<int32_t>(wholeOrigin.y);
                boxBottom = wholeBottom;
            }
            // Timed by the steady clock, which costs far less to read than a measure takes. The
            // time counts the shape's painting too, which goes along with measuring it.
            const auto started = std::chrono::steady_clock::now();
            painter.MeasureAndPaint(pixels, paintColour, left, top,
                                    static_cast<int32_t>(boxRight) - left,
                                    static_cast<int32_t>(boxBottom) - top, lineRuns, measured);
            cache.Keep(keepWhole ? wholeKey : shapeKey, measured);
            measuringSeconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        }
    } else {
        painter.Paint(pixels, extent, paintColour, lineRuns);
    }
    shapeKey.clear();
    MarkPainted(extent);
}

bool CairoDorevoContext::Impl::PixelsOfClip(PixelTarget& pixels) {
    const GuardBox& clip = state.clip;
    if (!clipPixelsKnown || clip.minX != clipOfPixels.minX || clip.minY != clipOfPixels.minY ||
        clip.maxX != clipOfPixels.maxX || clip.maxY != clipOfPixels.maxY) {
        clipPixels.left = static_cast<int32_t>(std::max(std::round(clip.minX), 0.0));
        clipPixels.top =
            static_cast<int32_t>(std::max(std::round(clip.minY), static_cast<double>(surfaceTop)));
        clipPixels.right = static_cast<int32_t>(
            std::min(std::round(clip.maxX), static_cast<double>(surface.Width())));
        clipPixels.bottom = static_cast<int32_t>(
            std::min(std::round(clip.maxY), static_cast<double>(surfaceBottom)));
        // The image's pixels, row length and format stay as they are while the surface lives.
        // Addressed by device rows: a band's rows lie in its image's pixels, `surfaceTop` rows
        // after the image's first.
        clipPixels.stride = cairo_image_surface_get_stride(target) / 4;
        clipPixels.pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(target)) -
                            static_cast<ptrdiff_t>(surfaceTop) * clipPixels.stride;
        clipPixels.opaqueFormat = cairo_image_surface_get_format(target) == CAIRO_FORMAT_RGB24;
        clipOfPixels = clip;
        clipPixelsKnown = true;
    }
    pixels = clipPixels;
    if (pixels.left >= pixels.right || pixels.top >= pixels.bottom) {
        return false;
    }
    if (!paintingDirect) {
        cairo_surface_flush(target);
        paintingDirect = true;
    }
    return true;
}

PaintColour CairoDorevoContext::Impl::PaintColourOf(const Rgba& colour, double alpha) {
    const std::array<double, 4> unit{colour.red, colour.green, colour.blue, alpha};
    if (unit != lastUnitColour) {
        lastPaintColour = PaintColour::FromUnit(colour.red, colour.green, colour.blue, alpha);
        lastUnitColour = unit;
    }
    return lastPaintColour;
}

const CairoDorevoContext::Impl::PenScales&
CairoDorevoContext::Impl::ScalesOf(const DorevoTransform& toDevice) {
    const DorevoTransform linear = Linear(toDevice);
    // Compared bit for bit, so that what is worked out is what the transform itself gives.
    const auto parts = [](const DorevoTransform& m) {
        return std::array<uint64_t, 4>{std::bit_cast<uint64_t>(m.a), std::bit_cast<uint64_t>(m.b),
                                       std::bit_cast<uint64_t>(m.c), std::bit_cast<uint64_t>(m.d)};
    };
    if (!penScalesKnown || parts(linear) != parts(penScales.linear)) {
        penScales.linear = linear;
        linear.Scales(penScales.largest, penScales.smallest);
        penScales.similarity = IsSimilarity(linear);
        penScalesKnown = true;
    }
    return penScales;
}

bool CairoDorevoContext::Impl::PaintTextPixels(const DorevoTransform& fontToDevice, double em,
                                               DorevoPoint origin, DorevoPoint spacing,
                                               std::string_view text) {
    if (state.textMode != TextDrawingMode::Fill || !(em <= kMaxCachedGlyphPixels) ||
        state.fontName == nullptr || !CanPaintPixels()) {
        return false;
    }
    const double alpha = state.fill.alpha * state.alpha;
    if (!(alpha > 0)) {
        return true; // paints nothing
    }
    PixelTarget pixels;
    if (!PixelsOfClip(pixels)) {
        return true;
    }
    const PaintColour colour = PaintColourOf(state.fill, alpha);
    GuardBox painted;
    if (!GlyphMasks::OfThisThread().Paint(
            pixels, colour, state.font, *state.fontName, ToCairo(fontToDevice), text, origin.x,
            origin.y, spacing.x, spacing.y, state.clip.Expanded(2 * em), painted)) {
        return false;
    }
    MarkPainted(painted);
    return true;
}

void CairoDorevoContext::Impl::HandBackToCairo() {
    paintingDirect = false;
    if (paintedBehind.IsEmpty()) {
        return;
    }
    // What Cairo may hold of the pixels (none for a plain image) is stale now. The whole pixels
    // the box reaches on the surface (the shapes were painted only inside it).
    auto within = [](double value, int32_t low, int32_t high) {
        return static_cast<int32_t>(std::max(double(low), std::min(double(high), value)));
    };
    const int32_t left = within(std::floor(paintedBehind.minX), 0, surface.Width());
    const int32_t right = within(std::ceil(paintedBehind.maxX), 0, surface.Width());
    const int32_t top = within(std::floor(paintedBehind.minY), surfaceTop, surfaceBottom);
    const int32_t bottom = within(std::ceil(paintedBehind.maxY), surfaceTop, surfaceBottom);
    paintedBehind = {0, 0, -1, -1};
    if (left < right && top < bottom) {
        cairo_surface_mark_dirty_rectangle(target, left, top, right - left, bottom - top);
    }
}

void CairoDorevoContext::Impl::FillPolygon(const std::vector<DorevoPoint>& polygon,
                                           cairo_operator_t op) {
    if (std::any_of(polygon.begin(), polygon.end(), [](DorevoPoint p) { return !IsFinite(p); })) {
        return;
    }
    ClipPolygonToBox(state.clip.Expanded(kFillMargin), polygon, clipped);
    if (clipped.empty()) {
        return;
    }
    HandBackToCairo();
    cairo_new_path(cr);
    AddPolygon(cr, clipped);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_operator(cr, op);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void CairoDorevoContext::Impl::FillDevicePath(const DevicePath& devicePath, const Rgba& colour) {
    if (state.clip.IsEmpty()) {
        return;
    }
    const GuardBox guard = state.clip.Expanded(kFillMargin);
    cairo_new_path(cr);
    bool anything = false;
    for (const Subpath& subpath : devicePath.subpaths) {
        if (subpath.count < 3) {
            continue; // no area
        }
        ClipPolygonToBox(guard, std::span(devicePath.points).subspan(subpath.first, subpath.count),
                         clipped);
        if (!clipped.empty()) {
            AddPolygon(cr, clipped);
            anything = true;
        }
    }
    if (!anything) {
        cairo_new_path(cr);
        return;
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    SetSource(colour);
    HandBackToCairo();
    cairo_fill(cr);
}

void CairoDorevoContext::Impl::EmitStrokeLines(const DevicePath& devicePath, const GuardBox& guard,
                                               size_t chunk) {
    cairo_new_path(cr);
    size_t emitted = 0;
    // Adds a side to Cairo's path; in chunks, strokes what is there every `chunk` sides and goes
    // on from the same point.
    auto lineTo = [&](DorevoPoint p) {
        cairo_line_to(cr, p.x, p.y);
        if (chunk != 0 && ++emitted == chunk) {
            cairo_stroke(cr);
            cairo_move_to(cr, p.x, p.y);
            emitted = 0;
        }
    };
    for (const Subpath& subpath : devicePath.subpaths) {
        if (subpath.count < 2) {
            continue; // a lone point strokes nothing
        }
        const std::span<const DorevoPoint> points =
            std::span(devicePath.points).subspan(subpath.first, subpath.count);
        const auto outside = std::find_if(points.begin(), points.end(),
                                          [&guard](DorevoPoint p) { return !guard.Contains(p); });
        if (outside == points.end()) {
            cairo_move_to(cr, points[0].x, points[0].y);
            for (size_t i = 1; i < points.size(); ++i) {
                lineTo(points[i]);
            }
            if (subpath.closed) {
                // In chunks the subpath's start may lie in an earlier chunk; with round caps
                // and joins a last side back to it draws the same as closing.
                if (chunk != 0) {
                    lineTo(points[0]);
                } else {
                    cairo_close_path(cr);
                }
            }
            continue;
        }
        // Cut piece by piece. A closed subpath is walked from a corner outside the guard, so that
        // the ends the cutting makes all lie outside it, where their caps cannot show.
        const size_t count = points.size();
        const size_t start = subpath.closed ? static_cast<size_t>(outside - points.begin()) : 0;
        const size_t sides = subpath.closed ? count : count - 1;
        bool drawing = false;
        DorevoPoint last;
        for (size_t side = 0; side < sides; ++side) {
            DorevoPoint a = points[(start + side) % count];
            DorevoPoint b = points[(start + side + 1) % count];
            if (!ClipSegmentToBox(guard, a, b)) {
                drawing = false;
                continue;
            }
            if (!drawing || !(a == last)) {
                cairo_move_to(cr, a.x, a.y);
            }
            lineTo(b);
            last = b;
            drawing = true;
        }
    }
}

void CairoDorevoContext::Impl::StrokeDevicePath(const DevicePath& devicePath) {
    if (devicePath.IsEmpty() || state.clip.IsEmpty()) {
        return;
    }
    const DorevoTransform pen = Linear(state.toDevice);
    const bool hairline = state.lineWidth == 0;
    if (!hairline && !(pen.MinScale() > 0)) {
        return; // a flattened pen draws nothing
    }
    HandBackToCairo();
    double reach = hairline ? 0.5 : state.lineWidth / 2 * pen.MaxScale();
    if (state.join == LineJoin::Miter) {
        reach *= kMiterLimit;
    } else if (state.cap == LineCap::Square) {
        reach *= std::numbers::sqrt2;
    }
    if (reach > kMaxPenReach) {
        FillPenOutlines(devicePath);
        return;
    }
    static constexpr cairo_line_cap_t kCaps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND,
                                                 CAIRO_LINE_CAP_SQUARE};
    static constexpr cairo_line_join_t kJoins[] = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND,
                                                   CAIRO_LINE_JOIN_BEVEL};
    cairo_set_line_cap(cr, kCaps[static_cast<int>(state.cap)]);
    cairo_set_line_join(cr, kJoins[static_cast<int>(state.join)]);
    cairo_set_miter_limit(cr, kMiterLimit);
    const GuardBox guard = state.clip.Expanded(reach + kFillMargin);
    if (!hairline && !IsSimilarity(pen)) {
        // An elliptic pen: the path is already in device pixels; only the pen is given in user
        // units.
        EmitStrokeLines(devicePath, guard, 0);
        SetSource(state.stroke);
        const cairo_matrix_t penMatrix = ToCairo(pen);
        cairo_set_matrix(cr, &penMatrix);
        cairo_set_line_width(cr, state.lineWidth);
        cairo_stroke(cr);
        cairo_identity_matrix(cr);
        return;
    }
    // A round pen stays round: its width in device pixels is all Cairo needs, and its stroker is
    // quicker without a transform. Cairo's rasteriser slows down sharply with the number of edges
    // in one path, so a long path of round caps and joins, which look the same cut anywhere, is
    // stroked in chunks; a translucent one is composed whole first, so that the chunks' overlaps
    // are not painted twice.
    cairo_set_line_width(cr, hairline ? 1 : state.lineWidth * pen.MaxScale());
    const bool inChunks = state.cap == LineCap::Round && state.join == LineJoin::Round &&
                          devicePath.points.size() > kStrokeChunk;
    const double alpha = state.stroke.alpha * state.alpha;
    const bool composed = inChunks && alpha < 1;
    if (composed) {
        cairo_push_group(cr);
        cairo_set_source_rgb(cr, state.stroke.red, state.stroke.green, state.stroke.blue);
    } else {
        SetSource(state.stroke);
    }
    EmitStrokeLines(devicePath, guard, inChunks ? kStrokeChunk : 0);
    cairo_stroke(cr);
    if (composed) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
}

void CairoDorevoContext::Impl::FillPenOutlines(const DevicePath& devicePath) {
    // A pen this large is drawn as the union of its sweeps, filled: each piece a rectangle, a disc
    // or a square in pen space (where the pen is round), all turned the same way so that the
    // non-zero rule unites them. Joins of such pens are round whatever the join style.
    const DorevoTransform pen = Linear(state.toDevice);
    const DorevoTransform toPen = InverseLinear(pen);
    const double radius = state.lineWidth / 2;
    const GuardBox guard = state.clip.Expanded(kFillMargin);
    cairo_new_path(cr);
    auto addPenPolygon = [&](const std::vector<DorevoPoint>& penPolygon) {
        scratch.clear();
        for (const DorevoPoint& p : penPolygon) {
            scratch.push_back(pen.Apply(p));
        }
        ClipPolygonToBox(guard, scratch, clipped);
        AddPolygon(cr, clipped);
    };
    auto addDisc = [&](DorevoPoint centre) {
        scratch.clear();
        FlattenArc(pen, centre, radius, 0, 2 * std::numbers::pi, guard, scratch);
        ClipPolygonToBox(guard, scratch, clipped);
        AddPolygon(cr, clipped);
    };
    for (const Subpath& subpath : devicePath.subpaths) {
        if (subpath.count < 2) {
            continue;
        }
        std::vector<DorevoPoint> points;
        for (size_t i = 0; i < subpath.count; ++i) {
            points.push_back(toPen.Apply(devicePath.points[subpath.first + i]));
        }
        const size_t count = points.size();
        const size_t sides = subpath.closed ? count : count - 1;
        bool anyLength = false;
        for (size_t side = 0; side < sides; ++side) {
            DorevoPoint a = points[side];
            DorevoPoint b = points[(side + 1) % count];
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            if (length == 0) {
                continue;
            }
            anyLength = true;
            const DorevoPoint along{(b.x - a.x) / length * radius, (b.y - a.y) / length * radius};
            const DorevoPoint normal{-along.y, along.x};
            if (!subpath.closed && state.cap == LineCap::Square) {
                if (side == 0) {
                    a = {a.x - along.x, a.y - along.y};
                }
                if (side + 1 == sides) {
                    b = {b.x + along.x, b.y + along.y};
                }
            }
            addPenPolygon({{a.x - normal.x, a.y - normal.y},
                           {b.x - normal.x, b.y - normal.y},
                           {b.x + normal.x, b.y + normal.y},
                           {a.x + normal.x, a.y + normal.y}});
        }
        if (!anyLength) {
            // A dot: round caps make a disc, square caps a square, butt caps nothing.
            if (state.cap == LineCap::Round) {
                addDisc(points[0]);
            } else if (state.cap == LineCap::Square) {
                const DorevoPoint c = points[0];
                addPenPolygon({{c.x - radius, c.y - radius},
                               {c.x + radius, c.y - radius},
                               {c.x + radius, c.y + radius},
                               {c.x - radius, c.y + radius}});
            }
            continue;
        }
        for (size_t i = 0; i < count; ++i) {
            const bool end = !subpath.closed && (i == 0 || i + 1 == count);
            if (!end || state.cap == LineCap::Round) {
                addDisc(points[i]);
            }
        }
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    SetSource(state.stroke);
    cairo_fill(cr);
}

cairo_font_face_t* CairoDorevoContext::Impl::Font(std::string_view family) {
    const auto found = fonts.find(family);
    if (found != fonts.end()) {
        return found->second;
    }
    const std::lock_guard fontsInUse(CairoFontLock());
    const std::string name(family);
    // The toy face resolves the family through fontconfig, which maps "Helvetica" to a
    // metric-compatible sans.
    cairo_font_face_t* face =
        cairo_toy_font_face_create(name.empty() ? "sans-serif" : name.c_str(),
                                   CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    fonts.emplace(name, face);
    return face;
}

const GlyphOutline& CairoDorevoContext::Impl::Outline(unsigned long glyphIndex) {
    const auto key = std::make_pair(state.font, glyphIndex);
    const auto found = outlines.find(key);
    if (found != outlines.end()) {
        return found->second;
    }
    // Called while the text's turn with Cairo's fonts is held.
    GlyphOutline outline;
    NativeSurface scratchSurface(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1));
    CairoScope scope(scratchSurface.surface);
    cairo_t* outlineCr = scope.get();
    cairo_set_font_face(outlineCr, state.font);
    cairo_set_font_size(outlineCr, kOutlineEm);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(outlineCr, options);
    cairo_font_options_destroy(options);
    const cairo_glyph_t glyph{glyphIndex, 0, 0};
    cairo_glyph_path(outlineCr, &glyph, 1);
    cairo_path_t* copied = cairo_copy_path(outlineCr);
    if (copied->status == CAIRO_STATUS_SUCCESS) {
        for (int i = 0; i < copied->num_data; i += copied->data[i].header.length) {
            const cairo_path_data_t* data = &copied->data[i];
            OutlineElement element{data->header.type, {}};
            for (int p = 1; p < data->header.length && p <= 3; ++p) {
                element.points[p - 1] = {data[p].point.x / kOutlineEm,
                                         data[p].point.y / kOutlineEm};
            }
            outline.push_back(element);
        }
    }
    cairo_path_destroy(copied);
    return outlines.emplace(key, std::move(outline)).first->second;
}

void CairoDorevoContext::Impl::ShowGlyphOutlines(const std::vector<cairo_glyph_t>& glyphs,
                                                 const DorevoTransform& fontToDevice) {
    DevicePath outlinePath;
    for (const cairo_glyph_t& glyph : glyphs) {
        const DorevoTransform placed =
            DorevoTransform::Translation(glyph.x, glyph.y).After(fontToDevice);
        DorevoPoint current;
        for (const OutlineElement& element : Outline(glyph.index)) {
            switch (element.type) {
            case CAIRO_PATH_MOVE_TO:
                current = placed.Apply(element.points[0]);
                outlinePath.Move(current);
                break;
            case CAIRO_PATH_LINE_TO:
                current = placed.Apply(element.points[0]);
                outlinePath.Line(current);
                break;
            case CAIRO_PATH_CURVE_TO: {
                scratch.clear();
                FlattenCubic(current, placed.Apply(element.points[0]),
                             placed.Apply(element.points[1]), placed.Apply(element.points[2]),
                             curveRegion, scratch);
                for (const DorevoPoint& p : scratch) {
                    outlinePath.Line(p);
                }
                current = placed.Apply(element.points[2]);
                break;
            }
            case CAIRO_PATH_CLOSE_PATH:
                outlinePath.Close();
                break;
            }
        }
    }
    if (state.textMode == TextDrawingMode::Fill || state.textMode == TextDrawingMode::FillStroke) {
        FillDevicePath(outlinePath, state.fill);
    }
    if (state.textMode == TextDrawingMode::Stroke ||
        state.textMode == TextDrawingMode::FillStroke) {
        StrokeDevicePath(outlinePath);
    }
}

CairoDorevoContext::CairoDorevoContext(const PixelPort& port)
    : impl_(std::make_unique<Impl>(port.Surface(), port.DeviceClip(),
                                   static_cast<double>(port.Surface().Height()), 0)) {}

CairoDorevoContext::CairoDorevoContext(DrawSurface& surface)
    : impl_(std::make_unique<Impl>(surface, Rect{0, 0, surface.Width(), surface.Height()},
                                   static_cast<double>(surface.Height()), 0)) {}

// The clip is not cut to the band (the band's surface ends there), so that everything the clip
// decides (what is culled, where long lines and large polygons are cut before Cairo sees them) is
// decided as on the whole image, and the band's pixels are the image's.
CairoDorevoContext::CairoDorevoContext(const PixelBand& band, const Rect& imageClip)
    : impl_(std::make_unique<Impl>(band, imageClip, static_cast<double>(band.ImageHeight()),
                                   band.Top())) {}

CairoDorevoContext::~CairoDorevoContext() = default;

void CairoDorevoContext::SaveGState() {
    impl_->saved.push_back(impl_->state);
    impl_->cairoSaved.push_back(false);
}

void CairoDorevoContext::RestoreGState() {
    if (impl_->saved.empty()) {
        throw std::logic_error("RestoreGState without a matching SaveGState");
    }
    impl_->state = impl_->saved.back();
    impl_->saved.pop_back();
    if (impl_->cairoSaved.back()) {
        cairo_restore(impl_->cr);
    }
    impl_->cairoSaved.pop_back();
}

void CairoDorevoContext::TranslateCTM(double dx, double dy) {
    impl_->SetCTM(impl_->state.ctm.After(DorevoTransform::Translation(dx, dy)));
}

void CairoDorevoContext::ScaleCTM(double sx, double sy) {
    impl_->SetCTM(impl_->state.ctm.After(DorevoTransform::Scaling(sx, sy)));
}

void CairoDorevoContext::RotateCTM(double angleRadians) {
    impl_->SetCTM(impl_->state.ctm.After(DorevoTransform::Rotation(angleRadians)));
}

DorevoTransform CairoDorevoContext::GetCTM() const {
    return impl_->state.ctm;
}

void CairoDorevoContext::SetLineWidth(double width) {
    if (std::isfinite(width)) {
        impl_->state.lineWidth = std::max(0.0, width);
    }
}

void CairoDorevoContext::SetLineCap(LineCap cap) {
    impl_->state.cap = cap;
}

void CairoDorevoContext::SetLineJoin(LineJoin join) {
    impl_->state.join = join;
}

void CairoDorevoContext::SetRGBStrokeColor(double red, double green, double blue, double alpha) {
    if (!AnyNaN({red, green, blue, alpha})) {
        impl_->state.stroke = {Unit(red), Unit(green), Unit(blue), Unit(alpha)};
    }
}

void CairoDorevoContext::SetRGBFillColor(double red, double green, double blue, double alpha) {
    if (!AnyNaN({red, green, blue, alpha})) {
        impl_->state.fill = {Unit(red), Unit(green), Unit(blue), Unit(alpha)};
    }
}

void CairoDorevoContext::SetGrayStrokeColor(double gray, double alpha) {
    SetRGBStrokeColor(gray, gray, gray, alpha);
}

void CairoDorevoContext::SetGrayFillColor(double gray, double alpha) {
    SetRGBFillColor(gray, gray, gray, alpha);
}

void CairoDorevoContext::SetAlpha(double alpha) {
    if (!std::isnan(alpha)) {
        impl_->state.alpha = Unit(alpha);
    }
}

void CairoDorevoContext::BeginPath() {
    impl_->ClearPath();
    impl_->circle.present = false;
}

void CairoDorevoContext::MoveToPoint(double x, double y) {
    impl_->AddPendingCircle();
    const DorevoPoint p = impl_->ToDevice(x, y);
    if (!IsFinite(p)) {
        impl_->path.Break();
        return;
    }
    impl_->path.Move(p);
}

void CairoDorevoContext::AddLineToPoint(double x, double y) {
    impl_->AddPendingCircle();
    const DorevoPoint p = impl_->ToDevice(x, y);
    if (!IsFinite(p)) {
        impl_->path.Break();
        return;
    }
    impl_->path.Line(p);
}

void CairoDorevoContext::AddArc(double centreX, double centreY, double radius, double startAngle,
                                double endAngle, bool clockwise) {
    if (!std::isfinite(centreX) || !std::isfinite(centreY) || !std::isfinite(radius) ||
        !std::isfinite(startAngle) || !std::isfinite(endAngle)) {
        impl_->path.Break();
        return;
    }
    constexpr double kTurn = 2 * std::numbers::pi;
    // The sweep goes from the start to the end in the arc's direction, at most one whole turn.
    double sweep = clockwise ? startAngle - endAngle : endAngle - startAngle;
    if (sweep < 0) {
        sweep = std::fmod(sweep, kTurn) + kTurn;
    }
    sweep = std::min(sweep, kTurn);
    if (clockwise) {
        sweep = -sweep;
    }
    Impl& impl = *impl_;
    impl.AddPendingCircle();
    if (std::abs(sweep) >= kTurn && impl.path.IsEmpty() && !impl.path.hasCurrent) {
        // A whole circle alone in the path: kept whole until it is painted or the path grows.
        impl.circle = {true, impl.state.toDevice, centreX, centreY, radius, startAngle, sweep};
        return;
    }
    std::vector<DorevoPoint>& points = impl_->scratch;
    points.clear();
    FlattenArc(impl_->state.toDevice, {centreX, centreY}, radius, startAngle, sweep,
               impl_->curveRegion, points);
    if (std::any_of(points.begin(), points.end(), [](DorevoPoint p) { return !IsFinite(p); })) {
        impl_->path.Break();
        return;
    }
    impl.RecordArc(impl.state.toDevice, centreX, centreY, radius, sweep);
    DevicePath& path = impl_->path;
    if (path.hasCurrent) {
        path.Line(points[0]);
    } else {
        path.Move(points[0]);
    }
    for (size_t i = 1; i < points.size(); ++i) {
        path.Line(points[i]);
    }
}

void CairoDorevoContext::AddRect(const DorevoRect& rect) {
    MoveToPoint(rect.x, rect.y);
    AddLineToPoint(rect.x + rect.width, rect.y);
    AddLineToPoint(rect.x + rect.width, rect.y + rect.height);
    AddLineToPoint(rect.x, rect.y + rect.height);
    ClosePath();
}

void CairoDorevoContext::ClosePath() {
    impl_->AddPendingCircle();
    impl_->path.Close();
}

void CairoDorevoContext::DrawShapeAt(DorevoPoint origin, double turn,
                                     std::span<const DorevoPathStep> steps,
                                     std::span<const DorevoPaint> paints) {
    if (paints.empty()) {
        return;
    }
    // What the shape's calls change, put back even when one throws, as a restore would.
    struct PutBack {
        GState& state;
        const DorevoTransform ctm = state.ctm;
        const DorevoTransform toDevice = state.toDevice;
        const double lineWidth = state.lineWidth;
        const Rgba stroke = state.stroke;
        const Rgba fill = state.fill;
        ~PutBack() {
            state.ctm = ctm;
            state.toDevice = toDevice;
            state.lineWidth = lineWidth;
            state.stroke = stroke;
            state.fill = fill;
        }
    } putBack{impl_->state};
    ShapeCalls(origin, turn, steps, paints);
}

void CairoDorevoContext::StrokePath() {
    Impl& impl = *impl_;
    const bool round = impl.state.cap == LineCap::Round && impl.state.join == LineJoin::Round;
    const Impl::PenScales pen = impl.ScalesOf(impl.state.toDevice);
    const bool roundPen = pen.similarity && pen.smallest > 0;
    const double width = impl.state.lineWidth == 0 ? 1 : impl.state.lineWidth * pen.largest;
    // Cairo strokes a closed polygon with round joins as the band a round pen sweeps along it: for
    // a circle, the ring between radius - width / 2 and radius + width / 2.
    bool painted = round && roundPen && impl.PaintCircle(width, impl.state.stroke);
    impl.AddPendingCircle();
    painted = painted || (round && roundPen &&
                          (impl.PaintBox(width, impl.state.stroke) ||
                           impl.PaintTurnedBox(width, impl.state.stroke) ||
                           impl.PaintOval(width, impl.state.stroke) ||
                           impl.PaintThinStroke(width, impl.state.stroke)));
    if (!painted) {
        impl.StrokeDevicePath(impl.path);
        cairo_new_path(impl.cr);
    }
    // (A shape painted here never touched Cairo's path, which every drawing call leaves empty.)
    impl.ClearPath();
}

void CairoDorevoContext::FillPath() {
    // Cairo fills a small disc about as quickly as it is painted here: it keeps its own.
    impl_->AddPendingCircle();
    impl_->FillDevicePath(impl_->path, impl_->state.fill);
    impl_->ClearPath();
    cairo_new_path(impl_->cr);
}

void CairoDorevoContext::FillRect(const DorevoRect& rect) {
    if (impl_->state.clip.IsEmpty()) {
        return;
    }
    impl_->SetSource(impl_->state.fill);
    impl_->FillPolygon(impl_->RectToDevice(rect), CAIRO_OPERATOR_OVER);
}

void CairoDorevoContext::ClearRect(const DorevoRect& rect) {
    if (impl_->state.clip.IsEmpty()) {
        return;
    }
    impl_->FillPolygon(impl_->RectToDevice(rect), CAIRO_OPERATOR_CLEAR);
}

void CairoDorevoContext::ClipToRect(const DorevoRect& rect) {
    Impl& impl = *impl_;
    if (!impl.cairoSaved.empty() && !impl.cairoSaved.back()) {
        cairo_save(impl.cr);
        impl.cairoSaved.back() = true;
    }
    const std::vector<DorevoPoint> corners = impl.RectToDevice(rect);
    impl.clipped.clear();
    if (!impl.state.clip.IsEmpty() &&
        std::all_of(corners.begin(), corners.end(), [](DorevoPoint p) { return IsFinite(p); })) {
        ClipPolygonToBox(impl.state.clip.Expanded(kFillMargin), corners, impl.clipped);
    }
    cairo_new_path(impl.cr);
    if (impl.clipped.empty()) {
        impl.state.clip = {0, 0, -1, -1};
        cairo_rectangle(impl.cr, 0, 0, 0, 0);
    } else {
        const GuardBox bounds = GuardBox::Bounding(impl.clipped);
        // The clip stays a box of whole pixels when it is cut by one.
        const bool pixelBox = impl.clipped.size() == 4 && IsAxisAligned(impl.clipped) &&
                              OnPixelEdge(bounds.minX) && OnPixelEdge(bounds.minY) &&
                              OnPixelEdge(bounds.maxX) && OnPixelEdge(bounds.maxY);
        impl.state.clipIsPixelBox = impl.state.clipIsPixelBox && pixelBox;
        impl.state.clip = impl.state.clip.Intersection(bounds);
        AddPolygon(impl.cr, impl.clipped);
    }
    cairo_set_fill_rule(impl.cr, CAIRO_FILL_RULE_WINDING);
    cairo_clip(impl.cr);
}

void CairoDorevoContext::SelectFont(std::string_view familyName, double size) {
    impl_->state.font = impl_->Font(familyName);
    impl_->state.fontName = &impl_->fonts.find(familyName)->first;
    impl_->state.fontSize = std::isfinite(size) ? size : 0;
}

void CairoDorevoContext::SetCharacterSpacing(double spacing) {
    if (std::isfinite(spacing)) {
        impl_->state.characterSpacing = spacing;
    }
}

void CairoDorevoContext::SetTextDrawingMode(TextDrawingMode mode) {
    impl_->state.textMode = mode;
}

void CairoDorevoContext::ShowTextAtPoint(double x, double y, std::string_view utf8Text) {
    Impl& impl = *impl_;
    const GState& state = impl.state;
    if (utf8Text.empty() || state.font == nullptr || state.fontSize == 0 ||
        state.textMode == TextDrawingMode::Invisible || state.clip.IsEmpty()) {
        return;
    }
    const DorevoPoint origin = impl.ToDevice(x, y);
    if (!IsFinite(origin)) {
        return;
    }
    // Text space has Y up like user space; glyphs come from the font with Y down, hence the
    // mirrored size.
    const DorevoTransform pen = Linear(state.toDevice);
    const DorevoTransform fontToDevice =
        pen.After(DorevoTransform::Scaling(state.fontSize, -state.fontSize));
    if (!(fontToDevice.MinScale() > 0)) {
        return;
    }
    const double em = fontToDevice.MaxScale();
    const DorevoPoint spacing = pen.ApplyToVector({state.characterSpacing, 0});
    const std::string text = ValidUtf8(utf8Text);
    if (impl.PaintTextPixels(fontToDevice, em, origin, spacing, text)) {
        return;
    }

    // Contexts painting bands of one image at once take turns with Cairo's fonts.
    const std::lock_guard fontsInUse(CairoFontLock());
    const cairo_matrix_t fontMatrix = ToCairo(fontToDevice);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    // Unhinted, so that positions scale smoothly with the zoom.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_scaled_font_t* scaled =
        cairo_scaled_font_create(state.font, &fontMatrix, &identity, options);
    cairo_font_options_destroy(options);

    cairo_glyph_t* glyphs = nullptr;
    int glyphCount = 0;
    std::vector<cairo_glyph_t> visible;
    if (cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS &&
        cairo_scaled_font_text_to_glyphs(scaled, 0, 0, text.data(), static_cast<int>(text.size()),
                                         &glyphs, &glyphCount, nullptr, nullptr,
                                         nullptr) == CAIRO_STATUS_SUCCESS) {
        // Character spacing is added glyph by glyph; glyphs that cannot reach the clip are
        // dropped here, so Cairo only sees positions near the visible area.
        const double reach = 2 * em;
        for (int i = 0; i < glyphCount; ++i) {
            cairo_glyph_t glyph = glyphs[i];
            glyph.x += origin.x + i * spacing.x;
            glyph.y += origin.y + i * spacing.y;
            const DorevoPoint at{glyph.x, glyph.y};
            if (IsFinite(at) && state.clip.Expanded(reach).Contains(at)) {
                visible.push_back(glyph);
            }
        }
        cairo_glyph_free(glyphs);
    }
    if (!visible.empty()) {
        if (state.textMode == TextDrawingMode::Fill && em <= kMaxCachedGlyphPixels) {
            impl.HandBackToCairo();
            cairo_set_scaled_font(impl.cr, scaled);
            impl.SetSource(state.fill);
            cairo_show_glyphs(impl.cr, visible.data(), static_cast<int>(visible.size()));
        } else {
            impl.ShowGlyphOutlines(visible, fontToDevice);
        }
    }
    cairo_scaled_font_destroy(scaled);
}

void CairoDorevoContext::DrawPDFPage(const PdfDocument& document, int pageNumber,
                                     const DorevoRect& rect) {
    Impl& impl = *impl_;
    PopplerPage* page = PdfAccess::Page(document, pageNumber);
    double pageWidth = 0;
    double pageHeight = 0;
    poppler_page_get_size(page, &pageWidth, &pageHeight);
    if (!(pageWidth > 0) || !(pageHeight > 0) || impl.state.clip.IsEmpty()) {
        return;
    }
    // Poppler draws the page in points from its top-left corner, Y down; the page's top goes to
    // the rectangle's top.
    const DorevoTransform pageToUser{rect.width / pageWidth,    0,      0,
                                     -rect.height / pageHeight, rect.x, rect.y + rect.height};
    const DorevoTransform pageToDevice = impl.state.toDevice.After(pageToUser);
    if (!pageToDevice.IsFinite() || !(pageToDevice.MinScale() > 0)) {
        return;
    }
    const std::vector<DorevoPoint> corners = {
        pageToDevice.Apply({0, 0}), pageToDevice.Apply({pageWidth, 0}),
        pageToDevice.Apply({pageWidth, pageHeight}), pageToDevice.Apply({0, pageHeight})};
    ClipPolygonToBox(impl.state.clip.Expanded(kFillMargin), corners, impl.clipped);
    if (impl.clipped.empty()) {
        return;
    }
    const GuardBox visibleBox = GuardBox::Bounding(impl.clipped).Intersection(impl.state.clip);
    if (visibleBox.IsEmpty()) {
        return;
    }
    impl.HandBackToCairo();
    cairo_t* cr = impl.cr;
    cairo_save(cr);
    cairo_new_path(cr);
    AddPolygon(cr, impl.clipped);
    cairo_clip(cr);

    double farthest = 0;
    for (const DorevoPoint& corner : corners) {
        farthest = std::max({farthest, std::abs(corner.x), std::abs(corner.y)});
    }
    if (farthest <= kPdfDirectLimit) {
        // The global alpha applies to the page as a whole, so a page drawn partly transparent is
        // composed first.
        const bool translucent = impl.state.alpha < 1;
        if (translucent) {
            cairo_push_group(cr);
        }
        const cairo_matrix_t matrix = ToCairo(pageToDevice);
        cairo_set_matrix(cr, &matrix);
        poppler_page_render(page, cr);
        cairo_identity_matrix(cr);
        if (translucent) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, impl.state.alpha);
        }
    } else {
        // Rendered straight, the page's content would lie beyond Cairo's fixed-point range. Render
        // the visible part at a resolution where the whole page fits the range, then scale it up.
        const double left = std::floor(visibleBox.minX);
        const double top = std::floor(visibleBox.minY);
        double span = 0;
        for (const DorevoPoint& corner : corners) {
            span = std::max({span, std::abs(corner.x - left), std::abs(corner.y - top)});
        }
        const double reduction = std::max(1.0, span / kPdfDirectLimit);
        const int width = static_cast<int>(std::ceil((visibleBox.maxX - left) / reduction)) + 1;
        const int height = static_cast<int>(std::ceil((visibleBox.maxY - top) / reduction)) + 1;
        NativeSurface rendered(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
        {
            CairoScope renderScope(rendered.surface);
            const DorevoTransform pageToRendered =
                DorevoTransform::Scaling(1 / reduction, 1 / reduction)
                    .After(DorevoTransform::Translation(-left, -top).After(pageToDevice));
            const cairo_matrix_t matrix = ToCairo(pageToRendered);
            cairo_set_matrix(renderScope.get(), &matrix);
            poppler_page_render(page, renderScope.get());
        }
        cairo_surface_flush(rendered.surface);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(rendered.surface);
        cairo_matrix_t deviceToRendered;
        cairo_matrix_init(&deviceToRendered, 1 / reduction, 0, 0, 1 / reduction, -left / reduction,
                          -top / reduction);
        cairo_pattern_set_matrix(pattern, &deviceToRendered);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
        cairo_set_source(cr, pattern);
        cairo_paint_with_alpha(cr, impl.state.alpha);
        cairo_pattern_destroy(pattern);
    }
    cairo_restore(cr);
}

void CairoDorevoContext::Flush() {
    impl_->HandBackToCairo();
    cairo_surface_flush(impl_->target);
    CheckCairo(cairo_status(impl_->cr), "drawing failed");
    impl_->surface.NotifyFlushed();
}

double CairoDorevoContext::TakeMeasuringSeconds() {
    return std::exchange(impl_->measuringSeconds, 0.0);
}

double CairoDorevoContext::MeasuringSeconds() const {
    return impl_->measuringSeconds;
}

void CairoDorevoContext::BeginRepeatedDrawing() {
    CoverageCache::OfThisThread().BeginPass();
}
