// The clearance contour: segment arithmetic, the walk round a web, containment, output and the
// making of the two detours.
#include "geometry/Moat.h"

#include "geometry/BigRect.h"
#include "geometry/LayerPeg.h"
#include "geometry/LayerReference.h"
#include "geometry/MoatPassage.h"
#include "geometry/OutputOps.h"
#include "geometry/PegOperation.h"
#include "geometry/PegWeb.h"
#include "geometry/Trace.h"
#include "output/DXF_File.h"
#include "view/BoardCanvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace {

int32_t NearestDot(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    const double rounded = std::nearbyint(value);
    if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(rounded);
}

FloatVector Difference(const FloatVector& a, const FloatVector& b) {
    FloatVector difference = a;
    difference -= b;
    return difference;
}

// The parameter of `point` along the line start + p * direction, measured on the larger component
// of the direction; -1 for a direction of no length.
double ParameterAlong(const FloatVector& start, const FloatVector& direction,
                      const FloatVector& point) {
    if (std::abs(direction.X()) >= std::abs(direction.Y())) {
        return direction.X() != 0.0 ? (point.X() - start.X()) / direction.X() : -1.0;
    }
    return (point.Y() - start.Y()) / direction.Y();
}

// Exact integer arithmetic for containment: products of two coordinate differences of the 32-bit
// range need more than 64 bits.
__extension__ using Wide = __int128;

Wide Cross(Wide ax, Wide ay, Wide bx, Wide by) {
    return ax * by - ay * bx;
}

// numerator / denominator lies in 0 .. 1 (1 excluded); the denominator is not 0.
bool InUnitRange(Wide numerator, Wide denominator) {
    return denominator > 0 ? (numerator >= 0 && numerator < denominator)
                           : (numerator <= 0 && numerator > denominator);
}

// The reach of the contour round a web: the left edge of its copper and the largest clearance
// any of its pegs asks for.
class OpMoatReach : public PegOperation {
public:
    OpMoatReach(double width, double spacing) : width_(width), spacing_(spacing) {}

    void Op(LayerPeg& peg, Trace*) override {
        // A pad's own outline may reach farther than its clearance.
        BigRect extent;
        extent.left = extent.right = peg.X();
        extent.bottom = extent.top = peg.Y();
        peg.ExpandRect(extent);
        minX_ = std::min(minX_, static_cast<double>(extent.left));
        reach_ = std::max(
            {reach_, peg.BareTraceSpacing(spacing_, width_), peg.BarePadSpacing(spacing_, width_)});
    }
    double MinX() const { return minX_; }
    double Reach() const { return reach_; }

private:
    double width_;
    double spacing_;
    double minX_ = std::numeric_limits<double>::max();
    double reach_ = 0.0;
};

// Moves `peg` back along its path while the moat holds it; see Moat::BackOut.
template <typename PegPointer, typename TracePointer>
bool BackOutOf(const Moat& moat, PegPointer& peg, TracePointer& trace) {
    while (moat.ContainsPoint(peg->Pos())) {
        if (peg->MyPinPeg() != nullptr) {
            return false;
        }
        Trace* other = peg->OtherSide(trace);
        if (other == nullptr) {
            return false;
        }
        trace = other;
        peg = other->OtherSide(peg);
    }
    return true;
}

using Edge = std::pair<Peg, Peg>;

// Where `point` lies from the line a -> b: above 0 on its left, below 0 on its right, 0 on it.
Wide SideOf(const Peg& a, const Peg& b, const Peg& point) {
    return Cross(Wide{b.X()} - a.X(), Wide{b.Y()} - a.Y(), Wide{point.X()} - a.X(),
                 Wide{point.Y()} - a.Y());
}

// Whether `point` lies inside or on the convex polygon whose corners go counter-clockwise.
template <std::size_t N> bool InConvex(const std::array<Peg, N>& corners, const Peg& point) {
    for (std::size_t index = 0; index < N; ++index) {
        if (SideOf(corners[index], corners[(index + 1) % N], point) < 0) {
            return false;
        }
    }
    return true;
}

// How far along from -> to (0 .. 1) the segment stays in the convex polygon whose corners go
// counter-clockwise, `from` lying in it.
template <std::size_t N>
double ReachInConvex(const std::array<Peg, N>& corners, const Peg& from, const Peg& to) {
    double reach = 1.0;
    for (std::size_t index = 0; index < N; ++index) {
        const Peg& a = corners[index];
        const Peg& b = corners[(index + 1) % N];
        const Wide towards = Cross(Wide{b.X()} - a.X(), Wide{b.Y()} - a.Y(),
                                   Wide{to.X()} - from.X(), Wide{to.Y()} - from.Y());
        if (towards < 0) {
            reach = std::min(reach, static_cast<double>(SideOf(a, b, from)) /
                                        -static_cast<double>(towards));
        }
    }
    return reach;
}

// Whether the closed segments a..b and c..d have a point in common.
bool SegmentsMeet(const Peg& a, const Peg& b, const Peg& c, const Peg& d) {
    auto sign = [](Wide value) { return (value > 0) - (value < 0); };
    const int abC = sign(SideOf(a, b, c));
    const int abD = sign(SideOf(a, b, d));
    const int cdA = sign(SideOf(c, d, a));
    const int cdB = sign(SideOf(c, d, b));
    if (abC * abD > 0 || cdA * cdB > 0) {
        return false;
    }
    if (abC != 0 || abD != 0 || cdA != 0 || cdB != 0) {
        return true;
    }
    // All four on one line: the segments meet when their extents overlap on both axes.
    auto overlap = [](int32_t a1, int32_t a2, int32_t b1, int32_t b2) {
        return std::max(std::min(a1, a2), std::min(b1, b2)) <=
               std::min(std::max(a1, a2), std::max(b1, b2));
    };
    return overlap(a.X(), b.X(), c.X(), d.X()) && overlap(a.Y(), b.Y(), c.Y(), d.Y());
}

