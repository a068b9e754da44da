// The length field of the dialogs: an edit text paired with a unit popup, taking and giving
// lengths in dots.
#pragma once

#include "platform/framework/FrameworkTypes.h"

#include <cstdint>
#include <string>

class LBevelButton;
class LDialogBox;
class LEditField;

// One length field of a dialog: the edit text shows a length in the unit of the popup (item 1
// mils, item 2 millimetres; a PtMetImpItem adds item 3, points), as a whole number or with up to
// three decimals and one trailing blank. The field owns none of its panes; the dialog that holds
// it binds them in its FinishCreateSelf (Setup) and passes it the popup's message (HandleClick).
//
// A length needing more than three decimals in its unit cannot be shown exactly, so the field
// remembers the dots it last showed together with the text it showed for them: while the edit
// text is still that text, GetItem gives back the remembered dots and a unit switch converts
// from them, so a length the user did not touch comes back unchanged. Typed text is read as a
// number in the shown unit; a length beyond the 32-bit range of dots is held at its nearest end.
class MetImpItem {
public:
    // The units, numbered as the popup's items.
    enum Unit : int32_t { kMils = 1, kMillimetres = 2, kPoints = 3 };
    // The popup's text styles while it shows mils, and millimetres or points.
    static constexpr ResIDT kMilsTextTraits = 130;
    static constexpr ResIDT kMetricTextTraits = 133;

    MetImpItem() = default;

    // Keeps the dialog and finds the edit text and the popup by their pane ids in it; the popup
    // gets text style 130. Throws std::logic_error when the dialog lacks either pane.
    void Setup(LDialogBox* dialog, PaneIDT editID, PaneIDT popupID);
    // Shows a length: in the unit chosen from the value (chooseUnit) or in the popup's unit.
    void SetItem(int32_t dots, bool chooseUnit);
    // The length the edit text holds, in dots.
    int32_t GetItem() const;
    // The user picked a unit in the popup: the length is shown again in the new unit, and the
    // edit text gets the keyboard with all its text selected.
    void HandleClick();
    // Hide or show the edit text and the popup.
    void Hide();
    void Show();

    // The unit of the text now in the edit field.
    int32_t Unit() const { return unit_; }

protected:
    explicit MetImpItem(bool offersPoints) : offersPoints_(offersPoints) {}

private:
    int32_t ChooseUnit(int32_t dots) const;
    void RequireSetup(const char* member) const;

    LBevelButton* popup_ = nullptr;
    LEditField* edit_ = nullptr;
    LDialogBox* dialog_ = nullptr;
    int32_t unit_ = kMils;
    bool offersPoints_ = false;
    // The length last shown and its text, while nothing else has been written to the field.
    bool remembered_ = false;
    int32_t shownDots_ = 0;
    std::string shownText_;
};

// The length field of text heights: mils, millimetres and points. A whole number of points shows
// in points.
class PtMetImpItem : private MetImpItem {
public:
    PtMetImpItem() : MetImpItem(true) {}

    using MetImpItem::GetItem;
    using MetImpItem::HandleClick;
    using MetImpItem::kMillimetres;
    using MetImpItem::kMils;
    using MetImpItem::kPoints;
    using MetImpItem::SetItem;
    using MetImpItem::Setup;
    using MetImpItem::Unit;
};

// Text of a length in a unit as the length fields show it (a whole number, or up to three
// decimals with trailing zeros cut; then one blank), and the dots such a text reads as. The
// reading skips leading blanks, takes one sign, digits and one decimal point, and stops at the
// first other character; no digits read as 0.
std::string LengthFieldText(int32_t dots, int32_t unit);
int32_t LengthFieldDots(const std::string& text, int32_t unit);
