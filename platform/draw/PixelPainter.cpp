// Direct painting of antialiased shapes into image pixels.
#include "platform/draw/PixelPainter.h"

#include "platform/draw/ThreadCache.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TAVRIN_COMPOSE_EIGHTS 1
#endif

namespace {

// A colour component as Cairo hands it to pixman (16 bits, rounded), reduced to 8 bits.
uint32_t CairoChannel(double premultiplied) {
    return static_cast<uint32_t>(premultiplied * 65535.0 + 0.5) >> 8;
}

// Asks for the cache line holding `pixel` ahead of its use. (GCC drops its prefetch built-in
// from the painting loop, so on x86 the instruction is written out.)
inline void Prefetch(const uint32_t* pixel) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*pixel));
#else
    __builtin_prefetch(pixel);
#endif
}

#if defined(TAVRIN_COMPOSE_EIGHTS)
// Composing eight pixels at a time where the processor has AVX2: each 128-bit half of a register
// is worked as ComposeValues works four pixels (see there), so that every pixel gets what it gets
// there.

// Composes groups of eight pixels under one colour, with what the colour decides worked out once.
class EightComposer {
public:
    __attribute__((target("avx2"))) EightComposer(const PaintColour& colour, bool opaqueFormat)
        : mSource(_mm256_unpacklo_epi8(
              _mm256_set1_epi32(static_cast<int>((colour.alpha << 24) | (colour.red << 16) |
                                                 (colour.green << 8) | colour.blue)),
              _mm256_setzero_si256())),
          mUnder(_mm256_set1_epi32(opaqueFormat ? static_cast<int>(0xFF000000U) : 0)),
          mSolid(0xFF000000U | (colour.red << 16) | (colour.green << 8) | colour.blue),
          mOpaque(colour.alpha == 255) {}

    // Composes the eight pixels from `pixels` on, the coverage of each a byte of `eight` (the
    // first pixel's the lowest); pixels of coverage 0 are left as they are.
    __attribute__((target("avx2"))) void Compose(uint32_t* pixels, uint64_t eight) const {
        if (mOpaque) {
            ComposeAs<true>(pixels, eight);
        } else {
            ComposeAs<false>(pixels, eight);
        }
    }

    // Composes as Compose does, for a colour known to be opaque (`Opaque`) or not: a loop over
    // many groups then holds only what that colour needs.
    template <bool Opaque>
    __attribute__((target("avx2"))) void ComposeAs(uint32_t* pixels, uint64_t eight) const {
        // One test tells the common group from both no and full coverage.
        if (eight + 1 <= 1) {
            if (eight == 0) {
                return;
            }
            if (Opaque) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels),
                                    _mm256_set1_epi32(static_cast<int>(mSolid)));
                return;
            }
        }
        const __m256i zero = _mm256_setzero_si256();
        const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels));
        // Each pixel's coverage in the four 16-bit lanes of its channels, spread as the pixels
        // are by unpacking: the low lanes hold pixels 0, 1 and 4, 5, the high ones 2, 3 and 6, 7.
        const __m256i all = _mm256_set1_epi64x(static_cast<long long>(eight));
        const __m256i lowValues = _mm256_shuffle_epi8(all, LowSpread());
        const __m256i highValues = _mm256_shuffle_epi8(all, HighSpread());
        // A pixel's own alpha makes only its alpha lane: the colour's channels are composed from
        // the pixel as it is. A pixel of no coverage comes back as it was.
        const __m256i low = ComposeLanes<Opaque>(_mm256_unpacklo_epi8(before, zero), lowValues);
        const __m256i high = ComposeLanes<Opaque>(_mm256_unpackhi_epi8(before, zero), highValues);
        const __m256i composed = _mm256_packus_epi16(low, high);
        // A pixel of an opaque format counts as wholly opaque whatever its top byte holds: once
        // covered, its alpha composes to full.
        const __m256i untouched =
            _mm256_cmpeq_epi32(_mm256_packus_epi16(lowValues, highValues), zero);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels),
                            _mm256_or_si256(composed, _mm256_andnot_si256(untouched, mUnder)));
    }

private:
    // ((t >> 8) + t) >> 8 is (t * 257) >> 16 for every t = a * b + 128 of two bytes: one multiply
    // keeping the high half.
    __attribute__((target("avx2"))) __m256i MultiplyLanes255(__m256i a, __m256i b) const {
        const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, b), mHalf);
        return _mm256_mulhi_epu16(t, mByteTwice);
    }

    // Two pixels in each 128-bit half, each channel in a 16-bit lane; `value16` holds each
    // pixel's coverage in its four lanes.
    template <bool Opaque>
    __attribute__((target("avx2"))) __m256i ComposeLanes(__m256i pixel16, __m256i value16) const {
        const __m256i covered = MultiplyLanes255(mSource, value16);
        // The alpha lane (the fourth of each pixel) of what the colour covers, in all four: an
        // opaque colour's is the coverage itself.
        const __m256i coveredAlpha = Opaque ? value16 : _mm256_shuffle_epi8(covered, mAlphaLanes);
        const __m256i keep = _mm256_sub_epi16(mFull, coveredAlpha);
        return _mm256_add_epi16(covered, MultiplyLanes255(pixel16, keep));
    }

    // Byte `first` then `second` of each 64-bit half, each repeated in four 16-bit lanes (-1
    // zeroes the lane's high byte).
    __attribute__((target("avx2"))) static __m256i Spread(char first, char second, char third,
                                                          char fourth) {
        constexpr char z = -1;
        return _mm256_setr_epi8(first, z, first, z, first, z, first, z, second, z, second, z,
                                second, z, second, z, third, z, third, z, third, z, third, z,
                                fourth, z, fourth, z, fourth, z, fourth, z);
    }
    __attribute__((target("avx2"))) static __m256i LowSpread() { return Spread(0, 1, 4, 5); }
    __attribute__((target("avx2"))) static __m256i HighSpread() { return Spread(2, 3, 6, 7); }
    // The alpha lane (the fourth 16-bit lane) of each pixel, in all four of its lanes.
    __attribute__((target("avx2"))) static __m256i AlphaLanes() {
        return _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7,
                                6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    }

    __m256i mSource;
    __m256i mUnder;
    // The constants the lanes are worked with, kept here so that they are not made again for
    // every run of groups.
    __m256i mHalf = _mm256_set1_epi16(0x80);
    __m256i mByteTwice = _mm256_set1_epi16(0x0101);
    __m256i mFull = _mm256_set1_epi16(0xFF);
    __m256i mAlphaLanes = AlphaLanes();
    uint32_t mSolid;
    bool mOpaque;
};

// Composes the whole groups of eight of the `count` pixels, as ComposeValues composes them;
// answers how many pixels that was.
__attribute__((target("avx2"))) int64_t ComposeEights(uint32_t* pixels, const uint8_t* values,
                                                      int64_t count, const PaintColour& colour,
                                                      bool opaqueFormat) {
    const EightComposer composer(colour, opaqueFormat);
    int64_t x = 0;
    for (; x + 8 <= count; x += 8) {
        uint64_t eight = 0;
        std::memcpy(&eight, values + x, sizeof eight);
        composer.Compose(pixels + x, eight);
    }
    return x;
}

std::atomic<bool> gWideLanesAllowed{true};

// Whether the processor has AVX2: asked once at start-up rather than behind a guard on every
// shape painted.
const bool gHasAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();

// Whether the processor has AVX2, and its use is allowed.
inline bool HasEights() {
    return gHasAvx2 && gWideLanesAllowed.load(std::memory_order_relaxed);
}
#endif

} // namespace

void AllowWideLanes(bool allow) {
#if defined(TAVRIN_COMPOSE_EIGHTS)
    gWideLanesAllowed.store(allow, std::memory_order_relaxed);
#else
    (void)allow;
#endif
}

PaintColour PaintColour::FromUnit(double red, double green, double blue, double alpha) {
    return {CairoChannel(alpha), CairoChannel(red * alpha), CairoChannel(green * alpha),
            CairoChannel(blue * alpha)};
}

void PixelPainter::ComposeRow(uint32_t* row, const PaintColour& colour, bool opaqueFormat) {
    const uint32_t solid = 0xFF000000U | (colour.red << 16) | (colour.green << 8) | colour.blue;
    const bool opaque = colour.alpha == 255;
    TakeRow([&](int32_t x, uint32_t value) {
        row[x] = ComposeCovered(row[x], value, colour, opaque, solid, opaqueFormat);
    });
}

namespace {

// Composes runs of coverage values under one colour, as ComposeValues composes one run, with what
// the colour alone decides worked out once: a mask's spans are mostly a few pixels long, and that
// set-up cost as much as composing them.
class RunComposer {
public:
    RunComposer(const PaintColour& colour, bool opaqueFormat)
        : mColour(colour),
          mSolid(0xFF000000U | (colour.red << 16) | (colour.green << 8) | colour.blue),
          mOpaque(colour.alpha == 255), mOpaqueFormat(opaqueFormat)
#if defined(TAVRIN_COMPOSE_EIGHTS)
          ,
          mEights(HasEights())
#endif
#if defined(__SSE2__)
          ,
          mSource(_mm_unpacklo_epi8(
              _mm_set1_epi32(static_cast<int>((colour.alpha << 24) | (colour.red << 16) |
                                              (colour.green << 8) | colour.blue)),
              _mm_setzero_si128()))
#endif
    {
    }

    // Composes `count` pixels of full coverage.
    void ComposeWhole(uint32_t* pixels, int64_t count) const {
        if (mOpaque) {
            std::fill(pixels, pixels + count, mSolid);
            return;
        }
        for (int64_t x = 0; x < count; ++x) {
            pixels[x] = ComposeCovered(pixels[x], 255, mColour, false, mSolid, mOpaqueFormat);
        }
    }

