// Pad shapes on the board view, in the part preview, in EPS and in Gerber: each kind's primitives
// and sizes, islands, thermal spokes, surrounds, the rotated-rectangle bar, drill holes, and the
// router's spoke check.
#include "parts/PadType.h"

#include "geometry/DesignUnits.h"
#include "geometry/TOpRoute.h"
#include "support/CopperFixture.h"
#include "support/PadFixture.h"
#include "support/RecordingView.h"
#include "support/RecordingWriters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using calltest::Call;
using viewtest::RecordingView;

constexpr int32_t kMil = 2540;
constexpr double kDotsPerInch = DesignUnits::dotsPerInch;
// 0.1 inch right, 0.2 inch up.
const Peg kAt(254000, 508000);
const FloatVector kAtInches(0.1, 0.2);
constexpr RGBColor kBackground{0x1000, 0x2000, 0x3000};

const double kCos30 = std::cos(std::numbers::pi / 6);
const double kSin30 = std::sin(std::numbers::pi / 6);

FloatVector Inches(double x, double y) {
    return FloatVector(x / kDotsPerInch, y / kDotsPerInch);
}

class PadDrawingTest : public PadTest {
protected:
    PadDrawingTest() {
        view.SetBackgroundColor(kBackground);
        view.ClearLog();
    }

    RecordingView view;
};

// ---- Each kind on the view and in the preview ----

using Expect = std::function<std::string(const PadType&)>;

Expect Fixed(std::string line) {
    return [line](const PadType&) { return line; };
}

// The shape's own outline, handed over at the pad's place.
Expect Outline(const char* op) {
    return [op](const PadType& shape) { return Call(op, kAt, shape.VertexTable().data()); };
}

// Every kind 80 x 40 mil (a circle 60 mil) with 10 mil spacing; the rotated kinds at 30 degrees.
// Drawn with the net-connected flag and alpha 0.5; the island with 5 mil extra, so 15 mil of
// margin each side.
struct KindCase {
    const char* name;
    char letter;
    double rotation;
    Expect draw;
    Expect ghost;
    Expect island;
    Expect preview;
};

std::vector<KindCase> KindCases() {
    const int w = 80 * kMil;
    const int h = 40 * kMil;
    const int d = 60 * kMil;
    const int grownW = 110 * kMil;
    const int grownH = 70 * kMil;
    const int grownD = 90 * kMil;
    return {
        {"round", 'C', 0, Fixed(Call("DrawCircle", kAt, d, 4, 0.5)),
         Fixed(Call("DrawCircleGhost", kAt, d)), Fixed(Call("DrawCircle", kAt, grownD, 32, 1)),
         Fixed(Call("DrawCircle", kAt, d))},
        {"oval", 'O', 0, Fixed(Call("DrawOval", kAt, w, h, 0, 4, 0.5)),
         Fixed(Call("DrawOvalGhost", kAt, w, h)),
         Fixed(Call("DrawOval", kAt, grownW, grownH, 0, 32, 1)),
         Fixed(Call("DrawOval", kAt, w, h))},
        {"hexagon, shown as an oval", 'H', 0, Fixed(Call("DrawOval", kAt, w, h, 0, 4, 0.5)),
         Fixed(Call("DrawOvalGhost", kAt, w, h)),
         Fixed(Call("DrawOval", kAt, grownW, grownH, 0, 32, 1)),
         Fixed(Call("DrawOval", kAt, w, h))},
        {"rectangle", 'R', 0, Fixed(Call("DrawCenterRectangle", kAt, w, h, 0, 4, 0.5)),
         Fixed(Call("DrawCenterRectangleGhost", kAt, w, h)),
         Fixed(Call("DrawCenterRectangle", kAt, grownW, grownH, 0, 32, 1)),
         Fixed(Call("DrawCenterRectangle", kAt, w, h))},
        {"rotated oval", 'O', 30, Fixed(Call("DrawOval", kAt, w, h, 30, 4, 0.5)),
         Outline("DrawOutlineGhost"), Fixed(Call("DrawOval", kAt, grownW, grownH, 30, 32, 1)),
         Outline("DrawOutline")},
        {"rotated hexagon, shown as a rotated oval", 'H', 30,
         Fixed(Call("DrawOval", kAt, w, h, 30, 4, 0.5)), Outline("DrawOutlineGhost"),
         Fixed(Call("DrawOval", kAt, grownW, grownH, 30, 32, 1)), Outline("DrawOutline")},
        {"rotated rectangle", 'R', 30, Fixed(Call("DrawCenterRectangle", kAt, w, h, 30, 4, 0.5)),
         Outline("DrawOutlineGhost"),
         Fixed(Call("DrawCenterRectangle", kAt, grownW, grownH, 30, 32, 1)),
         Outline("DrawOutline")},
    };
}

