// The move-peg and attach tools.
#include "tools/MovePegAttachTools.h"

#include "design/CopperRecords.h"
#include "design/Design.h"
#include "design/PartRecords.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/QueryOps.h"
#include "geometry/SuperWeb.h"
#include "geometry/Supporter.h"
#include "geometry/Trace.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"
#include "parts/TextPart.h"
#include "tools/CToolBox.h"
#include "tools/ToolTargets.h"
#include "view/CTavrinView.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>

namespace {

// Opacity of the ghost lines drawn during a drag. At 0.7, the board under them stays partly
// visible.
constexpr float kGhostAlpha = 0.7f;

Peg ClickPoint(const CTavrinView& view, Point local) {
    Peg point;
    view.InvPixel(local, point);
    return point;
}

bool IsTextPart(Part* part) {
    // True for a text part itself or for a part whose top-level part is a text part. A null part
    // gives false, because dynamic_cast of null yields null and the second test checks for null.
    return dynamic_cast<TextPart*>(part) != nullptr ||
           (part != nullptr && dynamic_cast<TextPart*>(part->TopPart()) != nullptr);
}

// The ghost's colour: the current layer's trace colour, seen through.
void SetGhostColour(CTavrinView& view) {
    // With no design, or no trace colour on the current layer, the view's ghost colour is left
    // unchanged.
    if (Design* design = view.ThisDesign()) {
        if (const RGBColor* color = design->CurrentLayerReference().GetTraceColor()) {
            view.SetGhostStrokeColor(*color, kGhostAlpha);
        }
    }
}

} // namespace

// ---- The move-peg tool ----

void MovePegTool::Apply(CTavrinView& view, const SMouseDownEvent& event) {
    Design* design = view.ThisDesign();
    if (design == nullptr) {
        return;
    }
    // This is the ghost width until a trace is picked. DoMovePeg and DoStretch replace it with
    // that trace's width.
    ghostWidth_ = design->CurrentLayerReference().DefaultWidth();
    Peg click = ClickPoint(view, event.whereLocal);

    // A part's trace is stretched only on copper or the rats nest, and a text part's never.
    Trace* trace = tooltargets::NearestTraceOrRats(*design, click);
    if (trace != nullptr) {
        // Only the trace's first peg decides whether the trace belongs to a part.
        Part* part = trace->Peg1()->MyPart();
        const char type = trace->MyLayerReference().LayerType();
        if (part != nullptr && ((type != 'L' && type != 'R') || IsTextPart(part))) {
            trace = nullptr;
        }
    }
    LayerPeg* peg = design->NearestMovablePeg(click);
    // The handle square is erased before any drag starts, so it does not stay on screen under the
    // ghost.
    EraseHandle(&view);

    // However the click ends, the tool lets go of the model's pegs.
    struct EndOfClick {
        MovePegTool& tool;
        // This also runs if an exception leaves Apply, because destructors run during unwinding.
        ~EndOfClick() { tool.ClearTouches(); }
    } endOfClick{*this};
    const uint16_t modifiers = event.macEvent.modifiers;
    // A loose peg within kPegTolerance wins over any trace. Part pegs and far pegs pass the click
    // to the trace test.
    if (peg != nullptr && peg->MyPart() == nullptr &&
        view.CloseEnough(peg->Pos(), click, kPegTolerance)) {
        if ((modifiers & shiftKey) != 0) {
            DoDeletePeg(*peg, *design);
        } else {
            DoMovePeg(*peg, view, (modifiers & cmdKey) != 0);
        }
        // Cleanup follows either a move or a delete. The stretch branch runs its own cleanup
        // inside DoStretch.
        PegWeb::CleanupWebs(view);
    } else if (trace != nullptr && view.CloseEnough(click, *trace, kTraceTolerance)) {
        DoStretch(trace, click, view);
    }
}

void MovePegTool::ClearTouches() {
    // Once all three are null, Update draws nothing, so clearing them also ends the ghost.
    touch1_ = nullptr;
    touch2_ = nullptr;
    touch3_ = nullptr;
}

