// The text tool driven by injected clicks in a headless design window, its options dialog filled in
// as a user would: what a click places and where, the settings a shift- or option-click takes, the
// replacement of a picked text on OK and what OK leaves alone once the pick is gone, the values
// the dialog refuses, the text field's cut, and text placed in a part editor's view.
#include "tools/TextTool.h"

#include "design/DoOp.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "parts/Part.h"
#include "parts/TextPart.h"

#include "support/DesignTexts.h"
#include "support/DesignWindow.h"
#include "support/RecordFixture.h"
#include "support/ToolWindow.h"

#include "platform/core/HeadlessAlertService.h"
#include "platform/framework/Controls.h"
#include "platform/framework/LDialogBox.h"
#include "platform/framework/LWindow.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using windowtest::kMil;
using windowtest::Mils;

// Layout ID of the text tool's options dialog; Answer asserts it so that it never fills in some
// other window that happens to be open.
constexpr ResIDT kTextDialog = 2008;
// Undo index handed to ExpectUndoAndRedo wherever a text is placed, replaced or removed, so all
// three edits are checked against the same undo item.
constexpr int kTextUndoIndex = 13;
// Layout of the name dialog that grouping brings up; the grouped case answers it ahead of time
// with the name G1.
constexpr ResIDT kPartNameDialog = 2017;
constexpr CommandT kGroupCommand = 1008;
// Panes of the text dialog; Answer finds each one by these IDs, and the three direction panes are
// clicked rather than given a value.
constexpr PaneIDT kTextField = FourCCId("tTXT");
constexpr PaneIDT kHeightField = FourCCId("TSIZ");
constexpr PaneIDT kUseFont = FourCCId("Usef");
constexpr PaneIDT kFontPopup = FourCCId("FOnt");
constexpr PaneIDT kLinesPerInch = FourCCId("LPin");
constexpr PaneIDT kPlainRight = FourCCId("fRTN");
constexpr PaneIDT kMirroredDown = FourCCId("fDNM");
constexpr PaneIDT kMirroredRight = FourCCId("fRTM");

// What the user enters in the dialog. An empty font leaves the font box unticked; a font names
// an item of the headless backend's families (Courier, Helvetica, Monaco, Times).
struct Entry {
    // The defaults give plain stroke text with the font box unticked and 200 lines per inch, so
    // {"R5", "70"} is plain R5 at 70 mils; heights and lines are typed as strings, just as the
    // fields take them.
    Entry(std::string typed, std::string height, PaneIDT way = kPlainRight, std::string family = "",
          std::string lines = "200")
        : text(std::move(typed)), heightMils(std::move(height)), direction(way),
          font(std::move(family)), linesPerInch(std::move(lines)) {}
    std::string text;
    std::string heightMils;
    // The pane clicked for the direction: kMirroredDown places text on the back at 90 degrees, and
    // kMirroredRight gives mirrored text at 180 degrees, as the cases below check.
    PaneIDT direction;
    std::string font;
    // Typed even when no font is chosen; the refusal test shows that 0 is then accepted, because
    // it matters only for system-font text.
    std::string linesPerInch;
};

// A resistor R1 at (1000, 1000).
const std::string kBoard = designtext::kResistorType + "Part R0805 { Name R1 Loc { 1000 1000 } }\n";

class TextToolTest : public tooltest::ToolWindowTest {
public:
    // Each test starts on the resistor board, viewed over 3000 by 2000 mils, with the text tool
    // already chosen, so a Click goes straight to the tool.
    void SetUp() override {
        ToolWindowTest::SetUp();
        OpenBoard(kBoard, Area(0, 0, 3000, 2000));
        Choose(tooltable::kText.buttonID);
    }
    TextTool& Tool() {
        // A reference dynamic_cast throws if the button holds some other tool, which fails the
        // test at once instead of handing back a null tool.
        return dynamic_cast<TextTool&>(*palette->ToolAt(tooltable::kText.buttonID));
    }

