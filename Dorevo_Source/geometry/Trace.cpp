// Traces: geometry, splitting and rejoining webs, the cut edits, the small-web text and drawing.
#include "geometry/Trace.h"

#include "design/CopperRecords.h"
#include "design/Design.h"
#include "geometry/ConnectivityOps.h"
#include "geometry/Dimension.h"
#include "geometry/Layer.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/SaveStream.h"
#include "geometry/SuperWeb.h"
#include "geometry/Supporter.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"
#include "view/BoardCanvas.h"

#include <array>
#include <cassert>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The 8 x 8 pen pattern of the selection overdraw, one byte per row.
constexpr std::array<uint8_t, 8> kSelectionPattern = {0x89, 0x26, 0x98, 0x62,
                                                      0x89, 0x26, 0x98, 0x62};

FloatVector Difference(const Peg& to, const Peg& from) {
    return FloatVector(static_cast<double>(to.X()) - from.X(),
                       static_cast<double>(to.Y()) - from.Y());
}

double Cross(const FloatVector& u, const FloatVector& v) {
    return u.X() * v.Y() - u.Y() * v.X();
}

// Takes an orphaned end out of the strip index of `layer` (taken before the cut: the orphan has
// lost its web, so its own layer is gone) and deletes it. An orphan still holding a web is that
// web's last peg: the web's root is cleared so that nothing points at the deleted peg, and the
// emptied web is left to its owner. The peg's destructor detaches its ties.
void DeleteLoosePeg(LayerPeg* peg, const LayerReference& layer) {
    layer.UnplantPeg(*peg);
    PegWeb* web = peg->GetLayerWeb();
    if (web != nullptr) {
        web->SetPeg(nullptr);
        peg->SetLayerWeb(nullptr);
    }
    delete peg;
}

Design& DesignOf(CTavrinView& view, const char* member) {
    Design* design = CanvasOf(view).ThisDesign();
    if (design == nullptr) {
        throw std::logic_error(std::string(member) + ": the view shows no design");
    }
    return *design;
}

} // namespace

Trace::Trace(LayerPeg* peg1, LayerPeg* peg2, int32_t width, int32_t spacing)
    : peg1_(peg1), peg2_(peg2), width_(width), spacing_(spacing) {
    ++count_;
    NoteSizes(width, spacing);
}

// A board holds hundreds of thousands of traces: a trace may not grow unnoticed, and its flags
// need the lowest bit of a peg's address.
static_assert(sizeof(void*) != 8 || sizeof(Trace) <= 24, "a trace's size grew");
static_assert(alignof(LayerPeg) >= 2, "a trace's flag needs the lowest bit of a peg's address");

Trace::~Trace() {
    // A deleted trace left in a strip index would be found by every later query there; callers
    // unplant first.
    assert(!Planted() && "a trace is deleted while still planted in a strip index");
    assert(!DoOp::Refers(this) && "an undo record still points at this trace: flush the log first");
    --count_;
}

int32_t Trace::X1() const {
    return peg1_->X();
}

int32_t Trace::Y1() const {
    return peg1_->Y();
}

int32_t Trace::X2() const {
    return peg2_->X();
}

int32_t Trace::Y2() const {
    return peg2_->Y();
}

LayerPeg* Trace::OtherSide(const LayerPeg* peg) const {
    if (peg == nullptr) {
        return nullptr;
    }
    return peg == peg1_ ? peg2_ : peg1_;
}

void Trace::Replace(const LayerPeg* oldPeg, LayerPeg* newPeg) {
    if (peg1_ == oldPeg) {
        peg1_ = newPeg;
    } else if (peg2_ == oldPeg) {
        peg2_ = newPeg;
    }
}

LayerReference Trace::MyLayerReference() const {
    if (peg1_ != nullptr && peg1_->GetLayerWeb() != nullptr) {
        return peg1_->MyLayerReference();
    }
    if (peg2_ != nullptr && peg2_->GetLayerWeb() != nullptr) {
        return peg2_->MyLayerReference();
    }
    return LayerReference();
}

bool Trace::Routable() const {
    return peg1_ != nullptr && peg1_->GetSignalWeb() != nullptr;
}

