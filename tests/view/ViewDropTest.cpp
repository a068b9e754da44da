// Parts dropped on the board view: a deferred part placed at the snapped drop point as one Undo
// step, a library type made into a new part with a fresh name, and the drags that change nothing.
#include "support/DesignTexts.h"
#include "support/DesignWindow.h"

#include "design/Design.h"
#include "geometry/Token.h"
#include "parts/Part.h"
#include "view/PartDrag.h"

#include "platform/framework/LDragAndDrop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using windowtest::DesignWindowTest;
using windowtest::Mils;

// R1 sits at (1000,1000) mils and R2 at (2000,1000); each has its two pads 40 mils either side of
// its origin.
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

class ViewDropTest : public DesignWindowTest {
protected:
    // Both grid steps are set to 50 mils, so a drop snaps to the nearest multiple of 50; for
    // example (1516,1488) lands on (1500,1500).
    void SetUp() override {
        DesignWindowTest::SetUp();
        Open(kResistors, Area(0, 0, 3000, 2000));
        view->SetGridSizeX(Mils(50, 0).X());
        view->SetGridSizeY(Mils(0, 50).Y());
    }

    // Drags the part from a point away from the view and drops it at a board point.
    bool DropPart(Part& part, const Peg& at) {
        // The drag starts at view point (2,2), away from the drop target. The move and the release
        // are scripted on the backend before DoDrag runs the drag loop. PartDrag registers the
        // part with the task for as long as `carried` lives.
        EventRecord down;
        down.what = mouseDown;
        down.where = {2, 2};
        LDragTask task(down);
        PartDrag carried(task, part);
        backend.MouseMove(Global(at));
        backend.MouseUp(Global(at));
        // DoDrag's result is false only when the view refuses the drag, as it does for a drag
        // without the part flavour.
        return task.DoDrag();
    }
    // Puts a bare 32-bit value under a flavour with no PartDrag registered. This shows how the
    // view treats data that names no part, or a drag of a foreign flavour.
    bool DropData(uint32_t data, const Peg& at, FlavorType flavour = PartDrag::kFlavour) {
        EventRecord down;
        down.what = mouseDown;
        down.where = {2, 2};
        LDragTask task(down);
        task.AddFlavor(PartDrag::kItem, flavour, &data, sizeof data, flavorSenderOnly);
        backend.MouseMove(Global(at));
        backend.MouseUp(Global(at));
        return task.DoDrag();
    }
    Part& PartNamed(const char* name) {
        Part* part = design->GetNamedPart(name);
        EXPECT_NE(part, nullptr) << name;
        return *part;
    }
    // SelectedParts holds PartPtr handles, so membership is tested by comparing their raw pointers
    // with the part's address.
    bool Selected(const Part& part) {
        const auto& selected = design->SelectedParts();
        return std::any_of(selected.begin(), selected.end(),
                           [&part](const PartPtr& held) { return held.Raw() == &part; });
    }
    // The first library entry; in kResistors that is the R0805 type.
    Part& Type() { return *design->LibraryParts().front().Ptr(); }
};

// Command 1082, confirmed with OK, moves the selected R2 to the deferred list and puts its origin
// at (0,0). The snapshot is taken once R2 is deferred. R1 is selected afterwards, so the drop must
// replace the selection with R2.
TEST_F(ViewDropTest, ADeferredPartLandsOnTheSnappedPointAsOneUndoStep) {
    Part& r2 = PartNamed("R2");
    design->SelectPart(&r2);
    session.Alerts().QueueAnswer(platform::kAlertOk);
    view->ObeyCommand(1082, nullptr); // defer
    DoOp::FlushAll();
    ASSERT_TRUE(design->InDeferredList(&r2));
    ASSERT_EQ(r2.Origin(), Peg(0, 0));
    const std::string before = Written();
    design->SelectPart(&PartNamed("R1"));

    // (1516,1488) mils snaps to (1500,1500) on the 50-mil grid.
    EXPECT_TRUE(DropPart(r2, Mils(1516, 1488)));
    EXPECT_EQ(r2.Origin(), Mils(1500, 1500));
    EXPECT_FALSE(design->InDeferredList(&r2));
    EXPECT_TRUE(design->InPartList(&r2));
    EXPECT_TRUE(Selected(r2));
    EXPECT_FALSE(Selected(PartNamed("R1")));
    // The drop is a single undoable edit; undoing it returns R2 to the deferred list.
    EXPECT_EQ(UndoItemText(), "Undo Edit");

    ChooseUndo();
    EXPECT_TRUE(design->InDeferredList(&r2));
    EXPECT_FALSE(Selected(r2));
    // The selection is cleared before the written text is compared with the snapshot.
    design->DeselectAllParts(*view);
    EXPECT_EQ(Written(), before);
}

