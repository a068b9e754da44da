// The width and check tools.
#pragma once

#include "tools/ToolTable.h"

#include <cstdint>

class Trace;

// Sets the width and spacing of traces: a click gives them to every trace of the clicked path
// (branches too) or, in single-segment mode, to the clicked trace alone, and the wrapped corners
// of the changed traces move to the clearance their new width needs. Shift takes the settings
// from the clicked trace; option takes them and opens the options dialog, whose OK gives them to
// that trace's path, when nothing was edited since. Its settings (lengths in dots, 10 mil each at
// first, and whether a click changes one trace or the whole path) are its block of the design
// file. The width is always more than 0 and the spacing never negative: the dialog, the block and
// the dropper refuse other values.
class WidthTool : public TableTool {
public:
    explicit WidthTool(CToolBox& palette);

    // The dropper with shift, else the arrow.
    void AdjustMouseSelf(Point portPoint, const EventRecord& event, RgnHandle mouseRegion) override;
    // On the nearest trace within 5 pixels of the click (else nothing): option takes its width
    // and spacing and opens the dialog for it, shift takes them, a plain click changes its path
    // (or the trace alone). The paths are tidied afterwards.
    void Apply(CTavrinView& view, const SMouseDownEvent& event) override;
    // Opens dialog 2005 with the width, spacing and single-segment setting.
    void SetupOptions(LCommander* commander) override;
    // Takes the dialog's values and closes it; then changes the trace of the option-click that
    // opened it, when no edit has been made since that click (else it only keeps the values). A
    // width of 0 or less or a negative spacing is refused with a stop alert naming the field: the
    // settings stay as they were and the dialog stays open.
    void HandleOptions(SDialogResponse* response) override;
    // Forgets the trace of the last option-click.
    void Reset() override;
    // "WidthTool {", "Width" and "Spacing" as lengths, "SingleSegment" when it is on, "}".
    void Write(SaveStream& out) override;
    // Entered with "WidthTool" current, returning with the block's "}" current: "{" (else
    // SyntaxError), then "Width" (more than 0) and "Spacing" (not negative) take a length (else
    // ReadError 708, 4) and "SingleSegment" turns single-segment on (a block without it leaves the
    // flag as it is); other words, and a block after one, are passed over.
    void Read(Token& token, LCommander* commander) override;
    // The settings of another width tool; nothing from a tool of another kind.
    void CopySettings(const Tools& from, LCommander* commander) override;

    int IntWidth() const { return width_; }
    int IntSpacing() const { return spacing_; }
    bool SingleSegment() const { return singleSegment_; }
    // Sets the width and spacing; false (nothing changed) for a width of 0 or less or a negative
    // spacing.
    bool SetSettings(int32_t width, int32_t spacing);
    // The trace the dialog's OK would change: the option-click's, while no edit was made since.
    Trace* PickedTrace() const;

private:
    // Every trace of the path of `trace` takes the width and spacing (undoable per trace), then
    // every wrapped corner of the path moves to its new clearance.
    void Change(CTavrinView& view, Trace& trace);
    // The trace alone, then the wrapped corners at its two ends.
    void ChangeSingle(CTavrinView& view, Trace& trace);

    int width_;
    int spacing_;
    bool singleSegment_ = false;
    // The trace and view of the last option-click, and the design's edit count (DoOp::EditCount)
    // when that click was over: the trace is still the design's while the count stands.
    Trace* pickedTrace_ = nullptr;
    CTavrinView* pickedView_ = nullptr;
    uint64_t pickedAt_ = 0;
};

// Checks a path for crossing traces and traces too near a peg, asking about each repair in the
// view's router dialog, pass by pass until a pass repairs nothing. The repairs of one click are
// one undoable action.
class CheckTool : public TableTool {
public:
    explicit CheckTool(CToolBox& palette) : TableTool(palette, tooltable::kCheck) {}

    // Checks the path of the nearest trace to the click (at any distance). The check ends when
    // the path is gone (a repair merged it into another, or removed it).
    void Apply(CTavrinView& view, const SMouseDownEvent& event) override;
};
