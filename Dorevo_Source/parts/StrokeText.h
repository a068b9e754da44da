// StrokeText: how stroke text is laid out, one home for the text parts that copy the glyphs and
// for the labels a plot writes from the glyphs' strokes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "parts/StrokeFont.h"

class Design;
class Part;

// A glyph is drawn in glyph mils on a cell 14 high.
inline constexpr double kGlyphCellHeight = 14.0;

// The characters of UTF-8 text: each well-formed sequence is one, and so is each byte that
// begins none.
std::vector<std::string_view> StrokeCharacters(std::string_view text);

// The glyph type name of a character: the character between single quotes.
std::string GlyphName(std::string_view character);
// The character with an ASCII lower-case letter made upper case; any other character unchanged.
std::string AsciiUpper(std::string_view character);

// The dots per glyph mil of stroke text `size` dots high.
double StrokeScale(int32_t size);
// How far the pen moves after a character of stroke text drawn at `scale` (dots per glyph mil):
// 12 glyph mils, 8 for "I".
double StrokeAdvance(std::string_view character, double scale);

// A character of stroke text that draws a glyph (a visible ASCII character or any multi-byte
// one), with the pen's place along the baseline where its glyph starts (dots).
struct StrokeCharacter {
    std::string_view character;
    double x = 0.0;
};
// The characters of `text` that draw a glyph at `size`, in order; the others only move the pen.
std::vector<StrokeCharacter> LayOutStrokeText(std::string_view text, int32_t size);

// The glyph stroke text draws a character with: a part type of the library (and the name it was
// found under), else a built-in glyph.
struct StrokeGlyph {
    Part* library = nullptr;
    std::string libraryName;
    const std::vector<GlyphStroke>* builtIn = nullptr;
};
// The glyph of a drawing character: the library's, else that of its upper-case letter for a
// lower-case one, else the built-in one, else the library's "'_'", else the built-in "_". The
// last two are reported when TextPart::reportNotInLib is armed (which disarms it).
StrokeGlyph GlyphFor(std::string_view character, Design& design);