void MovePegTool::DoMovePeg(LayerPeg& peg, CTavrinView& view, bool useDialog) {
    // A peg with a trace uses that trace's width for its ghost. A lone peg keeps the layer default
    // set in Apply.
    if (Trace* trace = peg.FirstTrace()) {
        ghostWidth_ = trace->GetWidth();
    }
    const Peg start = peg.Pos();
    // dragPoint_ starts at the peg and is moved by Move or by the dialog. An unchanged point at
    // the end means no edit is filed.
    dragPoint_ = start;
    touch1_ = peg.TouchPeg1();
    touch2_ = peg.TouchPeg2();
    touch3_ = peg.TouchPeg3();
    // The corners are offered between the first two neighbours there are.
    const Peg* reference1 = nullptr;
    const Peg* reference2 = nullptr;
    // Example: a peg with only touch1_ and touch3_ offers the corner between those two. With fewer
    // than two neighbours, both references stay null.
    if (touch1_ != nullptr && touch2_ != nullptr) {
        reference1 = &touch1_->Pos();
        reference2 = &touch2_->Pos();
    } else if (touch1_ != nullptr && touch3_ != nullptr) {
        reference1 = &touch1_->Pos();
        reference2 = &touch3_->Pos();
    } else if (touch2_ != nullptr && touch3_ != nullptr) {
        reference1 = &touch2_->Pos();
        reference2 = &touch3_->Pos();
    }
    if (useDialog) {
        DoPositionDialog(view, dragPoint_);
    } else {
        Peg tracked = start;
        // tracked is a scratch copy. Positions arrive through Move, which stores dragPoint_, so
        // dragPoint_ holds the result.
        if (!view.DorevoConstrainedTrackTool(*this, tracked, reference1, reference2)) {
            // No model change has been filed yet when a drag is cancelled.
            ReportCancel();
            return;
        }
    }
    if (dragPoint_ == start) {
        return;
    }
    // The layer is captured before the peg is unplanted, so OpPlantPeg can put it back on the same
    // layer.
    const LayerReference layer = peg.MyLayerReference();
    // The steps run in order: unplant, detach any support, move, plant again. Each is its own Op,
    // so the move is undone step by step.
    OpUnplantPeg::Do(&peg);
    if (Supporter* tie = peg.Support()) {
        OpDetachSupport::Do(tie);
    }
    OpMovePeg::Do(&peg, dragPoint_);
    OpPlantPeg::Do(&peg, layer);
    peg.AdjustSupports();
    if (PegWeb* web = peg.GetLayerWeb()) {
        web->Changed();
    }
}

void MovePegTool::DoDeletePeg(LayerPeg& peg, Design& design) {
    const int traces = peg.TraceCount();
    // A junction of three traces is never deleted.
    if (traces == 3) {
        return;
    }
    const LayerReference layer = peg.MyLayerReference();
    // With two traces, the peg is extracted while its first trace is kept, and that trace is
    // planted back on the peg's layer.
    if (traces == 2) {
        PegWeb* web = peg.GetLayerWeb();
        Trace* keep = peg.FirstTrace();
        OpUnplantPeg::Do(&peg);
        OpExtractPeg::Do(&peg, design, keep);
        OpPlantTrace::Do(keep, layer);
        peg.CollapseSupport();
        if (web != nullptr) {
            web->Changed();
        }
    } else if (traces == 1) {
        // The trace goes, and each end it leaves alone goes with the path it heads.
        design.RemovePathSegment(peg.FirstTrace());
    } else {
        // A peg in no path has no layer of its own: it was found on the current layer.
        design.DiscardLoosePeg(peg, peg.GetLayerWeb() != nullptr ? layer
                                                                 : design.CurrentLayerReference());
    }
}

