// PartPreview: the pane that previews a part type.
#pragma once

#include "platform/core/PixelTypes.h"

class Peg;

// The pane that previews a part type at its own pixel scale. Built with the part preview pane;
// only the primitives that pads and traces call are declared so far, and each refuses with
// std::logic_error. They are virtual so that tests can record what a part draws through a
// subclass. Positions and sizes handed in are board dots.
class PartPreview {
public:
    virtual ~PartPreview() = default;

    // Readies the pane's pen for the drawing that follows (the framework's focus).
    virtual void FocusDraw();
    // The colour of the lines drawn from now on (16-bit components).
    virtual void SetForeColor(const RGBColor& color);

    // Draws a thin line between two board points at the preview's scale.
    virtual void DrawLine(const Peg& a, const Peg& b);
    // Frames a circle of the diameter round the centre.
    virtual void DrawCircle(const Peg& centre, int diameter);
    // Frames the box of width x height round the centre as a rounded rectangle whose corner
    // diameter is its smaller side (a circle or a stadium).
    virtual void DrawOval(const Peg& centre, int width, int height);
    // Frames the box of width x height round the centre.
    virtual void DrawCenterRectangle(const Peg& centre, int width, int height);
    // Frames the closed polygon of the eight corners, each offset by the centre.
    virtual void DrawOutline(const Peg& centre, const Peg* corners);
};
