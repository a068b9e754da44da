// A part's share of the fabrication files: the datum pin, drill hits, hole counts and marks, DXF
// pads and webs, the IPC-D-356 records of unconnected pins and the pick-and-place line.
#include "design/Design.h"
#include "geometry/FloatVector.h"
#include "geometry/OutputOps.h"
#include "geometry/PegWeb.h"
#include "geometry/TvError.h"
#include "geometry/Utilities.h"
#include "output/DXF_File.h"
#include "output/GerberFile.h"
#include "output/ReportText.h"
#include "parts/Part.h"
#include "parts/Pin.h"

#include <cstdint>
#include <string>

namespace {

// Each live sub-part, in list order.
template <typename Visit> void ForEachLiveSubPart(const std::list<PartPtr>& subParts, Visit visit) {
    for (const PartPtr& handle : subParts) {
        if (Part* sub = handle.Ptr()) {
            visit(*sub);
        }
    }
}

// The key a pin's hole is counted and marked under: its size, negated when it is not plated; 0
// for no hole.
int HoleKey(const Pin& pin) {
    return pin.IsPlated() ? pin.HoleSize() : -pin.HoleSize();
}

// A pin's position in inches.
FloatVector InInches(const Peg& point) {
    const double inch = Design::dotsPerInch;
    return FloatVector(point.X() / inch, point.Y() / inch);
}

// A field of the pick-and-place line: printf's "%<width>.<decimals>f" in any locale.
std::string FixedField(double value, int decimals, std::size_t width) {
    char text[kNumberTextCapacity];
    std::string field(text, FormatFixed(value, decimals, text));
    if (field.size() < width) {
        field.insert(0, width - field.size(), ' ');
    }
    return field;
}

// The two coordinates of a point taken from the datum, in inches, as pick-and-place fields.
std::string PointFields(const Peg& point, const Peg& datum) {
    const double inchesPerDot = 0.001 / Design::DotsPerMil();
    const double x = static_cast<double>(int64_t{point.X()} - datum.X()) * inchesPerDot;
    const double y = static_cast<double>(int64_t{point.Y()} - datum.Y()) * inchesPerDot;
    return FixedField(x, 3, 5) + "\t" + FixedField(y, 3, 5);
}

} // namespace

void Part::FindSDatum(Peg& datum) const {
    ForEachLiveSubPart(Seen().subParts, [&datum](Part& sub) { sub.FindSDatum(datum); });
    for (const Pin* pin : Seen().pins) {
        if (pin->IsNamed("S_DATUM")) {
            datum = pin->Position();
        }
    }
}

void Part::WriteDrill(GerberFile& file, int holeSize, bool plated, const Peg& datum) const {
    ForEachLiveSubPart(Seen().subParts,
                       [&](Part& sub) { sub.WriteDrill(file, holeSize, plated, datum); });
    for (const Pin* pin : Seen().pins) {
        if (pin->HoleSize() == holeSize && pin->IsPlated() == plated) {
            const Peg at = pin->Position();
            try {
                file.DrillAt(Peg::Clamp(int64_t{at.X()} - datum.X()),
                             Peg::Clamp(int64_t{at.Y()} - datum.Y()));
            } catch (const WriteError&) {
                // The writer refuses a hit the 2.4 format cannot hold; the user needs the pin.
                const std::string reason = "drill hit of pin " + ReportField(pin->CompleteName()) +
                                           " is 100 in or more from the datum";
                throw WriteError(reason.c_str());
            }
        }
    }
}

void Part::CountHoles(std::map<int, int>& holes) const {
    ForEachLiveSubPart(Seen().subParts, [&holes](Part& sub) { sub.CountHoles(holes); });
    for (const Pin* pin : Seen().pins) {
        if (const int key = HoleKey(*pin); key != 0) {
            ++holes[key];
        }
    }
}

void Part::Write_DXF_Holes(DXF_File& file, const std::map<int, int>& marks) const {
    ForEachLiveSubPart(Seen().subParts, [&](Part& sub) { sub.Write_DXF_Holes(file, marks); });
    for (const Pin* pin : Seen().pins) {
        const int key = HoleKey(*pin);
        if (key == 0) {
            continue;
        }
        const FloatVector at = InInches(pin->Position());
        file.PlotCross(at);
        // A size the front end gave no mark (no entry, or a NUL) gets the cross alone, as the
        // blank-marked size does: a NUL would be written into the drawing's text.
        const auto entry = marks.find(key);
        const char mark = entry != marks.end() ? static_cast<char>(entry->second & 0xFF) : ' ';
        if (mark != ' ' && mark != '\0') {
            file.PlotMark(at, mark);
        }
    }
}

void Part::Write_DXF_Pads(DXF_File& file, const LayerReference& layer) const {
    ForEachLiveSubPart(Seen().subParts, [&](Part& sub) { sub.Write_DXF_Pads(file, layer); });
    for (const Pin* pin : Seen().pins) {
        pin->Write_DXF_Pads(file, layer);
    }
}

void Part::Write_DXF_Web(DXF_File& file, const LayerReference& layer) const {
    ForEachLiveSubPart(Seen().subParts, [&](Part& sub) { sub.Write_DXF_Web(file, layer); });
    for (PegWeb* web : Seen().webs) {
        if (web->MyLayerReference().Matches(layer)) {
            OpPlotDXF plot(file);
            web->ForAllPegs(plot);
        }
    }
}

void Part::Write_Unused_IPC_356(GerberFile& file, const Peg& datum) const {
    ForEachLiveSubPart(Seen().subParts, [&](Part& sub) { sub.Write_Unused_IPC_356(file, datum); });
    for (const Pin* pin : Seen().pins) {
        if (!pin->HasSignal()) {
            pin->Write_IPC_356(file, datum);
        }
    }
}

void Part::Write_PIK(GerberFile& file, const Peg& datum) const {
    const Part* type = PartTemplate();
    if (type == nullptr || type->Name() == "VIA") {
        return;
    }
    // The pick location goes where the part put its type's pads: a back-side part is its type
    // mirrored in x about the origin, then turned by the rotation (as the reader's "back" and
    // Reverse place it), so only x changes sign before the turn.
    Peg pickOffset = type->PickLocation();
    if (!frontSide_) {
        pickOffset.SetX(Peg::Clamp(-int64_t{pickOffset.X()}));
    }
    // The rotation the design file keeps, so that the line is the same for the design read back
    // (a part turned to 270 degrees is written, and read back, at -90).
    const double rotation = WrittenRotation();
    Peg pick(origin_, pickOffset);
    pick.Rotate(origin_, Sine(rotation), Cosine(rotation));

    Peg pinOne = origin_;
    for (const Pin* pin : Seen().pins) {
        if (pin->IsNamed("1")) {
            pinOne = pin->Position();
        }
    }

    const std::string line = ReportField(name_) + "\t" + ReportField(type->Name()) + "\t" +
                             PointFields(pick, datum) + "\t" + PointFields(origin_, datum) + "\t" +
                             PointFields(pinOne, datum) + "\t" + (frontSide_ ? "Top" : "Bottom") +
                             "\t" + FixedField(rotation, 1, 3);
    file.AddToItem(line.c_str());
    file.WriteItemLine();
}
