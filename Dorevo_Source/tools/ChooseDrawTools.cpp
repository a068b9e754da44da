// The choose and draw tools.
#include "tools/ChooseDrawTools.h"

#include "design/CopperRecords.h"
#include "design/Design.h"
#include "design/PartRecords.h"
#include "geometry/Dimension.h"
#include "geometry/FloatVector.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/SaveStream.h"
#include "geometry/SuperWeb.h"
#include "geometry/Token.h"
#include "geometry/Trace.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/PinPlaces.h"
#include "parts/Signal.h"
#include "tools/CToolBox.h"
#include "view/CTavrinView.h"
#include "view/OptionDialogs.h"

#include "platform/framework/LWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <list>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The words of the draw tool's shapes, by mode.
constexpr const char* kModeWords[] = {"Line", "Rectangle", "Oval", "CenteredOval"};
// The arcs' steps grow with the square root of the radius in dots by this factor.
constexpr double kStepsPerPi = 0.01;
constexpr double kHalfPi = std::numbers::pi / 2;
constexpr float kGhostAlpha = 0.7f;

Peg ClickPoint(const CTavrinView& view, Point local) {
    Peg point;
    view.InvPixel(local, point);
    return point;
}

// The ghost's colour: the current layer's trace colour, paler.
void UseGhostColour(CTavrinView& view, Design& design) {
    if (const RGBColor* color = design.CurrentLayerReference().GetTraceColor()) {
        view.SetGhostStrokeColor(*color, kGhostAlpha);
    }
}

} // namespace

// ---- The choose tool ----

namespace {

// Pixels within which a click or a drag takes a peg.
constexpr int kPegTolerance = 10;

// The peg when it lies within the tolerance of the point or its pad holds the point; else null.
LayerPeg* Near(const CTavrinView& view, LayerPeg* peg, const Peg& point) {
    if (peg == nullptr ||
        (!view.CloseEnough(peg->Pos(), point, kPegTolerance) && !peg->ContainsPoint(point))) {
        return nullptr;
    }
    return peg;
}

// However a click ends, its pegs go with it, so that no later redraw draws its ghost.
class ClickPegs {
public:
    ClickPegs(LayerPeg*& start, LayerPeg*& target) : start_(start), target_(target) {}
    ~ClickPegs() {
        start_ = nullptr;
        target_ = nullptr;
    }
    ClickPegs(const ClickPegs&) = delete;
    ClickPegs& operator=(const ClickPegs&) = delete;

private:
    LayerPeg*& start_;
    LayerPeg*& target_;
};

} // namespace

void ChooseTool::Apply(CTavrinView& view, const SMouseDownEvent& event) {
    const uint16_t modifiers = event.macEvent.modifiers;
    if ((modifiers & cmdKey) != 0) {
        if ((modifiers & shiftKey) != 0) {
            Remove(view, event);
        } else {
            Force(view, event);
        }
        return;
    }
    design_ = view.ThisDesign();
    if (design_ == nullptr) {
        return;
    }
    const ClickPegs pegs(startPeg_, targetPeg_);
    forced_ = false;
    const Peg point = ClickPoint(view, event.whereLocal);
    if (Signal* shown = design_->GetCurrentSignal()) {
        shown->EraseNet();
    }
    startPeg_ = Near(view, design_->NearestPotentialSignalPeg(point), point);
    signal_ = startPeg_ != nullptr ? startPeg_->GetSignal() : nullptr;
    if (signal_ == nullptr) {
        design_->SetCurrentSignal(nullptr);
        Palette().PrintMessage(std::string());
        return;
    }
    // The rats nest is made and freed outside the undo log: the palette's bracket has made the
    // log final, and no record of this click may keep a rats line.
    const bool hadRatsNest = signal_->HasRatsConnection();
    if (hadRatsNest) {
        signal_->DestroyRatsNest();
        view.Refresh();
    }
    ShowNet(*signal_, *startPeg_, view);
    ShowNetName(*signal_);
    // A full peg takes no trace more: the click only shows its net.
    if (!startPeg_->full() && Drag(view, event) && targetPeg_ != nullptr &&
        targetPeg_ != startPeg_) {
        SigSame(view);
    }
    // The drag showed the pins it passed over: the net's name comes back, joined or not.
    ShowNetName(*signal_);
    if (hadRatsNest || (modifiers & optionKey) != 0) {
        signal_->ConstructRatsNest(design_->PinPlaceOrder());
        view.Refresh();
    }
}

