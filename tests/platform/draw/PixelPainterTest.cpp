// The direct pixel painter: composing many pixels at once gives each pixel exactly what composing
// it alone gives, and a shape measured once and painted from what was kept, or painted as it is
// measured, gives the very pixels of painting it afresh, also where the painted box cuts through
// it.
#include "platform/draw/PixelPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <tuple>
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
                // Among runs composed at once, with the values after it readable or not.
                for (const size_t readable : {count, values.size()}) {
                    std::vector<uint32_t> runs = pixels;
                    const CoverageRun many[] = {
                        {runs.data(), values.data(), static_cast<int64_t>(count),
                         static_cast<int64_t>(room), static_cast<int64_t>(readable)},
                        {runs.data(), values.data(), 0, static_cast<int64_t>(room), 0}};
                    ComposeRuns(many, c.colour, c.opaqueFormat);
                    ASSERT_EQ(runs, one)
                        << "runs of " << count << ", room " << room << ", readable " << readable;
                }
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
        // With only each span's own values readable, and with all of them (the values after a
        // span, another span's, must not be composed).
        for (const size_t readable : {size_t{0}, mask.values.size()}) {
            std::vector<uint32_t> kept = under;
            target.pixels = kept.data();
            PixelPainter::PaintMask(
                target, {mask.spans.data(), mask.spans.size(), mask.values.data(), readable}, left,
                top, c.colour);
            EXPECT_EQ(kept, fresh) << "readable " << readable;
        }
        EXPECT_NE(fresh, under); // something was painted at all
        // Long stretches were left out of the kept values or kept without them.
        EXPECT_LT(mask.values.size(), static_cast<size_t>((right - left) * (bottom - top)) / 2);

        // Painted as it is measured: the same pixels, and the same mask kept.
        CoverageMask measuredWhilePainting;
        std::vector<uint32_t> atOnce = under;
        target.pixels = atOnce.data();
        painter.MeasureAndPaint(target, c.colour, left, top, right - left, bottom - top,
                                RingAndDisc, measuredWhilePainting);
        EXPECT_EQ(atOnce, fresh);
        ASSERT_EQ(measuredWhilePainting.spans.size(), mask.spans.size());
        for (size_t n = 0; n < mask.spans.size(); ++n) {
            const CoverageMask::Span& span = mask.spans[n];
            const CoverageMask::Span& other = measuredWhilePainting.spans[n];
            EXPECT_EQ(std::tie(span.row, span.first, span.count, span.offset),
                      std::tie(other.row, other.first, other.count, other.offset));
        }
        EXPECT_EQ(measuredWhilePainting.values, mask.values);

        // Measured whole and painted as it is measured, the target's box cutting it: the pixels
        // inside the box.
        CoverageMask wholeMask;
        std::vector<uint32_t> wholeAtOnce = under;
        target.pixels = wholeAtOnce.data();
        painter.MeasureAndPaint(target, c.colour, 14, 4, 108 - 14, 57 - 4, RingAndDisc, wholeMask);
        EXPECT_EQ(wholeAtOnce, fresh);
    }
}

// A mask kept in the cache knows the box its spans lie in and that they come row after row: one
// painted wholly inside the painted box is painted without cutting its spans to it, and one cut
// across its rows passes over the rows outside. Wherever the box lies, at the mask's very edges,
// one pixel into it on any side or across its middle rows, the pixels are those of the mask
// painted knowing neither, every span cut to the painted box.
TEST(PixelPainterTest, AKeptMaskPaintsAsItsSpansCutToThePaintedBox) {
    constexpr int32_t kWidth = 120;
    constexpr int32_t kHeight = 64;
    // The ring and the disc, measured in the whole pixels of their extent.
    constexpr int32_t kLeft = 14;
    constexpr int32_t kTop = 4;
    constexpr int32_t kRight = 108;
    constexpr int32_t kBottom = 57;
    PixelPainter painter;
    CoverageMask mask;
    painter.Measure(kLeft, kTop, kRight - kLeft, kBottom - kTop, RingAndDisc, mask);
    CoverageCache cache;
    const CoverageView kept = cache.Keep(std::vector<double>{1, 0.25}, mask);
    int32_t width = 0;
    int32_t height = 0;
    for (const CoverageMask::Span& span : mask.spans) {
        width = std::max(width, span.first + span.count);
        height = std::max(height, span.row + 1);
    }
    EXPECT_EQ(kept.width, width);
    EXPECT_EQ(kept.height, height);
    EXPECT_TRUE(kept.rowsInOrder);
    CoverageView unknown = kept;
    unknown.width = -1;
    unknown.height = -1;
    unknown.rowsInOrder = false;

    struct Case {
        const char* name;
        int32_t left, top, right, bottom;
    };
    const int32_t right = kLeft + width;
    const int32_t bottom = kTop + height;
    const Case cases[] = {
        {"the whole image", 0, 0, kWidth, kHeight},
        {"the spans' own box", kLeft, kTop, right, bottom},
        {"cut on the left", kLeft + 1, kTop, right, bottom},
        {"cut at the top", kLeft, kTop + 1, right, bottom},
        {"cut on the right", kLeft, kTop, right - 1, bottom},
        {"cut at the bottom", kLeft, kTop, right, bottom - 1},
        {"a band across the middle rows", 0, kTop + 17, kWidth, kTop + 29},
        {"a band of one row", 0, kTop + 30, kWidth, kTop + 31},
    };
    const PaintColour colour = PaintColour::FromUnit(0.2, 0.7, 0.4, 0.6);
    std::vector<uint32_t> under(static_cast<size_t>(kWidth) * kHeight);
    for (size_t i = 0; i < under.size(); ++i) {
        under[i] = 0xFF000000U | static_cast<uint32_t>(i * 2654435761U >> 8);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelTarget target{nullptr, kWidth, false, c.left, c.top, c.right, c.bottom};
        std::vector<uint32_t> cut = under;
        target.pixels = cut.data();
        PixelPainter::PaintMask(target, unknown, kLeft, kTop, colour);
        std::vector<uint32_t> painted = under;
        target.pixels = painted.data();
        PixelPainter::PaintMask(target, kept, kLeft, kTop, colour);
        EXPECT_EQ(painted, cut);
        EXPECT_NE(painted, under);
    }
}