// ---- Geometry ----

double Trace::Length() const {
    return peg1_->DistanceTo(*peg2_);
}

double Trace::DistanceTo(const Peg& point) const {
    const FloatVector d = Difference(*peg2_, *peg1_);
    const FloatVector w = Difference(point, *peg1_);
    const double length = d.Magnitude();
    if (length == 0.0) {
        return peg1_->DistanceTo(point);
    }
    const double along = d.DotProduct(w) / length;
    if (along <= 0.0) {
        return peg1_->DistanceTo(point);
    }
    if (along >= length) {
        return peg2_->DistanceTo(point);
    }
    return std::fabs(Cross(d, w)) / length;
}

PinPeg* Trace::PinPegToward(const LayerPeg* from) const {
    const LayerPeg* peg = from;
    const Trace* arriving = this;
    while (peg != nullptr) {
        if (peg->MyPinPeg() != nullptr) {
            return peg->MyPinPeg();
        }
        const Trace* next = peg->OtherThan(arriving);
        if (next == nullptr) {
            return nullptr;
        }
        peg = next->OtherSide(peg);
        arriving = next;
    }
    return nullptr;
}

bool Trace::Crosses(const Trace& other) const {
    const FloatVector d = Difference(*peg2_, *peg1_);
    const FloatVector e = Difference(*other.peg2_, *other.peg1_);
    const double denominator = Cross(d, e);
    if (denominator == 0.0) {
        return false;
    }
    const FloatVector gap = Difference(*peg1_, *other.peg1_); // p1 - q1
    const double t = (e.X() * gap.Y() - e.Y() * gap.X()) / denominator;
    const double u = (d.X() * gap.Y() - d.Y() * gap.X()) / denominator;
    return t > 0.0 && t < 1.0 && u > 0.0 && u < 1.0;
}

bool Trace::Crosses(const FloatVector& origin, const FloatVector& direction, double& s) const {
    const FloatVector d = Difference(*peg2_, *peg1_);
    const double denominator = Cross(d, direction);
    if (denominator == 0.0) {
        return false;
    }
    const double gapX = peg1_->X() - origin.X();
    const double gapY = peg1_->Y() - origin.Y();
    const double along = (direction.X() * gapY - direction.Y() * gapX) / denominator;
    s = (d.X() * gapY - d.Y() * gapX) / denominator;
    return along > 0.0 && along < 1.0;
}

bool Trace::IsAimedBy(const Peg& from, const Peg& to, Peg& hit) const {
    const FloatVector d = Difference(*peg2_, *peg1_);
    const FloatVector e = Difference(to, from);
    const double denominator = Cross(d, e);
    if (denominator == 0.0) {
        return false;
    }
    const FloatVector gap = Difference(*peg1_, from);
    const double along = (gap.Y() * e.X() - e.Y() * gap.X()) / denominator;
    if (!(along >= 0.0 && along <= 1.0)) {
        return false; // also for NaN
    }
    hit = Peg(*peg1_, Peg(static_cast<int32_t>(std::lrint(d.X() * along)),
                          static_cast<int32_t>(std::lrint(d.Y() * along))));
    return true;
}

FloatVector Trace::ElipseNormal(const Peg& point) const {
    if (point == *peg1_ || point == *peg2_) {
        return FloatVector(0, 0);
    }
    FloatVector fromFirst = Difference(point, *peg1_);
    fromFirst.Normalize();
    FloatVector fromSecond = Difference(point, *peg2_);
    fromSecond.Normalize();
    fromFirst += fromSecond;
    fromFirst.Normalize();
    return fromFirst;
}

// ---- Edits ----

