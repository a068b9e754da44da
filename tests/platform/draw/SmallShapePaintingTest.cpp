// The outlines of small circles, rectangles and ovals, turned or not, and thin lines with round
// caps and joins, painted by the Dorevo context straight into an image's pixels, look as Cairo
// paints them: the same drawing recorded in a picture (which Cairo
// rasterises itself when it is encoded) is the reference. Pixels away from every edge match
// exactly; edge pixels may differ by the share of the pixel the two methods find covered.
#include "DrawTestSupport.h"

#include "support/TemporaryFolder.h"

#include "platform/draw/CairoDorevoContext.h"
#include "platform/draw/DrawingCaches.h"
#include "platform/draw/Picture.h"
#include "platform/draw/PixelPort.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int32_t kWidth = 120;
constexpr int32_t kHeight = 80;
// The most a channel of an edge pixel may differ from Cairo's own painting (of 255).
constexpr int kEdgeTolerance = 40;

using Drawing = std::function<void(DorevoContext&)>;

// The drawing on a white image, painted by the context on the image.
std::unique_ptr<PixelImage> PaintedDirectly(const Drawing& draw) {
    auto image = std::make_unique<PixelImage>(kWidth, kHeight);
    image->Fill(kWhite);
    PixelPort port(*image);
    {
        CairoDorevoContext context(port);
        draw(context);
    }
    return image;
}

// The drawing on white recorded in a picture and rasterised by Cairo.
std::unique_ptr<PixelImage> PaintedByCairo(const Drawing& draw) {
    Picture picture(kWidth, kHeight);
    {
        CairoDorevoContext context(picture);
        context.SetGrayFillColor(1, 1);
        context.FillRect({0, 0, kWidth, kHeight});
        draw(context);
    }
    const std::vector<unsigned char> png = picture.EncodePNG();
    TemporaryFolder folder;
    auto image = std::make_unique<PixelImage>(1, 1);
    image->ReadPNG(folder.Write("reference.png", std::string(png.begin(), png.end())));
    return image;
}

int ChannelDifference(uint32_t a, uint32_t b) {
    return std::max({std::abs(RedOf(a) - RedOf(b)), std::abs(GreenOf(a) - GreenOf(b)),
                     std::abs(BlueOf(a) - BlueOf(b)), std::abs(AlphaOf(a) - AlphaOf(b))});
}

// Whether the reference pixel and its eight neighbours are all alike: no edge passes near it.
bool AwayFromEdges(const PixelImage& reference, int32_t x, int32_t y) {
    const uint32_t pixel = reference.GetPixel(x, y);
    for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
            const int32_t nx = std::clamp(x + dx, 0, kWidth - 1);
            const int32_t ny = std::clamp(y + dy, 0, kHeight - 1);
            if (reference.GetPixel(nx, ny) != pixel) {
                return false;
            }
        }
    }
    return true;
}

void ExpectLooksAsCairoPaintsIt(const Drawing& draw) {
    const std::unique_ptr<PixelImage> directImage = PaintedDirectly(draw);
    const std::unique_ptr<PixelImage> referenceImage = PaintedByCairo(draw);
    const PixelImage& direct = *directImage;
    const PixelImage& reference = *referenceImage;
    int worst = 0;
    int interiorMismatches = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const int difference =
                ChannelDifference(direct.GetPixel(x, y), reference.GetPixel(x, y));
            worst = std::max(worst, difference);
            if (difference != 0 && AwayFromEdges(reference, x, y)) {
                ++interiorMismatches;
            }
        }
    }
    EXPECT_EQ(interiorMismatches, 0);
    EXPECT_LE(worst, kEdgeTolerance);
}

// A circle of `radius` about (x, y), as the board view builds its round pads: a whole turn alone
// in the path.
void Circle(DorevoContext& context, double x, double y, double radius) {
    context.BeginPath();
    context.AddArc(x, y, radius, 0, 2 * kPi, false);
}