// A kept mask may read the bytes the cache keeps after its values (the next shape's key and
// spans) as the values past its last span: they must count as no coverage, in an opaque
// colour's painting as in a translucent one's.
TEST(PixelPainterTest, AKeptMaskIgnoresTheShapesKeptAfterIt) {
    constexpr int32_t kWidth = 120;
    constexpr int32_t kHeight = 64;
    PixelPainter painter;
    CoverageMask mask;
    painter.Measure(14, 4, 94, 53, RingAndDisc, mask);
    CoverageCache cache;
    const CoverageView kept = cache.Keep(std::vector<double>{1, 0.25}, mask);
    // A shape after it whose key, spans and values are all bytes other than 0.
    CoverageMask next;
    next.spans.push_back({0x41414141, 0x42424242, 0x43434343, 0});
    next.values.assign(16, 0xC8);
    cache.Keep(std::vector<double>{-1.5e300, -2.5e300}, next);
    const CoverageView view = *cache.Find(std::vector<double>{1, 0.25});
    ASSERT_EQ(view.values, kept.values);
    ASSERT_GT(view.readable, mask.values.size() + 8);
    std::vector<uint32_t> under(static_cast<size_t>(kWidth) * kHeight);
    for (size_t i = 0; i < under.size(); ++i) {
        under[i] = 0xFF000000U | static_cast<uint32_t>(i * 2654435761U >> 8);
    }
    for (const double alpha : {1.0, 0.6}) {
        SCOPED_TRACE(alpha);
        const PaintColour colour = PaintColour::FromUnit(0.2, 0.7, 0.4, alpha);
        std::vector<uint32_t> own = under;
        const PixelTarget ownTarget{own.data(), kWidth, false, 0, 0, kWidth, kHeight};
        PixelPainter::PaintMask(ownTarget,
                                {mask.spans.data(), mask.spans.size(), mask.values.data(), 0}, 14,
                                4, colour);
        std::vector<uint32_t> painted = under;
        const PixelTarget target{painted.data(), kWidth, false, 0, 0, kWidth, kHeight};
        PixelPainter::PaintMask(target, view, 14, 4, colour);
        EXPECT_EQ(painted, own);
    }
}