void Trace::InsertPeg(LayerPeg* peg, Trace* newTrace) {
    LayerPeg* oldFirst = peg1_;
    LayerPeg* oldSecond = peg2_;
    if (newTrace == nullptr) {
        newTrace = new Trace(peg, oldFirst, width_, spacing_);
        newTrace->SetSelected(Selected());
    }
    // The end the new half goes to: old peg1, unless a trace dropped by an extraction names the
    // other end (the extraction kept the first trace), in which case that very side comes back.
    LayerPeg* newEnd = newTrace->OtherSide(peg);
    assert(newEnd == oldFirst || newEnd == oldSecond);
    if (newEnd != oldSecond) {
        newEnd = oldFirst;
    }
    LayerPeg* thisEnd = newEnd == oldFirst ? oldSecond : oldFirst;

    if (newTrace->OtherSide(peg) != newEnd || newTrace->OtherSide(newEnd) != peg) {
        newTrace->SetPegs(peg, newEnd);
    }
    newEnd->RemoveTrace(this);
    newEnd->AddTrace(newTrace);
    // The peg takes the trace towards old peg1 first, as the bend had them before an extraction.
    if (newEnd == oldFirst) {
        peg->AddTrace(newTrace);
        peg->AddTrace(this);
    } else {
        peg->AddTrace(this);
        peg->AddTrace(newTrace);
    }
    SetPegs(peg, thisEnd);
    peg->SetLayerWeb(oldFirst->GetLayerWeb());
    peg->SetSignalWeb(oldFirst->GetSignalWeb());
}

void Trace::Cut() {
    const LayerReference layer = MyLayerReference();
    layer.UnplantTrace(*this);
    peg1_->RemoveTrace(this);
    peg2_->RemoveTrace(this);

    // A path left as a pin pad alone is the pad's own web, no free path: it leaves the selection.
    auto padAlone = [&layer](const LayerPeg* end) {
        PegWeb* web = end->GetLayerWeb();
        Layer* onLayer = layer.ValidLayer();
        if (web != nullptr && end->MyPinPeg() != nullptr && end->isolated() && onLayer != nullptr) {
            onLayer->GetDesign().UnlistPegWeb(web);
        }
    };
    // An end left without traces leaves its webs; their root and start move to the other end.
    auto abandon = [&padAlone](LayerPeg* orphan, LayerPeg* keeper) {
        PegWeb* web = orphan->GetLayerWeb();
        SuperWeb* signalWeb = orphan->GetSignalWeb();
        orphan->SetLayerWeb(nullptr);
        orphan->SetSignalWeb(nullptr);
        if (web != nullptr) {
            web->SetPeg(keeper);
            padAlone(keeper);
        }
        if (signalWeb != nullptr) {
            signalWeb->SetPeg(keeper);
        }
    };
    if (peg1_->Orphan()) {
        abandon(peg1_, peg2_);
        return;
    }
    if (peg2_->Orphan()) {
        abandon(peg2_, peg1_);
        return;
    }

    PegWeb* oldWeb = peg1_->GetLayerWeb();
    if (oldWeb != nullptr) {
        oldWeb->SetPeg(peg1_);
        const LayerReference webLayer = oldWeb->MyLayerReference();
        auto* splitWeb = new PegWeb(*peg2_, webLayer);
        OpWebLink link(splitWeb);
        splitWeb->ForAllPegs(link, peg2_);
        webLayer.InstallWeb(*splitWeb);
        padAlone(peg1_);
    }

    SuperWeb* oldSignalWeb =
        peg1_->GetSignalWeb() != nullptr ? peg1_->GetSignalWeb() : peg2_->GetSignalWeb();
    if (oldSignalWeb == nullptr) {
        return;
    }
    oldSignalWeb->SetPeg(peg1_);
    Signal* signal = oldSignalWeb->GetSignal();
    auto* splitSignalWeb = new SuperWeb(signal);
    splitSignalWeb->SetPeg(peg2_);
    OpSuperWebLink link(splitSignalWeb);
    splitSignalWeb->ForAllPegs(link);
    if (peg1_->GetSignalWeb() == splitSignalWeb) {
        // The two ends are still joined through pins and other layers: the net did not split.
        // Everything goes back to the old super web, and the new one, never listed, goes away.
        OpSuperWebLink back(oldSignalWeb);
        splitSignalWeb->ForAllPegs(back);
        splitSignalWeb->Forget();
        delete splitSignalWeb;
        return;
    }
    if (signal != nullptr) {
        signal->AddWeb(*splitSignalWeb);
    }
}