bool ChooseTool::Drag(CTavrinView& view, const SMouseDownEvent& event) {
    Peg tracked = ClickPoint(view, event.whereLocal);
    return view.DorevoTrackTool(*this, tracked, false, false, 0, 0);
}

void ChooseTool::Move(CTavrinView& view, const Peg& point) {
    UpdateCoords(point);
    if (design_ == nullptr || startPeg_ == nullptr) {
        return;
    }
    LayerPeg* candidate = nullptr;
    if (forced_) {
        candidate = design_->NearestPotentialSignalPeg(point);
    } else if (signal_ != nullptr) {
        candidate = signal_->NearestPeg(design_->CurrentLayerReference(), point);
    }
    candidate = Near(view, candidate, point);
    if (candidate != nullptr) {
        const SuperWeb* group = candidate->GetSignalWeb();
        if ((group != nullptr && group == startPeg_->GetSignalWeb()) || candidate->full()) {
            candidate = nullptr;
        }
    }
    if (candidate != targetPeg_) {
        targetPeg_ = candidate;
        Report(candidate);
    }
    Update(view);
}

void ChooseTool::Update(CTavrinView& view) {
    Design* design = view.ThisDesign();
    if (design == nullptr || startPeg_ == nullptr || targetPeg_ == nullptr ||
        startPeg_ == targetPeg_) {
        return;
    }
    StSaveContext saved(view);
    UseGhostColour(view, *design);
    view.DrawFatLine(startPeg_->Pos(), targetPeg_->Pos(),
                     design->CurrentLayerReference().DefaultWidth());
    view.FinishLine();
}

void ChooseTool::Force(CTavrinView& view, const SMouseDownEvent& event) {
    design_ = view.ThisDesign();
    if (design_ == nullptr) {
        return;
    }
    const ClickPegs pegs(startPeg_, targetPeg_);
    forced_ = true;
    const Peg point = ClickPoint(view, event.whereLocal);
    startPeg_ = Near(view, design_->NearestPotentialSignalPeg(point), point);
    if (startPeg_ == nullptr) {
        return;
    }
    signal_ = startPeg_->GetSignal();
    if (Signal* shown = design_->GetCurrentSignal()) {
        shown->EraseNet();
    }
    if (signal_ != nullptr) {
        ShowNet(*signal_, *startPeg_, view);
    }
    if (Drag(view, event)) {
        ForceConnect(view);
    }
}

void ChooseTool::ForceConnect(CTavrinView& view) {
    if (startPeg_ == nullptr || targetPeg_ == nullptr) {
        return;
    }
    Signal* startNet = startPeg_->GetSignal();
    Signal* targetNet = targetPeg_->GetSignal();
    if (startNet == nullptr && targetNet == nullptr) {
        SigNone(view);
    } else if (startNet == nullptr) {
        SigYesSigNo(targetPeg_, startPeg_, view);
    } else if (targetNet == nullptr) {
        SigYesSigNo(startPeg_, targetPeg_, view);
    } else if (startNet != targetNet) {
        SigDifferent(view);
    } else if (startPeg_ != targetPeg_) {
        SigSame(view);
    }
}

void ChooseTool::SigSame(CTavrinView& view) {
    if (OpJoinPegs::Do(startPeg_, targetPeg_) == nullptr) {
        return;
    }
    if (Signal* net = startPeg_->GetSignal()) {
        ShowNet(*net, *startPeg_, view);
        ShowNetName(*net);
    }
}

