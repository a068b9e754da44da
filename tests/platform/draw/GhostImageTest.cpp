// The kept image of a drag's ghost: what its port draws lands where it would on the target, the
// box of its painted pixels, and a composite moved by an offset and cut to the clip and target.
#include "platform/draw/GhostImage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr uint32_t kRed = 0xFFFF0000;

// Pixels of `image` that are not transparent, as a rectangle; empty when none.
Rect PaintedBox(const PixelImage& image) {
    Rect box{image.Width(), image.Height(), -1, -1};
    for (int32_t y = 0; y < image.Height(); ++y) {
        for (int32_t x = 0; x < image.Width(); ++x) {
            if (image.GetPixel(x, y) != 0) {
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
            }
        }
    }
    return box.right < 0 ? Rect{} : box;
}

TEST(GhostImageTest, ThePortDrawsInTargetCoordinatesAndTheContentBoxFollows) {
    GhostImage ghost;
    ghost.Reset({20, 30, 60, 50});
    ASSERT_EQ(ghost.Image().Width(), 40);
    ASSERT_EQ(ghost.Image().Height(), 20);
    ghost.Port().RGBForeColor({0xFFFF, 0, 0});
    ghost.Port().PaintRect({25, 35, 30, 38});
    EXPECT_EQ(ghost.Image().GetPixel(5, 5), kRed) << "target (25, 35) is the image's (5, 5)";
    ghost.FindContent();
    EXPECT_EQ(ghost.Content(), (Rect{25, 35, 30, 38}));

    ghost.Reset({0, 0, 10, 10});
    ghost.FindContent();
    EXPECT_TRUE(ghost.Content().IsEmpty()) << "a reset image is transparent";
    ghost.Reset({5, 5, 5, 9});
    ghost.FindContent();
    EXPECT_TRUE(ghost.Content().IsEmpty()) << "an empty area holds nothing";
}

TEST(GhostImageTest, ACompositeIsMovedAndCutToTheClipAndTheTarget) {
    struct Case {
        const char* name;
        int32_t dx;
        int32_t dy;
        Rect clip;
        Rect expected;
    };
    // The painted square is target (10, 10) to (20, 20) where it was drawn.
    const Case cases[] = {
        {"in place", 0, 0, {0, 0, 100, 80}, {10, 10, 20, 20}},
        {"moved", 30, -5, {0, 0, 100, 80}, {40, 5, 50, 15}},
        {"cut by the clip", 30, 20, {0, 0, 45, 35}, {40, 30, 45, 35}},
        {"cut by the target's edge", -15, -12, {-50, -50, 200, 200}, {0, 0, 5, 8}},
        {"past the target", 200, 0, {0, 0, 400, 400}, {}},
        {"outside the clip", 0, 0, {50, 50, 60, 60}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GhostImage ghost;
        ghost.Reset({5, 5, 40, 40});
        ghost.Port().RGBForeColor({0xFFFF, 0, 0});
        ghost.Port().PaintRect({10, 10, 20, 20});
        ghost.FindContent();
        PixelImage target(100, 80);
        ghost.ShowOn(target, c.dx, c.dy, c.clip);
        EXPECT_EQ(PaintedBox(target), c.expected);
        if (!c.expected.IsEmpty()) {
            EXPECT_EQ(target.GetPixel(c.expected.left, c.expected.top), kRed);
        }
    }
}

TEST(GhostImageTest, TheDeviceBoxOfAUserRectangleFlipsYAndGrowsByTheMargin) {
    // Two dots a pixel, the board's origin 10 pixels right of and 20 pixels above the bottom-left.
    const DorevoTransform ctm{0.5, 0, 0, 0.5, 10, 20};
    EXPECT_EQ(GhostImage::DeviceBox({0, 0, 40, 20}, ctm, 100, 0), (Rect{10, 70, 30, 80}));
    EXPECT_EQ(GhostImage::DeviceBox({0, 0, 40, 20}, ctm, 100, 3), (Rect{7, 67, 33, 83}));
    EXPECT_EQ(GhostImage::DeviceBox({1, 1, 2, 2}, ctm, 100, 0), (Rect{10, 78, 12, 80}))
        << "a box covering parts of pixels takes them whole";
    const Rect huge = GhostImage::DeviceBox({-1e12, -1e12, 2e12, 2e12}, ctm, 100, 4);
    EXPECT_LE(huge.right, 2 * DrawSurface::kMaxSide + 4);
    EXPECT_GE(huge.left, -2 * DrawSurface::kMaxSide - 4);
}

} // namespace
