// The option dialogs.
#include "view/OptionDialogs.h"

#include "view/PadPinDialogs.h"
#include "view/PartNameDialog.h"
#include "view/TextOptionsDialog.h"

#include "platform/core/StringLists.h"
#include "platform/framework/LControl.h"
#include "platform/framework/Layout.h"
#include "platform/framework/URegistrar.h"

#include <stdexcept>
#include <string>

namespace {

// The grid dialog's captions.
constexpr int kGridCaptionsList = 703;
// Indexes into string list 703, counted from 1.
constexpr int kEqualGridsCaption = 1;
constexpr int kXGridCaption = 2;

constexpr PaneIDT kNameField = FourCCId("Name");

// Spells a four-byte pane id as its bytes, highest first, in quotes, for the error message Pane
// throws.
std::string PaneName(PaneIDT paneID) {
    std::string name;
    for (int shift = 24; shift >= 0; shift -= 8) {
        name += static_cast<char>((static_cast<uint32_t>(paneID) >> shift) & 0xFF);
    }
    return "'" + name + "'";
}

} // namespace

// Each dialog class a layout names must be registered before that layout is made.
void RegisterOptionDialogClasses() {
    URegistrar::RegisterClass<GridOptionsDialog>();
    URegistrar::RegisterClass<WidthOptionsDialog>();
    URegistrar::RegisterClass<PartNameDialog>();
    URegistrar::RegisterClass<PartTypeNameDialog>();
    URegistrar::RegisterClass<ScamOptionsDialog>();
    URegistrar::RegisterClass<SubDesignSpacingDialog>();
    URegistrar::RegisterClass<FilletOptionsDialog>();
    URegistrar::RegisterClass<OneDimensionDialog>();
    URegistrar::RegisterClass<DrawOptionsDialog>();
    URegistrar::RegisterClass<SurroundOptionsDialog>();
    URegistrar::RegisterClass<DesignRulesDialog>();
    URegistrar::RegisterClass<PositionDialog>();
    URegistrar::RegisterClass<MoveSelectedDialog>();
    URegistrar::RegisterClass<TextOptionsDialog>();
    URegistrar::RegisterClass<PadChangeDialog>();
    URegistrar::RegisterClass<PinChangeDialog>();
    URegistrar::RegisterClass<AddPinDialog>();
}

// ---- What the dialogs share ----

OptionDialogBox::OptionDialogBox(LStream* stream, ResIDT listenerListID)
    : LDialogBox(stream), listenerListID_(listenerListID) {}

void OptionDialogBox::FinishCreateSelf() {
    LDialogBox::FinishCreateSelf();
    // The dialog box itself links the list with the layout's id; a dialog built from another
    // layout names its list.
    if (listenerListID_ != 0 && listenerListID_ != GetLayoutID()) {
        // The dialog is both the listener and the view in which the controls are looked up.
        UReanimator::LinkListenerToControls(this, this, listenerListID_);
    }
    // BindFields runs after the base has built the panes and linked the controls, so each dialog's
    // fields can find their panes here.
    BindFields();
}

void OptionDialogBox::ListenToMessage(MessageT message, void* ioParam) {
    // A unit popup's message is its pane id. The first registered popup that matches shows its
    // field again in the new unit, and the message goes no further.
    for (const UnitPopup& popup : unitPopups_) {
        if (popup.popupID == message) {
            popup.handleClick();
            return;
        }
    }
    // Next come the dialog's own controls; messages no subclass takes go to LDialogBox.
    if (!HandleControl(message, ioParam)) {
        LDialogBox::ListenToMessage(message, ioParam);
    }
}

// The default takes no message, so a dialog with no controls of its own passes everything on.
bool OptionDialogBox::HandleControl(MessageT, void*) {
    return false;
}

// A missing pane throws std::logic_error naming the layout and the pane instead of giving null, so
// callers use the reference directly.
LPane& OptionDialogBox::Pane(PaneIDT paneID) {
    LPane* pane = FindPaneByID(paneID);
    if (pane == nullptr) {
        throw std::logic_error("dialog " + std::to_string(GetLayoutID()) + " has no pane " +
                               PaneName(paneID));
    }
    return *pane;
}

int32_t OptionDialogBox::ValueOf(PaneIDT paneID) {
    return Pane(paneID).GetValue();
}

void OptionDialogBox::SetQuietly(PaneIDT paneID, int32_t value) {
    LPane& pane = Pane(paneID);
    // A pane that is no broadcaster is simply set. Otherwise broadcasting is stopped for the set,
    // so the change does not come back as a message, and restored only if it was on.
    auto* broadcaster = dynamic_cast<LBroadcaster*>(&pane);
    bool broadcasting = broadcaster != nullptr && broadcaster->IsBroadcasting();
    if (broadcaster != nullptr) {
        broadcaster->StopBroadcasting();
    }
    pane.SetValue(value);
    if (broadcasting) {
        broadcaster->StartBroadcasting();
    }
}

