// The port a pane that draws itself in pixels draws on.
#pragma once

#include "platform/draw/PixelBackingStore.h"
#include "platform/draw/PixelPort.h"
#include "platform/framework/LPane.h"
#include "platform/framework/LWindow.h"

// The focused pixel port for the pane's DrawSelf, and the pane's frame in port coordinates; null
// when there is nothing to draw. The framework has clipped the port to the part of the window
// being redrawn. The caller restores the port (StPortState).
inline PixelPort* PortForPaneDrawing(const LPane& pane, Rect& outFrame) {
    PixelPort* port = FocusedPixelPort();
    if (port == nullptr || pane.GetWindow() == nullptr || !pane.CalcPortFrameRect(outFrame) ||
        port->GetClip().IsEmpty()) {
        return nullptr;
    }
    return port;
}

// Paints the part of a pane's frame being redrawn white: the page a list's rows stand on, which
// shows below the last row.
inline void PaintListPage(const LPane& pane) {
    Rect frame;
    PixelPort* port = PortForPaneDrawing(pane, frame);
    if (port == nullptr) {
        return;
    }
    StPortState saved(*port);
    port->PenNormal();
    port->RGBForeColor(RGBColor{0xFFFF, 0xFFFF, 0xFFFF});
    port->PaintRect(frame.Intersect(LPane::GetFocusClip()));
}
