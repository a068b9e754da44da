// Pictures for the clipboard and the drag overlay.
#include "platform/core/HeadlessClipboard.h"
#include "platform/draw/CairoDorevoContext.h"
#include "platform/draw/OverlayLayer.h"
#include "platform/draw/Picture.h"
#include "platform/draw/PixelPort.h"

#include "DrawTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The reader refers to the caller's bytes and does not copy them, so it must not outlive that
// vector. `at` is the offset of the next byte to hand out.
struct PngReader {
    const std::vector<unsigned char>& bytes;
    size_t at = 0;
};

// This is the stream callback for cairo's PNG decoder. It copies the next `length` bytes and
// advances. A request past the end gets a read error instead of a read beyond the vector.
cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<PngReader*>(closure);
    if (reader->at + length > reader->bytes.size()) {
        return CAIRO_STATUS_READ_ERROR;
    }
    std::copy_n(reader->bytes.begin() + static_cast<std::ptrdiff_t>(reader->at), length, data);
    reader->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// The pixel of a decoded PNG, premultiplied, as 0xAARRGGBB.
uint32_t PngPixel(const std::vector<unsigned char>& png, int x, int y) {
    // A failed decode is recorded by the EXPECT and gives pixel 0.
    PngReader reader{png};
    cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
    EXPECT_EQ(cairo_surface_status(decoded), CAIRO_STATUS_SUCCESS);
    uint32_t pixel = 0;
    if (cairo_surface_status(decoded) == CAIRO_STATUS_SUCCESS) {
        // Rows are found by the stride, which may be wider than width * 4 bytes.
        const unsigned char* row =
            cairo_image_surface_get_data(decoded) + y * cairo_image_surface_get_stride(decoded);
        pixel = reinterpret_cast<const uint32_t*>(row)[x];
    }
    // The surface is destroyed on both paths, whether decoding worked or not.
    cairo_surface_destroy(decoded);
    return pixel;
}

// What the board's copy as a picture records: pixel drawing and Dorevo drawing.
void DrawSample(DrawSurface& surface) {
    // Both a pixel port and a Cairo context draw on the one surface. The blue one-pixel frame
    // covers column 0, so (0, 5) is blue. The red fill covers pixels 10 to 19.
    PixelPort port(surface);
    port.RGBForeColor({0, 0, 0xFFFF});
    port.FrameRect({0, 0, 40, 30});
    CairoDorevoContext context(surface);
    context.SetRGBFillColor(1, 0, 0, 1);
    context.FillRect({10, 10, 10, 10}); // device 10 to 20, rows 10 to 20
}

