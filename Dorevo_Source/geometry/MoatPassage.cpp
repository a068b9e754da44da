// Detours round a moat: their paths along the contour, tightening, scoring and installing through
// undo records.
#include "geometry/MoatPassage.h"

#include "design/CopperRecords.h"
#include "design/Design.h"
#include "geometry/LayerPeg.h"
#include "geometry/LayerReference.h"
#include "geometry/PegWeb.h"
#include "geometry/Supporter.h"
#include "geometry/Trace.h"
#include "view/BoardCanvas.h"

#include <memory>

namespace {

constexpr double kCrossingPenalty = 5000.0;
constexpr double kPegPenalty = 1000.0;

// The length of a trace plus its penalties against copper of webs other than `web` (null: the
// trace's own).
double Cost(const Trace& trace, const LayerReference& layer, const PegWeb* web) {
    double cost = trace.Length();
    if (layer.FirstCrossingTrace(trace, web) != nullptr) {
        cost += kCrossingPenalty;
    }
    if (layer.FirstInterPeg(trace, web) != nullptr) {
        cost += kPegPenalty;
    }
    return cost;
}

} // namespace

void MoatPassage::Set(const MoatArrow& entry, const MoatArrow& exit) {
    entry_ = entry;
    exit_ = exit;
}

bool MoatPassage::StartPath(const Moat& moat, std::size_t entryEdge, std::size_t exitEdge) {
    path_.clear();
    path_.emplace_back(entry_.StartPoint());
    const std::size_t end = moat.Contour().size();
    if (entryEdge >= end || exitEdge >= end) {
        path_.emplace_back(exit_.StartPoint());
        return false;
    }
    path_.emplace_back(entry_.EndPoint());
    return true;
}

void MoatPassage::FinishPath() {
    path_.emplace_back(exit_.EndPoint());
    path_.emplace_back(exit_.StartPoint());
}

void MoatPassage::MakeForwardPath(const Moat& moat, std::size_t entryEdge, std::size_t exitEdge) {
    forward_ = true;
    if (!StartPath(moat, entryEdge, exitEdge)) {
        return;
    }
    const std::vector<AnchoredVector>& contour = moat.Contour();
    const FloatVector& target = contour[exitEdge].Point();
    std::size_t index = entryEdge + 1;
    // A closed contour repeats its first point last: past the end the walk goes on at the second.
    for (std::size_t taken = 0; taken < contour.size(); ++taken) {
        if (index >= contour.size()) {
            index = 1;
        }
        path_.push_back(contour[index]);
        if (contour[index].Point() == target) {
            break;
        }
        ++index;
    }
    FinishPath();
}

void MoatPassage::MakeBackwardPath(const Moat& moat, std::size_t entryEdge, std::size_t exitEdge) {
    forward_ = false;
    if (!StartPath(moat, entryEdge, exitEdge)) {
        return;
    }
    const std::vector<AnchoredVector>& contour = moat.Contour();
    const FloatVector& target = contour[exitEdge].Point();
    std::size_t index = entryEdge;
    for (std::size_t taken = 0; taken < contour.size(); ++taken) {
        if (contour[index].Point() == target) {
            break;
        }
        path_.push_back(contour[index]);
        // Before the first point comes the last but one (the last repeats the first).
        index = index == 0 ? contour.size() - 2 : index - 1;
    }
    FinishPath();
}

void MoatPassage::RelaxPath() {
    if (path_.size() < 3) {
        return;
    }
    // 1. Only the ends and the anchored corners stay.
    std::vector<AnchoredVector> kept;
    for (std::size_t index = 0; index < path_.size(); ++index) {
        if (index == 0 || index + 1 == path_.size() || path_[index].Anchor() != nullptr) {
            kept.push_back(path_[index]);
        }
    }
    path_ = std::move(kept);

    // 2. Corners where the path turns back or against the passage's way go, one at a time.
    bool removed = true;
    while (removed) {
        removed = false;
        for (std::size_t index = 1; index + 1 < path_.size(); ++index) {
            const Peg a = path_[index - 1].Position();
            const Peg b = path_[index].Position();
            const Peg c = path_[index + 1].Position();
            const Peg u(b.X() - a.X(), b.Y() - a.Y());
            const Peg w(b.X() - c.X(), b.Y() - c.Y());
            const double cross = u.CrossProduct(w);
            const bool turnsItsWay = forward_ ? cross < 0.0 : cross >= 0.0;
            if (u.DotProduct(w) > 0.0 || !turnsItsWay) {
                path_.erase(path_.begin() + static_cast<std::ptrdiff_t>(index));
                removed = true;
                break;
            }
        }
    }

    // 3. Interior points on their neighbour's dot go.
    for (std::size_t index = 1; index + 1 < path_.size();) {
        const Peg here = path_[index].Position();
        if (here == path_[index - 1].Position() || here == path_[index + 1].Position()) {
            path_.erase(path_.begin() + static_cast<std::ptrdiff_t>(index));
            index = 1;
        } else {
            ++index;
        }
    }
}

