// The edit records of parts, pins and their pads.
#include "design/PartRecords.h"

#include "design/Design.h"
#include "geometry/ConnectivityOps.h"
#include "geometry/Layer.h"
#include "geometry/LayerPeg.h"
#include "geometry/NameLayer.h"
#include "geometry/PegOperation.h"
#include "geometry/PegWeb.h"
#include "geometry/SuperWeb.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"
#include "view/BoardCanvas.h"

#include <algorithm>
#include <cstddef>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <unordered_set>

// ---- Pin pads ----

KeptPinPeg OpChangePinPeg::Read(PinPeg* pad) {
    // Snapshots everything Do may change: the three pad types, the surround key and the changed
    // flag. Undo compares against this snapshot and writes it back.
    return {pad,
            pad->IsolatedPadType(),
            pad->ConnectedPadType(),
            pad->PlanePadType(),
            pad->SurroundKey(),
            pad->Changed()};
}

// A null isolated or connected type means "leave as is" only when a plane type is given. With no
// plane type, a null is written like any other value. Example: plane null, isolated null, old
// isolated type set, so the pad's isolated type becomes null. The surround key is only looked at
// when a plane type is given.
void OpChangePinPeg::Do(PinPeg* pad, const PadType* isolated, const PadType* connected,
                        const PadType* plane, int surroundKey, bool changed) {
    // A null pad files nothing, so no undo step is left.
    if (pad == nullptr) {
        return;
    }
    // Read before any setter runs, because the record must keep the values being replaced, not the
    // new ones.
    const KeptPinPeg old = Read(pad);
    bool anyChange = false;
    // Skipped when a plane type is given without an isolated type, or when the type is unchanged.
    if ((isolated != nullptr || plane == nullptr) && isolated != old.isolated) {
        pad->SetIsolatedPadType(isolated);
        anyChange = true;
    }
    if ((connected != nullptr || plane == nullptr) && connected != old.connected) {
        pad->SetConnectedPadType(connected);
        anyChange = true;
    }
    // The surround key travels with the plane type. With a null plane, a differing surroundKey is
    // ignored.
    if (plane != nullptr) {
        if (plane != old.plane) {
            pad->SetPlanePadType(plane);
            anyChange = true;
        }
        if (surroundKey != old.surroundKey) {
            pad->SetSurround(surroundKey);
            anyChange = true;
        }
    }
    // A call that changes nothing files no record, so an empty edit leaves no undo step.
    if (!anyChange) {
        return;
    }
    // The change is made already: the record only keeps what it replaced.
    File(old, [](KeptPinPeg&) {});
    // Set only after the record holds the old flag. The flag alone is never compared, so a call
    // differing only in `changed` files nothing and leaves the flag as it was.
    pad->SetChanged(changed);
}

// Not Do with the kept values: Do reads a null plane type as "none given", and would leave the
// plane pad that the change gave a pad which had none.
void OpChangePinPeg::Undo() {
    // The filed record keeps the pad's present values (Read) as its own, so undoing it brings them
    // back. The lambda writes the kept values, all three types unconditionally, a null plane
    // included.
    const KeptPinPeg restored = kept_;
    File(Read(restored.pad), [&restored](KeptPinPeg& replaced) {
        PinPeg* pad = restored.pad;
        pad->SetIsolatedPadType(restored.isolated);
        pad->SetConnectedPadType(restored.connected);
        pad->SetPlanePadType(restored.plane);
        // `replaced` is what Read returned at the start of this undo, so only a key that actually
        // differs is set, as in Do.
        if (restored.surroundKey != replaced.surroundKey) {
            pad->SetSurround(restored.surroundKey);
        }
        pad->SetChanged(restored.changed);
    });
}

void OpChangePinPeg::DebugInfo() const {
    std::cout << "Change PinPeg\n";
}

// ---- Pin pads in and out of their pins ----

void OpDiscardPinPeg::Change(KeptPinPad& kept) {
    // Discarding takes the pad out of everything it is installed in. The paired restore puts it
    // all back through RestoreAll.
    kept.pad->ExtractAll();
}

OpDiscardPinPeg::~OpDiscardPinPeg() {
    // Only a record that owns the pad frees it. Otherwise the pad is still in use, or another
    // record holds it.
    if (!owns_) {
        return;
    }
    // The pad is cut from its pin and webs before it is deleted, so nothing still points at the
    // freed pad.
    ReleaseReferences();
    PinPeg* pad = kept_.pad;
    pad->SetPin(nullptr);
    PegWeb* web = pad->GetLayerWeb();
    // The layer web is deleted only through its first peg. A web whose first peg is another peg is
    // left in place.
    if (web != nullptr && web->FirstPeg() == pad) {
        pad->DeleteWeb();
    }
    pad->SetLayerWeb(nullptr);
    pad->SetSignalWeb(nullptr);
    delete pad;
}

void OpDiscardPinPeg::DebugInfo() const {
    std::cout << "DiscardPinPeg " << static_cast<const void*>(kept_.pad) << '\n';
}

void OpRestorePinPeg::Change(KeptPinPad& kept) {
    kept.pad->RestoreAll();
}

void OpRestorePinPeg::DebugInfo() const {
    std::cout << "RestorePinPeg" << static_cast<const void*>(kept_.pad) << '\n';
}

// ---- Part labels in the design's name layer ----

void OpUnplantName::Do(Part* part, Design& design) {
    // The record keeps a handle to the part and the design. Its change takes the part's label out
    // of the design's name layer.
    File({part, &design},
         [](KeptNamePlanting& kept) { kept.design->MyNameLayer().Unplant(kept.part.Ptr()); });
}

