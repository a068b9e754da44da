// The fast router tool.
#include "tools/FastRouterTool.h"

#include "design/CopperRecords.h"
#include "design/Design.h"
#include "design/PartRecords.h"
#include "geometry/Alerts.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/QueryOps.h"
#include "geometry/SuperWeb.h"
#include "geometry/Trace.h"
#include "geometry/TvError.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/PinPlaces.h"
#include "parts/Signal.h"
#include "tools/CToolBox.h"
#include "tools/ToolTargets.h"
#include "view/CTavrinView.h"
#include "view/FastRouterWindow.h"

#include "platform/framework/PlatformBackend.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The alerts of string list 702.
constexpr short kAlerts = 702;
constexpr short kNotCopper = 1;
constexpr short kNoPad = 2;

// Pixel distances within which a click or the pointer meets a peg or a trace.
constexpr int kPegReach = 10;
constexpr int kTraceReach = 5;

constexpr float kGhostAlpha = 0.7f;
constexpr float kEndAlpha = 0.4f;

bool SamePin(const LayerPeg* a, const LayerPeg* b) {
    return a != nullptr && b != nullptr && a->MyPin() != nullptr && a->MyPin() == b->MyPin();
}

// A pin's pad moved to the pin's pad on copper layer `layer`; false when the pin has none there.
// Any other peg stays.
bool PadOnLayer(LayerPeg*& peg, int layer) {
    Pin* pin = peg->MyPin();
    if (pin == nullptr) {
        return true;
    }
    PinPeg* pad = pin->PegOnLayerNumber(layer);
    if (pad == nullptr) {
        return false;
    }
    peg = pad->MyPeg();
    return true;
}

// The stopper at one end of the chain of plain bends `trace` belongs to: from `peg`, one of the
// trace's ends, along the chain away from the trace. The positions met, `peg`'s first, are
// appended to `points`.
LayerPeg* WalkToStopper(Trace* trace, LayerPeg* peg, std::vector<Peg>* points) {
    const Trace* first = trace;
    for (;;) {
        if (points != nullptr) {
            points->push_back(peg->Pos());
        }
        if (peg->Stopper()) {
            return peg;
        }
        Trace* next = peg->OtherThan(trace);
        // A closed chain of bends has no stopper: it ends where it began.
        if (next == nullptr || next == first) {
            return peg;
        }
        trace = next;
        peg = trace->OtherSide(peg);
    }
}

// The position of a minus that of b.
Peg Offset(const Peg& a, const Peg& b) {
    return Peg(0, 0).Offset(int64_t{a.X()} - b.X(), int64_t{a.Y()} - b.Y());
}

} // namespace

FastRouterTool::~FastRouterTool() {
    // A palette going with its window takes its open route back. The view may be gone already,
    // so nothing is drawn; the design is still there (a design going abandons the route before
    // its windows go), so the net's rats nest is built again.
    view_ = nullptr;
    if (DoOp::SpecialOwner() == this) {
        try {
            TakeBackRoute();
            RebuildRatsNest();
        } catch (...) {
            DoOp::SetSpecial(false);
        }
    }
}

int FastRouterTool::Style() {
    const FastRouterWindow* window = FastRouterWindow::Existing();
    return window != nullptr ? window->WhichButton() : 1;
}

// ---- Idle time ----

void FastRouterTool::SpendTime(const EventRecord& event) {
    if (view_ == nullptr || !Routing()) {
        idleSeen_ = false;
        TableTool::SpendTime(event);
        return;
    }
    CTavrinView& view = *view_;
    if (!view.IsActive()) {
        return;
    }
    Point where = event.where;
    view.GlobalToPortPoint(where);
    const IdleKey pass{where, view.GetImageLocation(), view.DotsPerPixel()};
    if (idleSeen_ && pass == lastIdle_) {
        return;
    }
    lastIdle_ = pass;
    idleSeen_ = true;
    view.Focus();
    Peg point;
    view.InvPixel(where, point);
    UpdateCoords(point);
    const FastRouterWindow* window = FastRouterWindow::Existing();
    const Rect windowFrame =
        window != nullptr && window->IsVisible() ? window->GetGlobalBounds() : Rect{};
    const bool overWindow = event.where.h >= windowFrame.left &&
                            event.where.h < windowFrame.right && event.where.v >= windowFrame.top &&
                            event.where.v < windowFrame.bottom;
    ghost_ = view.PointIsInFrame(where.h, where.v) && !overWindow;
    CheckForBetterEnd(view, point);
    view.SnapToGrid(point);
    if (point != mousePoint_) {
        mousePoint_ = point;
        bendPoint_ = MiddlePeg(LastPoint(), point);
        RedrawOverlay(ghost_);
    }
    view.Focus();
}