double MoatPassage::DeltaDifference() const {
    Trace* const entryTrace = entry_.OutTrace();
    if (path_.size() < 2 || entryTrace == nullptr) {
        return 0.0;
    }
    const PegWeb* const web = entryTrace->Peg1()->GetLayerWeb();
    const LayerReference layer = entryTrace->MyLayerReference();
    double delta = 0.0;
    for (std::size_t index = 0; index + 1 < path_.size(); ++index) {
        LayerPeg start;
        LayerPeg end;
        start.SetPosition(path_[index].Position());
        end.SetPosition(path_[index + 1].Position());
        const Trace leg(&start, &end, entryTrace->GetWidth(), entryTrace->GetSpacing());
        delta += Cost(leg, layer, web);
    }
    const LayerPeg* peg = entry_.OutPeg();
    const Trace* trace = entryTrace;
    while (peg != exit_.OutPeg() && trace != nullptr) {
        delta -= Cost(*trace, layer, nullptr);
        peg = trace->OtherSide(peg);
        if (peg == exit_.OutPeg()) {
            break;
        }
        trace = peg->OtherSide(trace);
    }
    return delta;
}

void MoatPassage::Draw(CTavrinView& view, int width) const {
    if (path_.size() < 2) {
        return;
    }
    BoardCanvas& canvas = CanvasOf(view);
    for (std::size_t index = 0; index + 1 < path_.size(); ++index) {
        canvas.DrawFatLine(path_[index].Position(), path_[index + 1].Position(), width);
    }
    canvas.FinishLine();
}

void MoatPassage::Install(CTavrinView& view) {
    LayerPeg* const entryPeg = entry_.OutPeg();
    LayerPeg* const exitPeg = exit_.OutPeg();
    Trace* const kept = entry_.OutTrace();
    BoardCanvas& canvas = CanvasOf(view);
    Design* const design = canvas.ThisDesign();
    if (path_.size() < 2 || entryPeg == nullptr || exitPeg == nullptr || kept == nullptr ||
        design == nullptr) {
        return;
    }

    // The old stretch: the pegs strictly between the two outPegs, from the entry side.
    std::vector<LayerPeg*> inner;
    {
        const Trace* trace = kept;
        LayerPeg* peg = trace->OtherSide(entryPeg);
        while (peg != nullptr && peg != exitPeg) {
            inner.push_back(peg);
            trace = peg->OtherSide(trace);
            peg = trace != nullptr ? trace->OtherSide(peg) : nullptr;
        }
        if (peg == nullptr) {
            return; // the stretch does not lead to the exit: nothing to replace
        }
    }
    const LayerReference layer = kept->OtherSide(entryPeg)->MyLayerReference();

    // 1, 2. Take the stretch out; the kept trace ends up joining entry outPeg to exit outPeg.
    OpUnplantTrace::Do(kept);
    for (LayerPeg* peg : inner) {
        OpUnplantPeg::Do(peg);
    }
    for (LayerPeg* peg : inner) {
        OpExtractPeg::Do(peg, *design, kept);
        peg->CollapseSupport();
    }

    // 3, 4. The new corners in path order, each splitting the trace on toward the exit.
    std::vector<LayerPeg*> made;
    Trace* current = kept;
    LayerPeg* previous = entryPeg;
    for (std::size_t index = 1; index + 1 < path_.size(); ++index) {
        const AnchoredVector& point = path_[index];
        auto peg = std::make_unique<LayerPeg>();
        peg->SetPosition(point.Position());
        // A phantom (a peg the check built on its stack) is gone before the log is: no tie to it.
        LayerPeg* const anchor = point.Anchor();
        if (anchor != nullptr && anchor->IsPlanted() && point.Corner() >= 0 && point.Corner() < 8) {
            OpAttachSupport::Do(new Supporter(anchor, peg.get(), point.Corner()));
        }
        OpInsertPeg::Do(peg.get(), *design, current, nullptr);
        LayerPeg* const inserted = peg.release();
        current = inserted->OtherSide(inserted->TraceConnecting(previous));
        previous = inserted;
        made.push_back(inserted);
    }

    // 5. Plant the new copper. Entry outPeg stays planted; only a trace of it that is not yet
    // planted (the kept trace, when no corner was inserted) is planted, so that undoing leaves the
    // rest of its copper in the index.
    for (LayerPeg* peg : made) {
        OpPlantPeg::Do(peg, layer);
    }
    if (!entryPeg->IsPlanted()) {
        OpPlantPeg::Do(entryPeg, layer);
    } else {
        for (int slot = 0; slot < 3; ++slot) {
            Trace* trace = entryPeg->TraceN(slot);
            if (trace != nullptr && !trace->Planted()) {
                OpPlantTrace::Do(trace, layer);
            }
        }
    }

    // 6.
    if (PegWeb* web = entryPeg->GetLayerWeb()) {
        web->Changed();
    }
    canvas.DrawImmediate();
}

bool MoatPassagePtr::operator<(const MoatPassagePtr& other) const {
    if (passage_.Size() == 0) {
        return false;
    }
    if (other.passage_.Size() == 0) {
        return true;
    }
    return passage_ < other.passage_;
}
