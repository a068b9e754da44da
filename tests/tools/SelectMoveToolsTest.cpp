// The select and move tools driven by injected clicks and drags in a headless design window: what
// a click selects, what a drag moves and files as one undoable action, labels, turning, the
// position dialog, hand scrolling, cursors, the ghost in the overlay, the options dialogs, and
// cancelled drags that change nothing.
#include "tools/SelectMoveTools.h"

#include "geometry/LayerPeg.h"
#include "geometry/NameLayer.h"
#include "geometry/PegWeb.h"
#include "parts/NameData.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"

#include "support/DesignTexts.h"
#include "support/DesignWindow.h"
#include "support/RecordFixture.h"
#include "support/ToolWindow.h"

#include "platform/core/StringLists.h"
#include "platform/draw/DorevoContext.h"
#include "platform/draw/OverlayLayer.h"
#include "platform/framework/LDialogBox.h"
#include "platform/framework/UDesktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using windowtest::kMil;
using windowtest::Mils;

// The part and via types come first so the board's parts can name them.
const std::string& kTypes = designtext::kResistorAndViaTypes;

// R1 and R2 (turned), a via, a net, a free path beside R1, another far off, and a path on the
// second copper layer.
std::string Board() {
    // Coordinates are mils. The first free path runs (960, 1300) to (1200, 1300) to (1200, 1500)
    // on layer 1, the far one (3000, 2500) to (3200, 2500) on layer 1, and the last (3000, 500) to
    // (3200, 500) on layer 2.
    return std::string(kTypes) + "Part R0805 { Name R1 Value 10k Loc { 1000 1000 } }\n"
                                 "Part R0805 { Name R2 Value 1k Loc { 2000 1500 90 } }\n"
                                 "Part VIA { Name VIA1 Loc { 1500 2000 } }\n"
                                 "Signal N1 { R1-2 R2-1 VIA1-1 }\n"
                                 "Path L 1 { W 10 S 10 960 1300 1200 1300 1200 1500 }\n"
                                 "Path L 1 { W 10 S 10 3000 2500 3200 2500 }\n"
                                 "Path L 2 { W 10 S 10 3000 500 3200 500 }\n";
}

class SelectMoveToolsTest : public windowtest::DesignWindowTest {
public:
    // With a 10-mil grid every snapped point lands on a multiple of 10 mils. Button 3001 holds the
    // select tool, so each test starts with it chosen.
    void SetUp() override {
        DesignWindowTest::SetUp();
        view->Resize(8000 * kMil, 6000 * kMil);
        Open(Board(), Area(0, 0, 4000, 3000));
        view->SetGridSizeX(10 * kMil);
        view->SetGridSizeY(10 * kMil);
        Choose(3001);
    }

    // A reference dynamic_cast throws std::bad_cast if the palette holds another tool type at that
    // button.
    SelectTool& Select() { return dynamic_cast<SelectTool&>(*palette->ToolAt(3001)); }
    MoveTool& MoveT() { return dynamic_cast<MoveTool&>(*palette->ToolAt(3002)); }
    Part& PartNamed(const char* name) {
        Part* part = design->GetNamedPart(name);
        EXPECT_NE(part, nullptr) << name;
        return *part;
    }
    // The front pad of a part's pin (from 1).
    Peg PadOf(const char* partName, int pin) {
        // Pins are counted from the start of the part's list, so pin 1 is the first; the count
        // isn't checked.
        auto it = PartNamed(partName).Pins().begin();
        std::advance(it, pin - 1);
        return (*it)->Position();
    }
    // A linear search over every path's pegs for an exact position; nullptr is how tests tell that
    // a peg has left a place.
    LayerPeg* PathPegAt(const Peg& point) {
        for (PegWeb* path : design->AllPaths()) {
            recordtest::OpCollect collect;
            path->ForAllPegs(collect);
            for (LayerPeg* peg : collect.pegs) {
                if (peg->Pos() == point) {
                    return peg;
                }
            }
        }
        return nullptr;
    }
    void Click(const Peg& at, uint16_t modifiers = 0) {
        // Running the pending events lets the tool finish with the click before the test checks
        // anything.
        backend.Click(Global(at), modifiers);
        backend.RunPending();
    }
    void Drag(const Peg& from, const Peg& to, uint16_t modifiers = 0) {
        backend.Drag(Global(from), Global(to), 4, modifiers);
        backend.RunPending();
    }
    // Where a drag released over `to` leaves a point grabbed exactly: the pixel's board point,
    // snapped to the grid.
    Peg Landed(const Peg& to) {
        // Going to a pixel and back drops the sub-pixel part of the point; snapping then moves it
        // to the 10-mil grid, as a drag released there would.
        Peg end = BoardAt(PortPixel(to));
        view->SnapToGrid(end);
        return end;
    }
    bool Selected(const char* name) { return PartNamed(name).IsSelected(); }
    // Entries of string list 300 name undoable actions: 2 is used for moves and 7 for turns.
    std::string UndoText(int index) { return "Undo " + std::string(GetIndString(300, index)); }
    Peg ShowLabels(Part& part, const Peg& at, bool valueThereToo) {
        return tooltest::ShowLabels(*design, part, at, valueThereToo);
    }
};

