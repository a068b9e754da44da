// Tests of putting parts on the design and taking them off: a new part of a type, placing a
// deferred part, moving one part and removing a via; each undoable edit done, undone and redone,
// with the name lookup checked along the way.
#include "design/Design.h"

#include "support/DesignTexts.h"
#include "support/OpenedDesign.h"
#include "support/PartState.h"
#include "support/PlacedParts.h"
#include "support/UndoRounds.h"
#include "support/ViewTestSupport.h"

#include "design/DoOp.h"
#include "design/PartRecords.h"
#include "geometry/LayerPeg.h"
#include "geometry/LayerReference.h"
#include "geometry/Supporter.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace {

using parttest::kInch;
using parttest::kMil;
using parttest::PartBoard;
using parttest::PartShape;
using parttest::RoundTrip;
using parttest::State;

// Exercises the design's placing, removal and moving calls on parts built in memory by PartBoard
// or read from design text by OpenedDesign, then checks the results through the part lists, the
// name lookup, pad states or the written text. Every undoable edit goes into the shared DoOp log:
// tests call UndoAll and RedoAll to walk an edit back and forth, comparing states captured
// beforehand, and end with FlushAll, which makes the log final so that a part taken off is
// destroyed. An empty UndoList is how a test shows that a refused call recorded nothing. Types
// come from TwoPinType or OnePinType, and every test builds its own board, so no part carries over
// between tests.
class DesignPlacingTest : public parttest::PartTest {};

// A two-pin part type with a silk outline, a front copper leg and a name label.
Part* TwoPinType(PartBoard& board) {
    // Having two pins keeps this type from ever being a via, whatever its name;
    // OnlyAViaIsRemovedAsOne uses it as a case that RemoveVia must refuse.
    Part* type = board.Type("RES");
    board.AddPin(*type, "Pin 1 { A 0 A -100 0 32 P }");
    board.AddPin(*type, "Pin 2 { D 0 D 100 0 32 P }");
    board.AddWeb(*type, 'S', 1, "{ -150 -50 W 10 150 -50 150 50 -150 50 }");
    board.AddWeb(*type, 'L', 1, "{ -50 100 W 20 50 100 }");
    type->MyNameData().SetSize(50 * kMil);
    type->MyNameData().SetPosition(-100 * kMil, 60 * kMil);
    return type;
}

// A one-pin type; a via when its name begins with "VIA".
Part* OnePinType(PartBoard& board, const std::string& name) {
    // With this one-pin shape, the name alone decides the case: "VIA20" gives a via that RemoveVia
    // takes off, while "TP" gives a one-pin part that it refuses.
    Part* type = board.Type(name);
    board.AddPin(*type, "Pin 1 { A 0 A 0 0 20 P }");
    return type;
}

TEST_F(DesignPlacingTest, ANewPartStandsWhereAReadPartOfItsTypeStands) {
    PartBoard board;
    Part* type = TwoPinType(board);
    const Peg at(2 * kInch, kInch);
    // R2 is the reference: a part of the same type at the same peg, placed by the board helper and
    // not by AddNewPart.
    Part* read = board.Place(*type, "R2", at);

    // AddNewPart builds, lists and names the part in one call; the empty undo list checked below
    // shows that it records no undo step.
    Part* made = board.design.AddNewPart(type, "R1", at);

    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Name(), "R1");
    EXPECT_EQ(made->PartTemplate(), type);
    // Both parts share a type and a peg, so their shapes must match even though their names
    // differ.
    EXPECT_EQ(PartShape(*made), PartShape(*read));
    EXPECT_TRUE(board.design.InPartList(made));
    EXPECT_FALSE(made->IsDeferred());
    EXPECT_TRUE(board.design.MyNameLayer().IsPlanted(made));
    EXPECT_EQ(board.design.GetNamedPart("R1"), made);
    // R2 still resolves, so naming R1 leaves the existing lookup entry alone.
    EXPECT_EQ(board.design.GetNamedPart("R2"), read);
    EXPECT_TRUE(DoOp::UndoList().empty());
}

