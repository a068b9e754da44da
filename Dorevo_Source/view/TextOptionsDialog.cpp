// The text tool's options dialog.
#include "view/TextOptionsDialog.h"

#include "geometry/Utilities.h"

#include "platform/framework/Controls.h"
#include "platform/framework/LMenu.h"
#include "platform/framework/PlatformBackend.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr PaneIDT kFontPopup = FourCCId("FOnt");
constexpr PaneIDT kLinesPerInch = FourCCId("LPin");
constexpr PaneIDT kUseFont = FourCCId("Usef");

struct Direction {
    PaneIDT button;
    double angleDegrees;
    bool mirrored;
};

// Eight buttons: each of 0, 90, 180 and 270 degrees appears once plain and once mirrored.
constexpr Direction kDirections[] = {
    {FourCCId("fRTN"), 0, false},   {FourCCId("fUPN"), 90, false}, {FourCCId("fLFN"), 180, false},
    {FourCCId("fDNN"), 270, false}, {FourCCId("fLFM"), 0, true},   {FourCCId("fDNM"), 90, true},
    {FourCCId("fRTM"), 180, true},  {FourCCId("fUPM"), 270, true},
};

// A linear search of the table; a pane id that no button has gives null.
const Direction* DirectionOf(PaneIDT button) {
    for (const Direction& direction : kDirections) {
        if (direction.button == button) {
            return &direction;
        }
    }
    return nullptr;
}

} // namespace

void TextOptionsDialog::BindFields() {
    Bind(height_, FourCCId("TSIZ"), FourCCId("MMil"));
}

void TextOptionsDialog::FinishCreateSelf() {
    OptionDialogBox::FinishCreateSelf();
    // Turns on the button of the current direction without broadcasting, so HandleControl is not
    // called for it.
    SetQuietly(chosen_, 1);
    auto& popup = dynamic_cast<LPopupButton&>(Pane(kFontPopup));
    // A popup without a menu is given an empty one, so that the font families can be appended to
    // it.
    if (popup.GetMenu() == nullptr) {
        popup.SetPopupMenu(new LMenu(ResIDT{-12345}, std::string()));
    }
    LMenu* menu = popup.GetMenu();
    for (const std::string& family : PlatformBackend::Current().FontFamilies()) {
        menu->AppendCommand(family);
    }
    // The maximum is at least 1, so an empty family list still leaves the popup a valid range.
    popup.SetMaxValue(std::max<int32_t>(menu->CountItems(), 1));
}

bool TextOptionsDialog::HandleControl(MessageT message, void* ioParam) {
    if (message == msg_DirectionChosen) {
        // The clicked button's pane id becomes the choice; a null ioParam keeps the old choice,
        // but the message still counts as handled.
        if (auto* button = static_cast<LControl*>(ioParam)) {
            chosen_ = button->GetPaneID();
        }
        return true;
    }
    if (message == kUseFont) {
        Fonts(ValueOf(kUseFont) != 0);
        return true;
    }
    return false;
}

void TextOptionsDialog::Fonts(bool useFont) {
    // The checkbox is written only when it differs, and quietly, so a call from HandleControl does
    // not broadcast again.
    if ((ValueOf(kUseFont) != 0) != useFont) {
        SetQuietly(kUseFont, useFont ? 1 : 0);
    }
    for (PaneIDT paneID : {kFontPopup, kLinesPerInch}) {
        if (useFont) {
            Pane(paneID).Enable();
        } else {
            Pane(paneID).Disable();
        }
    }
}

bool TextOptionsDialog::UseFont() {
    return ValueOf(kUseFont) != 0;
}

void TextOptionsDialog::SetFont(const LStr255& name) {
    auto& popup = dynamic_cast<LPopupButton&>(Pane(kFontPopup));
    // Item 1 is set first, so a name missing from the menu leaves the first family shown; on an
    // exact text match, the first match wins.
    popup.SetCurrentMenuItem(1);
    if (LMenu* menu = popup.GetMenu()) {
        std::string wanted = name.ToString();
        for (int16_t item = 1; item <= menu->CountItems(); ++item) {
            if (menu->GetItemText(item) == wanted) {
                popup.SetCurrentMenuItem(item);
                return;
            }
        }
    }
}

LStr255 TextOptionsDialog::GetFont() {
    return LStr255(Pane(kFontPopup).GetDescriptor());
}

void TextOptionsDialog::SetLinesPerInch(int linesPerInch) {
    LStr255 text;
    FloatToStr(linesPerInch, text.StringPtr());
    Pane(kLinesPerInch).SetDescriptor(text.ToString());
}

int TextOptionsDialog::LinesPerInch() {
    LStr255 text(Pane(kLinesPerInch).GetDescriptor());
    // The typed text is rounded to the nearest whole number, so "5.6" gives 6; under the default
    // rounding mode a tie such as 2.5 goes to the even 2.
    double value = std::nearbyint(StrToFloat(text.StringPtr()));
    // A number typed beyond the range of int is held at its nearest end.
    value = std::clamp(value, static_cast<double>(std::numeric_limits<int>::min()),
                       static_cast<double>(std::numeric_limits<int>::max()));
    return static_cast<int>(value);
}

void TextOptionsDialog::SetHeight(int32_t height) {
    height_.SetItem(height, true);
}

int32_t TextOptionsDialog::GetHeight() const {
    return height_.GetItem();
}

void TextOptionsDialog::SetDirection(bool mirrored, double angleDegrees) {
    // The default is the 0-degree button of the asked mirroring. The comparison uses exact double
    // equality, so 90.0 matches but 89.9 falls back to the default.
    PaneIDT chosen = mirrored ? FourCCId("fLFM") : FourCCId("fRTN");
    for (const Direction& direction : kDirections) {
        if (direction.mirrored == mirrored && direction.angleDegrees == angleDegrees) {
            chosen = direction.button;
        }
    }
    chosen_ = chosen;
    Pane(chosen).SetValue(1);
}

double TextOptionsDialog::Rotation() const {
    const Direction* direction = DirectionOf(chosen_);
    // A choice that matches no button reads as 0 degrees, not mirrored.
    return direction != nullptr ? direction->angleDegrees : 0.0;
}

bool TextOptionsDialog::Mirrored() const {
    const Direction* direction = DirectionOf(chosen_);
    return direction != nullptr && direction->mirrored;
}
