// Text painted from glyph masks kept by each thread.
#include "platform/draw/CairoGlyphs.h"

#include "platform/core/Utf8.h"
#include "platform/draw/ThreadCache.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>

namespace {

// Past this the cache is emptied before it keeps more.
constexpr size_t kMostBytes = size_t{32} << 20;

// A glyph's mask is rendered with this many blank pixels round its ink, so that the antialiased
// edge Cairo adds is kept whole.
constexpr int32_t kInkMargin = 2;

void AppendBytes(std::string& key, const void* data, size_t size) {
    key.append(static_cast<const char*>(data), size);
}

// Cairo places a glyph on an image at its position rounded to the nearest whole pixel, halves
// upward; rounding so also keeps a glyph's pixels the same in a band of the image as in the whole.
int32_t WholePixel(double position) {
    constexpr double kLowest = std::numeric_limits<int32_t>::min() / 2;
    constexpr double kHighest = std::numeric_limits<int32_t>::max() / 2;
    return static_cast<int32_t>(std::clamp(std::floor(position + 0.5), kLowest, kHighest));
}

// A position in 1/256 pixel, rounded as Cairo rounds it (to nearest, halves to even).
int64_t Fixed(double position) {
    return static_cast<int64_t>(std::nearbyint(position * 256));
}

// Renders one glyph of `scaled` alone into a mask of its own; false if Cairo fails.
bool RenderGlyph(cairo_scaled_font_t* scaled, unsigned long index, GlyphMask& mask) {
    cairo_glyph_t glyph{index, 0, 0};
    cairo_text_extents_t ink;
    cairo_scaled_font_glyph_extents(scaled, &glyph, 1, &ink);
    if (cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) {
        return false;
    }
    if (!(ink.width > 0) || !(ink.height > 0)) {
        return true; // a space: nothing to paint
    }
    mask.inkLeft = Fixed(ink.x_bearing);
    mask.inkTop = Fixed(ink.y_bearing);
    mask.inkRight = Fixed(ink.x_bearing + ink.width);
    mask.inkBottom = Fixed(ink.y_bearing + ink.height);
    const double left = std::floor(ink.x_bearing) - kInkMargin;
    const double top = std::floor(ink.y_bearing) - kInkMargin;
    const double right = std::ceil(ink.x_bearing + ink.width) + kInkMargin;
    const double bottom = std::ceil(ink.y_bearing + ink.height) + kInkMargin;
    // Glyphs past this size are drawn as outlines, never from masks.
    constexpr double kLargest = 4096;
    if (!(right - left <= kLargest) || !(bottom - top <= kLargest)) {
        return false;
    }
    mask.left = static_cast<int32_t>(left);
    mask.top = static_cast<int32_t>(top);
    mask.width = static_cast<int32_t>(right - left);
    mask.height = static_cast<int32_t>(bottom - top);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, mask.width, mask.height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_scaled_font(cr, scaled);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    glyph.x = -left;
    glyph.y = -top;
    cairo_show_glyphs(cr, &glyph, 1);
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (drawn && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        mask.values.resize(static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height));
        for (int32_t row = 0; row < mask.height; ++row) {
            std::copy_n(data + static_cast<ptrdiff_t>(row) * stride, mask.width,
                        mask.values.begin() + static_cast<ptrdiff_t>(row) * mask.width);
        }
    }
    cairo_surface_destroy(surface);
    return drawn && !mask.values.empty();
}

} // namespace

void BriefLock::lock() {
    for (int tries = 0; held_.exchange(true, std::memory_order_acquire); ++tries) {
        while (held_.load(std::memory_order_relaxed)) {
            if (++tries > kSpins) {
                std::this_thread::yield();
            }
        }
    }
}

BriefLock& CairoFontLock() {
    static BriefLock lock;
    return lock;
}

GlyphMasks& GlyphMasks::OfThisThread() {
    return ThreadCache<GlyphMasks>::OfThisThread();
}

void GlyphMasks::ForgetOnEveryThread() {
    ThreadCache<GlyphMasks>::ForgetOnEveryThread();
}

void GlyphMasks::Clear() {
    texts_.clear();
    fonts_.clear();
    bytes_ = 0;
}