void ChooseTool::SigYesSigNo(LayerPeg* withNet, LayerPeg* withoutNet, CTavrinView& view) {
    Pin* pin = withoutNet->MyPin();
    Signal* net = withNet->GetSignal();
    if (pin == nullptr || net == nullptr) {
        return;
    }
    SetSignal(*pin, *net, view);
    if (OpJoinPegs::Do(withNet, withoutNet) != nullptr) {
        ShowNet(*net, *withNet, view);
        ShowNetName(*net);
    }
}

void ChooseTool::SigNone(CTavrinView& view) {
    Pin* first = startPeg_->MyPin();
    Pin* second = targetPeg_->MyPin();
    // The net is made only for the pins it gets: a drag between free pegs makes none.
    if (first == nullptr || second == nullptr || first == second) {
        return;
    }
    auto made = std::make_unique<Signal>("**Signal**");
    design_->MakeUniqueSignalName(*made);
    Signal& net = *made;
    OpAddSignal::Do(design_, std::move(made));
    SetSignal(*first, net, view);
    SetSignal(*second, net, view);
    if (OpJoinPegs::Do(startPeg_, targetPeg_) != nullptr) {
        ShowNet(net, *startPeg_, view);
        ShowNetName(net);
    }
}

void ChooseTool::SigDifferent(CTavrinView& view) {
    Signal* startNet = startPeg_->GetSignal();
    Signal* targetNet = targetPeg_->GetSignal();
    ExtractWeb(*targetPeg_, *targetNet);
    InsertWeb(*targetPeg_, *startNet);
    SigSame(view);
}

void ChooseTool::SetSignal(Pin& pin, Signal& net, CTavrinView& view) {
    const Part* part = pin.MyPart();
    if (part == nullptr) {
        return;
    }
    std::list<Pin*> named;
    part->GatherNamedPins(pin.Name(), named);
    for (Pin* each : named) {
        if (each->GetSignal() != &net) {
            OpSetSignal::Do(each, &net, view);
        }
    }
}

namespace {

// The peg's copper group and those of the pins of its part named as its pin, each once, in that
// order.
std::vector<SuperWeb*> GroupsOf(LayerPeg& peg) {
    std::vector<SuperWeb*> groups;
    auto add = [&groups](SuperWeb* group) {
        if (group != nullptr && std::find(groups.begin(), groups.end(), group) == groups.end()) {
            groups.push_back(group);
        }
    };
    add(peg.GetSignalWeb());
    const Pin* pin = peg.MyPin();
    const Part* part = pin != nullptr ? pin->MyPart() : nullptr;
    if (part != nullptr) {
        std::list<Pin*> named;
        part->GatherNamedPins(pin->Name(), named);
        for (const Pin* each : named) {
            add(each->GetSignalWeb());
        }
    }
    return groups;
}

} // namespace

void ChooseTool::InsertWeb(LayerPeg& peg, Signal& net) {
    for (SuperWeb* group : GroupsOf(peg)) {
        // A group on another net stays there.
        if (group->GetSignal() == nullptr) {
            OpInsertWeb::Do(&net, group);
        }
    }
}

void ChooseTool::ExtractWeb(LayerPeg& peg, Signal& net) {
    for (SuperWeb* group : GroupsOf(peg)) {
        if (group->GetSignal() == &net) {
            OpExtractWeb::Do(&net, group);
        }
    }
}

void ChooseTool::Remove(CTavrinView& view, const SMouseDownEvent& event) {
    design_ = view.ThisDesign();
    if (design_ == nullptr) {
        return;
    }
    const ClickPegs pegs(startPeg_, targetPeg_);
    const Peg point = ClickPoint(view, event.whereLocal);
    startPeg_ = Near(view, design_->NearestSignalPeg(point), point);
    Signal* net = startPeg_ != nullptr ? startPeg_->GetSignal() : nullptr;
    Pin* pin = startPeg_ != nullptr ? startPeg_->MyPin() : nullptr;
    // Only a pin without traces on any layer leaves its net.
    if (net == nullptr || pin == nullptr || !pin->CanRemove()) {
        return;
    }
    if (Signal* shown = design_->GetCurrentSignal(); shown != nullptr && shown != net) {
        shown->EraseNet();
    }
    ShowNet(*net, *startPeg_, view);
    OpClearSignal::Do(pin, view);
}

