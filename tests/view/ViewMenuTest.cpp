// The board view's View, Layer and Net menu commands, headless in a design window of a document:
// the display toggles and their marks, the rats nest, the grid presets, the grid menu and its
// custom grids, the grid dialog, and duplicating, deleting and flooding the current layer.
#include "support/DocumentFixture.h"

#include "app/CWindowMenu.h"
#include "design/Design.h"
#include "geometry/Box.h"
#include "geometry/Dimension.h"
#include "geometry/Layer.h"
#include "geometry/LayerGroup.h"
#include "geometry/LayerReference.h"
#include "geometry/NameLayer.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "geometry/Utilities.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"
#include "view/CTavrinView.h"
#include "view/CTavrinWindow.h"
#include "view/LayerPopup.h"
#include "view/OptionDialogs.h"
#include "view/PartEditWindow.h"

#include "platform/core/LStr255.h"
#include "platform/framework/LMenu.h"
#include "platform/framework/UEventDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Two copper layers with a trace on each, a through-hole part U1 and two resistors; net N1 joins
// U1-1 and R1-1, net N2 joins R1-2 and R2-1.
const char* const kBoard = "Setup {\n"
                           "Layers 2 TraceWidth 10 Spacing 10 SolderMaskRing 10\n"
                           "}\n"
                           "Type DIP2 { Pad D { Circle 60 } Pin 1 { D D D 0 0 30 P } "
                           "Pin 2 { D D D 100 0 30 P } }\n"
                           "Type R0805 {\n"
                           "Pad A { Rectangle 50 60 }\n"
                           "Pin 1 { A 0 0 -40 0 0 U }\n"
                           "Pin 2 { A 0 0 40 0 0 U }\n"
                           "}\n"
                           "Part DIP2 { Name U1 Loc { 1000 1000 } }\n"
                           "Part R0805 { Name R1 Loc { 2000 1000 } }\n"
                           "Part R0805 { Name R2 Loc { 3000 1000 } }\n"
                           "Path L 1 { W 10 500 2000 1500 2000 }\n"
                           "Path L 2 { W 10 500 2500 1500 2500 }\n"
                           "Signal N1 { U1-1 R1-1 }\n"
                           "Signal N2 { R1-2 R2-1 }\n"
                           "End\n";

// Dots per mil; with it, 100 mils is 254,000 dots and 25 mils is 63,500.
constexpr int32_t kMil = 2540;
// The mark ProcessCommandStatus reports for a checked item; 0 means the item is unmarked.
constexpr uint16_t kMark = 19;
// Resource id under which backend.AnswerDialog scripts the grid dialog.
constexpr ResIDT kGridDialog = 2002;
// Pane ids of the grid dialog's equal-steps box, X and Y step fields, and grid and major-grid
// display boxes, as the dialog cases below set them.
constexpr PaneIDT kEqualBox = FourCCId("ITME");
constexpr PaneIDT kXField = FourCCId("ITMX");
constexpr PaneIDT kYField = FourCCId("ITMY");
constexpr PaneIDT kShowGridBox = FourCCId("ITMV");
constexpr PaneIDT kShowMajorGridBox = FourCCId("ITMM");
// The grid presets: 5, 10, 25, 50 and 100 mils, 0.5, 1 and 2 mm.
constexpr CommandT kPresets[] = {1100, 1101, 1076, 1077, 1078, 1102, 1079, 1080};
// The fixed items of the grid menu.
constexpr int16_t kFixedGridItems = 11;

// Formats a length in dots as the app's Dimension text. A grid step can then be compared with the
// menu item it came from; for example 63,500 dots reads "25 mils".
std::string LengthText(int32_t dots) {
    LStr255 text;
    Dimension(dots).MakeStr(text);
    return text.ToString();
}

class ViewMenuTest : public DocumentFixture {
protected:
    // Writes kBoard to board.tav in the fixture's folder and opens it as a document. The view is
    // made the command target so menu updates and chosen items reach it. Later IsModified checks
    // rely on a freshly opened document being unmodified.
    void SetUp() override {
        document = Open(folder.Write("board.tav", kBoard));
        ASSERT_NE(document, nullptr);
        window = dynamic_cast<CTavrinWindow*>(document->GetWindow());
        ASSERT_NE(window, nullptr);
        view = document->MyView();
        design = &document->GetDesign();
        LCommander::SwitchTarget(view);
        ASSERT_FALSE(document->IsModified());
    }
    void TearDown() override {
        // defaultMetric is a static shared by every design, so it is reset here. Otherwise a test
        // that toggles it would leak into the next test.
        Design::defaultMetric = false;
        // The guard lets TearDown run twice safely, since the table-driven tests call TearDown and
        // SetUp themselves between cases.
        if (document != nullptr) {
            document->Close();
            document = nullptr;
        }
    }

    // Collects the three outputs of ProcessCommandStatus that the tests check; the item name is
    // discarded.
    struct Status {
        bool enabled = false;
        bool usesMark = false;
        uint16_t mark = 0;
    };
    // Status fields start false and 0, so a command the view ignores reads as disabled and
    // unmarked.
    Status StatusOf(CommandT command) {
        Status status;
        std::string name;
        view->ProcessCommandStatus(command, status.enabled, status.usesMark, status.mark, name);
        return status;
    }
    bool Obey(CommandT command) { return view->ObeyCommand(command, nullptr); }
    // The grid menu is a static of CTavrinView, shared by every view. Custom grids one window adds
    // are therefore visible from all windows.
    static LMenu& GridMenu() { return CTavrinView::GridMenu(); }
    // The grid menu's item of that text; 0 when none.
    static int16_t GridItem(const std::string& text) {
        // Menu items are numbered from 1, which is why 0 can stand for "none".
        for (int16_t item = 1; item <= GridMenu().CountItems(); ++item) {
            if (GridMenu().GetItemText(item) == text) {
                return item;
            }
        }
        return 0;
    }
    // Chooses the grid menu's item of that text, appending it first when the menu lacks it.
    bool ChooseGrid(const std::string& text) {
        int16_t item = GridItem(text);
        // A text not already in the menu is appended, so a choice that is refused still leaves its
        // item behind. The counting test allows for that.
        if (item == 0) {
            GridMenu().AppendCommand(text);
            item = GridMenu().CountItems();
        }
        // Chooses the item through the view's synthetic command for the grid menu, as the menu bar
        // would.
        return Obey(SyntheticCommand(CTavrinView::kGridMenuID, item));
    }
    // The texts of the marked items of the grid menu.
    static std::vector<std::string> MarkedGrids() {
        std::vector<std::string> marked;
        for (int16_t item = 1; item <= GridMenu().CountItems(); ++item) {
            if (GridMenu().GetItemMark(item) != 0) {
                marked.push_back(GridMenu().GetItemText(item));
            }
        }
        return marked;
    }
    // Writes the design to a string, used as a before-and-after snapshot to prove a command
    // changed nothing.
    std::string Written() {
        StringSave out;
        design->Write(out);
        return out.Text();
    }
    // The ID of the current layer's reference; in the cases below 0 is the front copper layer and
    // 1 the back.
    int CurrentLayer() { return design->CurrentLayerReference().LayerID(); }
    std::string LayerName(int index) {
        const Layer* layer = design->NormalLayerGroup()[index];
        // Reports "(none)" for an index the normal layer group does not hold, so a name check
        // fails readably instead of dereferencing null.
        return layer != nullptr ? layer->Name() : std::string("(none)");
    }
    Pin& PinOf(const char* part, const char* pin) {
        Part* found = design->GetNamedPart(part);
        EXPECT_NE(found, nullptr);
        for (Pin* each : found->Pins()) {
            if (each->Name() == pin) {
                return *each;
            }
        }
        // After reporting the missing pin, the part's first pin is returned so the test can go on.
        ADD_FAILURE() << "no pin " << part << "-" << pin;
        return *found->Pins().front();
    }
    static bool HasRatsLine(const Pin& pin) {
        // A pin has a rats line when it has a rats peg that carries at least one trace.
        return pin.RatsPeg() != nullptr && pin.RatsPeg()->AnyTrace() != nullptr;
    }

