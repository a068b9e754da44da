// The edit records of the copper model.
#include "design/CopperRecords.h"

#include "design/Design.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegOperation.h"
#include "geometry/PegWeb.h"
#include "geometry/SuperWeb.h"
#include "geometry/Supporter.h"
#include "geometry/Trace.h"
#include "geometry/TvError.h"
#include "geometry/Utilities.h"
#include "parts/Signal.h"

#include <cassert>
#include <iostream>
#include <memory>

namespace {

// A record's web is gone, or a record meets copper it cannot have made: continuing would touch
// freed memory or corrupt the model.
[[noreturn]] void PointerError() {
    throw TvError("Pointer error");
}

// A record's web pointer is registered with the web, which nulls it when it is deleted.
void Watch(PegWeb** slot) {
    if (*slot != nullptr) {
        (*slot)->Acquire(slot);
    }
}

void Unwatch(PegWeb** slot) {
    if (*slot != nullptr) {
        (*slot)->Release(slot);
        *slot = nullptr;
    }
}

// The web whose root is the peg; null when the peg heads none.
PegWeb* HeadedWeb(const LayerPeg* peg) {
    PegWeb* web = peg->GetLayerWeb();
    return web != nullptr && web->FirstPeg() == peg ? web : nullptr;
}

// Frees a peg that a record took out of the model. The peg may still point at the web it headed,
// which may be dead by now: only the watched `headedSlot` says whether it lives. When it does, and
// it is a freehand path out of the design whose only peg this is, it goes too: the records that
// discard a path's last peg take the path out of the design, and nothing else would free it. A
// pin's pad is never freed here: its pin owns it.
void FreeLoosePeg(LayerPeg* peg, PegWeb** headedSlot) {
    PegWeb* headed = *headedSlot;
    Unwatch(headedSlot);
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

// The slot (0..2) of the peg that holds the trace; -1 when none does.
int SlotOf(const LayerPeg* peg, const Trace* trace) {
    for (int slot = 0; slot < 3; ++slot) {
        if (peg->TraceN(slot) == trace) {
            return slot;
        }
    }
    return -1;
}

// Moves the trace to `slot` of the peg, the trace standing there taking its place.
void PutInSlot(LayerPeg* peg, Trace* trace, int slot) {
    const int now = SlotOf(peg, trace);
    if (slot < 0 || now < 0 || now == slot) {
        return;
    }
    Trace* displaced = peg->TraceN(slot);
    peg->SetTraceN(slot, trace);
    peg->SetTraceN(now, displaced);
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

// ---- OpCutTrace ----

OpCutTrace::OpCutTrace(Trace* trace, const LayerReference& layer, PegWeb* path)
    : trace_(trace), layer_(layer), path_(path), slot1_(SlotOf(trace->Peg1(), trace)),
      slot2_(SlotOf(trace->Peg2(), trace)) {
    Refer(trace_);
    Watch(&path_);
}

OpCutTrace::~OpCutTrace() {
    Unwatch(&path_);
    if (owns_) {
        ReleaseReferences();
        delete trace_;
    }
}

OpCutTrace* OpCutTrace::Do(Trace* trace) {
    if (trace == nullptr) {
        return nullptr;
    }
    auto* record = new OpCutTrace(trace, trace->MyLayerReference(), trace->Peg1()->GetLayerWeb());
    Save(record);
    trace->Cut();
    record->owns_ = true;
    return record;
}

void OpCutTrace::Undo() {
    OpRejoin::Do(trace_, layer_, path_);
    PutInSlot(trace_->Peg1(), trace_, slot1_);
    PutInSlot(trace_->Peg2(), trace_, slot2_);
    owns_ = false;
}

void OpCutTrace::DebugInfo() const {
    Print("Cut Trace between", Peg1(), Peg2());
}

LayerPeg* OpCutTrace::Peg1() const {
    return trace_->Peg1();
}

LayerPeg* OpCutTrace::Peg2() const {
    return trace_->Peg2();
}

// ---- OpRejoin ----

OpRejoin::OpRejoin(Trace* trace) : trace_(trace) {
    Refer(trace_);
}

void OpRejoin::Do(Trace* trace, const LayerReference& layer, PegWeb* path) {
    if (trace == nullptr) {
        return;
    }
    Save(new OpRejoin(trace));
    trace->Rejoin(layer, path);
}

void OpRejoin::Undo() {
    OpCutTrace::Do(trace_);
}

void OpRejoin::DebugInfo() const {
    Print("Join Trace between", trace_->Peg1(), trace_->Peg2());
}

// ---- OpJoinPegs ----

OpJoinPegs::OpJoinPegs(LayerPeg* a, LayerPeg* b) : a_(a), b_(b) {
    Refer(a_);
    Refer(b_);
}

Trace* OpJoinPegs::Do(LayerPeg* a, LayerPeg* b) {
    if (a == nullptr || b == nullptr) {
        return nullptr;
    }
    // Built before the join, so that a join is never made without its record.
    std::unique_ptr<OpJoinPegs> record(new OpJoinPegs(a, b));
    Trace* trace =
        a->GetLayerWeb() == nullptr && b->GetLayerWeb() != nullptr ? b->JoinPeg(a) : a->JoinPeg(b);
    if (trace != nullptr) {
        Save(record.release());
    }
    return trace;
}

void OpJoinPegs::Undo() {
    Trace* trace = a_->TraceConnecting(b_);
    if (trace == nullptr) {
        PointerError();
    }
    OpCutTrace::Do(trace);
}

void OpJoinPegs::DebugInfo() const {
    Print("Join Trace between", a_, b_);
}

// ---- OpChangeOneTrace ----

OpChangeOneTrace::OpChangeOneTrace(Trace* trace, int32_t oldWidth, int32_t oldSpacing)
    : trace_(trace), oldWidth_(oldWidth), oldSpacing_(oldSpacing) {
    Refer(trace_);
}

void OpChangeOneTrace::Do(Trace* trace, int32_t width, int32_t spacing) {
    if (trace == nullptr) {
        return;
    }
    Save(new OpChangeOneTrace(trace, trace->GetWidth(), trace->GetSpacing()));
    trace->SetWidth(width);
    trace->SetSpacing(spacing);
}

void OpChangeOneTrace::Undo() {
    Do(trace_, oldWidth_, oldSpacing_);
}

void OpChangeOneTrace::DebugInfo() const {
    Print("Change Trace");
}

// ---- OpExtractPeg ----

OpExtractPeg::OpExtractPeg(LayerPeg* peg, Design& design, Trace* goes, Trace* stays)
    : peg_(peg), design_(&design), goes_(goes), stays_(stays) {
    Refer(peg_);
    Refer(goes_);
    Refer(stays_);
}

OpExtractPeg::~OpExtractPeg() {
    if (owns_) {
        ReleaseReferences();
        delete goes_;
        PegWeb* noWeb = nullptr;
        FreeLoosePeg(peg_, &noWeb);
    }
}

void OpExtractPeg::Do(LayerPeg* peg, Design& design, Trace* keep) {
    if (peg == nullptr) {
        return;
    }
    // Extracting anything but a bend of two traces would tear the web apart.
    if (peg->TraceCount() != 2) {
        PointerError();
    }
    Trace* goes = nullptr;
    Trace* stays = nullptr;
    if (keep == nullptr) {
        goes = peg->FirstTrace();
        stays = peg->SecondTrace();
    } else {
        if (keep != peg->FirstTrace() && keep != peg->SecondTrace()) {
            PointerError();
        }
        stays = keep;
        goes = peg->OtherSide(keep);
    }
    auto* record = new OpExtractPeg(peg, design, goes, stays);
    Save(record);
    peg->Extract(stays);
    if (peg->IsSelected()) {
        design.DeselectPeg(*peg);
    }
    record->owns_ = true;
}

void OpExtractPeg::Undo() {
    OpInsertPeg::Do(peg_, *design_, stays_, goes_);
    owns_ = false;
}

void OpExtractPeg::DebugInfo() const {
    Print("Extract peg ", peg_);
}

// ---- OpInsertPeg ----

OpInsertPeg::OpInsertPeg(LayerPeg* peg, Design& design, Trace* trace)
    : peg_(peg), design_(&design), trace_(trace) {
    Refer(peg_);
    Refer(trace_);
}

void OpInsertPeg::Do(LayerPeg* peg, Design& design, Trace* trace, Trace* spare) {
    if (peg == nullptr || trace == nullptr) {
        return;
    }
    Save(new OpInsertPeg(peg, design, trace));
    trace->InsertPeg(peg, spare);
    if (peg->IsSelected()) {
        design.SelectPeg(*peg);
    }
}

void OpInsertPeg::Undo() {
    OpExtractPeg::Do(peg_, *design_, trace_);
}

void OpInsertPeg::DebugInfo() const {
    Print("Insert peg between", trace_->Peg1(), trace_->Peg2());
}

// ---- OpDiscardPeg ----

OpDiscardPeg::OpDiscardPeg(LayerPeg* peg, const LayerReference& layer, Design& design,
                           PegWeb* headed)
    : peg_(peg), layer_(layer), design_(&design), headed_(headed), headedAtDo_(headed != nullptr) {
    Refer(peg_);
    Watch(&headed_);
}

OpDiscardPeg::~OpDiscardPeg() {
    if (owns_) {
        ReleaseReferences();
        FreeLoosePeg(peg_, &headed_);
    } else {
        Unwatch(&headed_);
    }
}

void OpDiscardPeg::Do(LayerPeg* peg, const LayerReference& layer, Design& design) {
    if (peg == nullptr) {
        return;
    }
    PegWeb* headed = HeadedWeb(peg);
    auto* record = new OpDiscardPeg(peg, layer, design, headed);
    Save(record);
    layer.UnplantPeg(*peg);
    if (headed != nullptr) {
        design.RemovePegWeb(headed);
    }
    if (peg->IsSelected()) {
        design.DeselectPeg(*peg);
    }
    record->owns_ = true;
}

void OpDiscardPeg::Undo() {
    // The peg would be restored pointing at a freed path.
    if (headedAtDo_ && headed_ == nullptr) {
        PointerError();
    }
    OpRestorePeg::Do(peg_, layer_, *design_);
    owns_ = false;
}

void OpDiscardPeg::DebugInfo() const {
    Print("DiscardPeg ", peg_);
}

// ---- OpRestorePeg ----

OpRestorePeg::OpRestorePeg(LayerPeg* peg, const LayerReference& layer, Design& design)
    : peg_(peg), layer_(layer), design_(&design) {
    Refer(peg_);
}

void OpRestorePeg::Do(LayerPeg* peg, const LayerReference& layer, Design& design) {
    if (peg == nullptr) {
        return;
    }
    Save(new OpRestorePeg(peg, layer, design));
    if (PegWeb* headed = HeadedWeb(peg)) {
        design.AddPegWeb(headed);
    }
    if (peg->IsSelected()) {
        design.SelectPeg(*peg);
    }
    layer.PlantPeg(*peg);
}

void OpRestorePeg::Undo() {
    OpDiscardPeg::Do(peg_, layer_, *design_);
}

void OpRestorePeg::DebugInfo() const {
    Print("Restore Peg ", peg_);
}

// ---- OpPlantPeg, OpUnplantPeg ----

namespace {

void PlantWithTraces(LayerPeg& peg, const LayerReference& layer) {
    layer.PlantPeg(peg);
    for (int slot = 0; slot < 3; ++slot) {
        if (Trace* trace = peg.TraceN(slot)) {
            layer.PlantTrace(*trace);
        }
    }
}

void UnplantWithTraces(LayerPeg& peg, const LayerReference& layer) {
    layer.UnplantPeg(peg);
    for (int slot = 0; slot < 3; ++slot) {
        if (Trace* trace = peg.TraceN(slot)) {
            layer.UnplantTrace(*trace);
        }
    }
}

} // namespace

OpPlantPeg::OpPlantPeg(LayerPeg* peg) : peg_(peg) {
    Refer(peg_);
}

void OpPlantPeg::Do(LayerPeg* peg, const LayerReference& layer) {
    if (peg == nullptr) {
        return;
    }
    Save(new OpPlantPeg(peg));
    PlantWithTraces(*peg, layer);
}

void OpPlantPeg::Undo() {
    OpUnplantPeg::Do(peg_);
}

void OpPlantPeg::DebugInfo() const {
    Print("Plant Peg ", peg_);
}

OpUnplantPeg::OpUnplantPeg(LayerPeg* peg, const LayerReference& layer) : peg_(peg), layer_(layer) {
    Refer(peg_);
}

void OpUnplantPeg::Do(LayerPeg* peg) {
    if (peg == nullptr) {
        return;
    }
    const LayerReference layer = peg->MyLayerReference();
    Save(new OpUnplantPeg(peg, layer));
    UnplantWithTraces(*peg, layer);
}

void OpUnplantPeg::Undo() {
    OpPlantPeg::Do(peg_, layer_);
}

void OpUnplantPeg::DebugInfo() const {
    Print("Unplant Peg ", peg_);
}

// ---- OpPlantTrace, OpUnplantTrace ----

OpPlantTrace::OpPlantTrace(Trace* trace) : trace_(trace) {
    Refer(trace_);
}

void OpPlantTrace::Do(Trace* trace, const LayerReference& layer) {
    if (trace == nullptr) {
        return;
    }
    Save(new OpPlantTrace(trace));
    layer.PlantTrace(*trace);
}

void OpPlantTrace::Undo() {
    OpUnplantTrace::Do(trace_);
}

void OpPlantTrace::DebugInfo() const {
    Print("Plant Trace", trace_->Peg1(), trace_->Peg2());
}

OpUnplantTrace::OpUnplantTrace(Trace* trace, const LayerReference& layer)
    : trace_(trace), layer_(layer) {
    Refer(trace_);
}

void OpUnplantTrace::Do(Trace* trace) {
    if (trace == nullptr) {
        return;
    }
    const LayerReference layer = trace->MyLayerReference();
    Save(new OpUnplantTrace(trace, layer));
    layer.UnplantTrace(*trace);
}

void OpUnplantTrace::Undo() {
    OpPlantTrace::Do(trace_, layer_);
}

void OpUnplantTrace::DebugInfo() const {
    Print("Unplant Trace", trace_->Peg1(), trace_->Peg2());
}

// ---- OpMovePeg, OpRotateLayerPeg ----

OpMovePeg::OpMovePeg(const Peg& oldPosition, LayerPeg* peg) : oldPosition_(oldPosition), peg_(peg) {
    Refer(peg_);
}

void OpMovePeg::Do(LayerPeg* peg, const Peg& position) {
    if (peg == nullptr) {
        return;
    }
    Save(new OpMovePeg(peg->Pos(), peg));
    peg->SetPosition(position);
}

void OpMovePeg::Undo() {
    Do(peg_, oldPosition_);
}

void OpMovePeg::DebugInfo() const {
    Print("Move Peg ", peg_);
}

OpRotateLayerPeg::OpRotateLayerPeg(LayerPeg* peg, const Peg& centre, double angleDegrees)
    : peg_(peg), centre_(centre), angleDegrees_(angleDegrees), before_(peg->Pos()) {
    Refer(peg_);
}

void OpRotateLayerPeg::Do(LayerPeg* peg, const Peg& centre, double angleDegrees) {
    if (peg == nullptr) {
        return;
    }
    Save(new OpRotateLayerPeg(peg, centre, angleDegrees));
    peg->Rotate(centre, angleDegrees, Sine(angleDegrees), Cosine(angleDegrees));
}

void OpRotateLayerPeg::Undo() {
    // Turning back files the record that redoes the turn, holding the exact turned position; the
    // pad turns back with the peg, and the peg lands where it was, whatever the rounding did.
    Do(peg_, centre_, -angleDegrees_);
    peg_->SetPosition(before_);
}

void OpRotateLayerPeg::DebugInfo() const {
    Print("RotateLayerPeg");
}

// ---- Path records ----

OpPlantPegWeb::OpPlantPegWeb(PegWeb* path) : path_(path) {
    Watch(&path_);
}

OpPlantPegWeb::~OpPlantPegWeb() {
    Unwatch(&path_);
}

void OpPlantPegWeb::Do(PegWeb* path) {
    if (path == nullptr) {
        return;
    }
    Save(new OpPlantPegWeb(path));
    path->Plant();
}

void OpPlantPegWeb::Undo() {
    if (path_ == nullptr) {
        PointerError();
    }
    OpUnplantPegWeb::Do(path_);
}

void OpPlantPegWeb::DebugInfo() const {
    Print("Plant PegWeb ", path_);
}

OpUnplantPegWeb::OpUnplantPegWeb(PegWeb* path) : path_(path) {
    Watch(&path_);
}

OpUnplantPegWeb::~OpUnplantPegWeb() {
    Unwatch(&path_);
}

void OpUnplantPegWeb::Do(PegWeb* path) {
    if (path == nullptr) {
        return;
    }
    Save(new OpUnplantPegWeb(path));
    path->Unplant();
}

void OpUnplantPegWeb::Undo() {
    if (path_ == nullptr) {
        PointerError();
    }
    OpPlantPegWeb::Do(path_);
}

void OpUnplantPegWeb::DebugInfo() const {
    Print("Unplant PegWeb ", path_);
}

OpMoveWebBy::OpMoveWebBy(PegWeb* path, const Peg& offset) : path_(path), offset_(offset) {
    Watch(&path_);
}

OpMoveWebBy::~OpMoveWebBy() {
    Unwatch(&path_);
}

void OpMoveWebBy::Do(PegWeb* path, const Peg& offset) {
    if (path == nullptr) {
        return;
    }
    Save(new OpMoveWebBy(path, offset));
    path->MoveBy(offset);
}

void OpMoveWebBy::Undo() {
    if (path_ == nullptr) {
        PointerError();
    }
    Do(path_, Negated(offset_));
}

void OpMoveWebBy::DebugInfo() const {
    Print("Move Web ", path_);
}

OpRotatePegWeb::OpRotatePegWeb(PegWeb* path, const Peg& centre, double angleDegrees,
                               std::vector<std::pair<LayerPeg*, Peg>> before)
    : path_(path), centre_(centre), angleDegrees_(angleDegrees), before_(std::move(before)) {
    for (const auto& [peg, position] : before_) {
        Refer(peg);
    }
    Watch(&path_);
}

OpRotatePegWeb::~OpRotatePegWeb() {
    Unwatch(&path_);
}

void OpRotatePegWeb::Do(PegWeb* path, const Peg& centre, double angleDegrees) {
    if (path == nullptr) {
        return;
    }
    OpGatherPositions gather;
    path->ForAllPegs(gather);
    Save(new OpRotatePegWeb(path, centre, angleDegrees, std::move(gather.positions)));
    path->Rotate(centre, angleDegrees);
}

void OpRotatePegWeb::Undo() {
    if (path_ == nullptr) {
        PointerError();
    }
    // As OpRotateLayerPeg: turn back (pads included), then every peg lands where it was.
    Do(path_, centre_, -angleDegrees_);
    for (const auto& [peg, position] : before_) {
        peg->SetPosition(position);
    }
}

void OpRotatePegWeb::DebugInfo() const {
    Print("RotatePegWeb");
}

OpDiscardPegWeb::OpDiscardPegWeb(PegWeb* path, Design& design) : path_(path), design_(&design) {
    Watch(&path_);
}

OpDiscardPegWeb::~OpDiscardPegWeb() {
    PegWeb* path = path_;
    Unwatch(&path_);
    // A path back in a layer belongs to the model again. Its pegs are not followed: they may have
    // been freed already by the records that discarded them.
    if (owns_ && path != nullptr && !path->Installed()) {
        path->SetPeg(nullptr);
        delete path;
    }
}

void OpDiscardPegWeb::Do(PegWeb* path, Design& design) {
    if (path == nullptr) {
        return;
    }
    auto* record = new OpDiscardPegWeb(path, design);
    Save(record);
    design.RemovePegWeb(path);
    PegWeb::ForgetChangedWeb(path);
    record->owns_ = true;
}

void OpDiscardPegWeb::Undo() {
    if (path_ == nullptr) {
        PointerError();
    }
    OpRestorePegWeb::Do(path_, *design_);
    owns_ = false;
}

void OpDiscardPegWeb::DebugInfo() const {
    Print("Discard pegWeb");
}

OpRestorePegWeb::OpRestorePegWeb(PegWeb* path, Design& design) : path_(path), design_(&design) {
    Watch(&path_);
}

OpRestorePegWeb::~OpRestorePegWeb() {
    Unwatch(&path_);
}

void OpRestorePegWeb::Do(PegWeb* path, Design& design) {
    if (path == nullptr) {
        return;
    }
    Save(new OpRestorePegWeb(path, design));
    design.AddPegWeb(path);
}

void OpRestorePegWeb::Undo() {
    if (path_ == nullptr) {
        PointerError();
    }
    OpDiscardPegWeb::Do(path_, *design_);
}

void OpRestorePegWeb::DebugInfo() const {
    Print("Restore peg web");
}

// ---- The paths of a new trace's ends ----

namespace {

// The paths that the ends of `trace` head, first end then second, other than `passOver`.
std::vector<PegWeb*> EndPaths(const Trace& trace, const PegWeb* passOver) {
    std::vector<PegWeb*> paths;
    for (const LayerPeg* end : {trace.Peg1(), trace.Peg2()}) {
        PegWeb* headed = end != nullptr ? HeadedWeb(end) : nullptr;
        if (headed != nullptr && headed != passOver) {
            paths.push_back(headed);
        }
    }
    return paths;
}

} // namespace

OpRestoreNewTracePegWeb::OpRestoreNewTracePegWeb(PegWeb* passOver, Design& design, Trace* trace)
    : passOver_(passOver), design_(&design), trace_(trace) {
    Refer(trace_);
    Watch(&passOver_);
}

OpRestoreNewTracePegWeb::~OpRestoreNewTracePegWeb() {
    Unwatch(&passOver_);
}

void OpRestoreNewTracePegWeb::Do(Trace* trace, Design& design, PegWeb* passOver) {
    if (trace == nullptr) {
        return;
    }
    Save(new OpRestoreNewTracePegWeb(passOver, design, trace));
    for (PegWeb* path : EndPaths(*trace, passOver)) {
        design.AddPegWeb(path);
    }
}

// A path to pass over that was deleted meanwhile is no end's path any more: passing over none is
// the same.
void OpRestoreNewTracePegWeb::Undo() {
    OpDiscardNewTracePegWeb::Do(trace_, *design_, passOver_);
}

void OpRestoreNewTracePegWeb::DebugInfo() const {
    Print("Restore new trace peg web");
}

OpDiscardNewTracePegWeb::OpDiscardNewTracePegWeb(PegWeb* passOver, Design& design, Trace* trace)
    : passOver_(passOver), design_(&design), trace_(trace) {
    Refer(trace_);
    Watch(&passOver_);
}

OpDiscardNewTracePegWeb::~OpDiscardNewTracePegWeb() {
    Unwatch(&passOver_);
}

void OpDiscardNewTracePegWeb::Do(Trace* trace, Design& design, PegWeb* passOver) {
    if (trace == nullptr) {
        return;
    }
    Save(new OpDiscardNewTracePegWeb(passOver, design, trace));
    for (PegWeb* path : EndPaths(*trace, passOver)) {
        design.RemovePegWeb(path);
    }
}

void OpDiscardNewTracePegWeb::Undo() {
    OpRestoreNewTracePegWeb::Do(trace_, *design_, passOver_);
}

void OpDiscardNewTracePegWeb::DebugInfo() const {
    Print("Discard new trace pegWeb");
}

// ---- Ties ----

OpAttachSupport::OpAttachSupport(Supporter* tie) : tie_(tie) {
    Refer(tie_);
}

void OpAttachSupport::Do(Supporter* tie) {
    if (tie == nullptr) {
        return;
    }
    Save(new OpAttachSupport(tie));
    tie->Attach();
}

void OpAttachSupport::Undo() {
    OpDetachSupport::Do(tie_);
}

void OpAttachSupport::DebugInfo() const {
    Print("Attach Support");
}

OpDetachSupport::OpDetachSupport(Supporter* tie) : tie_(tie) {
    Refer(tie_);
}

OpDetachSupport::~OpDetachSupport() {
    if (owns_) {
        ReleaseReferences();
        delete tie_;
    }
}

void OpDetachSupport::Do(Supporter* tie) {
    if (tie == nullptr) {
        return;
    }
    auto* record = new OpDetachSupport(tie);
    Save(record);
    tie->Detach();
    record->owns_ = true;
}

void OpDetachSupport::Undo() {
    OpAttachSupport::Do(tie_);
    owns_ = false;
}

void OpDetachSupport::DebugInfo() const {
    Print("Detach Support");
}

OpTransferSupport::OpTransferSupport(Supporter* tie, LayerPeg* oldBase)
    : tie_(tie), oldBase_(oldBase) {
    Refer(tie_);
    Refer(oldBase_);
}

void OpTransferSupport::Do(Supporter* tie, LayerPeg* newBase) {
    if (tie == nullptr || newBase == nullptr) {
        return;
    }
    Save(new OpTransferSupport(tie, tie->Base()));
    tie->TransferSupport(newBase);
}

void OpTransferSupport::Undo() {
    Do(tie_, oldBase_);
}

void OpTransferSupport::DebugInfo() const {
    Print("TransferSupport");
}

OpSetCorner::OpSetCorner(Supporter* tie, int32_t oldCorner) : tie_(tie), oldCorner_(oldCorner) {
    Refer(tie_);
}

void OpSetCorner::Do(Supporter* tie, int32_t corner) {
    if (tie == nullptr) {
        return;
    }
    Save(new OpSetCorner(tie, tie->Corner()));
    tie->SetCorner(corner);
}

void OpSetCorner::Undo() {
    Do(tie_, oldCorner_);
}

void OpSetCorner::DebugInfo() const {
    Print("SetCorner");
}

// ---- Pegs made during an action ----

OpNewLayerPeg::OpNewLayerPeg(LayerPeg* peg) : peg_(peg) {
    Refer(peg_);
}

LayerPeg* OpNewLayerPeg::Do() {
    auto peg = std::make_unique<LayerPeg>();
    Save(new OpNewLayerPeg(peg.get()));
    return peg.release();
}

void OpNewLayerPeg::Undo() {
    OpDeleteLayerPeg::Do(peg_);
}

void OpNewLayerPeg::DebugInfo() const {
    Print("New Layer Peg");
}

OpDeleteLayerPeg::OpDeleteLayerPeg(LayerPeg* peg, PegWeb* headed) : peg_(peg), headed_(headed) {
    Refer(peg_);
    Watch(&headed_);
}

OpDeleteLayerPeg::~OpDeleteLayerPeg() {
    if (owns_) {
        ReleaseReferences();
        FreeLoosePeg(peg_, &headed_);
    } else {
        Unwatch(&headed_);
    }
}

void OpDeleteLayerPeg::Do(LayerPeg* peg) {
    if (peg == nullptr) {
        return;
    }
    auto* record = new OpDeleteLayerPeg(peg, HeadedWeb(peg));
    Save(record);
    record->owns_ = true;
}

void OpDeleteLayerPeg::Undo() {
    OpMaintainLayerPeg::Do(peg_);
    owns_ = false;
}

void OpDeleteLayerPeg::DebugInfo() const {
    Print("Delete Layer Peg");
}

OpMaintainLayerPeg::OpMaintainLayerPeg(LayerPeg* peg) : peg_(peg) {
    Refer(peg_);
}

void OpMaintainLayerPeg::Do(LayerPeg* peg) {
    if (peg == nullptr) {
        return;
    }
    Save(new OpMaintainLayerPeg(peg));
}

void OpMaintainLayerPeg::Undo() {
    OpDeleteLayerPeg::Do(peg_);
}

void OpMaintainLayerPeg::DebugInfo() const {
    Print("Maintain Layer Peg");
}

// ---- Nets ----

OpInsertWeb::OpInsertWeb(Signal* net, LayerPeg* start) : net_(net), start_(start) {
    Refer(start_);
}

void OpInsertWeb::Do(Signal* net, SuperWeb* group) {
    if (net == nullptr || group == nullptr) {
        return;
    }
    Save(new OpInsertWeb(net, group->ThePeg()));
    net->InsertWeb(*group);
}

void OpInsertWeb::Undo() {
    OpExtractWeb::Do(net_, start_ != nullptr ? start_->GetSignalWeb() : nullptr);
}

void OpInsertWeb::DebugInfo() const {
    Print("Op Insert Web");
}

OpExtractWeb::OpExtractWeb(Signal* net, LayerPeg* start) : net_(net), start_(start) {
    Refer(start_);
}

void OpExtractWeb::Do(Signal* net, SuperWeb* group) {
    if (net == nullptr || group == nullptr) {
        return;
    }
    Save(new OpExtractWeb(net, group->ThePeg()));
    net->ExtractWeb(*group);
}

void OpExtractWeb::Undo() {
    OpInsertWeb::Do(net_, start_ != nullptr ? start_->GetSignalWeb() : nullptr);
}

void OpExtractWeb::DebugInfo() const {
    Print("Op Extract Web");
}
