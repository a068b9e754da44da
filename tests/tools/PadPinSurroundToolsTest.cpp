// The change-pad, change-pin and surround tools driven by injected clicks in a headless design
// window: which pads a click changes, the pick-up into the dialogs, the dialog's OK applied to the
// pad or pin of the last click while it is still on the board, and each edit undone and redone
// as one action.
#include "tools/PadPinSurroundTools.h"

#include "design/PartRecords.h"
#include "design/StUndoableAction.h"
#include "geometry/Supporter.h"
#include "parts/PadType.h"
#include "view/OptionDialogs.h"
#include "view/PadPinDialogs.h"

#include "support/DesignTexts.h"
#include "support/ToolWindow.h"

#include "platform/framework/LWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using tooltest::ToolWindowTest;
using windowtest::kMil;
using windowtest::Mils;

// J1 and J2: two through-hole pins each (50-mil round pads on both layers round 30-mil plated
// holes, 100 mils apart), J1's second pin joined to J2's first on the front layer; J3 joined to
// nothing.
std::string PinBoard(int copperLayers = 2) {
    // Setup gives the layers for the given copper count; the type, the three parts and the
    // front-layer path follow as design text.
    return designtext::Setup(copperLayers) +
           "Type TH {\n"
           "NameData { 0 0 0 0 }\n"
           "ValueData { 0 0 0 0 }\n"
           "Pad A { Circle 50 }\n"
           "Pin 1 { A A A -50 0 30 P }\n"
           "Pin 2 { A A A 50 0 30 P }\n"
           "}\n"
           "Part TH { Name J1 Loc { 1000 1000 } }\n"
           "Part TH { Name J2 Loc { 2000 1000 } }\n"
           "Part TH { Name J3 Loc { 1000 1500 } }\n"
           "Path L 1 { P J1-2 1050 1000 W 10 1500 1000 P J2-1 1950 1000 }\n"
           "End\n";
}

// A pad shape as letter, width and height in mils ("-" for none).
std::string ShapeOf(const PadType* shape) {
    // A null shape is written "-" so that a missing shape can be compared as a string.
    if (shape == nullptr) {
        return "-";
    }
    // Width and height are divided by kMil, so a 60 × 30-mil rectangle gives "R 60x30".
    return std::string(1, shape->GetTypeDesignator()) + " " +
           std::to_string(shape->Width() / kMil) + "x" + std::to_string(shape->Height() / kMil);
}

// A state of one shape for both pads.
PadState Shape(char letter, int widthMils, int heightMils) {
    // Connected and isolated pads get the same shape, so the tools cannot tell which of the two
    // they were given.
    PadState state;
    state.conType = state.isoType = letter;
    state.conWidth = state.isoWidth = widthMils * kMil;
    state.conHeight = state.isoHeight = heightMils * kMil;
    return state;
}

class PadPinToolTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        OpenBoard(PinBoard(), Area(0, 0, 2500, 2000));
    }
    // Null where the pin has no pad on that layer.
    PinPeg* PadAt(const char* part, int pin, int layer) {
        return PinOf(part, pin).PegOnLayerNumber(layer);
    }
    // The connected shape of a pin's pad on a layer.
    std::string Connected(const char* part, int pin, int layer) {
        PinPeg* pad = PadAt(part, pin, layer);
        // "no pad" for a missing pad stays apart from "-", a pad with no connected shape.
        return pad != nullptr ? ShapeOf(pad->ConnectedPadType()) : "no pad";
    }
    // RunPending handles the messages the click queued, so the button's effect has happened before
    // the caller checks it.
    void Press(LWindow& dialog, PaneIDT button) {
        backend.ClickPane(*dialog.FindPaneByID(button));
        backend.RunPending();
    }
    // A point 11 pixels right of the pin's centre, outside its pad.
    Peg ElevenPixelsRightOf(const char* part, int pin) {
        // Port pixels are rounded, so the point is found on screen and changed back to board
        // units; the expectation makes sure it really misses the pad at this zoom.
        Point port = PortPixel(At(part, pin));
        port.h = static_cast<int16_t>(port.h + 11);
        const Peg point = BoardAt(port);
        EXPECT_FALSE(PadAt(part, pin, 0)->ContainsPoint(point));
        return point;
    }
    // Cuts the part as the Edit menu does.
    void CutPart(const char* name) {
        // The cut is wrapped in one undoable action, as a menu command would be, and committed at
        // the end.
        StUndoableAction action(*view, 4);
        // Only the named part is selected, so the cut takes that part and nothing else.
        design->DeselectAllParts(*view);
        OpSelectPart::Do(design.get(), &PartNamed(name), true);
        design->CutSelected(*view, false);
        action.Commit();
    }
};

// ---- The change-pad tool ----