void GlyphMasks::Release() {
    texts_ = {};
    fonts_ = {};
    bytes_ = 0;
    coverage_ = {};
}

bool GlyphMasks::Paint(const PixelTarget& pixels, const PaintColour& colour,
                       cairo_font_face_t* face, std::string_view family,
                       const cairo_matrix_t& fontToDevice, std::string_view text, double x,
                       double y, double spacingX, double spacingY, const GuardBox& reach,
                       GuardBox& painted) {
    painted = {0, 0, -1, -1};
    std::string fontKey(family);
    fontKey.push_back('\0');
    AppendBytes(fontKey, &fontToDevice, sizeof fontToDevice);
    key_ = fontKey;
    key_.append(text);
    if (bytes_ > kMostBytes) {
        texts_.clear();
        fonts_.clear();
        bytes_ = 0;
    }
    const auto [found, added] = texts_.try_emplace(key_);
    Shaped& shaped = found->second;
    if (added) {
        bytes_ += key_.size() + text.size() * (sizeof(ShapedGlyph) + sizeof(GlyphMask*)) + 64;
        Learn(shaped, face, fontKey, fontToDevice, text);
    }
    if (!shaped.ok) {
        return false;
    }

    // The box of the glyphs' masks where they go, inside the target.
    int64_t boxLeft = pixels.right;
    int64_t boxTop = pixels.bottom;
    int64_t boxRight = pixels.left;
    int64_t boxBottom = pixels.top;
    struct Placed {
        const GlyphMask* mask;
        int32_t x;
        int32_t y;
    };
    thread_local std::vector<Placed> placed;
    placed.clear();
    // Whether a glyph's ink box meets the box of the glyphs' ink before it, each box from where
    // its glyph is placed (a whole pixel), as Cairo tells on an image: two glyphs whose ink lies
    // apart where the text places them can meet once placed.
    bool overlap = false;
    int64_t inkLeft = std::numeric_limits<int64_t>::max();
    int64_t inkTop = std::numeric_limits<int64_t>::max();
    int64_t inkRight = std::numeric_limits<int64_t>::min();
    int64_t inkBottom = std::numeric_limits<int64_t>::min();
    for (size_t i = 0; i < shaped.glyphs.size(); ++i) {
        const ShapedGlyph& glyph = shaped.glyphs[i];
        const DorevoPoint at{glyph.x + (x + static_cast<double>(i) * spacingX),
                             glyph.y + (y + static_cast<double>(i) * spacingY)};
        const GlyphMask* mask = shaped.masks[i];
        if (mask->width == 0 || !std::isfinite(at.x) || !std::isfinite(at.y) ||
            !reach.Contains(at)) {
            continue;
        }
        const Placed place{mask, WholePixel(at.x), WholePixel(at.y)};
        placed.push_back(place);
        const int64_t left = int64_t{place.x} * 256 + mask->inkLeft;
        const int64_t right = int64_t{place.x} * 256 + mask->inkRight;
        const int64_t top = int64_t{place.y} * 256 + mask->inkTop;
        const int64_t bottom = int64_t{place.y} * 256 + mask->inkBottom;
        overlap =
            overlap || (left < inkRight && right > inkLeft && top < inkBottom && bottom > inkTop);
        inkLeft = std::min(inkLeft, left);
        inkTop = std::min(inkTop, top);
        inkRight = std::max(inkRight, right);
        inkBottom = std::max(inkBottom, bottom);
        boxLeft = std::min<int64_t>(boxLeft, int64_t{place.x} + mask->left);
        boxTop = std::min<int64_t>(boxTop, int64_t{place.y} + mask->top);
        boxRight = std::max<int64_t>(boxRight, int64_t{place.x} + mask->left + mask->width);
        boxBottom = std::max<int64_t>(boxBottom, int64_t{place.y} + mask->top + mask->height);
    }
    boxLeft = std::max<int64_t>(boxLeft, pixels.left);
    boxTop = std::max<int64_t>(boxTop, pixels.top);
    boxRight = std::min<int64_t>(boxRight, pixels.right);
    boxBottom = std::min<int64_t>(boxBottom, pixels.bottom);
    if (boxLeft >= boxRight || boxTop >= boxBottom) {
        return true;
    }
    painted = {static_cast<double>(boxLeft), static_cast<double>(boxTop),
               static_cast<double>(boxRight), static_cast<double>(boxBottom)};
    // Each row of each glyph's mask inside the box, glyph after glyph: at device row `row` from
    // column `column`, `count` values, of `readable` that may be read from there on (the rest of
    // the glyph's mask).
    auto forEachRow = [&](auto&& each) {
        for (const Placed& place : placed) {
            const GlyphMask& mask = *place.mask;
            const int64_t left = int64_t{place.x} + mask.left;
            const int64_t top = int64_t{place.y} + mask.top;
            const int64_t fromX = std::max(left, boxLeft);
            const int64_t toX = std::min(left + mask.width, boxRight);
            for (int64_t row = std::max(top, boxTop);
                 fromX < toX && row < std::min(top + mask.height, boxBottom); ++row) {
                const auto at = static_cast<size_t>((row - top) * mask.width + (fromX - left));
                each(row, fromX, mask.values.data() + at, toX - fromX,
                     static_cast<int64_t>(mask.values.size() - at));
            }
        }
    };
    if (!overlap) {
        // Composed all at once: a glyph's rows are a few pixels long.
        thread_local std::vector<CoverageRun> runs;
        runs.clear();
        forEachRow([&](int64_t row, int64_t column, const uint8_t* values, int64_t count,
                       int64_t readable) {
            runs.push_back({pixels.pixels + row * pixels.stride + column, values, count,
                            pixels.right - column, readable});
        });
        ComposeRuns(runs, colour, pixels.opaqueFormat);
        return true;
    }
    const auto width = static_cast<int64_t>(boxRight - boxLeft);
    const auto height = static_cast<int64_t>(boxBottom - boxTop);
    coverage_.assign(static_cast<size_t>(width * height), 0);
    forEachRow([&](int64_t row, int64_t column, const uint8_t* values, int64_t count, int64_t) {
        uint8_t* to = coverage_.data() + (row - boxTop) * width + (column - boxLeft);
        for (int64_t i = 0; i < count; ++i) {
            // Coverage adds up and is held at full, as Cairo adds overlapping glyphs.
            to[i] = static_cast<uint8_t>(std::min(255, to[i] + values[i]));
        }
    });
    for (int64_t row = 0; row < height; ++row) {
        ComposeValues(pixels.pixels + (boxTop + row) * pixels.stride + boxLeft,
                      coverage_.data() + row * width, width, pixels.right - boxLeft, colour,
                      pixels.opaqueFormat);
    }
    return true;
}

