// An image in memory that the drawing layer paints on: a window's backing store, an overlay, an
// off-screen image in tests.
#pragma once

#include "platform/core/PixelTypes.h"
#include "platform/draw/DrawSurface.h"

#include <cstdint>
#include <filesystem>
#include <vector>

// An ARGB image of Width() x Height() pixels, 8 bits a channel, made transparent. Pixels are
// given as 0xAARRGGBB with straight (not premultiplied) alpha. Owns its pixels; ports and contexts
// drawing on it must not outlive it.
class PixelImage final : public DrawSurface {
public:
    // Throws std::invalid_argument for a side outside 0 to kMaxSide.
    PixelImage(int32_t width, int32_t height);

    // A new size; the contents become transparent. Ports on the image keep working.
    void Resize(int32_t width, int32_t height);

    // Throw std::out_of_range outside the image.
    uint32_t GetPixel(int32_t x, int32_t y) const;
    void SetPixel(int32_t x, int32_t y, uint32_t argb);

    void Fill(uint32_t argb);

    // Moves the pixels inside `area` by (dh, dv), within the area: what lay at (x, y) is found at
    // (x + dh, y + dv). The pixels the move uncovers keep what they held. The area is cut to the
    // image; a move as large as the area changes nothing.
    void MovePixels(const Rect& area, int32_t dh, int32_t dv);

    // Every pixel, row by row, as stored (premultiplied); for comparing two states exactly.
    std::vector<uint32_t> Snapshot() const;

    // Composites `source` over this image with its top-left at (x, y): how an overlay is shown over
    // a backing store.
    void DrawImage(const PixelImage& source, int32_t x, int32_t y);

    // The image as a PNG file's bytes; throws std::runtime_error when encoding fails.
    std::vector<unsigned char> EncodePNG() const;
    // Replaces the image, size and pixels, with the PNG file at `path`; throws std::runtime_error
    // naming the file when it cannot be read.
    void ReadPNG(const std::filesystem::path& path);

private:
    void CheckInside(int32_t x, int32_t y) const;
};

// The opaque colour of 8-bit channels, as a pixel value.
constexpr uint32_t OpaquePixel(uint8_t red, uint8_t green, uint8_t blue) {
    return 0xFF000000u | (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue;
}
