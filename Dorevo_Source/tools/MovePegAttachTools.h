// The move-peg and attach tools.
#pragma once

#include "tools/ToolTable.h"

#include "geometry/Peg.h"

#include <cstdint>

class Design;
class LayerPeg;
class PinPeg;
class Signal;
class SuperWeb;
class Trace;

// Edits the corners of free copper (pegs of no part). A press on a free peg drags it, the move
// held to the corners that square or bevel it with its neighbours; with the command key its
// place is typed into the position dialog; with shift it is deleted (a peg where three traces
// meet is not). A press on the middle of a trace pulls a new corner out of it. While the tool is
// selected and idle, a small inverted square marks the free peg nearest the pointer.
//
// Every change is undoable and filed inside the palette's bracket; a cancelled drag changes
// nothing (a rats line already brought onto the copper for a stretch goes back with the
// bracket's abandon). The tool holds the model's pegs only during a click; between idle passes
// it keeps where it drew the handle, never the peg, which an undo may have freed.
class MovePegTool : public TableTool {
public:
    // Pixels within which a press takes a free peg, and a trace.
    static constexpr int kPegTolerance = 4;
    static constexpr int kTraceTolerance = 5;

    explicit MovePegTool(CToolBox& palette) : TableTool(palette, tooltable::kMovePeg) {}

    void Apply(CTavrinView& view, const SMouseDownEvent& event) override;
    // The ghost: a line of the ghost width from the moving point to each fixed peg.
    void Update(CTavrinView& view) override;
    void Move(CTavrinView& view, const Peg& point) override;
    // The handle follows the free peg nearest the pointer; then the shared read-out.
    void SpendTime(const EventRecord& event) override;
    void Select() override;
    void Unselect() override;

    // Drags the peg (or, with `useDialog`, places it through the position dialog) and moves it
    // where the drag ends: its own tie is detached, corners wrapped round it follow at clearance.
    void DoMovePeg(LayerPeg& peg, CTavrinView& view, bool useDialog);
    // Deletes the peg: a corner's neighbours are joined by its first trace; an end's trace goes
    // with the end (and a far end left alone); a lone peg goes. A peg of three traces stays.
    void DoDeletePeg(LayerPeg& peg, Design& design);
    // Pulls a new corner out of the trace at the grid point where the drag ends; a rats line is
    // first brought onto the current copper layer.
    void DoStretch(Trace* trace, Peg& point, CTavrinView& view);

    // The handle as drawn now: whether there is one and where (board dots).
    bool HandleShown() const { return handleShown_; }
    const Peg& HandlePoint() const { return handlePoint_; }
    // The idle passes that searched for the nearest peg, for the cost of idling.
    uint64_t HandleSearches() const { return handleSearches_; }

private:
    // Takes the handle off the view when it is still drawn there (a redraw since it was drawn has
    // wiped it already) and forgets it.
    void EraseHandle(CTavrinView* view);
    // What the handle is drawn over: a free peg found in this pass, or null.
    LayerPeg* HandleTarget(CTavrinView& view, Point where) const;
    void ClearTouches();

    Peg dragPoint_{0, 0};
    LayerPeg* touch1_ = nullptr;
    LayerPeg* touch2_ = nullptr;
    LayerPeg* touch3_ = nullptr;
    int32_t ghostWidth_ = 0;

    // The handle: the peg it was drawn for, compared only with a peg a pass has just found (never
    // read through), where it was drawn, and the view's draw count then.
    const LayerPeg* handlePeg_ = nullptr;
    Peg handlePoint_{0, 0};
    bool handleShown_ = false;
    uint64_t handleDrawCount_ = 0;
    ReadoutKey handlePass_{};
    bool handlePassSeen_ = false;
    uint64_t handleSearches_ = 0;
};

// Attaches free copper to pins. A free peg dragged onto a peg of its net is replaced by it: the
// peg's neighbours are joined straight to the target. A trace dragged by its middle joins both
// its ends to the target instead of to each other. With the command key the target may be any
// peg that can join a net: a pin without a net joins the dragged copper's net, copper of another
// net moves over to it. Shift-click on a pin's pad takes the pad out of the path through it.
//
// Every change is undoable and filed inside the palette's bracket; a cancelled drag changes
// nothing, and so does an attach that would join nothing. Pegs the removals leave without traces
// go to the undo log with them and are never joined. The tool holds the model's pegs only during
// a click.
class AttachTool : public TableTool {
public:
    // Pixels within which a press takes a free peg, and a trace.
    static constexpr int kPegTolerance = 4;
    static constexpr int kTraceTolerance = 5;

    explicit AttachTool(CToolBox& palette) : TableTool(palette, tooltable::kAttach) {}

    void Apply(CTavrinView& view, const SMouseDownEvent& event) override;
    // The ghost: a line from each peg to be joined to the target, while there is one.
    void Update(CTavrinView& view) override;
    // Finds the target under the point: a peg of the dragged net on the current layer (with the
    // command key, any peg that can join a net), not already connected to the dragged copper and
    // with room for the traces it would take.
    void Move(CTavrinView& view, const Peg& point) override;

    // Shows the dragged copper's net, marked from its copper group, and names it.
    void ShowSignal(CTavrinView& view);
    // Takes the pad out of the path through it: two traces are rejoined beside it, three meet at
    // a new junction at their far ends' centroid. Nothing for a null pad or other counts.
    void Detach(PinPeg* pad, CTavrinView& view);
    // Drags the peg onto a target and joins its neighbours to the target.
    void DoMovePeg(LayerPeg& peg, CTavrinView& view);
    // Drags the trace onto a target and joins its two ends to the target.
    void DoStretch(Trace* trace, CTavrinView& view);
    // The joins once the dragged copper is removed, by how the nets meet: the same net, a target
    // without a net (its pin joins the dragged net), another net (the target's group moves over).
    void SigSame(CTavrinView& view);
    void SigNo(CTavrinView& view);
    void SigDifferent(CTavrinView& view);

    // The target of the drag so far, for tests.
    const LayerPeg* Target() const { return target_; }

private:
    // The dragged copper's net and group from a peg of it; false when either is missing.
    bool TakeSignal(const LayerPeg& peg);
    // After a drag: removes `removed` (the traces joining the touch pegs to what was dragged) and
    // joins the touch pegs left to the target, unless nothing would be joined.
    void Attach(CTavrinView& view, Trace* const (&removed)[3]);
    int TouchCount() const;
    void EndClick();

    Peg point_{0, 0};
    LayerPeg* target_ = nullptr;
    LayerPeg* touch1_ = nullptr;
    LayerPeg* touch2_ = nullptr;
    LayerPeg* touch3_ = nullptr;
    Signal* signal_ = nullptr;
    SuperWeb* signalWeb_ = nullptr;
    bool forced_ = false;
};
