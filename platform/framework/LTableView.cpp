// Tables of equal-height cells.
#include "platform/framework/LTableView.h"

#include <algorithm>

LTableView::LTableView(LStream* stream) : LView(stream) {
    ResizeImageToCells(false);
}

LTableView::LTableView(const SPaneInfo& info) : LView(info, {0, 0}) {
    ResizeImageToCells(false);
}

void LTableView::SetCellSize(int32_t width, int32_t height) {
    // Values below 1 become 1, which keeps mRowHeight from being 0 as the divisor in GetCellHitBy
    // and RowsMeeting. The width applies only to columns inserted later; existing column widths
    // stay.
    mCellWidth = std::max(width, 1);
    mRowHeight = std::max(height, 1);
    ResizeImageToCells(true);
}

int32_t LTableView::GetColWidth(uint32_t col) const {
    // Columns count from 1; column 0, or any column past the last, gives 0.
    return col >= 1 && col <= CountCols() ? mColWidths[col - 1] : 0;
}

void LTableView::SetColWidth(int32_t width, uint32_t fromCol, uint32_t toCol) {
    // The range is clipped to the existing columns: fromCol 0 starts at 1, and a toCol beyond the
    // last stops there.
    for (uint32_t col = std::max(fromCol, 1U); col <= std::min(toCol, CountCols()); ++col) {
        mColWidths[col - 1] = std::max(width, 0);
    }
    ResizeImageToCells(true);
}

bool LTableView::IsValidCell(const STableCell& cell) const {
    return cell.row >= 1 && cell.row <= CountRows() && cell.col >= 1 && cell.col <= CountCols();
}

void LTableView::InsertCols(uint32_t count, uint32_t afterCol) {
    afterCol = std::min(afterCol, CountCols());
    // New columns take the current default cell width, and every row gets empty values in them.
    mColWidths.insert(mColWidths.begin() + afterCol, count, mCellWidth);
    for (std::vector<std::any>& row : mRows) {
        row.insert(row.begin() + afterCol, count, std::any{});
    }
    std::set<STableCell> moved;
    for (STableCell cell : mSelected) {
        // Selected cells right of the insertion move over: with afterCol 2 and count 3, a cell in
        // column 4 goes to column 7.
        if (cell.col > afterCol) {
            cell.col += count;
        }
        moved.insert(cell);
    }
    mSelected = std::move(moved);
    // An anchor row of 0 means there is no anchor.
    if (mAnchor.row != 0 && mAnchor.col > afterCol) {
        mAnchor.col += count;
    }
    ResizeImageToCells(true);
}

void LTableView::InsertRows(uint32_t count, uint32_t afterRow, const std::any& value,
                            bool refresh) {
    afterRow = std::min(afterRow, CountRows());
    mRows.insert(mRows.begin() + afterRow, count, std::vector<std::any>(CountCols(), value));
    // Rows from afterRow + 1 on move down: after inserting 2 rows after row 2, a selected cell in
    // row 3 is in row 5.
    ShiftSelectedRows(afterRow + 1, count);
    ResizeImageToCells(refresh);
}

void LTableView::RemoveRows(uint32_t count, uint32_t fromRow, bool refresh) {
    if (fromRow < 1 || fromRow > CountRows() || count == 0) {
        return;
    }
    // Clipped to the rows that exist: with 10 rows, removing 5 from row 8 removes rows 8 to 10.
    count = std::min(count, CountRows() - fromRow + 1);
    mRows.erase(mRows.begin() + (fromRow - 1), mRows.begin() + (fromRow - 1 + count));
    const size_t selectedBefore = mSelected.size();
    // Drops the selected cells of the removed rows, from {fromRow, 0} up to the first cell of row
    // fromRow + count.
    mSelected.erase(mSelected.lower_bound({fromRow, 0}),
                    mSelected.lower_bound({fromRow + count, 0}));
    const bool selectionGone = mSelected.size() != selectedBefore;
    if (mAnchor.row >= fromRow && mAnchor.row < fromRow + count) {
        mAnchor = {};
    }
    // Cells below the removed rows move up by count, given as a negative shift.
    ShiftSelectedRows(fromRow + count, -static_cast<int64_t>(count));
    ResizeImageToCells(refresh);
    // Reported only when selected cells were removed; a shift alone does not call
    // SelectionChanged.
    if (selectionGone) {
        SelectionChanged();
    }
}

