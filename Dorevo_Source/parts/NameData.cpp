// NameData: the label block's text form, justification codes and label geometry.
#include "parts/NameData.h"

#include "geometry/Box.h"
#include "geometry/Dimension.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "geometry/Utilities.h"

#include <cmath>
#include <stdexcept>

namespace {

constexpr int32_t kLeft = 0;
constexpr int32_t kCentre = 1;
constexpr int32_t kRight = 2;

} // namespace

// ---- Text form ----

void NameData::Write(SaveStream& out, const char* keyword) const {
    if (size_ < 0) {
        return;
    }
    out << keyword << Delimiter{"{"} << Dimension(size_) << position_ << rotation_;
    if (justification_ == kCentre) {
        out << "Center";
    } else if (justification_ == kRight) {
        out << "Right";
    }
    out << Delimiter{"}\n"};
}

void NameData::ReadNameData(Token& token) {
    ++token;
    if (token != "{") {
        token.FailSyntax();
    }
    const int32_t size = token.NextDotCount();
    const Peg position(token);
    const double rotation = token.NextDouble();
    // Left is written as no word at all, so a block without one is left justified whatever the
    // label held before.
    int32_t justification = kLeft;
    for (;;) {
        ++token;
        if (token == "}") {
            break;
        }
        if (!token.current()) {
            token.FailSyntax();
        }
        if (token == "Left") {
            justification = kLeft;
        } else if (token == "Center") {
            justification = kCentre;
        } else if (token == "Right") {
            justification = kRight;
        } else {
            token.FailSyntax();
        }
    }
    position_ = position;
    size_ = size;
    rotation_ = rotation;
    justification_ = justification;
}

// ---- Justification ----

void NameData::SetJustification(int external) {
    if (external >= 1 && external <= 3) {
        justification_ = external - 1;
    }
}

int NameData::Justification() const {
    if (justification_ == kCentre) {
        return 2;
    }
    if (justification_ == kRight) {
        return 3;
    }
    return 1;
}

// ---- Turning and mirroring ----

void NameData::Rotate(const Peg& centre, double angleDegrees) {
    if (!std::isfinite(angleDegrees)) {
        throw std::logic_error("NameData::Rotate: the angle is not finite");
    }
    position_.Rotate(centre, Sine(angleDegrees), Cosine(angleDegrees));
    double sum = rotation_ + angleDegrees;
    // Only angles near the ends of the double range overflow; their turns still add up.
    if (!std::isfinite(sum)) {
        sum = std::fmod(rotation_, 360.0) + std::fmod(angleDegrees, 360.0);
    }
    rotation_ = NormalisedDegrees(sum);
}

void NameData::Reverse(const Peg& axis) {
    position_.Mirror(axis);
    rotation_ = -rotation_;
}

double NameData::ClosestAngle() const {
    const double r = NormalisedDegrees(rotation_);
    if (std::fabs(r) <= 45.0) {
        return 0.0;
    }
    if (r > 45.0 && r < 135.0) {
        return 90.0;
    }
    if (r < -45.0 && r > -135.0) {
        return -90.0;
    }
    return 180.0;
}

// ---- Geometry ----

int64_t NameData::Width(int length, bool front) const {
    const int64_t width = int64_t{length} * size_;
    return front ? width : -width;
}

Peg NameData::LeftPosition(int length) const {
    const int64_t width = int64_t{length} * size_;
    if (justification_ == kCentre) {
        return position_.Offset(-(width / 2), 0);
    }
    if (justification_ == kRight) {
        return position_.Offset(-width, 0);
    }
    return position_;
}

FloatVector NameData::StartPosition(bool front, int length) const {
    const double width = static_cast<double>(Width(length, front));
    double offset = 0.0;
    if (justification_ == kCentre) {
        offset = -width / 2.0;
    } else if (justification_ == kRight) {
        offset = -width;
    } else {
        return FloatVector(position_);
    }
    FloatVector start(offset * Cosine(rotation_), offset * Sine(rotation_));
    start += position_;
    return start;
}

void NameData::MakeBox(Box& box, int length, bool front) const {
    const int64_t x = position_.X();
    const int64_t y = position_.Y();
    const int64_t top = y + size_;
    const int64_t w = Width(length, front);
    int64_t left = x;
    int64_t right = x + w;
    if (justification_ == kCentre) {
        const int64_t h = w / 2;
        left = x - h;
        right = x + h;
    } else if (justification_ == kRight) {
        left = x - w;
        right = x;
    }
    box.AddCorner(0, Peg::Clamp(left), Peg::Clamp(y));
    box.AddCorner(1, Peg::Clamp(right), Peg::Clamp(y));
    box.AddCorner(2, Peg::Clamp(right), Peg::Clamp(top));
    box.AddCorner(3, Peg::Clamp(left), Peg::Clamp(top));
    if (!EssentiallyZero(rotation_)) {
        box.Rotate(position_, Sine(rotation_), Cosine(rotation_));
    }
    box.CalcBounds();
}
