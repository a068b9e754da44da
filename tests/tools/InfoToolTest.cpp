// The info tool driven by injected clicks in a headless design window: what each panel of the
// info window shows for the peg, trace, pad and part under a click, the window's tabs and its
// life with the tool, and that a click changes nothing: no action, the last Undo kept, the
// shift-click's contour left on the screen.
#include "tools/InfoTool.h"

#include "geometry/LayerReference.h"
#include "geometry/Trace.h"
#include "view/ColorControl.h"
#include "view/InfoWindow.h"

#include "support/ToolWindow.h"

#include "platform/draw/OverlayLayer.h"
#include "platform/framework/Controls.h"
#include "platform/framework/LView.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using tooltest::ToolWindowTest;
using windowtest::kMil;
using windowtest::Mils;

// Panel numbers as Field, Panel and ClickPanel take them. 1 and 2 hold a click's position in mils
// and in millimetres, 3 the trace, 4 the pad and 5 the part under the click.
constexpr int kMilPanel = 1;
constexpr int kMMPanel = 2;
constexpr int kTracePanel = 3;
constexpr int kPadPanel = 4;
constexpr int kPartPanel = 5;

// PADS holds one pin of each pad shape, 200 mils apart along X from its origin: 1 a 60-mil square
// surface pad; 2 a 1.5 mm x 60 mil rectangle of spacing 0.1 mil, surface but marked plated; 3 a
// 50-mil circle round a plated 30-mil hole; 4 an oval with equal sides round an unplated hole;
// 5 an 80 x 40 oval; 6 a 60 x 40 hexagon.
// U1 (value 10k) at (600, 800), U2 on the back at (600, 2000), U4 turned 90 degrees, and the group
// G1, a part of no type, holding U3 at (600, 2600). A free trace 10 mils wide, spacing 12, from
// (100, 100) to (500, 100).
std::string InfoBoard() {
    return "Setup {\nLayers 2 TraceWidth 10 Spacing 10 SolderMaskRing 10\n}\n"
           "Type PADS {\n"
           "NameData { 0 0 0 0 }\n"
           "ValueData { 0 0 0 0 }\n"
           "Pad A { Rectangle 60 60 }\n"
           "Pad B { Rectangle 1.5m 60 Spacing 0.1 }\n"
           "Pad C { Circle 50 }\n"
           "Pad D { Oval 70 70 }\n"
           "Pad E { Oval 80 40 }\n"
           "Pad F { Hexagon 60 40 }\n"
           "Pin 1 { A 0 0 0 0 0 U }\n"
           "Pin 2 { B 0 0 200 0 0 P }\n"
           "Pin 3 { C C C 400 0 30 P }\n"
           "Pin 4 { D D D 600 0 30 U }\n"
           "Pin 5 { E 0 0 800 0 0 U }\n"
           "Pin 6 { F 0 0 1000 0 0 U }\n"
           "}\n"
           "Part PADS { Name U1 Value 10k Loc { 600 800 } }\n"
           "Part PADS { Name U2 Loc { 600 2000 Back } }\n"
           "Part PADS { Name U4 Loc { 2600 1400 90 } }\n"
           "Part void { Name G1 Loc { 0 0 } SubPart PADS { Name U3 Loc { 600 2600 } } }\n"
           "Path L 1 { W 10 S 12 100 100 500 100 }\n"
           "End\n";
}

