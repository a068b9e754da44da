// The standard controls and simple panes.
#include "platform/framework/Controls.h"

#include "platform/framework/Layout.h"
#include "platform/framework/PlatformBackend.h"

#include <algorithm>

LPushButton::LPushButton(const SPaneInfo& info, MessageT message, const std::string& title)
    : LControl(info, message, 0, 0, 0) {
    SetDescriptor(title);
}

// The pane is refreshed only when the flag actually changes.
void LPushButton::SetDefaultButton(bool isDefault) {
    if (isDefault != mIsDefault) {
        mIsDefault = isDefault;
        Refresh();
    }
}

LCheckBox::LCheckBox(LStream* stream) : LControl(stream) {
    SetMinValue(0);
    SetMaxValue(1);
}

// Whatever the hot spot, a click flips the value between 0 and 1.
void LCheckBox::HotSpotResult(int16_t) {
    SetValue(GetValue() == 0 ? 1 : 0);
}

LRadioButton::LRadioButton(LStream* stream) : LControl(stream) {
    SetMinValue(0);
    SetMaxValue(1);
}

// A click always sets 1, so clicking a button that is already on leaves it on.
void LRadioButton::HotSpotResult(int16_t) {
    SetValue(1);
}

LRadioGroupView::LRadioGroupView(LStream* stream)
    : LView(stream), mGroupMessage(stream->Description().message) {}

// Each member's group pointer is cleared, so no control keeps pointing at the destroyed group.
LRadioGroupView::~LRadioGroupView() {
    for (LControl* control : Members()) {
        control->SetRadioGroup(nullptr);
    }
}

// Only direct sub-panes that are controls join. Controls nested deeper in sub-views do not.
void LRadioGroupView::FinishCreateSelf() {
    for (LPane* sub : GetSubPanes()) {
        if (auto* control = dynamic_cast<LControl*>(sub)) {
            AddControl(control);
        }
    }
}

void LRadioGroupView::AddControl(LControl* control) {
    control->SetRadioGroup(this);
}

// Membership is recomputed on every call from the direct sub-panes. A sub-pane whose control
// points to another group, or to none, is left out.
std::vector<LControl*> LRadioGroupView::Members() const {
    std::vector<LControl*> members;
    for (LPane* sub : GetSubPanes()) {
        auto* control = dynamic_cast<LControl*>(sub);
        if (control != nullptr && control->GetRadioGroup() == this) {
            members.push_back(control);
        }
    }
    return members;
}

// Returns the first member that is on, in sub-pane order. It also returns 0 when the group has no
// members.
PaneIDT LRadioGroupView::GetCurrentRadioID() const {
    for (LControl* control : Members()) {
        if (control->GetValue() != 0) {
            return control->GetPaneID();
        }
    }
    return 0;
}

// Only the first member with that id is turned on, and an unknown id changes nothing.
void LRadioGroupView::SetCurrentRadioID(PaneIDT paneID) {
    for (LControl* control : Members()) {
        if (control->GetPaneID() == paneID) {
            control->SetValue(1);
            return;
        }
    }
}

// Only members that are on get SetValue(0), so controls already off see no call.
void LRadioGroupView::TurnOthersOff(LControl* control) {
    for (LControl* other : Members()) {
        if (other != control && other->GetValue() != 0) {
            other->SetValue(0);
        }
    }
}

void LRadioGroupView::ControlTurnedOn(LControl* control) {
    if (mGroupMessage != msg_Nothing) {
        BroadcastMessage(mGroupMessage, control);
    }
}

void PopupMenuHolder::AdoptMenu(LMenu* menu) {
    mMenu.reset(menu);
}

// Item texts take precedence over the menu id. When the list is empty and the id is 0, any earlier
// menu is kept.
void PopupMenuHolder::MakeMenu(const std::vector<std::string>& items, ResIDT menuID) {
    if (!items.empty()) {
        auto menu = std::make_unique<LMenu>(ResIDT{-12345}, std::string());
        for (const std::string& item : items) {
            menu->AppendCommand(item);
        }
        mMenu = std::move(menu);
    } else if (menuID != 0) {
        mMenu = std::make_unique<LMenu>(menuID);
    }
}

// PopupOpening runs before the null check, so a holder can make its menu there. The menu opens at
// the control frame's top-left in global coordinates, with the current value as its current item.
int16_t PopupMenuHolder::Popup(LControl& control) {
    PopupOpening();
    if (mMenu == nullptr) {
        return 0;
    }
    Rect frame;
    control.CalcPortFrameRect(frame);
    Point topLeft = frame.TopLeft();
    control.PortToGlobalPoint(topLeft);
    return PlatformBackend::Current().PopupMenuSelect(
        *mMenu, static_cast<int16_t>(control.GetValue()), topLeft);
}

// Any kind other than toggle or sticky keeps Push. With a menu, the value runs from 1 to the item
// count, and an empty menu still gets a range of 1 to 1.
LBevelButton::LBevelButton(LStream* stream) : LControl(stream) {
    const LayoutPane& description = stream->Description();
    if (description.kind == kindToggle) {
        mBehaviour = Behaviour::Toggle;
    } else if (description.kind == kindSticky) {
        mBehaviour = Behaviour::Sticky;
    }
    MakeMenu(description.items, description.menuID);
    if (GetMenu() != nullptr) {
        SetMinValue(1);
        SetMaxValue(std::max<int32_t>(GetMenu()->CountItems(), 1));
    }
}

// A null menu sets the range to 0 to 0. A menu sets it to 1 to its item count, at least 1.
void LBevelButton::SetPopupMenu(LMenu* menu) {
    AdoptMenu(menu);
    SetMinValue(menu != nullptr ? 1 : 0);
    SetMaxValue(menu != nullptr ? std::max<int32_t>(menu->CountItems(), 1) : 0);
    Refresh();
}

