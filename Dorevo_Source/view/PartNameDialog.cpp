// The part-name dialog.
#include "view/PartNameDialog.h"

#include "geometry/Alerts.h"

#include "platform/framework/URegistrar.h"

#include <stdexcept>
#include <string>

namespace {

constexpr PaneIDT kNameField = FourCCId("Name");
constexpr PaneIDT kHeightField = FourCCId("Hite");
constexpr PaneIDT kHeightUnits = FourCCId("MMil");
constexpr PaneIDT kExtraCaption = FourCCId("NCap");
// Indexed by justification minus 1: 1 is 'Left', 2 is 'Cent' and 3 is 'Rite'.
constexpr PaneIDT kJustificationButtons[] = {FourCCId("Left"), FourCCId("Cent"), FourCCId("Rite")};

} // namespace

void PartNameDialog::RegisterClass() {
    URegistrar::RegisterClass<PartNameDialog>();
}

void PartNameDialog::BindFields() {
    // Binds height_ to the field and its unit popup, so SetHeight and GetHeight go through both of
    // them.
    Bind(height_, kHeightField, kHeightUnits);
}

LPane& PartNameDialog::PaneOf(PaneIDT paneID) const {
    // The framework's pane lookup is not const; looking a pane up changes nothing.
    LPane* pane = const_cast<PartNameDialog*>(this)->FindPaneByID(paneID);
    if (pane == nullptr) {
        // The message names the layout and the pane, both as decimal numbers.
        throw std::logic_error("PartNameDialog: layout " + std::to_string(GetLayoutID()) +
                               " has no pane " + std::to_string(paneID));
    }
    return *pane;
}

void PartNameDialog::SetName(const LStr255& name) {
    PaneOf(kNameField).SetDescriptor(name.ToString());
}

void PartNameDialog::GetName(LStr255& name) const {
    // The field holds at most 255 bytes; LStr255 keeps the first 255 of anything longer.
    name = PaneOf(kNameField).GetDescriptor();
}

void PartNameDialog::SetExtra(const LStr255& extra) {
    // Looked up directly, not through PaneOf, so a layout without the caption is passed over
    // silently.
    if (LPane* caption = FindPaneByID(kExtraCaption)) {
        caption->SetDescriptor(extra.ToString());
    }
}

void PartNameDialog::SetHeight(int32_t heightDots) {
    height_.SetItem(heightDots, true);
}

int32_t PartNameDialog::GetHeight() const {
    return height_.GetItem();
}

void PartNameDialog::SetJustification(int justification) {
    // The check keeps the index inside the three-entry array.
    if (justification < 1 || justification > 3) {
        return;
    }
    PaneOf(kJustificationButtons[justification - 1]).SetValue(1);
}

int PartNameDialog::GetJustification() const {
    // The first button that is on wins; with none on, the loop falls through to 1 ('Left').
    for (int justification = 1; justification <= 3; ++justification) {
        if (PaneOf(kJustificationButtons[justification - 1]).GetValue() != 0) {
            return justification;
        }
    }
    return 1;
}

void PostPartNameTakenAlert(const std::string& name) {
    // For the name "U3", the alert reads: A part named “U3” exists already.
    PostStopAlert(("A part named \u201C" + name + "\u201D exists already.").c_str());
}