// Each test starts with InfoBoard open over a 3000-mil square and the info tool already chosen, so
// the info window exists before the test's first line runs.
class InfoToolTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        OpenBoard(InfoBoard(), Area(0, 0, 3000, 3000));
        // Choosing the tool brings up the info window that Window() looks for.
        // OneWindowIsShownWhileTheToolIsSelected checks that it stays the one window across later
        // choices.
        Choose(tooltable::kInfo.buttonID);
    }
    InfoTool& Tool() {
        return dynamic_cast<InfoTool&>(*palette->ToolAt(tooltable::kInfo.buttonID));
    }
    InfoWindow& Window() {
        // A null result from the lookup of the single window is recorded as a test failure here.
        InfoWindow* info = InfoWindow::Existing();
        EXPECT_NE(info, nullptr);
        return *info;
    }
    // "?" stands for a field the window does not have. A wrong panel or field number then shows up
    // as a mismatch, not as an empty caption that would pass the many expectations of "".
    std::string Text(int panel, int field) {
        LStaticText* caption = Window().Field(panel, field);
        return caption != nullptr ? caption->GetDescriptor() : "?";
    }
    // -1 likewise marks a missing field; the traits IDs the tests expect are 140 and 141.
    int Traits(int panel, int field) {
        LStaticText* caption = Window().Field(panel, field);
        return caption != nullptr ? caption->GetTextTraitsID() : -1;
    }
    std::vector<std::string> Panel(int panel, int fields) {
        // Fields are numbered from 1, so Panel(kPadPanel, 6) gives the pad panel's first six
        // captions in order.
        std::vector<std::string> texts;
        for (int field = 1; field <= fields; ++field) {
            texts.push_back(Text(panel, field));
        }
        return texts;
    }
    // The board view's pixels in the window's backing store, row by row.
    std::vector<uint32_t> ViewPixels() {
        std::vector<uint32_t> pixels;
        // Only a pixel backing store can be read back; any other store is reported as a failure
        // and gives an empty list.
        auto* store = dynamic_cast<PixelBackingStore*>(&window->GetBackingStore());
        if (store == nullptr) {
            ADD_FAILURE() << "no pixel backing store";
            return pixels;
        }
        Rect frame;
        // The view's port frame bounds the read, so only the board view's own pixels are
        // collected, row by row with h varying fastest.
        view->CalcPortFrameRect(frame);
        for (int32_t v = frame.top; v < frame.bottom; ++v) {
            for (int32_t h = frame.left; h < frame.right; ++h) {
                pixels.push_back(store->Image().GetPixel(h, v));
            }
        }
        return pixels;
    }
    // The panel shown: the one panel view that is visible; 0 for none or more than one.
    int ShownPanel() {
        int shown = 0;
        for (int panel = 1; panel <= InfoWindow::kPanelCount; ++panel) {
            if (Window().Panel(panel)->IsVisibleSelf()) {
                // A second visible panel turns shown to -1, and later panels leave it there
                // because it is no longer 0. For example, panels 1 and 4 both visible give 1, then
                // -1, and the function returns 0.
                shown = shown == 0 ? panel : -1;
            }
        }
        return shown < 0 ? 0 : shown;
    }
};

using Texts = std::vector<std::string>;
// The seven position captions are all empty after a click that finds no peg, in both the mil and
// the millimetre panel.
const Texts kNoPosition(7, "");

// ---- Lengths and shape names ----

struct PadCase {
    const char* name;
    int pin;
    Texts texts;               // shape, width, height, spacing, hole, plating
    // 141 marks a length written in millimetres and 140 one written in mils; only pad B's width,
    // given as 1.5m in the board text, takes 141.
    std::array<int, 4> traits; // of the four lengths
};

TEST_F(InfoToolTest, ThePadPanelNamesTheShapeAndShowsEachLengthInItsOwnUnit) {
    // The cases run over U1's six pins in order. Pin 2 shows no plating because its hole is 0
    // though it is marked P. Pin 4's oval of equal sides is named Circle, and the hexagon is named
    // Hex/Oval.
    const PadCase cases[] = {
        {"a square, 60 mil",
         1,
         {"Square", "60 mil", "60 mil", "0 mil", "0 mil", ""},
         {140, 140, 140, 140}},
        {"a rectangle 1.5 mm wide and 60 mil high, spacing 0.1 mil, no hole though plated",
         2,
         {"Rectangle", "1.5 mm", "60 mil", "0.1 mil", "0 mil", ""},
         {141, 140, 140, 140}},
        {"a circle round a plated hole",
         3,
         {"Circle", "50 mil", "50 mil", "0 mil", "30 mil", "Plated"},
         {140, 140, 140, 140}},
        {"an oval of equal sides round an unplated hole",
         4,
         {"Circle", "70 mil", "70 mil", "0 mil", "30 mil", "Non-Plated"},
         {140, 140, 140, 140}},
        {"an oval", 5, {"Oval", "80 mil", "40 mil", "0 mil", "0 mil", ""}, {140, 140, 140, 140}},
        {"a hexagon",
         6,
         {"Hex/Oval", "60 mil", "40 mil", "0 mil", "0 mil", ""},
         {140, 140, 140, 140}},
    };
    for (const PadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each click lands on the next pin's pad, and every case checks all six captions, so a
        // caption left over from the previous pad would fail.
        Click(At("U1", c.pin));
        EXPECT_EQ(Panel(kPadPanel, 6), c.texts);
        for (int field = 2; field <= 5; ++field) {
            EXPECT_EQ(Traits(kPadPanel, field), c.traits[field - 2]) << "field " << field;
        }
    }
}