void OpUnplantName::Undo() {
    // Undoing plants the label again through an OpPlantName record, which serves as the redo.
    // Nothing happens when the handle no longer yields a part.
    if (Part* part = kept_.part.Ptr()) {
        OpPlantName::Do(part, *kept_.design);
    }
}

void OpUnplantName::DebugInfo() const {
    std::cout << "Unplant Name" << static_cast<const void*>(kept_.part.Raw()) << '\n';
}

// The mirror of OpUnplantName: each one's undo files the other, so undo and redo alternate between
// the two record types.
void OpPlantName::Do(Part* part, Design& design) {
    File({part, &design},
         [](KeptNamePlanting& kept) { kept.design->MyNameLayer().Plant(kept.part.Ptr()); });
}

void OpPlantName::Undo() {
    if (Part* part = kept_.part.Ptr()) {
        OpUnplantName::Do(part, *kept_.design);
    }
}

void OpPlantName::DebugInfo() const {
    std::cout << "Plant Name" << static_cast<const void*>(kept_.part.Raw()) << '\n';
}

// `value` picks the label: true moves the value label, false the name label. The view is passed
// through to the part's move.
void OpMoveNameBy::Do(Part* part, const Peg& offset, bool value, CTavrinView& view) {
    File({offset, part, &view, value}, [](KeptLabelMove& kept) {
        Part* moved = kept.part.Ptr();
        if (kept.value) {
            moved->MoveValueBy(kept.offset, *kept.view);
        } else {
            moved->MoveNameBy(kept.offset, *kept.view);
        }
    });
}

void OpMoveNameBy::Undo() {
    if (Part* part = kept_.part.Ptr()) {
        // The offset is negated in 64 bits, and the move back files its own record as the redo.
        // Example: offset (120, -40) gives back (-120, 40).
        const Peg back = Peg(0, 0).Offset(-int64_t{kept_.offset.X()}, -int64_t{kept_.offset.Y()});
        Do(part, back, kept_.value, *kept_.view);
    }
}

void OpMoveNameBy::DebugInfo() const {
    std::cout << "Move Name " << static_cast<const void*>(kept_.part.Raw()) << '\n';
}

// The record keeps the whole label data the change replaces, so undoing it is another Do with that
// data, which in turn keeps the data it replaces.
void OpSetLabel::Do(Part* part, const NameData& label, bool value) {
    if (part == nullptr) {
        return;
    }
    // The name or value label data is read before the change assigns `label` over it.
    File({part, value ? part->MyValueData() : part->MyNameData(), value},
         [&label](KeptLabel& kept) {
             (kept.value ? kept.part->MyValueData() : kept.part->MyNameData()) = label;
         });
}

void OpSetLabel::Undo() {
    if (Part* part = kept_.part.Ptr()) {
        Do(part, kept_.label, kept_.value);
    }
}

void OpSetLabel::DebugInfo() const {
    std::cout << "Set Label " << static_cast<const void*>(kept_.part.Raw()) << '\n';
}

void OpSetPartText::Do(Part* part, const std::string& text, bool value) {
    if (part == nullptr) {
        return;
    }
    // Keeps the old text, value or name, so Undo can rename or revalue back. Name is copied into a
    // std::string to be kept.
    File({part, value ? part->Value() : std::string(part->Name()), value},
         [&text](KeptPartText& kept) {
             if (kept.value) {
                 kept.part->Revalue(text);
             } else {
                 kept.part->Rename(text);
             }
         });
}

void OpSetPartText::Undo() {
    if (Part* part = kept_.part.Ptr()) {
        Do(part, kept_.text, kept_.value);
    }
}

void OpSetPartText::DebugInfo() const {
    std::cout << (kept_.value ? "Set Value " : "Set Name ")
              << static_cast<const void*>(kept_.part.Raw()) << '\n';
}

namespace {

void Print(const char* label) {
    std::cout << label << '\n';
}

void Print(const char* label, const void* object) {
    std::cout << label << object << '\n';
}

} // namespace

// ---- Parts on their layers ----

void OpPlantPart::Change(KeptPartPlanting& kept) {
    // Planting runs the part, then its name label, then its origin. Unplanting runs the same three
    // steps in the same order.
    kept.part->Plant();
    kept.part->PlantName(*kept.design);
    kept.part->PlantOrigin(*kept.design);
}

void OpPlantPart::DebugInfo() const {
    Print("Plant Part ", kept_.part);
}

void OpUnplantPart::Change(KeptPartPlanting& kept) {
    kept.part->Unplant();
    kept.part->UnplantName(*kept.design);
    kept.part->UnplantOrigin(*kept.design);
}

void OpUnplantPart::DebugInfo() const {
    Print("Unplant Part ", kept_.part);
}

// Only the label and origin marks change here; the part itself stays as planted or unplanted.
void OpPlantNameAndOrigin::Change(KeptPartPlanting& kept) {
    kept.part->PlantName(*kept.design);
    kept.part->PlantOrigin(*kept.design);
}

void OpPlantNameAndOrigin::DebugInfo() const {
    Print("Plant Name and Origin");
}

void OpUnplantNameAndOrigin::Change(KeptPartPlanting& kept) {
    kept.part->UnplantName(*kept.design);
    kept.part->UnplantOrigin(*kept.design);
}

void OpUnplantNameAndOrigin::DebugInfo() const {
    Print("Unplant Name and Origin");
}

// ---- What installing a part changes ----

namespace {

// Calls `onPad` for every pad of the part's and its sub-parts' pins, in stack order.
template <typename OnPad> void ForEachPad(const Part& part, OnPad&& onPad) {
    // Sub-parts go first, depth first, then the part's own pins, each pin from stack layer 0 up.
    // Null layers are skipped. InstallState pairs pad states by this position, so the order must
    // not change between Of and Restore.
    for (const PartPtr& held : part.SubParts()) {
        if (const Part* sub = held.Ptr()) {
            ForEachPad(*sub, onPad);
        }
    }
    for (Pin* pin : part.Pins()) {
        for (int layer = 0; layer < pin->StackSize(); ++layer) {
            if (PinPeg* pad = pin->PegOnLayerNumber(layer)) {
                onPad(*pad);
            }
        }
    }
}

} // namespace

