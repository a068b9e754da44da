// The wrap and fillet tools.
#include "tools/WrapFilletTools.h"

#include "design/CopperRecords.h"
#include "design/Design.h"
#include "geometry/Alerts.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/QueryOps.h"
#include "geometry/Supporter.h"
#include "geometry/Trace.h"
#include "tools/ToolTargets.h"
#include "view/CTavrinView.h"
#include "view/OptionDialogs.h"

#include "platform/framework/LDialogBox.h"
#include "platform/framework/LWindow.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr float kGhostAlpha = 0.7f;

// Whether `point` lies on the negative side of the line from a to b: the cross product
// (a - point) x (b - point) is below 0.
bool OnNegativeSide(const Peg& a, const Peg& b, const Peg& point) {
    FloatVector toA(a);
    toA -= point;
    FloatVector toB(b);
    toB -= point;
    return toA.CrossProduct(toB) < 0.0;
}

// The next corner index round the octagon: upwards on the negative side, else downwards.
int StepCorner(int corner, bool upwards) {
    return upwards ? (corner + 1) % 8 : (corner + 7) % 8;
}

// The peg after `peg` walking away from `arriving`, and the trace to it; null at a peg that does
// not have exactly two traces.
LayerPeg* StepAway(LayerPeg& peg, Trace*& arriving) {
    Trace* next = peg.OtherSide(arriving);
    if (next == nullptr) {
        return nullptr;
    }
    arriving = next;
    return next->OtherSide(&peg);
}

} // namespace

// ---- The wrap tool ----

void WrapTool::Apply(CTavrinView& view, const SMouseDownEvent& event) {
    Design* design = view.ThisDesign();
    if (design == nullptr) {
        return;
    }
    Peg click;
    view.InvPixel(event.whereLocal, click);
    Trace* found = tooltargets::NearestTraceOrRats(*design, click);
    if (found == nullptr || !view.CloseEnough(click, *found, kTraceTolerance)) {
        return;
    }
    if (found->MyLayerReference().LayerType() == 'R') {
        found = design->TransferToCurrentLayer(*found, view);
        if (found == nullptr) {
            return;
        }
    }
    // However the click ends, the ghost corners are freed and the tool lets go of the model.
    struct Idle {
        WrapTool& tool;
        ~Idle() { tool.EndDrag(); }
    } idle{*this};
    BeginDrag(*found, click);
    Peg tracked = click;
    if (!view.DorevoTrackTool(*this, tracked, true, false, 0, 0)) {
        // The palette's bracket takes back what the click filed (a rats line brought onto the
        // copper goes back).
        ReportCancel();
        return;
    }
    DoWrap(view);
    PegWeb::CleanupWebs(view);
}

void WrapTool::BeginDrag(Trace& trace, const Peg& point) {
    corners_.clear();
    trace_ = &trace;
    ClearEndsAtTrace();
    basePeg_ = nullptr;
    negativeSide_ = false;
    point_ = point;
}

void WrapTool::EndDrag() {
    corners_.clear();
    trace_ = nullptr;
    basePeg_ = nullptr;
    clearEnd1_ = nullptr;
    clearEnd2_ = nullptr;
}

void WrapTool::ClearEndsAtTrace() {
    clearEnd1_ = trace_->Peg1();
    clearEnd2_ = trace_->Peg2();
}

void WrapTool::Move(CTavrinView& view, const Peg& point) {
    if (trace_ == nullptr) {
        return;
    }
    point_ = point;
    LayerPeg* best = BestWrap();
    const bool side = OnNegativeSide(trace_->Peg1()->Pos(), trace_->Peg2()->Pos(), point_);
    if (best != basePeg_ || side != negativeSide_) {
        corners_.clear();
        basePeg_ = best;
        negativeSide_ = side;
        if (basePeg_ != nullptr) {
            MakePegList();
        } else {
            // With no obstacle the release has nothing to straighten round either.
            ClearEndsAtTrace();
        }
    }
    Update(view);
}

LayerPeg* WrapTool::BestWrap() {
    direction_ = trace_->ElipseNormal(point_);
    OpBestWrap best(point_, direction_, trace_->Peg1()->GetLayerWeb());
    trace_->MyLayerReference().ForAllNeighborPegs(point_, best);
    return best.BestWrap();
}

LayerPeg* WrapTool::ClearPeg(LayerPeg& start, double distance) {
    LayerPeg* peg = &start;
    Trace* arriving = trace_;
    for (;;) {
        if (peg->Whereat(*basePeg_, distance) != 0 || peg->IsPinPad()) {
            return peg;
        }
        LayerPeg* next = StepAway(*peg, arriving);
        if (next == nullptr) {
            return peg;
        }
        peg = next;
    }
}

