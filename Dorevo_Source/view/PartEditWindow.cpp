// The part editor's window: opening it on a part, a type or a new type, and handing the edited
// part back to its design.
#include "view/PartEditWindow.h"

#include "design/Design.h"
#include "design/StFinalChange.h"
#include "geometry/Alerts.h"
#include "geometry/ConnectivityOps.h"
#include "geometry/NameLayer.h"
#include "geometry/PegWeb.h"
#include "geometry/Utilities.h"
#include "parts/NameData.h"
#include "parts/Part.h"
#include "tools/CToolBox.h"
#include "view/CTavrinView.h"
#include "view/LibraryWindow.h"
#include "view/OptionDialogs.h"

#include "platform/framework/Controls.h"

#include <algorithm>
#include <stdexcept>

namespace {

// A part holds copper when it or a sub-part at any depth has a pin or a web.
bool HoldsCopper(const Part& part) {
    if (part.PinCount() > 0 || part.WebCount() > 0) {
        return true;
    }
    return std::any_of(part.SubParts().begin(), part.SubParts().end(), [](const PartPtr& sub) {
        return sub.Ptr() != nullptr && HoldsCopper(*sub.Ptr());
    });
}

} // namespace

PartEditWindow::PartEditWindow(LStream* stream) : CTavrinWindow(stream) {}

PartEditWindow::~PartEditWindow() {
    std::erase(editWindowList, this);
    if (unlistFromWindowMenu != nullptr) {
        unlistFromWindowMenu(this);
    }
    if (design_ != nullptr) {
        savedBounds = GetGlobalBounds();
        boundsSaved = true;
    }
    // The tools go while the private design they may hold parts of is whole; the panes that show
    // it go after it with the design window, drawing nothing once hidden.
    Hide();
    if (CToolBox* palette = MyToolBox()) {
        palette->Clear();
    }
    editedPart_ = nullptr;
    // The design makes the undo log final before it goes (its records point into it), and
    // reports rather than throws a failure on the way.
    design_.reset();
}

void PartEditWindow::SetWindowMenuCalls(WindowMenuCall list, WindowMenuCall unlist) {
    listInWindowMenu = list;
    unlistFromWindowMenu = unlist;
}

PartEditWindow* PartEditWindow::Acquire(CTavrinView* view) {
    auto* editor = dynamic_cast<PartEditWindow*>(LWindow::CreateWindow(kLayoutID, view));
    CTavrinView* editView = editor != nullptr ? editor->MyView() : nullptr;
    CToolBox* palette = editor != nullptr ? editor->MyToolBox() : nullptr;
    if (editView == nullptr || palette == nullptr) {
        delete editor;
        throw std::logic_error("PartEditWindow::Acquire: layout 129 is not a part editor window "
                               "with a board view and a tool palette");
    }
    for (PaneIDT button : {kOKButtonID, kSaveAsButtonID, kCancelButtonID}) {
        if (auto* control = dynamic_cast<LControl*>(editor->FindPaneByID(button))) {
            control->AddListener(editor);
        }
    }
    {
        const StFinalChange change;
        editor->design_ = std::make_unique<Design>();
        editor->design_->SetEditPartLayers();
    }
    editView->MakePartEditView();
    editView->SetToolBox(palette);
    palette->SetView(editView);
    palette->SetEditingMode(true);
    editView->SetDesign(*editor->design_);
    editor->SetLatentSub(editView);
    editor->UpdateLayerIndicator();
    editWindowList.push_back(editor);
    if (listInWindowMenu != nullptr) {
        listInWindowMenu(editor);
    }
    return editor;
}

PartEditWindow* PartEditWindow::HasPart(Part* part) {
    if (part == nullptr) {
        return nullptr;
    }
    const auto found = std::find_if(
        editWindowList.begin(), editWindowList.end(),
        [part](const PartEditWindow* editor) { return editor->editedPart_.Ptr() == part; });
    return found != editWindowList.end() ? *found : nullptr;
}

void PartEditWindow::FinishCreateSelf() {
    CTavrinWindow::FinishCreateSelf();
    // Where the desktop places windows itself, only the size of these bounds takes.
    if (boundsSaved) {
        DoSetBounds(savedBounds);
    }
}

void PartEditWindow::SetParentView(CTavrinView* parent) {
    parentView_ = parent;
    CTavrinView* editView = MyView();
    if (parent == nullptr || editView == nullptr) {
        return;
    }
    // The library window and a type edited from here go back to the parent's design.
    editView->SetBaseView(parent);
    const int32_t width = parent->Width();
    const int32_t height = parent->Height();
    {
        const StFinalChange change;
        design_->Resize(width, height);
        if (Design* parentDesign = parent->ThisDesign()) {
            design_->CopyLayerColors(*parentDesign);
        }
    }
    editView->Resize(width, height);
    editView->Duplicate(*parent);
    editView->ZoomBy(1.0, Peg(width / 2, height / 2));
}

