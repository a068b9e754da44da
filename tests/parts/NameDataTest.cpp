// Tests of a part label's placement: angles, justification, its layout (start and box), and its
// text block.
#include "parts/NameData.h"

#include "geometry/Box.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

constexpr int kLeft = 1;
constexpr int kCentre = 2;
constexpr int kRight = 3;

NameData Label(int32_t size, double rotation, int justification, int32_t x = 0, int32_t y = 0) {
    NameData label(size, rotation);
    label.SetJustification(justification);
    label.SetPosition(x, y);
    return label;
}

std::string Written(const NameData& label, const char* keyword = "NameData") {
    StringSave out;
    label.Write(out, keyword);
    return out.Text();
}

// Reads a label block from text that starts with its keyword.
NameData Read(const std::string& text, NameData label = NameData()) {
    CStringToken token(text.c_str());
    ++token;
    label.ReadNameData(token);
    EXPECT_TRUE(token == "}");
    return label;
}

struct RotateCase {
    const char* name;
    double start;
    double angle;
    double rotation;
};

TEST(NameDataTest, RotationIsKeptInTheHalfOpenTurn) {
    const RotateCase cases[] = {
        {"180 stays 180", 90.0, 90.0, 180.0},
        {"-180 becomes 180", -90.0, -90.0, 180.0},
        {"past 180 wraps to the negative side", 170.0, 20.0, -170.0},
        {"below -180 wraps to the positive side", -170.0, -20.0, 170.0},
        {"ten turns and a bit", 0.0, 3630.0, 30.0},
        {"a read rotation outside the range", 710.0, 10.0, 0.0},
    };
    for (const RotateCase& c : cases) {
        SCOPED_TRACE(c.name);
        NameData label(7, c.start);
        label.Rotate(Peg(0, 0), c.angle);
        EXPECT_EQ(label.Rotation(), c.rotation);
    }
}

TEST(NameDataTest, AHugeAngleEndsInRange) {
    const double angles[] = {1e300, -1e300, std::numeric_limits<double>::max()};
    for (double angle : angles) {
        SCOPED_TRACE(angle);
        NameData label(7, std::numeric_limits<double>::max());
        label.Rotate(Peg(0, 0), angle);
        EXPECT_GT(label.Rotation(), -180.0);
        EXPECT_LE(label.Rotation(), 180.0);
    }
}

TEST(NameDataTest, AnAngleThatIsNotFiniteIsRefused) {
    NameData label = Label(7, 30.0, kLeft, 100, 0);
    EXPECT_THROW(label.Rotate(Peg(0, 0), std::numeric_limits<double>::infinity()),
                 std::logic_error);
    EXPECT_THROW(label.Rotate(Peg(0, 0), std::nan("")), std::logic_error);
    EXPECT_EQ(label, Label(7, 30.0, kLeft, 100, 0));
}

TEST(NameDataTest, RotateTurnsTheAnchorAboutTheCentre) {
    NameData label = Label(7, 0.0, kLeft, 110, 20);
    label.Rotate(Peg(10, 20), 90.0);
    EXPECT_EQ(label.Position(), Peg(10, 120));
    EXPECT_EQ(label.Rotation(), 90.0);
}

TEST(NameDataTest, ReverseMirrorsTheAnchorAndNegatesTheRotation) {
    NameData label = Label(7, 30.0, kRight, 110, 20);
    label.Reverse(Peg(100, 0));
    EXPECT_EQ(label.Position(), Peg(90, 20));
    EXPECT_EQ(label.Rotation(), -30.0);
    EXPECT_EQ(label.Justification(), kRight);
}

TEST(NameDataTest, JustificationCodes) {
    struct Case {
        const char* name;
        int first;
        int second;
        int expected;
    };
    const Case cases[] = {
        {"left", kLeft, kLeft, kLeft},
        {"centre", kCentre, kCentre, kCentre},
        {"right", kRight, kRight, kRight},
        {"4 changes nothing", kRight, 4, kRight},
        {"0 changes nothing", kCentre, 0, kCentre},
        {"-1 changes nothing", kCentre, -1, kCentre},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NameData label;
        label.SetJustification(c.first);
        label.SetJustification(c.second);
        EXPECT_EQ(label.Justification(), c.expected);
    }
    EXPECT_EQ(NameData(7, 0.0).Justification(), kLeft);
}