const PadType& Shape(const KindCase& c) {
    const int width = c.letter == 'C' ? 60 * kMil : 80 * kMil;
    const int height = c.letter == 'C' ? 60 * kMil : 40 * kMil;
    const PadType* shape = PadType::BuildPad(c.letter, width, height, 10 * kMil, c.rotation);
    EXPECT_NE(shape, nullptr);
    return *shape;
}

TEST_F(PadDrawingTest, EachKindDrawsWithItsOwnPrimitiveAndSizes) {
    for (const KindCase& c : KindCases()) {
        SCOPED_TRACE(c.name);
        const PadType& shape = Shape(c);

        view.ClearLog();
        shape.Draw(view, kAt, 0x4, 0.5F);
        EXPECT_EQ(view.Log(), std::vector<std::string>{c.draw(shape)});

        view.ClearLog();
        shape.DrawGhost(view, kAt);
        EXPECT_EQ(view.Log(), std::vector<std::string>{c.ghost(shape)});

        calltest::RecordingPartPreview preview;
        shape.DrawPreview(preview, kAt);
        EXPECT_EQ(preview.calls, std::vector<std::string>{c.preview(shape)});
    }
}

TEST_F(PadDrawingTest, IslandsAreDrawnInTheBackgroundWithStyle32InsideASavedState) {
    using viewtest::Fill;
    using viewtest::Line;
    using viewtest::Stroke;
    for (const KindCase& c : KindCases()) {
        SCOPED_TRACE(c.name);
        const PadType& shape = Shape(c);
        view.ClearLog();
        shape.DrawIsland(view, kAt, 5 * kMil);
        const std::vector<std::string> expected = {
            Line("SaveGState"), Stroke(kBackground, 1.0), Fill(kBackground, 1.0),
            c.island(shape),    Line("RestoreGState"),
        };
        EXPECT_EQ(view.Log(), expected);
    }
}

TEST_F(PadDrawingTest, TheRealViewPaintsAnIslandInTheBackgroundColourAndRestoresItsState) {
    viewtest::RecordingPort port;
    viewtest::TestView real;
    real.SetZoom(100);
    real.SetPort(&port.port);
    real.SetDorevoFactory(viewtest::RecordingFactory());
    real.SetBackgroundColor(kBackground);
    // Islands are drawn only at full width, where the void style paints without an outline.
    real.fullWidth_ = true;
    real.EnterDorevo(1.0);
    RecordingDorevoContext& recording = viewtest::Recording(real);
    recording.ClearRecords();

    const PadType* shape = PadType::BuildPad('C', 60 * kMil, 60 * kMil, 10 * kMil, 0);
    // Well inside the visible area (the frame shows 40,000 x 30,000 dots).
    shape->DrawIsland(real, Peg(20000, 15000), 0);
    const std::vector<std::string> lines = recording.Lines();
    ASSERT_GE(lines.size(), 4U);
    EXPECT_EQ(lines.front(), viewtest::Line("SaveGState"));
    EXPECT_EQ(lines.back(), viewtest::Line("RestoreGState"));
    EXPECT_EQ(recording.Count("SaveGState"), recording.Count("RestoreGState"));
    EXPECT_EQ(recording.Count("FillPath"), 1U);
    // The circle of 80 mil (60 + 2 x 10), radius 40 mil, filled in the background colour.
    EXPECT_EQ(recording.Count("AddArc"), 1U);
    for (const DrawRecord& record : recording.Records()) {
        if (record.op == "AddArc") {
            EXPECT_EQ(record.numbers[2], 40 * kMil);
        }
    }
    const auto fill = std::find(lines.begin(), lines.end(), viewtest::Line("FillPath"));
    ASSERT_NE(fill, lines.begin());
    EXPECT_EQ(*(fill - 1), viewtest::Fill(kBackground, 1.0));
    real.ExitDorevo();
}

