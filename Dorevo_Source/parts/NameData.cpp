// NameData: the label block's text form, justification codes and label geometry.
#include "parts/NameData.h"

#include "geometry/Box.h"
#include "geometry/Dimension.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "geometry/Utilities.h"

#include <algorithm>
#include <cmath>
#include <limits>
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

PlacedLabel NameData::Placed(int length, bool front) const {
    const int64_t x = position_.X();
    const int64_t y = position_.Y();
    const int64_t w = Width(length, front);
    int64_t start = x;
    if (justification_ == kCentre) {
        start = x - w / 2;
    } else if (justification_ == kRight) {
        start = x - w;
    }
    const int64_t end = start + w;
    const int64_t top = y + size_;
    PlacedLabel placed;
    placed.anchor = position_;
    placed.start = Peg(Peg::Clamp(start), Peg::Clamp(y));
    placed.rotationDegrees = rotation_;
    placed.box.AddCorner(0, Peg::Clamp(start), Peg::Clamp(y));
    placed.box.AddCorner(1, Peg::Clamp(end), Peg::Clamp(y));
    placed.box.AddCorner(2, Peg::Clamp(end), Peg::Clamp(top));
    placed.box.AddCorner(3, Peg::Clamp(start), Peg::Clamp(top));
    if (!EssentiallyZero(rotation_)) {
        placed.box.Rotate(position_, Sine(rotation_), Cosine(rotation_));
    }
    placed.box.CalcBounds();
    return placed;
}

PlacedLabel NameData::Placed(std::string_view text, bool front) const {
    return Placed(TextLength(text), front);
}

int NameData::TextLength(std::string_view text) {
    return static_cast<int>(std::min<std::size_t>(text.size(), std::numeric_limits<int>::max()));
}

void NameData::MakeBox(Box& box, int length, bool front) const {
    box = Placed(length, front).box;
}
