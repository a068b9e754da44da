// The pad and pin dialogs.
#include "view/PadPinDialogs.h"

#include "design/PartRecords.h"
#include "geometry/Alerts.h"
#include "geometry/Dimension.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "parts/PinPeg.h"

#include "platform/core/StringLists.h"
#include "platform/framework/Controls.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace {

// The panes of the pad and pin layouts, named by four-character ids; both dialogs use the same ids
// for the shape popups, the two groups, the complex box and the ditto button.
constexpr PaneIDT kShape1 = FourCCId("Typ1");
constexpr PaneIDT kShape2 = FourCCId("Typ2");
constexpr PaneIDT kGroup1 = FourCCId("Grp1");
constexpr PaneIDT kGroup2 = FourCCId("Grp2");
constexpr PaneIDT kComplex = FourCCId("Cplx");
constexpr PaneIDT kDitto = FourCCId("Dit2");
constexpr PaneIDT kTabs = FourCCId("Tabp");
constexpr PaneIDT kRegular = FourCCId("Regu");
constexpr PaneIDT kSurface = FourCCId("Surf");
constexpr PaneIDT kPlated = FourCCId("Plat");
constexpr PaneIDT kMask = FourCCId("Mask");
constexpr PaneIDT kName = FourCCId("Name");
constexpr PaneIDT kAutoIncrement = FourCCId("Ainc");

// The first group's titles: a separate isolated pad (item 1) or one pad for both (item 2).
constexpr int kPadGroupTitles = 705;
// The pin dialog's first-group titles, chosen the same way as the pad's: item 1 while the complex
// box is on, item 2 otherwise.
constexpr int kPinGroupTitles = 706;

// Tabs are counted from 0 here, as currentTab_ and PadOfTab count them; the tab control's own
// values run from 1 (front) to 3 (back), so HandleControl maps value 1 to kFrontTab and so on.
constexpr int kFrontTab = 0;
constexpr int kInnerTab = 1;
constexpr int kBackTab = 2;

// The int32_t a control's message carries in ioParam, or 0 when none is given; for a radio button,
// 0 means it was turned off.
int32_t MessageValue(void* ioParam) {
    return ioParam != nullptr ? *static_cast<int32_t*>(ioParam) : 0;
}

// The isolated pad's sizes become the connected pad's (the shapes are left).
void IsolatedSizesFromConnected(PadState& pad) {
    pad.isoWidth = pad.conWidth;
    pad.isoHeight = pad.conHeight;
    pad.isoSpacing = pad.conSpacing;
}

// The isolated pad becomes a copy of the connected one, shape included, so that a single pad
// stands for both.
void IsolatedFromConnected(PadState& pad) {
    pad.isoType = pad.conType;
    IsolatedSizesFromConnected(pad);
}

// A refusal naming the field: "" when the value is taken.
std::string RefuseSize(int32_t dots, const char* what, const char* pad) {
    // A size must be positive, so 0 is refused too: width 0 for "pad" gives "The width of the pad
    // must be more than 0."
    if (dots > 0) {
        return {};
    }
    return std::string("The ") + what + " of the " + pad + " must be more than 0.";
}

std::string RefuseSpacing(int32_t dots, const char* pad) {
    // A spacing of 0 is taken; only a negative spacing is refused.
    if (dots >= 0) {
        return {};
    }
    return std::string("The spacing of the ") + pad + " may not be less than 0.";
}

} // namespace

// ---- What the kept dialogs share ----

KeptSettingsDialog::~KeptSettingsDialog() {
    // The pointer that keeper_ points at is cleared when the dialog goes, so its holder does not
    // keep reaching a destroyed dialog.
    if (keeper_ != nullptr) {
        *keeper_ = nullptr;
    }
}

// In a modal dialog, Cancel and the close box pass on to the dialog box, as every other message
// does through the false return.
bool KeptSettingsDialog::HandleControl(MessageT message, void*) {
    // The tool keeps its dialog for the next time: Cancel and the close box only hide it.
    if (!IsModal() && (message == GetCloseMessage() || message == msg_Cancel)) {
        Hide();
        return true;
    }
    return false;
}