void WrapTool::MakePegList() {
    const double distance = basePeg_->SpacingNeeded(static_cast<double>(trace_->GetSpacing()),
                                                    static_cast<double>(trace_->GetWidth()));
    clearEnd1_ = ClearPeg(*trace_->Peg1(), distance);
    clearEnd2_ = ClearPeg(*trace_->Peg2(), distance);
    const int mask1 = clearEnd1_->Whereat(*basePeg_, distance);
    const int mask2 = clearEnd2_->Whereat(*basePeg_, distance);
    if (mask1 == 0 || mask2 == 0) {
        return;
    }
    const int first = negativeSide_ ? LayerPeg::LeftCorner(mask1) : LayerPeg::RightCorner(mask1);
    const int last = negativeSide_ ? LayerPeg::RightCorner(mask2) : LayerPeg::LeftCorner(mask2);
    if (first == LayerPeg::kNoCorner || last == LayerPeg::kNoCorner) {
        return;
    }
    firstCorner_ = first;
    int corner = first;
    AddNewPegAt(corner, distance);
    while (corner != last) {
        corner = StepCorner(corner, negativeSide_);
        AddNewPegAt(corner, distance);
    }
    VerifyLean();
}

void WrapTool::AddNewPegAt(int corner, double distance) {
    auto peg = std::make_unique<LayerPeg>();
    peg->SetPosition(basePeg_->PegAt(corner, distance));
    corners_.push_back(std::move(peg));
}

void WrapTool::VerifyLean() {
    const Peg& a = trace_->Peg1()->Pos();
    const Peg& b = trace_->Peg2()->Pos();
    for (const std::unique_ptr<LayerPeg>& corner : corners_) {
        if (OnNegativeSide(a, b, corner->Pos()) == negativeSide_) {
            return;
        }
    }
    corners_.clear();
}

void WrapTool::DoWrap(CTavrinView& view) {
    LayerPeg* peg1 = trace_->Peg1();
    LayerPeg* peg2 = trace_->Peg2();
    if (corners_.empty() && clearEnd1_ == peg1 && clearEnd2_ == peg2) {
        return;
    }
    Design& design = *view.ThisDesign();
    const LayerReference layer = peg1->MyLayerReference();

    // Out of the index: the trace, and each side's pegs up to their clear end, with their traces.
    OpUnplantTrace::Do(trace_);
    for (auto [peg, clearEnd] : {std::pair{peg1, clearEnd1_}, std::pair{peg2, clearEnd2_}}) {
        Trace* arriving = trace_;
        while (peg != clearEnd) {
            OpUnplantPeg::Do(peg);
            peg = StepAway(*peg, arriving);
        }
    }
    // Out of the path: each bend between the clear ends, so that one trace joins them.
    for (auto [peg, clearEnd, far] :
         {std::tuple{peg1, clearEnd1_, peg2}, std::tuple{peg2, clearEnd2_, clearEnd1_}}) {
        while (peg != clearEnd) {
            Trace* outward = peg->OtherSide(peg->TraceConnecting(far));
            LayerPeg* next = outward->OtherSide(peg);
            OpExtractPeg::Do(peg, design, nullptr);
            peg->CollapseSupport();
            peg = next;
        }
    }
    trace_ = clearEnd1_->TraceConnecting(clearEnd2_);

    // The corners in path order, each tied to the obstacle and splitting the trace on toward the
    // second clear end. Inserted, a corner is the model's: undone, the extraction that takes it
    // out again owns it.
    std::vector<LayerPeg*> made;
    made.reserve(corners_.size());
    int corner = firstCorner_;
    LayerPeg* previous = clearEnd1_;
    for (std::unique_ptr<LayerPeg>& owned : corners_) {
        // Tied only once it is the model's: a corner that failed to go in is freed with no tie.
        OpInsertPeg::Do(owned.get(), design, trace_, nullptr);
        LayerPeg* peg = owned.release();
        auto tie = std::make_unique<Supporter>(basePeg_, peg, corner);
        OpAttachSupport::Do(tie.get());
        // Attached, the tie belongs to its base.
        tie.release();
        trace_ = peg->OtherSide(peg->TraceConnecting(previous));
        corner = StepCorner(corner, negativeSide_);
        previous = peg;
        made.push_back(peg);
    }
    corners_.clear();
    for (LayerPeg* peg : made) {
        OpPlantPeg::Do(peg, layer);
    }
    if (made.empty()) {
        // The straightened path's one trace is planted by no corner.
        OpPlantTrace::Do(trace_, layer);
    }
    clearEnd1_->GetLayerWeb()->Changed();
}

