// Tracing a one-bit bitmap: pixel access, the six scanners and the choice of strokes.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "parts/TextPart.h"

namespace {

// The pixel offsets of the two neighbours that, both set, make a pixel an inner one for a
// diagonal scanner.
struct Corner {
    int32_t dx1, dy1;
    int32_t dx2, dy2;
};

// One diagonal scanner: each diagonal starts on the top row (fromTop) or the bottom row, at every
// column from the left edge on, and steps one column left and one row down (fromTop) or up until
// it leaves the bitmap on the left or at the far row. Runs of set pixels not facing `corner` with
// both neighbours set become lines from their first pixel to their last.
void ScanDiagonals(const BitMap& bitmap, bool fromTop, Corner corner, std::vector<LLine>& lines) {
    const Rect& bounds = bitmap.bounds;
    if (bounds.IsEmpty()) {
        return;
    }
    const int32_t stepY = fromTop ? 1 : -1;
    const int64_t diagonals = int64_t{bounds.Width()} + bounds.Height();
    for (int64_t k = 0; k < diagonals; ++k) {
        int32_t x = static_cast<int32_t>(bounds.left + k);
        int32_t y = fromTop ? bounds.top : bounds.bottom - 1;
        bool inRun = false;
        int32_t startX = 0;
        int32_t startY = 0;
        int32_t lastX = 0;
        int32_t lastY = 0;
        auto endRun = [&]() {
            if (inRun && (startX != lastX || startY != lastY)) {
                lines.emplace_back(startX, startY, lastX, lastY);
            }
            inRun = false;
        };
        for (; x >= bounds.left && y >= bounds.top && y < bounds.bottom; --x, y += stepY) {
            const bool qualifies = TextPart::IsBitSet(bitmap, x, y) &&
                                   !(TextPart::IsBitSet(bitmap, x + corner.dx1, y + corner.dy1) &&
                                     TextPart::IsBitSet(bitmap, x + corner.dx2, y + corner.dy2));
            if (!qualifies) {
                endRun();
                continue;
            }
            if (!inRun) {
                inRun = true;
                startX = x;
                startY = y;
            }
            lastX = x;
            lastY = y;
        }
        endRun();
    }
}

// Straight lines: the runs of set pixels along each row (horizontal) or column; a single pixel
// is no line.
void ScanStraight(const BitMap& bitmap, bool horizontal, std::vector<LLine>& lines) {
    const Rect& bounds = bitmap.bounds;
    const int32_t outerFirst = horizontal ? bounds.top : bounds.left;
    const int32_t outerEnd = horizontal ? bounds.bottom : bounds.right;
    const int32_t innerFirst = horizontal ? bounds.left : bounds.top;
    const int32_t innerEnd = horizontal ? bounds.right : bounds.bottom;
    for (int32_t outer = outerFirst; outer < outerEnd; ++outer) {
        int32_t runStart = 0;
        bool inRun = false;
        // One step past the far edge, where no pixel is set, ends the last run.
        for (int32_t inner = innerFirst; inner <= innerEnd; ++inner) {
            const bool set = horizontal ? TextPart::IsBitSet(bitmap, inner, outer)
                                        : TextPart::IsBitSet(bitmap, outer, inner);
            if (set) {
                if (!inRun) {
                    inRun = true;
                    runStart = inner;
                }
                continue;
            }
            if (inRun && runStart != inner - 1) {
                if (horizontal) {
                    lines.emplace_back(runStart, outer, inner - 1, outer);
                } else {
                    lines.emplace_back(outer, runStart, outer, inner - 1);
                }
            }
            inRun = false;
        }
    }
}

} // namespace

bool TextPart::IsBitSet(const BitMap& bitmap, int32_t x, int32_t y) {
    const Rect& bounds = bitmap.bounds;
    if (x < bounds.left || x >= bounds.right || y < bounds.top || y >= bounds.bottom) {
        return false;
    }
    const int64_t column = int64_t{x} - bounds.left;
    const int64_t byte = (int64_t{y} - bounds.top) * bitmap.rowBytes + column / 8;
    return (bitmap.bits[static_cast<std::size_t>(byte)] & (0x80 >> (column % 8))) != 0;
}

void TextPart::ResetBit(BitMap& bitmap, int32_t x, int32_t y) {
    const Rect& bounds = bitmap.bounds;
    if (x < bounds.left || x >= bounds.right || y < bounds.top || y >= bounds.bottom) {
        return;
    }
    const int64_t column = int64_t{x} - bounds.left;
    const int64_t byte = (int64_t{y} - bounds.top) * bitmap.rowBytes + column / 8;
    bitmap.bits[static_cast<std::size_t>(byte)] &= static_cast<uint8_t>(~(0x80 >> (column % 8)));
}

void TextPart::Horizontal(const BitMap& bitmap, std::vector<LLine>& lines) {
    ScanStraight(bitmap, true, lines);
}

void TextPart::Vertical(const BitMap& bitmap, std::vector<LLine>& lines) {
    ScanStraight(bitmap, false, lines);
}

void TextPart::UpperLeft(const BitMap& bitmap, std::vector<LLine>& lines) {
    ScanDiagonals(bitmap, true, Corner{-1, 0, 0, -1}, lines);
}

void TextPart::LowerRight(const BitMap& bitmap, std::vector<LLine>& lines) {
    ScanDiagonals(bitmap, true, Corner{1, 0, 0, 1}, lines);
}

void TextPart::UpperRight(const BitMap& bitmap, std::vector<LLine>& lines) {
    ScanDiagonals(bitmap, false, Corner{1, 0, 0, -1}, lines);
}

void TextPart::LowerLeft(const BitMap& bitmap, std::vector<LLine>& lines) {
    ScanDiagonals(bitmap, false, Corner{-1, 0, 0, 1}, lines);
}

std::vector<LLine> TextPart::TraceStrokes(BitMap& bitmap) {
    std::vector<LLine> strokes;
    UpperLeft(bitmap, strokes);
    LowerRight(bitmap, strokes);
    UpperRight(bitmap, strokes);
    LowerLeft(bitmap, strokes);
    // The order is total, so the same line found by two scanners sorts next to itself.
    std::sort(strokes.begin(), strokes.end());
    strokes.erase(std::unique(strokes.begin(), strokes.end()), strokes.end());

    std::vector<LLine> straight;
    Horizontal(bitmap, straight);
    Vertical(bitmap, straight);
    // Longest first; lines of one length in the fixed order of LLine, so that which of two equal
    // candidates covers their shared pixels never depends on the sort.
    std::sort(straight.begin(), straight.end(),
              [](const LLine& a, const LLine& b) { return a.length != b.length ? a > b : a < b; });
    for (const LLine& line : straight) {
        if (line.Needed(bitmap)) {
            line.PeelOff(bitmap);
            strokes.push_back(line);
        }
    }
    return strokes;
}
