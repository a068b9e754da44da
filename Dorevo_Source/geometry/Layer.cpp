// Layers: settings, the strip index and its queries, webs and parts, whole-layer changes and
// the diagnostics.
#include "geometry/Layer.h"

#include "design/Design.h"
#include "geometry/BigRect.h"
#include "geometry/ConnectivityOps.h"
#include "geometry/DesignUnits.h"
#include "geometry/Diagnostics.h"
#include "geometry/Dimension.h"
#include "geometry/EditingOps.h"
#include "geometry/FloatVector.h"
#include "geometry/LayerPeg.h"
#include "geometry/ModestGrowth.h"
#include "geometry/OutputOps.h"
#include "geometry/PegOperation.h"
#include "geometry/PegWeb.h"
#include "geometry/PointerSet.h"
#include "geometry/QueryOps.h"
#include "geometry/SaveStream.h"
#include "geometry/TOpRoute.h"
#include "geometry/Token.h"
#include "geometry/Trace.h"
#include "geometry/TvError.h"
#include "geometry/WebPartition.h"
#include "geometry/WebReadOrder.h"
#include "output/DXF_File.h"
#include "output/GerberFile.h"
#include "output/PostscriptFile.h"
#include "parts/LabelStrokes.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "parts/PinPeg.h"
#include "platform/core/LStr255.h"
#include "view/BoardCanvas.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

constexpr int32_t kTwentyMils = 50800;
constexpr int32_t kTenMils = 25400;

// A web whose traces the neighbourhood checks pass over: copper pours are not obstacles.
bool IsFlood(const PegWeb* web) {
    return web != nullptr && web->Flood();
}

// A list entry that can still be placed: a trace with both end pegs.
bool HasBothEnds(const Trace* trace) {
    return trace != nullptr && trace->Peg1() != nullptr && trace->Peg2() != nullptr;
}

// The bounds of a trace, dots.
struct Bounds {
    int32_t minX;
    int32_t maxX;
    int32_t minY;
    int32_t maxY;
};

Bounds BoundsOf(const Trace& trace) {
    return {trace.MinX(), trace.MaxX(), trace.MinY(), trace.MaxY()};
}

// True when a trace with these bounds lies so far from a plain peg at (x, y) that
// LayerPeg::Interferes cannot hold: more than the needed distance away across x or y. The peg's
// clearance octagon reaches exactly that distance across each axis, its corners rounded outwards
// by less than a dot; two dots of margin keep the answer of Interferes itself for every trace
// passed over. Pads have outlines of their own and are always asked, and so is a distance of 0 or
// less, for which Interferes answers by its own rules.
bool OutOfReach(const LayerPeg& peg, int32_t x, int32_t y, const Trace& trace,
                const Bounds& bounds) {
    if (peg.MyPinPeg() != nullptr) {
        return false;
    }
    const double reach = peg.SpacingNeeded(trace.GetSpacing(), trace.GetWidth());
    if (!(reach > 0)) {
        return false;
    }
    const double margin = reach + 2;
    const double px = x;
    const double py = y;
    return bounds.minX - px >= margin || px - bounds.maxX >= margin || bounds.minY - py >= margin ||
           py - bounds.maxY >= margin;
}

