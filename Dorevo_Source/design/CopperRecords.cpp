// The edit records of the copper model.
#include "design/CopperRecords.h"

#include "design/Design.h"
#include "geometry/Layer.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegOperation.h"
#include "geometry/PegWeb.h"
#include "geometry/SuperWeb.h"
#include "geometry/Supporter.h"
#include "geometry/Trace.h"
#include "geometry/Utilities.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"

#include <algorithm>
#include <cassert>
#include <iostream>
#include <memory>
#include <unordered_map>

// ---- The parts every record is made of ----

WatchedWeb::WatchedWeb(PegWeb* web) : web_(web) {
    Watch();
}

WatchedWeb::WatchedWeb(const WatchedWeb& other) : web_(other.web_) {
    Watch();
}

WatchedWeb& WatchedWeb::operator=(const WatchedWeb& other) {
    if (this != &other) {
        Unwatch();
        web_ = other.web_;
        Watch();
    }
    return *this;
}

WatchedWeb::~WatchedWeb() {
    Unwatch();
}

void WatchedWeb::Watch() {
    if (web_ != nullptr) {
        web_->Acquire(&web_);
    }
}

void WatchedWeb::Unwatch() {
    if (web_ != nullptr) {
        web_->Release(&web_);
    }
}

void Wiring::Take(std::initializer_list<LayerPeg*> pegs) {
    for (LayerPeg* peg : pegs) {
        if (peg == nullptr) {
            continue;
        }
        PegSlots taken{peg, {peg->TraceN(0), peg->TraceN(1), peg->TraceN(2)}};
        pegs_.push_back(taken);
        for (Trace* trace : taken.slots) {
            if (trace != nullptr) {
                traces_.push_back(TraceEnds{trace, trace->Peg1(), trace->Peg2()});
            }
        }
    }
}

void Wiring::Restore() const {
    for (const PegSlots& taken : pegs_) {
        std::array<Trace*, 3> now{taken.peg->TraceN(0), taken.peg->TraceN(1), taken.peg->TraceN(2)};
        std::array<Trace*, 3> before = taken.slots;
        std::sort(now.begin(), now.end());
        std::sort(before.begin(), before.end());
        assert(now == before && "the inverse change put other traces back");
        if (now != before) {
            continue;
        }
        for (int slot = 0; slot < 3; ++slot) {
            taken.peg->SetTraceN(slot, taken.slots[static_cast<std::size_t>(slot)]);
        }
    }
    for (const TraceEnds& taken : traces_) {
        Trace* trace = taken.trace;
        const bool sameEnds = (trace->Peg1() == taken.peg1 && trace->Peg2() == taken.peg2) ||
                              (trace->Peg1() == taken.peg2 && trace->Peg2() == taken.peg1);
        assert(sameEnds && "the inverse change put a trace between other pegs");
        if (sameEnds) {
            trace->SetPegs(taken.peg1, taken.peg2);
        }
    }
}

void Wiring::AddObjects(std::vector<const void*>& objects) const {
    for (const PegSlots& taken : pegs_) {
        objects.push_back(taken.peg);
    }
    for (const TraceEnds& taken : traces_) {
        objects.push_back(taken.trace);
    }
}

void Roots::Take(std::initializer_list<LayerPeg*> pegs) {
    for (LayerPeg* peg : pegs) {
        PegWeb* web = peg != nullptr ? peg->GetLayerWeb() : nullptr;
        if (web == nullptr || web->FirstPeg() == nullptr) {
            continue;
        }
        const bool taken = std::any_of(roots_.begin(), roots_.end(), [web](const WebRoot& root) {
            return root.through->GetLayerWeb() == web;
        });
        if (!taken) {
            const Layer* layer = web->MyLayerReference().ValidLayer();
            roots_.push_back(WebRoot{peg, web->FirstPeg(), LayerPlace::Of(web),
                                     layer != nullptr ? layer->GetDesign().SelectedWebIndex(web)
                                                      : Design::kNotListed});
        }
    }
}

