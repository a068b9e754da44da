// The in-memory image on a Cairo image surface.
#include "platform/draw/PixelImage.h"

#include "platform/draw/CairoNative.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

// Cairo creates the surface with every byte set to 0, so a new image is transparent.
cairo_surface_t* MakeImage(int32_t width, int32_t height) {
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
}

// Rows are addressed through the surface's stride, which may be larger than the width times 4
// bytes.
uint32_t* Row(cairo_surface_t* surface, int32_t y) {
    unsigned char* data = cairo_image_surface_get_data(surface);
    return reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) *
                                                  cairo_image_surface_get_stride(surface));
}

// Each channel is rounded to the nearest value. For example, 0x80FF0000 gives red (255 * 128 +
// 127) / 255 = 128, so the stored pixel is 0x80800000.
uint32_t Premultiply(uint32_t argb) {
    const uint32_t alpha = argb >> 24;
    auto channel = [alpha](uint32_t value) { return (value * alpha + 127) / 255; };
    return (alpha << 24) | (channel((argb >> 16) & 0xFF) << 16) |
           (channel((argb >> 8) & 0xFF) << 8) | channel(argb & 0xFF);
}

// A transparent pixel reads as 0, because its colour cannot be recovered. 0x80800000 gives red
// (128 * 255 + 64) / 128 = 255, back to 0x80FF0000.
uint32_t Unpremultiply(uint32_t stored) {
    const uint32_t alpha = stored >> 24;
    if (alpha == 0) {
        return 0;
    }
    auto channel = [alpha](uint32_t value) { return (value * 255 + alpha / 2) / alpha; };
    return (alpha << 24) | (channel((stored >> 16) & 0xFF) << 16) |
           (channel((stored >> 8) & 0xFF) << 8) | channel(stored & 0xFF);
}

// Called from Cairo: no exception may cross it, so running out of memory becomes a status.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    try {
        auto* bytes = static_cast<std::vector<unsigned char>*>(closure);
        bytes->insert(bytes->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
    } catch (const std::bad_alloc&) {
        return CAIRO_STATUS_NO_MEMORY;
    }
}

} // namespace

PixelImage::PixelImage(int32_t width, int32_t height) {
    Resize(width, height);
}

void PixelImage::Resize(int32_t width, int32_t height) {
    // The size is checked before any surface is made, so a bad size leaves the old image in place.
    CheckSize(width, height, "an image");
    Replace(std::make_unique<NativeSurface>(MakeImage(width, height)), width, height);
}

void PixelImage::CheckInside(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) {
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") lies outside the " + std::to_string(Width()) + " x " +
                                std::to_string(Height()) + " image");
    }
}

uint32_t PixelImage::GetPixel(int32_t x, int32_t y) const {
    CheckInside(x, y);
    cairo_surface_t* surface = DrawSurfaceAccess::Cairo(*this);
    // Pending Cairo drawing is flushed before the raw pixel is read.
    cairo_surface_flush(surface);
    return Unpremultiply(Row(surface, y)[x]);
}

void PixelImage::SetPixel(int32_t x, int32_t y, uint32_t argb) {
    CheckInside(x, y);
    cairo_surface_t* surface = DrawSurfaceAccess::Cairo(*this);
    cairo_surface_flush(surface);
    Row(surface, y)[x] = Premultiply(argb);
    // Only this one pixel is reported changed to Cairo.
    cairo_surface_mark_dirty_rectangle(surface, x, y, 1, 1);
}

void PixelImage::Fill(uint32_t argb) {
    cairo_surface_t* surface = DrawSurfaceAccess::Cairo(*this);
    cairo_surface_flush(surface);
    // The colour is premultiplied once for every pixel.
    const uint32_t stored = Premultiply(argb);
    for (int32_t y = 0; y < Height(); ++y) {
        uint32_t* row = Row(surface, y);
        // Rows are filled one at a time because the stride may pad each row.
        std::fill(row, row + Width(), stored);
    }
    cairo_surface_mark_dirty(surface);
}