void FastRouterTool::CheckForBetterEnd(CTavrinView& view, const Peg& mouse) {
    Signal* net = fromPeg_->GetSignal();
    if (net == nullptr || toPeg_->Splinter()) {
        return;
    }
    Design& design = *view.ThisDesign();
    SuperWeb* startCopper = fromPeg_->GetSignalWeb();
    LayerPeg* peg = net->NearestPeg(design.CurrentLayerReference(), mouse);
    if (peg != nullptr && (peg->GetSignalWeb() == startCopper || peg->full())) {
        peg = nullptr;
    }
    Trace* trace = design.NearestTrace(mouse);
    if (trace != nullptr &&
        (trace->Peg1()->GetSignal() != net || trace->Peg1()->GetSignalWeb() == startCopper ||
         !view.CloseEnough(mouse, *trace, kPegReach))) {
        trace = nullptr;
    }
    Peg crossing = peg != nullptr ? peg->Pos() : Peg(0, 0);
    if (trace != nullptr) {
        // The rubber band's last line, from the bend (or the route's start when there is none),
        // must point at the trace.
        const Peg& from = bendPoint_ == mousePoint_ ? startPoint_ : bendPoint_;
        if (!trace->IsAimedBy(from, mousePoint_, crossing)) {
            trace = nullptr;
        }
    }
    betterEndTrace_ = trace;
    Peg end = endPoint_;
    if (trace != nullptr) {
        end = crossing;
    } else if (peg != nullptr) {
        toPeg_ = peg;
        end = peg->Pos();
    }
    if (end != endPoint_) {
        endPoint_ = end;
        if (ghost_) {
            // The laid route is drawn too: the overlay is cleared on entry.
            RedrawOverlay(true);
        }
    }
}

void FastRouterTool::Update(CTavrinView& view) {
    if (!Routing() || &view != view_) {
        return;
    }
    RedrawOverlay(ghost_);
}

void FastRouterTool::AdjustMouseSelf(Point, const EventRecord& event, RgnHandle) {
    if ((event.modifiers & shiftKey) != 0) {
        UCursor::Set(dropperCursor);
    } else {
        UCursor::SetArrow();
    }
}

// ---- Clicks ----

void FastRouterTool::Apply(CTavrinView& view, const SMouseDownEvent& event) {
    if (view.ThisDesign() == nullptr) {
        return;
    }
    view_ = &view;
    if (view.ThisDesign()->CurrentLayerReference().LayerType() != 'L') {
        PostStopAlert(kAlerts, kNotCopper);
        return;
    }
    Peg click;
    view.InvPixel(event.whereLocal, click);
    const uint16_t modifiers = event.macEvent.modifiers;
    if ((modifiers & shiftKey) != 0) {
        CapturePattern(click, view);
        return;
    }
    if (Routing()) {
        NextClick(click);
        return;
    }
    try {
        FirstClick(click, (modifiers & optionKey) != 0);
    } catch (...) {
        // The palette's bracket takes the edit back; the route must not stay open over it.
        route_.clear();
        fromPeg_ = toPeg_ = nullptr;
        TakeBackRoute();
        throw;
    }
}