void Roots::Restore() const {
    for (const WebRoot& taken : roots_) {
        PegWeb* web = taken.through->GetLayerWeb();
        if (web != nullptr && taken.root->GetLayerWeb() == web) {
            web->SetPeg(taken.root);
        }
    }
    std::vector<const WebRoot*> byPlace;
    for (const WebRoot& taken : roots_) {
        byPlace.push_back(&taken);
    }
    std::sort(byPlace.begin(), byPlace.end(),
              [](const WebRoot* a, const WebRoot* b) { return a->place.index < b->place.index; });
    for (const WebRoot* taken : byPlace) {
        if (PegWeb* web = taken->through->GetLayerWeb()) {
            taken->place.Restore(*web);
        }
    }
    // A web that a cut left a pin pad alone, or that a join merged away, left the selection: it
    // comes back in its place there, the first places first.
    std::sort(byPlace.begin(), byPlace.end(),
              [](const WebRoot* a, const WebRoot* b) { return a->selected < b->selected; });
    for (const WebRoot* taken : byPlace) {
        PegWeb* web = taken->through->GetLayerWeb();
        Layer* layer = web != nullptr ? web->MyLayerReference().ValidLayer() : nullptr;
        if (taken->selected != Design::kNotListed && layer != nullptr) {
            layer->GetDesign().SelectPegWebAt(web, taken->selected);
        }
    }
}

void Roots::AddObjects(std::vector<const void*>& objects) const {
    for (const WebRoot& taken : roots_) {
        objects.push_back(taken.through);
        objects.push_back(taken.root);
    }
}

static_assert(LayerPlace::kNone == Layer::kNotListed);

LayerPlace LayerPlace::Of(const PegWeb* web) {
    const Layer* layer = web != nullptr ? web->MyLayerReference().ValidLayer() : nullptr;
    return {layer != nullptr ? layer->WebKey(*web) : kNone};
}

void LayerPlace::Restore(PegWeb& web) const {
    Layer* layer = web.MyLayerReference().ValidLayer();
    if (index != kNone && layer != nullptr) {
        layer->MoveWebToKey(web, index);
    }
}

namespace {

// Collects the pegs of a web.
class OpGatherWebPegs : public PegOperation {
public:
    void Op(LayerPeg& peg, Trace*) override { pegs.push_back(&peg); }

    std::vector<LayerPeg*> pegs;
};

} // namespace

ListPlace ListPlace::Of(const Design& design, PegWeb* path) {
    const std::size_t index = design.PathIndex(path);
    ListPlace place{index != Design::kNotListed, index, LayerPlace::Of(path),
                    design.SelectedWebIndex(path)};
    if (path != nullptr) {
        OpGatherWebPegs gather;
        path->ForAllPegs(gather);
        const LayerReference layer = path->MyLayerReference();
        for (const LayerPeg* peg : gather.pegs) {
            if (peg->IsPlanted()) {
                place.indexed.emplace_back(peg, layer.PlaceOf(*peg));
            }
        }
    }
    return place;
}

void ListPlace::Restore(Design& design, PegWeb& path) const {
    if (!indexed.empty()) {
        // Planted in their places first: installing the path plants the rest at the end.
        const std::unordered_map<const LayerPeg*, PegPlace> places(indexed.begin(), indexed.end());
        OpGatherWebPegs gather;
        path.ForAllPegs(gather);
        const LayerReference layer = path.MyLayerReference();
        for (LayerPeg* peg : gather.pegs) {
            if (const auto found = places.find(peg); found != places.end()) {
                layer.PlantPeg(*peg, found->second);
            }
        }
    }
    if (listed) {
        design.AddPegWebAt(&path, index);
    } else {
        path.Install();
    }
    onLayer.Restore(path);
    if (selected != Design::kNotListed) {
        design.SelectPegWebAt(&path, selected);
    }
}

namespace {

// The web whose root is the peg; null when the peg heads none.
PegWeb* HeadedWeb(const LayerPeg* peg) {
    PegWeb* web = peg->GetLayerWeb();
    return web != nullptr && web->FirstPeg() == peg ? web : nullptr;
}

// Frees a peg that a record took out of the model. The peg may still point at the web it headed,
// which may be dead by now: only the record's watched `headed` says whether it lives. When it
// does, and it is a freehand path out of the design whose only peg this is, it goes too: the
// records that discard a path's last peg take the path out of the design, and nothing else would
// free it. A pin's pad is never freed here: its pin owns it.
void FreeLoosePeg(LayerPeg* peg, PegWeb* headed) {
    if (headed != nullptr && peg->GetLayerWeb() == headed && headed->FirstPeg() == peg &&
        peg->isolated() && !headed->Installed() && headed->MyPart() == nullptr) {
        peg->DeleteWeb();
    }
    assert(!peg->IsPlanted());
    peg->SetLayerWeb(nullptr);
    peg->SetSignalWeb(nullptr);
    if (peg->MyPinPeg() == nullptr) {
        delete peg;
    }
}

void Print(const char* label) {
    std::cout << label << '\n';
}

void Print(const char* label, const void* object) {
    std::cout << label << object << '\n';
}

void Print(const char* label, const void* first, const void* second) {
    std::cout << label << ' ' << first << " and " << second << '\n';
}

// Collects every peg of a web with its position.
class OpGatherPositions : public PegOperation {
public:
    void Op(LayerPeg& peg, Trace*) override { positions.emplace_back(&peg, peg.Pos()); }

