// Tests of the design's hit tests, selection and current layer: what the pointer finds, what the
// selection commands select, finding a part by name, and the layer and plane settings.
#include "design/Design.h"

#include "support/OwningBoard.h"
#include "support/PartTextSupport.h"
#include "support/RecordFixture.h"
#include "support/ViewTestSupport.h"

#include "design/DoOp.h"
#include "design/PartRecords.h"
#include "geometry/BigRect.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/QueryOps.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/Signal.h"
#include "platform/core/HeadlessAlertService.h"

#include <gtest/gtest.h>

#include <list>
#include <string>

namespace {

using namespace parttext;
using viewtest::TestView;

// Pins 1 and 2 100 mils apart, with pads on every copper layer.
const char* const kResistor = "Type R { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } "
                              "Pin 2 { A A A 100 0 20 P } }";

// Tests of how a design's hit tests, selection lists and layer settings behave, each building its
// own small board and checking the design's answers. SelectionBoard adds the resistor type in its
// constructor, so every "Part R" record that Place reads finds its type, and Selected copies the
// selected list in its own order. AddPath and PegAt read path records into a design and find a
// web's peg by position. Selection is checked twice throughout: in the design's lists and in the
// mark each item carries, because the tests show the two can differ.
struct SelectionBoard : PartBoard {
    SelectionBoard() { AddType(kResistor); }
    // A part read from the text inside its "Part R { ... }" record, with that sub-design, placed.
    Part* Place(const std::string& body, int subDesign = 0) {
        // The sub-design index is passed with the text, and AddPart puts the part in the placed
        // list, so it can be hit, selected and found.
        Part* part = ReadPart("Part R { " + body + " }", subDesign);
        design.AddPart(part);
        return part;
    }
    // Kept in list order, so a test sees both which parts are selected and their order, e.g.
    // SelectAll lists U1 before U2 in the order they were placed.
    std::list<const Part*> Selected() const {
        std::list<const Part*> selected;
        for (const PartPtr& handle : design.SelectedParts()) {
            selected.push_back(handle.Ptr());
        }
        return selected;
    }
};

// Mils(1050, 1000) is Peg(1050 * kMil, 1000 * kMil), the design's own units.
Peg Mils(int x, int y) {
    return Peg(x * kMil, y * kMil);
}

TEST_F(PartTextTest, TheVisiblePegSearchNeverAnswersWithAMaskPad) {
    SelectionBoard board;
    board.Place("Name U1 Loc { 1000 1000 Front 0 }");
    Design& design = board.design;
    const Peg pin1 = Mils(1000, 1000);
    // Every mask layer is made visible, so mask pads at the pin compete with the copper pad and
    // must still lose.
    for (int index = 0; index < design.MaskLayerGroup().size(); ++index) {
        LayerReference('M', index, &design.MaskLayerGroup()).SetVisible(true);
    }
    LayerPeg* found = design.NearestVisiblePeg(pin1);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Pos(), pin1);
    EXPECT_EQ(found->MyLayerReference().LayerType(), 'L');

    // With every other layer hidden, only the mask pads are left at the pin.
    for (const char letter : {'L', 'S', 'A', 'R'}) {
        LayerGroup& group = *design.WhichLayerGroup(letter);
        for (int index = 0; index < group.size(); ++index) {
            const LayerReference layer(letter, index, &group);
            layer.SetVisible(false);
            layer.SetSelected(false);
        }
    }
    // Searching the mask group alone shows a visible mask pad does sit at the pin, so the null
    // from NearestVisiblePeg below comes from masks being passed over, not from an empty spot.
    OpNearestPeg masks(pin1);
    design.MaskLayerGroup().ForAllVisiblePegs(masks);
    ASSERT_NE(masks.Nearest(), nullptr);
    EXPECT_EQ(masks.Nearest()->Pos(), pin1);
    EXPECT_EQ(design.NearestVisiblePeg(pin1), nullptr);
}