    // Composes `count` pixels as ComposeValues does. `readable` (at least `count`) says how many
    // values from `values` on may be read: those past the run are read but not used.
    void Compose(uint32_t* pixels, const uint8_t* values, int64_t count, int64_t room,
                 int64_t readable) const {
        int64_t x = 0;
#if defined(TAVRIN_COMPOSE_EIGHTS)
        if (count >= 8 && mEights) {
            x = ComposeEights(pixels, values, count, mColour, mOpaqueFormat);
        }
#endif
#if defined(__SSE2__)
        // Four pixels at a time, each channel in a 16-bit lane, worked exactly as ComposeCovered
        // works one: a * b / 255 rounded as ((t >> 8) + t) >> 8 with t = a * b + 128, the sums
        // held at 255 by packing. A pixel of coverage 0 is left as it was.
        const __m128i zero = _mm_setzero_si128();
        const __m128i topByte = _mm_set1_epi32(static_cast<int>(0xFF000000U));
        // A last group of fewer than four is worked as four where the pixels after it may be read
        // and written back: with no coverage they come back as they were.
        for (; x < count && x + 4 <= std::max(count, room); x += 4) {
            // Four whole values are one load; so are the last few where the values after them
            // may be read, those masked off. Otherwise they are gathered in a register: bytes
            // copied one by one to memory and read back as a word wait for each store to land, a
            // stall that cost more than composing the pixels.
            uint32_t four = 0;
            if (x + 4 <= count) {
                std::memcpy(&four, values + x, sizeof four);
            } else if (x + 4 <= readable) {
                std::memcpy(&four, values + x, sizeof four);
                four &= 0xFFFFFFFFU >> (8 * (x + 4 - count));
            } else {
                for (int64_t k = 0; k < count - x; ++k) {
                    four |= uint32_t{values[x + k]} << (8 * k);
                }
            }
            if (four == 0) {
                continue;
            }
            if (four == 0xFFFFFFFFU && mOpaque) {
                std::fill(pixels + x, pixels + x + 4, mSolid);
                continue;
            }
            const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x));
            const __m128i under = mOpaqueFormat ? _mm_or_si128(before, topByte) : before;
            // Each pixel's coverage in the four bytes of its own pixel, then in 16-bit lanes.
            __m128i value8 = _mm_cvtsi32_si128(static_cast<int>(four));
            value8 = _mm_unpacklo_epi8(value8, value8);
            value8 = _mm_unpacklo_epi16(value8, value8);
            const __m128i low =
                ComposeTwo(_mm_unpacklo_epi8(under, zero), _mm_unpacklo_epi8(value8, zero));
            const __m128i high =
                ComposeTwo(_mm_unpackhi_epi8(under, zero), _mm_unpackhi_epi8(value8, zero));
            const __m128i composed = _mm_packus_epi16(low, high);
            const __m128i untouched = _mm_cmpeq_epi32(value8, zero);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + x),
                             _mm_or_si128(_mm_and_si128(untouched, before),
                                          _mm_andnot_si128(untouched, composed)));
        }
#else
        (void)room;
        (void)readable;
#endif
        for (; x < count; ++x) {
            if (values[x] != 0) {
                pixels[x] =
                    ComposeCovered(pixels[x], values[x], mColour, mOpaque, mSolid, mOpaqueFormat);
            }
        }
    }

private:
#if defined(__SSE2__)
    // ((t >> 8) + t) >> 8 taken as (t * 257) >> 16, the same for every t = a * b + 128 of two
    // bytes.
    static __m128i Multiply(__m128i a, __m128i b) {
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(0x80));
        return _mm_mulhi_epu16(t, _mm_set1_epi16(0x0101));
    }
    // Two pixels in eight lanes: `value16` holds each pixel's coverage in its four lanes.
    __m128i ComposeTwo(__m128i pixel16, __m128i value16) const {
        const __m128i covered = Multiply(mSource, value16);
        // The alpha lane (the fourth of each pixel) of what the colour covers, in all four.
        const __m128i coveredAlpha = _mm_shufflehi_epi16(
            _mm_shufflelo_epi16(covered, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(0xFF), coveredAlpha);
        return _mm_add_epi16(covered, Multiply(pixel16, keep));
    }
#endif

    PaintColour mColour;
    uint32_t mSolid;
    bool mOpaque;
    bool mOpaqueFormat;
#if defined(TAVRIN_COMPOSE_EIGHTS)
    bool mEights;
#endif
#if defined(__SSE2__)
    __m128i mSource;
#endif
};

} // namespace

void ComposeValues(uint32_t* pixels, const uint8_t* values, int64_t count, int64_t room,
                   const PaintColour& colour, bool opaqueFormat) {
    RunComposer(colour, opaqueFormat).Compose(pixels, values, count, room, count);
}

namespace {

#if defined(TAVRIN_COMPOSE_EIGHTS)
// The values of sixteen pixels' coverage, as a row is taken (255 for full coverage, 0 for none):
// (cover * 255 + 1920) / 3840, where (cover * 255 + 1920) >> 8 is cover + ((1920 - cover) >> 8),
// and a number below 3840 over 15 is its product with 4370 over 65536.
__attribute__((target("avx2"))) inline __m256i ValuesOfCover(__m256i cover) {
    const __m256i shifted = _mm256_add_epi16(
        cover, _mm256_srai_epi16(_mm256_sub_epi16(_mm256_set1_epi16(1920), cover), 8));
    return _mm256_mulhi_epu16(shifted, _mm256_set1_epi16(4370));
}

// The part of each of sixteen pixels, whose left edges are `edges` (in Cairo's fixed point), that
// the run from `from` to `to` covers: the part before its end less the part before its start,
// each held to the pixel's width. Worked unsigned, as positions up to 256 pixels are.
__attribute__((target("avx2"))) inline __m256i RunCover(__m256i from, __m256i to, __m256i edges) {
    const __m256i pixelWidth = _mm256_set1_epi16(256);
    return _mm256_sub_epi16(_mm256_min_epu16(_mm256_subs_epu16(to, edges), pixelWidth),
                            _mm256_min_epu16(_mm256_subs_epu16(from, edges), pixelWidth));
}

// A position in Cairo's fixed point in each 16-bit lane.
__attribute__((target("avx2"))) inline __m256i Broadcast(int32_t position) {
    return _mm256_set1_epi16(static_cast<int16_t>(position));
}

// The left edges of sixteen pixels from `pixel` on, in Cairo's fixed point.
__attribute__((target("avx2"))) inline __m256i PixelEdges(int32_t pixel) {
    return _mm256_add_epi16(_mm256_setr_epi16(0, 256, 512, 768, 1024, 1280, 1536, 1792, 2048, 2304,
                                              2560, 2816, 3072, 3328, 3584, 3840),
                            _mm256_set1_epi16(static_cast<int16_t>(pixel * 256)));
}

// What the two runs `pair` (each a FixedRun, of a row of eight pixels) cover of the pixels whose
// left edges are `edges`, the first's in the low half, the second's in the high half: `starts`
// and `ends` pick each run's start and end, in 16-bit lanes, from the pair's positions packed.
__attribute__((target("avx2"))) inline __m256i PairCover(__m128i pair, __m256i starts, __m256i ends,
                                                         __m256i edges) {
    // (Positions of eight pixels fit 16 bits as they are.)
    const __m256i both = _mm256_broadcastsi128_si256(_mm_packs_epi32(pair, pair));
    const __m256i from = _mm256_shuffle_epi8(both, starts);
    return RunCover(from, _mm256_max_epu16(from, _mm256_shuffle_epi8(both, ends)), edges);
}

// Stores the values of the coverage of 32 pixels from `at` on (`low`, then `high`), or of the
// first 16 alone unless `withHigh`, and widens (first, last) to the covered pixels among them.
__attribute__((target("avx2"))) inline void StoreValues(__m256i low, __m256i high, bool withHigh,
                                                        uint8_t* values, int32_t at, int32_t& first,
                                                        int32_t& last) {
    // Packing works each 128-bit half apart: the quarters are put back in order.
    const __m256i bytes = _mm256_permute4x64_epi64(
        _mm256_packus_epi16(ValuesOfCover(low), ValuesOfCover(high)), _MM_SHUFFLE(3, 1, 2, 0));
    auto covered = ~static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_setzero_si256())));
    if (withHigh) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(values + at), bytes);
    } else {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(values + at), _mm256_castsi256_si128(bytes));
        covered &= 0xFFFFU;
    }
    if (covered != 0) {
        if (first < 0) {
            first = at + std::countr_zero(covered);
        }
        last = at + 31 - std::countl_zero(covered);
    }
}

// CoverRow sixteen pixels to a register, each pixel's coverage in a 16-bit lane: no pixel gets
// more than a pixel's width from a line, nor more than 15 of them in all. A row of up to 32 pixels
// is kept in registers, every run added to all of it (it adds nothing to the pixels it does not
// reach); a wider one takes each run to the groups of sixteen it reaches, its positions taken
// from the first group some run reaches, and only the groups from there to the last some run
// reaches are worked.
__attribute__((target("avx2"))) bool CoverRowInSixteens(std::span<const FixedRun> runs,
                                                        int32_t width, uint8_t* values,
                                                        int32_t& first, int32_t& last) {
    first = -1;
    last = -1;
    // An empty run (from at or after to) is taken as ending where it starts.
    if (width <= 8) {
        // Two runs at a time, one in each half of the register (most pads' rows): each half
        // holds the row's eight pixels, and the halves are added at the end.
        const __m256i edges = _mm256_setr_epi16(0, 256, 512, 768, 1024, 1280, 1536, 1792, 0, 256,
                                                512, 768, 1024, 1280, 1536, 1792);
        // The start and the end of the first run of a pair in 16-bit lanes, then of the second.
        const __m256i starts = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 4,
                                                5, 4, 5, 4, 5, 4, 5, 4, 5, 4, 5, 4, 5, 4, 5);
        const __m256i ends = _mm256_setr_epi8(2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 6, 7,
                                              6, 7, 6, 7, 6, 7, 6, 7, 6, 7, 6, 7, 6, 7);
        __m256i cover = _mm256_setzero_si256();
        size_t n = 0;
        for (; n + 2 <= runs.size(); n += 2) {
            cover = _mm256_add_epi16(
                cover, PairCover(_mm_loadu_si128(reinterpret_cast<const __m128i*>(runs.data() + n)),
                                 starts, ends, edges));
        }
        if (n < runs.size()) {
            cover =
                _mm256_add_epi16(cover, PairCover(_mm_setr_epi32(runs[n].from, runs[n].to, 0, 0),
                                                  starts, ends, edges));
        }
        const __m128i eight =
            _mm_add_epi16(_mm256_castsi256_si128(cover), _mm256_extracti128_si256(cover, 1));
        const __m256i whole = _mm256_zextsi128_si256(eight);
        StoreValues(whole, whole, false, values, 0, first, last);
        return true;
    }
    if (width <= 16) {
        const __m256i edges = PixelEdges(0);
        __m256i cover = _mm256_setzero_si256();
        for (const FixedRun& run : runs) {
            const __m256i from = Broadcast(run.from);
            cover = _mm256_add_epi16(
                cover, RunCover(from, _mm256_max_epu16(from, Broadcast(run.to)), edges));
        }
        StoreValues(cover, cover, false, values, 0, first, last);
        return true;
    }
    if (width <= 32) {
        const __m256i lowEdges = PixelEdges(0);
        const __m256i highEdges = PixelEdges(16);
        __m256i low = _mm256_setzero_si256();
        __m256i high = _mm256_setzero_si256();
        for (const FixedRun& run : runs) {
            const __m256i from = Broadcast(run.from);
            const __m256i to = _mm256_max_epu16(from, Broadcast(run.to));
            low = _mm256_add_epi16(low, RunCover(from, to, lowEdges));
            high = _mm256_add_epi16(high, RunCover(from, to, highEdges));
        }
        StoreValues(low, high, true, values, 0, first, last);
        return true;
    }
    constexpr int32_t kGroupShift = 12; // 16 pixels of 256 steps
    constexpr int32_t kMostGroups = PixelPainter::kMaxRowAtOnce / 16;
    int32_t reachedFrom = std::numeric_limits<int32_t>::max();
    int32_t reachedTo = 0;
    for (const FixedRun& run : runs) {
        if (run.from < run.to) {
            reachedFrom = std::min(reachedFrom, run.from);
            reachedTo = std::max(reachedTo, run.to);
        }
    }
    if (reachedTo == 0) {
        return true;
    }
    const int32_t firstGroup = reachedFrom >> kGroupShift;
    const int32_t lastGroup = (reachedTo - 1) >> kGroupShift;
    if (lastGroup - firstGroup >= kMostGroups) {
        return false;
    }
    // Positions from the first group's left edge: below 15 groups of sixteen pixels.
    const int32_t base = firstGroup << kGroupShift;
    if (lastGroup - firstGroup <= 1) {
        // Runs within two groups (a thin line's row, mostly): both kept in registers, as a row
        // of up to 32 pixels is, every run added to both; the empty ones as nothing at all.
        const __m256i lowEdges = PixelEdges(0);
        const __m256i highEdges = PixelEdges(16);
        __m256i low = _mm256_setzero_si256();
        __m256i high = _mm256_setzero_si256();
        for (const FixedRun& run : runs) {
            const bool empty = run.from >= run.to;
            const __m256i from = Broadcast(empty ? 0 : run.from - base);
            const __m256i to = Broadcast(empty ? 0 : run.to - base);
            low = _mm256_add_epi16(low, RunCover(from, to, lowEdges));
            high = _mm256_add_epi16(high, RunCover(from, to, highEdges));
        }
        const int32_t at = firstGroup * 16;
        // (The second group may lie past the row's room for values only where no run reaches.)
        StoreValues(low, high, lastGroup > firstGroup, values, at, first, last);
        return true;
    }
    __m256i cover[kMostGroups];
    for (int32_t group = 0; group <= lastGroup - firstGroup; ++group) {
        cover[group] = _mm256_setzero_si256();
    }
    for (const FixedRun& run : runs) {
        if (run.from >= run.to) {
            continue;
        }
        const __m256i from = Broadcast(run.from - base);
        const __m256i to = Broadcast(run.to - base);
        const int32_t runLast = ((run.to - 1) >> kGroupShift) - firstGroup;
        for (int32_t group = (run.from >> kGroupShift) - firstGroup; group <= runLast; ++group) {
            cover[group] =
                _mm256_add_epi16(cover[group], RunCover(from, to, PixelEdges(group * 16)));
        }
    }
    for (int32_t group = 0; group <= lastGroup - firstGroup; group += 2) {
        const bool withHigh = group < lastGroup - firstGroup;
        StoreValues(cover[group], withHigh ? cover[group + 1] : cover[group], withHigh, values,
                    (firstGroup + group) * 16, first, last);
    }
    return true;
}
#endif

} // namespace