Peg PartEditWindow::FrameCentre() const {
    CTavrinView* editView = MyView();
    Rect frame;
    editView->CalcPortFrameRect(frame);
    Peg centre;
    editView->InvPixel(frame.Center(), centre);
    return centre;
}

void PartEditWindow::SetTitle(const std::string& name) {
    SetDescriptor(name);
    if (listInWindowMenu != nullptr) {
        listInWindowMenu(this);
    }
}

void PartEditWindow::LoadType(Part* type, const std::string& name) {
    SetTitle(name);
    CTavrinView& editView = *MyView();
    Design& design = *design_;
    const StFinalChange change;
    Part* placed = design.AddNewPart(type, name, FrameCentre());
    if (placed == nullptr) {
        return;
    }
    const Peg boardCentre(editView.Width() / 2, editView.Height() / 2);
    OpWebStat stat;
    placed->ForAllDeepPegs(stat);
    if (stat.PegCount() > 0) {
        // The footprint's middle comes to the board's middle.
        const int64_t middleX = (int64_t{stat.MinX()} + stat.MaxX()) / 2;
        const int64_t middleY = (int64_t{stat.MinY()} + stat.MaxY()) / 2;
        const Peg origin = placed->Origin();
        design.RemovePart(placed);
        placed->PositionAt(Peg(static_cast<int32_t>(boardCentre.X() - middleX + origin.X()),
                               static_cast<int32_t>(boardCentre.Y() - middleY + origin.Y())));
        design.AddPart(placed);
    }
    // The labels and the origin stay on a part of their own while the footprint lies apart;
    // grouping takes its name and labels back.
    auto* labels = new Part;
    labels->PositionAt(placed->Origin());
    labels->DuplicateNameData(*placed);
    labels->Rename(placed->Name());
    labels->SetNameLayer(design);
    design.AddPart(labels);
    editView.SetNewReference(placed->Origin());
    placed->UngroupDeep(design, editView);
    // Ungrouping hands everything on and takes the part out of the design: nothing else holds it.
    placed->Destroy();
    PegWeb::ForgetChangedWebs();
    editView.CenterOn(boardCentre);
    editView.Refresh();
}

void PartEditWindow::SetPartType(Part* type) {
    if (type != nullptr) {
        LoadType(type, std::string(type->Name()));
    }
}

void PartEditWindow::SetPart(Part* part) {
    editedPart_ = part;
    if (part == nullptr) {
        return;
    }
    Part* type = nullptr;
    {
        const StFinalChange change;
        type = design_->AddPartType(part->Templatize(part->Origin()));
    }
    LoadType(type, std::string(part->Name()));
}

void PartEditWindow::NewPartType(InitialPartTypeInfo& info) {
    CTavrinView& editView = *MyView();
    const Peg point = FrameCentre();
    {
        const StFinalChange change;
        auto* part = new Part;
        part->Rename(info.name);
        part->MyNameData().SetSize(info.nameHeight);
        part->MyNameData().SetJustification(info.nameJustification);
        part->MyValueData().SetSize(info.valueHeight);
        part->MyValueData().SetJustification(info.valueJustification);
        if (info.valueHeight != 0) {
            part->Revalue("VALUE");
        }
        // The value stands below the name.
        part->MyValueData().MoveBy(Peg(0, -info.nameHeight));
        part->PositionAt(point);
        part->SetNameLayer(*design_);
        design_->AddPart(part);
    }
    SetTitle(info.name);
    editView.SetNewReference(point);
    editView.CenterOn(point);
    editView.Refresh();
}

bool PartEditWindow::CheckStorable(bool savingAs) {
    if (!savingAs && !returnPartType_) {
        // The part may have been deleted, cut, deferred or grouped on the parent's board since:
        // then no placed part is left for the edit to replace.
        Part* edited = editedPart_.Ptr();
        Design* parentDesign = parentView_ != nullptr ? parentView_->ThisDesign() : nullptr;
        if (edited == nullptr || parentDesign == nullptr || edited->Parent() != nullptr ||
            !parentDesign->MyNameLayer().IsPlanted(edited)) {
            PostStopAlert("The part being edited is no longer on the board: there is nothing "
                          "to replace. Use Save As to keep the edit as a part type.");
            return false;
        }
    }
    const PlacedPartList parts = design_->AllParts();
    const bool copper = !design_->AllPaths().empty() ||
                        std::any_of(parts.begin(), parts.end(), [](const PartPtr& part) {
                            return part.Ptr() != nullptr && HoldsCopper(*part);
                        });
    if (!copper) {
        PostStopAlert("The part has no pins and no paths: there is nothing to store.");
        return false;
    }
    // Grouping names the part after the last label-only part, else asks for a name.
    const Part* labels = nullptr;
    for (const PartPtr& part : parts) {
        if (part.Ptr() != nullptr && part->IsNameOnly()) {
            labels = part.Ptr();
        }
    }
    if (!savingAs && labels != nullptr && IsBlank(std::string(labels->Name()))) {
        PostStopAlert("The part has no name: give its label a name first.");
        return false;
    }
    return true;
}

