// The split of a layer's webs into pours and the others, the drawing of the pours, and the
// culled replay of the other webs' walks for a redraw.
#include "geometry/WebPartition.h"

#include "geometry/EditingOps.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/Trace.h"
#include "geometry/WebList.h"
#include "output/OutputOps.h"
#include "parts/PadType.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "view/CTavrinView.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

int64_t Magnitude(int64_t value) {
    return value < 0 ? -value : value;
}

// How far a pin pad's drawing can reach from its peg, in dots, whichever of its pad shapes it
// shows: its width and height together (more than the whole diagonal, which is twice what a
// turned shape needs, and quicker to find on every redraw), its own spacing, the plane's spoke
// width and the island's and spokes' extra clearance, each counted twice, and the drill hole.
// Generous on purpose: a web is left out only when it lies well clear of the view.
int64_t PadReach(const LayerPeg& peg, int extraSpacing) {
    const PinPeg* pad = peg.MyPinPeg();
    if (pad == nullptr) {
        return 0;
    }
    int64_t spacing = Magnitude(extraSpacing);
    int64_t across = 0;
    for (const PadType* shape :
         {pad->IsolatedPadType(), pad->ConnectedPadType(), pad->PlanePadType()}) {
        if (shape == nullptr) {
            continue;
        }
        across = std::max(across, Magnitude(shape->Width()) + Magnitude(shape->Height()));
        spacing += Magnitude(shape->Spacing());
    }
    int64_t hole = 0;
    if (const Pin* pin = peg.MyPin()) {
        hole = Magnitude(pin->HoleSize());
    }
    return across + 2 * spacing + hole;
}

} // namespace

WebPartition::WebPartition(const WebList& webs) {
    for (PegWeb* web : webs) {
        (web->Flood() ? floods_ : others_).push_back(web);
    }
}

WebPartition::WebPartition(const WebList& webs, const CTavrinView& view, int extraSpacing)
    : recorded_(true) {
    for (PegWeb* web : webs) {
        if (web->Flood()) {
            floods_.push_back(web);
            continue;
        }
        const std::size_t start = visits_.size();
        if (RecordVisits(*web, view, extraSpacing)) {
            webEnds_.push_back(visits_.size());
        } else {
            visits_.resize(start);
        }
    }
}

bool WebPartition::RecordVisits(PegWeb& web, const CTavrinView& view, int extraSpacing) {
    LayerPeg* root = web.FirstPeg();
    if (root == nullptr) {
        return false;
    }
    int64_t left = std::numeric_limits<int64_t>::max();
    int64_t bottom = left;
    int64_t right = std::numeric_limits<int64_t>::min();
    int64_t top = right;
    auto cover = [&](const Peg& at, int64_t reach) {
        left = std::min(left, at.X() - reach);
        right = std::max(right, at.X() + reach);
        bottom = std::min(bottom, at.Y() - reach);
        top = std::max(top, at.Y() + reach);
    };
    // The walk of PegWeb::ForAllPegs, step for step: at each peg the main trace (its first other
    // trace in slot order) waits below the branches, which are taken first in slot order.
    pending_.clear();
    pending_.push_back({root, nullptr});
    while (!pending_.empty()) {
        const Visit step = pending_.back();
        pending_.pop_back();
        visits_.push_back(step);
        cover(step.peg->Pos(), PadReach(*step.peg, extraSpacing));
        if (step.arriving != nullptr) {
            const int64_t half =
                Magnitude(step.arriving->GetWidth()) / 2 + Magnitude(step.arriving->GetSpacing());
            cover(step.arriving->Peg1()->Pos(), half);
            cover(step.arriving->Peg2()->Pos(), half);
        }
        Trace* main = nullptr;
        Trace* branches[2] = {nullptr, nullptr};
        int branchCount = 0;
        for (int slot = 0; slot < 3; ++slot) {
            Trace* trace = step.peg->TraceN(slot);
            if (trace == nullptr || trace == step.arriving) {
                continue;
            }
            if (main == nullptr) {
                main = trace;
            } else if (branchCount < 2) {
                branches[branchCount++] = trace;
            }
        }
        if (main != nullptr) {
            pending_.push_back({main->OtherSide(step.peg), main});
        }
        for (int i = branchCount - 1; i >= 0; --i) {
            pending_.push_back({branches[i]->OtherSide(step.peg), branches[i]});
        }
    }
    // What the view adds round the copper: selection marks, the wider selection overdraw, pen
    // widths of a pixel or so.
    const int64_t margin = int64_t{8} * Magnitude(view.DotsPerPixel()) + 2;
    return !view.LeavesOut(left - margin, bottom - margin, right + margin, top + margin);
}

void WebPartition::ForAllNonFloodPegs(PegOperation& op) {
    for (PegWeb* web : others_) {
        web->ForAllPegs(op);
    }
}

void WebPartition::DrawNonFloodPegs(PegOperation& op, CTavrinView& view) {
    if (!recorded_) {
        for (PegWeb* web : others_) {
            web->ForAllPegs(op);
            view.FinishLine();
        }
        return;
    }
    std::size_t at = 0;
    for (const std::size_t end : webEnds_) {
        for (; at < end; ++at) {
            op.Op(*visits_[at].peg, visits_[at].arriving);
        }
        view.FinishLine();
    }
}

std::size_t WebPartition::DrawnWebCount() const {
    return recorded_ ? webEnds_.size() : others_.size();
}

void WebPartition::DrawFlood(CTavrinView& view) {
    for (PegWeb* web : floods_) {
        OpDrawUnselectedPaths unselected(view);
        web->ForAllPegs(unselected);
        view.FinishLine();
        OpDrawFatSelectedPaths fatSelected(view);
        web->ForAllPegs(fatSelected);
        view.FinishLine();
        {
            StSaveContext saved(view);
            view.SetSelectionColor();
            OpDrawSelectedPaths selected(view);
            web->ForAllPegs(selected);
            view.FinishLine();
        }
        web->DrawPartialFlood(view);
    }
}

void WebPartition::GerberFlood(GerberFile& file) {
    for (PegWeb* web : floods_) {
        OpWriteGerberTraces traces(file);
        web->ForAllPegs(traces);
        web->GerberPartialFlood(file);
    }
}