void ChooseTool::ShowNet(Signal& net, LayerPeg& from, CTavrinView& view) {
    ShowNetFrom(*design_, net, from.GetSignalWeb(), view);
}

void ChooseTool::ShowNetName(const Signal& net) {
    Palette().PrintMessage(net.Name());
}

// ---- The draw tool ----

DrawTool::DrawTool(CToolBox& palette)
    : TableTool(palette, tooltable::kDraw), width_(static_cast<int>(10 * Design::DotsPerMil())),
      spacing_(static_cast<int>(10 * Design::DotsPerMil())) {}

void DrawTool::AdjustMouseSelf(Point, const EventRecord& event, RgnHandle) {
    UCursor::Set((event.modifiers & shiftKey) != 0 ? dropperCursor : pencilCursor);
}

void DrawTool::Apply(CTavrinView& view, const SMouseDownEvent& event) {
    Design* design = view.ThisDesign();
    if (design == nullptr) {
        return;
    }
    Peg start = ClickPoint(view, event.whereLocal);
    if ((event.macEvent.modifiers & shiftKey) != 0) {
        // The dropper: the pen stays where it was.
        if (const Trace* trace = design->NearestTrace(start)) {
            SetSettings(trace->GetWidth(), trace->GetSpacing(), mode_);
        }
        penStart_ = penEnd_;
        return;
    }
    PinPeg* pad = design->NearestPinPeg(start);
    if (pad != nullptr && pad->CloselyMatches(start)) {
        start = pad->Pos();
    } else {
        view.SnapToGrid(start);
    }
    penStart_ = start;
    penEnd_ = start;
    Peg tracked = start;
    if (!view.DorevoConstrainedTrackTool(*this, tracked, nullptr, nullptr)) {
        penEnd_ = penStart_;
        return;
    }
    switch (mode_) {
    case kLine:
        design->Freehand(penStart_, penEnd_, width_, spacing_, view);
        break;
    case kRectangle:
        MakeRectangle(view);
        break;
    case kOval:
        MakeOval(view);
        break;
    case kCenteredOval:
        MakeCenteredOval(view);
        break;
    }
    penStart_ = penEnd_;
}

void DrawTool::Move(CTavrinView& view, const Peg& point) {
    penEnd_ = point;
    Update(view);
}

void DrawTool::Update(CTavrinView& view) {
    Design* design = view.ThisDesign();
    if (design == nullptr || penStart_ == penEnd_) {
        return;
    }
    StSaveContext saved(view);
    UseGhostColour(view, *design);
    switch (mode_) {
    case kLine:
        view.DrawFatLine(penStart_, penEnd_, width_);
        break;
    case kRectangle: {
        const Peg corners[] = {penStart_, Peg(penStart_.X(), penEnd_.Y()), penEnd_,
                               Peg(penEnd_.X(), penStart_.Y()), penStart_};
        for (int side = 0; side < 4; ++side) {
            view.DrawFatLine(corners[side], corners[side + 1], width_);
        }
        break;
    }
    case kOval:
        view.DrawFatOval(penStart_, penEnd_, width_);
        break;
    case kCenteredOval:
        view.DrawFatCenteredOval(penStart_, penEnd_, width_);
        break;
    }
    view.FinishLine();
}

// ---- Shapes ----

void DrawTool::StartPath(Design& design, int32_t x, int32_t y) {
    const LayerReference layer = design.CurrentLayerReference();
    auto* peg = new LayerPeg;
    peg->SetPosition(Peg(x, y));
    OpRestorePeg::Do(peg, layer, design);
    OpRestorePegWeb::Do(new PegWeb(*peg, layer), design);
    pathPeg_ = peg;
}