bool PixelPainter::CoversRowsAtOnce() {
#if defined(TAVRIN_COMPOSE_EIGHTS)
    return HasEights();
#else
    return false;
#endif
}

bool PixelPainter::CoverRow(std::span<const FixedRun> runs, int32_t width, uint8_t* values,
                            int32_t& first, int32_t& last) {
#if defined(TAVRIN_COMPOSE_EIGHTS)
    return CoverRowInSixteens(runs, width, values, first, last);
#else
    (void)runs;
    (void)width;
    (void)values;
    (void)first;
    (void)last;
    return false;
#endif
}

void PixelPainter::KeepRow(int32_t row, int32_t first, int32_t last, CoverageMask& mask) const {
    // Uncovered stretches at least this long end a span; wholly covered ones this long are spans
    // of their own.
    constexpr int32_t kGap = 8;
    constexpr int32_t kWholeRun = 8;
    const uint8_t* values = mRowValues.data();
    // A row with no uncovered stretch long enough to end a span, nor a wholly covered one long
    // enough to stand alone (a small shape's rows, and most of a thin line's), is one span of
    // all its values, which start and end on covered pixels.
    const auto keepAll = [&] {
        mask.spans.push_back(
            {row, first, last - first + 1, static_cast<uint32_t>(mask.values.size())});
        mask.values.insert(mask.values.end(), values + first, values + last + 1);
    };
    if (last - first < std::min(kGap, kWholeRun) - 1) {
        keepAll();
        return;
    }
#if defined(__SSE2__)
    static_assert(kGap == 8 && kWholeRun == 8);
    if (last - first < kMaxKeptAtOnce) {
        // The row's uncovered and wholly covered pixels as bits, read sixteen at a time from the
        // group of sixteen the first lies in (the room for its values reaches the last's group).
        const int32_t base = first & ~15;
        const __m128i none = _mm_setzero_si128();
        const __m128i full = _mm_set1_epi8(static_cast<char>(0xFF));
        uint64_t uncovered = 0;
        uint64_t wholes = 0;
        for (int32_t at = base; at <= last; at += 16) {
            const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + at));
            const auto bit = static_cast<uint32_t>(at - base);
            uncovered |=
                uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, none)))}
                << bit;
            wholes |=
                uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, full)))}
                << bit;
        }
        const uint64_t inRow = (uint64_t{1} << (last - first + 1)) - 1;
        // Whether eight bits in a row are set.
        const auto hasEight = [inRow, shift = first - base](uint64_t bits) {
            bits = (bits >> shift) & inRow;
            bits &= bits >> 1;
            bits &= bits >> 2;
            bits &= bits >> 4;
            return bits != 0;
        };
        if (!hasEight(uncovered) && !hasEight(wholes)) {
            keepAll();
            return;
        }
    }
#endif
    auto runOf = [values, last](int32_t x, uint8_t value) {
        int32_t end = x;
#if defined(__SSE2__)
        // Sixteen at a time while sixteen are left in the row (a long line's rows are long
        // stretches of whole coverage and gaps).
        const __m128i wanted = _mm_set1_epi8(static_cast<char>(value));
        for (; end + 16 <= last + 1; end += 16) {
            const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + end));
            const auto differ =
                ~static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, wanted))) &
                0xFFFFU;
            if (differ != 0) {
                return end + std::countr_zero(differ) - x;
            }
        }
#endif
        while (end <= last && values[end] == value) {
            ++end;
        }
        return end - x;
    };
    int32_t x = first;
    while (x <= last) {
        const int32_t whole = runOf(x, 255);
        if (whole >= kWholeRun) {
            mask.spans.push_back({row, x, whole, CoverageMask::kWhole});
            x += whole;
            x += runOf(x, 0);
            continue;
        }
        // A span of values, up to a long gap or a long wholly covered stretch. It starts and ends
        // on covered pixels (the row's last pixel is covered).
        const int32_t start = x;
        int32_t end = x; // past the last covered pixel taken
        while (x <= last) {
            if (values[x] == 0) {
                const int32_t gap = runOf(x, 0);
                if (gap >= kGap) {
                    break;
                }
                x += gap;
            } else if (values[x] == 255) {
                const int32_t run = runOf(x, 255);
                if (run >= kWholeRun) {
                    break;
                }
                x += run;
                end = x;
            } else {
                end = ++x;
            }
        }
        mask.spans.push_back({row, start, end - start, static_cast<uint32_t>(mask.values.size())});
        mask.values.insert(mask.values.end(), values + start, values + end);
        x = end;
        x += runOf(x, 0);
    }
}