TEST_F(DesignPlacingTest, ANewPartOfNoTypeIsNothing) {
    PartBoard board;
    // A null type gives a null part, and neither the part list nor the name lookup gains anything.
    EXPECT_EQ(board.design.AddNewPart(nullptr, "R1", Peg(0, 0)), nullptr);
    EXPECT_TRUE(board.design.AllParts().empty());
    EXPECT_EQ(board.design.GetNamedPart("R1"), nullptr);
}

TEST_F(DesignPlacingTest, PlacingADeferredPartIsUndoneAndRedone) {
    PartBoard board;
    // Make builds the part but lists it nowhere, unlike Place; SetDeferred and AppendDeferredPart
    // then put it in the deferred state, which is the only state PlacePart acts on.
    Part* part = board.Make(*TwoPinType(board), "R1", Peg(kInch, kInch), 30.0);
    // The pads carry the plane keys their layers give, which placing computes again and which
    // taking the part off leaves.
    part->CheckPlanes();
    part->SetDeferred(true);
    board.design.AppendDeferredPart(*part);

    // RoundTrip runs the block and checks the part's state across undo and redo; as the checks
    // after it show, it returns with the edit undone.
    RoundTrip(board.design, *part, [&] {
        board.design.PlacePart(part);
        EXPECT_TRUE(board.design.InPartList(part));
        EXPECT_TRUE(board.design.DeferredParts().empty());
        EXPECT_EQ(board.design.GetNamedPart("R1"), part);
    });
    // Left undone: deferred again, off the placed list and still found by name.
    EXPECT_TRUE(part->IsDeferred());
    EXPECT_FALSE(board.design.InPartList(part));
    ASSERT_EQ(board.design.DeferredParts().size(), 1U);
    EXPECT_TRUE(board.design.DeferredParts().front() == part);
    EXPECT_EQ(board.design.GetNamedPart("R1"), part);

    // Placed again and flushed, the placing becomes final, with one placed part that is still
    // found by name.
    board.design.PlacePart(part);
    DoOp::FlushAll();
    EXPECT_EQ(board.design.AllParts().size(), 1U);
    EXPECT_EQ(board.design.GetNamedPart("R1"), part);
}

// The names of the placed parts, in list order.
std::string PlacedNames(const Design& design) {
    // Names are joined by single spaces with none leading, so placed parts R1, R3 and R4 give "R1
    // R3 R4", the form of every case's expected string.
    std::string names;
    for (const PartPtr& held : design.AllParts()) {
        names += (names.empty() ? "" : " ") + std::string(held.Ptr()->Name());
    }
    return names;
}

