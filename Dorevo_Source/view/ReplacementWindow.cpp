// The replacement window: the list of parts to replace, the library beside it, the preview, and
// the modal run that hands the chosen pairs back to the design.
#include "view/ReplacementWindow.h"

#include "design/Design.h"
#include "parts/Part.h"
#include "view/CTavrinView.h"
#include "view/CTavrinWindow.h"
#include "view/LibraryWindow.h"
#include "view/PaneDrawing.h"
#include "view/PartListTable.h"
#include "view/PartPreview.h"

#include "platform/core/StringLists.h"
#include "platform/framework/LDocument.h"
#include "platform/framework/URegistrar.h"

#include <stdexcept>

// ---- The list of parts ----

ReplaceListTable::ReplaceListTable(LStream* stream) : LTableView(stream) {
    SetUp();
}

ReplaceListTable::ReplaceListTable(const SPaneInfo& info) : LTableView(info) {
    SetUp();
}

// Both constructors run this, so a table read from a layout and one built from pane info get the
// same cell size, single column and multi-selection.
void ReplaceListTable::SetUp() {
    SetCellSize(kCellWidth, kRowHeight);
    // One column is inserted after column 0, so the table's only column is 1, which CellAt and
    // SelectFirstPart address as {row, 1}.
    InsertCols(1, 0);
    SetSelectsMany(true);
}

void ReplaceListTable::AddToList(Part& part) {
    // The row goes after the last one, so rows keep the order of the AddToList calls. The new type
    // starts as the part's own template, which may be none, and changed stays false, so
    // BuildReplacementList skips the row until a type is given.
    InsertRows(1, CountRows(), ReplacePartCell{PartPtr(part), PartPtr(part.PartTemplate()), false});
}

void ReplaceListTable::SelectFirstPart() {
    // The broadcast below happens even for an empty list, so the window's ClickLeft still runs and
    // the preview is given a null part.
    if (CountRows() != 0) {
        UnselectAllCells();
        SelectCell({1, 1});
    }
    BroadcastMessage(msg_Clicked, this);
}

void ReplaceListTable::ReplacePartTypes(Part* type) {
    // Every selected row takes the type, not only the first; a cell without data is skipped. A
    // later assignment overwrites an earlier one, so only the last type given to a row survives.
    for (const STableCell& cell : SelectedCells()) {
        if (auto* row = CellData<ReplacePartCell>(cell)) {
            row->newType = PartPtr(type);
            row->changed = true;
            RefreshCell(cell);
        }
    }
}

const ReplacePartCell* ReplaceListTable::CellAt(uint32_t row) const {
    return CellData<ReplacePartCell>({row, 1});
}

Part* ReplaceListTable::SelectedPart() const {
    STableCell selected;
    // Both this and SelectedPartType read the row that GetSelectedCell reports; no selection or a
    // missing row gives null.
    const ReplacePartCell* row = GetSelectedCell(selected) ? CellAt(selected.row) : nullptr;
    return row != nullptr ? row->part.Ptr() : nullptr;
}

Part* ReplaceListTable::SelectedPartType() const {
    STableCell selected;
    const ReplacePartCell* row = GetSelectedCell(selected) ? CellAt(selected.row) : nullptr;
    return row != nullptr ? row->newType.Ptr() : nullptr;
}

std::string ReplaceListTable::RowText(const ReplacePartCell& cell) {
    const Part* part = cell.part.Ptr();
    if (part == nullptr) {
        return {};
    }
    // For example, part "R1" with type "RES" and value "10k" gives "R1 (RES, 10k)"; with neither a
    // type nor a value it gives "R1 ()".
    std::string text = std::string(part->Name()) + " (";
    if (const Part* type = cell.newType.Ptr()) {
        text += type->Name();
    }
    if (!part->Value().empty()) {
        text += ", " + part->Value();
    }
    return text + ")";
}