    std::vector<std::pair<LayerPeg*, Peg>> positions;
};

Peg Negated(const Peg& offset) {
    Peg negated;
    negated -= offset;
    return negated;
}

} // namespace

// ---- Traces ----

std::vector<const void*> KeptCut::Objects() const {
    std::vector<const void*> objects{trace};
    wiring.AddObjects(objects);
    roots.AddObjects(objects);
    return objects;
}

OpCutTrace* OpCutTrace::Do(Trace* trace) {
    if (trace == nullptr) {
        return nullptr;
    }
    KeptCut kept{trace, trace->MyLayerReference(), trace->Peg1()->GetLayerWeb(), {}, {}};
    kept.wiring.Take({trace->Peg1(), trace->Peg2()});
    kept.roots.Take({trace->Peg1(), trace->Peg2()});
    return File(std::move(kept), [](KeptCut& cut) { cut.trace->Cut(); });
}

OpCutTrace::~OpCutTrace() {
    if (owns_) {
        ReleaseReferences();
        delete kept_.trace;
    }
}

void OpCutTrace::Undo() {
    OpRejoin::Do(kept_.trace, kept_.layer, kept_.path);
    kept_.wiring.Restore();
    kept_.roots.Restore();
    owns_ = false;
}

void OpCutTrace::DebugInfo() const {
    Print("Cut Trace between", Peg1(), Peg2());
}

LayerPeg* OpCutTrace::Peg1() const {
    return kept_.trace->Peg1();
}

LayerPeg* OpCutTrace::Peg2() const {
    return kept_.trace->Peg2();
}

std::vector<const void*> KeptTrace::Objects() const {
    std::vector<const void*> objects{trace};
    roots.AddObjects(objects);
    return objects;
}

void OpRejoin::Do(Trace* trace, const LayerReference& layer, PegWeb* path) {
    if (trace == nullptr) {
        return;
    }
    KeptTrace kept{trace, {}};
    kept.roots.Take({trace->Peg1(), trace->Peg2()});
    File(std::move(kept), [&](KeptTrace& rejoined) { rejoined.trace->Rejoin(layer, path); });
}

void OpRejoin::Undo() {
    OpCutTrace::Do(kept_.trace);
    kept_.roots.Restore();
}

void OpRejoin::DebugInfo() const {
    Print("Join Trace between", kept_.trace->Peg1(), kept_.trace->Peg2());
}

namespace {

// b joins a when a is in no web and b is, else a joins b.
Trace* JoinEither(LayerPeg* a, LayerPeg* b) {
    return a->GetLayerWeb() == nullptr && b->GetLayerWeb() != nullptr ? b->JoinPeg(a)
                                                                      : a->JoinPeg(b);
}

} // namespace

Trace* OpJoinPegs::Do(LayerPeg* a, LayerPeg* b) {
    if (a == nullptr || b == nullptr) {
        return nullptr;
    }
    if (LeavesOutRecordsOwningNothing()) {
        Trace* trace = JoinEither(a, b);
        if (trace != nullptr) {
            NoteUnfiled();
        }
        return trace;
    }
    // Built before the join, so that a join is never made without its record.
    KeptPegPair kept{a, b, {}};
    kept.roots.Take({a, b});
    std::unique_ptr<OpJoinPegs> record(new OpJoinPegs(std::move(kept)));
    Trace* trace = JoinEither(a, b);
    if (trace != nullptr) {
        Save(std::move(record));
    }
    return trace;
}

std::vector<const void*> KeptPegPair::Objects() const {
    std::vector<const void*> objects{a, b};
    roots.AddObjects(objects);
    return objects;
}

void OpJoinPegs::Undo() {
    Trace* trace = kept_.a->TraceConnecting(kept_.b);
    if (trace == nullptr) {
        RecordPointerError();
    }
    OpCutTrace::Do(trace);
    kept_.roots.Restore();
}

void OpJoinPegs::DebugInfo() const {
    Print("Join Trace between", kept_.a, kept_.b);
}