// OK is held back while RefusedValue names a field: the alert shows and the dialog stays open with
// what was typed. Any other message, and OK with nothing refused, goes on to the base class.
void KeptSettingsDialog::AnswerSuperCommander(MessageT message) {
    if (message == msg_OK) {
        if (const std::string refused = RefusedValue(); !refused.empty()) {
            PostStopAlert(refused.c_str());
            return;
        }
    }
    OptionDialogBox::AnswerSuperCommander(message);
}

// ---- Pad ----

void PadChangeDialog::BindFields() {
    // Each length field with its edit pane and unit popup; the pin dialog binds the same six ids
    // and adds the hole.
    Bind(conWidth_, FourCCId("Wid1"), FourCCId("MMl1"));
    Bind(conHeight_, FourCCId("Hit1"), FourCCId("MMl2"));
    Bind(conSpacing_, FourCCId("Spa1"), FourCCId("MMl3"));
    Bind(isoWidth_, FourCCId("Wid2"), FourCCId("MMl4"));
    Bind(isoHeight_, FourCCId("Hit2"), FourCCId("MMl5"));
    Bind(isoSpacing_, FourCCId("Spa2"), FourCCId("MMl6"));
}

bool PadChangeDialog::HandleControl(MessageT message, void* ioParam) {
    // The complex box turns the isolated group on or off and retitles the first group.
    if (message == kComplex) {
        ShowBoth();
        return true;
    }
    if (message == kDitto) {
        ClickDitto2();
        return true;
    }
    return KeptSettingsDialog::HandleControl(message, ioParam);
}

// Shapes map to popup items: 'H' to 3, 'R' to 2, anything else to 1. The complex box is set
// quietly so that its message does not come back, and ShowBoth then matches the isolated group and
// the title to it.
void PadChangeDialog::Set() {
    auto item = [](char shape) { return shape == 'H' ? 3 : shape == 'R' ? 2 : 1; };
    Pane(kShape1).SetValue(item(pad_.conType));
    conWidth_.SetItem(pad_.conWidth, true);
    conHeight_.SetItem(pad_.conHeight, true);
    conSpacing_.SetItem(pad_.conSpacing, true);
    Pane(kShape2).SetValue(item(pad_.isoType));
    isoWidth_.SetItem(pad_.isoWidth, true);
    isoHeight_.SetItem(pad_.isoHeight, true);
    isoSpacing_.SetItem(pad_.isoSpacing, true);
    SetQuietly(kComplex, pad_.IsDualPad() ? 1 : 0);
    ShowBoth();
}

// A null pad keeps the last pad state and shows it again.
void PadChangeDialog::Set(const PinPeg* pad) {
    if (pad != nullptr) {
        pad_ = *pad;
    }
    Set();
}

void PadChangeDialog::Set(const PadState& state) {
    pad_ = state;
    Set();
}

void PadChangeDialog::ClickOK() {
    // Items map back as 2 'R', 3 'H' and anything else 'O'; a pad read with shape 'C' therefore
    // shows as item 1 and comes back as 'O'.
    auto shape = [](int32_t item) { return item == 2 ? 'R' : item == 3 ? 'H' : 'O'; };
    pad_.conType = shape(ValueOf(kShape1));
    pad_.conWidth = conWidth_.GetItem();
    pad_.conHeight = conHeight_.GetItem();
    pad_.conSpacing = conSpacing_.GetItem();
    pad_.isoType = shape(ValueOf(kShape2));
    pad_.isoWidth = isoWidth_.GetItem();
    pad_.isoHeight = isoHeight_.GetItem();
    pad_.isoSpacing = isoSpacing_.GetItem();
    // With the box off, the isolated pad is the connected pad, whatever its fields show.
    if (ValueOf(kComplex) == 0) {
        IsolatedFromConnected(pad_);
    }
    pad_.CheckCircle();
}

