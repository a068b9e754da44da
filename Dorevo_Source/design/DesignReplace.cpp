// Replacing placed and deferred parts by parts of other types, bringing parts up to the current
// versions of their types, and duplicating the selection.
#include "design/Design.h"

#include "design/PartRecords.h"
#include "design/StFinalChange.h"
#include "geometry/Alerts.h"
#include "geometry/PegWeb.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "parts/Part.h"
#include "view/BoardCanvas.h"
#include "view/ReplacementWindow.h"

#include <list>
#include <new>
#include <string>
#include <vector>

namespace {

// Design messages: out of memory while duplicating.
constexpr short kDesignMessages = 710;
constexpr short kOutOfMemory = 6;

// Handles to the chosen types of the pairs: entering one type in the library may push an old
// version out of it and destroy it, and another pair may have chosen that version.
std::vector<PartPtr> HoldTypes(const ReplacementWindow::Pairs& pairs) {
    std::vector<PartPtr> held;
    for (const auto& pair : pairs) {
        held.emplace_back(pair.second);
    }
    return held;
}

// The base name of a type: its name up to the first "~" of a version suffix.
std::string BaseName(const std::string& name) {
    return name.substr(0, name.find('~'));
}

} // namespace

void Design::ExchangePart(Part& old, Part& made, CTavrinView& view) {
    // The old part leaves the selection, which would otherwise keep it once it is destroyed.
    OpSelectPart::Do(this, &old, false);
    OpRestorePart::Do(&made, *this);
    // Copper the new part has no pad to take is cut off first, so that each copper group goes
    // whole to the pin that takes it.
    old.IsolatePadsOtherLacks(made, view);
    OpSwapParts::Do(&old, &made);
    old.IsolateAllPins(view);
    old.RemoveAllSignals(view);
    old.RemoveSupport();
    OpUnplantPart::Do(&old, *this);
    OpDiscardPart::Do(&old, *this);
    PegWeb::ForgetChangedWebs();
}

void Design::ReplacePart(Part& old, Part& type, bool keepTemplate, CTavrinView& view) {
    Part* made = type.Instantiate(*this);
    if (!keepTemplate) {
        made->SetTemplate(nullptr);
    }
    made->Mimic(old);
    ExchangePart(old, *made, view);
}

void Design::ReplacePart(Part& old, const std::string& typeName, CTavrinView& view) {
    Part* type = library_.index.Find(typeName);
    if (type == nullptr || (type == old.PartTemplate() && !old.HasChanged())) {
        return;
    }
    Part* made = type->Instantiate(*this);
    made->Mimic(old);
    ExchangePart(old, *made, view);
    SetDirty(true);
}

void Design::NewReplaceSelectedParts(CTavrinView& view) {
    std::list<PartPtr> parts = selectedParts_;
    ReplacementWindow::Pairs pairs;
    if (!ReplacementWindow::HandleReplacement(view, parts, pairs)) {
        return;
    }
    // The parts leave the selection through a record: the undo selects them again in their
    // order.
    OpSetSelection::Do(this, {}, {selectedWebs_.begin(), selectedWebs_.end()},
                       {selectedPegs_.begin(), selectedPegs_.end()});
    const std::vector<PartPtr> types = HoldTypes(pairs);
    for (const auto& [part, chosen] : pairs) {
        // Only a placed part is replaced in place: anything else would be discarded from lists it
        // is not on.
        if (part == nullptr || chosen == nullptr || !chosen->IsAlive() || !InPartList(part)) {
            continue;
        }
        Part* type = AddPartType(chosen->CopyTemplate());
        ReplacePart(*part, *type, true, view);
    }
    CanvasOf(view).Refresh();
}

