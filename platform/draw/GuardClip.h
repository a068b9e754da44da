// Clipping of lines and polygons to a guard rectangle in double precision, before the geometry
// reaches the rasteriser, whose fixed-point device coordinates overflow near 8 million pixels.
#pragma once

#include "platform/draw/DorevoTypes.h"

#include <span>
#include <vector>

// An axis-aligned box in device pixels; empty when max < min on either axis.
struct GuardBox {
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;

    bool IsEmpty() const { return !(minX <= maxX && minY <= maxY); }
    bool Contains(DorevoPoint p) const {
        return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY;
    }
    bool Intersects(const GuardBox& other) const {
        return !IsEmpty() && !other.IsEmpty() && other.minX <= maxX && other.maxX >= minX &&
               other.minY <= maxY && other.maxY >= minY;
    }
    GuardBox Expanded(double margin) const {
        return {minX - margin, minY - margin, maxX + margin, maxY + margin};
    }
    GuardBox Intersection(const GuardBox& other) const;
    // The smallest box holding the points; empty for no points.
    static GuardBox Bounding(std::span<const DorevoPoint> points);
};

// Liang-Barsky: trims the segment a-b to the part inside the box. Returns false, leaving a and b
// as they were, when no part of it lies inside. Ends moved onto the box lie exactly on its edge.
bool ClipSegmentToBox(const GuardBox& box, DorevoPoint& a, DorevoPoint& b);

// Sutherland-Hodgman: the closed polygon (last point joined to the first) cut to the box, into
// `clipped` (replaced). Inside the box the result covers exactly what the polygon covers, with
// the same winding, so subpaths clipped one by one fill the same under either fill rule. Fewer
// than 3 points out means nothing is left.
void ClipPolygonToBox(const GuardBox& box, std::span<const DorevoPoint> polygon,
                      std::vector<DorevoPoint>& clipped);
