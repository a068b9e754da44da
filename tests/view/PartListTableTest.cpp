// The part lists: the text of a row, rows whose part is gone, removing and type-ahead, and the
// deferred list's click, first selection and drag of a part onto the board view.
#include "support/DesignWindow.h"

#include "view/PartListTable.h"

#include "platform/draw/PixelBackingStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using windowtest::DesignWindowTest;
using windowtest::Mils;

// Design text with one type, R0805, and two placed parts, R1 and R2, that both use it. Its pins
// sit 40 mils either side of the type's origin. Because two parts use the type, its row reads
// "[2]" once reference counts are updated.
const std::string kResistors = "Setup {\nLayers 2 TraceWidth 10 Spacing 10 SolderMaskRing 10\n}\n"
                               "Type R0805 {\n"
                               "NameData { 0 0 0 0 }\n"
                               "ValueData { 0 0 0 0 }\n"
                               "Pad A { Rectangle 50 60 }\n"
                               "Pin 1 { A 0 0 -40 0 0 U }\n"
                               "Pin 2 { A 0 0 40 0 0 U }\n"
                               "}\n"
                               "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                               "Part R0805 { Name R2 Loc { 2000 1000 } }\n"
                               "End\n";

// Counts what a list broadcasts.
class MessageLog : public LListener {
public:
    // Keeps every message in the order it arrives, duplicates included, so a test can compare the
    // whole sequence.
    void ListenToMessage(MessageT message, void*) override { messages.push_back(message); }
    std::vector<MessageT> messages;
};

// Opens the resistor design, then builds a second window holding one DeferredListTable that every
// test fills for itself.
class PartListTableTest : public DesignWindowTest {
protected:
    void SetUp() override {
        DesignWindowTest::SetUp();
        Open(kResistors, Area(0, 0, 3000, 2000));
        // Beside the design window, which is in front.
        listWindow = new LWindow({1000, 40, 1200, 240}, "Parts", &app);
        // The column width expected later, 160, equals this pane's width.
        list = new DeferredListTable(SPaneInfo{1, 160, 96, true, true, 10, 10, listWindow});
        listWindow->Show();
        window->Select();
    }
    void TearDown() override {
        // Only the list window is deleted here; the list is not deleted on its own. The window
        // goes before the base teardown because it was built with the fixture's app.
        delete listWindow;
        DesignWindowTest::TearDown();
    }

    // Rows are numbered from 1. A row whose part was destroyed stays listed, but PartAt gives null
    // for it, so it reads "(gone)" and the tests can see the row is still there.
    std::vector<std::string> RowTexts() const {
        std::vector<std::string> texts;
        for (uint32_t row = 1; row <= list->CountRows(); ++row) {
            const Part* part = list->PartAt(row);
            texts.push_back(part != nullptr ? PartListTable::RowText(*part) : "(gone)");
        }
        return texts;
    }
    // The design text has a single type, so the first library part is R0805.
    Part& Type() { return *design->LibraryParts().front().Ptr(); }
    // Dereferenced without a check, so it is only called with names the design holds.
    Part& Named(const char* name) { return *design->GetNamedPart(name); }
    // Dark pixels of a row, as the list window draws it.
    int Ink(uint32_t row) {
        // Refreshing and updating the port draws the list into the backing store before its pixels
        // are read.
        listWindow->Refresh();
        listWindow->UpdatePort();
        auto* store = dynamic_cast<PixelBackingStore*>(&listWindow->GetBackingStore());
        Rect cell;
        // Returns -1, not 0, when there is nothing to measure, so that a blank row (0) can be told
        // apart.
        if (store == nullptr || !list->GetLocalCellRect({row, 1}, cell)) {
            return -1;
        }
        int ink = 0;
        for (int32_t v = cell.top; v < cell.bottom; ++v) {
            for (int32_t h = cell.left; h < cell.right; ++h) {
                const uint32_t pixel = store->Image().GetPixel(h, v);
                // The sum of the three colour channels runs from 0 to 765. A pixel counts as ink
                // below 384, an average under 128: black (0) counts, white (765) does not, and
                // grey 0x7F in each channel (381) counts.
                const uint32_t brightness =
                    ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
                ink += brightness < 3 * 0x80 ? 1 : 0;
            }
        }
        return ink;
    }

    LWindow* listWindow = nullptr;
    DeferredListTable* list = nullptr;
};