void WrapTool::Update(CTavrinView& view) {
    if (trace_ == nullptr || clearEnd1_ == nullptr || clearEnd2_ == nullptr) {
        return;
    }
    if (Design* design = view.ThisDesign()) {
        if (const RGBColor* color = design->CurrentLayerReference().GetTraceColor()) {
            view.SetGhostStrokeColor(*color, kGhostAlpha);
        }
    }
    const int width = trace_->GetWidth();
    const Peg* from = &clearEnd1_->Pos();
    for (const std::unique_ptr<LayerPeg>& corner : corners_) {
        view.DrawFatLine(*from, corner->Pos(), width);
        from = &corner->Pos();
    }
    view.DrawFatLine(*from, clearEnd2_->Pos(), width);
}

// ---- The fillet tool ----

namespace {

// One step outward along a leg: the peg reached and the trace walked to it.
struct LegStep {
    LayerPeg* peg;
    Trace* trace;
    // Pin pads among the pegs reached up to here, this one included.
    int pads;
};

// The steps outward from `corner` through `first`, at most `limit`: a step goes across the trace
// to its far end; the walk goes on through a peg of exactly two traces (a pin pad with two traces
// too) and stops at any other.
std::vector<LegStep> WalkLeg(LayerPeg& corner, Trace& first, std::size_t limit) {
    std::vector<LegStep> steps;
    LayerPeg* peg = &corner;
    Trace* trace = &first;
    int pads = 0;
    while (trace != nullptr && steps.size() < limit) {
        peg = trace->OtherSide(peg);
        pads += peg->IsPinPad() ? 1 : 0;
        steps.push_back({peg, trace, pads});
        trace = peg->OtherSide(trace);
    }
    return steps;
}

FloatVector Sum(FloatVector a, const FloatVector& b) {
    a += b;
    return a;
}

FloatVector Difference(FloatVector a, const FloatVector& b) {
    a -= b;
    return a;
}

FloatVector Scaled(FloatVector a, double factor) {
    a *= factor;
    return a;
}

// The normal reversed when asked.
FloatVector Sided(FloatVector normal, bool reversed) {
    if (reversed) {
        normal.Reverse();
    }
    return normal;
}

} // namespace

void FilletTool::Apply(CTavrinView& view, const SMouseDownEvent& event) {
    view_ = &view;
    Design* design = view.ThisDesign();
    if (design == nullptr) {
        return;
    }
    Peg click;
    view.InvPixel(event.whereLocal, click);
    LayerPeg* corner = design->NearestMovablePeg(click);
    if (corner == nullptr || corner->TraceCount() != 2) {
        return;
    }
    view.Focus();
    Trace* first = corner->FirstTrace();
    Trace* second = corner->SecondTrace();
    if (!FindFillet(*corner, *first, *second) && !FindFillet(*corner, *second, *first)) {
        return;
    }
    Trim(view);
    Fill(view);
    PegWeb::CleanupWebs(view);
}

bool FilletTool::FindFillet(LayerPeg& corner, Trace& a, Trace& b) {
    pairsTested_ = 0;
    const std::vector<LegStep> leg1 = WalkLeg(corner, a, SIZE_MAX);
    // The second leg is tried only as deep as the first reaches.
    const std::vector<LegStep> leg2 = WalkLeg(corner, b, leg1.size());
    std::vector<Side> sides1;
    sides1.reserve(leg1.size());
    for (const LegStep& step : leg1) {
        sides1.push_back(SideOf(*step.trace));
    }
    std::vector<Side> sides2;
    sides2.reserve(leg2.size());
    for (const LegStep& step : leg2) {
        sides2.push_back(SideOf(*step.trace));
    }
    // Steps i and j from 1. The stretch trimmed runs from leg 1's peg i to leg 2's peg j: the
    // pegs before them on each leg lie strictly inside it.
    auto fits = [&](std::size_t i, std::size_t j) {
        const LegStep& one = leg1[i - 1];
        const LegStep& two = leg2[j - 1];
        const int padsInside = (i > 1 ? leg1[i - 2].pads : 0) + (j > 1 ? leg2[j - 2].pads : 0);
        if (padsInside > 0) {
            return false;
        }
        peg1_ = one.peg;
        trace1_ = one.trace;
        peg2_ = two.peg;
        trace2_ = two.trace;
        ++pairsTested_;
        return DoTests(*peg1_, *peg2_, sides1[i - 1], sides2[j - 1]);
    };
    // Depth k tries every pair of at most k steps per leg, in the order leg 1's step, then leg
    // 2's; the pairs of a smaller depth have failed already, so only those reaching k are new.
    for (std::size_t k = 1; k <= leg1.size(); ++k) {
        if (k <= leg2.size()) {
            for (std::size_t i = 1; i < k; ++i) {
                if (fits(i, k)) {
                    return true;
                }
            }
        }
        for (std::size_t j = 1; j <= std::min(k, leg2.size()); ++j) {
            if (fits(k, j)) {
                return true;
            }
        }
    }
    return false;
}