TEST(NameDataTest, EqualityIgnoresJustificationOnly) {
    const NameData base = Label(7, 30.0, kLeft, 1, 2);
    EXPECT_EQ(base, Label(7, 30.0, kRight, 1, 2));
    EXPECT_NE(base, Label(8, 30.0, kLeft, 1, 2));
    EXPECT_NE(base, Label(7, 31.0, kLeft, 1, 2));
    EXPECT_NE(base, Label(7, 30.0, kLeft, 1, 3));
    EXPECT_NE(base, Label(7, 30.0, kLeft, 0, 2));
}

struct BoxCase {
    const char* name;
    NameData label;
    int length;
    bool front;
    Peg corner0;
    Peg corner1;
    Peg corner2;
    int32_t minX, minY, maxX, maxY;
};

TEST(NameDataTest, MakeBoxPerJustificationAndSide) {
    const BoxCase cases[] = {
        {"left on the front", Label(7, 0.0, kLeft, 100, 50), 3, true, Peg(100, 50), Peg(121, 50),
         Peg(121, 57), 100, 50, 121, 57},
        {"left on the back runs leftwards", Label(7, 0.0, kLeft, 100, 50), 3, false, Peg(100, 50),
         Peg(79, 50), Peg(79, 57), 79, 50, 100, 57},
        {"centre on the front: starts h = 10 before, the whole width long",
         Label(7, 0.0, kCentre, 100, 50), 3, true, Peg(90, 50), Peg(111, 50), Peg(111, 57), 90, 50,
         111, 57},
        {"centre on the back: h = -10", Label(7, 0.0, kCentre, 100, 50), 3, false, Peg(110, 50),
         Peg(89, 50), Peg(89, 57), 89, 50, 110, 57},
        {"right on the front", Label(7, 0.0, kRight, 100, 50), 3, true, Peg(79, 50), Peg(100, 50),
         Peg(100, 57), 79, 50, 100, 57},
        {"right on the back", Label(7, 0.0, kRight, 100, 50), 3, false, Peg(121, 50), Peg(100, 50),
         Peg(100, 57), 100, 50, 121, 57},
        {"turned by 90 about the anchor", Label(10, 90.0, kLeft, 0, 0), 2, true, Peg(0, 0),
         Peg(0, 20), Peg(-10, 20), -10, 0, 0, 20},
        {"a rotation below 0.1 is not applied", Label(10, 0.05, kLeft, 0, 0), 2, true, Peg(0, 0),
         Peg(20, 0), Peg(20, 10), 0, 0, 20, 10},
        {"a width past the coordinate range is held", Label(2000000000, 0.0, kLeft, 0, 0), 3, true,
         Peg(0, 0), Peg(std::numeric_limits<int32_t>::max(), 0),
         Peg(std::numeric_limits<int32_t>::max(), 2000000000), 0, 0,
         std::numeric_limits<int32_t>::max(), 2000000000},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        Box box;
        c.label.MakeBox(box, c.length, c.front);
        EXPECT_EQ(box.Corner(0), c.corner0);
        EXPECT_EQ(box.Corner(1), c.corner1);
        EXPECT_EQ(box.Corner(2), c.corner2);
        EXPECT_EQ(box.MinX(), c.minX);
        EXPECT_EQ(box.MinY(), c.minY);
        EXPECT_EQ(box.MaxX(), c.maxX);
        EXPECT_EQ(box.MaxY(), c.maxY);
    }
}

