// The tool icons: small line drawings in a 24-pixel square, centred in each cell of the strip.
#include "tools/ToolIcons.h"

#include "view/PaneDrawing.h"

#include "platform/draw/PixelPort.h"

#include <array>
#include <initializer_list>
#include <vector>

namespace {

// Colours the icons share; each channel is 16 bits wide. Every drawer starts in kInk, because the
// pen's constructor selects it, and Pad selects kInk again when it ends, so a drawer sets a colour
// only where it departs from ink.
constexpr RGBColor kInk{0x2000, 0x2000, 0x2000};
constexpr RGBColor kCopper{0xB800, 0x5800, 0x1000};
constexpr RGBColor kAccent{0x1800, 0x6000, 0xC000};
constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor kGrey{0x9000, 0x9000, 0x9000};

// Draws in the icon's own 24 x 24 square.
class IconPen {
public:
    // The pen is reset to normal and the ink selected here, so each icon starts from the same pen
    // size and colour whatever the previous drawer left. DrawIcon also restores the port's state
    // once the drawer returns.
    IconPen(PixelPort& port, int32_t left, int32_t top) : port_(port), left_(left), top_(top) {
        port_.PenNormal();
        Ink(kInk);
    }

    void Ink(const RGBColor& color) { port_.RGBForeColor(color); }
    void Pen(int32_t size) { port_.SetPenSize(size, size); }
    // Both ends are in icon coordinates and are shifted by the icon's corner; the segment is drawn
    // with the current pen size and colour.
    void Line(int32_t h1, int32_t v1, int32_t h2, int32_t v2) {
        port_.MoveTo(left_ + h1, top_ + v1);
        port_.LineTo(left_ + h2, top_ + v2);
    }
    // Joins consecutive points into a polyline: n points give n-1 segments, and zero or one point
    // draws nothing. For example, {{8, 14}, {11, 11}, {15, 9}} draws two segments. `previous`
    // points into the initializer list's own array, which lives for the whole call.
    void Lines(std::initializer_list<Point> points) {
        const Point* previous = nullptr;
        for (const Point& point : points) {
            if (previous != nullptr) {
                Line(previous->h, previous->v, point.h, point.v);
            }
            previous = &point;
        }
    }
    // Maps icon-local left, top, right and bottom to port coordinates. The right and bottom edges
    // are exclusive, which is why Pad adds 1 to them.
    Rect Box(int32_t l, int32_t t, int32_t r, int32_t b) const {
        return {left_ + l, top_ + t, left_ + r, top_ + b};
    }
    void FrameOval(int32_t l, int32_t t, int32_t r, int32_t b) { port_.FrameOval(Box(l, t, r, b)); }
    void PaintOval(int32_t l, int32_t t, int32_t r, int32_t b) { port_.PaintOval(Box(l, t, r, b)); }
    void FrameRect(int32_t l, int32_t t, int32_t r, int32_t b) { port_.FrameRect(Box(l, t, r, b)); }
    void PaintRect(int32_t l, int32_t t, int32_t r, int32_t b) { port_.PaintRect(Box(l, t, r, b)); }
    // The start and the angle, both in degrees, go unchanged to the port; only the box is shifted.
    void FrameArc(int32_t l, int32_t t, int32_t r, int32_t b, int32_t start, int32_t angle) {
        port_.FrameArc(Box(l, t, r, b), start, angle);
    }
    // Each vertex is shifted into a fresh vector, and the vector is painted as one filled polygon.
    void Poly(std::initializer_list<Point> points) {
        std::vector<Point> shifted;
        for (const Point& point : points) {
            shifted.push_back({left_ + point.h, top_ + point.v});
        }
        port_.PaintPoly(shifted);
    }
    void Text(int32_t h, int32_t v, int32_t size, const char* text) {
        port_.SetFont("Sans", size);
        port_.MoveTo(left_ + h, top_ + v);
        port_.DrawString(text);
    }
    // A pad with its drilled hole.
    void Pad(int32_t h, int32_t v, int32_t radius) {
        // The pad's box spans 2r+1 pixels centred on (h, v). For example, Pad(5, 17, 4) paints (1,
        // 13)-(10, 22), and its hole of radius 4/2 = 2 paints (3, 15)-(8, 20). Integer division
        // makes radius 3 give a hole of radius 1.
        Ink(kCopper);
        PaintOval(h - radius, v - radius, h + radius + 1, v + radius + 1);
        Ink(kWhite);
        const int32_t hole = radius / 2;
        PaintOval(h - hole, v - hole, h + hole + 1, v + hole + 1);
        // Ink is selected again so that strokes after a pad are ink unless the drawer says
        // otherwise.
        Ink(kInk);
    }

private:
    PixelPort& port_;
    int32_t left_;
    int32_t top_;
};

void DrawMagnifier(IconPen& pen) {
    pen.Pen(2);
    pen.FrameOval(2, 2, 16, 16);
    pen.Pen(3);
    // The handle is drawn at pen size 3, thicker than the ring; the pen then returns to 2 for the
    // plus sign inside the lens.
    pen.Line(14, 14, 20, 20);
    pen.Pen(2);
    pen.Line(6, 8, 11, 8);
    pen.Line(8, 6, 8, 11);
}

void DrawArrow(IconPen& pen) {
    // The whole arrow is one filled polygon of seven vertices.
    pen.Poly({{6, 2}, {6, 19}, {10, 15}, {13, 22}, {16, 21}, {13, 14}, {19, 14}});
}

void DrawMove(IconPen& pen) {
    pen.Pen(2);
    pen.Line(11, 3, 11, 19);
    pen.Line(3, 11, 19, 11);
    // Each arm of the cross ends in a filled triangle whose tip reaches the edge of the square.
    pen.Poly({{12, 1}, {7, 6}, {17, 6}});
    pen.Poly({{12, 23}, {7, 18}, {17, 18}});
    pen.Poly({{1, 12}, {6, 7}, {6, 17}});
    pen.Poly({{23, 12}, {18, 7}, {18, 17}});
}

void DrawChoose(IconPen& pen) {
    pen.Pad(5, 17, 4);
    pen.Pad(18, 6, 4);
    pen.Ink(kAccent);
    pen.Pen(2);
    pen.Lines({{8, 14}, {11, 11}, {15, 9}});
}

void DrawCut(IconPen& pen) {
    pen.Pen(2);
    pen.FrameOval(2, 14, 9, 21);
    pen.FrameOval(14, 14, 21, 21);
    pen.Line(7, 14, 18, 2);
    pen.Line(16, 14, 5, 2);
}

void DrawMovePeg(IconPen& pen) {
    pen.Ink(kCopper);
    pen.Pen(3);
    pen.Lines({{2, 20}, {11, 7}, {21, 20}});
    pen.Ink(kInk);
    pen.Pen(1);
    pen.FrameRect(8, 4, 15, 11);
}

void DrawWrap(IconPen& pen) {
    pen.Pad(12, 14, 5);
    pen.Ink(kCopper);
    pen.Pen(2);
    pen.Line(1, 14, 4, 14);
    // The box (3, 5)-(22, 24) and the arc of 180 degrees from 270 wrap one half of the pad; the
    // two short lines carry the copper on to the square's edges.
    pen.FrameArc(3, 5, 22, 24, 270, 180);
    pen.Line(20, 14, 23, 14);
}

void DrawTurn(IconPen& pen) {
    pen.Pen(2);
    pen.FrameArc(3, 3, 21, 21, 30, 290);
    pen.Poly({{17, 1}, {22, 8}, {14, 9}});
}

void DrawFlip(IconPen& pen) {
    pen.Poly({{10, 4}, {10, 20}, {2, 20}});
    pen.Ink(kGrey);
    pen.Poly({{14, 4}, {14, 20}, {22, 20}});
    pen.Ink(kAccent);
    // With v = 1, 5, 9, 13, 17 and 21, six 2-pixel dashes are drawn down column 12, between the
    // black triangle and the grey one.
    for (int32_t v = 1; v < 23; v += 4) {
        pen.Line(12, v, 12, v + 1);
    }
}

void DrawIndex(IconPen& pen) {
    pen.Pen(2);
    pen.FrameOval(5, 5, 19, 19);
    pen.Pen(1);
    pen.Line(12, 1, 12, 22);
    pen.Line(1, 12, 22, 12);
}

void DrawWidth(IconPen& pen) {
    pen.Ink(kCopper);
    pen.PaintRect(2, 8, 22, 16);
    pen.Ink(kInk);
    pen.Line(12, 1, 12, 6);
    pen.Poly({{12, 7}, {9, 3}, {15, 3}});
    pen.Line(12, 18, 12, 22);
    pen.Poly({{12, 17}, {9, 21}, {15, 21}});
}

void DrawInfo(IconPen& pen) {
    pen.Ink(kAccent);
    pen.PaintOval(2, 2, 22, 22);
    pen.Ink(kWhite);
    pen.PaintRect(10, 10, 14, 18);
    pen.PaintRect(10, 5, 14, 8);
}

void DrawCheck(IconPen& pen) {
    pen.Ink(RGBColor{0x1000, 0x8000, 0x2000});
    pen.Pen(3);
    pen.Lines({{3, 12}, {9, 18}, {20, 4}});
}

void DrawText(IconPen& pen) {
    pen.Pen(2);
    pen.Lines({{3, 21}, {9, 3}, {11, 3}, {17, 21}});
    pen.Line(6, 14, 14, 14);
    pen.Ink(kGrey);
    pen.Pen(1);
    pen.Line(19, 4, 19, 21);
}

void DrawSurround(IconPen& pen) {
    pen.Ink(kCopper);
    pen.PaintRect(1, 1, 23, 23);
    pen.Ink(kWhite);
    pen.PaintOval(5, 5, 19, 19);
    pen.Pad(12, 12, 4);
}

void DrawPencil(IconPen& pen) {
    pen.Poly({{16, 2}, {22, 8}, {9, 21}, {3, 15}});
    pen.Ink(kCopper);
    pen.Poly({{3, 16}, {8, 21}, {1, 23}});
}

void DrawChangePad(IconPen& pen) {
    pen.Ink(kCopper);
    pen.PaintRect(2, 5, 14, 17);
    pen.Ink(kWhite);
    pen.PaintOval(6, 9, 11, 14);
    pen.Ink(kInk);
    pen.Pen(2);
    pen.Lines({{15, 20}, {22, 13}});
    pen.Poly({{22, 10}, {23, 17}, {17, 14}});
}

void DrawChangePin(IconPen& pen) {
    pen.Pad(9, 12, 7);
    pen.Pen(2);
    pen.Lines({{15, 20}, {22, 13}});
    pen.Poly({{22, 10}, {23, 17}, {17, 14}});
}

void DrawNewPin(IconPen& pen) {
    pen.Pad(9, 13, 7);
    pen.Ink(kAccent);
    pen.Pen(2);
    pen.Line(19, 1, 19, 9);
    pen.Line(15, 5, 23, 5);
}

void DrawFillet(IconPen& pen) {
    pen.Ink(kCopper);
    pen.Pen(3);
    pen.Line(3, 3, 3, 10);
    // The arc's box (3, -6)-(23, 14) is centred on (13, 4) with radius 10, which puts its edges on
    // column 3 and row 14, beside the two straight copper strokes.
    pen.FrameArc(3, -6, 23, 14, 180, 90);
    pen.Line(13, 13, 21, 13);
    pen.Ink(kGrey);
    pen.Pen(1);
    pen.Lines({{3, 12}, {3, 21}, {12, 21}});
}

void DrawVia(IconPen& pen) {
    pen.Ink(kCopper);
    pen.Pen(2);
    pen.Line(1, 12, 7, 12);
    pen.Line(17, 12, 23, 12);
    pen.Pad(12, 12, 6);
}

void DrawNewPart(IconPen& pen) {
    pen.PaintRect(6, 4, 18, 20);
    pen.Ink(kGrey);
    // With v = 6, 10, 14 and 18, four grey leads 2 pixels tall are painted on each side of the
    // body.
    for (int32_t v = 6; v < 20; v += 4) {
        pen.PaintRect(2, v, 6, v + 2);
        pen.PaintRect(18, v, 22, v + 2);
    }
    pen.Ink(kWhite);
    pen.PaintOval(8, 5, 11, 8);
}

void DrawRouter(IconPen& pen) {
    pen.Pad(4, 19, 3);
    pen.Pad(20, 4, 3);
    pen.Ink(kCopper);
    pen.Pen(2);
    pen.Lines({{6, 17}, {12, 17}, {12, 10}, {18, 6}});
    pen.Ink(kAccent);
    pen.Poly({{16, 14}, {20, 14}, {18, 23}});
}

void DrawSwap(IconPen& pen) {
    pen.Pen(2);
    pen.Line(3, 8, 17, 8);
    pen.Poly({{22, 8}, {16, 3}, {16, 13}});
    pen.Line(7, 16, 21, 16);
    pen.Poly({{2, 16}, {8, 11}, {8, 21}});
}

void DrawAttach(IconPen& pen) {
    pen.Pen(2);
    pen.Ink(kInk);
    pen.FrameArc(2, 8, 14, 20, 180, 180);
    pen.Line(2, 14, 2, 9);
    pen.Ink(kAccent);
    pen.FrameArc(10, 4, 22, 16, 0, 180);
    pen.Line(22, 10, 22, 15);
    pen.Ink(kInk);
    pen.Line(8, 14, 16, 10);
}

using IconDrawer = void (*)(IconPen&);

// The order of this array is the button order: entry i is drawn for button 3000 + i and pairs with
// the tooltable rows, from kMag (3000) to kAttach (3024).
constexpr std::array<IconDrawer, ToolIconStrip::kIconCount> kIcons{
    DrawMagnifier, DrawArrow,  DrawMove,      DrawChoose,    DrawCut,    DrawMovePeg, DrawWrap,
    DrawTurn,      DrawFlip,   DrawIndex,     DrawWidth,     DrawInfo,   DrawCheck,   DrawText,
    DrawSurround,  DrawPencil, DrawChangePad, DrawChangePin, DrawNewPin, DrawFillet,  DrawVia,
    DrawNewPart,   DrawRouter, DrawSwap,      DrawAttach,
};

} // namespace