// ---- Thermal spokes and surrounds on the view ----

// A round pad of 100,000 dots with 1,000 dots spacing: r = 50,000, c = 20,711, so its corners are
// (50000, 20711), (20711, 50000), (-20711, 50000), ... (50000, -20711). Placed at (10000, 20000),
// spokes 2,000 dots long (reaching 2,000 + 1,000 beyond the edge midpoints) and 500 wide.
const Peg kRoundAt(10000, 20000);
constexpr int kDiameter = 100000;
constexpr int kSpokeWidth = 500;
constexpr int kSpokeLength = 2000;

const PadType& RoundPad() {
    return *PadType::BuildPad('C', kDiameter, kDiameter, 1000, 0);
}

// The spokes worked out by hand. Edge i's midpoint m is rounded away from zero; the far end is
// m + normal x 3,000, the diagonal normals (1, 1) / sqrt 2 and so on giving 2,121.32 a side.
//   edge 0: m (35355.5, 35355.5) -> (35356, 35356); end (37476.82, 37476.82) -> (37477, 37477)
//   edge 1: m (0, 50000); end (0, 53000)
//   edge 7: m (50000, 0); end (53000, 0)
// and the other five by symmetry. Offset by the pad's place:
std::vector<std::string> SpokeLines(const std::vector<int>& edges) {
    const std::vector<std::vector<int>> ends = {
        {45356, 55356, 47477, 57477},     {10000, 70000, 10000, 73000},
        {-25356, 55356, -27477, 57477},   {-40000, 20000, -43000, 20000},
        {-25356, -15356, -27477, -17477}, {10000, -30000, 10000, -33000},
        {45356, -15356, 47477, -17477},   {60000, 20000, 63000, 20000},
    };
    std::vector<std::string> lines;
    for (int edge : edges) {
        const std::vector<int>& e = ends[edge];
        lines.push_back(Call("DrawFatLine", e[0], e[1], e[2], e[3], kSpokeWidth));
    }
    return lines;
}

