// FloatVector's length, normalisation, rotation and distance.
#include "geometry/FloatVector.h"

#include <cmath>

double FloatVector::Magnitude() const {
    return std::sqrt(x_ * x_ + y_ * y_);
}

void FloatVector::Normalize() {
    double magnitude = Magnitude();
    // Dividing by a zero length would turn the vector into NaNs, which then spread through every
    // outline computed from it; a direction that does not exist stays zero instead.
    if (magnitude == 0.0) {
        return;
    }
    x_ /= magnitude;
    y_ /= magnitude;
}

void FloatVector::Rotate(double angleRadians) {
    double sine = std::sin(angleRadians);
    double cosine = std::cos(angleRadians);
    Set(x_ * cosine - y_ * sine, x_ * sine + y_ * cosine);
}

double FloatVector::DistanceTo(const FloatVector& other) const {
    double dx = other.x_ - x_;
    double dy = other.y_ - y_;
    return std::sqrt(dx * dx + dy * dy);
}