ReplaceRowStyle ReplaceListTable::RowStyle(const ReplacePartCell& cell) {
    const Part* type = cell.newType.Ptr();
    // Bold is checked first, so a changed row whose type is a fake template still draws bold
    // rather than underlined.
    if (type != nullptr && type->IsFakeTemplate()) {
        return ReplaceRowStyle::Bold;
    }
    return cell.changed ? ReplaceRowStyle::Underlined : ReplaceRowStyle::Plain;
}

void ReplaceListTable::DrawSelf() {
    // The list page is painted before the table draws its cells, so the rows sit on top of it.
    PaintListPage(*this);
    LTableView::DrawSelf();
}

void ReplaceListTable::DrawCell(const STableCell& cell, const Rect& cellRect) {
    const ReplacePartCell* row = CellAt(cell.row);
    if (row == nullptr) {
        return;
    }
    const ReplaceRowStyle style = RowStyle(*row);
    DrawPartRow(*this, cellRect, CellIsSelected(cell), RowText(*row),
                style == ReplaceRowStyle::Bold, style == ReplaceRowStyle::Underlined);
}

// The table does the selecting; the click only announces it, and the window reads the selection
// when it hears the message.
void ReplaceListTable::ClickCell(const STableCell&, const SMouseDownEvent&) {
    BroadcastMessage(msg_Clicked, this);
}

// ---- The dialog ----

namespace {

// The board view of a document's design window; null for any other document or window.
CTavrinView* ViewOf(LDocument& document) {
    // A view comes back only for a single-document whose window is a CTavrinWindow; anything else
    // gives null, and ShowDocumentLibrary then does nothing.
    auto* single = dynamic_cast<LSingleDoc*>(&document);
    auto* window = single != nullptr ? dynamic_cast<CTavrinWindow*>(single->GetWindow()) : nullptr;
    return window != nullptr ? window->MyView() : nullptr;
}

} // namespace

ReplacementWindow::ReplacementWindow(LStream* stream) : LDialogBox(stream) {}

void ReplacementWindow::RegisterClasses() {
    URegistrar::RegisterClass<ReplacementWindow>();
    URegistrar::RegisterClass<ReplaceListTable>();
    // The right list, the preview and the popup are the library window's.
    LibraryWindow::RegisterClasses();
}

void ReplacementWindow::FinishCreateSelf() {
    LDialogBox::FinishCreateSelf();
    // The Replace button and the library popup report to ListenToMessage; a control missing from
    // the layout is skipped instead of failing.
    for (PaneIDT id : {kReplaceID, kPopupID}) {
        if (auto* control = dynamic_cast<LBroadcaster*>(FindPaneByID(id))) {
            control->AddListener(this);
        }
    }
    if (ReplaceListTable* parts = Parts()) {
        parts->AddListener(this);
    }
    if (DeferredListTable* types = Types()) {
        // Parts are dragged from the library window; here a click only chooses a type.
        types->SetDragsParts(false);
        // The types list's msg_CellClicked reaches ListenToMessage, which moves the focus to the
        // right side.
        types->AddListener(this);
    }
}

ReplaceListTable* ReplacementWindow::Parts() const {
    // FindPaneByID is not const, hence the const_cast; the result is null when the pane is absent
    // or is of another class.
    return dynamic_cast<ReplaceListTable*>(
        const_cast<ReplacementWindow*>(this)->FindPaneByID(kPartsID));
}

DeferredListTable* ReplacementWindow::Types() const {
    return dynamic_cast<DeferredListTable*>(
        const_cast<ReplacementWindow*>(this)->FindPaneByID(kTypesID));
}

PartPreview* ReplacementWindow::Preview() const {
    return dynamic_cast<PartPreview*>(
        const_cast<ReplacementWindow*>(this)->FindPaneByID(kPreviewID));
}