void MovePegTool::DoStretch(Trace* trace, Peg& point, CTavrinView& view) {
    Design& design = *view.ThisDesign();
    // A trace of layer type 'R' is transferred to the current layer first. A null result abandons
    // the stretch.
    if (trace->MyLayerReference().LayerType() == 'R') {
        trace = design.TransferToCurrentLayer(*trace, view);
        if (trace == nullptr) {
            return;
        }
    }
    ghostWidth_ = trace->GetWidth();
    touch1_ = trace->Peg1();
    touch2_ = trace->Peg2();
    // The click is snapped before the drag starts, so the corner begins on the grid.
    view.SnapToGrid(point);
    dragPoint_ = point;
    const Peg end1 = touch1_->Pos();
    const Peg end2 = touch2_->Pos();
    Peg tracked = point;
    if (!view.DorevoConstrainedTrackTool(*this, tracked, &end1, &end2)) {
        // The palette's bracket takes back what the click filed: a rats line brought onto the
        // copper goes back.
        ReportCancel();
        return;
    }
    // A corner dropped on either end point adds nothing, so nothing is filed.
    if (dragPoint_ == end1 || dragPoint_ == end2) {
        return;
    }
    const LayerReference layer = trace->MyLayerReference();
    // The trace is unplanted, split by the new corner peg, and the corner is planted on the
    // trace's layer.
    OpUnplantTrace::Do(trace);
    auto corner = std::make_unique<LayerPeg>();
    corner->SetPosition(dragPoint_);
    OpInsertPeg::Do(corner.get(), design, trace, nullptr);
    // Inserted, the corner is the model's: undone, the record that takes it out owns it.
    LayerPeg* made = corner.release();
    OpPlantPeg::Do(made, layer);
    if (PegWeb* web = made->GetLayerWeb()) {
        web->Changed();
    }
    PegWeb::CleanupWebs(view);
}

void MovePegTool::Move(CTavrinView& view, const Peg& point) {
    // The tracking loop calls this for each pointer position; it records the point and redraws the
    // ghost.
    dragPoint_ = point;
    Update(view);
}

void MovePegTool::Update(CTavrinView& view) {
    if (touch1_ == nullptr && touch2_ == nullptr && touch3_ == nullptr) {
        return;
    }
    SetGhostColour(view);
    for (const LayerPeg* touch : {touch1_, touch2_, touch3_}) {
        if (touch != nullptr) {
            // One fat line is drawn from the dragged point to each neighbour, at ghostWidth_.
            view.DrawFatLine(dragPoint_, touch->Pos(), ghostWidth_);
        }
    }
}

// ---- The handle ----

void MovePegTool::Select() {
    // A fresh selection drops the handle and forgets the last pass, so the first idle call always
    // searches.
    handlePeg_ = nullptr;
    handleShown_ = false;
    handlePassSeen_ = false;
    TableTool::Select();
}

void MovePegTool::Unselect() {
    TableTool::Unselect();
    // EraseHandle checks the palette's view for null, so unselecting with no view is harmless.
    EraseHandle(Palette().MyView());
}

void MovePegTool::EraseHandle(CTavrinView* view) {
    // A redraw since the square was drawn painted over it: drawing it again would leave one.
    if (handleShown_ && view != nullptr && handleDrawCount_ == Palette().DrawCount()) {
        view->DrawPegHandle(handlePoint_);
    }
    // The state is cleared whether or not the square was drawn over.
    handleShown_ = false;
    handlePeg_ = nullptr;
}

LayerPeg* MovePegTool::HandleTarget(CTavrinView& view, Point where) const {
    // A point outside the view's frame finds no peg.
    if (!view.PointIsInFrame(where.h, where.v)) {
        return nullptr;
    }
    LayerPeg* peg = view.ThisDesign()->NearestMovablePeg(ClickPoint(view, where));
    // Part pegs get no handle, the same rule Apply uses to decide what it moves.
    return peg != nullptr && peg->MyPart() == nullptr ? peg : nullptr;
}

void MovePegTool::SpendTime(const EventRecord& event) {
    if (CTavrinView* view = IdleView()) {
        Point where = event.where;
        view->GlobalToPortPoint(where);
        // A still pointer over an unchanged view finds what the last pass found.
        const ReadoutKey pass = PassKey(*view, where);
        // A search runs only when the pass key changes, so a still pointer costs one search.
        if (!handlePassSeen_ || !(pass == handlePass_)) {
            handlePass_ = pass;
            handlePassSeen_ = true;
            if (handleShown_ && handleDrawCount_ != Palette().DrawCount()) {
                // Wiped by the redraw, and the peg it marked may be gone with an undo.
                handleShown_ = false;
                handlePeg_ = nullptr;
            }
            // Counts the searches actually made; repeated idle calls with the same key do not add
            // to it.
            ++handleSearches_;
            LayerPeg* target = HandleTarget(*view, where);
            // same means the handle already marks this peg at its current place, and then nothing
            // is erased or drawn.
            const bool same = handleShown_ && target == handlePeg_ && target->Pos() == handlePoint_;
            // Example: with no handle and no target, nothing happens. A shown handle with no
            // target is only erased. A new target erases the old square and draws one at the
            // target.
            if (!same && (handleShown_ || target != nullptr)) {
                EraseHandle(view);
                if (target != nullptr) {
                    view->DrawPegHandle(target->Pos());
                    handlePeg_ = target;
                    handlePoint_ = target->Pos();
                    handleShown_ = true;
                    // The palette's draw count is recorded so that a later redraw, which wipes the
                    // square, can be detected.
                    handleDrawCount_ = Palette().DrawCount();
                }
            }
        }
    }
    // The base tool's idle work runs on every call, with or without a view.
    TableTool::SpendTime(event);
}

