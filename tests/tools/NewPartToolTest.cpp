// The new-part tool driven by injected drags in a headless design window: nothing without a
// chosen type, one undoable placing that selects only the new part, a type copied in from another
// design, a cancelled drag that leaves nothing, and placing at every click from the library window.
#include "tools/NewPartTool.h"

#include "geometry/PegWeb.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/Signal.h"
#include "view/LibraryWindow.h"
#include "view/PartListTable.h"

#include "support/DesignTexts.h"
#include "support/ToolWindow.h"

#include "platform/draw/DorevoContext.h"
#include "platform/draw/OverlayLayer.h"
#include "platform/framework/LEditField.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using windowtest::kMil;
using windowtest::Mils;

// Palette pane IDs the tests pick tools by; the new-part ID also names the slot that ReplaceTool
// swaps the watched tool into.
constexpr PaneIDT kSelectButton = 3001;
constexpr PaneIDT kNewPartButton = 3021;
// Passed to UndoText to get the Undo menu item's expected text once a part has been placed.
constexpr int kNewPartUndoIndex = 22;

// Two copper layers, the resistor type and one part R1 of it, so the library window lists one row,
// and R0805 is the type that ChooseWithFirstType selects.
const std::string kBoard = designtext::Setup(2) + designtext::kResistorType +
                           "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                           "End\n";

// The box of what each step of a drag draws in the view's overlay, and the tool's offset then.
class WatchedNewPartTool : public NewPartTool {
public:
    using NewPartTool::NewPartTool;
    // Lets the base tool draw, then measures what it drew: a box round every non-zero overlay
    // pixel, stored with the tool's offset at that moment.
    void Update(CTavrinView& view) override {
        NewPartTool::Update(view);
        // A step with no drag pads draws no ghost, so there is nothing to measure.
        if (DragPads().empty()) {
            return;
        }
        // Flushing first puts the drawing into the overlay image before the image is read back.
        if (DorevoContext* context = view.GetDorevoContext()) {
            context->Flush();
        }
        if (view.Overlay() == nullptr) {
            return;
        }
        const PixelImage& image = view.Overlay()->Image();
        const std::vector<uint32_t> pixels = image.Snapshot();
        const auto width = static_cast<std::size_t>(image.Width());
        // Starts inside out so the first lit pixel sets every side; right and bottom are one past
        // the pixel, so a lone pixel at (5, 3) gives {5, 3, 6, 4}.
        Rect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            if (pixels[i] != 0) {
                // The snapshot is row after row: with a width of 100, index 205 is x 5, y 2.
                const auto x = static_cast<int32_t>(i % width);
                const auto y = static_cast<int32_t>(i / width);
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
            }
        }
        // Only a box that met a lit pixel is kept; an empty overlay leaves left at INT32_MAX, past
        // right.
        if (box.left < box.right) {
            steps.push_back({box, Offset()});
        }
    }
    // One measured step: the overlay box in port pixels and the offset the drag had reached.
    struct Step {
        Rect drawn;
        Peg offset;
    };
    // In the order of Update calls, so the last entry is the drag's final position.
    std::vector<Step> steps;
};

