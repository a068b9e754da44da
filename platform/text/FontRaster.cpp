// The font rasteriser on FreeType, with fontconfig mapping a family name to a font file.
#include "platform/text/FontRaster.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/Utf8.h"

namespace platform {
namespace {

// These closers let unique_ptr release FreeType and fontconfig objects on every exit path, the
// throws included. In RenderText the face is declared after the library, so the face is destroyed
// first, before the library that owns it.
struct LibraryCloser {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceCloser {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct PatternCloser {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using LibraryHandle = std::unique_ptr<FT_LibraryRec_, LibraryCloser>;
using FaceHandle = std::unique_ptr<FT_FaceRec_, FaceCloser>;
using PatternHandle = std::unique_ptr<FcPattern, PatternCloser>;

// The font file (and face index inside it) that fontconfig offers for the family in plain style.
struct FontFile {
    std::string path;
    int index = 0;
};

// Asks fontconfig for a regular, roman, scalable font of the family, filling in defaults by
// substitution. FcFontMatch returns the nearest match, so an unknown family still gets a file. It
// throws only when no match or no file name comes back.
FontFile MatchFamily(std::string_view family) {
    PatternHandle pattern(FcPatternCreate());
    if (!pattern) {
        throw FontRasterError("cannot look up a font: out of memory");
    }
    const std::string familyName(family);
    FcPatternAddString(pattern.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(familyName.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternHandle match(FcFontMatch(nullptr, pattern.get(), &result));
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
        throw FontRasterError("no font is installed for \"" + familyName + "\"");
    }
    // The file string points into the match pattern, so it is copied into a std::string before the
    // match is destroyed on return.
    FontFile found{reinterpret_cast<const char*>(file), 0};
    // If the match has no index, this lookup fails and the index keeps its initial 0.
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &found.index);
    return found;
}

// Rounds a 26.6 fixed-point value up to whole pixels: 64 gives 1, 65 gives (65 + 63) >> 6 = 2, and
// 0 gives 0.
int32_t CeilPixels(FT_Pos value26Dot6) {
    return static_cast<int32_t>((value26Dot6 + 63) >> 6);
}

// Loads the glyph of one character, hinted for monochrome output. Outlines are preferred to any
// bitmaps embedded in the font, so a scalable font draws the same shapes at every size.
bool LoadGlyph(FT_Face face, char32_t character, bool render) {
    // The render flags are added only on the drawing pass; the sizing pass needs just the advance.
    const FT_Int32 flags = FT_LOAD_TARGET_MONO | (render ? FT_LOAD_RENDER | FT_LOAD_MONOCHROME : 0);
    // Outlines are tried first. Only if that load fails, for example in a font that has bitmaps
    // alone, is a load that allows embedded bitmaps tried.
    if (FT_Load_Char(face, character, flags | FT_LOAD_NO_BITMAP) == 0) {
        return true;
    }
    return FT_Load_Char(face, character, flags) == 0;
}

// A negative pitch means rows are stored bottom-up, so row r is read at rows - 1 - r with stride
// -pitch. Mono rows hold 8 pixels a byte, high bit first: column 10 is byte 1, mask 0x20. Gray
// pixels count as set from 128. Any other mode draws nothing.
bool GlyphPixel(const FT_Bitmap& glyph, unsigned row, unsigned column) {
    const int pitch = glyph.pitch;
    const unsigned char* rowStart =
        pitch >= 0 ? glyph.buffer + static_cast<std::ptrdiff_t>(row) * pitch
                   : glyph.buffer + static_cast<std::ptrdiff_t>(glyph.rows - 1 - row) * -pitch;
    switch (glyph.pixel_mode) {
    case FT_PIXEL_MODE_MONO:
        return (rowStart[column / 8] & (0x80 >> (column % 8))) != 0;
    case FT_PIXEL_MODE_GRAY:
        return rowStart[column] >= 128;
    default:
        return false;
    }
}

} // namespace

RenderedText RenderText(std::string_view text, std::string_view fontFamily, int32_t pixelSize) {
    // The size is checked before any font lookup or library start.
    if (pixelSize < 1 || pixelSize > maxRasterPixelSize) {
        throw FontRasterError("a text " + std::to_string(pixelSize) +
                              " pixels high cannot be rendered (1 to " +
                              std::to_string(maxRasterPixelSize) + ")");
    }
    const FontFile fontFile = MatchFamily(fontFamily);

    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0) {
        throw FontRasterError("cannot start the font library");
    }
    LibraryHandle library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), fontFile.path.c_str(), fontFile.index, &rawFace) != 0) {
        throw FontRasterError("cannot read the font file " + fontFile.path);
    }
    FaceHandle face(rawFace);
    if (FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        throw FontRasterError("the font file " + fontFile.path + " has no size of " +
                              std::to_string(pixelSize) + " pixels");
    }