namespace {

// Where the pixel at the top-left corner of a mask's box, at (left, top), lies in the target's
// image, as a number: a span of a shape the target's box cuts may lie outside the image.
uintptr_t MaskOrigin(const PixelTarget& target, int32_t left, int32_t top) {
    return reinterpret_cast<uintptr_t>(target.pixels) +
           static_cast<uintptr_t>(int64_t{top} * target.stride + left) * sizeof(uint32_t);
}

// Asks for the pixels of the span ahead of their use: its first and last, where the mask's box
// starts at `origin` (see MaskOrigin) in rows `stride` pixels apart. Asking for pixels outside
// the image does no harm.
void PrefetchSpan(uintptr_t origin, int64_t stride, const CoverageMask::Span& span) {
    const uintptr_t at =
        origin + static_cast<uintptr_t>(int64_t{span.row} * stride + span.first) * sizeof(uint32_t);
    Prefetch(reinterpret_cast<const uint32_t*>(at));
    Prefetch(reinterpret_cast<const uint32_t*>(at + (span.count - 1) * sizeof(uint32_t)));
}

// Composes the part of the span inside the target's box, the mask's box starting at (left, top).
void PaintSpan(const PixelTarget& target, const CoverageView& mask, const CoverageMask::Span& span,
               int32_t left, int32_t top, const RunComposer& composer) {
    const int64_t y = int64_t{top} + span.row;
    if (y < target.top || y >= target.bottom) {
        return;
    }
    const int64_t start = int64_t{left} + span.first;
    const int64_t from = std::max<int64_t>(start, target.left);
    const int64_t to = std::min<int64_t>(start + span.count, target.right);
    if (from >= to) {
        return;
    }
    uint32_t* pixels = target.pixels + y * target.stride;
    if (span.offset == CoverageMask::kWhole) {
        composer.ComposeWhole(pixels + from, to - from);
        return;
    }
    const size_t valuesFrom = span.offset + static_cast<size_t>(from - start);
    const int64_t readable = std::max<int64_t>(
        to - from, mask.readable > valuesFrom ? int64_t(mask.readable - valuesFrom) : 0);
    composer.Compose(pixels + from, mask.values + valuesFrom, to - from, target.right - from,
                     readable);
}

// Each span lies on a pixel row of its own, far in memory from the last: the rows a few spans
// ahead are asked for while this one is painted, so that their loads overlap.
constexpr size_t kSpansAhead = 8;

#if defined(TAVRIN_COMPOSE_EIGHTS)
// Composes a run of `count` values as RunComposer::Compose does (`room` pixels and `readable`
// values, both at least `count`, may be read from `pixels` and `values` on), eight pixels at a
// time: its last few too, as a group of eight with the values past the run counted as no
// coverage, where eight pixels and values may be read from there. Otherwise they go to the
// four-at-a-time composer `fewer()` gives. `Opaque`: the colour is opaque (see
// EightComposer::ComposeAs).
template <bool Opaque, typename Fewer>
__attribute__((target("avx2"))) inline void
ComposeRunInEights(const EightComposer& eights, uint32_t* pixels, const uint8_t* values,
                   int64_t count, int64_t room, int64_t readable, Fewer&& fewer) {
    int64_t x = 0;
    for (; x + 8 <= count; x += 8) {
        uint64_t eight = 0;
        std::memcpy(&eight, values + x, sizeof eight);
        eights.ComposeAs<Opaque>(pixels + x, eight);
    }
    if (x == count) {
        return;
    }
    const int64_t rest = count - x; // 1 to 7
    if (x + 8 <= readable && x + 8 <= room) {
        uint64_t eight = 0;
        std::memcpy(&eight, values + x, sizeof eight);
        eights.ComposeAs<Opaque>(pixels + x, eight & (~uint64_t{0} >> (8 * (8 - rest))));
        return;
    }
    fewer().Compose(pixels + x, values + x, rest, room - x, readable - x);
}

// Paints the span from its pixel `skip` on as PaintSpan does, with the composer for runs made
// when first needed: the few spans the eight-at-a-time loop leaves (cut by the box, wholly
// covered, or a last group without room for eight) are kept out of it, so that it holds what it
// uses in registers.
[[gnu::noinline]] void PaintSpanApart(const PixelTarget& target, const CoverageView& mask,
                                      const CoverageMask::Span& span, int32_t skip, int32_t left,
                                      int32_t top, const PaintColour& colour,
                                      std::optional<RunComposer>& composer) {
    if (!composer) {
        composer.emplace(colour, target.opaqueFormat);
    }
    const uint32_t offset = span.offset == CoverageMask::kWhole
                                ? span.offset
                                : span.offset + static_cast<uint32_t>(skip);
    PaintSpan(target, mask, {span.row, span.first + skip, span.count - skip, offset}, left, top,
              *composer);
}

// Paints the mask as PaintSpan paints each span, eight pixels at a time: most spans are a few
// pixels long, and a span inside the target's box with room for eight values and pixels from its
// last group on takes that group as eight too, the values past its end counted as no coverage.
// Spans cut by the box, and a last group without that room, are painted by PaintSpan. `Inside`:
// the whole mask lies inside the box, and no span is cut. Only the spans from `spans` on are
// painted, `spanCount` of them.
template <bool Inside, bool Opaque>
__attribute__((target("avx2"))) void
PaintSpansInEights(const PixelTarget& target, const CoverageView& mask,
                   const CoverageMask::Span* spans, size_t spanCount, int32_t left, int32_t top,
                   const PaintColour& colour) {
    const EightComposer eights(colour, target.opaqueFormat);
    // Set up only for the few spans that need it.
    std::optional<RunComposer> runs;
    // The box and the mask as values of their own: the pixels written could otherwise be the
    // fields they are read from, read again for every span.
    uint32_t* const image = target.pixels;
    const int64_t stride = target.stride;
    const int64_t boxLeft = target.left;
    const int64_t boxTop = target.top;
    const int64_t boxRight = target.right;
    const int64_t boxBottom = target.bottom;
    const uint8_t* const values = mask.values;
    const size_t readableAll = mask.readable;
    const uintptr_t origin = MaskOrigin(target, left, top);
    for (size_t n = 0; n < std::min(kSpansAhead, spanCount); ++n) {
        PrefetchSpan(origin, stride, spans[n]);
    }
    for (size_t n = 0; n < spanCount; ++n) {
        if (n + kSpansAhead < spanCount) {
            PrefetchSpan(origin, stride, spans[n + kSpansAhead]);
        }
        // The span's fields each read once, the span itself left where it is.
        const CoverageMask::Span& span = spans[n];
        const int64_t y = int64_t{top} + span.row;
        const int64_t start = int64_t{left} + span.first;
        const int64_t count = span.count;
        const uint32_t offset = span.offset;
        if ((!Inside &&
             (y < boxTop || y >= boxBottom || start < boxLeft || start + count > boxRight)) ||
            offset == CoverageMask::kWhole) {
            PaintSpanApart(target, mask, span, 0, left, top, colour, runs);
            continue;
        }
        uint32_t* const pixels = image + y * stride + start;
        const uint8_t* const from = values + offset;
        const int64_t whole = count & ~int64_t{7};
        for (int64_t x = 0; x < whole; x += 8) {
            uint64_t eight = 0;
            std::memcpy(&eight, from + x, sizeof eight);
            eights.ComposeAs<Opaque>(pixels + x, eight);
        }
        const int64_t rest = count - whole;
        if (rest == 0) {
            continue;
        }
        // The last few, as a group of eight where eight pixels and values may be read from
        // there (the values past the span's own only where the mask allows).
        if (size_t{offset} + static_cast<size_t>(whole) + 8 <= readableAll &&
            start + whole + 8 <= boxRight) {
            uint64_t eight = 0;
            std::memcpy(&eight, from + whole, sizeof eight);
            eights.ComposeAs<Opaque>(pixels + whole, eight & (~uint64_t{0} >> (8 * (8 - rest))));
            continue;
        }
        PaintSpanApart(target, mask, span, static_cast<int32_t>(whole), left, top, colour, runs);
    }
}

// Composes the runs as ComposeRuns does, eight pixels at a time as ComposeRunInEights does, for
// a colour known to be opaque (`Opaque`) or not.
template <bool Opaque>
__attribute__((target("avx2"))) void ComposeRunsInEights(std::span<const CoverageRun> runs,
                                                         const PaintColour& colour,
                                                         bool opaqueFormat) {
    const EightComposer eights(colour, opaqueFormat);
    std::optional<RunComposer> fewer;
    const auto composer = [&]() -> const RunComposer& {
        if (!fewer) {
            fewer.emplace(colour, opaqueFormat);
        }
        return *fewer;
    };
    for (const CoverageRun& run : runs) {
        ComposeRunInEights<Opaque>(eights, run.pixels, run.values, run.count, run.room,
                                   std::max(run.count, run.readable), composer);
    }
}
#endif

} // namespace

void ComposeRuns(std::span<const CoverageRun> runs, const PaintColour& colour, bool opaqueFormat) {
#if defined(TAVRIN_COMPOSE_EIGHTS)
    if (HasEights()) {
        (colour.alpha == 255 ? ComposeRunsInEights<true>
                             : ComposeRunsInEights<false>)(runs, colour, opaqueFormat);
        return;
    }
#endif
    const RunComposer composer(colour, opaqueFormat);
    for (const CoverageRun& run : runs) {
        composer.Compose(run.pixels, run.values, run.count, run.room,
                         std::max(run.count, run.readable));
    }
}

void PixelPainter::PaintMask(const PixelTarget& target, const CoverageView& mask, int32_t left,
                             int32_t top, const PaintColour& colour) {
    if (colour.alpha == 0) {
        return;
    }
#if defined(TAVRIN_COMPOSE_EIGHTS)
    if (HasEights()) {
        const bool inside = mask.width >= 0 && mask.height >= 0 && left >= target.left &&
                            top >= target.top &&
                            int64_t{left} + mask.width <= int64_t{target.right} &&
                            int64_t{top} + mask.height <= int64_t{target.bottom};
        const bool opaque = colour.alpha == 255;
        if (inside) {
            (opaque ? PaintSpansInEights<true, true>
                    : PaintSpansInEights<true, false>)(target, mask, mask.spans, mask.spanCount,
                                                       left, top, colour);
            return;
        }
        // A mask cut across its rows by the box (a shape across the edge of a band) has the
        // spans of the rows inside it painted, the others passed over.
        const CoverageMask::Span* from = mask.spans;
        const CoverageMask::Span* to = mask.spans + mask.spanCount;
        if (mask.rowsInOrder) {
            const int64_t firstRow = int64_t{target.top} - top;
            const int64_t endRow = int64_t{target.bottom} - top;
            from = std::partition_point(from, to, [firstRow](const CoverageMask::Span& span) {
                return span.row < firstRow;
            });
            to = std::partition_point(
                from, to, [endRow](const CoverageMask::Span& span) { return span.row < endRow; });
        }
        (opaque ? PaintSpansInEights<false, true>
                : PaintSpansInEights<false, false>)(target, mask, from,
                                                    static_cast<size_t>(to - from), left, top,
                                                    colour);
        return;
    }
#endif
    const RunComposer composer(colour, target.opaqueFormat);
    const uintptr_t origin = MaskOrigin(target, left, top);
    for (size_t n = 0; n < std::min(kSpansAhead, mask.spanCount); ++n) {
        PrefetchSpan(origin, target.stride, mask.spans[n]);
    }
    for (size_t n = 0; n < mask.spanCount; ++n) {
        if (n + kSpansAhead < mask.spanCount) {
            PrefetchSpan(origin, target.stride, mask.spans[n + kSpansAhead]);
        }
        PaintSpan(target, mask, mask.spans[n], left, top, composer);
    }
}

uint64_t CoverageCache::Hash(std::span<const double> key) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (const double value : key) {
        hash = (hash ^ std::bit_cast<uint64_t>(value)) * 0x100000001b3ULL;
        hash ^= hash >> 29;
    }
    return hash;
}

CoverageCache::Entry& CoverageCache::EntryAt(size_t offset) {
    return *reinterpret_cast<Entry*>(mStore.data() + offset);
}

const CoverageCache::Entry& CoverageCache::EntryAt(size_t offset) const {
    return *reinterpret_cast<const Entry*>(mStore.data() + offset);
}

bool CoverageCache::Holds(size_t offset, std::span<const double> key) const {
    // Keys compare bit for bit, as they are hashed.
    return EntryAt(offset).keyCount == key.size() &&
           std::memcmp(mStore.data() + offset + sizeof(Entry), key.data(), key.size_bytes()) == 0;
}

size_t CoverageCache::SlotOf(uint64_t hash, std::span<const double> key) const {
    const size_t mask = mSlots.size() - 1;
    const uint8_t tag = TagOf(hash);
    for (size_t n = hash & mask;; n = (n + 1) & mask) {
        if (mTags[n] == 0 ||
            (mTags[n] == tag && mSlots[n].hash == hash && Holds(mSlots[n].offset, key))) {
            return n;
        }
    }
}

void CoverageCache::ResetTable(size_t slots) {
    mSlots.assign(slots, Slot{});
    mTags.assign(slots, 0);
}

CoverageView CoverageCache::ViewAt(size_t offset) const {
    const Entry& entry = EntryAt(offset);
    const std::byte* spans =
        mStore.data() + offset + sizeof(Entry) + entry.keyCount * sizeof(double);
    const std::byte* values = spans + entry.spanCount * sizeof(CoverageMask::Span);
    // The entry's last bytes, after its values, round it up to a multiple of 8; the entries kept
    // after it may be read too, so that a mask's last group of eight is read whole.
    const std::byte* end = mStore.data() + mStore.size();
    return {reinterpret_cast<const CoverageMask::Span*>(spans),
            entry.spanCount,
            reinterpret_cast<const uint8_t*>(values),
            static_cast<size_t>(end - values),
            entry.width,
            entry.height,
            entry.rowsInOrder};
}

void CoverageCache::NoteUsed(size_t offset) {
    // A drawing that never begins a pass still has its order bounded: past a few times the
    // shapes kept, a pass begins of itself.
    if (mOrder.size() >= 4 * mUsed + 4096) {
        BeginPass();
    }
    Entry& entry = EntryAt(offset);
    if (entry.usedPass != mPass) {
        entry.firstAt = static_cast<uint32_t>(mOrder.size());
    }
    entry.usedPass = mPass;
    entry.usedAt = static_cast<uint32_t>(mOrder.size());
    mOrder.push_back(offset);
}

std::optional<size_t> CoverageCache::Probe(std::span<const double> key) {
    const size_t n = SlotOf(Hash(key), key);
    if (mTags[n] == 0) {
        __builtin_prefetch(&mSlots[n], 1);
        return std::nullopt;
    }
    const Slot& slot = mSlots[n];
    Resync(slot.offset);
    NoteUsed(slot.offset);
    return slot.offset;
}

