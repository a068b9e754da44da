// PartPreview: the pane that previews a part type.
#pragma once

#include "parts/PartPtr.h"
#include "view/BoardCanvas.h"

#include "platform/core/PixelTypes.h"
#include "platform/framework/LPane.h"

class Part;
class Peg;
class PixelPort;

// The pane (class 'PPvu') that shows the footprint of one part type at a scale that fits it, over
// a light grid, in the library window and the replacement dialog; the part type is dragged from
// it onto a board view in the part flavour. It is a canvas of its own, not a board view: a part
// draws itself here through the thin-line primitives below (Part::DrawPreview), which stay
// virtual so that tests can record what a part draws.
//
// The pane holds both its parts by PartPtr: a type that goes meanwhile (pruned, removed, replaced
// by the part editor) is neither drawn nor dragged. Board dots map to port pixels as
//     h = (x - image left) / dots per pixel,  v = (image top - y) / dots per pixel.
class PartPreview : public LPane, public BoardCanvas {
public:
    static constexpr ClassIDT class_ID = FourCC("PPvu");
    // The grid's colour.
    static constexpr RGBColor kGridColor{0xE000, 0xE000, 0xFF00};
    // The margin kept round the part, in pixels, over both sides together.
    static constexpr int32_t kMargin = 6;
    // At most this many grid lines (less one on the second side) each way from the origin.
    static constexpr int kMaxGridLines = 100;

    PartPreview() = default;
    explicit PartPreview(LStream* stream) : LPane(stream) {}
    explicit PartPreview(const SPaneInfo& info) : LPane(info) {}

    // The board view's forms of these names are the canvas's; the preview refuses them.
    using BoardCanvas::DrawCenterRectangle;
    using BoardCanvas::DrawCircle;
    using BoardCanvas::DrawOutline;
    using BoardCanvas::DrawOval;

    // The part to show; the next drawing fits the scale to it.
    void SetSelectedPart(Part* part) { selected_ = part; }
    Part* SelectedPart() const { return selected_.Ptr(); }
    // Shows nothing: forgets both parts.
    void Initialize();
    // Takes the part as the one shown and fits the scale and the image's corner to it (nothing
    // more for null). A frame of no more than the margin either way keeps the scale.
    void SetPart(Part* part);
    Part* ShownPart() const { return shown_.Ptr(); }
    int32_t ImageLeft() const { return imageLeft_; }
    int32_t ImageTop() const { return imageTop_; }
    // Board dots to port pixels and back (see the class comment).
    int32_t PixelX(int32_t x) const;
    int32_t PixelY(int32_t y) const;
    Point Pixel(const Peg& p) const { return {PixelX(p.X()), PixelY(p.Y())}; }

    // Both bases mark the pane for redrawing and redraw it at once.
    void Refresh() override { LPane::Refresh(); }
    void UpdatePort() override { LPane::UpdatePort(); }

    // The framework's focus of the pane (no default argument: FocusDraw() is the canvas's).
    bool FocusDraw(LPane* subPane) override { return LPane::FocusDraw(subPane); }

    // ---- The primitives that a part's preview drawing calls ----
    // Focuses the pane's port for the drawing that follows.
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

    // The grid: lines a millimetre apart (100 mil for imperial designs) from the shown part's
    // origin; nothing while no part is shown.
    virtual void DrawGrid();

protected:
    void DrawSelf() override;
    // Dragging the selected part type (one at the origin) onto a board view.
    void ClickSelf(const SMouseDownEvent& event) override;
    const char* CanvasName() const override { return "PartPreview"; }
    // One grid line between two port points.
    virtual void DrawGridLine(Point from, Point to);

private:
    // The port the primitives draw on: the focused one while this pane has the focus, else null.
    PixelPort* Port() const;
    // The pixel box centre +- half the sizes.
    Rect PixelBox(const Peg& centre, int width, int height) const;

    PartPtr selected_;
    PartPtr shown_;
    int32_t imageLeft_ = 0;
    int32_t imageTop_ = 0;
};
