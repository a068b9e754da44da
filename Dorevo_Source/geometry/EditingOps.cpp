// The drawing, editing and report visitors.
#include "geometry/EditingOps.h"

#include "design/Design.h"
#include "geometry/Diagnostics.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/Supporter.h"
#include "geometry/TOpRoute.h"
#include "geometry/Trace.h"
#include "geometry/Utilities.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "view/BoardCanvas.h"

#include <ostream>
#include <stdexcept>
#include <string>

void OpDrawPlus::Op(LayerPeg& peg, Trace* arriving) {
    peg.Draw(*view_);
    if (arriving != nullptr) {
        arriving->Draw(*view_);
    }
}

void OpDrawPads::Op(LayerPeg& peg, Trace*) {
    peg.Draw(*view_);
}

void OpDrawPaths::Op(LayerPeg&, Trace* arriving) {
    if (arriving != nullptr) {
        arriving->Draw(*view_);
    }
}

void OpDrawSelectedPaths::Op(LayerPeg&, Trace* arriving) {
    if (arriving != nullptr && arriving->Selected()) {
        arriving->Draw(*view_);
    }
}

void OpDrawUnselectedPaths::Op(LayerPeg&, Trace* arriving) {
    if (arriving != nullptr && !arriving->Selected()) {
        arriving->Draw(*view_);
    }
}

void OpDrawFatSelectedPaths::Op(LayerPeg&, Trace* arriving) {
    if (arriving != nullptr && arriving->Selected()) {
        arriving->DrawFatter(*view_);
    }
}

void OpDrawIsland::Op(LayerPeg& peg, Trace* arriving) {
    if (peg.MyPinPeg() != nullptr) {
        peg.DrawIsland(*view_, extra_);
    }
    if (arriving != nullptr) {
        arriving->DrawIsland(*view_);
    }
}

void OpDrawHoles::Op(LayerPeg& peg, Trace*) {
    BoardCanvas& canvas = CanvasOf(*view_);
    if (peg.MyPinPeg() == nullptr || !canvas.ShowHoles()) {
        return;
    }
    const Pin* pin = peg.MyPin();
    if (pin != nullptr && pin->HoleSize() >= 1) {
        canvas.DrawHole(pin->Position(), pin->HoleSize(), pin->IsPlated());
    }
}

void OpDrawPreview::Op(LayerPeg&, Trace* arriving) {
    if (arriving != nullptr) {
        arriving->DrawPreview(*preview_);
    }
}

void OpDrawSupports::Op(LayerPeg& peg, Trace*) {
    peg.DrawSupports(*view_, peg.MyLayerReference());
}

void OpDrawGhost::Op(LayerPeg&, Trace* arriving) {
    if (arriving != nullptr) {
        arriving->DrawGhost(*view_, offset_);
    }
}

void OpMoveGhost::Op(LayerPeg&, Trace* arriving) {
    if (arriving != nullptr) {
        arriving->DrawGhost(*view_, oldOffset_);
        arriving->DrawGhost(*view_, newOffset_);
    }
}

void OpDorevoDraw::Op(LayerPeg&, Trace* arriving) {
    if (arriving != nullptr && arriving->Peg1() != nullptr && arriving->Peg2() != nullptr) {
        CanvasOf(*view_).DrawFatLine(*arriving->Peg1(), *arriving->Peg2(), arriving->GetWidth());
    }
}

void OpMoveBy::Op(LayerPeg& peg, Trace*) {
    peg += offset_;
    if (PegWeb* web = peg.GetLayerWeb()) {
        web->Changed();
    }
}

OpRotate::OpRotate(const Peg& centre, double degrees)
    : centre_(centre), degrees_(degrees), sine_(Sine(degrees)), cosine_(Cosine(degrees)) {}

void OpRotate::Op(LayerPeg& peg, Trace*) {
    peg.Rotate(centre_, degrees_, sine_, cosine_);
}

void OpMirror::Op(LayerPeg& peg, Trace*) {
    peg.Mirror(axisPoint_);
}

void OpSelectTrace::Op(LayerPeg&, Trace* arriving) {
    if (arriving != nullptr) {
        arriving->SetSelected(selected_);
    }
}

void OpAdjustSupports::Op(LayerPeg& peg, Trace*) {
    peg.AdjustSupports();
}

void OpRotateSupports::Op(LayerPeg& peg, Trace*) {
    peg.RotateSupports(centre_, degrees_);
}

void OpRemoveSupport::Op(LayerPeg& peg, Trace*) {
    peg.RemoveSupport();
}