// An oval about the origin, as the board view builds its oblong pads: two half turns joined by
// straight sides.
void Oval(DorevoContext& context, double halfWidth, double halfHeight) {
    context.BeginPath();
    if (halfWidth <= halfHeight) {
        const double d = halfHeight - halfWidth;
        context.MoveToPoint(halfWidth, -d);
        context.AddLineToPoint(halfWidth, d);
        context.AddArc(0, d, halfWidth, 0, kPi, false);
        context.AddLineToPoint(-halfWidth, -d);
        context.AddArc(0, -d, halfWidth, kPi, 2 * kPi, false);
    } else {
        const double d = halfWidth - halfHeight;
        context.MoveToPoint(-d, -halfHeight);
        context.AddLineToPoint(d, -halfHeight);
        context.AddArc(d, 0, halfHeight, -kPi / 2, kPi / 2, false);
        context.AddLineToPoint(-d, halfHeight);
        context.AddArc(-d, 0, halfHeight, kPi / 2, 3 * kPi / 2, false);
    }
    context.ClosePath();
}

// A run of lines through the points, as the board view strokes a path of traces.
void Polyline(DorevoContext& context, std::initializer_list<std::pair<double, double>> points) {
    context.BeginPath();
    bool first = true;
    for (const auto& [x, y] : points) {
        if (first) {
            context.MoveToPoint(x, y);
            first = false;
        } else {
            context.AddLineToPoint(x, y);
        }
    }
}

void RoundPen(DorevoContext& context, double width) {
    context.SetLineCap(LineCap::Round);
    context.SetLineJoin(LineJoin::Round);
    context.SetLineWidth(width);
}

