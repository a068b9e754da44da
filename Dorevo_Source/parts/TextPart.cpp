// Board text: stroke text from the library's glyphs, the "TextPart" record, and the text part's
// own edits.
#include "parts/TextPart.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "design/Design.h"
#include "geometry/DesignUnits.h"
#include "geometry/Dimension.h"
#include "geometry/EditingOps.h"
#include "geometry/LayerGroup.h"
#include "geometry/PegWeb.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"
#include "geometry/Utilities.h"
#include "parts/NameData.h"
#include "parts/StrokeFont.h"
#include "parts/StrokeText.h"

namespace {

// The tokenizer's read errors.
constexpr short kReadErrorList = 708;
constexpr short kOutOfRange = 4;
// Layer blocks.
constexpr short kLayerErrors = 711;
constexpr short kNoSuchLayer = 1;
// Part records and board text.
constexpr short kPartErrors = 712;
constexpr short kUnknownLayerLetter = 4;
constexpr short kSizeNotPositive = 8;
constexpr short kNoTextNorFont = 9;
constexpr short kLinesPerInchOutOfRange = 10;

// Destroys a part being built when an exception leaves the builder.
class PartUnderConstruction {
public:
    explicit PartUnderConstruction(Part* part) : part_(part) {}
    ~PartUnderConstruction() {
        if (part_ != nullptr) {
            part_->Destroy();
        }
    }
    PartUnderConstruction(const PartUnderConstruction&) = delete;
    PartUnderConstruction& operator=(const PartUnderConstruction&) = delete;
    Part* Release() { return std::exchange(part_, nullptr); }

private:
    Part* part_;
};

} // namespace

bool TextPart::reportNotInLib = false;

TextPart::TextPart(std::string_view text, std::string_view font, const LayerReference& layer,
                   int32_t size, int32_t linesPerInch)
    : fontName_(font), size_(size), linesPerInch_(linesPerInch),
      layerId_(static_cast<int16_t>(layer.LayerID())), layerType_(layer.LayerType()) {
    name_ = std::string(text);
}

TextPart::~TextPart() = default;

// ---- Stroke text ----

TextPart* TextPart::NewTextPart(const char* text, LayerReference& layer, int32_t size,
                                Design& design) {
    // A text of blanks alone draws nothing, and its record could not keep it: the writer takes
    // the blanks at the end of a token for its separator.
    if (text == nullptr || IsBlank(std::string(text)) || size <= 0) {
        return nullptr;
    }
    auto* part = new TextPart(text, {}, layer, size, 1);
    PartUnderConstruction building(part);
    const double scale = StrokeScale(size);
    // The glyph's webs copied onto the layer, scaled, at the pen.
    auto drawLibraryGlyph = [&](const Part& glyph, const std::string& glyphName, double x) {
        if (std::find(part->glyphNames_.begin(), part->glyphNames_.end(), glyphName) ==
            part->glyphNames_.end()) {
            part->glyphNames_.push_back(glyphName);
        }
        for (PegWeb* web : glyph.Webs()) {
            PegWeb* copy = web->Instantiate(layer);
            if (copy == nullptr) {
                continue;
            }
            copy->OffsetScale(nullptr, nullptr, x, scale);
            part->appendWeb(*copy);
        }
    };
    // A built-in glyph: each segment a hairline web, scaled as a library glyph's copy is.
    auto drawBuiltInGlyph = [&](const std::vector<GlyphStroke>& strokes, double x) {
        constexpr int32_t dotsPerMil = DesignUnits::dotsPerInch / 1000;
        auto at = [](const GlyphStroke::Point& point) {
            return Peg(point.x * dotsPerMil, point.y * dotsPerMil);
        };
        for (const GlyphStroke& stroke : strokes) {
            for (std::size_t i = 1; i < stroke.points.size(); ++i) {
                PegWeb* web = PegWeb::MakeOneSegmentWeb(at(stroke.points[i - 1]),
                                                        at(stroke.points[i]), 0, 0, layer);
                web->OffsetScale(nullptr, nullptr, x, scale);
                part->appendWeb(*web);
            }
        }
    };
    for (const StrokeCharacter& placed : LayOutStrokeText(text, size)) {
        const StrokeGlyph glyph = GlyphFor(placed.character, design);
        if (glyph.library != nullptr) {
            drawLibraryGlyph(*glyph.library, glyph.libraryName, placed.x);
        } else {
            drawBuiltInGlyph(*glyph.builtIn, placed.x);
        }
    }
    return static_cast<TextPart*>(building.Release());
}

