// The board view's part operations: relabelling the selected parts, bringing parts up to their
// library types, and opening part editors.
#include "view/CTavrinView.h"

#include "design/Design.h"
#include "design/StFinalChange.h"
#include "geometry/Alerts.h"
#include "geometry/NameLayer.h"
#include "parts/NameData.h"
#include "parts/Part.h"
#include "view/OptionDialogs.h"
#include "view/PartEditWindow.h"
#include "view/PartNameDialog.h"

#include "platform/core/StringLists.h"
#include "platform/framework/UDesktop.h"

#include <list>
#include <string>
#include <string_view>

namespace {

// The part-name dialogs of a name label and of a value label (the part's name shown too).
constexpr ResIDT kPartNameLayout = 2017;
constexpr ResIDT kPartValueLayout = 2030;
// String list 709, the view's prompts: the name a new part type starts with.
constexpr int kViewPrompts = 709;
constexpr int kNewPartTypeName = 10;
// A new part type's names are 50 mils high.
constexpr double kNewNameHeightMils = 50.0;

// A part editor under `parent`, bound to it (returning a part type when `returnsType`), loaded by
// `load` and shown. One that fails on the way goes whole, the error passing on.
template <class Load>
PartEditWindow& OpenPartEditor(CTavrinView& parent, bool returnsType, Load load) {
    PartEditWindow* editor = PartEditWindow::Acquire(&parent);
    try {
        editor->SetParentView(&parent);
        if (returnsType) {
            editor->ReturnPartType();
        }
        load(*editor);
    } catch (...) {
        delete editor;
        throw;
    }
    editor->Show();
    return *editor;
}

} // namespace

void CTavrinView::RenameSelectedParts() {
    RelabelSelectedParts(false);
}

void CTavrinView::RevalueSelectedParts() {
    RelabelSelectedParts(true);
}

void CTavrinView::RelabelSelectedParts(bool value) {
    if (design_ == nullptr) {
        return;
    }
    // The round walks a copy: the parts stay selected, but the dialog runs an event loop.
    const std::list<PartPtr> parts = design_->SelectedParts();
    for (const PartPtr& handle : parts) {
        Part* part = handle.Ptr();
        if (part == nullptr) {
            continue;
        }
        NameData& label = value ? part->MyValueData() : part->MyNameData();
        std::string text = value ? part->Value() : std::string(part->Name());
        int height = label.Size();
        int justification = label.Justification();
        if (!GetPartName(text, height, justification, value ? kPartValueLayout : kPartNameLayout,
                         value ? std::string(part->Name()) : std::string())) {
            return;
        }
        // Nets name their pins by part name: a name another part holds would join the two parts'
        // nets when the file is read back. Refused, and the round ends there.
        if (!value && design_->ClashingRename({{part, text}}) != nullptr) {
            PostPartNameTakenAlert(text);
            return;
        }
        // The label's box changes with its text and size: the name layer lists it afresh. The
        // change files no record, so the actions before it can no longer be undone.
        const StFinalChange change;
        NameLayer& names = design_->MyNameLayer();
        const bool planted = names.IsPlanted(part);
        if (planted) {
            names.Unplant(part);
        }
        if (value) {
            part->Revalue(text);
        } else {
            part->Rename(text);
        }
        label.SetSize(height);
        label.SetJustification(justification);
        if (planted) {
            names.Plant(part);
        }
        design_->SetDirty(true);
        Refresh();
    }
}

void CTavrinView::UpdateAllParts() {
    if (design_ == nullptr) {
        return;
    }
    design_->UpdateDeferredParts(*this);
    design_->UpdateInplaceParts(*this);
    RefreshDeferredParts();
    Refresh();
}

void CTavrinView::EditSelectedParts() {
    if (design_ == nullptr) {
        return;
    }
    const std::list<PartPtr> parts = design_->SelectedParts();
    for (const PartPtr& handle : parts) {
        Part* part = handle.Ptr();
        if (part == nullptr) {
            continue;
        }
        if (PartEditWindow* open = PartEditWindow::HasPart(part)) {
            UDesktop::SelectDeskWindow(open);
            continue;
        }
        PartEditWindow& editor =
            OpenPartEditor(*this, false, [part](PartEditWindow& opened) { opened.SetPart(part); });
        UDesktop::SelectDeskWindow(&editor);
    }
}

CTavrinView* CTavrinView::EditLibraryPart(Part* type) {
    // A type edited from a part editor goes back to the design that editor came from.
    CTavrinView* parent = partEditView_ && baseView_ != nullptr ? baseView_ : this;
    PartEditWindow& editor =
        OpenPartEditor(*parent, true, [type](PartEditWindow& opened) { opened.SetPartType(type); });
    return TargetPartEditor(editor);
}

void CTavrinView::MakeNewPartType() {
    InitialPartTypeInfo info;
    info.name = std::string(GetIndString(kViewPrompts, kNewPartTypeName));
    info.nameHeight = static_cast<int32_t>(Design::DotsPerMil() * kNewNameHeightMils);
    info.nameJustification = 1;
    info.valueHeight = 0;
    info.valueJustification = 1;
    if (!GetPartTypeInfo(info)) {
        return;
    }
    PartEditWindow& editor =
        OpenPartEditor(*this, true, [&info](PartEditWindow& opened) { opened.NewPartType(info); });
    TargetPartEditor(editor);
}