// Checks the fields in order and returns the first refusal. The message names "pad" when there is
// one pad; with the box on, a connected height of 0 gives "The height of the connected pad must be
// more than 0."
std::string PadChangeDialog::RefusedValue() {
    struct Field {
        const MetImpItem& field;
        bool size;
        const char* what;
        const char* pad;
    };
    const bool separate = ValueOf(kComplex) != 0;
    const Field fields[] = {
        {conWidth_, true, "width", separate ? "connected pad" : "pad"},
        {conHeight_, true, "height", separate ? "connected pad" : "pad"},
        {conSpacing_, false, "spacing", separate ? "connected pad" : "pad"},
        {isoWidth_, true, "width", "isolated pad"},
        {isoHeight_, true, "height", "isolated pad"},
        {isoSpacing_, false, "spacing", "isolated pad"},
    };
    // Without a separate isolated pad its fields are not stored.
    const int count = separate ? 6 : 3;
    for (int i = 0; i < count; ++i) {
        const Field& f = fields[i];
        const int32_t dots = f.field.GetItem();
        std::string refused = f.size ? RefuseSize(dots, f.what, f.pad) : RefuseSpacing(dots, f.pad);
        if (!refused.empty()) {
            return refused;
        }
    }
    return {};
}

// The isolated group is enabled only while the complex box is on; the first group's title comes
// from kPadGroupTitles.
void PadChangeDialog::ShowBoth() {
    const bool separate = ValueOf(kComplex) != 0;
    if (separate) {
        Pane(kGroup2).Enable();
    } else {
        Pane(kGroup2).Disable();
    }
    Pane(kGroup1).SetDescriptor(std::string(GetIndString(kPadGroupTitles, separate ? 1 : 2)));
}

// Copies the shown connected shape and sizes into the isolated fields; pad_ itself changes only on
// OK.
void PadChangeDialog::ClickDitto2() {
    Pane(kShape2).SetValue(ValueOf(kShape1));
    isoWidth_.SetItem(conWidth_.GetItem(), true);
    isoHeight_.SetItem(conHeight_.GetItem(), true);
    isoSpacing_.SetItem(conSpacing_.GetItem(), true);
}

void PadChangeDialog::Write(SaveStream& out) const {
    pad_.Write(out);
}

// The pad read is shown at once, so the fields match it.
void PadChangeDialog::Read(Token& token) {
    pad_.Read(token);
    Set();
}

// ---- Pin ----

void PinChangeDialog::FinishCreateSelf() {
    // The tabs start on front, set quietly, so that no tab message stores or swaps pads before one
    // is shown.
    KeptSettingsDialog::FinishCreateSelf();
    SetQuietly(kTabs, 1);
    currentTab_ = kFrontTab;
    // The boxes and the hole are what OK reads: they show the settings from the start.
    SetHole(holeSize_, plated_);
    SetSolderMask(solderMask_);
    ToPad(front_);
}

void PinChangeDialog::BindFields() {
    Bind(conWidth_, FourCCId("Wid1"), FourCCId("MMl1"));
    Bind(conHeight_, FourCCId("Hit1"), FourCCId("MMl2"));
    Bind(conSpacing_, FourCCId("Spa1"), FourCCId("MMl3"));
    Bind(isoWidth_, FourCCId("Wid2"), FourCCId("MMl4"));
    Bind(isoHeight_, FourCCId("Hit2"), FourCCId("MMl5"));
    Bind(isoSpacing_, FourCCId("Spa2"), FourCCId("MMl6"));
    Bind(hole_, FourCCId("Hole"), FourCCId("MMl7"));
}

bool PinChangeDialog::HandleControl(MessageT message, void* ioParam) {
    if (message == kDitto) {
        ClickDitto2();
        return true;
    }
    if (message == kRegular || message == kSurface || message == kComplex) {
        // A button turned off by its group says nothing.
        if (MessageValue(ioParam) != 0) {
            if (message == kRegular) {
                HandleRegular();
            } else if (message == kSurface) {
                HandleSurface();
            } else {
                HandleComplex();
            }
        }
        return true;
    }
    // Tab values 1 to 3 are front, inner and back; any other value is ignored.
    if (message == kTabs) {
        switch (MessageValue(ioParam)) {
        case 1:
            ClickFrontTab();
            break;
        case 2:
            ClickInnerTab();
            break;
        case 3:
            ClickBackTab();
            break;
        default:
            break;
        }
        return true;
    }
    return KeptSettingsDialog::HandleControl(message, ioParam);
}