// However parts leave and come back (taken off, put back at a place, discarded and restored,
// handed between the deferred and the placed parts by undo and redo), the placed list keeps the
// others in their order, and each placed part is known placed, at its index, and can be taken off
// again by itself. A placed part's place is kept in the record the label and origin indexes keep
// of it: a part leaving either index, or both, or the indexes dumped, keeps its place.
TEST_F(DesignPlacingTest, ThePlacedPartsKeepTheirOrderAsPartsLeaveAndComeBack) {
    struct Case {
        const char* name;
        // R1 to R4 placed in order; R5 deferred.
        std::function<void(Design& design, const std::vector<Part*>& parts)> change;
        const char* placed;
    };
    const std::vector<Case> cases = {
        {"the second taken off",
         [](Design& design, const std::vector<Part*>& parts) { design.RemovePart(parts[1]); },
         "R1 R3 R4"},
        {"the last taken off and put back first",
         [](Design& design, const std::vector<Part*>& parts) {
             design.RemovePart(parts[3]);
             // Put back at index 0, R4 goes ahead of R1, which turns R1 R2 R3 into R4 R1 R2 R3.
             design.AddPartAt(parts[3], 0);
         },
         "R4 R1 R2 R3"},
        {"the third discarded, the discard undone",
         [](Design& design, const std::vector<Part*>& parts) {
             // The discard goes through the undo log, so UndoAll can put R3 back at its old index
             // 2 and not at the end.
             OpDiscardPart::Do(parts[2], design);
             EXPECT_EQ(PlacedNames(design), "R1 R2 R4");
             DoOp::UndoAll();
         },
         "R1 R2 R3 R4"},
        {"the deferred part placed, the placing undone and redone",
         [](Design& design, const std::vector<Part*>& parts) {
             // R5 moves from the deferred list to the end of the placed list; the undo must hand
             // it back to the deferred list without disturbing R1 to R4.
             design.PlacePart(parts[4]);
             DoOp::UndoAll();
             EXPECT_EQ(PlacedNames(design), "R1 R2 R3 R4");
             EXPECT_FALSE(design.InPartList(parts[4]));
             DoOp::RedoAll();
         },
         "R1 R2 R3 R4 R5"},
        {"the first taken off, the deferred part placed after it",
         [](Design& design, const std::vector<Part*>& parts) {
             design.RemovePart(parts[0]);
             design.PlacePart(parts[4]);
             // After R1 leaves and R5 is appended, the list is R2 R3 R4 R5, so index 2 puts R1
             // just before R4, giving R2 R3 R1 R4 R5.
             design.AddPartAt(parts[0], 2);
         },
         "R2 R3 R1 R4 R5"},
        {"the second's labels taken out and planted again, the third's origin taken out",
         [](Design& design, const std::vector<Part*>& parts) {
             // Only index membership changes in this case, and the placed list must come out
             // exactly as it was.
             design.MyNameLayer().Unplant(parts[1]);
             design.MyNameLayer().Plant(parts[1]);
             design.MyOriginLayer().Unplant(parts[2]);
         },
         "R1 R2 R3 R4"},
        {"the fourth out of both indexes, the third discarded, the discard undone",
         [](Design& design, const std::vector<Part*>& parts) {
             // R4's records leave both indexes before R3 is discarded, so the undo has to find
             // R3's place without them.
             design.MyNameLayer().Unplant(parts[3]);
             design.MyOriginLayer().Unplant(parts[3]);
             OpDiscardPart::Do(parts[2], design);
             EXPECT_EQ(PlacedNames(design), "R1 R2 R4");
             DoOp::UndoAll();
         },
         "R1 R2 R3 R4"},
        {"both indexes dumped, the second taken off and put back before the fourth",
         [](Design& design, const std::vector<Part*>& parts) {
             // With both indexes emptied, RemovePart and AddPartBefore must still find R2's and
             // R4's places in the list.
             design.MyNameLayer().Dump();
             design.MyOriginLayer().Dump();
             design.RemovePart(parts[1]);
             design.AddPartBefore(parts[1], parts[3]);
         },
         "R1 R3 R2 R4"},
        {"the deferred part placed after the first's labels and origin left their indexes",
         [](Design& design, const std::vector<Part*>& parts) {
             design.MyNameLayer().Unplant(parts[0]);
             design.MyOriginLayer().Unplant(parts[0]);
             design.PlacePart(parts[4]);
             design.RemovePart(parts[0]);
             // R5 has already been appended when R1 comes back at index 1, so R2 R3 R4 R5 becomes
             // R2 R1 R3 R4 R5.
             design.AddPartAt(parts[0], 1);
         },
         "R2 R1 R3 R4 R5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh board per case keeps one case's parts and lists from reaching the next.
        PartBoard board;
        Part* type = TwoPinType(board);
        std::vector<Part*> parts;
        for (int number = 1; number <= 5; ++number) {
            parts.push_back(
                board.Make(*type, "R" + std::to_string(number), Peg(number * kInch, kInch)));
        }
        for (int index = 0; index < 4; ++index) {
            board.design.AddPart(parts[index]);
        }
        parts[4]->SetDeferred(true);
        board.design.AppendDeferredPart(*parts[4]);
        // Flushing here empties the shared log, so an UndoAll inside a case walks back only that
        // case's own steps and never the setup.
        DoOp::FlushAll();

        c.change(board.design, parts);
        // Any steps still pending become final before the lists are read, so the checks see the
        // settled state.
        DoOp::FlushAll();
        EXPECT_EQ(PlacedNames(board.design), c.placed);
        std::vector<Part*> placed;
        for (const PartPtr& held : board.design.AllParts()) {
            placed.push_back(held.Ptr());
        }
        // Every one of the five parts is checked, including those off the list, which must report
        // kNotListed as their index.
        for (Part* part : parts) {
            const auto at = std::find(placed.begin(), placed.end(), part);
            EXPECT_EQ(board.design.InPartList(part), at != placed.end()) << part->Name();
            EXPECT_EQ(board.design.PartIndex(part),
                      at != placed.end() ? static_cast<std::size_t>(at - placed.begin())
                                         : Design::kNotListed)
                << part->Name();
        }
        // Taken off from the second on, each leaves the rest in their order.
        while (placed.size() > 1) {
            // Always taking the element at index 1 removes from the middle and never the head; for
            // example, R1 R3 R4 loses R3, then R4, and stops with R1 alone.
            Part* part = placed[1];
            placed.erase(placed.begin() + 1);
            board.design.RemovePart(part);
            std::string rest;
            for (Part* left : placed) {
                rest += (rest.empty() ? "" : " ") + std::string(left->Name());
            }
            EXPECT_EQ(PlacedNames(board.design), rest);
            EXPECT_FALSE(board.design.InPartList(part));
        }
    }
}

// The plane state of every pad of a part, in pin and stack order.
std::vector<PinPeg::PlaneState> PadPlanes(const Part& part) {
    // Layers where a pin has no pad are skipped, so two results compare equal only when they hold
    // the same pads in the same pin and layer order.
    std::vector<PinPeg::PlaneState> planes;
    for (const Pin* pin : part.Pins()) {
        for (int layer = 0; layer < pin->StackSize(); ++layer) {
            if (const PinPeg* pad = pin->PegOnLayerNumber(layer)) {
                planes.push_back(pad->GetPlaneState());
            }
        }
    }
    return planes;
}

TEST_F(DesignPlacingTest, UndoingAPlacementGivesThePadsThePlanesTheyHad) {
    // U3 waits on GND, the net of the plane layer: placing it makes its pads' planes.
    designtest::OpenedDesign board(
        "Type DIP2 { Pad D { Circle 60 } Pin 1 { D D D 0 0 30 P } Pin 2 { D D D 100 0 30 P } }\n"
        "Part DIP2 { Name U3 }\n"
        "Signal GND { U3-1 }\n"
        "Layer 2 { Plane Inner AnnularRing 12 VoidRing 14 SurroundWidth 16 PlaneSignal GND }\n");
    Part& part = board.PartNamed("U3");
    // Because PlacePart acts only on a deferred part, the change asserted below also shows that U3
    // was read in deferred.
    const std::vector<PinPeg::PlaneState> before = PadPlanes(part);
    board.design.PlacePart(&part);
    const std::vector<PinPeg::PlaneState> after = PadPlanes(part);
    // Without a difference here, the undo and redo comparisons below could pass without testing
    // anything.
    ASSERT_NE(after, before) << "placing made no planes";
    // Running two rounds shows that the same steps can be undone and redone repeatedly without the
    // pad planes drifting.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        DoOp::UndoAll();
        EXPECT_EQ(PadPlanes(part), before);
        DoOp::RedoAll();
        EXPECT_EQ(PadPlanes(part), after);
    }
    DoOp::FlushAll();
}