namespace {

// Calls `onPeg` with a peg of every web of the part and its sub-parts: their own webs, then each
// pin's pads (stack, masks, rats-nest pad).
template <typename OnPeg> void ForEachWebPeg(const Part& part, OnPeg&& onPeg) {
    // Same order as ForEachPad for sub-parts. Webs with no first peg are skipped, and mask and
    // rats-nest pads are only visited when present.
    for (const PartPtr& held : part.SubParts()) {
        if (const Part* sub = held.Ptr()) {
            ForEachWebPeg(*sub, onPeg);
        }
    }
    for (PegWeb* web : part.Webs()) {
        if (web->FirstPeg() != nullptr) {
            onPeg(*web->FirstPeg());
        }
    }
    for (Pin* pin : part.Pins()) {
        for (int layer = 0; layer < pin->StackSize(); ++layer) {
            if (PinPeg* pad = pin->PegOnLayerNumber(layer)) {
                onPeg(*pad);
            }
        }
        for (PinPeg* pad : {pin->FrontMaskPeg(), pin->BackMaskPeg(), pin->RatsPeg()}) {
            if (pad != nullptr) {
                onPeg(*pad);
            }
        }
    }
}

// The layer a peg's web is listed on; null when it is in no web or its web is on no list.
Layer* ListedLayer(const LayerPeg& peg) {
    // Both steps can give null: a peg in no web, or a web whose layer reference yields no layer. A
    // web with kNotListed on its layer also counts as none.
    const PegWeb* web = peg.GetLayerWeb();
    Layer* layer = web != nullptr ? web->MyLayerReference().ValidLayer() : nullptr;
    return layer != nullptr && layer->WebKey(*web) != Layer::kNotListed ? layer : nullptr;
}

} // namespace

// Pad plane states are kept in ForEachPad order. Web list keys are kept with a peg of the web
// rather than the web itself, and only for webs listed on a layer.
InstallState InstallState::Of(const Part& part) {
    InstallState state;
    ForEachPad(part, [&state](PinPeg& pad) { state.pads_.push_back(pad.GetPlaneState()); });
    ForEachWebPeg(part, [&state](LayerPeg& peg) {
        if (const Layer* layer = ListedLayer(peg)) {
            state.webs_.emplace_back(&peg, layer->WebKey(*peg.GetLayerWeb()));
        }
    });
    return state;
}

// Pad states are written back only when the part still has as many pads as were kept. Example: 6
// states kept, but the part now has 5 pads, so no pad state is written, while web keys are still
// put back.
void InstallState::Restore(const Part& part) const {
    std::size_t count = 0;
    ForEachPad(part, [&count](PinPeg&) { ++count; });
    if (count == pads_.size()) {
        std::size_t index = 0;
        ForEachPad(part, [&](PinPeg& pad) { pad.SetPlaneState(pads_[index++]); });
    }
    // Each key goes to whatever web holds the kept peg now, and only if that web is still listed
    // on a layer.
    for (const auto& [peg, key] : webs_) {
        if (Layer* layer = ListedLayer(*peg)) {
            layer->MoveWebToKey(*peg->GetLayerWeb(), key);
        }
    }
}

namespace {

// The undo of a record of a pair that installs or takes out a part: the inverse record keeps the
// install state as the change left it (for its own undo, the redo), and once the inverse change
// is made the state from before the change comes back.
template <typename Record> void UndoGivingBackInstallState(Record& record, KeptPart& kept) {
    // Order matters. The state before the change is copied out, kept.installed is overwritten with
    // the state the change left so the inverse record keeps it, the inverse is filed, and only
    // then is the old state written back.
    const InstallState before = kept.installed;
    kept.installed = InstallState::Of(*kept.part);
    // The qualified call reaches the base class's Undo without virtual dispatch, so this never
    // calls the record's own Undo again.
    record.Record::PairedRecord::Undo();
    before.Restore(*kept.part);
}

} // namespace

// The install state is taken before the change, for the undo to give back. A null part files
// nothing.
void OpInstallPart::Do(Part* part) {
    if (part != nullptr) {
        File({part, InstallState::Of(*part)});
    }
}

void OpInstallPart::Undo() {
    UndoGivingBackInstallState(*this, kept_);
}

void OpInstallPart::Change(KeptPart& kept) {
    kept.part->Install();
}

void OpInstallPart::DebugInfo() const {
    Print("Install Part");
}

// Mirrors OpInstallPart, with the state taken before extraction.
void OpExtractPart::Do(Part* part) {
    if (part != nullptr) {
        File({part, InstallState::Of(*part)});
    }
}

void OpExtractPart::Undo() {
    UndoGivingBackInstallState(*this, kept_);
}

void OpExtractPart::Change(KeptPart& kept) {
    kept.part->Extract();
}

void OpExtractPart::DebugInfo() const {
    Print("Extract Part");
}

// ---- Moving, turning and flipping parts ----

void OpMovePartBy::Do(Part* part, const Peg& offset) {
    File({offset, part}, [](KeptPartMove& kept) { kept.part->MoveBy(kept.offset); });
}

void OpMovePartBy::Undo() {
    // The move back files its own record, the redo, with the negated offset.
    Do(kept_.part, Peg(0, 0).Offset(-int64_t{kept_.offset.X()}, -int64_t{kept_.offset.Y()}));
}

void OpMovePartBy::DebugInfo() const {
    Print("Move Part ", kept_.part);
}