TEST_F(InfoToolTest, APinPadWithoutAShapeIsNoneOfSizeZero) {
    // A pin pad whose shapes are all gone (set here by hand, and put back).
    LayerPeg* peg = PadOf("U1", 1);
    ASSERT_NE(peg, nullptr);
    PinPeg* pad = peg->MyPinPeg();
    ASSERT_NE(pad, nullptr);
    const PadType* isolated = pad->IsolatedPadType();
    const PadType* connected = pad->ConnectedPadType();
    const PadType* plane = pad->PlanePadType();
    pad->SetIsolatedPadType(nullptr);
    pad->SetConnectedPadType(nullptr);
    pad->SetPlanePadType(nullptr);
    ASSERT_EQ(pad->padType(), nullptr);
    // ShowPadInfo is called on the tool directly with the shapeless pad, not through a click. The
    // types are restored before the captions are compared, so the check reads what ShowPadInfo
    // wrote.
    Tool().ShowPadInfo(pad);
    pad->SetIsolatedPadType(isolated);
    pad->SetConnectedPadType(connected);
    pad->SetPlanePadType(plane);
    EXPECT_EQ(Panel(kPadPanel, 6), (Texts{"None", "0 mil", "0 mil", "0 mil", "0 mil", ""}));
}

TEST_F(InfoToolTest, APadShapeOfAnotherLetterIsACircleOrOval) {
    // BuildPad makes only the four letters; a shape read from elsewhere may carry another.
    EXPECT_STREQ(InfoTool::ShapeName('X', 100, 100), "Circle/Oval");
    EXPECT_STREQ(InfoTool::ShapeName('X', 100, 50), "Circle/Oval");
}

TEST_F(InfoToolTest, AClickOnNoPadEmptiesThePadAndPartPanels) {
    Click(At("U1", 1));
    ASSERT_EQ(Text(kPadPanel, 1), "Square");
    // (1500, 300) lies away from every part, the nearest at y = 800 and beyond, and past the free
    // trace, which ends at x = 500 on y = 100.
    Click(Mils(1500, 300));
    // After a pad was shown, a click on nothing empties the pad, part and position panels rather
    // than leaving U1's values in them.
    EXPECT_EQ(Panel(kPadPanel, 6), Texts(6, ""));
    EXPECT_EQ(Panel(kPartPanel, 5), Texts(5, ""));
    EXPECT_EQ(Panel(kMilPanel, 7), kNoPosition);
}

// ---- Positions ----

struct PositionCase {
    const char* name;
    // The clicks are made in order on a fresh tool, after origin is set as the view's origin mark;
    // mils and millimetres are the seven captions expected in each position panel.
    std::vector<Peg> clicks;
    Peg origin;
    Texts mils;
    Texts millimetres;
};

