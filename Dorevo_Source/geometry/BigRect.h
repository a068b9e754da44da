// BigRect: an axis-aligned integer rectangle in dots.
#pragma once

#include "geometry/Peg.h"

#include <cstdint>

// An axis-aligned board rectangle in dots, Y up: `top` is the largest y and `bottom` the
// smallest, `left` the smallest x and `right` the largest. The fields are open to the code that
// grows rectangles over pegs (the bounds visitors, the rubber band). A plain value.
class BigRect {
public:
    // All four sides 0: an empty rectangle.
    BigRect() = default;

    // True when the rectangle holds no area: top <= bottom or left >= right.
    bool Empty() const { return top <= bottom || left >= right; }
    // True when the point lies inside or on any of the four edges.
    bool Contains(const Peg& point) const {
        return bottom <= point.Y() && point.Y() <= top && left <= point.X() && point.X() <= right;
    }

    int32_t top = 0;
    int32_t bottom = 0;
    int32_t left = 0;
    int32_t right = 0;
};