namespace {

// The pegs of a part and its sub-parts, each once.
class OpPegList : public PegOperation {
public:
    void Op(LayerPeg& peg, Trace*) override {
        // `seen` drops repeats, while `pegs` keeps the order in which pegs were first reached.
        if (seen.insert(&peg).second) {
            pegs.push_back(&peg);
        }
    }

    std::vector<LayerPeg*> pegs;
    std::unordered_set<const LayerPeg*> seen;
};

} // namespace

// Parts are kept first (Take), then every deep peg once. Pin pads also keep their isolated and
// connected types and surround key; other pegs keep nulls and key 0.
PartPose PartPose::Of(Part& part) {
    PartPose pose;
    pose.Take(part);
    OpPegList list;
    part.ForAllDeepPegs(list);
    for (LayerPeg* peg : list.pegs) {
        const PinPeg* pad = peg->MyPinPeg();
        pose.pegs_.push_back({peg, peg->Pos(), pad != nullptr ? pad->IsolatedPadType() : nullptr,
                              pad != nullptr ? pad->ConnectedPadType() : nullptr,
                              pad != nullptr ? pad->SurroundKey() : 0});
    }
    return pose;
}

// The part comes before its sub-parts (pre-order), recursing through every handle that yields a
// part.
void PartPose::Take(Part& part) {
    parts_.push_back(
        {&part, part.Origin(), part.Rotation(), part.MyNameData(), part.MyValueData()});
    for (const PartPtr& held : part.SubParts()) {
        if (Part* sub = held.Ptr()) {
            Take(*sub);
        }
    }
}

// Part origins, turns and labels are restored before peg positions. The surround is set only when
// it differs, as in OpChangePinPeg.
void PartPose::Restore() const {
    for (const PartPlace& place : parts_) {
        place.part->SetOrigin(place.origin);
        place.part->SetRotation(place.rotation);
        place.part->MyNameData() = place.name;
        place.part->MyValueData() = place.value;
    }
    for (const PegPlace& place : pegs_) {
        place.peg->SetPosition(place.at);
        if (PinPeg* pad = place.peg->MyPinPeg()) {
            pad->SetIsolatedPadType(place.isolated);
            pad->SetConnectedPadType(place.connected);
            if (pad->SurroundKey() != place.surroundKey) {
                pad->SetSurround(place.surroundKey);
            }
        }
    }
}

void PartPose::AddObjects(std::vector<const void*>& objects) const {
    for (const PartPlace& place : parts_) {
        objects.push_back(place.part);
    }
    for (const PegPlace& place : pegs_) {
        objects.push_back(place.peg);
    }
}

// The turned part, then every part and peg the pose refers to.
std::vector<const void*> KeptPartTurn::Objects() const {
    std::vector<const void*> objects{part};
    pose.AddObjects(objects);
    return objects;
}

// The pose from before the turn is what the undo restores.
void OpRotatePart::Do(Part* part, const Peg& centre, double angleDegrees) {
    if (part == nullptr) {
        return;
    }
    File({part, centre, angleDegrees, PartPose::Of(*part)},
         [](KeptPartTurn& kept) { kept.part->Rotate(kept.centre, kept.angleDegrees); });
}

void OpRotatePart::Undo() {
    if (kept_.redo) {
        Do(kept_.part, kept_.centre, kept_.angleDegrees);
        return;
    }
    // Not the opposite turn, which rounds to other dots: the state before the turn is put back,
    // and the record filed turns again when it is undone (the redo).
    KeptPartTurn redo = kept_;
    // Marked so that undoing this new record takes the kept_.redo branch and turns the part again.
    redo.redo = true;
    File(std::move(redo), [](KeptPartTurn& kept) { kept.pose.Restore(); });
}

void OpRotatePart::DebugInfo() const {
    Print("RotatePart");
}

namespace {

// A label turn, and the undo's change: the label's placement from before the turn back.
void TurnLabel(KeptLabelTurn& kept) {
    // `value` picks the label, as in OpMoveNameBy.
    if (kept.value) {
        kept.part->RotateValue(kept.angleDegrees, *kept.view);
    } else {
        kept.part->RotateName(kept.angleDegrees, *kept.view);
    }
}

// Puts back the label data kept before the turn, which avoids rounding that a reverse turn could
// bring.
void UnturnLabel(KeptLabelTurn& kept) {
    (kept.value ? kept.part->MyValueData() : kept.part->MyNameData()) = kept.label;
}

// The record the undo of a label turn files: it turns again when it is undone (the redo).
KeptLabelTurn RedoOf(const KeptLabelTurn& kept) {
    // A copy with redo set; the label data it keeps is the one from before the first turn.
    KeptLabelTurn redo = kept;
    redo.redo = true;
    return redo;
}

} // namespace

// false marks the name label, and the kept label data is the name's before the turn.
void OpRotateName::Do(Part* part, double angleDegrees, CTavrinView& view) {
    if (part != nullptr) {
        File({part, angleDegrees, &view, false, part->MyNameData()}, TurnLabel);
    }
}

// An ordinary record's undo files a redo record that restores the label. That redo record's undo
// turns the label again through Do, which files a fresh ordinary record.
void OpRotateName::Undo() {
    if (kept_.redo) {
        Do(kept_.part, kept_.angleDegrees, *kept_.view);
    } else {
        File(RedoOf(kept_), UnturnLabel);
    }
}

void OpRotateName::DebugInfo() const {
    Print("RotateName");
}

// true marks the value label; otherwise the same as OpRotateName.
void OpRotateValue::Do(Part* part, double angleDegrees, CTavrinView& view) {
    if (part != nullptr) {
        File({part, angleDegrees, &view, true, part->MyValueData()}, TurnLabel);
    }
}

