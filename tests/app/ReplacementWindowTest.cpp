// The replacement window over open designs, headless: the pairs its clicks and keys give, the rows
// it shows, and the library of another open design chosen through its popup.
#include "support/DocumentFixture.h"
#include "support/ReplacementScript.h"

#include "design/Design.h"
#include "geometry/Token.h"
#include "parts/Part.h"
#include "view/CTavrinView.h"
#include "view/PartListTable.h"
#include "view/ReplacementWindow.h"

#include "platform/framework/Events.h"
#include "platform/framework/LPeriodical.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <utility>
#include <vector>

namespace {

// A type of one pin; the label size tells types of one name apart.
std::string TypeText(const std::string& name, int labelSize = 40) {
    // The label size is written as the first NameData number, so two texts of one name differ only
    // there: TypeText("R", 3) gives "Type R { NameData { 3 0 0 0 } Pad A { Circle 50 } Pin 1 { A A
    // A 0 0 20 P } }".
    return "Type " + name + " { NameData { " + std::to_string(labelSize) +
           " 0 0 0 } Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } }";
}

Part* AddType(Design& design, const std::string& text) {
    CStringToken token(text.c_str());
    // The token is stepped on once from the text's first word, "Type", before the template is read
    // from it.
    ++token;
    // The tests keep what AddPartType hands back and use that as the type.
    return design.AddPartType(Part::NewPartTemplate(token, design));
}

Part* Place(Design& design, Part& type, const std::string& name, const std::string& value = {}) {
    // The part is named and valued before the design takes it; the empty default value is what a
    // row shows as no value, as in "U2 (A)".
    Part* part = type.Instantiate(design);
    part->Rename(name);
    part->Revalue(value);
    design.AddPart(part);
    return part;
}

// A design of two layers and no parts, used both for the fixture's document and for each second
// document a test opens.
const std::string kEmptyDesign = "Setup {\nLayers 2 TraceWidth 10 Spacing 10\n}\nEnd\n";

using Pairs = ReplacementWindow::Pairs;

// Each test starts with types A, B and C in that order and parts U1 (A, "10k"), U2 (A, no value)
// and U3 (B); C has no part, so it appears only in the types' list.
class ReplacementWindowTest : public DocumentFixture {
protected:
    ReplacementWindowTest() {
        document = Open(folder.Write("board.tav", kEmptyDesign));
        design = &document->GetDesign();
        view = document->MyView();
        a = AddType(*design, TypeText("A"));
        b = AddType(*design, TypeText("B"));
        c = AddType(*design, TypeText("C"));
        u1 = Place(*design, *a, "U1", "10k");
        u2 = Place(*design, *a, "U2");
        u3 = Place(*design, *b, "U3");
    }

    // Queues a scripted answer for the next dialog with the replacement window's layout; the
    // clicks and keys chained on it are played in order once that window runs.
    DialogAnswer& Answer() { return backend.AnswerDialog(ReplacementWindow::kLayoutID); }
    // Runs the window over the parts; its answer, with the pairs appended to `out`.
    bool Run(std::list<PartPtr> parts, Pairs& out) {
        const bool ok = ReplacementWindow::HandleReplacement(*view, parts, out);
        // No answer may be left over, so a script whose steps the window never reached fails here.
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
        return ok;
    }
    // U1, U2 and U3 in this order are parts' rows 1 to 3, which the cases below count on.
    std::list<PartPtr> AllThree() const { return {PartPtr(u1), PartPtr(u2), PartPtr(u3)}; }

