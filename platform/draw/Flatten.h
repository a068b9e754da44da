// Flattening of arcs and cubic curves into device-space polylines: fine where they pass near a
// region of interest (the visible area with a margin), coarse elsewhere, so that a circle a
// billion pixels across costs a handful of points.
#pragma once

#include "platform/draw/GuardClip.h"

#include <vector>

// The largest distance, in device pixels, between a flattened curve and the true one.
inline constexpr double kFlatnessPixels = 0.1;

// Appends the points of the arc about `centre` (user space) from `startAngle` over `sweep`
// radians (positive counter-clockwise in user space), mapped by `toDevice`, including the start
// point. Pieces whose box misses `region` are left as chords of at most an eighth of a turn.
void FlattenArc(const DorevoTransform& toDevice, DorevoPoint centre, double radius,
                double startAngle, double sweep, const GuardBox& region,
                std::vector<DorevoPoint>& out);

// Appends the points of the cubic Bezier curve p0-p3 (device space) after p0.
void FlattenCubic(DorevoPoint p0, DorevoPoint p1, DorevoPoint p2, DorevoPoint p3,
                  const GuardBox& region, std::vector<DorevoPoint>& out);