// The grown copper of a trace in whole dots: its two sides at `offset` from its centre line, as
// the quadrilateral they bound, counter-clockwise: the right side from Peg1's end to Peg2's
// (corners 0, 1), then the left side back (corners 2, 3). The ends (1..2 at Peg2, 3..0 at Peg1)
// are no edges: the pegs' octagons close them.
std::array<Peg, 4> StripOf(const Trace& trace, double offset) {
    Segment right(trace.Peg1()->Pos(), trace.Peg2()->Pos());
    right.Sidestep(offset);
    Segment left(trace.Peg2()->Pos(), trace.Peg1()->Pos());
    left.Sidestep(offset);
    return {NearestPeg(right.Start()), NearestPeg(right.End()), NearestPeg(left.Start()),
            NearestPeg(left.End())};
}

// The closed path through `round`'s segments in whole dots: each segment's end joined to the next
// one's start where they differ, the last one's to the first's.
std::vector<Edge> RingEdges(const std::vector<Segment>& round) {
    std::vector<Edge> edges;
    auto addEdge = [&edges](const Peg& a, const Peg& b) {
        if (a != b) {
            edges.emplace_back(a, b);
        }
    };
    for (std::size_t index = 0; index < round.size(); ++index) {
        const Segment& segment = round[index];
        const Segment& next = round[(index + 1) % round.size()];
        addEdge(segment.PegStart(), segment.PegEnd());
        addEdge(segment.PegEnd(), next.PegStart());
    }
    return edges;
}

// The working arrays of OuterOutline, kept from call to call so that the many small outlines of a
// design allocate nothing; arrays grown past kKeptItems are given back when the call ends, so a
// large outline holds its memory only while it is made.
struct OutlineArrays {
    struct Box {
        double left;
        double bottom;
        double right;
        double top;
    };
    static constexpr std::size_t kKeptItems = 1 << 16;

    // Gives back what grew too large when the call that holds it ends.
    class TrimAtEnd {
    public:
        explicit TrimAtEnd(OutlineArrays& arrays) : arrays_(arrays) {}
        TrimAtEnd(const TrimAtEnd&) = delete;
        TrimAtEnd& operator=(const TrimAtEnd&) = delete;
        ~TrimAtEnd() { arrays_.Trim(); }

    private:
        OutlineArrays& arrays_;
    };

    void Trim() {
        auto trim = [](auto& array) {
            if (array.capacity() > kKeptItems) {
                std::remove_reference_t<decltype(array)>().swap(array);
            }
        };
        trim(cellStart);
        trim(cellEdges);
        trim(cellFilled);
        trim(cuts);
        trim(boxes);
        trim(slots);
        trim(pieceSlots);
        trim(pointOfSlot);
        trim(points);
        trim(pieceKeys);
        trim(pieces);
        trim(neighbourStart);
        trim(neighbours);
        trim(neighbourFilled);
    }

    std::vector<std::size_t> cellStart;
    std::vector<std::size_t> cellEdges;
    std::vector<std::size_t> cellFilled;
    std::vector<std::pair<std::size_t, double>> cuts;
    std::vector<Box> boxes;
    std::vector<std::pair<uint64_t, uint32_t>> slots;
    std::vector<std::pair<uint32_t, uint32_t>> pieceSlots;
    std::vector<uint32_t> pointOfSlot;
    std::vector<Peg> points;
    std::vector<uint64_t> pieceKeys;
    std::vector<std::pair<uint32_t, uint32_t>> pieces;
    std::vector<uint32_t> neighbourStart;
    std::vector<uint32_t> neighbours;
    std::vector<uint32_t> neighbourFilled;
};