    CTavrinDocument* document = nullptr;
    Design* design = nullptr;
    CTavrinView* view = nullptr;
    // Set in the constructor; the rows of the types' list are a, b and c in this order.
    Part* a = nullptr;
    Part* b = nullptr;
    Part* c = nullptr;
    Part* u1 = nullptr;
    Part* u2 = nullptr;
    Part* u3 = nullptr;
};

TEST_F(ReplacementWindowTest, ClicksGiveOnePairForEveryChangedRowInTableOrder) {
    // The types' rows as the window lists them: A first, C third.
    const uint32_t rowA = 1;
    const uint32_t rowB = 2;
    const uint32_t rowC = 3;
    struct Case {
        const char* name;
        void (*script)(DialogAnswer&);
        // (part row, type row) pairs, from 1.
        std::vector<std::pair<int, int>> expected;
    };
    const Case cases[] = {
        {"OK without a type given: no pairs", [](DialogAnswer&) {}, {}},
        {"a type given to two rows by Shift: two pairs in table order",
         [](DialogAnswer& answer) {
             // Row 3 clicked, then row 2 shift-clicked, selects rows 2 and 3; C and Replace give
             // both of them C, and the pairs come out as (2, 3), (3, 3), in table order rather
             // than click order.
             answer.ClickCell(ReplacementWindow::kPartsID, 3)
                 .ClickCell(ReplacementWindow::kPartsID, 2, 1, shiftKey)
                 .ClickCell(ReplacementWindow::kTypesID, rowC)
                 .Press(ReplacementWindow::kReplaceID);
         },
         {{2, 3}, {3, 3}}},
        {"a row given two types keeps the last",
         [](DialogAnswer& answer) {
             // The second assignment overwrites the first, so row 1 ends with C alone.
             replacescript::Assign(answer, {1}, rowB);
             replacescript::Assign(answer, {1}, rowC);
         },
         {{1, 3}}},
        {"its own type again counts as a change",
         [](DialogAnswer& answer) { replacescript::Assign(answer, {1}, rowA); },
         {{1, 1}}},
        {"Replace with no type selected gives nothing",
         [](DialogAnswer& answer) {
             // A part is selected but no type, so Replace has nothing to give.
             answer.ClickCell(ReplacementWindow::kPartsID, 1).Press(ReplacementWindow::kReplaceID);
         },
         {}},
        {"rows taken with the command key, one taken away again",
         [](DialogAnswer& answer) {
             replacescript::Assign(answer, {1, 3, 2}, rowB);
             // All three rows get B first; row 3 clicked, row 1 added with the command key and row
             // 3 taken away again leave row 1 alone selected, which then gets A back: (1, 1), (2,
             // 2), (3, 2).
             answer.ClickCell(ReplacementWindow::kPartsID, 3)
                 .ClickCell(ReplacementWindow::kPartsID, 1, 1, cmdKey)
                 .ClickCell(ReplacementWindow::kPartsID, 3, 1, cmdKey)
                 .ClickCell(ReplacementWindow::kTypesID, rowA)
                 .Press(ReplacementWindow::kReplaceID);
         },
         {{1, 1}, {2, 2}, {3, 2}}},
    };
    Part* const parts[] = {u1, u2, u3};
    // Rows count from 1, so entry row - 1 of these arrays is the part or type of that row.
    Part* const types[] = {a, b, c};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DialogAnswer& answer = Answer();
        k.script(answer);
        // Every script ends with OK, so each run is expected to return true.
        answer.Press(msg_OK);
        Pairs out;
        EXPECT_TRUE(Run(AllThree(), out));
        Pairs expected;
        for (const auto& [partRow, typeRow] : k.expected) {
            expected.emplace_back(parts[partRow - 1], types[typeRow - 1]);
        }
        EXPECT_EQ(out, expected);
    }
}

TEST_F(ReplacementWindowTest, CancelLeavesTheListOutUntouched) {
    // Cancel after an assignment: the run returns false and the list passed in keeps its one
    // earlier pair.
    replacescript::Assign(Answer(), {1}, 2).Press(msg_Cancel);
    Pairs out{{u3, a}};
    EXPECT_FALSE(Run(AllThree(), out));
    EXPECT_EQ(out, (Pairs{{u3, a}}));

    // OK appends after what the list held.
    replacescript::Assign(Answer(), {2}, 2).Press(msg_OK);
    // The same list, now with OK: the new pair (U2, B) follows the one already there.
    EXPECT_TRUE(Run(AllThree(), out));
    EXPECT_EQ(out, (Pairs{{u3, a}, {u2, b}}));
}

