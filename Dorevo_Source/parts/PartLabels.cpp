// A part's name and value labels: drawing, turning, moving, aligning and writing them.
#include "parts/Part.h"

#include "design/Design.h"
#include "design/PartRecords.h"
#include "geometry/Box.h"
#include "geometry/ConnectivityOps.h"
#include "geometry/FloatVector.h"
#include "geometry/NameLayer.h"
#include "geometry/PegWeb.h"
#include "geometry/Utilities.h"
#include "output/DXF_File.h"
#include "view/BoardCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

// A distance in dots, rounded to the nearest dot and held within the 32-bit range.
int32_t RoundedDots(double value) {
    const double limit = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::lrint(std::clamp(value, -limit - 1.0, limit)));
}

// The design whose name layer indexes the labels the view shows.
Design& ViewDesign(CTavrinView& view, const char* member) {
    Design* design = CanvasOf(view).ThisDesign();
    if (design == nullptr) {
        throw std::logic_error(std::string("Part::") + member + ": the view shows no design");
    }
    return *design;
}

// Turns a label by the angle about the centre of its box.
void RotateLabel(NameData& label, std::string_view text, bool front, double angleDegrees) {
    const Box box = label.Placed(text, front).box;
    const Peg centre(static_cast<int32_t>((int64_t{box.MinX()} + box.MaxX()) / 2),
                     static_cast<int32_t>((int64_t{box.MinY()} + box.MaxY()) / 2));
    label.Rotate(centre, angleDegrees);
}

// The one text entity of a label, when it has a text and a size to show: it starts where the
// label's box starts.
void WriteLabelText(DXF_File& file, const NameData& label, const std::string& text, bool front) {
    // A size of zero or less marks a label that is not written, as the board view shows none.
    if (text.empty() || label.Size() <= 0) {
        return;
    }
    FloatVector start(label.Placed(text, front).box.Corner(0));
    start /= Design::dotsPerInch;
    file.PlotText(start, static_cast<double>(label.Size()) / Design::dotsPerInch, label.Rotation(),
                  !front, text.c_str());
}

enum class Edge { Bottom, Top, Left, Right, VertCentre, HorizCentre };

} // namespace

// ---- Drawing ----

void Part::DrawName(CTavrinView& view) {
    BoardCanvas& canvas = CanvasOf(view);
    if (canvas.ShowNames(frontSide_)) {
        canvas.DrawText(nameData_, std::string(name_.View()), frontSide_);
    }
    if (canvas.ShowValues(frontSide_)) {
        canvas.DrawText(valueData_, Seen().value, frontSide_);
    }
}

// ---- Turning and moving ----

void Part::RotateName(double angleDegrees, CTavrinView&) {
    RotateLabel(nameData_, name_.View(), frontSide_, angleDegrees);
}

void Part::RotateValue(double angleDegrees, CTavrinView&) {
    RotateLabel(valueData_, Seen().value, frontSide_, angleDegrees);
}

void Part::MoveNameBy(const Peg& offset, CTavrinView&) {
    nameData_.MoveBy(offset);
}

void Part::MoveValueBy(const Peg& offset, CTavrinView&) {
    valueData_.MoveBy(offset);
}

// ---- Aligning the name inside the silk outline ----

