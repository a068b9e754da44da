// Tables: a view of rows and columns of equal-height cells, each holding a value, with one cell
// selected at most (or, when the table allows it, several); the subclass draws the cells and
// answers their clicks.
#pragma once

#include "platform/framework/LView.h"

#include <any>
#include <compare>
#include <cstdint>
#include <set>
#include <vector>

// A cell of a table: row and column, both from 1 (0 names no cell).
struct STableCell {
    uint32_t row = 0;
    uint32_t col = 0;

    friend bool operator==(const STableCell&, const STableCell&) = default;
    // Row by row, then column by column: the order the selection is kept in.
    friend auto operator<=>(const STableCell&, const STableCell&) = default;
};

// A view of fixed-height rows and columns of given widths (pane class 'tabv'). The table keeps an
// array of cell values (std::any, one per cell, copied in and out), its selected cells and an
// image as large as its rows and columns, so that a scroller round it scrolls the rows. Drawing
// visits only the cells the area being redrawn meets: DrawCell for each, then HiliteSelection.
// A click selects the cell under it (ClickSelect) and hands it to ClickCell. The table draws
// nothing of its own: the subclass's DrawCell and HiliteCell do, so that every list shows what its
// rows hold in its own way.
//
// A table selects one cell at most unless SetSelectsMany(true): then a click selects only its
// cell, a Shift-click the cells from the last plain or command click's cell (the anchor) to its
// own, down the anchor's column, and a command-click adds or takes away its cell. The selection is
// kept in order, so that the first selected cell, and the selected cells among the rows shown,
// are found without a pass over the rows; changing it costs what it selects and unselects.
class LTableView : public LView {
public:
    static constexpr ClassIDT class_ID = FourCC("tabv");

    // From a layout: no columns and no rows, cells 100 x 16 pixels until SetCellSize.
    explicit LTableView(LStream* stream);
    explicit LTableView(const SPaneInfo& info);

    // Geometry: every row is one height; each column its own width (new columns the cell width).
    void SetCellSize(int32_t width, int32_t height);
    int32_t GetRowHeight() const { return mRowHeight; }
    int32_t GetColWidth(uint32_t col) const;
    // Sets the width of columns fromCol to toCol (from 1, inclusive).
    void SetColWidth(int32_t width, uint32_t fromCol, uint32_t toCol);

    uint32_t CountRows() const { return static_cast<uint32_t>(mRows.size()); }
    uint32_t CountCols() const { return static_cast<uint32_t>(mColWidths.size()); }
    bool IsValidCell(const STableCell& cell) const;
    // Inserts `count` columns after column `afterCol` (0: first); their cells hold nothing.
    void InsertCols(uint32_t count, uint32_t afterCol);
    // Inserts `count` rows after row `afterRow` (0: before the first, past the last: after it),
    // each cell holding a copy of `value`. The selection stays on its cell.
    void InsertRows(uint32_t count, uint32_t afterRow, const std::any& value = {},
                    bool refresh = false);
    // Removes rows fromRow .. fromRow + count - 1 (those that exist); a removed selected cell
    // leaves no selection.
    void RemoveRows(uint32_t count, uint32_t fromRow, bool refresh);
    void RemoveAllRows(bool refresh);

    // The value a cell holds; null for a cell that does not exist.
    const std::any* GetCellData(const STableCell& cell) const;
    std::any* GetCellData(const STableCell& cell);
    // The value as a T; null when the cell does not exist or holds no T.
    template <class T> T* CellData(const STableCell& cell) {
        return std::any_cast<T>(GetCellData(cell));
    }
    template <class T> const T* CellData(const STableCell& cell) const {
        return std::any_cast<T>(GetCellData(cell));
    }
    // Nothing for a cell that does not exist.
    void SetCellData(const STableCell& cell, std::any value);

    // Selection. A table selects one cell at most unless told it may select many.
    void SetSelectsMany(bool many);
    bool SelectsMany() const { return mSelectsMany; }
    // The first selected cell (in row, then column order); false when none is selected.
    bool GetSelectedCell(STableCell& outCell) const;
    bool CellIsSelected(const STableCell& cell) const;
    // The selected cells in row, then column order.
    const std::set<STableCell>& SelectedCells() const { return mSelected; }
    // Selects the cell (a cell that does not exist: nothing). A table of one selected cell
    // unselects the one selected before; a table of many adds it to the selection.
    void SelectCell(const STableCell& cell);
    // Selects only the cells from `from` to `to` (either may come first) in from's column; a
    // table of one selected cell selects `to` alone. Cells that do not exist are left out.
    void SelectRange(const STableCell& from, const STableCell& to);
    void UnselectCell(const STableCell& cell);
    void UnselectAllCells();

    // The cell's rectangle in port coordinates (it may lie outside the frame); false when the
    // cell does not exist or the table is in no window.
    bool GetLocalCellRect(const STableCell& cell, Rect& outRect) const;
    // The cell under a port point inside the frame; false when there is none.
    bool GetCellHitBy(Point portPoint, STableCell& outCell) const;
    void RefreshCell(const STableCell& cell);
    // Scrolls the least that shows the whole row of the cell in the frame.
    void ScrollCellIntoFrame(const STableCell& cell);
    // The rows (first, last; first > last when none) whose cells meet a port rectangle.
    std::pair<uint32_t, uint32_t> RowsMeeting(const Rect& portRect) const;

protected:
    void DrawSelf() override;
    void ClickSelf(const SMouseDownEvent& event) override;

    // Draws one cell into its port rectangle (the pane is focused). The base draws nothing.
    virtual void DrawCell(const STableCell& cell, const Rect& cellRect);
    // Draws the highlight of each selected cell that shows in the area being drawn (HiliteCell).
    virtual void HiliteSelection();
    // Draws one selected cell's highlight over what DrawCell drew. The base draws nothing.
    virtual void HiliteCell(const STableCell& cell, const Rect& cellRect);
    // The selection part of a click: selects the cell (with Shift or the command key, as the
    // table's kind of selection says); false stops the click there.
    virtual bool ClickSelect(const STableCell& cell, const SMouseDownEvent& event);
    // The rest of a click on a cell, after ClickSelect. The base does nothing.
    virtual void ClickCell(const STableCell& cell, const SMouseDownEvent& event);
    // The selection changed (a click, SelectCell, UnselectCell or a removed row). Nothing here.
    virtual void SelectionChanged();

private:
    void ResizeImageToCells(bool refresh);
    int32_t ColLeft(uint32_t col) const;
    // Refreshes the rows from the first selected cell's to the last's (one rectangle).
    void RefreshSelectedRows();
    // The selected cells at or below `row` move down by `count` rows (up when negative).
    void ShiftSelectedRows(uint32_t fromRow, int64_t by);

    std::vector<std::vector<std::any>> mRows; // mRows[row - 1][col - 1]
    std::vector<int32_t> mColWidths;
    int32_t mCellWidth = 100;
    int32_t mRowHeight = 16;
    std::set<STableCell> mSelected;
    STableCell mAnchor{}; // where a Shift-click's range starts; row 0: none
    bool mSelectsMany = false;
};