void FastRouterTool::FirstClick(Peg& click, bool straighten) {
    ratsRebuild_ = false;
    ratsSignal_ = nullptr;
    CTavrinView& view = *view_;
    Design& design = *view.ThisDesign();
    Trace* trace = tooltargets::NearestTraceOrRats(design, click);
    if (trace == nullptr) {
        return;
    }
    const bool pattern = PatternTool();
    if (pattern && (!FitsPattern(trace) || !PatternEndsHavePads(trace, design))) {
        return;
    }
    Signal* net = trace->Peg1()->GetSignal();
    if (!pattern && net != nullptr && net->HasRatsConnection()) {
        // The net's rats nest goes while no record can point at its lines (a cut records the
        // other lines at its ends); the line clicked stays, for the route's records to cut and
        // give back. A pattern, an undoable action, leaves the other lines as they are: the one
        // it replaces is all its undo and redo need.
        ratsRebuild_ = true;
        ratsSignal_ = net;
        net->DestroyRatsNest(trace);
        view.Refresh();
    }
    if (!pattern) {
        DoOp::BeginSpecial(*this);
    }
    if (straighten || pattern) {
        StraightenTrace(trace, view);
    }
    LayerPeg* peg1 = trace->Peg1();
    LayerPeg* peg2 = trace->Peg2();
    const bool nearerOne = click.DistanceTo(peg1->Pos()) < click.DistanceTo(peg2->Pos());
    fromPeg_ = nearerOne ? peg1 : peg2;
    toPeg_ = nearerOne ? peg2 : peg1;
    startPoint_ = fromPeg_->Pos();
    endPoint_ = toPeg_->Pos();
    betterEndTrace_ = nullptr;
    view.SnapToGrid(click);
    bendPoint_ = MiddlePeg(startPoint_, click);

    view.Focus();
    if (Signal* shown = design.GetCurrentSignal()) {
        shown->EraseNet();
    }
    SuperWeb* group = peg1->GetSignalWeb();
    if (net != nullptr && group != nullptr) {
        ShowNetFrom(design, *net, group, view);
        Palette().PrintMessage(net->Name());
    }
    DumpTrace(trace);
    if (pattern) {
        // Laid at once with ordinary records: the palette makes one undoable action of them.
        ApplyPattern(design);
        Install(view, true);
        route_.clear();
        fromPeg_ = toPeg_ = nullptr;
        return;
    }
    mousePoint_ = click;
    RedrawOverlay(true);
}

bool FastRouterTool::PatternEndsHavePads(Trace* trace, Design& design) const {
    const int layer = design.CurrentLayerReference().LayerID();
    for (LayerPeg* end : {trace->Peg1(), trace->Peg2()}) {
        LayerPeg* stopper = WalkToStopper(trace, end, nullptr);
        if (!PadOnLayer(stopper, layer)) {
            PostStopAlert(kAlerts, kNoPad);
            return false;
        }
    }
    return true;
}

// ---- Pattern mode ----

void FastRouterTool::CapturePattern(const Peg& click, CTavrinView& view) {
    Trace* trace = view.ThisDesign()->NearestVisibleTrace(click);
    if (trace != nullptr && !view.CloseEnough(click, *trace, kTraceReach)) {
        trace = nullptr;
    }
    pattern_.clear();
    if (trace == nullptr) {
        return;
    }
    std::vector<Peg> first;
    WalkToStopper(trace, trace->Peg1(), &first);
    pattern_.assign(first.rbegin(), first.rend());
    WalkToStopper(trace, trace->Peg2(), &pattern_);
}

bool FastRouterTool::FitsPattern(Trace* trace) {
    if (trace == nullptr || pattern_.size() < 2) {
        return false;
    }
    const Peg ends = Offset(WalkToStopper(trace, trace->Peg1(), nullptr)->Pos(),
                            WalkToStopper(trace, trace->Peg2(), nullptr)->Pos());
    if (ends == Offset(pattern_.front(), pattern_.back())) {
        return true;
    }
    std::reverse(pattern_.begin(), pattern_.end());
    return ends == Offset(pattern_.front(), pattern_.back());
}

void FastRouterTool::ApplyPattern(Design& design) {
    if (!Routing() || pattern_.size() < 2) {
        return;
    }
    const int layer = design.CurrentLayerReference().LayerID();
    PadOnLayer(fromPeg_, layer);
    PadOnLayer(toPeg_, layer);
    route_.clear();
    if (Offset(pattern_.front(), pattern_.back()) != Offset(fromPeg_->Pos(), toPeg_->Pos())) {
        std::reverse(pattern_.begin(), pattern_.end());
    }
    const Peg origin = pattern_.front();
    for (std::size_t index = 0; index < pattern_.size(); ++index) {
        const Peg at = fromPeg_->Pos().Offset(int64_t{pattern_[index].X()} - origin.X(),
                                              int64_t{pattern_[index].Y()} - origin.Y());
        LayerPeg* end = index == 0 ? fromPeg_ : index + 1 == pattern_.size() ? toPeg_ : nullptr;
        route_.emplace_back(at.X(), at.Y(), layer, end, nullptr);
    }
}

