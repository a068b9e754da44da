// Bands of an image's rows as surfaces of their own.
#include "platform/draw/PixelBand.h"

#include "platform/core/WorkerThreads.h"
#include "platform/draw/CairoNative.h"
#include "platform/draw/PixelPort.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

// Only Cairo image surfaces qualify: 32-bit formats whose pixels lie in memory that a band can
// point into.
bool PixelBand::CanBand(const DrawSurface& image) {
    cairo_surface_t* surface = DrawSurfaceAccess::Cairo(image);
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
        return false;
    }
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    return (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24) &&
           cairo_image_surface_get_data(surface) != nullptr;
}

PixelBand::PixelBand(const DrawSurface& image, int32_t top, int32_t bottom)
    : top_(top), imageHeight_(image.Height()) {
    if (!CanBand(image)) {
        throw std::invalid_argument("a band of a surface that is not an image of 32-bit pixels");
    }
    // An empty band, where `top` equals `bottom`, is allowed. Rows outside the image throw before
    // any surface is made.
    if (top < 0 || bottom < top || bottom > image.Height()) {
        throw std::invalid_argument("a band of rows " + std::to_string(top) + " to " +
                                    std::to_string(bottom) + " of an image " +
                                    std::to_string(image.Height()) + " rows high");
    }
    cairo_surface_t* whole = DrawSurfaceAccess::Cairo(image);
    const int stride = cairo_image_surface_get_stride(whole);
    // The band shares the image's memory and stride. With a stride of 4000 bytes and `top` 32, its
    // first byte is 128000 bytes into the image.
    unsigned char* first = cairo_image_surface_get_data(whole) + static_cast<size_t>(top) * stride;
    Replace(std::make_unique<NativeSurface>(cairo_image_surface_create_for_data(
                first, cairo_image_surface_get_format(whole), image.Width(), bottom - top, stride)),
            image.Width(), bottom - top);
}

void PixelBand::BeginDrawing(const DrawSurface& image) {
    // Pending Cairo work on the image is finished before bands write its memory directly.
    cairo_surface_flush(DrawSurfaceAccess::Cairo(image));
}

void PixelBand::EndDrawing(const DrawSurface& image) {
    // Marking the whole image dirty makes Cairo drop anything it cached of the old pixels.
    cairo_surface_mark_dirty(DrawSurfaceAccess::Cairo(image));
}

void PixelBand::PaintInBands(PixelPort& port, WorkerThreads& threads,
                             const std::function<void(PixelPort&)>& paint) {
    const DrawSurface& image = port.Surface();
    const Rect clip = port.DeviceClip();
    // There is at most one band per 32 rows of clip, and never fewer than one. A 100-row clip
    // allows 3 bands; a 40-row clip allows 1, so it is painted directly.
    const auto most = static_cast<size_t>(std::max(clip.Height() / kMinPaintedRows, 1));
    const size_t count = std::min(threads.Count(), most);
    if (count < 2 || threads.Busy() || !CanBand(image)) {
        // The port's state is put back when this scope ends, as the banded path leaves it
        // untouched.
        const StPortState kept(port);
        paint(port);
        return;
    }
    BeginDrawing(image);
    // The image is told its pixels changed however the painting ends.
    struct Ends {
        const DrawSurface& image;
        ~Ends() { EndDrawing(image); }
    } ends{image};
    const Point origin = port.GetOrigin();
    // The state is saved once; each band's port restores this same copy.
    const PortState state = port.SaveState();
    const auto rows = static_cast<int64_t>(clip.Height());
    // Band edges are computed in 64 bits so that `rows` * `index` cannot overflow. With `clip.top`
    // 10, 100 rows and 3 bands, the edges are 10, 43, 76 and 110.
    const auto edge = [&](size_t index) {
        return static_cast<int32_t>(clip.top + rows * static_cast<int64_t>(index) /
                                                   static_cast<int64_t>(count));
    };
    threads.Run(count, [&](size_t index) {
        PaintRows(image, edge(index), edge(index + 1), state, origin, paint);
    });
}

void PixelBand::PaintRows(const DrawSurface& image, int32_t top, int32_t bottom,
                          const PortState& state, Point origin,
                          const std::function<void(PixelPort&)>& paint) {
    // For `top` 43 the band starts at image row 42, so row parity matches the whole image.
    const int32_t first = top - top % 2;
    PixelBand band(image, first, bottom);
    PixelPort port(band);
    port.RestoreState(state);
    // The band's first pixel is the image's pixel (0, first): local coordinates stay, and image
    // row r is local row r + origin.v.
    const auto local = [&](int32_t row) {
        // Clamping keeps `origin.v` + `row` inside the 32-bit range.
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t{origin.v} + row,
                                                        std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
    };
    // Band row 0 is image row `first`, so the origin is moved down by that many rows.
    port.SetOrigin(origin.h, local(first));
    Rect clip = state.clip;
    // The clip is cut to rows `top` to `bottom` - 1. The extra even row above `top` belongs to the
    // band above and is not painted here.
    clip.top = std::max(clip.top, local(top));
    clip.bottom = std::min(clip.bottom, local(bottom));
    port.ClipRect(clip);
    paint(port);
}