void OpChangeOneTrace::Do(Trace* trace, int32_t width, int32_t spacing) {
    if (trace == nullptr) {
        return;
    }
    File({trace, trace->GetWidth(), trace->GetSpacing()}, [&](KeptTraceSize& kept) {
        kept.trace->SetWidth(width);
        kept.trace->SetSpacing(spacing);
    });
}

void OpChangeOneTrace::Undo() {
    Do(kept_.trace, kept_.width, kept_.spacing);
}

void OpChangeOneTrace::DebugInfo() const {
    Print("Change Trace");
}

// ---- Bends ----

std::vector<const void*> KeptBend::Objects() const {
    std::vector<const void*> objects{peg, goes, stays};
    wiring.AddObjects(objects);
    roots.AddObjects(objects);
    return objects;
}

void OpExtractPeg::Do(LayerPeg* peg, Design& design, Trace* keep) {
    if (peg == nullptr) {
        return;
    }
    // Extracting anything but a bend of two traces would tear the web apart.
    if (peg->TraceCount() != 2) {
        RecordPointerError();
    }
    Trace* goes = nullptr;
    Trace* stays = nullptr;
    if (keep == nullptr) {
        goes = peg->FirstTrace();
        stays = peg->SecondTrace();
    } else {
        if (keep != peg->FirstTrace() && keep != peg->SecondTrace()) {
            RecordPointerError();
        }
        stays = keep;
        goes = peg->OtherSide(keep);
    }
    KeptBend kept{peg, &design, goes, stays, {}, {}};
    kept.wiring.Take({peg, goes->OtherSide(peg), stays->OtherSide(peg)});
    kept.roots.Take({peg, goes->OtherSide(peg), stays->OtherSide(peg)});
    File(std::move(kept), [](KeptBend& bend) {
        bend.peg->Extract(bend.stays);
        if (bend.peg->IsSelected()) {
            bend.design->DeselectPeg(*bend.peg);
        }
    });
}

OpExtractPeg::~OpExtractPeg() {
    if (owns_) {
        ReleaseReferences();
        delete kept_.goes;
        FreeLoosePeg(kept_.peg, nullptr);
    }
}

void OpExtractPeg::Undo() {
    OpInsertPeg::Do(kept_.peg, *kept_.design, kept_.stays, kept_.goes);
    kept_.wiring.Restore();
    kept_.roots.Restore();
    owns_ = false;
}

void OpExtractPeg::DebugInfo() const {
    Print("Extract peg ", kept_.peg);
}

void OpInsertPeg::Do(LayerPeg* peg, Design& design, Trace* trace, Trace* spare) {
    if (peg == nullptr || trace == nullptr) {
        return;
    }
    KeptBend kept{peg, &design, nullptr, trace, {}, {}};
    kept.wiring.Take({trace->Peg1(), trace->Peg2(), peg});
    kept.roots.Take({trace->Peg1(), trace->Peg2(), peg});
    File(std::move(kept), [spare](KeptBend& bend) {
        bend.stays->InsertPeg(bend.peg, spare);
        if (bend.peg->IsSelected()) {
            bend.design->SelectPeg(*bend.peg);
        }
    });
}

void OpInsertPeg::Undo() {
    OpExtractPeg::Do(kept_.peg, *kept_.design, kept_.stays);
    kept_.wiring.Restore();
    kept_.roots.Restore();
}

void OpInsertPeg::DebugInfo() const {
    Print("Insert peg between", kept_.stays->Peg1(), kept_.stays->Peg2());
}

// ---- Pegs in their layer and design ----

void OpDiscardPeg::Do(LayerPeg* peg, const LayerReference& layer, Design& design) {
    if (peg == nullptr) {
        return;
    }
    PegWeb* headed = HeadedWeb(peg);
    KeptDiscardedPeg kept{
        peg, layer, &design, headed, headed != nullptr, ListPlace::Of(design, headed), nullptr, {}};
    // A loose peg that starts its group is all the group holds.
    SuperWeb* group = peg->GetSignalWeb();
    if (group != nullptr && group->ThePeg() == peg && group->GetSignal() != nullptr &&
        peg->MyPinPeg() == nullptr && peg->Orphan()) {
        kept.group = group;
        const std::list<SuperWeb*>& groups = group->GetSignal()->Webs();
        kept.netGroups.assign(groups.begin(), groups.end());
    }
    File(std::move(kept), [](KeptDiscardedPeg& discarded) {
        discarded.indexed = discarded.layer.UnplantPeg(*discarded.peg);
        discarded.design->RemovePegWeb(discarded.headed);
        if (discarded.peg->IsSelected()) {
            discarded.design->DeselectPeg(*discarded.peg);
        }
        if (discarded.group != nullptr) {
            discarded.group->GetSignal()->RemoveWeb(*discarded.group);
        }
    });
}

