// The Dorevo context on Cairo, probed on an off-screen image.
#include "DrawTestSupport.h"

#include "platform/draw/CairoDorevoContext.h"
#include "platform/draw/PixelPort.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <span>
#include <stdexcept>
#include <vector>

namespace {

// Arc angles in the cases below are in radians, so half and whole turns are written with this
// constant.
constexpr double kPi = std::numbers::pi;

// Base space has its origin at the image's bottom-left with Y up, so base Y maps to device row 100
// - Y. For example, a fill from Y 0 to 10 lands on rows 90 to 99.
class CairoDorevoContextTest : public testing::Test {
protected:
    // The probes compare against exact kWhite, so the image starts filled. Tests with several
    // cases refill it for each case.
    CairoDorevoContextTest() { image.Fill(kWhite); }

    // The device row of a base-space Y (Y up from the image's bottom edge).
    static int Row(double baseY) { return static_cast<int>(std::floor(100 - baseY)); }

    // The probe loops and bounds checks below rely on these sizes: columns 0 to 199 and rows 0 to
    // 99.
    PixelImage image{200, 100};
    // The port is built from the image declared before it, because members are initialised in
    // declaration order.
    PixelPort port{image};
};

// The board view opens its context with a translation by the image's place in the port, then a
// scale by 1 / dots per pixel; its pixel mapping is PixelX(x) = (x - image left) / dots per pixel
// + offset.h and PixelY(y) = (image top - y) / dots per pixel + offset.v, with image left 0 and
// image top = image height x dots per pixel.
TEST_F(CairoDorevoContextTest, TransformAgreesWithThePixelMapping) {
    // Each case gives a zoom, an image size and place, and the device pixel a dot should land on.
    // The test works backwards from that pixel to the board point.
    struct Case {
        const char* name;
        int32_t dotsPerPixel;
        int32_t imageHeight;
        int32_t imageH; // image location in the port
        int32_t imageV;
        int32_t column; // the pixel expected
        int32_t row;
    };
    // Trace of the first case: x = 10 x 35278 = 352780 and y = (720 - 710) x 35278 = 352780. So x
    // / dpp + 0 = 10, and (720 x 35278 - y) / dpp - 620 = 90, giving column 10, row 90. The fifth
    // case puts the point at the board origin (0, 0), whose pixel is (0, 99).
    const Case cases[] = {
        {"actual size, bottom of the image", 35278, 720, 0, -620, 10, 90},
        {"double size, scrolled", 17639, 1440, -300, -1350, 25, 40},
        {"one dot per pixel", 1, 5000, -1000, -4920, 150, 70},
        {"image shorter than the port", 35278, 80, 0, 20, 5, 95},
        {"the board origin's own pixel", 35278, 720, 0, -621, 0, 99},
        {"odd zoom", 12345, 900, -7, -810, 199, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The image is shared across cases, and each case checks a neighbourhood for white, so it
        // is refilled first.
        image.Fill(kWhite);
        // The zoom is widened first so the products below are taken in 64 bits.
        const int64_t dpp = c.dotsPerPixel;
        const double x = double((c.column - c.imageH) * dpp);
        const double imageTop = double(int64_t{c.imageHeight} * dpp);
        const double y = imageTop - double((c.row - c.imageV) * dpp);
        // The points stay non-negative so that the integer division in the checks below, which
        // truncates toward zero, gives the same pixel as flooring would.
        ASSERT_GE(x, 0);
        ASSERT_GE(y, 0);
        // The mapping the port expects for this point.
        ASSERT_EQ(int64_t(x) / dpp + c.imageH, c.column);
        ASSERT_EQ((int64_t(imageTop) - int64_t(y)) / dpp + c.imageV, c.row);

        CairoDorevoContext context(port);
        const DorevoTransform start = context.GetCTM();
        // When the start transform is a plain translation, taking away its offsets cancels them.
        // Board y then sits at base Y 100 - H - V + y / dpp, so its device row is (H x dpp - y) /
        // dpp + V, the port's mapping. For the first case the net move is (0, 100 - 720 + 620) =
        // (0, 0).
        context.TranslateCTM(c.imageH - start.tx, 100 - start.ty - c.imageHeight - c.imageV);
        context.ScaleCTM(1.0 / double(dpp), 1.0 / double(dpp));
        // A dot: the one-pixel square below and to the right of the point.
        context.FillRect({x, y - double(dpp), double(dpp), double(dpp)});

        // Only the centre of this 3 by 3 block may be black, so a dot shifted by one pixel in any
        // direction fails.
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int col = c.column + dx;
                const int row = c.row + dy;
                // The last case targets column 199, row 0, where some neighbours fall outside the
                // 200 by 100 image.
                if (col < 0 || row < 0 || col >= 200 || row >= 100) {
                    continue;
                }
                SCOPED_TRACE(testing::Message() << "pixel " << col << ", " << row);
                EXPECT_EQ(image.GetPixel(col, row), dx == 0 && dy == 0 ? kBlack : kWhite);
            }
        }
    }
}

