// The length fields of the dialogs.
#include "view/MetImpItem.h"

#include "design/Design.h"
#include "geometry/Utilities.h"

#include "platform/core/LStr255.h"
#include "platform/framework/Controls.h"
#include "platform/framework/LDialogBox.h"
#include "platform/framework/LEditField.h"
#include "platform/framework/LMenu.h"

#include <stdexcept>
#include <string>

namespace {

// Units are the popup's item numbers. Anything other than millimetres or points, including an
// out-of-range item, converts as mils.
double InUnit(int32_t dots, int32_t unit) {
    switch (unit) {
    case MetImpItem::kMillimetres:
        return Design::D_mm(dots);
    case MetImpItem::kPoints:
        return Design::D_pt(dots);
    default:
        return Design::D_mil(dots);
    }
}

// FromUnit falls back to mils exactly as InUnit does, so showing and reading agree for any unit
// number.
int32_t FromUnit(double value, int32_t unit) {
    switch (unit) {
    case MetImpItem::kMillimetres:
        return Design::I_mm(value);
    case MetImpItem::kPoints:
        return Design::I_pt(value);
    default:
        return Design::I_mil(value);
    }
}

// Spells a four-byte pane id as its bytes, highest first, in quotes, for error messages.
std::string PaneName(PaneIDT paneID) {
    std::string name;
    for (int shift = 24; shift >= 0; shift -= 8) {
        name += static_cast<char>((static_cast<uint32_t>(paneID) >> shift) & 0xFF);
    }
    return "'" + name + "'";
}

} // namespace

std::string LengthFieldText(int32_t dots, int32_t unit) {
    LStr255 text;
    // FloatToStr writes a Pascal string, hence the LStr255 round trip.
    FloatToStr(InUnit(dots, unit), text.StringPtr());
    return text.ToString();
}

int32_t LengthFieldDots(const std::string& text, int32_t unit) {
    LStr255 field(text);
    return FromUnit(StrToFloat(field.StringPtr()), unit);
}

// Only Setup binds the panes. Every other member checks edit_ through RequireSetup and throws
// std::logic_error when Setup was skipped.
void MetImpItem::Setup(LDialogBox* dialog, PaneIDT editID, PaneIDT popupID) {
    if (dialog == nullptr) {
        throw std::logic_error("MetImpItem::Setup: no dialog");
    }
    auto* edit = dynamic_cast<LEditField*>(dialog->FindPaneByID(editID));
    auto* popup = dynamic_cast<LBevelButton*>(dialog->FindPaneByID(popupID));
    if (edit == nullptr || popup == nullptr) {
        throw std::logic_error("MetImpItem::Setup: dialog " +
                               std::to_string(dialog->GetLayoutID()) + " has no edit text " +
                               PaneName(editID) + " with unit popup " + PaneName(popupID));
    }
    dialog_ = dialog;
    edit_ = edit;
    popup_ = popup;
    // The popup starts in the mils style; SetItem switches the style with the unit.
    popup_->SetTextTraitsID(kMilsTextTraits);
}

void MetImpItem::RequireSetup(const char* member) const {
    if (edit_ == nullptr) {
        throw std::logic_error(std::string("MetImpItem::") + member + ": the field is not set up");
    }
}

// With points offered, 0 takes millimetres when Design::defaultMetric is set and mils otherwise,
// and a whole number of points shows in points. Every other value uses Design::SeemsMetric.
int32_t MetImpItem::ChooseUnit(int32_t dots) const {
    if (offersPoints_) {
        if (dots == 0) {
            return Design::defaultMetric ? kMillimetres : kMils;
        }
        if (dots % Design::dotsPerPt == 0) {
            return kPoints;
        }
    }
    return Design::SeemsMetric(dots) ? kMillimetres : kMils;
}

void MetImpItem::SetItem(int32_t dots, bool chooseUnit) {
    RequireSetup("SetItem");
    // Without chooseUnit the popup's current item is kept, which HandleClick needs after the user
    // has picked one.
    int32_t unit = popup_->GetCurrentMenuItem();
    if (chooseUnit) {
        unit = ChooseUnit(dots);
        if (popup_->GetCurrentMenuItem() != unit) {
            // Setting the popup from here is not the user's choice: it must not come back as one.
            bool broadcasting = popup_->IsBroadcasting();
            popup_->StopBroadcasting();
            popup_->SetCurrentMenuItem(static_cast<int16_t>(unit));
            if (broadcasting) {
                popup_->StartBroadcasting();
            }
        }
    }
    // An item the field does not offer falls back to mils; for example, item 3 on a field without
    // points.
    if (unit < kMils || unit > (offersPoints_ ? kPoints : kMillimetres)) {
        unit = kMils;
    }
    // The popup's title becomes the item's text only when the menu has that item.
    if (LMenu* menu = popup_->GetMenu(); menu != nullptr && unit <= menu->CountItems()) {
        popup_->SetDescriptor(menu->GetItemText(static_cast<int16_t>(unit)));
    }
    unit_ = unit;
    popup_->SetTextTraitsID(unit == kMils ? kMilsTextTraits : kMetricTextTraits);
    // The dots and their text are stored together, so GetItem can return the exact dots while the
    // text is untouched.
    shownText_ = LengthFieldText(dots, unit);
    shownDots_ = dots;
    remembered_ = true;
    edit_->SetDescriptor(shownText_);
}

int32_t MetImpItem::GetItem() const {
    RequireSetup("GetItem");
    std::string text = edit_->GetDescriptor();
    // Untouched text gives back the remembered dots. A length needing more than three decimals
    // therefore returns exactly, not as its rounded reading.
    if (remembered_ && text == shownText_) {
        return shownDots_;
    }
    return LengthFieldDots(text, unit_);
}

void MetImpItem::HandleClick() {
    RequireSetup("HandleClick");
    // GetItem reads in the old unit_ before SetItem overwrites unit_ with the popup's new item.
    // Reversing the order would read the old text in the new unit.
    SetItem(GetItem(), false);
    LCommander::SwitchTarget(edit_);
    edit_->SelectAll();
}

void MetImpItem::Hide() {
    RequireSetup("Hide");
    edit_->Hide();
    popup_->Hide();
}

void MetImpItem::Show() {
    RequireSetup("Show");
    edit_->Show();
    popup_->Show();
}