class NewPartToolTest : public tooltest::ToolWindowTest {
protected:
    // Each test starts from kBoard open in a fresh window.
    void SetUp() override {
        ToolWindowTest::SetUp();
        OpenBoard(kBoard, Area(0, 0, 3000, 2000));
    }
    void TearDown() override {
        // The library window is reached only through a static accessor, so it is deleted here,
        // before the base teardown, and is not left for the next test.
        delete LibraryWindow::Existing();
        ToolWindowTest::TearDown();
    }
    // The tool chosen: the library window shows this design's library; its first type selected.
    LibraryWindow& ChooseWithFirstType() {
        // Choosing the tool shows the library window; the expectations below fail the test, not
        // the helper, if it does not.
        Choose(kNewPartButton);
        LibraryWindow* library = LibraryWindow::Existing();
        EXPECT_NE(library, nullptr);
        EXPECT_TRUE(library->IsVisible());
        // Cell {1, 1} is the list's first row; selecting it makes that type the one a drag places.
        library->List()->SelectCell({1, 1});
        return *library;
    }
    // The name field holds the name the next placed part will get; a placement advances it.
    std::string Proposal() { return LibraryWindow::Existing()->NameField()->GetDescriptor(); }
    // Counts of live parts, pins, pegs and webs, plus the design's part list size, compared as a
    // whole to show that a step made or left nothing behind.
    struct Live {
        int32_t parts, pins, pegs, webs;
        std::size_t placed;
        bool operator==(const Live&) const = default;
    };
    Live Counts() const {
        return {Part::Count(), Pin::Count(), LayerPeg::Count(), PegWeb::Count(),
                design->AllParts().size()};
    }
    // Null entries in the selection are skipped, so only real parts give names.
    std::vector<std::string> SelectedNames() const {
        std::vector<std::string> names;
        for (const PartPtr& part : design->SelectedParts()) {
            if (part.Ptr() != nullptr) {
                names.push_back(std::string(part->Name()));
            }
        }
        return names;
    }
};

TEST_F(NewPartToolTest, WithoutAChosenTypeAClickChangesNothing) {
    const std::string before = Written();
    const Live live = Counts();
    // No library window: a click never makes one.
    palette->HandleSelect(kNewPartButton);
    // Selecting the tool made the window; deleting it leaves the tool active with no window to
    // take a type from.
    delete LibraryWindow::Existing();
    Drag(Mils(1500, 1500), Mils(1500, 1600));
    // The drag did not bring a window back.
    EXPECT_FALSE(LibraryWindow::IsActive());
    // A window with no type selected.
    Choose(kSelectButton);
    Choose(kNewPartButton);
    ASSERT_TRUE(LibraryWindow::IsActive());
    Drag(Mils(1500, 1500), Mils(1500, 1600));
    // Written is the design as text; together with the counts and the empty undo log it shows the
    // drag did nothing.
    EXPECT_EQ(Written(), before);
    EXPECT_EQ(Counts(), live);
    EXPECT_FALSE(DoOp::HasStuff());
}

TEST_F(NewPartToolTest, APlacedPartIsTheOnlySelectedOneAndUndoTakesItAndSelectsNothing) {
    // R1 is selected first, so the test sees the placement replace the selection rather than add
    // to it.
    design->SelectPart(&PartNamed("R1"));
    ChooseWithFirstType();
    const std::string before = Written();
    // The part lands where the drag ends, (1500, 1700), not where it began.
    Drag(Mils(1500, 1500), Mils(1500, 1700));
    Part* made = design->GetNamedPart("U1");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Origin(), Mils(1500, 1700));
    EXPECT_EQ(made->PartTemplate(), design->GetLibraryPart("R0805"));
    // The name U1 was used, so the proposal moves on to U2.
    EXPECT_EQ(Proposal(), "U2");
    EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"U1"}));
    EXPECT_EQ(UndoItemText(), UndoText(kNewPartUndoIndex));
    ChooseUndo();
    EXPECT_EQ(design->GetNamedPart("U1"), nullptr);
    EXPECT_TRUE(SelectedNames().empty()) << "the earlier selection is not brought back";
    EXPECT_EQ(Written(), before);
}

