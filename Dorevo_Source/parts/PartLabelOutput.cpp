// A part's labels written to Gerber and EPS files as strokes: each label is laid out as a
// throw-away stroke text part on the copper, walked by the output visitors and destroyed.
#include <string>

#include "design/Design.h"
#include "geometry/LayerGroup.h"
#include "geometry/LayerReference.h"
#include "geometry/OutputOps.h"
#include "parts/NameData.h"
#include "parts/Part.h"
#include "parts/TextPart.h"

namespace {

// A label's text as stroke text on the first copper layer, its size the label's; null when the
// label is not output: a size of 0 or less (which would scale the glyphs by nothing or mirror
// them) or no text.
ThrowAwayTextPart LabelStrokes(const NameData& label, const std::string& text, Design& design) {
    if (label.Size() <= 0) {
        return nullptr;
    }
    LayerReference copper('L', 0, &design.NormalLayerGroup());
    return ThrowAwayTextPart(TextPart::NewTextPart(text.c_str(), copper, label.Size(), design));
}

} // namespace

void Part::SetupGerberName(GerberFile& file, const NameData& label, const std::string& text,
                           Design& design) {
    ThrowAwayTextPart strokes = LabelStrokes(label, text, design);
    if (strokes == nullptr) {
        return;
    }
    OpSetupGerberLayer setup(file);
    strokes->ForAllPegs(setup);
}

void Part::WriteGerberName(GerberFile& file, const NameData& label, const std::string& text,
                           Design& design) {
    ThrowAwayTextPart strokes = LabelStrokes(label, text, design);
    if (strokes == nullptr) {
        return;
    }
    strokes->PlaceAtLabel(label, frontSide_);
    OpWriteGerberTraces write(file);
    strokes->ForAllPegs(write);
}

void Part::WritePostScriptName(PostscriptFile& file, const NameData& label, const std::string& text,
                               Design& design) {
    ThrowAwayTextPart strokes = LabelStrokes(label, text, design);
    if (strokes == nullptr) {
        return;
    }
    strokes->PlaceAtLabel(label, frontSide_);
    OpWritePostScriptTraces write(file);
    strokes->ForAllPegs(write);
}