// Any tab other than inner or back, an out-of-range one included, gives the front pad.
PadState& PinChangeDialog::PadOfTab(int tab) {
    return tab == kInnerTab ? inner_ : tab == kBackTab ? back_ : front_;
}

// The pin's shape popup has one more item than the pad's: item 1 is no shape (' '), 2 'O', 3 'R',
// 4 'H'. A pad with a width or height of 0 or less gets no shape; width 0 and height 50 store ' '
// whatever the popup shows.
void PinChangeDialog::FromPad(PadState& pad) {
    auto shape = [](int32_t item) {
        return item == 1 ? ' ' : item == 3 ? 'R' : item == 4 ? 'H' : 'O';
    };
    pad.conType = shape(ValueOf(kShape1));
    pad.conWidth = conWidth_.GetItem();
    pad.conHeight = conHeight_.GetItem();
    pad.conSpacing = conSpacing_.GetItem();
    if (pad.conWidth <= 0 || pad.conHeight <= 0) {
        pad.conType = ' ';
    }
    pad.isoType = shape(ValueOf(kShape2));
    pad.isoWidth = isoWidth_.GetItem();
    pad.isoHeight = isoHeight_.GetItem();
    pad.isoSpacing = isoSpacing_.GetItem();
    if (ValueOf(kComplex) == 0) {
        IsolatedFromConnected(pad);
    }
    // Checked after the copy, so a single pad with no size leaves the isolated shape empty as
    // well.
    if (pad.isoWidth <= 0 || pad.isoHeight <= 0) {
        pad.isoType = ' ';
    }
    pad.CheckCircle();
}

// 'C' and 'O' both show as item 2, so a 'C' pad stored back becomes 'O'; any other unknown shape,
// ' ' included, shows as item 1.
void PinChangeDialog::ToPad(const PadState& pad) {
    auto item = [](char shape) {
        return shape == 'C' || shape == 'O' ? 2 : shape == 'R' ? 3 : shape == 'H' ? 4 : 1;
    };
    Pane(kShape1).SetValue(item(pad.conType));
    conWidth_.SetItem(pad.conWidth, true);
    conHeight_.SetItem(pad.conHeight, true);
    conSpacing_.SetItem(pad.conSpacing, true);
    Pane(kShape2).SetValue(item(pad.isoType));
    isoWidth_.SetItem(pad.isoWidth, true);
    isoHeight_.SetItem(pad.isoHeight, true);
    isoSpacing_.SetItem(pad.isoSpacing, true);
}

// The shown fields go back into the pad of the tab being left before the new tab's pad is shown.
// Clicking the current tab again only refreshes, and the typed values stay on screen.
void PinChangeDialog::ClickTab(int tab) {
    Pane(kGroup1).Refresh();
    Pane(kGroup2).Refresh();
    if (currentTab_ != tab) {
        FromPad(PadOfTab(currentTab_));
        ToPad(PadOfTab(tab));
    }
    currentTab_ = tab;
}

void PinChangeDialog::ClickFrontTab() {
    ClickTab(kFrontTab);
}

void PinChangeDialog::ClickInnerTab() {
    ClickTab(kInnerTab);
}

void PinChangeDialog::ClickBackTab() {
    ClickTab(kBackTab);
}

// Shows the stored current pad and hole again, dropping edits not yet stored; the plated and mask
// boxes are left as they are.
void PinChangeDialog::Update() {
    ToPad(PadOfTab(currentTab_));
    hole_.SetItem(holeSize_, true);
}

namespace {

// A pad that lacks either its connected or its isolated pad type is taken as no pad at all.
void TakeFrom(PadState& state, const PinPeg* pad) {
    if (pad != nullptr && pad->ConnectedPadType() != nullptr && pad->IsolatedPadType() != nullptr) {
        state = *pad;
    } else {
        state.MakeNull();
    }
}

} // namespace