void FastRouterTool::NextClick(Peg& click) {
    CTavrinView& view = *view_;
    Design& design = *view.ThisDesign();
    const int layer = design.CurrentLayerReference().LayerID();

    LayerPeg* peg = design.NearestPeg(click);
    if (peg != nullptr && !view.CloseEnough(peg->Pos(), click, kPegReach) &&
        !peg->ContainsPoint(click)) {
        peg = nullptr;
    }
    Trace* trace = design.NearestTrace(click);
    if (trace != nullptr) {
        const LayerPeg* end = trace->Peg1();
        if (end->GetSignal() != fromPeg_->GetSignal() ||
            end->GetSignalWeb() == fromPeg_->GetSignalWeb() ||
            !view.CloseEnough(click, *trace, kTraceReach)) {
            trace = nullptr;
        }
    }
    const bool abandon = peg != nullptr && (peg == fromPeg_ || SamePin(peg, fromPeg_) ||
                                            peg->Pos().OnTopOf(fromPeg_->Pos()));
    const bool ending = (trace != nullptr && trace == betterEndTrace_) ||
                        (peg != nullptr && (peg == toPeg_ || SamePin(peg, toPeg_) ||
                                            peg->Pos().OnTopOf(toPeg_->Pos())));
    if (ending) {
        click = endPoint_;
    } else {
        view.SnapToGrid(click);
    }
    bendPoint_ = MiddlePeg(LastPoint(), click);
    if (bendPoint_ != click) {
        route_.emplace_back(bendPoint_.X(), bendPoint_.Y(), layer, nullptr, nullptr);
    }
    route_.emplace_back(click.X(), click.Y(), layer, ending ? toPeg_ : nullptr,
                        ending ? trace : nullptr);
    mousePoint_ = click;
    if (abandon) {
        Abandon();
        return;
    }
    RedrawOverlay(true);
    if (ending) {
        view.ReleaseOverlayWindow();
        Lay(true);
    }
}

bool FastRouterTool::EscapeHandled() {
    if (view_ != nullptr) {
        view_->ReleaseOverlayWindow();
    }
    if (!Routing()) {
        return false;
    }
    int layer = view_->ThisDesign()->CurrentLayerReference().LayerID();
    if (Pin* pin = toPeg_->MyPin()) {
        if (PinPeg* pad = pin->PegOnLayerNumber(layer)) {
            toPeg_ = pad->MyPeg();
        }
    }
    if (toPeg_->GetLayerWeb() != nullptr) {
        layer = toPeg_->GetLayerID();
    }
    route_.emplace_back(endPoint_.X(), endPoint_.Y(), layer, toPeg_, nullptr);
    Lay(false);
    return true;
}

// ---- Laying ----

void FastRouterTool::Lay(bool sound) {
    bool laid = false;
    try {
        laid = Install(*view_, sound);
    } catch (...) {
        TakeBackRoute();
        Conclude();
        throw;
    }
    if (laid) {
        DoOp::FlushSpecial();
    } else {
        TakeBackRoute();
    }
    Conclude();
}

bool FastRouterTool::ViaRequired() const {
    const int start = fromPeg_->GetLayerID();
    for (const Peg3D& point : route_) {
        if (point.layer != start) {
            return true;
        }
    }
    return false;
}

