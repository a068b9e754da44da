// Tables: rows of values kept in step with their selection, clicks that reach the cell under the
// mouse (also through a modal dialog's script), and drawing that visits only the rows shown.
#include "platform/framework/LApplication.h"
#include "platform/framework/LDialogBox.h"
#include "platform/framework/LScrollerView.h"
#include "platform/framework/LTableView.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/URegistrar.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr ResIDT kWindowID = 3301;
constexpr ResIDT kDialogID = 3302;
constexpr PaneIDT kTableID = 33;
constexpr int32_t kRowHeight = 16;

// A table that numbers its rows and tells what it drew and what was clicked.
class CountingTable : public LTableView {
public:
    // Registered in the fixture so the layouts can build this table by its class ID.
    static constexpr ClassIDT class_ID = FourCC("cTab");

    // Rows are kRowHeight high. InsertCols(1, 0) gives one column, so every cell here is (row, 1).
    explicit CountingTable(LStream* stream) : LTableView(stream) {
        SetCellSize(120, kRowHeight);
        InsertCols(1, 0);
    }

    std::vector<uint32_t> drawnRows;
    std::vector<uint32_t> hilitedRows;
    std::vector<STableCell> clicked;
    int selectionChanges = 0;

protected:
    void DrawCell(const STableCell& cell, const Rect&) override { drawnRows.push_back(cell.row); }
    void HiliteCell(const STableCell& cell, const Rect&) override {
        hilitedRows.push_back(cell.row);
    }
    void ClickCell(const STableCell& cell, const SMouseDownEvent&) override {
        clicked.push_back(cell);
    }
    void SelectionChanged() override { ++selectionChanges; }
};

// A window (or a modal dialog) with the table, five rows high, inside a scroller.
LayoutResource TableLayout(ResIDT id, ClassIDT windowClass, FourCharCode kind) {
    // The scroller and table are 5 rows high, so five rows show at once and taller tables must
    // scroll.
    return {id,
            {.classID = windowClass,
             .frame = {100, 100, 300, 300},
             .title = "Table",
             .kind = kind,
             .children = {
                 {.classID = LScrollerView::class_ID,
                  .frame = {10, 10, 146, 10 + 5 * kRowHeight},
                  .children = {{.classID = CountingTable::class_ID,
                                .paneID = kTableID,
                                .frame = {0, 0, 120, 5 * kRowHeight}}}},
                 {.classID = FourCC("pbut"),
                  .paneID = msg_OK,
                  .frame = {100, 160, 180, 180},
                  .title = "OK",
                  .message = msg_OK},
             }}};
}

// Reads column 1 of every row as a string, writing "?" where CellData finds no string.
std::vector<std::string> Texts(LTableView& table) {
    std::vector<std::string> texts;
    for (uint32_t row = 1; row <= table.CountRows(); ++row) {
        const std::string* text = table.CellData<std::string>({row, 1});
        texts.push_back(text != nullptr ? *text : "?");
    }
    return texts;
}

class TableViewTest : public ::testing::Test {
protected:
    // The class must be registered before CreateWindow builds the layout.
    TableViewTest() {
        URegistrar::RegisterClass<CountingTable>();
        RegisterLayout(TableLayout(kWindowID, LWindow::class_ID, kWindowRegular));
        RegisterLayout(TableLayout(kDialogID, LDialogBox::class_ID, kWindowModal));
        window = LWindow::CreateWindow(kWindowID, &app);
        table = dynamic_cast<CountingTable*>(window->FindPaneByID(kTableID));
        window->Show();
    }
    // Deleting the window also deletes the table inside it.
    ~TableViewTest() override { delete window; }

    void Fill(uint32_t rows) {
        for (uint32_t row = 1; row <= rows; ++row) {
            // Inserts one row after the current last row, so rows 1 to N hold "row 1" to "row N".
            table->InsertRows(1, table->CountRows(), std::string("row ") + std::to_string(row));
        }
    }

    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    LDocApplication app{"Test"};
    LWindow* window = nullptr;
    CountingTable* table = nullptr;
};