// ---- The attach tool ----

void AttachTool::Apply(CTavrinView& view, const SMouseDownEvent& event) {
    Design* design = view.ThisDesign();
    if (design == nullptr) {
        return;
    }
    point_ = ClickPoint(view, event.whereLocal);
    const uint16_t modifiers = event.macEvent.modifiers;
    if ((modifiers & shiftKey) != 0) {
        // Shift detaches the nearest pin pad and ends the click without a drag.
        Detach(design->NearestPinPeg(point_), view);
        return;
    }
    // With command, Move searches all potential signal pegs instead of only the pegs of the
    // dragged net.
    forced_ = (modifiers & cmdKey) != 0;
    Trace* trace = tooltargets::NearestTraceOrRats(*design, point_);
    // The trace's distance is tested before the peg test, so a far trace is dropped here rather
    // than in the branch below.
    if (trace != nullptr && !view.CloseEnough(point_, *trace, kTraceTolerance)) {
        trace = nullptr;
    }
    LayerPeg* peg = design->NearestMovablePeg(point_);

    // However the click ends, the tool lets go of the model's pegs.
    struct EndOfClick {
        AttachTool& tool;
        ~EndOfClick() { tool.EndClick(); }
    } endOfClick{*this};
    if (peg != nullptr && peg->MyPart() == nullptr &&
        view.CloseEnough(peg->Pos(), point_, kPegTolerance)) {
        // A peg or trace on no net cannot be attached, and the click ends there.
        if (!TakeSignal(*peg)) {
            return;
        }
        // The net is shown before the drag, so its pegs are on screen as targets.
        ShowSignal(view);
        DoMovePeg(*peg, view);
        PegWeb::CleanupWebs(view);
    } else if (trace != nullptr) {
        if (!TakeSignal(*trace->Peg1())) {
            return;
        }
        ShowSignal(view);
        DoStretch(trace, view);
        PegWeb::CleanupWebs(view);
    }
}

void AttachTool::EndClick() {
    // Clears every pointer into the model, the net and its piece included.
    touch1_ = nullptr;
    touch2_ = nullptr;
    touch3_ = nullptr;
    target_ = nullptr;
    signal_ = nullptr;
    signalWeb_ = nullptr;
}

bool AttachTool::TakeSignal(const LayerPeg& peg) {
    signalWeb_ = peg.GetSignalWeb();
    // Returns false when the peg is on no piece or the piece has no signal.
    signal_ = signalWeb_ != nullptr ? signalWeb_->GetSignal() : nullptr;
    return signal_ != nullptr;
}

void AttachTool::ShowSignal(CTavrinView& view) {
    Design& design = *view.ThisDesign();
    if (Signal* shown = design.GetCurrentSignal(); shown != nullptr && shown != signal_) {
        // A different current net is erased before this one is shown.
        shown->EraseNet();
    }
    ShowNetFrom(design, *signal_, signalWeb_, view);
    Palette().PrintMessage(signal_->Name());
}

int AttachTool::TouchCount() const {
    return (touch1_ != nullptr ? 1 : 0) + (touch2_ != nullptr ? 1 : 0) +
           (touch3_ != nullptr ? 1 : 0);
}