namespace {

// The characters of a text, each as its UTF-8 bytes (the first in the lowest byte), until the
// end or a byte that does not begin a well-formed sequence; answers whether the text was whole.
template <typename Each> bool ForEachCharacter(std::string_view text, Each&& each) {
    size_t at = 0;
    while (at < text.size()) {
        const size_t length = Utf8SequenceLength(text, at);
        if (length == 0 || text[at] == '\0') {
            return false;
        }
        uint32_t bytes = 0;
        for (size_t n = 0; n < length; ++n) {
            bytes |= uint32_t{static_cast<unsigned char>(text[at + n])} << (8 * n);
        }
        each(bytes, text.substr(at, length));
        at += length;
    }
    return true;
}

} // namespace

bool GlyphMasks::ShapeFromKept(Shaped& shaped, const FontGlyphs& font, std::string_view text) {
    // Cairo places the first glyph at the origin and each next one where the advances of those
    // before it reach, adding them one by one: so are they added here.
    double x = 0;
    double y = 0;
    bool missing = false;
    const bool whole = ForEachCharacter(text, [&](uint32_t bytes, std::string_view) {
        if (missing) {
            return;
        }
        const auto character = font.characters.find(bytes);
        if (character == font.characters.end()) {
            missing = true;
            return;
        }
        const auto mask = font.masks.find(character->second.index);
        if (mask == font.masks.end()) {
            missing = true;
            return;
        }
        shaped.glyphs.push_back({character->second.index, x, y});
        shaped.masks.push_back(&mask->second);
        x += character->second.advanceX;
        y += character->second.advanceY;
    });
    shaped.ok = whole && !missing;
    if (!shaped.ok) {
        shaped.glyphs.clear();
        shaped.masks.clear();
    }
    return shaped.ok;
}

