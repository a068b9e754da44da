// The board view as the target of parts dragged from a part list, a library or a preview.
#include "view/CTavrinView.h"

#include "design/Design.h"
#include "design/PartRecords.h"
#include "design/StFinalChange.h"
#include "design/StUndoableAction.h"
#include "geometry/PegWeb.h"
#include "parts/Part.h"
#include "view/LibraryWindow.h"
#include "view/PartDrag.h"
#include "view/PartListTable.h"

namespace {

// The undo text of a drop (string list 300).
constexpr int16_t kUndoDropIndex = 1;

} // namespace

bool CTavrinView::ItemIsAcceptable(DragRef drag, ItemReference item) {
    return PartDrag::Carries(drag, item);
}

void CTavrinView::ReceiveDragItem(DragRef drag, ItemReference item, FlavorFlags /*flags*/,
                                  Rect& /*itemBounds*/) {
    Part* part = PartDrag::Read(drag, item);
    if (part == nullptr || design_ == nullptr) {
        return;
    }
    Point drop = GetDropLocation(drag);
    GlobalToPortPoint(drop);
    Peg at;
    InvPixel(drop, at);
    SnapToGrid(at);
    if (design_->InDeferredList(part)) {
        PlaceDroppedDeferredPart(*part, at);
    } else if (Part* type = DroppedPartType(*part)) {
        PlaceDroppedType(*type, at);
    } else {
        return;
    }
    PegWeb::ForgetChangedWebs();
    Refresh();
}

Part* CTavrinView::DroppedPartType(Part& part) {
    if (design_->InLibraryList(&part)) {
        return &part;
    }
    // Only a type of another design's library is copied in: a deferred or placed part of another
    // design is no type.
    for (Design* other : Design::designList) {
        if (other != design_ && other->InLibraryList(&part)) {
            return design_->AddPartType(part.CopyTemplate());
        }
    }
    return nullptr;
}

void CTavrinView::PlaceDroppedDeferredPart(Part& part, const Peg& at) {
    // A deferred part waits at the origin: the drop point is the offset that brings it there.
    StUndoableAction action(*this, kUndoDropIndex, StUndoableAction::Posting::Always);
    OpMovePartBy::Do(&part, at);
    design_->DeselectAllParts(*this);
    design_->DeselectAllPegWebs(*this);
    design_->DeselectAllLayerPegs();
    design_->PlacePart(&part);
    OpSelectPart::Do(design_, &part, true);
    part.SelfConnect(*this);
    action.Commit();
    // Only the placed part's row goes: the list is not filled anew.
    if (DeferredListTable* list = DeferredList()) {
        list->RemoveFromList(part);
    }
}

void CTavrinView::PlaceDroppedType(Part& type, const Peg& at) {
    // A new part is not undoable: its type may have just entered the library, which files
    // nothing.
    StFinalChange change;
    Part* made = design_->AddNewPart(&type, "PART", at);
    if (made != nullptr) {
        design_->NameFromProposal(*made, "");
        design_->DeselectAllParts(*this);
        design_->DeselectAllPegWebs(*this);
        design_->DeselectAllLayerPegs();
        design_->SelectPart(made);
        made->SelfConnect(*this);
        if (partEditView_) {
            // The dropped part's contents join the part being edited.
            design_->UngroupSelectedParts(*this);
        }
    }
    LibraryWindow::UpdateLibraryParts(this);
}