double TextPart::StrokeLength(std::string_view text, int32_t size) {
    const double scale = StrokeScale(size);
    double length = 0.0;
    for (const std::string_view character : StrokeCharacters(text)) {
        length += StrokeAdvance(character, scale);
    }
    return length;
}

TextPart* TextPart::NakedTextPart(std::string_view text, std::string_view font,
                                  LayerReference& layer, int32_t size, int32_t linesPerInch) {
    return new TextPart(text, font, layer, size, linesPerInch);
}

// ---- The "TextPart" record ----

TextPart* TextPart::NewTextPart(Token& token, Design& design, int subDesign) {
    token.Expect("{");
    std::string text;
    std::string font;
    // A record without "Lay" lies on the first copper layer.
    char layerType = 'L';
    int layerId = 0;
    LayerGroup* group = &design.NormalLayerGroup();
    int32_t size = 0;
    int32_t linesPerInch = 1;
    double rotation = 0.0;
    Peg at(0, 0);
    bool front = true;
    bool deferred = true;
    // The record's sub-design indices and value are read into a part that only carries them; the
    // webs are set aside until the text part is made.
    auto* carrier = new TextPart;
    PartUnderConstruction carried(carrier);
    std::vector<PegWeb*> webs;
    // The path reader files the making of the webs' pegs and traces in the undo log, whose records
    // point at them: a failed record hands them to the design as freehand paths, as a failed path
    // leaves its partial web there, rather than freeing what a record names.
    auto handOverWebs = [&]() {
        for (PegWeb* web : webs) {
            design.AddPegWeb(web);
        }
        webs.clear();
    };
    try {
        for (++token; token.current(); ++token) {
            if (token == "Name") {
                text = token.NextValue();
            } else if (token == "SubDesign") {
                carrier->ReadSubDesignString(token);
            } else if (token == "Value") {
                carrier->Revalue(token.NextValue());
            } else if (token == "Lay") {
                token.Expect("{");
                const std::string letter = token.NextValue();
                if (letter == "L" || letter == "S" || letter == "M" || letter == "A") {
                    layerType = letter[0];
                    group = design.WhichLayerGroup(layerType);
                } else {
                    token.Fail(ReadError(kPartErrors, kUnknownLayerLetter, letter.c_str()));
                }
                const int number = token.NextInt();
                if (group == nullptr || number < 1 || number > group->size()) {
                    token.Fail(ReadError(kLayerErrors, kNoSuchLayer, token()));
                }
                layerId = number - 1;
                const double scale = token.NextDouble();
                if (size == 0) {
                    const double height = scale * kGlyphCellHeight * DesignUnits::DotsPerMil();
                    if (!(std::abs(height) <= std::numeric_limits<int32_t>::max())) {
                        token.Fail(ReadError(kReadErrorList, kOutOfRange, token()));
                    }
                    size = static_cast<int32_t>(std::lrint(height));
                }
                token.Expect("}");
            } else if (token == "Loc") {
                token.Expect("{");
                at = Peg(token);
                for (++token; token.current(); ++token) {
                    if (token == "Front") {
                        front = true;
                    } else if (token == "Back") {
                        front = false;
                    } else {
                        rotation = token.Double();
                    }
                }
                if (token != "}") {
                    token.FailCut();
                }
                deferred = false;
            } else if (token == "Size") {
                token.Expect("{");
                size = token.NextDotCount();
                if (size <= 0) {
                    token.Fail(ReadError(kPartErrors, kSizeNotPositive, token()));
                }
                token.Expect("}");
            } else if (token == "Font") {
                font = token.NextValue();
                linesPerInch = token.NextInt();
                if (linesPerInch < minLinesPerInch || linesPerInch > maxLinesPerInch) {
                    token.Fail(ReadError(kPartErrors, kLinesPerInchOutOfRange, token()));
                }
            } else if (token == "Path" || token == "FloodPath") {
                const bool flood = token == "FloodPath";
                if (PegWeb* web = PegWeb::Read(token, design, subDesign)) {
                    web->SetFlood(flood);
                    webs.push_back(web);
                }
            } else if (token == "{") {
                // A block without its keyword: skipped whole, as the words this reader does not
                // know are.
                token.FlushBlock();
            }
            // Any other word is passed over.
        }
        if (token != "}") {
            token.FailCut();
        }
        if (size <= 0) {
            token.Fail(ReadError(kPartErrors, kSizeNotPositive, std::to_string(size).c_str()));
        }
        // A font name of blanks names no font (and could not be written back).
        if (IsBlank(font)) {
            font.clear();
        }
        // Without a font the text is built from glyphs, and blanks alone build nothing.
        if (font.empty() && IsBlank(text)) {
            token.Fail(ReadError(kPartErrors, kNoTextNorFont, ""));
        }

        LayerReference layer(layerType, layerId, group);
        TextPart* part = !font.empty() ? NakedTextPart(text, font, layer, size, linesPerInch)
                                       : NewTextPart(text.c_str(), layer, size, design);
        PartUnderConstruction building(part);
        part->Revalue(carrier->Value());
        part->SetDeferred(deferred);
        part->PositionAt(at);
        if (!front) {
            part->Mirror();
        }
        part->Rotate(at, rotation);
        part->CopySubDesignIndices(*carrier);
        // After the placing, so that the stored strokes keep their written coordinates.
        for (PegWeb* web : webs) {
            part->appendWeb(*web);
        }
        webs.clear();
        if (subDesign != 0) {
            part->PushSubDesignIndex(subDesign);
        }
        return static_cast<TextPart*>(building.Release());
    } catch (...) {
        handOverWebs();
        throw;
    }
}