void CoverageCache::Resync(size_t offset) {
    // A shape drawn in many places (the pads of a row, all alike within a pixel) comes many times
    // in a pass: where the last pass had it next, a little way on from where this pass is
    // thought to stand, tells where the last pass stands.
    constexpr size_t kReach = 64;
    const size_t end = std::min(mLastOrder.size(), mAhead + kReach);
    for (size_t at = mAhead; at < end; ++at) {
        if (mLastOrder[at] == offset) {
            mAhead = at + 1;
            return;
        }
    }
    // Otherwise a shape the last pass had, and this one had not yet, tells it by where the last
    // pass had it first, further on, or last, when every time lay behind. (A shape new since the
    // last pass, or found before in this one, tells nothing of it.)
    const Entry& entry = EntryAt(offset);
    if (entry.usedPass + 1 != mPass) {
        return;
    }
    if (entry.firstAt >= mAhead) {
        mAhead = size_t{entry.firstAt} + 1;
    } else if (entry.usedAt < mAhead) {
        mAhead = size_t{entry.usedAt} + 1;
    }
}

std::optional<CoverageCache::Found> CoverageCache::FindEither(std::span<const double> key,
                                                              std::span<const double> other) {
    if (mSlots.empty()) {
        return std::nullopt;
    }
    // The shape the last pass had next, or the one after it, where this pass lacks a shape the
    // last one had (a shape now measured anew, say).
    for (size_t skip = 0; skip < 2 && mAhead + skip < mLastOrder.size(); ++skip) {
        const size_t offset = mLastOrder[mAhead + skip];
        const bool isKey = Holds(offset, key);
        if (isKey || (!other.empty() && Holds(offset, other))) {
            mAhead += skip + 1;
            NoteUsed(offset);
            FetchAhead();
            return Found{ViewAt(offset), !isKey};
        }
    }
    if (const std::optional<size_t> offset = Probe(key)) {
        FetchAhead();
        return Found{ViewAt(*offset), false};
    }
    if (!other.empty()) {
        if (const std::optional<size_t> offset = Probe(other)) {
            FetchAhead();
            return Found{ViewAt(*offset), true};
        }
    }
    return std::nullopt;
}

void CoverageCache::FetchAhead() const {
    // The header, the key and the first spans of most shapes.
    constexpr size_t kLines = 4;
    constexpr size_t kLineBytes = 64;
    if (mAhead >= mLastOrder.size()) {
        return;
    }
    const size_t offset = mLastOrder[mAhead];
    const size_t end = std::min(mStore.size(), offset + kLines * kLineBytes);
    for (size_t at = offset; at < end; at += kLineBytes) {
        __builtin_prefetch(mStore.data() + at);
    }
}

std::optional<CoverageView> CoverageCache::Find(std::span<const double> key) {
    if (const std::optional<Found> found = FindEither(key, {})) {
        return found->view;
    }
    return std::nullopt;
}

size_t CoverageCache::RoomAmong(size_t threads) {
    constexpr size_t kThreadsOfDefaultRoom = 4;
    return kDefaultRoom * kThreadsOfDefaultRoom /
           std::clamp<size_t>(threads, 1, kThreadsOfDefaultRoom);
}

CoverageView CoverageCache::Keep(std::span<const double> key, const CoverageMask& mask) {
    if (mStore.size() + mSlots.size() * kSlotBytes > mRoom) {
        // Shapes measured anew (the part of a shape a band edge newly cuts, say) leave their old
        // copies behind: those and shapes no longer drawn are let go, rather than measuring all
        // of a redraw's shapes again. When the shapes in use fill most of the room themselves,
        // all are let go, rather than making room over and over.
        if (!KeepOnlyRecent(mRoom / 4 * 3)) {
            Clear();
        }
    }
    if (mStore.capacity() == 0) {
        // Room for a whole board's pads and lines at once, so that the first redraw at a zoom
        // does not copy the store over and over as it grows.
        mStore.reserve(size_t{16} << 20);
    }
    // Half the slots at most in use, so that probes stay short.
    if ((mUsed + 1) * 2 > mSlots.size()) {
        const std::vector<Slot> slots = std::exchange(mSlots, {});
        const std::vector<uint8_t> tags = std::exchange(mTags, {});
        ResetTable(std::max<size_t>(1024, slots.size() * 2));
        for (size_t n = 0; n < slots.size(); ++n) {
            if (tags[n] != 0) {
                Insert(slots[n]);
            }
        }
    }
    const uint64_t hash = Hash(key);
    const size_t n = SlotOf(hash, key);
    Slot& slot = mSlots[n];
    if (mTags[n] == 0) {
        ++mUsed;
        mTags[n] = TagOf(hash);
    } else {
        // Measured again: the old copy is left unused, and no lookup takes it again.
        EntryAt(slot.offset).keyCount = kUnusedEntry;
    }
    const size_t keyBytes = key.size_bytes();
    const size_t spanBytes = mask.spans.size() * sizeof(CoverageMask::Span);
    const size_t valueBytes = mask.values.size();
    // Each entry starts on a multiple of 8 bytes, so that its key and spans are aligned.
    const size_t bytes = (sizeof(Entry) + keyBytes + spanBytes + valueBytes + 7) / 8 * 8;
    slot = {hash, mStore.size()};
    mStore.resize(mStore.size() + bytes);
    std::byte* at = mStore.data() + slot.offset;
    // (An empty part may have no storage at all to copy from.)
    auto copy = [&at](const void* from, size_t count) {
        if (count != 0) {
            std::memcpy(at, from, count);
        }
        at += count;
    };
    Entry entry{static_cast<uint32_t>(key.size()), static_cast<uint32_t>(mask.spans.size()), bytes};
    // The box is summed in 64 bits and held to what 32 take: a span far out (from a caller's
    // mask, not a measured one) gives a box no target holds, and its spans are then cut as they
    // are painted.
    int64_t width = 0;
    int64_t height = 0;
    for (const CoverageMask::Span& span : mask.spans) {
        width = std::max(width, int64_t{span.first} + span.count);
        entry.rowsInOrder = entry.rowsInOrder && int64_t{span.row} + 1 >= height;
        height = std::max(height, int64_t{span.row} + 1);
    }
    constexpr int64_t kMost = std::numeric_limits<int32_t>::max();
    entry.width = static_cast<int32_t>(std::min(width, kMost));
    entry.height = static_cast<int32_t>(std::min(height, kMost));
    copy(&entry, sizeof(Entry));
    copy(key.data(), keyBytes);
    copy(mask.spans.data(), spanBytes);
    copy(mask.values.data(), valueBytes);
    NoteUsed(slot.offset);
    return ViewAt(slot.offset);
}

void CoverageCache::Insert(const Slot& slot) {
    const size_t mask = mSlots.size() - 1;
    size_t n = slot.hash & mask;
    while (mTags[n] != 0) {
        n = (n + 1) & mask;
    }
    mSlots[n] = slot;
    mTags[n] = TagOf(slot.hash);
}

bool CoverageCache::KeepOnlyRecent(size_t most) {
    // Each entry kept is copied once, in the order the last pass and then this one used them;
    // its old header notes where it went. The orders are then noted anew, without the entries
    // let go, and the place of the last pass this one has reached moves with them.
    constexpr uint32_t kMovedEntry = kUnusedEntry - 1;
    std::vector<std::byte> store;
    store.reserve(mStore.capacity());
    // The table shrinks to what the shapes kept need (at most those the two passes noted), so
    // that the slots of shapes let go take no room.
    const size_t slots =
        std::max<size_t>(1024, std::bit_ceil(2 * (mLastOrder.size() + mOrder.size() + 1)));
    ResetTable(std::min(slots, mSlots.size()));
    mUsed = 0;
    auto moved = [&](size_t offset) -> std::optional<size_t> {
        Entry& entry = EntryAt(offset);
        if (entry.keyCount == kUnusedEntry) {
            return std::nullopt;
        }
        if (entry.keyCount == kMovedEntry) {
            return size_t{entry.usedAt} * 8;
        }
        const size_t to = store.size();
        store.insert(store.end(), mStore.begin() + static_cast<std::ptrdiff_t>(offset),
                     mStore.begin() + static_cast<std::ptrdiff_t>(offset + entry.bytes));
        const std::span<const double> key{
            reinterpret_cast<const double*>(store.data() + to + sizeof(Entry)), entry.keyCount};
        Insert({Hash(key), to});
        ++mUsed;
        entry.keyCount = kMovedEntry;
        entry.usedAt = static_cast<uint32_t>(to / 8);
        return to;
    };
    auto renote = [&](std::vector<size_t>& order, uint32_t pass, size_t& reached) {
        size_t kept = 0;
        size_t reachedKept = 0;
        for (size_t at = 0; at < order.size(); ++at) {
            if (at == reached) {
                reachedKept = kept;
            }
            if (const std::optional<size_t> to = moved(order[at])) {
                order[kept++] = *to;
            }
        }
        if (reached >= order.size()) {
            reachedKept = kept;
        }
        order.resize(kept);
        reached = reachedKept;
        for (size_t at = 0; at < order.size(); ++at) {
            Entry& entry = *reinterpret_cast<Entry*>(store.data() + order[at]);
            entry.usedPass = pass;
            entry.usedAt = static_cast<uint32_t>(at);
        }
        for (size_t at = order.size(); at-- > 0;) {
            reinterpret_cast<Entry*>(store.data() + order[at])->firstAt = static_cast<uint32_t>(at);
        }
    };
    renote(mLastOrder, mPass - 1, mAhead);
    // This pass's order is noted last, so that an entry both passes used is noted as used in
    // this one, as it was.
    size_t thisPassEnd = mOrder.size();
    renote(mOrder, mPass, thisPassEnd);
    mStore.swap(store);
    return mStore.size() + mSlots.size() * kSlotBytes <= most;
}

void CoverageCache::BeginPass() {
    mLastOrder.swap(mOrder);
    mOrder.clear();
    mAhead = 0;
    ++mPass;
}

void CoverageCache::Clear() {
    ResetTable(mSlots.size());
    mUsed = 0;
    mStore.clear();
    // The orders noted name entries no longer there.
    mOrder.clear();
    mLastOrder.clear();
    mAhead = 0;
}

void CoverageCache::Release() {
    std::vector<Slot>().swap(mSlots);
    std::vector<uint8_t>().swap(mTags);
    mUsed = 0;
    std::vector<std::byte>().swap(mStore);
    std::vector<size_t>().swap(mOrder);
    std::vector<size_t>().swap(mLastOrder);
    mAhead = 0;
}

CoverageCache& CoverageCache::OfThisThread() {
    return ThreadCache<CoverageCache>::OfThisThread();
}

void CoverageCache::ForgetOnEveryThread() {
    ThreadCache<CoverageCache>::ForgetOnEveryThread();
}

uint64_t CoverageCache::Forgettings() {
    return ThreadCache<CoverageCache>::Forgettings();
}

void CapsuleUnion::Begin(double radius) {
    mRadius = radius;
    mSides.clear();
    mActive.clear();
    mNext = 0;
    mExtent = {0, 0, -1, -1};
}

void CapsuleUnion::AddSide(DorevoPoint a, DorevoPoint b, const GuardBox& box) {
    const std::optional<GuardBox> reach = ReachInto(a, b, mRadius, box);
    if (!reach) {
        return;
    }
    Side side{};
    side.a = a;
    side.b = b;
    side.top = reach->minY;
    side.bottom = reach->maxY;
    mSides.push_back(side);
    mReady = false;
    mExtent = Widened(mExtent, *reach);
}

void CapsuleUnion::Sort() {
    mActive.clear();
    mNext = 0;
    mReady = false;
}

