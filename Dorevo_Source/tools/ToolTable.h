// The 25 tools of the palette: their buttons, options dialogs and undo texts. Each tool's editing
// comes with its own work; until then its Apply refuses with a logic error naming the tool.
#pragma once

#include "tools/Tools.h"

#include "parts/PartPtr.h"

#include <array>
#include <cstdint>
#include <list>

class Design;
class LayerPeg;
class OpExpandRect;
class Part;
class PegWeb;
class PinPeg;

// The fixed numbers of one tool: its button id (the palette's map key), its options dialog's
// layout id (0: none) and its undo and help text index. The name is the class's, for messages.
struct ToolTableRow {
    int16_t buttonID;
    int16_t dialogID;
    int16_t redoIndex;
    const char* name;
};

// A tool whose numbers come from its row of the table and whose Apply is not built yet: a click
// with it throws std::logic_error naming the tool.
class TableTool : public Tools {
public:
    TableTool(CToolBox& palette, const ToolTableRow& row) : Tools(palette), row_(row) {}

    void Apply(CTavrinView& view, const SMouseDownEvent& event) override;
    int16_t DialogID() const override { return row_.dialogID; }
    int16_t ButtonID() const override { return row_.buttonID; }
    int16_t RedoIndex() const override { return row_.redoIndex; }
    const char* Name() const { return row_.name; }

private:
    const ToolTableRow& row_;
};

namespace tooltable {
inline constexpr ToolTableRow kMag{3000, 2003, 19, "MagTool"};
inline constexpr ToolTableRow kSelect{3001, 2015, 1, "SelectTool"};
inline constexpr ToolTableRow kMove{3002, 2014, 2, "MoveTool"};
inline constexpr ToolTableRow kChoose{3003, 0, 3, "ChooseTool"};
inline constexpr ToolTableRow kCut{3004, 0, 4, "CutTool"};
inline constexpr ToolTableRow kMovePeg{3005, 0, 5, "MovePegTool"};
inline constexpr ToolTableRow kWrap{3006, 0, 6, "WrapTool"};
inline constexpr ToolTableRow kTurn{3007, 2004, 7, "TurnTool"};
inline constexpr ToolTableRow kFlip{3008, 0, 8, "FlipTool"};
inline constexpr ToolTableRow kIndex{3009, 2027, 9, "IndexTool"};
inline constexpr ToolTableRow kWidth{3010, 2005, 10, "WidthTool"};
inline constexpr ToolTableRow kInfo{3011, 2028, 11, "InfoTool"};
inline constexpr ToolTableRow kCheck{3012, 0, 12, "CheckTool"};
inline constexpr ToolTableRow kText{3013, 2008, 13, "TextTool"};
inline constexpr ToolTableRow kSurround{3014, 2010, 14, "SurroundTool"};
inline constexpr ToolTableRow kDraw{3015, 2021, 15, "DrawTool"};
inline constexpr ToolTableRow kChangePad{3016, 2011, 16, "ChangePadTool"};
inline constexpr ToolTableRow kChangePin{3017, 2012, 17, "ChangePinTool"};
inline constexpr ToolTableRow kNewPin{3018, 2016, 20, "NewPinTool"};
inline constexpr ToolTableRow kFillet{3019, 2020, 18, "FilletTool"};
inline constexpr ToolTableRow kVia{3020, 0, 21, "ViaTool"};
inline constexpr ToolTableRow kNewPart{3021, 0, 22, "NewPartTool"};
inline constexpr ToolTableRow kFastRouter{3022, 0, 23, "FastRouterTool"};
inline constexpr ToolTableRow kSwap{3023, 0, 24, "SwapTool"};
inline constexpr ToolTableRow kAttach{3024, 0, 25, "AttachTool"};
} // namespace tooltable

// The magnifier: zooms in by a rectangle or its factor, out, and scrolls by hand.
class MagTool : public TableTool {
public:
    explicit MagTool(CToolBox& palette) : TableTool(palette, tooltable::kMag) {}
    // The zoom step of the view's zoom-in and zoom-out commands.
    double ZoomFactor() const { return zoomFactor_; }

private:
    double zoomFactor_ = 1.5;
};

// What the select and move tools share: the drag set (pin pads, paths and single pegs dragged
// together), the ghost drawn at the drag offset during a drag, the drag of a part's name or value
// label, the position dialog and the modeless options dialog of three check boxes. The tools
// change the design only through undo records, inside the palette's bracket, and only when a drag
// ends on a release somewhere other than where it began: a cancelled drag changes nothing.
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
    // The label of a part under the point, as MoveName finds it; null when none.
    Part* LabelAt(CTavrinView& view, Design& design, const Peg& point, bool& isValue) const;
    // The modal position dialog (layout 2027) for `target`: OK moves it as the dialog's mode says,
    // Cancel leaves it.
    void DoPositionDialog(CTavrinView& view, Peg& target);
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
    bool TurnName(CTavrinView& view, Design& design, Peg& point, double angleDegrees);
    // Drags the selection from the anchor (or places it with the position dialog with command).
    void DoMove(CTavrinView& view, const SMouseDownEvent& event);

    Rect lastRect_{};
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

