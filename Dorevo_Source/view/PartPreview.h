// PartPreview: the pane that previews a part type.
#pragma once

#include "view/BoardCanvas.h"

#include "platform/core/PixelTypes.h"

class Peg;

// The pane that previews a part type at its own pixel scale. Built with the part preview pane;
// only the primitives that pads and traces call are declared so far, and each refuses with
// std::logic_error. They are virtual so that tests can record what a part draws through a
// subclass. Positions and sizes handed in are board dots. The board view's calls of the canvas
// are refused as the canvas refuses them.
class PartPreview : public BoardCanvas {
public:
    // The board view's forms of these names are the canvas's; the preview refuses them.
    using BoardCanvas::DrawCenterRectangle;
    using BoardCanvas::DrawCircle;
    using BoardCanvas::DrawOutline;
    using BoardCanvas::DrawOval;

    // Readies the pane's pen for the drawing that follows (the framework's focus).
    void FocusDraw() override;
    // The colour of the lines drawn from now on (16-bit components).
    void SetForeColor(const RGBColor& color) override;

    // Draws a thin line between two board points at the preview's scale.
    void DrawLine(const Peg& a, const Peg& b) override;
    // Frames a circle of the diameter round the centre.
    void DrawCircle(const Peg& centre, int diameter) override;
    // Frames the box of width x height round the centre as a rounded rectangle whose corner
    // diameter is its smaller side (a circle or a stadium).
    void DrawOval(const Peg& centre, int width, int height) override;
    // Frames the box of width x height round the centre.
    void DrawCenterRectangle(const Peg& centre, int width, int height) override;
    // Frames the closed polygon of the eight corners, each offset by the centre.
    void DrawOutline(const Peg& centre, const Peg* corners) override;

protected:
    const char* CanvasName() const override { return "PartPreview"; }
};
