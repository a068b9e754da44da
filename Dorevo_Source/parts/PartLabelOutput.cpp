// A part's labels written to Gerber and EPS files as strokes, each label on its own; the layers'
// plots write all their labels through one LabelStrokes.
#include <string>

#include "parts/LabelStrokes.h"
#include "parts/Part.h"

void Part::SetupGerberName(GerberFile& file, const NameData& label, const std::string& text,
                           Design& design) {
    LabelStrokes(design).SetupGerber(file, label, text);
}

void Part::WriteGerberName(GerberFile& file, const NameData& label, const std::string& text,
                           Design& design) {
    LabelStrokes(design).WriteGerber(file, label, text, frontSide_);
}

void Part::WritePostScriptName(PostscriptFile& file, const NameData& label, const std::string& text,
                               Design& design) {
    LabelStrokes(design).WritePostScript(file, label, text, frontSide_);
}
