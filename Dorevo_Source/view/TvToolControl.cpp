// The palette's tool buttons.
#include "view/TvToolControl.h"

#include "view/PaneDrawing.h"

#include "platform/draw/PixelPort.h"

TvToolControl::TvToolControl(LStream* stream) : LBevelButton(stream) {
    SetClickCount(0);
    // A click selects the tool: the button turns on and stays on until another tool is chosen.
    SetBehaviour(Behaviour::Sticky);
}

void TvToolControl::SetValue(int32_t value) {
    std::shared_ptr<const bool> alive = GetAliveFlag();
    LBevelButton::SetValue(value);
    if (!*alive) {
        return;
    }
    if (value != 0) {
        if (!IsVisibleSelf()) {
            Show();
        }
    } else if (IsVisibleSelf()) {
        Hide();
    }
    if (GetClickCount() == 2) {
        BroadcastMessage(msg_DoubleClick, this);
    }
}

void TvToolControl::DrawSelf() {
    Rect frame;
    PixelPort* port = PortForPaneDrawing(*this, frame);
    if (port == nullptr) {
        return;
    }
    StPortState saved(*port);
    port->PenNormal();
    // The selected tool: a strong blue frame two pixels wide; pressed, darker; the tool under
    // the pointer: a thin grey frame. The icon beneath stays in view.
    const bool on = GetValue() != 0;
    if (on || IsHilited()) {
        port->RGBForeColor(IsHilited() ? RGBColor{0x0800, 0x2000, 0x6000}
                                       : RGBColor{0x1800, 0x5000, 0xC000});
        port->SetPenSize(2, 2);
        port->FrameRoundRect(frame, 6, 6);
    } else {
        port->RGBForeColor({0x7000, 0x7000, 0x7000});
        port->FrameRoundRect(frame, 6, 6);
    }
}