TEST_F(TableViewTest, RowsKeepTheirValuesAndTheSelectionFollowsItsRow) {
    ASSERT_NE(table, nullptr);
    Fill(4);
    table->SetCellData({2, 1}, std::string("second"));
    EXPECT_EQ(Texts(*table), (std::vector<std::string>{"row 1", "second", "row 3", "row 4"}));
    EXPECT_EQ(table->GetImageSize().height, 4 * kRowHeight);
    // A string cell read as int gives null, as do a row past the end and a column that does not
    // exist.
    EXPECT_EQ(table->CellData<int>({1, 1}), nullptr) << "a value read as another type";
    EXPECT_EQ(table->GetCellData({5, 1}), nullptr);
    EXPECT_EQ(table->GetCellData({1, 2}), nullptr);

    struct Case {
        const char* name;
        void (*change)(LTableView&);
        uint32_t selectedRowAfter; // 0: none
        std::vector<std::string> rowsAfter;
    };
    // RemoveRows takes a count and a first row, and InsertRows a count and the row to insert
    // after. With row 3 selected, RemoveRows(2, 1) removes rows 1 and 2, so the selection moves to
    // row 1. RemoveRows(9, 4) removes only row 4, the one that exists.
    const Case cases[] = {
        {"a row inserted above moves the selection down",
         [](LTableView& t) { t.InsertRows(1, 0, std::string("new")); },
         4,
         {"new", "row 1", "second", "row 3", "row 4"}},
        {"a row inserted below leaves it",
         [](LTableView& t) { t.InsertRows(1, 3, std::string("new")); },
         3,
         {"row 1", "second", "row 3", "new", "row 4"}},
        {"rows removed above move it up",
         [](LTableView& t) { t.RemoveRows(2, 1, false); },
         1,
         {"row 3", "row 4"}},
        {"its own row removed leaves no selection",
         [](LTableView& t) { t.RemoveRows(1, 3, false); },
         0,
         {"row 1", "second", "row 4"}},
        {"removing past the last row removes what there is",
         [](LTableView& t) { t.RemoveRows(9, 4, false); },
         3,
         {"row 1", "second", "row 3"}},
        {"removing all rows", [](LTableView& t) { t.RemoveAllRows(false); }, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same four rows with row 3 selected.
        table->RemoveAllRows(false);
        Fill(4);
        table->SetCellData({2, 1}, std::string("second"));
        table->SelectCell({3, 1});
        c.change(*table);
        STableCell selected;
        EXPECT_EQ(table->GetSelectedCell(selected), c.selectedRowAfter != 0);
        EXPECT_EQ(selected.row, c.selectedRowAfter);
        EXPECT_EQ(Texts(*table), c.rowsAfter);
        EXPECT_EQ(table->GetImageSize().height,
                  static_cast<int32_t>(c.rowsAfter.size()) * kRowHeight);
    }
}

TEST_F(TableViewTest, AClickSelectsTheCellUnderTheMouseOfAScrolledTable) {
    Fill(20);
    table->ScrollCellIntoFrame({12, 1});
    // Scrolling row 12 into the frame puts it at the bottom: 12 × 16 - 5 × 16 = 112, showing rows
    // 8 to 12.
    EXPECT_EQ(table->GetScrollPosition().v, 12 * kRowHeight - 5 * kRowHeight);
    table->clicked.clear();
    const int changesBefore = table->selectionChanges;

    // The click maps to row 10 through the scroll offset, and SelectionChanged runs exactly once.
    backend.Click(HeadlessBackend::CellCenter(*table, {10, 1}));
    backend.RunPending();
    ASSERT_EQ(table->clicked.size(), 1U);
    EXPECT_EQ(table->clicked[0], (STableCell{10, 1}));
    EXPECT_TRUE(table->CellIsSelected({10, 1}));
    EXPECT_EQ(table->selectionChanges, changesBefore + 1);

    // Below the last row of a short table there is no cell: the click selects nothing.
    table->RemoveRows(18, 3, false);
    table->UnselectAllCells();
    table->clicked.clear();
    Rect frame;
    ASSERT_TRUE(table->CalcPortFrameRect(frame));
    backend.Click(HeadlessBackend::GlobalPoint(*table, {frame.left + 5, frame.bottom - 2}));
    backend.RunPending();
    EXPECT_TRUE(table->clicked.empty());
    STableCell selected;
    EXPECT_FALSE(table->GetSelectedCell(selected));
}

TEST_F(TableViewTest, DrawingVisitsOnlyTheRowsTheFrameShows) {
    Fill(10000);
    table->SelectCell({3, 1});
    table->drawnRows.clear();
    window->Refresh();
    window->UpdatePort();
    // Only the five rows in the frame are drawn out of 10000, and only the selected row 3 is
    // hilited.
    EXPECT_EQ(table->drawnRows, (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(table->hilitedRows, std::vector<uint32_t>{3});

    // Scrolling to the middle of row 5001 shows pixels 80008 to 80088, which touch rows 5001
    // through 5006.
    table->ScrollImageTo(0, 5000 * kRowHeight + kRowHeight / 2, false);
    table->drawnRows.clear();
    table->hilitedRows.clear();
    window->Refresh();
    window->UpdatePort();
    EXPECT_EQ(table->drawnRows, (std::vector<uint32_t>{5001, 5002, 5003, 5004, 5005, 5006}));
    EXPECT_TRUE(table->hilitedRows.empty()) << "the selected row is scrolled away";
}

// The selected rows, in order.
std::vector<uint32_t> SelectedRows(const LTableView& table) {
    std::vector<uint32_t> rows;
    for (const STableCell& cell : table.SelectedCells()) {
        rows.push_back(cell.row);
    }
    return rows;
}

TEST_F(TableViewTest, ClicksWithShiftOrTheCommandKeySelectManyRowsOnlyWhereTheTableAllowsIt) {
    struct Click {
        uint32_t row;
        uint16_t modifiers;
    };
    struct Case {
        const char* name;
        bool many;
        std::vector<Click> clicks;
        std::vector<uint32_t> selected;
    };
    // The anchor is the last plain or command-key click. Shift replaces the selection with the
    // range from the anchor to the clicked row. When the table takes one row at most, modifiers
    // are ignored.
    const Case cases[] = {
        {"a plain click selects its row alone", true, {{2, 0}, {3, 0}}, {3}},
        {"Shift selects down from the anchor", true, {{2, 0}, {5, shiftKey}}, {2, 3, 4, 5}},
        {"Shift selects up from the anchor", true, {{4, 0}, {2, shiftKey}}, {2, 3, 4}},
        {"a second Shift-click replaces the range from the same anchor",
         true,
         {{3, 0}, {6, shiftKey}, {1, shiftKey}},
         {1, 2, 3}},
        {"the command key adds rows", true, {{1, 0}, {4, cmdKey}, {6, cmdKey}}, {1, 4, 6}},
        {"the command key takes a selected row away",
         true,
         {{1, 0}, {3, shiftKey}, {2, cmdKey}},
         {1, 3}},
        {"Shift ranges from the last command click",
         true,
         {{1, 0}, {5, cmdKey}, {7, shiftKey}},
         {5, 6, 7}},
        {"a plain click after a range keeps only its row",
         true,
         {{1, 0}, {4, shiftKey}, {2, 0}},
         {2}},
        {"one row at most: Shift selects only the row", false, {{2, 0}, {5, shiftKey}}, {5}},
        {"one row at most: the command key selects only the row",
         false,
         {{2, 0}, {4, cmdKey}},
         {4}},
    };
    Fill(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case resets the mode, the selection and the scroll position, since the rows stay
        // from case to case.
        table->SetSelectsMany(c.many);
        table->UnselectAllCells();
        table->ScrollImageTo(0, 0, false);
        for (const Click& click : c.clicks) {
            // Only five rows show, so each row is scrolled into the frame before it can be
            // clicked.
            table->ScrollCellIntoFrame({click.row, 1});
            backend.Click(HeadlessBackend::CellCenter(*table, {click.row, 1}), click.modifiers);
            backend.RunPending();
        }
        EXPECT_EQ(SelectedRows(*table), c.selected);
        STableCell first;
        ASSERT_TRUE(table->GetSelectedCell(first));
        // GetSelectedCell reports the lowest selected row.
        EXPECT_EQ(first.row, c.selected.front());
    }
}

TEST_F(TableViewTest, ManySelectedRowsFollowInsertedAndRemovedRows) {
    Fill(8);
    table->SetSelectsMany(true);
    struct Case {
        const char* name;
        void (*change)(LTableView&);
        std::vector<uint32_t> selectedAfter;
    };
    // Starting from rows 2, 4 and 7, inserting two after row 3 gives 2, 6 and 9. Removing rows 1
    // to 3 gives 1 and 4. Removing row 4 drops it and gives 2 and 6.
    const Case cases[] = {
        {"rows inserted among them",
         [](LTableView& t) { t.InsertRows(2, 3, std::string("new")); },
         {2, 6, 9}},
        {"rows removed among them", [](LTableView& t) { t.RemoveRows(3, 1, false); }, {1, 4}},
        {"a selected row removed", [](LTableView& t) { t.RemoveRows(1, 4, false); }, {2, 6}},
        {"one row at most again: the first stays",
         [](LTableView& t) { t.SetSelectsMany(false); },
         {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case turns many-row selection off, so each case turns it back on.
        table->SetSelectsMany(true);
        table->RemoveAllRows(false);
        Fill(8);
        for (uint32_t row : {2U, 4U, 7U}) {
            table->SelectCell({row, 1});
        }
        c.change(*table);
        EXPECT_EQ(SelectedRows(*table), c.selectedAfter);
    }
}

TEST_F(TableViewTest, ManySelectedRowsAreHilitedOnlyWhereTheFrameShowsThem) {
    Fill(10000);
    table->SetSelectsMany(true);
    // Corners given bottom first still select rows 2 to 10000, 9999 rows.
    table->SelectRange({10000, 1}, {2, 1});
    EXPECT_EQ(table->SelectedCells().size(), 9999U);
    table->hilitedRows.clear();
    window->Refresh();
    window->UpdatePort();
    EXPECT_EQ(table->hilitedRows, (std::vector<uint32_t>{2, 3, 4, 5}));

    // At a scroll of 5000 × 16 the frame shows rows 5001 to 5005. This UpdatePort draws that
    // scroll before the count starts.
    table->ScrollImageTo(0, 5000 * kRowHeight, false);
    window->UpdatePort();
    table->hilitedRows.clear();
    table->UnselectCell({5003, 1});
    // Unselecting row 5003 redraws only that row, which is no longer hilited, so nothing is
    // hilited.
    window->UpdatePort();
    EXPECT_EQ(table->hilitedRows, std::vector<uint32_t>{}) << "only the unselected row redrawn";
    table->hilitedRows.clear();
    window->Refresh();
    window->UpdatePort();
    EXPECT_EQ(table->hilitedRows, (std::vector<uint32_t>{5001, 5002, 5004, 5005}));
}

TEST_F(TableViewTest, AModalDialogsScriptClicksACellScrolledIntoView) {
    backend.AnswerDialog(kDialogID).ClickCell(kTableID, 9).Press(msg_OK);
    StDialogHandler handler(kDialogID, &app);
    auto* dialogTable = dynamic_cast<CountingTable*>(handler.GetDialog()->FindPaneByID(kTableID));
    ASSERT_NE(dialogTable, nullptr);
    // Rows hold ints 1 to 12, so row 9 is below the five rows shown and the script must scroll it
    // into view.
    for (int row = 1; row <= 12; ++row) {
        dialogTable->InsertRows(1, dialogTable->CountRows(), row);
    }
    handler.GetDialog()->Show();
    while (handler.DoDialog() != msg_OK) {
    }
    ASSERT_EQ(dialogTable->clicked.size(), 1U);
    EXPECT_EQ(dialogTable->clicked[0], (STableCell{9, 1}));
    EXPECT_EQ(*dialogTable->CellData<int>({9, 1}), 9);

    // A script's click may hold keys: Shift extends a table of many rows.
    backend.AnswerDialog(kDialogID)
        .ClickCell(kTableID, 9)
        .ClickCell(kTableID, 11, 1, shiftKey)
        .Press(msg_OK);
    dialogTable->SetSelectsMany(true);
    while (handler.DoDialog() != msg_OK) {
    }
    EXPECT_EQ(SelectedRows(*dialogTable), (std::vector<uint32_t>{9, 10, 11}));

    backend.AnswerDialog(kDialogID).ClickCell(kTableID, 13).Press(msg_OK);
    // The dialog from this new handler has no rows, so the script's row 13 cannot be found and
    // DoDialog throws. ClearScript then discards what is left of the script.
    StDialogHandler refused(kDialogID, &app);
    refused.GetDialog()->Show();
    EXPECT_THROW(refused.DoDialog(), HeadlessScriptError) << "no row 13 in an empty table";
    backend.ClearScript();
}

} // namespace