TEST_F(InfoToolTest, ThePositionPanelsMeasureFromZeroTheOriginMarkAndTheLastPeg) {
    // U1's pin 1 sits at U1's location (600, 800), and pin 2 sits 200 mils further along X, at
    // (800, 800).
    const Peg u1Pin1 = Mils(600, 800);
    const Peg u1Pin2 = Mils(800, 800);
    // The seven captions are X and Y, then X and Y from the origin mark, then X and Y from the
    // last peg, then the straight distance from it. In the first case the last peg is (0, 0), so
    // the distance is sqrt(600² + 800²) = 1000 mils. Millimetres are mils times 0.0254, so 600
    // gives 15.24. With the mark at (100, 1000), the second pair becomes 500 and -200.
    const PositionCase cases[] = {
        {"the first click measures from the board's zero",
         {u1Pin1},
         Peg(0, 0),
         {"600 ", "800 ", "600 ", "800 ", "600 ", "800 ", "1000 "},
         {"15.24 ", "20.32 ", "15.24 ", "20.32 ", "15.24 ", "20.32 ", "25.4 "}},
        {"the same peg twice is 0 from the last",
         {u1Pin1, u1Pin1},
         Peg(0, 0),
         {"600 ", "800 ", "600 ", "800 ", "0 ", "0 ", "0 "},
         {"15.24 ", "20.32 ", "15.24 ", "20.32 ", "0 ", "0 ", "0 "}},
        {"from the previous peg",
         {u1Pin1, u1Pin2},
         Peg(0, 0),
         {"800 ", "800 ", "800 ", "800 ", "200 ", "0 ", "200 "},
         {"20.32 ", "20.32 ", "20.32 ", "20.32 ", "5.08 ", "0 ", "5.08 "}},
        {"from the origin mark",
         {u1Pin1},
         Mils(100, 1000),
         {"600 ", "800 ", "500 ", "-200 ", "600 ", "800 ", "1000 "},
         {"15.24 ", "20.32 ", "12.7 ", "-5.08 ", "15.24 ", "20.32 ", "25.4 "}},
        {"a click a little off the peg shows the peg",
         {Peg(u1Pin1, Mils(3, -2))},
         Peg(0, 0),
         {"600 ", "800 ", "600 ", "800 ", "600 ", "800 ", "1000 "},
         {"15.24 ", "20.32 ", "15.24 ", "20.32 ", "15.24 ", "20.32 ", "25.4 "}},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh tool: the last peg starts at (0, 0) again.
        palette->ReplaceTool(tooltable::kInfo.buttonID, std::make_unique<InfoTool>(*palette));
        // Origin() hands back the view's origin mark by reference, so the assignment moves the
        // mark for the clicks that follow.
        view->Origin() = c.origin;
        for (const Peg& at : c.clicks) {
            Click(at);
        }
        EXPECT_EQ(Panel(kMilPanel, 7), c.mils);
        EXPECT_EQ(Panel(kMMPanel, 7), c.millimetres);
        // The last peg is the final peg clicked. That is u1Pin2 only in the case that ends on it,
        // and u1Pin1 otherwise, including the click 3 mils and -2 mils off that is matched to
        // u1Pin1.
        EXPECT_EQ(Tool().LastPoint(), c.clicks.back() == u1Pin2 ? u1Pin2 : u1Pin1);
    }
}

TEST_F(InfoToolTest, ATraceWithoutAPegFillsTheTracePanelAndKeepsTheLastPeg) {
    Click(At("U1", 1));
    ASSERT_EQ(Text(kMilPanel, 1), "600 ");
    ColorPane* swatch = Window().Swatch();
    ASSERT_NE(swatch, nullptr);
    EXPECT_FALSE(swatch->IsVisibleSelf()) << "no trace under the pad";

    // (300, 101) lies one mil off the centre line of the free trace from (100, 100) to (500, 100),
    // inside its 10-mil width and away from any pad.
    Click(Mils(300, 101));
    // The trace is fetched from the design only to read the layer name and colour the panel should
    // show.
    Trace* trace = design->NearestTrace(Mils(300, 100));
    ASSERT_NE(trace, nullptr);
    const LayerReference layer = trace->MyLayerReference();
    ASSERT_NE(layer.Name(), nullptr);
    ASSERT_NE(layer.GetTraceColor(), nullptr);
    // The trace panel gives width, spacing and the layer's name; the board's free trace is 10 mils
    // wide with spacing 12.
    EXPECT_EQ(Panel(kTracePanel, 3), (Texts{"10 mil", "12 mil", *layer.Name()}));
    EXPECT_EQ(Traits(kTracePanel, 1), 140);
    EXPECT_TRUE(swatch->IsVisibleSelf());
    EXPECT_EQ(swatch->GetColor(), *layer.GetTraceColor());
    EXPECT_EQ(Panel(kMilPanel, 7), kNoPosition);
    EXPECT_EQ(Panel(kMMPanel, 7), kNoPosition);
    EXPECT_EQ(Tool().LastPoint(), At("U1", 1)) << "no peg: the last peg stays";

    Click(At("U1", 1));
    EXPECT_EQ(Panel(kTracePanel, 3), Texts(3, ""));
    EXPECT_FALSE(swatch->IsVisibleSelf());
    // The last peg is still U1's pin 1, so clicking it again measures 0 in the distance caption.
    EXPECT_EQ(Text(kMilPanel, 7), "0 ");
}