OpDiscardPeg::~OpDiscardPeg() {
    if (owns_) {
        ReleaseReferences();
        if (kept_.group != nullptr) {
            kept_.group->Forget();
            delete kept_.group;
        }
        FreeLoosePeg(kept_.peg, kept_.headed);
    }
}

void OpDiscardPeg::Undo() {
    // The peg would be restored pointing at a freed path.
    if (kept_.headedAtDo && kept_.headed == nullptr) {
        RecordPointerError();
    }
    OpRestorePeg::Restore(kept_);
    owns_ = false;
}

void OpDiscardPeg::DebugInfo() const {
    Print("DiscardPeg ", kept_.peg);
}

void OpRestorePeg::Do(LayerPeg* peg, const LayerReference& layer, Design& design) {
    Restore({peg, layer, &design, nullptr, false, ListPlace{}, nullptr, {}});
}

void OpRestorePeg::Restore(const KeptDiscardedPeg& discarded) {
    KeptDiscardedPeg kept{discarded.peg, discarded.layer, discarded.design, nullptr,
                          false,         discarded.place, nullptr,          {}};
    SuperWeb* group = discarded.group;
    const std::vector<SuperWeb*>& netGroups = discarded.netGroups;
    const PegPlace indexed = discarded.indexed;
    File(std::move(kept), [group, &netGroups, indexed](KeptDiscardedPeg& restored) {
        if (group != nullptr) {
            Signal* net = group->GetSignal();
            net->AddWeb(*group);
            net->Reorder({net->Pins().begin(), net->Pins().end()}, netGroups);
        }
        if (PegWeb* headed = HeadedWeb(restored.peg)) {
            restored.place.Restore(*restored.design, *headed);
        }
        if (restored.peg->IsSelected()) {
            restored.design->SelectPeg(*restored.peg);
        }
        restored.layer.PlantPeg(*restored.peg, indexed);
    });
}

void OpRestorePeg::Undo() {
    OpDiscardPeg::Do(kept_.peg, kept_.layer, *kept_.design);
}

void OpRestorePeg::DebugInfo() const {
    Print("Restore Peg ", kept_.peg);
}

namespace {

// The peg's traces that stand planted (or not), in slot order.
std::vector<Trace*> TracesPlanted(const LayerPeg& peg, bool planted) {
    std::vector<Trace*> traces;
    for (int slot = 0; slot < 3; ++slot) {
        Trace* trace = peg.TraceN(slot);
        if (trace != nullptr && trace->Planted() == planted &&
            std::find(traces.begin(), traces.end(), trace) == traces.end()) {
            traces.push_back(trace);
        }
    }
    return traces;
}

} // namespace

void OpPlantPeg::Do(LayerPeg* peg, const LayerReference& layer) {
    File(
        {peg, nullptr, layer, peg != nullptr ? TracesPlanted(*peg, false) : std::vector<Trace*>{}});
}

void OpPlantPeg::Change(KeptPlanting& kept) {
    kept.layer.PlantPeg(*kept.peg, kept.place);
    for (Trace* trace : kept.traces) {
        kept.layer.PlantTrace(*trace);
    }
}

void OpPlantPeg::DebugInfo() const {
    Print("Plant Peg ", kept_.peg);
}

void OpUnplantPeg::Do(LayerPeg* peg) {
    if (peg == nullptr) {
        return;
    }
    File({peg, nullptr, peg->MyLayerReference(), TracesPlanted(*peg, true)});
}

void OpUnplantPeg::Change(KeptPlanting& kept) {
    kept.place = kept.layer.UnplantPeg(*kept.peg);
    for (Trace* trace : kept.traces) {
        kept.layer.UnplantTrace(*trace);
    }
}

void OpUnplantPeg::DebugInfo() const {
    Print("Unplant Peg ", kept_.peg);
}

void OpPlantTrace::Change(KeptPlanting& kept) {
    kept.layer.PlantTrace(*kept.trace);
}

void OpPlantTrace::DebugInfo() const {
    Print("Plant Trace", kept_.trace->Peg1(), kept_.trace->Peg2());
}

void OpUnplantTrace::Do(Trace* trace) {
    File({nullptr, trace, trace != nullptr ? trace->MyLayerReference() : LayerReference()});
}

void OpUnplantTrace::Change(KeptPlanting& kept) {
    kept.layer.UnplantTrace(*kept.trace);
}

