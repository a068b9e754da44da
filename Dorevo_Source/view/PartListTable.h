// PartListTable and DeferredListTable: the lists of parts that the library window, the add-part
// dialog, the deferred-parts window and the replacement window show.
#pragma once

#include "parts/PartPtr.h"

#include "platform/framework/LBroadcaster.h"
#include "platform/framework/LTableView.h"

#include <string>

class CTavrinView;
class Part;

// A list of parts (pane class 'Plst'): one column 160 pixels wide, rows 16 pixels high, one
// selected row. Each row holds a PartPtr, so a part destroyed while listed (a pruned type, an
// undone placement) leaves a dead row: it draws blank and reads as no part. A row reads its part's
// name, its type's name in brackets, and its library use count; a type that only stands in for a
// missing one is drawn bold.
class PartListTable : public LTableView {
public:
    static constexpr ClassIDT class_ID = FourCC("Plst");
    static constexpr int32_t kCellWidth = 160;
    static constexpr int32_t kRowHeight = 16;

    explicit PartListTable(LStream* stream);
    explicit PartListTable(const SPaneInfo& info);

    // Appends a row for the part (no redraw).
    void AddToList(const Part& part);
    // Removes the selected row when it holds the part, else the first row that does; nothing when
    // none does.
    void RemoveFromList(const Part& part);
    // The part of the selected row; null when no row is selected or its part is gone.
    Part* SelectedPart() const;
    // The part of a row; null for a dead row or one that does not exist.
    Part* PartAt(uint32_t row) const;
    // The text a row shows: name, " (" type ")" when it has a type, "  [" uses "]" when its
    // library use count is not zero. Empty for a dead row.
    static std::string RowText(const Part& part);
    // Type-ahead: selects (and scrolls to) the first row whose part name starts with a character
    // not less than c, an upper-case initial taken as lower case. False, the selection kept,
    // when no row does.
    bool ScrollToLetter(char c);

protected:
    void DrawSelf() override;
    void DrawCell(const STableCell& cell, const Rect& cellRect) override;

private:
    void SetUp();
};

// Draws one row of a list of parts into its cell: the row's background (selected or not), then
// the text from 4 pixels right of the cell's left edge on a baseline 4 pixels above its bottom,
// thickened when bold, else underlined when asked. An empty text leaves the row blank.
void DrawPartRow(const LPane& list, const Rect& cellRect, bool selected, const std::string& text,
                 bool bold, bool underlined = false);

// The list that can be dragged from (pane class 'Dlst'): the library window's part types and the
// deferred-parts window's parts. It knows the board view whose design it shows (not owned; the
// view decouples itself when it goes). A click broadcasts 'cell'; dragging the selected part
// (one at the origin: a type or a deferred part) carries it in the part flavour to whatever
// board view it is dropped on.
class DeferredListTable : public PartListTable, public LBroadcaster {
public:
    static constexpr ClassIDT class_ID = FourCC("Dlst");
    static constexpr MessageT msg_CellClicked = FourCC("cell");
    static constexpr MessageT msg_FirstSelected = FourCC("rcel");

    explicit DeferredListTable(LStream* stream);
    explicit DeferredListTable(const SPaneInfo& info);

    void SetView(CTavrinView* view) { view_ = view; }
    // Whether dragging a row carries its part (on unless told).
    void SetDragsParts(bool drags) { dragsParts_ = drags; }
    CTavrinView* MyView() const { return view_; }
    // Forgets the view when it is the one shown.
    void DecoupleView(const CTavrinView* view);
    // Selects the first row (when there is one) and broadcasts 'rcel'.
    void SelectFirstPart();
    // The drag outline for a part grabbed at a global point: its extent (the bounds of its pegs
    // from its origin) at the scale of the list's board view (else the board view in front),
    // placed as the part would lie with its origin at the point; the cell's rectangle (global)
    // when there is no board view.
    Rect DragOutline(Part& part, const STableCell& cell, Point globalMouse) const;

protected:
    void ClickCell(const STableCell& cell, const SMouseDownEvent& event) override;

private:
    CTavrinView* view_ = nullptr;
    bool dragsParts_ = true;
};