TEST_F(PadDrawingTest, FloodThermalDrawsASpokeOnEveryClearEdgeThenThePad) {
    struct Case {
        const char* name;
        int mask;
        std::vector<int> spokes;
    };
    const Case cases[] = {
        {"mask 0: eight spokes", 0, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"mask 255: the pad alone", 255, {}},
        {"edges 0, 1 and 7 clear", 0x7C, {0, 1, 7}},
        {"bits above the low byte change nothing", 0x100 | 0x7C, {0, 1, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.ClearLog();
        RoundPad().DrawFloodThermal(view, kRoundAt, c.mask, kSpokeWidth, kSpokeLength, 0x8);
        std::vector<std::string> expected = SpokeLines(c.spokes);
        expected.push_back(Call("DrawCircle", kRoundAt, kDiameter, 0x8, 1));
        EXPECT_EQ(view.Log(), expected);
    }
}

TEST_F(PadDrawingTest, SurroundDrawsTheSetEdgesAndThePadOnlyForHighlightFlags) {
    const PadType& pad = RoundPad();
    const std::vector<std::string> edges0and7 = {
        Call("DrawFatLine", 60000, 40711, 30711, 70000, 1000),
        Call("DrawFatLine", 60000, -711, 60000, 40711, 1000),
    };
    struct Case {
        const char* name;
        int key;
        int flags;
        std::vector<std::string> expected;
    };
    auto with = [](std::vector<std::string> lines, const std::string& line) {
        lines.push_back(line);
        return lines;
    };
    const Case cases[] = {
        {"key 256, flags 0: nothing", 256, 0, {}},
        {"key 256, selected", 256, 0x2, {Call("DrawCircle", kRoundAt, kDiameter, 0x2, 1)}},
        {"key 256, net connected", 256, 0x4, {Call("DrawCircle", kRoundAt, kDiameter, 0x4, 1)}},
        {"key 256, net unconnected", 256, 0x8, {Call("DrawCircle", kRoundAt, kDiameter, 0x8, 1)}},
        {"key 256, void flag alone", 256, 0x20, {}},
        {"edges 0 and 7", 0x81, 0, edges0and7},
        {"edges 0 and 7 tied, selected", 0x181, 0x2,
         with(edges0and7, Call("DrawCircle", kRoundAt, kDiameter, 0x2, 1))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.ClearLog();
        pad.DrawSurround(view, kRoundAt, c.key, c.flags);
        EXPECT_EQ(view.Log(), c.expected);
    }
}

TEST_F(PadDrawingTest, SizesBeyondThe32BitRangeAreHeldAtItsEnds) {
    const PadType& pad = RoundPad();
    constexpr int kHuge = std::numeric_limits<int32_t>::max();
    pad.DrawIsland(view, kRoundAt, kHuge);
    EXPECT_EQ(view.Log()[3], Call("DrawCircle", kRoundAt, kHuge, 32, 1));

    // Edge 7's spoke runs along +x from (60000, 20000) and ends at the right edge of the range.
    view.ClearLog();
    pad.DrawFloodThermal(view, kRoundAt, 0x7F, kSpokeWidth, kHuge, 0);
    EXPECT_EQ(view.Log().front(), Call("DrawFatLine", 60000, 20000, kHuge, 20000, kSpokeWidth));
}

// ---- Gerber ----

TEST_F(PadDrawingTest, GerberSurroundSelectsTheSpacingToolAndStrokesTheSetEdges) {
    const PadType& spaced = RoundPad();
    const PadType& bare = *PadType::BuildPad('C', kDiameter, kDiameter, 0, 0);
    struct Case {
        const char* name;
        const PadType& shape;
        int key;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"key 256: nothing", spaced, 256, {}},
        {"no spacing: nothing", bare, 0x81, {}},
        {"edges 0 and 7",
         spaced,
         0x181,
         {Call("SelectTool", 'C', 1000, 1000, 0), Call("GMoveTo", 60000, 40711),
          Call("GLineTo", 30711, 70000), Call("GMoveTo", 60000, -711),
          Call("GLineTo", 60000, 40711)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calltest::RecordingGerberFile gerber;
        c.shape.WriteGerberSurround(gerber, kRoundAt, c.key);
        EXPECT_EQ(gerber.calls, c.expected);
    }
}

TEST_F(PadDrawingTest, GerberThermalStrokesTheSpokesWithARoundTool) {
    struct Case {
        const char* name;
        int width;
        int mask;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"no width: nothing", 0, 0, {}},
        {"mask 255: the tool alone", kSpokeWidth, 255, {Call("SelectTool", 'C', 500, 500, 0)}},
        {"edges 0, 1 and 7 clear",
         kSpokeWidth,
         0x7C,
         {Call("SelectTool", 'C', 500, 500, 0), Call("GMoveTo", 45356, 55356),
          Call("GLineTo", 47477, 57477), Call("GMoveTo", 10000, 70000),
          Call("GLineTo", 10000, 73000), Call("GMoveTo", 60000, 20000),
          Call("GLineTo", 63000, 20000)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calltest::RecordingGerberFile gerber;
        RoundPad().WriteGerberFloodThermal(gerber, kRoundAt, c.width, kSpokeLength, c.mask);
        EXPECT_EQ(gerber.calls, c.expected);
    }
}

TEST_F(PadDrawingTest, GerberRotatedOvalIsOneStrokeAlongItsLongAxis) {
    // Half the difference of the sides, 20 mil = 50,800 dots, turned by 30 degrees:
    // (43994.09, 25400) rounds away from zero to (43995, 25400).
    struct Case {
        const char* name;
        int width;
        int height;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"80 x 40 mil: along x before turning",
         80 * kMil,
         40 * kMil,
         {Call("GMoveTo", 254000 + 43995, 508000 + 25400),
          Call("GLineTo", 254000 - 43995, 508000 - 25400)}},
        {"40 x 80 mil: along y before turning",
         40 * kMil,
         80 * kMil,
         {Call("GMoveTo", 254000 - 25400, 508000 + 43995),
          Call("GLineTo", 254000 + 25400, 508000 - 43995)}},
        {"equal sides: a dot", 60 * kMil, 60 * kMil, {Call("GMoveTo", kAt), Call("GLineTo", kAt)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calltest::RecordingGerberFile gerber;
        PadType::BuildPad('O', c.width, c.height, 0, 30)->WriteGerberRotatedOval(gerber, kAt);
        EXPECT_EQ(gerber.calls, c.expected);
    }
}

// ---- EPS ----

// The white disc of a 30 mil hole at the pad, then back to black.
std::vector<std::string> Hole() {
    return {Call("SetGray", 1), Call("PlotCircle", kAtInches, 0.015), Call("SetGray", 0)};
}

std::vector<std::string> Then(std::string first, const std::vector<std::string>& rest) {
    std::vector<std::string> lines{std::move(first)};
    lines.insert(lines.end(), rest.begin(), rest.end());
    return lines;
}

TEST_F(PadDrawingTest, EachKindPlotsItsCopperThenItsHoleInInches) {
    // The bar of an 80 x 40 mil rectangle at 30 degrees: half of 0.08 inch along x, turned.
    const FloatVector alongX(0.04 * kCos30, 0.04 * kSin30);
    const FloatVector alongY(-0.04 * kSin30, 0.04 * kCos30);
    auto bar = [](const FloatVector& half) {
        FloatVector from = kAtInches;
        from += half;
        FloatVector to = kAtInches;
        to -= half;
        return Call("PlotSquareLine", from, to, 0.04);
    };
    struct Case {
        const char* name;
        char letter;
        int width;
        int height;
        double rotation;
        int hole;
        std::vector<std::string> expected;
    };
    const int hole = 30 * kMil;
    const Case cases[] = {
        {"round", 'C', 60 * kMil, 60 * kMil, 0, hole,
         Then(Call("PlotCircle", kAtInches, 0.03), Hole())},
        {"oval", 'O', 80 * kMil, 40 * kMil, 0, hole,
         Then(Call("PlotOval", kAtInches, 0.08, 0.04, 0), Hole())},
        {"hexagon, as an oval", 'H', 80 * kMil, 40 * kMil, 0, hole,
         Then(Call("PlotOval", kAtInches, 0.08, 0.04, 0), Hole())},
        {"rectangle", 'R', 80 * kMil, 40 * kMil, 0, hole,
         Then(Call("PlotRectangle", kAtInches, 0.08, 0.04), Hole())},
        {"rotated oval", 'O', 80 * kMil, 40 * kMil, 30, hole,
         Then(Call("PlotOval", kAtInches, 0.08, 0.04, 30), Hole())},
        {"rotated hexagon", 'H', 80 * kMil, 40 * kMil, 30, hole,
         Then(Call("PlotOval", kAtInches, 0.08, 0.04, 30), Hole())},
        {"rotated rectangle 80 x 40 mil: one bar along x, 40 mil thick", 'R', 80 * kMil, 40 * kMil,
         30, hole, Then(bar(alongX), Hole())},
        {"rotated rectangle 40 x 80 mil: the bar along y", 'R', 40 * kMil, 80 * kMil, 30, hole,
         Then(bar(alongY), Hole())},
        {"no hole", 'C', 60 * kMil, 60 * kMil, 0, 0, {Call("PlotCircle", kAtInches, 0.03)}},
        {"a hole of radius 0.0001 inch or less is not plotted",
         'C',
         60 * kMil,
         60 * kMil,
         0,
         508,
         {Call("PlotCircle", kAtInches, 0.03)}},
        {"a hole just above it is",
         'C',
         60 * kMil,
         60 * kMil,
         0,
         509,
         {Call("PlotCircle", kAtInches, 0.03), Call("SetGray", 1),
          Call("PlotCircle", kAtInches, 509 / kDotsPerInch * 0.5), Call("SetGray", 0)}},
        {"zero-sized rotated rectangle: nothing at all, not even the hole",
         'R',
         0,
         40 * kMil,
         30,
         hole,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calltest::RecordingPostscriptFile ps;
        const PadType* shape =
            PadType::BuildPad(c.letter, c.width, c.height, 10 * kMil, c.rotation);
        shape->WritePostScript(ps, kAt, c.hole);
        EXPECT_EQ(ps.calls, c.expected);
    }
}

TEST_F(PadDrawingTest, EachKindPlotsItsIslandGrownByExtraAndSpacing) {
    // 80 x 40 mil with 10 mil spacing and 5 mil extra: 110 x 70 mil; the circle of 60 mil a
    // radius of 45 mil.
    const FloatVector alongX(0.055 * kCos30, 0.055 * kSin30);
    FloatVector barFrom = kAtInches;
    barFrom += alongX;
    FloatVector barTo = kAtInches;
    barTo -= alongX;
    struct Case {
        const char* name;
        char letter;
        double rotation;
        int extra;
        std::vector<std::string> expected;
    };
    const int extra = 5 * kMil;
    const Case cases[] = {
        {"round", 'C', 0, extra, {Call("PlotCircle", kAtInches, 0.045)}},
        {"oval", 'O', 0, extra, {Call("PlotOval", kAtInches, 0.11, 0.07, 0)}},
        {"hexagon", 'H', 0, extra, {Call("PlotOval", kAtInches, 0.11, 0.07, 0)}},
        {"rectangle", 'R', 0, extra, {Call("PlotRectangle", kAtInches, 0.11, 0.07)}},
        {"rotated oval", 'O', 30, extra, {Call("PlotOval", kAtInches, 0.11, 0.07, 30)}},
        {"rotated hexagon", 'H', 30, extra, {Call("PlotOval", kAtInches, 0.11, 0.07, 30)}},
        {"rotated rectangle: the bar",
         'R',
         30,
         extra,
         {Call("PlotSquareLine", barFrom, barTo, 0.07)}},
        // A margin of -30 mil leaves a circle of radius 0 and an oval 20 x -20 mil.
        {"round shrunk to nothing", 'C', 0, -40 * kMil, {}},
        {"oval shrunk to nothing", 'O', 0, -40 * kMil, {}},
        {"rectangle shrunk to nothing", 'R', 0, -40 * kMil, {}},
        {"rotated rectangle shrunk to nothing", 'R', 30, -40 * kMil, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int width = c.letter == 'C' ? 60 * kMil : 80 * kMil;
        calltest::RecordingPostscriptFile ps;
        PadType::BuildPad(c.letter, width, 40 * kMil, 10 * kMil, c.rotation)
            ->WritePostScriptIsland(ps, kAt, c.extra);
        EXPECT_EQ(ps.calls, c.expected);
    }
}

TEST_F(PadDrawingTest, EpsSurroundAndThermalAreLinesInInchesEndedOnce) {
    const PadType& spaced = RoundPad();
    const PadType& bare = *PadType::BuildPad('C', kDiameter, kDiameter, 0, 0);
    const double diagonal = 3000 / std::numbers::sqrt2;
    struct Case {
        const char* name;
        std::function<void(calltest::RecordingPostscriptFile&)> write;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"surround, key 256: nothing",
         [&](auto& ps) { spaced.WritePostScriptSurround(ps, kRoundAt, 256); },
         {}},
        {"surround, edges 0 and 7",
         [&](auto& ps) { spaced.WritePostScriptSurround(ps, kRoundAt, 0x181); },
         {Call("PlotLine", Inches(60000, 40711), Inches(30711, 70000), 1000 / kDotsPerInch),
          Call("PlotLine", Inches(60000, -711), Inches(60000, 40711), 1000 / kDotsPerInch),
          Call("FinishLines")}},
        {"surround without spacing: lines of width 0, for the writer to drop",
         [&](auto& ps) { bare.WritePostScriptSurround(ps, kRoundAt, 0x80); },
         {Call("PlotLine", Inches(60000, -711), Inches(60000, 40711), 0), Call("FinishLines")}},
        {"thermal, edges 0, 1 and 7 clear: unrounded ends",
         [&](auto& ps) {
             spaced.WritePostScriptFloodThermal(ps, kRoundAt, kSpokeWidth, kSpokeLength, 0x7C);
         },
         {Call("PlotLine", Inches(10000 + 35355.5, 20000 + 35355.5),
               Inches(10000 + 35355.5 + diagonal, 20000 + 35355.5 + diagonal),
               kSpokeWidth / kDotsPerInch),
          Call("PlotLine", Inches(10000, 70000), Inches(10000, 73000), kSpokeWidth / kDotsPerInch),
          Call("PlotLine", Inches(60000, 20000), Inches(63000, 20000), kSpokeWidth / kDotsPerInch),
          Call("FinishLines")}},
        {"thermal, mask 255",
         [&](auto& ps) {
             spaced.WritePostScriptFloodThermal(ps, kRoundAt, kSpokeWidth, kSpokeLength, 255);
         },
         {Call("FinishLines")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calltest::RecordingPostscriptFile ps;
        c.write(ps);
        EXPECT_EQ(ps.calls, c.expected);
    }
}

// ---- The router's check of the spokes ----

class PadThermalCheckTest : public CopperTest {
protected:
    void SetUp() override { ASSERT_TRUE(PadType::padTypeList.empty()) << "shapes left over"; }
    void TearDown() override {
        PadType::DumpPads();
        CopperTest::TearDown();
    }
};

TEST_F(PadThermalCheckTest, NoClearEdgeAsksNothingAndLeavesNoCopper) {
    CopperBoard board;
    viewtest::TestView view;
    TOpRoute route(view, true);
    LayerReference layer = board.Layer(0);
    RoundPad().CheckThermal(route, layer, kRoundAt, 255, kSpokeWidth, kSpokeLength);
    EXPECT_TRUE(layer.ValidLayer()->Webs().empty());
}

TEST_F(PadThermalCheckTest, AClearEdgeHandsItsPhantomSpokeToTheRouterOutsideTheStripIndex) {
    CopperBoard board;
    viewtest::TestView view;
    TOpRoute route(view, true);
    LayerReference layer = board.Layer(0);
    // The check of a phantom peg is refused until the interference check exists; the spoke built
    // for it goes with the unwinding.
    EXPECT_THROW(RoundPad().CheckThermal(route, layer, kRoundAt, 0xFE, kSpokeWidth, kSpokeLength),
                 std::logic_error);
    const Layer& copper = *layer.ValidLayer();
    EXPECT_TRUE(copper.Webs().empty());
    // Edge 0's spoke ends at (47477, 57477).
    EXPECT_TRUE(copper.PegListX(copper.StripX(47477)).empty());
    EXPECT_TRUE(copper.PegListY(copper.StripY(57477)).empty());
}

} // namespace
