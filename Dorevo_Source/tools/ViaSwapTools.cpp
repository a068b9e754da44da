// The via and swap tools.
#include "tools/ViaSwapTools.h"

#include "design/Design.h"
#include "design/PartRecords.h"
#include "geometry/LayerReference.h"
#include "geometry/PegWeb.h"
#include "geometry/SuperWeb.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "tools/ToolDrags.h"
#include "view/CTavrinView.h"

namespace {

// Pixels within which a press takes a pad it does not lie on.
constexpr int kPadReach = 10;

using tooldrag::ClearedAtEnd;
using tooldrag::ClickPoint;
using tooldrag::Difference;
using tooldrag::kGhostAlpha;

} // namespace

// ---- The via tool ----

void ViaTool::Apply(CTavrinView& view, const SMouseDownEvent& event) {
    Design* design = view.ThisDesign();
    if (design == nullptr) {
        return;
    }
    clickPoint_ = ClickPoint(view, event.whereLocal);
    offset_ = Peg(0, 0);
    Signal* net = design->GetCurrentSignal();
    Part* type = design->ViaPartType();
    if (type == nullptr) {
        return;
    }
    // The via is the tool's alone until its record takes it: a cancel or an error before then
    // destroys it.
    UnplacedPart made(type->Instantiate(*design));
    Pin* pin = made->GetFirstPin();
    if (pin == nullptr) {
        return;
    }
    design->MakeUniqueViaName(*made.Get());
    made->PositionAt(clickPoint_);
    const ClearedAtEnd<PinPeg> feedback(dragPad_);
    dragPad_ = pin->AnyPeg();
    Peg at = clickPoint_;
    const bool released = view.DorevoTrackTool(*this, at, false, true, 0, 0);
    offset_ = Peg(0, 0);
    dragPad_ = nullptr;
    if (!released) {
        return;
    }
    made->PositionAt(at);
    // Placed first and put on the net after, so that undoing takes the net away while the via
    // still stands.
    Part* via = made.Release();
    OpRestorePart::Do(via, *design);
    PegWeb::ForgetChangedWebs();
    if (net != nullptr) {
        OpSetSignal::Do(pin, net, view);
        if (SuperWeb* group = pin->GetSignalWeb()) {
            group->SetMark(false);
        }
        pin->ShowNet(view);
    }
    via->Draw(view);
}

void ViaTool::Move(CTavrinView& view, const Peg& point) {
    offset_ = Difference(point, clickPoint_);
    Update(view);
}

void ViaTool::Update(CTavrinView& view) {
    if (dragPad_ == nullptr) {
        return;
    }
    view.Focus();
    StSaveContext saved(view);
    view.Offset(offset_);
    dragPad_->Draw(view);
    if (const Pin* pin = dragPad_->MyPin()) {
        view.DrawHole(dragPad_->Pos(), pin->HoleSize(), pin->IsPlated());
    }
    view.FinishLine();
    // The visible area follows the shift back; the context's state goes back with `saved`.
    view.Offset(Difference(Peg(0, 0), offset_));
}

// ---- The swap tool ----

void SwapTool::Apply(CTavrinView& view, const SMouseDownEvent& event) {
    Design* design = view.ThisDesign();
    if (design == nullptr) {
        return;
    }
    const ClearedAtEnd<PinPeg, PinPeg> pads(fromPad_, toPad_);
    view.Focus();
    const Peg click = ClickPoint(view, event.whereLocal);
    fromPad_ = design->NearestPinPeg(click);
    if (fromPad_ != nullptr && !view.CloseEnough(fromPad_->Pos(), click, kPadReach) &&
        !fromPad_->ContainsPoint(click)) {
        fromPad_ = nullptr;
    }
    // The drag runs from anywhere: the user sees no difference between a press on a pad and
    // beside one until the release.
    Peg tracked = click;
    const bool released = view.DorevoTrackTool(*this, tracked, false, false, 0, 0);
    if (!released || fromPad_ == nullptr || toPad_ == nullptr || fromPad_ == toPad_) {
        return;
    }
    Pin* a = fromPad_->MyPin();
    Pin* b = toPad_->MyPin();
    if (a == nullptr || b == nullptr || a == b) {
        return;
    }
    // The pads leave their layers while their nets change, so that they come back under the
    // new nets' copper groups.
    OpUnplantPin::Do(a);
    OpUnplantPin::Do(b);
    OpSwapSignalOfPins::Do(a, b);
    OpPlantPin::Do(a);
    OpPlantPin::Do(b);
    design->SetDirty(true);
}

void SwapTool::Move(CTavrinView& view, const Peg& point) {
    Design* design = view.ThisDesign();
    if (design == nullptr) {
        return;
    }
    view.Focus();
    PinPeg* nearest = design->NearestPinPeg(point);
    if (nearest != toPad_) {
        toPad_ = nearest;
        Report(nearest);
    }
    Update(view);
}

void SwapTool::Update(CTavrinView& view) {
    if (fromPad_ == nullptr || toPad_ == nullptr || fromPad_ == toPad_) {
        return;
    }
    const LayerReference& layer = fromPad_->MyLayerReference();
    StSaveContext saved(view);
    if (const RGBColor* color = layer.GetTraceColor()) {
        view.SetGhostStrokeColor(*color, kGhostAlpha);
    }
    view.DrawFatLine(fromPad_->Pos(), toPad_->Pos(), layer.DefaultWidth());
    view.FinishLine();
}
