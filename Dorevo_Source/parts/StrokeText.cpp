// Stroke text layout: the characters, the pen's advance and the glyph each character is drawn
// with.
#include "parts/StrokeText.h"

#include <algorithm>
#include <cstddef>

#include "design/Design.h"
#include "geometry/Alerts.h"
#include "geometry/DesignUnits.h"
#include "parts/TextPart.h"
#include "platform/core/LStr255.h"
#include "platform/core/StringLists.h"
#include "platform/core/Utf8.h"

namespace {

// The missing-glyph alert.
constexpr short kPartErrors = 712;
constexpr short kNoGlyphBefore = 5;
constexpr short kNoGlyphAfter = 6;

// The pen advances 12 glyph mils for a character, 8 for "I".
constexpr double kAdvance = 12.0;
constexpr double kAdvanceOfI = 8.0;

// The glyph every character without one of its own, in the library or built in, is drawn with:
// the library's, else the built-in one.
constexpr const char* kFallbackGlyph = "'_'";
constexpr const char* kFallbackCharacter = "_";

bool IsAsciiLower(std::string_view character) {
    return character.size() == 1 && character[0] >= 'a' && character[0] <= 'z';
}

// A printing character other than the blank: a visible ASCII character or any well-formed
// multi-byte character.
bool DrawsGlyph(std::string_view character) {
    if (character.size() > 1) {
        return true;
    }
    const auto byte = static_cast<unsigned char>(character[0]);
    return byte > 0x20 && byte < 0x7F;
}

} // namespace

std::vector<std::string_view> StrokeCharacters(std::string_view text) {
    std::vector<std::string_view> characters;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = std::max<std::size_t>(1, Utf8SequenceLength(text, at));
        characters.push_back(text.substr(at, length));
        at += length;
    }
    return characters;
}

std::string GlyphName(std::string_view character) {
    return "'" + std::string(character) + "'";
}

std::string AsciiUpper(std::string_view character) {
    std::string upper(character);
    if (IsAsciiLower(character)) {
        upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
    }
    return upper;
}

double StrokeScale(int32_t size) {
    return size / DesignUnits::DotsPerMil() / kGlyphCellHeight;
}

double StrokeAdvance(std::string_view character, double scale) {
    return DesignUnits::DotsPerMil() * (character == "I" ? kAdvanceOfI : kAdvance) * scale;
}

std::vector<StrokeCharacter> LayOutStrokeText(std::string_view text, int32_t size) {
    const double scale = StrokeScale(size);
    std::vector<StrokeCharacter> laidOut;
    double x = 0.0;
    for (const std::string_view character : StrokeCharacters(text)) {
        if (DrawsGlyph(character)) {
            laidOut.push_back({character, x});
        }
        x += StrokeAdvance(character, scale);
    }
    return laidOut;
}

StrokeGlyph GlyphFor(std::string_view character, Design& design) {
    StrokeGlyph glyph;
    glyph.libraryName = GlyphName(character);
    glyph.library = design.GetLibraryPart(glyph.libraryName.c_str());
    if (glyph.library == nullptr && IsAsciiLower(character)) {
        glyph.libraryName = GlyphName(AsciiUpper(character));
        glyph.library = design.GetLibraryPart(glyph.libraryName.c_str());
    }
    // The design's own glyph wins; the built-in one serves where the library has none, and never
    // joins the library.
    if (glyph.library != nullptr) {
        return glyph;
    }
    glyph.libraryName.clear();
    glyph.builtIn = BuiltInGlyph(character);
    if (glyph.builtIn != nullptr) {
        return glyph;
    }
    if (Part* fallback = design.GetLibraryPart(kFallbackGlyph)) {
        glyph.library = fallback;
        glyph.libraryName = kFallbackGlyph;
    } else {
        glyph.builtIn = BuiltInGlyph(kFallbackCharacter);
    }
    if (TextPart::reportNotInLib) {
        TextPart::reportNotInLib = false;
        LStr255 message(GetIndString(kPartErrors, kNoGlyphBefore));
        message += character;
        message += GetIndString(kPartErrors, kNoGlyphAfter);
        PostStopAlert(message);
    }
    return glyph;
}
