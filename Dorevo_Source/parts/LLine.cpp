// Candidate strokes of a traced bitmap.
#include "parts/LLine.h"

#include <tuple>

#include "parts/TextPart.h"

namespace {

int32_t Sign(int32_t value) {
    return (value > 0) - (value < 0);
}

// Calls visit(x, y) for each pixel from the first end to the second, stepping each axis by the
// sign of its difference until it reaches its end, so every line ends at its second end.
template <typename Visit> bool ForEachPixel(const LLine& line, Visit visit) {
    const int32_t stepX = Sign(line.x2 - line.x1);
    const int32_t stepY = Sign(line.y2 - line.y1);
    int32_t x = line.x1;
    int32_t y = line.y1;
    for (;;) {
        if (visit(x, y)) {
            return true;
        }
        if (x == line.x2 && y == line.y2) {
            return false;
        }
        if (x != line.x2) {
            x += stepX;
        }
        if (y != line.y2) {
            y += stepY;
        }
    }
}

} // namespace

LLine::LLine(int32_t firstX, int32_t firstY, int32_t secondX, int32_t secondY)
    : x1(firstX), y1(firstY), x2(secondX), y2(secondY),
      length((secondX - firstX) + (secondY - firstY)) {}

bool LLine::operator<(const LLine& other) const {
    return std::tie(length, x1, y1, x2, y2) <
           std::tie(other.length, other.x1, other.y1, other.x2, other.y2);
}

bool LLine::operator>(const LLine& other) const {
    return length > other.length;
}

bool LLine::operator==(const LLine& other) const {
    return x1 == other.x1 && y1 == other.y1 && x2 == other.x2 && y2 == other.y2;
}

bool LLine::Needed(const BitMap& bitmap) const {
    return ForEachPixel(
        *this, [&bitmap](int32_t x, int32_t y) { return TextPart::IsBitSet(bitmap, x, y); });
}

void LLine::PeelOff(BitMap& bitmap) const {
    ForEachPixel(*this, [&bitmap](int32_t x, int32_t y) {
        TextPart::ResetBit(bitmap, x, y);
        return false;
    });
}
