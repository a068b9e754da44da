// The port a pane that draws itself in pixels draws on, limited to what is being redrawn.
#pragma once

#include "platform/draw/PixelBackingStore.h"
#include "platform/draw/PixelPort.h"
#include "platform/framework/LPane.h"
#include "platform/framework/LWindow.h"

// The focused pixel port for the pane's DrawSelf, its clip narrowed to the part of the window
// being redrawn, and the pane's frame in port coordinates; null when there is nothing to draw.
// A pane that paints its whole frame (a background) would otherwise wipe the sub-panes outside
// the redrawn part, which are not drawn again. The caller restores the port (StPortState).
inline PixelPort* PortForPaneDrawing(const LPane& pane, Rect& outFrame) {
    PixelPort* port = FocusedPixelPort();
    LWindow* window = pane.GetWindow();
    if (port == nullptr || window == nullptr || !pane.CalcPortFrameRect(outFrame)) {
        return nullptr;
    }
    const Rect clip = port->GetClip().Intersect(window->GetUpdateArea());
    if (clip.IsEmpty()) {
        return nullptr;
    }
    port->ClipRect(clip);
    return port;
}
