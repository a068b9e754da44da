// Tests of the records of parts and pins: placement, moves, turns and flips, deferral, the
// design's part list, pins' plants, holes and masks, and texts; each done, undone and redone,
// comparing the part's places, its pins' pads, the strip index and the name and origin layers.
#include "design/PartRecords.h"

#include "support/PartState.h"
#include "support/PlacedParts.h"
#include "support/ViewTestSupport.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/NameLayer.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/Signal.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using parttest::kInch;
using parttest::kMil;
using parttest::PartBoard;
using parttest::PartShape;
using parttest::RoundTrip;
using parttest::State;

class PartEditRecordsTest : public parttest::PartTest {};

// A two-pin part type with a silk outline, a front copper leg and both labels.
Part* TwoPinType(PartBoard& board) {
    // The silk outline on layer 'S' and the copper leg on layer 'L' give the part webs besides its
    // pins, so a record that moves, flips or unplants the part has more than pin pads to carry.
    Part* type = board.Type("RES");
    board.AddPin(*type, "Pin 1 { A 0 A -100 0 32 P }");
    board.AddPin(*type, "Pin 2 { D 0 D 100 0 32 P }");
    board.AddWeb(*type, 'S', 1, "{ -150 -50 W 10 150 -50 150 50 -150 50 }");
    board.AddWeb(*type, 'L', 1, "{ -50 100 W 20 50 100 }");
    // The name label is 50 mils high at (-100, 60) mils and the value 40 mils high at (-100, -100)
    // mils, so the two labels sit apart and a turn of one is told from a turn of the other.
    type->MyNameData().SetSize(50 * kMil);
    type->MyNameData().SetPosition(-100 * kMil, 60 * kMil);
    type->MyValueData().SetSize(40 * kMil);
    type->MyValueData().SetPosition(-100 * kMil, -100 * kMil);
    return type;
}

// The unplant, change and plant that the callers put round a move of a placed part.
void Replanted(Part& part, Design& design, const std::function<void()>& change) {
    // The change runs while the part is off the plant, between two records of its own.
    OpUnplantPart::Do(&part, design);
    change();
    OpPlantPart::Do(&part, design);
}