// The outer outline of the figure the edges draw (whole dots), counter-clockwise, closed: the
// edges are cut at every crossing and the outline goes round the outside of the pieces, turning
// as far right as it can at every meeting point, so that loops and pieces inside are left out.
// Empty when the edges draw nothing or the outline does not come round.
std::vector<FloatVector> OuterOutline(const std::vector<Edge>& edges) {
    if (edges.empty()) {
        return {};
    }
    thread_local OutlineArrays arrays;
    const OutlineArrays::TrimAtEnd trim(arrays);

    // Crossings are found cell by cell of a grid about as fine as the edges are long; the grid's
    // cells list their edges in one array (cellStart[c] .. cellStart[c + 1]).
    double left = std::numeric_limits<double>::max();
    double bottom = left;
    double right = std::numeric_limits<double>::lowest();
    double top = right;
    double length = 0.0;
    for (const auto& [a, b] : edges) {
        left = std::min({left, static_cast<double>(a.X()), static_cast<double>(b.X())});
        right = std::max({right, static_cast<double>(a.X()), static_cast<double>(b.X())});
        bottom = std::min({bottom, static_cast<double>(a.Y()), static_cast<double>(b.Y())});
        top = std::max({top, static_cast<double>(a.Y()), static_cast<double>(b.Y())});
        length += FloatVector(a).DistanceTo(FloatVector(b));
    }
    double cell = std::max(1.0, 2.0 * length / static_cast<double>(edges.size()));
    const double cellLimit = 2.0 * static_cast<double>(edges.size()) + 16.0;
    while (((right - left) / cell + 1.0) * ((top - bottom) / cell + 1.0) > cellLimit) {
        cell *= 2.0;
    }
    const auto columns = static_cast<std::size_t>((right - left) / cell) + 1;
    const auto rows = static_cast<std::size_t>((top - bottom) / cell) + 1;
    auto column = [&](double x) { return static_cast<std::size_t>((x - left) / cell); };
    auto row = [&](double y) { return static_cast<std::size_t>((y - bottom) / cell); };
    auto forCells = [&](const Edge& edge, const auto& visit) {
        const auto& [a, b] = edge;
        const std::size_t lastColumn = column(std::max(a.X(), b.X()));
        const std::size_t lastRow = row(std::max(a.Y(), b.Y()));
        for (std::size_t c = column(std::min(a.X(), b.X())); c <= lastColumn; ++c) {
            for (std::size_t r = row(std::min(a.Y(), b.Y())); r <= lastRow; ++r) {
                visit(r * columns + c);
            }
        }
    };
    std::vector<std::size_t>& cellStart = arrays.cellStart;
    cellStart.assign(columns * rows + 1, 0);
    for (const Edge& edge : edges) {
        forCells(edge, [&cellStart](std::size_t index) { ++cellStart[index + 1]; });
    }
    for (std::size_t index = 1; index < cellStart.size(); ++index) {
        cellStart[index] += cellStart[index - 1];
    }
    std::vector<std::size_t>& cellEdges = arrays.cellEdges;
    cellEdges.resize(cellStart.back());
    {
        std::vector<std::size_t>& filled = arrays.cellFilled;
        filled.assign(cellStart.begin(), cellStart.end() - 1);
        for (std::size_t index = 0; index < edges.size(); ++index) {
            forCells(edges[index],
                     [&](std::size_t cellIndex) { cellEdges[filled[cellIndex]++] = index; });
        }
    }

    // Cut points along the edges: (edge, fraction of it).
    std::vector<std::pair<std::size_t, double>>& cuts = arrays.cuts;
    cuts.clear();
    auto cutAt = [&cuts](std::size_t edge, double fraction) {
        if (fraction > 0.0 && fraction < 1.0) {
            cuts.emplace_back(edge, fraction);
        }
    };
    // Where point p lies along edge a..b when it lies on it (within half a dot): a fraction, else
    // -1.
    auto along = [](const FloatVector& a, const FloatVector& b, const FloatVector& p) {
        const FloatVector ab = Difference(b, a);
        const FloatVector ap = Difference(p, a);
        const double squared = ab.DotProduct(ab);
        if (squared == 0.0 || std::abs(ab.CrossProduct(ap)) > 0.5 * std::sqrt(squared)) {
            return -1.0;
        }
        return ab.DotProduct(ap) / squared;
    };
    // Each edge's box, read many times by the pair loop below.
    std::vector<OutlineArrays::Box>& boxes = arrays.boxes;
    boxes.clear();
    boxes.reserve(edges.size());
    for (const auto& [a, b] : edges) {
        boxes.push_back({static_cast<double>(std::min(a.X(), b.X())),
                         static_cast<double>(std::min(a.Y(), b.Y())),
                         static_cast<double>(std::max(a.X(), b.X())),
                         static_cast<double>(std::max(a.Y(), b.Y()))});
    }
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < columns; ++c) {
            const std::size_t cellIndex = r * columns + c;
            for (std::size_t i = cellStart[cellIndex]; i < cellStart[cellIndex + 1]; ++i) {
                const std::size_t e = cellEdges[i];
                const OutlineArrays::Box& boxE = boxes[e];
                for (std::size_t j = i + 1; j < cellStart[cellIndex + 1]; ++j) {
                    const std::size_t f = cellEdges[j];
                    const OutlineArrays::Box& boxF = boxes[f];
                    // Pairs whose boxes do not meet cannot cross; each other pair once, in the
                    // cell holding the low corner of the boxes' overlap.
                    const double overlapLeft = std::max(boxE.left, boxF.left);
                    const double overlapBottom = std::max(boxE.bottom, boxF.bottom);
                    if (overlapLeft > std::min(boxE.right, boxF.right) ||
                        overlapBottom > std::min(boxE.top, boxF.top) || column(overlapLeft) != c ||
                        row(overlapBottom) != r) {
                        continue;
                    }
                    const FloatVector a(edges[e].first);
                    const FloatVector b(edges[e].second);
                    const FloatVector p(edges[f].first);
                    const FloatVector q(edges[f].second);
                    const FloatVector d1 = Difference(b, a);
                    const FloatVector d2 = Difference(q, p);
                    const FloatVector w = Difference(p, a);
                    const double denominator = d1.CrossProduct(d2);
                    if (denominator != 0.0) {
                        const double s = w.CrossProduct(d2) / denominator;
                        const double t = w.CrossProduct(d1) / denominator;
                        if (s >= 0.0 && s <= 1.0 && t >= 0.0 && t <= 1.0) {
                            cutAt(e, s);
                            cutAt(f, t);
                        }
                    }
                    // Ends lying on the other edge (edges along one line, or meeting at an end).
                    cutAt(e, along(a, b, p));
                    cutAt(e, along(a, b, q));
                    cutAt(f, along(p, q, a));
                    cutAt(f, along(p, q, b));
                }
            }
        }
    }
    std::sort(cuts.begin(), cuts.end());

    // The pieces between cuts, in whole dots: the points along each edge (its ends and its cuts)
    // as slots holding the point's key, and each piece as the slots of its two ends.
    auto keyOf = [](const Peg& point) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(point.X())) << 32) |
               static_cast<uint32_t>(point.Y());
    };
    std::vector<std::pair<uint64_t, uint32_t>>& slots = arrays.slots;
    slots.clear();
    slots.reserve(2 * edges.size() + cuts.size());
    auto slotOf = [&](const Peg& point) {
        const auto slot = static_cast<uint32_t>(slots.size());
        slots.emplace_back(keyOf(point), slot);
        return slot;
    };
    std::vector<std::pair<uint32_t, uint32_t>>& pieceSlots = arrays.pieceSlots;
    pieceSlots.clear();
    pieceSlots.reserve(edges.size() + cuts.size());
    std::size_t nextCut = 0;
    for (std::size_t index = 0; index < edges.size(); ++index) {
        const FloatVector a(edges[index].first);
        const FloatVector b(edges[index].second);
        Peg previous = edges[index].first;
        uint32_t previousSlot = slotOf(previous);
        auto pieceTo = [&](const Peg& point) {
            if (point != previous) {
                const uint32_t slot = slotOf(point);
                pieceSlots.emplace_back(previousSlot, slot);
                previous = point;
                previousSlot = slot;
            }
        };
        for (; nextCut < cuts.size() && cuts[nextCut].first == index; ++nextCut) {
            FloatVector point = Difference(b, a);
            point *= cuts[nextCut].second;
            point += a;
            pieceTo(NearestPeg(point));
        }
        pieceTo(edges[index].second);
    }
    // Points numbered in the order of their keys, equal keys given one number.
    std::vector<uint32_t>& pointOfSlot = arrays.pointOfSlot;
    pointOfSlot.resize(slots.size());
    std::sort(slots.begin(), slots.end());
    std::vector<Peg>& points = arrays.points;
    points.clear();
    for (std::size_t index = 0; index < slots.size(); ++index) {
        const uint64_t key = slots[index].first;
        if (index == 0 || key != slots[index - 1].first) {
            points.emplace_back(static_cast<int32_t>(static_cast<uint32_t>(key >> 32)),
                                static_cast<int32_t>(static_cast<uint32_t>(key)));
        }
        pointOfSlot[slots[index].second] = static_cast<uint32_t>(points.size() - 1);
    }
    // Pieces as the two point numbers, the lower in the high half, each piece once.
    std::vector<uint64_t>& pieceKeys = arrays.pieceKeys;
    pieceKeys.clear();
    pieceKeys.reserve(pieceSlots.size());
    for (const auto& [from, to] : pieceSlots) {
        const uint32_t i = pointOfSlot[from];
        const uint32_t j = pointOfSlot[to];
        pieceKeys.push_back((static_cast<uint64_t>(std::min(i, j)) << 32) | std::max(i, j));
    }
    std::sort(pieceKeys.begin(), pieceKeys.end());
    pieceKeys.erase(std::unique(pieceKeys.begin(), pieceKeys.end()), pieceKeys.end());
    std::vector<std::pair<uint32_t, uint32_t>>& pieces = arrays.pieces;
    pieces.clear();
    pieces.reserve(pieceKeys.size());
    for (uint64_t key : pieceKeys) {
        pieces.emplace_back(static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key));
    }

    // Each point's neighbours (neighbourStart[p] .. neighbourStart[p + 1]), in counter-clockwise
    // order round it where there are more than two.
    std::vector<uint32_t>& neighbourStart = arrays.neighbourStart;
    neighbourStart.assign(points.size() + 1, 0);
    for (const auto& [i, j] : pieces) {
        ++neighbourStart[i + 1];
        ++neighbourStart[j + 1];
    }
    for (std::size_t index = 1; index < neighbourStart.size(); ++index) {
        neighbourStart[index] += neighbourStart[index - 1];
    }
    std::vector<uint32_t>& neighbours = arrays.neighbours;
    neighbours.resize(neighbourStart.back());
    {
        std::vector<uint32_t>& filled = arrays.neighbourFilled;
        filled.assign(neighbourStart.begin(), neighbourStart.end() - 1);
        for (const auto& [i, j] : pieces) {
            neighbours[filled[i]++] = j;
            neighbours[filled[j]++] = i;
        }
    }
    auto angleTo = [&points](std::size_t from, std::size_t to) {
        return std::atan2(static_cast<double>(points[to].Y()) - points[from].Y(),
                          static_cast<double>(points[to].X()) - points[from].X());
    };
    // The neighbours round a point in the order of the directions' angles in (-pi, pi], found
    // exactly in whole numbers: first by the quarter the direction lies in (below the axis, along
    // it to the right, above it, along it to the left), then within a quarter by the sign of the
    // cross product; equal directions by the neighbour's number.
    for (std::size_t index = 0; index < points.size(); ++index) {
        const auto first = neighbours.begin() + neighbourStart[index];
        const auto last = neighbours.begin() + neighbourStart[index + 1];
        if (last - first <= 2) {
            continue;
        }
        const Peg centre = points[index];
        auto quarterOf = [](int64_t dx, int64_t dy) {
            if (dy < 0) {
                return 0;
            }
            if (dy > 0) {
                return 2;
            }
            return dx > 0 ? 1 : 3;
        };
        std::sort(first, last, [&](uint32_t u, uint32_t v) {
            const int64_t ux = static_cast<int64_t>(points[u].X()) - centre.X();
            const int64_t uy = static_cast<int64_t>(points[u].Y()) - centre.Y();
            const int64_t vx = static_cast<int64_t>(points[v].X()) - centre.X();
            const int64_t vy = static_cast<int64_t>(points[v].Y()) - centre.Y();
            const int quarterU = quarterOf(ux, uy);
            const int quarterV = quarterOf(vx, vy);
            if (quarterU != quarterV) {
                return quarterU < quarterV;
            }
            const Wide cross = Cross(ux, uy, vx, vy);
            return cross != 0 ? cross > 0 : u < v;
        });
    }

    // From the lowest of the leftmost points, leaving downward first, round the outside.
    std::size_t start = 0;
    for (std::size_t index = 1; index < points.size(); ++index) {
        if (points[index].X() < points[start].X() ||
            (points[index].X() == points[start].X() && points[index].Y() < points[start].Y())) {
            start = index;
        }
    }
    if (neighbourStart[start] == neighbourStart[start + 1]) {
        return {};
    }
    uint32_t firstNext = neighbours[neighbourStart[start]];
    double bestTurn = std::numeric_limits<double>::max();
    for (uint32_t k = neighbourStart[start]; k < neighbourStart[start + 1]; ++k) {
        // The counter-clockwise angle from due left: the smallest is the rightmost way.
        double turn = angleTo(start, neighbours[k]) - std::numbers::pi;
        if (turn <= 0.0) {
            turn += 2.0 * std::numbers::pi;
        }
        if (turn < bestTurn) {
            bestTurn = turn;
            firstNext = neighbours[k];
        }
    }
    std::vector<FloatVector> outline{FloatVector(points[start])};
    std::size_t from = start;
    std::size_t at = firstNext;
    const std::size_t limit = 2 * pieces.size() + 2;
    for (std::size_t step = 0; step < limit; ++step) {
        outline.emplace_back(points[at]);
        // The next neighbour counter-clockwise after the one the outline came from.
        const auto first = neighbours.begin() + neighbourStart[at];
        const auto last = neighbours.begin() + neighbourStart[at + 1];
        const auto back = std::find(first, last, static_cast<uint32_t>(from));
        const std::size_t next = std::next(back) == last ? *first : *std::next(back);
        from = at;
        at = next;
        if (from == start && at == firstNext) {
            return outline;
        }
    }
    return {};
}

} // namespace

