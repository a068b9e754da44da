// The board view's small command dialogs and the windows it keeps for the design's lists.
#include "view/CTavrinView.h"

#include "geometry/Utilities.h"
#include "platform/core/LStr255.h"
#include "platform/framework/LDialogBox.h"
#include "platform/framework/LWindow.h"
#include "view/PartNameDialog.h"

#include <stdexcept>
#include <string>

namespace {

// The part-type name dialog and its text field.
constexpr ResIDT kPartTypeNameLayout = 2018;
constexpr PaneIDT kNameField = FourCCId("Name");

} // namespace

bool CTavrinView::GetPartTypeName(std::string& name) {
    StDialogHandler handler(kPartTypeNameLayout, this);
    LDialogBox* dialog = handler.GetDialog();
    LPane* field = dialog->FindPaneByID(kNameField);
    if (field == nullptr) {
        throw std::logic_error("CTavrinView::GetPartTypeName: dialog " +
                               std::to_string(kPartTypeNameLayout) + " has no name field");
    }
    field->SetDescriptor(name);
    dialog->Show();
    for (;;) {
        const MessageT message = handler.DoDialog();
        if (message == msg_Cancel) {
            return false;
        }
        if (message == msg_OK) {
            field->GetDescriptor(name);
            return true;
        }
    }
}

void CTavrinView::RefreshDeferredParts() {
    // The list is refilled only where the user can see it; a hidden window is refilled when it is
    // shown again.
    if (deferredPartsWindow_ == nullptr || !deferredPartsWindow_->IsVisible()) {
        return;
    }
    NotBuiltYet("RefreshDeferredParts", "the deferred-parts list (DeferredListTable) is not built "
                                        "yet");
}

bool CTavrinView::GetPartName(std::string& name, int& height, int& justification, ResIDT layoutID,
                              const std::string& extraCaption) {
    StDialogHandler handler(layoutID, this);
    auto* dialog = dynamic_cast<PartNameDialog*>(handler.GetDialog());
    if (dialog == nullptr) {
        throw std::logic_error("CTavrinView::GetPartName: layout " + std::to_string(layoutID) +
                               " is not a part-name dialog");
    }
    dialog->SetName(LStr255(name));
    dialog->SetHeight(height);
    dialog->SetJustification(justification);
    dialog->SetExtra(LStr255(extraCaption));
    dialog->Show();
    for (;;) {
        const MessageT message = handler.DoDialog();
        if (message == msg_Cancel) {
            return false;
        }
        if (message == msg_OK) {
            LStr255 answer;
            dialog->GetName(answer);
            name = answer.ToString();
            height = dialog->GetHeight();
            justification = dialog->GetJustification();
            return !IsBlank(name);
        }
    }
}
