// The font rasteriser: a line of text rendered in a named system font into a one-bit bitmap. The
// font library stays behind this header; callers see only the bitmap and the font's metrics.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/PixelTypes.h"

namespace platform {

// A rendered line of text. The bitmap's bounds are (0, 0) to (width, ascent + descent + leading);
// its width is the sum of the characters' advances rounded up to a multiple of 32 pixels. The
// baseline is row `ascent`, and the first character starts at column 0.
struct RenderedText {
    BitMap bitmap;
    int32_t ascent = 0;  // pixels above the baseline, the font's ascent rounded up
    int32_t descent = 0; // pixels below it, the font's descent rounded up
    int32_t leading = 0; // the font's line height minus ascent and descent, never below 0
};

// Thrown by RenderText when the text cannot be rendered: a size or a bitmap out of bounds, no
// font at all, a font file the library refuses. what() says which.
class FontRasterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The largest pixel size RenderText accepts.
inline constexpr int32_t maxRasterPixelSize = 16384;
// The most pixels a rendered bitmap may hold (width times height), 32 million: a text that would
// need more is refused before anything is allocated.
inline constexpr int64_t maxRasterPixels = int64_t{1} << 25;

// Renders UTF-8 text (a malformed byte stands for U+FFFD) in the font family of that name at a
// pixel size (the font's em, 1 to maxRasterPixelSize), plain style, monochrome, without kerning.
// An unknown family gets the nearest match the system's font configuration offers. Each glyph's
// pixels depend on the font file alone (no desktop rendering settings), so a text renders the
// same on every machine with the same font file. Throws FontRasterError.
RenderedText RenderText(std::string_view text, std::string_view fontFamily, int32_t pixelSize);

} // namespace platform