TEST_F(PartEditRecordsTest, EveryRecordIsUndoneAndRedone) {
    struct Case {
        const char* name;
        std::function<void(Part&, Design&, viewtest::TestView&)> edit;
    };
    // The centre at (2 in, 2 in) is away from the part at (1 in, 1 in), so a flip or turn about it
    // moves the part's places as well as its orientation.
    const Peg centre(2 * kInch, 2 * kInch);
    const Case cases[] = {
        {"unplant", [](Part& p, Design& d, viewtest::TestView&) { OpUnplantPart::Do(&p, d); }},
        {"unplant and plant labels",
         [](Part& p, Design& d, viewtest::TestView&) {
             // Unplanting, planting and unplanting again files three records that end unplanted,
             // so the round trip also checks that a plant between two unplants undoes in step.
             OpUnplantNameAndOrigin::Do(&p, d);
             EXPECT_FALSE(d.MyNameLayer().IsPlanted(&p));
             OpPlantNameAndOrigin::Do(&p, d);
             OpUnplantNameAndOrigin::Do(&p, d);
         }},
        {"extract", [](Part& p, Design&, viewtest::TestView&) { OpExtractPart::Do(&p); }},
        {"extract and install",
         [](Part& p, Design&, viewtest::TestView&) {
             OpExtractPart::Do(&p);
             OpInstallPart::Do(&p);
             // Extract and install put the part back as it was, so unplanting a pin leaves the
             // edit with a change to compare.
             OpUnplantPin::Do(p.Pins().front());
         }},
        {"move",
         [](Part& p, Design& d, viewtest::TestView&) {
             Replanted(p, d, [&p] { OpMovePartBy::Do(&p, Peg(123 * kMil, -45 * kMil)); });
         }},
        {"flip",
         [centre](Part& p, Design& d, viewtest::TestView&) {
             // Unlike "move" and "turn", the flipped part is left unplanted, so the round trip
             // covers a flip with no plant after it.
             OpUnplantPart::Do(&p, d);
             OpReversePart::Do(&p, centre);
         }},
        {"turn",
         [centre](Part& p, Design& d, viewtest::TestView&) {
             Replanted(p, d, [&p, centre] { OpRotatePart::Do(&p, centre, 33.3); });
         }},
        {"turn the name",
         [](Part& p, Design& d, viewtest::TestView& v) {
             // Only the name is taken off and put back round its turn; the value below is turned
             // with no unplant at all.
             OpUnplantName::Do(&p, d);
             OpRotateName::Do(&p, 33.3, v);
             OpPlantName::Do(&p, d);
         }},
        {"turn the value",
         [](Part& p, Design&, viewtest::TestView& v) { OpRotateValue::Do(&p, -71.0, v); }},
        {"defer", [](Part& p, Design&, viewtest::TestView&) { OpSetDeferred::Do(&p, true); }},
        {"discard", [](Part& p, Design& d, viewtest::TestView&) { OpDiscardPart::Do(&p, d); }},
        {"hole",
         [](Part& p, Design&, viewtest::TestView&) {
             OpChangeHole::Do(p.Pins().front(), 20 * kMil, false, true);
         }},
        {"mask", [](Part& p, Design& d,
                    viewtest::TestView&) { OpChangeSolderMask::Do(p.Pins().back(), false, d); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        viewtest::TestView view;
        PartBoard board;
        view.SetDesign(board.design);
        // Each case gets a new view and board, and the part is placed already turned by 10
        // degrees, so every edit starts from a part that is off the axes.
        Part* part = board.Place(*TwoPinType(board), "R1", Peg(kInch, kInch), 10.0);
        RoundTrip(board.design, *part, [&] { c.edit(*part, board.design, view); });
    }
}

TEST_F(PartEditRecordsTest, APartTurnedBy33Point3AndBackByUndoLandsOnItsExactPlaces) {
    PartBoard board;
    // Odd coordinates for the centre make each turn round to whole dots, so turning back by the
    // opposite angle shows the rounding.
    const Peg centre(1234567, 2345678);
    Part* part = board.Make(*TwoPinType(board), "R1", Peg(kInch, kInch), 17.0);
    const PartShape before(*part);

    // Turning back by the opposite angle rounds to other dots.
    part->Rotate(centre, 33.3);
    const PartShape turned(*part);
    part->Rotate(centre, -33.3);
    const PartShape turnedBack(*part);
    // Turning by 33.3 and then by -33.3 rounds twice and lands on other dots; undo therefore
    // cannot simply turn back and must put back the places it kept.
    EXPECT_NE(turnedBack.pins, before.pins);
    part->Rotate(centre, 33.3);
    // A second turn by 33.3 lands on the same places as the first, so "done" below can be compared
    // with the state the record's redo gives.
    ASSERT_EQ(PartShape(*part), turned);

    // The record puts back the very places, and redo the very turned ones.
    Part* fresh = board.Make(*TwoPinType(board), "R2", Peg(kInch, kInch), 17.0);
    // Flushing first leaves only the rotate record for UndoAll to take back.
    DoOp::FlushAll();
    OpRotatePart::Do(fresh, centre, 33.3);
    const PartShape done(*fresh);
    // Three rounds check that repeated undo and redo give the same places each time, with no
    // rounding piling up.
    for (int round = 0; round < 3; ++round) {
        DoOp::UndoAll();
        EXPECT_EQ(PartShape(*fresh), before);
        DoOp::RedoAll();
        EXPECT_EQ(PartShape(*fresh), done);
    }
    DoOp::FlushAll();
}

TEST_F(PartEditRecordsTest, RecordsThatFindNothingToChangeFileNothing) {
    viewtest::TestView view;
    PartBoard board;
    Part* part = board.Place(*TwoPinType(board), "R1", Peg(kInch, kInch));
    Pin* pin = part->Pins().front();
    DoOp::FlushAll();
    // The hole size and plating are the pin's own, so the call files nothing even though the
    // changed flag passed is the opposite of the pin's.
    OpChangeHole::Do(pin, pin->HoleSize(), pin->IsPlated(), !pin->IsChanged());
    OpChangeSolderMask::Do(pin, pin->SolderMask(), board.design);
    OpChangeHole::Do(nullptr, 0, false, false);
    OpMovePartBy::Do(nullptr, Peg(1, 1));
    std::list<PartPtr> from;
    std::list<PartPtr> to;
    // The part is on neither list, so there is nothing to hand off.
    OpHandoffPart::Do(part, board.design, from, to);
    EXPECT_FALSE(DoOp::HasStuff());
}

TEST_F(PartEditRecordsTest, DeferringAPartAlreadyDeferredIsUndoneToDeferred) {
    PartBoard board;
    Part* part = board.Make(*TwoPinType(board), "R1", Peg(kInch, kInch));
    part->SetDeferred(true);
    DoOp::FlushAll();
    // The part is deferred already; undo must give back that earlier value rather than clear it.
    OpSetDeferred::Do(part, true);
    DoOp::UndoAll();
    EXPECT_TRUE(part->IsDeferred());
    DoOp::FlushAll();
}

TEST_F(PartEditRecordsTest, AHandedOffPartComesBackInItsPlaceOnItsList) {
    PartBoard board;
    Part* type = TwoPinType(board);
    Part* first = board.Make(*type, "R1", Peg(kInch, kInch));
    Part* second = board.Make(*type, "R2", Peg(kInch, kInch));
    std::list<PartPtr> placed{first, second};
    std::list<PartPtr> deferred;
    DoOp::FlushAll();
    // The first of two parts moves from "placed" to "deferred"; undo must put it back at the front
    // of "placed", ahead of "second", and not at the end.
    OpHandoffPart::Do(first, board.design, placed, deferred);
    EXPECT_EQ(placed, std::list<PartPtr>{second});
    EXPECT_EQ(deferred, std::list<PartPtr>{first});
    DoOp::UndoAll();
    EXPECT_EQ(placed, (std::list<PartPtr>{first, second}));
    EXPECT_TRUE(deferred.empty());
    DoOp::RedoAll();
    EXPECT_EQ(placed, std::list<PartPtr>{second});
    EXPECT_EQ(deferred, std::list<PartPtr>{first});
    DoOp::FlushAll();
}

TEST_F(PartEditRecordsTest, AFlushedDiscardDestroysThePartAndAnUndoneOneKeepsIt) {
    viewtest::TestView view;
    PartBoard board;
    view.SetDesign(board.design);
    Part* type = TwoPinType(board);
    Part* kept = board.Place(*type, "R1", Peg(kInch, kInch));
    Part* gone = board.Place(*type, "R2", Peg(2 * kInch, kInch));
    // "watch" reads null once the part it names is destroyed, which is how the test below sees
    // that the flushed discard freed the part.
    const PartPtr watch(gone);
    DoOp::FlushAll();
    OpDiscardPart::Do(kept, board.design);
    // Undoing the discard and then flushing drops the record with the part still the design's, so
    // the flush must not destroy it.
    DoOp::UndoAll();
    DoOp::FlushAll();
    EXPECT_TRUE(kept->IsAlive());
    EXPECT_TRUE(board.design.InPartList(kept));

    OpDiscardPart::Do(gone, board.design);
    EXPECT_FALSE(board.design.InPartList(gone));
    // Only the flush frees the discarded part; until then the record holds it and it is only off
    // the part list.
    DoOp::FlushAll();
    EXPECT_EQ(watch.Ptr(), nullptr);
}

TEST_F(PartEditRecordsTest, RemovingAllSignalsOfAPartIsUndoable) {
    viewtest::TestView view;
    // The nets outlive the board's pins.
    Signal first("A");
    Signal second("B");
    PartBoard board;
    view.SetDesign(board.design);
    Part* part = board.Place(*TwoPinType(board), "R1", Peg(kInch, kInch));
    OpSetSignal::Do(part->Pins().front(), &first, view);
    OpSetSignal::Do(part->Pins().back(), &second, view);
    DoOp::FlushAll();
    // The removal is called on the part directly, yet UndoAll gives both pins their nets back, so
    // it files records of its own for each pin.
    part->RemoveAllSignals(view);
    EXPECT_FALSE(part->HasSignal());
    EXPECT_TRUE(first.Pins().empty());
    DoOp::UndoAll();
    EXPECT_EQ(part->Pins().front()->GetSignal(), &first);
    EXPECT_EQ(part->Pins().back()->GetSignal(), &second);
    // The pin comes back as one of the net's explicit pins, not only as a pin the net holds.
    EXPECT_TRUE(second.IsExplicitPin(*part->Pins().back()));
    DoOp::RedoAll();
    EXPECT_FALSE(part->HasSignal());
    DoOp::FlushAll();
}

TEST_F(PartEditRecordsTest, TheTextCopyKeepsTheOldText) {
    std::string next = "A1";
    DoOp::FlushAll();
    // The copy gives back the very string it wrote into, and its record keeps the old text, which
    // is shorter than the new one.
    EXPECT_EQ(&OpStrcpy::Do(next, "a longer name than before"), &next);
    EXPECT_EQ(next, "a longer name than before");
    DoOp::UndoAll();
    EXPECT_EQ(next, "A1");
    DoOp::RedoAll();
    EXPECT_EQ(next, "a longer name than before");
    DoOp::FlushAll();
}

// The selected parts by name in list order, then the parts marked selected.
std::string Selection(const Design& design, const std::vector<Part*>& parts) {
    // The left side lists the design's selected parts, each followed by a space; the right side
    // lists the parts flagged selected, each preceded by a space; with R1 and R2 both selected
    // this reads "R1 R2 | R1 R2", and with none, "|".
    std::string text;
    for (const PartPtr& held : design.SelectedParts()) {
        text += std::string(held->Name()) + " ";
    }
    text += "|";
    for (const Part* part : parts) {
        text += part->IsSelected() ? " " + std::string(part->Name()) : "";
    }
    return text;
}

TEST_F(PartEditRecordsTest, SelectingPartsIsUndoneAndRedone) {
    PartBoard board;
    Design& design = board.design;
    Part* type = TwoPinType(board);
    Part* first = board.Place(*type, "R1", Peg(kInch, kInch));
    Part* second = board.Place(*type, "R2", Peg(2 * kInch, kInch));
    const std::vector<Part*> parts{first, second};
    DoOp::FlushAll();
    OpSelectPart::Do(&design, first, true);
    OpSelectPart::Do(&design, second, true);
    EXPECT_EQ(Selection(design, parts), "R1 R2 | R1 R2");
    OpSelectPart::Do(&design, first, false);
    EXPECT_EQ(Selection(design, parts), "R2 | R2");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        DoOp::UndoAll();
        // UndoAll takes back all three selections, the deselect of R1 as well, so nothing is left
        // selected on either side.
        EXPECT_EQ(Selection(design, parts), "|");
        DoOp::RedoAll();
        EXPECT_EQ(Selection(design, parts), "R2 | R2");
    }
    DoOp::FlushAll();
}

TEST_F(PartEditRecordsTest, SelectingAsThePartAlreadyIsFilesNothing) {
    PartBoard board;
    Design& design = board.design;
    Part* type = TwoPinType(board);
    Part* selected = board.Place(*type, "R1", Peg(kInch, kInch));
    Part* unselected = board.Place(*type, "R2", Peg(2 * kInch, kInch));
    design.SelectPart(selected);
    DoOp::FlushAll();
    // Each of these four calls finds nothing to change, whether the part is already in the asked
    // state or the part or design is null, so no record is filed and the selection stays as it
    // was.
    OpSelectPart::Do(&design, selected, true);
    OpSelectPart::Do(&design, unselected, false);
    OpSelectPart::Do(&design, nullptr, true);
    OpSelectPart::Do(nullptr, unselected, true);
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_EQ(Selection(design, {selected, unselected}), "R1 | R1");
}

TEST_F(PartEditRecordsTest, MovingTheOriginMarkIsUndoneAndRedone) {
    viewtest::TestView view;
    view.Origin() = Peg(kInch, kInch);
    DoOp::FlushAll();
    // The origin is the view's own state, not the design's, yet its move is recorded and undone
    // like the edits to parts.
    OpMoveOrigin::Do(Peg(2 * kInch, 0), view);
    EXPECT_EQ(view.Origin(), Peg(2 * kInch, 0));
    DoOp::UndoAll();
    EXPECT_EQ(view.Origin(), Peg(kInch, kInch));
    DoOp::RedoAll();
    EXPECT_EQ(view.Origin(), Peg(2 * kInch, 0));
    DoOp::FlushAll();
}

} // namespace