// The type row shows its use count. A part row shows its name with its type in parentheses.
// Nothing is selected until a cell is.
TEST_F(PartListTableTest, ARowShowsNameTypeAndUseCount) {
    design->UpdateLibraryReferenceCount();
    list->AddToList(Type());
    list->AddToList(Named("R1"));
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"R0805  [2]", "R1 (R0805)"}));
    EXPECT_EQ(list->GetColWidth(1), 160);
    EXPECT_EQ(list->GetRowHeight(), 16);
    EXPECT_EQ(list->SelectedPart(), nullptr);
    list->SelectCell({2, 1});
    EXPECT_EQ(list->SelectedPart(), &Named("R1"));
}

// The plain part and the FakeTemplate part read the same, "Q7", so only their drawing tells them
// apart: row 2 must draw more dark pixels than row 1.
TEST_F(PartListTableTest, AStandInTypeIsDrawnBold) {
    Part* plain = new Part;
    plain->Rename("Q7");
    list->AddToList(*plain);
    list->AddToList(*Part::FakeTemplate("Q7"));
    ASSERT_EQ(RowTexts(), (std::vector<std::string>{"Q7", "Q7"}));
    const int plainInk = Ink(1);
    EXPECT_GT(plainInk, 0);
    EXPECT_GT(Ink(2), plainInk);
    // The plain part is destroyed only after it has been measured while still listed.
    plain->Destroy();
}

TEST_F(PartListTableTest, ARowWhosePartIsGoneReadsAsNoneAndDrawsBlank) {
    Part* doomed = new Part;
    doomed->Rename("GONE");
    list->AddToList(*doomed);
    list->AddToList(Type());
    list->SelectCell({1, 1});
    EXPECT_GT(Ink(1), 0);
    // The part goes while its row is selected. The selection must then read as none, and the row
    // must draw nothing while the row below still draws.
    doomed->Destroy();
    EXPECT_EQ(list->SelectedPart(), nullptr);
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"(gone)", "R0805"}));
    EXPECT_EQ(Ink(1), 0);
    EXPECT_GT(Ink(2), 0);
}

