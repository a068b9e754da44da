// The part-name dialog.
#include "view/PartNameDialog.h"

#include "design/Design.h"
#include "geometry/Utilities.h"
#include "platform/framework/URegistrar.h"

#include <stdexcept>
#include <string>

namespace {

constexpr PaneIDT kNameField = FourCCId("Name");
constexpr PaneIDT kHeightField = FourCCId("Hite");
constexpr PaneIDT kExtraCaption = FourCCId("NCap");
constexpr PaneIDT kJustificationButtons[] = {FourCCId("Left"), FourCCId("Cent"), FourCCId("Rite")};

} // namespace

void PartNameDialog::RegisterClass() {
    URegistrar::RegisterClass<PartNameDialog>();
}

LPane& PartNameDialog::Pane(PaneIDT paneID) const {
    // The framework's pane lookup is not const; looking a pane up changes nothing.
    LPane* pane = const_cast<PartNameDialog*>(this)->FindPaneByID(paneID);
    if (pane == nullptr) {
        throw std::logic_error("PartNameDialog: layout " + std::to_string(GetLayoutID()) +
                               " has no pane " + std::to_string(paneID));
    }
    return *pane;
}

void PartNameDialog::SetName(const LStr255& name) {
    Pane(kNameField).SetDescriptor(name.ToString());
}

void PartNameDialog::GetName(LStr255& name) const {
    // The field holds at most 255 bytes; LStr255 keeps the first 255 of anything longer.
    name = Pane(kNameField).GetDescriptor();
}

void PartNameDialog::SetExtra(const LStr255& extra) {
    if (LPane* caption = FindPaneByID(kExtraCaption)) {
        caption->SetDescriptor(extra.ToString());
    }
}

void PartNameDialog::SetHeight(int32_t heightDots) {
    LStr255 text;
    FloatToStr(Design::D_mil(heightDots), text.StringPtr());
    Pane(kHeightField).SetDescriptor(text.ToString());
}

int32_t PartNameDialog::GetHeight() const {
    LStr255 text(Pane(kHeightField).GetDescriptor());
    return Design::I_mil(StrToFloat(text.StringPtr()));
}

void PartNameDialog::SetJustification(int justification) {
    if (justification < 1 || justification > 3) {
        return;
    }
    Pane(kJustificationButtons[justification - 1]).SetValue(1);
}

int PartNameDialog::GetJustification() const {
    for (int justification = 1; justification <= 3; ++justification) {
        if (Pane(kJustificationButtons[justification - 1]).GetValue() != 0) {
            return justification;
        }
    }
    return 1;
}