void DrawTool::AddPath(Design& design, int32_t x, int32_t y) {
    const LayerReference layer = design.CurrentLayerReference();
    auto* peg = new LayerPeg;
    peg->SetPosition(Peg(x, y));
    OpRestorePeg::Do(peg, layer, design);
    // The join plants the new trace in the layer.
    Trace* trace = OpJoinPegs::Do(pathPeg_, peg);
    if (trace == nullptr) {
        OpDiscardPeg::Do(peg, layer, design);
        return;
    }
    if (trace->GetWidth() != width_ || trace->GetSpacing() != spacing_) {
        OpChangeOneTrace::Do(trace, width_, spacing_);
    }
    pathPeg_ = peg;
}

int DrawTool::QuarterArcSteps(double radius) {
    return static_cast<int>(std::floor(std::abs(kHalfPi * kStepsPerPi * std::sqrt(radius))) + 2);
}

void DrawTool::RoundPath(Design& design, int32_t centreX, int32_t centreY) {
    if (pathPeg_ == nullptr || pathPeg_->TraceCount() != 1) {
        return;
    }
    const LayerPeg* previous = pathPeg_->FirstTrace()->OtherSide(pathPeg_);
    const FloatVector centre(centreX, centreY);
    FloatVector radius(previous->Pos());
    radius -= centre;
    const int steps = QuarterArcSteps(radius.Magnitude());
    const double step = kHalfPi / steps;
    const LayerReference layer = design.CurrentLayerReference();
    for (int i = 1; i < steps; ++i) {
        // The last trace runs from the peg made before to the path's end: the new peg splits it,
        // next to the one made before.
        Trace* last = pathPeg_->FirstTrace();
        FloatVector turned = radius;
        turned.Rotate(step * i);
        turned += centre;
        auto* peg = new LayerPeg;
        peg->SetPosition(Peg(turned));
        OpUnplantTrace::Do(last);
        OpInsertPeg::Do(peg, design, last, nullptr);
        OpPlantPeg::Do(peg, layer);
    }
}

namespace {

int32_t Coordinate(int64_t value) {
    return Peg::Clamp(value);
}

} // namespace

void DrawTool::MakeRectangle(CTavrinView& view) {
    Design& design = *view.ThisDesign();
    const int32_t left = std::min(penStart_.X(), penEnd_.X());
    const int32_t right = std::max(penStart_.X(), penEnd_.X());
    const int32_t bottom = std::min(penStart_.Y(), penEnd_.Y());
    const int32_t top = std::max(penStart_.Y(), penEnd_.Y());
    const int64_t w = int64_t{right} - left;
    const int64_t h = int64_t{top} - bottom;
    if (w == 0 && h == 0) {
        return;
    }
    if (w == 0 || h == 0) {
        StartPath(design, left, bottom);
        AddPath(design, w == 0 ? left : right, w == 0 ? top : bottom);
        return;
    }
    if (w >= h) {
        const int32_t middle = Coordinate((int64_t{left} + right) / 2);
        StartPath(design, middle, bottom);
        AddPath(design, right, bottom);
        AddPath(design, right, top);
        AddPath(design, left, top);
        AddPath(design, left, bottom);
        AddPath(design, middle, bottom);
    } else {
        const int32_t middle = Coordinate((int64_t{bottom} + top) / 2);
        StartPath(design, left, middle);
        AddPath(design, left, bottom);
        AddPath(design, right, bottom);
        AddPath(design, right, top);
        AddPath(design, left, top);
        AddPath(design, left, middle);
    }
}

