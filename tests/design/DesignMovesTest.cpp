// Moving, turning and flipping one part or path, and moving, turning, flipping and aligning the
// selection: what each command changes and files, the locked parts that stay, the reference of the
// alignments, undo and redo compared through the written design, and turning the whole board over
// and back.
#include "design/CopperRecords.h"
#include "design/Design.h"
#include "design/DoOp.h"
#include "design/PartAttributes.h"
#include "design/PartRecords.h"
#include "geometry/Layer.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/SaveStream.h"
#include "geometry/StripIndex.h"
#include "geometry/Supporter.h"
#include "geometry/Token.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/TextPart.h"

#include "support/DesignTexts.h"
#include "support/OpenedDesign.h"
#include "support/RecordFixture.h"
#include "support/ViewTestSupport.h"

#include "platform/core/HeadlessAlertService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using viewtest::TestView;

// Runs the Design's move, turn, flip, align, lock and board-flip commands on small designs read
// from text, and checks each one by the text the design writes back and by the undo records it
// files. A test opens a board, may tie paths to pads, selects, runs a command, then compares
// Written() before, after, and across DoOp::UndoAll and RedoAll; FiledRecords and Kinds compare
// the filed records by class name. The undo log is global: SetUp flushes it, every case that files
// records ends in DoOp::FlushAll, and TearDown fails if any record is left. kMil scales
// design-text coordinates into Peg units, so Mils(1000, 1000) is the origin that "Loc { 1000 1000
// }" gives a part.
constexpr int32_t kMil = 2540;

// Takes coordinates as the design text writes them; Mils(100, -50) gives Peg(254000, -127000). Any
// coordinate above about 845 000 would overflow int32_t once scaled.
Peg Mils(int32_t x, int32_t y) {
    return Peg(x * kMil, y * kMil);
}

// No copper, pin, net, part, tie or undo record may be left once a test's designs are gone.
class DesignMovesTest : public CopperTest {
protected:
    // Records left in the global undo log by an earlier test are dropped first, so FiledRecords
    // sees only this test's actions.
    void SetUp() override {
        DoOp::FlushAll();
        Part::SetFakeTemplateFlag(false);
        TextPart::reportNotInLib = false;
    }
    // The undo log is checked before it is flushed, so records a test forgot are reported. The
    // flush comes before the base teardown, so no record is left when CopperTest's own teardown
    // runs; pads are dumped last.
    void TearDown() override {
        EXPECT_FALSE(DoOp::HasStuff()) << "the undo log kept records";
        DoOp::FlushAll();
        Part::DumpFakeTemplates();
        CopperTest::TearDown();
        PadType::DumpPads();
    }
};

// A headless board view that tells the board point under its frame's centre.
class CentredView : public TestView {
public:
    // Maps the pixel centre of the port frame back to a board point, so a test can compare what
    // the view shows before and after the board is turned over.
    Peg FrameCentre() const {
        Peg centre;
        InvPixel(PortFrame().Center(), centre);
        return centre;
    }
};

// A design shown in a headless board view that tells its centre, read from design text.
using Opened = designtest::OpenedDesignIn<CentredView>;

// Prepended to every design text so that the R0805 and VIA parts are defined.
const std::string& kTypes = designtext::kResistorAndViaTypes;

// Two resistors, one turned, a via, a net, a path tied to R1's first pad, and a second path.
std::string Board() {
    // In text units: the tied path runs (960, 1100) to (960, 1300) to (1200, 1300), and the second
    // path runs (3000, 3000) to (3200, 3000).
    return std::string(kTypes) + "Part R0805 { Name R1 Value 10k Loc { 1000 1000 } }\n"
                                 "Part R0805 { Name R2 Value 1k Loc { 2000 1500 90 } }\n"
                                 "Part VIA { Name VIA1 Loc { 1500 2000 } }\n"
                                 "Signal N1 { R1-2 R2-1 VIA1-1 }\n"
                                 "Path L 1 { W 10 S 10 960 1100 960 1300 1200 1300 }\n"
                                 "Path L 1 { W 10 S 10 3000 3000 3200 3000 }\n";
}

// Selects R1, R2, the tied path and the end peg of the other path.
void SelectSome(Opened& board) {
    // The second path is only partly selected: its web is not added, only its peg at (3200, 3000).
    // This makes the selection hold whole parts, a whole path and a lone peg.
    board.design.SelectPart(&board.PartNamed("R1"));
    board.design.SelectPart(&board.PartNamed("R2"));
    LayerPeg* tied = board.PathPegAt(Mils(960, 1300));
    // If the tied path is missing, the ASSERT returns from this helper with only the parts
    // selected. The calling test still fails.
    ASSERT_NE(tied, nullptr);
    board.design.SelectPegWeb(tied->GetLayerWeb(), board.view);
    board.design.AddToSelectedPegs(board.PathPegAt(Mils(3200, 3000)));
}

// A named action on an opened board, in a table shared by the tests that run every command in
// turn.
struct Command {
    const char* name;
    std::function<void(Opened&)> run;
    // Whether the command changes the board of SelectSome.
    bool changes = true;
};

// The align lambda turns any Design member that takes a view into a run function, so all twelve
// alignments share one form. Only the six name alignments are marked as not changing the board;
// the tests of labels pick exactly those.
std::vector<Command> Commands() {
    auto align = [](void (Design::*member)(CTavrinView&)) {
        return [member](Opened& board) { (board.design.*member)(board.view); };
    };
    return {
        {"MoveSelected", [](Opened& board) { board.design.MoveSelected(Mils(100, -50)); }},
        {"RotateSelected 30",
         [](Opened& board) { board.design.RotateSelected(Mils(1500, 1500), 30.0); }},
        {"FlipSelected", [](Opened& board) { board.design.FlipSelected(); }},
        {"AlignBottom", align(&Design::AlignBottom)},
        {"AlignTop", align(&Design::AlignTop)},
        {"AlignRight", align(&Design::AlignRight)},
        {"AlignLeft", align(&Design::AlignLeft)},
        {"AlignOriginVertical", align(&Design::AlignOriginVertical)},
        {"AlignOriginHorizontal", align(&Design::AlignOriginHorizontal)},
        {"AlignNameVertBottom", align(&Design::AlignNameVertBottom), false},
        {"AlignNameVertCenter", align(&Design::AlignNameVertCenter), false},
        {"AlignNameVertTop", align(&Design::AlignNameVertTop), false},
        {"AlignNameHorizRight", align(&Design::AlignNameHorizRight), false},
        {"AlignNameHorizCenter", align(&Design::AlignNameHorizCenter), false},
        {"AlignNameHorizLeft", align(&Design::AlignNameHorizLeft), false},
    };
}