TEST_F(PartTextTest, TheNearestLabelWinsAndTheFirstPartOnATie) {
    SelectionBoard board;
    Design& design = board.design;
    // With no parts, there is no label to find and the answer is null.
    EXPECT_EQ(design.NearestNamePart(Peg()), nullptr);
    Part* first = board.Place("Name A NameData { 40 100 0 0 } ValueData { 40 5000 5000 0 }");
    // B's name label is as far from the origin as A's, on the other side, so the tie goes to A,
    // placed first; the value labels at 5000,5000 are kept out of reach.
    board.Place("Name B NameData { 40 -100 0 0 } ValueData { 40 5000 5000 0 }");
    EXPECT_EQ(design.NearestNamePart(Peg()), first);
    Part* nearer = board.Place("Name C NameData { 40 0 50 0 } ValueData { 40 5000 5000 0 }");
    EXPECT_EQ(design.NearestNamePart(Peg()), nearer);
    // D's name label is far off, but its value label at 0,-10 is the nearest yet, so value labels
    // count as well.
    Part* byValue = board.Place("Name D NameData { 40 5000 0 0 } ValueData { 40 0 -10 0 }");
    EXPECT_EQ(design.NearestNamePart(Peg()), byValue);
}

TEST_F(PartTextTest, ClickingASubPartTogglesItsOutermostPart) {
    SelectionBoard board;
    Part* group = board.ReadPart("Part void { SubPart R { Name R5 } }");
    board.design.AddPart(group);
    TestView view;
    // The point hits sub-part R5, yet the void outer part is what is selected; a second click on
    // the same spot takes it out again.
    board.design.SelectOnePart(Peg(), view);
    EXPECT_EQ(board.Selected(), std::list<const Part*>{group});
    EXPECT_TRUE(group->IsSelected());
    board.design.SelectOnePart(Peg(), view);
    EXPECT_TRUE(board.Selected().empty());
    EXPECT_FALSE(group->IsSelected());
    // Nothing under the point: nothing changes.
    board.design.SelectOnePart(Mils(3000, 3000), view);
    EXPECT_TRUE(board.design.NoSelectedParts());
}

TEST_F(PartTextTest, SelectingASubDesignLeavesOnlyItsParts) {
    SelectionBoard board;
    Part* top = board.Place("Name U1 Loc { 1000 1000 Front 0 }");
    Part* imported = board.Place("Name U2 Loc { 2000 1000 Front 0 }", 2);
    TestView view;
    board.design.SelectAll();
    EXPECT_EQ(board.Selected(), (std::list<const Part*>{top, imported}));
    EXPECT_TRUE(top->IsSelected());
    // Only parts of sub-design 2 stay selected, and U1's mark is cleared as well as its list
    // entry.
    board.design.SelectSubDesign(view, 2);
    EXPECT_EQ(board.Selected(), std::list<const Part*>{imported});
    EXPECT_FALSE(top->IsSelected());
    EXPECT_TRUE(imported->IsSelected());
    // An index no part carries leaves the selection empty.
    board.design.SelectSubDesign(view, 7);
    EXPECT_TRUE(board.design.SelectedListEmpty());
}

TEST_F(PartTextTest, FloodingWithNothingSelectedChangesNothing) {
    SelectionBoard board;
    TestView view;
    EXPECT_FALSE(board.design.SelectedPathsFlooded());
    board.design.FloodSelectedPaths(view);
    EXPECT_FALSE(board.design.SelectedPathsFlooded());
    EXPECT_TRUE(board.design.NoSelectedPaths());
}

TEST_F(PartTextTest, FindingAPartCentresAPlacedOneAndAlertsOtherwise) {
    platform::ScopedHeadlessAlerts alerts;
    SelectionBoard board;
    Part* other = board.Place("Name U9 Loc { 3000 3000 Front 0 }");
    Part* placed = board.Place("Name U1 Loc { 1000 1000 Front 0 }");
    Part* deferred = board.ReadPart("Part R { Name U2 }");
    board.design.AppendDeferredPart(*deferred);
    TestView view;
    view.SetZoom(100);
    board.design.SelectPart(other);

    // Neither a deferred part nor an unknown name can be shown, so both give the same alert and
    // leave the selection with U9.
    board.design.FindPart("U2", view);
    board.design.FindPart("U3", view);
    ASSERT_EQ(alerts->Shown().size(), 2u);
    EXPECT_EQ(alerts->Shown()[0].message, "U2 is not placed on the board.");
    EXPECT_EQ(alerts->Shown()[1].message, "U3 is not placed on the board.");
    EXPECT_EQ(board.Selected(), std::list<const Part*>{other});

    // A placed part becomes the only selection and the view scrolls to it.
    board.design.FindPart("U1", view);
    EXPECT_EQ(board.Selected(), std::list<const Part*>{placed});
    EXPECT_FALSE(other->IsSelected());
    // The middle of the pins (1050, 1000 mils) at the middle of the 400 by 300 pixel frame.
    const Peg middle = Mils(1050, 1000);
    // At zoom 100 one pixel is 100 units; with kMil at 2540, x is 1050 * 2540 / 100 - 200 = 26470.
    // Vertical scroll counts down from imageTop_, hence the flipped y.
    const SPoint32 scroll = view.GetScrollPosition();
    EXPECT_EQ(scroll.h, middle.X() / 100 - 200);
    EXPECT_EQ(scroll.v, (view.imageTop_ - middle.Y()) / 100 - 150);
    EXPECT_EQ(alerts->Shown().size(), 2u);
}

