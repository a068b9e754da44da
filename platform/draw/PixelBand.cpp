// Bands of an image's rows as surfaces of their own.
#include "platform/draw/PixelBand.h"

#include "platform/draw/CairoNative.h"

#include <memory>
#include <stdexcept>
#include <string>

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
    if (top < 0 || bottom < top || bottom > image.Height()) {
        throw std::invalid_argument("a band of rows " + std::to_string(top) + " to " +
                                    std::to_string(bottom) + " of an image " +
                                    std::to_string(image.Height()) + " rows high");
    }
    cairo_surface_t* whole = DrawSurfaceAccess::Cairo(image);
    const int stride = cairo_image_surface_get_stride(whole);
    unsigned char* first = cairo_image_surface_get_data(whole) + static_cast<size_t>(top) * stride;
    Replace(std::make_unique<NativeSurface>(cairo_image_surface_create_for_data(
                first, cairo_image_surface_get_format(whole), image.Width(), bottom - top, stride)),
            image.Width(), bottom - top);
}

void PixelBand::BeginDrawing(const DrawSurface& image) {
    cairo_surface_flush(DrawSurfaceAccess::Cairo(image));
}

void PixelBand::EndDrawing(const DrawSurface& image) {
    cairo_surface_mark_dirty(DrawSurfaceAccess::Cairo(image));
}