    CTavrinDocument* document = nullptr;
    CTavrinWindow* window = nullptr;
    CTavrinView* view = nullptr;
    Design* design = nullptr;
};

// ---- Display flags ----

TEST_F(ViewMenuTest, EachDisplayToggleTurnsItsFlagOverAndShowsItAsItsMark) {
    struct Case {
        const char* name;
        CommandT command;
        std::function<bool()> flag;
    };
    const Case cases[] = {
        {"full width", 1001, [&] { return view->IsFullWidth(); }},
        {"outlines", 1032, [&] { return view->IsOutline(); }},
        {"show holes", 1033, [&] { return view->ShowHoles(); }},
        {"solid pads", 1051, [&] { return view->IsSolidPads(); }},
        {"show names", 1103, [&] { return view->ShowNames(); }},
        {"show values", 1104, [&] { return view->ShowValues(); }},
        {"show origins", 1105, [&] { return view->ShowOrigin(); }},
        {"snap to grid", 1107, [&] { return view->SnapsToGrid(); }},
        {"vector text", 1150, [&] { return view->VectorText(); }},
        {"show pin names", 1152, [&] { return view->ShowPinNames(); }},
        {"metric by default", 1109, [] { return Design::defaultMetric; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two rounds, so each flag is checked going both ways, whatever its starting value. The
        // mark must match the flag before the command and follow it after.
        for (int round = 0; round < 2; ++round) {
            const bool before = c.flag();
            const Status status = StatusOf(c.command);
            EXPECT_TRUE(status.enabled);
            EXPECT_TRUE(status.usesMark);
            EXPECT_EQ(status.mark, before ? kMark : 0);
            EXPECT_TRUE(Obey(c.command));
            EXPECT_EQ(c.flag(), !before);
            EXPECT_EQ(StatusOf(c.command).mark, before ? 0 : kMark);
        }
    }
    // View settings: the design is not modified.
    EXPECT_FALSE(document->IsModified());
}

TEST_F(ViewMenuTest, MetricByDefaultIsOneFlagThatEveryWindowShows) {
    CTavrinDocument& other = NewDocument();
    CTavrinView* otherView = other.MyView();
    // Metric by default lives in the Design static, so setting it from this window marks the item
    // in the other window's status too.
    EXPECT_TRUE(Obey(1109));
    std::string name;
    Status status;
    otherView->ProcessCommandStatus(1109, status.enabled, status.usesMark, status.mark, name);
    EXPECT_EQ(status.mark, kMark);
}

TEST_F(ViewMenuTest, EachDisplayToggleRedrawsTheViewAndSnappingNot) {
    Rect frame;
    view->CalcPortFrameRect(frame);
    for (CommandT command :
         {1001, 1032, 1033, 1051, 1103, 1104, 1105, 1150, 1152, 1107, 1100, 1102, 1109}) {
        SCOPED_TRACE(command);
        // UpdatePort clears the pending invalid area, so NeedsUpdate afterwards shows only what
        // this command invalidated.
        window->UpdatePort();
        ASSERT_FALSE(window->NeedsUpdate());
        Obey(command);
        // Snapping (1107) and metric by default (1109) change nothing drawn. The grid presets 1100
        // and 1102 do redraw, and like every other command here they invalidate the whole port
        // frame.
        const bool redraws = command != 1107 && command != 1109;
        EXPECT_EQ(window->NeedsUpdate(), redraws);
        if (redraws) {
            EXPECT_EQ(window->GetInvalidRect().Intersect(frame), frame);
        }
    }
}

// ---- The rats nest ----

TEST_F(ViewMenuTest, TheRatsNestCommandsBuildAndRemoveAllOrTheCurrentNets) {
    Pin& u1 = PinOf("U1", "1");
    Pin& r1 = PinOf("R1", "2");
    // 1056 builds rats lines for every net and 1057 removes them all; U1-1 is in N1 and R1-2 is in
    // N2.
    EXPECT_TRUE(Obey(1056));
    EXPECT_TRUE(HasRatsLine(u1));
    EXPECT_TRUE(HasRatsLine(r1));
    EXPECT_TRUE(Obey(1057));
    EXPECT_FALSE(design->RatsLayerGroup().HasTraces());

    EXPECT_TRUE(Obey(1056));
    design->SetCurrentSignal(design->GetNamedSignal("N1"));
    // With N1 current, 1059 removes only N1's lines: U1-1 loses its line while R1-2 keeps one.
    // 1058 then rebuilds N1's lines.
    EXPECT_TRUE(Obey(1059));
    EXPECT_FALSE(HasRatsLine(u1));
    EXPECT_TRUE(HasRatsLine(r1));
    EXPECT_TRUE(Obey(1058));
    EXPECT_TRUE(HasRatsLine(u1));
    EXPECT_TRUE(HasRatsLine(r1));
    Obey(1057);
    // From an empty rats nest, 1058 builds only the current net N1, so R1-2 in N2 stays without a
    // line.
    EXPECT_TRUE(Obey(1058));
    EXPECT_TRUE(HasRatsLine(u1));
    EXPECT_FALSE(HasRatsLine(r1));
    design->SetCurrentSignal(nullptr);
}

// ---- Enabling of the layer commands ----

TEST_F(ViewMenuTest, TheLayerCommandsAreEnabledByTheCurrentLayer) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        CommandT command;
        bool enabled;
        uint16_t mark;
    };
    const Case cases[] = {
        {"duplicate before, copper", [] {}, 1024, true, 0},
        {"duplicate after, copper", [] {}, 1025, true, 0},
        {"duplicate before, front silk current", [&] { design->SelectIndexedLayer(2); }, 1024,
         false, 0},
        {"duplicate after, front silk current", [&] { design->SelectIndexedLayer(2); }, 1025, false,
         0},
        {"duplicate, no group", [&] { design->CurrentLayerReference().SetLayerGroup(nullptr); },
         1025, false, 0},
        {"delete, two copper layers", [] {}, 1026, true, 0},
        {"delete, silk current", [&] { design->SelectIndexedLayer(2); }, 1026, false, 0},
        {"delete, one copper layer left",
         [&] {
             backend.ClearScript();
             session.Alerts().QueueAnswer(platform::kAlertOk);
             Obey(1026);
         },
         1026, false, 0},
        {"flood, not flooded", [] {}, 1068, true, 0},
        {"flood, flooded", [&] { design->CurrentLayerReference().SetCopperFlood(true); }, 1068,
         true, kMark},
        {"flood, a signal plane", [&] { design->SetSignalPlane(true); }, 1068, false, 0},
        {"check layer", [] {}, 1014, true, 0},
        {"check all layers", [] {}, 1015, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a freshly reopened document, because some set-ups delete a layer
        // or change flood and plane settings.
        TearDown();
        SetUp();
        // SelectIndexedLayer(2) makes the front silk layer current by the case names. "One copper
        // layer left" deletes the back layer with OK queued for the confirmation alert, after
        // clearing any scripted backend input.
        c.setUp();
        const Status status = StatusOf(c.command);
        EXPECT_EQ(status.enabled, c.enabled);
        // Flooding is marked when the current layer is flooded and disabled on a signal plane. The
        // other commands here never use a mark.
        EXPECT_EQ(status.mark, c.mark);
        design->SetCurrentLayer(0);
    }
}

// ---- Duplicating, deleting and flooding the current layer ----

TEST_F(ViewMenuTest, ADuplicatedLayerIsCurrentCarriesThePadsAndModifiesTheDesign) {
    struct Case {
        const char* name;
        CommandT command;
        int current;
        int copy;
    };
    const Case cases[] = {
        {"before the front layer", 1024, 0, 0},
        {"after the front layer", 1025, 0, 1},
        {"before the back layer", 1024, 1, 1},
        {"after the back layer", 1025, 1, 2},
    };
    // The copy's index follows from the command and the current layer. Before the front layer (0)
    // the copy takes index 0; after it, 1. Before the back layer (1) the copy takes 1; after it,
    // 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        design->SetCurrentLayer(c.current);
        // The path count is recorded before duplicating so the copy can be shown to add none.
        const std::string traceLayers = std::to_string(design->AllPaths().size());
        EXPECT_TRUE(Obey(c.command));
        ASSERT_EQ(design->Layers(), 3);
        for (int index = 0; index < 3; ++index) {
            // After the insert, the three layers are renamed in order as Layer 1 to Layer 3.
            EXPECT_EQ(LayerName(index), "Layer " + std::to_string(index + 1));
        }
        EXPECT_EQ(CurrentLayer(), c.copy);
        // U1 is a through-hole part, so its pin 1 gains a peg on the new layer.
        EXPECT_NE(PinOf("U1", "1").PegOnLayerNumber(c.copy), nullptr);
        // The window's layer popup follows the new current layer.
        EXPECT_EQ(window->MyLayerPopup()->GetDescriptor(), LayerName(c.copy));
        EXPECT_TRUE(document->IsModified());
        // The traces stay on their layers; the copy is empty of them.
        EXPECT_EQ(std::to_string(design->AllPaths().size()), traceLayers);
    }
}