class ChangePadToolTest : public PadPinToolTest {
protected:
    // Pane 3016 is the change-pad tool; Tool() casts its slot to that type.
    void SetUp() override {
        PadPinToolTest::SetUp();
        Choose(3016);
    }
    // A reference dynamic_cast throws std::bad_cast if the slot holds another tool.
    ChangePadTool& Tool() { return dynamic_cast<ChangePadTool&>(*palette->ToolAt(3016)); }
    // The dialog made and set to the state, then hidden again.
    PadChangeDialog& Settings(const PadState& state) {
        // SetupOptions makes the tool's dialog; it is set and then hidden, so the clicks that
        // follow act with this state and no dialog showing.
        Tool().SetupOptions(view);
        PadChangeDialog& dialog = *Tool().Dialog();
        dialog.Set(state);
        dialog.Hide();
        return dialog;
    }
};

// Each case clicks J1's first pin on the front layer with the dialog set to a 60 × 30-mil
// rectangle and checks both of its pads, the dialog and whether the file changed.
TEST_F(ChangePadToolTest, AClickChangesTheCurrentLayersPadAsTheModifiersSay) {
    struct Case {
        const char* name;
        uint16_t modifiers;
        bool miss;
        // J1-1's connected shape on the front and the back layer afterwards.
        const char* front;
        const char* back;
        // The dialog's connected shape afterwards, and whether it shows.
        char dialogShape;
        bool dialogShown;
        bool edited;
    };
    // A plain click turns only the front pad into R 60x30; command swaps it to R 30x60; shift and
    // option leave the board alone and load the pad's C 50x50 into the dialog, option also showing
    // the dialog; a miss changes nothing.
    const Case cases[] = {
        {"a plain click", 0, false, "R 60x30", "C 50x50", 'R', false, true},
        {"command exchanges width and height", cmdKey, false, "R 30x60", "C 50x50", 'R', false,
         true},
        {"shift picks the pad up", shiftKey, false, "C 50x50", "C 50x50", 'C', false, false},
        {"option picks it up and opens the dialog", optionKey, false, "C 50x50", "C 50x50", 'C',
         true, false},
        {"a click 11 pixels away and outside the pad", 0, true, "C 50x50", "C 50x50", 'R', false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reopens the board, so an earlier case's change cannot carry over.
        Reopen(PinBoard(), Area(0, 0, 2500, 2000));
        PadChangeDialog& dialog = Settings(Shape('R', 60, 30));
        const std::string before = Written();
        Click(c.miss ? ElevenPixelsRightOf("J1", 1) : At("J1", 1), c.modifiers);
        EXPECT_EQ(Connected("J1", 1, 0), c.front);
        EXPECT_EQ(Connected("J1", 1, 1), c.back);
        // The pin next to it is untouched in every case.
        EXPECT_EQ(Connected("J1", 2, 0), "C 50x50");
        EXPECT_EQ(dialog.Pad().conType, c.dialogShape);
        EXPECT_EQ(dialog.IsVisible(), c.dialogShown);
        EXPECT_EQ(Written() != before, c.edited);
        // Hidden so the next case starts with the dialog not showing.
        dialog.Hide();
    }
}

TEST_F(ChangePadToolTest, AChangeIsOneActionUndoneAndRedoneWhole) {
    Settings(Shape('R', 60, 30));
    const std::string before = Written();
    // The pad of a trace's end: the trace stays joined to it.
    Click(At("J1", 2));
    const std::string after = Written();
    ASSERT_NE(after, before);
    EXPECT_EQ(Connected("J1", 2, 0), "R 60x30");
    // Argument 16 gives the expected text of the Undo menu item for a pad change.
    EXPECT_EQ(UndoItemText(), UndoText(16));
    ChooseUndo();
    EXPECT_EQ(Written(), before);
    ChooseRedo();
    EXPECT_EQ(Written(), after);
}

TEST_F(ChangePadToolTest, OKGivesTheNewSettingsToTheLastClickedPadWhileItIsOnTheBoard) {
    struct Case {
        const char* name;
        // Between the click and OK.
        std::function<void()> between;
        bool applied;
    };
    // Only in the first case is the clicked pad still on the board at OK; a cut, a cut made final,
    // or a reread of the file each leave the tool no pad to give the settings to.
    const Case cases[] = {
        {"right after the click", [] {}, true},
        {"after the pad's part was cut", [&] { CutPart("J3"); }, false},
        {"after the part was cut and the log made final",
         [&] {
             CutPart("J3");
             DoOp::FlushAll();
         },
         false},
        {"after the file was read again", [&] { Reopen(PinBoard(), Area(0, 0, 2500, 2000)); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reopen(PinBoard(), Area(0, 0, 2500, 2000));
        Settings(Shape('R', 60, 30));
        Click(At("J3", 1));
        // Right after the click the tool holds the pad it clicked.
        ASSERT_NE(Tool().PickedPadNow(), nullptr);
        c.between();
        // Once the pad has left the board, the tool no longer reports it.
        EXPECT_EQ(Tool().PickedPadNow() != nullptr, c.applied);
        const std::string before = Written();
        // The dialog is made again after the step in between, since a reread may have replaced the
        // view's state.
        Tool().SetupOptions(view);
        PadChangeDialog& dialog = *Tool().Dialog();
        dialog.Set(Shape('H', 70, 70));
        Press(dialog, msg_OK);
        EXPECT_FALSE(dialog.IsVisible());
        // The dialog keeps the new shape even when no pad receives it.
        EXPECT_EQ(dialog.Pad().conType, 'H');
        if (c.applied) {
            EXPECT_EQ(Connected("J3", 1, 0), "H 70x70");
        } else {
            // With no pad to apply to, OK leaves the file as it was.
            EXPECT_EQ(Written(), before);
        }
    }
}

// A path whose corner at (1640, 930) is wrapped round R3's first pad (a 50 x 60-mil rectangle at
// (1660, 1000)): the corner follows the pad when the pad changes.
TEST_F(ChangePadToolTest, TheTracesHeldOffThePadFollowIt) {
    // The path's corner at (1640, 930) carries a T block naming R3-1, which ties the corner to
    // that pad.
    Reopen(designtext::kResistorType + "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                                       "Part R0805 { Name R2 Loc { 2000 1000 } }\n"
                                       "Part R0805 { Name R3 Loc { 1700 1000 } }\n"
                                       "Signal N1 { R1-2 R2-1 }\n"
                                       "Path L 1 { P R1-2 1040 1000 W 10 S 10 1400 1000 "
                                       "1640 930 T { 5 R3-1 1660 1000 } P R2-1 1960 1000 }\n",
           Area(0, 0, 2500, 2000));
    PinPeg* pad = PadAt("R3", 1, 0);
    // The pad holds a supporter for the path wrapped round it, and through it the corner it moves.
    ASSERT_NE(pad->Supports(), nullptr);
    LayerPeg* corner = pad->Supports()->CornerPeg();
    ASSERT_NE(corner, nullptr);
    // The corner's place before the change, to compare with after the pad has grown.
    const Peg before = corner->Pos();
    Settings(Shape('R', 150, 150));
    Click(At("R3", 1));
    ASSERT_EQ(Connected("R3", 1, 0), "R 150x150");
    // The corner stands below the grown pad now, clear of it.
    EXPECT_LT(corner->Pos().Y(), before.Y());
    // The corner now stands outside the grown pad's area.
    EXPECT_FALSE(pad->ContainsPoint(corner->Pos()));
}

// ---- The change-pin tool ----

class ChangePinToolTest : public PadPinToolTest {
protected:
    // Pane 3017 is the change-pin tool.
    void SetUp() override {
        PadPinToolTest::SetUp();
        Choose(3017);
    }
    ChangePinTool& Tool() { return dynamic_cast<ChangePinTool&>(*palette->ToolAt(3017)); }
};

TEST_F(ChangePinToolTest, AClickChangesEveryLayersPadTheHoleAndTheMaskAsOneAction) {
    // A regular pin: the front pad shown is every layer's pad once OK stores it.
    Tool().SetupOptions(view);
    PinChangeDialog& dialog = *Tool().Dialog();
    // A 60-mil square pad, a 40-mil unplated hole and no solder mask; OK stores these as the
    // tool's setting.
    dialog.ToPad(Shape('R', 60, 60));
    dialog.SetHole(40 * kMil, false);
    dialog.SetSolderMask(false);
    Press(dialog, msg_OK);
    ASSERT_FALSE(dialog.IsVisible());
    const std::string before = Written();
    Click(At("J1", 1));
    // Both layers of the clicked pin take the square; its neighbour J1-2 keeps its circle.
    EXPECT_EQ(Connected("J1", 1, 0), "R 60x60");
    EXPECT_EQ(Connected("J1", 1, 1), "R 60x60");
    EXPECT_EQ(Connected("J1", 2, 0), "C 50x50");
    EXPECT_EQ(PinOf("J1", 1).HoleSize(), 40 * kMil);
    EXPECT_FALSE(PinOf("J1", 1).IsPlated());
    EXPECT_FALSE(PinOf("J1", 1).SolderMask());
    // Argument 17 gives the Undo item text for a pin change, which undo and redo then take back
    // and give again whole.
    EXPECT_EQ(UndoItemText(), UndoText(17));
    const std::string after = Written();
    ChooseUndo();
    EXPECT_EQ(Written(), before);
    ChooseRedo();
    EXPECT_EQ(Written(), after);
}

// J1: a through pin (a 50-mil circle on the front, a 60 x 40-mil rectangle inside, a 70-mil
// circle on the back, round a 30-mil hole) and a surface pin (the front circle alone).
std::string RolesBoard(int copperLayers) {
    // Three pads on pin 1 and the front pad alone on pin 2, so the copper layer count decides
    // which of them the pick-up shows.
    return designtext::Setup(copperLayers) + "Type MIX {\n"
                                             "Pad A { Circle 50 }\n"
                                             "Pad B { Rectangle 60 40 }\n"
                                             "Pad C { Circle 70 }\n"
                                             "Pin 1 { A B C -50 0 30 P }\n"
                                             "Pin 2 { A 0 0 50 0 0 U }\n"
                                             "}\n"
                                             "Part MIX { Name J1 Loc { 1000 1000 } }\n"
                                             "End\n";
}

// The dialog's front, inner and back connected pads: shape letter, width and height in mils, or
// "-" for no pad.
std::string Roles(const PinChangeDialog& dialog) {
    // Each pad ends with "; ", so three pads always give three separators, even when every one is
    // "-".
    std::string text;
    for (const PadState* pad : {&dialog.FrontPad(), &dialog.InnerPad(), &dialog.BackPad()}) {
        text += pad->IsNull()
                    ? std::string("-")
                    : std::string(1, pad->conType) + " " + std::to_string(pad->conWidth / kMil) +
                          "x" + std::to_string(pad->conHeight / kMil);
        text += "; ";
    }
    return text;
}

TEST_F(ChangePinToolTest, ShiftPicksThePinsPadsUpAsTheLayerCountSays) {
    struct Case {
        const char* name;
        int layers;
        int pin;
        const char* roles;
    };
    // With one layer the front pad fills every role; with two the front pad stands for the inner
    // one; with four each pad is shown as it is; the surface pin has only a front pad.
    const Case cases[] = {
        {"one layer: the front pad everywhere", 1, 1, "C 50x50; C 50x50; C 50x50; "},
        {"two layers: the front pad inside", 2, 1, "C 50x50; C 50x50; C 70x70; "},
        {"four layers: each pad as it is", 4, 1, "C 50x50; R 60x40; C 70x70; "},
        {"two layers, a surface pin", 2, 2, "C 50x50; -; -; "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reopen(RolesBoard(c.layers), Area(0, 0, 2500, 2000));
        // A fresh tool for each case, so no dialog left by the earlier case is reused.
        palette->ReplaceTool(3017, std::make_unique<ChangePinTool>(*palette));
        const std::string before = Written();
        // A shift click only picks up the pads: the file is not changed.
        Click(At("J1", c.pin), shiftKey);
        ASSERT_NE(Tool().Dialog(), nullptr);
        EXPECT_EQ(Roles(*Tool().Dialog()), c.roles);
        EXPECT_EQ(Written(), before);
    }
}

TEST_F(ChangePinToolTest, AThroughPinChangedToASurfacePinKeepsNoPadsBehindTheFront) {
    Reopen(RolesBoard(4), Area(0, 0, 2500, 2000));
    Tool().SetupOptions(view);
    PinChangeDialog& dialog = *Tool().Dialog();
    dialog.Hide();
    // A free-standing peg used only to hand the dialog a front shape.
    PinPeg front;
    front.SetIsolatedPadType(PadType::BuildPad('R', 60 * kMil, 60 * kMil, 0, 0.0));
    front.SetConnectedPadType(front.IsolatedPadType());
    dialog.SetFront(&front);
    dialog.SetInner(nullptr);
    dialog.SetBack(nullptr);
    // A hole size of 0, not plated: the pin becomes a surface pin.
    dialog.SetHole(0, false);
    Click(At("J1", 1));
    const Pin& pin = PinOf("J1", 1);
    EXPECT_EQ(pin.HoleSize(), 0);
    // Only the front peg is left; the layers from 1 up hold either no peg or one with no shape.
    EXPECT_EQ(pin.PegCount(), 1);
    EXPECT_EQ(ShapeOf(pin.FrontPeg()->ConnectedPadType()), "R 60x60");
    for (int layer = 1; layer < pin.StackSize(); ++layer) {
        const PinPeg* pad = pin.PegOnLayerNumber(layer);
        EXPECT_TRUE(pad == nullptr || pad->padType() == nullptr) << layer;
    }
    // The file holds the surface pin and reads back as it was written.
    const std::string written = Written();
    // Reading the written text back and writing it again gives the same text, and the pin still
    // has one peg.
    Reopen(written, Area(0, 0, 2500, 2000));
    EXPECT_EQ(Written(), written);
    EXPECT_EQ(PinOf("J1", 1).PegCount(), 1);
}

// ---- The new-pin tool ----

class NewPinToolTest : public PadPinToolTest {
protected:
    // Pane 3018 is the new-pin tool; its dialog is made and hidden so clicks place pins at once.
    void SetUp() override {
        PadPinToolTest::SetUp();
        Choose(3018);
        Tool().SetupOptions(view);
        Dialog().Hide();
    }
    NewPinTool& Tool() { return dynamic_cast<NewPinTool&>(*palette->ToolAt(3018)); }
    AddPinDialog& Dialog() { return *Tool().Dialog(); }
    // The front, inner and back pads of the dialog: a shape each, or null for none.
    void Pads(const PadType* front, const PadType* inner, const PadType* back) {
        const PadType* shapes[] = {front, inner, back};
        PinPeg pads[3];
        for (int i = 0; i < 3; ++i) {
            pads[i].SetIsolatedPadType(shapes[i]);
            pads[i].SetConnectedPadType(shapes[i]);
        }
        Dialog().SetFront(shapes[0] != nullptr ? &pads[0] : nullptr);
        Dialog().SetInner(shapes[1] != nullptr ? &pads[1] : nullptr);
        Dialog().SetBack(shapes[2] != nullptr ? &pads[2] : nullptr);
    }
    static const PadType* Rect(int widthMils, int heightMils) {
        return PadType::BuildPad('R', widthMils * kMil, heightMils * kMil, 0, 0.0);
    }
    Part* Placed(const char* name) { return design->GetNamedPart(name); }
    // The connected shapes of the part's pin on each copper layer.
    std::vector<std::string> Stack(const char* name) {
        std::vector<std::string> shapes;
        const Pin& pin = *Placed(name)->GetFirstPin();
        for (int layer = 0; layer < pin.StackSize(); ++layer) {
            const PinPeg* pad = pin.PegOnLayerNumber(layer);
            shapes.push_back(pad != nullptr ? ShapeOf(pad->ConnectedPadType()) : "-");
        }
        return shapes;
    }
};

TEST_F(NewPinToolTest, ClicksPlaceNumberedPinsEachSelectedAndUndoTakesTheNameBack) {
    Pads(Rect(60, 40), Rect(60, 40), Rect(60, 40));
    Dialog().SetHole(30 * kMil, true);
    // Each click makes a one-pin part named by the dialog, the first named "1".
    Click(Mils(500, 500));
    ASSERT_NE(Placed("1"), nullptr);
    // The message line names the new part (the read-out then shows its pin under the pointer).
    EXPECT_EQ(Message().rfind("1", 0), 0u) << Message();
    EXPECT_EQ(Placed("1")->Origin(), Mils(500, 500));
    EXPECT_TRUE(design->InSelectedList(Placed("1")));
    EXPECT_EQ(UndoItemText(), UndoText(20));
    // The dialog's name moves on once the part has taken the name.
    EXPECT_STREQ(Dialog().Name(), "2");
    Click(Mils(700, 500));
    ASSERT_NE(Placed("2"), nullptr);
    EXPECT_EQ(Message().rfind("2", 0), 0u) << Message();
    EXPECT_TRUE(design->InSelectedList(Placed("2")));
    // Only the newest pin is selected; the one placed before it is deselected.
    EXPECT_FALSE(design->InSelectedList(Placed("1")));
    // Two entries, since the board has two copper layers; the inner pad has no layer here.
    EXPECT_EQ(Stack("2"), (std::vector<std::string>{"R 60x40", "R 60x40"}));
    EXPECT_EQ(Placed("2")->GetFirstPin()->HoleSize(), 30 * kMil);
    const std::string withTwo = Written();
    ChooseUndo();
    EXPECT_EQ(Placed("2"), nullptr);
    // Undo gives the name "2" back, and redo takes it again, leaving "3".
    EXPECT_STREQ(Dialog().Name(), "2");
    ChooseRedo();
    EXPECT_EQ(Written(), withTwo);
    EXPECT_STREQ(Dialog().Name(), "3");
}

TEST_F(NewPinToolTest, ThePadsOfEachLayerFollowTheDialog) {
    struct Case {
        const char* name;
        int layers;
        const PadType* front;
        const PadType* inner;
        const PadType* back;
        int32_t holeMils;
        uint16_t modifiers;
        std::vector<std::string> stack;
    };
    // On four layers a 30-mil hole with no inner pad gets 15-mil circles inside; with no hole and
    // no inner pad the inner layers are left empty, and a null back pad leaves the back empty too.
    const Case cases[] = {
        {"as set", 2, Rect(60, 40), nullptr, Rect(50, 50), 30, 0, {"R 60x40", "R 50x50"}},
        {"command turns the pads",
         2,
         Rect(60, 40),
         nullptr,
         Rect(60, 40),
         30,
         cmdKey,
         {"R 40x60", "R 40x60"}},
        {"option is a plain click",
         2,
         Rect(60, 40),
         nullptr,
         Rect(60, 40),
         30,
         optionKey,
         {"R 60x40", "R 60x40"}},
        {"a hole without an inner pad: half-hole pads inside",
         4,
         Rect(60, 40),
         nullptr,
         Rect(60, 40),
         30,
         0,
         {"R 60x40", "C 15x15", "C 15x15", "R 60x40"}},
        {"no hole and no inner pad: no pad inside",
         4,
         Rect(60, 40),
         nullptr,
         nullptr,
         0,
         0,
         {"R 60x40", "-", "-", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reopen(PinBoard(c.layers), Area(0, 0, 2500, 2000));
        Pads(c.front, c.inner, c.back);
        Dialog().SetHole(c.holeMils * kMil, true);
        // The name is read before the click, since placing moves it on.
        const std::string name = Dialog().Name();
        Click(Mils(500, 500), c.modifiers);
        ASSERT_NE(Placed(name.c_str()), nullptr);
        EXPECT_EQ(Stack(name.c_str()), c.stack);
    }
}

TEST_F(NewPinToolTest, NoPadStateMakesNothing) {
    // With no pad in any role a click places nothing, and the name stays "1".
    Pads(nullptr, nullptr, nullptr);
    const std::string before = Written();
    const int32_t parts = Part::Count();
    Click(Mils(500, 500));
    EXPECT_EQ(Written(), before);
    EXPECT_EQ(Part::Count(), parts);
    EXPECT_STREQ(Dialog().Name(), "1");
}

TEST_F(NewPinToolTest, TheMaskBoxDecidesTheMaskOpenings) {
    for (const bool mask : {true, false}) {
        SCOPED_TRACE(mask ? "mask" : "no mask");
        Reopen(PinBoard(), Area(0, 0, 2500, 2000));
        Pads(Rect(60, 40), Rect(60, 40), Rect(60, 40));
        Dialog().SetSolderMask(mask);
        const std::string name = Dialog().Name();
        Click(Mils(500, 500));
        const Pin& pin = *Placed(name.c_str())->GetFirstPin();
        EXPECT_EQ(pin.SolderMask(), mask);
        // The mask box decides both the pin's flag and whether front and back mask pegs exist.
        EXPECT_EQ(pin.FrontMaskPeg() != nullptr, mask);
        EXPECT_EQ(pin.BackMaskPeg() != nullptr, mask);
    }
}

TEST_F(NewPinToolTest, ShiftTakesTheNearestPinsPadsAndHole) {
    Pads(Rect(60, 40), Rect(60, 40), Rect(60, 40));
    const std::string before = Written();
    // (1040, 1010) lies near J1's second pin at (1050, 1000); shift copies that pin's 50-mil
    // circles and 30-mil hole into the dialog and leaves the board alone.
    Click(Mils(1040, 1010), shiftKey);
    EXPECT_EQ(Written(), before);
    EXPECT_EQ(Dialog().FrontPad().conType, 'C');
    EXPECT_EQ(Dialog().FrontPad().conWidth, 50 * kMil);
    EXPECT_EQ(Dialog().BackPad().conWidth, 50 * kMil);
    EXPECT_EQ(Dialog().HoleSize(), 30 * kMil);
}

TEST_F(NewPinToolTest, ACancelledDragPlacesNothingAndKeepsTheName) {
    Pads(Rect(60, 40), Rect(60, 40), Rect(60, 40));
    const std::string before = Written();
    const std::string undo = UndoItemText();
    const int32_t parts = Part::Count();
    // A cancelled drag leaves the file, the part count, the name and the Undo item as they were.
    CancelledDrag(Mils(500, 500), Mils(800, 500));
    EXPECT_EQ(Written(), before);
    EXPECT_EQ(Part::Count(), parts);
    EXPECT_EQ(Placed("1"), nullptr);
    EXPECT_STREQ(Dialog().Name(), "1");
    EXPECT_EQ(UndoItemText(), undo);
}

TEST_F(NewPinToolTest, ChoosingTheToolOnASilkLayerGoesToTheFirstCopperLayer) {
    // Another tool is chosen first, so the new-pin tool is entered while a silk layer is current.
    Choose(3016);
    design->CurrentLayerReference() = LayerReference('S', 0, &design->SilkLayerGroup());
    Choose(3018);
    // On entry the current layer becomes copper layer 0.
    EXPECT_EQ(design->CurrentLayerReference().LayerType(), 'L');
    EXPECT_EQ(design->CurrentLayerReference().LayerID(), 0);
}

// ---- The blocks of the Tools section ----

class PadPinBlocksTest : public PadPinToolTest {
protected:
    // The palette writes its Tools section into a string for comparison.
    std::string ToolsBlock() {
        StringSave out;
        palette->Write(out);
        return out.Text();
    }
    // A reference dynamic_cast, so a slot of the wrong tool type throws std::bad_cast.
    template <class Tool> Tool& ToolOf(PaneIDT id) {
        return dynamic_cast<Tool&>(*palette->ToolAt(id));
    }
};

// Choosing a tool alone does not make its dialog, and a tool with no dialog writes no block.
TEST_F(PadPinBlocksTest, AToolWhoseDialogWasNeverMadeWritesNoBlock) {
    Choose(3016);
    Choose(3017);
    Choose(3018);
    const std::string block = ToolsBlock();
    for (const char* keyword : {"ChangePadTool", "ChangePinTool", "NewPinTool"}) {
        EXPECT_EQ(block.find(keyword), std::string::npos) << keyword;
    }
}

TEST_F(PadPinBlocksTest, TheThreeBlocksMakeAndFillTheDialogsAndAreWrittenBackEqual) {
    // Sizes are written in mils: ConWidth 60 is read as 60 * kMil.
    const std::string pad = "ConPadType Rectangle \nConWidth 60 \nConHeight 30 \nConSpacing 5 \n"
                            "IsoPadType Circle \nIsoWidth 40 \nIsoHeight 40 \nIsoSpacing 0 \n";
    const std::string pin = "FrontPad {\n" + pad + "}\nInnerPad {\n" + pad + "}\nBackPad {\n" +
                            pad + "}\nHoleSize 35 \nNonPlated NoMask \n";
    const std::string blocks = "ChangePadTool {\n" + pad + "}\nChangePinTool {\n" + pin +
                               "}\nNewPinTool {\n" + pin + "}\n";
    // A file holding only the Tools section makes all three dialogs and fills them from their
    // blocks.
    Open("Tools {\n" + blocks + "}\n", Area(0, 0, 2500, 2000));
    ASSERT_NE(ToolOf<ChangePadTool>(3016).Dialog(), nullptr);
    ASSERT_NE(ToolOf<ChangePinTool>(3017).Dialog(), nullptr);
    ASSERT_NE(ToolOf<NewPinTool>(3018).Dialog(), nullptr);
    EXPECT_EQ(ToolOf<ChangePadTool>(3016).Dialog()->Pad().conWidth, 60 * kMil);
    EXPECT_EQ(ToolOf<ChangePinTool>(3017).Dialog()->HoleSize(), 35 * kMil);
    EXPECT_FALSE(ToolOf<NewPinTool>(3018).Dialog()->SolderMask());
    // The written section contains the three blocks exactly as they were read.
    EXPECT_NE(ToolsBlock().find(blocks), std::string::npos) << ToolsBlock();
}

// The new-pin dialog's name changes are records pointing into the dialog, and the undo log is
// shared by every window: the tool makes the log final before its dialog goes with the window.
TEST_F(PadPinBlocksTest, UndoingAfterTheWindowOfAPlacementClosedIsSafe) {
    // Choosing the tool, making its dialog and hiding it lets one click place the pin part "1".
    Choose(3018);
    auto& tool = ToolOf<NewPinTool>(3018);
    tool.SetupOptions(view);
    tool.Dialog()->Hide();
    Click(Mils(500, 500));
    ASSERT_NE(design->GetNamedPart("1"), nullptr);
    // What the design window does as it closes: the palette goes before the view.
    palette->Clear();
    DoOp::UndoAll();
    // The placement was made final as the palette was cleared, so undoing everything leaves the
    // part in place.
    EXPECT_NE(design->GetNamedPart("1"), nullptr);
}

// ---- The surround tool ----

class SurroundToolTest : public PadPinToolTest {
protected:
    // Pane 3014 is the surround tool.
    void SetUp() override {
        PadPinToolTest::SetUp();
        Choose(3014);
    }
    SurroundTool& Tool() { return dynamic_cast<SurroundTool&>(*palette->ToolAt(3014)); }
};

TEST_F(SurroundToolTest, ThePlanePadIsTheHoleAndRingsRoundedUpToAWhole5Mil) {
    SurroundTool& tool = Tool();
    // 375 is the default key, 0x177 in hex, the key the dialog test shows with spokes on faces 3
    // and 7.
    EXPECT_EQ(tool.SurroundKey(), 375);
    EXPECT_EQ(tool.AnnularRing(), 20 * kMil);
    EXPECT_EQ(tool.SurroundWidth(), 10 * kMil);
    EXPECT_EQ(tool.VoidRing(), 20 * kMil);
    // Thermal: 30 + 2 x 20 + 10.
    EXPECT_EQ(tool.PlaneDiameter(30 * kMil), 80 * kMil);
    // A 31-mil hole gives 31 + 40 + 10 = 81, which is rounded up to 85; 35 gives exactly 85.
    EXPECT_EQ(tool.PlaneDiameter(31 * kMil), 85 * kMil);
    EXPECT_EQ(tool.PlaneDiameter(35 * kMil), 85 * kMil);
}

TEST_F(SurroundToolTest, AClickGivesThePadThePlanePadAndKeyAsOneAction) {
    const std::string before = Written();
    Click(At("J1", 1));
    PinPeg* pad = PadAt("J1", 1, 0);
    // The 30-mil hole gives the 80-mil thermal pad, spaced at the 10-mil surround width.
    EXPECT_EQ(ShapeOf(pad->PlanePadType()), "C 80x80");
    EXPECT_EQ(pad->PlanePadType()->Spacing(), 10 * kMil);
    EXPECT_EQ(pad->SurroundKey(), 375);
    // Argument 14 gives the Undo item text for a surround change.
    EXPECT_EQ(UndoItemText(), UndoText(14));
    const std::string after = Written();
    ChooseUndo();
    EXPECT_EQ(Written(), before);
    ChooseRedo();
    EXPECT_EQ(Written(), after);
}

TEST_F(SurroundToolTest, AClickAwayFromEveryPadChangesNothing) {
    const std::string before = Written();
    // A click on empty board and one 11 pixels off a pad both leave the file as it was.
    Click(Mils(300, 300));
    Click(ElevenPixelsRightOf("J1", 1));
    EXPECT_EQ(Written(), before);
}

TEST_F(SurroundToolTest, AShiftClickTakesThePadsKeyAndRingsForTheNextClick) {
    // J1-1: a 100-mil thermal pad with a 15-mil surround, spokes on faces 0 to 3.
    {
        // The setting is made as one committed action, so the board holds it before the pick-up.
        StUndoableAction action(*view, 14);
        const PadType* plane = PadType::BuildPad('C', 100 * kMil, 100 * kMil, 15 * kMil, 0.0);
        OpChangePinPeg::Do(PadAt("J1", 1, 0), nullptr, nullptr, plane, 0x1F0, true);
        action.Commit();
    }
    Click(At("J1", 1), shiftKey);
    EXPECT_EQ(Tool().SurroundKey(), 0x1F0);
    EXPECT_EQ(Tool().SurroundWidth(), 15 * kMil);
    // (100 - 15 - 30) / 2.
    EXPECT_EQ(Tool().AnnularRing(), 55 * kMil / 2);
    // The picked-up key and rings are used for the next pad: 30 + 2 × 27.5 + 15 gives the 100-mil
    // pad again.
    Click(At("J2", 1));
    PinPeg* pad = PadAt("J2", 1, 0);
    EXPECT_EQ(ShapeOf(pad->PlanePadType()), "C 100x100");
    EXPECT_EQ(pad->PlanePadType()->Spacing(), 15 * kMil);
    EXPECT_EQ(pad->SurroundKey(), 0x1F0);
}

TEST_F(SurroundToolTest, TheDialogShowsTheSpokesAndItsOKGivesTheOptionClickedPadTheNewKey) {
    struct Case {
        const char* name;
        bool voidPad;
        // Boxes turned on before OK (a spoke on that face).
        std::vector<int> spokesOn;
        int key;
        // The plane pad's diameter in mils for the 30-mil hole.
        int diameter;
    };
    // Turning on face 0's box moves the key from 0x177 to 0x176; a void clears the key to 0 and
    // gives a 70-mil pad, 10 less than the thermal one.
    const Case cases[] = {
        {"the spokes as they were", false, {}, 0x177, 80},
        {"a spoke added on face 0", false, {0}, 0x176, 80},
        {"a void ignores the spokes", true, {0, 1}, 0, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reopen(PinBoard(), Area(0, 0, 2500, 2000));
        palette->ReplaceTool(3014, std::make_unique<SurroundTool>(*palette));
        // The first click gives J2-2 the default surround; the option click then picks it up and
        // opens the dialog.
        Click(At("J2", 2));
        Click(At("J2", 2), optionKey);
        LWindow* dialog = Tool().OpenOptionsDialog();
        ASSERT_NE(dialog, nullptr);
        std::string spokes;
        // The eight face boxes have the consecutive IDs that follow "sur0".
        for (int face = 0; face < 8; ++face) {
            spokes += std::to_string(dialog->FindPaneByID(FourCCId("sur0") + face)->GetValue());
        }
        // 0x177: spokes on faces 3 and 7 only.
        EXPECT_EQ(spokes, "00010001");
        EXPECT_EQ(dialog->FindPaneByID(FourCCId("Thrm"))->GetValue(), 1);
        for (int face : c.spokesOn) {
            dialog->FindPaneByID(FourCCId("sur0") + face)->SetValue(1);
        }
        if (c.voidPad) {
            dialog->FindPaneByID(FourCCId("Void"))->SetValue(1);
            // The void is turned on and the thermal box off, so the spokes ticked just before are
            // ignored.
            dialog->FindPaneByID(FourCCId("Thrm"))->SetValue(0);
        }
        Press(*dialog, msg_OK);
        // OK closes the dialog, and the tool takes the key the dialog gave the pad.
        EXPECT_EQ(Tool().OpenOptionsDialog(), nullptr);
        EXPECT_EQ(Tool().SurroundKey(), c.key);
        PinPeg* pad = PadAt("J2", 2, 0);
        ASSERT_NE(pad->PlanePadType(), nullptr);
        EXPECT_EQ(pad->SurroundKey(), c.key);
        EXPECT_EQ(pad->PlanePadType()->Width(), c.diameter * kMil);
        // Only the option-clicked pad took the new setting: J1-1 keeps the solid key it was read
        // with.
        EXPECT_EQ(PadAt("J1", 1, 0)->SurroundKey(), PinPeg::kSolidKey);
    }
}

TEST_F(SurroundToolTest, TheDialogRefusesANegativeRingAndKeepsTheSetting) {
    Click(At("J1", 1), optionKey);
    auto* dialog = dynamic_cast<SurroundOptionsDialog*>(Tool().OpenOptionsDialog());
    ASSERT_NE(dialog, nullptr);
    // The values are ring, surround width and void ring, matching the tool's 20, 10 and 20-mil
    // defaults apart from the -1-mil annular ring.
    dialog->SetValues(-1 * kMil, 10 * kMil, 20 * kMil);
    const std::size_t alerts = session.Alerts().Shown().size();
    Press(*dialog, msg_OK);
    // OK shows exactly one alert naming the annular ring.
    ASSERT_EQ(session.Alerts().Shown().size(), alerts + 1);
    EXPECT_NE(session.Alerts().Shown().back().message.find("annular ring"), std::string::npos);
    // The dialog stays open and the tool's ring stays at 20 mils; Cancel then closes it.
    EXPECT_EQ(Tool().OpenOptionsDialog(), dialog);
    EXPECT_EQ(Tool().AnnularRing(), 20 * kMil);
    Press(*dialog, msg_Cancel);
}

} // namespace
