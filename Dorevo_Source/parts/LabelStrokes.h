// LabelStrokes: part labels as the strokes the plots write, laid out from each glyph's strokes,
// which are taken from the library (or the built-in font) once.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/Peg.h"

class Design;
class GerberFile;
class NameData;
class PostscriptFile;

// Lays out the labels of a plot as stroke text: the same strokes, in the same order and on the
// same dots, as a text part made by TextPart::NewTextPart on the copper and placed by
// TextPart::PlaceAtLabel, walked by the output visitors; without making a part per label. Each
// glyph a label uses is looked up once (GlyphFor, which may report a missing one), so one object
// serves a plot whose design's library stays as it is meanwhile.
class LabelStrokes {
public:
    explicit LabelStrokes(Design& design);

    // One stroke, from the end its glyph's walk leaves to the end it reaches, and its width; dots.
    struct Stroke {
        Peg from;
        Peg to;
        int32_t width = 0;
    };

    // The strokes of `text` written as `label` of a part on the front (true) or the back, in the
    // order the output visitors meet them. Empty when the label is not output: a size of 0 or
    // less, or a text (up to a NUL) of blanks alone. Valid until the next call.
    const std::vector<Stroke>& Placed(const NameData& label, const std::string& text, bool front);
    // The widths of the strokes of `text` at the label's size, each once in the order first met.
    const std::vector<int32_t>& Widths(const NameData& label, const std::string& text);

    // ---- The plots ----

    // Registers the round apertures the label's strokes are drawn with.
    void SetupGerber(GerberFile& file, const NameData& label, const std::string& text);
    // Draws the label's strokes (DrawGerberStroke).
    void WriteGerber(GerberFile& file, const NameData& label, const std::string& text, bool front);
    // Draws the label's strokes as lines (DrawPostScriptStroke).
    void WritePostScript(PostscriptFile& file, const NameData& label, const std::string& text,
                         bool front);

private:
    // A glyph's strokes in glyph units, in the order a walk of its webs meets them, and their
    // widths each once.
    struct Glyph {
        std::vector<Stroke> strokes;
        std::vector<int32_t> widths;
    };
    const Glyph& GlyphOf(std::string_view character);
    // Calls `use` with each glyph of the label's text and where its pen starts; false when the
    // label is not output.
    bool ForEachGlyph(const NameData& label, const std::string& text,
                      const std::function<void(const Glyph&, double x)>& use);

    Design* design_;
    std::vector<Glyph> glyphs_;
    // Where each glyph stands in glyphs_: one-byte characters by their byte, others by their
    // bytes; -1 for one not looked up yet.
    std::array<int32_t, 128> asciiGlyphs_;
    std::map<std::string, int32_t, std::less<>> otherGlyphs_;
    std::vector<Stroke> placed_;
    std::vector<int32_t> widths_;
};