TEST_F(ReplacementWindowTest, KeysMoveTheSelectionOfTheFocusSideAndStopAtBothEnds) {
    struct Case {
        const char* name;
        std::vector<uint8_t> keys;
        // The part row and the type row selected when Replace is pressed.
        uint32_t partRow;
        uint32_t typeRow;
    };
    // Each script starts with the first part and the first type clicked, the focus on the types;
    // then the keys.
    const Case cases[] = {
        {"up on the first type stays there", {char_UpArrow}, 1, 1},
        {"down past the last type stays on it",
         {char_DownArrow, char_DownArrow, char_DownArrow, char_DownArrow},
         1,
         3},
        {"left moves the focus to the parts", {char_LeftArrow, char_DownArrow}, 2, 1},
        {"down past the last part stays on it",
         {char_LeftArrow, char_DownArrow, char_DownArrow, char_DownArrow},
         3,
         1},
        {"up on the first part stays there", {char_LeftArrow, char_UpArrow}, 1, 1},
        {"right moves it back",
         {char_LeftArrow, char_DownArrow, char_RightArrow, char_DownArrow},
         2,
         2},
        {"Home, End and the page keys change no selection",
         {char_DownArrow, char_Home, char_End, char_PageUp, char_PageDown},
         1,
         2},
    };
    const Part* parts[] = {u1, u2, u3};
    const Part* types[] = {a, b, c};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DialogAnswer& answer = Answer();
        // The types' click comes last, so the keys start with the focus on the types and both
        // selections on row 1.
        answer.ClickCell(ReplacementWindow::kPartsID, 1).ClickCell(ReplacementWindow::kTypesID, 1);
        for (uint8_t key : k.keys) {
            answer.Key(key);
        }
        // Replace then OK gives exactly one pair, the two rows selected at that moment.
        answer.Press(ReplacementWindow::kReplaceID).Press(msg_OK);
        Pairs out;
        EXPECT_TRUE(Run(AllThree(), out));
        // ASSERT rather than EXPECT, so front() is never read from an empty list.
        ASSERT_EQ(out.size(), 1U);
        EXPECT_EQ(out.front().first, parts[k.partRow - 1]);
        EXPECT_EQ(out.front().second, types[k.typeRow - 1]);
    }
}

TEST_F(ReplacementWindowTest, KeysOnAnEmptyListDoNothing) {
    // No part to list, and a library of no visible type: the arrows and Replace find no row.
    for (Part* type : {a, b, c}) {
        // Each type renamed with a leading apostrophe, so the types' list shows no row.
        design->RenameLibraryPart(type, "'" + std::string(type->Name()));
    }
    DialogAnswer& answer = Answer();
    for (uint8_t key : {char_DownArrow, char_UpArrow, char_End, char_RightArrow, char_DownArrow,
                        char_UpArrow, char_Home}) {
        answer.Key(key);
    }
    answer.Press(ReplacementWindow::kReplaceID).Press(msg_OK);
    Pairs out;
    // An empty list of parts: the parts' side has no row either.
    EXPECT_TRUE(Run({}, out));
    EXPECT_TRUE(out.empty());
}

// At the running replacement window's first idle moment, drags its first type 80 pixels right.
class DragFromTheTypes : public LPeriodical {
public:
    // Registers for idle time for as long as the object lives, and the destructor takes it off
    // again.
    explicit DragFromTheTypes(HeadlessBackend& backend) : backend_(backend) { StartRepeating(); }
    ~DragFromTheTypes() override { StopRepeating(); }
    DragFromTheTypes(const DragFromTheTypes&) = delete;
    DragFromTheTypes& operator=(const DragFromTheTypes&) = delete;

    // Called at each idle moment; it does nothing until a replacement window is the current modal
    // dialog, and dragged_ keeps it to a single drag.
    void SpendTime(const EventRecord&) override {
        auto* window = dynamic_cast<ReplacementWindow*>(StDialogHandler::GetCurrentModalDialog());
        if (window == nullptr || dragged_) {
            return;
        }
        dragged_ = true;
        // Cell {1, 1} is the types' first row, type A.
        const Point from = HeadlessBackend::CellCenter(*window->Types(), {1, 1});
        backend_.Drag(from, {from.h + 80, from.v});
    }

private:
    HeadlessBackend& backend_;
    bool dragged_ = false;
};