// ---- Clicks of the select tool ----

TEST_F(SelectMoveToolsTest, APlainClickOnEmptyBoardDeselectsAllAndSetsThePasteLocation) {
    // (3503, 1797) is off the grid and hits nothing. The expected paste location is that point's
    // pixel mapped back and snapped, not the point itself.
    design->SelectPart(&PartNamed("R1"));
    const std::string before = Written();
    const Peg at = Mils(3503, 1797);
    Click(at);
    EXPECT_FALSE(Selected("R1"));
    EXPECT_TRUE(design->NoSelectedParts());
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_EQ(Written(), before);
    Peg snapped = BoardAt(PortPixel(at));
    view->SnapToGrid(snapped);
    EXPECT_TRUE(design->PasteFlag());
    EXPECT_EQ(design->PasteLocation(), snapped);
}

TEST_F(SelectMoveToolsTest, AClickSelectsWhatItHitsAndShiftAddsToIt) {
    Click(PadOf("R1", 1));
    EXPECT_TRUE(Selected("R1"));
    Click(PadOf("R2", 1), shiftKey);
    EXPECT_TRUE(Selected("R1"));
    EXPECT_TRUE(Selected("R2"));
    // (1200, 1400) lies on the vertical leg of the first free path, so the plain click drops both
    // parts and selects that path.
    Click(Mils(1200, 1400));
    EXPECT_FALSE(Selected("R1"));
    EXPECT_FALSE(Selected("R2"));
    EXPECT_TRUE(design->InSelectedList(PathPegAt(Mils(1200, 1300))->GetLayerWeb()));
    EXPECT_FALSE(DoOp::HasStuff());
}

TEST_F(SelectMoveToolsTest, AShiftClickOnASelectedPartDeselectsItAndRunsTheRubberBand) {
    design->SelectPart(&PartNamed("R1"));
    // From R1's pad across R2 only.
    Drag(PadOf("R1", 2), Mils(2200, 1700), shiftKey);
    EXPECT_FALSE(Selected("R1"));
    EXPECT_TRUE(Selected("R2"));
    EXPECT_FALSE(DoOp::HasStuff());
}

TEST_F(SelectMoveToolsTest, AShiftClickOnASelectedSinglePegDeselectsThePeg) {
    // (3200, 2500) is the end of the far free path, a single peg that can be selected on its own.
    LayerPeg* peg = PathPegAt(Mils(3200, 2500));
    ASSERT_NE(peg, nullptr);
    design->AddToSelectedPegs(peg);
    ASSERT_EQ(Select().SelectedPeg(*view, peg->Pos()), peg);
    Click(peg->Pos(), shiftKey);
    EXPECT_FALSE(design->InSelectedList(peg));
    EXPECT_FALSE(peg->IsSelected());
}

TEST_F(SelectMoveToolsTest, WithThePartsOptionOffAClickOnAPadSelectsNothingOfThePart) {
    // The first option is parts; with it off, a pad hit selects nothing of R1.
    Select().SetOptions(false, true, true);
    Click(PadOf("R1", 1));
    EXPECT_FALSE(Selected("R1"));
    Select().SetOptions(true, true, true);
    Click(PadOf("R1", 1));
    EXPECT_TRUE(Selected("R1"));
}