void OpRotateValue::Undo() {
    if (kept_.redo) {
        Do(kept_.part, kept_.angleDegrees, *kept_.view);
    } else {
        File(RedoOf(kept_), UnturnLabel);
    }
}

void OpRotateValue::DebugInfo() const {
    Print("RotateValue");
}

// The install state from before the reversal is kept for the undo.
void OpReversePart::Do(Part* part, const Peg& centre) {
    if (part == nullptr) {
        return;
    }
    File({part, centre, InstallState::Of(*part)},
         [](KeptPartFlip& kept) { kept.part->Reverse(kept.centre); });
}

// The undo reverses about the same centre again through Do, which files a new record. Only then is
// the install state from before the first reversal written back.
void OpReversePart::Undo() {
    const InstallState before = kept_.installed;
    Do(kept_.part, kept_.centre);
    before.Restore(*kept_.part);
}

void OpReversePart::DebugInfo() const {
    Print("ReversePart");
}

namespace {

// The deferred flags of a part and its sub-parts, the part first.
void TakeDeferredFlags(Part& part, std::vector<std::pair<Part*, bool>>& flags) {
    // Pre-order: the part, then each sub-part that its handle yields, recursively.
    flags.emplace_back(&part, part.IsDeferred());
    for (const PartPtr& held : part.SubParts()) {
        if (Part* sub = held.Ptr()) {
            TakeDeferredFlags(*sub, flags);
        }
    }
}

} // namespace

std::vector<const void*> KeptDeferral::Objects() const {
    std::vector<const void*> objects{part};
    for (const auto& [each, flag] : before) {
        objects.push_back(each);
    }
    return objects;
}

// Every flag of the part's tree is kept, although the change sets only the part's own flag through
// SetDeferred.
void OpSetDeferred::Do(Part* part, bool deferred) {
    if (part == nullptr) {
        return;
    }
    KeptDeferral kept{part, deferred, {}};
    TakeDeferredFlags(*part, kept.before);
    File(std::move(kept), [](KeptDeferral& filed) { filed.part->SetDeferred(filed.deferred); });
}

void OpSetDeferred::Undo() {
    // The redo sets the part's flag again, as the change did, keeping the flags now.
    KeptDeferral redo{kept_.part, kept_.deferred, {}};
    // The redo record keeps the flags as they stand before this undo, so undoing it restores them.
    TakeDeferredFlags(*kept_.part, redo.before);
    const std::vector<std::pair<Part*, bool>> flags = kept_.before;
    // Each kept flag goes back to its own part through SetDeferredFlag, sub-parts included.
    File(std::move(redo), [&flags](KeptDeferral&) {
        for (const auto& [part, deferred] : flags) {
            part->SetDeferredFlag(deferred);
        }
    });
}

void OpSetDeferred::DebugInfo() const {
    Print("Set Deferred");
}

namespace {

// The index of a part on a list of parts; kAtEnd when it is not on it.
std::size_t IndexOn(const std::list<PartPtr>& parts, const Part* part) {
    // Counts from 0 along the list. Example: in [P, Q, R], R gives 2.
    std::size_t index = 0;
    for (const PartPtr& held : parts) {
        if (held == part) {
            return index;
        }
        ++index;
    }
    return kAtEnd;
}

} // namespace

void OpHandoffPart::DoAt(Part* part, Design& design, std::list<PartPtr>* from,
                         std::list<PartPtr>* to, std::size_t place) {
    // A null `from` stands for the design's own part list, whose index comes from PartIndex. A
    // part not found files nothing.
    const std::size_t was = from != nullptr ? IndexOn(*from, part) : design.PartIndex(part);
    if (part == nullptr || was == kAtEnd) {
        return;
    }
    File({part, &design, from, to, place, was}, [](KeptHandoff& kept) {
        kept.design->HandOffPart(kept.from, kept.was, kept.to, kept.place);
    });
}

void OpHandoffPart::Undo() {
    // The lists swap roles and the old index becomes the place. Example: moved from index 3 of A
    // to place 0 of B, the undo takes it from B back to place 3 of A.
    DoAt(kept_.part, *kept_.design, kept_.to, kept_.from, kept_.was);
}

void OpHandoffPart::DebugInfo() const {
    Print("Handoff Part");
}

void OpSwapParts::Do(Part* a, Part* b) {
    // The undo swaps the same two parts again, filing a record that is its own redo.
    File({a, b}, [](KeptPartPair& kept) { kept.a->SwapWith(*kept.b); });
}

void OpSwapParts::Undo() {
    Do(kept_.a, kept_.b);
}

void OpSwapParts::DebugInfo() const {
    Print("Swap parts");
}

// ---- Parts in and out of the design ----

static_assert(kAtEnd == Design::kNotListed, "a place on a list of parts means one thing");

void OpDiscardPart::Do(Part* part, Design& design) {
    if (part == nullptr) {
        return;
    }
    // The part after it is kept so the undo can insert the part before that one. The install state
    // is kept as well.
    File({part, &design, design.PartAfter(part), InstallState::Of(*part)},
         [](KeptPartInDesign& kept) { kept.design->RemovePart(kept.part.Ptr()); });
}

OpDiscardPart::~OpDiscardPart() {
    if (!owns_) {
        return;
    }
    // A handle that yields no part leaves nothing to destroy.
    Part* part = kept_.part.Ptr();
    if (part == nullptr) {
        return;
    }
    // The handle lets go first, so that destroying the part frees it.
    kept_.part = nullptr;
    // The webs are deleted before the part is destroyed.
    part->DeleteWebs();
    part->Destroy();
}

