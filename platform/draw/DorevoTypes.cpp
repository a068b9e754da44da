// The affine transform's arithmetic.
#include "platform/draw/DorevoTypes.h"

namespace {

// Singular values of the 2x2 matrix [a c; b d] from the closed form of its Gram matrix.
void SingularValues(const DorevoTransform& m, double& largest, double& smallest) {
    const double p = m.a * m.a + m.b * m.b;
    const double q = m.c * m.c + m.d * m.d;
    const double r = m.a * m.c + m.b * m.d;
    const double mean = (p + q) / 2;
    const double spread = std::hypot((p - q) / 2, r);
    largest = std::sqrt(mean + spread);
    // The difference loses precision for nearly singular matrices; |det| / largest does not.
    smallest = largest > 0 ? std::abs(m.Determinant()) / largest : 0;
}

} // namespace

double DorevoTransform::MaxScale() const {
    double largest = 0;
    double smallest = 0;
    SingularValues(*this, largest, smallest);
    return largest;
}

double DorevoTransform::MinScale() const {
    double largest = 0;
    double smallest = 0;
    SingularValues(*this, largest, smallest);
    return smallest;
}

void DorevoTransform::Scales(double& largest, double& smallest) const {
    SingularValues(*this, largest, smallest);
}

DorevoTransform DorevoTransform::Rotation(double angleRadians) {
    const double cosine = std::cos(angleRadians);
    const double sine = std::sin(angleRadians);
    return {cosine, sine, -sine, cosine, 0, 0};
}