TEST_F(PartTextTest, TheCurrentLayerStaysWithinItsGroup) {
    SelectionBoard board;
    Design& design = board.design;
    ASSERT_EQ(design.Layers(), 4);
    // Layer numbers run 0 to Layers() - 1, so 4 is out of range and the current layer falls back
    // to 0.
    design.SetCurrentLayer(design.Layers());
    EXPECT_EQ(design.CurrentLayerReference().LayerID(), 0);
    design.SetCurrentLayer(3);
    EXPECT_EQ(design.CurrentLayerReference().LayerID(), 3);
    TestView view;
    design.CurrentLayerReference() = LayerReference('S', 1, &design.SilkLayerGroup());
    // Layers() counts the group of the current layer: two silk layers here, against four copper.
    EXPECT_EQ(design.Layers(), 2);
    // Leaving the silk group lands on copper layer 0.
    design.GoToNormalLayer(view);
    EXPECT_EQ(design.CurrentLayerReference().LayerType(), 'L');
    EXPECT_EQ(design.CurrentLayerReference().LayerID(), 0);
}

TEST_F(PartTextTest, ThePlaneCommandsLeaveTheUndoLogEmpty) {
    SelectionBoard board;
    Part* part = board.Place("Name U1 Loc { 1000 1000 Front 0 }");
    Design& design = board.design;
    struct Case {
        const char* name;
        void (*command)(Design&);
        bool plane;
    };
    const Case cases[] = {
        {"make a plane", [](Design& d) { d.MakeSignalPlane(10 * kMil, 20 * kMil, 30 * kMil); },
         true},
        {"set the plane flag off", [](Design& d) { d.SetSignalPlane(false); }, false},
        {"set the plane flag on", [](Design& d) { d.SetSignalPlane(true); }, true},
        {"make no plane", [](Design& d) { d.MakeNoSignalPlane(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Unplanting and planting the name files records, so the log is known to hold something
        // before each command.
        OpUnplantName::Do(part, design);
        OpPlantName::Do(part, design);
        ASSERT_TRUE(DoOp::HasStuff());
        // Each plane command, whichever way it sets the flag, must leave the log with nothing to
        // undo or redo.
        c.command(design);
        EXPECT_FALSE(DoOp::HasStuff());
        EXPECT_TRUE(DoOp::UndoList().empty());
        EXPECT_EQ(design.IsSignalPlane(), c.plane);
    }
    int32_t annular = 0;
    int32_t voids = 0;
    int32_t surround = 0;
    // The three widths given to MakeSignalPlane come back from GetPlaneParameters in the same
    // order.
    design.MakeSignalPlane(10 * kMil, 20 * kMil, 30 * kMil);
    design.GetPlaneParameters(annular, voids, surround);
    EXPECT_EQ(annular, 10 * kMil);
    EXPECT_EQ(voids, 20 * kMil);
    EXPECT_EQ(surround, 30 * kMil);
    design.MakeNoSignalPlane();
}

TEST_F(PartTextTest, DeselectingAPartThatIsNotSelectedOnlyClearsItsMark) {
    SelectionBoard board;
    Part* selected = board.Place("Name U1");
    Part* other = board.Place("Name U2");
    Design& design = board.design;
    design.SelectPart(selected);
    // U2 is marked without being listed, so deselecting it only clears the mark and leaves U1's
    // listing alone.
    other->MarkSelected(true);
    design.DeselectPart(other);
    EXPECT_FALSE(other->IsSelected());
    EXPECT_EQ(board.Selected(), std::list<const Part*>{selected});
    EXPECT_TRUE(selected->IsSelected());
    // A null part is ignored: U1 stays the one selected part.
    design.DeselectPart(nullptr);
    EXPECT_TRUE(design.OnePartSelected());
    EXPECT_TRUE(design.InSelectedList(selected));
    EXPECT_FALSE(design.InSelectedList(other));
    // Deselecting the selected one empties the selection.
    design.DeselectPart(selected);
    EXPECT_FALSE(selected->IsSelected());
    EXPECT_TRUE(design.NoSelectedParts());
}

// Reads a path record into the design and adds it, as the design file does.
PegWeb* AddPath(Design& design, const char* text) {
    // The token is advanced once before Read, as the design file reader does, and the web goes
    // into the design only through AddPegWeb.
    CStringToken token(text);
    ++token;
    PegWeb* web = PegWeb::Read(token, design, 0);
    design.AddPegWeb(web);
    return web;
}

// The peg of a web at a point (mils); null for none.
LayerPeg* PegAt(PegWeb& web, int x, int y) {
    // Every peg of the web is gathered and the first at exactly that point is returned.
    recordtest::OpCollect collect;
    web.ForAllPegs(collect);
    for (LayerPeg* peg : collect.pegs) {
        if (peg->Pos() == Mils(x, y)) {
            return peg;
        }
    }
    return nullptr;
}

TEST_F(PartTextTest, AreaSelectionTakesTheFreePegsOfNetCopper) {
    designtest::OwningBoard board;
    Design& design = board.design;
    Part* part = board.Add("Name U1 Loc { 1000 1000 Front 0 }");
    Signal* net = new Signal("GND");
    design.AddSignal(net);
    part->Pins().front()->SetNewSignal(net);
    // Net copper on the current layer and on copper layer 2; free copper on no net.
    PegWeb* front = AddPath(design, "Path L 1 { P U1-1 1000 1000 1000 1500 1500 1500 }");
    PegWeb* inner = AddPath(design, "Path L 2 { P U1-1 1000 1000 1000 1400 }");
    PegWeb* loose = AddPath(design, "Path L 1 { 1200 1200 1300 1300 }");
    ASSERT_NE(PegAt(*front, 1000, 1500)->GetSignalWeb(), nullptr);
    ASSERT_EQ(PegAt(*loose, 1200, 1200)->GetSignalWeb(), nullptr);
    // The area spans 900 to 1450 mils across and 900 to 1600 up: it holds 1000,1500, 1000,1400,
    // the pin at 1000,1000 and the loose 1200,1200, but not 1500,1500.
    BigRect area;
    area.left = 900 * kMil;
    area.bottom = 900 * kMil;
    area.right = 1450 * kMil;
    area.top = 1600 * kMil;
    TestView view;

    // With false, only net pegs on the current layer are taken; pin pads, pegs on no net and pegs
    // outside the area are passed over.
    design.SelectUnsupportedPegs(false, area, view);
    EXPECT_TRUE(design.InSelectedList(PegAt(*front, 1000, 1500)));
    EXPECT_TRUE(PegAt(*front, 1000, 1500)->IsSelected());
    EXPECT_FALSE(design.InSelectedList(PegAt(*front, 1500, 1500))) << "outside the area";
    EXPECT_FALSE(design.InSelectedList(PegAt(*front, 1000, 1000))) << "a pin pad";
    EXPECT_FALSE(design.InSelectedList(PegAt(*inner, 1000, 1400))) << "another layer";
    EXPECT_FALSE(design.InSelectedList(PegAt(*loose, 1200, 1200))) << "on no net";

    // With true, net pegs on other copper layers join those already selected.
    design.SelectUnsupportedPegs(true, area, view);
    EXPECT_TRUE(design.InSelectedList(PegAt(*inner, 1000, 1400)));
    EXPECT_TRUE(design.InSelectedList(PegAt(*front, 1000, 1500)));

    // Both the list and each peg's mark are cleared.
    design.DeselectAllLayerPegs();
    EXPECT_TRUE(design.SelectedListEmpty());
    EXPECT_FALSE(PegAt(*inner, 1000, 1400)->IsSelected());
    EXPECT_FALSE(PegAt(*front, 1000, 1500)->IsSelected());
}

TEST_F(PartTextTest, DeselectingEverythingClearsTheMarksAndTheLists) {
    designtest::OwningBoard board;
    Design& design = board.design;
    Part* first = board.Add("Name U1 Loc { 1000 1000 Front 0 }");
    Part* second = board.Add("Name U2 Loc { 2000 1000 Front 0 }");
    PegWeb* path = AddPath(design, "Path L 1 { 0 0 100 0 }");
    PegWeb* other = AddPath(design, "Path L 1 { 0 100 100 100 }");
    TestView view;
    design.SelectPart(first);
    design.SelectPart(second);
    design.SelectPegWeb(path, view);
    design.SelectPegWeb(other, view);
    EXPECT_EQ(design.NumberOfSelectedWebs(), 2);

    design.DeselectPegWeb(other, view);
    // Deselecting a null web changes nothing, so one web stays selected.
    design.DeselectPegWeb(nullptr, view);
    EXPECT_EQ(design.NumberOfSelectedWebs(), 1);
    EXPECT_FALSE(other->AnyTrace()->Selected());
    // Deselecting all webs clears their traces' marks, not only the count.
    design.DeselectAllPegWebs(view);
    EXPECT_EQ(design.NumberOfSelectedWebs(), 0);
    EXPECT_FALSE(path->AnyTrace()->Selected());
    design.DeselectAllParts(view);
    EXPECT_TRUE(design.NoSelectedParts());
    EXPECT_FALSE(first->IsSelected());
    EXPECT_FALSE(second->IsSelected());
}

TEST_F(PartTextTest, ASelectedPathTakenOutLeavesTheSelectionAndSurvives) {
    SelectionBoard board;
    Design& design = board.design;
    CStringToken token("Path L 1 { 0 0 100 0 100 100 }");
    ++token;
    PegWeb* web = PegWeb::Read(token, design, 0);
    ASSERT_NE(web, nullptr);
    design.AddPegWeb(web);
    DoOp::FlushAll();
    const std::string text = recordtest::WebText(*web);
    TestView view;
    design.SelectPegWeb(web, view);
    EXPECT_TRUE(design.InSelectedList(web));
    EXPECT_FALSE(design.SelectedListEmpty());
    // Taking the web out drops it from the selection and the path list, but it is not destroyed:
    // the text taken before still matches.
    design.RemovePegWeb(web);
    EXPECT_FALSE(design.InSelectedList(web));
    EXPECT_TRUE(design.NoSelectedPaths());
    EXPECT_TRUE(design.AllPaths().empty());
    // The path is whole, off its layer, and goes back in as it was.
    EXPECT_FALSE(web->Installed());
    EXPECT_EQ(recordtest::WebText(*web), text);
    // Added again, it goes back into the path list unselected.
    design.AddPegWeb(web);
    EXPECT_EQ(design.AllPaths(), std::list<PegWeb*>{web});
    EXPECT_FALSE(design.InSelectedList(web));
}

TEST_F(PartTextTest, SelectingAnItemTwiceListsItOnce) {
    SelectionBoard board;
    Design& design = board.design;
    Part* part = board.Place("Name U1");
    PegWeb* web = AddPath(design, "Path L 1 { 0 0 100 0 }");
    TestView view;
    // Selecting the same part and web on each of two passes must still list each once.
    for (int pass = 0; pass < 2; ++pass) {
        design.SelectPart(part);
        design.SelectPegWeb(web, view);
    }
    // Listed twice, a move of the selection would carry each item twice as far.
    EXPECT_EQ(board.Selected(), std::list<const Part*>{part});
    EXPECT_EQ(design.SelectedWebs(), std::list<PegWeb*>{web});
    // Select All after a partial selection also lists every item once.
    board.Place("Name U2");
    design.SelectAll();
    EXPECT_EQ(design.SelectedParts().size(), 2u);
    EXPECT_EQ(design.SelectedWebs().size(), 1u);
}

} // namespace