bool ReplacementWindow::HandleReplacement(CTavrinView& view, std::list<PartPtr>& parts,
                                          Pairs& out) {
    StDialogHandler handler(kLayoutID, &view);
    auto* window = dynamic_cast<ReplacementWindow*>(handler.GetDialog());
    // All three panes must exist, because ClickLeft, ClickRight, AssignSelectedType and
    // HandleKeyPress use Parts() and Types() without checking for null.
    if (window == nullptr || window->Parts() == nullptr || window->Types() == nullptr ||
        window->Preview() == nullptr) {
        throw std::logic_error("ReplacementWindow::HandleReplacement: layout 2028 is not the "
                               "replacement window");
    }
    window->ShowLibraryParts(&view);
    // Entries whose part has gone are skipped, so the list can hold fewer rows than `parts` has
    // entries.
    for (const PartPtr& held : parts) {
        if (Part* part = held.Ptr()) {
            window->Parts()->AddToList(*part);
        }
    }
    window->Show();
    // Selecting after Show broadcasts msg_Clicked, so the preview opens on the first row's type,
    // or on the part itself when it has none.
    window->Parts()->SelectFirstPart();
    // Messages other than Cancel, close and OK are handled through ListenToMessage, and the loop
    // simply waits for the next one.
    for (;;) {
        const MessageT message = handler.DoDialog();
        // Closing the window counts as Cancel: false, with `out` unchanged.
        if (message == msg_Cancel || message == window->GetCloseMessage()) {
            return false;
        }
        if (message == msg_OK) {
            // The pairs are appended to `out`; entries already in it are kept.
            window->BuildReplacementList(out);
            return true;
        }
    }
}

void ReplacementWindow::ShowLibraryParts(CTavrinView* view) {
    DeferredListTable* types = Types();
    if (types == nullptr) {
        return;
    }
    // The selection and rows are cleared before refilling, so choosing another document never
    // leaves the previous library's types in the list.
    types->UnselectAllCells();
    types->SetView(view);
    types->RemoveAllRows(false);
    // With a null view, or a view without a design, the list stays empty but is still refreshed.
    Design* design = view != nullptr ? view->ThisDesign() : nullptr;
    if (design != nullptr) {
        LWindow* window = view->GetWindow();
        if (auto* popup = dynamic_cast<LibraryPopup*>(FindPaneByID(kPopupID))) {
            // The popup shows the design window's title, or an empty string when the view has no
            // window.
            popup->SetDescriptor(window != nullptr ? window->GetDescriptor() : std::string());
            // The documents stay as they are while the dialog runs: the menu is made once a
            // library is shown, with the item of that design current (which nobody hears).
            popup->StopBroadcasting();
            popup->FillOutMenu();
            popup->StartBroadcasting();
        }
        // A name with a leading apostrophe is a type kept out of sight.
        for (const Part* type : design->LibraryByName()) {
            if (!type->Name().starts_with('\'')) {
                types->AddToList(*type);
            }
        }
    }
    Refresh();
}

void ReplacementWindow::BuildReplacementList(Pairs& out) const {
    const ReplaceListTable* parts = Parts();
    // Rows are numbered from 1; a missing parts table ends the loop before its first pass.
    for (uint32_t row = 1; parts != nullptr && row <= parts->CountRows(); ++row) {
        const ReplacePartCell* cell = parts->CellAt(row);
        if (cell != nullptr && cell->changed) {
            // Ptr() reads null for a part or type gone since, so a pair can hold null members.
            out.emplace_back(cell->part.Ptr(), cell->newType.Ptr());
        }
    }
}

void ReplacementWindow::ShowInPreview(Part* part, int16_t labelItem) {
    if (LPane* label = FindPaneByID(kLabelID)) {
        // The label's text is item 1 (library type) or item 2 (part's type) of string list
        // kLabelsList.
        label->SetDescriptor(std::string(GetIndString(kLabelsList, labelItem)));
    }
    if (PartPreview* preview = Preview()) {
        // SetSelectedPart only records the part; Refresh followed by UpdatePort makes the preview
        // redraw now, fitting its scale to the new part.
        preview->SetSelectedPart(part);
        preview->Refresh();
        preview->UpdatePort();
    }
}