void Design::ReplaceDeferredParts(CTavrinView& view) {
    std::list<PartPtr> parts = library_.deferred;
    ReplacementWindow::Pairs pairs;
    if (!ReplacementWindow::HandleReplacement(view, parts, pairs)) {
        return;
    }
    // The old parts are destroyed, so no record may be left pointing at them or their pins: the
    // log is made final before, before each part goes, and after, leaving nothing to undo.
    const StFinalChange change;
    const std::vector<PartPtr> types = HoldTypes(pairs);
    for (const auto& [old, chosen] : pairs) {
        // Only a deferred part is replaced there: anything else would be destroyed while a list
        // of the design still holds it.
        if (old == nullptr || chosen == nullptr || !chosen->IsAlive() ||
            !RemoveDeferredPart(*old)) {
            continue;
        }
        Part* type = AddPartType(chosen->CopyTemplate());
        Part* made = type->Instantiate(*this);
        made->Rename(old->Name());
        made->Revalue(old->Value());
        // The sub-designs name the part in the nets and references of the design file.
        made->CopySubDesignIndices(*old);
        old->SwapWith(*made);
        old->RemoveAllSignals(view);
        PegWeb::ForgetChangedWebs();
        change.Flush();
        DestroyPart(*old);
        AppendDeferredPart(*made);
    }
    CanvasOf(view).RefreshDeferredParts();
}

Part* Design::UpdatedType(const Part& part) {
    const Part* type = part.PartTemplate();
    if (type == nullptr) {
        return nullptr;
    }
    const std::string name(type->Name());
    if (!type->IsFakeTemplate() && name.find('~') == std::string::npos) {
        return nullptr;
    }
    Part* current = GetLibraryPart(BaseName(name).c_str());
    return current != type ? current : nullptr;
}

void Design::UpdateInplaceParts(CTavrinView& view) {
    const StFinalChange change;
    DeselectAllParts(view);
    const std::vector<PartPtr> placed(AllParts().begin(), AllParts().end());
    for (const PartPtr& handle : placed) {
        Part* old = handle.Ptr();
        Part* type = old != nullptr ? UpdatedType(*old) : nullptr;
        if (type == nullptr) {
            continue;
        }
        Part* made = type->Instantiate(*this);
        made->Mimic(*old);
        AddPart(made);
        old->SwapWith(*made);
        old->IsolateAllPins(view);
        old->RemoveAllSignals(view);
        old->RemoveSupport();
        old->Unplant();
        old->UnplantName(*this);
        old->UnplantOrigin(*this);
        RemovePart(old);
        PegWeb::ForgetChangedWebs();
        // The isolation and the ties removed filed records on the old part's pads, and records
        // free the copper they own when they are flushed: that copper may still touch its pins.
        change.Flush();
        DestroyPart(*old);
        made->Draw(view);
    }
}

void Design::UpdateDeferredParts(CTavrinView& view) {
    const StFinalChange change;
    const std::list<PartPtr> deferred = library_.deferred;
    for (const PartPtr& handle : deferred) {
        Part* old = handle.Ptr();
        Part* type = old != nullptr ? UpdatedType(*old) : nullptr;
        if (type == nullptr) {
            continue;
        }
        Part* made = type->Instantiate(*this);
        made->Mimic(*old);
        RemoveDeferredPart(*old);
        old->SwapWith(*made);
        old->RemoveAllSignals(view);
        PegWeb::ForgetChangedWebs();
        change.Flush();
        DestroyPart(*old);
        made->SetDeferred(true);
        AppendDeferredPart(*made);
    }
}

void Design::DuplicateSelected(CTavrinView& view) {
    StringSave text;
    try {
        for (const PartPtr& handle : selectedParts_) {
            Part* part = handle.Ptr();
            if (part == nullptr) {
                continue;
            }
            int counter = 0;
            part->IndexPart(counter);
            part->Write(text);
            part->ReportPinChange(text, part->Origin(), nullptr);
            part->ReportPadChanges(text, part->Origin());
        }
        for (PegWeb* web : selectedWebs_) {
            web->Write(text, false);
        }
        text << "End";
        text.Close();
    } catch (const std::bad_alloc&) {
        text.Dump();
        PostStopAlert(kDesignMessages, kOutOfMemory);
        return;
    }
    BoardCanvas& canvas = CanvasOf(view);
    if (!duplicateFlag_) {
        duplicateOffset_ = Peg(canvas.GridSizeX(), -canvas.GridSizeY());
    }
    CStringToken token(text.String());
    Paste(token, false, view);
    duplicateFlag_ = true;
}
