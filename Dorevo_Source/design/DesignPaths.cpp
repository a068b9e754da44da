// The design's paths: drawing a freehand trace, removing a trace or a whole chain, and moving a
// pin-to-pin connection onto the current layer, all through undo records.
#include "design/Design.h"

#include "design/CopperRecords.h"
#include "design/DoOp.h"
#include "design/PartRecords.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/SuperWeb.h"
#include "geometry/Trace.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"

#include <vector>

namespace {

// The web a peg heads; null when it heads none.
PegWeb* HeadedWeb(const LayerPeg& peg) {
    PegWeb* web = peg.GetLayerWeb();
    return web != nullptr && web->FirstPeg() == &peg ? web : nullptr;
}

// A peg that a freehand trace may start or end on at `point`: exactly there, with a slot free.
bool Sits(const LayerPeg* peg, const Peg& point) {
    return peg != nullptr && peg->Pos() == point && !peg->full();
}

} // namespace

void Design::DiscardLoosePeg(LayerPeg& peg, const LayerReference& layer) {
    peg.CollapseSupport();
    if (PegWeb* headed = HeadedWeb(peg)) {
        OpDiscardPegWeb::Do(headed, *this);
    }
    OpDiscardPeg::Do(&peg, layer, *this);
}

LayerPeg* Design::BringInPeg(const Peg& at) {
    auto* peg = new LayerPeg;
    peg->SetPosition(at);
    OpRestorePeg::Do(peg, currentLayer_, *this);
    return peg;
}

void Design::RemovePathSegment(Trace* trace) {
    if (trace == nullptr) {
        return;
    }
    PegWeb* path = trace->Peg1()->GetLayerWeb();
    const LayerReference layer = trace->MyLayerReference();
    OpCutTrace::Do(trace);
    LayerPeg* const ends[2] = {trace->Peg1(), trace->Peg2()};
    if (!ends[0]->Orphan() && !ends[1]->Orphan()) {
        OpRestoreNewTracePegWeb::Do(trace, *this, path);
    }
    // An end left without traces and without a pin pad goes; a pin pad always stays.
    for (LayerPeg* end : ends) {
        if (end->Orphan()) {
            DiscardLoosePeg(*end, layer);
        }
    }
}

void Design::RemoveEntirePath(Trace* trace) {
    if (trace == nullptr) {
        return;
    }
    const LayerReference layer = trace->MyLayerReference();
    LayerPeg* const ends[2] = {trace->Peg1(), trace->Peg2()};
    OpCutTrace::Do(trace);
    // The cut separated the two sides of the tree, so neither walk reaches the other end. Each
    // stops at a peg with two or more traces left, or at a pin pad.
    for (LayerPeg* end : ends) {
        LayerPeg* peg = end;
        while (peg->Splinter()) {
            Trace* next = peg->FirstTrace();
            LayerPeg* far = next->OtherSide(peg);
            OpCutTrace::Do(next);
            DiscardLoosePeg(*peg, layer);
            peg = far;
        }
        if (peg->Orphan()) {
            DiscardLoosePeg(*peg, layer);
        }
    }
}

Trace* Design::TransferToCurrentLayer(Trace& trace, CTavrinView& view) {
    trace.Straighten(view);
    Pin* const pins[2] = {trace.Peg1()->MyPin(), trace.Peg2()->MyPin()};
    if (pins[0] == nullptr || pins[1] == nullptr || currentLayer_.LayerType() != 'L') {
        return nullptr;
    }
    const int layerIndex = currentLayer_.LayerID();
    LayerPeg* const pads[2] = {pins[0]->PegOnLayerNumber(layerIndex),
                               pins[1]->PegOnLayerNumber(layerIndex)};
    if (pads[0] == nullptr || pads[1] == nullptr) {
        return nullptr;
    }
    const std::size_t kept = DoOp::FiledCount();
    OpCutTrace::Do(&trace);
    Trace* joined = OpJoinPegs::Do(pads[0], pads[1]);
    if (joined == nullptr) {
        // The copper refuses the join: the connection stays where it was, whole.
        DoOp::UndoNewerThan(kept);
        return nullptr;
    }
    LayerPeg* start = joined->Peg1();
    if (Signal* signal = start->GetSignal()) {
        signal->UnmarkWebs();
        if (SuperWeb* group = start->GetSignalWeb()) {
            group->SetMark(true);
        }
        signal->MarkConnectedWebs();
    }
    return joined;
}

void Design::Freehand(const Peg& from, const Peg& to, int32_t width, int32_t spacing,
                      CTavrinView& view) {
    if (from == to) {
        return;
    }
    LayerPeg* a = NearestFreehandPeg(from);
    LayerPeg* b = NearestFreehandPeg(to);
    const bool aSits = Sits(a, from);
    const bool bSits = Sits(b, to);
    Trace* trace = nullptr;
    if (aSits && bSits && a->GetLayerWeb() != b->GetLayerWeb()) {
        trace = OpJoinPegs::Do(a, b);
        if (trace == nullptr) {
            return;
        }
        // Joining two paths merges one away, which leaves the selection with it (the join's undo
        // selects it again); the path made of both is not selected either, through a record.
        if (PegWeb* joined = trace->Peg1()->GetLayerWeb();
            joined != nullptr && InSelectedList(joined)) {
            std::vector<Part*> parts;
            for (const PartPtr& held : selectedParts_) {
                parts.push_back(held.Ptr());
            }
            std::vector<PegWeb*> paths(selectedWebs_.begin(), selectedWebs_.end());
            std::erase(paths, joined);
            const std::vector<LayerPeg*> pegs(selectedPegs_.begin(), selectedPegs_.end());
            OpSetSelection::Do(this, parts, paths, pegs);
            joined->Draw(view);
        }
    } else if (aSits || bSits) {
        // A path extended by a new end (also between two pegs of one path, which would close it).
        LayerPeg* sitting = aSits ? a : b;
        LayerPeg* added = BringInPeg(aSits ? to : from);
        trace = OpJoinPegs::Do(sitting, added);
        if (trace == nullptr) {
            // A refused join leaves no peg of its own behind.
            OpDiscardPeg::Do(added, currentLayer_, *this);
            return;
        }
    } else {
        LayerPeg* first = BringInPeg(from);
        LayerPeg* second = BringInPeg(to);
        auto* web = new PegWeb(*first, currentLayer_);
        OpRestorePegWeb::Do(web, *this);
        trace = OpJoinPegs::Do(first, second);
        if (trace == nullptr) {
            OpDiscardPeg::Do(second, currentLayer_, *this);
            DiscardLoosePeg(*first, currentLayer_);
            return;
        }
    }
    OpChangeOneTrace::Do(trace, width, spacing);
    if (PegWeb* drawn = trace->Peg1()->GetLayerWeb()) {
        drawn->Draw(view);
    }
}