    // Null when no options dialog is open; the tests call it again and again to check whether OK
    // or Cancel closed the dialog.
    LWindow* Dialog() { return Tool().OpenOptionsDialog(); }
    // Fills in the open dialog and presses OK.
    void Answer(const Entry& entry) {
        LWindow* dialog = Dialog();
        // These asserts return only from Answer, so a caller that goes on must check Dialog()
        // itself.
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->GetLayoutID(), kTextDialog);
        dialog->FindPaneByID(kTextField)->SetDescriptor(entry.text);
        dialog->FindPaneByID(kHeightField)->SetDescriptor(entry.heightMils);
        backend.ClickPane(*dialog->FindPaneByID(entry.direction));
        // Runs the click's queued handling before the other fields are filled in, so that handling
        // cannot overwrite them.
        backend.RunPending();
        dialog->FindPaneByID(kUseFont)->SetValue(entry.font.empty() ? 0 : 1);
        if (!entry.font.empty()) {
            auto& popup = dynamic_cast<LPopupButton&>(*dialog->FindPaneByID(kFontPopup));
            // Menu items count from 1; the loop keeps the last item whose text matches, and an
            // unknown family leaves the popup at its current item.
            for (int16_t item = 1; item <= popup.GetMenu()->CountItems(); ++item) {
                if (popup.GetMenu()->GetItemText(item) == entry.font) {
                    popup.SetCurrentMenuItem(item);
                }
            }
        }
        dialog->FindPaneByID(kLinesPerInch)->SetDescriptor(entry.linesPerInch);
        // OK does not always close the dialog: a refused height or lines value leaves it open with
        // an alert, as the refusal test relies on.
        PressOK();
    }
    void PressOK() {
        // The dialog must be open, since the result of Dialog() is used without a check.
        backend.ClickPane(*Dialog()->FindPaneByID(msg_OK));
        backend.RunPending();
    }
    // A double click on the tool's button: the pick forgotten, the dialog opened, then answered.
    void Settle(const Entry& entry) {
        Tool().ShowOptions(view);
        Answer(entry);
        // Only entries the dialog accepts can go through Settle; refused values go through Answer
        // alone.
        ASSERT_EQ(Dialog(), nullptr);
    }
    // The placed text parts.
    std::vector<TextPart*> Texts() {
        // Built fresh on each call, in the order AllParts gives, so a pointer taken earlier is not
        // kept in step with later edits.
        std::vector<TextPart*> texts;
        for (const PartPtr& part : design->AllParts()) {
            if (auto* text = dynamic_cast<TextPart*>(part.Ptr())) {
                texts.push_back(text);
            }
        }
        return texts;
    }
    // Places the text of `entry` at the point (a grid point) as a final edit; returns it.
    TextPart* Place(const Entry& entry, const Peg& at) {
        Settle(entry);
        // Counting before and after proves that the click added exactly one text; the flush then
        // makes the placement final, so that later undos in the test do not take it away.
        const std::size_t before = Texts().size();
        Click(at);
        DoOp::FlushAll();
        EXPECT_EQ(Texts().size(), before + 1);
        // Returns the last text in AllParts order, which these tests take to be the one just
        // placed.
        return Texts().empty() ? nullptr : Texts().back();
    }
    // A point of a stroke of the text, where a click takes it.
    static Peg StrokePoint(const Part& text) {
        // Collects the pegs of the text's first web; the first peg lies on a drawn stroke, so
        // clicking there hits the text itself and not just its box.
        recordtest::OpCollect collect;
        text.Webs().front()->ForAllPegs(collect);
        return collect.pegs.front()->Pos();
    }
    std::size_t AlertCount() { return session.Alerts().Shown().size(); }
    std::string LastAlert() {
        // Empty when no alert has been shown, so a search for an expected word in it then fails.
        return session.Alerts().Shown().empty() ? "" : session.Alerts().Shown().back().message;
    }
};