void CapsuleUnion::Ready() {
    std::sort(mSides.begin(), mSides.end(),
              [](const Side& p, const Side& q) { return p.top < q.top; });
    using lineruns::detail::Inverse;
    for (Side& side : mSides) {
        const DorevoPoint a = side.a;
        const DorevoPoint b = side.b;
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        side.ux = length > 0 ? (b.x - a.x) / length : 0;
        side.uy = length > 0 ? (b.y - a.y) / length : 0;
        side.inverseUx = Inverse(side.ux);
        side.inverseUy = Inverse(side.uy);
        side.middle = {(a.x + b.x) / 2, (a.y + b.y) / 2};
        side.half = length / 2;
        const double radius = mRadius;
        side.radius = radius;
        side.acrossInverse = -side.inverseUy;
        side.alongSlab = !(std::abs(side.ux) < lineruns::detail::kTinyComponent);
        side.acrossSlab = !(std::abs(side.uy) < lineruns::detail::kTinyComponent);
        side.discs = radius > 0;
        side.rectangle = side.half > 0 && radius >= 0;
        // A piece reaches the rows within its reach of its centre, widened by a slack well past
        // any rounding (see SideRuns).
        const auto reachOf = [](double centre, double reach, double& from, double& to) {
            const double slack = 1e-6 + 1e-12 * std::abs(centre);
            from = centre - reach - slack;
            to = centre + reach + slack;
        };
        reachOf(a.y, radius, side.discATop, side.discABottom);
        reachOf(b.y, radius, side.discBTop, side.discBBottom);
        reachOf(side.middle.y, side.half * std::abs(side.uy) + radius * std::abs(side.ux),
                side.rectangleTop, side.rectangleBottom);
    }
    mReady = true;
}

#if defined(__SSE2__)

namespace {

// The heights of a row's lines in pairs, the last pair's second a copy of its first (its run is
// worked and dropped).
alignas(16) constexpr std::array<double, kSubRows + 1> kLinePairs = [] {
    std::array<double, kSubRows + 1> heights{};
    for (size_t line = 0; line < kSubRows; ++line) {
        heights[line] = kSubRowHeights[line];
    }
    heights[kSubRows] = kSubRowHeights[kSubRows - 1];
    return heights;
}();

// std::min(a, b) and std::max(a, b) of each lane (the same lane chosen where they are equal).
inline __m128d MinOf(__m128d a, __m128d b) {
    return _mm_min_pd(b, a);
}
inline __m128d MaxOf(__m128d a, __m128d b) {
    return _mm_max_pd(b, a);
}
// `then` where `mask` is set, else `otherwise`.
inline __m128d Choose(__m128d mask, __m128d then, __m128d otherwise) {
    return _mm_or_pd(_mm_and_pd(mask, then), _mm_andnot_pd(mask, otherwise));
}
inline __m128d Abs(__m128d value) {
    return _mm_andnot_pd(_mm_set1_pd(-0.0), value);
}
// Stores two runs to a line for two lines, `first` and `second` holding the first and second run
// of each line as (from, to) pairs: the first line's at `runs`, the second line's after them when
// `both`.
inline void StorePairs(FixedRun* runs, bool both, __m128i first, __m128i second) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(runs), _mm_unpacklo_epi64(first, second));
    if (both) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(runs + 2), _mm_unpackhi_epi64(first, second));
    }
}
// FixedFrom of each lane, in the two low 32-bit lanes.
inline __m128i FixedFromPair(__m128d position, __m128d left, __m128d right) {
    return _mm_cvttpd_epi32(_mm_add_pd(
        _mm_mul_pd(_mm_sub_pd(MinOf(MaxOf(position, left), right), left), _mm_set1_pd(256)),
        _mm_set1_pd(0.5)));
}
} // namespace

size_t CapsuleUnion::RowRuns(int32_t y, double left, double right, std::vector<FixedRun>& runs) {
    if (!mReady) {
        Ready();
    }
    // The sides that reach any line of the row.
    const double firstLine = y + kSubRowHeights.front();
    const double lastLine = y + kSubRowHeights.back();
    // The sides in reach are kept in order of their left ends: the runs of a line then come
    // mostly in order of their starts, which the uniting of them sorts in little more than a
    // pass. (The order changes only where sides come and go, from one row to the next.)
    const auto leftOf = [this](size_t n) { return std::min(mSides[n].a.x, mSides[n].b.x); };
    while (mNext < mSides.size() && mSides[mNext].top <= lastLine) {
        const double sideLeft = leftOf(mNext);
        size_t at = mActive.size();
        mActive.push_back(mNext);
        for (; at > 0 && leftOf(mActive[at - 1]) > sideLeft; --at) {
            mActive[at] = mActive[at - 1];
        }
        mActive[at] = mNext++;
    }
    std::erase_if(mActive, [this, firstLine](size_t n) { return mSides[n].bottom < firstLine; });
    const size_t perLine = mActive.size();
    // (Grown only: the number of sides in reach changes from row to row.)
    if (runs.size() < perLine * kSubRows) {
        runs.resize(perLine * kSubRows);
    }
    for (size_t n = 0; n < perLine; ++n) {
        SideRuns(mSides[mActive[n]], y, left, right, runs.data() + n, perLine);
    }
    return perLine;
}

namespace {

// Which pieces of a side of a band reach a row (see CapsuleUnion::SideRuns).
struct PiecesInReach {
    bool discA;
    bool discB;
    bool rectangle;
};

// The runs of the side across the lines of pixel row y, line k's at runs[k * stride], two lines
// at a time.
template <typename SideOfBand>
void SideLinesTwo(const SideOfBand& side, PiecesInReach pieces, int32_t y, double left,
                  double right, FixedRun* runs, size_t stride) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const double radius = side.radius;
    const __m128d row = _mm_set1_pd(y);
    const __m128d top = _mm_set1_pd(side.top);
    const __m128d bottom = _mm_set1_pd(side.bottom);
    const __m128d zero = _mm_setzero_pd();
    const __m128d squareRadius = _mm_set1_pd(radius * radius);
    const __m128d leftEdge = _mm_set1_pd(left);
    const __m128d rightEdge = _mm_set1_pd(right);
    for (size_t k = 0; k < kSubRows; k += 2) {
        const __m128d line = _mm_add_pd(row, _mm_load_pd(kLinePairs.data() + k));
        const __m128d reached = _mm_and_pd(_mm_cmple_pd(top, line), _mm_cmpnlt_pd(bottom, line));
        __m128d from = _mm_set1_pd(kInfinity);
        __m128d to = _mm_set1_pd(-kInfinity);
        const auto disc = [&](DorevoPoint end) {
            const __m128d dy = _mm_sub_pd(line, _mm_set1_pd(end.y));
            const __m128d square = _mm_sub_pd(squareRadius, _mm_mul_pd(dy, dy));
            const __m128d inside = _mm_and_pd(reached, _mm_cmpgt_pd(square, zero));
            const __m128d half = _mm_sqrt_pd(square);
            const __m128d x = _mm_set1_pd(end.x);
            from = Choose(inside, MinOf(from, _mm_sub_pd(x, half)), from);
            to = Choose(inside, MaxOf(to, _mm_add_pd(x, half)), to);
        };
        if (pieces.discA) {
            disc(side.a);
        }
        if (pieces.discB) {
            disc(side.b);
        }
        if (pieces.rectangle) {
            const __m128d dy = _mm_sub_pd(line, _mm_set1_pd(side.middle.y));
            __m128d lo = _mm_set1_pd(-kInfinity);
            __m128d hi = _mm_set1_pd(kInfinity);
            __m128d has = reached;
            const __m128d along = _mm_mul_pd(dy, _mm_set1_pd(side.uy));
            const __m128d alongHalf = _mm_set1_pd(side.half);
            if (side.alongSlab) {
                const __m128d inverse = _mm_set1_pd(side.inverseUx);
                const __m128d t1 = _mm_mul_pd(_mm_sub_pd(_mm_set1_pd(-side.half), along), inverse);
                const __m128d t2 = _mm_mul_pd(_mm_sub_pd(alongHalf, along), inverse);
                lo = MaxOf(lo, MinOf(t1, t2));
                hi = MinOf(hi, MaxOf(t1, t2));
                has = _mm_and_pd(has, _mm_cmplt_pd(lo, hi));
            } else {
                has = _mm_and_pd(has, _mm_cmple_pd(Abs(along), alongHalf));
            }
            const __m128d across = _mm_mul_pd(dy, _mm_set1_pd(side.ux));
            const __m128d acrossHalf = _mm_set1_pd(radius);
            if (side.acrossSlab) {
                const __m128d inverse = _mm_set1_pd(side.acrossInverse);
                const __m128d t1 = _mm_mul_pd(_mm_sub_pd(_mm_set1_pd(-radius), across), inverse);
                const __m128d t2 = _mm_mul_pd(_mm_sub_pd(acrossHalf, across), inverse);
                lo = MaxOf(lo, MinOf(t1, t2));
                hi = MinOf(hi, MaxOf(t1, t2));
                has = _mm_and_pd(has, _mm_cmplt_pd(lo, hi));
            } else {
                has = _mm_and_pd(has, _mm_cmple_pd(Abs(across), acrossHalf));
            }
            const __m128d x = _mm_set1_pd(side.middle.x);
            from = Choose(has, MinOf(from, _mm_add_pd(x, lo)), from);
            to = Choose(has, MaxOf(to, _mm_add_pd(x, hi)), to);
        }
        // (from, to) of the first line, then of the second.
        const __m128i pairs = _mm_unpacklo_epi32(FixedFromPair(from, leftEdge, rightEdge),
                                                 FixedFromPair(to, leftEdge, rightEdge));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(runs + k * stride), pairs);
        if (k + 1 < kSubRows) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(runs + (k + 1) * stride),
                             _mm_srli_si128(pairs, 8));
        }
    }
}

#if defined(TAVRIN_COMPOSE_EIGHTS)
// SideLinesTwo four lines at a time where the processor has AVX2: the same operations, lane by
// lane, in the same order (AVX2 alone does not fuse a multiply with an add).
__attribute__((target("avx2"))) inline __m256d MinOfFour(__m256d a, __m256d b) {
    return _mm256_min_pd(b, a);
}
__attribute__((target("avx2"))) inline __m256d MaxOfFour(__m256d a, __m256d b) {
    return _mm256_max_pd(b, a);
}
__attribute__((target("avx2"))) inline __m256d ChooseFour(__m256d mask, __m256d then,
                                                          __m256d otherwise) {
    return _mm256_or_pd(_mm256_and_pd(mask, then), _mm256_andnot_pd(mask, otherwise));
}
__attribute__((target("avx2"))) inline __m256d AbsFour(__m256d value) {
    return _mm256_andnot_pd(_mm256_set1_pd(-0.0), value);
}
__attribute__((target("avx2"))) inline __m128i FixedFromFour(__m256d position, __m256d left,
                                                             __m256d right) {
    return _mm256_cvttpd_epi32(_mm256_add_pd(
        _mm256_mul_pd(_mm256_sub_pd(MinOfFour(MaxOfFour(position, left), right), left),
                      _mm256_set1_pd(256)),
        _mm256_set1_pd(0.5)));
}