TEST_F(ReplacementWindowTest, NoPartIsDraggedFromTheLibraryList) {
    // The drag comes at the pause; the click it starts with still chooses the type.
    DialogAnswer& answer = Answer();
    // The pause lets idle time pass, so the drag below runs while the window is open and before
    // the click on part row 2.
    replacescript::Pause(answer);
    answer.ClickCell(ReplacementWindow::kPartsID, 2).Press(ReplacementWindow::kReplaceID);
    answer.Press(msg_OK);
    // Made before Run, so it is already repeating when the window comes up.
    DragFromTheTypes drag(backend);
    Pairs out;
    EXPECT_TRUE(Run(AllThree(), out));
    // No drag outline was drawn for the type dragged out of the list.
    EXPECT_TRUE(backend.DragOutlines().empty());
    EXPECT_EQ(out, (Pairs{{u2, a}}));
}

TEST_F(ReplacementWindowTest, TheWindowListsLivePartsAndTheVisibleTypes) {
    // A type whose name begins with an apostrophe is kept out of sight; a part gone is left out.
    design->RenameLibraryPart(b, "'B");
    Part* doomed = a->Instantiate(*design);
    const PartPtr goneHeld(doomed);
    // Destroying the part empties the PartPtr that held it, as the next line checks.
    doomed->Destroy();
    ASSERT_EQ(goneHeld.Ptr(), nullptr);

    replacescript::Pause(Answer()).Press(msg_OK);
    // Records the rows the running window shows, one list of texts each time it looks.
    replacescript::Peek peek;
    Pairs out;
    EXPECT_TRUE(Run({PartPtr(u1), goneHeld, PartPtr(u3)}, out));
    ASSERT_FALSE(peek.Seen().empty());
    // The destroyed part's row is left out, leaving the rows of U1 and U3.
    EXPECT_EQ(peek.Seen().back(), (std::vector<std::string>{"U1", "U3"}));

    // The right list: A and C only (C is its second row).
    replacescript::Assign(Answer(), {1}, 2).Press(msg_OK);
    EXPECT_TRUE(Run(AllThree(), out));
    EXPECT_EQ(out, (Pairs{{u1, c}}));
    replacescript::Assign(Answer(), {1}, 3);
    // With B hidden, the types' list has two rows, so the script's click on row 3 throws.
    EXPECT_THROW(Run(AllThree(), out), HeadlessScriptError) << "no third visible type";
    // Drops the steps the throw left unplayed, so no answer is left for later.
    backend.ClearScript();
}

TEST_F(ReplacementWindowTest, ARowShowsItsNewTypeAndValueUnderlinedOnceChangedBoldForAPlaceholder) {
    // A template named LOST, shown bold whether or not its row counts as changed.
    Part* placeholder = Part::FakeTemplate("LOST");
    struct Case {
        const char* name;
        Part* part;
        Part* newType;
        bool changed;
        const char* text;
        ReplaceRowStyle style;
    };
    const Case cases[] = {
        {"its own type and value", u1, a, false, "U1 (A, 10k)", ReplaceRowStyle::Plain},
        {"no value", u2, a, false, "U2 (A)", ReplaceRowStyle::Plain},
        {"no type", u2, nullptr, false, "U2 ()", ReplaceRowStyle::Plain},
        {"changed", u1, c, true, "U1 (C, 10k)", ReplaceRowStyle::Underlined},
        {"a placeholder, changed or not", u2, placeholder, true, "U2 (LOST)",
         ReplaceRowStyle::Bold},
        {"a placeholder not changed", u2, placeholder, false, "U2 (LOST)", ReplaceRowStyle::Bold},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A cell holds the part, the type it is to take and whether the row was changed.
        const ReplacePartCell cell{PartPtr(k.part), PartPtr(k.newType), k.changed};
        EXPECT_EQ(ReplaceListTable::RowText(cell), k.text);
        EXPECT_EQ(ReplaceListTable::RowStyle(cell), k.style);
    }
    Part* doomed = a->Instantiate(*design);
    const PartPtr gone(doomed);
    doomed->Destroy();
    // A part that no longer exists shows as an empty row, whatever its new type.
    EXPECT_EQ(ReplaceListTable::RowText({gone, PartPtr(a), true}), "");
}