TEST_F(NewPartToolTest, TheGhostsAreDrawnWhereTheDragHasTakenThePart) {
    // The watching tool goes into the new-part slot before the tool is chosen, so the library
    // window and the drags work with it.
    auto tool = std::make_unique<WatchedNewPartTool>(*palette);
    WatchedNewPartTool* watched = tool.get();
    palette->ReplaceTool(kNewPartButton, std::move(tool));
    ChooseWithFirstType();
    const Peg from = Mils(1000, 1500);
    const Peg to = Mils(2200, 800);
    Drag(from, to);
    ASSERT_FALSE(watched->steps.empty());
    // The type's pads and outline lie evenly round its origin: each step's box has its middle
    // where the offset has taken the click; the last one is where the part is placed.
    for (const WatchedNewPartTool::Step& step : watched->steps) {
        // The click point moved by the step's offset, in port pixels; a tolerance of 2 pixels
        // allows for rounding between mils and pixels.
        const Point middle = PortPixel(Peg(from.X() + step.offset.X(), from.Y() + step.offset.Y()));
        const Rect& box = step.drawn;
        EXPECT_NEAR((box.left + box.right) / 2, middle.h, 2);
        EXPECT_NEAR((box.top + box.bottom) / 2, middle.v, 2);
        // More than 4 pixels wide, so the box is the drawn part and not a stray dot.
        EXPECT_GT(box.right - box.left, 4);
    }
    const WatchedNewPartTool::Step& last = watched->steps.back();
    const Point end = PortPixel(to);
    EXPECT_NEAR((last.drawn.left + last.drawn.right) / 2, end.h, 2);
    EXPECT_NEAR((last.drawn.top + last.drawn.bottom) / 2, end.v, 2);
    // The drag from (1000, 1500) to (2200, 800) places the part at its end point.
    EXPECT_EQ(design->GetNamedPart("U1")->Origin(), to);
}

TEST_F(NewPartToolTest, APlacedTypeWithALegBetweenPinsOfOneNameJoinsThemOnANetOfItsOwn) {
    // Two pins named 1 joined by a front copper leg through a bend.
    Reopen(designtext::Setup(2) + "Type J {\n"
                                  "Pad A { Circle 32 }\n"
                                  "Pin 1 { A 0 A 0 0 32 P }\n"
                                  "Pin 1 { A 0 A 100 0 32 P }\n"
                                  "Path Front { 0 0 W 10 50 50 100 0 }\n"
                                  "}\n"
                                  "End\n",
           Area(0, 0, 3000, 2000));
    ChooseWithFirstType();
    const std::string before = Written();
    // Start and end are the same point, so this is a click that places the part where it is made.
    Drag(Mils(1500, 1500), Mils(1500, 1500));
    const std::string placed = Written();
    Part* made = design->GetNamedPart("U1");
    ASSERT_NE(made, nullptr);
    // The placed part keeps no webs of its own; its leg is now board copper.
    EXPECT_EQ(made->WebCount(), 0) << "the leg became the board's copper";
    Pin* first = made->Pins().front();
    Pin* second = made->Pins().back();
    ASSERT_TRUE(first->HasSignal());
    EXPECT_EQ(second->GetSignal(), first->GetSignal());
    // Both pins share the one signal the placement made; the board had none before.
    ASSERT_EQ(design->Signals().size(), 1U);
    // The same web on layer 0 holds both pins' pads, so the leg joins them.
    PegWeb* copper = first->PegOnLayerNumber(0)->GetLayerWeb();
    ASSERT_NE(copper, nullptr);
    EXPECT_EQ(second->PegOnLayerNumber(0)->GetLayerWeb(), copper);
    // The net and the copper are the placement's: undo takes them away with the part.
    ChooseUndo();
    // Undo must bring back the text from before the placement, net and copper included, and redo
    // the text from after it.
    EXPECT_EQ(Written(), before);
    ChooseRedo();
    EXPECT_EQ(Written(), placed);
}

TEST_F(NewPartToolTest, ACancelledDragLeavesNothingAndTheProposalAsItWas) {
    ChooseWithFirstType();
    // A name typed into the field is the proposal the next placement would use.
    LibraryWindow::Existing()->NameField()->SetDescriptor("C9");
    const std::string before = Written();
    const Live live = Counts();
    // The drag is cancelled before release: no part, no undo record, and no change of instance
    // counts.
    CancelledDrag(Mils(1500, 1500), Mils(1500, 1700));
    EXPECT_EQ(Written(), before);
    EXPECT_EQ(Counts(), live);
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_EQ(design->GetNamedPart("C9"), nullptr);
    // The cancelled drag did not use the name, so the proposal is not advanced.
    EXPECT_EQ(Proposal(), "C9");
    // The name is free for the next part.
    Drag(Mils(1500, 1500), Mils(1500, 1700));
    EXPECT_NE(design->GetNamedPart("C9"), nullptr);
    // After C9 is used, the number at the end of the name goes up by one.
    EXPECT_EQ(Proposal(), "C10");
}