void DrawTool::LyingStadium(Design& design, int64_t left, int64_t bottom, int64_t right,
                            int64_t top, int64_t r) {
    const int32_t cy = Coordinate(bottom + r);
    const int32_t leftCentre = Coordinate(left + r);
    const int32_t rightCentre = Coordinate(right - r);
    StartPath(design, Coordinate(left), cy);
    AddPath(design, leftCentre, Coordinate(bottom));
    RoundPath(design, leftCentre, cy);
    AddPath(design, rightCentre, Coordinate(bottom));
    AddPath(design, Coordinate(right), cy);
    RoundPath(design, rightCentre, cy);
    AddPath(design, rightCentre, Coordinate(top));
    RoundPath(design, rightCentre, cy);
    AddPath(design, leftCentre, Coordinate(top));
    AddPath(design, Coordinate(left), cy);
    RoundPath(design, leftCentre, cy);
}

void DrawTool::StandingStadium(Design& design, int64_t left, int64_t bottom, int64_t right,
                               int64_t top, int64_t r) {
    const int32_t cx = Coordinate(left + r);
    const int32_t bottomCentre = Coordinate(bottom + r);
    const int32_t topCentre = Coordinate(top - r);
    StartPath(design, cx, Coordinate(bottom));
    AddPath(design, Coordinate(right), bottomCentre);
    RoundPath(design, cx, bottomCentre);
    AddPath(design, Coordinate(right), topCentre);
    AddPath(design, cx, Coordinate(top));
    RoundPath(design, cx, topCentre);
    AddPath(design, Coordinate(left), topCentre);
    RoundPath(design, cx, topCentre);
    AddPath(design, Coordinate(left), bottomCentre);
    AddPath(design, cx, Coordinate(bottom));
    RoundPath(design, cx, bottomCentre);
}

void DrawTool::MakeOval(CTavrinView& view) {
    Design& design = *view.ThisDesign();
    const int64_t left = std::min(penStart_.X(), penEnd_.X());
    const int64_t right = std::max(penStart_.X(), penEnd_.X());
    const int64_t bottom = std::min(penStart_.Y(), penEnd_.Y());
    const int64_t top = std::max(penStart_.Y(), penEnd_.Y());
    const int64_t w = right - left;
    const int64_t h = top - bottom;
    if (w == 0 && h == 0) {
        return;
    }
    if (w == 0 || h == 0) {
        StartPath(design, Coordinate(left), Coordinate(bottom));
        AddPath(design, Coordinate(w == 0 ? left : right), Coordinate(w == 0 ? top : bottom));
        return;
    }
    if (w == h) {
        // A circle of four quarter arcs from the middle of its bottom.
        const int64_t r = w / 2;
        const int32_t cx = Coordinate(left + r);
        const int32_t cy = Coordinate(bottom + r);
        StartPath(design, cx, Coordinate(bottom));
        AddPath(design, Coordinate(right), cy);
        RoundPath(design, cx, cy);
        AddPath(design, cx, Coordinate(top));
        RoundPath(design, cx, cy);
        AddPath(design, Coordinate(left), cy);
        RoundPath(design, cx, cy);
        AddPath(design, cx, Coordinate(bottom));
        RoundPath(design, cx, cy);
    } else if (w > h) {
        LyingStadium(design, left, bottom, right, top, h / 2);
    } else {
        StandingStadium(design, left, bottom, right, top, w / 2);
    }
}

void DrawTool::MakeCenteredOval(CTavrinView& view) {
    Design& design = *view.ThisDesign();
    const int64_t x0 = penStart_.X();
    const int64_t y0 = penStart_.Y();
    const int64_t a = std::abs(x0 - penEnd_.X());
    const int64_t b = std::abs(y0 - penEnd_.Y());
    if (a == 0 && b == 0) {
        return;
    }
    if (a == 0) {
        StartPath(design, Coordinate(x0), Coordinate(y0 - b));
        AddPath(design, Coordinate(x0), Coordinate(y0 + b));
        return;
    }
    if (b == 0) {
        StartPath(design, Coordinate(x0 - a), Coordinate(y0));
        AddPath(design, Coordinate(x0 + a), Coordinate(y0));
        return;
    }
    // A circle (a = b) is a lying stadium whose straight sides have length 0.
    if (a >= b) {
        LyingStadium(design, x0 - a, y0 - b, x0 + a, y0 + b, b);
    } else {
        StandingStadium(design, x0 - a, y0 - b, x0 + a, y0 + b, a);
    }
}