std::size_t Moat::HashOf(const WalkState& state) {
    const std::size_t peg = std::hash<const void*>()(state.peg);
    const std::size_t x = std::hash<double>()(state.point.X());
    const std::size_t y = std::hash<double>()(state.point.Y());
    return ((peg * 31 + x) * 31 + y) * 31 + static_cast<std::size_t>(state.corner + 1);
}

Peg NearestPeg(const FloatVector& point) {
    return Peg(NearestDot(point.X()), NearestDot(point.Y()));
}

// ---- Segment ----

void Segment::CrossRange(const Segment& other, double& s, double& t) const {
    const FloatVector d1 = Difference(end_, start_);
    const FloatVector d2 = Difference(other.end_, other.start_);
    const FloatVector w = Difference(start_, other.start_);
    const double denominator = d1.CrossProduct(d2);
    if (denominator != 0.0) {
        s = d2.CrossProduct(w) / denominator;
        t = d1.CrossProduct(w) / denominator;
        return;
    }
    if (d2.CrossProduct(w) != 0.0 || d1.CrossProduct(w) != 0.0) {
        s = -1.0;
        t = -1.0;
        return;
    }
    s = ParameterAlong(start_, d1, other.start_);
    t = ParameterAlong(other.start_, d2, end_);
    if (t >= 0.0 && t < 1.0) {
        t = 0.0;
    }
}