void PinChangeDialog::SetFront(const PinPeg* pad) {
    TakeFrom(front_, pad);
}

void PinChangeDialog::SetInner(const PinPeg* pad) {
    TakeFrom(inner_, pad);
}

void PinChangeDialog::SetBack(const PinPeg* pad) {
    TakeFrom(back_, pad);
}

// Both the stored values and the fields are set, so OK reads back what was set.
void PinChangeDialog::SetHole(int32_t size, bool plated) {
    holeSize_ = size;
    plated_ = plated;
    hole_.SetItem(size, true);
    SetQuietly(kPlated, plated ? 1 : 0);
}

void PinChangeDialog::SetSolderMask(bool mask) {
    solderMask_ = mask;
    SetQuietly(kMask, mask ? 1 : 0);
}

void PinChangeDialog::CopySettings(const PinChangeDialog& other) {
    front_ = other.front_;
    inner_ = other.inner_;
    back_ = other.back_;
    // The box is what OK reads: it shows the copied flag, so that OK keeps it.
    SetSolderMask(other.solderMask_);
    SetHole(other.holeSize_, other.plated_);
    Update();
}

// A regular pin has one pad on every layer: the front pad, just stored, is copied to inner and
// back. A hole under 1 dot cannot be plated, so a hole of 0 with the plated box on stores plated
// as false.
void PinChangeDialog::ClickOK() {
    StoreShownPad();
    if (ValueOf(kRegular) != 0) {
        inner_ = front_;
        back_ = front_;
    }
    holeSize_ = hole_.GetItem();
    plated_ = ValueOf(kPlated) != 0;
    solderMask_ = ValueOf(kMask) != 0;
    if (holeSize_ < 1) {
        plated_ = false;
    }
}

// The checks run on copies, so a refusal changes no stored pad. Only spacings are checked here,
// and only for pads that have a shape.
std::string PinChangeDialog::RefusedValue() {
    if (hole_.GetItem() < 0) {
        return "The hole may not be less than 0.";
    }
    // The pads OK would store: the shown fields go into the current tab's pad first.
    PadState pads[] = {front_, inner_, back_};
    FromPad(pads[currentTab_]);
    const char* names[] = {"front pad", "inner pad", "back pad"};
    // A regular or surface pin stores its front pad alone.
    const int count = ValueOf(kComplex) != 0 ? 3 : 1;
    for (int i = 0; i < count; ++i) {
        const PadState& pad = pads[i];
        if (pad.conType != ' ' && pad.conSpacing < 0) {
            return RefuseSpacing(pad.conSpacing, names[i]);
        }
        if (pad.isoType != ' ' && pad.isoSpacing < 0) {
            return RefuseSpacing(pad.isoSpacing, names[i]);
        }
    }
    return {};
}

// The category comes from the stored pads. It is regular when all three are equal and the front
// pad is single, and surface when inner and back are null with no hole, no plating and a single
// front pad. Anything else is complex; equal pads with a dual front, for example, are complex.
void PinChangeDialog::CheckCategory() {
    ToPad(front_);
    SetQuietly(kTabs, 1);
    currentTab_ = kFrontTab;
    PaneIDT category = kComplex;
    if (front_ == inner_ && front_ == back_ && !front_.IsDualPad()) {
        category = kRegular;
    } else if (inner_.IsNull() && back_.IsNull() && holeSize_ == 0 && !front_.IsDualPad() &&
               !plated_) {
        category = kSurface;
    }
    // A button that is already on sends no broadcast when set, so its handler is called directly.
    if (ValueOf(category) != 0) {
        int32_t on = 1;
        HandleControl(category, &on);
    } else {
        // Its broadcast runs the category's handler.
        Pane(category).SetValue(1);
    }
}

void PinChangeDialog::StoreShownPad() {
    FromPad(PadOfTab(currentTab_));
}