void Trace::Rejoin(const LayerReference& layer, PegWeb* web) {
    peg1_->AddTrace(this);
    peg2_->AddTrace(this);

    PegWeb* web1 = peg1_->GetLayerWeb();
    PegWeb* web2 = peg2_->GetLayerWeb();
    PegWeb* survivor = nullptr;
    if (web1 == nullptr && web2 == nullptr) {
        // Owned by its layer once installed below.
        survivor = new PegWeb(*peg1_, layer);
        peg2_->SetLayerWeb(survivor);
    } else if (web1 != nullptr && web2 != nullptr) {
        survivor = (web == web1 || web == web2) ? web : web1;
        survivor->JoinWith(survivor == web1 ? web2 : web1);
    } else if (web1 != nullptr) {
        peg2_->SetLayerWeb(web1);
        survivor = web1;
    } else {
        peg1_->SetLayerWeb(web2);
        survivor = web2;
    }

    SuperWeb* signal1 = peg1_->GetSignalWeb();
    SuperWeb* signal2 = peg2_->GetSignalWeb();
    if (signal1 != nullptr && signal2 != nullptr) {
        signal1->JoinWith(signal2);
    } else if (signal1 != nullptr) {
        peg2_->SetSignalWeb(signal1);
    } else if (signal2 != nullptr) {
        peg1_->SetSignalWeb(signal2);
    }

    survivor->Install();
}

void Trace::CutEntirePath() {
    // Taken before the cut: an end that the cut orphans loses its web and with it its layer.
    const LayerReference layer = MyLayerReference();
    LayerPeg* const ends[2] = {peg1_, peg2_};
    Cut();
    // The cut separated the two sides of the tree, so neither walk reaches the other end.
    for (LayerPeg* end : ends) {
        LayerPeg* peg = end;
        while (peg->Splinter()) {
            Trace* trace = peg->FirstTrace();
            LayerPeg* far = trace->OtherSide(peg);
            trace->Cut();
            DeleteLoosePeg(peg, layer);
            delete trace;
            peg = far;
        }
        if (peg->Orphan()) {
            DeleteLoosePeg(peg, layer);
        }
    }
    delete this;
}

Pin* Trace::CutLeg(LayerPeg* from, Design& design, [[maybe_unused]] CTavrinView& view) {
    // Legs still to cut, each with the peg it starts from. A side branch is cut before the leg it
    // hangs from goes on; keeping them here rather than recursing bounds the stack for any web.
    struct Leg {
        Trace* trace;
        LayerPeg* start;
        bool main;
    };
    std::vector<Leg> pending{{this, from, true}};
    Pin* stoppedAt = nullptr;
    while (!pending.empty()) {
        Leg leg = pending.back();
        pending.pop_back();
        while (leg.trace != nullptr) {
            LayerPeg* far = leg.trace->OtherSide(leg.start);
            Trace* next = far->OtherThan(leg.trace);
            const LayerReference layer = leg.trace->MyLayerReference();
            OpCutTrace::Do(leg.trace);
            if (leg.start->Orphan()) {
                leg.start->CollapseSupport();
                OpDiscardPeg::Do(leg.start, layer, design);
            }
            if (far->Orphan()) {
                far->CollapseSupport();
                OpDiscardPeg::Do(far, layer, design);
                break;
            }
            if (far->MyPinPeg() != nullptr) {
                if (leg.main) {
                    stoppedAt = far->MyPin();
                }
                break;
            }
            Trace* branch = far->OtherThan(next);
            if (branch != nullptr) {
                pending.push_back(Leg{next, far, leg.main});
                leg = Leg{branch, far, false};
                continue;
            }
            leg.trace = next;
            leg.start = far;
        }
    }
    return stoppedAt;
}

namespace {

// From peg1 of `trace`, walks away from it while the peg has two or more traces and no pin pad;
// gives the peg reached and the last trace walked (the trace itself when no step was taken).
template <typename TracePointer>
void FindSmallWebEnd(TracePointer trace, LayerPeg*& end, TracePointer& last) {
    end = trace->Peg1();
    last = trace;
    while (end->TraceCount() >= 2 && end->MyPinPeg() == nullptr) {
        Trace* next = end->OtherThan(last);
        end = next->OtherSide(end);
        last = next;
    }
}

} // namespace