void Segment::Sidestep(double distance) {
    FloatVector offset = Difference(end_, start_);
    offset.Normalize();
    offset.Clock90();
    offset *= distance;
    start_ += offset;
    end_ += offset;
}

void Segment::AdjustStart(double fraction) {
    FloatVector back = Difference(end_, start_);
    back *= fraction;
    start_ = Difference(end_, back);
}

void Segment::AdjustEnd(double fraction) {
    FloatVector along = Difference(end_, start_);
    along *= fraction;
    end_ = start_;
    end_ += along;
}

void Segment::Set(const Peg& start, const Peg& end) {
    start_ = FloatVector(start);
    end_ = FloatVector(end);
}

void Segment::Set(const FloatVector& start, const FloatVector& end) {
    Set(NearestPeg(start), NearestPeg(end));
}

// ---- MoatArrow ----

bool MoatArrow::BackOut(const Moat& moat) {
    if (outPeg_ == nullptr) {
        return false;
    }
    return BackOutOf(moat, outPeg_, outTrace_);
}

std::size_t MoatArrow::FindEntryPoint(const Moat& moat) {
    const std::vector<AnchoredVector>& contour = moat.Contour();
    const LayerPeg* far = outTrace_ != nullptr ? outTrace_->OtherSide(outPeg_) : nullptr;
    if (outPeg_ == nullptr || far == nullptr) {
        return contour.size();
    }
    segment_.Set(outPeg_->Pos(), far->Pos());
    double best = 1.0;
    std::size_t edge = contour.size();
    for (std::size_t index = 0; index + 1 < contour.size(); ++index) {
        const Segment contourEdge(contour[index].Point(), contour[index + 1].Point());
        double s = 0.0;
        double t = 0.0;
        segment_.CrossRange(contourEdge, s, t);
        if (s >= 0.0 && s < best && t >= 0.0 && t < 1.0) {
            best = s;
            edge = index;
        }
    }
    if (edge != contour.size()) {
        segment_.AdjustEnd(best);
    }
    return edge;
}

// ---- Moat ----

Moat::Moat(LayerPeg& start, double width, double spacing, CTavrinView* view)
    : start_(&start), peg_(&start), width_(width), spacing_(spacing), testView_(view) {}

void Moat::MakeSmallMoat() {
    const double distance = start_->SpacingNeeded(spacing_, width_);
    for (int index = 0; index <= 8; ++index) {
        const int corner = index % 8;
        Append(AnchoredVector(FloatVector(start_->PegAt(corner, distance)), start_, corner));
    }
}

FloatVector Moat::WalkSeed() const {
    OpMoatReach reach(width_, spacing_);
    if (PegWeb* web = start_->GetLayerWeb()) {
        web->ForAllPegs(reach);
    } else {
        reach.Op(*start_, nullptr);
    }
    // Octagon corners lie up to 1.09 times the clearance away; twice it is beyond every corner.
    return FloatVector(reach.MinX() - 2.0 * reach.Reach() - 2.0, start_->Y());
}

void Moat::MakeLargeMoat() {
    contour_.clear();
    outlineFailed_ = false;
    steps_ = 0;
    if (hugLine_) {
        // A milling contour goes round the copper whatever its shape: legs closer together than
        // the tool, traces crossing one another.
        OutlineOfGrownCopper();
        return;
    }
    peg_ = start_;
    // The walk's first direction runs from the seed to the start peg; a seed beyond the web's
    // reach gives a direction for a peg anywhere, and a lead-in that the contour crosses.
    point_ = WalkSeed();
    Append(AnchoredVector(point_));
    Append(AnchoredVector(FloatVector(start_->Pos())));
    corner_ = -1;
    // The walk is periodic from its first step on: after one round it stands where its first
    // step left it.
    NewSegment();
    const WalkState firstStep = State();
    // A clearance contour keeps the walk's own closing (its points carry their pegs' corners for
    // detours). A walk that comes back to its first step twice without closing never will: it gets
    // the outline of a round instead.
    int returns = 0;
    while (!Done()) {
        NewSegment();
        if (State() == firstStep && ++returns == 2) {
            OutlineOfRound(firstStep);
            return;
        }
    }

    contour_.pop_back();
    if (!contour_.empty()) {
        const FloatVector last = contour_.back().Point();
        auto first = std::find_if(contour_.begin(), contour_.end(), [&last](const auto& point) {
            return point.Point().DistanceTo(last) <= 0.001;
        });
        contour_.erase(contour_.begin(), first);
    }
    contour_.erase(std::unique(contour_.begin(), contour_.end(),
                               [](const AnchoredVector& a, const AnchoredVector& b) {
                                   return a.Point() == b.Point();
                               }),
                   contour_.end());
    // A lone point left by a walk that never closed is no contour.
    if (contour_.size() < 2) {
        contour_.clear();
    }
}

std::array<FloatVector, 8> Moat::CornersRound(const LayerPeg& here) const {
    const double lineOffset =
        hugLine_ ? (here.MaxTraceWidth() + width_) / 2.0 : here.BareTraceSpacing(spacing_, width_);
    const double padOffset = here.BarePadSpacing(spacing_, width_);
    std::array<FloatVector, 8> corners;
    for (int index = 0; index < 8; ++index) {
        const Peg line = here.BareLinePegAt(index, lineOffset);
        const Peg pad = here.BarePadPegAt(index, padOffset);
        corners[static_cast<std::size_t>(index)] =
            FloatVector(pad.DistanceTo(here.Pos()) >= line.DistanceTo(here.Pos()) ? pad : line);
    }
    return corners;
}

double Moat::TraceOffset(const Trace& trace) const {
    double offset = (trace.GetWidth() + width_) / 2.0;
    if (!hugLine_) {
        offset += std::max(spacing_, static_cast<double>(trace.GetSpacing()));
    }
    return offset;
}

