// The outlines of small circles and rectangles, painted by the Dorevo context straight into an
// image's pixels, look as Cairo paints them: the same drawing recorded in a picture (which Cairo
// rasterises itself when it is encoded) is the reference. Pixels away from every edge match
// exactly; edge pixels may differ by the share of the pixel the two methods find covered.
#include "DrawTestSupport.h"

#include "support/TemporaryFolder.h"

#include "platform/draw/CairoDorevoContext.h"
#include "platform/draw/Picture.h"
#include "platform/draw/PixelPort.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectLooksAsCairoPaintsIt(c.draw);
    }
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
