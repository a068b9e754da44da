// Peg construction from text and from doubles, distances, mirroring, rotation and writing.
#include "geometry/Peg.h"

#include "geometry/Dimension.h"
#include "geometry/FloatVector.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"

#include <cmath>

namespace {

// Converts a whole-valued double to dots, holding it inside the 32-bit range; NaN gives 0 so that
// a broken computation can never reach an undefined conversion.
int32_t ToDots(double whole) {
    if (std::isnan(whole)) {
        return 0;
    }
    if (whole >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (whole <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(whole);
}

// Away from zero, but a value a hair off a whole number (the residue of a sine or a division)
// counts as that number.
int32_t RoundAwayWithSnap(double value) {
    constexpr double kSnap = 0.000001;
    return ToDots(value > 0 ? std::ceil(value - kSnap) : std::floor(value + kSnap));
}

} // namespace

Peg::Peg(Token& token) {
    x_ = token.NextDotCount();
    y_ = token.NextDotCount();
}

Peg::Peg(const FloatVector& vector)
    : x_(RoundAwayWithSnap(vector.X())), y_(RoundAwayWithSnap(vector.Y())) {}

double Peg::DistanceTo(const Peg& other) const {
    double dx = static_cast<double>(other.x_) - x_;
    double dy = static_cast<double>(other.y_) - y_;
    return std::sqrt(dx * dx + dy * dy);
}

Peg::SquaredDistance Peg::SquaredDistanceTo(const Peg& other) const {
    const auto magnitude = [](int64_t value) {
        return static_cast<uint64_t>(value < 0 ? -value : value);
    };
    const uint64_t dx = magnitude(int64_t{x_} - other.x_);
    const uint64_t dy = magnitude(int64_t{y_} - other.y_);
    const uint64_t x2 = dx * dx;
    const uint64_t sum = x2 + dy * dy;
    return {sum < x2 ? 1U : 0U, sum};
}

double Peg::DotProduct(const Peg& other) const {
    return static_cast<double>(x_) * other.x_ + static_cast<double>(y_) * other.y_;
}

double Peg::CrossProduct(const Peg& other) const {
    return static_cast<double>(x_) * other.y_ - static_cast<double>(y_) * other.x_;
}

Peg Peg::Offset(int64_t dx, int64_t dy) const {
    // Any offset beyond the range's whole span lands on the same end; holding it there first keeps
    // the sum inside 64 bits.
    constexpr int64_t kSpan = int64_t{1} << 32;
    return Peg(Clamp(x_ + std::clamp(dx, -kSpan, kSpan)),
               Clamp(y_ + std::clamp(dy, -kSpan, kSpan)));
}

void Peg::Mirror(const Peg& centre) {
    x_ = Clamp(2 * int64_t{centre.x_} - x_);
}

void Peg::Rotate(const Peg& centre, double sine, double cosine) {
    double dx = static_cast<double>(x_) - centre.x_;
    double dy = static_cast<double>(y_) - centre.y_;
    // nearbyint rounds as lrint does (to nearest, halves to even) but stays a double, so a turned
    // offset beyond the range is held, never converted out of range.
    double turnedX = std::nearbyint(dx * cosine - dy * sine);
    double turnedY = std::nearbyint(dx * sine + dy * cosine);
    x_ = ToDots(centre.x_ + turnedX);
    y_ = ToDots(centre.y_ + turnedY);
}

void Peg::WritePosition(SaveStream& out) const {
    out << Dimension(x_) << Dimension(y_);
}

SaveStream& operator<<(SaveStream& out, const Peg& point) {
    point.WritePosition(out);
    return out;
}