std::vector<uint32_t> PixelImage::Snapshot() const {
    cairo_surface_t* surface = DrawSurfaceAccess::Cairo(*this);
    cairo_surface_flush(surface);
    std::vector<uint32_t> pixels;
    // The snapshot leaves out any stride padding: it holds exactly `Width()` * `Height()` words.
    pixels.reserve(static_cast<size_t>(Width()) * static_cast<size_t>(Height()));
    for (int32_t y = 0; y < Height(); ++y) {
        const uint32_t* row = Row(surface, y);
        pixels.insert(pixels.end(), row, row + Width());
    }
    return pixels;
}

void PixelImage::MovePixels(const Rect& area, int32_t dh, int32_t dv) {
    const Rect part = area.Intersect({0, 0, Width(), Height()});
    // The offsets are made 64-bit before `std::abs`, so the lowest `int32_t` cannot overflow. A
    // move of the area's full width or height leaves nothing to keep.
    if (part.IsEmpty() || (dh == 0 && dv == 0) || std::abs(int64_t{dh}) >= part.Width() ||
        std::abs(int64_t{dv}) >= part.Height()) {
        return;
    }
    cairo_surface_t* surface = DrawSurfaceAccess::Cairo(*this);
    cairo_surface_flush(surface);
    // The rows that keep pixels, read and written in an order that never reads a row already
    // written; within a row memmove copes with the overlap.
    const int32_t width = part.Width() - std::abs(dh);
    // With `part.left` 10 and width 100: for `dh` 5, 95 pixels are copied from column 10 to 15;
    // for `dh` -5, from column 15 to 10.
    const int32_t fromColumn = dh >= 0 ? part.left : part.left - dh;
    const int32_t toColumn = fromColumn + dh;
    auto moveRow = [&](int32_t to) {
        std::memmove(Row(surface, to) + toColumn, Row(surface, to - dv) + fromColumn,
                     static_cast<size_t>(width) * sizeof(uint32_t));
    };
    // Moving down copies bottom-up. For `dv` 3 over rows 0 to 99, `y` runs from 99 to 3, reading
    // row `y` - 3.
    if (dv > 0) {
        for (int32_t y = part.bottom - 1; y >= part.top + dv; --y) {
            moveRow(y);
        }
    } else {
        // Moving up, or along the row only, copies top-down. For `dv` -3, `y` runs from 0 to 96,
        // reading row `y` + 3.
        for (int32_t y = part.top; y < part.bottom + dv; ++y) {
            moveRow(y);
        }
    }
    // The whole part is marked dirty, including the uncovered pixels, which keep their old values.
    cairo_surface_mark_dirty_rectangle(surface, part.left, part.top, part.Width(), part.Height());
}

void PixelImage::DrawImage(const PixelImage& source, int32_t x, int32_t y) {
    CairoScope cr(DrawSurfaceAccess::Cairo(*this));
    // The default OVER operator blends `source` onto this image; anything outside this image is
    // cut off.
    cairo_set_source_surface(cr.get(), DrawSurfaceAccess::Cairo(source), x, y);
    cairo_paint(cr.get());
    CheckCairo(cairo_status(cr.get()), "cannot composite an image");
}

std::vector<unsigned char> PixelImage::EncodePNG() const {
    std::vector<unsigned char> bytes;
    CheckCairo(
        cairo_surface_write_to_png_stream(DrawSurfaceAccess::Cairo(*this), AppendBytes, &bytes),
        "cannot encode the image as PNG");
    return bytes;
}

void PixelImage::ReadPNG(const std::filesystem::path& path) {
    // On failure Cairo returns an error surface, not null, so it is checked and destroyed as well.
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    const cairo_status_t status = cairo_surface_status(png);
    if (status != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(png);
        throw std::runtime_error("cannot read the PNG file " + path.string() + ": " +
                                 cairo_status_to_string(status));
    }
    try {
        // The image takes the PNG's size first; if `Resize` throws, the catch below still frees
        // `png`.
        Resize(cairo_image_surface_get_width(png), cairo_image_surface_get_height(png));
        CairoScope cr(DrawSurfaceAccess::Cairo(*this));
        // SOURCE copies the PNG's pixels exactly, alpha included, instead of blending them.
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr.get(), png, 0, 0);
        cairo_paint(cr.get());
        CheckCairo(cairo_status(cr.get()), "cannot copy a PNG image");
    } catch (...) {
        cairo_surface_destroy(png);
        throw;
    }
    cairo_surface_destroy(png);
}