// ---- The pen ----

void DrawTool::MoveTo(const Peg& point) {
    penStart_ = point;
    penEnd_ = point;
}

bool DrawTool::DrawBy(const Peg& offset, CTavrinView& view) {
    const int64_t x = int64_t{penEnd_.X()} + offset.X();
    const int64_t y = int64_t{penEnd_.Y()} + offset.Y();
    Design* design = view.ThisDesign();
    if (design == nullptr || x != Peg::Clamp(x) || y != Peg::Clamp(y)) {
        return false;
    }
    penEnd_ = Peg(static_cast<int32_t>(x), static_cast<int32_t>(y));
    design->Freehand(penStart_, penEnd_, width_, spacing_, view);
    penStart_ = penEnd_;
    return true;
}

// ---- Settings ----

bool DrawTool::SetSettings(int32_t width, int32_t spacing, Mode mode) {
    if (width <= 0 || spacing < 0) {
        return false;
    }
    width_ = width;
    spacing_ = spacing;
    mode_ = mode;
    return true;
}

void DrawTool::SetupOptions(LCommander* commander) {
    LWindow* window = LWindow::CreateWindow(DialogID(), commander);
    auto* dialog = dynamic_cast<DrawOptionsDialog*>(window);
    if (dialog == nullptr) {
        delete window;
        throw std::logic_error(std::string(Name()) + ": layout " + std::to_string(DialogID()) +
                               " is not the draw options dialog");
    }
    dialog->SetValues(width_, spacing_);
    dialog->SetDrawOption(mode_);
    dialog->Show();
    dialog->Select();
    KeepOptionsDialog(dialog);
}

void DrawTool::HandleOptions(SDialogResponse* response) {
    if (response == nullptr || response->dialogBox == nullptr) {
        return;
    }
    LDialogBox* box = response->dialogBox;
    if (auto* dialog = dynamic_cast<DrawOptionsDialog*>(box)) {
        int32_t width = 0;
        int32_t spacing = 0;
        dialog->GetValues(width, spacing);
        // A refused value leaves the dialog open, to be put right or cancelled.
        if (!AcceptTraceSettings(width, spacing)) {
            return;
        }
        SetSettings(width, spacing, static_cast<Mode>(dialog->GetDrawOption()));
    }
    KeepOptionsDialog(nullptr);
    delete box;
    response->dialogBox = nullptr;
}

void DrawTool::Reset() {
    penStart_ = Peg(0, 0);
    penEnd_ = Peg(0, 0);
}

void DrawTool::CopySettings(const Tools& from, LCommander*) {
    if (const auto* other = dynamic_cast<const DrawTool*>(&from)) {
        SetSettings(other->width_, other->spacing_, other->mode_);
    }
}

void DrawTool::Write(SaveStream& out) {
    out << "DrawTool" << Delimiter{"{\n"};
    out << "Width" << Dimension(width_) << "\n";
    out << "Spacing" << Dimension(spacing_) << "\n";
    out << kModeWords[mode_] << "\n";
    out << Delimiter{"}\n"};
}

void DrawTool::Read(Token& token, LCommander*) {
    token.Expect("{");
    for (++token; token.current(); ++token) {
        if (token == "Width") {
            width_ = token.NextPositiveDotCount();
        } else if (token == "Spacing") {
            spacing_ = token.NextNonNegativeDotCount();
        } else if (token == "{") {
            token.FlushBlock();
        } else {
            for (const Mode mode : {kLine, kRectangle, kOval, kCenteredOval}) {
                if (token == kModeWords[mode]) {
                    mode_ = mode;
                }
            }
        }
    }
    if (token != "}") {
        token.FailCut();
    }
}