void ReplacementWindow::ClickLeft() {
    focusOnParts_ = true;
    ReplaceListTable* parts = Parts();
    // The type the row will take is preferred; the part itself is shown when the row has no type.
    Part* shown = parts->SelectedPartType();
    if (shown == nullptr) {
        shown = parts->SelectedPart();
    }
    ShowInPreview(shown, kPartTypeLabel);
}

void ReplacementWindow::ClickRight() {
    focusOnParts_ = false;
    ShowInPreview(Types()->SelectedPart(), kLibraryTypeLabel);
}

void ReplacementWindow::AssignSelectedType() {
    Part* type = Types()->SelectedPart();
    // Without a selected library type, Replace does nothing.
    if (type == nullptr) {
        return;
    }
    Parts()->ReplacePartTypes(type);
    // The focus side is left as it is, but the preview shows the type just given, under the
    // part-type label.
    ShowInPreview(type, kPartTypeLabel);
}

void ReplacementWindow::ShowDocumentLibrary(int32_t item) {
    const auto& documents = LDocument::GetDocumentList();
    // The item is a 1-based menu index into the document list, so item 2 picks documents[1]; an
    // out-of-range item does nothing.
    if (item < 1 || static_cast<size_t>(item) > documents.size()) {
        return;
    }
    if (CTavrinView* view = ViewOf(*documents[static_cast<size_t>(item) - 1])) {
        ShowLibraryParts(view);
    }
}

void ReplacementWindow::ListenToMessage(MessageT message, void* ioParam) {
    // The popup broadcasts its pane id as the message, with a pointer to the chosen item number.
    if (message == static_cast<MessageT>(kPopupID)) {
        if (ioParam != nullptr) {
            ShowDocumentLibrary(*static_cast<int32_t*>(ioParam));
        }
    } else if (message == DeferredListTable::msg_CellClicked) {
        ClickRight();
    } else if (message == ReplaceListTable::msg_Clicked) {
        ClickLeft();
    } else if (message == static_cast<MessageT>(kReplaceID)) {
        AssignSelectedType();
    } else {
        LDialogBox::ListenToMessage(message, ioParam);
    }
}

LTableView* ReplacementWindow::FocusList() const {
    // focusOnParts_ starts true and only ClickLeft and ClickRight change it.
    if (focusOnParts_) {
        return Parts();
    }
    return Types();
}

bool ReplacementWindow::HandleKeyPress(const EventRecord& event) {
    // Keys pressed with Command go to the dialog unchanged, so menu shortcuts keep working.
    if ((event.modifiers & cmdKey) != 0) {
        return LDialogBox::HandleKeyPress(event);
    }
    LTableView* list = FocusList();
    const uint32_t rows = list->CountRows();
    STableCell selected;
    const bool hasSelection = list->GetSelectedCell(selected);
    switch (event.CharCode()) {
    case char_Home:
        list->ScrollCellIntoFrame({1, 1});
        return true;
    case char_End:
        list->ScrollCellIntoFrame({rows, 1});
        return true;
    case char_PageUp:
    // The page keys are swallowed and the selection does not move.
    case char_PageDown:
        return true;
    case char_LeftArrow:
        ClickLeft();
        return true;
    case char_RightArrow:
        ClickRight();
        return true;
    case char_UpArrow:
    case char_DownArrow: {
        if (rows == 0) {
            return true;
        }
        // With nothing selected, a step starts from the first row.
        const uint32_t from = hasSelection ? selected.row : 1;
        // With 5 rows and row 3 selected, up gives 2 and down gives 4; up from row 1 and down from
        // row 5 stay put; with nothing selected, both keys select row 1.
        const uint32_t row = event.CharCode() == char_UpArrow
                                 ? (from > 1 ? from - 1 : 1)
                                 : (hasSelection && from < rows ? from + 1 : from);
        list->UnselectAllCells();
        list->SelectCell({row, 1});
        list->ScrollCellIntoFrame({row, 1});
        // The side's click runs again, so the preview follows the new selection.
        if (focusOnParts_) {
            ClickLeft();
        } else {
            ClickRight();
        }
        return true;
    }
    default:
        return LDialogBox::HandleKeyPress(event);
    }
}
