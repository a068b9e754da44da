// Controls: panes with a value that the user changes by clicking, and that broadcast a message
// when it changes.
#pragma once

#include "platform/framework/LBroadcaster.h"
#include "platform/framework/LPane.h"

#include <string>

class LRadioGroupView;

// The base of every control. The value lies between the minimum and the maximum when the maximum
// is above the minimum (else it is not limited). A change of value refreshes the control and
// broadcasts the value message with a pointer to the new value (int32_t*). A click is tracked
// until the button goes up; released over the control it counts (HotSpotResult).
class LControl : public LPane, public LBroadcaster {
public:
    static constexpr ClassIDT class_ID = FourCC("cntl");

    LControl(const SPaneInfo& info, MessageT valueMessage, int32_t value, int32_t minValue,
             int32_t maxValue);
    explicit LControl(LStream* stream);

    int32_t GetValue() const override { return mValue; }
    void SetValue(int32_t value) override;
    int32_t GetMinValue() const { return mMinValue; }
    int32_t GetMaxValue() const { return mMaxValue; }
    void SetMinValue(int32_t minValue);
    void SetMaxValue(int32_t maxValue);
    MessageT GetValueMessage() const { return mValueMessage; }
    void SetValueMessage(MessageT message) { mValueMessage = message; }

    // The title.
    void GetDescriptor(std::string& outText) const override;
    using LPane::GetDescriptor;
    void SetDescriptor(const std::string& text) override;

    virtual void BroadcastValueMessage();
    // Acts as if the control had been clicked and released inside (Return on a default button).
    virtual void SimulateHotSpotClick(int16_t hotSpot);
    // True while a click on it is being tracked with the mouse inside (drawn pressed).
    bool IsHilited() const { return mHilited; }

    // The radio group the control belongs to (set by the group), or null.
    LRadioGroupView* GetRadioGroup() const { return mRadioGroup; }
    void SetRadioGroup(LRadioGroupView* group) { mRadioGroup = group; }

    // The text style of the title (platform/framework/TextTraits.h); 0 for the desktop's.
    ResIDT GetTextTraitsID() const { return mTextTraitsID; }
    void SetTextTraitsID(ResIDT traitsID);

protected:
    void ClickSelf(const SMouseDownEvent& event) override;
    void DrawSelf() override;
    // Tracks the click until the button goes up; true when it was released inside.
    virtual bool TrackHotSpot(int16_t hotSpot, Point portPoint, uint16_t modifiers);
    virtual bool PointInHotSpot(Point portPoint, int16_t hotSpot) const;
    virtual void HotSpotAction(int16_t hotSpot, bool currInside, bool prevInside);
    // What a completed click does; the base broadcasts the value message.
    virtual void HotSpotResult(int16_t hotSpot);

private:
    MessageT mValueMessage = 0;
    int32_t mValue = 0;
    int32_t mMinValue = 0;
    int32_t mMaxValue = 0;
    std::string mTitle;
    bool mHilited = false;
    LRadioGroupView* mRadioGroup = nullptr;
    ResIDT mTextTraitsID = 0;
};
