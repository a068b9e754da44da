// Guard clipping of segments and polygons.
#include "platform/draw/GuardClip.h"

#include <algorithm>

// When the two boxes are disjoint, max falls below min on some axis, and IsEmpty reports the
// result as empty.
GuardBox GuardBox::Intersection(const GuardBox& other) const {
    return {std::max(minX, other.minX), std::max(minY, other.minY), std::min(maxX, other.maxX),
            std::min(maxY, other.maxY)};
}

GuardBox GuardBox::Bounding(std::span<const DorevoPoint> points) {
    if (points.empty()) {
        // Here max < min, so IsEmpty is true.
        return {0, 0, -1, -1};
    }
    GuardBox box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const DorevoPoint& p : points.subspan(1)) {
        box.minX = std::min(box.minX, p.x);
        box.minY = std::min(box.minY, p.y);
        box.maxX = std::max(box.maxX, p.x);
        box.maxY = std::max(box.maxY, p.y);
    }
    return box;
}

bool ClipSegmentToBox(const GuardBox& box, DorevoPoint& a, DorevoPoint& b) {
    if (box.IsEmpty()) {
        return false;
    }
    // When both ends are inside, they are kept exactly as they are, with no rounding from
    // interpolation.
    if (box.Contains(a) && box.Contains(b)) {
        return true;
    }
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // The segment is a + t(b - a) with t from 0 to 1, and it is inside edge k when t * p[k] <=
    // q[k]. `q` is the distance from a to each edge, positive on the inside.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.minX, box.maxX - a.x, a.y - box.minY, box.maxY - a.y};
    double enter = 0;
    double leave = 1;
    for (int edge = 0; edge < 4; ++edge) {
        // p = 0 means the segment runs parallel to the edge, so q alone decides whether it is in
        // or out.
        if (p[edge] == 0) {
            if (q[edge] < 0) {
                return false; // parallel to this edge and outside it
            }
            continue;
        }
        // This is where the segment crosses the edge's line. For p < 0 it enters there, which
        // raises `enter`; for p > 0 it leaves, which lowers `leave`. If enter passes leave, no
        // part is inside. With x from 0 to 10, a.x = -5 and b.x = 15 give dx = 20, enter = 0.25
        // and leave = 0.75, so the new ends have x = 0 and x = 10.
        const double t = q[edge] / p[edge];
        if (p[edge] < 0) {
            if (t > leave) {
                return false;
            }
            enter = std::max(enter, t);
        } else {
            if (t < enter) {
                return false;
            }
            leave = std::min(leave, t);
        }
    }
    // Interpolation from an end a billion pixels away is off by a few ulps; clamping puts the new
    // ends on the box, where the caps they get are hidden by the guard margin.
    auto clamp = [&box](DorevoPoint point) {
        return DorevoPoint{std::clamp(point.x, box.minX, box.maxX),
                           std::clamp(point.y, box.minY, box.maxY)};
    };
    // The original start is kept because `a` is overwritten before `b` is computed from it.
    const DorevoPoint start = a;
    if (enter > 0) {
        a = clamp({start.x + enter * dx, start.y + enter * dy});
    }
    if (leave < 1) {
        b = clamp({start.x + leave * dx, start.y + leave * dy});
    }
    return true;
}

namespace {

// One Sutherland-Hodgman pass against the half-plane on the kept side of one box edge.
template <class Inside, class Cross>
void ClipAgainstEdge(const std::vector<DorevoPoint>& in, std::vector<DorevoPoint>& out,
                     Inside inside, Cross cross) {
    out.clear();
    if (in.empty()) {
        return;
    }
    // Starting from the last point handles the closing edge from the last point back to the first.
    DorevoPoint previous = in.back();
    bool previousInside = inside(previous);
    for (const DorevoPoint& current : in) {
        const bool currentInside = inside(current);
        // A crossing point is added each time the walk changes side, so every part cut away is
        // replaced by a run along the edge.
        if (currentInside != previousInside) {
            out.push_back(cross(previous, current));
        }
        if (currentInside) {
            out.push_back(current);
        }
        previous = current;
        previousInside = currentInside;
    }
}

// The point where segment p-q crosses the vertical line x = edge, placed exactly on it.
DorevoPoint CrossVertical(DorevoPoint p, DorevoPoint q, double edge) {
    // The caller asks for a crossing only when p and q lie on opposite sides of x = edge, so q.x -
    // p.x is never zero.
    const double t = (edge - p.x) / (q.x - p.x);
    return {edge, p.y + t * (q.y - p.y)};
}

DorevoPoint CrossHorizontal(DorevoPoint p, DorevoPoint q, double edge) {
    const double t = (edge - p.y) / (q.y - p.y);
    return {p.x + t * (q.x - p.x), edge};
}

} // namespace

void ClipPolygonToBox(const GuardBox& box, std::span<const DorevoPoint> polygon,
                      std::vector<DorevoPoint>& clipped) {
    clipped.clear();
    // Fewer than three points enclose no area.
    if (box.IsEmpty() || polygon.size() < 3) {
        return;
    }
    if (std::all_of(polygon.begin(), polygon.end(),
                    [&box](DorevoPoint p) { return box.Contains(p); })) {
        clipped.assign(polygon.begin(), polygon.end());
        return;
    }
    // The passes alternate between `work` and `clipped`, each reading one and writing the other.
    // After the fourth pass the result is in `work`, hence the swap.
    std::vector<DorevoPoint> work(polygon.begin(), polygon.end());
    ClipAgainstEdge(
        work, clipped, [&](DorevoPoint p) { return p.x >= box.minX; },
        [&](DorevoPoint p, DorevoPoint q) { return CrossVertical(p, q, box.minX); });
    ClipAgainstEdge(
        clipped, work, [&](DorevoPoint p) { return p.x <= box.maxX; },
        [&](DorevoPoint p, DorevoPoint q) { return CrossVertical(p, q, box.maxX); });
    ClipAgainstEdge(
        work, clipped, [&](DorevoPoint p) { return p.y >= box.minY; },
        [&](DorevoPoint p, DorevoPoint q) { return CrossHorizontal(p, q, box.minY); });
    ClipAgainstEdge(
        clipped, work, [&](DorevoPoint p) { return p.y <= box.maxY; },
        [&](DorevoPoint p, DorevoPoint q) { return CrossHorizontal(p, q, box.maxY); });
    clipped.swap(work);
    // A polygon lying wholly outside the box, or touching it only at a point, can leave fewer than
    // three points.
    if (clipped.size() < 3) {
        clipped.clear();
    }
}