TEST_F(NewPartToolTest, ATypeOfAnotherDesignIsCopiedInAndADifferentOneOfItsNameRenamed) {
    // A second design whose own type is also named R0805, with one pin instead of the resistor's
    // pins.
    Design other;
    {
        CStringToken token("Type R0805 { Pad A { Circle 30 } Pin 1 { A 0 0 0 0 0 U } }");
        ++token;
        other.AddPartType(Part::NewPartTemplate(token, other));
    }
    Part* own = design->GetLibraryPart("R0805");
    LibraryWindow& library = ChooseWithFirstType();
    // The list now shows only the other design's type, so the placement has to use a type from
    // outside this design.
    library.List()->RemoveAllRows(false);
    library.List()->AddToList(*other.GetLibraryPart("R0805"));
    library.List()->SelectCell({1, 1});
    Drag(Mils(1500, 1500), Mils(1500, 1700));
    Part* made = design->GetNamedPart("U1");
    ASSERT_NE(made, nullptr);
    Part* copied = made->PartTemplate();
    ASSERT_NE(copied, nullptr);
    // The part's type is a copy in this design's library, not the other design's object.
    EXPECT_NE(copied, other.GetLibraryPart("R0805"));
    EXPECT_TRUE(design->InLibraryList(copied));
    EXPECT_EQ(copied->Pins().size(), 1U) << "the other design's one-pin type";
    // The copy takes the name R0805, so a lookup by that name finds the copy.
    EXPECT_EQ(design->GetLibraryPart("R0805"), copied);
    // The type that was here keeps serving R1 under a name of its own.
    EXPECT_EQ(PartNamed("R1").PartTemplate(), own);
    // The type already here is renamed and still serves R1.
    EXPECT_NE(own->Name(), "R0805");
    // Undo removes the placement, and the list is cleared so it no longer shows a type of `other`,
    // which is destroyed at the end of this test.
    ChooseUndo();
    library.List()->RemoveAllRows(false);
}

TEST_F(NewPartToolTest, ChoosingTheToolOrDoubleClickingItsButtonShowsThisLibrary) {
    LibraryWindow& library = ChooseWithFirstType();
    // The list belongs to this design's view and shows its one type.
    EXPECT_EQ(library.List()->MyView(), view);
    EXPECT_EQ(library.List()->CountRows(), 1U);
    // Closing only hides the window; the same object is shown again below.
    library.AttemptClose();
    ASSERT_FALSE(library.IsVisible());
    // The palette's "dclk" message, as sent by a double click on the tool's button, shows the
    // window again with the same one row.
    palette->ListenToMessage(FourCC("dclk"), nullptr);
    EXPECT_TRUE(library.IsVisible());
    EXPECT_EQ(library.List()->CountRows(), 1U);
}

TEST_F(NewPartToolTest, WithContOnAClickOfAnyToolPlacesAPartThatJoinsTheLastAction) {
    LibraryWindow& library = ChooseWithFirstType();
    Drag(Mils(1500, 1500), Mils(1500, 1500));
    ASSERT_NE(design->GetNamedPart("U1"), nullptr);
    // Another tool is chosen before the continuous box is turned on, to show that the placement
    // then happens whatever tool is active.
    Choose(kSelectButton);
    library.FindPaneByID(LibraryWindow::kContinuousID)->SetValue(1);
    ASSERT_TRUE(LibraryWindow::PlacesOnEveryClick());
    // With the box on, a plain click of the select tool places U2 at the click point.
    Click(Mils(2500, 1500));
    Part* second = design->GetNamedPart("U2");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Origin(), Mils(2500, 1500));
    // One undo removes both parts: the second placement joined the first one's action.
    ChooseUndo();
    EXPECT_EQ(design->GetNamedPart("U1"), nullptr);
    EXPECT_EQ(design->GetNamedPart("U2"), nullptr);
    // A hidden window places nothing.
    library.AttemptClose();
    // With the window hidden, placing on every click is off.
    EXPECT_FALSE(LibraryWindow::PlacesOnEveryClick());
}

} // namespace