// ---- One part or path ----

// The records of the last action, oldest first, by the name of their class.
std::vector<std::string> FiledRecords() {
    std::vector<std::string> filed;
    // Uses typeid of the pointed-to record, the same way Kinds<...>() names its types, so the two
    // lists compare by class and order only.
    for (const DoOp* record : DoOp::UndoList()) {
        filed.emplace_back(typeid(*record).name());
    }
    return filed;
}

template <class... Records> std::vector<std::string> Kinds() {
    // Keeps the order of the template arguments, so Kinds<A, B>() expects A filed before B.
    return {typeid(Records).name()...};
}

// Board() with a third path, and two ties: from R1's first pad to the first path's end at
// (960, 1100), and from the second path's end at (3000, 3000) to the third path's end.
struct TiedBoard : Opened {
    // The second tie is made by hand from two path pegs. It is attached and then adjusted so that
    // it holds its peg, and any records filed while building the board are flushed, so a case's
    // FiledRecords holds only the action under test.
    TiedBoard() : Opened(Board() + "Path L 1 { W 10 S 10 3100 3100 3300 3300 }\n") {
        Tie("R1", Mils(960, 1100), 2);
        auto* tie = new Supporter(PathPegAt(Mils(3000, 3000)), PathPegAt(Mils(3100, 3100)), 1);
        tie->Attach();
        tie->Adjust();
        DoOp::FlushAll();
    }
    // Found by its corner at (960, 1300), a peg that none of the ties holds.
    PegWeb& TiedPath() { return *PathAt(Mils(960, 1300)); }
    PegWeb& TyingPath() { return *PathAt(Mils(3000, 3000)); }
};

TEST_F(DesignMovesTest, APartOrPathMovesTurnsAndFlipsThroughItsRecordsInOrder) {
    struct Case {
        const char* name;
        std::function<void(TiedBoard&)> run;
        // The records filed, oldest first; none for a locked part, which stays.
        std::vector<std::string> filed;
        bool locked = false;
    };
    // The records show the order each command keeps. Moving a part or path whose peg holds a tie
    // moves the tied peg inside the outer unplant and plant. Flipping a part that holds a tie, or
    // turning a path that holds one, detaches the tie first. A turned part is flipped by turning
    // it back, reversing it and turning it again. A path that a part's tie holds moves or turns
    // with no peg records of its own.
    const Case cases[] = {
        {"MovePart, a part whose pad holds a tie",
         [](TiedBoard& b) { b.design.MovePart(b.PartNamed("R1"), Mils(100, -50)); },
         Kinds<OpUnplantPart, OpMovePartBy, OpUnplantPeg, OpMovePeg, OpPlantPeg, OpPlantPart>()},
        {"MovePart, a turned part",
         [](TiedBoard& b) { b.design.MovePart(b.PartNamed("R2"), Mils(-30, 70)); },
         Kinds<OpUnplantPart, OpMovePartBy, OpPlantPart>()},
        {"TurnPart, its tie staying",
         [](TiedBoard& b) { b.design.TurnPart(b.PartNamed("R1"), Mils(1500, 1500), 30.0); },
         Kinds<OpUnplantPart, OpRotatePart, OpPlantPart>()},
        {"FlipPart, a part whose pad holds a tie",
         [](TiedBoard& b) { b.design.FlipPart(b.PartNamed("R1")); },
         Kinds<OpDetachSupport, OpUnplantPart, OpReversePart, OpPlantPart>()},
        {"FlipPart, a turned part", [](TiedBoard& b) { b.design.FlipPart(b.PartNamed("R2")); },
         Kinds<OpUnplantPart, OpRotatePart, OpReversePart, OpRotatePart, OpPlantPart>()},
        {"MovePath, a path whose peg holds a tie",
         [](TiedBoard& b) { b.design.MovePath(b.TyingPath(), Mils(100, -50)); },
         Kinds<OpUnplantPegWeb, OpMoveWebBy, OpUnplantPeg, OpMovePeg, OpPlantPeg, OpPlantPegWeb>()},
        {"MovePath, a path a part's tie holds",
         [](TiedBoard& b) { b.design.MovePath(b.TiedPath(), Mils(100, -50)); },
         Kinds<OpUnplantPegWeb, OpMoveWebBy, OpPlantPegWeb>()},
        {"TurnPath, a path whose peg holds a tie",
         [](TiedBoard& b) { b.design.TurnPath(b.TyingPath(), Mils(3000, 3000), 90.0); },
         Kinds<OpDetachSupport, OpUnplantPegWeb, OpRotatePegWeb, OpPlantPegWeb>()},
        {"TurnPath, a path a part's tie holds",
         [](TiedBoard& b) { b.design.TurnPath(b.TiedPath(), Mils(960, 1100), -45.0); },
         Kinds<OpUnplantPegWeb, OpRotatePegWeb, OpPlantPegWeb>()},
        {"MovePart, a locked part",
         [](TiedBoard& b) { b.design.MovePart(b.PartNamed("R1"), Mils(100, -50)); },
         {},
         true},
        {"TurnPart, a locked part",
         [](TiedBoard& b) { b.design.TurnPart(b.PartNamed("R2"), Mils(1500, 1500), 90.0); },
         {},
         true},
        {"FlipPart, a locked part",
         [](TiedBoard& b) { b.design.FlipPart(b.PartNamed("R1")); },
         {},
         true},
    };
    // Each case builds a fresh TiedBoard. Both resistors are locked in the locked cases, since
    // those cases act on R1 or on R2.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TiedBoard board;
        if (test.locked) {
            board.PartNamed("R1").Lock(true);
            board.PartNamed("R2").Lock(true);
        }
        const std::string before = board.Written();
        // Confirms that the ties are written, so the before and after texts cover them.
        ASSERT_NE(before.find("Tie "), std::string::npos) << before;
        test.run(board);
        const std::string after = board.Written();
        EXPECT_EQ(FiledRecords(), test.filed);
        // A locked part files nothing and stays put, so undo has nothing to check.
        if (test.filed.empty()) {
            EXPECT_EQ(after, before);
            continue;
        }
        EXPECT_NE(after, before);
        // Undo, redo and undo again show that redo leaves records that can be undone a second time
        // to the same text. The final flush empties the log for the next case and for TearDown.
        DoOp::UndoAll();
        EXPECT_EQ(board.Written(), before);
        DoOp::RedoAll();
        EXPECT_EQ(board.Written(), after);
        DoOp::UndoAll();
        EXPECT_EQ(board.Written(), before);
        DoOp::FlushAll();
    }
}