void OpUnplantTrace::DebugInfo() const {
    Print("Unplant Trace", kept_.trace->Peg1(), kept_.trace->Peg2());
}

void OpMovePeg::Do(LayerPeg* peg, const Peg& position) {
    if (peg == nullptr) {
        return;
    }
    File({peg, peg->Pos()}, [&](KeptPegPosition& kept) { kept.peg->SetPosition(position); });
}

void OpMovePeg::Undo() {
    Do(kept_.peg, kept_.position);
}

void OpMovePeg::DebugInfo() const {
    Print("Move Peg ", kept_.peg);
}

PadShapes PadShapes::Of(LayerPeg& peg) {
    PinPeg* pad = peg.MyPinPeg();
    if (pad == nullptr) {
        return {};
    }
    return {pad, pad->IsolatedPadType(), pad->ConnectedPadType(), pad->SurroundKey()};
}

void PadShapes::Restore() const {
    if (pad == nullptr) {
        return;
    }
    pad->SetIsolatedPadType(isolated);
    pad->SetConnectedPadType(connected);
    if (pad->SurroundKey() != surroundKey) {
        pad->SetSurround(surroundKey);
    }
}

void OpRotateLayerPeg::Do(LayerPeg* peg, const Peg& centre, double angleDegrees) {
    if (peg == nullptr) {
        return;
    }
    File({peg, centre, angleDegrees, peg->Pos(), PadShapes::Of(*peg)}, [](KeptPegTurn& kept) {
        kept.peg->Rotate(kept.centre, kept.angleDegrees, Sine(kept.angleDegrees),
                         Cosine(kept.angleDegrees));
    });
}

void OpRotateLayerPeg::Undo() {
    // Turning back files the record that redoes the turn, holding the exact turned position; the
    // pad turns back with the peg, and the peg lands where it was, whatever the rounding did.
    Do(kept_.peg, kept_.centre, -kept_.angleDegrees);
    kept_.peg->SetPosition(kept_.before);
    kept_.shapes.Restore();
}

void OpRotateLayerPeg::DebugInfo() const {
    Print("RotateLayerPeg");
}

// ---- Paths ----

NamedPath::NamedPath(PegWeb* path)
    : web_(path), through_(path != nullptr ? path->FirstPeg() : nullptr) {}

PegWeb* NamedPath::Get() const {
    if (web_ != nullptr) {
        return web_;
    }
    return through_ != nullptr ? through_->GetLayerWeb() : nullptr;
}

void OpPlantPegWeb::Change(KeptPath& kept) {
    kept.path->Plant();
}

void OpPlantPegWeb::DebugInfo() const {
    Print("Plant PegWeb ", kept_.path.Get());
}

void OpUnplantPegWeb::Change(KeptPath& kept) {
    kept.path->Unplant();
}

void OpUnplantPegWeb::DebugInfo() const {
    Print("Unplant PegWeb ", kept_.path.Get());
}

void OpSetRoot::Do(LayerPeg* peg) {
    PegWeb* web = peg != nullptr ? peg->GetLayerWeb() : nullptr;
    File({peg, web != nullptr ? web->FirstPeg() : nullptr},
         [](KeptRoot& kept) { kept.peg->GetLayerWeb()->SetPeg(kept.peg); });
}

void OpSetRoot::Undo() {
    if (kept_.root->GetLayerWeb() == nullptr ||
        kept_.root->GetLayerWeb() != kept_.peg->GetLayerWeb()) {
        RecordPointerError();
    }
    Do(kept_.root);
}

void OpSetRoot::DebugInfo() const {
    Print("Set Root ", kept_.peg);
}

void OpMoveWebBy::Do(PegWeb* path, const Peg& offset) {
    File({path, offset}, [](KeptPathOffset& kept) { kept.path->MoveBy(kept.offset); });
}

void OpMoveWebBy::Undo() {
    if (kept_.path == nullptr) {
        RecordPointerError();
    }
    Do(kept_.path, Negated(kept_.offset));
}

void OpMoveWebBy::DebugInfo() const {
    Print("Move Web ", kept_.path.Get());
}

std::vector<const void*> KeptPathTurn::Objects() const {
    std::vector<const void*> objects{path.Through()};
    for (const auto& [peg, position] : before) {
        objects.push_back(peg);
    }
    return objects;
}