void LTableView::RemoveAllRows(bool refresh) {
    // With no rows, fromRow 1 exceeds the row count and RemoveRows returns at once.
    RemoveRows(CountRows(), 1, refresh);
}

const std::any* LTableView::GetCellData(const STableCell& cell) const {
    // Null for any cell outside the table, so callers must check.
    return IsValidCell(cell) ? &mRows[cell.row - 1][cell.col - 1] : nullptr;
}

std::any* LTableView::GetCellData(const STableCell& cell) {
    return IsValidCell(cell) ? &mRows[cell.row - 1][cell.col - 1] : nullptr;
}

void LTableView::SetCellData(const STableCell& cell, std::any value) {
    if (std::any* data = GetCellData(cell)) {
        *data = std::move(value);
    }
}

void LTableView::SetSelectsMany(bool many) {
    mSelectsMany = many;
    if (!many && mSelected.size() > 1) {
        // The first selected cell stays.
        const STableCell first = *mSelected.begin();
        // The whole old selection is repainted before it shrinks, so the cells that lose their
        // highlight are redrawn.
        RefreshSelectedRows();
        mSelected = {first};
        SelectionChanged();
    }
}

bool LTableView::GetSelectedCell(STableCell& outCell) const {
    // An empty selection gives the default cell and false.
    outCell = mSelected.empty() ? STableCell{} : *mSelected.begin();
    return !mSelected.empty();
}

bool LTableView::CellIsSelected(const STableCell& cell) const {
    return mSelected.contains(cell);
}

void LTableView::SelectCell(const STableCell& cell) {
    if (!IsValidCell(cell) || CellIsSelected(cell)) {
        return;
    }
    // A single-selection table drops its old cell first and repaints it.
    if (!mSelectsMany && !mSelected.empty()) {
        RefreshCell(*mSelected.begin());
        mSelected.clear();
    }
    mSelected.insert(cell);
    mAnchor = cell;
    RefreshCell(cell);
    SelectionChanged();
}

void LTableView::SelectRange(const STableCell& from, const STableCell& to) {
    if (!mSelectsMany) {
        // In single selection only the end cell counts; nothing happens if it is already the lone
        // selected cell.
        if (IsValidCell(to) && !(mSelected.size() == 1 && CellIsSelected(to))) {
            UnselectAllCells();
            SelectCell(to);
        }
        return;
    }
    const uint32_t col = from.col;
    // Always a single column, the from cell's, between the two rows clipped to the table: from {5,
    // 2} to {2, 9} selects column 2 of rows 2 to 5.
    const uint32_t first = std::max(std::min(from.row, to.row), 1U);
    const uint32_t last = std::min(std::max(from.row, to.row), CountRows());
    std::set<STableCell> range;
    // A column outside the table leaves the range empty, which clears the selection below.
    if (col >= 1 && col <= CountCols()) {
        for (uint32_t row = first; row <= last; ++row) {
            range.insert(range.end(), STableCell{row, col});
        }
    }
    if (range == mSelected) {
        return;
    }
    // Old rows are refreshed before the swap and new rows after it, so both the lost and the
    // gained highlight are painted.
    RefreshSelectedRows();
    mSelected = std::move(range);
    mAnchor = from;
    RefreshSelectedRows();
    SelectionChanged();
}

void LTableView::UnselectCell(const STableCell& cell) {
    if (mSelected.erase(cell) == 0) {
        return;
    }
    RefreshCell(cell);
    SelectionChanged();
}

void LTableView::UnselectAllCells() {
    if (mSelected.empty()) {
        return;
    }
    RefreshSelectedRows();
    mSelected.clear();
    SelectionChanged();
}