// Widens (from, to) by the run of the disc of radius squared `squareRadius` about `end`, on the
// lines `reached`.
__attribute__((target("avx2"))) inline void DiscFour(DorevoPoint end, __m256d line, __m256d reached,
                                                     __m256d squareRadius, __m256d& from,
                                                     __m256d& to) {
    const __m256d dy = _mm256_sub_pd(line, _mm256_set1_pd(end.y));
    const __m256d square = _mm256_sub_pd(squareRadius, _mm256_mul_pd(dy, dy));
    const __m256d inside =
        _mm256_and_pd(reached, _mm256_cmp_pd(square, _mm256_setzero_pd(), _CMP_GT_OQ));
    const __m256d half = _mm256_sqrt_pd(square);
    const __m256d x = _mm256_set1_pd(end.x);
    from = ChooseFour(inside, MinOfFour(from, _mm256_sub_pd(x, half)), from);
    to = ChooseFour(inside, MaxOfFour(to, _mm256_add_pd(x, half)), to);
}

template <typename SideOfBand>
__attribute__((target("avx2"))) void SideLinesFour(const SideOfBand& side, PiecesInReach pieces,
                                                   int32_t y, double left, double right,
                                                   FixedRun* runs, size_t stride) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const double radius = side.radius;
    const __m256d row = _mm256_set1_pd(y);
    const __m256d top = _mm256_set1_pd(side.top);
    const __m256d bottom = _mm256_set1_pd(side.bottom);
    const __m256d squareRadius = _mm256_set1_pd(radius * radius);
    const __m256d leftEdge = _mm256_set1_pd(left);
    const __m256d rightEdge = _mm256_set1_pd(right);
    for (size_t k = 0; k < kSubRows; k += 4) {
        const __m256d line = _mm256_add_pd(row, _mm256_loadu_pd(kLinePairs.data() + k));
        const __m256d reached = _mm256_and_pd(_mm256_cmp_pd(top, line, _CMP_LE_OQ),
                                              _mm256_cmp_pd(bottom, line, _CMP_NLT_UQ));
        __m256d from = _mm256_set1_pd(kInfinity);
        __m256d to = _mm256_set1_pd(-kInfinity);
        // Four lines the side misses (most of a row a level side's capsule ends in) make the
        // empty run each, as every piece would leave them.
        const bool anyReached = _mm256_movemask_pd(reached) != 0;
        if (anyReached && pieces.discA) {
            DiscFour(side.a, line, reached, squareRadius, from, to);
        }
        if (anyReached && pieces.discB) {
            DiscFour(side.b, line, reached, squareRadius, from, to);
        }
        if (anyReached && pieces.rectangle) {
            const __m256d dy = _mm256_sub_pd(line, _mm256_set1_pd(side.middle.y));
            __m256d lo = _mm256_set1_pd(-kInfinity);
            __m256d hi = _mm256_set1_pd(kInfinity);
            __m256d has = reached;
            const __m256d along = _mm256_mul_pd(dy, _mm256_set1_pd(side.uy));
            const __m256d alongHalf = _mm256_set1_pd(side.half);
            if (side.alongSlab) {
                const __m256d inverse = _mm256_set1_pd(side.inverseUx);
                const __m256d t1 =
                    _mm256_mul_pd(_mm256_sub_pd(_mm256_set1_pd(-side.half), along), inverse);
                const __m256d t2 = _mm256_mul_pd(_mm256_sub_pd(alongHalf, along), inverse);
                lo = MaxOfFour(lo, MinOfFour(t1, t2));
                hi = MinOfFour(hi, MaxOfFour(t1, t2));
                has = _mm256_and_pd(has, _mm256_cmp_pd(lo, hi, _CMP_LT_OQ));
            } else {
                has = _mm256_and_pd(has, _mm256_cmp_pd(AbsFour(along), alongHalf, _CMP_LE_OQ));
            }
            const __m256d across = _mm256_mul_pd(dy, _mm256_set1_pd(side.ux));
            const __m256d acrossHalf = _mm256_set1_pd(radius);
            if (side.acrossSlab) {
                const __m256d inverse = _mm256_set1_pd(side.acrossInverse);
                const __m256d t1 =
                    _mm256_mul_pd(_mm256_sub_pd(_mm256_set1_pd(-radius), across), inverse);
                const __m256d t2 = _mm256_mul_pd(_mm256_sub_pd(acrossHalf, across), inverse);
                lo = MaxOfFour(lo, MinOfFour(t1, t2));
                hi = MinOfFour(hi, MaxOfFour(t1, t2));
                has = _mm256_and_pd(has, _mm256_cmp_pd(lo, hi, _CMP_LT_OQ));
            } else {
                has = _mm256_and_pd(has, _mm256_cmp_pd(AbsFour(across), acrossHalf, _CMP_LE_OQ));
            }
            const __m256d x = _mm256_set1_pd(side.middle.x);
            from = ChooseFour(has, MinOfFour(from, _mm256_add_pd(x, lo)), from);
            to = ChooseFour(has, MaxOfFour(to, _mm256_add_pd(x, hi)), to);
        }
        // (from, to) of the first two lines, then of the last two.
        const __m128i fixedFrom = FixedFromFour(from, leftEdge, rightEdge);
        const __m128i fixedTo = FixedFromFour(to, leftEdge, rightEdge);
        const __m128i firstPairs = _mm_unpacklo_epi32(fixedFrom, fixedTo);
        const __m128i lastPairs = _mm_unpackhi_epi32(fixedFrom, fixedTo);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(runs + k * stride), firstPairs);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(runs + (k + 1) * stride),
                         _mm_srli_si128(firstPairs, 8));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(runs + (k + 2) * stride), lastPairs);
        if (k + 3 < kSubRows) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(runs + (k + 3) * stride),
                             _mm_srli_si128(lastPairs, 8));
        }
    }
}

// Stores two runs to a line for the four lines from line k on (three where k + 3 is the last pair's
// copy), taken to fixed point: each line's first run, then its second, as StorePairs stores them.
__attribute__((target("avx2"))) inline void StoreRunPairsFour(FixedRun* runs, size_t k,
                                                              __m256d firstFrom, __m256d firstTo,
                                                              __m256d secondFrom, __m256d secondTo,
                                                              __m256d left, __m256d right) {
    // (from, to) of the first run of lines 0 and 1, then of lines 2 and 3; so for the second.
    const __m128i firstFromFixed = FixedFromFour(firstFrom, left, right);
    const __m128i firstToFixed = FixedFromFour(firstTo, left, right);
    const __m128i secondFromFixed = FixedFromFour(secondFrom, left, right);
    const __m128i secondToFixed = FixedFromFour(secondTo, left, right);
    const __m128i firstLow = _mm_unpacklo_epi32(firstFromFixed, firstToFixed);
    const __m128i firstHigh = _mm_unpackhi_epi32(firstFromFixed, firstToFixed);
    const __m128i secondLow = _mm_unpacklo_epi32(secondFromFixed, secondToFixed);
    const __m128i secondHigh = _mm_unpackhi_epi32(secondFromFixed, secondToFixed);
    FixedRun* at = runs + 2 * k;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_unpacklo_epi64(firstLow, secondLow));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 2), _mm_unpackhi_epi64(firstLow, secondLow));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 4), _mm_unpacklo_epi64(firstHigh, secondHigh));
    if (k + 3 < kSubRows) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 6),
                         _mm_unpackhi_epi64(firstHigh, secondHigh));
    }
}

// RingRuns::RowRuns four lines at a time, with the same operations lane by lane.
__attribute__((target("avx2"))) void RingRunsFour(DorevoPoint centre, double outer, double inner,
                                                  int32_t y, double left, double right,
                                                  FixedRun* runs) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const __m256d row = _mm256_set1_pd(y);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d all = _mm256_cmp_pd(zero, zero, _CMP_EQ_OQ);
    const __m256d outerSquare = _mm256_set1_pd(outer * outer);
    const __m256d innerSquare = _mm256_set1_pd(inner * inner);
    const __m256d centreX = _mm256_set1_pd(centre.x);
    const __m256d centreY = _mm256_set1_pd(centre.y);
    const __m256d leftEdge = _mm256_set1_pd(left);
    const __m256d rightEdge = _mm256_set1_pd(right);
    const __m256d none = _mm256_set1_pd(kInfinity);
    const __m256d noneTo = _mm256_set1_pd(-kInfinity);
    const __m256d outerMask = outer > 0 ? all : zero;
    const __m256d innerMask = inner > 0 ? all : zero;
    for (size_t k = 0; k < kSubRows; k += 4) {
        const __m256d line = _mm256_add_pd(row, _mm256_loadu_pd(kLinePairs.data() + k));
        const __m256d dy = _mm256_sub_pd(line, centreY);
        const __m256d dySquare = _mm256_mul_pd(dy, dy);
        const __m256d outerLeft = _mm256_sub_pd(outerSquare, dySquare);
        const __m256d hasOuter =
            _mm256_and_pd(outerMask, _mm256_cmp_pd(outerLeft, zero, _CMP_GT_OQ));
        const __m256d outerHalf = _mm256_sqrt_pd(outerLeft);
        const __m256d innerLeft = _mm256_sub_pd(innerSquare, dySquare);
        const __m256d innerHalf = _mm256_sqrt_pd(innerLeft);
        const __m256d innerFrom = _mm256_sub_pd(centreX, innerHalf);
        const __m256d innerTo = _mm256_add_pd(centreX, innerHalf);
        const __m256d hasInner =
            _mm256_and_pd(_mm256_and_pd(hasOuter, innerMask),
                          _mm256_and_pd(_mm256_cmp_pd(innerLeft, zero, _CMP_GT_OQ),
                                        _mm256_cmp_pd(innerFrom, innerTo, _CMP_LT_OQ)));
        const __m256d outerTo = _mm256_add_pd(centreX, outerHalf);
        StoreRunPairsFour(runs, k, ChooseFour(hasOuter, _mm256_sub_pd(centreX, outerHalf), none),
                          ChooseFour(hasOuter, ChooseFour(hasInner, innerFrom, outerTo), noneTo),
                          ChooseFour(hasInner, innerTo, none),
                          ChooseFour(hasInner, outerTo, noneTo), leftEdge, rightEdge);
    }
}