    RenderedText rendered;
    const FT_Size_Metrics& metrics = face->size->metrics;
    rendered.ascent = CeilPixels(metrics.ascender);
    rendered.descent = CeilPixels(-metrics.descender);
    // The rounded-up ascent and descent can together exceed the rounded height, so leading is
    // clamped at 0.
    rendered.leading =
        std::max<int32_t>(0, CeilPixels(metrics.height) - rendered.ascent - rendered.descent);

    const std::u32string characters = DecodeUtf8(text);
    // The advances are taken once, so the pen moves by exactly the widths the bitmap was sized by.
    std::vector<int64_t> advances(characters.size(), 0);
    int64_t advance = 0;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        // A character whose glyph fails to load keeps advance 0. Advances are rounded to the
        // nearest pixel: 640 in 26.6 units gives (640 + 32) >> 6 = 10.
        if (LoadGlyph(face.get(), characters[i], false)) {
            advances[i] = (face->glyph->advance.x + 32) >> 6;
            advance += advances[i];
        }
    }
    // The width is rounded up to 32 pixels: an advance of 70 gives 96. Empty text gives width 0
    // and an empty bitmap.
    const int64_t width = (advance + 31) / 32 * 32;
    const int64_t height = int64_t{rendered.ascent} + rendered.descent + rendered.leading;
    // The width and height are int64, and the limit is checked before the bits are allocated.
    if (width * height > maxRasterPixels) {
        throw FontRasterError("the text would need a bitmap of " + std::to_string(width) + " by " +
                              std::to_string(height) + " pixels, more than " +
                              std::to_string(maxRasterPixels) + " pixels");
    }

    BitMap& bitmap = rendered.bitmap;
    // This division is exact because the width is a multiple of 32: 96 pixels gives 12 bytes.
    bitmap.rowBytes = static_cast<int32_t>(width / 8);
    bitmap.bounds = Rect{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
    bitmap.bits.assign(static_cast<std::size_t>(width / 8 * height), 0);

    int64_t penX = 0;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const int64_t penStart = penX;
        // The pen moves before the load, so a glyph that fails to render still leaves the gap
        // counted when sizing.
        penX += advances[i];
        if (!LoadGlyph(face.get(), characters[i], true)) {
            continue;
        }
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& glyph = slot->bitmap;
        const int64_t left = penStart + slot->bitmap_left;
        // bitmap_top is the glyph's height above the baseline, and the baseline is row ascent:
        // with ascent 12 and bitmap_top 9, the glyph starts at row 3.
        const int64_t top = int64_t{rendered.ascent} - slot->bitmap_top;
        for (unsigned row = 0; row < glyph.rows; ++row) {
            const int64_t y = top + row;
            // Glyphs may overhang their advance or the font's metrics, so pixels outside the
            // bitmap are dropped.
            if (y < 0 || y >= height) {
                continue;
            }
            for (unsigned column = 0; column < glyph.width; ++column) {
                const int64_t x = left + column;
                if (x < 0 || x >= width || !GlyphPixel(glyph, row, column)) {
                    continue;
                }
                // Bits are ORed in high bit first, so overlapping glyphs merge. For x = 13, this
                // is byte y * rowBytes + 1, mask 0x04.
                bitmap.bits[static_cast<std::size_t>(y * bitmap.rowBytes + x / 8)] |=
                    static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    return rendered;
}

} // namespace platform