void LTableView::RefreshSelectedRows() {
    if (mSelected.empty()) {
        return;
    }
    Rect first;
    Rect last;
    // Column 1 stands for each row; the band spans every column, from the first selected row's top
    // to the last one's bottom. Without a window or columns, nothing is refreshed.
    if (GetLocalCellRect({mSelected.begin()->row, 1}, first) &&
        GetLocalCellRect({mSelected.rbegin()->row, 1}, last)) {
        const int32_t left = GetImageLocation().h;
        const Rect rows{left, first.top, left + ColLeft(CountCols() + 1), last.bottom};
        RefreshRect(rows.Intersect(CalcRevealedRect()));
    }
}

void LTableView::ShiftSelectedRows(uint32_t fromRow, int64_t by) {
    const auto moving = mSelected.lower_bound({fromRow, 0});
    if (moving != mSelected.end()) {
        // The cells from fromRow on are taken out and reinserted shifted; they keep their order,
        // so each one goes at the end.
        std::vector<STableCell> moved(moving, mSelected.end());
        mSelected.erase(moving, mSelected.end());
        for (STableCell cell : moved) {
            cell.row = static_cast<uint32_t>(cell.row + by);
            mSelected.insert(mSelected.end(), cell);
        }
    }
    // by is signed, so the same shift serves insertion (positive) and removal (negative).
    if (mAnchor.row >= fromRow && mAnchor.row != 0) {
        mAnchor.row = static_cast<uint32_t>(mAnchor.row + by);
    }
}

int32_t LTableView::ColLeft(uint32_t col) const {
    int32_t left = 0;
    // The sum of the widths before col: ColLeft(1) is 0, ColLeft(3) is the first two widths, and
    // ColLeft(CountCols() + 1) is the table's width.
    for (uint32_t c = 1; c < col && c <= CountCols(); ++c) {
        left += mColWidths[c - 1];
    }
    return left;
}

bool LTableView::GetLocalCellRect(const STableCell& cell, Rect& outRect) const {
    // Rects are in the coordinates GetImageLocation uses, and there is no rect without a window.
    if (!IsValidCell(cell) || GetWindow() == nullptr) {
        return false;
    }
    const SPoint32 image = GetImageLocation();
    const int32_t left = image.h + ColLeft(cell.col);
    // With rows 20 high, row 3 starts 40 below the image top.
    const int32_t top = image.v + static_cast<int32_t>(cell.row - 1) * mRowHeight;
    outRect = {left, top, left + mColWidths[cell.col - 1], top + mRowHeight};
    return true;
}

bool LTableView::GetCellHitBy(Point portPoint, STableCell& outCell) const {
    if (!PointIsInFrame(portPoint.h, portPoint.v)) {
        return false;
    }
    const SPoint32 image = GetImageLocation();
    const int32_t v = portPoint.v - image.v;
    int32_t h = portPoint.h - image.h;
    if (v < 0 || h < 0) {
        return false;
    }
    // Each column has its own width, so the column is found by subtracting widths: with widths 50
    // and 30, h 65 passes column 1 and lands in column 2 at 15.
    STableCell cell{static_cast<uint32_t>(v / mRowHeight) + 1, 0};
    for (uint32_t col = 1; col <= CountCols(); ++col) {
        if (h < mColWidths[col - 1]) {
            cell.col = col;
            break;
        }
        h -= mColWidths[col - 1];
    }
    // A point below the last row, or right of the last column (col left at 0), hits no cell.
    if (!IsValidCell(cell)) {
        return false;
    }
    outCell = cell;
    return true;
}

void LTableView::RefreshCell(const STableCell& cell) {
    Rect rect;
    if (GetLocalCellRect(cell, rect)) {
        RefreshRect(rect.Intersect(CalcRevealedRect()));
    }
}

void LTableView::ScrollCellIntoFrame(const STableCell& cell) {
    if (!IsValidCell(cell)) {
        return;
    }
    const SPoint32 scroll = GetScrollPosition();
    const int32_t top = static_cast<int32_t>(cell.row - 1) * mRowHeight;
    const int32_t height = GetFrameSize().height;
    int32_t v = scroll.v;
    // Scrolls the least that shows the whole row. With rows 20 high, a frame 100 high and scroll
    // at 0, row 8 (top 140) scrolls to 60, so its bottom meets the frame's.
    if (top < v) {
        v = top;
    } else if (top + mRowHeight > v + height) {
        v = top + mRowHeight - height;
    }
    ScrollImageTo(scroll.h, std::max(v, 0), true);
}