void OpDiscardPart::Undo() {
    if (Part* part = kept_.part.Ptr()) {
        // The restore record filed here is the redo. The install state kept from before the
        // discard is written back after the part is added again.
        OpRestorePart::File({part, kept_.design, kept_.next, InstallState::Of(*part)},
                            [](KeptPartInDesign& kept) {
                                kept.design->AddPartBefore(kept.part.Ptr(), kept.next.Ptr());
                            });
        kept_.installed.Restore(*part);
    }
    // The part is back in the design, so this record must no longer destroy it in its destructor.
    owns_ = false;
    kept_.part = nullptr;
}

void OpDiscardPart::DebugInfo() const {
    Print("Discard part");
}

void OpRestorePart::Do(Part* part, Design& design) {
    if (part == nullptr) {
        return;
    }
    // next is null here, and this record's undo discards the part again and then restores its kept
    // install state.
    File({part, &design, nullptr, InstallState::Of(*part)}, [](KeptPartInDesign& kept) {
        kept.design->AddPartBefore(kept.part.Ptr(), kept.next.Ptr());
    });
}

void OpRestorePart::Undo() {
    if (Part* part = kept_.part.Ptr()) {
        OpDiscardPart::Do(part, *kept_.design);
        kept_.installed.Restore(*part);
    }
}

void OpRestorePart::DebugInfo() const {
    Print("Restore part");
}

void OpSelectPart::DoAt(Design* design, Part* part, bool select, std::size_t place) {
    // Nothing is filed when the part is already in the wanted state.
    if (design == nullptr || part == nullptr || design->InSelectedList(part) == select) {
        return;
    }
    // A deselect keeps the index the part had in the selected list, so its undo re-selects it
    // there. Example: deselecting the part at index 2 and then undoing selects it at 2.
    File({part, design, select, select ? place : design->SelectedPartIndex(part)},
         [](KeptPartSelection& kept) {
             if (kept.select) {
                 kept.design->SelectPartAt(kept.part.Ptr(), kept.place);
             } else {
                 kept.design->DeselectPart(kept.part.Ptr());
             }
         });
}

void OpSelectPart::Undo() {
    if (Part* part = kept_.part.Ptr()) {
        DoAt(kept_.design, part, !kept_.select, kept_.place);
    }
}

void OpSelectPart::DebugInfo() const {
    Print("Op Select Part");
}

// Only paths and pegs are listed here; parts are kept as handles.
std::vector<const void*> KeptSelection::Objects() const {
    std::vector<const void*> objects(paths.begin(), paths.end());
    objects.insert(objects.end(), pegs.begin(), pegs.end());
    return objects;
}

void OpSetSelection::Do(Design* design, const std::vector<Part*>& parts,
                        const std::vector<PegWeb*>& paths, const std::vector<LayerPeg*>& pegs) {
    if (design == nullptr) {
        return;
    }
    // The current selection is kept before the change replaces it: parts as handles, and webs as
    // their first peg.
    KeptSelection kept{design, {}, {}, {}};
    for (const PartPtr& held : design->SelectedParts()) {
        kept.parts.push_back(held);
    }
    for (PegWeb* web : design->SelectedWebs()) {
        kept.paths.push_back(web->FirstPeg());
    }
    kept.pegs.assign(design->SelectedPegs().begin(), design->SelectedPegs().end());
    // The lambda refers to the caller's vectors.
    File(std::move(kept),
         [&](KeptSelection& filed) { filed.design->ReplaceSelection(parts, paths, pegs); });
}

void OpSetSelection::Undo() {
    std::vector<Part*> parts;
    for (const PartPtr& held : kept_.parts) {
        parts.push_back(held.Ptr());
    }
    std::vector<PegWeb*> paths;
    for (LayerPeg* root : kept_.paths) {
        // A web is found again through its kept first peg's current layer web. A missing one is
        // reported, and a null still takes its place in the list.
        PegWeb* web = root != nullptr ? root->GetLayerWeb() : nullptr;
        if (web == nullptr) {
            RecordPointerError();
        }
        paths.push_back(web);
    }
    // Do keeps the selection as it stands now, so the filed record is the redo.
    Do(kept_.design, parts, paths, kept_.pegs);
}

void OpSetSelection::DebugInfo() const {
    Print("Op Set Selection");
}

// ---- Pins ----

void OpPlantPin::Change(KeptPin& kept) {
    // Planting and unplanting a pin are the two halves of a pair.
    kept.pin->Plant();
}

void OpPlantPin::DebugInfo() const {
    Print("Plant Pin ", kept_.pin);
}

void OpUnplantPin::Change(KeptPin& kept) {
    kept.pin->Unplant();
}

void OpUnplantPin::DebugInfo() const {
    Print("Unplant Pin ", kept_.pin);
}

void OpSwapPins::Do(Pin* a, Pin* b) {
    // As with parts, the undo swaps the same pins again.
    File({a, b}, [](KeptPinPair& kept) { kept.a->SwapWith(*kept.b); });
}

void OpSwapPins::Undo() {
    Do(kept_.a, kept_.b);
}

void OpSwapPins::DebugInfo() const {
    Print("Swap pins");
}

void OpSwapSignalOfPins::Do(Pin* a, Pin* b) {
    // Only the pins' signals are swapped.
    File({a, b}, [](KeptPinPair& kept) { kept.a->SwapSignalWith(*kept.b); });
}

void OpSwapSignalOfPins::Undo() {
    Do(kept_.a, kept_.b);
}

void OpSwapSignalOfPins::DebugInfo() const {
    Print("Swap signal of pins");
}

