// The output visitors: they walk the copper of a layer and plot it through the Gerber, DXF, EPS
// and sCAM writers.
#include "geometry/OutputOps.h"

#include "geometry/DesignUnits.h"
#include "geometry/FloatVector.h"
#include "geometry/LayerPeg.h"
#include "geometry/LayerReference.h"
#include "geometry/Trace.h"
#include "geometry/Utilities.h"
#include "output/DXF_File.h"
#include "output/GerberFile.h"
#include "output/PostscriptFile.h"
#include "parts/PadType.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"

#include <charconv>
#include <string>

void OpPlotDXF::Op(LayerPeg& peg, Trace* arriving) {
    if (arriving == nullptr) {
        return;
    }
    // From the peg the walk left to the one it reached, as the design file writes the path: the
    // drawing does not depend on how each trace was once drawn.
    const double inch = DesignUnits::dotsPerInch;
    const LayerPeg& first = *arriving->OtherSide(&peg);
    const LayerPeg& second = peg;
    file_->PlotLine(FloatVector(first.X() / inch, first.Y() / inch),
                    FloatVector(second.X() / inch, second.Y() / inch));
}

int OpPlotSCAM::ToolFor(std::map<int32_t, int>& table, int32_t size) {
    const auto [entry, added] = table.try_emplace(size, nextTool_);
    if (added) {
        ++nextTool_;
    }
    return entry->second;
}

int64_t OpPlotSCAM::WrittenX(int32_t x) const {
    // In 64 bits: the mirrored value of a far coordinate need not fit 32.
    const int64_t mirrored = mirror_ ? int64_t{mirrorX_} - x : int64_t{x};
    return mirrored / 100;
}

void WriteScamLine(DXF_File& file, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t tool,
                   int64_t size) {
    // Six numbers of at most 20 characters each, five commas and the NUL.
    char line[6 * 20 + 6];
    char* end = line;
    for (const int64_t value : {x1, y1, x2, y2, tool, size}) {
        if (end != line) {
            *end++ = ',';
        }
        end = std::to_chars(end, line + sizeof line - 1, value).ptr;
    }
    *end = '\0';
    file.WriteLine(line);
}

void OpPlotSCAM::Op(LayerPeg& peg, Trace* arriving) {
    if (holes_) {
        const PinPeg* pinPeg = peg.MyPinPeg();
        const Pin* pin = pinPeg != nullptr ? pinPeg->MyPin() : nullptr;
        const int32_t hole = pin != nullptr ? pin->HoleSize() : 0;
        if (hole <= 0) {
            return;
        }
        const int tool = ToolFor(holeTools_, hole);
        const int64_t x = WrittenX(peg.X());
        const int64_t y = peg.Y() / 100;
        WriteScamLine(*file_, x, y, x, y, tool, hole / 100);
        return;
    }
    if (arriving == nullptr || arriving->GetWidth() <= 0) {
        return;
    }
    const int32_t width = arriving->GetWidth();
    const int tool = ToolFor(widthTools_, width);
    // From the peg the walk left to the peg it reached: the order of a walk from where the
    // design file starts the web, which a design read back keeps (the order of a trace's own
    // ends follows its drawing, which the file does not keep).
    const LayerPeg& first = *arriving->OtherSide(&peg);
    const LayerPeg& second = peg;
    WriteScamLine(*file_, WrittenX(first.X()), first.Y() / 100, WrittenX(second.X()),
                  second.Y() / 100, tool, width / 100);
}

// ---- Gerber ----

