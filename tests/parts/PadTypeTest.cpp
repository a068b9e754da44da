// Tests of the pad shapes: interning, turning, the octagon outlines and their tables, comparison
// and the shape text.
#include "parts/PadType.h"

#include "geometry/LayerPeg.h"
#include "geometry/SaveStream.h"

#include "support/PadFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// A mil is 2540 dots. Every size below is in dots, so 60 * kMil is a 60 mil side, which the shape
// text prints as "60".
constexpr int32_t kMil = 2540;

// Holds the five arguments of PadType::BuildPad, so cases can be written as data and the same
// request can be built twice to check interning.
struct Request {
    char letter;
    int width;
    int height;
    int spacing;
    double rotation;

    // Returns the interned shape for these values. It gives nullptr for an unknown letter and
    // throws std::logic_error for a rotation that is not finite, as the tests below show.
    const PadType* Build() const {
        return PadType::BuildPad(letter, width, height, spacing, rotation);
    }
};

// Writes the shape through its stream operator into a StringSave and returns the text. The trace
// messages and the text test use it.
std::string ShapeText(const PadType& shape) {
    StringSave out;
    out << shape;
    return out.Text();
}

using PadTypeTest = PadTest;

// Interning: two equal requests give one pointer and one list entry, and a request that differs
// gives a second entry. A circle keeps only its width and spacing, so another height or a rotation
// still finds the same circle. A rotation of -0.0 equals 0, but 360 is a different rotation from
// 0.
TEST_F(PadTypeTest, TheSameRequestGivesTheSameShape) {
    struct Case {
        const char* name;
        Request first;
        Request second;
        bool same;
    };
    const Case cases[] = {
        {"circle twice",
         {'C', 50 * kMil, 50 * kMil, 0, 0},
         {'C', 50 * kMil, 50 * kMil, 0, 0},
         true},
        {"circle asked with another height",
         {'C', 50 * kMil, 50 * kMil, 0, 0},
         {'C', 50 * kMil, 70 * kMil, 0, 0},
         true},
        {"circle asked with a rotation",
         {'C', 50 * kMil, 50 * kMil, 0, 0},
         {'C', 50 * kMil, 50 * kMil, 0, 30},
         true},
        {"circle asked with both, first",
         {'C', 50 * kMil, 20 * kMil, 0, -45},
         {'C', 50 * kMil, 50 * kMil, 0, 0},
         true},
        {"rotated rectangle twice",
         {'R', 60 * kMil, 40 * kMil, 5, 12.25},
         {'R', 60 * kMil, 40 * kMil, 5, 12.25},
         true},
        {"rotation -0 is no rotation",
         {'O', 60 * kMil, 40 * kMil, 0, -0.0},
         {'O', 60 * kMil, 40 * kMil, 0, 0},
         true},
        {"another spacing",
         {'C', 50 * kMil, 50 * kMil, 0, 0},
         {'C', 50 * kMil, 50 * kMil, 1, 0},
         false},
        {"another letter",
         {'O', 50 * kMil, 50 * kMil, 0, 0},
         {'H', 50 * kMil, 50 * kMil, 0, 0},
         false},
        {"width and height swapped",
         {'R', 60 * kMil, 40 * kMil, 0, 0},
         {'R', 40 * kMil, 60 * kMil, 0, 0},
         false},
        {"another rotation",
         {'R', 60 * kMil, 40 * kMil, 0, 30},
         {'R', 60 * kMil, 40 * kMil, 0, 30.000001},
         false},
        {"a full turn is another rotation",
         {'R', 60 * kMil, 40 * kMil, 0, 0},
         {'R', 60 * kMil, 40 * kMil, 0, 360},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PadType* first = c.first.Build();
        // Read between the two builds, so the size check counts only what the second request
        // added.
        const std::size_t listed = PadType::padTypeList.size();
        const PadType* second = c.second.Build();
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(first == second, c.same);
        EXPECT_EQ(PadType::padTypeList.size(), listed + (c.same ? 0 : 1));
        // Empties the interned list, so the next case starts with nothing listed. The counts at
        // the end of the half-turn test rely on this.
        PadType::DumpPads();
    }
}

// The class comes from the letter and from whether the rotation is zero. A circle is always a
// RoundPadType that takes its width as its height and rotation 0. A width or height of zero or
// less makes the shape 0 x 0 but keeps its letter and its rotation. A rotation is stored as given,
// so 400 stays 400.
TEST_F(PadTypeTest, TheFactoryMakesTheKindOfTheLetterAndRotation) {
    struct Case {
        const char* name;
        Request request;
        const std::type_info& kind;
        char letter;
        int width;
        int height;
        double rotation;
    };
    const Case cases[] = {
        {"circle", {'C', 60, 60, 0, 0}, typeid(RoundPadType), 'C', 60, 60, 0},
        {"circle ignores rotation", {'C', 60, 90, 0, 30}, typeid(RoundPadType), 'C', 60, 60, 0},
        {"oval", {'O', 80, 40, 0, 0}, typeid(OvalPadType), 'O', 80, 40, 0},
        {"rectangle", {'R', 80, 40, 0, 0}, typeid(RectPadType), 'R', 80, 40, 0},
        {"hexagon", {'H', 80, 40, 0, 0}, typeid(HexPadType), 'H', 80, 40, 0},
        {"rotated oval", {'O', 80, 40, 0, 30}, typeid(RotatedOvalPadType), 'O', 80, 40, 30},
        {"rotated rectangle", {'R', 80, 40, 0, -30}, typeid(RotatedRectPadType), 'R', 80, 40, -30},
        {"rotated hexagon", {'H', 80, 40, 0, 400}, typeid(RotatedHexPadType), 'H', 80, 40, 400},
        {"negative width", {'R', -5, 40 * kMil, 0, 0}, typeid(RectPadType), 'R', 0, 0, 0},
        {"zero height", {'O', 50, 0, 0, 0}, typeid(OvalPadType), 'O', 0, 0, 0},
        {"zero circle, rotated", {'C', 0, 0, 0, 10}, typeid(RoundPadType), 'C', 0, 0, 0},
        // Sizes are checked before the circle takes its width for its height.
        {"circle with no height", {'C', 60, 0, 0, 0}, typeid(RoundPadType), 'C', 0, 0, 0},
        {"zero rotated hexagon", {'H', 0, 7, 0, 10}, typeid(RotatedHexPadType), 'H', 0, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PadType* shape = c.request.Build();
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(typeid(*shape), c.kind);
        EXPECT_EQ(shape->GetTypeDesignator(), c.letter);
        EXPECT_EQ(shape->Width(), c.width);
        EXPECT_EQ(shape->Height(), c.height);
        EXPECT_EQ(shape->Spacing(), c.request.spacing);
        EXPECT_EQ(shape->Rotation(), c.rotation);
        ASSERT_FALSE(PadType::padTypeList.empty());
        // A newly made shape is appended, so it is the last entry of the list.
        EXPECT_EQ(PadType::padTypeList.back(), shape);
    }
    // This request is already listed from the first case. The cast shows that a circle's diameter
    // is its width.
    const auto* circle = dynamic_cast<const RoundPadType*>(PadType::BuildPad('C', 60, 60, 0, 0));
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->Diameter(), 60);
}

// The 'R' built first gives the list one entry. Unknown letters, including lowercase 'c', return
// nullptr, and non-finite rotations throw even for a circle, which drops its rotation. The final
// size of 1 shows that no failed request added an entry.
TEST_F(PadTypeTest, AnUnknownLetterOrARotationThatIsNotFiniteMakesNothing) {
    PadType::BuildPad('R', 60, 40, 0, 0);
    for (char letter : {'X', 'c', ' ', '\0'}) {
        SCOPED_TRACE(letter);
        EXPECT_EQ(PadType::BuildPad(letter, 60, 40, 0, 0), nullptr);
    }
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    for (double rotation : bad) {
        SCOPED_TRACE(rotation);
        EXPECT_THROW(PadType::BuildPad('R', 60, 40, 0, rotation), std::logic_error);
        EXPECT_THROW(PadType::BuildPad('C', 60, 60, 0, rotation), std::logic_error);
    }
    EXPECT_EQ(PadType::padTypeList.size(), 1U);
}

// Each case starts from the unrotated 60 x 40 mil rectangle. Quarter turns are made by swapping
// width and height at rotation 0: 90, 270, -90 and 450 give 40 x 60. Half and whole turns keep the
// sizes. Any other angle keeps the sizes and records the angle as given, so -200 is not brought to
// 160.
TEST_F(PadTypeTest, TurningARectangleByQuarterTurns) {
    struct Case {
        const char* name;
        double angle;
        int width;
        int height;
        double rotation;
    };
    const Case cases[] = {
        {"0", 0, 60, 40, 0},     {"90", 90, 40, 60, 0},
        {"180", 180, 60, 40, 0}, {"270 is -90", 270, 40, 60, 0},
        {"-90", -90, 40, 60, 0}, {"-180", -180, 60, 40, 0},
        {"450", 450, 40, 60, 0}, {"360", 360, 60, 40, 0},
        {"30", 30, 60, 40, 30},  {"-200 is made at -200", -200, 60, 40, -200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PadType* rectangle = PadType::BuildPad('R', 60 * kMil, 40 * kMil, 0, 0);
        const PadType* turned = rectangle->RotatedBy(c.angle);
        ASSERT_NE(turned, nullptr);
        EXPECT_EQ(turned->Width(), c.width * kMil);
        EXPECT_EQ(turned->Height(), c.height * kMil);
        EXPECT_EQ(turned->Rotation(), c.rotation);
        // Every turn is an interned shape: asking for it again finds it.
        EXPECT_EQ(turned,
                  PadType::BuildPad('R', turned->Width(), turned->Height(), 0, turned->Rotation()));
        // Turning by the same angle again finds the shape made the first time.
        EXPECT_EQ(turned, rectangle->RotatedBy(c.angle));
    }
    const PadType* rectangle = PadType::BuildPad('R', 60 * kMil, 40 * kMil, 0, 0);
    // Turns that leave a rectangle unchanged return the very same shape, not a copy.
    EXPECT_EQ(rectangle->RotatedBy(0), rectangle);
    EXPECT_EQ(rectangle->RotatedBy(180), rectangle);
    EXPECT_EQ(rectangle->RotatedBy(360), rectangle);
}

// A turn adds the angle to the shape's rotation: 170 + 20 is 190. If no shape is listed at that
// rotation brought into (-180, 180], which for 190 is -170, a new shape is made at the unreduced
// sum. The shape keeps its letter and spacing.
TEST_F(PadTypeTest, TurnsPastAHalfTurnAreMadeOnceThroughTheLookup) {
    struct Case {
        const char* name;
        Request shape;
        double angle;
        double madeRotation;
    };
    const Case cases[] = {
        {"170 turned by 20", {'R', 60 * kMil, 40 * kMil, 0, 170}, 20, 190},
        {"unrotated turned by 200", {'O', 60 * kMil, 40 * kMil, 0, 0}, 200, 200},
        {"-170 turned by -30", {'H', 60 * kMil, 40 * kMil, 3, -170}, -30, -200},
        {"30 turned by 45", {'R', 60 * kMil, 40 * kMil, 0, 30}, 45, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PadType* shape = c.shape.Build();
        const std::size_t listed = PadType::padTypeList.size();
        const PadType* turned = shape->RotatedBy(c.angle);
        ASSERT_NE(turned, nullptr);
        EXPECT_EQ(turned->Rotation(), c.madeRotation);
        EXPECT_EQ(turned->GetTypeDesignator(), c.shape.letter);
        EXPECT_EQ(turned->Spacing(), c.shape.spacing);
        EXPECT_EQ(shape->RotatedBy(c.angle), turned);
        // Only one new entry is made. The second RotatedBy found it through the lookup.
        EXPECT_EQ(PadType::padTypeList.size(), listed + 1);
        PadType::DumpPads();
    }
    // A shape already listed at the rotation brought into (-180, 180] is found first.
    const PadType* at170 = PadType::BuildPad('R', 60 * kMil, 40 * kMil, 0, 170);
    const PadType* atMinus170 = PadType::BuildPad('R', 60 * kMil, 40 * kMil, 0, -170);
    // 170 + 20 = 190 is brought to -170, which is already listed, so that shape is returned.
    EXPECT_EQ(at170->RotatedBy(20), atMinus170);
    // Only at170 and atMinus170 are listed: the turn made nothing new.
    EXPECT_EQ(PadType::padTypeList.size(), 2U);
}

// Angles near the end of the double range still give a finite rotation, a repeatable shape and
// finite delta tables. In the third case 1.7e308 + 1.7e308 is larger than any double, yet the
// result is still finite.
TEST_F(PadTypeTest, TurningByAHugeAngleEnds) {
    struct Case {
        const char* name;
        Request shape;
        double angle;
    };
    const Case cases[] = {
        {"1e300", {'R', 60 * kMil, 40 * kMil, 0, 170}, 1e300},
        {"-1e300", {'O', 60 * kMil, 40 * kMil, 0, 0}, -1e300},
        {"a sum beyond the double range", {'H', 60 * kMil, 40 * kMil, 0, 1.7e308}, 1.7e308},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PadType* turned = c.shape.Build()->RotatedBy(c.angle);
        ASSERT_NE(turned, nullptr);
        EXPECT_TRUE(std::isfinite(turned->Rotation()));
        EXPECT_EQ(c.shape.Build()->RotatedBy(c.angle), turned);
        for (const FloatVector& delta : turned->DeltaTable()) {
            EXPECT_TRUE(std::isfinite(delta.X()) && std::isfinite(delta.Y()));
        }
    }
    // Whole turns far out still end where adding and subtracting 360 would: 2^40 turns and 90
    // degrees is the quarter turn.
    const PadType* rectangle = PadType::BuildPad('R', 60 * kMil, 40 * kMil, 0, 0);
    // 360 * 2^40 + 90 is below 2^53, so the sum is exact in a double. Reducing it must give
    // exactly a quarter turn, which makes the unrotated 40 x 60 mil rectangle.
    const PadType* quarter = rectangle->RotatedBy(360.0 * 1099511627776.0 + 90.0);
    EXPECT_EQ(quarter, PadType::BuildPad('R', 40 * kMil, 60 * kMil, 0, 0));
}

// A NaN or infinite angle throws, even for the circle, which ignores finite turns. The finite
// check therefore comes before the circle returns itself. The count of 3 shows that no failed turn
// added a shape.
TEST_F(PadTypeTest, TurningByAnAngleThatIsNotFiniteIsALogicError) {
    const PadType* shapes[] = {
        PadType::BuildPad('R', 60, 40, 0, 0),
        PadType::BuildPad('O', 60, 40, 0, 30),
        PadType::BuildPad('C', 60, 60, 0, 0),
    };
    for (const PadType* shape : shapes) {
        SCOPED_TRACE(ShapeText(*shape));
        EXPECT_THROW(shape->RotatedBy(std::numeric_limits<double>::quiet_NaN()), std::logic_error);
        EXPECT_THROW(shape->RotatedBy(std::numeric_limits<double>::infinity()), std::logic_error);
    }
    EXPECT_EQ(PadType::padTypeList.size(), 3U);
}

// Every turn of a circle returns that circle, even 1e300, and adds nothing to the list.
TEST_F(PadTypeTest, ARoundPadTurnedIsItself) {
    const PadType* circle = PadType::BuildPad('C', 50 * kMil, 50 * kMil, 0, 0);
    for (double angle : {33.0, 90.0, -45.0, 1e300}) {
        SCOPED_TRACE(angle);
        EXPECT_EQ(circle->RotatedBy(angle), circle);
    }
    EXPECT_EQ(PadType::padTypeList.size(), 1U);
}

TEST_F(PadTypeTest, OutlineCorners) {
    // The outline is symmetric about the shape's centre: corner i + 4 is corner i turned by half a
    // turn, so a case gives the first four corners.
    struct Case {
        const char* name;
        Request request;
        std::array<Peg, 4> corners;
    };
    // Corners run counterclockwise. For a circle, r = (d + 1) >> 1 and c = ceil(r * (sqrt 2 - 1)),
    // and corner 0 is (r, c). An oval puts such a circle of its short side at each end: for 80 x
    // 40 mil, r = 50,800, c = ceil(21,042.05) = 21,043, and corner 1 x = 101,600 - 50,800 + 21,043
    // = 71,843. A rectangle halves with >> 1. A hexagon's point is 8,890 dots (3.5 mil) beyond
    // half its long side, and its flanks are 22,860 dots (9 mil) in: 101,600 - 22,860 = 78,740.
    const Case cases[] = {
        {"circle of 100,000 dots: r 50,000, c = ceil(20,710.68)",
         {'C', 100000, 100000, 0, 0},
         {{{50000, 20711}, {20711, 50000}, {-20711, 50000}, {-50000, 20711}}}},
        {"circle of 7 dots: r = (7 + 1) >> 1",
         {'C', 7, 7, 0, 0},
         {{{4, 2}, {2, 4}, {-2, 4}, {-4, 2}}}},
        {"lying oval 80 x 40 mil: the short ends follow a 40 mil circle",
         {'O', 80 * kMil, 40 * kMil, 0, 0},
         {{{101600, 21043}, {71843, 50800}, {-71843, 50800}, {-101600, 21043}}}},
        {"upright oval 3 x 9 dots", {'O', 3, 9, 0, 0}, {{{2, 4}, {1, 5}, {-1, 5}, {-2, 4}}}},
        {"rectangle 60 x 40 mil cut by one dot",
         {'R', 60 * kMil, 40 * kMil, 0, 0},
         {{{76200, 50799}, {76199, 50800}, {-76199, 50800}, {-76200, 50799}}}},
        {"rectangle 7 x 5 dots: w >> 1, h >> 1",
         {'R', 7, 5, 0, 0},
         {{{3, 1}, {2, 2}, {-2, 2}, {-3, 1}}}},
        {"upright hexagon 40 x 80 mil: points 3.5 mil out, flanks 9 mil in",
         {'H', 40 * kMil, 80 * kMil, 0, 0},
         {{{0, 110490}, {-50800, 78740}, {-50800, 0}, {-50800, -78740}}}},
        {"square hexagon is upright",
         {'H', 60 * kMil, 60 * kMil, 0, 0},
         {{{0, 85090}, {-76200, 53340}, {-76200, 0}, {-76200, -53340}}}},
        {"lying hexagon 80 x 40 mil",
         {'H', 80 * kMil, 40 * kMil, 0, 0},
         {{{110490, 0}, {78740, 50800}, {0, 50800}, {-78740, 50800}}}},
        {"rectangle 60 x 40 mil turned by 90: corners and midpoints, no cut",
         {'R', 60 * kMil, 40 * kMil, 0, 90},
         {{{0, 76200}, {-50800, 76200}, {-50800, 0}, {-50800, -76200}}}},
        // 65,991.14 rounds away from zero; 38,099.99999999999 (a sine's residue) snaps to 38,100.
        {"rectangle 60 x 40 mil turned by 30",
         {'R', 60 * kMil, 40 * kMil, 0, 30},
         {{{65992, 38100}, {40592, 82095}, {-25400, 43995}, {-91392, 5895}}}},
        {"oval 80 x 40 mil turned by 180",
         {'O', 80 * kMil, 40 * kMil, 0, 180},
         {{{-101600, -21043}, {-71843, -50800}, {71843, -50800}, {101600, -21043}}}},
        {"hexagon 40 x 80 mil turned by -90",
         {'H', 40 * kMil, 80 * kMil, 0, -90},
         {{{110490, 0}, {78740, 50800}, {0, 50800}, {-78740, 50800}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PadType* shape = c.request.Build();
        ASSERT_NE(shape, nullptr);
        for (std::size_t i = 0; i < 8; ++i) {
            SCOPED_TRACE(i);
            // Corners 4 to 7 are corners 0 to 3 with both coordinates negated.
            const Peg& corner = c.corners[i % 4];
            const int32_t sign = i < 4 ? 1 : -1;
            EXPECT_EQ(shape->VertexTable()[i].X(), sign * corner.X());
            EXPECT_EQ(shape->VertexTable()[i].Y(), sign * corner.Y());
        }
    }
}

// Shapes of every kind from 20 to 500 mil with spacings and rotations: all convex octagons.
std::vector<Request> GeneratedShapes() {
    // The fixed seed makes the same 400 shapes on every run.
    std::mt19937 random(18);
    std::uniform_int_distribution<int> size(20 * kMil, 500 * kMil);
    std::uniform_int_distribution<int> spacing(0, 20 * kMil);
    std::uniform_real_distribution<double> angle(-720.0, 720.0);
    std::vector<Request> shapes;
    const char letters[] = {'C', 'O', 'R', 'H'};
    for (int n = 0; n < 400; ++n) {
        // n % 4 gives each letter in turn, so each group of four holds one shape of every kind.
        const char letter = letters[n % 4];
        int width = size(random);
        int height = size(random);
        // A hexagon's flanks start 9 mil inside the ends of its long side: shorter long sides
        // fold the outline.
        if (letter == 'H') {
            // 50 mil is the least long side given to a hexagon here.
            width = std::max(width, 50 * kMil);
            height = std::max(height, 50 * kMil);
        }
        // Groups of four with (n / 4) % 3 == 0 stay unrotated, so every kind is tested both
        // unrotated and rotated.
        const double rotation = (n / 4) % 3 == 0 ? 0.0 : angle(random);
        shapes.push_back({letter, width, height, spacing(random), rotation});
    }
    return shapes;
}

// Table rules for every generated shape. Each normal has unit length. Each surface value is
// exactly the normal times its own vertex, is positive, and lies within two dots of the farthest
// vertex. Each delta moves its vertex out by one unit from both edges that meet there. The largest
// trace radius is the smallest spacing plus surface.
TEST_F(PadTypeTest, TablesHoldForGeneratedShapes) {
    for (const Request& request : GeneratedShapes()) {
        const PadType* shape = request.Build();
        SCOPED_TRACE(ShapeText(*shape));
        // Starts above any spacing plus surface these sizes can reach, so the first edge always
        // replaces it.
        double leastRadius = 1000000.0;
        for (std::size_t i = 0; i < 8; ++i) {
            SCOPED_TRACE(i);
            const FloatVector& normal = shape->NormalTable()[i];
            const FloatVector vertex(shape->VertexTable()[i]);
            EXPECT_NEAR(normal.Magnitude(), 1.0, 1e-12);
            EXPECT_EQ(shape->SurfaceTable()[i], normal.DotProduct(vertex));
            // The normal points away from the centre, and the whole outline lies behind the edge.
            EXPECT_GT(shape->SurfaceTable()[i], 0.0);
            for (const Peg& corner : shape->VertexTable()) {
                EXPECT_LE(normal.DotProduct(FloatVector(corner)), shape->SurfaceTable()[i] + 2.0);
            }
            // The corner moved by d along its delta lies d outside both edges that meet there.
            const FloatVector& before = shape->NormalTable()[(i + 7) % 8];
            const double d = 1000.0;
            FloatVector moved = shape->DeltaTable()[i];
            moved *= d;
            EXPECT_NEAR(before.DotProduct(moved), d, 1e-6 * d);
            EXPECT_NEAR(normal.DotProduct(moved), d, 1e-6 * d);
            // The radius is the distance to the nearest edge plus the spacing.
            leastRadius = std::min(leastRadius, request.spacing + shape->SurfaceTable()[i]);
        }
        // Compared exactly: it must be the same sum, not just a close one.
        EXPECT_EQ(shape->GetMaxTraceRadius(), leastRadius);
    }
}

// For the circle, the flat side at r = 50,000 plus spacing 1,000 gives 51,000. For the rectangle,
// the long sides are 50,800 from the centre. For the lying hexagon, the flat sides are at half its
// height, 50,800, plus 5. For the zero oval, the surfaces are 0, so the spacing 7 is all that is
// left.
TEST_F(PadTypeTest, MaxTraceRadiusIsTheNearestEdgePlusTheSpacing) {
    struct Case {
        const char* name;
        Request request;
        double radius;
    };
    const Case cases[] = {
        {"circle of 100,000 dots, spacing 1,000", {'C', 100000, 100000, 1000, 0}, 51000},
        {"rectangle 60 x 40 mil: the long sides", {'R', 60 * kMil, 40 * kMil, 0, 0}, 50800},
        {"lying hexagon 80 x 40 mil, spacing 5", {'H', 80 * kMil, 40 * kMil, 5, 0}, 50805},
        {"zero-sized oval, spacing 7", {'O', 0, 0, 7, 0}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.request.Build()->GetMaxTraceRadius(), c.radius);
    }
}

// Shapes 0 to 3 dots across, and sides of 40 mil against 0 to 3, are built both ways round with
// spacings 0 and 5. Even where corners coincide, the deltas and the radius must be finite, the
// normals nearly unit length, and the surfaces must still be each normal times its vertex.
TEST_F(PadTypeTest, TablesOfDegenerateShapesAreFinite) {
    std::vector<Request> requests;
    for (char letter : {'C', 'O', 'R', 'H'}) {
        for (double rotation : {0.0, 30.0, 90.0, -135.0}) {
            for (int width : {0, 1, 2, 3}) {
                for (int height : {0, 1, 2, 3, 40 * kMil}) {
                    requests.push_back({letter, width, height, 0, rotation});
                    requests.push_back({letter, height, width, 5, rotation});
                }
            }
        }
    }
    // Hexagons shorter than their flanks fold back on themselves.
    requests.push_back({'H', 10 * kMil, 10 * kMil, 0, 0});
    requests.push_back({'H', 10 * kMil, 10 * kMil, 0, 17});
    for (const Request& request : requests) {
        const PadType* shape = request.Build();
        SCOPED_TRACE(ShapeText(*shape));
        for (std::size_t i = 0; i < 8; ++i) {
            SCOPED_TRACE(i);
            const FloatVector& normal = shape->NormalTable()[i];
            const FloatVector& delta = shape->DeltaTable()[i];
            EXPECT_TRUE(std::isfinite(delta.X()) && std::isfinite(delta.Y()));
            EXPECT_NEAR(normal.Magnitude(), 1.0, 1e-9);
            EXPECT_EQ(shape->SurfaceTable()[i],
                      normal.DotProduct(FloatVector(shape->VertexTable()[i])));
        }
        EXPECT_TRUE(std::isfinite(shape->GetMaxTraceRadius()));
    }
}

// With all eight corners at the centre, the normals are LayerPeg's default octagon normals turned
// by the shape's rotation, and the surfaces are 0. The oval is 0 x 5, so it is sized 0 x 0, and
// the rectangle is turned 45 degrees.
TEST_F(PadTypeTest, AShapeWithAllCornersAtTheCentreHasTheBarePegsOctagon) {
    for (const Request& request :
         {Request{'C', 0, 0, 0, 0}, Request{'O', 0, 5, 0, 0}, Request{'R', 0, 0, 0, 45}}) {
        const PadType* shape = request.Build();
        SCOPED_TRACE(ShapeText(*shape));
        for (std::size_t i = 0; i < 8; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(shape->VertexTable()[i], Peg(0, 0));
            // Degrees to radians, so the default tables can be turned by the shape's rotation in
            // the same way.
            const double turn = request.rotation * std::numbers::pi / 180.0;
            FloatVector normal = LayerPeg::defaultNormalTable[i];
            normal.Rotate(turn);
            EXPECT_EQ(shape->NormalTable()[i], normal);
            FloatVector delta = LayerPeg::defaultDeltaTable[i];
            delta.Rotate(turn);
            // Deltas are compared with a tolerance, while normals must match exactly.
            EXPECT_NEAR(shape->DeltaTable()[i].X(), delta.X(), 1e-6);
            EXPECT_NEAR(shape->DeltaTable()[i].Y(), delta.Y(), 1e-6);
            EXPECT_EQ(shape->SurfaceTable()[i], 0.0);
        }
    }
}

TEST_F(PadTypeTest, WhereEdgesMeetHeadOnTheDeltaRunsOnPastTheTip) {
    // A hexagon one dot wide is a needle along y: its outline runs down the left flank to the
    // bottom point (corner 4) and straight back up.
    const PadType* needle = PadType::BuildPad('H', 1, 80 * kMil, 0, 0);
    // The tip is the upright point: half of 80 mil plus 3.5 mil, 110,490 dots down.
    ASSERT_EQ(needle->VertexTable()[4], Peg(0, -110490));
    EXPECT_EQ(needle->NormalTable()[3], FloatVector(-1, 0));
    EXPECT_EQ(needle->NormalTable()[4], FloatVector(1, 0));
    // Edges 3 and 4 have opposite normals, so no direction lies one unit outside both. The delta
    // instead runs straight on past the tip, and the top tip does the same upwards.
    EXPECT_EQ(needle->DeltaTable()[4], FloatVector(0, -1));
    EXPECT_EQ(needle->DeltaTable()[0], FloatVector(0, 1));
}

// The text is the kind's name, then the width and the height (one size for a circle), "Spacing n"
// only when spacing is nonzero, and "Rotation r" only when rotated. Each item is followed by a
// space. The rotation prints as made, so 190 stays 190. 100,000 dots make a millimetre, and these
// two sizes, which are not whole mils, print as 1.50m and 1m.
TEST_F(PadTypeTest, ShapeText) {
    struct Case {
        const char* name;
        Request request;
        const char* text;
    };
    const Case cases[] = {
        {"circle", {'C', 60 * kMil, 60 * kMil, 0, 0}, "Circle 60 "},
        {"circle with spacing", {'C', 60 * kMil, 60 * kMil, 8 * kMil, 0}, "Circle 60 Spacing 8 "},
        {"oval", {'O', 80 * kMil, 40 * kMil, 0, 0}, "Oval 80 40 "},
        {"rectangle in millimetres", {'R', 150000, 100000, 0, 0}, "Rectangle 1.50m 1m "},
        {"hexagon with spacing",
         {'H', 80 * kMil, 40 * kMil, 5 * kMil, 0},
         "Hexagon 80 40 Spacing 5 "},
        {"rotated oval", {'O', 80 * kMil, 40 * kMil, 0, 30}, "Oval 80 40 Rotation 30 "},
        {"rotated rectangle with spacing",
         {'R', 60 * kMil, 40 * kMil, 8 * kMil, 12.25},
         "Rectangle 60 40 Spacing 8 Rotation 12.25 "},
        {"rotated hexagon, negative angle",
         {'H', 60 * kMil, 40 * kMil, 0, -0.1},
         "Hexagon 60 40 Rotation -0.1 "},
        {"turned past a half turn",
         {'R', 60 * kMil, 40 * kMil, 0, 190},
         "Rectangle 60 40 Rotation 190 "},
        {"zero-sized", {'R', 0, 0, 0, 0}, "Rectangle 0 0 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShapeText(*c.request.Build()), c.text);
    }
}

// Ordering compares letter, then width, then height, then spacing, then rotation, and the first
// difference decides: spacing 9 against 0 does not matter when the heights differ. 'R' after 'H'
// gives the "greater" case.
TEST_F(PadTypeTest, ComparisonByValue) {
    struct Case {
        const char* name;
        Request a;
        Request b;
        bool equal;
        bool less;
    };
    const Case cases[] = {
        {"same values", {'R', 60, 40, 0, 10}, {'R', 60, 40, 0, 10}, true, false},
        {"letter first", {'C', 90, 90, 0, 0}, {'O', 10, 10, 0, 0}, false, true},
        {"then width", {'O', 50, 90, 0, 0}, {'O', 60, 10, 0, 0}, false, true},
        {"then height", {'O', 60, 40, 9, 0}, {'O', 60, 50, 0, 0}, false, true},
        {"then spacing", {'O', 60, 50, 1, 90}, {'O', 60, 50, 2, 0}, false, true},
        {"then rotation", {'O', 60, 50, 1, -10}, {'O', 60, 50, 1, 10}, false, true},
        {"greater", {'R', 60, 50, 1, 0}, {'H', 60, 50, 1, 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PadType& a = *c.a.Build();
        const PadType& b = *c.b.Build();
        EXPECT_EQ(a == b, c.equal);
        EXPECT_EQ(a < b, c.less);
        if (!c.equal) {
            // For unequal shapes, exactly one of a < b and b < a holds.
            EXPECT_EQ(b < a, !c.less);
        }
    }
}

} // namespace
