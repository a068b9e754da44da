// The framework's standard controls and simple panes: push button, check box, radio button and
// radio group, bevel button, popup button, tabs, static text, group box and icon pane.
#pragma once

#include "platform/framework/LControl.h"
#include "platform/framework/LMenu.h"
#include "platform/framework/LView.h"

#include <memory>
#include <string>
#include <vector>

// A button that broadcasts its value message when clicked. A dialog's default button answers
// Return, its cancel button Escape.
class LPushButton : public LControl {
public:
    static constexpr ClassIDT class_ID = FourCC("pbut");

    explicit LPushButton(LStream* stream) : LControl(stream) {}
    LPushButton(const SPaneInfo& info, MessageT message, const std::string& title);

    void SetDefaultButton(bool isDefault);
    bool IsDefaultButton() const { return mIsDefault; }

private:
    bool mIsDefault = false;
};

// A box that a click turns on or off (values 1 and 0).
class LCheckBox : public LControl {
public:
    static constexpr ClassIDT class_ID = FourCC("cbox");

    explicit LCheckBox(LStream* stream);

protected:
    void HotSpotResult(int16_t hotSpot) override;
};

// A button that a click turns on (value 1); only its radio group turns it off.
class LRadioButton : public LControl {
public:
    static constexpr ClassIDT class_ID = FourCC("rbut");

    explicit LRadioButton(LStream* stream);

protected:
    void HotSpotResult(int16_t hotSpot) override;
};

// A view whose controls (its direct sub-panes: radio buttons, sticky bevel buttons) are exclusive:
// turning one on turns the others off. When the one turned on changes, the group broadcasts its
// own message (the layout's message; none when 0) with the control as the parameter (LControl*).
class LRadioGroupView : public LView, public LBroadcaster {
public:
    static constexpr ClassIDT class_ID = FourCC("rgpv");

    explicit LRadioGroupView(LStream* stream);
    ~LRadioGroupView() override;

    // Joins a control to the group (the group's own sub-panes join when the layout is built).
    void AddControl(LControl* control);
    // The pane id of the control that is on; 0 when none is.
    PaneIDT GetCurrentRadioID() const;
    // Turns on the control with that id (nothing when none has it).
    void SetCurrentRadioID(PaneIDT paneID);

    // For LControl: a member was turned on.
    void TurnOthersOff(LControl* control);
    void ControlTurnedOn(LControl* control);

protected:
    void FinishCreateSelf() override;

private:
    std::vector<LControl*> Members() const;

    MessageT mGroupMessage;
};

// Owns a popup menu for a control whose value is the chosen item.
class PopupMenuHolder {
public:
    virtual ~PopupMenuHolder() = default;

    // Takes ownership of the menu (replacing any earlier one).
    void AdoptMenu(LMenu* menu);
    LMenu* GetMenu() const { return mMenu.get(); }
    // Makes a menu of the given texts (id -12345), or of a menu resource.
    void MakeMenu(const std::vector<std::string>& items, ResIDT menuID);
    // Runs PopupOpening, then pops the menu up under the control and returns the chosen item
    // (0: none).
    int16_t Popup(LControl& control);

protected:
    // Run each time the menu is about to pop up, however the popup was opened: a control whose
    // items follow the program's state makes its menu and current item afresh here.
    virtual void PopupOpening() {}

private:
    std::unique_ptr<LMenu> mMenu;
};

// A square button for palettes and toolbars. Its behaviour: push (broadcasts on click), toggle
// (a click flips the value) or sticky (a click turns it on; in a radio group this makes the
// buttons exclusive). With a menu, a click pops the menu up and the chosen item becomes the value.
class LBevelButton : public LControl, public PopupMenuHolder {
public:
    static constexpr ClassIDT class_ID = FourCC("bbut");
    // The layout's kind selects the behaviour.
    static constexpr FourCharCode kindPush = FourCC("push");
    static constexpr FourCharCode kindToggle = FourCC("togl");
    static constexpr FourCharCode kindSticky = FourCC("stky");

    enum class Behaviour { Push, Toggle, Sticky };

    explicit LBevelButton(LStream* stream);

    Behaviour GetBehaviour() const { return mBehaviour; }
    void SetBehaviour(Behaviour behaviour) { mBehaviour = behaviour; }
    // Takes ownership of a popup menu; the value range becomes its items.
    void SetPopupMenu(LMenu* menu);
    int16_t GetCurrentMenuItem() const { return static_cast<int16_t>(GetValue()); }
    void SetCurrentMenuItem(int16_t item) { SetValue(item); }

protected:
    void ClickSelf(const SMouseDownEvent& event) override;
    void HotSpotResult(int16_t hotSpot) override;

private:
    Behaviour mBehaviour = Behaviour::Push;
};

// A popup menu button: the value is the chosen item.
class LPopupButton : public LControl, public PopupMenuHolder {
public:
    static constexpr ClassIDT class_ID = FourCC("popb");

    explicit LPopupButton(LStream* stream);

    void SetPopupMenu(LMenu* menu);
    int16_t GetCurrentMenuItem() const { return static_cast<int16_t>(GetValue()); }
    void SetCurrentMenuItem(int16_t item) { SetValue(item); }
    // The text of the current item.
    void GetDescriptor(std::string& outText) const override;
    using LPane::GetDescriptor;

protected:
    void ClickSelf(const SMouseDownEvent& event) override;
};

// A row of tabs across the frame: the value is the chosen tab, from 1. Each tab may be disabled:
// a click on it chooses nothing, though the program may still set the value to it.
class LTabsControl : public LControl {
public:
    static constexpr ClassIDT class_ID = FourCC("tabs");

    explicit LTabsControl(LStream* stream);

    const std::vector<std::string>& GetTabTitles() const { return mTitles; }
    // Tabs numbered from 1; a number outside the tabs is never enabled and is not changed.
    bool IsTabEnabled(int32_t tab) const;
    void SetTabEnabled(int32_t tab, bool enabled);

protected:
    void ClickSelf(const SMouseDownEvent& event) override;

private:
    std::vector<std::string> mTitles;
    std::vector<bool> mTabEnabled;
};

// A line of text that the user does not edit.
class LStaticText : public LPane {
public:
    static constexpr ClassIDT class_ID = FourCC("stxt");

    explicit LStaticText(LStream* stream);

    void GetDescriptor(std::string& outText) const override;
    using LPane::GetDescriptor;
    void SetDescriptor(const std::string& text) override;
    // The text style (platform/framework/TextTraits.h); 0 for the desktop's.
    ResIDT GetTextTraitsID() const { return mTextTraitsID; }
    void SetTextTraitsID(ResIDT traitsID);

protected:
    void DrawSelf() override;

private:
    std::string mText;
    ResIDT mTextTraitsID = 0;
};

// A titled frame round a group of panes.
class LGroupBox : public LView {
public:
    static constexpr ClassIDT class_ID = FourCC("gbox");

    explicit LGroupBox(LStream* stream);

    void GetDescriptor(std::string& outText) const override;
    using LPane::GetDescriptor;
    void SetDescriptor(const std::string& text) override;

protected:
    void DrawSelf() override;

private:
    std::string mTitle;
};

// An icon, named by its resource id (the layout's value).
class LIconPane : public LPane {
public:
    static constexpr ClassIDT class_ID = FourCC("icnp");

    explicit LIconPane(LStream* stream);

    ResIDT GetIconID() const { return mIconID; }
    void SetIconID(ResIDT iconID);

protected:
    void DrawSelf() override;

private:
    ResIDT mIconID;
};