// ---- Grid ----

void GridOptionsDialog::BindFields() {
    // Each length field pairs an edit text with its unit popup. The same popup ids recur across
    // dialogs because each dialog finds panes in its own layout.
    Bind(x_, FourCCId("ITMX"), FourCCId("MMl1"));
    Bind(y_, FourCCId("ITMY"), FourCCId("MMl2"));
}

bool GridOptionsDialog::HandleControl(MessageT message, void* ioParam) {
    if (message == FourCCId("ITME")) {
        // The 'ITME' control passes its new value in ioParam; without one, the pane's current
        // value is read.
        SetState(ioParam != nullptr ? *static_cast<int32_t*>(ioParam) : ValueOf(message));
        return true;
    }
    return false;
}

void GridOptionsDialog::SetState(int equal) {
    // Set quietly because SetValues also calls this, and a broadcast would re-enter HandleControl.
    SetQuietly(FourCCId("ITME"), equal);
    LPane& xCaption = Pane(FourCCId("ITMx"));
    LPane& yCaption = Pane(FourCCId("ITMy"));
    // When equal, y takes x's dots and the single caption stands for both, while the y caption and
    // field are hidden. Any value other than 1 shows both.
    if (equal == 1) {
        y_.SetItem(x_.GetItem(), true);
        xCaption.SetDescriptor(std::string(GetIndString(kGridCaptionsList, kEqualGridsCaption)));
        yCaption.Hide();
        y_.Hide();
    } else {
        xCaption.SetDescriptor(std::string(GetIndString(kGridCaptionsList, kXGridCaption)));
        yCaption.Show();
        y_.Show();
    }
}

void GridOptionsDialog::SetValues(int32_t x, int32_t y) {
    x_.SetItem(x, true);
    y_.SetItem(y, true);
    // Equal lengths open in the equal state; for example, 50 and 50 dots. With 50 and 25 both
    // fields show.
    SetState(x == y ? 1 : 0);
}

void GridOptionsDialog::GetValues(int32_t& x, int32_t& y) {
    // While 'ITME' is on, y copies x before reading, since the hidden y field may still hold an
    // older length.
    if (ValueOf(FourCCId("ITME")) != 0) {
        y_.SetItem(x_.GetItem(), true);
    }
    x = x_.GetItem();
    y = y_.GetItem();
}

// ---- Width ----

void WidthOptionsDialog::BindFields() {
    Bind(width_, FourCCId("ITM1"), FourCCId("MMl1"));
    Bind(spacing_, FourCCId("ITM2"), FourCCId("MMl2"));
}

void WidthOptionsDialog::SetValues(int32_t width, int32_t spacing) {
    // Each length picks its unit from its own value, so width and spacing may show in different
    // units.
    width_.SetItem(width, true);
    spacing_.SetItem(spacing, true);
}

void WidthOptionsDialog::GetValues(int32_t& width, int32_t& spacing) const {
    width = width_.GetItem();
    spacing = spacing_.GetItem();
}

// ---- Part type name ----

namespace {

constexpr PaneIDT kNameJustification[] = {FourCCId("Lef1"), FourCCId("Cen1"), FourCCId("Rit1")};
constexpr PaneIDT kValueJustification[] = {FourCCId("Lef2"), FourCCId("Cen2"), FourCCId("Rit2")};

} // namespace

void PartTypeNameDialog::BindFields() {
    Bind(nameHeight_, FourCCId("Hit1"), FourCCId("MMl1"));
    Bind(valueHeight_, FourCCId("Hit2"), FourCCId("MMl2"));
}

void PartTypeNameDialog::SetInitialInfo(const InitialPartTypeInfo& info) {
    // A name longer than 255 bytes shows only its first 255.
    Pane(kNameField).SetDescriptor(info.name.substr(0, 255));
    nameHeight_.SetItem(info.nameHeight, true);
    valueHeight_.SetItem(info.valueHeight, true);
    // Justification 1 to 3 sets the matching left, centre or right button. Any other value leaves
    // the buttons as the layout set them.
    if (info.nameJustification >= 1 && info.nameJustification <= 3) {
        Pane(kNameJustification[info.nameJustification - 1]).SetValue(1);
    }
    if (info.valueJustification >= 1 && info.valueJustification <= 3) {
        Pane(kValueJustification[info.valueJustification - 1]).SetValue(1);
    }
}