// Replacing parts by a type of another open design: the popup shows that design's library, and
// the design copies the chosen type into its own.
TEST_F(ReplacementWindowTest, ThePopupOffersAnotherDesignsLibraryWhoseTypeIsCopiedIn) {
    CTavrinDocument* other = Open(folder.Write("other.tav", kEmptyDesign));
    ASSERT_NE(other, nullptr);
    Part* otherCap = AddType(other->GetDesign(), TypeText("CAP", 70));
    // U1 and U2 selected are the replacement window's parts' rows 1 and 2.
    design->SelectPart(u1);
    design->SelectPart(u2);

    DialogAnswer& answer = Answer();
    // Popup item 2 lists the other design's library, where CAP is row 1; U2 takes it.
    answer.ChooseItem(ReplacementWindow::kPopupID, 2);
    replacescript::Assign(answer, {2}, 1);
    // Back on item 1, the design's own library, where B is row 2; U1 takes it.
    answer.ChooseItem(ReplacementWindow::kPopupID, 1);
    replacescript::Assign(answer, {1}, 2).Press(msg_OK);
    design->NewReplaceSelectedParts(*view);
    EXPECT_EQ(backend.RemainingAnswers(), 0U);

    Part* cap = design->GetLibraryPart("CAP");
    ASSERT_NE(cap, nullptr);
    // The design holds its own copy of CAP, not the other design's template, which stays in that
    // design's library.
    EXPECT_NE(cap, otherCap);
    EXPECT_EQ(design->GetNamedPart("U1")->PartTemplate(), b);
    EXPECT_EQ(design->GetNamedPart("U2")->PartTemplate(), cap);
    EXPECT_EQ(other->GetDesign().GetLibraryPart("CAP"), otherCap);
}

// Entering the first pair's type pushes the library's R out as its eleventh old version, which
// nothing uses, so it is destroyed: the second pair chose it and is passed over.
TEST_F(ReplacementWindowTest, APairWhoseTypeAnEarlierPairPushedOutIsPassedOver) {
    CTavrinDocument* other = Open(folder.Write("other.tav", kEmptyDesign));
    ASSERT_NE(other, nullptr);
    AddType(other->GetDesign(), TypeText("R", 50));
    Part* r = nullptr;
    for (int size = 1; size <= 11; ++size) {
        // Eleven types named R of label sizes 1 to 11; r is the last one the design hands back.
        r = AddType(*design, TypeText("R", size));
    }
    design->SelectPart(u1);
    design->SelectPart(u2);
    const PartPtr held(r);

    DialogAnswer& answer = Answer();
    // Taken while the popup still shows the design's own library, so it is r's row there.
    const uint32_t ownR = replacescript::TypeRow(*design, *r);
    answer.ChooseItem(ReplacementWindow::kPopupID, 2);
    replacescript::Assign(answer, {1}, 1);
    answer.ChooseItem(ReplacementWindow::kPopupID, 1);
    replacescript::Assign(answer, {2}, ownR).Press(msg_OK);
    design->NewReplaceSelectedParts(*view);
    EXPECT_EQ(backend.RemainingAnswers(), 0U);

    // r was destroyed, though the script chose it for U2.
    EXPECT_EQ(held.Ptr(), nullptr);
    EXPECT_EQ(design->GetNamedPart("U1")->PartTemplate()->Name(), "R");
    // U2 is still the same part object: its pair was passed over rather than replaced.
    EXPECT_EQ(design->GetNamedPart("U2"), u2);
    EXPECT_EQ(design->GetLibraryPart("R~11~"), nullptr);
}

} // namespace
