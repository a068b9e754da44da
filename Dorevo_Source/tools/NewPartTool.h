// The new-part tool.
#pragma once

#include "tools/ToolTable.h"

#include "geometry/Peg.h"

#include <list>

class PegWeb;
class PinPeg;

// Places a part of the type selected in the library window: a click makes the part at the click,
// names it from the window's proposal, and drags its pads, holes and traces (ghosts, snapped to
// the grid) into place; the release adds it to the design as one undoable action, makes it the
// only selected part and joins its own traces to its pins. A type from another design's library
// is copied into this one's first. No type selected, or no library window: nothing happens. A
// cancelled drag leaves nothing behind, the proposal as it was. Selecting the tool shows the
// library window with this design's library.
class NewPartTool : public TableTool {
public:
    explicit NewPartTool(CToolBox& palette) : TableTool(palette, tooltable::kNewPart) {}

    void Apply(CTavrinView& view, const SMouseDownEvent& event) override;
    // The drag's displacement from the click, then the feedback.
    void Move(CTavrinView& view, const Peg& point) override;
    // While dragging: the part's pads with their holes and its traces, shifted by the drag.
    void Update(CTavrinView& view) override;
    // The library window, filled with the library of the palette's design, then idling.
    void Select() override;
    // The library window, as Select shows it (a double click on the button).
    void SetupOptions(LCommander* commander) override;

    // What a drag under way draws; empty otherwise.
    const std::list<PinPeg*>& DragPads() const { return dragPads_; }
    const std::list<PegWeb*>& DragWebs() const { return dragWebs_; }
    const Peg& Offset() const { return offset_; }

private:
    std::list<PinPeg*> dragPads_;
    std::list<PegWeb*> dragWebs_;
    Peg clickPoint_;
    Peg offset_;
};