void Moat::OutlineOfGrownCopper() {
    // Every peg's octagon and both sides of every trace, at the walk's distances; octagon edges
    // that lie in the grown copper of the peg's traces are left out (see CoveredEdges).
    class OpGrownEdges : public PegOperation {
    public:
        explicit OpGrownEdges(const Moat& moat) : moat_(moat) {}
        void Op(LayerPeg& peg, Trace* arriving) override {
            const std::array<Peg, 8> octagon = Octagon(peg);
            const unsigned covered = CoveredEdges(peg, octagon);
            for (std::size_t index = 0; index < 8; ++index) {
                if ((covered & (1U << index)) == 0) {
                    Add(octagon[index], octagon[(index + 1) % 8]);
                }
            }
            if (arriving != nullptr) {
                const std::array<Peg, 4> strip = StripOf(*arriving, moat_.TraceOffset(*arriving));
                Add(strip[0], strip[1]);
                Add(strip[2], strip[3]);
            }
        }
        std::vector<Edge> edges;

    private:
        // The octagon's corners in whole dots.
        std::array<Peg, 8> Octagon(const LayerPeg& peg) const {
            const std::array<FloatVector, 8> corners = moat_.CornersRound(peg);
            std::array<Peg, 8> octagon;
            for (std::size_t index = 0; index < 8; ++index) {
                octagon[index] = NearestPeg(corners[index]);
            }
            return octagon;
        }

        // The octagon edges (bit i: corner i to corner i + 1) that lie in the grown copper of the
        // peg's traces, where the outline never runs along them: left out, they cost the outline
        // their crossings and take from it only points on the traces' sides.
        //
        // A trace's strip (StripOf) is closed at the peg when its end lies in the octagon (the
        // octagon edges reaching out of the strips stay and close it) or when the peg joins two
        // strips whose sides end at the same two points; at its far end likewise when the far
        // octagon holds that end, or when the peg's octagon does not reach so far. An edge is
        // covered when it lies in one strip closed at both ends, or runs from one into another
        // through their common part (through their common end, where they share it). Pin pads
        // keep every edge: their corners are the pad's.
        unsigned CoveredEdges(const LayerPeg& peg, const std::array<Peg, 8>& octagon) const {
            if (peg.IsPinPad()) {
                return 0;
            }
            double reach = 0.0;
            for (const Peg& corner : octagon) {
                reach = std::max(reach, corner.DistanceTo(peg.Pos()));
            }
            struct Strip {
                std::array<Peg, 4> corners;
                // The ends of its sides at the peg.
                Peg endA;
                Peg endB;
                bool closedFar = false;
                bool closedHere = false;
            };
            std::array<Strip, 3> strips;
            std::size_t count = 0;
            for (int slot = 0; slot < 3; ++slot) {
                const Trace* trace = peg.TraceN(slot);
                if (trace == nullptr) {
                    continue;
                }
                Strip& strip = strips[count++];
                strip.corners = StripOf(*trace, moat_.TraceOffset(*trace));
                const bool atPeg1 = trace->Peg1() == &peg;
                strip.endA = strip.corners[atPeg1 ? 3 : 1];
                strip.endB = strip.corners[atPeg1 ? 0 : 2];
                strip.closedHere = InConvex(octagon, strip.endA) && InConvex(octagon, strip.endB);
                const LayerPeg* far = trace->OtherSide(&peg);
                if (far == nullptr) {
                    continue;
                }
                strip.closedFar = far->Pos().DistanceTo(peg.Pos()) > reach + 4.0;
                if (!strip.closedFar) {
                    const std::array<Peg, 8> farOctagon = Octagon(*far);
                    strip.closedFar = InConvex(farOctagon, strip.corners[atPeg1 ? 1 : 3]) &&
                                      InConvex(farOctagon, strip.corners[atPeg1 ? 2 : 0]);
                }
            }
            const bool sharedEnd =
                count == 2 &&
                ((strips[0].endA == strips[1].endA && strips[0].endB == strips[1].endB) ||
                 (strips[0].endA == strips[1].endB && strips[0].endB == strips[1].endA));
            std::array<bool, 3> closed{};
            for (std::size_t index = 0; index < count; ++index) {
                closed[index] = strips[index].closedFar && (strips[index].closedHere || sharedEnd);
            }
            // The octagon's corners in each closed strip (bit i: corner i).
            std::array<unsigned, 3> holds{};
            for (std::size_t strip = 0; strip < count; ++strip) {
                for (std::size_t corner = 0; closed[strip] && corner < 8; ++corner) {
                    if (InConvex(strips[strip].corners, octagon[corner])) {
                        holds[strip] |= 1U << corner;
                    }
                }
            }
            unsigned covered = 0;
            for (std::size_t index = 0; index < 8; ++index) {
                const std::size_t next = (index + 1) % 8;
                const Peg& from = octagon[index];
                const Peg& to = octagon[next];
                for (std::size_t first = 0; first < count; ++first) {
                    if ((holds[first] & (1U << index)) == 0) {
                        continue;
                    }
                    if ((holds[first] & (1U << next)) != 0) {
                        covered |= 1U << index;
                        continue;
                    }
                    for (std::size_t second = 0; second < count; ++second) {
                        if (second == first || (holds[second] & (1U << next)) == 0) {
                            continue;
                        }
                        // The parts of the edge in each strip overlap (by a margin far above
                        // the rounding of the fractions), or meet on the common end.
                        if ((sharedEnd &&
                             SegmentsMeet(from, to, strips[second].endA, strips[second].endB)) ||
                            ReachInConvex(strips[first].corners, from, to) +
                                    ReachInConvex(strips[second].corners, to, from) >
                                1.0 + 1e-9) {
                            covered |= 1U << index;
                        }
                    }
                }
            }
            return covered;
        }
        void Add(const Peg& from, const Peg& to) {
            if (from != to) {
                edges.emplace_back(from, to);
            }
        }
        const Moat& moat_;
    };
    OpGrownEdges grown(*this);
    if (PegWeb* web = start_->GetLayerWeb()) {
        web->ForAllPegs(grown, start_);
    } else {
        grown.Op(*start_, nullptr);
    }
    contour_.clear();
    for (const FloatVector& point : OuterOutline(grown.edges)) {
        Append(AnchoredVector(point));
    }
    outlineFailed_ = contour_.empty();
}