// Item 1 of the shape popup is no shape; only complex pins may choose it.
void PinChangeDialog::EnableNoShape(bool enabled) {
    if (auto* popup = dynamic_cast<PopupMenuHolder*>(&Pane(kShape1));
        popup != nullptr && popup->GetMenu() != nullptr) {
        popup->GetMenu()->SetItemEnabled(1, enabled);
    }
}

// The tabs are hidden here; each category handler shows them again after ShowBoth.
void PinChangeDialog::ChooseFrontTab(bool frontOnly) {
    auto& tabs = dynamic_cast<LTabsControl&>(Pane(kTabs));
    tabs.Hide();
    tabs.SetTabEnabled(1, true);
    tabs.SetTabEnabled(2, !frontOnly);
    tabs.SetTabEnabled(3, !frontOnly);
    // Its broadcast stores the fields into the pad of the tab that was current and shows the
    // front pad.
    tabs.SetValue(1);
}

// The pad of the tab shown becomes every layer's pad: with the back tab shown, the back pad is
// copied to front and inner.
void PinChangeDialog::HandleRegular() {
    // What the user typed belongs to the pad shown before the pads are copied.
    StoreShownPad();
    switch (ValueOf(kTabs)) {
    case 2:
        front_ = inner_;
        back_ = inner_;
        break;
    case 3:
        front_ = back_;
        inner_ = back_;
        break;
    default:
        inner_ = front_;
        back_ = front_;
        break;
    }
    EnableNoShape(false);
    // The isolated shape stays, and the isolated sizes become the connected ones.
    IsolatedSizesFromConnected(front_);
    ChooseFrontTab(true);
    ShowBoth();
    Pane(kTabs).Show();
}

// Only the front pad stays; the hole field is set to 0 and the plated box cleared, since OK reads
// those fields.
void PinChangeDialog::HandleSurface() {
    StoreShownPad();
    switch (ValueOf(kTabs)) {
    case 2:
        front_ = inner_;
        break;
    case 3:
        front_ = back_;
        break;
    default:
        break;
    }
    EnableNoShape(false);
    IsolatedSizesFromConnected(front_);
    hole_.SetItem(0, false);
    SetQuietly(kPlated, 0);
    ChooseFrontTab(true);
    // Made null after ChooseFrontTab, whose tab broadcast may store the shown fields into the pad
    // of the tab that was current, so inner and back stay null.
    inner_.MakeNull();
    back_.MakeNull();
    ShowBoth();
    Pane(kTabs).Show();
}

void PinChangeDialog::HandleComplex() {
    EnableNoShape(true);
    ChooseFrontTab(false);
    ShowBoth();
    Pane(kTabs).Show();
}

void PinChangeDialog::ShowBoth() {
    const bool complex = ValueOf(kComplex) != 0;
    if (complex) {
        Pane(kGroup2).Enable();
    } else {
        Pane(kGroup2).Disable();
    }
    Pane(kGroup1).SetDescriptor(std::string(GetIndString(kPinGroupTitles, complex ? 1 : 2)));
}

void PinChangeDialog::ClickDitto2() {
    Pane(kShape2).SetValue(ValueOf(kShape1));
    isoWidth_.SetItem(conWidth_.GetItem(), true);
    isoHeight_.SetItem(conHeight_.GetItem(), true);
    isoSpacing_.SetItem(conSpacing_.GetItem(), true);
}

// Each pad is written in a block under its keyword, then the hole in dots and the plating word.
// NoMask is written only while the mask is off.
void PinChangeDialog::Write(SaveStream& out) const {
    const std::pair<const char*, const PadState*> pads[] = {
        {"FrontPad", &front_}, {"InnerPad", &inner_}, {"BackPad", &back_}};
    for (const auto& [keyword, pad] : pads) {
        out << keyword << Delimiter{"{\n"};
        pad->Write(out);
        out << Delimiter{"}\n"};
    }
    out << "HoleSize" << Dimension(holeSize_) << "\n";
    out << (plated_ ? "Plated" : "NonPlated");
    if (!solderMask_) {
        out << "NoMask";
    }
    out << "\n";
}

