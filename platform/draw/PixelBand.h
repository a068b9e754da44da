// A band of whole rows of an image, drawn on as a surface of its own.
#pragma once

#include "platform/draw/DrawSurface.h"

#include <cstdint>

// Rows `top` to `bottom` - 1 of an image of 32-bit pixels, as a surface whose pixels are the
// image's: a Dorevo context on the band draws into the image, in the image's device pixels less
// `top` rows. Bands that do not overlap can be drawn on from different threads at once. The image
// must outlive the band and keep its size while the band lives.
class PixelBand final : public DrawSurface {
public:
    // Whether `image` is an image whose rows can be banded (32-bit pixels in memory).
    static bool CanBand(const DrawSurface& image);

    // Throws std::invalid_argument when the image cannot be banded or the rows are not inside it.
    PixelBand(const DrawSurface& image, int32_t top, int32_t bottom);

    // The band's first row in the image, and the image's height.
    int32_t Top() const { return top_; }
    int32_t ImageHeight() const { return imageHeight_; }

    // Makes the image's pixels ready to be written by bands (Cairo's pending work on it done),
    // and tells it afterwards that they were.
    static void BeginDrawing(const DrawSurface& image);
    static void EndDrawing(const DrawSurface& image);

private:
    int32_t top_;
    int32_t imageHeight_;
};
