// Controls: values, broadcasting and click tracking.
#include "platform/framework/LControl.h"

#include "platform/framework/Controls.h"
#include "platform/framework/Layout.h"
#include "platform/framework/PlatformBackend.h"
#include "platform/framework/UMouseTracking.h"

#include <algorithm>

LControl::LControl(const SPaneInfo& info, MessageT valueMessage, int32_t value, int32_t minValue,
                   int32_t maxValue)
    : LPane(info), mValueMessage(valueMessage), mValue(value), mMinValue(minValue),
      mMaxValue(maxValue) {}

// Reads all its values from the layout description, without clamping the value to the range.
LControl::LControl(LStream* stream) : LPane(stream) {
    const LayoutPane& description = stream->Description();
    mValueMessage = description.message;
    mValue = description.value;
    mMinValue = description.minValue;
    mMaxValue = description.maxValue;
    mTitle = description.title;
}

void LControl::SetValue(int32_t value) {
    // Limits apply only when max is above min. With min 0 and max 0 any value stays; with 0 and
    // 10, SetValue(15) stores 10.
    if (mMaxValue > mMinValue) {
        value = std::clamp(value, mMinValue, mMaxValue);
    }
    // Setting the current value again neither refreshes nor broadcasts.
    if (value == mValue) {
        return;
    }
    mValue = value;
    Refresh();
    // Only turning a control on (nonzero) involves its group, and the other members are turned off
    // before the broadcast.
    LRadioGroupView* group = value != 0 ? mRadioGroup : nullptr;
    if (group != nullptr) {
        group->TurnOthersOff(this);
    }
    // A listener may delete this control during the broadcast. The flag is taken beforehand, so it
    // tells whether the control still exists to report to the group.
    std::shared_ptr<const bool> alive = GetAliveFlag();
    BroadcastValueMessage();
    if (group != nullptr && *alive) {
        group->ControlTurnedOn(this);
    }
}

void LControl::SetMinValue(int32_t minValue) {
    mMinValue = minValue;
}

void LControl::SetMaxValue(int32_t maxValue) {
    mMaxValue = maxValue;
}

void LControl::GetDescriptor(std::string& outText) const {
    outText = mTitle;
}

void LControl::SetDescriptor(const std::string& text) {
    mTitle = text;
    Refresh();
}

void LControl::SetTextTraitsID(ResIDT traitsID) {
    if (traitsID != mTextTraitsID) {
        mTextTraitsID = traitsID;
        Refresh();
    }
}

// Listeners get a pointer to a copy, so writing through it does not change mValue. msg_Nothing
// suppresses the broadcast.
void LControl::BroadcastValueMessage() {
    if (mValueMessage != msg_Nothing) {
        int32_t value = mValue;
        BroadcastMessage(mValueMessage, &value);
    }
}

void LControl::SimulateHotSpotClick(int16_t hotSpot) {
    HotSpotResult(hotSpot);
}

// The base has a single hot spot, 1, and a click counts only when released inside.
void LControl::ClickSelf(const SMouseDownEvent& event) {
    if (TrackHotSpot(1, event.wherePort, event.macEvent.modifiers)) {
        HotSpotResult(1);
    }
}

void LControl::DrawSelf() {
    PlatformBackend::Current().DrawStandardPane(*this);
}

// Hilites for the starting position, then calls HotSpotAction only when the mouse crosses the
// edge. Cancelling unhilites and returns false; releasing inside unhilites and returns true.
bool LControl::TrackHotSpot(int16_t hotSpot, Point portPoint, uint16_t) {
    bool inside = PointInHotSpot(portPoint, hotSpot);
    HotSpotAction(hotSpot, inside, false);
    for (;;) {
        Point mouse;
        MouseTrackingResult result = kMouseTrackingMouseMoved;
        // The result starts as a move; TrackMouseLocation fills in the actual mouse position and
        // result.
        TrackMouseLocation(this, mouse, result);
        if (result == kMouseTrackingUserCancelled) {
            HotSpotAction(hotSpot, false, inside);
            return false;
        }
        bool nowInside = PointInHotSpot(mouse, hotSpot);
        if (nowInside != inside) {
            HotSpotAction(hotSpot, nowInside, inside);
            inside = nowInside;
        }
        if (result == kMouseTrackingMouseUp) {
            break;
        }
    }
    if (inside) {
        HotSpotAction(hotSpot, false, true);
    }
    return inside;
}

// The base ignores the hot spot number and uses the whole frame.
bool LControl::PointInHotSpot(Point portPoint, int16_t) const {
    return PointIsInFrame(portPoint.h, portPoint.v);
}

// Refreshes only when the pressed look actually changes, so moves that stay on one side cost no
// redraw.
void LControl::HotSpotAction(int16_t, bool currInside, bool) {
    if (currInside != mHilited) {
        mHilited = currInside;
        Refresh();
    }
}

void LControl::HotSpotResult(int16_t) {
    BroadcastValueMessage();
}