void OpRotatePegWeb::Do(PegWeb* path, const Peg& centre, double angleDegrees) {
    if (path == nullptr) {
        return;
    }
    OpGatherPositions gather;
    path->ForAllPegs(gather);
    std::vector<PadShapes> shapes;
    for (const auto& [peg, position] : gather.positions) {
        if (const PadShapes pad = PadShapes::Of(*peg); pad.pad != nullptr) {
            shapes.push_back(pad);
        }
    }
    File({path, centre, angleDegrees, std::move(gather.positions), std::move(shapes)},
         [](KeptPathTurn& kept) { kept.path->Rotate(kept.centre, kept.angleDegrees); });
}

void OpRotatePegWeb::Undo() {
    if (kept_.path == nullptr) {
        RecordPointerError();
    }
    // As OpRotateLayerPeg: turn back (pads included), then every peg lands where it was.
    Do(kept_.path, kept_.centre, -kept_.angleDegrees);
    for (const auto& [peg, position] : kept_.before) {
        peg->SetPosition(position);
    }
    for (const PadShapes& pad : kept_.shapes) {
        pad.Restore();
    }
}

void OpRotatePegWeb::DebugInfo() const {
    Print("RotatePegWeb");
}

PegWeb* KeptDesignPath::Path() const {
    if (path != nullptr) {
        return path;
    }
    return root != nullptr ? root->GetLayerWeb() : nullptr;
}

namespace {

// The record of a path made with the path and its root.
KeptDesignPath KeptPathOf(PegWeb* path, Design& design) {
    return {path, &design, path != nullptr ? path->FirstPeg() : nullptr, ListPlace{}};
}

} // namespace

void OpDiscardPegWeb::Do(PegWeb* path, Design& design) {
    File(KeptPathOf(path, design));
}

void OpDiscardPegWeb::Change(KeptDesignPath& kept) {
    kept.path = kept.Path();
    kept.place = ListPlace::Of(*kept.design, kept.path);
    kept.design->RemovePegWeb(kept.path);
    PegWeb::ForgetChangedWeb(kept.path);
}

OpDiscardPegWeb::~OpDiscardPegWeb() {
    // A path back in a layer belongs to the model again. Its pegs are not followed: they may have
    // been freed already by the records that discarded them.
    PegWeb* path = kept_.path;
    if (owns_ && path != nullptr && !path->Installed()) {
        path->SetPeg(nullptr);
        delete path;
    }
}

void OpDiscardPegWeb::DebugInfo() const {
    Print("Discard pegWeb");
}

void OpRestorePegWeb::Do(PegWeb* path, Design& design) {
    File(KeptPathOf(path, design));
}

void OpRestorePegWeb::Change(KeptDesignPath& kept) {
    kept.path = kept.Path();
    kept.place.Restore(*kept.design, *kept.path);
}

void OpRestorePegWeb::DebugInfo() const {
    Print("Restore peg web");
}

namespace {

// The path the change acts on at the end (0: first, 1: second) of the trace: the first time the
// path that end heads, unless it is the one to pass over; afterwards the path of the same end as
// before, if any. Notes whether there is one.
PegWeb* EndPath(KeptNewTracePaths& kept, std::size_t end) {
    LayerPeg* peg = end == 0 ? kept.trace->Peg1() : kept.trace->Peg2();
    PegWeb* path = nullptr;
    if (!kept.chosen) {
        path = peg != nullptr ? HeadedWeb(peg) : nullptr;
        path = path != kept.passOver ? path : nullptr;
    } else if (kept.acted[end] && peg != nullptr) {
        path = peg->GetLayerWeb();
    }
    kept.acted[end] = path != nullptr;
    return path;
}

} // namespace

void OpRestoreNewTracePegWeb::Change(KeptNewTracePaths& kept) {
    for (std::size_t end = 0; end < 2; ++end) {
        if (PegWeb* path = EndPath(kept, end)) {
            // A path on its layer already (the piece a cut split off) stays there when this is
            // undone: the change only made sure of it.
            kept.onlyUnlist[end] = path->Installed();
            kept.design->AddPegWeb(path);
        }
    }
    kept.chosen = true;
}

void OpRestoreNewTracePegWeb::DebugInfo() const {
    Print("Restore new trace peg web");
}

void OpDiscardNewTracePegWeb::Change(KeptNewTracePaths& kept) {
    for (std::size_t end = 0; end < 2; ++end) {
        if (PegWeb* path = EndPath(kept, end)) {
            if (kept.onlyUnlist[end]) {
                kept.design->UnlistPegWeb(path);
            } else {
                kept.design->RemovePegWeb(path);
            }
        }
        kept.onlyUnlist[end] = false;
    }
    kept.chosen = true;
}