// ---- The part ----

struct PartCase {
    const char* name;
    const char* part;
    int pin;
    Texts texts; // name, value, type, side, rotation
};

TEST_F(InfoToolTest, ThePartPanelShowsTheTopPart) {
    // U2, on the back, is reached through pin 3, which carries the plated 30-mil hole. U3's pad
    // shows its group G1, whose type void appears as an empty caption.
    const PartCase cases[] = {
        {"a part on the front", "U1", 1, {"U1", "10k", "PADS", "Front", "0 "}},
        {"a part on the back, through its plated pin", "U2", 3, {"U2", "", "PADS", "Back", "0 "}},
        {"a turned part", "U4", 3, {"U4", "", "PADS", "Front", "90 "}},
        {"a sub-part's pad shows its group, which has no type",
         "U3",
         1,
         {"G1", "", "", "Front", "0 "}},
    };
    for (const PartCase& c : cases) {
        SCOPED_TRACE(c.name);
        Click(At(c.part, c.pin));
        EXPECT_EQ(Panel(kPartPanel, 5), c.texts);
    }
}

// ---- The window ----

TEST_F(InfoToolTest, OneWindowIsShownWhileTheToolIsSelected) {
    InfoWindow* info = InfoWindow::Existing();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->IsVisible());
    EXPECT_EQ(info->GetSuperCommander(), &app) << "under the application, not a design window";
    EXPECT_EQ(LCommander::GetTarget(), view) << "the window never takes the keyboard";
    Choose(tooltable::kSelect.buttonID);
    EXPECT_FALSE(info->IsVisible());
    Choose(tooltable::kInfo.buttonID);
    EXPECT_EQ(InfoWindow::Existing(), info) << "made once";
    EXPECT_TRUE(info->IsVisible());
}

TEST_F(InfoToolTest, TheTabsShowOnePanelAndThePanelsFillWhileHidden) {
    EXPECT_EQ(Window().CurrentPanel(), 1);
    EXPECT_EQ(ShownPanel(), 1);
    Click(At("U1", 3));
    // The pad and part panels are filled even though panel 1 is the one shown.
    EXPECT_EQ(Text(kPadPanel, 6), "Plated") << "filled while hidden";
    EXPECT_EQ(Text(kPartPanel, 1), "U1");

    auto* tabs = dynamic_cast<LTabsControl*>(Window().FindPaneByID(InfoWindow::kTabsMessage));
    ASSERT_NE(tabs, nullptr);
    // Setting the tabs' value to 4 stands in for a tab click, and the shown panel follows it.
    tabs->SetValue(4);
    EXPECT_EQ(Window().CurrentPanel(), 4);
    EXPECT_EQ(ShownPanel(), 4);
    EXPECT_EQ(Text(kPadPanel, 1), "Circle") << "switching only shows and hides";

    // Numbers outside the window's panels leave the shown panel as it was.
    for (int k : {0, 6, -1}) {
        SCOPED_TRACE(k);
        Window().ClickPanel(k);
        EXPECT_EQ(ShownPanel(), 4);
    }
    Window().ClickPanel(2);
    EXPECT_EQ(ShownPanel(), 2);
}

// ---- Nothing changes ----

TEST_F(InfoToolTest, AClickChangesNothingAndKeepsTheUndoOfTheLastEdit) {
    // The design is written out before the move so Undo can be checked against it at the end.
    const std::string before = Written();
    Choose(tooltable::kSelect.buttonID);
    // A drag with the select tool moves U1 300 mils up, an edit that then sits on the Undo menu
    // item.
    Drag(At("U1", 1), Peg(At("U1", 1), Mils(0, -300)));
    const std::string moved = Written();
    ASSERT_NE(moved, before);
    const std::string undoText = UndoItemText();

    Choose(tooltable::kInfo.buttonID);
    Click(At("U1", 1));
    // The shift-click draws a contour on the screen and, like the plain click, must post no
    // action.
    Click(At("U1", 1), shiftKey);
    ASSERT_EQ(Text(kPartPanel, 1), "U1");
    EXPECT_EQ(Written(), moved);
    EXPECT_EQ(UndoItemText(), undoText) << "no action posted, the move still undoable";

    ChooseUndo();
    // Undo restoring the text from before the move shows the move was still the action on top.
    EXPECT_EQ(Written(), before);
}