TEST_F(DesignPlacingTest, UndoingARemovalPutsTheViaBackInItsPlace) {
    designtest::OpenedDesign board(std::string(designtext::kResistorAndViaTypes) +
                                   "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                                   "Part VIA { Name VIA1 Loc { 1500 2000 } }\n"
                                   "Part R0805 { Name R2 Loc { 2000 1000 } }\n");
    // The written text is compared across undo and redo of the removal; VIA1 sits between R1 and
    // R2, so putting it back anywhere other than its own place would change the text.
    undorounds::ExpectRounds([&] { return board.Written(); },
                             [&] { board.design.RemoveVia(board.PartNamed("VIA1"), board.view); },
                             2);
    DoOp::FlushAll();
}

TEST_F(DesignPlacingTest, ARemovedViaOrAReplacedPartLeavesTheSelectionUntilUndone) {
    // Made final, the part taken off is destroyed: the selection must not keep it.
    struct Case {
        const char* name;
        const char* part;
        std::function<void(designtest::OpenedDesign&, Part&)> edit;
    };
    const Case cases[] = {
        {"remove a via", "VIA1",
         [](designtest::OpenedDesign& board, Part& part) {
             board.design.RemoveVia(part, board.view);
         }},
        {"replace a part", "R1",
         [](designtest::OpenedDesign& board, Part& part) {
             board.design.ReplacePart(part, *board.design.GetLibraryPart("VIA"), true, board.view);
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        designtest::OpenedDesign board(std::string(designtext::kResistorAndViaTypes) +
                                       "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                                       "Part VIA { Name VIA1 Loc { 1500 2000 } }\n"
                                       "Part R0805 { Name R2 Loc { 2000 1000 } }\n");
        Part& part = board.PartNamed(test.part);
        Part& other = board.PartNamed("R2");
        // The selection order is the edited part first and R2 second, and the undo must restore
        // exactly that order.
        board.design.SelectPart(&part);
        board.design.SelectPart(&other);
        test.edit(board, part);
        // The edited part has to leave the selection at once, not only when the log is flushed.
        EXPECT_FALSE(board.design.InSelectedList(&part));
        DoOp::UndoAll();
        std::vector<Part*> selected;
        for (const PartPtr& held : board.design.SelectedParts()) {
            selected.push_back(held.Ptr());
        }
        EXPECT_EQ(selected, (std::vector<Part*>{&part, &other}));
        DoOp::RedoAll();
        DoOp::FlushAll();
        // After redo and flush, only R2 is left, because the part taken off has been destroyed.
        ASSERT_EQ(board.design.SelectedParts().size(), 1U);
        EXPECT_EQ(board.design.SelectedParts().front().Ptr(), &other);
    }
}

TEST_F(DesignPlacingTest, ARemovedViaTakesItsPadOutOfTheCopperOnIt) {
    designtest::OpenedDesign board(std::string(designtext::kResistorAndViaTypes) +
                                   "Part VIA { Name VIA1 Loc { 1500 2000 } }\n"
                                   "Path L 1 { W 10 1000 2000 P VIA1-1 1500 2000 1500 2500 }\n");
    // Before removal, VIA1 appears both as a part and as the path's pad reference, so its absence
    // from the text afterwards shows that both are gone.
    const std::string before = board.Written();
    board.design.RemoveVia(board.PartNamed("VIA1"), board.view);
    const std::string after = board.Written();
    EXPECT_EQ(after.find("VIA1"), std::string::npos) << after;
    DoOp::UndoAll();
    // The undo must bring back the text exactly, including the path's tie to the via's pad.
    EXPECT_EQ(board.Written(), before);
    DoOp::RedoAll();
    // Made final, the via goes; the copper left on the board names no pad of it.
    DoOp::FlushAll();
    EXPECT_EQ(board.Written(), after);
}

// Placing what is not deferred would install a placed part's copper a second time.
TEST_F(DesignPlacingTest, OnlyADeferredPartIsPlaced) {
    struct Case {
        const char* name;
        std::function<Part*(PartBoard&, Part&)> part;
    };
    const Case cases[] = {
        {"null", [](PartBoard&, Part&) -> Part* { return nullptr; }},
        {"placed already",
         [](PartBoard& board, Part& type) { return board.Place(type, "R1", Peg(kInch, kInch)); }},
        {"on no list",
         [](PartBoard& board, Part& type) { return board.Make(type, "R1", Peg(kInch, kInch)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PartBoard board;
        Part* part = c.part(board, *TwoPinType(board));
        // A null part has no state, and its empty string is never compared.
        const std::string before = part != nullptr ? State(board.design, *part) : "";
        const std::size_t placed = board.design.AllParts().size();
        // Every case must leave no undo step and the same number of placed parts as before.
        board.design.PlacePart(part);
        EXPECT_TRUE(DoOp::UndoList().empty());
        EXPECT_EQ(board.design.AllParts().size(), placed);
        if (part != nullptr) {
            EXPECT_EQ(State(board.design, *part), before);
        }
    }
}

TEST_F(DesignPlacingTest, MovingOnePartIsUndoneAndRedone) {
    // The part moves 150 mil in X and minus 275 mil in Y, so an origin at (1 inch, 1 inch) ends at
    // (1.15 inch, 0.725 inch).
    const Peg by(150 * kMil, -275 * kMil);
    PartBoard board;
    Part* part = board.Place(*TwoPinType(board), "R1", Peg(kInch, kInch), 90.0);
    // The pin is checked against its own captured position, so the test holds whatever the 90.0
    // argument does to the pin's offset from the origin.
    const Peg pin = part->Pins().front()->Position();
    RoundTrip(board.design, *part, [&] {
        board.design.MovePart(*part, by);
        EXPECT_EQ(part->Origin(), Peg(kInch + 150 * kMil, kInch - 275 * kMil));
        EXPECT_EQ(part->Pins().front()->Position(),
                  Peg(pin.X() + 150 * kMil, pin.Y() - 275 * kMil));
    });
    EXPECT_EQ(part->Origin(), Peg(kInch, kInch));
    EXPECT_EQ(board.design.GetNamedPart("R1"), part);
}

// A free path's end tied to a pad of the part follows the part and comes back with the undo.
TEST_F(DesignPlacingTest, APegTiedToAMovedPartFollowsIt) {
    PartBoard board;
    Part* part = board.Place(*TwoPinType(board), "R1", Peg(kInch, kInch));
    const LayerReference layer('L', 0, board.design.WhichLayerGroup('L'));
    board.design.AddPegWeb(CopperBoard::WebOn("{ 900 1100 W 10 S 10 900 1300 }", layer));
    // PegAt finds the path's end on the copper layer by its coordinates, which match the first
    // point of the web just added.
    LayerPeg* end = recordtest::PegAt(layer, 900, 1100);
    LayerPeg* pad = part->Pins().front()->PegOnLayerNumber(0);
    ASSERT_NE(end, nullptr);
    ASSERT_NE(pad, nullptr);
    (new Supporter(pad, end, 6))->Attach();
    // The pad supports the free end; AdjustSupports settles the end on the pad, and the flush then
    // keeps that settled position from being undone.
    pad->AdjustSupports();
    DoOp::FlushAll();
    const Peg before = end->Pos();

    board.design.MovePart(*part, Peg(150 * kMil, -275 * kMil));
    EXPECT_EQ(end->Pos(), Peg(before.X() + 150 * kMil, before.Y() - 275 * kMil));
    // After the move the end is still the corner peg of its support, so it moved as part of the
    // tie and not on its own.
    EXPECT_EQ(end->Support()->CornerPeg(), end);
    DoOp::UndoAll();
    EXPECT_EQ(end->Pos(), before);
    DoOp::RedoAll();
    EXPECT_EQ(end->Pos(), Peg(before.X() + 150 * kMil, before.Y() - 275 * kMil));
    DoOp::FlushAll();
}

TEST_F(DesignPlacingTest, ALockedPartIsNotMoved) {
    PartBoard board;
    Part* part = board.Place(*TwoPinType(board), "R1", Peg(kInch, kInch));
    // A locked part must refuse the move outright, leaving both its state and the undo log
    // untouched.
    part->Lock(true);
    const std::string before = State(board.design, *part);
    board.design.MovePart(*part, Peg(100 * kMil, 0));
    EXPECT_EQ(State(board.design, *part), before);
    EXPECT_TRUE(DoOp::UndoList().empty());
}

TEST_F(DesignPlacingTest, RemovingAViaIsUndoneAndRedone) {
    viewtest::TestView view;
    // The net outlives the board's pins.
    Signal net("GND");
    PartBoard board;
    view.SetDesign(board.design);
    Part* via = board.Place(*OnePinType(board, "VIA20"), "VIA1", Peg(kInch, kInch));
    // Giving the via's pin a net lets the test see the removal take the pin out of GND's pin list
    // and the undo put it back.
    OpSetSignal::Do(via->GetFirstPin(), &net, view);
    DoOp::FlushAll();

    RoundTrip(board.design, *via, [&] {
        board.design.RemoveVia(*via, view);
        EXPECT_FALSE(board.design.InPartList(via));
        EXPECT_TRUE(net.Pins().empty());
        EXPECT_EQ(board.design.GetNamedPart("VIA1"), nullptr);
    });
    EXPECT_TRUE(board.design.InPartList(via));
    EXPECT_EQ(via->GetFirstPin()->GetSignal(), &net);
    EXPECT_EQ(board.design.GetNamedPart("VIA1"), via);

    // Removed for good: the flushed log destroys the via.
    const PartPtr held(via);
    board.design.RemoveVia(*via, view);
    DoOp::FlushAll();
    EXPECT_EQ(held.Ptr(), nullptr);
    EXPECT_TRUE(board.design.AllParts().empty());
    EXPECT_TRUE(net.Pins().empty());
}

// A tie to the via's pad would outlive the via.
TEST_F(DesignPlacingTest, ARemovedViaLetsGoOfTheTiesOnItsPad) {
    viewtest::TestView view;
    PartBoard board;
    view.SetDesign(board.design);
    Part* via = board.Place(*OnePinType(board, "VIA20"), "VIA1", Peg(kInch, kInch));
    const LayerReference layer('L', 0, board.design.WhichLayerGroup('L'));
    board.design.AddPegWeb(CopperBoard::WebOn("{ 1000 1100 W 10 S 10 1000 1300 }", layer));
    LayerPeg* end = recordtest::PegAt(layer, 1000, 1100);
    // Layer number 0 is the pad on the same copper layer as the path end, so the tie joins two
    // pegs on one layer.
    LayerPeg* pad = via->GetFirstPin()->PegOnLayerNumber(0);
    ASSERT_NE(end, nullptr);
    ASSERT_NE(pad, nullptr);
    (new Supporter(pad, end, 6))->Attach();
    DoOp::FlushAll();

    board.design.RemoveVia(*via, view);
    // Both sides of the tie are released: the end has no support left and the pad supports
    // nothing.
    EXPECT_EQ(end->Support(), nullptr);
    EXPECT_EQ(pad->Supports(), nullptr);
    DoOp::UndoAll();
    ASSERT_NE(end->Support(), nullptr);
    // The undo restores the tie with the pad as the end's bottom support.
    EXPECT_EQ(end->BottomSupport(), pad);
    DoOp::RedoAll();
    EXPECT_EQ(end->Support(), nullptr);
    DoOp::FlushAll();
    EXPECT_TRUE(board.design.AllParts().empty());
}

TEST_F(DesignPlacingTest, OnlyAViaIsRemovedAsOne) {
    struct Case {
        const char* name;
        std::function<Part*(PartBoard&)> type;
    };
    const Case cases[] = {
        {"two pins", [](PartBoard& board) { return TwoPinType(board); }},
        {"one pin, not a via", [](PartBoard& board) { return OnePinType(board, "TP"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        viewtest::TestView view;
        Signal net("GND");
        PartBoard board;
        view.SetDesign(board.design);
        // Each case gives its first pin a net, so a wrongly accepted removal would show up as the
        // pin losing its signal.
        Part* part = board.Place(*c.type(board), "X1", Peg(kInch, kInch));
        OpSetSignal::Do(part->GetFirstPin(), &net, view);
        DoOp::FlushAll();
        const std::string before = State(board.design, *part);
        board.design.RemoveVia(*part, view);
        // A refused RemoveVia records no step and leaves the part's state and its pin's net as
        // they were.
        EXPECT_TRUE(DoOp::UndoList().empty());
        EXPECT_EQ(State(board.design, *part), before);
        EXPECT_EQ(part->GetFirstPin()->GetSignal(), &net);
        // A pin leaves its net before its part goes.
        OpClearSignal::Do(part->GetFirstPin(), view);
        DoOp::FlushAll();
    }
}

} // namespace