void AttachTool::Move(CTavrinView& view, const Peg& point) {
    UpdateCoords(point);
    point_ = point;
    Design& design = *view.ThisDesign();
    LayerPeg* candidate = nullptr;
    // Forced mode looks at any potential signal peg. Otherwise only the dragged net's pegs on the
    // current layer are candidates.
    if (forced_) {
        candidate = design.NearestPotentialSignalPeg(point);
    } else if (signal_ != nullptr) {
        candidate = signal_->NearestPeg(design.CurrentLayerReference(), point);
    }
    // Copper already joined to what is dragged is no target, nor a peg without room for the
    // traces it would take (a peg holds three).
    if (candidate != nullptr &&
        (candidate->GetSignalWeb() == signalWeb_ || TouchCount() + candidate->TraceCount() > 3)) {
        candidate = nullptr;
    }
    target_ = candidate;
    Update(view);
    if (target_ != nullptr) {
        // Report runs only for a real target. A refused candidate leaves target_ null, and Update
        // then draws nothing.
        Report(target_);
    }
}

void AttachTool::Update(CTavrinView& view) {
    if (target_ == nullptr) {
        return;
    }
    SetGhostColour(view);
    // Ghost lines use the current layer's default width, not the dragged trace's width.
    const int32_t width = view.ThisDesign()->CurrentLayerReference().DefaultWidth();
    for (const LayerPeg* touch : {touch1_, touch2_, touch3_}) {
        if (touch != nullptr) {
            view.DrawFatLine(touch->Pos(), target_->Pos(), width);
        }
    }
}

void AttachTool::DoMovePeg(LayerPeg& peg, CTavrinView& view) {
    touch1_ = peg.TouchPeg1();
    touch2_ = peg.TouchPeg2();
    touch3_ = peg.TouchPeg3();
    Peg tracked = point_;
    // No reference pegs are passed; targets are found in Move instead.
    if (!view.DorevoConstrainedTrackTool(*this, tracked, nullptr, nullptr)) {
        ReportCancel();
        return;
    }
    // The peg's traces are read after the drag, for Attach to remove.
    Trace* const removed[3] = {peg.Trace1(), peg.Trace2(), peg.Trace3()};
    Attach(view, removed);
}

void AttachTool::DoStretch(Trace* trace, CTavrinView& view) {
    touch1_ = trace->Peg1();
    touch2_ = trace->Peg2();
    touch3_ = nullptr;
    Peg tracked = point_;
    if (!view.DorevoConstrainedTrackTool(*this, tracked, nullptr, nullptr)) {
        ReportCancel();
        return;
    }
    Trace* const removed[3] = {trace, nullptr, nullptr};
    Attach(view, removed);
}

void AttachTool::Attach(CTavrinView& view, Trace* const (&removed)[3]) {
    // Nothing attaches without a target, a first touch, and a net on the first touch.
    if (target_ == nullptr || touch1_ == nullptr || touch1_->GetSignal() == nullptr) {
        return;
    }
    Design& design = *view.ThisDesign();
    // signal_ is reread from the first touch and compared with the target's net to choose SigSame,
    // SigNo or SigDifferent.
    signal_ = touch1_->GetSignal();
    Signal* targetNet = target_->GetSignal();
    // Decided before anything is removed: a target of no net that is no pin's pad takes no net,
    // and copper that only loose ends would touch would be deleted, not attached.
    if (targetNet == nullptr && target_->MyPin() == nullptr) {
        return;
    }
    LayerPeg** const touches[3] = {&touch1_, &touch2_, &touch3_};
    // A touch stays if it has more than one trace or is a pin pad. Example: a lone trace between
    // two loose end pegs makes anyStays false, and nothing is attached.
    const bool anyStays = std::any_of(std::begin(touches), std::end(touches), [](LayerPeg** t) {
        return *t != nullptr && ((*t)->TraceCount() > 1 || (*t)->MyPinPeg() != nullptr);
    });
    if (!anyStays) {
        return;
    }
    for (Trace* trace : removed) {
        design.RemovePathSegment(trace);
    }
    // A touch peg left with nothing went to the undo log with its trace: it is not joined.
    for (LayerPeg** touch : touches) {
        if (*touch != nullptr && (*touch)->Orphan()) {
            *touch = nullptr;
        }
    }
    // The same net joins at once. No net first gives the target's pin the dragged net. A different
    // net first moves the target's piece onto the dragged one.
    if (targetNet == signal_) {
        SigSame(view);
    } else if (targetNet == nullptr) {
        SigNo(view);
    } else {
        SigDifferent(view);
    }
}