void OpChangeHole::Do(Pin* pin, int32_t hole, bool plated, bool changed) {
    // Nothing is filed when both size and plating are unchanged; a change in only one is enough.
    if (pin == nullptr || (pin->HoleSize() == hole && pin->IsPlated() == plated)) {
        return;
    }
    // Keeps the old hole, plating and changed flag. Example: 800 plated to 1000 plated; the undo
    // calls Do with 800, plated and the old flag.
    File({pin, pin->HoleSize(), pin->IsPlated(), pin->IsChanged()},
         [hole, plated, changed](KeptHole& kept) {
             // The pin is adjusted after the hole changes, and the changed flag is set last.
             kept.pin->ChangeHole(hole, plated);
             kept.pin->AdjustToHole();
             kept.pin->SetChanged(changed);
         });
}

void OpChangeHole::Undo() {
    Do(kept_.pin, kept_.hole, kept_.plated, kept_.changed);
}

void OpChangeHole::DebugInfo() const {
    Print("OpChangeHole");
}

void OpChangeSolderMask::Do(Pin* pin, bool opening, Design& design) {
    if (pin == nullptr || pin->SolderMask() == opening) {
        return;
    }
    // The pin is taken out, its masks are rebuilt for the new opening, and it is installed again.
    File({pin, pin->SolderMask(), &design, pin->IsChanged()}, [opening](KeptSolderMask& kept) {
        kept.pin->SetSolderMask(opening);
        kept.pin->Extract();
        kept.pin->MakeSolderMasks(*kept.design);
        kept.pin->Install();
    });
}

void OpChangeSolderMask::Undo() {
    Do(kept_.pin, kept_.opening, *kept_.design);
    // Do's change leaves the changed flag alone, so it is restored here, after the redo record has
    // kept the present flag.
    kept_.pin->SetChanged(kept_.changed);
}

void OpChangeSolderMask::DebugInfo() const {
    Print("OpChangeSolderMask");
}

// ---- Nets ----

NetOrder NetOrder::Of(Signal* net, const Pin& pin) {
    NetOrder order;
    // A null net gives an empty order, which Restore ignores.
    if (net == nullptr) {
        return order;
    }
    order.net = net;
    // The pin order is kept, and the webs are kept by their peg so they can be found again after
    // groups are rebuilt.
    order.pins.assign(net->Pins().begin(), net->Pins().end());
    for (const SuperWeb* web : net->Webs()) {
        order.starts.push_back(web->ThePeg());
    }
    order.explicitPin = net->IsExplicitPin(pin);
    return order;
}

void NetOrder::Restore(Pin& pin) const {
    if (net == nullptr) {
        return;
    }
    // The pin's explicit membership is restored before the net is reordered.
    if (explicitPin) {
        net->AddExplicitPin(pin);
    } else {
        net->RemoveExplicitPin(pin);
    }
    std::vector<SuperWeb*> webs;
    for (const LayerPeg* start : starts) {
        // A null start keeps its position as a null web.
        webs.push_back(start != nullptr ? start->GetSignalWeb() : nullptr);
    }
    net->Reorder(pins, webs);
}

void NetOrder::AddObjects(std::vector<const void*>& objects) const {
    objects.insert(objects.end(), pins.begin(), pins.end());
    objects.insert(objects.end(), starts.begin(), starts.end());
}

std::vector<const void*> KeptSetSignal::Objects() const {
    std::vector<const void*> objects{pin, groupStart};
    netBefore.AddObjects(objects);
    oldBefore.AddObjects(objects);
    return objects;
}

OpSetSignal* OpSetSignal::Do(Pin* pin, Signal* net, CTavrinView& view) {
    // Returns the filed record, or null for a null pin or net.
    if (pin == nullptr || net == nullptr) {
        return nullptr;
    }
    // A pin of another net is cut out of its traces first, through the records of the cuts, so
    // that they come before this record: undoing gives the pin its old net while it is still cut
    // out, and redoing cuts it out again before the net is set, rather than cutting it twice.
    if (pin->GetSignal() != nullptr && pin->GetSignal() != net) {
        pin->DoIsolate(view);
    }
    // Whether the pin had a group, and that group's peg, are taken before the change.
    SuperWeb* group = pin->GetSignalWeb();
    // Orders of the new and the old net are taken before the change. netAfter stays empty until
    // the change fills it.
    return File({pin, net, &view, pin->GetSignal(), group != nullptr,
                 group != nullptr ? group->ThePeg() : nullptr, NetOrder::Of(net, *pin),
                 NetOrder::Of(pin->GetSignal(), *pin), NetOrder{}},
                [](KeptSetSignal& kept) {
                    kept.pin->SetSignal(kept.net, *kept.view);
                    const Design* design = CanvasOf(*kept.view).ThisDesign();
                    // The pin's net is shown only when the new net is the design's current one.
                    if (design != nullptr && design->GetCurrentSignal() == kept.net) {
                        kept.pin->ShowNet(*kept.view);
                    }
                    kept.netAfter = NetOrder::Of(kept.net, *kept.pin);
                });
}