const GlyphMask* GlyphMasks::KeepMask(FontGlyphs& font, cairo_scaled_font_t* scaled,
                                      unsigned long index) {
    const auto [found, added] = font.masks.try_emplace(index);
    if (!added) {
        return &found->second;
    }
    if (!RenderGlyph(scaled, index, found->second)) {
        font.masks.erase(found);
        return nullptr;
    }
    bytes_ += found->second.values.size() + sizeof(GlyphMask) + 64;
    return &found->second;
}

bool GlyphMasks::KeepCharacters(FontGlyphs& font, cairo_scaled_font_t* scaled,
                                std::string_view text) {
    bool ok = true;
    ForEachCharacter(text, [&](uint32_t bytes, std::string_view utf8) {
        if (!ok) {
            return;
        }
        auto found = font.characters.find(bytes);
        if (found == font.characters.end()) {
            // The character twice: its glyph, and where Cairo places the glyph after it.
            const std::string twice = std::string(utf8) + std::string(utf8);
            cairo_glyph_t* glyphs = nullptr;
            int glyphCount = 0;
            if (cairo_scaled_font_text_to_glyphs(
                    scaled, 0, 0, twice.data(), static_cast<int>(twice.size()), &glyphs,
                    &glyphCount, nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS ||
                glyphCount != 2 || glyphs[0].index != glyphs[1].index || glyphs[0].x != 0 ||
                glyphs[0].y != 0) {
                cairo_glyph_free(glyphs);
                ok = false;
                return;
            }
            found = font.characters
                        .emplace(bytes, CharacterGlyph{glyphs[0].index, glyphs[1].x, glyphs[1].y})
                        .first;
            cairo_glyph_free(glyphs);
            bytes_ += sizeof(CharacterGlyph) + 32;
        }
        ok = KeepMask(font, scaled, found->second.index) != nullptr;
    });
    return ok;
}

void GlyphMasks::Learn(Shaped& shaped, cairo_font_face_t* face, const std::string& fontKey,
                       const cairo_matrix_t& fontToDevice, std::string_view text) {
    // Most texts are shaped from the characters their font's texts before them had, without
    // Cairo: shaping each under the font lock had the threads of a redraw after a zoom queue for
    // it.
    const auto [kept, newFont] = fonts_.try_emplace(fontKey);
    if (newFont) {
        bytes_ += fontKey.size() + sizeof(FontGlyphs) + 64;
    }
    FontGlyphs& font = kept->second;
    if (ShapeFromKept(shaped, font, text)) {
        return;
    }
    const std::lock_guard fontsInUse(CairoFontLock());
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    // Unhinted, so that positions scale smoothly with the zoom.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &fontToDevice, &identity, options);
    cairo_font_options_destroy(options);
    if (cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS &&
        KeepCharacters(font, scaled, text) && ShapeFromKept(shaped, font, text)) {
        cairo_scaled_font_destroy(scaled);
        return;
    }
    // A text whose characters cannot be kept one by one (one Cairo does not shape, a NUL) is
    // shaped whole.
    cairo_glyph_t* glyphs = nullptr;
    int glyphCount = 0;
    if (cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS &&
        cairo_scaled_font_text_to_glyphs(scaled, 0, 0, text.data(), static_cast<int>(text.size()),
                                         &glyphs, &glyphCount, nullptr, nullptr,
                                         nullptr) == CAIRO_STATUS_SUCCESS) {
        shaped.ok = true;
        for (int i = 0; i < glyphCount && shaped.ok; ++i) {
            shaped.glyphs.push_back({glyphs[i].index, glyphs[i].x, glyphs[i].y});
            const GlyphMask* mask = KeepMask(font, scaled, glyphs[i].index);
            shaped.ok = mask != nullptr;
            if (shaped.ok) {
                shaped.masks.push_back(mask);
            }
        }
        cairo_glyph_free(glyphs);
    }
    cairo_scaled_font_destroy(scaled);
    if (!shaped.ok) {
        shaped.glyphs.clear();
        shaped.masks.clear();
    }
}
