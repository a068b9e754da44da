// The port a pane that draws itself in pixels draws on.
#pragma once

#include "platform/draw/PixelBackingStore.h"
#include "platform/draw/PixelPort.h"
#include "platform/framework/LPane.h"
#include "platform/framework/LWindow.h"

#include <string_view>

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

// How a list row's text stands out.
enum class ListRowEmphasis { None, Underline, Bold };

// Paints one row of a list of parts on the focused port: its background (tinted when selected)
// and its text in the lists' small face, from the cell's left edge and above its bottom, the whole
// list alike. The face has no bold: a second pass one pixel to the right thickens every stroke.
inline void DrawListRow(PixelPort& port, const Rect& cellRect, bool selected, std::string_view text,
                        ListRowEmphasis emphasis) {
    constexpr const char* kListFont = "Sans";
    constexpr int32_t kListFontPixels = 10;
    constexpr int32_t kTextLeft = 4;
    constexpr int32_t kTextAboveBottom = 4;
    StPortState saved(port);
    port.PenNormal();
    port.RGBForeColor(selected ? RGBColor{0xB000, 0xD000, 0xFFFF}
                               : RGBColor{0xFFFF, 0xFFFF, 0xFFFF});
    port.PaintRect(cellRect);
    if (text.empty()) {
        return;
    }
    port.RGBForeColor(RGBColor{0, 0, 0});
    port.SetFont(kListFont, kListFontPixels);
    const int32_t left = cellRect.left + kTextLeft;
    const int32_t baseline = cellRect.bottom - kTextAboveBottom;
    port.MoveTo(left, baseline);
    port.DrawString(text);
    if (emphasis == ListRowEmphasis::Bold) {
        port.MoveTo(left + 1, baseline);
        port.DrawString(text);
    } else if (emphasis == ListRowEmphasis::Underline) {
        port.MoveTo(left, baseline + 1);
        port.LineTo(left + port.StringWidth(text) - 1, baseline + 1);
    }
}