TEST_F(ViewDropTest, ADeferredPartWhoseLegJoinsItsPinsIsUndoneWithItsNetAndCopper) {
    // A deferred part keeps its own front leg between its two pins named 1 until it is placed.
    DoOp::FlushAll();
    // The view is pointed at the new design before the move releases the old one, so the view
    // never holds a destroyed design.
    auto fresh = std::make_unique<Design>();
    view->SetDesign(*fresh);
    design = std::move(fresh);
    // Both pins are named 1, so placing U1 forms one net. The front path between them is written
    // as a trace on layer 1 starting at pin U1-1.
    Open(designtext::Setup(2) + "Type J {\n"
                                "Pad A { Circle 32 }\n"
                                "Pin 1 { A 0 A 0 0 32 P }\n"
                                "Pin 1 { A 0 A 100 0 32 P }\n"
                                "Path Front { 0 0 W 10 50 50 100 0 }\n"
                                "}\n"
                                "Part J { Name U1 }\n"
                                "End\n",
         Area(0, 0, 3000, 2000));
    Part& u1 = PartNamed("U1");
    ASSERT_TRUE(design->InDeferredList(&u1));
    const std::string before = Written();

    EXPECT_TRUE(DropPart(u1, Mils(1500, 1500)));
    ASSERT_TRUE(design->InPartList(&u1));
    EXPECT_EQ(design->Signals().size(), 1U);
    const std::string placed = Written();
    EXPECT_NE(placed.find("Path L 1 { P U1-1"), std::string::npos) << placed;

    // Undo must take back the net and the copper along with the placement, and Redo must rebuild
    // exactly the placed text.
    ChooseUndo();
    EXPECT_TRUE(design->InDeferredList(&u1));
    design->DeselectAllParts(*view);
    EXPECT_EQ(Written(), before);
    ChooseRedo();
    EXPECT_EQ(Written(), placed);
}

TEST_F(ViewDropTest, ALibraryTypeBecomesANewPartNamedFromU1) {
    // Dropping a library type creates a new part, named U1 because no U part exists yet, at the
    // drop point; (500,500) is already on the grid. Creating it from a type leaves nothing to
    // undo.
    EXPECT_TRUE(DropPart(Type(), Mils(500, 500)));
    Part* u1 = design->GetNamedPart("U1");
    ASSERT_NE(u1, nullptr);
    EXPECT_EQ(u1->Origin(), Mils(500, 500));
    EXPECT_TRUE(Selected(*u1));
    EXPECT_EQ(UndoItemText(), "Can't Undo");

    // A second drop takes the next free name, U2, and moves the selection from U1 to the new part.
    EXPECT_TRUE(DropPart(Type(), Mils(700, 500)));
    Part* u2 = design->GetNamedPart("U2");
    ASSERT_NE(u2, nullptr);
    EXPECT_TRUE(Selected(*u2));
    EXPECT_FALSE(Selected(*u1));
}

TEST_F(ViewDropTest, InAPartEditorViewTheDroppedPartIsUngrouped) {
    // In a part-edit view the dropped two-pin R0805 adds two parts instead of one named U1.
    view->MakePartEditView();
    const std::size_t parts = design->AllParts().size();
    EXPECT_TRUE(DropPart(Type(), Mils(500, 500)));
    // The two-pin part is broken into its one-pin parts, which join the part being edited.
    EXPECT_EQ(design->GetNamedPart("U1"), nullptr);
    EXPECT_EQ(design->AllParts().size(), parts + 2);
}

