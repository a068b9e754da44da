// TextPart: board text as a part, drawn with the library's glyphs or traced from a system font.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/LayerReference.h"
#include "parts/LLine.h"
#include "parts/Part.h"
#include "platform/core/PixelTypes.h"

class Design;
class NameData;
class SaveStream;
class Token;

class TextPart;

// Destroys a throw-away text part (a label the view draws as strokes) when it goes. Its strokes
// must stand in no layer's strip index by then (never planted, or unplanted again), which the
// destroy takes on trust rather than searching the index for each stroke.
struct DestroyTextPart {
    void operator()(TextPart* part) const;
};
using ThrowAwayTextPart = std::unique_ptr<TextPart, DestroyTextPart>;

// Text on one layer of the copper, silk, mask or aux group, kept as a part: its name is the text
// and its webs are the strokes of the letters, laid out from the origin at the left end of the
// baseline. Stroke text copies each character's glyph, a part type of the library named by the
// character between single quotes, or the built-in glyph where the library has none, scaled to
// the text height. System-font text is rendered by the
// platform's font rasteriser and traced into one-pixel strokes, which the design file keeps, so
// the font is not needed to read the design again.
//
// Sizes are dots; lines per inch is the resolution system-font text was traced at. Made only
// through the static builders; ended, like every part, through Destroy.
class TextPart : public Part {
public:
    // Set by ReportNotInLib, cleared by the first missing glyph reported: a batch of text shows at
    // most one alert about missing glyphs.
    static bool reportNotInLib;
    static void ReportNotInLib() { reportNotInLib = true; }

    // The lowest and highest lines per inch system-font text is traced at: below 1 a pixel has no
    // size, above one pixel per dot the strokes would be 0 dots wide.
    static constexpr int32_t minLinesPerInch = 1;
    static constexpr int32_t maxLinesPerInch = 2540000;

    ~TextPart() override;

    // ---- Builders ----

    // Stroke text of UTF-8 `text` (each well-formed sequence is one character) `size` dots high on
    // `layer`, glyphs from the design's library: a lower-case letter without a glyph of its own
    // takes its upper-case letter's; a printable ASCII character the library has no glyph for is
    // drawn with the built-in one (parts/StrokeFont.h), which the library never takes in; any
    // other character without a glyph is drawn as "'_'" (the library's, else the built-in one)
    // and reported when armed. Each character advances 12/14 of the size, an "I" 8/14.
    // Null for a null text, a text of blanks alone (or none) and a size of 0 or less.
    static TextPart* NewTextPart(const char* text, LayerReference& layer, int32_t size,
                                 Design& design);
    // The length in dots of stroke text `text` `size` dots high, as that builder lays it out: from
    // the origin to where a character after the last would start.
    static double StrokeLength(std::string_view text, int32_t size);
    // System-font text: `text` rendered in `font` at `linesPerInch` pixels per inch, `size` dots
    // high, and traced. Null for a text of blanks alone (or none) and a size of 0 or less. Throws
    // TvError for lines per inch outside minLinesPerInch .. maxLinesPerInch, for a text too small
    // to make one pixel, a text height or bitmap past the rasteriser's bounds, strokes that would
    // lie outside the 32-bit range, and a font that cannot be rendered; nothing is made.
    static TextPart* NewTextPart(std::string_view text, std::string_view font,
                                 LayerReference& layer, int32_t size, int32_t linesPerInch);
    // A text part with these fields and no strokes (the reader adds the stored ones).
    static TextPart* NakedTextPart(std::string_view text, std::string_view font,
                                   LayerReference& layer, int32_t size, int32_t linesPerInch);
    // Traces a bitmap into a new text part on `layer`: every stroke is a web of its own, two pegs
    // joined by a trace `dotsPerPixel` wide; pixel (x, y) lies at (x, ascent - y) times
    // dotsPerPixel, so the origin is the left end of the baseline. Throws TvError, making nothing,
    // when a stroke would lie outside the 32-bit range.
    static TextPart* NewTextPart(LayerReference& layer, BitMap& bitmap, int32_t dotsPerPixel,
                                 int32_t ascent);

    // ---- The "TextPart" record ----

    // Reads one record, entered with its keyword current and returning with its closing "}"
    // current. Throws ReadError or SyntaxError with the line and column; no part is left made, and
    // the strokes read before the error go to the design as paths (the undo log names their pegs,
    // as it does a failed path's).
    static TextPart* NewTextPart(Token& token, Design& design, int subDesign);
    void Write(SaveStream& out) override;
    // Skips a record: the keyword, then the brace block.
    static void Ignore(Token& token);

    // ---- Fields ----

    int32_t Size() const { return size_; }
    int32_t LinesPerInch() const { return linesPerInch_; }
    const std::string& FontName() const { return fontName_; }
    int Layer() const { return layerId_; }
    void SetLayer(int layerId) { layerId_ = static_cast<int16_t>(layerId); }
    char LayerType() const { return layerType_; }

    // ---- Part overrides and edits ----

    // Lays the text where the label puts it (NameData::Placed for the text): its origin at the
    // label's start, flipped about it when `front` is false, turned about the anchor by the
    // label's rotation.
    void PlaceAtLabel(const NameData& label, bool front);

    // Toggles the side and mirrors every stroke about the vertical line through the origin.
    void Mirror();
    // Part::Reverse, then the layer becomes the first web's.
    void Reverse(const Peg& point) override;
    // Appends the glyph types of the text: for each character its upper-case form's glyph, and
    // each glyph the builder drew with; each type once, missing ones adding nothing.
    void ListAllParts(std::list<PartPtr>& types, Design& design) const override;

    // ---- Tracing ----

    // Pixel (x, y) of the bitmap is set; false outside its bounds.
    static bool IsBitSet(const BitMap& bitmap, int32_t x, int32_t y);
    // Clears pixel (x, y); nothing outside the bounds.
    static void ResetBit(BitMap& bitmap, int32_t x, int32_t y);
    // The scanners: each appends the lines of two pixels or more it finds. Horizontal and
    // Vertical find the runs of set pixels of each row and column; the diagonal scanners find
    // 45-degree runs of edge pixels facing one corner (upper left, lower right, upper right,
    // lower left).
    static void Horizontal(const BitMap& bitmap, std::vector<LLine>& lines);
    static void Vertical(const BitMap& bitmap, std::vector<LLine>& lines);
    static void UpperLeft(const BitMap& bitmap, std::vector<LLine>& lines);
    static void LowerRight(const BitMap& bitmap, std::vector<LLine>& lines);
    static void UpperRight(const BitMap& bitmap, std::vector<LLine>& lines);
    static void LowerLeft(const BitMap& bitmap, std::vector<LLine>& lines);
    // The strokes a bitmap is traced into, in the order they become webs: the diagonals (each
    // once), then the straight lines longest first that still cover a set pixel, each clearing
    // its pixels. The bitmap is left with the straight strokes' pixels cleared.
    static std::vector<LLine> TraceStrokes(BitMap& bitmap);

private:
    TextPart() = default;
    // The fields of `layer` and the rest, for the builders.
    TextPart(std::string_view text, std::string_view font, const LayerReference& layer,
             int32_t size, int32_t linesPerInch);

    std::string fontName_;
    int32_t size_ = 0;
    int32_t linesPerInch_ = 1;
    int16_t layerId_ = 0;
    char layerType_ = 'L';
    // The glyph types stroke text was drawn with, by name, in the order first used.
    std::vector<std::string> glyphNames_;
};