TEST(SmallShapePaintingTest, ShapesLookAsCairoPaintsThem) {
    struct Case {
        const char* name;
        Drawing draw;
    };
    const Case cases[] = {
        {"filled circles at whole, half and odd pixel positions (left to Cairo)",
         [](DorevoContext& c) {
             c.SetRGBFillColor(0.09, 0.46, 0.2, 1);
             for (const double offset : {0.0, 0.5, 0.27}) {
                 Circle(c, 10 + offset + 30 * offset, 20 + offset, 6.5);
                 c.FillPath();
             }
         }},
        {"circle outlines one pixel wide and thicker",
         [](DorevoContext& c) {
             c.SetLineCap(LineCap::Round);
             c.SetLineJoin(LineJoin::Round);
             c.SetRGBStrokeColor(0, 0, 0, 1);
             c.SetLineWidth(1);
             Circle(c, 20.3, 40.6, 8);
             c.StrokePath();
             c.SetLineWidth(3.5);
             Circle(c, 60.5, 40.5, 12);
             c.StrokePath();
             // A pen wider than the circle: a disc.
             c.SetLineWidth(10);
             Circle(c, 100, 40, 3);
             c.StrokePath();
         }},
        {"rectangle outlines along the axes",
         [](DorevoContext& c) {
             c.SetLineCap(LineCap::Round);
             c.SetLineJoin(LineJoin::Round);
             c.SetRGBStrokeColor(0.95, 0.03, 0.52, 1);
             c.SetLineWidth(1);
             c.BeginPath();
             c.AddRect({10.25, 10.5, 30, 20.75});
             c.StrokePath();
             c.SetLineWidth(2.5);
             c.BeginPath();
             c.AddRect({60, 20, 25.5, 25});
             c.StrokePath();
         }},
        {"overlapping pads of different colours keep their order",
         [](DorevoContext& c) {
             c.SetLineCap(LineCap::Round);
             c.SetLineJoin(LineJoin::Round);
             c.SetRGBFillColor(0.01, 0.67, 0.92, 1);
             Circle(c, 40, 40, 15);
             c.FillPath();
             c.SetRGBStrokeColor(0.95, 0.03, 0.52, 1);
             c.SetLineWidth(1);
             c.BeginPath();
             c.AddRect({35, 30, 30, 20});
             c.StrokePath();
             c.SetRGBFillColor(0.09, 0.46, 0.2, 1);
             Circle(c, 55, 40, 10);
             c.FillPath();
             c.SetGrayStrokeColor(0, 1);
             Circle(c, 45, 45, 10);
             c.StrokePath();
         }},
        {"translucent pads over each other",
         [](DorevoContext& c) {
             c.SetRGBFillColor(0.8, 0.1, 0.1, 0.7);
             Circle(c, 40, 40, 14);
             c.FillPath();
             c.SetAlpha(0.5);
             c.SetRGBFillColor(0.1, 0.1, 0.8, 1);
             Circle(c, 50, 40, 14);
             c.FillPath();
         }},
        {"circles cut by a pixel-aligned clip and by one that is not",
         [](DorevoContext& c) {
             c.SetRGBFillColor(0.09, 0.46, 0.2, 1);
             c.SaveGState();
             c.ClipToRect({20, 20, 20, 30});
             Circle(c, 20, 30, 12);
             c.FillPath();
             c.RestoreGState();
             c.SaveGState();
             c.ClipToRect({70.3, 20.6, 20, 30});
             Circle(c, 80, 35, 12);
             c.FillPath();
             c.RestoreGState();
         }},
        {"a turned context and a circle with more in its path",
         [](DorevoContext& c) {
             c.SetRGBFillColor(0.2, 0.2, 0.7, 1);
             c.SaveGState();
             c.TranslateCTM(30, 40);
             c.ScaleCTM(2, 1);
             Circle(c, 0, 0, 8);
             c.FillPath();
             c.RestoreGState();
             c.SetLineCap(LineCap::Round);
             c.SetLineJoin(LineJoin::Round);
             c.SetLineWidth(1);
             c.SetGrayStrokeColor(0, 1);
             Circle(c, 80, 40, 9);
             c.AddLineToPoint(71, 40);
             c.StrokePath();
         }},
        {"outlines one after another as the scale, the clip and the colour change between them",
         [](DorevoContext& c) {
             c.SetLineCap(LineCap::Round);
             c.SetLineJoin(LineJoin::Round);
             c.SetLineWidth(1.5);
             c.SetRGBStrokeColor(0.1, 0.5, 0.9, 1);
             Circle(c, 15, 20, 6);
             c.StrokePath();
             c.SaveGState();
             c.ScaleCTM(1.5, 1.5);
             Circle(c, 25, 14, 6);
             c.StrokePath();
             c.ScaleCTM(1, -1);
             Circle(c, 50, -14, 6);
             c.StrokePath();
             c.RestoreGState();
             Circle(c, 100, 20, 6);
             c.StrokePath();
             c.SaveGState();
             c.ClipToRect({0, 35, 30, 12});
             c.BeginPath();
             c.AddRect({14.5, 30.25, 20, 20});
             c.StrokePath();
             c.RestoreGState();
             c.BeginPath();
             c.AddRect({54.5, 30.25, 20, 20});
             c.StrokePath();
             c.SetRGBStrokeColor(0.1, 0.5, 0.9, 0.5);
             c.BeginPath();
             c.AddRect({84.5, 30.25, 20, 20});
             c.StrokePath();
             c.SetRGBStrokeColor(0.8, 0.5, 0.9, 0.5);
             c.BeginPath();
             c.MoveToPoint(10, 60);
             c.AddLineToPoint(60, 62);
             c.AddLineToPoint(100, 58);
             c.StrokePath();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectLooksAsCairoPaintsIt(c.draw);
    }
}

TEST(SmallShapePaintingTest, OvalsTurnedOutlinesAndThinLinesLookAsCairoPaintsThem) {
    struct Case {
        const char* name;
        Drawing draw;
    };
    const Case cases[] = {
        {"ovals lying and standing, thin and thick pens",
         [](DorevoContext& c) {
             c.SetRGBStrokeColor(0.95, 0.03, 0.52, 1);
             RoundPen(c, 1);
             c.SaveGState();
             c.TranslateCTM(25.3, 20.6);
             Oval(c, 14, 6);
             c.StrokePath();
             c.RestoreGState();
             RoundPen(c, 3);
             c.SaveGState();
             c.TranslateCTM(70.5, 40);
             Oval(c, 5, 16.5);
             c.StrokePath();
             c.RestoreGState();
             // A pen wider than the oval: a filled capsule.
             RoundPen(c, 12);
             c.SaveGState();
             c.TranslateCTM(100, 50);
             Oval(c, 9, 4);
             c.StrokePath();
             c.RestoreGState();
         }},
        {"ovals and rectangles turned, in a scaled context",
         [](DorevoContext& c) {
             c.SetRGBStrokeColor(0.09, 0.46, 0.2, 1);
             c.SaveGState();
             c.ScaleCTM(0.5, 0.5);
             RoundPen(c, 2);
             for (const double degrees : {30.0, 90.0, 135.0}) {
                 c.SaveGState();
                 c.TranslateCTM(40 + degrees, 60 + degrees / 3);
                 c.RotateCTM(degrees * kPi / 180);
                 Oval(c, 16, 7);
                 c.StrokePath();
                 c.RestoreGState();
                 c.SaveGState();
                 c.TranslateCTM(40 + degrees, 120);
                 c.RotateCTM(degrees * kPi / 180);
                 c.BeginPath();
                 c.AddRect({-14, -9, 28, 18});
                 c.StrokePath();
                 c.RestoreGState();
             }
             c.RestoreGState();
         }},
        {"thin runs with sharp and shallow bends, a dot and a closed run",
         [](DorevoContext& c) {
             c.SetRGBStrokeColor(0.75, 0.12, 0.12, 1);
             RoundPen(c, 0.7);
             Polyline(c, {{5, 5}, {60, 12.3}, {8.5, 20}, {70, 21}, {71, 60}, {40.2, 75}});
             c.StrokePath();
             RoundPen(c, 1);
             Polyline(c, {{80, 5}, {115, 75}, {80.5, 74.5}});
             c.StrokePath();
             RoundPen(c, 2.6);
             Polyline(c, {{20, 40}, {20, 40}});
             c.StrokePath();
             RoundPen(c, 1.5);
             Polyline(c, {{30, 35}, {55, 35}, {55, 55}, {30, 60}});
             c.ClosePath();
             c.StrokePath();
         }},
        {"a hairline and runs crossing themselves, translucent",
         [](DorevoContext& c) {
             RoundPen(c, 0);
             c.SetGrayStrokeColor(0, 1);
             Polyline(c, {{3, 77}, {117, 3}});
             c.StrokePath();
             RoundPen(c, 3);
             c.SetRGBStrokeColor(0.1, 0.1, 0.8, 0.6);
             Polyline(c, {{10, 10}, {100, 60}, {100, 10}, {10, 60}});
             c.StrokePath();
             c.SetAlpha(0.5);
             c.SetRGBStrokeColor(0.8, 0.1, 0.1, 1);
             Polyline(c, {{60, 5}, {60, 75}, {62, 5}});
             c.StrokePath();
         }},
        {"runs cut by a clip of whole pixels and by one that is not, and reaching far out",
         [](DorevoContext& c) {
             c.SetRGBStrokeColor(0.2, 0.2, 0.7, 1);
             RoundPen(c, 1.2);
             c.SaveGState();
             c.ClipToRect({20, 10, 40, 30});
             Polyline(c, {{0, 0}, {80, 40}, {10, 70}});
             c.StrokePath();
             c.RestoreGState();
             c.SaveGState();
             c.ClipToRect({70.4, 30.3, 40, 30});
             Polyline(c, {{60, 20}, {118, 75}});
             c.StrokePath();
             c.RestoreGState();
             Polyline(c, {{-5000, 50}, {5000, 55}});
             c.StrokePath();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectLooksAsCairoPaintsIt(c.draw);
    }
}

// Pads and runs of every kind painted directly, moved by (dx, dy).
Drawing PadsAndRunsAt(double dx, double dy) {
    return [dx, dy](DorevoContext& c) {
        c.TranslateCTM(dx, dy);
        RoundPen(c, 1);
        c.SetRGBStrokeColor(0.75, 0.12, 0.12, 0.8);
        Polyline(c, {{5, 5}, {40, 12.3}, {8.5, 20}, {50, 21}});
        c.StrokePath();
        c.SetRGBStrokeColor(0.09, 0.46, 0.2, 1);
        Circle(c, 60.3, 40.7, 6);
        c.StrokePath();
        c.BeginPath();
        c.AddRect({20.25, 40.5, 12, 8});
        c.StrokePath();
        c.SaveGState();
        c.TranslateCTM(90.6, 30.2);
        c.RotateCTM(0.4);
        Oval(c, 9, 4);
        c.StrokePath();
        c.RotateCTM(1.1);
        c.BeginPath();
        c.AddRect({-6, -8, 12, 16});
        c.StrokePath();
        c.RestoreGState();
    };
}

TEST(SmallShapePaintingTest, ShapesPaintedAgainFromWhatWasKeptMatchShapesPaintedAfresh) {
    // The same pads and runs drawn at a whole-pixel offset: the second time from the shapes kept
    // the first time, which must give the very pixels of painting them afresh.
    const auto scene = PadsAndRunsAt;
    for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, std::pair{3.0, -2.0}}) {
        SCOPED_TRACE(dx);
        ForgetPaintedShapes();
        const std::unique_ptr<PixelImage> fresh = PaintedDirectly(scene(dx, dy));
        const std::unique_ptr<PixelImage> kept = PaintedDirectly(scene(dx, dy));
        ForgetPaintedShapes();
        PaintedDirectly(scene(0, 0));
        const std::unique_ptr<PixelImage> moved = PaintedDirectly(scene(dx, dy));
        int differing = 0;
        int differingMoved = 0;
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                differing += fresh->GetPixel(x, y) != kept->GetPixel(x, y) ? 1 : 0;
                differingMoved += fresh->GetPixel(x, y) != moved->GetPixel(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(differingMoved, 0);
        // Something was painted at all.
        EXPECT_NE(fresh->GetPixel(static_cast<int32_t>(66 + dx), static_cast<int32_t>(40 - dy)),
                  kWhite);
    }
}

TEST(SmallShapePaintingTest, OnlyMeasuringShapesNotKeptCountsAsMeasuringTime) {
    // What a context says it spent measuring is what painting the same shapes again spares: it
    // is there for shapes the thread has not kept, and none once they are all kept; taking it
    // empties it.
    ForgetPaintedShapes();
    PixelImage image(kWidth, kHeight);
    image.Fill(kWhite);
    PixelPort port(image);
    CairoDorevoContext context(port);
    EXPECT_EQ(context.TakeMeasuringSeconds(), 0.0);
    PadsAndRunsAt(0, 0)(context);
    EXPECT_GT(context.TakeMeasuringSeconds(), 0.0) << "new shapes are measured";
    EXPECT_EQ(context.TakeMeasuringSeconds(), 0.0) << "taken already";
    PadsAndRunsAt(0, 0)(context);
    PadsAndRunsAt(4, -3)(context);
    EXPECT_EQ(context.TakeMeasuringSeconds(), 0.0) << "the same shapes, a whole pixel away";
    PadsAndRunsAt(0.5, 0)(context);
    EXPECT_GT(context.TakeMeasuringSeconds(), 0.0) << "the same shapes half a pixel away";
}

TEST(SmallShapePaintingTest, ShapesCutByTheClipArePaintedAsThePartOfThemTheClipShows) {
    // The clip's box cuts through the runs, the circle, the box and the oval, and a run crosses
    // it from side to side; inside it the cut shapes give the very pixels of the whole ones, also
    // when the same shapes were kept before cut elsewhere, and outside it nothing is painted.
    const DorevoRect clip{25, 15, 50, 40};
    const int32_t boxLeft = 25;
    const int32_t boxRight = 75;
    const int32_t boxTop = kHeight - 55;
    const int32_t boxBottom = kHeight - 15;
    const auto clipped = [clip](const Drawing& draw) {
        return [clip, draw](DorevoContext& c) {
            c.ClipToRect(clip);
            draw(c);
        };
    };
    const auto scene = [](double dx, double dy) {
        return [dx, dy](DorevoContext& c) {
            PadsAndRunsAt(dx, dy)(c);
            c.TranslateCTM(dx, dy);
            RoundPen(c, 2);
            c.SetRGBStrokeColor(0.2, 0.2, 0.7, 1);
            Polyline(c, {{2, 30.4}, {60, 33}, {115, 36.2}});
            c.StrokePath();
        };
    };
    for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, std::pair{3.0, -2.0}, std::pair{-7.0, 4.0}}) {
        SCOPED_TRACE(dx);
        ForgetPaintedShapes();
        const std::unique_ptr<PixelImage> whole = PaintedDirectly(scene(dx, dy));
        // Cut from the shapes just kept whole.
        const std::unique_ptr<PixelImage> fromWhole = PaintedDirectly(clipped(scene(dx, dy)));
        ForgetPaintedShapes();
        PaintedDirectly(clipped(scene(0, 0)));
        const std::unique_ptr<PixelImage> cut = PaintedDirectly(clipped(scene(dx, dy)));
        const std::unique_ptr<PixelImage> again = PaintedDirectly(clipped(scene(dx, dy)));
        int differing = 0;
        int outside = 0;
        int painted = 0;
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                const bool inBox = x >= boxLeft && x < boxRight && y >= boxTop && y < boxBottom;
                const uint32_t pixel = cut->GetPixel(x, y);
                differing += pixel != again->GetPixel(x, y) ? 1 : 0;
                differing += pixel != fromWhole->GetPixel(x, y) ? 1 : 0;
                if (inBox) {
                    differing += pixel != whole->GetPixel(x, y) ? 1 : 0;
                    painted += pixel != kWhite ? 1 : 0;
                } else {
                    outside += pixel != kWhite ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(outside, 0);
        EXPECT_GT(painted, 100);
    }
}

TEST(SmallShapePaintingTest, ShapesCutAcrossTheirRowsAreKeptWholeForTheNextCut) {
    // As the edge of a band moves from one redraw to the next: the pads and runs a clip cuts
    // across their rows are measured once, and cut across other rows next, they are painted from
    // what was kept, giving the pixels of the whole shapes inside the clip and none outside.
    const auto cutAt = [](double top) {
        return [top](DorevoContext& c) {
            c.ClipToRect({0, 0, kWidth, top});
            PadsAndRunsAt(0, 0)(c);
        };
    };
    ForgetPaintedShapes();
    const std::unique_ptr<PixelImage> whole = PaintedDirectly(PadsAndRunsAt(0, 0));
    ForgetPaintedShapes();
    for (const double top : {43.0, 37.0, 29.0}) {
        SCOPED_TRACE(top);
        PixelImage image(kWidth, kHeight);
        image.Fill(kWhite);
        PixelPort port(image);
        {
            CairoDorevoContext context(port);
            cutAt(top)(context);
            if (top == 43.0) {
                EXPECT_GT(context.TakeMeasuringSeconds(), 0.0) << "new shapes are measured";
            } else {
                EXPECT_EQ(context.TakeMeasuringSeconds(), 0.0) << "the shapes were kept whole";
            }
        }
        const auto firstRow = static_cast<int32_t>(kHeight - top);
        int differing = 0;
        int painted = 0;
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                const uint32_t pixel = image.GetPixel(x, y);
                differing += pixel != (y >= firstRow ? whole->GetPixel(x, y) : kWhite) ? 1 : 0;
                painted += pixel != kWhite ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(painted, 100);
    }
}

TEST(SmallShapePaintingTest, ARunKeptWithoutItsSidesOutOfSightIsNotReusedWhereTheyShow) {
    // Two runs in one path: the second (lower, so that it does not move the path's top-left
    // corner) lies beyond the first clip, which keeps the path as its first run alone; the second
    // clip shows both and cuts the second. The path painted under
    // the second clip must show both runs, however it was kept before.
    const auto twoRuns = [](const DorevoRect& clip) {
        return [clip](DorevoContext& c) {
            c.ClipToRect(clip);
            RoundPen(c, 2);
            c.SetRGBStrokeColor(0.2, 0.2, 0.7, 1);
            c.BeginPath();
            c.MoveToPoint(10.3, 20.4);
            c.AddLineToPoint(40.6, 22.1);
            c.MoveToPoint(60.2, 12.5);
            c.AddLineToPoint(140.7, 11.9);
            c.StrokePath();
        };
    };
    const DorevoRect first{0, 0, 50, kHeight};
    const DorevoRect second{0, 0, 100, kHeight};
    ForgetPaintedShapes();
    const std::unique_ptr<PixelImage> fresh = PaintedDirectly(twoRuns(second));
    ForgetPaintedShapes();
    PaintedDirectly(twoRuns(first));
    const std::unique_ptr<PixelImage> after = PaintedDirectly(twoRuns(second));
    int differing = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            differing += fresh->GetPixel(x, y) != after->GetPixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_NE(after->GetPixel(80, kHeight - 12), kWhite) << "the second run shows";
}

TEST(SmallShapePaintingTest, InteriorsTakeTheColourCairoGivesThem) {
    // Pad colours with components that round differently in 8 and 16 bits.
    const double colours[][3] = {{0.09, 0.46, 0.2}, {0.01, 0.67, 0.92}, {0.5, 0.5, 0.5}};
    for (const auto& colour : colours) {
        const Drawing draw = [&colour](DorevoContext& c) {
            c.SetLineCap(LineCap::Round);
            c.SetLineJoin(LineJoin::Round);
            c.SetLineWidth(6);
            c.SetRGBStrokeColor(colour[0], colour[1], colour[2], 1);
            Circle(c, 40, 40, 10);
            c.StrokePath();
        };
        // A pixel well inside the ring, 7 to 13 pixels from the centre.
        EXPECT_EQ(PaintedDirectly(draw)->GetPixel(50, 40), PaintedByCairo(draw)->GetPixel(50, 40));
    }
}

TEST(SmallShapePaintingTest, LaterDrawingOnThePortLandsOverTheShapes) {
    PixelImage image(kWidth, kHeight);
    image.Fill(kWhite);
    PixelPort port(image);
    CairoDorevoContext context(port);
    // Pens twice as wide as the circles: the outlines are discs.
    context.SetLineCap(LineCap::Round);
    context.SetLineJoin(LineJoin::Round);
    context.SetLineWidth(20);
    context.SetRGBStrokeColor(1, 0, 0, 1);
    Circle(context, 40, 40, 10);
    context.StrokePath();
    // The context still open, the port paints over the disc's centre.
    port.RGBForeColor({0, 0, 0xFFFF});
    port.PaintRect({38, 38, 43, 43});
    context.SetRGBStrokeColor(0, 1, 0, 1);
    Circle(context, 80, 40, 5);
    context.StrokePath();
    EXPECT_EQ(image.GetPixel(40, 40), kBlue);
    EXPECT_EQ(image.GetPixel(45, 40), kRed);
    EXPECT_EQ(image.GetPixel(80, 40), kGreen);
}

} // namespace

TEST(SmallShapePaintingTest, TextLooksExactlyAsCairoPaintsIt) {
    // Text is painted from glyph masks Cairo rendered once, placed and added up as Cairo places
    // and adds glyphs on an image: every pixel matches, whatever the place within a pixel, the
    // turn, the colour's alpha, glyphs that overlap or a clip that cuts the text.
    struct Case {
        const char* name;
        Drawing draw;
    };
    // (A label is a literal, which outlives the drawing.)
    auto text = [](double x, double y, double size, std::string_view label) {
        return [=](DorevoContext& context) {
            context.SetRGBFillColor(0.1, 0.2, 0.7, 1);
            context.SelectFont("Helvetica", size);
            context.ShowTextAtPoint(x, y, label);
        };
    };
    const Case cases[] = {
        {"whole pixels", text(10, 30, 12, "U12 R7")},
        {"within pixels", text(10.37, 30.62, 11, "C104 gap")},
        {"half pixels", text(10.5, 30.5, 13, "Hxg")},
        {"cut by the image's edges", text(-4.3, 4.2, 16, "J1 edge")},
        {"turned",
         [text](DorevoContext& context) {
             context.TranslateCTM(40.3, 20.8);
             context.RotateCTM(kPi / 7);
             text(0, 0, 14, "Q3 turned")(context);
         }},
        {"turned over",
         [text](DorevoContext& context) {
             context.TranslateCTM(100.4, 40.1);
             context.ScaleCTM(-1, 1);
             text(0, 0, 12, "back U9")(context);
         }},
        {"overlapping glyphs, translucent",
         [](DorevoContext& context) {
             context.SetRGBFillColor(0.9, 0.1, 0.1, 1);
             context.FillRect({20, 20, 60, 30});
             context.SetRGBFillColor(0.1, 0.6, 0.2, 0.55);
             context.SelectFont("Helvetica", 18);
             context.SetCharacterSpacing(-4.5);
             context.ShowTextAtPoint(15.2, 35.7, "WAVE mm");
         }},
        {"clipped",
         [text](DorevoContext& context) {
             context.ClipToRect({30, 25, 40, 20});
             text(12.25, 30.75, 20, "Clip")(context);
         }},
        // Shaped from the characters and glyphs kept of the texts before them in the font.
        {"texts of characters met before",
         [text](DorevoContext& context) {
             text(5.3, 20.4, 12, "R12 C7")(context);
             text(5.3, 40.6, 12, "C21 R77")(context);
             text(60.7, 40.6, 12, "7R1 2C")(context);
         }},
        // Many places within a pixel: a glyph's place that moved by a rounding would show, and
        // glyphs whose ink lies apart where the text places them but meets where they are
        // placed on the pixels ("WV" at some places) add up as Cairo adds them.
        {"texts of characters met before, across a pixel",
         [text](DorevoContext& context) {
             for (int n = 0; n < 24; ++n) {
                 text(2 + (n % 4) * 30 + n * 0.0417, 10 + (n / 4) * 9.5 + n * 0.021, 9,
                      n % 2 == 0 ? "R1 WV" : "7C 21R")(context);
             }
         }},
        {"characters of several bytes", text(8.6, 30.2, 13,
                                             "\xC2\xB1"
                                             "5\xC2\xB5 \xC3\xA9t\xC3\xA9")},
        {"a NUL among the characters", text(10.2, 30.4, 12, std::string_view("U1\0R2", 5))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<PixelImage> direct = PaintedDirectly(c.draw);
        // Under a clip that is no box of whole pixels the context has Cairo draw the text itself.
        const std::unique_ptr<PixelImage> reference = PaintedDirectly([&c](DorevoContext& context) {
            context.ClipToRect({-0.5, -0.5, kWidth + 1.0, kHeight + 1.0});
            c.draw(context);
        });
        int differing = 0;
        int inked = 0;
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                differing += direct->GetPixel(x, y) != reference->GetPixel(x, y) ? 1 : 0;
                inked += direct->GetPixel(x, y) != kWhite ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(inked, 20);
    }
}
