// Test support for bitmap tracing: one-bit bitmaps drawn as rows of text, and traced lines
// shown as text.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "parts/LLine.h"
#include "platform/core/PixelTypes.h"

namespace bitmaptext {

// A bitmap from rows of '#' (set) and '.' (clear), all of one length; bounds from (0, 0).
inline BitMap Bits(std::initializer_list<const char*> rows) {
    BitMap bitmap;
    const auto width = static_cast<int32_t>(std::string(*rows.begin()).size());
    const auto height = static_cast<int32_t>(rows.size());
    bitmap.rowBytes = (width + 7) / 8;
    bitmap.bounds = Rect{0, 0, width, height};
    bitmap.bits.assign(static_cast<size_t>(bitmap.rowBytes * height), 0);
    int32_t y = 0;
    for (const char* row : rows) {
        for (int32_t x = 0; x < width; ++x) {
            if (row[x] == '#') {
                bitmap.bits[static_cast<size_t>(y * bitmap.rowBytes + x / 8)] |=
                    static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
        ++y;
    }
    return bitmap;
}

inline std::string Show(const std::vector<LLine>& lines) {
    std::string text;
    for (const LLine& line : lines) {
        text += "(" + std::to_string(line.x1) + "," + std::to_string(line.y1) + ")-(" +
                std::to_string(line.x2) + "," + std::to_string(line.y2) + ") ";
    }
    return text;
}

} // namespace bitmaptext

// Lets GoogleTest show a line as its two ends.
inline void PrintTo(const LLine& line, std::ostream* out) {
    *out << "(" << line.x1 << "," << line.y1 << ")-(" << line.x2 << "," << line.y2 << ")";
}
