// The built-in stroke glyphs: a simple single-stroke face drawn on the stroke-text cell.
#include "parts/StrokeFont.h"

#include <array>
#include <cstddef>
#include <stdexcept>

namespace {

constexpr char kFirst = '!';
constexpr char kLast = '~';

// The glyphs from '!' to '~', in glyph mils: strokes separated by ';', each a run of "x,y" points
// separated by blanks. Capitals and digits stand 14 high between x = 1 and 9, lower case 9 high
// with ascenders to 14 and descenders to -4; "I" is narrower, for its shorter advance.
constexpr std::array<const char*, kLast - kFirst + 1> kGlyphs = {
    // ! " # $ % & ' ( ) * + , - . /
    "5,14 5,4;5,1 5,0",
    "3,14 3,10;7,14 7,10",
    "3,0 4,14;6,0 7,14;1,5 9,5;1,9 9,9",
    "9,11 7,12 3,12 1,10 3,7 7,7 9,4 7,2 3,2 1,3;5,14 5,0",
    "1,0 9,14;2,14 1,13 2,12 3,13 2,14;8,2 7,1 8,0 9,1 8,2",
    "9,0 2,10 2,12 4,14 6,12 6,10 1,5 1,2 3,0 6,0 9,4",
    "5,14 5,10",
    "6,15 4,11 4,3 6,-1",
    "4,15 6,11 6,3 4,-1",
    "5,12 5,4;2,10 8,6;2,6 8,10",
    "5,11 5,3;1,7 9,7",
    "5,2 5,0 4,-2",
    "2,7 8,7",
    "5,1 5,0",
    "1,0 9,14",
    // 0 to 9; the zero is slashed, so that no one reads it for an O.
    "3,0 1,2 1,12 3,14 7,14 9,12 9,2 7,0 3,0;1,2 9,12",
    "2,11 5,14 5,0;2,0 8,0",
    "1,12 3,14 7,14 9,12 9,9 7,7 3,6 1,4 1,0 9,0",
    "1,12 3,14 7,14 9,12 9,9 7,7 4,7;7,7 9,5 9,2 7,0 3,0 1,2",
    "7,0 7,14 1,4 9,4",
    "9,14 1,14 1,8 7,8 9,6 9,2 7,0 3,0 1,2",
    "8,14 4,14 1,11 1,2 3,0 7,0 9,2 9,6 7,8 1,8",
    "1,14 9,14 3,0",
    "3,7 1,9 1,12 3,14 7,14 9,12 9,9 7,7 3,7 1,5 1,2 3,0 7,0 9,2 9,5 7,7",
    "9,6 3,6 1,8 1,12 3,14 7,14 9,12 9,3 6,0 2,0",
    // : ; < = > ? @
    "5,10 5,9;5,1 5,0",
    "5,10 5,9;5,2 5,0 4,-2",
    "9,12 1,7 9,2",
    "1,9 9,9;1,5 9,5",
    "1,12 9,7 1,2",
    "1,12 3,14 7,14 9,12 9,10 5,6 5,4;5,1 5,0",
    "7,5 4,5 3,7 3,9 5,10 7,9 7,5 9,5 9,12 7,14 3,14 1,12 1,2 3,0 8,0",
    // A to Z
    "1,0 5,14 9,0;2,4 8,4",
    "1,0 1,14 7,14 9,12 9,9 7,7 1,7;7,7 9,5 9,2 7,0 1,0",
    "9,12 7,14 3,14 1,12 1,2 3,0 7,0 9,2",
    "1,0 1,14 6,14 9,11 9,3 6,0 1,0",
    "9,0 1,0 1,14 9,14;1,7 6,7",
    "1,0 1,14 9,14;1,7 6,7",
    "9,12 7,14 3,14 1,12 1,2 3,0 7,0 9,2 9,6 5,6",
    "1,0 1,14;9,0 9,14;1,7 9,7",
    "2,0 6,0;4,0 4,14;2,14 6,14",
    "9,14 9,2 7,0 3,0 1,2 1,4",
    "1,0 1,14;9,14 1,6;4,9 9,0",
    "1,14 1,0 9,0",
    "1,0 1,14 5,6 9,14 9,0",
    "1,0 1,14 9,0 9,14",
    "3,0 1,2 1,12 3,14 7,14 9,12 9,2 7,0 3,0",
    "1,0 1,14 7,14 9,12 9,9 7,7 1,7",
    "3,0 1,2 1,12 3,14 7,14 9,12 9,2 7,0 3,0;6,3 9,0",
    "1,0 1,14 7,14 9,12 9,9 7,7 1,7;5,7 9,0",
    "9,12 7,14 3,14 1,12 1,9 3,7 7,7 9,5 9,2 7,0 3,0 1,2",
    "1,14 9,14;5,14 5,0",
    "1,14 1,2 3,0 7,0 9,2 9,14",
    "1,14 5,0 9,14",
    "1,14 3,0 5,8 7,0 9,14",
    "1,0 9,14;1,14 9,0",
    "1,14 5,7 9,14;5,7 5,0",
    "1,14 9,14 1,0 9,0",
    // [ \ ] ^ _ `
    "6,15 3,15 3,-1 6,-1",
    "1,14 9,0",
    "4,15 7,15 7,-1 4,-1",
    "2,10 5,14 8,10",
    "1,-1 9,-1",
    "4,14 6,11",
    // a to z
    "2,9 7,9 9,7 9,0;9,5 3,5 1,3 1,2 3,0 7,0 9,2",
    "1,14 1,0;1,6 4,9 7,9 9,7 9,2 7,0 4,0 1,3",
    "9,8 8,9 3,9 1,7 1,2 3,0 8,0 9,1",
    "9,14 9,0;9,6 6,9 3,9 1,7 1,2 3,0 6,0 9,3",
    "1,5 9,5 9,7 7,9 3,9 1,7 1,2 3,0 8,0",
    "8,13 7,14 5,14 4,13 4,0;2,9 7,9",
    "9,9 9,-2 7,-4 3,-4 2,-3;9,6 6,9 3,9 1,7 1,2 3,0 6,0 9,3",
    "1,14 1,0;1,6 4,9 7,9 9,7 9,0",
    "5,9 5,0;5,12 5,11",
    "6,9 6,-2 4,-4 2,-3;6,12 6,11",
    "1,14 1,0;8,9 1,3;3,5 8,0",
    "4,14 4,2 6,0",
    "1,9 1,0;1,7 3,9 4,9 5,7 5,0;5,7 7,9 8,9 9,7 9,0",
    "1,9 1,0;1,6 4,9 7,9 9,7 9,0",
    "3,0 1,2 1,7 3,9 7,9 9,7 9,2 7,0 3,0",
    "1,9 1,-4;1,6 4,9 7,9 9,7 9,2 7,0 4,0 1,3",
    "9,9 9,-4;9,6 6,9 3,9 1,7 1,2 3,0 6,0 9,3",
    "1,9 1,0;1,5 5,9 8,9",
    "9,8 8,9 2,9 1,8 1,6 2,5 8,4 9,3 9,1 8,0 2,0 1,1",
    "4,13 4,2 6,0 8,0;2,9 8,9",
    "1,9 1,2 3,0 6,0 9,3;9,9 9,0",
    "1,9 5,0 9,9",
    "1,9 3,0 5,6 7,0 9,9",
    "1,9 9,0;1,0 9,9",
    "1,9 5,0;9,9 3,-4",
    "1,9 9,9 1,0 9,0",
    // { | } ~
    "7,15 5,14 5,8 3,7 5,6 5,0 7,-1",
    "5,15 5,-1",
    "3,15 5,14 5,8 7,7 5,6 5,0 3,-1",
    "1,6 3,8 7,6 9,8",
};

// Reads one signed number of a glyph text from `at`, leaving `at` after it.
int8_t ReadNumber(const char*& at) {
    const bool negative = *at == '-';
    if (negative) {
        ++at;
    }
    int value = 0;
    bool any = false;
    while (*at >= '0' && *at <= '9') {
        value = value * 10 + (*at - '0');
        ++at;
        any = true;
    }
    if (!any || value > 20) {
        throw std::logic_error("a malformed built-in glyph");
    }
    return static_cast<int8_t>(negative ? -value : value);
}

std::vector<GlyphStroke> ParseGlyph(const char* text) {
    std::vector<GlyphStroke> strokes(1);
    for (const char* at = text; *at != '\0';) {
        GlyphStroke::Point point{};
        point.x = ReadNumber(at);
        if (*at++ != ',') {
            throw std::logic_error("a malformed built-in glyph");
        }
        point.y = ReadNumber(at);
        strokes.back().points.push_back(point);
        if (*at == ';') {
            strokes.emplace_back();
        }
        if (*at != '\0') {
            ++at;
        }
    }
    return strokes;
}

} // namespace

const std::vector<GlyphStroke>* BuiltInGlyph(std::string_view character) {
    if (character.size() != 1 || character[0] < kFirst || character[0] > kLast) {
        return nullptr;
    }
    // Parsed once, on first use; the table is fixed, so every run draws the same strokes.
    static const std::array<std::vector<GlyphStroke>, kGlyphs.size()> glyphs = [] {
        std::array<std::vector<GlyphStroke>, kGlyphs.size()> parsed;
        for (std::size_t i = 0; i < kGlyphs.size(); ++i) {
            parsed[i] = ParseGlyph(kGlyphs[i]);
        }
        return parsed;
    }();
    return &glyphs[static_cast<std::size_t>(character[0] - kFirst)];
}