namespace {

// A pin pad's pad as the Gerber writer takes it: its pin peg and pad, or null for a bare corner
// or a pad without a shape.
struct GerberPad {
    const PinPeg* pinPeg = nullptr;
    const PadType* pad = nullptr;
    char shape = 0;
};

// With `copperShape`, a pad on a plane is taken as the copper shape it has off the plane (the
// isolated one while no trace is attached) rather than its plane pad.
GerberPad GerberPadOf(const LayerPeg& peg, bool copperShape = false) {
    GerberPad found;
    found.pinPeg = peg.MyPinPeg();
    if (found.pinPeg == nullptr) {
        return found;
    }
    if (copperShape && found.pinPeg->Plane()) {
        found.pad = peg.AnyTrace() != nullptr ? found.pinPeg->ConnectedPadType()
                                              : found.pinPeg->IsolatedPadType();
    } else {
        found.pad = found.pinPeg->padType();
    }
    if (found.pad != nullptr) {
        const char letter = found.pad->GetTypeDesignator();
        // Hexagons plot as obrounds.
        found.shape = letter == 'H' ? 'O' : letter;
    }
    return found;
}

// A pin on a plane whose pad is drawn as its clearance outline.
bool DrawsSurround(const PinPeg& pinPeg) {
    return pinPeg.Plane() && pinPeg.SurroundKey() != 0;
}

// A pin off the plane tied to a flood by spokes on some edges.
bool DrawsThermal(const PinPeg& pinPeg) {
    const int key = pinPeg.SurroundKey();
    return !pinPeg.Plane() && pinPeg.PlanePadType() != nullptr && key != 0 &&
           key != PinPeg::kSolidKey;
}

// A pin with one pad peg only: a surface pad.
bool OnSurfacePin(const GerberPad& found) {
    return found.pad != nullptr && found.pinPeg->MyPin() != nullptr &&
           found.pinPeg->MyPin()->SinglePeg();
}

// The pad at the peg: a stroke for a rotated obround, a flash for every other shape.
void PlotPad(GerberFile& file, const GerberPad& found, const Peg& at, int width, int height) {
    file.SelectTool(found.shape, width, height, found.pad->Rotation());
    if (found.shape == 'O' && found.pad->Rotation() != 0.0) {
        found.pad->WriteGerberRotatedOval(file, at);
    } else {
        file.FlashPad(at);
    }
}

// The width of a trace's clearance island: the width plus twice the spacing, or the width alone
// without a spacing.
int IslandWidth(const Trace& trace) {
    const int64_t spacing = trace.GetSpacing();
    return spacing >= 1 ? Peg::Clamp(trace.GetWidth() + 2 * spacing) : trace.GetWidth();
}

} // namespace

void OpSetupGerberLayer::Op(LayerPeg& peg, Trace* arriving) {
    if (arriving != nullptr) {
        const int width = arriving->GetWidth();
        if (width > 0) {
            file_->RegisterTool('C', width, width, 0.0);
        }
        if (island_ && arriving->GetSpacing() > 0) {
            const int islandWidth = IslandWidth(*arriving);
            file_->RegisterTool('C', islandWidth, islandWidth, 0.0);
        }
    }
    const GerberPad found = GerberPadOf(peg);
    if (found.pad == nullptr) {
        return;
    }
    const PadType& pad = *found.pad;
    if (DrawsSurround(*found.pinPeg)) {
        file_->RegisterTool('C', pad.Spacing(), pad.Spacing(), 0.0);
        return;
    }
    file_->RegisterTool(found.shape, pad.Width(), pad.Height(), pad.Rotation());
    if (DrawsThermal(*found.pinPeg)) {
        const int spokeWidth = found.pinPeg->PlanePadType()->Spacing();
        file_->RegisterTool('C', spokeWidth, spokeWidth, 0.0);
    }
    if (island_) {
        const int64_t grow = 2 * int64_t{pad.Spacing()} + extraWidth_;
        file_->RegisterTool(found.shape, Peg::Clamp(pad.Width() + grow),
                            Peg::Clamp(pad.Height() + grow), pad.Rotation());
    }
}

void DrawGerberStroke(GerberFile& file, const Peg& from, const Peg& to, int width) {
    if (width < 1) {
        return;
    }
    file.SelectTool('C', width, width, 0.0);
    file.DrawTrace(from, to);
}

void OpWriteGerberTraces::Op(LayerPeg& peg, Trace* arriving) {
    if (arriving == nullptr) {
        return;
    }
    const int width = island_ ? IslandWidth(*arriving) : arriving->GetWidth();
    DrawGerberStroke(*file_, arriving->OtherSide(&peg)->Pos(), peg.Pos(), width);
}

void OpWriteGerberPads::Op(LayerPeg& peg, Trace*) {
    const GerberPad found = GerberPadOf(peg);
    if (found.pad == nullptr) {
        return;
    }
    const PinPeg& pinPeg = *found.pinPeg;
    if (DrawsSurround(pinPeg)) {
        found.pad->WriteGerberSurround(*file_, pinPeg.Pos(), pinPeg.SurroundKey());
        return;
    }
    int64_t width = found.pad->Width();
    int64_t height = found.pad->Height();
    if (island_) {
        const int64_t grow = 2 * int64_t{found.pad->Spacing()} + extraWidth_;
        width += grow;
        height += grow;
    }
    if (width <= 0 || height <= 0) {
        return;
    }
    PlotPad(*file_, found, pinPeg.Pos(), Peg::Clamp(width), Peg::Clamp(height));
    if (DrawsThermal(pinPeg)) {
        // Spokes reach as far past the pad as the layer keeps copper apart.
        const int spokeLength = pinPeg.MyLayerReference().DefaultSpacing();
        found.pad->WriteGerberFloodThermal(*file_, pinPeg.Pos(), pinPeg.PlanePadType()->Spacing(),
                                           spokeLength, pinPeg.SurroundKey());
    }
}