TEST_F(ViewDropTest, DragsThatNameNoPartChangeNothing) {
    const std::string before = Written();
    // Data that names no entry of this process's drags.
    EXPECT_TRUE(DropData(0xC0FFEE, Mils(500, 500)));
    // A drag without the part flavour is refused.
    EXPECT_FALSE(DropData(1, Mils(500, 500), 0x54455854));
    // Neither the unknown item nor the refused flavour writes anything or selects a part.
    EXPECT_EQ(Written(), before);
    EXPECT_TRUE(design->SelectedParts().empty());
}

TEST_F(ViewDropTest, APartDestroyedDuringTheDragChangesNothing) {
    // A second type, used by no part: pruned from the library while it is dragged.
    CStringToken token("Type C0603 { Pad A { Rectangle 30 30 } Pin 1 { A 0 0 -30 0 0 U } } End\n");
    design->Read(token, *view);
    DoOp::FlushAll();
    Part* unused = design->GetLibraryPart("C0603");
    ASSERT_NE(unused, nullptr);
    const Peg at = Mils(500, 500);
    EventRecord down;
    down.what = mouseDown;
    down.where = {2, 2};
    LDragTask task(down);
    // The drag is registered with the C0603 type before PruneLibrary removes that unused type. The
    // drop still completes, but it must not place anything.
    PartDrag carried(task, *unused);
    design->PruneLibrary(*view);
    ASSERT_EQ(design->GetLibraryPart("C0603"), nullptr);
    const std::string before = Written();
    backend.MouseMove(Global(at));
    backend.MouseUp(Global(at));
    EXPECT_TRUE(task.DoDrag());
    EXPECT_EQ(Written(), before);
}

TEST_F(ViewDropTest, AnotherDesignsTypeIsCopiedInButNotItsParts) {
    Design other;
    CStringToken token(("Setup {\nLayers 2\n}\n"
                        "Type C0603 { Pad A { Rectangle 30 30 } Pin 1 { A 0 0 -30 0 0 U } }\n"
                        "Part C0603 { Name C1 }\n"
                        "End\n"));
    // The second design is read through the same view, so the view is pointed back at the
    // fixture's design before dropping.
    other.Read(token, *view);
    view->SetDesign(*design);
    DoOp::FlushAll();
    Part* otherType = other.GetLibraryPart("C0603");
    ASSERT_NE(otherType, nullptr);
    ASSERT_FALSE(other.DeferredParts().empty());
    Part* deferredThere = other.DeferredParts().front().Ptr();

    const std::string before = Written();
    // A part waiting in another design's deferred list is not placed here.
    EXPECT_TRUE(DropPart(*deferredThere, Mils(500, 500)));
    EXPECT_EQ(Written(), before);

    // Dropping another design's type copies it into this library as a separate Part and creates U1
    // from the copy.
    EXPECT_TRUE(DropPart(*otherType, Mils(500, 500)));
    Part* ours = design->GetLibraryPart("C0603");
    ASSERT_NE(ours, nullptr);
    EXPECT_NE(ours, otherType);
    EXPECT_TRUE(design->InLibraryList(ours));
    Part* u1 = design->GetNamedPart("U1");
    ASSERT_NE(u1, nullptr);
    // A second drop reuses the type copied in.
    EXPECT_TRUE(DropPart(*otherType, Mils(700, 500)));
    // Two library types, R0805 and the one copied C0603: the second drop finds the copy by name
    // instead of adding another.
    EXPECT_EQ(design->LibraryParts().size(), 2U);
    EXPECT_NE(design->GetNamedPart("U2"), nullptr);
}

TEST_F(ViewDropTest, ADragForgetsItsPartWhenItEnds) {
    EventRecord down;
    down.what = mouseDown;
    LDragTask task(down);
    {
        // PartDrag::Read finds the part by drag reference and item only while the PartDrag is
        // alive. Once `carried` goes out of scope the lookup yields nullptr, so a late drop cannot
        // reach the part.
        PartDrag carried(task, PartNamed("R1"));
        EXPECT_EQ(PartDrag::Read(task.GetDragReference(), PartDrag::kItem), &PartNamed("R1"));
    }
    EXPECT_EQ(PartDrag::Read(task.GetDragReference(), PartDrag::kItem), nullptr);
}

} // namespace