TEST_F(DesignMovesTest, PartAttributesChangeWhatDiffersThroughRecordsAndUndoExactly) {
    struct Case {
        const char* name;
        const char* part;
        std::function<void(PartAttributes&)> edit;
        std::vector<std::string> filed;
        // What the part holds afterwards; null: the written design is unchanged.
        std::function<void(const Part&)> check;
        bool locked = false;
    };
    // Checks the part's side and its turn, with a tolerance because the turn is stored as a
    // double.
    const auto side = [](bool front, double rotation) {
        return [front, rotation](const Part& part) {
            EXPECT_EQ(part.FrontSide(), front);
            EXPECT_NEAR(part.Rotation(), rotation, 1e-9);
        };
    };
    // Checks the origin exactly and the turn within a tolerance.
    const auto at = [](const Peg& origin, double rotation) {
        return [origin, rotation](const Part& part) {
            EXPECT_EQ(part.Origin(), origin);
            EXPECT_NEAR(part.Rotation(), rotation, 1e-9);
        };
    };
    // SetPartAttributes always files an unplant and a plant, even when nothing differs. A locked
    // part keeps its side but still takes a new turn. 450 degrees on R2, already at 90, is 90 plus
    // a whole turn, so no turn is filed. A blank name files nothing, while an empty value is
    // filed. With everything at once, the side change files its own turn back and turn again
    // before the turn to 30.
    const Case cases[] = {
        {"nothing differs", "R1", [](PartAttributes&) {}, Kinds<OpUnplantPart, OpPlantPart>(),
         nullptr},
        {"the side of a part whose pad holds a tie", "R1",
         [](PartAttributes& a) { a.frontSide = false; },
         Kinds<OpUnplantPart, OpDetachSupport, OpReversePart, OpPlantPart>(), side(false, 0.0)},
        {"the side of a turned part: turned back, mirrored, turned again", "R2",
         [](PartAttributes& a) { a.frontSide = false; },
         Kinds<OpUnplantPart, OpRotatePart, OpReversePart, OpRotatePart, OpPlantPart>(),
         side(false, 90.0)},
        {"the side of a locked part stays", "R2", [](PartAttributes& a) { a.frontSide = false; },
         Kinds<OpUnplantPart, OpPlantPart>(), nullptr, true},
        {"a turn about the origin", "R1", [](PartAttributes& a) { a.rotation = 90.0; },
         Kinds<OpUnplantPart, OpRotatePart, OpPlantPart>(), at(Mils(1000, 1000), 90.0)},
        {"a turn by a whole turn more", "R2", [](PartAttributes& a) { a.rotation = 450.0; },
         Kinds<OpUnplantPart, OpPlantPart>(), nullptr},
        {"a turn of a locked part", "R1", [](PartAttributes& a) { a.rotation = 45.0; },
         Kinds<OpUnplantPart, OpRotatePart, OpPlantPart>(), at(Mils(1000, 1000), 45.0), true},
        {"a new origin", "R2",
         [](PartAttributes& a) {
             // The attributes hold Peg units, so offsets are scaled; R2 at (2000, 1500) goes to
             // (2100, 1450).
             a.x += 100 * kMil;
             a.y -= 50 * kMil;
         },
         Kinds<OpUnplantPart, OpMovePartBy, OpPlantPart>(), at(Mils(2100, 1450), 90.0)},
        {"a new origin for a part whose pad holds a tie", "R1",
         [](PartAttributes& a) { a.x += 10 * kMil; },
         Kinds<OpUnplantPart, OpMovePartBy, OpUnplantPeg, OpMovePeg, OpPlantPeg, OpPlantPart>(),
         at(Mils(1010, 1000), 0.0)},
        {"a name", "R1", [](PartAttributes& a) { a.name = "R7"; },
         Kinds<OpUnplantPart, OpSetPartText, OpPlantPart>(),
         [](const Part& part) { EXPECT_EQ(part.Name(), "R7"); }},
        {"a blank name keeps the old", "R1", [](PartAttributes& a) { a.name = "  "; },
         Kinds<OpUnplantPart, OpPlantPart>(), nullptr},
        {"a value", "R1", [](PartAttributes& a) { a.value = "22k"; },
         Kinds<OpUnplantPart, OpSetPartText, OpPlantPart>(),
         [](const Part& part) { EXPECT_EQ(part.Value(), "22k"); }},
        {"an empty value", "R1", [](PartAttributes& a) { a.value.clear(); },
         Kinds<OpUnplantPart, OpSetPartText, OpPlantPart>(),
         [](const Part& part) { EXPECT_EQ(part.Value(), ""); }},
        {"both label heights", "R2",
         [](PartAttributes& a) {
             // Label heights are also in Peg units.
             a.nameSize = 70 * kMil;
             a.valueSize = 33 * kMil;
         },
         Kinds<OpUnplantPart, OpSetLabel, OpSetLabel, OpPlantPart>(),
         [](const Part& part) {
             EXPECT_EQ(part.MyNameData().Size(), 70 * kMil);
             EXPECT_EQ(part.MyValueData().Size(), 33 * kMil);
         }},
        {"everything at once", "R2",
         [](PartAttributes& a) {
             a.frontSide = false;
             a.rotation = 30.0;
             // Only x is set to 0 and y is left as read, so R2 ends at (0, 1500).
             a.x = 0;
             a.name = "R9";
             a.value = "2k";
         },
         Kinds<OpUnplantPart, OpRotatePart, OpReversePart, OpRotatePart, OpRotatePart, OpMovePartBy,
               OpSetPartText, OpSetPartText, OpPlantPart>(),
         [](const Part& part) {
             EXPECT_FALSE(part.FrontSide());
             EXPECT_EQ(part.Origin(), Mils(0, 1500));
             EXPECT_EQ(part.Name(), "R9");
             EXPECT_EQ(part.Value(), "2k");
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TiedBoard board;
        Part& part = board.PartNamed(test.part);
        // Sets the lock either way on each fresh board. The flush makes sure the compared records
        // come from SetPartAttributes alone.
        part.Lock(test.locked);
        DoOp::FlushAll();
        const std::string before = board.Written();
        // Copied before the edit because the part may be renamed. After undo, it is looked up
        // again by this name.
        const std::string oldName(part.Name());
        // The attributes start as a copy of the part, so only the fields a case edits differ.
        PartAttributes attributes = PartAttributes::Of(part);
        test.edit(attributes);
        board.design.SetPartAttributes(part, attributes);
        const std::string after = board.Written();
        EXPECT_EQ(FiledRecords(), test.filed);
        // A case with no check expects the written design to stay the same despite the records
        // filed.
        if (test.check) {
            EXPECT_NE(after, before);
            test.check(part);
        } else {
            EXPECT_EQ(after, before);
        }
        // The design's name lookup follows the edit: the part is found by its new name, and after
        // undo by its old one.
        EXPECT_EQ(board.design.GetNamedPart(std::string(part.Name()).c_str()), &part);
        DoOp::UndoAll();
        EXPECT_EQ(board.Written(), before);
        EXPECT_EQ(board.design.GetNamedPart(oldName.c_str()), &part);
        DoOp::RedoAll();
        EXPECT_EQ(board.Written(), after);
        DoOp::UndoAll();
        EXPECT_EQ(board.Written(), before);
        DoOp::FlushAll();
    }
}

TEST_F(DesignMovesTest, PartAttributesWithATurnThatIsNotFiniteAreRefusedBeforeAnyRecord) {
    Opened board(Board());
    Part& part = board.PartNamed("R1");
    const std::string before = board.Written();
    PartAttributes attributes = PartAttributes::Of(part);
    attributes.name = "R7";
    // The name change is valid, yet the whole call throws, so a bad turn stops the name change too
    // and nothing is filed.
    attributes.rotation = std::numeric_limits<double>::infinity();
    EXPECT_THROW(board.design.SetPartAttributes(part, attributes), std::invalid_argument);
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_EQ(board.Written(), before);
}

TEST_F(DesignMovesTest, TheSelectionLeavesItsIndexesChangesAndComesBackAsOne) {
    // The unlocked parts, then the paths, then the pegs: all unplanted, all changed, all planted
    // again; the ties follow after.
    const struct {
        const char* name;
        std::function<void(Opened&)> run;
        std::vector<std::string> filed;
    } cases[] = {
        {"MoveSelected", [](Opened& b) { b.design.MoveSelected(Mils(100, -50)); },
         Kinds<OpUnplantPart, OpUnplantPegWeb, OpUnplantPeg, OpMovePartBy, OpMoveWebBy, OpMovePeg,
               OpPlantPart, OpPlantPegWeb, OpPlantPeg, OpUnplantPeg, OpMovePeg, OpPlantPeg>()},
        {"RotateSelected", [](Opened& b) { b.design.RotateSelected(Mils(1500, 1500), 90.0); },
         Kinds<OpUnplantPart, OpUnplantPegWeb, OpUnplantPeg, OpRotatePart, OpRotatePegWeb,
               OpRotateLayerPeg, OpPlantPart, OpPlantPegWeb, OpPlantPeg, OpSetCorner>()},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Opened board(Board());
        // R1 stays, locked, and its tie holds a peg of the selected path.
        board.Tie("R1", Mils(960, 1100), 2);
        board.PartNamed("R1").Lock(true);
        SelectSome(board);
        test.run(board);
        EXPECT_EQ(FiledRecords(), test.filed);
        // Records are flushed per case, since each case opens its own board.
        DoOp::FlushAll();
    }
}

TEST_F(DesignMovesTest, SelectedPegsArePlantedAgainInTheDesignsOrderNotByAddress) {
    // The ends of two paths within one bin of the layer's index, which meets its pegs in the
    // order they were planted. Whichever path was read (and its pegs made) first, the left end
    // is planted again first, as the design orders the pegs by layer and point.
    const char* const left = "Path L 1 { W 10 S 10 1000 1000 1000 1300 }\n";
    const char* const right = "Path L 1 { W 10 S 10 1100 1000 1100 1300 }\n";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {{"left path read first", std::string(left) + right},
                 {"right path read first", std::string(right) + left}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Opened board(c.text);
        LayerPeg* leftEnd = board.PathPegAt(Mils(1000, 1000));
        LayerPeg* rightEnd = board.PathPegAt(Mils(1100, 1000));
        ASSERT_NE(leftEnd, nullptr);
        ASSERT_NE(rightEnd, nullptr);
        // The pegs are added right end first, so the order checked next cannot come from the order
        // they were added in.
        board.design.AddToSelectedPegs(rightEnd);
        board.design.AddToSelectedPegs(leftEnd);
        EXPECT_EQ(board.design.SelectedPegsInOrder(), (std::vector<LayerPeg*>{leftEnd, rightEnd}));
        // A move straight down keeps both ends at one y (950), so they stay in one strip of the
        // layer's y index.
        board.design.MoveSelected(Mils(0, -50));
        const Layer* layer = leftEnd->MyLayerReference().ValidLayer();
        ASSERT_NE(layer, nullptr);
        std::vector<LayerPeg*> planted;
        // Reads back the strip at the ends' new y and keeps only the two ends, in the order the
        // strip lists them.
        for (LayerPeg* peg :
             layer->PegListY(StripScheme::StripOf(leftEnd->Y(), layer->YStrips()))) {
            if (peg == leftEnd || peg == rightEnd) {
                planted.push_back(peg);
            }
        }
        EXPECT_EQ(planted, (std::vector<LayerPeg*>{leftEnd, rightEnd}));
        DoOp::FlushAll();
    }
}

TEST_F(DesignMovesTest, SelectedPegsAtOnePointFollowTheirPathsOnTheLayersList) {
    // Two paths ending at one point: their ends there come in the order the layer lists (and
    // the file writes) the paths, also once that is no longer the order they were made in.
    Opened board("Path L 1 { W 10 S 10 1000 1000 1000 1300 }\n"
                 "Path L 1 { W 10 S 10 1000 1000 700 1000 }\n");
    std::vector<LayerPeg*> ends;
    // AllPaths lists the paths as the layer does, and the first peg of each sits at (1000, 1000).
    for (PegWeb* path : board.design.AllPaths()) {
        ends.push_back(path->FirstPeg());
        board.design.AddToSelectedPegs(path->FirstPeg());
    }
    ASSERT_EQ(ends.size(), 2u);
    ASSERT_EQ(ends[0]->Pos(), ends[1]->Pos());
    EXPECT_EQ(board.design.SelectedPegsInOrder(), ends);
    Layer* layer = ends[0]->MyLayerReference().ValidLayer();
    ASSERT_NE(layer, nullptr);
    // Moves the first path's web to place 1 on the layer's list, behind the other path; the
    // selected pegs must then swap order too.
    layer->MoveWebTo(*ends[0]->GetLayerWeb(), 1);
    EXPECT_EQ(board.design.SelectedPegsInOrder(), (std::vector<LayerPeg*>{ends[1], ends[0]}));
}

TEST_F(DesignMovesTest, TurningAPartOrPathByAnAngleThatIsNotFiniteIsRefusedBeforeAnyRecord) {
    const struct {
        const char* name;
        std::function<void(TiedBoard&, double)> turn;
    } cases[] = {
        {"TurnPart", [](TiedBoard& b,
                        double angle) { b.design.TurnPart(b.PartNamed("R1"), Mils(0, 0), angle); }},
        {"TurnPath",
         [](TiedBoard& b, double angle) { b.design.TurnPath(b.TyingPath(), Mils(0, 0), angle); }},
    };
    for (const auto& test : cases) {
        // Each angle gets a fresh board, and std::to_string names the angle in the trace.
        for (const double angle : {std::nan(""), std::numeric_limits<double>::infinity()}) {
            SCOPED_TRACE(std::string(test.name) + " " + std::to_string(angle));
            TiedBoard board;
            const std::string before = board.Written();
            // TyingPath holds a tie, so an accepted turn would have detached it first. The refusal
            // must come before that.
            EXPECT_THROW(test.turn(board, angle), std::invalid_argument);
            EXPECT_FALSE(DoOp::HasStuff());
            EXPECT_EQ(board.Written(), before);
        }
    }
}

// ---- Nothing selected ----

TEST_F(DesignMovesTest, WithNothingSelectedNoCommandChangesOrFilesAnything) {
    std::vector<Command> commands = Commands();
    // These two are added beyond the shared table, since they too act only on the selection.
    commands.push_back({"LockSelected", [](Opened& board) { board.design.LockSelected(true); }});
    commands.push_back({"FixText", [](Opened& board) { board.design.FixText(board.view); }});
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        Opened board(Board());
        const std::string before = board.Written();
        // Read before the command to see whether the command touches the duplicate offset.
        const Peg offset = board.design.DuplicateOffset();
        command.run(board);
        EXPECT_FALSE(DoOp::HasStuff());
        EXPECT_EQ(board.Written(), before);
        // MoveSelected is left out of the offset check, so the test holds whether or not a move
        // with nothing selected adds to the offset.
        if (std::string(command.name) != "MoveSelected") {
            EXPECT_EQ(board.design.DuplicateOffset(), offset);
        }
        DoOp::FlushAll();
    }
}

// ---- Undo and redo ----

TEST_F(DesignMovesTest, UndoAndRedoOfEachCommandGiveBackTheWrittenDesignExactly) {
    // Each command runs on a fresh board with R1 tied to the first path and SelectSome's
    // selection.
    for (const Command& command : Commands()) {
        SCOPED_TRACE(command.name);
        Opened board(Board());
        board.Tie("R1", Mils(960, 1100), 2);
        SelectSome(board);
        const std::string before = board.Written();
        ASSERT_NE(before.find("Tie "), std::string::npos) << before;
        command.run(board);
        const std::string after = board.Written();
        // The name alignments may leave the written design unchanged, so only the other commands
        // must change it and file records; undo and redo are checked for every command.
        if (command.changes) {
            EXPECT_NE(after, before);
            EXPECT_TRUE(DoOp::HasStuff());
        }
        DoOp::UndoAll();
        EXPECT_EQ(board.Written(), before);
        DoOp::RedoAll();
        EXPECT_EQ(board.Written(), after);
        DoOp::UndoAll();
        EXPECT_EQ(board.Written(), before);
        DoOp::FlushAll();
    }
}

TEST_F(DesignMovesTest, FixTextTurnsAnUpsideDownNameReadableAndIsUndoneExactly) {
    Opened board(std::string(kTypes) + "Part R0805 { Name R1 Value 10k Loc { 1000 1000 180 } }\n"
                                       "Part R0805 { Name R2 Value 1k Loc { 2000 1000 } }\n");
    board.design.SelectPart(&board.PartNamed("R1"));
    board.design.SelectPart(&board.PartNamed("R2"));
    // Copies taken before FixText, so both labels can be compared after it and after undo.
    const NameData upright = board.PartNamed("R2").MyNameData();
    const NameData upsideDown = board.PartNamed("R1").MyNameData();
    ASSERT_EQ(upsideDown.Rotation(), 180.0);
    const std::string before = board.Written();
    board.design.FixText(board.view);
    // Only R1's label is upside down; R1 is turned to 0 while R2's label is left exactly as it
    // was.
    EXPECT_EQ(board.PartNamed("R1").MyNameData().Rotation(), 0.0);
    EXPECT_EQ(board.PartNamed("R2").MyNameData(), upright);
    const std::string after = board.Written();
    ASSERT_NE(after, before);
    DoOp::UndoAll();
    // Undo gives back the whole label data, not only its turn.
    EXPECT_EQ(board.PartNamed("R1").MyNameData(), upsideDown);
    EXPECT_EQ(board.Written(), before);
    DoOp::RedoAll();
    EXPECT_EQ(board.Written(), after);
    DoOp::FlushAll();
}

TEST_F(DesignMovesTest, TheNameAlignmentsOfAPartTurnedUpsideDownAreUndoneExactly) {
    // A part turned by 180 degrees has its name label on the far side of its anchor; each name
    // alignment places it against the outline and is undone and redone to the same text.
    for (const Command& command : Commands()) {
        // Only the six name alignments run here.
        if (command.changes) {
            continue;
        }
        SCOPED_TRACE(command.name);
        Opened board(std::string(kTypes) +
                     "Part R0805 { Name R1 Value 10k Loc { 1000 1000 180 } }\n");
        board.design.SelectPart(&board.PartNamed("R1"));
        const std::string before = board.Written();
        const NameData label = board.PartNamed("R1").MyNameData();
        command.run(board);
        const std::string after = board.Written();
        // An alignment that leaves the label as it was need not change the text; one that moves it
        // must.
        if (!(board.PartNamed("R1").MyNameData() == label)) {
            EXPECT_NE(after, before);
        }
        DoOp::UndoAll();
        EXPECT_EQ(board.Written(), before);
        DoOp::RedoAll();
        EXPECT_EQ(board.Written(), after);
        DoOp::FlushAll();
    }
}

// ---- Moving and the duplicate offset ----

TEST_F(DesignMovesTest, TwoMovesAddUpInTheDuplicateOffsetWhichUndoKeeps) {
    Opened board(Board());
    SelectSome(board);
    // Starts at (10, 10); the moves (100, -50) and (-30, 20) add (70, -30), giving (80, -20).
    board.design.SetDuplicateOffset(Mils(10, 10));
    board.design.MoveSelected(Mils(100, -50));
    board.design.MoveSelected(Mils(-30, 20));
    EXPECT_EQ(board.design.DuplicateOffset(), Mils(80, -20));
    // R1 moves from (1000, 1000) by (70, -30), and the selected peg goes from (3200, 3000) to
    // (3270, 2970).
    EXPECT_EQ(board.PartNamed("R1").Origin(), Mils(1070, 970));
    EXPECT_EQ(board.PathPegAt(Mils(3270, 2970)) != nullptr, true);
    DoOp::UndoAll();
    EXPECT_EQ(board.PartNamed("R1").Origin(), Mils(1000, 1000));
    EXPECT_NE(board.PathPegAt(Mils(3200, 3000)), nullptr);
    // Undo puts the parts and pegs back but keeps the offset the moves built up.
    EXPECT_EQ(board.design.DuplicateOffset(), Mils(80, -20));
    DoOp::FlushAll();
}

// ---- Locked parts ----

TEST_F(DesignMovesTest, ALockedPartStaysUnderEveryCommand) {
    // Both parts are locked, and under each command their origins and R1's side must stay. The
    // text is compared only for commands marked as changing, so a name alignment may still move
    // the labels of locked parts.
    for (const Command& command : Commands()) {
        SCOPED_TRACE(command.name);
        Opened board(std::string(kTypes) + "Part R0805 { Name R1 Locked Loc { 1000 1000 } }\n"
                                           "Part R0805 { Name R2 Locked Loc { 2000 1500 90 } }\n");
        board.design.SelectPart(&board.PartNamed("R1"));
        board.design.SelectPart(&board.PartNamed("R2"));
        const std::string before = board.Written();
        command.run(board);
        EXPECT_EQ(board.PartNamed("R1").Origin(), Mils(1000, 1000));
        EXPECT_EQ(board.PartNamed("R2").Origin(), Mils(2000, 1500));
        EXPECT_TRUE(board.PartNamed("R1").FrontSide());
        if (command.changes) {
            EXPECT_EQ(board.Written(), before);
        }
        DoOp::FlushAll();
    }
}

TEST_F(DesignMovesTest, ALockedPartsTiesAreAdjustedByAMove) {
    Opened board(Board());
    Supporter& tie = board.Tie("R1", Mils(960, 1100), 2);
    // The tie's corner peg lies on the first path, and its position before the move is kept to
    // compare.
    LayerPeg* corner = tie.CornerPeg();
    const Peg held = corner->Pos();
    board.PartNamed("R1").Lock(true);
    board.design.SelectPart(&board.PartNamed("R1"));
    board.design.SelectPegWeb(corner->GetLayerWeb(), board.view);

    // The selected path moves right by 100, except at the corner the tie holds; its far corner
    // goes from (1200, 1300) to (1300, 1300).
    board.design.MoveSelected(Mils(100, 0));
    EXPECT_EQ(board.PartNamed("R1").Origin(), Mils(1000, 1000));
    // The path moved, but the tie pulled its corner back to where the pad that stayed holds it.
    EXPECT_EQ(corner->Pos(), held);
    EXPECT_NE(board.PathPegAt(Mils(1300, 1300)), nullptr);
    DoOp::UndoAll();
    EXPECT_EQ(corner->Pos(), held);
    // Undo restores the far corner and leaves the held corner where it was.
    EXPECT_NE(board.PathPegAt(Mils(1200, 1300)), nullptr);
    DoOp::FlushAll();
}

TEST_F(DesignMovesTest, ALockedPartsTiesAreTurnedByATurn) {
    Opened board(Board());
    Supporter& tie = board.Tie("R1", Mils(960, 1100), 2);
    LayerPeg* corner = tie.CornerPeg();
    const Peg held = corner->Pos();
    const int direction = tie.Corner();
    board.PartNamed("R1").Lock(true);
    board.design.SelectPart(&board.PartNamed("R1"));
    const std::string before = board.Written();

    const Peg centre = Mils(960, 1000);
    // Only the locked R1 is selected, yet its tie turns the corner about the centre while the part
    // itself stays.
    board.design.RotateSelected(centre, 90.0);
    EXPECT_EQ(board.PartNamed("R1").Origin(), Mils(1000, 1000));
    EXPECT_EQ(board.PartNamed("R1").Rotation(), 0.0);
    // The tie turned its corner a quarter turn about the centre, two of its eight directions on.
    const Peg turned(centre.X() - (held.Y() - centre.Y()), centre.Y() + (held.X() - centre.X()));
    EXPECT_EQ(corner->Pos(), turned);
    EXPECT_NE(tie.Corner(), direction);
    DoOp::UndoAll();
    EXPECT_EQ(board.Written(), before);
    // Undo restores the tie's direction as well as the written design.
    EXPECT_EQ(tie.Corner(), direction);
    DoOp::FlushAll();
}

TEST_F(DesignMovesTest, ATiedCornerTurnedWithItsPartGoesRoundOnce) {
    // The part and the path its tie holds are turned together: the path turns the corner, and
    // the tie only takes its new direction, two of eight on for a quarter turn.
    Opened board(Board());
    Supporter& tie = board.Tie("R1", Mils(960, 1100), 2);
    LayerPeg* corner = tie.CornerPeg();
    const Peg held = corner->Pos();
    board.design.SelectPart(&board.PartNamed("R1"));
    board.design.SelectPegWeb(corner->GetLayerWeb(), board.view);
    const std::string before = board.Written();

    const Peg centre = Mils(960, 1000);
    // The corner's peg ends a single quarter turn from where it was, not two, and the tie's
    // direction reads 4.
    board.design.RotateSelected(centre, 90.0);
    const Peg turned(centre.X() - (held.Y() - centre.Y()), centre.Y() + (held.X() - centre.X()));
    EXPECT_EQ(corner->Pos(), turned);
    EXPECT_EQ(tie.Corner(), 4);
    DoOp::UndoAll();
    EXPECT_EQ(board.Written(), before);
    DoOp::FlushAll();
}

// ---- The reference of the alignments ----

TEST_F(DesignMovesTest, AligningWithOneLockedPartAlignsTheOthersToIt) {
    Opened board(std::string(kTypes) + "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                                       "Part R0805 { Name R2 Locked Loc { 2000 1500 } }\n"
                                       "Part R0805 { Name R3 Loc { 3000 2000 } }\n");
    for (const char* name : {"R1", "R2", "R3"}) {
        board.design.SelectPart(&board.PartNamed(name));
    }
    // Every part ends at y 1500, the locked R2's y.
    board.design.AlignBottom(board.view);
    // R1 lies further left, but the locked R2 is the reference.
    EXPECT_EQ(board.PartNamed("R1").Origin(), Mils(1000, 1500));
    EXPECT_EQ(board.PartNamed("R2").Origin(), Mils(2000, 1500));
    EXPECT_EQ(board.PartNamed("R3").Origin(), Mils(3000, 1500));
    DoOp::FlushAll();
}

TEST_F(DesignMovesTest, AReferenceIsReplacedOnlyByAStrictlyBetterCandidate) {
    // R1 and R2 share the x of their left-most pins and the y of their origins; R3 lies right of
    // and below both. Of equals the first selected is the reference.
    const std::string text = std::string(kTypes) + "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                                                   "Part R0805 { Name R2 Loc { 1000 2000 } }\n"
                                                   "Part R0805 { Name R3 Loc { 3000 500 } }\n"
                                                   "Part R0805 { Name R4 Loc { 2000 2000 } }\n";
    struct Case {
        const char* name;
        std::vector<const char*> selection;
        void (Design::*align)(CTavrinView&);
        // Where R3 ends.
        Peg r3;
    };
    // The first two cases differ only in selection order, and R3 takes the y of whichever of R1
    // and R2 came first: 1000 or 2000. In the origin horizontal cases, R3 takes the x of R4 or R2,
    // whichever came first: 2000 or 1000. R3, selected last, moves in every case.
    const Case cases[] = {
        {"bottom, R1 first", {"R1", "R2", "R3"}, &Design::AlignBottom, Mils(3000, 1000)},
        {"bottom, R2 first", {"R2", "R1", "R3"}, &Design::AlignBottom, Mils(3000, 2000)},
        {"origin vertical, R2 first",
         {"R2", "R1", "R3"},
         &Design::AlignOriginVertical,
         Mils(3000, 2000)},
        {"origin horizontal, R4 first",
         {"R4", "R2", "R3"},
         &Design::AlignOriginHorizontal,
         Mils(2000, 500)},
        {"origin horizontal, R2 first",
         {"R2", "R4", "R3"},
         &Design::AlignOriginHorizontal,
         Mils(1000, 500)},
        {"left, R4 first", {"R4", "R2", "R3"}, &Design::AlignLeft, Mils(2000, 500)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Opened board(text);
        for (const char* name : test.selection) {
            board.design.SelectPart(&board.PartNamed(name));
        }
        (board.design.*test.align)(board.view);
        EXPECT_EQ(board.PartNamed("R3").Origin(), test.r3);
        DoOp::FlushAll();
    }
}

// ---- Flipping ----

TEST_F(DesignMovesTest, APartTurned30DegreesAndFlippedReadsBackTheSame) {
    // Held outside the block, so the first board is gone before the text is read into a new one.
    std::string written;
    {
        Opened board(std::string(kTypes) + "Part R0805 { Name R1 Value 10k Loc { 1000 1000 } }\n");
        board.design.SelectPart(&board.PartNamed("R1"));
        board.design.RotateSelected(Mils(1000, 1000), 30.0);
        board.design.FlipSelected();
        // Flushed while the first board still exists, so no record outlives its design.
        DoOp::FlushAll();
        Part& part = board.PartNamed("R1");
        EXPECT_FALSE(part.FrontSide());
        EXPECT_NEAR(part.Rotation(), 30.0, 1e-9);
        EXPECT_EQ(part.Origin(), Mils(1000, 1000));
        written = board.Written();
    }
    platform::ScopedHeadlessAlerts alerts;
    Opened again(written);
    // Reading the text and writing it again gives the same text, and the back side and the 30
    // degree turn survive.
    EXPECT_EQ(again.Written(), written);
    Part& part = again.PartNamed("R1");
    EXPECT_FALSE(part.FrontSide());
    EXPECT_NEAR(part.Rotation(), 30.0, 1e-9);
}

TEST_F(DesignMovesTest, UndoingAFlipGivesThePartsPadChangesTheirPlaces) {
    // The pads of R1 and R2 changed on the front: flipped, R1's pads go to the back and come
    // back on undo, listed where they were, so that the pad changes are written in their order.
    Opened board(std::string(kTypes) + "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                                       "Part R0805 { Name R2 Loc { 2000 1000 } }\n"
                                       "PadChange { 1 0 960 1000 \nPad { Rectangle 40 40 } }\n"
                                       "PadChange { 1 0 1960 1000 \nPad { Rectangle 30 30 } }\n"
                                       "PadChange { 1 0 1040 1000 \nPad { Rectangle 20 20 } }\n");
    const std::string before = board.Written();
    // Makes sure R2's pad change, which the flip leaves alone, is written between R1's two.
    ASSERT_NE(before.find("Rectangle 30 30"), std::string::npos) << before;
    board.design.FlipPart(board.PartNamed("R1"));
    const std::string after = board.Written();
    EXPECT_NE(after, before);
    // Two rounds show that each undo and redo gives the pad changes back in one order every time.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        DoOp::UndoAll();
        EXPECT_EQ(board.Written(), before);
        DoOp::RedoAll();
        EXPECT_EQ(board.Written(), after);
    }
    DoOp::FlushAll();
}

TEST_F(DesignMovesTest, UndoingATurnOfAPathGivesItsPinPadsTheirShapesAsTheyWereWritten) {
    // A path through the pad of a one-pin part, turned alone: the pad turns with it. Turned back,
    // a rectangle at -45 degrees would come back as the same shape written otherwise.
    for (const double angle : {180.0, -180.0, -135.0, 45.0}) {
        SCOPED_TRACE(angle);
        Opened board(std::string(kTypes) + "Part void { Name P Loc { 1000 1000 }\n"
                                           "Pad A { Rectangle 50 60 Rotation -45 }\n"
                                           "Pin 1 { A 0 0 1000 1000 0 U }\n}\n"
                                           "Path L 1 { W 10 S 10 P P-1 1000 1000 1300 1000 }\n");
        ASSERT_EQ(board.design.AllPaths().size(), 1U);
        board.design.SelectPegWeb(board.design.AllPaths().front(), board.view);
        const std::string before = board.Written();
        ASSERT_NE(before.find("Rotation -45"), std::string::npos) << before;
        // The path is turned about (1200, 1200), off the pad, so the pad moves as well as turns.
        board.design.RotateSelected(Mils(1200, 1200), angle);
        const std::string after = board.Written();
        DoOp::UndoAll();
        EXPECT_EQ(board.Written(), before);
        DoOp::RedoAll();
        EXPECT_EQ(board.Written(), after);
        DoOp::FlushAll();
    }
}

// ---- Turning the board over ----

TEST_F(DesignMovesTest, FlipOverTwiceGivesBackTheDesignWithItsRatsAndTheViewsCentre) {
    // Adds a part already on the back, at 45 degrees, so the flip covers both sides.
    Opened board(Board() + "Part R0805 { Name R3 Loc { 2500 700 Back 45 } }\n");
    board.Tie("R1", Mils(960, 1100), 2);
    board.design.ConstructRatsNest();
    const std::string before = board.Written();
    const Peg centreBefore = board.view.FrameCentre();
    // Counts pins with a rats peg and expects each at its pin's position; N1's three pins give at
    // least three.
    auto ratsFollowPins = [&board] {
        int rats = 0;
        for (const PartPtr& held : board.design.AllParts()) {
            for (Pin* pin : held.Ptr()->Pins()) {
                if (pin->RatsPeg() != nullptr) {
                    ++rats;
                    EXPECT_EQ(pin->RatsPeg()->Pos(), pin->Position()) << held.Ptr()->Name();
                }
            }
        }
        EXPECT_GE(rats, 3);
    };
    ratsFollowPins();
    // A record left from an earlier action must not outlive the flip.
    board.design.SelectPart(&board.PartNamed("VIA1"));
    // A zero move still files records, as the ASSERT checks. This puts a record in the log before
    // the flip.
    board.design.MoveSelected(Peg(0, 0));
    ASSERT_TRUE(DoOp::HasStuff());
    const std::string moved = board.Written();

    board.design.FlipOver(board.view);
    // Turning the board over clears the undo log.
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_NE(board.Written(), moved);
    // Integer division drops an odd unit, so a width of 1001 would mirror about 1000. R1's origin
    // x becomes that mirror less 1000 text units.
    const int32_t mirror = board.view.ImageWidth() / 2 * 2;
    EXPECT_EQ(board.PartNamed("R1").Origin(), Peg(mirror - 1000 * kMil, 1000 * kMil));
    EXPECT_FALSE(board.PartNamed("R1").FrontSide());
    ratsFollowPins();
    // The view scrolls by whole pixels: the mirrored centre is shown to within one.
    const Peg centreFlipped = board.view.FrameCentre();
    EXPECT_NEAR(centreFlipped.X(), board.view.ImageWidth() - centreBefore.X(),
                board.view.DotsPerPixel());

    board.design.FlipOver(board.view);
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_EQ(board.Written(), moved);
    // The zero move left the design text unchanged, so two flips restore the text first read.
    EXPECT_EQ(moved, before);
    ratsFollowPins();
    const Peg centreAfter = board.view.FrameCentre();
    // After two flips the centre comes back exactly, even though each flip scrolls only to within
    // a pixel.
    EXPECT_EQ(centreAfter, centreBefore);
}

TEST_F(DesignMovesTest, AfterFlipOverEachPartIsFoundAtItsMirroredOrigin) {
    Opened board(Board());
    board.design.FlipOver(board.view);
    for (const char* name : {"R1", "R2", "VIA1"}) {
        SCOPED_TRACE(name);
        Part& part = board.PartNamed(name);
        // Looks each part up by its new origin within one text unit. This shows the origin layer
        // was updated for the mirrored places.
        EXPECT_EQ(board.design.MyOriginLayer().OriginPart(part.Origin(), kMil), &part);
    }
}

TEST_F(DesignMovesTest, AfterFlipOverEachTieStillNamesWhereItsCornerStands) {
    Opened board(Board());
    // A diagonal tie: mirrored in x, its corner goes to the other diagonal, so that a later
    // adjustment keeps the corner peg on the side it is on. The octagon's corners are not placed
    // symmetrically about the vertical, so the mirrored peg lies near its new place rather than
    // on it; kept as it stands, a flip and a flip back give the board back exactly.
    Supporter& tie = board.Tie("R1", Mils(960, 1100), 1);
    // With direction 1 the tie's place starts on its corner peg.
    ASSERT_EQ(tie.Place(), tie.CornerPeg()->Pos());
    board.design.FlipOver(board.view);
    // Mirrored in x, direction 1 becomes 3. Both the corner peg and the place now lie left of the
    // base and above it in y.
    EXPECT_EQ(tie.Corner(), 3);
    const Peg base = tie.Base()->Pos();
    const Peg corner = tie.CornerPeg()->Pos();
    const Peg place = tie.Place();
    EXPECT_LT(corner.X(), base.X());
    EXPECT_LT(place.X(), base.X());
    EXPECT_GT(corner.Y(), base.Y());
    EXPECT_GT(place.Y(), base.Y());
    board.design.FlipOver(board.view);
    // A second flip gives back direction 1 and puts the place on the corner peg again.
    EXPECT_EQ(tie.Corner(), 1);
    EXPECT_EQ(tie.Place(), tie.CornerPeg()->Pos());
}

TEST_F(DesignMovesTest, LockingTheSelectionLocksItsPartsWithoutARecord) {
    Opened board(Board());
    board.design.SelectPart(&board.PartNamed("R1"));
    // Only the selected R1 is locked, and LockSelected files no undo record either way.
    board.design.LockSelected(true);
    EXPECT_TRUE(board.PartNamed("R1").IsLocked());
    EXPECT_FALSE(board.PartNamed("R2").IsLocked());
    EXPECT_FALSE(DoOp::HasStuff());
    board.design.LockSelected(false);
    EXPECT_FALSE(board.PartNamed("R1").IsLocked());
}

} // namespace
