// The select and move tools and the drag they share.
#pragma once

#include "tools/ToolTable.h"

#include "parts/PartPtr.h"

#include <array>
#include <list>
#include <vector>

class Design;
class LayerPeg;
class OpExpandRect;
class Part;
class PegWeb;
class PinPeg;

// What the select and move tools share: the drag set (pin pads, paths and single pegs dragged
// together), the ghost drawn at the drag offset during a drag, the drag of a part's name or value
// label, the position dialog and the modeless options dialog of three check boxes. The tools
// change the design only through undoable edits (the design's moves and turns, label records),
// inside the palette's bracket, and only when a drag ends on a release somewhere other than where
// it began: a cancelled drag changes nothing.
class DraggingTool : public TableTool {
public:
    void Update(CTavrinView& view) override;
    // The offset of the point from where the dragged thing stood (the label's position for a
    // label, the point itself when idle), then the ghost at that offset.
    void Move(CTavrinView& view, const Peg& point) override;
    // Opens the options dialog with the three check boxes set from the options.
    void SetupOptions(LCommander* commander) override;
    // Reads the check boxes back into the options and closes the dialog.
    void HandleOptions(SDialogResponse* response) override;

    // The three options in the dialog's order: parts, free paths, then pegs (select tool) or
    // labels (move tool).
    bool PartsOption() const { return options_[0]; }
    bool FreePathsOption() const { return options_[1]; }
    void SetOptions(bool parts, bool freePaths, bool third) {
        options_ = {parts, freePaths, third};
    }
    // The drag set while a drag runs (empty otherwise) and the drag offset.
    const std::list<PinPeg*>& DraggedPads() const { return pads_; }
    const std::list<PegWeb*>& DraggedPaths() const { return paths_; }
    const std::list<LayerPeg*>& DraggedPegs() const { return pegs_; }
    const Peg& DragOffset() const { return offset_; }

protected:
    DraggingTool(CToolBox& palette, const ToolTableRow& row, std::array<PaneIDT, 3> optionIDs)
        : TableTool(palette, row), optionIDs_(optionIDs) {}

    // A name label (first) or value label under the click, each only where the view shows it,
    // dragged (or, with `positionDialog`, placed through the position dialog) and planted where
    // it ends through label records. True when a label took the click.
    bool MoveName(CTavrinView& view, Design& design, const Point& click, bool positionDialog);
    // The drag set of the selection: the unlocked selected parts with their pads and paths, the
    // selected paths and the selected pegs.
    void GatherGroup(Design& design);
    // A part's pin pads and its own visible paths join the drag set.
    void AddPart(Part& part);
    // Grows the rectangle over every peg of the drag set.
    void MakeIncludingRect(OpExpandRect& rect);
    // Empties the drag set and sets the offset back to (0, 0).
    void Flush();
    // Draws the current state into the overlay before the loop's first step: the drag starts
    // from a picture of what it drags, which the view keeps as an image for the later steps.
    void PrepareOverlay(CTavrinView& view);
    // The ghost of the drag set at no offset: pads with their holes, paths, single pegs.
    void DrawDragSet(CTavrinView& view);

    // However a click ends (an edit that throws included), the drag set, the dragging flag and
    // the label part are gone with it, so that no later redraw draws what the click held.
    class EndOfClick {
    public:
        explicit EndOfClick(DraggingTool& tool) : tool_(tool) { tool_.dragging_ = false; }
        ~EndOfClick();
        EndOfClick(const EndOfClick&) = delete;
        EndOfClick& operator=(const EndOfClick&) = delete;

    private:
        DraggingTool& tool_;
    };

    std::list<PinPeg*> pads_;
    std::list<PegWeb*> paths_;
    std::list<LayerPeg*> pegs_;
    Peg anchor_;
    Peg offset_;
    PartPtr labelPart_;
    bool dragging_ = false;
    bool labelIsValue_ = false;
    std::array<bool, 3> options_{true, true, true};

private:
    std::array<PaneIDT, 3> optionIDs_;
};

// Selects parts, paths and single pegs by click or rubber band, drags the selection, drags and
// turns labels, turns with the option key, scrolls by hand with command-option, and sets the paste
// location with a plain click on empty board.
class SelectTool : public DraggingTool {
public:
    explicit SelectTool(CToolBox& palette);

    // The hand with command-option, turn right with option-shift, turn left with option, else the
    // arrow.
    void AdjustMouseSelf(Point portPoint, const EventRecord& event, RgnHandle mouseRegion) override;
    void Apply(CTavrinView& view, const SMouseDownEvent& event) override;
    bool PegsOption() const { return options_[2]; }
    // The rubber band's last rectangle, collapsed to its end corner.
    const Rect& LastRectangle() const { return lastRect_; }

    // What a click at the point hits: a part's pad, a free path's peg or a selected single peg,
    // within 10 pixels (a trace within 5 pixels gives its nearer end); null when nothing.
    LayerPeg* SelectedPeg(CTavrinView& view, const Peg& point);

private:
    // Option-click: turns a label, else the part or path nearest the click, by 90 degrees
    // (-90 with shift) about its origin or the nearest peg.
    void Turn(CTavrinView& view, const SMouseDownEvent& event);
    // Drags the selection from the anchor (or places it with the position dialog with command).
    void DoMove(CTavrinView& view, const SMouseDownEvent& event);

    // The selection in its order.
    struct Selection {
        std::vector<Part*> parts;
        std::vector<PegWeb*> paths;
        std::vector<LayerPeg*> pegs;

        static Selection Of(const Design& design);
        bool operator==(const Selection&) const = default;
    };

    Rect lastRect_{};
    // The selection the click found: a drag makes the click's selection through a record
    // (OpSetSelection), so that its undo gives this back.
    Selection found_;
};

// Drags the nearest part, path or selected single peg at once, without selecting it first.
class MoveTool : public DraggingTool {
public:
    explicit MoveTool(CToolBox& palette);

    void Apply(CTavrinView& view, const SMouseDownEvent& event) override;
    bool LabelsOption() const { return options_[2]; }

    // Which of the three candidates a click drags, given their distances (dots; a missing one
    // counts 1e12 and never wins): the nearest, the part's pad on a tie with either other, the
    // free path's peg on a tie with the selected peg.
    enum class Candidate { Nothing, PartPeg, FreehandPeg, MovablePeg };
    static Candidate Choose(double partDistance, double freehandDistance, double movableDistance);
    static constexpr double kMissing = 1e12;
};
