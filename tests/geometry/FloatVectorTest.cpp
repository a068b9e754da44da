// Tests of double vectors: normalising (the zero vector included), turning and products.
#include "geometry/FloatVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// (3, -4) has length 5, so normalizing divides each part by 5: 3/5 = 0.6 and -4/5 = -0.8.
TEST(FloatVectorTest, NormalizesToUnitLength) {
    FloatVector vector(3, -4);
    vector.Normalize();
    EXPECT_DOUBLE_EQ(vector.X(), 0.6);
    EXPECT_DOUBLE_EQ(vector.Y(), -0.8);
    EXPECT_DOUBLE_EQ(vector.Magnitude(), 1.0);
}

TEST(FloatVectorTest, ZeroVectorStaysZeroWhenNormalized) {
    FloatVector zero;
    zero.Normalize();
    EXPECT_TRUE(zero.IsZero());
    // Nothing NaN comes out to spread through later arithmetic.
    zero *= 5;
    zero += FloatVector(1, 2);
    EXPECT_EQ(zero, FloatVector(1, 2));
}

TEST(FloatVectorTest, TurnsAndReverses) {
    FloatVector clockwise(2, 1);
    // Clock90 maps (x, y) to (y, -x), so (2, 1) becomes (1, -2); Reverse then negates both parts.
    clockwise.Clock90();
    EXPECT_EQ(clockwise, FloatVector(1, -2));
    clockwise.Reverse();
    EXPECT_EQ(clockwise, FloatVector(-1, 2));

    FloatVector turned(1, 0);
    turned.Rotate(std::numbers::pi / 2);
    // The cosine of the double nearest pi/2 is tiny but not exactly zero, so X is compared within
    // a tolerance.
    EXPECT_NEAR(turned.X(), 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(turned.Y(), 1.0);
}

TEST(FloatVectorTest, CrossProductIsPositiveCounterClockwise) {
    FloatVector east(1, 0);
    EXPECT_GT(east.CrossProduct(FloatVector(0, 1)), 0);
    EXPECT_LT(east.CrossProduct(FloatVector(0, -1)), 0);
    EXPECT_EQ(east.DotProduct(FloatVector(3, 7)), 3);
    // The two points differ by 3 and 4, a 3-4-5 triangle, so the distance comes out as exactly 5.
    EXPECT_EQ(FloatVector(1, 1).DistanceTo(FloatVector(4, 5)), 5);
}

TEST(FloatVectorTest, MixesWithPegs) {
    FloatVector vector(Peg(10, 20));
    // (10, 20) less (4, 4) is (6, 16), and halving that gives (3, 8).
    vector -= Peg(4, 4);
    vector /= 2;
    EXPECT_EQ(vector, FloatVector(3, 8));
    vector.Set(Peg(-1, 1));
    // Set replaced both parts with (-1, 1), so adding (1, 1) gives (0, 2).
    vector += Peg(1, 1);
    EXPECT_EQ(vector, FloatVector(0, 2));
}

} // namespace