TEST_F(InfoToolTest, ADoubleClickOnTheButtonOpensNothing) {
    Choose(tooltable::kSelect.buttonID);
    Drag(At("U1", 1), Peg(At("U1", 1), Mils(0, -300)));
    const std::string undoText = UndoItemText();
    Choose(tooltable::kInfo.buttonID);
    // Commanders under the application are counted so any window opened by ShowOptions would raise
    // the count.
    const std::size_t windows = app.GetSubCommanders().size();
    Tool().ShowOptions(view);
    // Pending work runs first, so a window opened later in the event loop would still be counted.
    backend.RunPending();
    EXPECT_EQ(app.GetSubCommanders().size(), windows);
    EXPECT_EQ(Tool().OpenOptionsDialog(), nullptr);
    EXPECT_FALSE(palette->ObeyCommand(-tooltable::kInfo.dialogID, nullptr)) << "nothing answers";
    EXPECT_EQ(UndoItemText(), undoText);
}

TEST_F(InfoToolTest, AShiftClickDrawsTheMillingContourRoundThePegUntilTheNextRedraw) {
    Click(At("U1", 1));
    EXPECT_EQ(view->Overlay(), nullptr) << "a plain click draws nothing over the board";
    // The view's pixels are taken after the plain click so the shift-click can be compared with
    // them.
    const std::vector<uint32_t> before = ViewPixels();

    Click(At("U1", 1), shiftKey);
    EXPECT_EQ(ViewPixels(), before) << "the board itself is not drawn again";
    ASSERT_NE(view->Overlay(), nullptr) << "the contour shows over the board";
    const PixelImage& overlay = view->Overlay()->Image();

    // The contour runs round the 60-mil square pad, half the 0.2 mm tool outside its edge: the
    // pixels drawn lie outside the pad, on every side of it and near it.
    const Point centre = PortPixel(At("U1", 1));
    // halfPad is the pixel distance of 30 mils, half the 60-mil pad. reach is that of 40 mils, the
    // bound within which every drawn pixel must lie.
    const int halfPad = view->PixelX(At("U1", 1).X() + 30 * kMil) - centre.h;
    const int reach = view->PixelX(At("U1", 1).X() + 40 * kMil) - centre.h;
    int drawn = 0;
    bool left = false;
    bool right = false;
    bool above = false;
    bool below = false;
    for (int32_t y = 0; y < overlay.Height(); ++y) {
        for (int32_t x = 0; x < overlay.Width(); ++x) {
            // Pixels whose top byte is 0 are skipped as not drawn.
            if ((overlay.GetPixel(x, y) >> 24) == 0) {
                continue;
            }
            ++drawn;
            const int h = x - centre.h;
            const int v = y - centre.v;
            // One pixel of slack at the pad's edge allows for rounding where the contour meets it.
            EXPECT_TRUE(std::abs(h) >= halfPad - 1 || std::abs(v) >= halfPad - 1)
                << "drawn inside the pad at " << h << ", " << v;
            EXPECT_TRUE(std::abs(h) <= reach && std::abs(v) <= reach)
                << "drawn far from the pad at " << h << ", " << v;
            // A side counts once some drawn pixel lies past the pad's half-width on that side.
            left = left || h < -halfPad;
            right = right || h > halfPad;
            above = above || v < -halfPad;
            below = below || v > halfPad;
        }
    }
    EXPECT_GT(drawn, 0);
    EXPECT_TRUE(left && right && above && below);

    view->Refresh();
    // Idle lets the redraw asked for by Refresh run, and the overlay goes with it.
    backend.Idle();
    EXPECT_EQ(view->Overlay(), nullptr) << "the next redraw takes the contour away";
}

} // namespace