void AttachTool::SigSame(CTavrinView& view) {
    LayerPeg* first = nullptr;
    bool joined = false;
    // Each remaining touch is joined to the target, and first remembers the first non-null one so
    // its net can be shown.
    for (LayerPeg* touch : {touch1_, touch2_, touch3_}) {
        if (touch == nullptr) {
            continue;
        }
        if (first == nullptr) {
            first = touch;
        }
        // A join the copper refuses is skipped; the others stand.
        if (OpJoinPegs::Do(touch, target_) != nullptr) {
            joined = true;
        }
    }
    if (!joined) {
        return;
    }
    // The net is read again after the joins, from the first touch.
    if (Signal* net = first->GetSignal()) {
        ShowNetFrom(*view.ThisDesign(), *net, first->GetSignalWeb(), view);
        Palette().PrintMessage(net->Name());
    }
}

void AttachTool::SigNo(CTavrinView& view) {
    Pin* pin = target_->MyPin();
    if (pin == nullptr) {
        return;
    }
    // The dragged net is set on the target's pin, then the touches join as for the same net.
    OpSetSignal::Do(pin, signal_, view);
    SigSame(view);
}

void AttachTool::SigDifferent(CTavrinView& view) {
    Signal* targetNet = target_->GetSignal();
    if (SuperWeb* group = target_->GetSignalWeb(); group != nullptr && targetNet != nullptr) {
        // The target's whole piece is moved from its net into the dragged net before the joins.
        OpExtractWeb::Do(targetNet, group);
        OpInsertWeb::Do(signal_, group);
    }
    SigSame(view);
}

void AttachTool::Detach(PinPeg* pad, CTavrinView& view) {
    if (pad == nullptr) {
        return;
    }
    const int traces = pad->TraceCount();
    // With two or three traces, the pad's traces are removed and its neighbours rejoined without
    // it. A pad with fewer traces only has its net view refreshed.
    if (traces == 2 || traces == 3) {
        Design& design = *view.ThisDesign();
        LayerPeg* neighbours[3] = {pad->TouchPeg1(), pad->TouchPeg2(), pad->TouchPeg3()};
        Trace* const removed[3] = {pad->Trace1(), pad->Trace2(), pad->Trace3()};
        LayerPeg* firstNeighbour = nullptr;
        for (LayerPeg* neighbour : neighbours) {
            if (neighbour != nullptr && firstNeighbour == nullptr) {
                firstNeighbour = neighbour;
            }
        }
        const LayerReference layer = firstNeighbour->MyLayerReference();
        for (Trace* trace : removed) {
            design.RemovePathSegment(trace);
        }
        // A neighbour that had only the removed trace went to the undo log with it.
        LayerPeg* kept[3] = {nullptr, nullptr, nullptr};
        int keptCount = 0;
        for (LayerPeg* neighbour : neighbours) {
            if (neighbour != nullptr && !neighbour->Orphan()) {
                kept[keptCount++] = neighbour;
            }
        }
        // Two neighbours left are joined directly; one or none are not rejoined.
        if (keptCount == 2) {
            OpJoinPegs::Do(kept[0], kept[1]);
        } else if (keptCount == 3) {
            // The junction at the centroid, each coordinate's division truncated toward zero.
            int64_t sumX = 0;
            int64_t sumY = 0;
            for (const LayerPeg* neighbour : kept) {
                sumX += neighbour->X();
                sumY += neighbour->Y();
            }
            auto junction = std::make_unique<LayerPeg>();
            // Example: x values 10, 20 and -40 sum to -10, and -10/3 truncates to -3. The int64_t
            // sums keep three int32_t coordinates from overflowing.
            junction->SetPosition(static_cast<int32_t>(sumX / 3), static_cast<int32_t>(sumY / 3));
            // The junction is restored on the first neighbour's layer, then released to the model
            // before the joins.
            OpRestorePeg::Do(junction.get(), layer, design);
            LayerPeg* made = junction.release();
            for (LayerPeg* neighbour : kept) {
                OpJoinPegs::Do(neighbour, made);
            }
        }
    }
    Design& design = *view.ThisDesign();
    Signal* net = pad->GetSignal();
    // The net is redrawn from the pad's piece only when it is the current net.
    if (net != nullptr && net == design.GetCurrentSignal()) {
        net->EraseNet();
        ShowNetFrom(design, *net, pad->GetSignalWeb(), view);
    }
}