// An index outside 0 to kIconCount - 1 draws nothing. The 2-pixel offset centres the 24-pixel icon
// in its 28-pixel cell.
void ToolIconStrip::DrawIcon(PixelPort& port, int index, int32_t left, int32_t top) {
    if (index < 0 || index >= kIconCount) {
        return;
    }
    StPortState saved(port);
    IconPen pen(port, left + 2, top + 2);
    kIcons[static_cast<size_t>(index)](pen);
}

// Nothing is drawn when no port is available for the pane. The strip is erased white and then each
// icon is drawn in its cell; icon 13 (button 3013), for example, goes at frame.left + 364.
void ToolIconStrip::DrawSelf() {
    Rect frame;
    PixelPort* port = PortForPaneDrawing(*this, frame);
    if (port == nullptr) {
        return;
    }
    StPortState saved(*port);
    port->RGBBackColor(kWhite);
    port->EraseRect(frame);
    for (int index = 0; index < kIconCount; ++index) {
        DrawIcon(*port, index, frame.left + index * kCellPixels, frame.top);
    }
}

// The triangle is 8 pixels wide and 15 pixels tall, centred in the frame. With a centre of 50,
// 'Left' puts the tip at 46 and the back at 54; any other message points the triangle right.
void ToolShiftArrow::DrawSelf() {
    Rect frame;
    PixelPort* port = PortForPaneDrawing(*this, frame);
    if (port == nullptr) {
        return;
    }
    StPortState saved(*port);
    port->PenNormal();
    port->RGBBackColor(kWhite);
    port->EraseRect(frame);
    port->RGBForeColor(IsHilited() ? kAccent : RGBColor{0x6000, 0x6000, 0x6000});
    const int32_t middle = (frame.top + frame.bottom) / 2;
    const int32_t centre = (frame.left + frame.right) / 2;
    const bool left = GetValueMessage() == FourCCId("Left");
    const int32_t tip = left ? centre - 4 : centre + 4;
    const int32_t back = left ? centre + 4 : centre - 4;
    const std::array<Point, 3> triangle{{{tip, middle}, {back, middle - 7}, {back, middle + 7}}};
    port->PaintPoly(triangle);
}