TEST_F(ViewMenuTest, DuplicatingALayerOfAnEmptyDesignModifiesItToo) {
    // No pad is copied to the new layer: the copy itself is the change.
    CTavrinDocument& empty = NewDocument();
    ASSERT_FALSE(empty.IsModified());
    const int layers = empty.GetDesign().Layers();
    LCommander::SwitchTarget(empty.MyView());
    // 1025 duplicates the layer after the current one.
    EXPECT_TRUE(empty.MyView()->ObeyCommand(1025, nullptr));
    EXPECT_EQ(empty.GetDesign().Layers(), layers + 1);
    EXPECT_TRUE(empty.IsModified());
}

TEST_F(ViewMenuTest, DeletingTheCurrentLayerAsksAndCancelChangesNothing) {
    struct Case {
        const char* name;
        int current;
        int answer;
        int layers;
        int currentAfter;
    };
    // Cancel keeps both layers, the current layer and the written text unchanged. With OK one
    // layer remains and it becomes current, whichever of the two was deleted.
    const Case cases[] = {
        {"cancelled", 1, platform::kAlertCancel, 2, 1},
        {"the back layer", 1, platform::kAlertOk, 1, 0},
        {"the front layer", 0, platform::kAlertOk, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        design->SetCurrentLayer(c.current);
        const std::string before = Written();
        session.Alerts().QueueAnswer(c.answer);
        EXPECT_TRUE(Obey(1026));
        // The confirmation is asked once, whatever the answer.
        ASSERT_EQ(session.Alerts().Shown().size(), 1U);
        EXPECT_EQ(session.Alerts().Shown().back().message,
                  "Delete the current layer and everything on it?");
        EXPECT_EQ(design->Layers(), c.layers);
        EXPECT_EQ(CurrentLayer(), c.currentAfter);
        // Only a confirmed delete marks the document modified.
        EXPECT_EQ(document->IsModified(), c.answer == platform::kAlertOk);
        if (c.answer != platform::kAlertOk) {
            EXPECT_EQ(Written(), before);
        }
        session.Alerts().Clear();
    }
}

TEST_F(ViewMenuTest, CopperFloodIsWrittenAndModifiesTheDesign) {
    const Layer* front = design->NormalLayerGroup()[0];
    // 1068 toggles flooding of the current layer, here the front copper layer. The setting is
    // written as CopperFlood and vanishes from the text when it is turned off.
    EXPECT_TRUE(Obey(1068));
    EXPECT_TRUE(front->CopperFlood());
    EXPECT_TRUE(document->IsModified());
    EXPECT_NE(Written().find("CopperFlood"), std::string::npos);
    EXPECT_EQ(StatusOf(1068).mark, kMark);
    EXPECT_TRUE(Obey(1068));
    EXPECT_FALSE(front->CopperFlood());
    EXPECT_EQ(Written().find("CopperFlood"), std::string::npos);
}

// ---- Grid presets and marks ----

TEST_F(ViewMenuTest, APresetIsMarkedOnlyWhenBothStepsAreIts) {
    struct Case {
        const char* name;
        int32_t x;
        int32_t y;
        CommandT marked;
    };
    const Case cases[] = {
        {"25 mils", 63'500, 63'500, 1076},
        {"25 by 50 mils", 63'500, 127'000, 0},
        {"half a millimetre", 50'000, 50'000, 1102},
        {"5 mils", 12'700, 12'700, 1100},
        {"2 mm", 200'000, 200'000, 1080},
        {"7 mils", 7 * kMil, 7 * kMil, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Worked steps: 25 mils is 63,500 dots and 5 mils is 12,700. Half a millimetre is 50,000
        // dots and 2 mm is 200,000, so a millimetre is 100,000. A preset is marked only when both
        // X and Y equal its step, so 25 by 50 mils and 7 mils mark none.
        view->SetGridSizeX(c.x);
        view->SetGridSizeY(c.y);
        for (CommandT preset : kPresets) {
            SCOPED_TRACE(preset);
            const Status status = StatusOf(preset);
            // Every preset stays enabled whether or not it is marked.
            EXPECT_TRUE(status.enabled);
            EXPECT_EQ(status.mark, preset == c.marked ? kMark : 0);
        }
    }
}

TEST_F(ViewMenuTest, EachPresetSetsBothStepsAndMarksItsGridMenuItem) {
    struct Case {
        CommandT command;
        int32_t step;
        const char* item;
    };
    const Case cases[] = {
        {1100, 12'700, "5 mils"},   {1101, 25'400, "10 mils"},   {1076, 63'500, "25 mils"},
        {1077, 127'000, "50 mils"}, {1078, 254'000, "100 mils"}, {1102, 50'000, "0.50 mm"},
        {1079, 100'000, "1 mm"},    {1080, 200'000, "2 mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // A preset sets X and Y alike and marks exactly its own grid menu item.
        EXPECT_TRUE(Obey(c.command));
        EXPECT_EQ(view->GridSizeX(), c.step);
        EXPECT_EQ(view->GridSizeY(), c.step);
        EXPECT_EQ(MarkedGrids(), std::vector<std::string>{c.item});
        EXPECT_EQ(StatusOf(c.command).mark, kMark);
    }
    // The presets only mark fixed items and never append to the menu. Being view settings, they
    // leave the document unmodified.
    EXPECT_EQ(GridMenu().CountItems(), kFixedGridItems);
    EXPECT_FALSE(document->IsModified());
}

// ---- The grid menu ----

TEST_F(ViewMenuTest, EachFixedGridItemReadsBackToAStepShownAsItsText) {
    for (int16_t item = 1; item <= kFixedGridItems; ++item) {
        // Separators among the fixed items are skipped.
        if (GridMenu().IsSeparator(item)) {
            continue;
        }
        const std::string text = GridMenu().GetItemText(item);
        SCOPED_TRACE(text);
        // Through the menu bar, as a user chooses it.
        ASSERT_TRUE(UEventDispatcher::ChooseMenuItem(CTavrinView::kGridMenuID, item));
        EXPECT_EQ(view->GridSizeX(), view->GridSizeY());
        // A fixed item's text, formatted back from the step it sets, reproduces the item's own
        // text.
        EXPECT_EQ(LengthText(view->GridSizeX()), text);
        EXPECT_EQ(MarkedGrids(), std::vector<std::string>{text});
    }
    EXPECT_EQ(GridMenu().CountItems(), kFixedGridItems);
    // No fixed item is refused.
    EXPECT_TRUE(session.Alerts().Shown().empty());
}

TEST_F(ViewMenuTest, GridItemTextsGiveTheirStepsAndStepsOfZeroOrLessAreRefused) {
    struct Case {
        const char* text;
        bool refused;
        int32_t x;
        int32_t y;
    };
    const Case cases[] = {
        {"25 mils", false, 63'500, 63'500},
        {"10 mils x 20 mils", false, 25'400, 50'800},
        {"0.50 mm", false, 50'000, 50'000},
        {"2 mm x 25 mils", false, 200'000, 63'500},
        {"25", true, 0, 0},
        {"0 mils", true, 0, 0},
        {"-5 mils", true, 0, 0},
        {"10 mils x 0 mils", true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case first chooses the 100-mil preset, so a refused text can be seen to leave
        // 254,000 dots and the "100 mils" mark in place.
        Obey(1078);
        session.Alerts().Clear();
        const int16_t items =
            static_cast<int16_t>(GridMenu().CountItems() + (GridItem(c.text) == 0));
        EXPECT_TRUE(ChooseGrid(c.text));
        // "25" has no unit and is refused, as are zero and negative steps on either axis; each
        // refusal shows one Stop alert. A text with "x" sets X and Y apart: "10 mils x 20 mils"
        // gives 25,400 and 50,800 dots.
        if (c.refused) {
            ASSERT_EQ(session.Alerts().Shown().size(), 1U);
            EXPECT_EQ(session.Alerts().Shown().front().kind, platform::AlertKind::Stop);
            EXPECT_EQ(view->GridSizeX(), 254'000);
            EXPECT_EQ(view->GridSizeY(), 254'000);
            EXPECT_EQ(MarkedGrids(), std::vector<std::string>{"100 mils"});
        } else {
            EXPECT_TRUE(session.Alerts().Shown().empty());
            EXPECT_EQ(view->GridSizeX(), c.x);
            EXPECT_EQ(view->GridSizeY(), c.y);
        }
        EXPECT_EQ(GridMenu().CountItems(), items);
    }
}

TEST_F(ViewMenuTest, NegativeCommandsOfOtherMenusAreNotTheGrids) {
    // HandleNegativeCommand declines a synthetic command of menu 139, the negative command -2019
    // and the plain command 1078. The grid stays at 254,000 dots, so none of them reached the grid
    // code.
    EXPECT_FALSE(view->HandleNegativeCommand(SyntheticCommand(139, 1)));
    EXPECT_FALSE(view->HandleNegativeCommand(-2019));
    EXPECT_FALSE(view->HandleNegativeCommand(1078));
    EXPECT_EQ(view->GridSizeX(), 254'000);
}

TEST_F(ViewMenuTest, NewGridsJoinTheMenuAsCustomGridsAfterOneSeparator) {
    // The first custom grid adds a separator and then its own item, so the menu grows from 11 to
    // 13 items.
    view->SetGridSteps(7 * kMil, 7 * kMil);
    ASSERT_EQ(GridMenu().CountItems(), kFixedGridItems + 2);
    EXPECT_TRUE(GridMenu().IsSeparator(kFixedGridItems + 1));
    EXPECT_EQ(GridMenu().GetItemText(kFixedGridItems + 2), "7 mils");
    EXPECT_EQ(MarkedGrids(), std::vector<std::string>{"7 mils"});
    // Five more: no separator once the menu holds 13 items; the list keeps the last five.
    for (int mils : {11, 12, 13, 14}) {
        view->SetGridSteps(mils * kMil, mils * kMil);
    }
    view->SetGridSteps(15 * kMil, 16 * kMil);
    // Six custom items follow the separator (7, 11, 12, 13 and 14 mils, and 15 x 16). The menu
    // keeps all six while CustomGrids keeps only the last five, dropping 7 mils.
    EXPECT_EQ(GridMenu().CountItems(), kFixedGridItems + 1 + 6);
    const std::vector<std::string> lastFive{"11 mils", "12 mils", "13 mils", "14 mils",
                                            "15 mils x 16 mils"};
    EXPECT_EQ(view->CustomGrids(), lastFive);
    EXPECT_EQ(MarkedGrids(), std::vector<std::string>{"15 mils x 16 mils"});
    // A grid gained before is marked again, not added.
    view->SetGridSteps(7 * kMil, 7 * kMil);
    EXPECT_EQ(GridMenu().CountItems(), kFixedGridItems + 1 + 6);
    EXPECT_EQ(MarkedGrids(), std::vector<std::string>{"7 mils"});
}

TEST_F(ViewMenuTest, TheGridItemsStatusMarksTheGridOfTheViewAsked) {
    CTavrinDocument& other = NewDocument();
    other.MyView()->SetGridSteps(50'000, 50'000);
    LCommander::SwitchTarget(view);
    // The other view's 0.5 mm grid does not leak into the menu while this view is the target;
    // UpdateMenus marks the target view's 100 mils.
    LMenuBar::GetCurrentMenuBar()->UpdateMenus();
    EXPECT_EQ(MarkedGrids(), std::vector<std::string>{"100 mils"});
    // The grid menu's items are enabled, with their marks kept.
    for (int16_t item = 1; item <= GridMenu().CountItems(); ++item) {
        if (!GridMenu().IsSeparator(item)) {
            EXPECT_TRUE(GridMenu().IsItemEnabled(item)) << item;
        }
    }
    LCommander::SwitchTarget(other.MyView());
    // Switching the target to the other view moves the single mark to its 0.5 mm item.
    LMenuBar::GetCurrentMenuBar()->UpdateMenus();
    EXPECT_EQ(MarkedGrids(), std::vector<std::string>{"0.50 mm"});
}

TEST_F(ViewMenuTest, ACustomGridAnotherWindowBroughtIsThisViewsToo) {
    view->SetGridSteps(7 * kMil, 7 * kMil);
    StringSave first;
    // The view's block carries its custom grids, here "7 mils".
    view->Write(first);
    // A second window reads the first's block: the menu holds "7 mils" already, and the block
    // the second writes keeps it all the same.
    CTavrinDocument& other = NewDocument();
    CStringToken token(first.Text().c_str());
    ++token;
    other.MyView()->Read(token);
    EXPECT_EQ(other.MyView()->CustomGrids(), std::vector<std::string>{"7 mils"});
    // Reading the block adds no second "7 mils" item: 11 fixed items, the separator and the one
    // custom item.
    EXPECT_EQ(GridMenu().CountItems(), kFixedGridItems + 2);
    // So does a third that chooses the item.
    CTavrinDocument& third = NewDocument();
    LCommander::SwitchTarget(third.MyView());
    // Item 13 is the custom "7 mils" item. Choosing it in a third view sets that view's step and
    // records the grid among its custom grids.
    ASSERT_TRUE(UEventDispatcher::ChooseMenuItem(CTavrinView::kGridMenuID, kFixedGridItems + 2));
    EXPECT_EQ(third.MyView()->GridSizeX(), 7 * kMil);
    EXPECT_EQ(third.MyView()->CustomGrids(), std::vector<std::string>{"7 mils"});
}

TEST_F(ViewMenuTest, AViewBlockMarksItsGridAndAddsItsCustomGrids) {
    // The block gives its grid in mils as "Grid 7 7", plus one custom grid. The custom grid is
    // appended after the separator first and "7 mils" after it, and the view's own grid is the one
    // marked.
    CStringToken token("View { Grid 7 7 CustomGrid \"3 mils x 4 mils\" }");
    ++token;
    view->Read(token);
    EXPECT_EQ(GridMenu().CountItems(), kFixedGridItems + 3);
    EXPECT_EQ(GridMenu().GetItemText(kFixedGridItems + 2), "3 mils x 4 mils");
    EXPECT_EQ(GridMenu().GetItemText(kFixedGridItems + 3), "7 mils");
    EXPECT_EQ(MarkedGrids(), std::vector<std::string>{"7 mils"});
}

// ---- The grid dialog ----

TEST_F(ViewMenuTest, TheGridDialogSetsTheStepsAndTheGridsDisplay) {
    struct Case {
        const char* name;
        std::function<void(DialogAnswer&)> answer;
        int32_t x;
        int32_t y;
        bool showGrid;
        bool showMajorGrid;
    };
    const Case cases[] = {
        {"equal steps", [](DialogAnswer& a) { a.SetText(kXField, "30 mils").Press(msg_OK); },
         30 * kMil, 30 * kMil, true, true},
        {"unequal steps",
         [](DialogAnswer& a) {
             a.SetValue(kEqualBox, 0)
                 .SetText(kXField, "10 mils")
                 .SetText(kYField, "40 mils")
                 .Press(msg_OK);
         },
         10 * kMil, 40 * kMil, true, true},
        {"no grid drawn",
         [](DialogAnswer& a) {
             a.SetValue(kShowGridBox, 0).SetValue(kShowMajorGridBox, 0).Press(msg_OK);
         },
         254'000, 254'000, false, false},
        {"only the inch lines", [](DialogAnswer& a) { a.SetValue(kShowGridBox, 0).Press(msg_OK); },
         254'000, 254'000, false, true},
        {"cancelled",
         [](DialogAnswer& a) {
             a.SetText(kXField, "30 mils").SetValue(kShowGridBox, 0).Press(msg_Cancel);
         },
         254'000, 254'000, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from 100-mil steps with both grid displays on. Cancel must therefore
        // leave 254,000 dots and both displays on, whatever fields it edited.
        view->SetGridSteps(254'000, 254'000);
        view->SetShowGrid(true, true);
        // The answer is scripted before the command opens the dialog. RemainingAnswers of 0
        // afterwards proves the dialog was shown and consumed exactly that script.
        c.answer(backend.AnswerDialog(kGridDialog));
        EXPECT_TRUE(Obey(1003));
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
        EXPECT_EQ(view->GridSizeX(), c.x);
        EXPECT_EQ(view->GridSizeY(), c.y);
        EXPECT_EQ(view->ShowsGrid(), c.showGrid);
        EXPECT_EQ(view->ShowsMajorGrid(), c.showMajorGrid);
        EXPECT_TRUE(session.Alerts().Shown().empty());
    }
    EXPECT_FALSE(document->IsModified());
}

TEST_F(ViewMenuTest, TheGridDialogRefusesAStepOfZeroAndStaysOpen) {
    // One dialog showing takes both scripted answers. The first OK with "0 mils" is refused with a
    // Stop alert naming the grid step and the dialog stays open; the second OK with "7 mils" is
    // accepted.
    backend.AnswerDialog(kGridDialog)
        .SetText(kXField, "0 mils")
        .Press(msg_OK)
        .SetText(kXField, "7 mils")
        .Press(msg_OK);
    EXPECT_TRUE(Obey(1003));
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
    ASSERT_EQ(session.Alerts().Shown().size(), 1U);
    EXPECT_EQ(session.Alerts().Shown().front().kind, platform::AlertKind::Stop);
    EXPECT_NE(session.Alerts().Shown().front().message.find("Grid step"), std::string::npos)
        << session.Alerts().Shown().front().message;
    EXPECT_EQ(view->GridSizeX(), 7 * kMil);
    EXPECT_EQ(view->GridSizeY(), 7 * kMil);
    // The new grid joins the grid menu, marked, after a separator.
    EXPECT_EQ(GridMenu().CountItems(), kFixedGridItems + 2);
    EXPECT_EQ(MarkedGrids(), std::vector<std::string>{"7 mils"});

    session.Alerts().Clear();
    // With equal steps cleared, a negative Y step is refused with an alert naming the Y step. The
    // following Cancel leaves the 7-mil steps set before.
    backend.AnswerDialog(kGridDialog)
        .SetValue(kEqualBox, 0)
        .SetText(kYField, "-1 mm")
        .Press(msg_OK)
        .Press(msg_Cancel);
    EXPECT_TRUE(Obey(1003));
    ASSERT_EQ(session.Alerts().Shown().size(), 1U);
    EXPECT_NE(session.Alerts().Shown().front().message.find("Y step"), std::string::npos)
        << session.Alerts().Shown().front().message;
    EXPECT_EQ(view->GridSizeY(), 7 * kMil);
}

} // namespace

// ---- The colour choosers ----

TEST_F(ViewMenuTest, EachColourCommandAsksFromItsColourAndStoresWhereItBelongs) {
    const LayerReference& layer = design->CurrentLayerReference();
    // A layer without its own pad colour reads as a default RGBColor, so the comparison still has
    // a value.
    auto padColour = [&] {
        const RGBColor* colour = layer.ValidLayer()->PadColor();
        return colour == nullptr ? RGBColor{} : *colour;
    };
    struct Case {
        CommandT command;
        std::string prompt;
        std::function<RGBColor()> initial; // what the chooser starts from
        std::function<RGBColor()> stored;  // where OK puts the answer
        bool modifiesDesign;
    };
    const Case cases[] = {
        {1060, "Background color", [&] { return view->BackgroundColor(); },
         [&] { return view->BackgroundColor(); }, false},
        {1153, "Hole color", [&] { return view->PlatedHoleColor(); },
         [&] { return view->PlatedHoleColor(); }, false},
        {1055, "Hole color", [&] { return view->HoleColor(); }, [&] { return view->HoleColor(); },
         false},
        {1071, "Metric grid color", [&] { return view->MetricGridColor(); },
         [&] { return view->MetricGridColor(); }, false},
        {1054, "Imperial grid color", [&] { return view->ImperialGridColor(); },
         [&] { return view->ImperialGridColor(); }, false},
        {1030, "Current layer path color", [&] { return *design->GetCurrentColor(); },
         [&] { return *design->GetCurrentColor(); }, true},
        // Starts from the view's pad fill, stores in the current layer.
        {1052, "Pad color", [&] { return view->PadFillColor(); }, padColour, true},
    };
    Rect frame;
    view->CalcPortFrameRect(frame);
    // The view's colours come first: they must leave the design unmodified.
    uint16_t shade = 0x1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Every colour command is enabled with the fixture's board.
        EXPECT_TRUE(StatusOf(c.command).enabled);

        // Cancel: the same colour, no redraw.
        const RGBColor initial = c.initial();
        const RGBColor kept = c.stored();
        window->UpdatePort();
        // Cancelling the chooser must leave the stored colour as it was and cause no redraw. The
        // chooser's prompt and starting colour are checked against the case.
        backend.CancelColorChooser();
        EXPECT_TRUE(Obey(c.command));
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
        EXPECT_EQ(backend.LastColorChooser().prompt, c.prompt);
        EXPECT_EQ(backend.LastColorChooser().initial, initial);
        EXPECT_EQ(c.stored(), kept);
        EXPECT_FALSE(window->NeedsUpdate());

        // OK: stored and shown once.
        const RGBColor chosen{shade, static_cast<uint16_t>(shade + 0x0100), 0x4200};
        shade = static_cast<uint16_t>(shade + 0x1000);
        backend.AnswerChooseColor(chosen);
        EXPECT_TRUE(Obey(c.command));
        EXPECT_EQ(c.stored(), chosen);
        EXPECT_TRUE(window->NeedsUpdate());
        // OK stores the answer and invalidates the whole port frame.
        EXPECT_EQ(window->GetInvalidRect().Intersect(frame), frame);
        if (!c.modifiesDesign) {
            EXPECT_FALSE(document->IsModified());
        }
    }
}

// ---- The one-field dialogs ----

TEST_F(ViewMenuTest, ThePrintScaleIsANumberAboveZero) {
    constexpr ResIDT kPrintScale = 2044;
    constexpr PaneIDT kScaleField = FourCCId("ITM1");
    // The field starts as "1 ", and " 2" with a leading space is accepted as 2.
    backend.AnswerDialog(kPrintScale)
        .ExpectText(kScaleField, "1 ")
        .SetText(kScaleField, " 2")
        .Press(msg_OK);
    EXPECT_TRUE(Obey(1110));
    EXPECT_EQ(view->PrintScale(), 2.0);
    // Zero, negative, non-numeric, trailing-junk and empty texts are each refused with one Stop
    // alert. The dialog then takes the scripted Cancel, SelectPrintScale returns false and the
    // scale stays 2.
    for (const char* refused : {"0", "-1", "abc", "2x", ""}) {
        SCOPED_TRACE(refused);
        session.Alerts().Clear();
        backend.AnswerDialog(kPrintScale)
            .SetText(kScaleField, refused)
            .Press(msg_OK)
            .Press(msg_Cancel);
        EXPECT_FALSE(view->SelectPrintScale());
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
        ASSERT_EQ(session.Alerts().Shown().size(), 1U);
        EXPECT_EQ(session.Alerts().Shown().front().kind, platform::AlertKind::Stop);
        EXPECT_EQ(view->PrintScale(), 2.0);
    }
    EXPECT_FALSE(document->IsModified());
}

TEST_F(ViewMenuTest, TheSubDesignIsAWholeNumberFromZero) {
    constexpr ResIDT kSubDesign = 2042;
    constexpr PaneIDT kNumberField = FourCCId("ITM1");
    // The field starts at "0". A negative number, a fraction, text and a number too large for the
    // field are each refused with a Stop alert before the Cancel. The command itself still reports
    // it was handled.
    for (const char* refused : {"-1", "1.5", "abc", "99999999999"}) {
        SCOPED_TRACE(refused);
        session.Alerts().Clear();
        backend.AnswerDialog(kSubDesign)
            .ExpectText(kNumberField, "0")
            .SetText(kNumberField, refused)
            .Press(msg_OK)
            .Press(msg_Cancel);
        EXPECT_TRUE(Obey(1116));
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
        ASSERT_EQ(session.Alerts().Shown().size(), 1U);
        EXPECT_EQ(session.Alerts().Shown().front().kind, platform::AlertKind::Stop);
    }
}

TEST_F(ViewMenuTest, FindPartSelectsAPlacedPartAndTellsOfAnUnknownOne) {
    constexpr ResIDT kFindPart = 2029;
    constexpr PaneIDT kNameField = FourCCId("Name");
    // A placed part found by name becomes selected with no alert. An unknown name gets a Note
    // alert rather than a Stop.
    backend.AnswerDialog(kFindPart).SetText(kNameField, "R2").Press(msg_OK);
    EXPECT_TRUE(Obey(1072));
    EXPECT_FALSE(design->NoSelectedParts());
    EXPECT_TRUE(session.Alerts().Shown().empty());

    backend.AnswerDialog(kFindPart).SetText(kNameField, "Q9").Press(msg_OK);
    EXPECT_TRUE(Obey(1072));
    ASSERT_EQ(session.Alerts().Shown().size(), 1U);
    EXPECT_EQ(session.Alerts().Shown().front().kind, platform::AlertKind::Note);
}

TEST_F(ViewMenuTest, ARenamedNetIsFoundByItsNewNameOnly) {
    constexpr ResIDT kNetName = 2026;
    constexpr PaneIDT kNameField = FourCCId("Name");
    Signal* n1 = design->GetNamedSignal("N1");
    Signal* n2 = design->GetNamedSignal("N2");
    ASSERT_NE(n1, nullptr);
    ASSERT_NE(n2, nullptr);
    design->SetCurrentSignal(nullptr);
    // Renaming the net (1023) is enabled only while a net is current.
    EXPECT_FALSE(StatusOf(1023).enabled);
    design->SetCurrentSignal(n1);
    EXPECT_TRUE(StatusOf(1023).enabled);

    // A name another net holds is refused; a blank one and Cancel change nothing.
    backend.AnswerDialog(kNetName)
        .ExpectText(kNameField, "N1")
        .SetText(kNameField, "N2")
        .Press(msg_OK);
    backend.AnswerDialog(kNetName).SetText(kNameField, "  ").Press(msg_OK);
    backend.AnswerDialog(kNetName).SetText(kNameField, "GND").Press(msg_Cancel);
    // The three scripted dialogs are taken by three commands in order. The duplicate N2 shows the
    // only Stop alert; the blank name and the Cancel pass without an alert. N1 and N2 keep their
    // names and the document stays unmodified.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Obey(1023));
    }
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
    ASSERT_EQ(session.Alerts().Shown().size(), 1U);
    EXPECT_EQ(session.Alerts().Shown().front().kind, platform::AlertKind::Stop);
    EXPECT_EQ(n1->Name(), "N1");
    EXPECT_EQ(design->GetNamedSignal("N2"), n2);
    EXPECT_FALSE(document->IsModified());

    // After the rename, GND finds the same Signal and the old name finds nothing.
    backend.AnswerDialog(kNetName).SetText(kNameField, "GND").Press(msg_OK);
    EXPECT_TRUE(Obey(1023));
    EXPECT_EQ(n1->Name(), "GND");
    EXPECT_EQ(design->GetNamedSignal("GND"), n1);
    EXPECT_EQ(design->GetNamedSignal("N1"), nullptr);
    EXPECT_TRUE(document->IsModified());
}

// ---- The plane dialog ----

TEST_F(ViewMenuTest, ThePlaneDialogMakesAPlaneOfItsThreeLengthsOrAPlainLayer) {
    constexpr ResIDT kPlaneDialog = 2009;
    constexpr PaneIDT kPlaneBox = FourCCId("plan");
    constexpr PaneIDT kAnnular = FourCCId("Tanu");
    constexpr PaneIDT kVoid = FourCCId("Tvoi");
    constexpr PaneIDT kSurround = FourCCId("Tsur");
    // The three plane lengths in the order GetPlaneParameters gives them: annular ring, void ring
    // and surround, matching the fields they fill.
    auto lengths = [&] {
        std::vector<int32_t> read(3);
        design->GetPlaneParameters(read[0], read[1], read[2]);
        return read;
    };
    // The dialog's fields show each length in mils as FloatToStr formats it, so the expected texts
    // are built the same way.
    auto milsText = [](int32_t dots) {
        LStr255 text;
        FloatToStr(Design::D_mil(dots), text.StringPtr());
        return text.ToString();
    };
    // The plane command (1004) needs a current net, here N1.
    design->SetCurrentSignal(design->GetNamedSignal("N1"));
    EXPECT_TRUE(StatusOf(1004).enabled);
    const std::vector<int32_t> initial = lengths();

    // Cancel: nothing changes and nothing is redrawn.
    window->UpdatePort();
    backend.AnswerDialog(kPlaneDialog)
        .ExpectText(kAnnular, milsText(initial[0]))
        .ExpectText(kVoid, milsText(initial[1]))
        .ExpectText(kSurround, milsText(initial[2]))
        .SetValue(kPlaneBox, 1)
        .SetText(kAnnular, "12")
        .Press(msg_Cancel);
    EXPECT_TRUE(Obey(1004));
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
    EXPECT_FALSE(design->IsSignalPlane());
    EXPECT_EQ(lengths(), initial);
    EXPECT_FALSE(window->NeedsUpdate());
    EXPECT_FALSE(document->IsModified());

    // On: a plane of the three lengths, in their order.
    backend.AnswerDialog(kPlaneDialog)
        .SetValue(kPlaneBox, 1)
        .SetText(kAnnular, "12")
        .SetText(kVoid, " 8.5")
        .SetText(kSurround, "30")
        .Press(msg_OK);
    EXPECT_TRUE(Obey(1004));
    EXPECT_TRUE(design->IsSignalPlane());
    // " 8.5" mils is 8 × 2540 + 1270 = 21,590 dots; the leading space is accepted.
    EXPECT_EQ(lengths(), (std::vector<int32_t>{12 * kMil, 8 * kMil + kMil / 2, 30 * kMil}));
    EXPECT_TRUE(window->NeedsUpdate());
    EXPECT_TRUE(document->IsModified());

    // Off: a plain layer, whatever the lengths say.
    backend.AnswerDialog(kPlaneDialog)
        .ExpectText(kAnnular, milsText(12 * kMil))
        .SetValue(kPlaneBox, 0)
        .SetText(kAnnular, "-5")
        .SetText(kVoid, "abc")
        .Press(msg_OK);
    // With the plane box off, the invalid lengths are not checked: no alert, and the layer is
    // plain.
    EXPECT_TRUE(Obey(1004));
    EXPECT_FALSE(design->IsSignalPlane());
    EXPECT_TRUE(session.Alerts().Shown().empty());
}

TEST_F(ViewMenuTest, ThePlaneDialogRefusesALengthBelowZeroOrBeyondTheBoardsRange) {
    constexpr ResIDT kPlaneDialog = 2009;
    struct Case {
        PaneIDT field;
        const char* text;
        const char* named;
    };
    const Case cases[] = {
        {FourCCId("Tanu"), "-5", "Annular ring"},
        {FourCCId("Tvoi"), "abc", "Void ring"},
        // 845,467 mils is one mil past the 32-bit range of dots.
        {FourCCId("Tsur"), "845467", "Surround"},
        {FourCCId("Tsur"), "1e300", "Surround"},
    };
    design->SetCurrentSignal(design->GetNamedSignal("N1"));
    // Each case fills all three lengths validly and then overrides one field. The single Stop
    // alert must name that field, and the following Cancel leaves the layer plain.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        session.Alerts().Clear();
        backend.AnswerDialog(kPlaneDialog)
            .SetValue(FourCCId("plan"), 1)
            .SetText(FourCCId("Tanu"), "10")
            .SetText(FourCCId("Tvoi"), "10")
            .SetText(FourCCId("Tsur"), "10")
            .SetText(c.field, c.text)
            .Press(msg_OK)
            .Press(msg_Cancel);
        EXPECT_TRUE(Obey(1004));
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
        ASSERT_EQ(session.Alerts().Shown().size(), 1U);
        EXPECT_EQ(session.Alerts().Shown().front().kind, platform::AlertKind::Stop);
        EXPECT_NE(session.Alerts().Shown().front().message.find(c.named), std::string::npos)
            << session.Alerts().Shown().front().message;
        EXPECT_FALSE(design->IsSignalPlane());
    }
    EXPECT_FALSE(document->IsModified());
}

// ---- The part operations ----

TEST_F(ViewMenuTest, RevaluingStopsAtTheFirstCancelAndTheLabelIsFoundAtItsNewBox) {
    constexpr ResIDT kValueDialog = 2030;
    constexpr PaneIDT kText = FourCCId("Name");
    constexpr PaneIDT kHeight = FourCCId("Hite");
    constexpr PaneIDT kPartCaption = FourCCId("NCap");
    Part* parts[] = {design->GetNamedPart("U1"), design->GetNamedPart("R1"),
                     design->GetNamedPart("R2")};
    for (Part* part : parts) {
        ASSERT_NE(part, nullptr);
        design->SelectPart(part);
    }
    // With three parts selected, the revalue command (1084) asks each in turn, U1 first and then
    // R1.
    EXPECT_TRUE(StatusOf(1084).enabled);
    // Long enough to reach strips of the label index its old box never reached.
    const std::string value(60, 'W');
    backend.AnswerDialog(kValueDialog)
        .ExpectText(kPartCaption, "U1")
        .SetText(kText, value)
        .SetText(kHeight, "50 mils")
        .Press(msg_OK);
    backend.AnswerDialog(kValueDialog)
        .ExpectText(kPartCaption, "R1")
        .SetText(kText, "10k")
        .Press(msg_Cancel);
    EXPECT_TRUE(Obey(1084));
    // The third part is not asked.
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
    EXPECT_EQ(parts[0]->Value(), value);
    EXPECT_EQ(parts[0]->MyValueData().Size(), 50 * kMil);
    // R1's Cancel ends the round, so R1 keeps its empty value and R2 is never asked.
    EXPECT_EQ(parts[1]->Value(), "");
    EXPECT_EQ(parts[2]->Value(), "");
    EXPECT_TRUE(document->IsModified());

    // The value label's new box comes from placing the new 60-character text at 50 mils on the
    // part's side.
    const Box box = parts[0]->MyValueData().Placed(value, parts[0]->FrontSide()).box;
    // The point lies one mil inside the box's right edge at its vertical middle. A lookup there
    // only finds U1 if the name layer's index was updated for the label's new, wider box.
    const Peg farEnd(box.MaxX() - kMil, (box.MinY() + box.MaxY()) / 2);
    EXPECT_EQ(design->MyNameLayer().ValuePart(farEnd), parts[0]);
}

TEST_F(ViewMenuTest, RenamingTakesTheNewNameAndABlankOneStopsTheRound) {
    constexpr ResIDT kNameDialog = 2017;
    constexpr PaneIDT kText = FourCCId("Name");
    Part* r1 = design->GetNamedPart("R1");
    Part* r2 = design->GetNamedPart("R2");
    design->SelectPart(r1);
    design->SelectPart(r2);
    // R1 becomes R7. The blank answer for R2 ends the round without an alert and leaves R2 as it
    // was.
    backend.AnswerDialog(kNameDialog).ExpectText(kText, "R1").SetText(kText, "R7").Press(msg_OK);
    backend.AnswerDialog(kNameDialog).ExpectText(kText, "R2").SetText(kText, " ").Press(msg_OK);
    EXPECT_TRUE(Obey(1011));
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
    EXPECT_EQ(design->GetNamedPart("R7"), r1);
    EXPECT_EQ(r2->Name(), "R2");
    EXPECT_TRUE(session.Alerts().Shown().empty());

    // A name another part holds is refused with a stop alert; the round ends, nothing renamed.
    backend.AnswerDialog(kNameDialog).ExpectText(kText, "R7").SetText(kText, "R2").Press(msg_OK);
    EXPECT_TRUE(Obey(1011));
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
    ASSERT_EQ(session.Alerts().Shown().size(), 1U);
    EXPECT_EQ(session.Alerts().Shown().front().kind, platform::AlertKind::Stop);
    EXPECT_EQ(r1->Name(), "R7");
    EXPECT_EQ(design->GetNamedPart("R2"), r2);
}

TEST_F(ViewMenuTest, ANewPartTypeIsDescribedFirstAndOpensInAPartEditor) {
    constexpr ResIDT kTypeDialog = 2031;
    constexpr PaneIDT kName = FourCCId("Name");
    InitialPartTypeInfo info{"SO8", 40 * kMil, 2, 30 * kMil, 3};
    // Cancel makes GetPartTypeInfo return false and leaves the name as it was. OK copies the new
    // name back, while the fields the script did not touch keep the values passed in.
    backend.AnswerDialog(kTypeDialog).ExpectText(kName, "SO8").Press(msg_Cancel);
    EXPECT_FALSE(view->GetPartTypeInfo(info));
    EXPECT_EQ(info.name, "SO8");
    backend.AnswerDialog(kTypeDialog).SetText(kName, "SOT23").Press(msg_OK);
    EXPECT_TRUE(view->GetPartTypeInfo(info));
    EXPECT_EQ(info.name, "SOT23");
    EXPECT_EQ(info.nameHeight, 40 * kMil);
    EXPECT_EQ(info.nameJustification, 2);
    EXPECT_EQ(info.valueJustification, 3);

    // The new type starts as list 709's untitled type with names 50 mils high; Cancel ends there.
    InitialPartTypeInfo shown{"untitled", 50 * kMil, 1, 0, 1};
    backend.AnswerDialog(kTypeDialog).ExpectText(kName, "untitled").Press(msg_OK);
    EXPECT_TRUE(view->GetPartTypeInfo(shown));
    EXPECT_EQ(shown.nameHeight, 50 * kMil);
    // New part type (1050) is enabled.
    EXPECT_TRUE(StatusOf(1050).enabled);
    backend.AnswerDialog(kTypeDialog).ExpectText(kName, "untitled").Press(msg_Cancel);
    EXPECT_TRUE(Obey(1050));
    EXPECT_EQ(backend.RemainingAnswers(), 0U);

    // OK opens a part editor on the new type, and Edit Part one on the selected part; neither
    // touches the design until its OK.
    backend.AnswerDialog(kTypeDialog).Press(msg_OK);
    // OK opens a part editor titled "untitled" that returns a part type.
    EXPECT_TRUE(Obey(1050));
    ASSERT_EQ(PartEditWindow::Editors().size(), 1U);
    EXPECT_EQ(PartEditWindow::Editors()[0]->GetDescriptor(), "untitled");
    EXPECT_TRUE(PartEditWindow::Editors()[0]->ReturnsPartType());
    design->SelectPart(design->GetNamedPart("R1"));
    EXPECT_TRUE(StatusOf(1046).enabled);
    // Edit Part (1046) on the selected R1 opens a second editor on that very part.
    EXPECT_TRUE(Obey(1046));
    ASSERT_EQ(PartEditWindow::Editors().size(), 2U);
    EXPECT_EQ(PartEditWindow::Editors()[1]->GetDescriptor(), "R1");
    EXPECT_EQ(PartEditWindow::Editors()[1]->EditedPart(), design->GetNamedPart("R1"));
    EXPECT_FALSE(document->IsModified());
    // The Window menu lists them while they are open.
    const std::vector<PartEditWindow*> editors = PartEditWindow::Editors();
    for (PartEditWindow* editor : editors) {
        const int16_t item = gWindowMenu->WindowToMenuItem(editor);
        ASSERT_NE(item, 0) << editor->GetDescriptor();
        EXPECT_EQ(gWindowMenu->GetItemText(item), editor->GetDescriptor());
    }
    // Editors are closed from the back while the list shrinks. Each leaves the Window menu, and
    // none marks the document modified.
    while (!PartEditWindow::Editors().empty()) {
        PartEditWindow::Editors().back()->ProcessCommand(cmd_Close);
    }
    for (PartEditWindow* editor : editors) {
        EXPECT_EQ(gWindowMenu->WindowToMenuItem(editor), 0);
    }
    EXPECT_FALSE(document->IsModified());
}

TEST_F(ViewMenuTest, UpdatingAllPartsRedrawsAndLeavesCurrentPartsAsTheyAre) {
    const std::string before = Written();
    // The pending invalid area is cleared first, so NeedsUpdate shows the redraw that updating all
    // parts (1083) caused. The written design is unchanged because the placed parts already match
    // their types.
    window->UpdatePort();
    EXPECT_TRUE(StatusOf(1083).enabled);
    EXPECT_TRUE(Obey(1083));
    EXPECT_TRUE(window->NeedsUpdate());
    EXPECT_EQ(Written(), before);
}