namespace {

// The offset that puts the name label's box against (or centred in) the part's silk outline;
// false when the label has no extent or the part no silk.
bool AlignOffset(const Part& part, Edge edge, Peg& offset) {
    const Box box = part.MyNameData().Placed(part.Name(), part.FrontSide()).box;
    if (box.MinX() == box.MaxX() || box.MinY() == box.MaxY()) {
        return false;
    }
    OpWebStat silk;
    for (PegWeb* web : part.Webs()) {
        if (web->MyLayerReference().LayerType() == 'S') {
            web->ForAllPegs(silk);
        }
    }
    if (silk.PegCount() == 0) {
        return false;
    }
    const int64_t width = silk.MaxWidth();
    const int64_t gap = std::max<int64_t>(width, silk.MaxSpacing());
    int64_t dx = 0;
    int64_t dy = 0;
    switch (edge) {
    case Edge::Bottom:
        dy = silk.MinY() + width / 2 + gap - box.MinY();
        break;
    case Edge::Top:
        dy = silk.MaxY() - width / 2 - gap - box.MaxY();
        break;
    case Edge::Left:
        dx = silk.MinX() + width / 2 + gap - box.MinX();
        break;
    case Edge::Right:
        dx = silk.MaxX() - width / 2 - gap - box.MaxX();
        break;
    case Edge::VertCentre:
        dy = (int64_t{silk.MinY()} + silk.MaxY()) / 2 - (int64_t{box.MinY()} + box.MaxY()) / 2;
        break;
    case Edge::HorizCentre:
        dx = (int64_t{silk.MinX()} + silk.MaxX()) / 2 - (int64_t{box.MinX()} + box.MaxX()) / 2;
        break;
    }
    offset = Peg(Peg::Clamp(dx), Peg::Clamp(dy));
    return true;
}

// Moves the name label through the undo records: off the name layer, moved, on again.
void AlignName(Part& part, Edge edge, CTavrinView& view, const char* member) {
    Peg offset;
    if (!AlignOffset(part, edge, offset)) {
        return;
    }
    Design& design = ViewDesign(view, member);
    OpUnplantName::Do(&part, design);
    OpMoveNameBy::Do(&part, offset, false, view);
    OpPlantName::Do(&part, design);
}

} // namespace

void Part::AlignNameVertBottom(CTavrinView& view) {
    AlignName(*this, Edge::Bottom, view, "AlignNameVertBottom");
}

void Part::AlignNameVertTop(CTavrinView& view) {
    AlignName(*this, Edge::Top, view, "AlignNameVertTop");
}

void Part::AlignNameHorizLeft(CTavrinView& view) {
    AlignName(*this, Edge::Left, view, "AlignNameHorizLeft");
}

void Part::AlignNameHorizRight(CTavrinView& view) {
    AlignName(*this, Edge::Right, view, "AlignNameHorizRight");
}

void Part::AlignNameVertCenter(CTavrinView& view) {
    AlignName(*this, Edge::VertCentre, view, "AlignNameVertCenter");
}

void Part::AlignNameHorizCenter(CTavrinView& view) {
    AlignName(*this, Edge::HorizCentre, view, "AlignNameHorizCenter");
}

// ---- Reading the right way up ----

void Part::StandardizeText(CTavrinView& view) {
    const double r = NormalisedDegrees(nameData_.Rotation());
    if (!std::isfinite(r) || (r > -135.0 && r <= 45.0)) {
        return;
    }
    // The far upper corner of the label takes the place of its anchor and the label turns half
    // round about it: the same box, read the right way up.
    double w = static_cast<double>(nameData_.Size()) * NameData::TextLength(name_);
    if (!frontSide_) {
        w = -w;
    }
    const double s = nameData_.Size();
    const double sine = Sine(r);
    const double cosine = Cosine(r);
    const Peg offset(RoundedDots(w * cosine - s * sine), RoundedDots(w * sine + s * cosine));
    NameData upright = nameData_;
    upright.MoveBy(offset);
    upright.Rotate(upright.Position(), 180.0);
    // Through the records, so that the caller's bracket undoes it. The name layer indexes the
    // label's box: the part leaves it before the label changes and comes back after, when it was
    // there.
    Design* design = CanvasOf(view).ThisDesign();
    const bool planted = design != nullptr && design->MyNameLayer().IsPlanted(this);
    if (planted) {
        OpUnplantName::Do(this, *design);
    }
    OpSetLabel::Do(this, upright, false);
    if (planted) {
        OpPlantName::Do(this, *design);
    }
    Draw(view);
}

// ---- Output ----

void Part::Write_DXF_Text(DXF_File& file) {
    // Sub-parts are not walked: each stands on the silk layer of its own side, which writes it.
    WriteLabelText(file, nameData_, std::string(name_.View()), frontSide_);
    WriteLabelText(file, valueData_, Seen().value, frontSide_);
}
