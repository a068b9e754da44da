// Tests of board points: rounding from doubles, rotation, mirroring, arithmetic at the range's
// ends, and the text forms.
#include "geometry/Peg.h"

#include "geometry/FloatVector.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(PegTest, RoundsDoublesAwayFromZeroWithTheSnap) {
    struct Case {
        const char* name;
        double value;
        int32_t dots;
    };
    // Values within a small snap of a whole number take that number, 2.0000004 giving 2, while
    // 2.00001 is past the snap and rounds away from zero to 3, so the snap lies between 5e-7 and
    // 1e-5. Out-of-range values are held at the int32 ends, and NaN gives zero.
    const Case cases[] = {
        {"just above a whole number snaps down", 2.0000004, 2},
        {"a fraction rounds up", 2.3, 3},
        {"a negative fraction rounds down", -2.3, -3},
        {"just above a negative whole number snaps up", -1.9999995, -2},
        {"a half rounds away from zero", 2.5, 3},
        {"a negative half rounds away from zero", -2.5, -3},
        {"a tiny positive value is zero", 0.0000005, 0},
        {"a tiny negative value is zero", -0.0000005, 0},
        {"beyond the snap rounds up", 2.00001, 3},
        {"zero", 0.0, 0},
        {"too large is held at the end", 1e12, kMax},
        {"too small is held at the end", -1e12, kMin},
        {"not a number gives zero", std::nan(""), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Peg point(FloatVector(c.value, c.value));
        EXPECT_EQ(point.X(), c.dots);
        EXPECT_EQ(point.Y(), c.dots);
    }
}