std::pair<uint32_t, uint32_t> LTableView::RowsMeeting(const Rect& portRect) const {
    if (portRect.IsEmpty() || mRows.empty() || GetWindow() == nullptr) {
        // {1, 0} is an empty range, so the callers' loops do nothing.
        return {1, 0};
    }
    const int32_t imageTop = GetImageLocation().v;
    const int32_t top = std::max(portRect.top - imageTop, 0);
    // The bottom is exclusive, hence bottom - 1 below. With the image top at 0, rows 20 high and a
    // rect from 45 to 85, rows 3 to 5 meet it.
    const int32_t bottom = portRect.bottom - imageTop; // exclusive
    if (bottom <= 0) {
        return {1, 0};
    }
    const uint32_t first = static_cast<uint32_t>(top / mRowHeight) + 1;
    const uint32_t last =
        std::min(static_cast<uint32_t>((bottom - 1) / mRowHeight) + 1, CountRows());
    return {first, last};
}

void LTableView::DrawSelf() {
    const Rect area = GetFocusClip();
    const auto [first, last] = RowsMeeting(area);
    for (uint32_t row = first; row <= last; ++row) {
        for (uint32_t col = 1; col <= CountCols(); ++col) {
            Rect cellRect;
            // Only cells that meet the clip are passed to DrawCell, which draws nothing at this
            // level.
            if (GetLocalCellRect({row, col}, cellRect) && cellRect.Meets(area)) {
                DrawCell({row, col}, cellRect);
            }
        }
    }
    // Highlighting comes after every cell is drawn, so it lies on top.
    HiliteSelection();
}

void LTableView::HiliteSelection() {
    const Rect area = GetFocusClip();
    const auto [first, last] = RowsMeeting(area);
    if (first > last) {
        return;
    }
    for (auto it = mSelected.lower_bound({first, 0}); it != mSelected.end() && it->row <= last;
         ++it) {
        Rect cellRect;
        if (GetLocalCellRect(*it, cellRect) && cellRect.Meets(area)) {
            HiliteCell(*it, cellRect);
        }
    }
}

void LTableView::ClickSelf(const SMouseDownEvent& event) {
    STableCell cell;
    if (!GetCellHitBy(event.wherePort, cell)) {
        return;
    }
    // ClickCell runs only when ClickSelect accepts the click, which this class's ClickSelect
    // always does.
    if (ClickSelect(cell, event)) {
        ClickCell(cell, event);
    }
}

void LTableView::DrawCell(const STableCell&, const Rect&) {}

void LTableView::HiliteCell(const STableCell&, const Rect&) {}

bool LTableView::ClickSelect(const STableCell& cell, const SMouseDownEvent& event) {
    if (!mSelectsMany) {
        SelectCell(cell);
        return true;
    }
    const uint16_t modifiers = event.macEvent.modifiers;
    // Command toggles the cell; Shift extends from the anchor as a range in the anchor's column; a
    // plain click makes the cell the only selection.
    if ((modifiers & cmdKey) != 0) {
        if (CellIsSelected(cell)) {
            UnselectCell(cell);
            // The anchor follows the unselected cell, so a later Shift-click starts there.
            mAnchor = cell;
        } else {
            SelectCell(cell);
        }
    } else if ((modifiers & shiftKey) != 0 && IsValidCell(mAnchor)) {
        SelectRange(mAnchor, cell);
    } else if (!(mSelected.size() == 1 && CellIsSelected(cell))) {
        RefreshSelectedRows();
        mSelected = {cell};
        mAnchor = cell;
        RefreshCell(cell);
        SelectionChanged();
    } else {
        mAnchor = cell;
    }
    return true;
}

void LTableView::ClickCell(const STableCell&, const SMouseDownEvent&) {}

void LTableView::SelectionChanged() {}

void LTableView::ResizeImageToCells(bool refresh) {
    int32_t width = 0;
    for (int32_t colWidth : mColWidths) {
        width += colWidth;
    }
    // The height is rows times row height; the width is the sum of the column widths.
    ResizeImageTo(width, static_cast<int32_t>(mRows.size()) * mRowHeight, refresh);
}