void OpKeepGerberCopper::Op(LayerPeg& peg, Trace* arriving) {
    setup_.Op(peg, arriving);
    if (peg.MyPinPeg() != nullptr) {
        pads_.push_back(&peg);
    }
    if (arriving != nullptr) {
        strokes_.push_back({arriving->OtherSide(&peg)->Pos(), peg.Pos(), arriving->GetWidth(),
                            IslandWidth(*arriving)});
    }
}

void OpKeepGerberCopper::Write(bool island) const {
    OpWriteGerberPads pads(*file_);
    if (island) {
        pads.MakeIsland(true);
        pads.SetExtraWidth(extraWidth_);
    }
    for (LayerPeg* peg : pads_) {
        pads.Op(*peg, nullptr);
    }
    for (const Stroke& stroke : strokes_) {
        DrawGerberStroke(*file_, stroke.from, stroke.to,
                         island ? stroke.islandWidth : stroke.width);
    }
}

void OpGerberSurfacePads::Op(LayerPeg& peg, Trace*) {
    // Paste goes on the copper of the pad, also for a pin on a plane, which the layer's own plot
    // shows as its clearance.
    const GerberPad found = GerberPadOf(peg, true);
    if (OnSurfacePin(found)) {
        pads_.push_back({found.pad, found.pinPeg->Pos(), found.shape});
    }
}

void OpGerberSurfacePads::RegisterTools(GerberFile& file) const {
    for (const Kept& kept : pads_) {
        file.RegisterTool(kept.shape, kept.pad->Width(), kept.pad->Height(), kept.pad->Rotation());
    }
}

void OpGerberSurfacePads::Write(GerberFile& file) const {
    for (const Kept& kept : pads_) {
        if (kept.pad->Width() > 0 && kept.pad->Height() > 0) {
            PlotPad(file, {nullptr, kept.pad, kept.shape}, kept.at, kept.pad->Width(),
                    kept.pad->Height());
        }
    }
}

// ---- EPS ----

namespace {

FloatVector Inches(const Peg& point) {
    const double inch = DesignUnits::dotsPerInch;
    return FloatVector(point.X() / inch, point.Y() / inch);
}

} // namespace

void DrawPostScriptStroke(PostscriptFile& file, const Peg& from, const Peg& to, int width) {
    if (width <= 0) {
        return;
    }
    file.PlotLine(Inches(from), Inches(to), width / double{DesignUnits::dotsPerInch});
}

void OpWritePostScriptTraces::Op(LayerPeg& peg, Trace* arriving) {
    if (arriving != nullptr) {
        DrawPostScriptStroke(*file_, arriving->OtherSide(&peg)->Pos(), peg.Pos(),
                             arriving->GetWidth());
    }
}

void OpWritePostScriptTraceIslands::Op(LayerPeg& peg, Trace* arriving) {
    if (arriving == nullptr || arriving->GetSpacing() <= 0) {
        return;
    }
    const double width = arriving->GetWidth() + 2.0 * arriving->GetSpacing();
    file_->PlotLine(Inches(arriving->OtherSide(&peg)->Pos()), Inches(peg.Pos()),
                    width / DesignUnits::dotsPerInch);
}

void OpWritePostScriptPads::Op(LayerPeg& peg, Trace*) {
    const GerberPad found = GerberPadOf(peg);
    if (found.pad == nullptr) {
        return;
    }
    const PinPeg& pinPeg = *found.pinPeg;
    if (DrawsSurround(pinPeg)) {
        found.pad->WritePostScriptSurround(*file_, pinPeg.Pos(), pinPeg.SurroundKey());
        return;
    }
    const Pin* pin = pinPeg.MyPin();
    const int hole = showHoles_ && pin != nullptr ? pin->HoleSize() : 0;
    found.pad->WritePostScript(*file_, pinPeg.Pos(), hole);
    if (DrawsThermal(pinPeg)) {
        // Spokes reach as far past the pad as the layer keeps copper apart.
        const int spokeLength = pinPeg.MyLayerReference().DefaultSpacing();
        found.pad->WritePostScriptFloodThermal(*file_, pinPeg.Pos(),
                                               pinPeg.PlanePadType()->Spacing(), spokeLength,
                                               pinPeg.SurroundKey());
    }
}

void OpWritePostScriptPadIslands::Op(LayerPeg& peg, Trace*) {
    const GerberPad found = GerberPadOf(peg);
    if (found.pad == nullptr) {
        return;
    }
    found.pad->WritePostScriptIsland(*file_, found.pinPeg->Pos(), extra_);
}
