// The direct pixel painter: composing many pixels at once gives each pixel exactly what composing
// it alone gives, and a shape measured once and painted from what was kept gives the very pixels
// of painting it afresh, also where the painted box cuts through it.
#include "platform/draw/PixelPainter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace {

TEST(PixelPainterTest, ComposingARunGivesEachPixelWhatComposingItAloneGives) {
    struct Case {
        const char* name;
        PaintColour colour;
        bool opaqueFormat;
    };
    const Case cases[] = {
        {"opaque colour", PaintColour::FromUnit(0.75, 0.12, 0.9, 1.0), false},
        {"translucent colour", PaintColour::FromUnit(0.2, 0.8, 0.4, 0.6), false},
        {"faint colour", PaintColour::FromUnit(1.0, 1.0, 1.0, 0.01), false},
        {"opaque colour, opaque format", PaintColour::FromUnit(0.3, 0.3, 0.9, 1.0), true},
        {"translucent colour, opaque format", PaintColour::FromUnit(0.9, 0.5, 0.1, 0.35), true},
    };
    std::mt19937 random(7);
    // Every coverage value, on pixels of every kind (translucent ones premultiplied), in runs of
    // every length up to a few blocks so that both the blocks and the tail are met.
    std::vector<uint32_t> pixels(256 + 11);
    std::vector<uint8_t> values(pixels.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t solid =
            0xFF000000U | (c.colour.red << 16) | (c.colour.green << 8) | c.colour.blue;
        for (size_t count = 1; count <= pixels.size(); count += count < 12 ? 1 : 37) {
            for (size_t i = 0; i < count; ++i) {
                const uint32_t alpha = random() % 4 == 0 ? 255 : random() % 256;
                uint32_t pixel = alpha << 24;
                for (int shift = 0; shift < 24; shift += 8) {
                    pixel |= (random() % (alpha + 1)) << shift;
                }
                pixels[i] = c.opaqueFormat ? (pixel & 0x00FFFFFFU) | (random() % 256) << 24 : pixel;
                // Runs of no and of full coverage as shapes have them, and every value between.
                values[i] = i % 9 < 2 ? 0 : i % 9 < 4 ? 255 : static_cast<uint8_t>(random());
            }
            values[0] = static_cast<uint8_t>(count % 256);
            std::vector<uint32_t> one = pixels;
            for (size_t i = 0; i < count; ++i) {
                if (values[i] != 0) {
                    one[i] = ComposeCovered(one[i], values[i], c.colour, c.colour.alpha == 255,
                                            solid, c.opaqueFormat);
                }
            }
            // With no room after the run, and with the rest of the row after it, which must come
            // back as it was: the values past the run still hold earlier runs' coverage, so
            // reading them would show.
            for (const size_t room : {count, pixels.size()}) {
                std::vector<uint32_t> run = pixels;
                ComposeValues(run.data(), values.data(), static_cast<int64_t>(count),
                              static_cast<int64_t>(room), c.colour, c.opaqueFormat);
                ASSERT_EQ(run, one) << "run of " << count << ", room " << room;
            }
        }
    }
}

// A ring with a disc beside it on the same rows: rows of each have long uncovered stretches (the
// ring's inside, the gap to the disc) and long wholly covered ones (the ring's band, the disc).
void RingAndDisc(double y, std::vector<LineRun>& runs) {
    LineRun outer;
    LineRun inner;
    const bool hasOuter = lineruns::Disc({40.3, 30.6}, 24.2, y, outer);
    const bool hasInner = hasOuter && lineruns::Disc({40.3, 30.6}, 12.7, y, inner);
    lineruns::Less(hasOuter, outer, hasInner, inner, runs);
    LineRun disc;
    if (lineruns::Disc({95.5, 28.25}, 10.4, y, disc)) {
        runs.push_back(disc);
    }
}

