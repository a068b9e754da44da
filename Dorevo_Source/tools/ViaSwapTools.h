// The via and swap tools.
#pragma once

#include "tools/ToolTable.h"

#include "geometry/Peg.h"

class PinPeg;

// Places vias: a click makes a via of the design's "VIA" part type (made from its built-in text
// when no open design has one), named by the design's first free "VIA" number; the via follows
// the mouse, snapped to the grid, and is placed where the button is released, on the design's
// current net when there is one. The placing is one undoable action. A cancelled drag places
// nothing and leaves nothing of the via behind; so does a "VIA" type without a pin.
class ViaTool : public TableTool {
public:
    explicit ViaTool(CToolBox& palette) : TableTool(palette, tooltable::kVia) {}

    void Apply(CTavrinView& view, const SMouseDownEvent& event) override;
    // The drag's displacement from the click, then the feedback.
    void Move(CTavrinView& view, const Peg& point) override;
    // While dragging: the via's pad and hole, shifted by the drag.
    void Update(CTavrinView& view) override;

    // The pad drawn while a drag is under way; null otherwise.
    PinPeg* DragPad() const { return dragPad_; }

private:
    Peg clickPoint_;
    Peg offset_;
    PinPeg* dragPad_ = nullptr;
};

// Swaps the nets of two pins: a drag from a pin's pad to another pin's pad (the one nearest the
// release, however far) exchanges the two pins' nets as one undoable action. Only pads of the
// current layer count. While dragging, a ghost line joins the two pads and the message line
// shows the part, pin and net of the pad under the mouse.
class SwapTool : public TableTool {
public:
    explicit SwapTool(CToolBox& palette) : TableTool(palette, tooltable::kSwap) {}

    void Apply(CTavrinView& view, const SMouseDownEvent& event) override;
    // The pad nearest the point becomes the target; a new target is shown on the message line.
    void Move(CTavrinView& view, const Peg& point) override;
    // The ghost line from the pressed pad to the target.
    void Update(CTavrinView& view) override;

    // The pads of the drag while it runs; null when idle.
    PinPeg* FromPad() const { return fromPad_; }
    PinPeg* ToPad() const { return toPad_; }

private:
    PinPeg* fromPad_ = nullptr;
    PinPeg* toPad_ = nullptr;
};
