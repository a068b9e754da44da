// StrokeFont: the built-in stroke glyphs of the printable ASCII characters, drawn for every
// character a design's library has no glyph type for.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// One stroke of a glyph: a polyline of points in glyph mils on the 14-unit cell of stroke text
// (the baseline at 0, capitals 14 high, descenders to -4, the pen advancing 12).
struct GlyphStroke {
    struct Point {
        int8_t x;
        int8_t y;
    };
    std::vector<Point> points;
};

// The strokes of the built-in glyph of `character` (one byte, '!' to '~'); null for any other
// character, the blank included. The glyphs are compiled into the program, so that every design
// draws legible text without a font file and the same text gives the same strokes everywhere;
// they are never entered in a design's library.
const std::vector<GlyphStroke>* BuiltInGlyph(std::string_view character);