// BoxOutlineRuns::RowRuns four lines at a time, with the same operations lane by lane.
__attribute__((target("avx2"))) void BoxOutlineRunsFour(const GuardBox& box, double halfPen,
                                                        int32_t y, double left, double right,
                                                        FixedRun* runs) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const double innerLeft = box.minX + halfPen;
    const double innerRight = box.maxX - halfPen;
    const __m256d row = _mm256_set1_pd(y);
    const __m256d top = _mm256_set1_pd(box.minY);
    const __m256d bottom = _mm256_set1_pd(box.maxY);
    const __m256d half = _mm256_set1_pd(halfPen);
    const __m256d squareHalf = _mm256_set1_pd(halfPen * halfPen);
    const __m256d innerTop = _mm256_set1_pd(box.minY + halfPen);
    const __m256d innerBottom = _mm256_set1_pd(box.maxY - halfPen);
    const __m256d boxLeft = _mm256_set1_pd(box.minX);
    const __m256d boxRight = _mm256_set1_pd(box.maxX);
    const __m256d leftEdge = _mm256_set1_pd(left);
    const __m256d rightEdge = _mm256_set1_pd(right);
    const __m256d none = _mm256_set1_pd(kInfinity);
    const __m256d noneTo = _mm256_set1_pd(-kInfinity);
    const __m256d all = _mm256_cmp_pd(none, none, _CMP_EQ_OQ);
    const __m256d noInside = innerLeft >= innerRight ? all : _mm256_setzero_pd();
    for (size_t k = 0; k < kSubRows; k += 4) {
        const __m256d line = _mm256_add_pd(row, _mm256_loadu_pd(kLinePairs.data() + k));
        const __m256d above = _mm256_cmp_pd(line, top, _CMP_LT_OQ);
        const __m256d outside = _mm256_or_pd(above, _mm256_cmp_pd(line, bottom, _CMP_GT_OQ));
        const __m256d beyond =
            ChooseFour(above, _mm256_sub_pd(top, line), _mm256_sub_pd(line, bottom));
        const __m256d reached =
            _mm256_or_pd(_mm256_xor_pd(outside, all), _mm256_cmp_pd(beyond, half, _CMP_NGE_UQ));
        const __m256d reach = ChooseFour(
            outside, _mm256_sqrt_pd(_mm256_sub_pd(squareHalf, _mm256_mul_pd(beyond, beyond))),
            half);
        const __m256d whole =
            _mm256_or_pd(_mm256_or_pd(_mm256_cmp_pd(line, innerTop, _CMP_LE_OQ),
                                      _mm256_cmp_pd(line, innerBottom, _CMP_GE_OQ)),
                         noInside);
        const __m256d grownTo = _mm256_add_pd(boxRight, reach);
        const __m256d cut = _mm256_andnot_pd(whole, reached);
        StoreRunPairsFour(
            runs, k, ChooseFour(reached, _mm256_sub_pd(boxLeft, reach), none),
            ChooseFour(reached, ChooseFour(whole, grownTo, _mm256_set1_pd(innerLeft)), noneTo),
            ChooseFour(cut, _mm256_set1_pd(innerRight), none), ChooseFour(cut, grownTo, noneTo),
            leftEdge, rightEdge);
    }
}
#endif

} // namespace

void CapsuleUnion::SideRuns(const Side& side, int32_t y, double left, double right, FixedRun* runs,
                            size_t stride) const {
    // Each line is worked as operator() works it, piece by piece and operation by operation, so
    // that every run ends exactly where it ends there: the hull of the discs about the ends and
    // the rectangle between them (see lineruns::Disc and lineruns::detail::BoxRun). A line the
    // side misses gives the empty run from `right` to `left`. A piece is worked only on rows it
    // may reach (see Ready): one left out misses every line of the row.
    const double firstLine = y + kSubRowHeights.front();
    const double lastLine = y + kSubRowHeights.back();
    const PiecesInReach pieces{
        side.discs && side.discATop <= lastLine && side.discABottom >= firstLine,
        side.discs && side.discBTop <= lastLine && side.discBBottom >= firstLine,
        side.rectangle && side.rectangleTop <= lastLine && side.rectangleBottom >= firstLine,
    };
    if (!pieces.discA && !pieces.discB && !pieces.rectangle) {
        constexpr double kInfinity = std::numeric_limits<double>::infinity();
        const FixedRun none{FixedFrom(kInfinity, left, right), FixedFrom(-kInfinity, left, right)};
        for (size_t k = 0; k < kSubRows; ++k) {
            runs[k * stride] = none;
        }
        return;
    }
#if defined(TAVRIN_COMPOSE_EIGHTS)
    if (HasEights()) {
        SideLinesFour(side, pieces, y, left, right, runs, stride);
        return;
    }
#endif
    SideLinesTwo(side, pieces, y, left, right, runs, stride);
}

size_t RingRuns::RowRuns(int32_t y, double left, double right, std::vector<FixedRun>& runs) const {
    // Each line is worked as operator() works it (see lineruns::Disc and lineruns::Less): the
    // outer disc's run, cut where the inner disc has a run of some length. A run left out is the
    // empty run from `right` to `left`.
    runs.resize(2 * kSubRows);
#if defined(TAVRIN_COMPOSE_EIGHTS)
    if (HasEights()) {
        RingRunsFour(mCentre, mOuter, mInner, y, left, right, runs.data());
        return 2;
    }
#endif
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const bool outerDisc = mOuter > 0;
    const bool innerDisc = mInner > 0;
    const __m128d row = _mm_set1_pd(y);
    const __m128d zero = _mm_setzero_pd();
    const __m128d outerSquare = _mm_set1_pd(mOuter * mOuter);
    const __m128d innerSquare = _mm_set1_pd(mInner * mInner);
    const __m128d centreX = _mm_set1_pd(mCentre.x);
    const __m128d centreY = _mm_set1_pd(mCentre.y);
    const __m128d leftEdge = _mm_set1_pd(left);
    const __m128d rightEdge = _mm_set1_pd(right);
    const __m128d none = _mm_set1_pd(kInfinity);
    const __m128d noneTo = _mm_set1_pd(-kInfinity);
    const __m128d outerMask = outerDisc ? _mm_cmpeq_pd(zero, zero) : zero;
    const __m128d innerMask = innerDisc ? _mm_cmpeq_pd(zero, zero) : zero;
    for (size_t k = 0; k < kSubRows; k += 2) {
        const __m128d line = _mm_add_pd(row, _mm_load_pd(kLinePairs.data() + k));
        const __m128d dy = _mm_sub_pd(line, centreY);
        const __m128d dySquare = _mm_mul_pd(dy, dy);
        const __m128d outerLeft = _mm_sub_pd(outerSquare, dySquare);
        const __m128d hasOuter = _mm_and_pd(outerMask, _mm_cmpgt_pd(outerLeft, zero));
        const __m128d outerHalf = _mm_sqrt_pd(outerLeft);
        const __m128d innerLeft = _mm_sub_pd(innerSquare, dySquare);
        const __m128d innerHalf = _mm_sqrt_pd(innerLeft);
        const __m128d innerFrom = _mm_sub_pd(centreX, innerHalf);
        const __m128d innerTo = _mm_add_pd(centreX, innerHalf);
        const __m128d hasInner =
            _mm_and_pd(_mm_and_pd(hasOuter, innerMask),
                       _mm_and_pd(_mm_cmpgt_pd(innerLeft, zero), _mm_cmplt_pd(innerFrom, innerTo)));
        const __m128d outerTo = _mm_add_pd(centreX, outerHalf);
        const __m128d firstFrom = Choose(hasOuter, _mm_sub_pd(centreX, outerHalf), none);
        const __m128d firstTo = Choose(hasOuter, Choose(hasInner, innerFrom, outerTo), noneTo);
        const __m128d secondFrom = Choose(hasInner, innerTo, none);
        const __m128d secondTo = Choose(hasInner, outerTo, noneTo);
        StorePairs(runs.data() + 2 * k, k + 1 < kSubRows,
                   _mm_unpacklo_epi32(FixedFromPair(firstFrom, leftEdge, rightEdge),
                                      FixedFromPair(firstTo, leftEdge, rightEdge)),
                   _mm_unpacklo_epi32(FixedFromPair(secondFrom, leftEdge, rightEdge),
                                      FixedFromPair(secondTo, leftEdge, rightEdge)));
    }
    return 2;
}

size_t BoxOutlineRuns::RowRuns(int32_t y, double left, double right,
                               std::vector<FixedRun>& runs) const {
    // Each line is worked as operator() works it: beyond the box's top and bottom the pen's
    // round ends reach less far, and on the lines where the shrunk box has a run the grown box's
    // run is cut by it. A run left out is the empty run from `right` to `left`.
    runs.resize(2 * kSubRows);
#if defined(TAVRIN_COMPOSE_EIGHTS)
    if (HasEights()) {
        BoxOutlineRunsFour(mBox, mHalf, y, left, right, runs.data());
        return 2;
    }
#endif
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const double innerLeft = mBox.minX + mHalf;
    const double innerRight = mBox.maxX - mHalf;
    const __m128d row = _mm_set1_pd(y);
    const __m128d top = _mm_set1_pd(mBox.minY);
    const __m128d bottom = _mm_set1_pd(mBox.maxY);
    const __m128d half = _mm_set1_pd(mHalf);
    const __m128d squareHalf = _mm_set1_pd(mHalf * mHalf);
    const __m128d innerTop = _mm_set1_pd(mBox.minY + mHalf);
    const __m128d innerBottom = _mm_set1_pd(mBox.maxY - mHalf);
    const __m128d boxLeft = _mm_set1_pd(mBox.minX);
    const __m128d boxRight = _mm_set1_pd(mBox.maxX);
    const __m128d leftEdge = _mm_set1_pd(left);
    const __m128d rightEdge = _mm_set1_pd(right);
    const __m128d none = _mm_set1_pd(kInfinity);
    const __m128d noneTo = _mm_set1_pd(-kInfinity);
    const __m128d noInside = innerLeft >= innerRight ? _mm_cmpeq_pd(none, none) : _mm_setzero_pd();
    for (size_t k = 0; k < kSubRows; k += 2) {
        const __m128d line = _mm_add_pd(row, _mm_load_pd(kLinePairs.data() + k));
        const __m128d above = _mm_cmplt_pd(line, top);
        const __m128d outside = _mm_or_pd(above, _mm_cmpgt_pd(line, bottom));
        const __m128d beyond = Choose(above, _mm_sub_pd(top, line), _mm_sub_pd(line, bottom));
        const __m128d reached =
            _mm_or_pd(_mm_xor_pd(outside, _mm_cmpeq_pd(none, none)), _mm_cmpnge_pd(beyond, half));
        const __m128d reach =
            Choose(outside, _mm_sqrt_pd(_mm_sub_pd(squareHalf, _mm_mul_pd(beyond, beyond))), half);
        const __m128d whole = _mm_or_pd(
            _mm_or_pd(_mm_cmple_pd(line, innerTop), _mm_cmpge_pd(line, innerBottom)), noInside);
        const __m128d grownTo = _mm_add_pd(boxRight, reach);
        const __m128d firstFrom = Choose(reached, _mm_sub_pd(boxLeft, reach), none);
        const __m128d firstTo =
            Choose(reached, Choose(whole, grownTo, _mm_set1_pd(innerLeft)), noneTo);
        const __m128d cut = _mm_andnot_pd(whole, reached);
        const __m128d secondFrom = Choose(cut, _mm_set1_pd(innerRight), none);
        const __m128d secondTo = Choose(cut, grownTo, noneTo);
        StorePairs(runs.data() + 2 * k, k + 1 < kSubRows,
                   _mm_unpacklo_epi32(FixedFromPair(firstFrom, leftEdge, rightEdge),
                                      FixedFromPair(firstTo, leftEdge, rightEdge)),
                   _mm_unpacklo_epi32(FixedFromPair(secondFrom, leftEdge, rightEdge),
                                      FixedFromPair(secondTo, leftEdge, rightEdge)));
    }
    return 2;
}

#endif