TEST_F(TextToolTest, AClickPlacesTheSettingsAtTheGridPointAsOneAction) {
    struct Case {
        const char* name;
        Entry entry;
        Peg click;
        Peg origin;
        bool front;
        double rotation;
        int32_t size;
        std::string font;
        // Of system-font text; 0 for stroke text, which is traced at none.
        int linesPerInch;
    };
    // Each click lands a couple of mils off its grid point, for example (1502, 1498) placing at
    // (1500, 1500), which shows the origin is snapped and not taken as clicked.
    const Case cases[] = {
        {"stroke text mirrored and turned 90 degrees",
         {"R5", "70", kMirroredDown},
         Mils(1502, 1498),
         Mils(1500, 1500),
         false,
         90,
         70 * kMil,
         "",
         0},
        {"stroke text, plain",
         {"AB", "50", kPlainRight},
         Mils(2012, 588),
         Mils(2010, 590),
         true,
         0,
         50 * kMil,
         "",
         0},
        {"system-font text at its font and lines per inch",
         {"Tv", "100", kPlainRight, "Helvetica", "300"},
         Mils(498, 1702),
         Mils(500, 1700),
         true,
         0,
         100 * kMil,
         "Helvetica",
         300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case undoes its text at the end, so exactly one text stands after each click even
        // though the board is not reopened between cases.
        Settle(c.entry);
        const std::string before = Written();
        const std::string netsBefore = Nets();
        Click(c.click);
        const std::vector<TextPart*> texts = Texts();
        ASSERT_EQ(texts.size(), 1U);
        const TextPart& text = *texts.front();
        EXPECT_EQ(text.Name(), c.entry.text);
        EXPECT_EQ(text.Origin(), c.origin);
        EXPECT_EQ(text.FrontSide(), c.front);
        EXPECT_EQ(text.Rotation(), c.rotation);
        EXPECT_EQ(text.Size(), c.size);
        EXPECT_EQ(text.FontName(), c.font);
        // Lines per inch is compared only for system-font text, because stroke text is traced at
        // no resolution.
        if (c.linesPerInch != 0) {
            EXPECT_EQ(text.LinesPerInch(), c.linesPerInch);
        }
        // Text goes on whatever layer is current in the design, not on a layer chosen in the
        // dialog.
        EXPECT_EQ(text.Layer(), design->CurrentLayerReference().LayerID());
        // More than one web shows that the characters were actually drawn, not left as an empty
        // part.
        EXPECT_GT(text.WebCount(), 1);
        ExpectUndoAndRedo(kTextUndoIndex, before, netsBefore);
        ChooseUndo();
        EXPECT_TRUE(Texts().empty());
        // Clears the undone edit from DoOp before the next case, so each case starts with nothing
        // pending.
        DoOp::FlushAll();
    }
}

TEST_F(TextToolTest, TheDialogOpensWithTheTextReadyToBeTypedOver) {
    // Settle leaves AB in the tool; when the dialog reopens, its text field is selected, so typing
    // R5 gives R5 and not ABR5.
    Settle({"AB", "70"});
    // A double click on the tool's button, a text typed and Return.
    Tool().ShowOptions(view);
    ASSERT_NE(Dialog(), nullptr);
    backend.TypeText("R5");
    backend.KeyDown(char_Return);
    backend.RunPending();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(Tool().Text(), "R5");
    // Return acts as OK, and the height is kept from the earlier Settle.
    EXPECT_EQ(Tool().Height(), 70 * kMil);
}

TEST_F(TextToolTest, AClickWithAnEmptyTextPlacesAndPostsNothing) {
    // With an empty text the click writes nothing, leaves the undo item as it was and queues
    // nothing in DoOp.
    Settle({"", "70"});
    const std::string before = Written();
    const std::string undoBefore = UndoItemText();
    Click(Mils(1500, 1500));
    EXPECT_EQ(Written(), before);
    EXPECT_EQ(UndoItemText(), undoBefore);
    EXPECT_FALSE(DoOp::HasStuff());
}

TEST_F(TextToolTest, AShiftClickTakesATextsSettingsAndElsewhereForgetsThePick) {
    // Two placed texts, one stroke and one Courier, with settings that differ from before in every
    // field, so any setting the click takes shows up.
    TextPart* stroke = Place({"AB", "50", kMirroredRight}, Mils(2000, 500));
    TextPart* traced = Place({"Tv", "100", kPlainRight, "Courier", "300"}, Mils(500, 1400));
    ASSERT_NE(stroke, nullptr);
    ASSERT_NE(traced, nullptr);
    // What the tool holds after the click; the settings it had before when nothing is picked.
    struct Settings {
        std::string text;
        double height;
        bool mirrored;
        double rotation;
        std::string font;
        int linesPerInch;
    };
    const Settings before{"XY", 90 * kMil, false, 0, "Times", 150};
    struct Case {
        const char* name;
        Peg click;
        Part* picked;
        Settings after;
    };
    const Case cases[] = {
        // Stroke text is traced at no resolution: the tool keeps its own.
        {"on stroke text", StrokePoint(*stroke), stroke, {"AB", 50 * kMil, true, 180, "", 150}},
        {"on system-font text",
         StrokePoint(*traced),
         traced,
         {"Tv", 100 * kMil, false, 0, "Courier", 300}},
        {"on the resistor's pad", Mils(1040, 1000), nullptr, before},
        {"on empty board", Mils(1500, 1800), nullptr, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Settle runs twice: first to set the settings, then, after a shift-click has picked the
        // stroke text and taken its settings, to forget that pick and restore the before settings.
        Settle({before.text, "90", kPlainRight, before.font, "150"});
        // A pick to forget first.
        Click(StrokePoint(*stroke), shiftKey);
        ASSERT_EQ(Tool().PickedPart(), stroke);
        Settle({before.text, "90", kPlainRight, before.font, "150"});
        const std::string written = Written();
        Click(c.click, shiftKey);
        // Unlike an option-click, a shift-click writes nothing, opens no dialog and records no
        // view for the pick.
        EXPECT_EQ(Written(), written);
        EXPECT_FALSE(DoOp::HasStuff());
        EXPECT_EQ(Tool().PickedPart(), c.picked);
        EXPECT_EQ(Tool().PickedView(), nullptr);
        EXPECT_EQ(Dialog(), nullptr);
        EXPECT_EQ(Tool().Text(), c.after.text);
        EXPECT_EQ(Tool().Height(), c.after.height);
        EXPECT_EQ(Tool().Mirrored(), c.after.mirrored);
        EXPECT_EQ(Tool().Rotation(), c.after.rotation);
        EXPECT_EQ(Tool().UseFont(), !c.after.font.empty());
        EXPECT_EQ(Tool().FontName(), c.after.font);
        EXPECT_EQ(Tool().LinesPerInch(), c.after.linesPerInch);
    }
}

TEST_F(TextToolTest, AnOptionClickAndOkReplaceThePickedTextAtItsOrigin) {
    TextPart* placed = Place({"R5", "70", kMirroredDown}, Mils(1500, 1500));
    ASSERT_NE(placed, nullptr);
    const std::string before = Written();
    const std::string netsBefore = Nets();
    // An option-click opens the dialog filled from the picked text and remembers both the part and
    // the view that were clicked.
    Click(StrokePoint(*placed), optionKey);
    LWindow* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Tool().PickedPart(), placed);
    EXPECT_EQ(Tool().PickedView(), view);
    EXPECT_EQ(dialog->FindPaneByID(kTextField)->GetDescriptor(), "R5");
    // The height field shows the value in mils followed by a trailing space.
    EXPECT_EQ(dialog->FindPaneByID(kHeightField)->GetDescriptor(), "70 ");
    dialog->FindPaneByID(kHeightField)->SetDescriptor("100");
    PressOK();
    EXPECT_EQ(Dialog(), nullptr);
    const std::vector<TextPart*> texts = Texts();
    ASSERT_EQ(texts.size(), 1U);
    // OK builds a new part in place of the picked one; exactly one text remains, with the old
    // origin, side and rotation and only the size changed.
    EXPECT_NE(texts.front(), placed);
    EXPECT_EQ(texts.front()->Name(), "R5");
    EXPECT_EQ(texts.front()->Origin(), Mils(1500, 1500));
    EXPECT_EQ(texts.front()->Size(), 100 * kMil);
    EXPECT_FALSE(texts.front()->FrontSide());
    EXPECT_EQ(texts.front()->Rotation(), 90);
    // The state recorded before the option-click is used as the baseline, since the click itself
    // writes nothing.
    ExpectUndoAndRedo(kTextUndoIndex, before, netsBefore);
}

TEST_F(TextToolTest, AnOkWithAnEmptyTextRemovesThePickedTextUndoably) {
    TextPart* placed = Place({"R5", "70"}, Mils(1500, 1500));
    ASSERT_NE(placed, nullptr);
    const std::string before = Written();
    const std::string netsBefore = Nets();
    Click(StrokePoint(*placed), optionKey);
    ASSERT_NE(Dialog(), nullptr);
    // An emptied text turns OK into an undoable removal instead of a replacement.
    Dialog()->FindPaneByID(kTextField)->SetDescriptor("");
    PressOK();
    EXPECT_TRUE(Texts().empty());
    ExpectUndoAndRedo(kTextUndoIndex, before, netsBefore);
}

// Between the option-click and OK the picked text may leave the board or stand in a group: OK
// then keeps the settings and replaces nothing, and the group stays whole.
TEST_F(TextToolTest, AnOkReplacesOnlyAPickStillPlacedOnItsOwn) {
    // What the user does while the dialog is open.
    enum class Meanwhile { kCut, kCutUndoneRedone, kCutUndone, kGrouped };
    struct Case {
        const char* name;
        Meanwhile meanwhile;
        bool replaces;
    };
    const Case cases[] = {
        {"cut", Meanwhile::kCut, false},
        {"cut, undone and redone", Meanwhile::kCutUndoneRedone, false},
        {"cut and the cut undone", Meanwhile::kCutUndone, true},
        {"grouped with the resistor", Meanwhile::kGrouped, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reopens the board, because the case before it may have left the text cut or
        // grouped.
        Reopen(kBoard, Area(0, 0, 3000, 2000));
        TextPart* placed = Place({"R5", "70"}, Mils(1500, 1500));
        ASSERT_NE(placed, nullptr);
        Click(StrokePoint(*placed), optionKey);
        ASSERT_NE(Dialog(), nullptr);
        // The text is selected first so that the cut or group acts on it.
        design->SelectPart(placed);
        if (c.meanwhile == Meanwhile::kGrouped) {
            design->SelectPart(&PartNamed("R1"));
            // The name dialog is answered ahead of time, and the group command then takes its
            // answer when the dialog comes up.
            backend.AnswerDialog(kPartNameDialog).SetText(FourCCId("Name"), "G1").Press(msg_OK);
            view->ObeyCommand(kGroupCommand, nullptr);
        } else {
            view->ObeyCommand(cmd_Cut, nullptr);
        }
        if (c.meanwhile == Meanwhile::kCutUndone || c.meanwhile == Meanwhile::kCutUndoneRedone) {
            ChooseUndo();
        }
        if (c.meanwhile == Meanwhile::kCutUndoneRedone) {
            ChooseRedo();
        }
        // Confirms that any answer queued above was used up, so grouping really asked for a name;
        // the other cases queue none.
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
        DoOp::FlushAll();
        const std::string before = Written();
        // A cut text ends with the flush; only the tool's pick still holds its memory.
        const bool alive = placed->IsAlive();
        const int webs = alive ? placed->WebCount() : 0;
        ASSERT_NE(Dialog(), nullptr);
        Dialog()->FindPaneByID(kHeightField)->SetDescriptor("100");
        PressOK();
        EXPECT_EQ(Dialog(), nullptr);
        // The settings are taken even when the pick is no longer on its own and nothing is
        // replaced.
        EXPECT_EQ(Tool().Height(), 100 * kMil);
        // Only an undone cut puts the text back on its own, so only that case replaces it with a
        // 100-mil text at the same origin.
        if (c.replaces) {
            ASSERT_EQ(Texts().size(), 1U);
            EXPECT_EQ(Texts().front()->Size(), 100 * kMil);
            EXPECT_EQ(Texts().front()->Origin(), Mils(1500, 1500));
        } else {
            EXPECT_EQ(Written(), before);
            EXPECT_FALSE(DoOp::HasStuff());
            if (alive) {
                // An unchanged web count shows that a grouped text was not rebuilt in place.
                EXPECT_EQ(placed->WebCount(), webs);
            }
        }
        DoOp::FlushAll();
    }
}

TEST_F(TextToolTest, TheDialogRefusesAHeightOfZeroAndLinesPerInchTheTracerCannotTake) {
    struct Case {
        const char* name;
        Entry entry;
        bool taken;
        const char* alert;
    };
    // Each refused case expects an alert containing the given word; a 0 in lines per inch is
    // refused only when a font is ticked.
    const Case cases[] = {
        {"a height of 0", {"R5", "0"}, false, "height"},
        {"a negative height", {"R5", "-5"}, false, "height"},
        {"a font at 0 lines per inch", {"R5", "70", kPlainRight, "Times", "0"}, false, "lines"},
        {"no font at 0 lines per inch", {"R5", "100", kPlainRight, "", "0"}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reopen(kBoard, Area(0, 0, 3000, 2000));
        // An AB text at 70 mils is placed and picked in each case, so the tool's own text and
        // height show whether the entry was taken.
        TextPart* placed = Place({"AB", "70"}, Mils(1500, 1500));
        ASSERT_NE(placed, nullptr);
        Click(StrokePoint(*placed), optionKey);
        const std::string before = Written();
        const std::size_t alerts = AlertCount();
        Answer(c.entry);
        if (c.taken) {
            EXPECT_EQ(Dialog(), nullptr);
            EXPECT_EQ(AlertCount(), alerts);
            // When the entry is taken, the picked text is replaced, so the written design changes
            // and the height becomes 100 mils.
            EXPECT_EQ(Tool().Height(), 100 * kMil);
            EXPECT_NE(Written(), before);
        } else {
            ASSERT_NE(Dialog(), nullptr);
            ASSERT_EQ(AlertCount(), alerts + 1);
            EXPECT_NE(LastAlert().find(c.alert), std::string::npos) << LastAlert();
            EXPECT_EQ(Tool().Text(), "AB");
            EXPECT_EQ(Tool().Height(), 70 * kMil);
            EXPECT_EQ(Written(), before);
            // After a refusal, Cancel closes the dialog and leaves both the tool and the board as
            // they were.
            backend.ClickPane(*Dialog()->FindPaneByID(msg_Cancel));
            backend.RunPending();
            EXPECT_EQ(Dialog(), nullptr);
            EXPECT_EQ(Written(), before);
        }
        DoOp::FlushAll();
    }
}

TEST_F(TextToolTest, ALongTextGoesIntoTheFieldCutBetweenCharacters) {
    // 150 two-byte characters: the field's 255 bytes would end half-way through one.
    std::string accents;
    for (int i = 0; i < 150; ++i) {
        accents += "\xC3\xA9";
    }
    // The text is made directly rather than through the dialog, which could not hold all of it;
    // 150 two-byte characters come to 300 bytes.
    TextPart* text =
        TextPart::NewTextPart(accents.c_str(), design->CurrentLayerReference(), 70 * kMil, *design);
    ASSERT_NE(text, nullptr);
    text->PositionAt(Mils(500, 500));
    design->AddPart(text);
    Click(StrokePoint(*text), shiftKey);
    // A shift-click takes all 300 bytes into the tool; only the dialog field cuts the text.
    ASSERT_EQ(Tool().Text(), accents);
    Tool().ShowOptions(view);
    ASSERT_NE(Dialog(), nullptr);
    const std::string shown = Dialog()->FindPaneByID(kTextField)->GetDescriptor();
    // 254 bytes hold 127 whole characters; a 255th byte would be the first half of the 128th
    // character, so the field stops one byte short.
    EXPECT_EQ(shown, accents.substr(0, 254));
    PressOK();
    // OK stores the shortened text, so the bytes beyond the field are lost from the tool.
    EXPECT_EQ(Tool().Text(), accents.substr(0, 254));
}

TEST_F(TextToolTest, InAPartEditorTheTextBecomesFreeStrokesThatCannotBeUndone) {
    // In a part editor's view, the text comes out as separate strokes and not as a text part.
    view->MakePartEditView();
    Settle({"R5", "70"});
    // The paths are snapshotted so that NewPaths can return only the strokes the click made.
    const std::set<PegWeb*> pathsBefore = Paths();
    const int32_t partsBefore = Part::Count();
    Click(Mils(1500, 1500));
    EXPECT_TRUE(Texts().empty());
    const std::vector<PegWeb*> strokes = NewPaths(pathsBefore);
    EXPECT_GT(strokes.size(), 1U);
    // The part the text came in ends with the click: nothing is left alive of it.
    EXPECT_EQ(Part::Count(), partsBefore);
    EXPECT_FALSE(DoOp::HasStuff());
    // The click leaves nothing pending in DoOp, and the undo menu item reads Can't Undo.
    EXPECT_EQ(UndoItemText(), "Can't Undo");
}

} // namespace