void OpSetSignal::Undo() {
    Pin* pin = kept_.pin;
    // The later records are undone: the pin's copper is whole again, but the set may have left it
    // in two groups on two nets, as a rejoin does not merge groups of different nets. Every peg
    // the pin's copper reaches now is gathered, whatever group it holds.
    OpGather reach;
    // A walker with no signal is used only to reach every peg from the pin. A pin with no peg
    // gathers nothing, leaving no groups or pins.
    if (LayerPeg* start = pin->AnyPeg()) {
        SuperWeb walker(nullptr);
        walker.ForAllPegs(reach, start);
    }
    std::vector<SuperWeb*> groups;
    std::vector<Pin*> pins;
    for (LayerPeg* peg : reach.Pegs()) {
        SuperWeb* group = peg->GetSignalWeb();
        // Groups and pins are deduplicated by linear search and kept in the order first reached.
        if (group != nullptr && std::find(groups.begin(), groups.end(), group) == groups.end()) {
            groups.push_back(group);
        }
        // Only pegs that are pin pads count their pin.
        Pin* owner = peg->MyPinPeg() != nullptr ? peg->MyPin() : nullptr;
        if (owner != nullptr && std::find(pins.begin(), pins.end(), owner) == pins.end()) {
            pins.push_back(owner);
        }
    }
    // Off their nets first.
    for (SuperWeb* group : groups) {
        if (Signal* net = group->GetSignal()) {
            net->RemoveWeb(*group);
        }
    }
    for (Pin* member : pins) {
        if (Signal* net = member->GetSignal()) {
            net->JustRemovePin(*member);
            member->ResetSignal(nullptr);
        }
    }
    // One group again, or none when the pin had none.
    SuperWeb* kept = kept_.hadGroup && !groups.empty() ? groups.front() : nullptr;
    for (LayerPeg* peg : reach.Pegs()) {
        peg->SetSignalWeb(kept);
    }
    // Other groups are deleted only after every peg points at the kept group, so no peg is left
    // holding a deleted one.
    for (SuperWeb* group : groups) {
        if (group != kept) {
            group->Forget();
            delete group;
        }
    }
    if (kept != nullptr) {
        // The kept start peg is used when it is still in this group; otherwise any peg of the pin.
        kept->SetPeg(kept_.groupStart != nullptr && kept_.groupStart->GetSignalWeb() == kept
                         ? kept_.groupStart
                         : pin->AnyPeg());
        // With an old net, the group and every gathered pin join it; without one, they stay off
        // any net.
        kept->ResetSignal(kept_.old);
        if (kept_.old != nullptr) {
            kept_.old->AddWeb(*kept);
            for (Pin* member : pins) {
                kept_.old->JustAppendPin(*member);
                member->ResetSignal(kept_.old);
            }
        }
    }
    // The new net's order is put back, then the old net's, each with the pin's explicit flag.
    kept_.netBefore.Restore(*pin);
    kept_.oldBefore.Restore(*pin);
    // As the clear that redoes the set would leave it.
    pin->EraseNet();
    // The filed clear record is the redo. Its change does nothing because the state is already
    // made, and it keeps netAfter so the redo's own undo restores that order.
    OpClearSignal::File({pin, kept_.net, kept_.view, true, kept_.netAfter},
                        [](KeptClearSignal&) {});
}

void OpSetSignal::DebugInfo() const {
    Print("Set signal");
}

std::vector<const void*> KeptClearSignal::Objects() const {
    std::vector<const void*> objects{pin};
    before.AddObjects(objects);
    return objects;
}

void OpClearSignal::Do(Pin* pin, CTavrinView& view) {
    // A pin with no net files nothing.
    if (pin == nullptr || pin->GetSignal() == nullptr) {
        return;
    }
    Signal* net = pin->GetSignal();
    File({pin, net, &view, true, NetOrder::Of(net, *pin)}, [](KeptClearSignal& kept) {
        kept.net->RemovePin(*kept.pin);
        kept.pin->EraseNet();
    });
}

void OpClearSignal::Undo() {
    // Setting the net again files an OpSetSignal record as the redo, and the kept order is
    // restored after it.
    OpSetSignal* set = OpSetSignal::Do(kept_.pin, kept_.net, *kept_.view);
    if (kept_.restore) {
        kept_.before.Restore(*kept_.pin);
    }
    // Redoing the clear and undoing it again comes back to this order.
    if (set != nullptr) {
        set->kept_.netAfter = NetOrder::Of(kept_.net, *kept_.pin);
    }
}

void OpClearSignal::DebugInfo() const {
    Print("Clear signal");
}

// ---- Nets in the design ----

void OpAddSignal::Do(Design* design, std::unique_ptr<Signal> net) {
    if (design == nullptr || net == nullptr) {
        return;
    }
    // The design owns the net once the change is made; until then the caller's handle does.
    Signal* added = net.get();
    // If design or net is null, Do returns before this, and the unique_ptr frees the net.
    File({design, added});
    // The handle lets go only after File has given the net to the design.
    static_cast<void>(net.release());
}

void OpAddSignal::Change(KeptNet& kept) {
    kept.design->AddSignal(kept.net);
}

void OpAddSignal::DebugInfo() const {
    std::cout << "AddSignal " << kept_.net->Name() << '\n';
}

OpRemoveSignal::~OpRemoveSignal() {
    // Only a record that still holds the taken-out net frees it.
    if (owns_) {
        delete kept_.net;
    }
}

void OpRemoveSignal::Change(KeptNet& kept) {
    // The record holds the net from now until its undo gives it back.
    static_cast<void>(kept.design->TakeOutSignal(*kept.net).release());
}

void OpRemoveSignal::DebugInfo() const {
    std::cout << "RemoveSignal " << kept_.net->Name() << '\n';
}

// ---- The view's origin and texts ----

void OpMoveOrigin::Do(const Peg& point, CTavrinView& view) {
    // The canvas's present origin is kept, so the undo moves back to it and files the redo.
    File({CanvasOf(view).Origin(), &view},
         [point](KeptOrigin& kept) { CanvasOf(*kept.view).SetNewReference(point); });
}

void OpMoveOrigin::Undo() {
    Do(kept_.point, *kept_.view);
}

void OpMoveOrigin::DebugInfo() const {
    Print("MoveOrigin");
}

std::string& OpStrcpy::Do(std::string& destination, const std::string& source) {
    // The old text is kept with the destination's address. Returns the destination so a caller can
    // use it directly.
    File({&destination, destination}, [&source](KeptText& kept) { *kept.destination = source; });
    return destination;
}

void OpStrcpy::Undo() {
    // The old text goes back through Do, which keeps the present text for the redo.
    Do(*kept_.destination, kept_.old);
}

void OpStrcpy::DebugInfo() const {
    Print("Op strcpy");
}