TEST(PegTest, RotatesAboutACentre) {
    const double halfRoot = std::sqrt(0.5);
    struct Case {
        const char* name;
        Peg point;
        Peg centre;
        double sine;
        double cosine;
        Peg turned;
    };
    // Each case passes the sine and cosine of the turn. In the half-offset case the offset (5, 0)
    // times cosine 0.5 gives 2.5, which rounds to even, 2, so x is 1003; the constructor from
    // doubles rounds such halves away from zero instead. A half turn of kMax about kMin lands
    // about 2^32 below kMin and is held there.
    const Case cases[] = {
        {"quarter turn about the origin", {10, 0}, {0, 0}, 1, 0, {0, 10}},
        {"quarter turn about another point", {10, 0}, {5, 5}, 1, 0, {10, 10}},
        {"half turn", {10, 3}, {0, 0}, 0, -1, {-10, -3}},
        {"clockwise quarter turn", {10, 0}, {0, 0}, -1, 0, {0, -10}},
        {"eighth turn rounds each offset to nearest",
         {100, 0},
         {0, 0},
         halfRoot,
         halfRoot,
         {71, 71}},
        {"a half offset rounds to even before the centre is added",
         {1006, 1001},
         {1001, 1001},
         0,
         0.5,
         {1003, 1001}},
        {"a turn past the range is held at its end", {kMax, 0}, {kMin, 0}, 0, -1, {kMin, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Peg point = c.point;
        point.Rotate(c.centre, c.sine, c.cosine);
        EXPECT_EQ(point, c.turned) << point.X() << ", " << point.Y();
    }
}

TEST(PegTest, MirrorsAboutTheVerticalThroughTheCentre) {
    Peg point(3, 7);
    // Only x is reflected: 2 * 10 - 3 = 17, with y unchanged; the second case overflows 32 bits
    // and is held at kMax.
    point.Mirror(Peg(10, -4));
    EXPECT_EQ(point, Peg(17, 7));
    Peg far(kMin, 5);
    far.Mirror(Peg(kMax, 0));
    EXPECT_EQ(far, Peg(kMax, 5));
}

TEST(PegTest, ArithmeticIsHeldAtTheRangeEnds) {
    Peg point(5, -5);
    point += Peg(10, 20);
    EXPECT_EQ(point, Peg(15, 15));
    point -= Peg(20, -5);
    EXPECT_EQ(point, Peg(-5, 20));
    // The two-point constructor adds its arguments.
    EXPECT_EQ(Peg(Peg(1, 2), Peg(30, 40)), Peg(31, 42));

    Peg high(kMax - 1, kMin + 1);
    // Sums past either end stop at kMax or kMin instead of wrapping, in both += and -=.
    high += Peg(10, -10);
    EXPECT_EQ(high, Peg(kMax, kMin));
    high -= Peg(-10, 10);
    EXPECT_EQ(high, Peg(kMax, kMin));
    EXPECT_EQ(Peg(Peg(kMax, kMin), Peg(kMax, kMin)), Peg(kMax, kMin));
}

TEST(PegTest, OffsetsAreHeldAtTheRangeEnds) {
    constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
    constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();
    struct Case {
        const char* name;
        Peg point;
        int64_t dx;
        int64_t dy;
        Peg expected;
    };
    // Offsets are 64-bit, and the result is held at the int32 ends even for the 64-bit extremes,
    // where coordinate plus offset would itself overflow int64, as kMax + INT64_MAX does.
    const Case cases[] = {
        {"inside the range", Peg(5, -5), 10, -20, Peg(15, -25)},
        {"no offset at the ends", Peg(kMax, kMin), 0, 0, Peg(kMax, kMin)},
        {"onto the ends exactly", Peg(kMax - 1, kMin + 1), 1, -1, Peg(kMax, kMin)},
        {"past the ends by one", Peg(kMax, kMin), 1, -1, Peg(kMax, kMin)},
        {"from one end to the other", Peg(kMin, kMax), int64_t{kMax} - kMin, int64_t{kMin} - kMax,
         Peg(kMax, kMin)},
        {"offsets beyond 32 bits", Peg(0, 0), int64_t{1} << 40, -(int64_t{1} << 40),
         Peg(kMax, kMin)},
        {"the 64-bit extremes", Peg(kMax, kMin), kInt64Max, kInt64Min, Peg(kMax, kMin)},
        {"the 64-bit extremes back", Peg(kMin, kMax), kInt64Min, kInt64Max, Peg(kMin, kMax)},
        {"back from the ends", Peg(kMax, kMin), kInt64Min, kInt64Max, Peg(kMin, kMax)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.point.Offset(c.dx, c.dy), c.expected);
    }
}

TEST(PegTest, DistancesAndProductsDoNotOverflow) {
    EXPECT_EQ(Peg(1, 2).DistanceTo(Peg(4, 6)), 5.0);
    // Distances use doubles, so the full diagonal of the range, about 2^32 units per axis, is
    // compared within double tolerance.
    EXPECT_DOUBLE_EQ(Peg(kMin, kMin).DistanceTo(Peg(kMax, kMax)),
                     std::sqrt(2.0) * (static_cast<double>(kMax) - kMin));
    // Products are doubles: 100000 * 300000 + 200000 * -400000 = -5e10, and 100000 * -400000 -
    // 200000 * 300000 = -1e11, both beyond int32.
    EXPECT_EQ(Peg(100000, 200000).DotProduct(Peg(300000, -400000)), -5e10);
    EXPECT_EQ(Peg(100000, 200000).CrossProduct(Peg(300000, -400000)), -1e11);
    EXPECT_EQ(Peg(kMax, 0).DotProduct(Peg(kMax, 0)), static_cast<double>(kMax) * kMax);
}

TEST(PegTest, EqualityIsExact) {
    EXPECT_TRUE(Peg(3, 4) == Peg(3, 4));
    EXPECT_TRUE(Peg(3, 4).OnTopOf(Peg(3, 4)));
    EXPECT_TRUE(Peg(3, 4) != Peg(3, 5));
    EXPECT_FALSE(Peg(3, 4).OnTopOf(Peg(4, 4)));
    EXPECT_FALSE(Peg::RequireExactMatch);
}

TEST(PegTest, WritesAndReadsItsPosition) {
    const Peg points[] = {{12700, -1270}, {100000, 35278}, {0, 12345}, {kMin, kMax}};
    StringSave out;
    for (const Peg& point : points) {
        out << point;
    }
    // 12700 and -1270 units are 5 and -0.5 mils at 2540 units per mil, written as plain numbers;
    // the remaining points are checked only by reading the whole text back.
    EXPECT_EQ(out.Text().substr(0, 19), "5 -0.5 1m 1p 0 0.12");
    CStringToken token(out.String());
    for (const Peg& point : points) {
        EXPECT_EQ(Peg(token), point);
    }
}

TEST(PegTest, ReadingABadPointNamesWhere) {
    struct Case {
        const char* name;
        const char* text;
        int column;
    };
    // Columns count from one and point at the token that fails: for "5 " it is column 3, just past
    // the text, where y would begin; in the newline case the bad x is on the second line.
    const Case cases[] = {
        {"y missing", "5 ", 3},
        {"y not a number", "5 x", 3},
        {"x not a number", "\n  y 5", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStringToken token(c.text);
        // A read that succeeds is a failure, and any error other than ReadError escapes and fails
        // the case.
        try {
            Peg point(token);
            ADD_FAILURE() << "read " << point.X() << ", " << point.Y();
        } catch (const ReadError& error) {
            EXPECT_GE(error.Line(), 1);
            EXPECT_EQ(error.Column(), c.column);
        }
    }
}

} // namespace