void PartTypeNameDialog::GetInitialInfo(InitialPartTypeInfo& info) {
    // Reads a trio of buttons back: centre gives 2, right gives 3, and left or none set gives 1.
    // The result is always 1 to 3.
    auto justification = [this](const PaneIDT(&buttons)[3]) {
        if (ValueOf(buttons[1]) != 0) {
            return 2;
        }
        return ValueOf(buttons[2]) != 0 ? 3 : 1;
    };
    info.name = Pane(kNameField).GetDescriptor();
    // Heights come back in dots, whatever unit the user left each field in.
    info.nameHeight = nameHeight_.GetItem();
    info.valueHeight = valueHeight_.GetItem();
    info.nameJustification = justification(kNameJustification);
    info.valueJustification = justification(kValueJustification);
}

// ---- Isolation milling ----

void ScamOptionsDialog::BindFields() {
    Bind(width_, FourCCId("ITM1"), FourCCId("MMl1"));
}

void ScamOptionsDialog::SetWidth(int32_t width) {
    width_.SetItem(width, true);
}

int32_t ScamOptionsDialog::GetWidth() const {
    return width_.GetItem();
}

// ---- Sub-design spacing ----

void SubDesignSpacingDialog::FinishCreateSelf() {
    OptionDialogBox::FinishCreateSelf();
    // 'Mult' starts off each time the dialog is made, without sending a message.
    SetQuietly(FourCCId("Mult"), 0);
}

void SubDesignSpacingDialog::BindFields() {
    Bind(x_, FourCCId("ITM1"), FourCCId("MMl1"));
    Bind(y_, FourCCId("ITM2"), FourCCId("MMl2"));
}

void SubDesignSpacingDialog::SetXSpacing(int32_t x) {
    x_.SetItem(x, true);
}

void SubDesignSpacingDialog::SetYSpacing(int32_t y) {
    y_.SetItem(y, true);
}

int32_t SubDesignSpacingDialog::GetXSpacing() const {
    return x_.GetItem();
}

int32_t SubDesignSpacingDialog::GetYSpacing() const {
    return y_.GetItem();
}

bool SubDesignSpacingDialog::Multiple() {
    return ValueOf(FourCCId("Mult")) != 0;
}

// ---- Fillet ----

void FilletOptionsDialog::BindFields() {
    Bind(radius_, FourCCId("Rdus"), FourCCId("MMl1"));
}

void FilletOptionsDialog::SetRadiusValue(int32_t radius) {
    radius_.SetItem(radius, true);
}

int32_t FilletOptionsDialog::GetRadiusValue() const {
    return radius_.GetItem();
}

// ---- One length ----

void OneDimensionDialog::BindFields() {
    Bind(length_, FourCCId("Rdus"), FourCCId("MMl1"));
}

void OneDimensionDialog::SetDimensionValue(int32_t length) {
    length_.SetItem(length, true);
}

int32_t OneDimensionDialog::GetDimensionValue() const {
    return length_.GetItem();
}

// ---- Draw ----

namespace {

constexpr PaneIDT kDrawShapes[] = {FourCCId("Line"), FourCCId("Rect"), FourCCId("Oval"),
                                   FourCCId("COvl")};

} // namespace

void DrawOptionsDialog::BindFields() {
    Bind(width_, FourCCId("ITM1"), FourCCId("MMl1"));
    Bind(spacing_, FourCCId("ITM2"), FourCCId("MMl2"));
}

void DrawOptionsDialog::SetValues(int32_t width, int32_t spacing) {
    width_.SetItem(width, true);
    spacing_.SetItem(spacing, true);
}

void DrawOptionsDialog::GetValues(int32_t& width, int32_t& spacing) const {
    width = width_.GetItem();
    spacing = spacing_.GetItem();
}

void DrawOptionsDialog::SetDrawOption(int option) {
    // Options 0 to 3 set 'Line', 'Rect', 'Oval' or 'COvl'. Any other value leaves the layout's
    // choice.
    if (option >= 0 && option <= 3) {
        Pane(kDrawShapes[option]).SetValue(1);
    }
}

int DrawOptionsDialog::GetDrawOption() {
    // The first button found on wins, and none on reads as 0, so the result is always 0 to 3.
    for (int option = 0; option <= 3; ++option) {
        if (ValueOf(kDrawShapes[option]) != 0) {
            return option;
        }
    }
    return 0;
}

// ---- Surround ----

void SurroundOptionsDialog::BindFields() {
    Bind(annularRing_, FourCCId("Tanu"), FourCCId("MMl1"));
    Bind(surroundWidth_, FourCCId("Tsur"), FourCCId("MMl2"));
    Bind(voidRing_, FourCCId("Tvoi"), FourCCId("MMl3"));
}

