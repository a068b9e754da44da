// The replacement window: the modal dialog in which the user picks new part types for parts.
#pragma once

#include "parts/PartPtr.h"

#include "platform/framework/LBroadcaster.h"
#include "platform/framework/LDialogBox.h"
#include "platform/framework/LTableView.h"

#include <list>
#include <string>
#include <utility>

class CTavrinView;
class DeferredListTable;
class Part;
class PartPreview;

// One row of the list of parts to replace: the part, the type it is to take (at first its own
// type, which may be none) and whether the user gave it a type in this dialog. Both parts are
// held, so a part gone meanwhile reads as none.
struct ReplacePartCell {
    PartPtr part;
    PartPtr newType;
    bool changed = false;
};

// How a row's text is drawn.
enum class ReplaceRowStyle { Plain, Underlined, Bold };

// The list of parts to replace (pane class 'Rlst'): one column of 180 x 16 pixel rows holding
// ReplacePartCells, several of which may be selected. A click broadcasts 'rcel' after selecting.
class ReplaceListTable : public LTableView, public LBroadcaster {
public:
    static constexpr ClassIDT class_ID = FourCC("Rlst");
    static constexpr MessageT msg_Clicked = FourCC("rcel");
    static constexpr int32_t kCellWidth = 180;
    static constexpr int32_t kRowHeight = 16;

    explicit ReplaceListTable(LStream* stream);
    explicit ReplaceListTable(const SPaneInfo& info);

    // Appends a row for the part with its present type, not changed (no redraw).
    void AddToList(Part& part);
    // Selects only the first row (when there is one) and broadcasts 'rcel'.
    void SelectFirstPart();
    // Every selected row takes the type and counts as changed, and is redrawn.
    void ReplacePartTypes(Part* type);
    // The part, resp. new type, of the first selected row; null when none is selected.
    Part* SelectedPart() const;
    Part* SelectedPartType() const;
    // A row's record; null for a row that does not exist.
    const ReplacePartCell* CellAt(uint32_t row) const;

    // A row's text: the part's name, then in brackets the new type's name (when there is one)
    // and ", " and the value (when it is not empty). Empty for a part gone.
    static std::string RowText(const ReplacePartCell& cell);
    // Bold for a type that stands in for a missing one, else underlined when changed.
    static ReplaceRowStyle RowStyle(const ReplacePartCell& cell);

protected:
    void DrawSelf() override;
    void DrawCell(const STableCell& cell, const Rect& cellRect) override;
    void ClickCell(const STableCell& cell, const SMouseDownEvent& event) override;

private:
    void SetUp();
};

// The modal dialog (class 'Rwnd', layout 2028) that lists the parts to replace on the left
// ('Rlst') and the part types of a design's library on the right ('Dlst'), previews the type in
// focus ('PPvu', under the label 'Labl') and lets the user choose the open design whose library is
// shown ('LiPp'). 'Rpla' gives the right list's type to the selected left rows; OK ends with the
// pairs of the changed rows, Cancel with none.
//
// The keyboard works the list of the focus side (the last clicked): Home and End scroll to its
// ends, the up and down arrows move its selection to one row, left and right move the focus.
class ReplacementWindow : public LDialogBox {
public:
    static constexpr ClassIDT class_ID = FourCC("Rwnd");
    static constexpr ResIDT kLayoutID = 2028;
    static constexpr PaneIDT kPartsID = FourCCId("Rlst");
    static constexpr PaneIDT kTypesID = FourCCId("Dlst");
    static constexpr PaneIDT kPreviewID = FourCCId("PPvu");
    static constexpr PaneIDT kLabelID = FourCCId("Labl");
    static constexpr PaneIDT kPopupID = FourCCId("LiPp");
    static constexpr PaneIDT kReplaceID = FourCCId("Rpla");
    // The label's texts: over a library type, over a part's (new) type.
    static constexpr ResIDT kLabelsList = 704;
    static constexpr int16_t kLibraryTypeLabel = 1;
    static constexpr int16_t kPartTypeLabel = 2;

    // (part, chosen part type) pairs.
    using Pairs = std::list<std::pair<Part*, Part*>>;

    explicit ReplacementWindow(LStream* stream);

    static void RegisterClasses();

    // Runs the dialog over the live parts of the list, in order, beside the library of the view's
    // design. OK: true, with a pair appended to `out` for every row the user gave a type, in
    // list order (one pair a row, with the last type given). Cancel: false, `out` untouched.
    static bool HandleReplacement(CTavrinView& view, std::list<PartPtr>& parts, Pairs& out);

    // Fills the right list with the types of the view's design library (map order, without the
    // hidden ones whose names begin with an apostrophe); the popup shows the view's window title.
    void ShowLibraryParts(CTavrinView* view);
    // Appends the pairs of the changed rows, in table order.
    void BuildReplacementList(Pairs& out) const;

    ReplaceListTable* Parts() const;
    DeferredListTable* Types() const;
    PartPreview* Preview() const;
    // Whether the left list has the keyboard (the preview shows a left row).
    bool FocusOnParts() const { return focusOnParts_; }

    void ListenToMessage(MessageT message, void* ioParam) override;
    bool HandleKeyPress(const EventRecord& event) override;

protected:
    void FinishCreateSelf() override;

private:
    // The focus goes to a side, and the preview shows what that side's selection offers.
    void ClickLeft();
    void ClickRight();
    void ShowInPreview(Part* part, int16_t labelItem);
    void AssignSelectedType();
    void ShowDocumentLibrary(int32_t item);
    // The list of the focus side.
    LTableView* FocusList() const;

    bool focusOnParts_ = true;
};
