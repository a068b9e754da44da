// LLine: a candidate stroke of a traced bitmap, in pixels.
#pragma once

#include <cstdint>

#include "platform/core/PixelTypes.h"

// A straight run of pixels of a one-bit bitmap from (x1, y1) to (x2, y2): horizontal, vertical or
// at 45 degrees (column x to the right, row y downwards). The length is (x2 - x1) + (y2 - y1),
// fixed at construction; for a diagonal it is not the pixel count but serves to order lines.
struct LLine {
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
    int32_t length = 0;

    LLine() = default;
    LLine(int32_t firstX, int32_t firstY, int32_t secondX, int32_t secondY);

    // Shorter first, then smaller x1, then smaller y1, then smaller x2 and y2: a total order, so
    // equal lines sort next to each other and a sort gives one order whatever its algorithm.
    bool operator<(const LLine& other) const;
    // Longer.
    bool operator>(const LLine& other) const;
    // The same four ends (the length follows from them).
    bool operator==(const LLine& other) const;

    // Some pixel of the line is set.
    bool Needed(const BitMap& bitmap) const;
    // Clears every pixel of the line.
    void PeelOff(BitMap& bitmap) const;
};
