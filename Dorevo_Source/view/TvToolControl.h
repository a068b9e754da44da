// TvToolControl: a tool button of the palette, drawn as a highlight over its tool's icon.
#pragma once

#include "platform/framework/Controls.h"

// A tool button (pane class 'Ttcn'). It shows only while it is on (its tool is selected) or
// while the palette shows it under the pointer; what it draws is a frame over the icon strip
// beneath it, never a native button that would hide the icon. A click turns it on; the value
// change that a double click makes is followed by the message 'dclk' (parameter: the control),
// which the palette answers with the tool's options.
class TvToolControl : public LBevelButton {
public:
    static constexpr ClassIDT class_ID = FourCC("Ttcn");
    static constexpr MessageT msg_DoubleClick = FourCCId("dclk");

    // Also starts the click count afresh.
    explicit TvToolControl(LStream* stream);

    // Sets the value; on shows a hidden button, off hides a shown one. When the click that set
    // it was a double click, broadcasts 'dclk' afterwards, whether or not the value changed.
    void SetValue(int32_t value) override;

protected:
    void DrawSelf() override;
};