// Each case lists R2, R1, R2. With row 2 selected, removing R1 drops row 2. With row 1 (an R2)
// selected, R1 is not selected, so its first row, row 2, goes. With no selection, removing R2
// drops its first row, row 1, leaving R1 and R2. A part not listed changes nothing.
TEST_F(PartListTableTest, RemovingTakesTheSelectedRowOfThePartElseItsFirstRow) {
    struct Case {
        const char* name;
        uint32_t selectedRow; // 0: none
        const char* removed;
        std::vector<std::string> rowsAfter;
    };
    const Case cases[] = {
        {"the selected row", 2, "R1", {"R2 (R0805)", "R2 (R0805)"}},
        {"not selected: its first row", 1, "R1", {"R2 (R0805)", "R2 (R0805)"}},
        {"no selection", 0, "R2", {"R1 (R0805)", "R2 (R0805)"}},
        {"a part not listed", 1, "R0805", {"R2 (R0805)", "R1 (R0805)", "R2 (R0805)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the rows so each case starts from the same three.
        list->RemoveAllRows(false);
        list->AddToList(Named("R2"));
        list->AddToList(Named("R1"));
        list->AddToList(Named("R2"));
        if (c.selectedRow != 0) {
            list->SelectCell({c.selectedRow, 1});
        }
        // "R0805" names a type, not a placed part, so no part is found and the library type, which
        // is not in the list, is removed instead.
        Part* removed = design->GetNamedPart(c.removed);
        list->RemoveFromList(removed != nullptr ? *removed : Type());
        EXPECT_EQ(RowTexts(), c.rowsAfter);
    }
}

// Rows in list order are Alpha, Quad, beta, zeta. Matching ignores case and takes the first row,
// in list order, whose name does not sort before the letter. 'a' gives Alpha (row 1). 'b' gives
// Quad (row 2), because q is not before b. 'r' gives zeta (row 4). 'q' gives Quad again.
TEST_F(PartListTableTest, TypingALetterSelectsTheFirstNameNotBeforeIt) {
    std::vector<Part*> parts;
    for (const char* name : {"Alpha", "Quad", "beta", "zeta"}) {
        parts.push_back(new Part);
        parts.back()->Rename(name);
        list->AddToList(*parts.back());
    }
    struct Case {
        char typed;
        uint32_t selectedRow;
    };
    for (const Case& c : {Case{'a', 1}, Case{'b', 2}, Case{'r', 4}, Case{'q', 2}}) {
        SCOPED_TRACE(std::string(1, c.typed));
        EXPECT_TRUE(list->ScrollToLetter(c.typed));
        EXPECT_TRUE(list->CellIsSelected({c.selectedRow, 1}));
    }
    // '~' sorts after every letter, so no name qualifies and the selection from the last case, row
    // 2, is kept.
    EXPECT_FALSE(list->ScrollToLetter('~'));
    EXPECT_TRUE(list->CellIsSelected({2, 1})) << "the selection stays";
    for (Part* part : parts) {
        part->Destroy();
    }
}

// SelectFirstPart broadcasts msg_FirstSelected, and the click then broadcasts msg_CellClicked, in
// that order. RunPending delivers the queued click before the selection is checked.
TEST_F(PartListTableTest, TheListTellsOfClicksAndOfTheFirstSelectionAndKnowsItsView) {
    MessageLog log;
    list->AddListener(&log);
    list->AddToList(Type());
    list->AddToList(Named("R1"));
    list->SelectFirstPart();
    EXPECT_TRUE(list->CellIsSelected({1, 1}));
    backend.Click(HeadlessBackend::CellCenter(*list, {2, 1}));
    backend.RunPending();
    EXPECT_TRUE(list->CellIsSelected({2, 1}));
    EXPECT_EQ(log.messages, (std::vector<MessageT>{DeferredListTable::msg_FirstSelected,
                                                   DeferredListTable::msg_CellClicked}));

    list->SetView(view);
    // Decoupling from a view other than the list's own leaves the view in place. Only the list's
    // own view clears it.
    list->DecoupleView(nullptr);
    EXPECT_EQ(list->MyView(), view);
    list->DecoupleView(view);
    EXPECT_EQ(list->MyView(), nullptr);
}

// R2 is deferred through the view's command, and the alert it raises is answered OK in advance. R1
// stays placed. Dragging R2's row to the board puts R2's origin at the drop point and takes it off
// the deferred list.
TEST_F(PartListTableTest, ADeferredPartDraggedFromItsRowLandsOnTheBoardUnderAnOutline) {
    Part& r2 = Named("R2");
    design->SelectPart(&r2);
    session.Alerts().QueueAnswer(platform::kAlertOk);
    view->ObeyCommand(1082, nullptr); // defer
    DoOp::FlushAll();
    ASSERT_TRUE(design->InDeferredList(&r2));
    list->SetView(view);
    list->AddToList(Named("R1")); // placed: never dragged
    list->AddToList(r2);

    const Point grab = HeadlessBackend::CellCenter(*list, {2, 1});
    backend.Drag(grab, Global(Mils(1500, 1500)));
    backend.RunPending();
    EXPECT_EQ(r2.Origin(), Mils(1500, 1500));
    EXPECT_FALSE(design->InDeferredList(&r2));
    // The outline is the part's extent (its pads, 80 mil apart and 50 wide, with their mask
    // rings) at the view's scale, under the mouse, and it ends with the drag.
    ASSERT_FALSE(backend.DragOutlines().empty());
    const Rect last = backend.DragOutlines().back();
    const Point drop = Global(Mils(1500, 1500));
    EXPECT_TRUE(last.Contains(drop));
    // The outline width is converted from design units to pixels. The lower bound is the pads
    // alone, 130 mils. The upper bound allows for the mask rings plus one pixel of rounding.
    EXPECT_GE(last.Width(), Mils(130, 0).X() / view->DotsPerPixel());
    EXPECT_LE(last.Width(), Mils(160, 0).X() / view->DotsPerPixel() + 1);
    // One drag ends exactly one outline.
    EXPECT_EQ(backend.DragOutlineEnds(), 1);

    // A placed part (away from the origin) is not dragged.
    const Peg r1At = Named("R1").Origin();
    backend.Drag(HeadlessBackend::CellCenter(*list, {1, 1}), Global(Mils(500, 500)));
    backend.RunPending();
    EXPECT_EQ(Named("R1").Origin(), r1At);
    // Dragging the placed part starts no outline, so the count of ended outlines stays at 1.
    EXPECT_EQ(backend.DragOutlineEnds(), 1);
}

} // namespace
