// Text painted from glyph masks of our own: Cairo shapes a text and renders each glyph once, and
// the painting that follows reads only what was kept, so that bands of one image can paint text
// at once. Private to the drawing layer: it names Cairo.
#pragma once

#include "platform/draw/PixelPainter.h"

#include <atomic>
#include <cairo.h>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A lock held for a few microseconds at a time by threads that each run on a processor of their
// own: waiting for it spins a while before it gives the processor up, as putting a thread to
// sleep and waking it costs more than the wait.
class BriefLock {
public:
    void lock();
    void unlock() { held_.store(false, std::memory_order_release); }

private:
    static constexpr int kSpins = 4000;
    std::atomic<bool> held_{false};
};

// Held while Cairo's fonts are used or let go of. Cairo's scaled fonts are shared between all
// contexts and do not bear being used and let go of on several threads at once (a font's glyph
// cache can be let go of while another thread draws from it).
BriefLock& CairoFontLock();

// A glyph's coverage as Cairo renders it, in the box of whole pixels from (left, top) from the
// glyph's origin (its position rounded to a whole pixel, as Cairo places glyphs on an image).
struct GlyphMask {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> values; // row after row, `width` to a row
    // The glyph's ink box from its origin, in 1/256 pixel as Cairo keeps it: Cairo lets glyphs
    // whose boxes meet, each from where the glyph is placed (its origin rounded to a whole
    // pixel), add up before they are composed, and composes others one by one.
    int64_t inkLeft = 0;
    int64_t inkTop = 0;
    int64_t inkRight = 0;
    int64_t inkBottom = 0;
};

// What a thread kept of the texts it painted: how each text was shaped in a font at a size and
// turn, and each glyph's mask there. Texts are found by what defines them (the font family, the
// font's map to device pixels and the text), so nothing kept goes stale; the cache is emptied
// when it grows past its bound.
class GlyphMasks {
public:
    // The cache of the calling thread.
    static GlyphMasks& OfThisThread();
    // Has every thread's cache emptied before it is next used.
    static void ForgetOnEveryThread();

    // Paints `text` with its origin at device point (x, y), each glyph `spacing` further along
    // than the last, in `colour`, into `pixels`; glyphs whose position lies outside `reach` are
    // left out (Cairo is not handed glyphs far out of sight). `family` names `face`, and
    // `fontToDevice` maps its em square (Y down) to device pixels. As Cairo composes glyphs, the
    // glyphs' coverage adds up and is composed once where the ink box of a glyph meets those of
    // the glyphs before it, and each glyph is composed in turn where none does. Cairo's fonts
    // are used only for what is not kept yet, under CairoFontLock. Answers false, having painted
    // nothing, where Cairo cannot shape the text or render a glyph; the caller then has Cairo
    // draw it.
    bool Paint(const PixelTarget& pixels, const PaintColour& colour, cairo_font_face_t* face,
               std::string_view family, const cairo_matrix_t& fontToDevice, std::string_view text,
               double x, double y, double spacingX, double spacingY, const GuardBox& reach,
               GuardBox& painted);

    // Forgets everything, keeping the room for what comes next.
    void Clear();
    // Forgets everything and gives back the room.
    void Release();

private:
    struct ShapedGlyph {
        unsigned long index = 0;
        double x = 0;
        double y = 0;
    };
    struct Shaped {
        bool ok = false; // Cairo shaped it and every glyph's mask is kept
        std::vector<ShapedGlyph> glyphs;
        std::vector<const GlyphMask*> masks; // one for each glyph
    };
    // A character of a font as Cairo shapes it: its glyph, and how far the next glyph lies.
    struct CharacterGlyph {
        unsigned long index = 0;
        double advanceX = 0;
        double advanceY = 0;
    };
    // What is kept of one font (a family and map).
    struct FontGlyphs {
        // By the character's UTF-8 bytes, the first in the lowest byte.
        std::unordered_map<uint32_t, CharacterGlyph> characters;
        // By glyph.
        std::unordered_map<unsigned long, GlyphMask> masks;
    };
    // Shapes the text and renders the glyphs not kept yet; Cairo's fonts only under the font
    // lock.
    void Learn(Shaped& shaped, cairo_font_face_t* face, const std::string& fontKey,
               const cairo_matrix_t& fontToDevice, std::string_view text);
    // Shapes the text from its font's characters kept, as Cairo shapes it (each glyph where the
    // advances of those before it reach); false, leaving `shaped` empty, where a character or a
    // glyph's mask is not kept yet.
    static bool ShapeFromKept(Shaped& shaped, const FontGlyphs& font, std::string_view text);
    // Keeps the text's characters and their glyphs' masks not kept yet, from `scaled`; false
    // where Cairo fails. Under the font lock.
    bool KeepCharacters(FontGlyphs& font, cairo_scaled_font_t* scaled, std::string_view text);
    // The mask of a glyph of `font`, kept now when it was not yet; null where Cairo fails. Under
    // the font lock.
    const GlyphMask* KeepMask(FontGlyphs& font, cairo_scaled_font_t* scaled, unsigned long index);

    // Texts by font family, map and text; characters and masks by font family and map.
    std::unordered_map<std::string, Shaped> texts_;
    std::unordered_map<std::string, FontGlyphs> fonts_;
    size_t bytes_ = 0;
    std::string key_;
    // The coverage of the text being painted, in the box of its glyphs inside the target.
    std::vector<uint8_t> coverage_;
};