// A mask's spans are painted several pixels at a time, a short span or the last few pixels of a
// long one as a whole group where the pixels and values after it may be read: every pixel of a
// span inside the painted box gets what composing it alone gives, and none other changes, near
// the box's edges and the image's too, whatever the values after the span hold.
TEST(PixelPainterTest, PaintingAMaskComposesEachPixelOfItsSpansAlone) {
    constexpr int32_t kWidth = 48;
    constexpr int32_t kHeight = 5;
    struct Case {
        const char* name;
        PaintColour colour;
        bool opaqueFormat;
        // The painted box.
        int32_t left, top, right, bottom;
    };
    const Case cases[] = {
        {"opaque, box to the image's right edge", PaintColour::FromUnit(0.7, 0.2, 0.1, 1.0), false,
         0, 0, kWidth, kHeight},
        {"opaque, box short of the image's edges", PaintColour::FromUnit(0.7, 0.2, 0.1, 1.0), false,
         5, 1, 37, 4},
        {"translucent, box short of the edges", PaintColour::FromUnit(0.1, 0.6, 0.9, 0.45), false,
         3, 0, 40, kHeight},
        {"translucent, opaque format", PaintColour::FromUnit(0.5, 0.9, 0.3, 0.7), true, 0, 1,
         kWidth, 4},
    };
    std::mt19937 random(11);
    auto value = [&random] {
        // Uncovered pixels within a span, wholly covered ones and every value between.
        const uint32_t pick = random() % 8;
        return static_cast<uint8_t>(pick == 0 ? 0 : pick == 1 ? 255 : random() % 256);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelTarget box{nullptr, kWidth, c.opaqueFormat, c.left, c.top, c.right, c.bottom};
        const uint32_t solid =
            0xFF000000U | (c.colour.red << 16) | (c.colour.green << 8) | c.colour.blue;
        for (int32_t count = 1; count <= 19; ++count) {
            // Starting before the box, at it, inside it, ending at its right edge and past it.
            for (const int32_t first : {0, 2, c.left, c.left + 1, 17, c.right - count - 3,
                                        c.right - count, c.right - count + 2}) {
                if (first < 0 || first + count > kWidth) {
                    continue;
                }
                // Each span on a row of its own, two on rows the box may leave out; the values of
                // each lie after the last one's, and a few after the last span's.
                CoverageMask mask;
                for (const int32_t row : {0, 1, 2, 4}) {
                    const int32_t start = row == 2 ? kWidth - count : first;
                    mask.spans.push_back(
                        {row, start, count, static_cast<uint32_t>(mask.values.size())});
                    for (int32_t i = 0; i < count; ++i) {
                        mask.values.push_back(value());
                    }
                }
                mask.spans.push_back({3, first, count, CoverageMask::kWhole});
                for (int i = 0; i < 7; ++i) {
                    mask.values.push_back(static_cast<uint8_t>(1 + random() % 255));
                }
                std::vector<uint32_t> under(static_cast<size_t>(kWidth) * kHeight);
                for (uint32_t& pixel : under) {
                    const uint32_t alpha = random() % 3 == 0 ? 255 : random() % 256;
                    pixel = alpha << 24;
                    for (int shift = 0; shift < 24; shift += 8) {
                        pixel |= (random() % (alpha + 1)) << shift;
                    }
                }
                std::vector<uint32_t> expected = under;
                for (const CoverageMask::Span& span : mask.spans) {
                    if (span.row < c.top || span.row >= c.bottom) {
                        continue;
                    }
                    for (int32_t x = std::max(span.first, c.left);
                         x < std::min(span.first + span.count, c.right); ++x) {
                        const uint32_t covered =
                            span.offset == CoverageMask::kWhole
                                ? 255
                                : mask.values[span.offset + static_cast<size_t>(x - span.first)];
                        uint32_t& pixel = expected[static_cast<size_t>(span.row * kWidth + x)];
                        if (covered != 0) {
                            pixel = ComposeCovered(pixel, covered, c.colour, c.colour.alpha == 255,
                                                   solid, c.opaqueFormat);
                        }
                    }
                }
                for (const size_t readable : {size_t{0}, mask.values.size()}) {
                    std::vector<uint32_t> painted = under;
                    PixelTarget target = box;
                    target.pixels = painted.data();
                    PixelPainter::PaintMask(
                        target,
                        {mask.spans.data(), mask.spans.size(), mask.values.data(), readable}, 0, 0,
                        c.colour);
                    ASSERT_EQ(painted, expected)
                        << "spans of " << count << " from " << first << ", readable " << readable;
                }
            }
        }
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
int32_t Shows(CoverageCache& cache, const std::vector<double>& key) {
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

// Passes much like the last one are sped by the order the last one asked in, but what each key
// finds never depends on it: shapes asked for twice, left out, new, measured again, or asked for
// after the cache was emptied each find their own shape or none.
TEST(PixelPainterTest, EachPassFindsItsOwnShapesWhateverTheLastPassAsked) {
    std::vector<std::vector<double>> keys;
    for (int index = 0; index < 30; ++index) {
        keys.push_back({2.5, static_cast<double>(index), 0.125 * (index % 3)});
    }
    struct Pass {
        const char* name;
        std::vector<size_t> asked;
        bool emptiedBefore = false;
    };
    // Shapes 20 and up are kept only when a pass first asks for them.
    const Pass passes[] = {
        {"the first", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"the same again", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"with shapes asked twice", {0, 1, 2, 1, 3, 4, 4, 5, 6, 2, 7, 8, 9}},
        {"with shapes left out", {0, 4, 5, 9}},
        {"with new shapes between", {0, 20, 21, 4, 22, 5, 9, 23}},
        {"in reverse", {23, 9, 5, 22, 4, 21, 20, 0}},
        {"with one shape drawn in many places", {3, 3, 6, 3, 3, 7, 3, 8, 3, 3, 9}},
        {"the same less its first places", {6, 3, 3, 7, 3, 8, 3, 3, 9}},
        {"the same less places between", {3, 3, 6, 8, 3, 3, 9}},
        {"the shapes far behind first", {9, 3, 8, 3, 6, 3, 3}},
        {"after the cache was emptied", {0, 1, 24, 2}, true},
        {"the same after that", {0, 1, 24, 2}},
    };
    CoverageCache cache;
    std::vector<bool> kept(keys.size(), false);
    for (size_t index = 0; index < 10; ++index) {
        cache.Keep(keys[index], TaggedMask(static_cast<int32_t>(index)));
        kept[index] = true;
    }
    for (const Pass& pass : passes) {
        SCOPED_TRACE(pass.name);
        cache.BeginPass();
        if (pass.emptiedBefore) {
            cache.Clear();
            std::fill(kept.begin(), kept.end(), false);
        }
        for (const size_t index : pass.asked) {
            const auto tag = static_cast<int32_t>(index);
            if (!kept[index]) {
                EXPECT_EQ(Shows(cache, keys[index]), -1) << "key " << index;
                cache.Keep(keys[index], TaggedMask(tag));
                kept[index] = true;
            }
            EXPECT_EQ(Shows(cache, keys[index]), tag) << "key " << index;
        }
    }
    // A shape measured again in a pass is found as measured again in the next.
    cache.BeginPass();
    EXPECT_EQ(Shows(cache, keys[0]), 0);
    cache.Keep(keys[1], TaggedMask(101));
    EXPECT_EQ(Shows(cache, keys[24]), 24);
    cache.BeginPass();
    EXPECT_EQ(Shows(cache, keys[0]), 0);
    EXPECT_EQ(Shows(cache, keys[1]), 101);
    EXPECT_EQ(Shows(cache, keys[24]), 24);
}

// A mask of a mebibyte of values that tells which shape it is, as TaggedMask's does.
CoverageMask LargeTaggedMask(int32_t tag) {
    constexpr int32_t kValues = 1 << 20;
    CoverageMask mask;
    mask.spans.push_back({tag, 0, kValues, 0});
    mask.values.assign(kValues, static_cast<uint8_t>(tag));
    return mask;
}

// Past 48 MiB the cache makes room. Shapes this pass and the last one used are kept, the rest
// let go; when those alone would fill three quarters of the room, all are let go.
TEST(PixelPainterTest, TheCacheMakesRoomByLettingGoOfShapesNoLongerUsed) {
    auto key = [](char series, int index) {
        return std::vector<double>{static_cast<double>(series), static_cast<double>(index)};
    };
    // Series 'A' to 'D', with tags apart.
    auto tag = [](char series, int index) { return (series - 'A') * 40 + index; };
    CoverageCache cache;
    auto keep = [&](char series, int first, int last) {
        for (int index = first; index <= last; ++index) {
            cache.Keep(key(series, index), LargeTaggedMask(tag(series, index)));
        }
    };
    auto expectShown = [&](char series, int first, int last, bool kept) {
        for (int index = first; index <= last; ++index) {
            EXPECT_EQ(Shows(cache, key(series, index)), kept ? tag(series, index) : -1)
                << series << index;
        }
    };
    // 20 MiB, then 3 of them used again and 3 more kept: 23 MiB.
    keep('A', 0, 19);
    cache.BeginPass();
    expectShown('A', 0, 2, true);
    keep('B', 0, 2);
    // A pass that uses two shapes and keeps 28 more passes 48 MiB at the 26th, when the shapes
    // of the last pass and of this one take 31 MiB: more than half the room, and kept.
    cache.BeginPass();
    expectShown('B', 0, 0, true);
    expectShown('A', 1, 1, true);
    keep('C', 0, 27);
    expectShown('A', 3, 19, false);
    expectShown('A', 0, 2, true);
    expectShown('B', 0, 2, true);
    expectShown('C', 0, 27, true);
    // Asked for again in the order used, after the room was made.
    cache.BeginPass();
    expectShown('B', 0, 0, true);
    expectShown('A', 1, 1, true);
    expectShown('C', 0, 27, true);
    expectShown('A', 0, 2, true);
    expectShown('B', 0, 2, true);
    // That pass used 34 MiB: the next one, keeping more, lets every shape go when it passes
    // 48 MiB (at the fifteenth) and keeps on from there.
    cache.BeginPass();
    keep('D', 0, 15);
    expectShown('D', 14, 15, true);
    expectShown('D', 0, 0, false);
    expectShown('A', 0, 0, false);
    expectShown('C', 0, 0, false);
}

// With more room set (fewer threads sharing a picture), the shapes a pass keeps past 48 MiB stay;
// past the room set, room is made as before. The room shrinks with the threads, to the default.
TEST(PixelPainterTest, TheCacheKeepsShapesUpToTheRoomSet) {
    EXPECT_EQ(CoverageCache::RoomAmong(1), 4 * CoverageCache::kDefaultRoom);
    EXPECT_EQ(CoverageCache::RoomAmong(2), 2 * CoverageCache::kDefaultRoom);
    EXPECT_EQ(CoverageCache::RoomAmong(4), CoverageCache::kDefaultRoom);
    EXPECT_EQ(CoverageCache::RoomAmong(8), CoverageCache::kDefaultRoom);

    auto key = [](int index) { return std::vector<double>{static_cast<double>(index)}; };
    CoverageCache cache;
    cache.SetRoom(size_t{96} << 20);
    // 80 shapes of a mebibyte, each pass keeping 40 new ones: the first pass's are still kept
    // in the second, past 48 MiB; a third pass passes 96 MiB and lets go of those the second did
    // not use.
    for (int index = 0; index < 40; ++index) {
        cache.Keep(key(index), LargeTaggedMask(index));
    }
    cache.BeginPass();
    for (int index = 40; index < 80; ++index) {
        cache.Keep(key(index), LargeTaggedMask(index));
    }
    for (const int index : {0, 39, 40, 79}) {
        EXPECT_EQ(Shows(cache, key(index)), index) << index;
    }
    EXPECT_EQ(Shows(cache, key(1)), 1);
    cache.BeginPass();
    for (int index = 80; index < 100; ++index) {
        cache.Keep(key(index), LargeTaggedMask(index));
    }
    EXPECT_EQ(Shows(cache, key(2)), -1);
    EXPECT_EQ(Shows(cache, key(1)), 1);
    EXPECT_EQ(Shows(cache, key(99)), 99);
}

// A part of a shape is found by its own key or by the whole shape's; asked for again in the next
// pass, the same answers come, also where the last pass found the other one.
TEST(PixelPainterTest, TheCacheFindsEitherOfTwoKeysAndSaysWhich) {
    const std::vector<double> part{-1, 3, 4, 0.5};
    const std::vector<double> whole{1, 3, 4};
    const std::vector<double> other{1, 7, 7};
    struct Case {
        const char* name;
        bool keepPart;
        bool keepWhole;
        int32_t shows; // the tag found, or -1
        bool isOther;
    };
    const Case cases[] = {
        {"the part kept", true, false, 1, false},
        {"the whole kept", false, true, 2, true},
        {"neither kept", false, false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoverageCache cache;
        cache.Keep(other, TaggedMask(3));
        if (c.keepPart) {
            cache.Keep(part, TaggedMask(1));
        }
        if (c.keepWhole) {
            cache.Keep(whole, TaggedMask(2));
        }
        for (int pass = 0; pass < 3; ++pass) {
            cache.BeginPass();
            EXPECT_EQ(Shows(cache, other), 3);
            const std::optional<CoverageCache::Found> found = cache.FindEither(part, whole);
            ASSERT_EQ(found.has_value(), c.shows >= 0) << "pass " << pass;
            if (found) {
                EXPECT_EQ(found->view.spans[0].row, c.shows) << "pass " << pass;
                EXPECT_EQ(found->isOther, c.isOther) << "pass " << pass;
            }
            // With no other key it is a plain lookup.
            const std::optional<CoverageCache::Found> alone = cache.FindEither(part, {});
            EXPECT_EQ(alone.has_value(), c.keepPart) << "pass " << pass;
        }
    }
}

#if defined(__SSE2__)
// Measures `shape` one line at a time, as a shape that gives only the runs of single lines is
// measured.
template <typename Shape>
CoverageMask MeasuredLineByLine(PixelPainter& painter, Shape& shape, const GuardBox& box) {
    CoverageMask mask;
    painter.Measure(
        static_cast<int32_t>(box.minX), static_cast<int32_t>(box.minY),
        static_cast<int32_t>(box.maxX - box.minX), static_cast<int32_t>(box.maxY - box.minY),
        [&shape](double y, std::vector<LineRun>& runs) { shape(y, runs); }, mask);
    return mask;
}

// Measures `shape` a pixel row at a time, through its own runs of a row's lines.
template <typename Shape>
CoverageMask MeasuredByRows(PixelPainter& painter, Shape& shape, const GuardBox& box) {
    static_assert(RowRunSource<Shape>);
    CoverageMask mask;
    painter.Measure(static_cast<int32_t>(box.minX), static_cast<int32_t>(box.minY),
                    static_cast<int32_t>(box.maxX - box.minX),
                    static_cast<int32_t>(box.maxY - box.minY), shape, mask);
    return mask;
}

void ExpectSameCoverage(const CoverageMask& byRows, const CoverageMask& byLines) {
    ASSERT_EQ(byRows.spans.size(), byLines.spans.size());
    for (size_t n = 0; n < byRows.spans.size(); ++n) {
        const CoverageMask::Span& span = byRows.spans[n];
        const CoverageMask::Span& other = byLines.spans[n];
        ASSERT_EQ(std::tie(span.row, span.first, span.count, span.offset),
                  std::tie(other.row, other.first, other.count, other.offset))
            << "span " << n;
    }
    EXPECT_EQ(byRows.values, byLines.values);
}

// The whole pixels `extent` reaches, cut to `cut` when given.
GuardBox PixelsOf(const GuardBox& extent, const std::optional<GuardBox>& cut = std::nullopt) {
    GuardBox box{std::floor(extent.minX), std::floor(extent.minY), std::ceil(extent.maxX),
                 std::ceil(extent.maxY)};
    if (cut) {
        box = box.Intersection(*cut);
    }
    return box;
}

// Measures paths, rings and box outlines by rows and line by line, expecting the same coverage.
void ExpectRowsMeasuredAsLines() {
    // On the line at height 20 + 7.5 / 15, on a step of 1/256 pixel, and halfway between two
    // steps (where rounding to a step decides).
    const double onLine = 20 + 7.5 / 15;
    const double onStep = 30 + 77.0 / 256;
    const double halfStep = 30 + 77.5 / 256;
    struct PathCase {
        const char* name;
        double radius;
        std::vector<DorevoPoint> points;
        bool closed;
        std::optional<GuardBox> cut;
    };
    const PathCase paths[] = {
        {"thin diagonal side", 0.42, {{10.3, 12.7}, {31.9, 40.2}}, false, {}},
        {"thin level side", 0.4, {{5.25, 20.6}, {60.1, 20.6}}, false, {}},
        {"thin upright side", 0.45, {{17.6, 3.3}, {17.6, 44.9}}, false, {}},
        {"side across 250 pixels", 0.45, {{2.3, 20.6}, {254.2, 26.1}}, false, {}},
        {"level side across 300 pixels", 0.45, {{2.3, 20.6}, {301.2, 20.6}}, false, {}},
        {"sides 280 pixels apart",
         0.5,
         {{3.1, 10.2}, {6.4, 30.9}, {282.7, 30.4}, {285.2, 10.6}},
         false,
         {}},
        {"nearly level side", 0.5, {{5.1, 20.2}, {70.3, 20.2000000001}}, false, {}},
        {"nearly upright side", 0.5, {{17.2, 3.1}, {17.2000000001, 40.8}}, false, {}},
        {"dot", 1.3, {{22.4, 18.9}, {22.4, 18.9}}, false, {}},
        {"side ending on a line", 0.5, {{12.0, onLine}, {40.0, onLine + 6}}, false, {}},
        {"side beginning on a step", 0.75, {{onStep, 10.5}, {onStep + 3, 31.0}}, false, {}},
        {"edges halfway between steps",
         0.5,
         {{halfStep + 0.5, 10.2}, {halfStep + 0.5, 30.7}},
         false,
         {}},
        {"zigzag with sharp corners",
         0.42,
         {{10.1, 10.2}, {13.7, 14.9}, {10.4, 19.3}, {14.2, 23.8}, {10.0, 28.1}, {13.9, 32.6}},
         false,
         {}},
        {"level zigzag, many sides on a row",
         0.46,
         {{5.3, 20.1},
          {9.8, 21.4},
          {14.1, 20.2},
          {18.7, 21.6},
          {23.3, 20.0},
          {27.9, 21.5},
          {32.2, 20.3}},
         false,
         {}},
        {"closed outline, wide pen",
         2.5,
         {{15.5, 10.25}, {45.75, 12.5}, {40.1, 38.9}, {12.2, 33.3}},
         true,
         {}},
        {"sides crossing each other",
         0.8,
         {{10.2, 10.4}, {40.7, 35.1}, {40.3, 10.9}, {9.6, 34.8}},
         false,
         {}},
        {"cut by the box",
         0.6,
         {{4.3, 6.6}, {50.2, 30.1}, {8.8, 44.4}},
         false,
         GuardBox{12, 9, 41, 37}},
    };
    PixelPainter painter;
    CapsuleUnion band;
    for (const PathCase& c : paths) {
        SCOPED_TRACE(c.name);
        band.Begin(c.radius);
        const GuardBox everywhere{-1e6, -1e6, 1e6, 1e6};
        for (size_t i = 1; i < c.points.size(); ++i) {
            band.AddSide(c.points[i - 1], c.points[i], everywhere);
        }
        if (c.closed) {
            band.AddSide(c.points.back(), c.points.front(), everywhere);
        }
        const GuardBox box = PixelsOf(band.Extent(), c.cut);
        band.Sort();
        const CoverageMask byLines = MeasuredLineByLine(painter, band, box);
        band.Sort();
        const CoverageMask byRows = MeasuredByRows(painter, band, box);
        EXPECT_FALSE(byLines.spans.empty());
        ExpectSameCoverage(byRows, byLines);
    }

    struct RingCase {
        const char* name;
        DorevoPoint centre;
        double outer;
        double inner;
        std::optional<GuardBox> cut;
    };
    const RingCase rings[] = {
        {"thin ring", {20.37, 18.81}, 6.2, 5.4, {}},
        {"wide ring", {30.5, 30.5}, 12.25, 3.75, {}},
        {"disc (no inner circle)", {12.1, 9.9}, 4.4, 0, {}},
        {"inner circle below zero", {12.6, 9.2}, 0.7, -0.3, {}},
        {"tiny inner circle", {15.3, onLine}, 3.1, 1e-9, {}},
        {"centre on a line and on a step", {onStep, onLine}, 5.0, 2.5, {}},
        // On the lines 1.5 from the centre both circles end exactly halfway between steps.
        {"ends halfway between steps",
         {halfStep - 20, onLine + 1.5},
         2.5,
         1.5 * std::sqrt(2.0),
         {}},
        {"cut by the box", {25.2, 25.7}, 14.6, 9.1, GuardBox{18, 13, 44, 33}},
    };
    for (const RingCase& c : rings) {
        SCOPED_TRACE(c.name);
        RingRuns ring(c.centre, c.outer, c.inner);
        const GuardBox extent{c.centre.x - c.outer, c.centre.y - c.outer, c.centre.x + c.outer,
                              c.centre.y + c.outer};
        const GuardBox box = PixelsOf(extent, c.cut);
        const CoverageMask byLines = MeasuredLineByLine(painter, ring, box);
        const CoverageMask byRows = MeasuredByRows(painter, ring, box);
        EXPECT_FALSE(byLines.spans.empty());
        ExpectSameCoverage(byRows, byLines);
    }

    struct BoxCase {
        const char* name;
        GuardBox box;
        double half;
        std::optional<GuardBox> cut;
    };
    const BoxCase boxes[] = {
        {"pad outline", {10.3, 12.6, 24.8, 20.1}, 0.45, {}},
        {"wide pen", {8.5, 9.25, 30.75, 27.5}, 3.2, {}},
        {"narrower than the pen", {12.2, 5.3, 13.1, 30.7}, 1.5, {}},
        {"no pen", {11.4, 7.7, 19.6, 15.2}, 0, {}},
        {"edges on lines and steps", {onStep, onLine, onStep + 9, onLine + 4}, 0.5, {}},
        // The pen's end just touches the line at 20.5, and the edges fall halfway between steps.
        {"pen's end on a line",
         {halfStep - 19.5, onLine + 0.5, halfStep - 9.5, onLine + 6},
         0.5,
         {}},
        {"cut by the box", {6.6, 4.4, 40.2, 33.9}, 1.1, GuardBox{3, 6, 25, 20}},
    };
    for (const BoxCase& c : boxes) {
        SCOPED_TRACE(c.name);
        BoxOutlineRuns outline(c.box, c.half);
        const GuardBox box = PixelsOf(c.box.Expanded(c.half), c.cut);
        const CoverageMask byLines = MeasuredLineByLine(painter, outline, box);
        const CoverageMask byRows = MeasuredByRows(painter, outline, box);
        EXPECT_FALSE(byLines.spans.empty());
        ExpectSameCoverage(byRows, byLines);
    }

    // Many more, placed at random within a pixel: a run that ends a rounding away from a
    // fixed-point step shows any difference in how its end is worked out.
    std::mt19937 random(89);
    std::uniform_real_distribution<double> place(4, 40);
    std::uniform_real_distribution<double> step(-6, 6);
    const double radii[] = {0.3, 0.42, 0.5, 0.9, 2.25};
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        band.Begin(radii[round % 5]);
        DorevoPoint at{place(random), place(random)};
        const int sides = 1 + round % 7;
        for (int side = 0; side < sides; ++side) {
            const DorevoPoint next{at.x + step(random), at.y + step(random)};
            band.AddSide(at, next, GuardBox{-1e6, -1e6, 1e6, 1e6});
            at = next;
        }
        const GuardBox box = PixelsOf(band.Extent());
        band.Sort();
        const CoverageMask byLines = MeasuredLineByLine(painter, band, box);
        band.Sort();
        ExpectSameCoverage(MeasuredByRows(painter, band, box), byLines);

        const DorevoPoint centre{place(random), place(random)};
        const double outer = 0.5 + std::abs(step(random) * step(random)) / 4;
        RingRuns ring(centre, outer, outer - radii[round % 5] * 2);
        const GuardBox ringBox = PixelsOf(
            GuardBox{centre.x - outer, centre.y - outer, centre.x + outer, centre.y + outer});
        ExpectSameCoverage(MeasuredByRows(painter, ring, ringBox),
                           MeasuredLineByLine(painter, ring, ringBox));

        const GuardBox padBox{centre.x, centre.y, centre.x + outer * 3, centre.y + outer * 2};
        BoxOutlineRuns outline(padBox, radii[round % 5]);
        const GuardBox outlineBox = PixelsOf(padBox.Expanded(radii[round % 5]));
        ExpectSameCoverage(MeasuredByRows(painter, outline, outlineBox),
                           MeasuredLineByLine(painter, outline, outlineBox));
    }
}

// A round pen's band along a polyline, a ring and a box's outline are measured a pixel row at a
// time, each line's runs taken to Cairo's fixed point before they are united: every pixel must
// get the very value that uniting the runs of each line first gives, also where ends, corners and
// crossing sides overlap on a line, where a run ends on a fixed-point step or a side on a line,
// and where the measured box cuts the shape.
TEST(PixelPainterTest, MeasuringByRowsGivesWhatMeasuringLineByLineGives) {
    // Four lines at a time where the processor allows, and two at a time.
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "wide lanes" : "narrow lanes");
        AllowWideLanes(wide);
        ExpectRowsMeasuredAsLines();
    }
    AllowWideLanes(true);
}

// Runs of the lines of each row made up at random, up to two or three apart on a line (an even
// or odd number of runs to the row), some of them empty, now and then all within a narrow stretch
// of the row, and now and then one line's run alone reaching far from the rest.
struct RandomRowRuns {
    static constexpr bool kRunsApart = true;
    int32_t width = 0;
    uint32_t seed = 0;

    size_t RowRuns(int32_t y, double, double, std::vector<FixedRun>& runs) const {
        std::mt19937 random(seed + static_cast<uint32_t>(y));
        const size_t perLine = 2 + static_cast<size_t>(y % 2);
        const int32_t span = width * 256;
        const bool narrow = y % 3 == 0;
        const int32_t stretchFrom = narrow ? static_cast<int32_t>(random() % span) : 0;
        const int32_t stretch =
            narrow ? std::min<int32_t>(span - stretchFrom, 20 * 256) : span - stretchFrom;
        runs.assign(perLine * kSubRows, FixedRun{span, 0});
        for (size_t line = 0; line < kSubRows; ++line) {
            std::array<int32_t, 6> ends{};
            const size_t count = 1 + random() % perLine;
            for (size_t n = 0; n < 2 * count; ++n) {
                ends[n] = stretchFrom + static_cast<int32_t>(random() % (stretch + 1));
            }
            std::sort(ends.begin(), ends.begin() + static_cast<ptrdiff_t>(2 * count));
            for (size_t n = 0; n < count; ++n) {
                const bool empty = random() % 5 == 0;
                runs[line * perLine + n] = empty ? FixedRun{ends[2 * n + 1], ends[2 * n]}
                                                 : FixedRun{ends[2 * n], ends[2 * n + 1]};
            }
        }
        if (y % 4 == 1) {
            // On a line of its own, half the time the row's last, as the row's last run.
            const size_t line = y / 4 % 2 == 0 ? kSubRows - 1 : random() % kSubRows;
            for (size_t n = 0; n + 1 < perLine; ++n) {
                runs[line * perLine + n] = {span, 0};
            }
            runs[line * perLine + perLine - 1] = {std::max(0, span - 300), span};
        }
        return perLine;
    }
};

// A row's coverage taken from its lines' runs at once, where the processor allows, gives the
// values that adding run after run gives: rows of up to 8, 16 and 32 pixels, wider rows whose
// runs lie within two groups of sixteen pixels or reach further, and rows too wide to be taken at
// once.
TEST(PixelPainterTest, ARowIsCoveredAlikeInEveryLaneWidth) {
    PixelPainter painter;
    for (const int32_t width : {1, 5, 8, 9, 13, 16, 17, 31, 32, 33, 47, 64, 100, 240, 300}) {
        SCOPED_TRACE(width);
        RandomRowRuns shape{width, static_cast<uint32_t>(width) * 7919U};
        const auto measured = [&](bool wide) {
            AllowWideLanes(wide);
            return MeasuredByRows(painter, shape, GuardBox{0, 0, double(width), 60});
        };
        const CoverageMask byRuns = measured(false);
        EXPECT_FALSE(byRuns.spans.empty());
        ExpectSameCoverage(measured(true), byRuns);
    }
    AllowWideLanes(true);
}

// A path's band made only when it is measured is measured a row at a time as the band itself is,
// made once, and not at all for a shape never measured.
TEST(PixelPainterTest, ABandMadeWhenAskedIsMadeOnceAndMeasuredByRows) {
    const DorevoPoint points[] = {{10.3, 12.7}, {31.9, 20.2}, {14.6, 33.1}};
    const auto fill = [&points](CapsuleUnion& band) {
        band.Begin(0.46);
        for (size_t i = 1; i < std::size(points); ++i) {
            band.AddSide(points[i - 1], points[i], GuardBox{-1e6, -1e6, 1e6, 1e6});
        }
        band.Sort();
    };
    CapsuleUnion band;
    fill(band);
    const GuardBox box = PixelsOf(band.Extent());
    PixelPainter painter;
    const CoverageMask byRows = MeasuredByRows(painter, band, box);

    CapsuleUnion later;
    int made = 0;
    auto madeWhenAsked = MadeWhenAsked(later, [&](CapsuleUnion& united) {
        ++made;
        fill(united);
    });
    static_assert(RowRunSource<decltype(madeWhenAsked)>);
    EXPECT_EQ(made, 0);
    ExpectSameCoverage(MeasuredByRows(painter, madeWhenAsked, box), byRows);
    EXPECT_EQ(made, 1);
}

#endif

} // namespace