bool FastRouterTool::Install(CTavrinView& view, bool sound) {
    Design& design = *view.ThisDesign();
    if (route_.empty()) {
        return true;
    }
    if (!PadOnLayer(fromPeg_, route_.front().layer) || !PadOnLayer(toPeg_, route_.back().layer)) {
        PostStopAlert(kAlerts, kNoPad);
        return false;
    }
    if (fromPeg_->GetLayerWeb() == nullptr && toPeg_->GetLayerWeb() != nullptr) {
        OpRestorePegWeb::Do(new PegWeb(*fromPeg_, toPeg_->MyLayerReference()), design);
    }
    Signal* net = fromPeg_->GetSignal();
    for (std::size_t index = 0; index < route_.size(); ++index) {
        const Peg3D& point = route_[index];
        const LayerReference layer('L', point.layer, &design.NormalLayerGroup());
        if (!PadOnLayer(fromPeg_, point.layer) || fromPeg_->GetLayerID() != point.layer) {
            PostStopAlert(kAlerts, kNoPad);
            return false;
        }
        LayerPeg* to = nullptr;
        bool fresh = false;
        if (point.trace != nullptr && point.trace->Peg1()->Pos() == point.pos) {
            to = point.trace->Peg1();
        } else if (point.trace != nullptr && point.trace->Peg2()->Pos() == point.pos) {
            to = point.trace->Peg2();
        } else if (point.trace != nullptr) {
            // The route ends in the middle of a trace: the trace is split there.
            OpUnplantTrace::Do(point.trace);
            to = OpNewLayerPeg::Do();
            OpMovePeg::Do(to, point.pos);
            OpInsertPeg::Do(to, design, point.trace, nullptr);
            OpPlantPeg::Do(to, layer);
        } else if (point.peg != nullptr) {
            // The end the route was heading for may be a pad of its pin on another layer (the
            // rats-nest pad the route began from): the pin's pad on this point's layer.
            to = point.peg;
            if (!PadOnLayer(to, point.layer)) {
                PostStopAlert(kAlerts, kNoPad);
                return false;
            }
        } else if (index + 1 < route_.size() && route_[index + 1].layer != point.layer) {
            to = PlaceVia(design, point.pos, point.layer, net, view);
        } else {
            to = OpNewLayerPeg::Do();
            OpMovePeg::Do(to, point.pos);
            fresh = true;
        }
        Trace* joined = OpJoinPegs::Do(fromPeg_, to);
        if (joined == nullptr) {
            // A refused join is no error: the walk goes on from the same peg, leaving no new peg
            // of its own behind.
            if (fresh) {
                OpDiscardPeg::Do(to, layer, design);
            }
            continue;
        }
        OpChangeOneTrace::Do(joined, layer.DefaultWidth(), layer.DefaultSpacing());
        if (to->IsPlanted()) {
            OpPlantTrace::Do(joined, layer);
        } else {
            OpPlantPeg::Do(to, layer);
        }
        fromPeg_ = to;
    }
    if (sound) {
        PlatformBackend::Current().Beep();
    }
    PegWeb::CleanupWebs(view);
    return true;
}

LayerPeg* FastRouterTool::PlaceVia(Design& design, const Peg& at, int layer, Signal* net,
                                   CTavrinView& view) {
    Part* type = design.ViaPartType();
    UnplacedPart made(type != nullptr ? type->Instantiate(design) : nullptr);
    if (made.Get() == nullptr || made->Pins().empty()) {
        throw TvError("The part type VIA has no pin to place a via with.");
    }
    design.MakeUniqueViaName(*made.Get());
    made->PositionAt(at);
    Pin* pin = made->Pins().front();
    // Placed first and given its net after, so that undoing takes the net away while the part
    // still stands. The record owns the via from here.
    Part* via = made.Release();
    OpRestorePart::Do(via, design);
    OpSetSignal::Do(pin, net, view);
    PegWeb::ForgetChangedWebs();
    if (SuperWeb* group = pin->GetSignalWeb()) {
        group->SetMark(true);
    }
    pin->ShowNet(view);
    via->Draw(view);
    PinPeg* pad = pin->PegOnLayerNumber(layer);
    return pad != nullptr ? pad->MyPeg() : nullptr;
}

void FastRouterTool::StraightenTrace(Trace* trace, CTavrinView& view) {
    Design& design = *view.ThisDesign();
    const LayerReference layer = trace->Peg1()->MyLayerReference();
    LayerPeg* a = trace->Peg1();
    LayerPeg* b = trace->Peg2();
    while (!a->Stopper() || !b->Stopper()) {
        LayerPeg* bend = a->Stopper() ? b : a;
        OpUnplantPeg::Do(bend);
        OpExtractPeg::Do(bend, design, trace);
        OpPlantTrace::Do(trace, layer);
        bend->CollapseSupport();
        a = trace->Peg1();
        b = trace->Peg2();
    }
}

void FastRouterTool::DumpTrace(Trace* trace) {
    OpCutTrace::Do(trace);
}

// ---- Ending ----

void FastRouterTool::TakeBackRoute() {
    if (DoOp::SpecialOwner() != this) {
        return;
    }
    // Undone while still in special mode, so that nothing of the route is left to redo.
    struct EndSpecial {
        ~EndSpecial() { DoOp::SetSpecial(false); }
    } end;
    DoOp::UndoSpecial();
}

void FastRouterTool::Conclude() {
    route_.clear();
    fromPeg_ = toPeg_ = nullptr;
    betterEndTrace_ = nullptr;
    if (DoOp::SpecialOwner() == this) {
        DoOp::SetSpecial(false);
    }
    RebuildRatsNest();
}

void FastRouterTool::Abandon() {
    if (view_ != nullptr) {
        view_->ReleaseOverlayWindow();
    }
    route_.clear();
    fromPeg_ = toPeg_ = nullptr;
    betterEndTrace_ = nullptr;
    TakeBackRoute();
    RebuildRatsNest();
}