void SurroundOptionsDialog::SetValues(int32_t annularRing, int32_t surroundWidth,
                                      int32_t voidRing) {
    annularRing_.SetItem(annularRing, true);
    surroundWidth_.SetItem(surroundWidth, true);
    voidRing_.SetItem(voidRing, true);
}

void SurroundOptionsDialog::GetValues(int32_t& annularRing, int32_t& surroundWidth,
                                      int32_t& voidRing) const {
    annularRing = annularRing_.GetItem();
    surroundWidth = surroundWidth_.GetItem();
    voidRing = voidRing_.GetItem();
}

// ---- Design rules ----

void DesignRulesDialog::BindFields() {
    Bind(boardWidth_, FourCCId("ITM2"), FourCCId("MMl2"));
    Bind(boardHeight_, FourCCId("ITM3"), FourCCId("MMl3"));
    Bind(outerWidth_, FourCCId("ITM4"), FourCCId("MMl4"));
    Bind(innerWidth_, FourCCId("ITM5"), FourCCId("MMl5"));
    Bind(outerSpacing_, FourCCId("ITM6"), FourCCId("MMl6"));
    Bind(innerSpacing_, FourCCId("ITM7"), FourCCId("MMl7"));
    Bind(maskRing_, FourCCId("ITM8"), FourCCId("MMl8"));
}

void DesignRulesDialog::SetValues(int32_t boardWidth, int32_t boardHeight, int32_t innerWidth,
                                  int32_t innerSpacing, int32_t outerWidth, int32_t outerSpacing,
                                  int32_t maskRing) {
    // The fields are matched by member, so the parameter order here, inner before outer, need not
    // follow the binding order.
    boardWidth_.SetItem(boardWidth, true);
    boardHeight_.SetItem(boardHeight, true);
    innerWidth_.SetItem(innerWidth, true);
    innerSpacing_.SetItem(innerSpacing, true);
    outerWidth_.SetItem(outerWidth, true);
    outerSpacing_.SetItem(outerSpacing, true);
    maskRing_.SetItem(maskRing, true);
}

void DesignRulesDialog::GetValues(int32_t& boardWidth, int32_t& boardHeight, int32_t& innerWidth,
                                  int32_t& innerSpacing, int32_t& outerWidth, int32_t& outerSpacing,
                                  int32_t& maskRing) const {
    boardWidth = boardWidth_.GetItem();
    boardHeight = boardHeight_.GetItem();
    innerWidth = innerWidth_.GetItem();
    innerSpacing = innerSpacing_.GetItem();
    outerWidth = outerWidth_.GetItem();
    outerSpacing = outerSpacing_.GetItem();
    maskRing = maskRing_.GetItem();
}

// ---- Position ----

void PositionDialog::BindFields() {
    Bind(x_, FourCCId("xPOS"), FourCCId("mmlX"));
    Bind(y_, FourCCId("yPOS"), FourCCId("mmlY"));
}

void PositionDialog::SetPosition(const Peg& position) {
    // Each coordinate gets a unit chosen from its own value; for example, x in mils and y in
    // millimetres.
    x_.SetItem(position.X(), true);
    y_.SetItem(position.Y(), true);
}

int32_t PositionDialog::GetX() const {
    return x_.GetItem();
}

int32_t PositionDialog::GetY() const {
    return y_.GetItem();
}

// Each of these reads one of three separate controls.
bool PositionDialog::Absolute() {
    return ValueOf(FourCCId("fmAb")) != 0;
}

bool PositionDialog::FromCurrent() {
    return ValueOf(FourCCId("fmCu")) != 0;
}

bool PositionDialog::FromOrigin() {
    return ValueOf(FourCCId("fmOr")) != 0;
}

void PositionDialog::ClickAbsolute() {
    // Sets 'fmAb' through SetValue, not SetQuietly, so the pane handles the change as it would any
    // set value.
    Pane(FourCCId("fmAb")).SetValue(1);
}

// ---- Move selected ----

void MoveSelectedDialog::BindFields() {
    Bind(x_, FourCCId("xPOS"), FourCCId("mmlX"));
    Bind(y_, FourCCId("yPOS"), FourCCId("mmlY"));
}

void MoveSelectedDialog::SetPosition(const Peg& offset) {
    // The offset is shown with the same pane ids as PositionDialog; each axis picks its unit from
    // its own value.
    x_.SetItem(offset.X(), true);
    y_.SetItem(offset.Y(), true);
}

int32_t MoveSelectedDialog::GetX() const {
    return x_.GetItem();
}

int32_t MoveSelectedDialog::GetY() const {
    return y_.GetItem();
}