TEST_F(CairoDorevoContextTest, PointsInsideAPixelLandOnIt) {
    // A disc well inside the pixel whose corner is (10, 20) at 1000 dots per pixel.
    CairoDorevoContext context(port);
    // At 1000 dots per pixel, the point (10400, 79400) is base (10.4, 79.4). That is column 10 and
    // device row floor(100 - 79.4) = 20.
    context.ScaleCTM(1.0 / 1000, 1.0 / 1000);
    context.SetLineCap(LineCap::Round);
    // 800 dots is 0.8 pixel, so the disc has radius 0.4. It spans x 10.0 to 10.8 and Y 79.0 to
    // 79.8, inside the pixel's square from 10 to 11 and 79 to 80.
    context.SetLineWidth(800);
    context.BeginPath();
    context.MoveToPoint(10'400, 79'400);
    context.AddLineToPoint(10'400, 79'400);
    context.StrokePath();
    // The disc covers only part of the pixel, so antialiasing leaves it grey rather than black. A
    // red value under 200 shows ink landed there, while all four neighbours must stay exactly
    // white.
    EXPECT_LT(RedOf(image.GetPixel(10, 20)), 200);
    EXPECT_EQ(image.GetPixel(9, 20), kWhite);
    EXPECT_EQ(image.GetPixel(11, 20), kWhite);
    EXPECT_EQ(image.GetPixel(10, 19), kWhite);
    EXPECT_EQ(image.GetPixel(10, 21), kWhite);
}

TEST_F(CairoDorevoContextTest, ArcsBulgeTheWayTheirFlagSays) {
    enum Side { Above, Below, Left, Right, Around };
    struct Case {
        const char* name;
        double start;
        double end;
        bool clockwise;
        Side side;
    };
    const Case cases[] = {
        {"counter-clockwise from 0 to pi goes over the top", 0, kPi, false, Above},
        {"clockwise from 0 to pi goes underneath", 0, kPi, true, Below},
        {"counter-clockwise from pi/2 to -pi/2 goes round the left", kPi / 2, -kPi / 2, false,
         Left},
        {"clockwise from pi/2 to -pi/2 goes round the right", kPi / 2, -kPi / 2, true, Right},
        {"a whole turn is a circle", 0, 2 * kPi, false, Around},
        {"a whole turn clockwise is a circle", 2 * kPi, 0, true, Around},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image.Fill(kWhite);
        CairoDorevoContext context(port);
        // The radius-30 arc is centred at base (100, 50), which is device column 100, row 50. In
        // this Y-up space, counter-clockwise from angle 0 heads upward first.
        context.TranslateCTM(100, 50);
        context.BeginPath();
        context.AddArc(0, 0, 30, c.start, c.end, c.clockwise);
        // Closing joins the arc's ends with a chord, so a half-turn fills a half-disc on the side
        // it bulged toward. The opposite probe, 15 pixels past the chord, stays white.
        context.ClosePath();
        context.FillPath();
        // Probes 15 pixels from the centre (device 100, 50) in each direction.
        const bool above = IsInk(image.GetPixel(100, 35));
        const bool below = IsInk(image.GetPixel(100, 65));
        const bool left = IsInk(image.GetPixel(85, 50));
        const bool right = IsInk(image.GetPixel(115, 50));
        // For half turns only the bulging side and its opposite are checked. The sideways probes
        // lie next to the chord and are left out.
        switch (c.side) {
        case Above:
            EXPECT_TRUE(above && !below);
            break;
        case Below:
            EXPECT_TRUE(below && !above);
            break;
        case Left:
            EXPECT_TRUE(left && !right);
            break;
        case Right:
            EXPECT_TRUE(right && !left);
            break;
        case Around:
            EXPECT_TRUE(above && below && left && right);
            break;
        }
    }
}