void FastRouterTool::RebuildRatsNest() {
    Signal* net = ratsRebuild_ ? ratsSignal_ : nullptr;
    ratsRebuild_ = false;
    ratsSignal_ = nullptr;
    if (net == nullptr) {
        return;
    }
    // What an undo brought back goes first, so that the nest is built whole.
    net->DestroyRatsNest();
    if (view_ != nullptr && view_->ThisDesign() != nullptr) {
        net->ConstructRatsNest(view_->ThisDesign()->PinPlaceOrder());
        view_->Refresh();
    } else {
        net->ConstructRatsNest();
    }
}

void FastRouterTool::AbandonSpecial() {
    Abandon();
}

bool FastRouterTool::OwnsClick(const LCommander& view) const {
    return view_ != nullptr && static_cast<const LCommander*>(view_) == &view;
}

// ---- Drawing ----

void FastRouterTool::RedrawOverlay(bool ghosts) {
    CTavrinView& view = *view_;
    view.MakeOverlayWindow();
    view.EnterOverlayDorevo();
    if (ghosts) {
        DrawGhosts(view);
    }
    DrawReal(view);
    view.FinishLine();
    view.ExitOverlayDorevo();
}

void FastRouterTool::DrawReal(CTavrinView& view) {
    if (!Routing() || route_.empty()) {
        return;
    }
    Design& design = *view.ThisDesign();
    Peg previous = startPoint_;
    for (const Peg3D& point : route_) {
        const LayerReference layer('L', point.layer, &design.NormalLayerGroup());
        view.SetStrokeColor(*layer.GetTraceColor());
        view.DrawFatLine(previous, point.pos, layer.DefaultWidth());
        previous = point.pos;
    }
}

void FastRouterTool::DrawGhosts(CTavrinView& view) {
    if (!Routing()) {
        return;
    }
    const LayerReference& layer = view.ThisDesign()->CurrentLayerReference();
    const int32_t width = layer.DefaultWidth();
    const Peg& last = LastPoint();
    view.SetGhostStrokeColor(*layer.GetTraceColor(), kGhostAlpha);
    if (bendPoint_ == last || bendPoint_ == mousePoint_) {
        view.DrawFatLine(last, mousePoint_, width);
    } else {
        view.DrawFatLine(last, bendPoint_, width);
        view.DrawFatLine(bendPoint_, mousePoint_, width);
    }
    view.SetGhostStrokeColor(*layer.GetTraceColor(), kEndAlpha);
    view.DrawFatLine(mousePoint_, endPoint_, width);
}

// ---- Selection and the window ----

void FastRouterTool::Select() {
    SetupOptions(nullptr);
    TableTool::Select();
}

void FastRouterTool::SetupOptions(LCommander*) {
    FastRouterWindow* window = FastRouterWindow::TheWindow();
    if (!window->IsVisible()) {
        window->Show();
    }
}

void FastRouterTool::Unselect() {
    TableTool::Unselect();
    Abandon();
    view_ = nullptr;
    if (FastRouterWindow* window = FastRouterWindow::Existing();
        window != nullptr && window->IsVisible()) {
        window->Hide();
    }
}

// ---- Bend styles ----

Peg FastRouterTool::MiddlePeg(const Peg& from, const Peg& to, int style) {
    const int64_t dx = int64_t{to.X()} - from.X();
    const int64_t dy = int64_t{to.Y()} - from.Y();
    const int64_t adx = std::llabs(dx);
    const int64_t ady = std::llabs(dy);
    switch (style) {
    case 2:
        // Square first, then the 45-degree run into the pointer.
        if (adx <= ady) {
            return Peg(from.X(), Peg::Clamp(to.Y() + (dy >= 0 ? -adx : adx)));
        }
        return Peg(Peg::Clamp(to.X() + (dx >= 0 ? -ady : ady)), from.Y());
    case 3:
        // The 45-degree run first, then square into the pointer.
        if (adx > ady) {
            return Peg(Peg::Clamp(from.X() + (dx >= 0 ? ady : -ady)), to.Y());
        }
        return Peg(to.X(), Peg::Clamp(from.Y() + (dy >= 0 ? adx : -adx)));
    case 4:
        return Peg(to.X(), from.Y());
    case 5:
        return Peg(from.X(), to.Y());
    default:
        return to;
    }
}