void Moat::NewSegment() {
    LayerPeg& here = *peg_;
    const FloatVector position(here.Pos());
    const std::array<FloatVector, 8> corners = CornersRound(here);
    auto cornerAt = [&corners](int index) { return corners[static_cast<std::size_t>(index)]; };

    FloatVector direction = Difference(point_, position);
    direction.Normalize();

    double best = -1.0;
    int chosen = -1;
    bool found = false;
    Segment candidate;
    FloatVector nextPoint = point_;
    LayerPeg* nextPeg = &here;
    for (int index = 0; index < 8; ++index) {
        FloatVector toCorner = Difference(cornerAt(index), position);
        toCorner.Normalize();
        const double dot = direction.DotProduct(toCorner);
        if (direction.CrossProduct(toCorner) > 0.0 && 1.0 - dot > 1e-6 && dot > best) {
            best = dot;
            chosen = index;
        }
    }
    if (chosen >= 0) {
        found = true;
        candidate = Segment(cornerAt((chosen + 7) % 8), cornerAt(chosen));
        nextPoint = cornerAt(chosen);
    }
    for (int slot = 0; slot < 3; ++slot) {
        Trace* trace = here.TraceN(slot);
        if (trace == nullptr) {
            continue;
        }
        LayerPeg* far = trace->OtherSide(&here);
        FloatVector along = Difference(FloatVector(far->Pos()), position);
        along.Normalize();
        const double dot = direction.DotProduct(along);
        if (direction.CrossProduct(along) > 0.0 && dot >= best && 1.0 - dot > 1e-6) {
            found = true;
            best = dot;
            chosen = -1;
            nextPoint = position;
            nextPeg = far;
            candidate = Segment(here.Pos(), far->Pos());
            candidate.Sidestep(TraceOffset(*trace));
        }
    }

    if (chosen == -1 && corner_ >= 0) {
        AddSegment(Segment(cornerAt(corner_), cornerAt((corner_ + 1) % 8)), (corner_ + 1) % 8);
    }
    // A step that finds neither corner nor trace adds nothing and leaves the walk where it is.
    if (found) {
        AddSegment(candidate, chosen);
    }
    corner_ = chosen;
    peg_ = nextPeg;
    point_ = nextPoint;
}

void Moat::AddSegment(const Segment& segment, int corner) {
    if (round_ != nullptr) {
        round_->push_back(segment);
    } else {
        TrySegment(segment, corner);
    }
}

void Moat::OutlineOfRound(const WalkState& from) {
    // The walk is periodic, but the state it starts from may lead into its round rather than lie
    // on it: the round runs from the first state met twice.
    std::vector<Segment> segments;
    std::vector<WalkState> states{from};
    std::vector<std::size_t> segmentsBefore{0};
    std::unordered_map<std::size_t, std::size_t> seen{{HashOf(from), 0}};
    round_ = &segments;
    peg_ = from.peg;
    point_ = from.point;
    corner_ = from.corner;
    steps_ = 0;
    std::size_t roundStart = 0;
    bool cameRound = false;
    while (++steps_ <= stepLimit_) {
        NewSegment();
        const WalkState here = State();
        const auto [found, added] = seen.emplace(HashOf(here), states.size());
        if (!added && states[found->second] == here) {
            roundStart = segmentsBefore[found->second];
            cameRound = true;
            break;
        }
        states.push_back(here);
        segmentsBefore.push_back(segments.size());
    }
    round_ = nullptr;
    if (!cameRound) {
        contour_.clear();
        return;
    }
    segments.erase(segments.begin(), segments.begin() + static_cast<std::ptrdiff_t>(roundStart));
    SetOutline(segments);
}

void Moat::SetOutline(const std::vector<Segment>& round) {
    contour_.clear();
    for (const FloatVector& point : OuterOutline(RingEdges(round))) {
        Append(AnchoredVector(point));
    }
    outlineFailed_ = contour_.empty();
}

void Moat::TrySegment(const Segment& segment, int corner) {
    const std::size_t count = contour_.size();
    LayerPeg* anchor = corner >= 0 ? peg_ : nullptr;
    if (count >= 2 &&
        Segment(contour_[count - 2].Point(), contour_[count - 1].Point()) == segment) {
        return;
    }
    if (count >= 1 && contour_.back().Point() == segment.Start()) {
        Append(AnchoredVector(segment.End(), anchor, corner));
        return;
    }
    if (count < 2) {
        return;
    }
    const std::size_t first = count - 1 > 4 ? count - 1 - 4 : 0;
    for (std::size_t index = first; index + 1 < count; ++index) {
        const Segment edge(contour_[index].Point(), contour_[index + 1].Point());
        double s = 0.0;
        double t = 0.0;
        edge.CrossRange(segment, s, t);
        if (!(s > 0.0 && s <= 1.0 && t >= 0.0 && t < 1.0)) {
            continue;
        }
        if (s == 1.0) {
            contour_.resize(index + 2);
            Append(AnchoredVector(segment.End()));
            return;
        }
        FloatVector crossing = Difference(edge.End(), edge.Start());
        crossing *= s;
        crossing += edge.Start();
        contour_.resize(index + 1);
        Append(AnchoredVector(crossing));
        Append(AnchoredVector(segment.End(), anchor, corner));
        return;
    }
}

bool Moat::Done() {
    ++steps_;
    if (steps_ > stepLimit_) {
        return true;
    }
    const std::size_t count = contour_.size();
    if (count < 9) {
        return false;
    }
    const FloatVector& lastButOne = contour_[count - 2].Point();
    const std::size_t look = count >= 26 ? 12 : 6;
    for (std::size_t index = 0; index < look; ++index) {
        if (contour_[index].Point().DistanceTo(lastButOne) <= 0.001) {
            return true;
        }
    }
    return false;
}

void Moat::FilterStraightSegments() {
    std::size_t index = 0;
    while (index + 2 < contour_.size()) {
        const Peg a = contour_[index].Position();
        const Peg b = contour_[index + 1].Position();
        const Peg c = contour_[index + 2].Position();
        const double area =
            (static_cast<double>(b.X()) - a.X()) * (static_cast<double>(b.Y()) - c.Y()) -
            (static_cast<double>(b.Y()) - a.Y()) * (static_cast<double>(b.X()) - c.X());
        if (std::abs(area) < 1.0) {
            contour_.erase(contour_.begin() + static_cast<std::ptrdiff_t>(index + 1));
        } else {
            ++index;
        }
    }
}