void Trace::CutSmallWeb(Design& design, CTavrinView& view) {
    LayerPeg* end = nullptr;
    Trace* last = nullptr;
    FindSmallWebEnd(this, end, last);
    OpSetRoot::Do(end);
    last->CutLeg(end, design, view);
}

void Trace::Straighten(CTavrinView& view) {
    Design& design = DesignOf(view, "Trace::Straighten");
    while (!peg1_->Stopper() || !peg2_->Stopper()) {
        LayerPeg* bend = !peg1_->Stopper() ? peg1_ : peg2_;
        const LayerReference layer = MyLayerReference();
        OpUnplantPeg::Do(bend);
        OpExtractPeg::Do(bend, design, this);
        OpPlantTrace::Do(this, layer);
        bend->CollapseSupport();
    }
}

// ---- The small-web text ----

void Trace::WriteSmallWeb(SaveStream& out) const {
    LayerPeg* end = nullptr;
    const Trace* last = nullptr;
    FindSmallWebEnd(this, end, last);
    out << "SPath";
    last->WriteSmallLeg(out, 0, 0, end, nullptr);
}

void Trace::WriteSmallLeg(SaveStream& out, int32_t width, int32_t spacing, const LayerPeg* peg,
                          const Trace* arriving) const {
    out << Delimiter{"{"};
    for (;;) {
        if (arriving != nullptr) {
            if (arriving->GetWidth() != width) {
                width = arriving->GetWidth();
                out << "W" << Dimension(width);
            }
            if (arriving->GetSpacing() != spacing) {
                spacing = arriving->GetSpacing();
                out << "S" << Dimension(spacing);
            }
        }
        const bool pinPad = peg->MyPinPeg() != nullptr;
        if (pinPad) {
            peg->WritePinJoin(out);
        }
        peg->WritePosition(out);
        if (peg->Support() != nullptr) {
            peg->Support()->WritePinTie(out);
        }
        const Trace* next = arriving != nullptr ? peg->OtherThan(arriving) : this;
        if (next == nullptr) {
            break;
        }
        if (!pinPad) {
            const Trace* branch = peg->OtherThan(arriving, next);
            if (branch != nullptr) {
                branch->WriteSmallLeg(out, width, spacing, branch->OtherSide(peg), branch);
                const Trace* another = peg->OtherThan(arriving, next, branch);
                if (another != nullptr) {
                    another->WriteSmallLeg(out, width, spacing, another->OtherSide(peg), another);
                }
            }
        } else if (arriving != nullptr) {
            break;
        }
        peg = next->OtherSide(peg);
        arriving = next;
    }
    out << Delimiter{"}\n"};
}

// ---- Drawing ----

void Trace::Draw(CTavrinView& view) const {
    if (Planted()) {
        CanvasOf(view).DrawFatLine(*peg1_, *peg2_, width_);
    }
}

void Trace::DrawFatter(CTavrinView& view) const {
    CanvasOf(view).DrawFatterLine(*peg1_, *peg2_, width_);
}

void Trace::DrawIsland(CTavrinView& view) const {
    if (spacing_ > 0) {
        CanvasOf(view).DrawFatLine(*peg1_, *peg2_, width_ + 2 * spacing_);
    }
}

void Trace::DrawGhost(CTavrinView& view, const Peg& offset) const {
    CanvasOf(view).DrawFatLine(Peg(*peg1_, offset), Peg(*peg2_, offset), width_);
}

void Trace::DrawGhost(CTavrinView& view) const {
    CanvasOf(view).DrawFatLine(*peg1_, *peg2_, width_);
}

void Trace::DrawPreview(PartPreview& preview) const {
    CanvasOf(preview).DrawLine(*peg1_, *peg2_);
}

void Trace::ColorDraw(CTavrinView& view) const {
    if (!Planted()) {
        return;
    }
    MyLayerReference().SetColor(view);
    BoardCanvas& canvas = CanvasOf(view);
    canvas.DrawFatLine(*peg1_, *peg2_, width_);
    if (Selected()) {
        canvas.SetForegroundToBackground();
        canvas.DrawPatternedFatLine(*peg1_, *peg2_, width_, kSelectionPattern);
    }
}
