// The pixel port: exact pixels of pens, frames and patterns, exclusive-or drawn twice, clipping.
#include "DrawTestSupport.h"

#include "platform/draw/PixelPort.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

namespace {

// Full red with 16-bit channels, the form RGBForeColor takes; pixels painted with it are compared
// with the packed kRed from the test support.
constexpr RGBColor kRedColor{0xFFFF, 0, 0};

// Each test gets a fresh 64 x 48 image and a port that draws into it, so coordinates beyond 63
// across or 47 down fall outside the image.
class PixelPortTest : public testing::Test {
protected:
    // Every expectation below takes white as the untouched colour, so the image starts white.
    PixelPortTest() { image.Fill(kWhite); }

    // Every pixel is black inside one of the rectangles and white elsewhere.
    void ExpectBlackExactlyIn(const std::vector<Rect>& rects) {
        // Checks the whole image, so stray ink anywhere fails, not just ink missing inside the
        // rectangles.
        for (int32_t y = 0; y < image.Height(); ++y) {
            for (int32_t x = 0; x < image.Width(); ++x) {
                bool inside = false;
                for (const Rect& r : rects) {
                    // Rects read as left, top, right, bottom, with right and bottom outside, as
                    // the cases rely on: {2, 3, 7, 4} holds x 2 to 6 on row 3 only.
                    inside = inside || r.Contains({x, y});
                }
                // ASSERT returns from this helper at the first wrong pixel, so a failure reports
                // one coordinate instead of thousands; the calling test carries on.
                ASSERT_EQ(image.GetPixel(x, y), inside ? kBlack : kWhite) << x << ", " << y;
            }
        }
    }

