// Adaptive flattening of arcs and curves.
#include "platform/draw/Flatten.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

struct ArcFlattener {
    const DorevoTransform& toDevice;
    DorevoPoint centre;
    double radius;
    double deviceRadius;
    double fineStep; // angle step that keeps the chord within the flatness
    const GuardBox& region;
    std::vector<DorevoPoint>& out;

    DorevoPoint At(double angle) const {
        return toDevice.Apply(
            {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }

    // Appends the end of the piece from angle `from` (point `start`, already out) to `to`.
    void Piece(double from, double to, DorevoPoint start, DorevoPoint end, int depth) {
        const double span = std::abs(to - from);
        if (span <= fineStep || depth > 60) {
            out.push_back(end);
            return;
        }
        // The arc stays within the sagitta of its chord: a box around the chord grown by it
        // holds the whole piece.
        const double sagitta = deviceRadius * (1 - std::cos(span / 2));
        const DorevoPoint ends[2] = {start, end};
        if (!GuardBox::Bounding(ends).Expanded(sagitta).Intersects(region)) {
            out.push_back(end);
            return;
        }
        const double middle = (from + to) / 2;
        const DorevoPoint middlePoint = At(middle);
        Piece(from, middle, start, middlePoint, depth + 1);
        Piece(middle, to, middlePoint, end, depth + 1);
    }
};

} // namespace

void FlattenArc(const DorevoTransform& toDevice, DorevoPoint centre, double radius,
                double startAngle, double sweep, const GuardBox& region,
                std::vector<DorevoPoint>& out) {
    radius = std::abs(radius);
    const double deviceRadius = radius * toDevice.MaxScale();
    double fineStep = std::numbers::pi / 2;
    if (deviceRadius > kFlatnessPixels) {
        fineStep = std::min(fineStep, 2 * std::acos(1 - kFlatnessPixels / deviceRadius));
    }
    // Very large arcs need steps below what 1 - cos resolves; the first-order form holds there.
    if (!(fineStep > 0)) {
        fineStep = 2 * std::sqrt(2 * kFlatnessPixels / deviceRadius);
    }
    ArcFlattener flattener{toDevice, centre, radius, deviceRadius, fineStep, region, out};
    DorevoPoint start = flattener.At(startAngle);
    out.push_back(start);
    if (sweep == 0 || radius == 0) {
        return;
    }
    const int pieces =
        std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 4))));
    for (int i = 0; i < pieces; ++i) {
        const double from = startAngle + sweep * i / pieces;
        const double to =
            i + 1 == pieces ? startAngle + sweep : startAngle + sweep * (i + 1) / pieces;
        const DorevoPoint end = flattener.At(to);
        flattener.Piece(from, to, start, end, 0);
        start = end;
    }
}

namespace {

double DistanceToLine(DorevoPoint p, DorevoPoint a, DorevoPoint b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    if (length == 0) {
        return std::hypot(p.x - a.x, p.y - a.y);
    }
    return std::abs((p.x - a.x) * dy - (p.y - a.y) * dx) / length;
}

void CubicPiece(DorevoPoint p0, DorevoPoint p1, DorevoPoint p2, DorevoPoint p3,
                const GuardBox& region, std::vector<DorevoPoint>& out, int depth) {
    const DorevoPoint hull[4] = {p0, p1, p2, p3};
    const bool flat =
        std::max(DistanceToLine(p1, p0, p3), DistanceToLine(p2, p0, p3)) <= kFlatnessPixels;
    // The curve lies inside its control polygon, so a polygon that misses the region can be a
    // chord.
    if (flat || depth > 24 || !GuardBox::Bounding(hull).Intersects(region)) {
        out.push_back(p3);
        return;
    }
    auto mid = [](DorevoPoint a, DorevoPoint b) {
        return DorevoPoint{(a.x + b.x) / 2, (a.y + b.y) / 2};
    };
    const DorevoPoint p01 = mid(p0, p1);
    const DorevoPoint p12 = mid(p1, p2);
    const DorevoPoint p23 = mid(p2, p3);
    const DorevoPoint p012 = mid(p01, p12);
    const DorevoPoint p123 = mid(p12, p23);
    const DorevoPoint split = mid(p012, p123);
    CubicPiece(p0, p01, p012, split, region, out, depth + 1);
    CubicPiece(split, p123, p23, p3, region, out, depth + 1);
}

} // namespace

void FlattenCubic(DorevoPoint p0, DorevoPoint p1, DorevoPoint p2, DorevoPoint p3,
                  const GuardBox& region, std::vector<DorevoPoint>& out) {
    CubicPiece(p0, p1, p2, p3, region, out, 0);
}