void OpDiscardNewTracePegWeb::DebugInfo() const {
    Print("Discard new trace pegWeb");
}

// ---- Ties ----

void OpAttachSupport::Change(KeptTie& kept) {
    if (kept.detached) {
        kept.tie->AttachBefore(kept.next);
    } else {
        kept.tie->Attach();
    }
}

void OpAttachSupport::DebugInfo() const {
    Print("Attach Support");
}

void OpDetachSupport::Change(KeptTie& kept) {
    kept.next = kept.tie->Next();
    kept.detached = true;
    kept.tie->Detach();
}

OpDetachSupport::~OpDetachSupport() {
    if (owns_) {
        ReleaseReferences();
        delete kept_.tie;
    }
}

void OpDetachSupport::DebugInfo() const {
    Print("Detach Support");
}

void OpTransferSupport::Do(Supporter* tie, LayerPeg* newBase) {
    DoBefore(tie, newBase, newBase != nullptr ? newBase->Supports() : nullptr);
}

void OpTransferSupport::DoBefore(Supporter* tie, LayerPeg* newBase, Supporter* next) {
    if (tie == nullptr || newBase == nullptr) {
        return;
    }
    File({tie, tie->Base(), tie->Next()}, [newBase, next](KeptTieBase& kept) {
        kept.tie->Detach();
        kept.tie->ReplaceBase(newBase);
        kept.tie->AttachBefore(next);
    });
}

void OpTransferSupport::Undo() {
    DoBefore(kept_.tie, kept_.base, kept_.next);
}

void OpTransferSupport::DebugInfo() const {
    Print("TransferSupport");
}

void OpSetCorner::Do(Supporter* tie, int32_t corner) {
    if (tie == nullptr) {
        return;
    }
    File({tie, tie->Corner()}, [corner](KeptTieCorner& kept) { kept.tie->SetCorner(corner); });
}

void OpSetCorner::Undo() {
    Do(kept_.tie, kept_.corner);
}

void OpSetCorner::DebugInfo() const {
    Print("SetCorner");
}

// ---- Pegs made during an action ----

LayerPeg* OpNewLayerPeg::Do() {
    auto peg = std::make_unique<LayerPeg>();
    File({peg.get(), nullptr}, [](KeptNewPeg&) {});
    return peg.release();
}

void OpNewLayerPeg::Undo() {
    OpDeleteLayerPeg::Do(kept_.peg);
}

void OpNewLayerPeg::DebugInfo() const {
    Print("New Layer Peg");
}

void OpDeleteLayerPeg::Do(LayerPeg* peg) {
    if (peg == nullptr) {
        return;
    }
    File({peg, HeadedWeb(peg)}, [](KeptNewPeg&) {});
}

OpDeleteLayerPeg::~OpDeleteLayerPeg() {
    if (owns_) {
        ReleaseReferences();
        FreeLoosePeg(kept_.peg, kept_.headed);
    }
}

void OpDeleteLayerPeg::Undo() {
    OpMaintainLayerPeg::Do(kept_.peg);
    owns_ = false;
}

void OpDeleteLayerPeg::DebugInfo() const {
    Print("Delete Layer Peg");
}

void OpMaintainLayerPeg::Do(LayerPeg* peg) {
    File({peg, nullptr}, [](KeptNewPeg&) {});
}

void OpMaintainLayerPeg::Undo() {
    OpDeleteLayerPeg::Do(kept_.peg);
}

void OpMaintainLayerPeg::DebugInfo() const {
    Print("Maintain Layer Peg");
}

// ---- Nets ----

bool KeptNetGroup::Empty() const {
    return net == nullptr || start == nullptr || start->GetSignalWeb() == nullptr;
}

void OpInsertWeb::Do(Signal* net, SuperWeb* group) {
    File({net, group != nullptr ? group->ThePeg() : nullptr});
}

void OpInsertWeb::Change(KeptNetGroup& kept) {
    kept.net->InsertWeb(*kept.start->GetSignalWeb());
}

void OpInsertWeb::DebugInfo() const {
    Print("Op Insert Web");
}

void OpExtractWeb::Do(Signal* net, SuperWeb* group) {
    File({net, group != nullptr ? group->ThePeg() : nullptr});
}

void OpExtractWeb::Change(KeptNetGroup& kept) {
    kept.net->ExtractWeb(*kept.start->GetSignalWeb());
}

void OpExtractWeb::DebugInfo() const {
    Print("Op Extract Web");
}