    // Members are built in declaration order and the port is built from the image, so the image
    // must be declared first.
    PixelImage image{64, 48};
    PixelPort port{image};
};

TEST_F(PixelPortTest, ThePenHangsBelowAndRightOfThePoint) {
    struct Case {
        const char* name;
        int32_t penWidth;
        int32_t penHeight;
        Point from;
        Point to;
        std::vector<Rect> black;
    };
    // The pen is a rectangle whose top-left follows the line. For example, a 2 x 2 pen from (2, 3)
    // to (6, 3) covers x 2 to 7 and y 3 to 4, giving {2, 3, 8, 5}. Drawn upwards, the 3 x 1 pen
    // still spans x 5 to 7 and rows 2 to 6.
    const Case cases[] = {
        {"horizontal, 1 x 1", 1, 1, {2, 3}, {6, 3}, {{2, 3, 7, 4}}},
        {"horizontal, 2 x 2", 2, 2, {2, 3}, {6, 3}, {{2, 3, 8, 5}}},
        {"vertical, 3 x 1, upwards", 3, 1, {5, 6}, {5, 2}, {{5, 2, 8, 7}}},
        {"a single point, 2 x 2", 2, 2, {4, 4}, {4, 4}, {{4, 4, 6, 6}}},
        {"a pen of size 0 draws nothing", 0, 3, {4, 4}, {10, 4}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture fills the image only once, so each case starts again from white.
        image.Fill(kWhite);
        port.SetPenSize(c.penWidth, c.penHeight);
        port.MoveTo(c.from.h, c.from.v);
        port.LineTo(c.to.h, c.to.v);
        ExpectBlackExactlyIn(c.black);
        // The pen ends at the line's end even when a pen of size 0 leaves no ink.
        EXPECT_EQ(port.GetPenState().location, c.to);
    }
}

TEST_F(PixelPortTest, DiagonalLinesStepThroughThePixels) {
    port.MoveTo(0, 0);
    port.LineTo(20, 20);
    for (int i = 0; i <= 20; ++i) {
        EXPECT_EQ(image.GetPixel(i, i), kBlack) << i;
        // Two pixels off the diagonal on either side stays white: the 1 x 1 pen steps one pixel
        // per row and column and never thickens the line.
        EXPECT_EQ(image.GetPixel(i + 2, i), kWhite) << i;
        EXPECT_EQ(image.GetPixel(i, i + 2), kWhite) << i;
    }
}

TEST_F(PixelPortTest, RectanglesFrameInsidePaintAndErase) {
    struct Case {
        const char* name;
        std::function<void(PixelPort&)> draw;
        std::vector<Rect> black;
    };
    // A frame lies inside its rectangle: with a 2 x 3 pen the top and bottom edges are 3 rows tall
    // and the sides 2 columns wide. A pen larger than half the rectangle fills it. A rectangle
    // with equal left and right holds no pixel.
    const Case cases[] = {
        {"frame, pen 1 x 1",
         [](PixelPort& p) {
             p.FrameRect({10, 10, 20, 16});
         },
         {{10, 10, 20, 11}, {10, 15, 20, 16}, {10, 10, 11, 16}, {19, 10, 20, 16}}},
        {"frame, pen 2 x 3",
         [](PixelPort& p) {
             p.SetPenSize(2, 3);
             p.FrameRect({10, 10, 20, 20});
         },
         {{10, 10, 20, 13}, {10, 17, 20, 20}, {10, 10, 12, 20}, {18, 10, 20, 20}}},
        {"frame thicker than the rectangle fills it",
         [](PixelPort& p) {
             p.SetPenSize(5, 5);
             p.FrameRect({10, 10, 16, 14});
         },
         {{10, 10, 16, 14}}},
        {"paint",
         [](PixelPort& p) {
             p.PaintRect({10, 10, 20, 16});
         },
         {{10, 10, 20, 16}}},
        {"an empty rectangle draws nothing",
         [](PixelPort& p) {
             p.PaintRect({10, 10, 10, 16});
         },
         {}},
        {"erase uses the back colour",
         [](PixelPort& p) {
             p.RGBBackColor({0, 0, 0});
             p.SetPenMode(PenMode::Xor);
             p.EraseRect({1, 2, 3, 4});
         },
         {{1, 2, 3, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image.Fill(kWhite);
        // Cases change pen size, mode and back colour, so each one starts from the normal pen and
        // a white back colour.
        port.PenNormal();
        port.RGBBackColor({0xFFFF, 0xFFFF, 0xFFFF});
        c.draw(port);
        ExpectBlackExactlyIn(c.black);
    }
}

TEST_F(PixelPortTest, TheGreyPatternIsACheckerOfForeAndBack) {
    image.Fill(kGreen);
    port.RGBForeColor(kRedColor);
    port.RGBBackColor({0, 0, 0xFFFF});
    port.SetPenPattern(PenPattern::Gray);
    port.PaintRect({3, 4, 9, 10});
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            const bool inside = x >= 3 && x < 9 && y >= 4 && y < 10;
            // The checker's phase follows image coordinates, not the rectangle's corner. For
            // example, (3, 4) sums to 7, which is odd, so it takes the back colour blue; (4, 4)
            // takes the fore colour red. The 16 x 16 scan also checks that the green around the
            // rectangle is untouched.
            const uint32_t expected = !inside ? kGreen : ((x + y) % 2 == 0 ? kRed : kBlue);
            ASSERT_EQ(image.GetPixel(x, y), expected) << x << ", " << y;
        }
    }
}

TEST_F(PixelPortTest, ShapesCoverTheirRectangle) {
    // An oval touches the middle of each side of its rectangle and leaves the corners.
    port.PaintOval({10, 10, 30, 24});
    EXPECT_EQ(InkBounds(image), (Rect{10, 10, 30, 24}));
    EXPECT_EQ(image.GetPixel(10, 10), kWhite);
    EXPECT_EQ(image.GetPixel(20, 17), kBlack);

    // A wedge from 12 o'clock, a quarter turn clockwise: the top-right quarter.
    image.Fill(kWhite);
    // Angles are in degrees from 12 o'clock, clockwise, so (30, 10) lies in the painted top-right
    // quarter.
    port.PaintArc({0, 0, 40, 40}, 0, 90);
    EXPECT_EQ(image.GetPixel(30, 10), kBlack);
    EXPECT_EQ(image.GetPixel(10, 10), kWhite);
    EXPECT_EQ(image.GetPixel(30, 30), kWhite);

    // The frame of an arc is the rim only, on the arc's side.
    image.Fill(kWhite);
    // The third argument is the arc's extent, not its end angle: 90 and 180 run from 3 o'clock
    // through 6 to 9. A negative extent, as the case below with -250 shows, runs
    // counter-clockwise.
    port.FrameArc({0, 0, 40, 40}, 90, 180); // the bottom half, from 3 to 9 o'clock
    EXPECT_EQ(image.GetPixel(20, 39), kBlack);
    EXPECT_EQ(image.GetPixel(20, 0), kWhite);
    // (20, 30) lies inside the arc's half but away from its rim, so the frame leaves it white.
    EXPECT_EQ(image.GetPixel(20, 30), kWhite);

    // A round rectangle leaves its corners and fills its middle.
    image.Fill(kWhite);
    // The corners are rounded with a 10 x 10 oval. (10, 10) falls in the cut-away corner, while
    // (10, 20) and (25, 10) lie on the straight sides.
    port.PaintRoundRect({10, 10, 40, 30}, 10, 10);
    EXPECT_EQ(image.GetPixel(10, 10), kWhite);
    EXPECT_EQ(image.GetPixel(10, 20), kBlack);
    EXPECT_EQ(image.GetPixel(25, 10), kBlack);
    EXPECT_EQ(InkBounds(image), (Rect{10, 10, 40, 30}));
}

TEST_F(PixelPortTest, PolygonsCloseAndFrameEachPixelOnce) {
    const Point triangle[] = {{5, 5}, {40, 5}, {5, 30}};
    port.PaintPoly(triangle);
    EXPECT_EQ(image.GetPixel(10, 10), kBlack);
    // (35, 25) lies beyond the long side from (40, 5) to (5, 30), which passes x = 35 at about y =
    // 8.6.
    EXPECT_EQ(image.GetPixel(35, 25), kWhite);

    // In exclusive-or, the corners where two sides meet are inverted once, not twice.
    image.Fill(kWhite);
    port.SetPenMode(PenMode::Xor);
    port.SetPenSize(2, 2);
    port.FramePoly(triangle);
    // Each corner is covered by the 2 x 2 pens of two sides, yet it comes out black, so the frame
    // inverts each pixel once. (10, 10) is inside the triangle and stays white because framing
    // does not fill.
    EXPECT_EQ(image.GetPixel(5, 5), kBlack);
    EXPECT_EQ(image.GetPixel(40, 5), kBlack);
    EXPECT_EQ(image.GetPixel(5, 30), kBlack);
    EXPECT_EQ(image.GetPixel(20, 5), kBlack);
    EXPECT_EQ(image.GetPixel(10, 10), kWhite);
}

// Drawn twice in exclusive-or, every shape restores every pixel of a busy image.
TEST_F(PixelPortTest, ExclusiveOrDrawnTwiceRestoresEveryPixel) {
    // A fixed seed keeps the busy image the same on every run, so a failure can be reproduced.
    std::mt19937 random(20240611);
    for (int32_t y = 0; y < image.Height(); ++y) {
        for (int32_t x = 0; x < image.Width(); ++x) {
            // Random low 24 bits with the top byte forced to 0xFF: random colours, all fully
            // opaque.
            image.SetPixel(x, y, 0xFF000000u | (random() & 0xFFFFFF));
        }
    }
    const std::vector<uint32_t> original = image.Snapshot();
    const Point octagon[] = {{20, 2},  {30, 2},  {38, 10}, {38, 20},
                             {30, 28}, {20, 28}, {12, 20}, {12, 10}};
    // The sides of the star cross each other, and three of its points touch the image's edges at x
    // 0, x 63 and row 47.
    const Point star[] = {{32, 0}, {40, 47}, {0, 15}, {63, 15}, {22, 47}};
    struct Case {
        const char* name;
        std::function<void(PixelPort&)> draw;
    };
    const Case cases[] = {
        {"line",
         [](PixelPort& p) {
             p.MoveTo(-3, 5);
             p.LineTo(70, 40);
         }},
        {"steep line",
         [](PixelPort& p) {
             p.MoveTo(10, 0);
             p.LineTo(13, 47);
         }},
        {"line beyond a billion pixels",
         [](PixelPort& p) {
             p.MoveTo(-1'000'000'000, 7);
             p.LineTo(1'000'000'000, 9);
         }},
        {"frame",
         [](PixelPort& p) {
             p.FrameRect({5, 6, 50, 40});
         }},
        {"paint",
         [](PixelPort& p) {
             p.PaintRect({-5, 6, 30, 60});
         }},
        {"frame oval",
         [](PixelPort& p) {
             p.FrameOval({3, 3, 60, 44});
         }},
        {"paint oval",
         [](PixelPort& p) {
             p.PaintOval({7, 1, 33, 45});
         }},
        {"circle",
         [](PixelPort& p) {
             p.FrameOval({10, 10, 30, 30});
         }},
        {"frame round rect",
         [](PixelPort& p) {
             p.FrameRoundRect({4, 4, 60, 40}, 20, 12);
         }},
        {"paint round rect",
         [](PixelPort& p) {
             // Corner ovals of 80 x 80, larger than the 56 x 36 rectangle itself.
             p.PaintRoundRect({4, 4, 60, 40}, 80, 80);
         }},
        {"frame arc",
         [](PixelPort& p) {
             p.FrameArc({4, 4, 60, 40}, 45, 200);
         }},
        {"paint arc, counter-clockwise",
         [](PixelPort& p) {
             p.PaintArc({4, 4, 60, 40}, 10, -250);
         }},
        {"frame octagon", [&octagon](PixelPort& p) { p.FramePoly(octagon); }},
        {"paint octagon", [&octagon](PixelPort& p) { p.PaintPoly(octagon); }},
        {"frame star", [&star](PixelPort& p) { p.FramePoly(star); }},
        {"paint star", [&star](PixelPort& p) { p.PaintPoly(star); }},
        {"oval a billion pixels across",
         [](PixelPort& p) {
             p.FrameOval({-1'000'000'000, -10, 1'000'000'000, 40});
         }},
        {"text",
         [](PixelPort& p) {
             p.MoveTo(2, 30);
             p.DrawString("Ghost 1.25");
         }},
        {"clipped",
         [](PixelPort& p) {
             p.ClipRect({10, 10, 30, 30});
             p.PaintOval({0, 0, 64, 48});
         }},
    };
    // The grey pattern inverts only half the pixels, which tests that both passes pick the same
    // half.
    for (const PenPattern pattern : {PenPattern::Black, PenPattern::Gray}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.name << (pattern == PenPattern::Gray ? ", grey" : ", black"));
            port.PenNormal();
            // The clipped case narrows the clip and the next case must not inherit that, so the
            // clip is opened wide before each case.
            port.ClipRect({-1000, -1000, 1000, 1000});
            port.SetPenSize(2, 2);
            port.SetPenPattern(pattern);
            port.SetPenMode(PenMode::Xor);
            c.draw(port);
            // The first pass must change something; otherwise the restore check below would pass
            // without testing anything.
            EXPECT_NE(image.Snapshot(), original);
            port.SetPenPattern(pattern);
            port.SetPenMode(PenMode::Xor);
            c.draw(port);
            // ASSERT stops here because once one case leaves the image changed, the later cases
            // could no longer compare with the original.
            ASSERT_EQ(image.Snapshot(), original);
        }
    }
}

// Lines drawn at once give, in copy mode, the pixels of the same lines drawn one by one, over a
// busy image, whatever the pen, the clip and the origin, where they cross and where they overlap.
TEST_F(PixelPortTest, LinesDrawnAtOnceMatchThemDrawnOneByOne) {
    // Rows 20 and 21 sit side by side so that thick pens overlap. Column 31 is drawn upwards next
    // to column 30. {62, 3} to itself is a single point.
    const std::vector<PortLine> grid = {
        {{0, 5}, {63, 5}},   {{0, 20}, {63, 20}}, {{0, 21}, {63, 21}}, {{10, 0}, {10, 47}},
        {{30, 0}, {30, 47}}, {{31, 47}, {31, 0}}, {{62, 3}, {62, 3}},
    };
    const std::vector<PortLine> crossing = {
        {{0, 0}, {63, 47}},
        {{63, 0}, {0, 47}},
        {{5, 40}, {60, 2}},
        {{20, -9}, {24, 60}},
        {{-1'000'000'000, 30}, {1'000'000'000, 33}},
    };
    struct Case {
        const char* name;
        // A reference into the two vectors above, which outlive the cases.
        const std::vector<PortLine>& lines;
        int32_t penWidth;
        int32_t penHeight;
        PenPattern pattern;
        Rect clip;
        Point origin;
    };
    const Rect open{-1000, -1000, 1000, 1000};
    const Case cases[] = {
        {"grid, 1 x 1", grid, 1, 1, PenPattern::Black, open, {0, 0}},
        {"grid, 3 x 3", grid, 3, 3, PenPattern::Black, open, {0, 0}},
        {"grid, 3 x 3, clipped, moved", grid, 3, 3, PenPattern::Black, {4, 9, 40, 33}, {-3, 2}},
        {"grid, grey", grid, 2, 2, PenPattern::Gray, open, {0, 0}},
        {"crossing, 1 x 1", crossing, 1, 1, PenPattern::Black, open, {0, 0}},
        {"crossing, 2 x 5", crossing, 2, 5, PenPattern::Black, open, {0, 0}},
        {"crossing, grey, clipped", crossing, 3, 2, PenPattern::Gray, {8, 6, 50, 40}, {0, 0}},
    };
    std::mt19937 random(20261215);
    // The busy colours are kept apart from the image so that both passes start from identical
    // pixels.
    std::vector<uint32_t> busy(static_cast<size_t>(image.Width() * image.Height()));
    for (uint32_t& pixel : busy) {
        pixel = 0xFF000000u | (random() & 0xFFFFFF);
    }
    const auto paintBusy = [&] {
        for (int32_t y = 0; y < image.Height(); ++y) {
            for (int32_t x = 0; x < image.Width(); ++x) {
                // Row-major index: y times the width, plus x.
                image.SetPixel(x, y, busy[static_cast<size_t>(y * image.Width() + x)]);
            }
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        port.PenNormal();
        port.SetPenSize(c.penWidth, c.penHeight);
        port.SetPenPattern(c.pattern);
        port.RGBForeColor(kRedColor);
        port.RGBBackColor({0, 0x8000, 0xFFFF});
        port.ClipRect(c.clip);
        port.SetOrigin(c.origin.h, c.origin.v);
        paintBusy();
        for (const PortLine& line : c.lines) {
            port.MoveTo(line.from.h, line.from.v);
            port.LineTo(line.to.h, line.to.v);
        }
        const std::vector<uint32_t> oneByOne = image.Snapshot();
        paintBusy();
        // Each PortLine carries its own start, so the pen location left by the first pass must not
        // matter.
        port.MoveTo(0, 0);
        port.DrawLines(c.lines);
        EXPECT_EQ(image.Snapshot(), oneByOne);
        // After DrawLines the pen rests at the last line's end, as it does after the last LineTo;
        // every case has at least one line, so back() is valid.
        EXPECT_EQ(port.GetPenState().location, c.lines.back().to);
    }

    // In exclusive-or, where two lines cross the pixel is inverted once, not twice.
    port.PenNormal();
    port.ClipRect(open);
    port.SetOrigin(0, 0);
    image.Fill(kWhite);
    port.SetPenMode(PenMode::Xor);
    const PortLine cross[] = {{{0, 10}, {63, 10}}, {{20, 0}, {20, 47}}};
    port.DrawLines(cross);
    // With the pen in exclusive-or, the crossing pixel at (20, 10) is black like the rest of both
    // lines.
    ExpectBlackExactlyIn({{0, 10, 64, 11}, {20, 0, 21, 48}});
}

// The origin moves local coordinates: with origin (100, 200), local (105, 205) is image pixel (5,
// 5). Bounds reports the image in local coordinates, and DeviceClip reports the clip in image
// pixels.
TEST_F(PixelPortTest, DrawingStaysInsideTheClipAndFollowsTheOrigin) {
    port.SetOrigin(100, 200);
    port.ClipRect({105, 205, 115, 210});
    port.PaintRect({100, 200, 200, 300});
    ExpectBlackExactlyIn({{5, 5, 15, 10}});
    EXPECT_EQ(port.Bounds(), (Rect{100, 200, 164, 248}));
    EXPECT_EQ(port.DeviceClip(), (Rect{5, 5, 15, 10}));
}

TEST_F(PixelPortTest, FarAwayGeometryIsCutBeforeItIsDrawn) {
    port.MoveTo(-1'000'000'000, 10);
    port.LineTo(1'000'000'000, 10);
    // The line from a billion pixels left to a billion right blackens exactly row 10 across the
    // whole image.
    ExpectBlackExactlyIn({{0, 10, 64, 11}});

    image.Fill(kWhite);
    port.PaintOval({-1'000'000'000, -1'000'000'000, 1'000'000'000, 1'000'000'000});
    ExpectBlackExactlyIn({{0, 0, 64, 48}});
}

TEST_F(PixelPortTest, StateIsSavedAndRestored) {
    port.SetPenSize(3, 4);
    port.MoveTo(7, 8);
    port.RGBForeColor(kRedColor);
    port.ClipRect({1, 2, 3, 4});
    // Taken before the guard, so the comparison below does not depend on what StPortState itself
    // saves.
    const PortState before = port.SaveState();
    {
        StPortState saved(port);
        port.PenNormal();
        port.SetPenPattern(PenPattern::Gray);
        port.SetPenMode(PenMode::Xor);
        port.MoveTo(0, 0);
        port.RGBForeColor({0, 0, 0});
        port.RGBBackColor({0, 0, 0});
        port.ClipRect({0, 0, 100, 100});
        port.SetFont("Liberation Serif", 30);
    }
    const PortState after = port.SaveState();
    EXPECT_EQ(after.pen, before.pen);
    EXPECT_EQ(after.fore, kRedColor);
    EXPECT_EQ(after.back, before.back);
    EXPECT_EQ(after.clip, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(after.fontFamily, before.fontFamily);
    EXPECT_EQ(after.fontSize, before.fontSize);
}

TEST_F(PixelPortTest, TextIsDrawnAtThePenWhichMovesOn) {
    port.UseSystemFont();
    const int32_t width = port.StringWidth("Grid 0.5 mm");
    EXPECT_GT(width, 30);
    const PortFontMetrics metrics = port.GetFontMetrics();
    EXPECT_GT(metrics.ascent, 5);
    EXPECT_GT(metrics.descent, 0);
    port.MoveTo(2, 20);
    port.DrawString("Grid 0.5 mm");
    // The pen moves right by exactly StringWidth and stays on the baseline.
    EXPECT_EQ(port.GetPenState().location, (Point{2 + width, 20}));
    const Rect ink = InkBounds(image);
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_GE(ink.left, 2);
    // The ink stays within the font's descent below the baseline and its ascent above it, allowing
    // one pixel of slack.
    EXPECT_LE(ink.bottom, 20 + metrics.descent + 1);
    EXPECT_GE(ink.top, 20 - metrics.ascent - 1);
    EXPECT_EQ(port.StringWidth(""), 0);
}

} // namespace
