// Peg: an integer board point in dots.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

class FloatVector;
class SaveStream;
class Token;

// A point on the board in dots (10 nm), Y growing upwards. A plain value: copied freely, no
// base class, no virtual functions. Sums, differences, mirrors and rotations that would leave the
// 32-bit range are held at its nearest end instead of overflowing.
class Peg {
public:
    // A switch kept for the copper model's comparisons of points; nothing in the program sets it.
    static inline bool RequireExactMatch = false;

    Peg() = default;
    Peg(int32_t x, int32_t y) : x_(x), y_(y) {}
    // The sum of two points.
    Peg(const Peg& a, const Peg& b)
        : x_(Clamp(int64_t{a.x_} + b.x_)), y_(Clamp(int64_t{a.y_} + b.y_)) {}
    // Reads x and then y as lengths (Token::NextDotCount); throws ReadError.
    explicit Peg(Token& token);
    // Rounds each coordinate away from zero, except that a value within 1e-6 of a whole number
    // snaps to it: v > 0 gives ceil(v - 1e-6), any other v floor(v + 1e-6). A coordinate that is
    // not a number gives 0.
    explicit Peg(const FloatVector& vector);

    int32_t X() const { return x_; }
    int32_t Y() const { return y_; }
    void SetX(int32_t x) { x_ = x; }
    void SetY(int32_t y) { y_ = y; }
    void SetPosition(int32_t x, int32_t y) {
        x_ = x;
        y_ = y;
    }
    void SetPosition(const Peg& other) { *this = other; }

    Peg& operator+=(const Peg& other) {
        x_ = Clamp(int64_t{x_} + other.x_);
        y_ = Clamp(int64_t{y_} + other.y_);
        return *this;
    }
    Peg& operator-=(const Peg& other) {
        x_ = Clamp(int64_t{x_} - other.x_);
        y_ = Clamp(int64_t{y_} - other.y_);
        return *this;
    }

    // Exact equality of both coordinates, no tolerance.
    bool operator==(const Peg& other) const { return x_ == other.x_ && y_ == other.y_; }
    bool operator!=(const Peg& other) const { return !(*this == other); }
    bool OnTopOf(const Peg& other) const { return *this == other; }

    // Euclidean distance in dots.
    double DistanceTo(const Peg& other) const;
    // The square of the distance, exactly: the high word holds the carry of the sum. Distances
    // compared through it differ even where two lengths round to one double, and only truly
    // equal ones tie.
    using SquaredDistance = std::pair<uint64_t, uint64_t>;
    SquaredDistance SquaredDistanceTo(const Peg& other) const;
    // x1*x2 + y1*y2 and x1*y2 - y1*x2, in doubles (no overflow).
    double DotProduct(const Peg& other) const;
    double CrossProduct(const Peg& other) const;

    // Mirrors about the vertical line through `centre`: x becomes 2 * centre.x - x.
    void Mirror(const Peg& centre);
    // Turns about `centre` by the angle whose sine and cosine are given, counter-clockwise for a
    // positive angle; each turned offset is rounded to the nearest dot before the centre is added.
    void Rotate(const Peg& centre, double sine, double cosine);

    // The point moved by (dx, dy); each coordinate is held at the nearest end of the 32-bit range
    // instead of overflowing, whatever the offsets.
    Peg Offset(int64_t dx, int64_t dy) const;

    // Writes x and then y as two lengths (Dimension).
    void WritePosition(SaveStream& out) const;

    // A coordinate or length in dots held at the nearest end of the 32-bit range.
    static int32_t Clamp(int64_t value) {
        return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
    }

private:
    int32_t x_ = 0;
    int32_t y_ = 0;
};

// Writes the point as two lengths, x then y (Peg::WritePosition).
SaveStream& operator<<(SaveStream& out, const Peg& point);