TEST_F(CairoDorevoContextTest, LinesBillionsOfPixelsLongCrossTheImage) {
    struct Case {
        const char* name;
        double fromX;
        double toX;
    };
    // Each segment runs a billion pixels or more past both image edges, and the third is drawn
    // right to left. Every column of the image therefore lies deep inside the stroke.
    const Case cases[] = {
        {"from minus to plus a billion", -1e9, 1e9},
        {"from minus one to plus two billion", -1e9, 2e9},
        {"from plus to minus two billion", 2e9, -2e9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image.Fill(kWhite);
        CairoDorevoContext context(port);
        // Width 3 about Y 49.5 covers base Y 48 to 51, which is device rows 49 through 51. Rows 48
        // and 52, just outside, must stay white.
        context.SetLineWidth(3);
        context.BeginPath();
        context.MoveToPoint(c.fromX, 49.5); // device rows 49 to 51
        context.AddLineToPoint(c.toX, 49.5);
        context.StrokePath();
        context.Flush();
        // ASSERT ends the case at the first wrong pixel instead of reporting all 200 columns.
        for (int x = 0; x < 200; ++x) {
            SCOPED_TRACE(testing::Message() << "column " << x);
            ASSERT_EQ(image.GetPixel(x, 48), kWhite);
            for (int row : {49, 50, 51}) {
                ASSERT_EQ(image.GetPixel(x, row), kBlack);
            }
            ASSERT_EQ(image.GetPixel(x, 52), kWhite);
        }
    }
}

TEST_F(CairoDorevoContextTest, ALongDiagonalThroughTheTransformCrossesTheImage) {
    // As a board view at one dot per pixel would draw it: a thousand dots a pixel here.
    CairoDorevoContext context(port);
    // At a thousand dots per pixel, line width 1000 is one pixel. Ends at plus and minus 1e12 dots
    // are a billion pixels out.
    context.ScaleCTM(1e-3, 1e-3);
    context.SetLineWidth(1000);
    context.BeginPath();
    context.MoveToPoint(-1e12, -1e12); // the diagonal x = y, device (i, 100 - i)
    context.AddLineToPoint(1e12, 1e12);
    context.StrokePath();
    context.Flush();
    // Pixel (i, 99 - i) covers base x i to i + 1 and Y i to i + 1, so the line x = y passes
    // through its centre.
    for (int i = 0; i < 100; ++i) {
        SCOPED_TRACE(testing::Message() << "step " << i);
        EXPECT_TRUE(IsInk(image.GetPixel(i, 99 - i)));
        // Five rows lower is base Y i - 5 to i - 4. That pixel's centre is 5 / √2 ≈ 3.5 pixels
        // from the line, far beyond the half-pixel half-width. Starting at i = 5 keeps that row at
        // 99 or less.
        if (i >= 5) {
            EXPECT_EQ(image.GetPixel(i, 99 - i + 5), kWhite);
        }
    }
}

TEST_F(CairoDorevoContextTest, FarAwayShapesFillWhatTheyCover) {
    struct Case {
        const char* name;
        void (*draw)(DorevoContext&);
        int inkFromRow; // rows from here down are ink, rows above inkFromRow - 4 are white
    };
    // The triangle covers the whole image, so every row is ink. Each other shape puts its top edge
    // at base Y 50, device row 50. The disc's top is 50 - 1e9 + 1e9, and a pen 2e6 wide centred at
    // Y 50 - 1e6 reaches 1e6 above its centre.
    const Case cases[] = {
        {"a billion-pixel triangle",
         [](DorevoContext& c) {
             c.BeginPath();
             c.MoveToPoint(-1e9, -1e9);
             c.AddLineToPoint(2e9, -1e9);
             c.AddLineToPoint(0, 2e9);
             c.FillPath();
         },
         0},
        {"a disc whose top edge crosses the image",
         [](DorevoContext& c) {
             c.BeginPath();
             c.AddArc(100, 50 - 1e9, 1e9, 0, 2 * kPi, false);
             c.FillPath();
         },
         52},
        {"a pen two million pixels wide",
         [](DorevoContext& c) {
             c.SetLineWidth(2e6);
             c.BeginPath();
             c.MoveToPoint(-1e7, 50 - 1e6);
             c.AddLineToPoint(1e7, 50 - 1e6);
             c.StrokePath();
         },
         52},
        {"a dot of a round pen two million pixels wide",
         [](DorevoContext& c) {
             c.SetLineCap(LineCap::Round);
             c.SetLineWidth(2e6);
             c.BeginPath();
             c.MoveToPoint(100, 50 - 1e6);
             c.AddLineToPoint(100, 50 - 1e6);
             c.StrokePath();
         },
         52},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image.Fill(kWhite);
        CairoDorevoContext context(port);
        c.draw(context);
        context.Flush();
        for (int y = 0; y < 100; ++y) {
            // Every seventh column is sampled. Rows inkFromRow - 4 through inkFromRow - 1 are not
            // checked, leaving a band around the edge at row 50 free.
            for (int x = 0; x < 200; x += 7) {
                if (y >= c.inkFromRow) {
                    ASSERT_EQ(image.GetPixel(x, y), kBlack) << x << ", " << y;
                } else if (y < c.inkFromRow - 4) {
                    ASSERT_EQ(image.GetPixel(x, y), kWhite) << x << ", " << y;
                }
            }
        }
    }
}

TEST_F(CairoDorevoContextTest, LongTranslucentPathsArePaintedOnce) {
    // Thousands of tiny steps along one row, half transparent: wherever the path's pieces overlap
    // the row must not come out darker.
    struct Case {
        const char* name;
        double alpha;
        int steps;
    };
    const Case cases[] = {
        {"opaque", 1, 3000},
        {"translucent", 0.5, 3000},
        {"translucent, short", 0.5, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image.Fill(kWhite);
        CairoDorevoContext context(port);
        context.SetLineCap(LineCap::Round);
        context.SetLineJoin(LineJoin::Round);
        context.SetLineWidth(6);
        context.SetRGBStrokeColor(0, 0, 0, c.alpha);
        context.BeginPath();
        context.MoveToPoint(10, 50);
        for (int i = 1; i <= c.steps; ++i) {
            // With 3000 steps, each piece is 0.06 pixel long against a pen 6 wide. About a hundred
            // pieces therefore cover any one point.
            context.AddLineToPoint(10 + 180.0 * i / c.steps, 50 + (i % 2) * 0.01);
        }
        context.StrokePath();
        // Half-transparent black over white gives 255 x 0.5 = 127.5, so red lands near 128. Opaque
        // black gives 0.
        const int expected = c.alpha == 1 ? 0 : 128;
        // Row 49 is base Y 50 to 51, inside the stroke's Y 47 to 53. Columns 12 to 187 stay clear
        // of the round caps around the path's ends at x 10 and 190.
        for (int x = 12; x < 188; ++x) {
            ASSERT_NEAR(RedOf(image.GetPixel(x, 49)), expected, 1) << x;
        }
    }
}

TEST_F(CairoDorevoContextTest, StrokeAndFillColoursAreKeptApart) {
    CairoDorevoContext context(port);
    context.SetRGBStrokeColor(1, 0, 0, 1);
    context.SetRGBFillColor(0, 0, 1, 1);
    // The rect uses the blue fill set after the red stroke colour. Pixel (20, 80), checked below,
    // is base x 20 to 21 and Y 19 to 20, inside the rect.
    context.FillRect({10, 10, 20, 20});
    context.SetLineWidth(4);
    context.BeginPath();
    context.MoveToPoint(100, 50);
    context.AddLineToPoint(150, 50);
    // The width-4 line at Y 50 covers rows 48 to 51 and must come out red, not blue.
    context.StrokePath();
    // A 0.5 grey fill gives equal red and blue channels near 128. The probe pixel (165, 85) is
    // base Y 14 to 15, inside the rect's Y 10 to 20.
    context.SetGrayFillColor(0.5, 1);
    context.FillRect({160, 10, 10, 10});
    EXPECT_EQ(image.GetPixel(20, 80), kBlue);
    EXPECT_EQ(image.GetPixel(125, 50), kRed);
    const uint32_t grey = image.GetPixel(165, 85);
    EXPECT_NEAR(RedOf(grey), 128, 1);
    EXPECT_EQ(RedOf(grey), BlueOf(grey));
}

TEST_F(CairoDorevoContextTest, RestoreBringsBackTheSavedState) {
    CairoDorevoContext context(port);
    context.SetRGBFillColor(1, 0, 0, 1);
    context.SaveGState();
    context.SetRGBFillColor(0, 0, 1, 1);
    context.TranslateCTM(100, 0);
    context.ScaleCTM(2, 2);
    context.ClipToRect({0, 0, 5, 5});
    context.SetAlpha(0.25);
    // The translation comes before the scale, so the scale leaves the 100 offset unscaled.
    EXPECT_EQ(context.GetCTM(), (DorevoTransform{2, 0, 0, 2, 100, 0}));
    context.RestoreGState();
    EXPECT_EQ(context.GetCTM(), DorevoTransform{});
    // After the restore, the clip, scale, offset, alpha and blue colour are all gone. The fill is
    // full-strength red and reaches pixel (49, 51), base x 49 to 50 and Y 48 to 49, far outside
    // the 5 by 5 clip.
    context.FillRect({0, 0, 50, 50});
    EXPECT_EQ(image.GetPixel(25, 75), kRed);
    EXPECT_EQ(image.GetPixel(49, 51), kRed);
    // The only saved state has been popped, so one more restore has nothing to pop and throws.
    EXPECT_THROW(context.RestoreGState(), std::logic_error);
}

// A shape drawn as one call gives the pixels of the calls it stands for, and leaves the state as
// they leave it: the lines and fills after each shape use the transform, width and colours set
// before it, also after a shape whose numbers are not finite.
TEST_F(CairoDorevoContextTest, AShapeGivesThePixelsAndStateOfTheCallsItStandsFor) {
    using Kind = DorevoPathStep::Kind;
    // A second image, port and context let the two ways of drawing be compared pixel for pixel.
    PixelImage byCalls{200, 100};
    byCalls.Fill(kWhite);
    PixelPort byCallsPort{byCalls};
    CairoDorevoContext asOne(port);
    CairoDorevoContext asCalls(byCallsPort);
    // Both contexts run the same sequence. The only difference is which DrawShapeAt handles each
    // shape.
    const auto draw = [](CairoDorevoContext& context, bool oneCall) {
        const auto shape = [&](DorevoPoint origin, double turn,
                               std::span<const DorevoPathStep> steps,
                               std::span<const DorevoPaint> paints) {
            if (oneCall) {
                context.DrawShapeAt(origin, turn, steps, paints);
            } else {
                // The qualified call skips virtual dispatch and runs the base class's version,
                // which draws the shape as the calls it stands for. The plain call runs the Cairo
                // context's own override.
                context.DorevoContext::DrawShapeAt(origin, turn, steps, paints);
            }
        };
        context.SetLineCap(LineCap::Round);
        context.SetLineJoin(LineJoin::Round);
        context.TranslateCTM(3, 2);
        context.SetLineWidth(1.5);
        context.SetRGBStrokeColor(0.7, 0.1, 0.6, 1);
        context.SetRGBFillColor(0.1, 0.6, 0.7, 0.8);
        const std::vector<DorevoPathStep> circle = {{Kind::Arc, 0, 0, 3.2, 0, 7}};
        const std::vector<DorevoPathStep> box = {{Kind::Rect, -4, -2, 8, 4}};
        const DorevoPaint ring{true, false, 0.2, 0.3, 0.9, 1, 1.2};
        const DorevoPaint grayFill{false, true, 0.4, 0, 0, 0.9};
        const DorevoPaint notFinite{true, false, 0.5, 0.5, 0, 1, std::nan("")};
        // Twelve shapes spread from x 8 to 8 + 11 x 15.3 = 176.3, alternating circle and box. At
        // indices 0, 3, 6 and 9 the second paint has a NaN last field.
        for (int index = 0; index < 12; ++index) {
            const double x = 8 + index * 15.3;
            shape({x, 70.4}, index * 0.5, index % 2 == 0 ? circle : box,
                  std::vector{grayFill, index % 3 == 0 ? notFinite : ring});
            // The calls after the shape rely on the state before it.
            context.BeginPath();
            // After each shape, a stroke and a fill are drawn that depend on the transform, width
            // and colours set before it.
            context.MoveToPoint(x - 4, 55);
            context.AddLineToPoint(x + 4, 50);
            context.StrokePath();
            context.FillRect({x - 3, 20, 6, 12});
        }
        for (int index = 0; index < 40; ++index) {
            ShapePad(context, 5 + index * 4.7, 40 + (index % 5) * 1.3, index);
        }
        // A NaN origin and then an infinite turn test shapes whose placement is not finite.
        shape({std::nan(""), 30}, 0, circle, std::vector{ring});
        shape({60, 30}, INFINITY, circle, std::vector{ring});
        // This last fill shows whether the colour and transform outlived those two shapes.
        context.FillRect({0, 0, 200, 4});
        // The transform is returned so the caller can check that every shape put it back.
        return context.GetCTM();
    };
    const DorevoTransform afterOne = draw(asOne, true);
    const DorevoTransform afterCalls = draw(asCalls, false);
    asOne.Flush();
    asCalls.Flush();
    EXPECT_EQ(afterOne, afterCalls);
    // Only the TranslateCTM(3, 2) from the start remains, so no shape left its origin or turn
    // behind.
    EXPECT_EQ(afterOne, DorevoTransform::Translation(3, 2));
    int differing = 0;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            differing += image.GetPixel(x, y) != byCalls.GetPixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
    // Ink spanning more than 150 columns shows the drawing reached across the image, so two blank
    // images cannot pass the comparison.
    EXPECT_GT(InkBounds(image).Width(), 150);
}

TEST_F(CairoDorevoContextTest, GlobalAlphaScalesWhatIsPainted) {
    CairoDorevoContext context(port);
    context.SetAlpha(0.5);
    // Default black at half global alpha over white gives red near 128. Pixel (5, 95) is base Y 4
    // to 5, inside the rect.
    context.FillRect({0, 0, 10, 10});
    context.SetRGBFillColor(0, 0, 0, 0.5); // both together: a quarter
    // The fill's own 0.5 alpha multiplies with the global 0.5 to give 0.25 coverage. Red is then
    // 255 x 0.75 = 191.25, near 191.
    context.FillRect({20, 0, 10, 10});
    EXPECT_NEAR(RedOf(image.GetPixel(5, 95)), 128, 1);
    EXPECT_NEAR(RedOf(image.GetPixel(25, 95)), 191, 1);
}

TEST_F(CairoDorevoContextTest, ClippingAndClearing) {
    CairoDorevoContext context(port);
    context.SaveGState();
    context.ClipToRect({10, 10, 20, 20});
    // The whole-image fill is cut to the clip's base x 10 to 30 and Y 10 to 30. That is device
    // columns 10 to 30 and rows 70 to 90.
    context.FillRect({0, 0, 200, 100});
    context.RestoreGState();
    EXPECT_EQ(InkBounds(image), (Rect{10, 70, 30, 90}));

    // Clearing leaves pixels transparent rather than white. Pixel (17, 82), base Y 17 to 18, gets
    // alpha 0, while (12, 82), outside the cleared square, keeps its black.
    context.ClearRect({15, 15, 5, 5});
    EXPECT_EQ(AlphaOf(image.GetPixel(17, 82)), 0);
    EXPECT_EQ(image.GetPixel(12, 82), kBlack);
}

TEST_F(CairoDorevoContextTest, TheContextStartsWithThePortsClip) {
    // The port's origin and clip are set before the context exists. The whole-image fill may ink
    // only that rectangle, so the context must take them up when it starts.
    port.SetOrigin(-10, -10);
    port.ClipRect({20, 20, 40, 30}); // device 30 to 50, 30 to 40
    CairoDorevoContext context(port);
    context.FillRect({0, 0, 200, 100});
    EXPECT_EQ(InkBounds(image), (Rect{30, 30, 50, 40}));
}

TEST_F(CairoDorevoContextTest, ASingularTransformDrawsNothingUntilRestored) {
    CairoDorevoContext context(port);
    // The font is chosen before the save, so the text call has a font while the transform is
    // singular.
    context.SelectFont("Helvetica", 20);
    context.SaveGState();
    // A zero scale collapses everything onto a point. The fill, stroke and text must all leave no
    // ink until the restore brings back the earlier transform.
    context.ScaleCTM(0, 0);
    context.FillRect({0, 0, 200, 100});
    context.BeginPath();
    context.MoveToPoint(0, 0);
    context.AddLineToPoint(100, 100);
    context.StrokePath();
    context.ShowTextAtPoint(10, 10, "Hidden");
    context.RestoreGState();
    EXPECT_EQ(InkBounds(image), Rect{});
    context.FillRect({0, 0, 10, 10});
    // Pixel (5, 95) is base Y 4 to 5, inside the rect, so drawing works again after the restore.
    EXPECT_EQ(image.GetPixel(5, 95), kBlack);
    EXPECT_NO_THROW(context.Flush());
}

TEST_F(CairoDorevoContextTest, NonFiniteNumbersAreIgnored) {
    CairoDorevoContext context(port);
    context.TranslateCTM(std::nan(""), 0);
    context.ScaleCTM(INFINITY, 1);
    // Neither the NaN translation nor the infinite scale may change any part of the transform.
    EXPECT_EQ(context.GetCTM(), DorevoTransform{});
    context.BeginPath();
    context.MoveToPoint(10, 10);
    context.AddLineToPoint(INFINITY, 10);
    context.AddLineToPoint(20, 10); // starts afresh: a lone point strokes nothing
    context.StrokePath();
    context.BeginPath();
    // An arc with a NaN centre adds nothing, so the fill finds an empty path.
    context.AddArc(NAN, 0, 10, 0, 1, false);
    context.FillPath();
    EXPECT_EQ(InkBounds(image), Rect{});
    // Both non-finite settings are dropped, so the rect keeps the default black at full alpha.
    // Pixel (2, 97) is base Y 2 to 3, inside it.
    context.SetRGBFillColor(NAN, 0, 0, 1); // the colour stays black
    context.SetAlpha(NAN);
    context.FillRect({0, 0, 5, 5});
    EXPECT_EQ(image.GetPixel(2, 97), kBlack);
    EXPECT_NO_THROW(context.Flush());
}

TEST_F(CairoDorevoContextTest, AZeroLengthLineWithRoundCapsIsADisc) {
    // How holes are drawn.
    CairoDorevoContext context(port);
    context.SetLineCap(LineCap::Round);
    context.SetLineWidth(10);
    context.BeginPath();
    // The disc's centre is device (100.5, 50.5) and its radius is 5. Pixels whose centres are 3
    // away, (103, 50) and (100, 47), are inside. (107, 50) is 7 away, and (105, 55) is √(5² + 5²)
    // ≈ 7.1 away, so both are outside.
    context.MoveToPoint(100.5, 49.5);
    context.AddLineToPoint(100.5, 49.5);
    context.StrokePath();
    EXPECT_EQ(image.GetPixel(100, 50), kBlack);
    EXPECT_EQ(image.GetPixel(103, 50), kBlack);
    EXPECT_EQ(image.GetPixel(100, 47), kBlack);
    EXPECT_EQ(image.GetPixel(107, 50), kWhite);
    EXPECT_EQ(image.GetPixel(105, 55), kWhite); // outside the disc, inside its box
}

TEST_F(CairoDorevoContextTest, PathsJoinRoundAndClose) {
    CairoDorevoContext context(port);
    context.SetLineJoin(LineJoin::Round);
    context.SetLineWidth(6);
    context.BeginPath();
    // The rect spans base x 20 to 80 and Y 20 to 60, device rows 40 to 80. Width 6 paints 3 pixels
    // either side of each edge.
    context.AddRect({20, 20, 60, 40});
    context.StrokePath();
    // The frame, without its inside.
    EXPECT_EQ(image.GetPixel(20, 50), kBlack);
    EXPECT_EQ(image.GetPixel(50, 80), kBlack);
    // The corner pixel (16, 83) checked next is base x 16 to 17 and Y 16 to 17. Its centre lies
    // about 4.9 from the corner point (20, 20), beyond the round join's radius of 3.
    EXPECT_EQ(image.GetPixel(50, 50), kWhite);
    // The corner is rounded: the pixel at the outer corner stays white.
    EXPECT_EQ(image.GetPixel(16, 83), kWhite);
}

TEST_F(CairoDorevoContextTest, TextIsUprightOnItsBaseline) {
    CairoDorevoContext context(port);
    context.SelectFont("Helvetica", 20);
    context.ShowTextAtPoint(10, 30, "HHH"); // baseline at device row 70
    const Rect ink = InkBounds(image);
    ASSERT_FALSE(ink.IsEmpty());
    // At 20 points, capitals rise between 10 and 20 rows above the baseline, and three of them end
    // before x 10 + 3 x 20. A bottom up to 71 allows one row of antialiasing.
    EXPECT_GE(ink.left, 9);
    EXPECT_LE(ink.bottom, 71); // no ink below the baseline
    EXPECT_GE(ink.top, 70 - 20);
    EXPECT_LE(ink.top, 70 - 10); // capitals reach well above it
    EXPECT_GT(ink.right, 40);
    EXPECT_LT(ink.right, 10 + 3 * 20);
}

TEST_F(CairoDorevoContextTest, CharacterSpacingIsAddedAfterEachGlyph) {
    auto width = [this](double spacing) {
        image.Fill(kWhite);
        CairoDorevoContext context(port);
        context.SelectFont("Helvetica", 20);
        context.SetCharacterSpacing(spacing);
        context.ShowTextAtPoint(10, 30, "HHH");
        return InkBounds(image).right;
    };
    // Spacing goes after each glyph, so with three glyphs and spacing 10, two gaps shift the last
    // glyph's ink 20 pixels right. The spacing after the last glyph adds no ink.
    const int32_t tight = width(0);
    const int32_t spaced = width(10);
    EXPECT_NEAR(spaced - tight, 20, 1); // two gaps
}

TEST_F(CairoDorevoContextTest, TextFollowsTheTransform) {
    struct Case {
        const char* name;
        double scaleX;
        double size;
        TextDrawingMode mode;
        Rect expected; // the ink lies within this box and reaches most of it
    };
    // Every case starts at device (100, 70) after the translation. With scale -1 the text runs
    // left from x 100. At size 300 the capitals rise past the top row and run off the right edge,
    // so the expected box is the image's right half.
    const Case cases[] = {
        {"turned over (drawn from the back)", -1, 20, TextDrawingMode::Fill, {30, 50, 100, 71}},
        {"outlines above the glyph cache's size", 1, 300, TextDrawingMode::Fill, {100, 0, 200, 71}},
        {"stroked outlines", 1, 20, TextDrawingMode::Stroke, {100, 50, 175, 71}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image.Fill(kWhite);
        CairoDorevoContext context(port);
        context.TranslateCTM(100, 30);
        context.ScaleCTM(c.scaleX, 1);
        context.SelectFont("Helvetica", c.size);
        context.SetTextDrawingMode(c.mode);
        context.ShowTextAtPoint(0, 0, "HHH");
        const Rect ink = InkBounds(image);
        ASSERT_FALSE(ink.IsEmpty());
        EXPECT_GE(ink.left, c.expected.left);
        EXPECT_GE(ink.top, c.expected.top);
        EXPECT_LE(ink.right, c.expected.right);
        EXPECT_LE(ink.bottom, c.expected.bottom);
    }
    // Invisible mode must leave no ink at all, checked on a fresh image and context.
    image.Fill(kWhite);
    CairoDorevoContext context(port);
    context.SelectFont("Helvetica", 20);
    context.SetTextDrawingMode(TextDrawingMode::Invisible);
    context.ShowTextAtPoint(10, 30, "HHH");
    EXPECT_EQ(InkBounds(image), Rect{});
}

TEST_F(CairoDorevoContextTest, InvalidTextDoesNotStopLaterDrawing) {
    CairoDorevoContext context(port);
    context.SelectFont("Helvetica", 20);
    // The call must still put some ink down and leave the context working for the fill after it.
    context.ShowTextAtPoint(10, 30, "bad \xFF\xFE\xC0 bytes");
    EXPECT_FALSE(InkBounds(image).IsEmpty());
    context.FillRect({150, 0, 10, 10});
    EXPECT_EQ(image.GetPixel(155, 95), kBlack);
    EXPECT_NO_THROW(context.Flush());
}

TEST_F(CairoDorevoContextTest, FlushTellsTheSurface) {
    int flushes = 0;
    // The handler counts flushes that reach the image: one from the context and one from the port
    // make two.
    image.SetFlushHandler([&flushes] { ++flushes; });
    CairoDorevoContext context(port);
    context.Flush();
    port.Flush();
    EXPECT_EQ(flushes, 2);
}

} // namespace