bool FilletTool::DoTests(const LayerPeg* p1, const LayerPeg* p2, const Trace* t1, const Trace* t2) {
    return DoTests(*p1, *p2, SideOf(*t1), SideOf(*t2));
}

FilletTool::Side FilletTool::SideOf(const Trace& trace) const {
    Side side;
    side.start = FloatVector(trace.Peg1()->Pos());
    side.direction = Difference(FloatVector(trace.Peg2()->Pos()), side.start);
    side.normal = side.direction;
    side.normal.Normalize();
    side.normal *= radius_;
    side.normal.Clock90();
    return side;
}

bool FilletTool::DoTests(const LayerPeg& p1, const LayerPeg& p2, const Side& s1, const Side& s2) {
    swapped_ = false;
    for (int flags = 0; flags < 4; ++flags) {
        if (Test1(s1, s2, flags)) {
            return true;
        }
    }
    swapped_ = true;
    if (Test2(p1, s2, 0) || Test2(p1, s2, 1)) {
        return true;
    }
    swapped_ = false;
    if (Test2(p2, s1, 0) || Test2(p2, s1, 1)) {
        return true;
    }
    return Test3(p1, p2);
}

bool FilletTool::Test1(const Trace& t1, const Trace& t2, int flags) {
    return Test1(SideOf(t1), SideOf(t2), flags);
}

bool FilletTool::Test1(const Side& s1, const Side& s2, int flags) {
    const FloatVector& p = s1.start;
    const FloatVector& d1 = s1.direction;
    const FloatVector& q = s2.start;
    const FloatVector& d2 = s2.direction;
    const double c = d2.CrossProduct(d1);
    if (std::fabs(c) < 1.0) {
        return false;
    }
    const FloatVector n1 = Sided(s1.normal, (flags & 1) != 0);
    const FloatVector n2 = Sided(s2.normal, (flags & 2) != 0);
    const double s =
        (n1.CrossProduct(d2) + (p.CrossProduct(d2) - q.CrossProduct(d2)) - n2.CrossProduct(d2)) / c;
    if (s < 0.0 || s > 1.0) {
        return false;
    }
    const double t =
        (n1.CrossProduct(d1) + (p.CrossProduct(d1) - q.CrossProduct(d1)) - n2.CrossProduct(d1)) / c;
    if (t < 0.0 || t > 1.0) {
        return false;
    }
    tangent1_ = Sum(p, Scaled(d1, s));
    tangent2_ = Sum(q, Scaled(d2, t));
    centre_ = Sum(tangent1_, n1);
    return true;
}

bool FilletTool::Test2(const LayerPeg& peg, const Trace& trace, int flags) {
    return Test2(peg, SideOf(trace), flags);
}

bool FilletTool::Test2(const LayerPeg& peg, const Side& side, int flags) {
    const FloatVector& a = side.start;
    const FloatVector& d = side.direction;
    const FloatVector n = Sided(side.normal, (flags & 1) != 0);
    const FloatVector p(peg.Pos());
    const FloatVector w = Difference(Sum(a, n), p);
    const double qa = d.DotProduct(d);
    const double qb = 2.0 * d.DotProduct(w);
    const double qc = w.DotProduct(w) - radius_ * radius_;
    const double disc = qb * qb - 4.0 * qa * qc;
    if (disc < 0.0 || std::fabs(qa) < 1.0) {
        return false;
    }
    double s = (std::sqrt(disc) - qb) / (2.0 * qa);
    if (s < 0.0 || s > 1.0) {
        s = (-qb - std::sqrt(disc)) / (2.0 * qa);
        if (s < 0.0 || s > 1.0) {
            return false;
        }
    }
    tangent1_ = Sum(a, Scaled(d, s));
    centre_ = Sum(tangent1_, n);
    tangent2_ = p;
    return peg.PointsTowards(centre_);
}