bool Moat::ContainsPoint(const Peg& point) const {
    if (contour_.size() < 2) {
        return false;
    }
    // Count from a point below and left of every contour point: it lies outside.
    int64_t left = point.X();
    int64_t bottom = point.Y();
    for (const AnchoredVector& vertex : contour_) {
        left = std::min<int64_t>(left, vertex.X());
        bottom = std::min<int64_t>(bottom, vertex.Y());
    }
    const int64_t outsideX = left - 1;
    const int64_t outsideY = bottom - 3;
    const Wide px = Wide{point.X()} - outsideX;
    const Wide py = Wide{point.Y()} - outsideY;
    int crossings = 0;
    for (std::size_t index = 0; index + 1 < contour_.size(); ++index) {
        const Peg a = contour_[index].Position();
        const Peg b = contour_[index + 1].Position();
        const Wide ax = Wide{a.X()} - outsideX;
        const Wide ay = Wide{a.Y()} - outsideY;
        const Wide dx = Wide{b.X()} - a.X();
        const Wide dy = Wide{b.Y()} - a.Y();
        // A point on an edge is outside, also on an edge that lies along the counting line.
        const Wide fromAx = Wide{point.X()} - a.X();
        const Wide fromAy = Wide{point.Y()} - a.Y();
        if (Cross(dx, dy, fromAx, fromAy) == 0 && std::min(a.X(), b.X()) <= point.X() &&
            point.X() <= std::max(a.X(), b.X()) && std::min(a.Y(), b.Y()) <= point.Y() &&
            point.Y() <= std::max(a.Y(), b.Y())) {
            return false;
        }
        const Wide k = Cross(px, py, dx, dy);
        if (k == 0) {
            continue;
        }
        const Wide alongLine = Cross(ax, ay, dx, dy);
        const Wide alongEdge = Cross(ax, ay, px, py);
        if (!InUnitRange(alongEdge, k)) {
            continue;
        }
        if (alongLine == k) {
            return false; // on the edge
        }
        if (InUnitRange(alongLine, k)) {
            crossings += k > 0 ? 1 : -1;
        }
    }
    return crossings != 0;
}

PegWeb* Moat::MakeMoatWeb(const LayerReference& layer) const {
    if (contour_.empty()) {
        return nullptr;
    }
    const int32_t width = NearestDot(width_);
    auto* root = new LayerPeg;
    root->SetPosition(contour_.front().Position());
    auto* web = new PegWeb(*root, layer);
    LayerPeg* previous = root;
    for (std::size_t index = 1; index < contour_.size(); ++index) {
        auto* peg = new LayerPeg;
        peg->SetPosition(contour_[index].Position());
        Trace* trace = previous->JoinPeg(peg);
        // A fresh peg always joins a peg of one or two traces.
        trace->SetWidth(width);
        // The joins plant their traces; the new web is planted by whoever installs it.
        layer.UnplantTrace(*trace);
        previous = peg;
    }
    return web;
}

void Moat::WriteSCAM(DXF_File& out, bool mirror, int32_t toolWidth, int32_t imageWidth) const {
    if (contour_.size() < 2) {
        return;
    }
    auto scaledX = [mirror, imageWidth](const Peg& point) {
        const int64_t x = mirror ? int64_t{imageWidth} - point.X() : int64_t{point.X()};
        return x / 100;
    };
    for (std::size_t index = 0; index + 1 < contour_.size(); ++index) {
        const Peg a = contour_[index].Position();
        const Peg b = contour_[index + 1].Position();
        const int64_t xa = scaledX(a);
        const int64_t ya = a.Y() / 100;
        const int64_t xb = scaledX(b);
        const int64_t yb = b.Y() / 100;
        if (xa == xb && ya == yb) {
            continue;
        }
        WriteScamLine(out, xa, ya, xb, yb, 1, toolWidth / 100);
    }
}

void Moat::Draw(CTavrinView& view) const {
    if (contour_.size() < 2) {
        return;
    }
    BoardCanvas& canvas = CanvasOf(view);
    canvas.Focus();
    const int width = NearestDot(width_);
    for (std::size_t index = 0; index + 1 < contour_.size(); ++index) {
        canvas.DrawFatLine(contour_[index].Position(), contour_[index + 1].Position(), width);
    }
    canvas.FinishLine();
}

double Moat::IncludedAngle() const {
    if (contour_.size() < 4) {
        return 0.0;
    }
    const std::size_t corners = contour_.size() - 1;
    double sum = 0.0;
    for (std::size_t index = 0; index < corners; ++index) {
        const FloatVector& b = contour_[index].Point();
        const FloatVector& a = contour_[index == 0 ? corners - 1 : index - 1].Point();
        const FloatVector& c = contour_[index + 1].Point();
        const FloatVector u = Difference(c, b);
        const FloatVector v = Difference(a, b);
        const double turn = std::atan2(u.CrossProduct(v), u.DotProduct(v));
        sum += turn >= 0.0 ? std::numbers::pi - turn : -std::numbers::pi - turn;
    }
    return sum;
}

bool Moat::BackOut(const LayerPeg*& peg, const Trace*& trace) const {
    if (peg == nullptr) {
        return false;
    }
    return BackOutOf(*this, peg, trace);
}

void Moat::MakeOverpath(Trace& trace, MoatPassage& forwardPassage,
                        MoatPassage& backwardPassage) const {
    MoatArrow entry(trace.Peg1(), &trace);
    if (!entry.BackOut(*this)) {
        return;
    }
    const std::size_t entryEdge = entry.FindEntryPoint(*this);
    MoatArrow exit(trace.Peg2(), &trace);
    if (!exit.BackOut(*this)) {
        return;
    }
    const std::size_t exitEdge = exit.FindEntryPoint(*this);
    forwardPassage.Set(entry, exit);
    backwardPassage.Set(entry, exit);
    forwardPassage.MakeForwardPath(*this, entryEdge, exitEdge);
    backwardPassage.MakeBackwardPath(*this, entryEdge, exitEdge);
}