// Two strictly crossing segments meet inside both their bounds.
bool Overlap(const Bounds& a, const Bounds& b) {
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

int32_t ClampToDots(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The stretch along a strip within `reach` dots of `c`, clipped to the dots there are.
AlongSpan Around(int32_t c, int64_t reach) {
    return {ClampToDots(int64_t{c} - reach), ClampToDots(int64_t{c} + reach)};
}

// The stretch of a trace's bounds along the strips of the axis it is listed in: Y along X
// strips, X along Y strips.
AlongSpan AlongOf(const Bounds& bounds, bool byX) {
    return byX ? AlongSpan{bounds.minY, bounds.maxY} : AlongSpan{bounds.minX, bounds.maxX};
}

// Beyond this reach a search reads whole strips: its window would cover every dot anyway.
constexpr double kFarReach = 4.5e9;

// How far from a pin pad's centre, across X or across Y, a trace may lie and still be found too
// near the pad by LayerPeg::Interferes, for every trace needing between `least` and `most` dots
// of clearance from it (LayerPeg::SpacingNeeded); -1 when the pad's outline gives no such bound.
//
// The bound holds for an outline that is a convex polygon: face normals turning once round,
// counter-clockwise, each step at most a third of a turn, every face through both its corners and
// no corner outside any face. Grown by a clearance of 0 or more, each face's line still touches
// the grown outline, and the grown corners (and the bare peg's corners the test may use instead)
// lie within R of the centre. From a point more than 2R away the directions in which it lies
// clear of the outline span more than a third of a turn, so it sees one run of faces, neither
// none nor all. A trace beyond the box of 2R then has both ends outside the grown outline and
// sees it from the same side, so its line cannot part the corners seen from one end the other
// way round from those seen from the other: Interferes answers no. Other outlines (a dot wide,
// turning back on themselves) get no bound, and their pads read whole strips.
class OutlineReach {
public:
    // Whether the outline is one the bound holds for.
    bool Bounded() const { return bounded_; }
    // The reach for clearances up to `most` dots; -1 when there is no bound.
    int64_t For(double most) const {
        if (!bounded_ || !(most >= 0)) {
            return -1;
        }
        double corners = 0;
        for (std::size_t corner = 0; corner < 8; ++corner) {
            corners =
                std::max({corners, vertex_[corner] + delta_[corner] * most, kBare[corner] * most});
        }
        const double reach = 2 * corners + 2 * kSlack;
        if (!(reach < kFarReach)) {
            return -1;
        }
        return static_cast<int64_t>(std::ceil(reach));
    }

    // What the bound needs of `shape`: whether it holds, and each corner's distance from the
    // centre and offset length.
    static OutlineReach Of(const PadType& shape) {
        OutlineReach reach;
        const auto& normals = shape.NormalTable();
        const auto& surfaces = shape.SurfaceTable();
        const auto& vertices = shape.VertexTable();
        const auto& deltas = shape.DeltaTable();
        double total = 0;
        for (std::size_t face = 0; face < 8; ++face) {
            const FloatVector& from = normals[face];
            const FloatVector& to = normals[(face + 1) % 8];
            double step = std::atan2(to.Y(), to.X()) - std::atan2(from.Y(), from.X());
            if (step < 0) {
                step += kTurn;
            }
            if (!(step > 1e-6) || !(step < kTurn / 3 - 1e-6)) {
                return reach;
            }
            total += step;
            for (std::size_t corner = 0; corner < 8; ++corner) {
                const double across = from.X() * vertices[corner].X() +
                                      from.Y() * vertices[corner].Y() - surfaces[face];
                const bool own = corner == face || corner == (face + 1) % 8;
                if (!(across < kSlack) || (own && !(across > -kSlack))) {
                    return reach;
                }
            }
            reach.vertex_[face] = std::hypot(vertices[face].X(), vertices[face].Y());
            reach.delta_[face] = std::hypot(deltas[face].X(), deltas[face].Y());
        }
        reach.bounded_ = std::abs(total - kTurn) < 1e-6;
        return reach;
    }

private:
    static constexpr double kTurn = 2 * 3.14159265358979323846;
    // Dots of slack in the polygon tests: corners are whole dots.
    static constexpr double kSlack = 2.0;
    // The lengths of the bare peg's corner offsets.
    static inline const std::array<double, 8> kBare = [] {
        std::array<double, 8> lengths{};
        for (std::size_t corner = 0; corner < 8; ++corner) {
            const FloatVector& bare = LayerPeg::defaultDeltaTable[corner];
            lengths[corner] = std::hypot(bare.X(), bare.Y());
        }
        return lengths;
    }();

    bool bounded_ = false;
    std::array<double, 8> vertex_{};
    std::array<double, 8> delta_{};
};

// The outline reach of a shape, remembered for the shapes met lately. A shape is known by its
// address and checked by its values, as a freed shape's address may come back for another; two
// shapes of the same values have the same outline.
const OutlineReach& OutlineReachOf(const PadType& shape) {
    struct Remembered {
        const PadType* shape = nullptr;
        char letter = 0;
        int width = 0;
        int height = 0;
        int spacing = 0;
        double rotation = 0;
        OutlineReach reach;
    };
    constexpr std::size_t kRemembered = 256;
    static thread_local std::array<Remembered, kRemembered> remembered;
    Remembered& slot =
        remembered[(reinterpret_cast<std::uintptr_t>(&shape) / alignof(PadType)) % kRemembered];
    if (slot.shape != &shape || slot.letter != shape.GetTypeDesignator() ||
        slot.width != shape.Width() || slot.height != shape.Height() ||
        slot.spacing != shape.Spacing() || !(slot.rotation == shape.Rotation())) {
        slot = {&shape,          shape.GetTypeDesignator(), shape.Width(),          shape.Height(),
                shape.Spacing(), shape.Rotation(),          OutlineReach::Of(shape)};
    }
    return slot.reach;
}

// The reach of a pin pad's outline (PadReach) for clearances from `least` to `most`.
int64_t PadReach(const PadType& shape, double least, double most) {
    if (!(least >= 0)) {
        return -1;
    }
    return OutlineReachOf(shape).For(most);
}

// Whether a pin pad at (x, y) with `shape` in force can find a trace with these bounds too near,
// needing `distance` dots from it: false only when the bounds lie beyond the pad's reach.
bool PadMayMeet(const PadType* shape, int64_t x, int64_t y, double distance, const Bounds& bounds) {
    if (shape == nullptr) {
        return true;
    }
    const int64_t reach = PadReach(*shape, distance, distance);
    return reach < 0 || !(bounds.minX - x > reach || x - bounds.maxX > reach ||
                          bounds.minY - y > reach || y - bounds.maxY > reach);
}

} // namespace

Layer::Layer(int id, Design& design)
    : design_(&design), id_(id), annularRing_(kTwentyMils), voidRing_(kTwentyMils),
      surroundWidth_(kTenMils), pegs_(kInitialStrips, kInitialStrips),
      traces_(kInitialStrips, kInitialStrips) {
    design.EnterLayer(*this);
}

Layer::~Layer() {
    // Webs that outlive the layer are listed nowhere.
    for (PegWeb* web : webs_) {
        web->listedOn_ = nullptr;
        web->SetInstalled(false);
    }
    design_->LeaveLayer(*this);
}

// ---- Settings ----

void Layer::SetPadColor(const RGBColor& color) {
    if (padColor_ == nullptr) {
        padColor_ = std::make_unique<RGBColor>();
    }
    *padColor_ = color;
}

// ---- Planes ----

void Layer::GetPlaneParameters(int32_t& annularRing, int32_t& voidRing,
                               int32_t& surroundWidth) const {
    annularRing = annularRing_;
    voidRing = voidRing_;
    surroundWidth = surroundWidth_;
}

void Layer::MakeSignalPlane(Signal* net, int32_t annularRing, int32_t voidRing,
                            int32_t surroundWidth) {
    plane_ = true;
    annularRing_ = annularRing;
    voidRing_ = voidRing;
    surroundWidth_ = surroundWidth;
    OpSignalPlane planePads(net);
    ForAllPegs(planePads);
}

void Layer::MakeNoSignalPlane() {
    plane_ = false;
    OpNoSignalPlane ordinaryPads;
    ForAllPegs(ordinaryPads);
}

void Layer::SetSignalPlane(bool plane) {
    plane_ = plane;
    OpSignalPlane planePads(nullptr);
    ForAllPegs(planePads);
}

// ---- Strip arithmetic ----

void Layer::ClipX(int& strip) const {
    strip = std::clamp(strip, 0, XStrips() - 1);
}

void Layer::ClipY(int& strip) const {
    strip = std::clamp(strip, 0, YStrips() - 1);
}

int Layer::StripX(int32_t x) const {
    return pegs_.X().StripOf(x);
}

int Layer::StripY(int32_t y) const {
    return pegs_.Y().StripOf(y);
}

void Layer::FindXRange(const Peg& point, int& low, int& high) const {
    const StripRange range = pegs_.X().NearStrips(point.X());
    low = range.low;
    high = range.high;
}

void Layer::FindYRange(const Peg& point, int& low, int& high) const {
    const StripRange range = pegs_.Y().NearStrips(point.Y());
    low = range.low;
    high = range.high;
}

int Layer::MinIndexX(int32_t c) const {
    return pegs_.X().MinIndex(c);
}

int Layer::MinIndexY(int32_t c) const {
    return pegs_.Y().MinIndex(c);
}

int Layer::MaxIndexX(int32_t c) const {
    return pegs_.X().MaxIndex(c);
}

int Layer::MaxIndexY(int32_t c) const {
    return pegs_.Y().MaxIndex(c);
}

bool Layer::ListedByX(const Trace& trace) const {
    const int spanX = StripX(trace.MaxX()) - StripX(trace.MinX());
    const int spanY = StripY(trace.MaxY()) - StripY(trace.MinY());
    return spanX <= spanY;
}

Layer::TraceAxis& Layer::AxisOf(const Trace& trace, StripRange& span) {
    const TraceAxis& axis = std::as_const(*this).AxisOf(trace, span);
    return const_cast<TraceAxis&>(axis);
}

const Layer::TraceAxis& Layer::AxisOf(const Trace& trace, StripRange& span) const {
    if (ListedByX(trace)) {
        span = traces_.X().Span(trace.MinX(), trace.MaxX());
        return traces_.X();
    }
    span = traces_.Y().Span(trace.MinY(), trace.MaxY());
    return traces_.Y();
}

void Layer::MakeStrips(int xStrips, int yStrips) {
    pegs_.Reset(xStrips, yStrips);
    traces_.Reset(xStrips, yStrips);
}

// ---- The strip lists ----

std::vector<LayerPeg*> Layer::PegListX(int strip) const {
    return pegs_.X().ObjectsIn(strip);
}

std::vector<LayerPeg*> Layer::PegListY(int strip) const {
    return pegs_.Y().ObjectsIn(strip);
}

std::vector<Trace*> Layer::TraceListX(int strip) const {
    return traces_.X().ObjectsIn(strip);
}

std::vector<Trace*> Layer::TraceListY(int strip) const {
    return traces_.Y().ObjectsIn(strip);
}

// ---- Planting ----

void Layer::PlantPeg(LayerPeg& peg, const PegPlace& place) {
    if (peg.IsPlanted()) {
        return;
    }
    const PegEntry entry{StripRef<LayerPeg>(&peg, peg.MyPinPeg() != nullptr), peg.X(), peg.Y()};
    pegs_.Reinsert(entry, peg.X(), peg.Y(), place.x);
    peg.SetPlanted(true);
    design_->SetDirty(true);
}

PegPlace Layer::UnplantPeg(LayerPeg& peg) {
    if (!peg.IsPlanted()) {
        return {};
    }
    pegs_.PrefetchKept(peg.X(), peg.Y());
    const PegPlace place = PlaceOf(peg);
    pegs_.Remove(&peg, peg.X(), peg.Y());
    peg.SetPlanted(false);
    design_->SetDirty(true);
    return place;
}

PegPlace Layer::PlaceOf(const LayerPeg& peg) const {
    if (!peg.IsPlanted()) {
        return {};
    }
    return {pegs_.PlaceOf(&peg, peg.X(), peg.Y())};
}

void Layer::PlantTrace(Trace& trace) {
    if (trace.Planted()) {
        return;
    }
    assert(HasBothEnds(&trace) && "a trace is planted with both ends");
    if (!HasBothEnds(&trace)) {
        return;
    }
    const Bounds bounds = BoundsOf(trace);
    const TraceEntry entry{&trace, bounds.minX, bounds.maxX, bounds.minY, bounds.maxY};
    StripRange span{};
    TraceAxis& axis = AxisOf(trace, span);
    const AlongSpan along = AlongOf(bounds, &axis == &traces_.X());
    // The trace's mark says it stands in no list: looking it up in each would read every entry
    // of its bins, for every trace planted, and a path of many points in one bin would read in
    // time growing with the square of its points.
    for (int strip = span.low; strip <= span.high; ++strip) {
        axis.Append(strip, entry, along);
    }
    trace.SetPlanted(true);
    design_->SetDirty(true);
}

void Layer::UnplantTrace(Trace& trace) {
    if (!trace.Planted()) {
        return;
    }
    assert(HasBothEnds(&trace) && "a planted trace keeps both ends");
    if (HasBothEnds(&trace)) {
        StripRange span{};
        TraceAxis& axis = AxisOf(trace, span);
        const AlongSpan along = AlongOf(BoundsOf(trace), &axis == &traces_.X());
        axis.PrefetchKept(span, along);
        for (int strip = span.low; strip <= span.high; ++strip) {
            [[maybe_unused]] const std::size_t removed = axis.Remove(strip, &trace, along);
            assert(removed > 0 && "a planted trace stands in every strip list of its span");
        }
    }
    trace.SetPlanted(false);
    design_->SetDirty(true);
}

bool Layer::IsPlanted(const LayerPeg& peg) const {
    // Only the bins where the peg stands are read, as planting and unplanting use them.
    return pegs_.Occurrences(&peg, peg.X(), peg.Y()) == 1;
}

bool Layer::IsPlanted(const Trace& trace) const {
    if (!HasBothEnds(&trace)) {
        return false;
    }
    StripRange span{};
    const TraceAxis& axis = AxisOf(trace, span);
    const AlongSpan along = AlongOf(BoundsOf(trace), &axis == &traces_.X());
    for (int strip = span.low; strip <= span.high; ++strip) {
        if (axis.Occurrences(strip, &trace, along) != 1) {
            return false;
        }
    }
    return true;
}

// ---- Neighbourhood queries ----

void Layer::ForAllNeighborPegs(const Peg& point, PegOperation& op) const {
    const StripRange xRange = pegs_.X().NearStrips(point.X());
    const std::size_t countX = pegs_.X().CountOver(xRange);
    if (countX == 0) {
        return;
    }
    const StripRange yRange = pegs_.Y().NearStrips(point.Y());
    const std::size_t countY = pegs_.Y().CountOver(yRange);
    if (countY == 0) {
        return;
    }
    // Walk the axis holding fewer pegs near the point; the other coordinate is then filtered to
    // less than one strip away, so only the bins of that window along the strips are read. The
    // loop is written out: this is the hottest search of the program, and a walk handed a
    // visiting lambda measured slower.
    const bool walkX = countY > countX;
    const StripAxis<PegEntry>& axis = walkX ? pegs_.X() : pegs_.Y();
    const StripRange range = walkX ? xRange : yRange;
    const StripRange bins = axis.Bins(Around(walkX ? point.Y() : point.X(), kStripWidth - 1));
    axis.Prefetch(range, bins);
    // A copy of the entries: a visitor that edits the copper leaves this walk reading no freed
    // storage.
    std::vector<PegEntry> list;
    for (int strip = range.low; strip <= range.high; ++strip) {
        list.clear();
        axis.EntriesNear(strip, bins, list);
        for (const PegEntry& entry : list) {
            const int64_t across =
                walkX ? int64_t{entry.y} - point.Y() : int64_t{entry.x} - point.X();
            if (std::llabs(across) >= kStripWidth) {
                continue;
            }
            op.Op(*entry.object, nullptr);
            if (op.Break()) {
                return;
            }
        }
    }
}

void Layer::ForPegsOutward(const Peg& point, OutwardPegOperation& op) const {
    if (pegs_.Empty()) {
        return;
    }
    const int64_t x = point.X();
    const int64_t y = point.Y();
    // The half-sides of the squares double from half a strip. The first square whose search
    // reads every list of the index visits every peg left, those beyond the board's last strips
    // too, so that no square reads the whole index twice.
    int64_t visited = -1;
    for (int64_t half = kHalfStrip;; half *= 2) {
        const StripRange xRange = pegs_.X().Span(ClampToDots(x - half), ClampToDots(x + half));
        const StripRange yRange = pegs_.Y().Span(ClampToDots(y - half), ClampToDots(y + half));
        const auto walk = pegs_.Fewer(xRange, yRange);
        const StripRange bins = walk.axis.Bins(Around(walk.byX ? point.Y() : point.X(), half));
        const bool everything = (walk.range.low == 0 && walk.range.high == walk.axis.Count() - 1 &&
                                 bins.low == 0 && bins.high == walk.axis.BinCount() - 1) ||
                                half > int64_t{std::numeric_limits<uint32_t>::max()};
        walk.axis.Prefetch(walk.range, bins);
        std::vector<PegEntry> list;
        for (int strip = walk.range.low; strip <= walk.range.high; ++strip) {
            list.clear();
            walk.axis.EntriesNear(strip, bins, list);
            for (const PegEntry& entry : list) {
                const int64_t away = std::max(std::llabs(entry.x - x), std::llabs(entry.y - y));
                if (away <= visited || (away > half && !everything)) {
                    continue;
                }
                op.Op(*entry.object, nullptr);
            }
        }
        visited = half;
        const double reach = op.Reach();
        if (everything || (reach >= 0 && reach <= static_cast<double>(half))) {
            return;
        }
    }
}

int64_t Layer::NearestTraceBound(const Peg& point, StripRange xStrips, StripRange yStrips) const {
    const TraceAxis& byX = traces_.X();
    const TraceAxis& byY = traces_.Y();
    std::vector<TraceEntry> list;
    // A window of the strips along them, widened fourfold until it holds a trace or covers them.
    for (int64_t window = kStripWidth;; window *= 4) {
        const StripRange xBins = byX.Bins(Around(point.Y(), window));
        const StripRange yBins = byY.Bins(Around(point.X(), window));
        byX.Prefetch(xStrips, xBins);
        byY.Prefetch(yStrips, yBins);
        double nearest = -1;
        // A trace lies within its bounds, so no point of it is farther than the bounds' farthest
        // corner: that distance bounds the nearest, read from the entry alone.
        auto measure = [&](const TraceAxis& axis, StripRange strips, StripRange bins) {
            const double px = point.X();
            const double py = point.Y();
            for (int strip = strips.low; strip <= strips.high; ++strip) {
                list.clear();
                axis.EntriesNear(strip, bins, list);
                for (const TraceEntry& entry : list) {
                    const double dx =
                        std::max(std::abs(px - entry.minX), std::abs(px - entry.maxX));
                    const double dy =
                        std::max(std::abs(py - entry.minY), std::abs(py - entry.maxY));
                    const double farthest = std::hypot(dx, dy);
                    if ((nearest < 0 || farthest < nearest) && HasBothEnds(entry.object)) {
                        nearest = farthest;
                    }
                }
            }
        };
        measure(byX, xStrips, xBins);
        measure(byY, yStrips, yBins);
        if (nearest >= 0 && nearest < kFarReach) {
            return static_cast<int64_t>(std::ceil(nearest)) + 2;
        }
        const bool whole = xBins.low == 0 && xBins.high == byX.BinCount() - 1 && yBins.low == 0 &&
                           yBins.high == byY.BinCount() - 1;
        if (whole) {
            return nearest >= 0 ? std::numeric_limits<int32_t>::max() : -1;
        }
    }
}

void Layer::ForAllNeighborTraces(const Peg& point, TraceOperation& op) {
    TraceAxis& byX = traces_.X();
    TraceAxis& byY = traces_.Y();
    const StripRange xStrips = byX.NearStrips(point.X());
    const StripRange yStrips = byY.NearStrips(point.Y());
    // No trace of the strips lies nearer than the bound: a trace beyond it along the strips is
    // farther from the point than the nearest, and lies wholly outside the bins the walk reads.
    const int64_t reach = NearestTraceBound(point, xStrips, yStrips);
    if (reach < 0) {
        return;
    }
    auto walk = [&op](TraceAxis& axis, StripRange range, StripRange bins, bool listedByX) {
        std::vector<TraceEntry> list;
        std::vector<TraceEntry> stale;
        for (int strip = range.low; strip <= range.high; ++strip) {
            list.clear();
            stale.clear();
            axis.EntriesNear(strip, bins, list);
            for (const TraceEntry& entry : list) {
                Trace* trace = entry.object;
                if (!HasBothEnds(trace)) {
                    stale.push_back(entry);
                    continue;
                }
                op.Op(*trace);
            }
            for (const TraceEntry& entry : stale) {
                const Bounds bounds{entry.minX, entry.maxX, entry.minY, entry.maxY};
                axis.Remove(strip, entry.object, AlongOf(bounds, listedByX));
            }
        }
    };
    const StripRange xBins = byX.Bins(Around(point.Y(), reach));
    const StripRange yBins = byY.Bins(Around(point.X(), reach));
    byX.Prefetch(xStrips, xBins);
    byY.Prefetch(yStrips, yBins);
    walk(byX, xStrips, xBins, true);
    walk(byY, yStrips, yBins, false);
}

Trace* Layer::FirstInterTrace(const LayerPeg& peg, const PegWeb* web) const {
    if (web == nullptr) {
        web = peg.GetLayerWeb();
    }
    // A plain peg is asked only about traces within the spacing it needs from them (OutOfReach),
    // which lies between what it needs from the narrowest, least spaced and the widest, most
    // spaced trace there has been: the search reads only the bins within the largest of these
    // along the strips, and passes over entries beyond it across them without reading their
    // traces. A pad is asked only about traces within the reach of its outline (PadReach) for
    // that largest spacing. A peg that may need no distance at all, or a pad whose outline gives
    // no bound, is asked about every trace of its strips.
    int64_t reach = -1;
    const Trace::SizeRange& widths = Trace::Widths();
    const Trace::SizeRange& spacings = Trace::Spacings();
    if (widths.smallest <= widths.largest) {
        const double least = peg.SpacingNeeded(spacings.smallest, widths.smallest);
        const double most = peg.SpacingNeeded(spacings.largest, widths.largest);
        if (const PinPeg* pad = peg.MyPinPeg()) {
            const PadType* shape = pad->padType();
            if (shape != nullptr && most < kFarReach) {
                reach = PadReach(*shape, least, most);
            }
        } else if (least > 0 && most < kFarReach) {
            reach = static_cast<int64_t>(std::ceil(most + 2));
        }
    }
    const int64_t x = peg.X();
    const int64_t y = peg.Y();
    auto interferes = [&peg, web, reach, x, y](const TraceEntry& entry) {
        if (reach >= 0 && (entry.minX - x > reach || x - entry.maxX > reach ||
                           entry.minY - y > reach || y - entry.maxY > reach)) {
            return false;
        }
        const Trace* trace = entry.object;
        const Bounds bounds{entry.minX, entry.maxX, entry.minY, entry.maxY};
        if (OutOfReach(peg, peg.X(), peg.Y(), *trace, bounds) || !HasBothEnds(trace)) {
            return false;
        }
        const PegWeb* traceWeb = trace->Peg1()->GetLayerWeb();
        return traceWeb != web && !IsFlood(traceWeb) && peg.Interferes(*trace);
    };
    const TraceAxis& byX = traces_.X();
    const TraceAxis& byY = traces_.Y();
    const StripRange xBins =
        reach >= 0 ? byX.Bins(Around(peg.Y(), reach)) : StripRange{0, byX.BinCount() - 1};
    const StripRange yBins =
        reach >= 0 ? byY.Bins(Around(peg.X(), reach)) : StripRange{0, byY.BinCount() - 1};
    const StripRange xStrips = byX.NearStrips(peg.X());
    const StripRange yStrips = byY.NearStrips(peg.Y());
    byX.Prefetch(xStrips, xBins);
    byY.Prefetch(yStrips, yBins);
    if (Trace* found = byX.FirstMatch(xStrips, xBins, interferes)) {
        return found;
    }
    return byY.FirstMatch(yStrips, yBins, interferes);
}

Trace* Layer::FirstCrossingTrace(const Trace& trace, const PegWeb* web) const {
    if (!HasBothEnds(&trace)) {
        return nullptr;
    }
    if (web == nullptr) {
        web = trace.Peg1()->GetLayerWeb();
    }
    const Bounds bounds = BoundsOf(trace);
    auto crosses = [&trace, &bounds, web](const TraceEntry& entry) {
        const Trace* other = entry.object;
        if (!Overlap(bounds, Bounds{entry.minX, entry.maxX, entry.minY, entry.maxY}) ||
            !HasBothEnds(other)) {
            return false;
        }
        const PegWeb* otherWeb = other->Peg1()->GetLayerWeb();
        return otherWeb != web && !IsFlood(otherWeb) && trace.Crosses(*other);
    };
    // Only traces whose bounds overlap are asked: the search reads the bins of the trace's own
    // stretch along the strips.
    const TraceAxis& byX = traces_.X();
    const TraceAxis& byY = traces_.Y();
    const StripRange xStrips = byX.Span(bounds.minX, bounds.maxX);
    const StripRange yStrips = byY.Span(bounds.minY, bounds.maxY);
    const StripRange xBins = byX.Bins(AlongOf(bounds, true));
    const StripRange yBins = byY.Bins(AlongOf(bounds, false));
    byX.Prefetch(xStrips, xBins);
    byY.Prefetch(yStrips, yBins);
    if (Trace* found = byX.FirstMatch(xStrips, xBins, crosses)) {
        return found;
    }
    return byY.FirstMatch(yStrips, yBins, crosses);
}

LayerPeg* Layer::FirstInterPeg(const Trace& trace, const PegWeb* web) const {
    if (!HasBothEnds(&trace)) {
        return nullptr;
    }
    if (web == nullptr) {
        web = trace.Peg1()->GetLayerWeb();
    }
    const Bounds bounds = BoundsOf(trace);
    const StripRange xRange{MinIndexX(bounds.minX), MaxIndexX(bounds.maxX)};
    const std::size_t countX = pegs_.X().CountOver(xRange);
    if (countX == 0) {
        return nullptr;
    }
    const StripRange yRange{MinIndexY(bounds.minY), MaxIndexY(bounds.maxY)};
    const std::size_t countY = pegs_.Y().CountOver(yRange);
    if (countY == 0) {
        return nullptr;
    }
    const bool walkY = countY <= countX;
    const StripAxis<PegEntry>& axis = walkY ? pegs_.Y() : pegs_.X();
    const StripRange range = walkY ? yRange : xRange;
    // The bins along a strip are the strips of the other axis: only those in range are read.
    const StripRange bins = walkY ? xRange : yRange;
    axis.Prefetch(range, bins);
    // A plain peg needs from this trace (LayerPeg::SpacingNeeded) no more than it would with the
    // widest and most spaced traces there have been on it, and no less than this trace's own
    // spacing (when positive) and half width, which is above 0 for a trace of any size: then
    // OutOfReach asks for the distance, and a plain peg's entry beyond the most the peg can need
    // is passed over from the entry alone, as OutOfReach would pass the peg over. Only the pegs
    // left are read: the pin pads and the plain pegs near the trace.
    const double spacing = trace.GetSpacing();
    const double width = trace.GetWidth();
    double plainMargin = -1;
    if (std::max(0.0, spacing) + width * 0.5 > 0) {
        const double widest = std::max(0.0, static_cast<double>(Trace::Widths().largest));
        const double mostSpaced = std::max(0.0, static_cast<double>(Trace::Spacings().largest));
        plainMargin = std::max(mostSpaced, spacing) + (widest + width) * 0.5 + 2;
    }
    auto plainOutOfReach = [&bounds, plainMargin](const PegEntry& entry) {
        if (entry.object.Flag() || !(plainMargin > 0)) {
            return false;
        }
        const double px = entry.x;
        const double py = entry.y;
        return bounds.minX - px >= plainMargin || px - bounds.maxX >= plainMargin ||
               bounds.minY - py >= plainMargin || py - bounds.maxY >= plainMargin;
    };
    std::vector<PegEntry> list;
    for (int strip = range.low; strip <= range.high; ++strip) {
        list.clear();
        axis.EntriesNear(strip, bins, list);
        for (const PegEntry& entry : list) {
            const int across = walkY ? StripX(entry.x) : StripY(entry.y);
            const bool inRange = walkY ? (xRange.low <= across && across <= xRange.high)
                                       : (yRange.low <= across && across <= yRange.high);
            if (!inRange || plainOutOfReach(entry)) {
                continue;
            }
            LayerPeg* peg = entry.object;
            if (OutOfReach(*peg, entry.x, entry.y, trace, bounds)) {
                continue;
            }
            if (const PinPeg* pad = peg->MyPinPeg();
                pad != nullptr &&
                !PadMayMeet(pad->padType(), entry.x, entry.y,
                            peg->SpacingNeeded(trace.GetSpacing(), trace.GetWidth()), bounds)) {
                continue;
            }
            const PegWeb* pegWeb = peg->GetLayerWeb();
            if (pegWeb != web && !IsFlood(pegWeb) && peg->Interferes(trace)) {
                return peg;
            }
        }
    }
    return nullptr;
}

LayerPeg* Layer::IndexedPegAt(const Peg& point, int index, int subDesign) const {
    if (index >= 1) {
        OpIndexedPeg finder(point, index, nullptr);
        ForAllNeighborPegs(point, finder);
        return finder.ThisPeg();
    }
    OpGatherPegsAt gather(point, subDesign);
    ForAllNeighborPegs(point, gather);
    std::vector<LayerPeg*> pegs = gather.PegVector();
    // Pegs that LayerPegsComp cannot order carry the same copper: the stable sort keeps them in
    // walk order, and either of them serves the reference.
    std::stable_sort(pegs.begin(), pegs.end(), LayerPegsComp);
    const auto rank = static_cast<uint64_t>(-int64_t{index});
    return rank < pegs.size() ? pegs[rank] : nullptr;
}

void Layer::GatherNearbyPegs(std::list<Pin*>& pins, const Peg& point, int32_t radius,
                             const SuperWeb* signalWeb) const {
    const int64_t left = int64_t{point.X()} - radius;
    const int64_t right = int64_t{point.X()} + radius;
    const int64_t bottom = int64_t{point.Y()} - radius;
    const int64_t top = int64_t{point.Y()} + radius;
    const StripRange xRange{MinIndexX(ClampToDots(left)), MaxIndexX(ClampToDots(right))};
    const StripRange yRange{MinIndexY(ClampToDots(bottom)), MaxIndexY(ClampToDots(top))};
    const auto walk = pegs_.Fewer(xRange, yRange);
    const StripRange bins =
        walk.axis.Bins(walk.byX ? AlongSpan{ClampToDots(bottom), ClampToDots(top)}
                                : AlongSpan{ClampToDots(left), ClampToDots(right)});
    std::vector<PegEntry> list;
    for (int strip = walk.range.low; strip <= walk.range.high; ++strip) {
        list.clear();
        walk.axis.EntriesNear(strip, bins, list);
        for (const PegEntry& entry : list) {
            if (entry.x < left || entry.x > right || entry.y < bottom || entry.y > top) {
                continue;
            }
            const LayerPeg* peg = entry.object;
            if (peg->GetSignalWeb() == signalWeb) {
                continue;
            }
            if (Pin* pin = peg->MyPin()) {
                pins.push_back(pin);
            }
        }
    }
}

// ---- Webs and parts ----

void Layer::InstallWeb(PegWeb& web) {
    if (web.Installed()) {
        return;
    }
    webs_.PushBack(web);
    web.listKey_ = NextWebKey();
    web.listedOn_ = this;
    web.SetInstalled(true);
}

void Layer::UnInstallWeb(PegWeb& web) {
    if (!web.Installed()) {
        return;
    }
    if (web.listedOn_ == this) {
        webs_.Erase(web);
        web.listedOn_ = nullptr;
    }
    web.SetInstalled(false);
}

std::size_t Layer::WebPlace(const PegWeb& web) const {
    if (web.listedOn_ != this) {
        return kNotListed;
    }
    std::size_t place = 0;
    for (const PegWeb* listed = webs_.front(); listed != &web; listed = listed->listNext_) {
        ++place;
    }
    return place;
}

void Layer::MoveWebTo(PegWeb& web, std::size_t place) {
    if (web.listedOn_ != this) {
        return;
    }
    webs_.Erase(web);
    auto before =
        std::next(webs_.begin(), static_cast<std::ptrdiff_t>(std::min(place, webs_.size())));
    // A key between its new neighbours' keeps the keys growing along the list.
    if (before == webs_.end()) {
        web.listKey_ = NextWebKey();
    } else {
        const std::size_t next = (*before)->listKey_;
        const std::size_t previous = before == webs_.begin() ? 0 : (*std::prev(before))->listKey_;
        web.listKey_ = previous + (next - previous) / 2;
    }
    webs_.InsertBefore(*before, web);
}

std::size_t Layer::WebKey(const PegWeb& web) const {
    return web.listedOn_ == this ? web.listKey_ : kNotListed;
}

void Layer::MoveWebToKey(PegWeb& web, std::size_t key) {
    if (web.listedOn_ != this) {
        return;
    }
    webs_.Erase(web);
    // Moving back is part of an undo: a walk from the end, where the webs it moved stand.
    auto before = webs_.end();
    while (before != webs_.begin() && (*std::prev(before))->listKey_ > key) {
        --before;
    }
    webs_.InsertBefore(*before, web);
    web.listKey_ = key;
}

void Layer::MoveWebToEnd(PegWeb& web) {
    if (web.listedOn_ != this) {
        return;
    }
    webs_.Erase(web);
    webs_.PushBack(web);
    web.listKey_ = NextWebKey();
}

void Layer::InsertWebs(std::list<PegWeb*>& webs) {
    for (PegWeb* web : webs) {
        InstallWeb(*web);
        web->Plant();
    }
}

void Layer::ExtractAllWebs(std::list<PegWeb*>& out) {
    for (PegWeb* web : webs_) {
        web->Unplant();
        web->SetInstalled(false);
        web->listedOn_ = nullptr;
        out.push_back(web);
    }
    webs_.Clear();
}

void Layer::InstallPart(Part& part) {
    AppendModestly(parts_, part);
}

void Layer::TrimParts() {
    TrimSpare(parts_);
}

void Layer::UnInstallPart(Part& part) {
    std::erase_if(parts_, [&part](const PartPtr& held) { return held.Raw() == &part; });
}

void Layer::ReIndex(int id) {
    id_ = id;
    for (PegWeb* web : webs_) {
        web->MyLayerReference().SetLayerID(id);
    }
}

void Layer::ForAllPegs(PegOperation& op) {
    for (PegWeb* web : webs_) {
        web->ForAllPegs(op);
    }
}

std::vector<PegWeb*> Layer::WebsAsRead() const {
    if (const WebReadOrder* fixed = design_->FixedWebOrder()) {
        return fixed->For(*this);
    }
    return WebReadOrder(*design_).For(*this);
}

void Layer::ForAllPegsAsWritten(PegOperation& op) {
    for (PegWeb* web : WebsAsRead()) {
        web->ForAllPegs(op, web->WrittenStart());
    }
}

void Layer::FindLoops(std::list<PegWeb*>& loops) const {
    for (PegWeb* web : webs_) {
        OpWebStat stat;
        web->ForAllPegs(stat);
        if (stat.Closed()) {
            loops.push_back(web);
        }
    }
}

void Layer::SelectPegWebs(std::list<PegWeb*>& selection, const BigRect& area, CTavrinView& view) {
    for (PegWeb* web : webs_) {
        if (!web->Freehand() || !web->InArea(area)) {
            continue;
        }
        auto found = std::find(selection.begin(), selection.end(), web);
        if (found == selection.end()) {
            selection.push_back(web);
            web->MarkSelected(true);
        } else {
            selection.erase(found);
            web->MarkSelected(false);
        }
        web->Draw(view);
    }
}

void Layer::MakeMoatWithin(PegWeb& outline, int32_t width, int32_t spacing, Part& part) {
    // The contours made here become webs themselves; only the webs there were to begin with are
    // given contours.
    const std::vector<PegWeb*> webs(webs_.begin(), webs_.end());
    for (PegWeb* web : webs) {
        web->MakeMoatWithin(outline, width, spacing, part);
    }
}

bool Layer::HasTraces() const {
    return !traces_.Empty();
}

// ---- Whole-layer changes ----

void Layer::TakeAllListed(std::vector<LayerPeg*>& pegs, std::vector<Trace*>& traces) {
    PointerSet<LayerPeg> pegsSeen;
    PointerSet<Trace> tracesSeen;
    // One buffer for every strip's entries; a strip that lists nothing is passed over (a board
    // mostly bare, or a layer never drawn on, costs a look at each strip's count).
    std::vector<PegEntry> pegEntries;
    for (const StripAxis<PegEntry>* axis : {&pegs_.X(), &pegs_.Y()}) {
        for (int strip = 0; strip < axis->Count(); ++strip) {
            if (axis->Size(strip) == 0) {
                continue;
            }
            pegEntries.clear();
            axis->EntriesNear(strip, {0, axis->BinCount() - 1}, pegEntries);
            for (const PegEntry& entry : pegEntries) {
                if (entry.object != nullptr && pegsSeen.Insert(entry.object)) {
                    entry.object->SetPlanted(false);
                    pegs.push_back(entry.object);
                }
            }
        }
    }
    std::vector<TraceEntry> traceEntries;
    for (const TraceAxis* axis : {&traces_.X(), &traces_.Y()}) {
        for (int strip = 0; strip < axis->Count(); ++strip) {
            if (axis->Size(strip) == 0) {
                continue;
            }
            traceEntries.clear();
            axis->EntriesNear(strip, {0, axis->BinCount() - 1}, traceEntries);
            for (const TraceEntry& entry : traceEntries) {
                Trace* trace = entry.object;
                if (trace != nullptr && tracesSeen.Insert(trace)) {
                    trace->SetPlanted(false);
                    // An entry that lost an end cannot be placed again: it is dropped.
                    if (HasBothEnds(trace)) {
                        traces.push_back(trace);
                    }
                }
            }
        }
    }
    MakeStrips(XStrips(), YStrips());
}

void Layer::UnlistAll() {
    // Unordered, and an object listed in several strips or bins is met once for each: clearing
    // its flag again does no harm, and no set of the objects met is needed. A strip that lists
    // nothing is passed over. The pegs' X lists hold every listed peg: their Y axis only reads
    // the same lists across, in a merge that would meet each peg a second time.
    const auto& pegsByX = pegs_.X();
    for (int strip = 0; strip < pegsByX.Count(); ++strip) {
        if (pegsByX.Size(strip) == 0) {
            continue;
        }
        pegsByX.VisitNear(strip, {0, pegsByX.BinCount() - 1}, [](const PegEntry& entry) {
            if (entry.object != nullptr) {
                entry.object->SetPlanted(false);
            }
        });
    }
    for (const TraceAxis* axis : {&traces_.X(), &traces_.Y()}) {
        for (int strip = 0; strip < axis->Count(); ++strip) {
            if (axis->Size(strip) == 0) {
                continue;
            }
            axis->VisitNear(strip, {0, axis->BinCount() - 1}, [](const TraceEntry& entry) {
                if (entry.object != nullptr) {
                    entry.object->SetPlanted(false);
                }
            });
        }
    }
    MakeStrips(XStrips(), YStrips());
}

void Layer::Resize(int32_t width, int32_t height) {
    for (PegWeb* web : webs_) {
        web->Unplant();
    }
    // Copper listed outside the installed webs (planted while a web is being built or read)
    // would otherwise stay flagged planted but vanish from the new arrays.
    std::vector<LayerPeg*> strayPegs;
    std::vector<Trace*> strayTraces;
    // An empty index (a new design sized by its first View block) has nothing to give back.
    if (!pegs_.Empty() || !traces_.Empty()) {
        TakeAllListed(strayPegs, strayTraces);
    }
    // A width at or below minus one strip would give no strip at all.
    MakeStrips(std::max(1, width / kStripWidth + 1), std::max(1, height / kStripWidth + 1));
    for (PegWeb* web : webs_) {
        web->Plant();
    }
    for (LayerPeg* peg : strayPegs) {
        PlantPeg(*peg);
    }
    for (Trace* trace : strayTraces) {
        PlantTrace(*trace);
    }
}

void Layer::DeleteLayer(Design& design) {
    OpGather gather;
    const std::vector<PegWeb*> webs(webs_.begin(), webs_.end());
    for (PegWeb* web : webs) {
        web->ForAllPegs(gather);
    }
    for (PegWeb* web : webs) {
        design.RemovePegWeb(web);
        delete web;
    }
    // The webs are gone whatever layer their references named.
    webs_.Clear();
    // Everything leaves the index while both ends of every trace are still alive; only then are
    // the pegs and traces freed.
    for (Trace* trace : gather.Traces()) {
        UnplantTrace(*trace);
    }
    for (LayerPeg* peg : gather.Pegs()) {
        UnplantPeg(*peg);
        peg->SetLayerWeb(nullptr);
        peg->SetSignalWeb(nullptr);
    }
    for (LayerPeg* peg : gather.Pegs()) {
        delete peg;
    }
    for (Trace* trace : gather.Traces()) {
        delete trace;
    }
}

void Layer::DumpAllTraces() {
    // The webs are found first, from their roots the index lists, each once: the index's arrays
    // let the pegs and webs ahead load while one is read, where the list's links wait for one web
    // after the other. A listed web whose root is not listed here leaves the count short, and
    // then the list's own array is read.
    std::vector<PegWeb*> webs;
    webs.reserve(webs_.size());
    const auto& pegsByX = pegs_.X();
    for (int strip = 0; strip < pegsByX.Count(); ++strip) {
        if (pegsByX.Size(strip) == 0) {
            continue;
        }
        pegsByX.VisitNear(strip, {0, pegsByX.BinCount() - 1}, [&](const PegEntry& entry) {
            LayerPeg* peg = entry.object;
            PegWeb* web = peg != nullptr ? peg->GetLayerWeb() : nullptr;
            if (web != nullptr && web->FirstPeg() == peg && web->listedOn_ == this) {
                webs.push_back(web);
            }
        });
    }
    if (webs.size() != webs_.size()) {
        webs = webs_.InOrder();
    }
    // Everything leaves the strip index at once: the copper of part webs stays alive with its
    // parts but no longer stands on this layer, and the free copper deleted below need not be
    // taken out of its strips one peg at a time (a search through the strip's population).
    UnlistAll();
    // Only the freehand webs are walked and freed: a part's web goes with its part. The part link
    // alone tells them apart (LinkedToPart: a part frees its webs before it is destroyed, so no
    // listed web names a destroyed part), without reaching each web's part. Pin pads outlive the
    // webs freed here (their pins own them): they must not keep a pointer to a freed web.
    std::vector<LayerPeg*> pinPads;
    // How far ahead a walk over an array asks for the objects it will read: most webs take
    // only a few steps, so the loads asked for need that many webs to arrive.
    constexpr std::size_t kAhead = 16;
    {
        // Nothing of the layer stands in its index any more: the dump need not search it.
        OpDump dump(nullptr, false);
        for (std::size_t at = 0; at < webs.size(); ++at) {
            if (at + 2 * kAhead < webs.size()) {
                __builtin_prefetch(webs[at + 2 * kAhead]);
            }
            if (at + kAhead < webs.size()) {
                __builtin_prefetch(webs[at + kAhead]->FirstPeg());
            }
            PegWeb* web = webs[at];
            if (web->LinkedToPart()) {
                continue;
            }
            // Most webs of a board are a pin pad that no copper joins: the pad is all the walk
            // would meet, and its pin keeps it. It forgets its web here, while both are at hand.
            LayerPeg* root = web->FirstPeg();
            if (root != nullptr && root->isolated() && root->MyPinPeg() != nullptr &&
                root->MyPin() != nullptr) {
                if (root->GetLayerWeb() == web) {
                    root->SetLayerWeb(nullptr);
                } else {
                    pinPads.push_back(root);
                }
                continue;
            }
            web->ForAllPegs(dump);
        }
        pinPads.insert(pinPads.end(), dump.PinPads().begin(), dump.PinPads().end());
    }
    for (std::size_t at = 0; at < pinPads.size(); ++at) {
        if (at + kAhead < pinPads.size()) {
            __builtin_prefetch(pinPads[at + kAhead]);
        }
        LayerPeg* pad = pinPads[at];
        const PegWeb* web = pad->GetLayerWeb();
        if (web != nullptr && web->listedOn_ == this && !web->LinkedToPart()) {
            pad->SetLayerWeb(nullptr);
        }
    }
    // The list is emptied at once (it is linked through the webs, which leave it before any is
    // freed), not web by web, from the webs found above.
    webs_.ClearEach(webs, [](PegWeb& web) {
        web.SetInstalled(false);
        web.listedOn_ = nullptr;
        if (!web.LinkedToPart()) {
            web.SetPeg(nullptr);
            delete &web;
        }
    });
}

// ---- Drawing and output ----

void Layer::Draw(CTavrinView& view) {
    if (Visible()) {
        Redraw redraw = RedrawFor(view);
        Draw(view, redraw);
    }
}

bool Layer::DrawsIn(const CTavrinView& view, bool withHoles) const {
    return Visible() || (withHoles && CanvasOf(view).ShowHoles());
}

namespace {

// Whether a label the view draws as system text may show: what the view leaves out of drawing
// the label is left out here, and a label of no size or text draws nothing.
bool LabelMayShow(const CTavrinView& view, const NameData& label, const std::string& text) {
    if (label.Size() <= 0 || text.empty()) {
        return false;
    }
    const int64_t extent = int64_t{label.Size()} * static_cast<int64_t>(text.size());
    const Peg& at = label.Position();
    return !CanvasOf(view).LeavesOut(at.X() - extent, at.Y() - extent, at.X() + extent,
                                     at.Y() + extent);
}

} // namespace

Layer::Redraw Layer::RedrawFor(const CTavrinView& view, WebPartition::Walking walking) const {
    Redraw redraw{WebPartition(*this, view, defaultSpacing_, walking), {}};
    const BoardCanvas& canvas = CanvasOf(view);
    for (const PartPtr& held : parts_) {
        Part* part = held.Live();
        // Labels drawn as strokes are left to the drawing.
        if (part != nullptr && (canvas.VectorText() ||
                                LabelMayShow(view, part->MyNameData(), std::string(part->Name())) ||
                                LabelMayShow(view, part->MyValueData(), part->Value()))) {
            redraw.labelled.push_back(part);
        }
    }
    return redraw;
}

void Layer::DrawWithHoles(CTavrinView& view, Redraw& redraw) {
    Draw(view, redraw);
    DrawPartitionHoles(view, redraw.webs);
}

void Layer::Draw(CTavrinView& view, Redraw& redraw) {
    if (!Visible()) {
        return;
    }
    WebPartition& partition = redraw.webs;
    BoardCanvas& canvas = CanvasOf(view);
    // The layer's own pad colour stands in for the view's while the layer is drawn.
    struct GiveBackPadColor {
        BoardCanvas& canvas;
        RGBColor color;
        ~GiveBackPadColor() { canvas.SetPadFillColor(color); }
    } giveBack{canvas, canvas.PadFillColor()};
    if (padColor_ != nullptr) {
        canvas.SetPadFillColor(*padColor_);
    }
    canvas.SetStrokeColor(pathColor_);
    canvas.SetFillColor(pathColor_);

    const bool fullWidth = canvas.IsFullWidth();
    if (plane_ && canvas.AllowsPlaneInversion() && fullWidth) {
        {
            StSaveContext saved(view);
            canvas.SetFloodColor(pathColor_);
            canvas.DrawFlood();
        }
        // An inverted plane is the flood; what is drawn on it is cut out of it, in the background
        // colour. Were the path colour back in force here, traces would show as copper on the
        // flood until some pad happened to set the background colour (as pads do by themselves).
        canvas.SetForegroundToBackground();
    }

    // Each pass replays one walk of the webs the view may show; the others are left out.
    if (partition.HasFlood()) {
        StSaveContext saved(view);
        canvas.SetFloodColor(pathColor_);
        partition.DrawFlood(view);
    }
    if (copperFlood_ && !plane_ && fullWidth) {
        StSaveContext saved(view);
        canvas.SetFloodColor(pathColor_);
        canvas.DrawFlood();
    }
    // Copper poured round the other webs keeps their clearance free.
    if (!plane_ && (copperFlood_ || partition.HasFlood()) && fullWidth) {
        StSaveContext saved(view);
        canvas.SetForegroundToBackground();
        OpDrawIsland islands(view, defaultSpacing_);
        partition.DrawNonFloodPegs(islands, view,
                                   WebPartition::kPinPad | WebPartition::kSelectedArrival |
                                       WebPartition::kUnselectedArrival);
        canvas.FinishLine();
    }

    partition.DrawNonFloodPads(view);
    canvas.FinishLine();
    OpDrawFatSelectedPaths fatSelected(view);
    partition.DrawNonFloodPegs(fatSelected, view, WebPartition::kSelectedArrival);
    canvas.FinishLine();
    {
        StSaveContext saved(view);
        canvas.SetSelectionColor();
        partition.DrawNonFloodTraces(view, WebPartition::kSelectedArrival);
        canvas.FinishLine();
    }
    partition.DrawNonFloodTraces(view, WebPartition::kUnselectedArrival);
    canvas.FinishLine();

    // The parts of a large board lie all over memory: the labels of those a few ahead are asked
    // for while one is drawn, and nearer, the value each keeps apart (known once its part is in).
    constexpr std::size_t kPartsAhead = 4;
    const std::vector<Part*>& labelled = redraw.labelled;
    for (std::size_t index = 0; index < labelled.size(); ++index) {
        if (index + 2 * kPartsAhead < labelled.size()) {
            const Part* ahead = labelled[index + 2 * kPartsAhead];
            // A short name is kept in the part itself.
            __builtin_prefetch(ahead);
            __builtin_prefetch(&ahead->MyNameData());
            __builtin_prefetch(&ahead->MyValueData());
        }
        if (index + kPartsAhead < labelled.size()) {
            __builtin_prefetch(&labelled[index + kPartsAhead]->Value());
        }
        labelled[index]->DrawName(view);
    }
}

void Layer::DrawHoles(CTavrinView& view) {
    if (CanvasOf(view).ShowHoles()) {
        WebPartition partition(*this, view, defaultSpacing_);
        DrawPartitionHoles(view, partition);
    }
}

void Layer::DrawPartitionHoles(CTavrinView& view, WebPartition& partition) {
    if (CanvasOf(view).ShowHoles()) {
        OpDrawHoles holes(view);
        partition.DrawNonFloodPegs(holes, view, WebPartition::kPinPad);
    }
}

void Layer::WebsNear(int64_t left, int64_t bottom, int64_t right, int64_t top, int64_t pegReach,
                     int64_t traceReach, std::vector<PegWeb*>& webs) const {
    PegWeb* last = nullptr;
    auto note = [&webs, &last](PegWeb* web) {
        if (web != nullptr && web != last) {
            webs.push_back(web);
            last = web;
        }
    };
    {
        const int64_t low[2] = {left - pegReach, bottom - pegReach};
        const int64_t high[2] = {right + pegReach, top + pegReach};
        const StripRange xRange = pegs_.X().Span(ClampToDots(low[0]), ClampToDots(high[0]));
        const StripRange yRange = pegs_.Y().Span(ClampToDots(low[1]), ClampToDots(high[1]));
        const auto walk = pegs_.Fewer(xRange, yRange);
        const int along = walk.byX ? 1 : 0;
        const StripRange bins = walk.axis.Bins({ClampToDots(low[along]), ClampToDots(high[along])});
        for (int strip = walk.range.low; strip <= walk.range.high; ++strip) {
            walk.axis.VisitNear(strip, bins, [&](const PegEntry& entry) {
                if (entry.x >= low[0] && entry.x <= high[0] && entry.y >= low[1] &&
                    entry.y <= high[1]) {
                    note(entry.object->GetLayerWeb());
                }
            });
        }
    }
    // A trace is listed in one axis only: both are read, each over the strips across the box and
    // the bins along it.
    const int64_t lowX = left - traceReach;
    const int64_t highX = right + traceReach;
    const int64_t lowY = bottom - traceReach;
    const int64_t highY = top + traceReach;
    for (const bool byX : {true, false}) {
        const TraceAxis& axis = byX ? traces_.X() : traces_.Y();
        const StripRange range = byX ? axis.Span(ClampToDots(lowX), ClampToDots(highX))
                                     : axis.Span(ClampToDots(lowY), ClampToDots(highY));
        const StripRange bins = byX ? axis.Bins({ClampToDots(lowY), ClampToDots(highY)})
                                    : axis.Bins({ClampToDots(lowX), ClampToDots(highX)});
        for (int strip = range.low; strip <= range.high; ++strip) {
            axis.VisitNear(strip, bins, [&](const TraceEntry& entry) {
                if (entry.maxX < lowX || entry.minX > highX || entry.maxY < lowY ||
                    entry.minY > highY) {
                    return;
                }
                const Trace* trace = entry.object;
                const LayerPeg* end = trace->Peg1() != nullptr ? trace->Peg1() : trace->Peg2();
                if (end != nullptr) {
                    note(end->GetLayerWeb());
                }
            });
        }
    }
}

void Layer::DrawPinNames(CTavrinView& view) {
    for (const PartPtr& held : parts_) {
        if (Part* part = held.Ptr()) {
            part->DrawPinNames(view);
        }
    }
}

void Layer::SetColor(CTavrinView& view) const {
    BoardCanvas& canvas = CanvasOf(view);
    // An inverted plane is flooded in the path colour; what is drawn on it is the clearance.
    if (plane_ && canvas.IsFullWidth() && canvas.AllowsPlaneInversion()) {
        canvas.SetForegroundToBackground();
        return;
    }
    canvas.SetStrokeColor(pathColor_);
    canvas.SetFillColor(pathColor_);
}

void Layer::Write_DXF_Text(DXF_File& file) {
    for (const PartPtr& held : parts_) {
        if (Part* part = held.Ptr()) {
            part->Write_DXF_Text(file);
        }
    }
}

// ---- Design text ----

namespace {

constexpr short kLayerBlockErrors = 711;
constexpr short kEndsInsideLayerBlock = 2;
constexpr short kBadColorComponent = 3;

// A web whose pegs get IDs and a "Path" record: freehand copper of more than one peg.
bool WrittenWithLayer(const PegWeb& web) {
    return web.MyPart() == nullptr && !web.Singlet();
}

// Reads the three components of a colour; a value that does not fit a component is refused
// rather than wrapped into another colour.
RGBColor ReadColor(Token& token) {
    uint16_t components[3] = {};
    for (uint16_t& component : components) {
        const int value = token.NextInt();
        if (value < 0 || value > 0xFFFF) {
            token.Fail(ReadError(kLayerBlockErrors, kBadColorComponent, token()));
        }
        component = static_cast<uint16_t>(value);
    }
    return RGBColor{components[0], components[1], components[2]};
}

void WriteColor(SaveStream& out, const RGBColor& color) {
    out << static_cast<int>(color.red) << static_cast<int>(color.green)
        << static_cast<int>(color.blue);
}

} // namespace

void Layer::ReadParams(Token& token) {
    ++token;
    if (token != "{") {
        token.FailSyntax();
    }
    for (;;) {
        ++token;
        if (token == "}") {
            return;
        }
        // The last word of a text that stops inside the block is not taken: the block is cut
        // off, and whatever it would have set is refused with it.
        if (!token.current()) {
            token.Fail(ReadError(kLayerBlockErrors, kEndsInsideLayerBlock));
        }
        if (token == "Plane") {
            plane_ = true;
        } else if (token == "Outer") {
            outer_ = true;
        } else if (token == "Inner") {
            outer_ = false;
        } else if (token == "AnnularRing") {
            annularRing_ = token.NextDotCount();
        } else if (token == "VoidRing") {
            voidRing_ = token.NextDotCount();
        } else if (token == "SurroundWidth") {
            surroundWidth_ = token.NextDotCount();
        } else if (token == "PathColor") {
            pathColor_ = ReadColor(token);
        } else if (token == "PadColor") {
            SetPadColor(ReadColor(token));
        } else if (token == "PlaneSignal") {
            ++token;
            if (token == "}") {
                token.FailSyntax();
            }
            if (!token.current()) {
                token.Fail(ReadError(kLayerBlockErrors, kEndsInsideLayerBlock));
            }
            planeSignal_ = token();
        } else if (token == "Visible") {
            alwaysVisible_ = true;
        } else if (token == "Invisible") {
            alwaysVisible_ = false;
        } else if (token == "CopperFlood") {
            copperFlood_ = true;
        } else {
            token.FailSyntax();
        }
    }
}

void Layer::WriteParams(SaveStream& out) const {
    out << Delimiter{"{"};
    if (plane_) {
        out << "Plane";
    }
    out << (outer_ ? "Outer\n" : "Inner\n");
    out << "AnnularRing" << Dimension(annularRing_);
    out << "VoidRing" << Dimension(voidRing_);
    out << "SurroundWidth\n" << Dimension(surroundWidth_);
    out << "PathColor";
    WriteColor(out, pathColor_);
    if (!planeSignal_.empty()) {
        out << "PlaneSignal" << planeSignal_;
    }
    out << (alwaysVisible_ ? "Visible\n" : "Invisible\n");
    if (copperFlood_ && !plane_) {
        out << "CopperFlood\n";
    }
    if (padColor_ != nullptr) {
        out << "PadColor";
        WriteColor(out, *padColor_);
    }
    out << "\n" << Delimiter{"}\n"};
}

void Layer::IndexWebs(int& counter) {
    for (PegWeb* web : webs_) {
        if (!WrittenWithLayer(*web)) {
            continue;
        }
        web->FindEnd();
        web->IndexLeg(counter);
        ++counter;
    }
}

void Layer::WriteWebs(SaveStream& out) {
    for (PegWeb* web : webs_) {
        if (WrittenWithLayer(*web)) {
            web->Write(out, false);
        }
    }
}

// ---- Checks and diagnostics ----

namespace {

// The owner slots of one pass: a snapshot of the web list whose entries turn null when a fix
// deletes their web. Released when the pass ends, however it ends.
class WebSnapshot {
public:
    explicit WebSnapshot(const WebList& webs) : slots_(webs.begin(), webs.end()) {
        // The slots do not move from here on: the vector is never resized.
        for (PegWeb*& slot : slots_) {
            slot->Acquire(&slot);
            ++acquired_;
        }
    }
    ~WebSnapshot() {
        for (std::size_t i = 0; i < acquired_; ++i) {
            if (slots_[i] != nullptr) {
                slots_[i]->Release(&slots_[i]);
            }
        }
    }
    WebSnapshot(const WebSnapshot&) = delete;
    WebSnapshot& operator=(const WebSnapshot&) = delete;

    std::vector<PegWeb*>& Slots() { return slots_; }

private:
    std::vector<PegWeb*> slots_;
    std::size_t acquired_ = 0;
};

} // namespace

void Layer::CheckAllTraces(TOpRoute& route, CTavrinView& view) {
    OpCheckThermal thermal(route);
    OpCleanup cleanup(view);
    CanvasOf(view).RouterDialogMessage(LStr255("Checking...").StringPtr());
    do {
        cleanup.ResetModified();
        // A fix edits the web list (a join deletes the web it absorbs, a detour adds webs): the
        // pass walks the webs there were when it began, skips those that have gone, and meets the
        // new ones in the next pass.
        WebSnapshot snapshot(webs_);
        for (PegWeb*& slot : snapshot.Slots()) {
            if (slot == nullptr) {
                continue;
            }
            Trace* start = slot->AnyTrace();
            do {
                route.Reset();
                slot->ForAllTraces(route, start);
                PegWeb::CleanupWebs(cleanup);
                if (slot == nullptr) {
                    break;
                }
                start = slot->AnyTrace();
            } while (route.StillWorking());
            if (slot != nullptr) {
                slot->ForAllPegs(thermal);
            }
            if (!route.StillWorking() && route.Break()) {
                return;
            }
            PegWeb::CleanupWebs(cleanup);
        }
    } while (cleanup.Modified());
}

void Layer::ReportPegs() const {
    std::ostream& out = DiagnosticStream();
    auto report = [&out](const StripAxis<PegEntry>& axis, const char* name) {
        std::size_t total = 0;
        for (int strip = 0; strip < axis.Count(); ++strip) {
            const std::vector<PegEntry> list = axis.EntriesIn(strip);
            if (list.empty()) {
                continue;
            }
            out << name << " Index " << strip << '\n';
            for (const PegEntry& entry : list) {
                out << "  " << entry.x << "  " << entry.y << '\n';
            }
            total += list.size();
        }
        out << "Total " << name << ": " << total << '\n';
    };
    report(pegs_.X(), "X");
    report(pegs_.Y(), "Y");
}

void Layer::ReportTraces() const {
    std::ostream& out = DiagnosticStream();
    std::vector<const Trace*> entries;
    for (const TraceAxis* axis : {&traces_.X(), &traces_.Y()}) {
        for (int strip = 0; strip < axis->Count(); ++strip) {
            for (const TraceEntry& entry : axis->EntriesIn(strip)) {
                entries.push_back(entry.object);
            }
        }
    }
    out << "Trace count: " << entries.size() << '\n';
    for (const Trace* trace : entries) {
        if (!HasBothEnds(trace)) {
            continue;
        }
        out << "  (" << trace->X1() << "," << trace->Y1() << ") (" << trace->X2() << ","
            << trace->Y2() << ")\n";
    }
}

// ---- Photo plots ----

namespace {

// The header of a plot whose apertures are registered: the table numbered, the format, the image
// name (design name, a blank, the file name), the macro and the definitions. Mirroring is set
// before the setup pass, since it turns the registered rectangles.
void WritePlotHeader(GerberFile& file, const Design& design, const std::string& fileName) {
    file.AssignDCodes();
    file.WriteFormatStatement();
    file.WriteImageName(design.Name() + " " + fileName);
    file.WriteApertureMacros();
    file.WriteDCodes();
}

// The comment of a plot that draws nothing, so that a reader of the set does not take the file
// for one cut short.
void WriteEmptyNote(GerberFile& file, const std::string& fileName, const std::string& layerName) {
    if (!file.HasDrawn()) {
        file.WriteComment(fileName + " (" + layerName +
                          ") is empty: the layer has nothing to plot");
    }
}

// The flood background of a photo plot: the layer's copper and the image (dots) together, grown
// by the default spacing, as one filled rectangle.
void WriteBoardArea(Layer& layer, GerberFile& file, int32_t imageWidth, int32_t imageHeight) {
    OpExpandRect bounds;
    layer.ForAllPegs(bounds);
    int64_t left = 0;
    int64_t bottom = 0;
    int64_t right = imageWidth;
    int64_t top = imageHeight;
    if (!bounds.Empty()) {
        left = std::min<int64_t>(left, bounds.Rect().left);
        bottom = std::min<int64_t>(bottom, bounds.Rect().bottom);
        right = std::max<int64_t>(right, bounds.Rect().right);
        top = std::max<int64_t>(top, bounds.Rect().top);
    }
    const int64_t margin = layer.DefaultSpacing();
    file.DrawRectangle(Peg::Clamp(left - margin), Peg::Clamp(bottom - margin),
                       Peg::Clamp(right + margin), Peg::Clamp(top + margin));
}

} // namespace

std::string Layer::PlotFileName(const std::string& base, int id) {
    return base + std::to_string(id + 1) + ".GBR";
}

void Layer::WriteGerber(const std::string& base, const std::filesystem::path& folder,
                        Design& design, bool mirror, int32_t imageWidth, int32_t imageHeight,
                        bool showNames, bool showValues) {
    const std::string fileName = PlotFileName(base, id_);
    GerberFile file(folder / fileName);
    const Peg datum = design.Datum();
    if (mirror) {
        file.Mirror(imageWidth);
    }
    file.SetOrigin(datum);
    // The pours are written first and the other webs after them, each in the order of the design
    // read back (WebsAsRead), each from where its file starts it.
    const std::vector<PegWeb*> webs = WebsAsRead();
    const bool hasFlood =
        std::any_of(webs.begin(), webs.end(), [](const PegWeb* web) { return web->Flood(); });
    // Copper poured round the other webs keeps their clearance free, as the view shows it.
    const bool island = !plane_ && (CopperFlood() || hasFlood);
    const int extraWidth = Peg::Clamp(2 * int64_t{defaultSpacing_});

    // Every web's apertures are registered before the header; the other webs than the pours are
    // read once for it, keeping what is drawn of them after the pours.
    OpSetupGerberLayer setup(file);
    setup.MakeIsland(island);
    setup.SetExtraWidth(island ? extraWidth : 0);
    OpKeepGerberCopper copper(file);
    copper.MakeIsland(island);
    copper.SetExtraWidth(island ? extraWidth : 0);
    for (PegWeb* web : webs) {
        if (web->Flood()) {
            web->ForAllPegs(setup);
        } else {
            web->ForAllPegs(copper, web->WrittenStart());
        }
    }
    // The labels' glyphs are looked up once for the whole plot.
    LabelStrokes labels(design);
    for (const PartPtr& held : parts_) {
        if (Part* part = held.Ptr()) {
            if (showNames) {
                labels.SetupGerber(file, part->MyNameData(), std::string(part->Name()));
            }
            if (showValues) {
                labels.SetupGerber(file, part->MyValueData(), part->Value());
            }
        }
    }
    WritePlotHeader(file, design, fileName);
    if (mirror) {
        // The film is a mirror image: a reader must know it, and about which line, to put it in
        // register with the drill files, which are never mirrored.
        file.WriteComment(fileName + " (" + name_ + ") is mirrored: X is turned over about " +
                          GerberFile::MirrorAxisText(imageWidth, datum));
    }

    // A plane is copper over the whole board; what lies on it is its clearance.
    if (plane_) {
        WriteBoardArea(*this, file, imageWidth, imageHeight);
    }
    for (PegWeb* web : webs) {
        if (web->Flood()) {
            OpWriteGerberTraces traces(file);
            web->ForAllPegs(traces, web->WrittenStart());
            web->GerberPartialFlood(file);
        }
    }
    if (CopperFlood()) {
        WriteBoardArea(*this, file, imageWidth, imageHeight);
    }
    // Every pad and then every trace of the other webs, their clearance islands first.
    if (island) {
        file.ClearPolarity();
        copper.Write(true);
        file.DarkPolarity();
    }
    if (plane_) {
        file.ClearPolarity();
    }
    copper.Write(false);

    for (const PartPtr& held : parts_) {
        if (Part* part = held.Ptr()) {
            if (showNames) {
                labels.WriteGerber(file, part->MyNameData(), std::string(part->Name()),
                                   part->FrontSide());
            }
            if (showValues) {
                labels.WriteGerber(file, part->MyValueData(), part->Value(), part->FrontSide());
            }
        }
    }
    WriteEmptyNote(file, fileName, name_);
    file.WriteEndOfFile();
    file.Close();
}

void Layer::WriteSurfaceGerber(const std::filesystem::path& folder, Design& design) {
    const std::string fileName = PlotFileName("SPASTE", id_);
    GerberFile file(folder / fileName);
    file.SetOrigin(design.Datum());
    // The pads are read from the copper once: kept, registered, then flashed.
    OpGerberSurfacePads pads;
    ForAllPegsAsWritten(pads);
    pads.RegisterTools(file);
    WritePlotHeader(file, design, fileName);
    pads.Write(file);
    WriteEmptyNote(file, fileName, name_ + " paste");
    file.WriteEndOfFile();
    file.Close();
}

// ---- EPS pictures and milling files ----

std::string Layer::PictureFileName(const std::string& base, int id) {
    return base + std::to_string(id + 1) + ".EPS";
}

void Layer::WritePostScript(const std::string& base, const std::filesystem::path& folder,
                            Design& design, bool mirror, int32_t imageWidth, int32_t imageHeight,
                            bool showNames, bool showValues, const PictureClock& clock) {
    const std::string fileName = PictureFileName(base, id_);
    PostscriptFile file(folder / fileName);
    if (clock) {
        file.SetClock(clock);
    }
    // The picture's area: the layer's pegs, the origin and the image, grown by the spacing.
    OpExpandRect pegBounds;
    ForAllPegs(pegBounds);
    int64_t left = 0;
    int64_t bottom = 0;
    int64_t right = imageWidth;
    int64_t top = imageHeight;
    if (!pegBounds.Empty()) {
        left = std::min<int64_t>(left, pegBounds.Rect().left);
        bottom = std::min<int64_t>(bottom, pegBounds.Rect().bottom);
        right = std::max<int64_t>(right, pegBounds.Rect().right);
        top = std::max<int64_t>(top, pegBounds.Rect().top);
    }
    const double inch = DesignUnits::dotsPerInch;
    const double xMin = static_cast<double>(left - defaultSpacing_) / inch;
    const double yMin = static_cast<double>(bottom - defaultSpacing_) / inch;
    const double xMax = static_cast<double>(right + defaultSpacing_) / inch;
    const double yMax = static_cast<double>(top + defaultSpacing_) / inch;
    constexpr double kPointsPerInch = 72.0;
    constexpr int kBoxMarginPoints = 5;
    file.WriteHeader(static_cast<int>(std::floor(kPointsPerInch * xMin)) - kBoxMarginPoints,
                     static_cast<int>(std::floor(kPointsPerInch * yMin)) - kBoxMarginPoints,
                     static_cast<int>(std::ceil(kPointsPerInch * xMax)) + kBoxMarginPoints,
                     static_cast<int>(std::ceil(kPointsPerInch * yMax)) + kBoxMarginPoints,
                     fileName);
    if (mirror) {
        // About the middle of the box, so that the mirrored picture lies in the box it declares
        // (about its right edge alone, copper left of the origin would fall outside).
        file.WriteMirror(xMin + xMax);
    }
    const FloatVector middle((xMin + xMax) / 2.0, (yMin + yMax) / 2.0);

    // Pours first and the other webs after them, each in the order of the design read back,
    // each from where its file starts it, as in the photo plot.
    WebPartition webs(WebsAsRead());
    auto forAllNonFloodPegs = [&webs](PegOperation& op) {
        for (PegWeb* web : webs.Others()) {
            web->ForAllPegs(op, web->WrittenStart());
        }
    };
    // A plane is black over the board; what lies on it is its clearance, drawn white.
    if (plane_) {
        file.PlotRectangle(middle, xMax - xMin, yMax - yMin);
    }
    webs.PostscriptFlood(file);
    if (CopperFlood()) {
        file.PlotRectangle(middle, xMax - xMin, yMax - yMin);
    }
    if (!plane_ && (CopperFlood() || webs.HasFlood())) {
        // Copper poured round the other webs keeps their clearance free, as the view shows it.
        file.SetGray(1.0);
        OpWritePostScriptTraceIslands islandTraces(file);
        forAllNonFloodPegs(islandTraces);
        file.FinishLines();
        OpWritePostScriptPadIslands islandPads(file, defaultSpacing_);
        forAllNonFloodPegs(islandPads);
        file.SetGray(0.0);
    }
    if (plane_) {
        file.SetGray(1.0);
    }
    OpWritePostScriptTraces traces(file);
    forAllNonFloodPegs(traces);
    LabelStrokes labels(design);
    for (const PartPtr& held : parts_) {
        if (Part* part = held.Ptr()) {
            if (showNames) {
                labels.WritePostScript(file, part->MyNameData(), std::string(part->Name()),
                                       part->FrontSide());
            }
            if (showValues) {
                labels.WritePostScript(file, part->MyValueData(), part->Value(), part->FrontSide());
            }
        }
    }
    file.FinishLines();
    // Pads and their holes on top of the traces. A plane's clearances are white already, and a
    // hole's drawing turns the grey back to black after it: a plane shows no holes.
    OpWritePostScriptPads pads(file, !plane_);
    forAllNonFloodPegs(pads);
    file.FinishLines();
    file.WriteTrailer();
    file.Close();
}

std::string Layer::ScamFileName(int id) {
    return "layer" + std::to_string(id + 1) + ".sCAM";
}

void Layer::WriteSCAM(const std::filesystem::path& folder, int32_t toolWidth, int32_t imageWidth) {
    DXF_File file(folder / ScamFileName(id_));
    // Layers of an odd number are milled from the other side.
    const bool mirror = id_ % 2 == 0;
    const std::vector<PegWeb*> webs = WebsAsRead();
    for (PegWeb* web : webs) {
        web->WriteSCAM(file, toolWidth, mirror, imageWidth);
    }
    OpPlotSCAM plotter(file, mirror, imageWidth);
    for (PegWeb* web : webs) {
        web->WriteScamFreehand(plotter);
    }
    for (PegWeb* web : webs) {
        web->WriteScamHoles(plotter);
    }
    file.Close();
}
