// GlyphScaling: how a glyph's strokes are scaled to a text size, the one rule that copying a glyph
// into a text part (PegWeb::OffsetScale) and laying out a label's strokes for a plot share, so
// that both land every stroke on the same dots.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "geometry/DesignUnits.h"
#include "geometry/Peg.h"

// A scaled length rounded to the nearest dot, held within the 32-bit range (0 for no number).
inline int32_t RoundScaledToDots(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    const double held = std::clamp(value, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                   static_cast<double>(std::numeric_limits<int32_t>::max()));
    return static_cast<int32_t>(std::lrint(held));
}

// A glyph point scaled by `scale` and moved `xOffset` dots along the baseline.
inline Peg ScaledGlyphPoint(const Peg& point, double xOffset, double scale) {
    return Peg(RoundScaledToDots(point.X() * scale + xOffset),
               RoundScaledToDots(point.Y() * scale));
}

// A glyph stroke's width or spacing scaled by `scale`; a hairline (0) scales as a 2-mil stroke.
inline int32_t ScaledGlyphLength(int32_t length, double scale) {
    const double hairline = std::trunc(2 * DesignUnits::DotsPerMil());
    return RoundScaledToDots((length == 0 ? hairline : length) * scale);
}