// The start of the base line before the turn (where the Gerber strokes are laid out), and where
// the turn puts it (where the board view and the DXF text start): both the box's corner 0.
TEST(NameDataTest, PlacedStartPerJustificationAndSide) {
    struct Case {
        const char* name;
        NameData label;
        int length;
        bool front;
        Peg start;
        Peg turnedStart;
    };
    const Case cases[] = {
        {"left is the anchor", Label(10, 30.0, kLeft, 5, 6), 2, false, Peg(5, 6), Peg(5, 6)},
        {"centre on the front", Label(10, 0.0, kCentre, 100, 0), 2, true, Peg(90, 0), Peg(90, 0)},
        {"centre on the back", Label(10, 0.0, kCentre, 100, 0), 2, false, Peg(110, 0), Peg(110, 0)},
        {"right on the front, turned", Label(10, 90.0, kRight, 0, 0), 2, true, Peg(-20, 0),
         Peg(0, -20)},
        {"right on the back, turned", Label(10, 90.0, kRight, 0, 0), 2, false, Peg(20, 0),
         Peg(0, 20)},
        {"centre of an odd width: half of it truncated (3 characters)",
         Label(7, 0.0, kCentre, 0, 0), 3, true, Peg(-10, 0), Peg(-10, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlacedLabel placed = c.label.Placed(c.length, c.front);
        EXPECT_EQ(placed.anchor, c.label.Position());
        EXPECT_EQ(placed.start, c.start);
        EXPECT_EQ(placed.rotationDegrees, c.label.Rotation());
        EXPECT_EQ(placed.box.Corner(0), c.turnedStart);
        Box box;
        c.label.MakeBox(box, c.length, c.front);
        EXPECT_EQ(box.Corner(0), c.turnedStart);
        EXPECT_EQ(box.Corner(2), placed.box.Corner(2));
    }
    // A text's length is its bytes: one character of two bytes.
    EXPECT_EQ(Label(10, 0.0, kRight, 100, 0).Placed("\xce\xa9", true).start, Peg(80, 0));
}

TEST(NameDataTest, ClosestAngleAtTheBoundaries) {
    struct Case {
        double rotation;
        double expected;
    };
    const Case cases[] = {
        {0.0, 0.0},      {45.0, 0.0},    {45.5, 90.0},    {134.5, 90.0},   {135.0, 180.0},
        {-45.0, 0.0},    {-45.5, -90.0}, {-134.5, -90.0}, {-135.0, 180.0}, {180.0, 180.0},
        {-180.0, 180.0}, {315.0, 0.0},   {-270.0, 90.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        EXPECT_EQ(NameData(7, c.rotation).ClosestAngle(), c.expected);
    }
}

TEST(NameDataTest, WritesTheBlockWithItsJustificationWord) {
    EXPECT_EQ(Written(Label(12700, 30.0, kLeft, 2540, -5080)), "NameData { 5 1 -2 30 }\n");
    EXPECT_EQ(Written(Label(12700, 30.5, kCentre, 0, 0), "ValueData"),
              "ValueData { 5 0 0 30.5 Center }\n");
    EXPECT_EQ(Written(Label(12700, -90.0, kRight, 0, 0)), "NameData { 5 0 0 -90 Right }\n");
    EXPECT_EQ(Written(Label(0, 0.0, kLeft)), "NameData { 0 0 0 0 }\n");
    EXPECT_EQ(Written(Label(-1, 0.0, kCentre)), "");
}

TEST(NameDataTest, RoundTrips) {
    const NameData labels[] = {
        Label(12700, 30.0, kLeft, 2540, -5080),
        Label(17780, 30.5, kCentre, 123456, 7),
        Label(17780, -179.25, kRight, -1, 1),
        Label(0, 0.0, kCentre),
    };
    for (const NameData& label : labels) {
        SCOPED_TRACE(Written(label));
        const NameData back = Read(Written(label));
        EXPECT_EQ(back, label);
        EXPECT_EQ(back.Justification(), label.Justification());
    }
}

TEST(NameDataTest, ABlockWithoutAWordIsLeftWhateverTheLabelWas) {
    const NameData back = Read("NameData { 5 0 0 0 }", Label(1, 0.0, kRight));
    EXPECT_EQ(back.Justification(), kLeft);
    EXPECT_EQ(Read("NameData { 5 0 0 0 Right Left }").Justification(), kLeft);
    EXPECT_EQ(Read("NameData { 5 0 0 0 right }").Justification(), kRight);
}

TEST(NameDataTest, BadBlocksAreSyntaxErrorsWithTheirPlace) {
    struct Case {
        const char* name;
        const char* text;
        int column;
    };
    const Case cases[] = {
        {"a bad word", "NameData { 5 0 0 0 Middle }", 20},
        {"no brace", "NameData 5 0 0 0 }", 10},
        {"the text ends inside the block", "NameData { 5 0 0 0 Center", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NameData before = Label(3, 10.0, kCentre, 1, 1);
        NameData label = before;
        CStringToken token(c.text);
        ++token;
        try {
            label.ReadNameData(token);
            ADD_FAILURE() << "no error";
        } catch (const SyntaxError& error) {
            EXPECT_EQ(error.Line(), 1);
            if (c.column != 0) {
                EXPECT_EQ(error.Column(), c.column);
            }
        }
        EXPECT_EQ(label, before);
        EXPECT_EQ(label.Justification(), kCentre);
    }
}

} // namespace