TEST(PixelPainterTest, AShapePaintedFromItsMeasureMatchesItPaintedAfresh) {
    constexpr int32_t kWidth = 120;
    constexpr int32_t kHeight = 64;
    struct Case {
        const char* name;
        PaintColour colour;
        bool opaqueFormat;
        // The painted box: all of the image, or one cutting through both shapes.
        int32_t left, top, right, bottom;
    };
    const Case cases[] = {
        {"opaque, whole image", PaintColour::FromUnit(0.8, 0.1, 0.1, 1.0), false, 0, 0, kWidth,
         kHeight},
        {"translucent, whole image", PaintColour::FromUnit(0.1, 0.3, 0.8, 0.55), false, 0, 0,
         kWidth, kHeight},
        {"opaque, cut box", PaintColour::FromUnit(0.8, 0.1, 0.1, 1.0), false, 23, 11, 101, 47},
        {"translucent, cut box, opaque format", PaintColour::FromUnit(0.1, 0.9, 0.2, 0.4), true, 30,
         5, 90, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both start from the same picture underneath, so that composing is seen.
        std::vector<uint32_t> under(static_cast<size_t>(kWidth) * kHeight);
        for (size_t i = 0; i < under.size(); ++i) {
            under[i] = 0xFF000000U | static_cast<uint32_t>(i * 2654435761U >> 8);
        }
        PixelTarget target{nullptr, kWidth, c.opaqueFormat, c.left, c.top, c.right, c.bottom};
        const GuardBox extent{14, 4, 108, 57};

        std::vector<uint32_t> fresh = under;
        target.pixels = fresh.data();
        PixelPainter painter;
        painter.Paint(target, extent, c.colour, RingAndDisc);

        // Measured in the whole pixels of the extent inside the box, as a cut shape is kept.
        const int32_t left = std::max(14, c.left);
        const int32_t top = std::max(4, c.top);
        const int32_t right = std::min(108, c.right);
        const int32_t bottom = std::min(57, c.bottom);
        CoverageMask mask;
        painter.Measure(left, top, right - left, bottom - top, RingAndDisc, mask);
        std::vector<uint32_t> kept = under;
        target.pixels = kept.data();
        PixelPainter::PaintMask(target, {mask.spans.data(), mask.spans.size(), mask.values.data()},
                                left, top, c.colour);

        EXPECT_EQ(kept, fresh);
        EXPECT_NE(fresh, under); // something was painted at all
        // Long stretches were left out of the kept values or kept without them.
        EXPECT_LT(mask.values.size(), static_cast<size_t>((right - left) * (bottom - top)) / 2);
    }
}

// A mask that tells which shape it is: one span whose row is the tag, and values that repeat it.
CoverageMask TaggedMask(int32_t tag) {
    CoverageMask mask;
    mask.spans.push_back({tag, 0, 3, 0});
    mask.values = {static_cast<uint8_t>(tag), static_cast<uint8_t>(tag), 7};
    return mask;
}

// The tag of the shape found for `key`, or -1 for none.
int32_t Shows(const CoverageCache& cache, const std::vector<double>& key) {
    const std::optional<CoverageView> view = cache.Find(key);
    if (!view) {
        return -1;
    }
    EXPECT_EQ(view->spanCount, 1U);
    EXPECT_EQ(view->values[0], static_cast<uint8_t>(view->spans[0].row));
    return view->spans[0].row;
}

// The cache tries the shape after the last one found before probing its table: whatever the
// order of asking, each key finds its own latest shape, and a key that only begins like a kept
// one, or a shape measured again, is never taken for it.
TEST(PixelPainterTest, TheCacheFindsEachShapeByItsWholeKeyInAnyOrder) {
    CoverageCache cache;
    std::vector<std::vector<double>> keys;
    for (int index = 0; index < 40; ++index) {
        std::vector<double> key{1.5, static_cast<double>(index)};
        key.resize(2 + static_cast<size_t>(index % 4), 0.25 * index);
        keys.push_back(key);
        cache.Keep(key, TaggedMask(index));
    }
    // Measured again: the new shape is kept after the rest, the old one stays in the store.
    cache.Keep(keys[5], TaggedMask(100));
    const std::vector<double> prefix(keys[7].begin(), keys[7].end() - 1);
    std::vector<double> longer = keys[8];
    longer.push_back(0);

    struct Case {
        const char* name;
        std::vector<size_t> order;
    };
    std::vector<size_t> kept(40);
    std::vector<size_t> reversed(40);
    std::vector<size_t> shuffled(40);
    for (size_t index = 0; index < 40; ++index) {
        kept[index] = index;
        reversed[index] = 39 - index;
        shuffled[index] = index * 17 % 40;
    }
    const Case cases[] = {{"in the order kept", kept},
                          {"in the order kept, again", kept},
                          {"in reverse", reversed},
                          {"in no order", shuffled}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const size_t index : c.order) {
            EXPECT_EQ(Shows(cache, keys[index]), index == 5 ? 100 : static_cast<int32_t>(index))
                << "key " << index;
        }
    }
    // Straight after the shape before the one measured again, and after a lookup that missed.
    EXPECT_EQ(Shows(cache, keys[4]), 4);
    EXPECT_EQ(Shows(cache, keys[5]), 100);
    EXPECT_EQ(Shows(cache, keys[6]), 6);
    EXPECT_EQ(Shows(cache, keys[6]), 6);
    EXPECT_EQ(Shows(cache, prefix), -1);
    EXPECT_EQ(Shows(cache, keys[7]), 7);
    EXPECT_EQ(Shows(cache, longer), -1);
    cache.Clear();
    EXPECT_EQ(Shows(cache, keys[0]), -1);
    cache.Keep(keys[1], TaggedMask(1));
    EXPECT_EQ(Shows(cache, keys[0]), -1);
    EXPECT_EQ(Shows(cache, keys[1]), 1);
}

} // namespace