// Without a menu, the click is handled by LControl's normal tracking. With a menu, choosing
// nothing (0) leaves the value unchanged.
void LBevelButton::ClickSelf(const SMouseDownEvent& event) {
    if (GetMenu() == nullptr) {
        LControl::ClickSelf(event);
        return;
    }
    int16_t chosen = Popup(*this);
    if (chosen != 0) {
        SetValue(chosen);
    }
}

void LBevelButton::HotSpotResult(int16_t hotSpot) {
    switch (mBehaviour) {
    case Behaviour::Push:
        LControl::HotSpotResult(hotSpot);
        break;
    case Behaviour::Toggle:
        SetValue(GetValue() == 0 ? 1 : 0);
        break;
    case Behaviour::Sticky:
        SetValue(1);
        break;
    }
}

// The range starts at 1 even without a menu, and a value below 1 is raised to 1. So the value
// always names an item position.
LPopupButton::LPopupButton(LStream* stream) : LControl(stream) {
    const LayoutPane& description = stream->Description();
    MakeMenu(description.items, description.menuID);
    SetMinValue(1);
    SetMaxValue(GetMenu() != nullptr ? std::max<int32_t>(GetMenu()->CountItems(), 1) : 1);
    if (GetValue() < 1) {
        SetValue(1);
    }
}

// The minimum stays at 1. Without a menu the maximum falls back to 1.
void LPopupButton::SetPopupMenu(LMenu* menu) {
    AdoptMenu(menu);
    SetMaxValue(menu != nullptr ? std::max<int32_t>(menu->CountItems(), 1) : 1);
    Refresh();
}

// Gives the text of the item at the current value, or an empty string when there is no menu.
void LPopupButton::GetDescriptor(std::string& outText) const {
    outText = GetMenu() != nullptr ? GetMenu()->GetItemText(static_cast<int16_t>(GetValue()))
                                   : std::string();
}

void LPopupButton::ClickSelf(const SMouseDownEvent&) {
    int16_t chosen = Popup(*this);
    if (chosen != 0) {
        SetValue(chosen);
    }
}

// Every tab starts enabled. The value ranges over 1 to the number of titles, with at least 1 even
// when there are no titles.
LTabsControl::LTabsControl(LStream* stream)
    : LControl(stream), mTitles(stream->Description().items), mTabEnabled(mTitles.size(), true) {
    SetMinValue(1);
    SetMaxValue(std::max<int32_t>(static_cast<int32_t>(mTitles.size()), 1));
    if (GetValue() < 1) {
        SetValue(1);
    }
}

// Example: a frame 300 wide with 3 tabs and a click 250 from its left gives 250 * 3 / 300 = 2,
// which is tab 3. A click left of the frame clamps to tab 1. The 64-bit product cannot overflow.
void LTabsControl::ClickSelf(const SMouseDownEvent& event) {
    if (mTitles.empty()) {
        return;
    }
    // The tabs share the frame's width equally.
    Rect frame;
    CalcPortFrameRect(frame);
    int64_t offset = event.wherePort.h - frame.left;
    int64_t count = static_cast<int64_t>(mTitles.size());
    int64_t tab = frame.Width() > 0 ? offset * count / frame.Width() : 0;
    auto chosen = static_cast<int32_t>(std::clamp<int64_t>(tab, 0, count - 1) + 1);
    if (IsTabEnabled(chosen)) {
        SetValue(chosen);
    }
}

// The range is checked before indexing, so any number outside 1 to the tab count answers false.
bool LTabsControl::IsTabEnabled(int32_t tab) const {
    return tab >= 1 && tab <= static_cast<int32_t>(mTabEnabled.size()) && mTabEnabled[tab - 1];
}

// A tab out of range, or a state that is already set, causes no refresh.
void LTabsControl::SetTabEnabled(int32_t tab, bool enabled) {
    if (tab < 1 || tab > static_cast<int32_t>(mTabEnabled.size()) ||
        mTabEnabled[tab - 1] == enabled) {
        return;
    }
    mTabEnabled[tab - 1] = enabled;
    Refresh();
}

LStaticText::LStaticText(LStream* stream) : LPane(stream), mText(stream->Description().title) {}

void LStaticText::GetDescriptor(std::string& outText) const {
    outText = mText;
}

void LStaticText::SetDescriptor(const std::string& text) {
    mText = text;
    Refresh();
}

void LStaticText::SetTextTraitsID(ResIDT traitsID) {
    if (traitsID != mTextTraitsID) {
        mTextTraitsID = traitsID;
        Refresh();
    }
}

void LStaticText::DrawSelf() {
    PlatformBackend::Current().DrawStandardPane(*this);
}

LGroupBox::LGroupBox(LStream* stream) : LView(stream), mTitle(stream->Description().title) {}

void LGroupBox::GetDescriptor(std::string& outText) const {
    outText = mTitle;
}

void LGroupBox::SetDescriptor(const std::string& text) {
    mTitle = text;
    Refresh();
}

void LGroupBox::DrawSelf() {
    PlatformBackend::Current().DrawStandardPane(*this);
}

// The layout's value is taken as the icon's resource id.
LIconPane::LIconPane(LStream* stream)
    : LPane(stream), mIconID(static_cast<ResIDT>(stream->Description().value)) {}

void LIconPane::SetIconID(ResIDT iconID) {
    mIconID = iconID;
    Refresh();
}

void LIconPane::DrawSelf() {
    PlatformBackend::Current().DrawStandardPane(*this);
}
