// Part labels laid out as strokes for the plots, from each glyph's strokes taken once.
#include "parts/LabelStrokes.h"

#include <algorithm>

#include "geometry/GlyphScaling.h"
#include "geometry/LayerPeg.h"
#include "geometry/OutputOps.h"
#include "geometry/PegOperation.h"
#include "geometry/PegWeb.h"
#include "geometry/Trace.h"
#include "geometry/Utilities.h"
#include "output/GerberFile.h"
#include "parts/NameData.h"
#include "parts/Part.h"
#include "parts/StrokeText.h"

namespace {

// Takes each arriving trace of a walk as a stroke, as the trace writers draw it.
class OpTakeStrokes : public PegOperation {
public:
    explicit OpTakeStrokes(std::vector<LabelStrokes::Stroke>& strokes) : strokes_(&strokes) {}

    void Op(LayerPeg& peg, Trace* arriving) override {
        if (arriving != nullptr) {
            strokes_->push_back(
                {arriving->OtherSide(&peg)->Pos(), peg.Pos(), arriving->GetWidth()});
        }
    }

private:
    std::vector<LabelStrokes::Stroke>* strokes_;
};

} // namespace

LabelStrokes::LabelStrokes(Design& design) : design_(&design) {
    asciiGlyphs_.fill(-1);
}

const LabelStrokes::Glyph& LabelStrokes::GlyphOf(std::string_view character) {
    int32_t* index = nullptr;
    if (character.size() == 1 && static_cast<unsigned char>(character[0]) < asciiGlyphs_.size()) {
        index = &asciiGlyphs_[static_cast<unsigned char>(character[0])];
    } else {
        auto found = otherGlyphs_.find(character);
        if (found == otherGlyphs_.end()) {
            found = otherGlyphs_.emplace(std::string(character), -1).first;
        }
        index = &found->second;
    }
    if (*index >= 0) {
        return glyphs_[static_cast<std::size_t>(*index)];
    }
    // A text part copies each web of a library glyph slot for slot (PegWeb::Instantiate), so a
    // walk of the copy meets the strokes as a walk of the glyph's own web does; a built-in glyph
    // becomes one web per segment, walked from its first point.
    Glyph glyph;
    const StrokeGlyph source = GlyphFor(character, *design_);
    if (source.library != nullptr) {
        OpTakeStrokes take(glyph.strokes);
        for (PegWeb* web : source.library->Webs()) {
            web->ForAllPegs(take);
        }
    } else {
        constexpr int32_t dotsPerMil = DesignUnits::dotsPerInch / 1000;
        auto at = [](const GlyphStroke::Point& point) {
            return Peg(point.x * dotsPerMil, point.y * dotsPerMil);
        };
        for (const GlyphStroke& stroke : *source.builtIn) {
            for (std::size_t i = 1; i < stroke.points.size(); ++i) {
                glyph.strokes.push_back({at(stroke.points[i - 1]), at(stroke.points[i]), 0});
            }
        }
    }
    for (const Stroke& stroke : glyph.strokes) {
        if (std::find(glyph.widths.begin(), glyph.widths.end(), stroke.width) ==
            glyph.widths.end()) {
            glyph.widths.push_back(stroke.width);
        }
    }
    *index = static_cast<int32_t>(glyphs_.size());
    glyphs_.push_back(std::move(glyph));
    return glyphs_.back();
}

bool LabelStrokes::ForEachGlyph(const NameData& label, const std::string& text,
                                const std::function<void(const Glyph&, double x)>& use) {
    // The text ends at a NUL, as the text part made from it would.
    const std::string_view shown(text.c_str());
    if (label.Size() <= 0 || IsBlank(std::string(shown))) {
        return false;
    }
    for (const StrokeCharacter& character : LayOutStrokeText(shown, label.Size())) {
        use(GlyphOf(character.character), character.x);
    }
    return true;
}

const std::vector<LabelStrokes::Stroke>& LabelStrokes::Placed(const NameData& label,
                                                              const std::string& text, bool front) {
    placed_.clear();
    const std::string_view shown(text.c_str());
    const double scale = StrokeScale(label.Size());
    const PlacedLabel placement = label.Placed(shown, front);
    const double sine = Sine(placement.rotationDegrees);
    const double cosine = Cosine(placement.rotationDegrees);
    // As TextPart::PlaceAtLabel moves a text part laid out from the origin: to the label's start,
    // flipped about it on the back, turned about the anchor.
    auto place = [&](Peg point) {
        point += placement.start;
        if (!front) {
            point.Mirror(placement.start);
        }
        point.Rotate(placement.anchor, sine, cosine);
        return point;
    };
    ForEachGlyph(label, text, [&](const Glyph& glyph, double x) {
        for (const Stroke& stroke : glyph.strokes) {
            placed_.push_back({place(ScaledGlyphPoint(stroke.from, x, scale)),
                               place(ScaledGlyphPoint(stroke.to, x, scale)),
                               ScaledGlyphLength(stroke.width, scale)});
        }
    });
    return placed_;
}

const std::vector<int32_t>& LabelStrokes::Widths(const NameData& label, const std::string& text) {
    widths_.clear();
    const double scale = StrokeScale(label.Size());
    ForEachGlyph(label, text, [&](const Glyph& glyph, double) {
        for (const int32_t width : glyph.widths) {
            const int32_t scaled = ScaledGlyphLength(width, scale);
            if (std::find(widths_.begin(), widths_.end(), scaled) == widths_.end()) {
                widths_.push_back(scaled);
            }
        }
    });
    return widths_;
}

void LabelStrokes::SetupGerber(GerberFile& file, const NameData& label, const std::string& text) {
    for (const int32_t width : Widths(label, text)) {
        file.RegisterTool('C', width, width, 0.0);
    }
}

void LabelStrokes::WriteGerber(GerberFile& file, const NameData& label, const std::string& text,
                               bool front) {
    for (const Stroke& stroke : Placed(label, text, front)) {
        DrawGerberStroke(file, stroke.from, stroke.to, stroke.width);
    }
}

void LabelStrokes::WritePostScript(PostscriptFile& file, const NameData& label,
                                   const std::string& text, bool front) {
    for (const Stroke& stroke : Placed(label, text, front)) {
        DrawPostScriptStroke(file, stroke.from, stroke.to, stroke.width);
    }
}
