// System-font text: a rendered bitmap traced into a text part, and the rendering of a text through
// the platform's font rasteriser.
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "geometry/DesignUnits.h"
#include "geometry/Peg.h"
#include "geometry/PegWeb.h"
#include "geometry/TvError.h"
#include "geometry/Utilities.h"
#include "parts/TextPart.h"
#include "platform/text/FontRaster.h"

namespace {

// A position in dots, refused when it does not fit a coordinate.
int32_t PixelToDots(int64_t pixels, int32_t dotsPerPixel) {
    // The product is formed in 64 bits so that the range test sees its true value. For example,
    // 3,000 pixels at 1,000,000 dots per pixel give 3,000,000,000, which is past the int32 maximum
    // of 2,147,483,647, so it throws.
    const int64_t dots = pixels * dotsPerPixel;
    if (dots > std::numeric_limits<int32_t>::max() || dots < std::numeric_limits<int32_t>::min()) {
        throw TvError("The text is too large for the board.");
    }
    return static_cast<int32_t>(dots);
}

} // namespace

TextPart* TextPart::NewTextPart(LayerReference& layer, BitMap& bitmap, int32_t dotsPerPixel,
                                int32_t ascent) {
    const std::vector<LLine> strokes = TraceStrokes(bitmap);
    // Every end is converted before the part is allocated, so a coordinate that does not fit
    // throws while nothing has been made yet.
    std::vector<std::pair<Peg, Peg>> ends;
    ends.reserve(strokes.size());
    for (const LLine& line : strokes) {
        // Y is taken as ascent minus the row, so larger rows give lower points and the ascent row
        // lands on 0. With ascent 40, row 10 becomes 30 pixels and row 45 becomes -5.
        ends.emplace_back(Peg(PixelToDots(line.x1, dotsPerPixel),
                              PixelToDots(int64_t{ascent} - line.y1, dotsPerPixel)),
                          Peg(PixelToDots(line.x2, dotsPerPixel),
                              PixelToDots(int64_t{ascent} - line.y2, dotsPerPixel)));
    }
    auto* part = new TextPart({}, {}, layer, 0, 1);
    for (const auto& [first, second] : ends) {
        // Each traced stroke becomes a separate one-segment web on the layer, appended in stroke
        // order.
        part->appendWeb(*PegWeb::MakeOneSegmentWeb(first, second, dotsPerPixel, 0, layer));
    }
    return part;
}

TextPart* TextPart::NewTextPart(std::string_view text, std::string_view font, LayerReference& layer,
                                int32_t size, int32_t linesPerInch) {
    // Blank text, or a size of zero or less, yields nullptr rather than an error, so callers must
    // check the result.
    if (IsBlank(std::string(text)) || size <= 0) {
        return nullptr;
    }
    if (linesPerInch < minLinesPerInch || linesPerInch > maxLinesPerInch) {
        throw TvError(("Text cannot be traced at " + std::to_string(linesPerInch) +
                       " lines per inch (1 to 2540000).")
                          .c_str());
    }
    // The text height in pixels at that resolution.
    const double pixels =
        std::nearbyint(static_cast<double>(linesPerInch) * size / DesignUnits::dotsPerInch);
    // A size that rounds to zero pixels would give the rasteriser nothing to draw.
    if (pixels < 1) {
        throw TvError("The text is too small to trace at this many lines per inch.");
    }
    // This bound also keeps the cast to int32_t below within range.
    if (pixels > platform::maxRasterPixelSize) {
        throw TvError("The text is too large to trace at this many lines per inch.");
    }
    platform::RenderedText rendered;
    try {
        rendered = platform::RenderText(text, font, static_cast<int32_t>(pixels));
    } catch (const platform::FontRasterError& error) {
        throw TvError(error.what());
    }
    // This is integer division: when linesPerInch does not divide dotsPerInch evenly, the pitch is
    // rounded down.
    const int32_t dotsPerPixel = DesignUnits::dotsPerInch / linesPerInch;
    TextPart* part = NewTextPart(layer, rendered.bitmap, dotsPerPixel, rendered.ascent);
    part->name_ = std::string(text);
    part->fontName_ = std::string(font);
    part->size_ = size;
    part->linesPerInch_ = linesPerInch;
    return part;
}
