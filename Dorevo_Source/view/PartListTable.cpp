// The part lists: rows of parts drawn with their type and use count, dragged onto board views.
#include "view/PartListTable.h"

#include "parts/Part.h"
#include "view/CTavrinView.h"
#include "view/PaneDrawing.h"
#include "view/PartDrag.h"

#include "platform/draw/PixelPort.h"
#include "platform/framework/LDragAndDrop.h"
#include "platform/framework/UMouseTracking.h"

#include <cctype>

namespace {

// The list's small sans-serif face.
constexpr const char* kListFont = "Sans";
constexpr int32_t kListFontPixels = 10;
// Where a row's text starts: right of the cell's left edge, above its bottom.
constexpr int32_t kTextLeft = 4;
constexpr int32_t kTextAboveBottom = 4;
constexpr RGBColor kRowBackground{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor kSelectedBackground{0xB000, 0xD000, 0xFFFF};
constexpr RGBColor kTextColor{0, 0, 0};

} // namespace

// Both constructors end in SetUp, so a list read from a layout stream and one built from pane info
// get the same 160 by 16 cells and the same single column.
PartListTable::PartListTable(LStream* stream) : LTableView(stream) {
    SetUp();
}

PartListTable::PartListTable(const SPaneInfo& info) : LTableView(info) {
    SetUp();
}

void PartListTable::SetUp() {
    SetCellSize(kCellWidth, kRowHeight);
    // One column only: every row's PartPtr lives in column 1, which is the only column that
    // PartAt, RemoveFromList and ScrollToLetter read.
    InsertCols(1, 0);
}

// Inserts one row after row CountRows(), so on an empty list it lands after row 0 and becomes row
// 1.
void PartListTable::AddToList(const Part& part) {
    // The row holds the part to hand it back to its users (placing, replacing, editing).
    InsertRows(1, CountRows(), PartPtr(const_cast<Part&>(part)));
}

void PartListTable::RemoveFromList(const Part& part) {
    STableCell selected;
    // PartAt reads null for a dead row, so a selected dead row never matches and the scan below
    // decides.
    if (GetSelectedCell(selected) && PartAt(selected.row) == &part) {
        RemoveRows(1, selected.row, true);
        return;
    }
    // Only the first matching row is removed; a part listed twice keeps its later rows.
    for (uint32_t row = 1; row <= CountRows(); ++row) {
        const PartPtr* held = CellData<PartPtr>({row, 1});
        if (held != nullptr && held->Raw() == &part) {
            RemoveRows(1, row, true);
            return;
        }
    }
}

Part* PartListTable::SelectedPart() const {
    STableCell selected;
    return GetSelectedCell(selected) ? PartAt(selected.row) : nullptr;
}

Part* PartListTable::PartAt(uint32_t row) const {
    const PartPtr* held = CellData<PartPtr>({row, 1});
    return held != nullptr ? held->Ptr() : nullptr;
}

// A part "R1" whose type is "RES", with a library use count of 3, reads "R1 (RES)  [3]". A type
// with no template and no uses reads just its name.
std::string PartListTable::RowText(const Part& part) {
    std::string text(part.Name());
    if (const Part* type = part.PartTemplate()) {
        text += " (" + std::string(type->Name()) + ")";
    }
    if (part.LibraryReferenceCount() != 0) {
        text += "  [" + std::to_string(part.LibraryReferenceCount()) + "]";
    }
    return text;
}

// Rows with an empty name or a dead part are skipped. With the names "amp", "Cap" and "res", and c
// = 'b': 'a' is less than 'b', and "Cap" lowers to 'c', which is not less, so row 2 is selected.
bool PartListTable::ScrollToLetter(char c) {
    for (uint32_t row = 1; row <= CountRows(); ++row) {
        const Part* part = PartAt(row);
        if (part == nullptr || part->Name().empty()) {
            continue;
        }
        const auto initial = static_cast<unsigned char>(part->Name().front());
        const auto lowered = static_cast<unsigned char>(
            std::isupper(initial) != 0 ? std::tolower(initial) : initial);
        if (lowered >= static_cast<unsigned char>(c)) {
            ScrollCellIntoFrame({row, 1});
            // Clearing first keeps the selection to the one row just chosen.
            UnselectAllCells();
            SelectCell({row, 1});
            return true;
        }
    }
    return false;
}

void PartListTable::DrawSelf() {
    // The page is painted first, so the cells that LTableView::DrawSelf draws lie over it.
    PaintListPage(*this);
    LTableView::DrawSelf();
}

void PartListTable::DrawCell(const STableCell& cell, const Rect& cellRect) {
    // The bold test looks at the row's type: the part's template when it has one, else the part
    // itself, as a listed type has none. A dead row has no part, so its text is empty and
    // DrawPartRow paints only the background.
    const Part* part = PartAt(cell.row);
    const Part* type = part == nullptr                   ? nullptr
                       : part->PartTemplate() != nullptr ? part->PartTemplate()
                                                         : part;
    DrawPartRow(*this, cellRect, CellIsSelected(cell), part != nullptr ? RowText(*part) : "",
                type != nullptr && type->IsFakeTemplate());
}

void DrawPartRow(const LPane& list, const Rect& cellRect, bool selected, const std::string& text,
                 bool bold, bool underlined) {
    Rect frame;
    // When PortForPaneDrawing gives no port, nothing is drawn.
    PixelPort* port = PortForPaneDrawing(list, frame);
    if (port == nullptr) {
        return;
    }
    // The saved state restores the port's pen, colours and font on every return, the early ones
    // included.
    StPortState saved(*port);
    port->PenNormal();
    port->RGBForeColor(selected ? kSelectedBackground : kRowBackground);
    port->PaintRect(cellRect);
    if (text.empty()) {
        return;
    }
    port->RGBForeColor(kTextColor);
    port->SetFont(kListFont, kListFontPixels);
    // For a cell with top 16 and bottom 32, the baseline is at 28 and the text starts 4 pixels
    // right of the cell's left edge.
    const int32_t baseline = cellRect.bottom - kTextAboveBottom;
    port->MoveTo(cellRect.left + kTextLeft, baseline);
    port->DrawString(text);
    if (bold) {
        // The face has no bold: a second pass one pixel to the right thickens every stroke.
        port->MoveTo(cellRect.left + kTextLeft + 1, baseline);
        port->DrawString(text);
    } else if (underlined) {
        const int32_t left = cellRect.left + kTextLeft;
        port->MoveTo(left, baseline + 1);
        // The line lies one pixel below the baseline. For text 40 pixels wide it runs from left to
        // left + 39, which is 40 pixels.
        port->LineTo(left + port->StringWidth(text) - 1, baseline + 1);
    }
}

DeferredListTable::DeferredListTable(LStream* stream) : PartListTable(stream) {}

DeferredListTable::DeferredListTable(const SPaneInfo& info) : PartListTable(info) {}

// Only the view shown is forgotten, so a view that goes away cannot clear a list that shows
// another view.
void DeferredListTable::DecoupleView(const CTavrinView* view) {
    if (view_ == view) {
        view_ = nullptr;
    }
}

void DeferredListTable::SelectFirstPart() {
    if (CountRows() != 0) {
        SelectCell({1, 1});
    }
    // The broadcast is sent even when the list is empty and no row could be selected.
    BroadcastMessage(msg_FirstSelected, this);
}

Rect DeferredListTable::DragOutline(Part& part, const STableCell& cell, Point globalMouse) const {
    // The list's own board view first: its window is behind the list's while the user drags.
    CTavrinView* board = view_ != nullptr ? view_ : CTavrinView::GetCurrentTavrinView();
    if (board == nullptr) {
        Rect cellRect;
        // When the cell has no local rectangle, the outline is empty.
        if (!GetLocalCellRect(cell, cellRect)) {
            return {};
        }
        Point topLeft = cellRect.TopLeft();
        PortToGlobalPoint(topLeft);
        // For a local cell (0, 16, 160, 32) whose corner is at global (300, 216), the offset is
        // (300, 200), giving (300, 216, 460, 232).
        return cellRect.Offset(topLeft.h - cellRect.left, topLeft.v - cellRect.top);
    }
    return PartDragOutline(part, *board, globalMouse);
}

void DeferredListTable::ClickCell(const STableCell& cell, const SMouseDownEvent& event) {
    // The flag is taken before broadcasting, so after listeners run it can be read without
    // touching the list's members.
    const auto alive = GetAliveFlag();
    BroadcastMessage(msg_CellClicked, this);
    // A listener may have closed the window that holds the list.
    if (!*alive || !dragsParts_ || !WaitMouseMoved(event.macEvent.where)) {
        return;
    }
    Part* part = SelectedPart();
    // Only a part at the origin is dragged, as a type or a deferred part is; a placed part stays
    // in the list.
    if (part == nullptr || part->Origin() != Peg(0, 0)) {
        return;
    }
    LDragTask task(event.macEvent);
    task.SetOutline(DragOutline(*part, cell, event.macEvent.where));
    // The PartDrag is built on the task before DoDrag runs and lives until this method returns,
    // across the whole drag.
    PartDrag carried(task, *part);
    task.DoDrag();
}
