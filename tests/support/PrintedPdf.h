// Test support for printing: reads back a printed PDF page by rendering a region of it, through
// the drawing layer's PDF document, into an image whose pixels a test probes.
#pragma once

#include "platform/draw/CairoDorevoContext.h"
#include "platform/draw/PdfDocument.h"
#include "platform/draw/PixelImage.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace printtest {

// A region of a page in points from the page's top-left corner, Y down.
struct PageRegion {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// Renders page 1's region at `pixelsPerPoint` on white: pixel (h, v) of the image shows the page
// point (left + (h + 0.5) / pixelsPerPoint, top + (v + 0.5) / pixelsPerPoint).
inline std::unique_ptr<PixelImage> RenderRegion(const PdfDocument& document,
                                                const PageRegion& region, double pixelsPerPoint) {
    const auto width = static_cast<int32_t>(std::lround(region.width * pixelsPerPoint));
    const auto height = static_cast<int32_t>(std::lround(region.height * pixelsPerPoint));
    auto image = std::make_unique<PixelImage>(width, height);
    image->Fill(0xFFFFFFFF);
    const DorevoRect page = document.PageBox(1);
    CairoDorevoContext context(*image);
    // The context's base space has Y up from the image's bottom edge.
    context.DrawPDFPage(document, 1,
                        {-region.left * pixelsPerPoint,
                         height + region.top * pixelsPerPoint - page.height * pixelsPerPoint,
                         page.width * pixelsPerPoint, page.height * pixelsPerPoint});
    context.Flush();
    return image;
}

// How many pixels of row `v` from column `from` to `to` (exclusive) satisfy `test`.
template <class Test>
int CountInRow(const PixelImage& image, int32_t v, int32_t from, int32_t to, Test&& test) {
    int count = 0;
    for (int32_t h = from; h < to; ++h) {
        count += test(image.GetPixel(h, v)) ? 1 : 0;
    }
    return count;
}

inline int Channel(uint32_t pixel, int shift) {
    return static_cast<int>((pixel >> shift) & 0xFF);
}

// Whether the pixel is the 16-bit colour, opaque, within a step of 8 bits per channel.
inline bool IsColour(uint32_t pixel, const RGBColor& colour) {
    auto near = [](int got, uint16_t want) { return std::abs(got - (want >> 8)) <= 1; };
    return (pixel >> 24) == 0xFF && near(Channel(pixel, 16), colour.red) &&
           near(Channel(pixel, 8), colour.green) && near(Channel(pixel, 0), colour.blue);
}

inline bool IsWhite(uint32_t pixel) {
    return pixel == 0xFFFFFFFF;
}

} // namespace printtest