// Chooses nets; connects by a drag.
class ChooseTool : public TableTool {
public:
    explicit ChooseTool(CToolBox& palette) : TableTool(palette, tooltable::kChoose) {}
};

// Cuts traces and paths, splits nets.
class CutTool : public TableTool {
public:
    explicit CutTool(CToolBox& palette) : TableTool(palette, tooltable::kCut) {}
};

// Moves single pegs.
class MovePegTool : public TableTool {
public:
    explicit MovePegTool(CToolBox& palette) : TableTool(palette, tooltable::kMovePeg) {}
};

// Wraps a trace round a pad or peg with clearance.
class WrapTool : public TableTool {
public:
    explicit WrapTool(CToolBox& palette) : TableTool(palette, tooltable::kWrap) {}
};

// Turns a part, path or label by a set angle.
class TurnTool : public TableTool {
public:
    explicit TurnTool(CToolBox& palette) : TableTool(palette, tooltable::kTurn) {}
};

// Moves a part to the other side of the board.
class FlipTool : public TableTool {
public:
    explicit FlipTool(CToolBox& palette) : TableTool(palette, tooltable::kFlip) {}
};

// Moves the design's origin mark.
class IndexTool : public TableTool {
public:
    explicit IndexTool(CToolBox& palette) : TableTool(palette, tooltable::kIndex) {}
};

// Sets the width and spacing of traces.
class WidthTool : public TableTool {
public:
    explicit WidthTool(CToolBox& palette) : TableTool(palette, tooltable::kWidth) {}
};

// Shows what is under the pointer in the information window.
class InfoTool : public TableTool {
public:
    explicit InfoTool(CToolBox& palette) : TableTool(palette, tooltable::kInfo) {}
};

// Checks a path.
class CheckTool : public TableTool {
public:
    explicit CheckTool(CToolBox& palette) : TableTool(palette, tooltable::kCheck) {}
};

// Places and edits board text.
class TextTool : public TableTool {
public:
    explicit TextTool(CToolBox& palette) : TableTool(palette, tooltable::kText) {}
};

// Surrounds pins with plane clearance.
class SurroundTool : public TableTool {
public:
    explicit SurroundTool(CToolBox& palette) : TableTool(palette, tooltable::kSurround) {}
};

// Draws lines, rectangles and ovals of traces; the pen of the command line.
class DrawTool : public TableTool {
public:
    explicit DrawTool(CToolBox& palette);
    // The trace width and spacing it draws with, in dots (10 mil each at first).
    int IntWidth() const { return width_; }
    int IntSpacing() const { return spacing_; }

private:
    int width_;
    int spacing_;
};

// Changes pads.
class ChangePadTool : public TableTool {
public:
    explicit ChangePadTool(CToolBox& palette) : TableTool(palette, tooltable::kChangePad) {}
};

// Changes pins.
class ChangePinTool : public TableTool {
public:
    explicit ChangePinTool(CToolBox& palette) : TableTool(palette, tooltable::kChangePin) {}
};

// Adds pins.
class NewPinTool : public TableTool {
public:
    explicit NewPinTool(CToolBox& palette) : TableTool(palette, tooltable::kNewPin) {}
};

// Makes fillets.
class FilletTool : public TableTool {
public:
    explicit FilletTool(CToolBox& palette) : TableTool(palette, tooltable::kFillet) {}
};

// Places vias.
class ViaTool : public TableTool {
public:
    explicit ViaTool(CToolBox& palette) : TableTool(palette, tooltable::kVia) {}
};

// Places a part chosen in the library window.
class NewPartTool : public TableTool {
public:
    explicit NewPartTool(CToolBox& palette) : TableTool(palette, tooltable::kNewPart) {}
};

// The interactive router.
class FastRouterTool : public TableTool {
public:
    explicit FastRouterTool(CToolBox& palette) : TableTool(palette, tooltable::kFastRouter) {}
};

// Swaps the nets of two pins.
class SwapTool : public TableTool {
public:
    explicit SwapTool(CToolBox& palette) : TableTool(palette, tooltable::kSwap) {}
};

// Attaches.
class AttachTool : public TableTool {
public:
    explicit AttachTool(CToolBox& palette) : TableTool(palette, tooltable::kAttach) {}
};