Part* PartEditWindow::GroupAll() {
    Design& design = *design_;
    CTavrinView& editView = *MyView();
    design.SelectAll();
    design.GroupSelectedParts(editView, false);
    // A cancelled name dialog leaves the selection as it was, and no group.
    if (!design.SelectedListEmpty() || design.AllParts().empty()) {
        return nullptr;
    }
    design.SelectAll();
    return design.AllParts().back().Ptr();
}

bool PartEditWindow::HandleOK() {
    if (parentView_ == nullptr || parentView_->ThisDesign() == nullptr || !CheckStorable(false)) {
        return false;
    }
    const StFinalChange change;
    Part* group = GroupAll();
    if (group == nullptr) {
        return false;
    }
    LCommander::SwitchTarget(parentView_);
    if (CToolBox* parentTools = parentView_->MyToolBox(); parentTools != nullptr) {
        if (CToolBox* tools = MyToolBox()) {
            parentTools->CopyToolSettings(*tools);
        }
    }
    Design& parentDesign = *parentView_->ThisDesign();
    Part* type = group->Templatize(group->Origin());
    if (returnPartType_) {
        type->Rename(group->Name());
        parentDesign.AddPartType(type);
        parentView_->RefreshDeferredParts();
        LibraryWindow::UpdateLibraryParts(parentView_);
    } else {
        Part* edited = editedPart_.Ptr();
        parentDesign.DeselectAllParts(*parentView_);
        parentDesign.ReplacePart(*edited, *type, false, *parentView_);
        PegWeb::ForgetChangedWebs();
        type->DeleteWebs();
        type->Destroy();
        parentDesign.SetDirty(true);
    }
    parentView_->Refresh();
    return true;
}

void PartEditWindow::HandleSaveAs() {
    if (parentView_ == nullptr || parentView_->ThisDesign() == nullptr) {
        return;
    }
    CTavrinView& editView = *MyView();
    std::string name = kSaveAsProposal;
    for (;;) {
        if (!editView.GetPartTypeName(name)) {
            return;
        }
        if (IsBlank(name)) {
            PostStopAlert("A part type needs a name.");
            continue;
        }
        // Those are the names of the stroke font's glyphs: a type of such a name would draw
        // every later letter of that kind.
        if (name.front() == '\'') {
            PostStopAlert("A part type's name may not begin with an apostrophe: such names "
                          "belong to the letters of stroke text.");
            continue;
        }
        break;
    }
    if (!CheckStorable(true)) {
        return;
    }
    Design& parentDesign = *parentView_->ThisDesign();
    Part* stored = nullptr;
    {
        const StFinalChange change;
        Part* group = GroupAll();
        if (group == nullptr) {
            return;
        }
        if (CToolBox* parentTools = parentView_->MyToolBox(); parentTools != nullptr) {
            if (CToolBox* tools = MyToolBox()) {
                parentTools->CopyToolSettings(*tools);
            }
        }
        Part* type = group->Templatize(group->Origin());
        design_->RemovePart(group);
        group->DeleteWebs();
        group->Destroy();
        type->Rename(name);
        // The library may keep an identical type it holds already and destroy this one.
        stored = parentDesign.AddPartType(type);
    }
    returnPartType_ = true;
    editedPart_ = nullptr;
    parentView_->RefreshDeferredParts();
    LibraryWindow::UpdateLibraryParts(parentView_);
    SetPartType(stored);
}

void PartEditWindow::ListenToMessage(MessageT message, void* ioParam) {
    CTavrinWindow::ListenToMessage(message, ioParam);
    switch (message) {
    case msg_EditOK:
        if (HandleOK()) {
            DoClose();
        }
        break;
    case msg_EditCancel:
        DoClose();
        break;
    case msg_EditSaveAs:
        HandleSaveAs();
        break;
    default:
        break;
    }
}

void PartEditWindow::DoClose() {
    Hide();
    // The library window may be a sub-commander of this editor's view: it stays with the parent.
    if (LibraryWindow* library = LibraryWindow::Existing();
        library != nullptr && library->IsVisible()) {
        library->SetSuperCommander(GetSuperCommander());
    }
    delete this;
}