TEST_F(SelectMoveToolsTest, AClickOnASelectedItemReleasedWithoutMovingFilesNothing) {
    design->SelectPart(&PartNamed("R1"));
    const std::string before = Written();
    const Peg pad = PadOf("R1", 1);
    backend.MouseDown(Global(pad));
    // A one-pixel move before release is no drag, so nothing is filed and R1 stays selected.
    backend.MouseMove(GlobalOfPort({PortPixel(pad).h + 1, PortPixel(pad).v + 1}));
    backend.MouseUp(GlobalOfPort({PortPixel(pad).h + 1, PortPixel(pad).v + 1}));
    backend.RunPending();
    EXPECT_EQ(Written(), before);
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_TRUE(Selected("R1"));
}

TEST_F(SelectMoveToolsTest, AnAreaSelectsWhatTheOptionsAndTheControlKeyLetIn) {
    struct Case {
        const char* name;
        bool parts;
        bool free;
        uint16_t modifiers;
        bool r1;
        bool path;
        bool otherLayerPath;
    };
    const Case cases[] = {
        {"everything on the current layer", true, true, 0, true, true, false},
        {"parts only", true, false, 0, true, false, false},
        {"free paths only", false, true, 0, false, true, false},
        {"with control, every layer", true, true, controlKey, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A click on an empty corner clears the last case's selection first.
        Click(Mils(3900, 2900));
        Select().SetOptions(c.parts, c.free, true);
        // From bottom-left of R1 to past the far paths on both layers, below R2 and the via.
        Drag(Mils(850, 400), Mils(3400, 1550), c.modifiers);
        EXPECT_EQ(Selected("R1"), c.r1);
        EXPECT_FALSE(Selected("VIA1"));
        PegWeb* onSecond = nullptr;
        for (PegWeb* path : design->AllPaths()) {
            // onSecond ends as the last path found on a layer other than the first free path's.
            if (path->MyLayerReference().GetLayerID() != PathPegAt(Mils(960, 1300))->GetLayerID()) {
                onSecond = path;
            }
        }
        ASSERT_NE(onSecond, nullptr);
        EXPECT_EQ(design->InSelectedList(PathPegAt(Mils(960, 1300))->GetLayerWeb()), c.path);
        EXPECT_EQ(design->InSelectedList(onSecond), c.otherLayerPath);
        EXPECT_FALSE(DoOp::HasStuff());
    }
}

// ---- Dragging the selection ----

TEST_F(SelectMoveToolsTest, ADragOfTheSelectionIsUndoneAndRedoneAsOneAction) {
    const std::string before = Written();
    const Peg pad = PadOf("R1", 1);
    const Peg origin = PartNamed("R1").Origin();
    // Peg(a, b) adds b to a, so the pad is dragged 300 mils right and 200 down.
    Drag(pad, Peg(pad, Mils(300, 200)));
    EXPECT_NE(PartNamed("R1").Origin(), origin);
    // The pad went where the mouse took it, snapped to the grid.
    EXPECT_EQ(PadOf("R1", 1), Landed(Peg(pad, Mils(300, 200))));
    const std::string after = Written();
    // The Edit menu names the drag a move, though the Select tool made it.
    EXPECT_EQ(UndoItemText(), UndoText(2));
    // Undo and redo must give back the exact written board text, so the whole drag counts as one
    // action.
    ChooseUndo();
    EXPECT_EQ(Written(), before);
    ChooseRedo();
    EXPECT_EQ(Written(), after);
}

TEST_F(SelectMoveToolsTest, UndoingADragGivesBackTheSelectionTheClickFound) {
    // The click selects what it drags (R2 alone, R2 added with shift, the path of a free peg);
    // undo gives back the selection from before the click, in its order, and redo the dragged one.
    struct Case {
        const char* name;
        bool pathGrabbed;
        uint16_t modifiers;
    };
    const Case cases[] = {
        {"a part", false, 0}, {"a part added with shift", false, shiftKey}, {"a path", true, 0}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The undo history is flushed each round so Undo reaches only this round's drag.
        DoOp::FlushAll();
        design->DeselectAllParts(*view);
        design->DeselectAllPegWebs(*view);
        // The selection before the click is VIA1, then R1, then the far path; undo must give it
        // back in that order.
        design->SelectPart(&PartNamed("VIA1"));
        design->SelectPart(&PartNamed("R1"));
        PegWeb* far = PathPegAt(Mils(3200, 2500))->GetLayerWeb();
        design->SelectPegWeb(far, *view);
        const std::string before = Written();
        const Peg from = test.pathGrabbed ? Mils(1200, 1500) : PadOf("R2", 1);
        Drag(from, Peg(from, Mils(200, 100)), test.modifiers);
        ASSERT_NE(Written(), before);
        const auto selectedParts = [this] {
            std::vector<Part*> parts;
            for (const PartPtr& held : design->SelectedParts()) {
                parts.push_back(held.Ptr());
            }
            return parts;
        };
        const std::vector<Part*> draggedParts = selectedParts();
        const std::size_t draggedPaths = design->SelectedWebs().size();
        ChooseUndo();
        EXPECT_EQ(Written(), before);
        EXPECT_EQ(selectedParts(), (std::vector<Part*>{&PartNamed("VIA1"), &PartNamed("R1")}));
        EXPECT_EQ(design->SelectedWebs(), std::list<PegWeb*>{far});
        EXPECT_FALSE(Selected("R2"));
        ChooseRedo();
        EXPECT_EQ(selectedParts(), draggedParts);
        EXPECT_EQ(design->SelectedWebs().size(), draggedPaths);
        // A last undo puts the board back for the next case.
        ChooseUndo();
    }
}

TEST_F(SelectMoveToolsTest, ADragBackToItsStartFilesNothing) {
    const Peg pad = PadOf("R1", 1);
    Click(pad);
    const std::string before = Written();
    backend.MouseDown(Global(pad));
    // Out by 300 mils and back to the pad: the net offset is zero, so nothing is filed.
    backend.MouseMove(Global(Peg(pad, Mils(300, 0))));
    backend.MouseMove(Global(pad));
    backend.MouseUp(Global(pad));
    backend.RunPending();
    EXPECT_EQ(Written(), before);
    EXPECT_FALSE(DoOp::HasStuff());
}

TEST_F(SelectMoveToolsTest, ACancelledDragChangesAndFilesNothing) {
    const Peg namePlace = Mils(2600, 600);
    struct Case {
        const char* name;
        PaneIDT tool;
        std::function<Peg(SelectMoveToolsTest&)> from;
    };
    const Case cases[] = {
        {"select tool, a part", 3001, [](SelectMoveToolsTest& t) { return t.PadOf("R1", 1); }},
        {"select tool, a path", 3001, [](SelectMoveToolsTest&) { return Mils(1200, 1300); }},
        {"move tool, a part", 3002, [](SelectMoveToolsTest& t) { return t.PadOf("R2", 2); }},
        {"move tool, a path", 3002, [](SelectMoveToolsTest&) { return Mils(3000, 2500); }},
        {"select tool, a label", 3001,
         [&](SelectMoveToolsTest& t) { return t.ShowLabels(t.PartNamed("R1"), namePlace, false); }},
        {"move tool, a label", 3002,
         [&](SelectMoveToolsTest& t) { return t.ShowLabels(t.PartNamed("R1"), namePlace, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Choose(c.tool);
        const Peg from = c.from(*this);
        // Flushing before reading the undo text means an action filed by the cancelled drag would
        // show as a change of that text.
        DoOp::FlushAll();
        const std::string before = Written();
        const std::string undo = UndoItemText();
        backend.CancelledDrag(Global(from), Global(Peg(from, Mils(400, 300))));
        // The drag loop takes the Escape; none reaches the palette's keys.
        EXPECT_NO_THROW(backend.RunPending());
        EXPECT_EQ(Written(), before);
        EXPECT_FALSE(DoOp::HasStuff());
        EXPECT_EQ(UndoItemText(), undo);
        EXPECT_EQ(view->Overlay(), nullptr) << "the ghost goes with the next redraw";
    }
}

TEST_F(SelectMoveToolsTest, ADragThatFailsMidwayLeavesNoDragSetBehind) {
    const std::string before = Written();
    const Peg pad = PadOf("R1", 1);
    // No release comes: the headless loop gives up mid-drag with an error.
    backend.MouseDown(Global(pad));
    backend.MouseMove(Global(Peg(pad, Mils(300, 0))));
    EXPECT_THROW(backend.RunPending(), HeadlessStarvation);
    EXPECT_TRUE(Select().DraggedPads().empty());
    EXPECT_TRUE(Select().DraggedPaths().empty());
    EXPECT_EQ(Select().DragOffset(), Peg(0, 0));
    // A redraw after the failure must not change the board.
    view->DrawImmediate();
    EXPECT_EQ(Written(), before);
}

TEST_F(SelectMoveToolsTest, ALockedPartThatIsNotSelectedIsNeitherMovedNorTurned) {
    // R2 is locked and not selected, so neither the move tool's drag nor an option-click turn may
    // touch it.
    PartNamed("R2").Lock(true);
    const std::string before = Written();
    Choose(3002);
    Drag(PadOf("R2", 2), Peg(PadOf("R2", 2), Mils(300, 300)));
    EXPECT_EQ(Written(), before);
    Choose(3001);
    Click(PadOf("R2", 2), optionKey);
    EXPECT_EQ(Written(), before);
    EXPECT_FALSE(DoOp::HasStuff());
}

// ---- The move tool ----

TEST(MoveToolChoiceTest, TheNearestCandidateWinsWithTiesInAFixedOrder) {
    using C = MoveTool::Candidate;
    // kMissing marks an absent candidate. The smallest distance wins, and ties go to the pad
    // first, then the free peg, then the selected peg.
    constexpr double none = MoveTool::kMissing;
    struct Case {
        const char* name;
        double part;
        double free;
        double movable;
        C expected;
    };
    const Case cases[] = {
        {"nothing", none, none, none, C::Nothing},
        {"only a part's pad", 50, none, none, C::PartPeg},
        {"only a free path's peg", none, 50, none, C::FreehandPeg},
        {"only a selected peg", none, none, 50, C::MovablePeg},
        {"the pad nearest", 10, 20, 30, C::PartPeg},
        {"the free peg nearest", 20, 10, 30, C::FreehandPeg},
        {"the selected peg nearest", 30, 20, 10, C::MovablePeg},
        {"pad and free peg tie: the pad", 10, 10, 30, C::PartPeg},
        {"pad and selected peg tie: the pad", 10, 30, 10, C::PartPeg},
        {"free and selected peg tie: the free peg", 30, 10, 10, C::FreehandPeg},
        {"all three tie: the pad", 10, 10, 10, C::PartPeg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MoveTool::Choose(c.part, c.free, c.movable), c.expected);
    }
}

TEST_F(SelectMoveToolsTest, TheMoveToolStartsAtOnceWhereTheSelectToolWaits) {
    // Snapping is off so the move lands exactly on the target pixel's board point.
    view->SetSnapToGrid(false);
    const Peg pad = PadOf("R1", 1);
    const Point from = PortPixel(pad);
    const Point to{from.h + 1, from.v};
    design->SelectPart(&PartNamed("R1"));
    const std::string before = Written();
    backend.Drag(GlobalOfPort(from), GlobalOfPort(to), 1);
    backend.RunPending();
    EXPECT_EQ(Written(), before) << "a one-pixel move is no drag for the select tool";

    Choose(3002);
    backend.Drag(GlobalOfPort(from), GlobalOfPort(to), 1);
    backend.RunPending();
    EXPECT_NE(Written(), before);
    // The pad is taken to the board point of the pixel the mouse went to.
    EXPECT_EQ(PadOf("R1", 1), BoardAt(to));
}

TEST_F(SelectMoveToolsTest, TheMoveToolMovesAnUnselectedPartWithItsCopperAsOneAction) {
    Choose(3002);
    const std::string before = Written();
    const Peg origin = PartNamed("R2").Origin();
    const Peg pad = PadOf("R2", 2);
    Drag(pad, Peg(pad, Mils(-500, 400)));
    EXPECT_FALSE(Selected("R2"));
    // Peg(0, 0).Offset(-x, -y) negates the old origin, so offset is the new origin minus the old
    // one; the pad must have moved by the same amount.
    const Peg offset = Peg(PartNamed("R2").Origin(), Peg(0, 0).Offset(-origin.X(), -origin.Y()));
    EXPECT_NE(offset, Peg(0, 0));
    EXPECT_EQ(PadOf("R2", 2), Peg(pad, offset));
    EXPECT_EQ(UndoItemText(), UndoText(2));
    const std::string after = Written();
    ChooseUndo();
    EXPECT_EQ(Written(), before);
    ChooseRedo();
    EXPECT_EQ(Written(), after);
}

TEST_F(SelectMoveToolsTest, TheMoveToolMovesAFreePathAlone) {
    Choose(3002);
    // Where the drag will land is worked out before the drag; both pegs of the far path must shift
    // by landed minus (3200, 2500).
    const Peg landed = Landed(Mils(3200, 2800));
    Drag(Mils(3200, 2500), Mils(3200, 2800));
    const Peg offset = Peg(landed, Mils(-3200, -2500));
    EXPECT_NE(PathPegAt(Peg(Mils(3000, 2500), offset)), nullptr);
    EXPECT_NE(PathPegAt(Peg(Mils(3200, 2500), offset)), nullptr);
    EXPECT_EQ(PathPegAt(Mils(3000, 2500)), nullptr);
    EXPECT_NE(PathPegAt(Mils(960, 1300)), nullptr) << "only the path under the click moves";
    EXPECT_EQ(UndoItemText(), UndoText(2));
}

// ---- Labels ----

TEST_F(SelectMoveToolsTest, TheNameIsDraggedWhenNameAndValueLieUnderTheClick) {
    for (PaneIDT toolID : {PaneIDT{3001}, PaneIDT{3002}}) {
        SCOPED_TRACE(toolID);
        Choose(toolID);
        Part& part = PartNamed("R1");
        const Peg at = Mils(2600, 600);
        // With the value shown at the same place, name and value overlap under the click; only the
        // name moves and the value stays at (2600, 600).
        const Peg inside = ShowLabels(part, at, true);
        Drag(inside, Peg(inside, Mils(300, 200)));
        const Peg name = part.MyNameData().Position();
        EXPECT_NE(name, at);
        EXPECT_EQ(part.MyValueData().Position(), at);
        // The point grabbed, moved by the name's shift (name minus at), must find R1 in the name
        // layer again.
        EXPECT_EQ(design->MyNameLayer().NamePart(
                      Peg(inside, Peg(name, Peg(0, 0).Offset(-at.X(), -at.Y())))),
                  &part)
            << "the label is planted again where it went";
        EXPECT_FALSE(Selected("R1"));
        // Flushing keeps each tool's round from undoing the other's.
        DoOp::FlushAll();
    }
}

// ---- Turning ----

TEST_F(SelectMoveToolsTest, OptionClickTurnsALabelAPartOrAPathByAQuarter) {
    struct Case {
        const char* name;
        uint16_t modifiers;
        double angle;
    };
    // Option turns +90 and option-shift -90; the fmod sums compare modulo 360, so -90 is taken as
    // 270.
    const Case cases[] = {
        {"option", optionKey, 90.0},
        {"option-shift", optionKey | shiftKey, -90.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A part, about the pad clicked.
        Part& r1 = PartNamed("R1");
        const double rotation = r1.Rotation();
        const Peg pad = PadOf("R1", 1);
        Click(pad, c.modifiers);
        EXPECT_DOUBLE_EQ(std::fmod(r1.Rotation() - rotation + 360.0, 360.0),
                         std::fmod(c.angle + 360.0, 360.0));
        EXPECT_EQ(PadOf("R1", 1), pad);
        EXPECT_EQ(UndoItemText(), UndoText(7));
        ChooseUndo();
        EXPECT_DOUBLE_EQ(r1.Rotation(), rotation);

        // A path, about the peg clicked: (1200, 1300) - (960, 1300) turns to a vertical leg.
        Click(Mils(1200, 1300), c.modifiers);
        // The turn pivots on the clicked peg at (1200, 1300); the 240-mil leg to (960, 1300)
        // swings to x 1200, so y 1060 for +90 and 1540 for -90.
        const int32_t turned = 1300 + static_cast<int32_t>(c.angle > 0 ? -240 : 240);
        EXPECT_NE(PathPegAt(Peg(1200 * kMil, turned * kMil)), nullptr);
        ChooseUndo();
        EXPECT_NE(PathPegAt(Mils(960, 1300)), nullptr);

        // A label.
        const Peg inside = ShowLabels(PartNamed("R2"), Mils(2600, 600), false);
        const double labelBefore = PartNamed("R2").MyNameData().Rotation();
        DoOp::FlushAll();
        Click(inside, c.modifiers);
        EXPECT_DOUBLE_EQ(
            std::fmod(PartNamed("R2").MyNameData().Rotation() - labelBefore + 360.0, 360.0),
            std::fmod(c.angle + 360.0, 360.0));
        ChooseUndo();
        DoOp::FlushAll();
    }
}

// ---- The position dialog and hand scrolling ----

TEST_F(SelectMoveToolsTest, CommandClickPlacesTheThingThroughThePositionDialog) {
    // The origin mark is (100, 200), and each case enters (1500, 500). Absolute puts the pad at
    // (1500, 500), current adds it to the pad, origin gives (1600, 700), and a cancel leaves the
    // pad where it was.
    view->Origin() = Mils(100, 200);
    struct Case {
        const char* name;
        PaneIDT mode;
        bool ok;
        Peg expected;
    };
    const Peg pad = PadOf("R1", 1);
    const Case cases[] = {
        {"absolute", FourCCId("fmAb"), true, Mils(1500, 500)},
        {"from the current position", FourCCId("fmCu"), true, Peg(pad, Mils(1500, 500))},
        {"from the origin mark", FourCCId("fmOr"), true, Mils(1600, 700)},
        {"cancelled", FourCCId("fmAb"), false, pad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!Selected("R1")) {
            design->SelectPart(&PartNamed("R1"));
        }
        // The answer for dialog 2027 is scripted before the command-click that opens it.
        DialogAnswer& answer = backend.AnswerDialog(2027);
        answer.SetValue(c.mode, 1)
            .SetText(FourCCId("xPOS"), "1500")
            .SetText(FourCCId("yPOS"), "500");
        answer.Press(c.ok ? msg_OK : msg_Cancel);
        Click(pad, cmdKey);
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
        EXPECT_EQ(PadOf("R1", 1), c.expected);
        if (c.ok) {
            // An accepted placement is undone, so every case starts from the same pad position.
            ChooseUndo();
        }
        EXPECT_EQ(PadOf("R1", 1), pad);
        DoOp::FlushAll();
    }
}

TEST_F(SelectMoveToolsTest, APositionBeyondTheRangeOfDotsMovesNothingAndSaysSo) {
    // 845,400 mils is just inside the range; added to the pad's place or to the origin mark it
    // is not, and the held sum would have moved the part to the range's end.
    view->Origin() = Mils(100, 200);
    const Peg pad = PadOf("R1", 1);
    const std::string before = Written();
    for (const PaneIDT mode : {FourCCId("fmCu"), FourCCId("fmOr")}) {
        design->SelectPart(&PartNamed("R1"));
        // The message line is cleared first so "outside" can only come from this attempt.
        palette->PrintMessage(std::string());
        DialogAnswer& answer = backend.AnswerDialog(2027);
        answer.SetValue(mode, 1).SetText(FourCCId("xPOS"), "845400").SetText(FourCCId("yPOS"), "0");
        answer.Press(msg_OK);
        Click(pad, cmdKey);
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
        EXPECT_EQ(PadOf("R1", 1), pad);
        EXPECT_EQ(Written(), before);
        EXPECT_FALSE(DoOp::HasStuff());
        EXPECT_NE(MessageLine().find("outside"), std::string::npos) << MessageLine();
    }
}

TEST_F(SelectMoveToolsTest, CommandOptionDragScrollsByHand) {
    // Zooming in gives room to scroll; dragging 30 pixels left and 20 up must move the scroll
    // position 30 and 20 the other way, with no change to the board.
    view->ZoomBy(2.0, Mils(2000, 1500));
    const SPoint32 before = view->GetScrollPosition();
    const std::string written = Written();
    const Point from = PortPixel(Mils(2000, 1500));
    backend.Drag(GlobalOfPort(from), GlobalOfPort({from.h - 30, from.v - 20}), 3,
                 cmdKey | optionKey);
    backend.RunPending();
    EXPECT_EQ(view->GetScrollPosition().h, before.h + 30);
    EXPECT_EQ(view->GetScrollPosition().v, before.v + 20);
    EXPECT_EQ(Written(), written);
}

// ---- Cursor, ghost and options ----

TEST_F(SelectMoveToolsTest, TheCursorFollowsTheModifiers) {
    struct Case {
        const char* name;
        uint16_t modifiers;
        ResIDT cursor;
    };
    // Option shows the turn-left cursor, option-shift the turn-right one, and command-option the
    // hand whether or not shift is down.
    const Case cases[] = {
        {"none", 0, kArrowCursor},
        {"shift", shiftKey, kArrowCursor},
        {"option", optionKey, Tools::turnLeftCursor.id},
        {"option-shift", optionKey | shiftKey, Tools::turnRightCursor.id},
        {"command-option", cmdKey | optionKey, Tools::handCursor.id},
        {"command-option-shift", cmdKey | optionKey | shiftKey, Tools::handCursor.id},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventRecord event;
        event.modifiers = c.modifiers;
        Select().AdjustMouseSelf({10, 10}, event, nullptr);
        EXPECT_EQ(backend.CurrentCursor(), c.cursor);
    }
}

// Looks at the overlay at every step of a drag.
class WatchedSelectTool : public SelectTool {
public:
    using SelectTool::SelectTool;
    // After each step of the base move, the non-zero overlay pixels are counted, so the test can
    // check that the ghost was drawn all through the drag.
    void Move(CTavrinView& view, const Peg& point) override {
        SelectTool::Move(view, point);
        // The overlay's context is still open: flush it so the image shows this step.
        if (DorevoContext* context = view.GetDorevoContext()) {
            context->Flush();
        }
        const std::vector<uint32_t> pixels = view.Overlay()->Image().Snapshot();
        drawnPixels.push_back(static_cast<int>(
            std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return p != 0; })));
    }
    std::vector<int> drawnPixels;
};

TEST_F(SelectMoveToolsTest, TheGhostIsDrawnInTheOverlayDuringADragAndGoesWithTheRedraw) {
    auto tool = std::make_unique<WatchedSelectTool>(*palette);
    WatchedSelectTool* watched = tool.get();
    // The watched tool takes button 3001, so the injected drag reaches it.
    palette->ReplaceTool(3001, std::move(tool));
    Drag(PadOf("R1", 1), Peg(PadOf("R1", 1), Mils(400, 300)));
    ASSERT_FALSE(watched->drawnPixels.empty());
    for (int drawn : watched->drawnPixels) {
        EXPECT_GT(drawn, 0);
    }
    // After release the drag set is empty and the overlay is dropped until the next redraw.
    EXPECT_TRUE(watched->DraggedPads().empty()) << "the drag set lives only during the drag";
    EXPECT_EQ(view->Overlay(), nullptr);
}

TEST_F(SelectMoveToolsTest, TheOptionsDialogOpensOnceAndItsAnswerSetsTheOptions) {
    struct Case {
        const char* name;
        PaneIDT tool;
        ResIDT layout;
        PaneIDT third;
    };
    // The select tool's options layout is 2015 with a third box "pegs"; the move tool's is 2014
    // with "name".
    const Case cases[] = {
        {"select tool", 3001, 2015, FourCCId("pegs")},
        {"move tool", 3002, 2014, FourCCId("name")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Choose(c.tool);
        auto& tool = dynamic_cast<DraggingTool&>(*palette->ToolAt(c.tool));
        // A second ShowOptions must bring back the same dialog and add no window to the desktop.
        tool.ShowOptions(view);
        LWindow* dialog = tool.OpenOptionsDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetLayoutID(), c.layout);
        EXPECT_EQ(dialog->FindPaneByID(FourCCId("part"))->GetValue(), 1);
        const auto windows = UDesktop::GetWindows().size();
        tool.ShowOptions(view);
        EXPECT_EQ(tool.OpenOptionsDialog(), dialog);
        EXPECT_EQ(UDesktop::GetWindows().size(), windows) << "a second dialog was opened";

        dialog->FindPaneByID(FourCCId("part"))->SetValue(0);
        dialog->FindPaneByID(c.third)->SetValue(0);
        // OK closes the dialog. Parts and the third box are off; free paths stay on.
        backend.ClickPane(*dialog->FindPaneByID(msg_OK));
        backend.RunPending();
        EXPECT_EQ(tool.OpenOptionsDialog(), nullptr);
        EXPECT_FALSE(tool.PartsOption());
        EXPECT_TRUE(tool.FreePathsOption());
    }
    // Each tool kept its own third option off after the other's round.
    EXPECT_FALSE(Select().PegsOption());
    EXPECT_FALSE(MoveT().LabelsOption());
}

} // namespace