void TextPart::Write(SaveStream& out) {
    out << "TextPart" << Delimiter{"{"};
    if (!name_.empty()) {
        out << "Name" << Verbatim{name_};
    }
    if (!Seen().subDesignIndices.empty()) {
        out << "SubDesign" << SubDesignString();
    }
    if (!Seen().value.empty()) {
        out << "Value" << Verbatim{Seen().value};
    }
    out << "Lay" << Delimiter{"{"} << std::string(1, layerType_) << layerId_ + 1 << "1.0"
        << Delimiter{"}"};
    if (!deferred_) {
        out << "Loc" << Delimiter{"{"} << origin_;
        if (Rotation() != 0.0) {
            out << Rotation();
        }
        if (!frontSide_) {
            out << "back";
        }
        out << Delimiter{"}"};
    }
    if (size_ != 0) {
        out << "Size" << Delimiter{"{"} << Dimension(size_) << Delimiter{"}"};
    }
    if (!IsBlank(fontName_)) {
        out << "Font" << Verbatim{fontName_} << linesPerInch_ << "\n";
        for (PegWeb* web : Seen().webs) {
            web->Write(out, false);
        }
    }
    out << Delimiter{"}\n"};
}

void TextPart::Ignore(Token& token) {
    token.Expect("{");
    token.IgnoreBlock();
}

// ---- Edits ----

void DestroyTextPart::operator()(TextPart* part) const {
    part->DestroyUnplanted();
}

void TextPart::PlaceAtLabel(const NameData& label, bool front) {
    const PlacedLabel placed = label.Placed(name_, front);
    PositionAt(placed.start);
    if (!front) {
        Reverse(placed.start);
    }
    Rotate(placed.anchor, placed.rotationDegrees);
}

void TextPart::Mirror() {
    frontSide_ = !frontSide_;
    OpMirror mirror(origin_);
    ForAllPegs(mirror);
}

void TextPart::Reverse(const Peg& point) {
    Part::Reverse(point);
    if (!Seen().webs.empty()) {
        layerId_ = static_cast<int16_t>(Seen().webs.front()->MyLayerReference().LayerID());
    }
}

void TextPart::ListAllParts(std::list<PartPtr>& types, Design& design) const {
    auto add = [&](const std::string& glyphName) {
        Part* glyph = design.GetLibraryPart(glyphName.c_str());
        if (glyph == nullptr) {
            return;
        }
        for (const PartPtr& listed : types) {
            if (listed.Ptr() == glyph) {
                return;
            }
        }
        types.emplace_back(glyph);
    };
    for (const std::string_view character : StrokeCharacters(name_)) {
        add(GlyphName(AsciiUpper(character)));
    }
    for (const std::string& glyphName : glyphNames_) {
        add(glyphName);
    }
}