// (5, 5) lies inside the frame but outside the fill, so nothing is drawn there and it reads 0.
TEST(PictureTest, RecordsAndEncodesAsPngAndSvg) {
    Picture picture(40, 30);
    DrawSample(picture);
    const std::vector<unsigned char> png = picture.EncodePNG();
    ASSERT_GT(png.size(), 8u);
    // These are the eight signature bytes every PNG starts with.
    EXPECT_EQ(std::string(png.begin(), png.begin() + 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(PngPixel(png, 15, 15), kRed);
    EXPECT_EQ(PngPixel(png, 0, 5), kBlue);
    EXPECT_EQ(PngPixel(png, 5, 5), 0u); // nothing drawn: transparent

    const std::string svg = picture.EncodeSVG();
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_NE(svg.find("width=\"40px\""), std::string::npos);

    // The SVG document ends the recording: both encodings stay as they were, and drawing more
    // is refused.
    EXPECT_EQ(picture.EncodeSVG(), svg);
    EXPECT_EQ(picture.EncodePNG(), png);
    PixelPort port(picture);
    // Once the recording has ended, a pixel port can still be made, but painting with it throws.
    // Making a Cairo context throws at once.
    EXPECT_THROW(port.PaintRect({0, 0, 5, 5}), std::runtime_error);
    EXPECT_THROW(CairoDorevoContext{picture}, std::runtime_error);
}

TEST(PictureTest, GoesOnTheClipboardInPlaceOfWhatWasThere) {
    platform::HeadlessClipboard clipboard;
    clipboard.SetData(platform::kTextFlavour, "a selection");
    Picture picture(40, 30);
    DrawSample(picture);
    PutPictureOnClipboard(picture, clipboard);
    // Putting the picture on the clipboard removes the text that was there, not just adds to it.
    EXPECT_FALSE(clipboard.HasData(platform::kTextFlavour));
    const auto png = clipboard.GetData(platform::kPNGFlavour);
    ASSERT_TRUE(png.has_value());
    // Byte 0 of the PNG signature is 0x89, so "PNG" starts at index 1.
    EXPECT_EQ(png->substr(1, 3), "PNG");
    const auto svg = clipboard.GetData(platform::kSVGFlavour);
    ASSERT_TRUE(svg.has_value());
    EXPECT_NE(svg->find("<svg"), std::string::npos);
}

TEST(PictureTest, SizesOutsideTheLimitsAreRefused) {
    EXPECT_THROW(Picture(0, 10), std::invalid_argument);
    EXPECT_THROW(Picture(10, DrawSurface::kMaxSide + 1), std::invalid_argument);
    EXPECT_THROW(PixelImage(-1, 10), std::invalid_argument);
    PixelImage image(3, 2);
    // Coordinates are checked against the size: x = 3 is one past the last column of a width-3
    // image.
    EXPECT_THROW(image.GetPixel(3, 0), std::out_of_range);
    EXPECT_THROW(image.SetPixel(0, -1, kRed), std::out_of_range);
}

TEST(PixelImageTest, PixelsReadBackWithStraightAlpha) {
    PixelImage image(4, 4);
    EXPECT_EQ(image.GetPixel(0, 0), 0u); // made transparent
    // The value written is read back unchanged, even at half alpha.
    image.SetPixel(1, 2, 0x80FF0000);
    EXPECT_EQ(image.GetPixel(1, 2), 0x80FF0000u);
    image.Fill(kGreen);
    EXPECT_EQ(image.GetPixel(3, 3), kGreen);
    // After the resize, (5, 4) lies outside the old 4 by 4 area and reads transparent.
    image.Resize(6, 5);
    EXPECT_EQ(image.Width(), 6);
    EXPECT_EQ(image.GetPixel(5, 4), 0u);
}

// Each step of a drag clears the overlay and draws the feedback again; the backing store under
// it is never touched, and the window shows the two together.
TEST(OverlayLayerTest, EachStepShowsOnlyItsOwnFeedbackOverTheStore) {
    PixelImage store(60, 40);
    store.Fill(kBlue);
    PixelImage screen(60, 40);
    OverlayLayer overlay(60, 40);
    // Each step clears the whole overlay first, so the rectangle from the step before does not
    // stay behind.
    auto step = [&overlay](double left) {
        overlay.ClearReleased();
        CairoDorevoContext context(overlay.Port());
        context.ClearRect({0, 0, 60, 40});
        context.SetRGBFillColor(1, 0, 0, 1);
        context.FillRect({left, 10, 10, 10});
        context.Flush();
    };
    step(5);
    overlay.ShowOver(store, screen);
    EXPECT_EQ(screen.GetPixel(10, 25), kRed);
    EXPECT_EQ(screen.GetPixel(40, 25), kBlue);
    step(35);
    overlay.ShowOver(store, screen);
    // Where the old rectangle was, the store's blue shows through again.
    EXPECT_EQ(screen.GetPixel(10, 25), kBlue);
    EXPECT_EQ(screen.GetPixel(40, 25), kRed);
    EXPECT_EQ(store.GetPixel(40, 25), kBlue);

    EXPECT_FALSE(overlay.IsReleased());
    overlay.MarkReleased();
    EXPECT_TRUE(overlay.IsReleased());
    // After Clear, only the store shows.
    overlay.Clear();
    overlay.ShowOver(store, screen);
    EXPECT_EQ(screen.GetPixel(40, 25), kBlue);
    PixelImage wrongSize(10, 10);
    // The screen must be the overlay's size; a 10 by 10 image is refused.
    EXPECT_THROW(overlay.ShowOver(store, wrongSize), std::invalid_argument);
}

} // namespace
