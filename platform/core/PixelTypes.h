// Plain value types shared by the platform and the model: pixel points and rectangles, colours
// of three 16-bit channels, and one-bit bitmaps. They need nothing but the standard library, so
// the model's headers can name them without including the application framework.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// A pixel position: h to the right, v downwards. Screen, port and image coordinates all use it;
// which one a value holds is said by the name of the variable or function.
struct Point {
    int32_t h = 0;
    int32_t v = 0;

    friend bool operator==(const Point&, const Point&) = default;
};

// Positions in a view's image, which may be larger than any window.
using SPoint32 = Point;

struct SDimension32 {
    int32_t width = 0;
    int32_t height = 0;

    friend bool operator==(const SDimension32&, const SDimension32&) = default;
};

// A pixel rectangle, Y down; right and bottom are exclusive (a rectangle from 0 to 10 holds
// pixels 0 to 9). Empty when right <= left or bottom <= top.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    friend bool operator==(const Rect&, const Rect&) = default;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    Point TopLeft() const { return {left, top}; }
    Point Center() const { return {left + Width() / 2, top + Height() / 2}; }
    bool Contains(Point p) const {
        return p.h >= left && p.h < right && p.v >= top && p.v < bottom;
    }

    Rect Offset(int32_t dh, int32_t dv) const {
        return {left + dh, top + dv, right + dh, bottom + dv};
    }
    Rect Inset(int32_t dh, int32_t dv) const {
        return {left + dh, top + dv, right - dh, bottom - dv};
    }

    // The common part; an empty rectangle when the two do not meet.
    Rect Intersect(const Rect& other) const {
        Rect r{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
               std::min(bottom, other.bottom)};
        return r.IsEmpty() ? Rect{} : r;
    }
    bool Meets(const Rect& other) const { return !Intersect(other).IsEmpty(); }

    // The smallest rectangle holding both; an empty rectangle adds nothing.
    Rect Union(const Rect& other) const {
        if (IsEmpty()) {
            return other;
        }
        if (other.IsEmpty()) {
            return *this;
        }
        return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                std::max(bottom, other.bottom)};
    }
};

// A colour of three 16-bit channels (0 to 65535).
struct RGBColor {
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;

    friend bool operator==(const RGBColor&, const RGBColor&) = default;
};

// A one-bit image that owns its bytes; rows grow downwards. Pixel (x, y) inside the bounds is bit
// 0x80 >> ((x - left) % 8) of byte (y - top) * rowBytes + (x - left) / 8: the leftmost pixel of a
// byte is its high bit. The bytes hold rowBytes * bounds.Height() bytes.
struct BitMap {
    std::vector<uint8_t> bits;
    int32_t rowBytes = 0;
    Rect bounds;
};