void OpAdjustSupporting::Op(LayerPeg& peg, Trace*) {
    if (Supporter* tie = peg.Support()) {
        tie->Adjust();
    }
}

void OpPlant::Op(LayerPeg& peg, Trace*) {
    peg.Plant();
}

void OpUnplant::Op(LayerPeg& peg, Trace*) {
    peg.Unplant();
}

void OpFakePlant::Op(LayerPeg& peg, Trace*) {
    peg.SetPlanted(planted_);
    for (int slot = 0; slot < 3; ++slot) {
        if (Trace* trace = peg.TraceN(slot)) {
            trace->SetPlanted(planted_);
        }
    }
}

void OpSignalPlane::Op(LayerPeg& peg, Trace*) {
    peg.MakePlane(net_);
}

void OpNoSignalPlane::Op(LayerPeg& peg, Trace*) {
    peg.MakeNoPlane();
}

void OpCleanup::Op(LayerPeg& peg, Trace*) {
    if (peg.IsSelected() || !peg.Unstable()) {
        return;
    }
    peg.FindOtherSupport();
    peg.Remove(*view_);
    modified_ = true;
    stop_ = true;
}

void OpExpandRect::Op(LayerPeg& peg, Trace*) {
    if (empty_) {
        rect_.left = rect_.right = peg.X();
        rect_.bottom = rect_.top = peg.Y();
        empty_ = false;
    }
    peg.ExpandRect(rect_);
}

void OpFindBounds::Op(LayerPeg& peg, Trace*) {
    peg.FindBounds(lowerLeft_, upperRight_);
}

namespace {

// A peg the select-all commands pick on its own: plain copper that no tie holds and no part owns,
// not already covered by a selected trace.
bool LoosePeg(const LayerPeg& peg) {
    if (peg.MyPinPeg() != nullptr || peg.Support() != nullptr || peg.MyPart() != nullptr) {
        return false;
    }
    const Trace* trace = peg.AnyTrace();
    return trace == nullptr || !trace->Selected();
}

void AddToSelection(Design& design, LayerPeg& peg) {
    design.SelectPeg(peg);
    peg.SetSelected(true);
}

} // namespace

void OpSelectUnsupportedPegs::Op(LayerPeg& peg, Trace*) {
    if (!LoosePeg(peg)) {
        return;
    }
    if (subDesign_ != -1) {
        const PegWeb* web = peg.GetLayerWeb();
        if (web == nullptr || web->SubDesignIndex() != subDesign_) {
            return;
        }
    }
    AddToSelection(*design_, peg);
}

void OpAreaSelectUnsupportedPegs::Op(LayerPeg& peg, Trace*) {
    if (LoosePeg(peg) && peg.GetSignalWeb() != nullptr && area_.Contains(peg.Pos())) {
        AddToSelection(*design_, peg);
    }
}

void OpReportPlaneChange::Op(LayerPeg& peg, Trace*) {
    if (const PinPeg* pad = peg.MyPinPeg()) {
        pad->ReportPlaneChange(*out_, offset_, design_);
    }
}

void OpReportPinPegChange::Op(LayerPeg& peg, Trace*) {
    const PinPeg* pad = peg.MyPinPeg();
    if (pad != nullptr && pad->Changed()) {
        pad->ReportChange(*out_, offset_, design_);
    }
}

void OpReportMaskPadChange::Op(LayerPeg& peg, Trace*) {
    const PinPeg* pad = peg.MyPinPeg();
    if (pad != nullptr && pad->Changed()) {
        pad->ReportMaskPadChange(*out_, offset_);
    }
}

void OpCheckThermal::Op(LayerPeg& peg, Trace*) {
    if (PinPeg* pad = peg.MyPinPeg()) {
        pad->CheckThermal(*route_);
    }
}

bool OpCheckThermal::Break() {
    return route_->Break();
}

void OpCheckPlant::Op(LayerPeg& peg, Trace* arriving) {
    std::ostream& out = DiagnosticStream();
    if (!peg.MyLayerReference().Matches(layer_)) {
        out << "Inconsistent layers.\n";
    }
    if (!layer_.IsPlanted(peg)) {
        out << "Peg not planted at: (" << peg.X() << "," << peg.Y() << ")\n";
    }
    if (arriving != nullptr && !layer_.IsPlanted(*arriving)) {
        out << "Trace not planted between: (" << arriving->X1() << "," << arriving->Y1()
            << ") and (" << arriving->X2() << "," << arriving->Y2() << ")\n";
    }
}