bool FilletTool::Test3(const LayerPeg& p1, const LayerPeg& p2) {
    tangent1_ = FloatVector(p1.Pos());
    tangent2_ = FloatVector(p2.Pos());
    const FloatVector d = Difference(tangent2_, tangent1_);
    FloatVector n = d;
    n.Clock90();
    const FloatVector middle = Sum(tangent1_, Scaled(d, 0.5));
    const double qa = n.DotProduct(n);
    const double qb = d.DotProduct(n);
    const double qc = 0.25 * d.DotProduct(d) - radius_ * radius_;
    const double disc = qb * qb - 4.0 * qa * qc;
    if (disc < 0.0 || std::fabs(qa) < 1.0) {
        return false;
    }
    auto pointTowards = [&](double s) {
        centre_ = Sum(middle, Scaled(n, s));
        return p1.PointsTowards(centre_) && p2.PointsTowards(centre_);
    };
    const double s = (std::sqrt(disc) - qb) / (2.0 * qa);
    if (s >= 0.0 && s <= 1.0 && pointTowards(s)) {
        return true;
    }
    const double other = (-qb - std::sqrt(disc)) / (2.0 * qa);
    if (other < 0.0 || other > 1.0) {
        return false;
    }
    return pointTowards(other);
}

void FilletTool::Trim(CTavrinView& view) {
    Design& design = *view.ThisDesign();
    if (trace1_ != trace2_) {
        // Out of the index: every peg between peg1 and peg2, with its traces.
        Trace* arriving = trace1_;
        LayerPeg* peg = trace1_->OtherSide(peg1_);
        for (;;) {
            OpUnplantPeg::Do(peg);
            Trace* next = peg->OtherSide(arriving);
            if (next == nullptr || next == trace2_) {
                break;
            }
            arriving = next;
            peg = next->OtherSide(peg);
        }
    }
    // Out of the path: each of them in turn, the trace from peg1 reaching on to the next.
    LayerPeg* peg = trace1_->OtherSide(peg1_);
    while (peg != peg2_) {
        Trace* back = peg->TraceConnecting(peg1_);
        LayerPeg* next = peg->OtherSide(back)->OtherSide(peg);
        OpExtractPeg::Do(peg, design, nullptr);
        peg->CollapseSupport();
        peg = next;
    }
}

void FilletTool::Fill(CTavrinView& view) {
    Design& design = *view.ThisDesign();
    const FloatVector u = Difference(tangent1_, centre_);
    const FloatVector w = Difference(tangent2_, centre_);
    const double angle = std::atan2(u.CrossProduct(w), u.DotProduct(w));
    const int count =
        static_cast<int>(std::floor(std::fabs(angle * kStepsPerPi * std::sqrt(radius_)))) + 2;
    const double step = angle / (count - 1);
    const LayerReference layer = peg1_->MyLayerReference();
    LayerPeg* ahead = swapped_ ? peg1_ : peg2_;
    Trace* trace = peg1_->TraceConnecting(peg2_);
    std::vector<LayerPeg*> made;
    made.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        FloatVector point = u;
        point.Rotate(i * step);
        point += centre_;
        auto owned = std::make_unique<LayerPeg>();
        owned->SetPosition(Peg(point));
        OpInsertPeg::Do(owned.get(), design, trace, nullptr);
        // Inserted, the peg is the model's: undone, the extraction that takes it out owns it.
        LayerPeg* peg = owned.release();
        made.push_back(peg);
        // The next peg splits the piece still lying ahead.
        trace = peg->TraceConnecting(ahead);
    }
    for (LayerPeg* peg : made) {
        OpPlantPeg::Do(peg, layer);
    }
    peg1_->GetLayerWeb()->Changed();
}

void FilletTool::SetupOptions(LCommander* commander) {
    LWindow* window = LWindow::CreateWindow(DialogID(), commander);
    auto* dialog = dynamic_cast<FilletOptionsDialog*>(window);
    if (dialog == nullptr) {
        delete window;
        throw std::logic_error(std::string(Name()) + ": layout " + std::to_string(DialogID()) +
                               " is not the fillet options dialog");
    }
    dialog->SetRadiusValue(static_cast<int32_t>(radius_));
    dialog->Show();
    dialog->Select();
    KeepOptionsDialog(dialog);
}

void FilletTool::HandleOptions(SDialogResponse* response) {
    if (response == nullptr || response->dialogBox == nullptr) {
        return;
    }
    if (auto* dialog = dynamic_cast<FilletOptionsDialog*>(response->dialogBox)) {
        const int32_t radius = dialog->GetRadiusValue();
        if (radius <= 0) {
            // A radius of 0 lays an arc of no length, a negative one no count of pegs at all.
            PostStopAlert("The fillet radius must be more than 0.");
            return;
        }
        radius_ = radius;
    }
    KeepOptionsDialog(nullptr);
    delete response->dialogBox;
    response->dialogBox = nullptr;
}