// Reads words after the opening brace until the tokens end, and the cut fails unless the last one
// is the closing brace. Read sets the mask only on NoMask, so without that word the flag stays as
// it was. Update then shows what was read.
void PinChangeDialog::Read(Token& token) {
    token.Expect("{");
    for (++token; token.current(); ++token) {
        if (token == "FrontPad") {
            front_.Read(token);
        } else if (token == "InnerPad") {
            inner_.Read(token);
        } else if (token == "BackPad") {
            back_.Read(token);
        } else if (token == "HoleSize") {
            // A negative hole is no hole a drill makes; the size stays as it was.
            if (const int32_t size = token.NextDotCount(); size >= 0) {
                holeSize_ = size;
            }
        } else if (token == "Plated") {
            plated_ = true;
        } else if (token == "NonPlated") {
            plated_ = false;
        } else if (token == "NoMask") {
            solderMask_ = false;
        } else if (token == "{") {
            // A block after a word we do not know is skipped whole.
            token.FlushBlock();
        }
    }
    if (token != "}") {
        token.FailCut();
    }
    Update();
}

// ---- Add pin ----

std::string AddPinDialog::TypedName() {
    // An empty name becomes PIN0, and each whitespace character becomes an underscore, so "A 1"
    // gives "A_1".
    std::string name = Pane(kName).GetDescriptor();
    if (name.empty()) {
        name = "PIN0";
    }
    for (char& c : name) {
        if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            c = '_';
        }
    }
    return name;
}

// Shows the kept name and auto-increment setting once the panes exist.
void AddPinDialog::FinishCreateSelf() {
    PinChangeDialog::FinishCreateSelf();
    Pane(kName).SetDescriptor(name_);
    SetQuietly(kAutoIncrement, autoIncrement_ ? 1 : 0);
}

void AddPinDialog::ClickOK() {
    PinChangeDialog::ClickOK();
    // A name too long for the pin is refused before OK answers; kept out here as well.
    if (std::string name = TypedName(); name.size() <= kMaxNameBytes) {
        name_ = std::move(name);
    }
    autoIncrement_ = ValueOf(kAutoIncrement) != 0;
}

void AddPinDialog::Update() {
    PinChangeDialog::Update();
    Pane(kName).SetDescriptor(name_);
    SetQuietly(kAutoIncrement, autoIncrement_ ? 1 : 0);
}

std::string AddPinDialog::RefusedValue() {
    std::string refused = PinChangeDialog::RefusedValue();
    if (refused.empty() && TypedName().size() > kMaxNameBytes) {
        refused = "A pin name may be at most " + std::to_string(kMaxNameBytes) + " bytes long.";
    }
    return refused;
}

// With auto-increment off, the name stays as it is.
void AddPinDialog::NextName() {
    if (!autoIncrement_) {
        return;
    }
    OpStrcpy::Do(name_, NextPinName(name_));
}

std::string NextPinName(const std::string& name) {
    // The last run of digits is counted up by one. "PIN9" gives "PIN10", a name without a trailing
    // digit gets "1" ("A" gives "A1"), and "R007" gives "R8".
    const std::size_t lastOther = name.find_last_not_of("0123456789");
    const std::size_t runStart = lastOther == std::string::npos ? 0 : lastOther + 1;
    if (runStart == name.size()) {
        return name + "1";
    }
    // The run counted on as decimal text, so that no length of it overflows.
    std::string run = name.substr(runStart);
    // Leading zeros are dropped, keeping at least one digit: "007" becomes "7" and "000" becomes
    // "0".
    run.erase(0, std::min(run.find_first_not_of('0'), run.size() - 1));
    std::size_t digit = run.size();
    // Trailing nines turn to zeros; when every digit was a nine, a 1 goes in front, so "99"
    // becomes "100".
    while (digit > 0 && run[digit - 1] == '9') {
        run[--digit] = '0';
    }
    if (digit == 0) {
        run.insert(run.begin(), '1');
    } else {
        ++run[digit - 1];
    }
    return name.substr(0, runStart) + run;
}
