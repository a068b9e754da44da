// The font rasteriser, on Liberation Sans (installed with the project's packages).
#include "platform/text/FontRaster.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

using platform::FontRasterError;
using platform::RenderText;

namespace {

bool Pixel(const BitMap& bitmap, int x, int y) {
    return (bitmap.bits[static_cast<size_t>(y * bitmap.rowBytes + x / 8)] & (0x80 >> (x % 8))) != 0;
}

int SetPixels(const BitMap& bitmap) {
    int count = 0;
    for (int y = 0; y < bitmap.bounds.bottom; ++y) {
        for (int x = 0; x < bitmap.bounds.right; ++x) {
            count += Pixel(bitmap, x, y) ? 1 : 0;
        }
    }
    return count;
}

// The family of the face fontconfig offers for `family` in plain style.
std::string MatchedFamily(const std::string& family) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* name = nullptr;
    std::string found;
    if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch) {
        found = reinterpret_cast<const char*>(name);
    }
    if (match != nullptr) {
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}

} // namespace

TEST(FontRasterTest, BitmapShapeFollowsTheFontMetrics) {
    struct Case {
        const char* name;
        const char* text;
        int pixelSize;
    };
    const Case cases[] = {
        {"short word", "Tavrin", 20},
        {"one letter", "I", 40},
        {"long text past one 32-pixel word", "Printed circuit boards 0123456789", 14},
        {"blank only", " ", 30},
        {"empty", "", 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rendered = RenderText(c.text, "Liberation Sans", c.pixelSize);
        const BitMap& bitmap = rendered.bitmap;
        EXPECT_EQ(bitmap.bounds.left, 0);
        EXPECT_EQ(bitmap.bounds.top, 0);
        EXPECT_EQ(bitmap.bounds.right % 32, 0);
        EXPECT_EQ(bitmap.rowBytes * 8, bitmap.bounds.right);
        EXPECT_EQ(bitmap.bounds.bottom, rendered.ascent + rendered.descent + rendered.leading);
        EXPECT_EQ(bitmap.bits.size(), static_cast<size_t>(bitmap.rowBytes * bitmap.bounds.bottom));
        // The font's ascent and descent are near 0.9 and 0.21 of the em.
        EXPECT_NEAR(rendered.ascent, c.pixelSize * 0.905, 1.5);
        EXPECT_NEAR(rendered.descent, c.pixelSize * 0.212, 1.5);
        EXPECT_GE(rendered.leading, 0);
        if (std::string(c.text).find_first_not_of(' ') == std::string::npos) {
            EXPECT_EQ(SetPixels(bitmap), 0);
        } else {
            EXPECT_GT(SetPixels(bitmap), 0);
        }
    }
    EXPECT_EQ(RenderText("", "Liberation Sans", 25).bitmap.bounds.right, 0);
    // A blank still advances: it makes a bitmap one 32-pixel word wide.
    EXPECT_EQ(RenderText(" ", "Liberation Sans", 30).bitmap.bounds.right, 32);
}

TEST(FontRasterTest, AnIRendersAsOneUprightBarFromItsLeftEdge) {
    const auto rendered = RenderText("I", "Liberation Sans", 40);
    const BitMap& bitmap = rendered.bitmap;
    // Every row that has pixels has the same run of columns, standing on the baseline.
    std::set<std::pair<int, int>> runs;
    int firstRow = -1;
    int lastRow = -1;
    for (int y = 0; y < bitmap.bounds.bottom; ++y) {
        int left = -1;
        int right = -1;
        for (int x = 0; x < bitmap.bounds.right; ++x) {
            if (Pixel(bitmap, x, y)) {
                if (left < 0) {
                    left = x;
                }
                EXPECT_TRUE(right < 0 || right == x - 1) << "a gap in row " << y;
                right = x;
            }
        }
        if (left >= 0) {
            runs.insert({left, right});
            firstRow = firstRow < 0 ? y : firstRow;
            lastRow = y;
        }
    }
    ASSERT_EQ(runs.size(), 1u);
    const auto [left, right] = *runs.begin();
    // The stem of a 40-pixel I is about 4 pixels wide and starts a few pixels right of the pen;
    // its pixels sit in the first byte, leftmost pixel in the high bit.
    EXPECT_GE(left, 1);
    EXPECT_LE(right, 7);
    EXPECT_GE(right - left + 1, 3);
    EXPECT_NE(bitmap.bits[static_cast<size_t>(lastRow * bitmap.rowBytes)] & (0x80 >> left), 0);
    EXPECT_EQ(lastRow, rendered.ascent - 1);
    EXPECT_NEAR(rendered.ascent - firstRow, 29, 1.5); // cap height about 0.73 em
}

TEST(FontRasterTest, RendersTheSameBitsEveryTime) {
    const auto first = RenderText("Tavrin PCB 25", "Liberation Sans", 33);
    for (int run = 0; run < 3; ++run) {
        const auto again = RenderText("Tavrin PCB 25", "Liberation Sans", 33);
        EXPECT_EQ(again.bitmap.bits, first.bitmap.bits);
        EXPECT_EQ(again.bitmap.bounds, first.bitmap.bounds);
        EXPECT_EQ(again.ascent, first.ascent);
    }
}

TEST(FontRasterTest, FamilyNamesResolveThroughTheFontConfiguration) {
    // Helvetica is not installed as such: fontconfig offers a face that stands in for it
    // (Liberation Sans with the project's packages alone, another where other fonts are
    // installed), and the name draws that face.
    const std::string standIn = MatchedFamily("Helvetica");
    ASSERT_NE(standIn, "Helvetica");
    EXPECT_EQ(RenderText("Ab", "Helvetica", 24).bitmap.bits,
              RenderText("Ab", standIn, 24).bitmap.bits);
    // An unknown family still gets the nearest installed font.
    const auto unknown = RenderText("Ab", "No Such Family 0815", 24);
    EXPECT_GT(SetPixels(unknown.bitmap), 0);
}

TEST(FontRasterTest, UnicodeTextAndMalformedBytesRenderOneGlyphPerCharacter) {
    // "é" is two bytes but one character: as wide as the one-byte "e" with an accent.
    const auto accented = RenderText("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "Liberation Sans", 64);
    const auto plain = RenderText("eeee", "Liberation Sans", 64);
    EXPECT_EQ(accented.bitmap.bounds.right, plain.bitmap.bounds.right);
    EXPECT_GT(SetPixels(accented.bitmap), SetPixels(plain.bitmap));
    // A stray byte is one replacement character, not a failure.
    EXPECT_GT(RenderText("a\xFF", "Liberation Sans", 20).bitmap.bounds.right, 0);
}

TEST(FontRasterTest, RefusesSizesAndBitmapsOutOfBounds) {
    struct Case {
        const char* name;
        std::string text;
        int pixelSize;
    };
    const Case cases[] = {
        {"zero pixels", "A", 0},
        {"negative size", "A", -12},
        {"above the largest size", "A", platform::maxRasterPixelSize + 1},
        {"a bitmap above the pixel bound", std::string(20000, 'W'), 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(RenderText(c.text, "Liberation Sans", c.pixelSize), FontRasterError);
    }
    EXPECT_NO_THROW(RenderText("A", "Liberation Sans", 1));
}
