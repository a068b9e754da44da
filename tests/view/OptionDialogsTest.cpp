// Tests of the option dialogs, built from their layouts and answered from the headless script:
// every dialog's setters, OK and getters in one table, then each dialog's own rules.
#include "view/OptionDialogs.h"
#include "view/PartNameDialog.h"
#include "view/TextOptionsDialog.h"

#include "design/Design.h"

#include "platform/framework/Controls.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/LEditField.h"
#include "platform/framework/URegistrar.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// A length field's panes.
struct LengthPanes {
    // The pane whose text holds one length, paired with the popup that switches that one field's
    // unit. The table test types into the first and chooses millimetres in the second.
    PaneIDT edit;
    PaneIDT popup;
};

// The constructor registers the option dialog classes, so windows built from these layouts are the
// dialog classes that the dynamic_casts in every test expect.
class OptionDialogsTest : public ::testing::Test {
protected:
    OptionDialogsTest() { RegisterOptionDialogClasses(); }

    // Runs a dialog modally as its callers do: fill it, show it, loop until OK or Cancel; on OK
    // read it. True on OK.
    bool Run(ResIDT layoutID, const std::function<void(LDialogBox&)>& fill,
             const std::function<void(LDialogBox&)>& read) {
        // The handler builds the dialog from its layout and owns it, so the dialog and its panes
        // live only until Run returns. That is why the edit texts are copied into lastTexts inside
        // the loop rather than read afterwards.
        StDialogHandler handler(layoutID, &app);
        LDialogBox& dialog = *handler.GetDialog();
        fill(dialog);
        dialog.Show();
        // DoDialog returns one message per call. Any message other than OK or Cancel, such as a
        // unit popup's, just goes round again, and the loop has no other exit.
        for (;;) {
            MessageT message = handler.DoDialog();
            // On Cancel, read is never called. The table's cancel run checks this by finding its
            // result vector untouched.
            if (message == msg_Cancel) {
                return false;
            }
            if (message == msg_OK) {
                read(dialog);
                // Cleared first, so lastTexts holds one entry per named field, in lastFields
                // order, for this run alone.
                lastTexts.clear();
                for (const LengthPanes& panes : lastFields) {
                    lastTexts.push_back(dialog.FindPaneByID(panes.edit)->GetDescriptor());
                }
                return true;
            }
        }
    }

    // The session is declared before the application, so it is constructed first and destroyed
    // last, and the backend outlives the application and every dialog the tests make.
    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    LDocApplication app{"Test"};
    // The edit texts of the fields named here, as they were when OK was pressed.
    std::vector<LengthPanes> lastFields;
    std::vector<std::string> lastTexts;
};

// Takes the Peg by value, so the caller's Peg is unchanged. For example, (254000, 127000) minus
// (25400, 50800) gives (228600, 76200).
Peg Minus(Peg a, const Peg& b) {
    a -= b;
    return a;
}

// A reference dynamic_cast throws std::bad_cast when the layout built some other class, so a wrong
// layout fails the test instead of reading through the wrong type.
template <class Dialog> Dialog& As(LDialogBox& dialog) {
    return dynamic_cast<Dialog&>(dialog);
}

// Runs each dialog three times from the script: OK with the fields untouched, OK after typing and
// unit changes, and Cancel. The cases differ only in layout, fields and the lambdas that call each
// dialog's own setters and getters.
TEST_F(OptionDialogsTest, EveryDialogGivesBackWhatItWasGivenAndWhatWasTypedInEachField) {
    using Values = std::vector<int32_t>;
    struct Case {
        const char* name;
        ResIDT layoutID;
        std::vector<LengthPanes> fields; // in the order of the setters' and getters' arguments
        std::function<void(LDialogBox&, const Values&)> set;
        std::function<Values(LDialogBox&)> get;
    };
    // The part name and part value layouts both build PartNameDialog. The design rules case lists
    // its panes in setter-argument order, which is not pane-number order.
    const Case cases[] = {
        {"grid",
         2002,
         {{FourCCId("ITMX"), FourCCId("MMl1")}, {FourCCId("ITMY"), FourCCId("MMl2")}},
         [](LDialogBox& d, const Values& v) { As<GridOptionsDialog>(d).SetValues(v[0], v[1]); },
         [](LDialogBox& d) {
             Values v(2);
             As<GridOptionsDialog>(d).GetValues(v[0], v[1]);
             return v;
         }},
        {"width",
         2005,
         {{FourCCId("ITM1"), FourCCId("MMl1")}, {FourCCId("ITM2"), FourCCId("MMl2")}},
         [](LDialogBox& d, const Values& v) { As<WidthOptionsDialog>(d).SetValues(v[0], v[1]); },
         [](LDialogBox& d) {
             Values v(2);
             As<WidthOptionsDialog>(d).GetValues(v[0], v[1]);
             return v;
         }},
        {"part name",
         2017,
         {{FourCCId("Hite"), FourCCId("MMil")}},
         [](LDialogBox& d, const Values& v) { As<PartNameDialog>(d).SetHeight(v[0]); },
         [](LDialogBox& d) { return Values{As<PartNameDialog>(d).GetHeight()}; }},
        {"part value",
         2030,
         {{FourCCId("Hite"), FourCCId("MMil")}},
         [](LDialogBox& d, const Values& v) { As<PartNameDialog>(d).SetHeight(v[0]); },
         [](LDialogBox& d) { return Values{As<PartNameDialog>(d).GetHeight()}; }},
        {"part type name",
         2031,
         {{FourCCId("Hit1"), FourCCId("MMl1")}, {FourCCId("Hit2"), FourCCId("MMl2")}},
         [](LDialogBox& d, const Values& v) {
             // Only the two heights come from the test values. The name "SO8" and both
             // justifications of 1 stay fixed, and the getter returns only the heights for
             // comparison.
             InitialPartTypeInfo info{"SO8", v[0], 1, v[1], 1};
             As<PartTypeNameDialog>(d).SetInitialInfo(info);
         },
         [](LDialogBox& d) {
             InitialPartTypeInfo info;
             As<PartTypeNameDialog>(d).GetInitialInfo(info);
             return Values{info.nameHeight, info.valueHeight};
         }},
        {"isolation milling",
         2033,
         {{FourCCId("ITM1"), FourCCId("MMl1")}},
         [](LDialogBox& d, const Values& v) { As<ScamOptionsDialog>(d).SetWidth(v[0]); },
         [](LDialogBox& d) { return Values{As<ScamOptionsDialog>(d).GetWidth()}; }},
        {"sub-design spacing",
         2043,
         {{FourCCId("ITM1"), FourCCId("MMl1")}, {FourCCId("ITM2"), FourCCId("MMl2")}},
         [](LDialogBox& d, const Values& v) {
             As<SubDesignSpacingDialog>(d).SetXSpacing(v[0]);
             As<SubDesignSpacingDialog>(d).SetYSpacing(v[1]);
         },
         [](LDialogBox& d) {
             auto& dialog = As<SubDesignSpacingDialog>(d);
             return Values{dialog.GetXSpacing(), dialog.GetYSpacing()};
         }},
        {"fillet",
         2020,
         {{FourCCId("Rdus"), FourCCId("MMl1")}},
         [](LDialogBox& d, const Values& v) { As<FilletOptionsDialog>(d).SetRadiusValue(v[0]); },
         [](LDialogBox& d) { return Values{As<FilletOptionsDialog>(d).GetRadiusValue()}; }},
        {"one length",
         2040,
         {{FourCCId("Rdus"), FourCCId("MMl1")}},
         [](LDialogBox& d, const Values& v) { As<OneDimensionDialog>(d).SetDimensionValue(v[0]); },
         [](LDialogBox& d) { return Values{As<OneDimensionDialog>(d).GetDimensionValue()}; }},
        {"draw",
         2021,
         {{FourCCId("ITM1"), FourCCId("MMl1")}, {FourCCId("ITM2"), FourCCId("MMl2")}},
         [](LDialogBox& d, const Values& v) { As<DrawOptionsDialog>(d).SetValues(v[0], v[1]); },
         [](LDialogBox& d) {
             Values v(2);
             As<DrawOptionsDialog>(d).GetValues(v[0], v[1]);
             return v;
         }},
        {"surround",
         2010,
         {{FourCCId("Tanu"), FourCCId("MMl1")},
          {FourCCId("Tsur"), FourCCId("MMl2")},
          {FourCCId("Tvoi"), FourCCId("MMl3")}},
         [](LDialogBox& d, const Values& v) {
             As<SurroundOptionsDialog>(d).SetValues(v[0], v[1], v[2]);
         },
         [](LDialogBox& d) {
             Values v(3);
             As<SurroundOptionsDialog>(d).GetValues(v[0], v[1], v[2]);
             return v;
         }},
        {"design rules: board, inner, outer, ring",
         2001,
         {{FourCCId("ITM2"), FourCCId("MMl2")},
          {FourCCId("ITM3"), FourCCId("MMl3")},
          {FourCCId("ITM5"), FourCCId("MMl5")},
          {FourCCId("ITM7"), FourCCId("MMl7")},
          {FourCCId("ITM4"), FourCCId("MMl4")},
          {FourCCId("ITM6"), FourCCId("MMl6")},
          {FourCCId("ITM8"), FourCCId("MMl8")}},
         [](LDialogBox& d, const Values& v) {
             As<DesignRulesDialog>(d).SetValues(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
         },
         [](LDialogBox& d) {
             Values v(7);
             As<DesignRulesDialog>(d).GetValues(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
             return v;
         }},
        {"position",
         2027,
         {{FourCCId("xPOS"), FourCCId("mmlX")}, {FourCCId("yPOS"), FourCCId("mmlY")}},
         [](LDialogBox& d, const Values& v) { As<PositionDialog>(d).SetPosition(Peg(v[0], v[1])); },
         [](LDialogBox& d) {
             auto& dialog = As<PositionDialog>(d);
             return Values{dialog.GetX(), dialog.GetY()};
         }},
        {"move selected",
         2041,
         {{FourCCId("xPOS"), FourCCId("mmlX")}, {FourCCId("yPOS"), FourCCId("mmlY")}},
         [](LDialogBox& d, const Values& v) {
             As<MoveSelectedDialog>(d).SetPosition(Peg(v[0], v[1]));
         },
         [](LDialogBox& d) {
             auto& dialog = As<MoveSelectedDialog>(d);
             return Values{dialog.GetX(), dialog.GetY()};
         }},
        {"text",
         2008,
         {{FourCCId("TSIZ"), FourCCId("MMil")}},
         [](LDialogBox& d, const Values& v) { As<TextOptionsDialog>(d).SetHeight(v[0]); },
         [](LDialogBox& d) { return Values{As<TextOptionsDialog>(d).GetHeight()}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Run reads lastFields when OK is pressed, so this case's fields must be named before any
        // of its runs.
        lastFields = c.fields;
        // Lengths no field can show exactly (3,136 dots show as 0.031 mm), negative ones, and a
        // whole number of points.
        Values given;
        for (size_t i = 0; i < c.fields.size(); ++i) {
            // For the seven design-rule fields this gives 3136, -254001, 246946, 12544, -254004,
            // 246946 and 21952 (7 × 35278 = 246946). A one-field dialog gets only 3136.
            given.push_back(i % 3 == 0
                                ? 3136 * static_cast<int32_t>(i + 1)
                                : (i % 3 == 1 ? -254000 - static_cast<int32_t>(i) : 35278 * 7));
        }
        auto fill = [&](LDialogBox& dialog) { c.set(dialog, given); };
        Values read;
        auto getter = [&](LDialogBox& dialog) { read = c.get(dialog); };

        // Queued before Run and keyed by layout, this answer presses OK without touching any
        // field.
        backend.AnswerDialog(c.layoutID).Press(msg_OK);
        ASSERT_TRUE(Run(c.layoutID, fill, getter));
        // An untouched field must return the stored length exactly, so 3136 may not come back as
        // the value its rounded text shows.
        EXPECT_EQ(read, given) << "untouched, every length comes back as it was";

        // Typed in each field (in mils, where every length starts in the next run), then switched
        // to millimetres with the field's own popup.
        DialogAnswer& answer = backend.AnswerDialog(c.layoutID);
        Values typed;
        std::vector<std::string> shown;
        for (size_t i = 0; i < c.fields.size(); ++i) {
            // Field i gets 10 + i mils, for example 10 and 11 for a two-field dialog, so a value
            // that lands in the wrong getter argument shows up.
            int32_t mils = 10 + static_cast<int32_t>(i);
            answer.SetText(c.fields[i].edit, std::to_string(mils));
            // The unit is chosen after the text is set, so the typed mils are converted to
            // millimetres in that field. typed keeps the length the mils stand for, and shown
            // keeps the millimetre text that LengthFieldText gives for it.
            answer.ChooseItem(c.fields[i].popup, MetImpItem::kMillimetres);
            typed.push_back(Design::I_mil(mils));
            shown.push_back(LengthFieldText(typed.back(), MetImpItem::kMillimetres));
        }
        answer.Press(msg_OK);
        Values inMils;
        for (size_t i = 0; i < c.fields.size(); ++i) {
            // Whole mils at 2540 units each, different for every field (2540, 5080, …), so a
            // setter argument that reaches the wrong pane is caught.
            inMils.push_back(2540 * static_cast<int32_t>(i + 1));
        }
        auto fillMils = [&](LDialogBox& dialog) { c.set(dialog, inMils); };
        ASSERT_TRUE(Run(c.layoutID, fillMils, getter));
        // The getter must give the typed length even though the field now shows millimetres, so
        // the popup's conversion may not lose or round the value.
        EXPECT_EQ(read, typed);
        EXPECT_EQ(lastTexts, shown) << "each popup converts its own field";

        // Cancel: the caller reads nothing.
        backend.AnswerDialog(c.layoutID).SetText(c.fields[0].edit, "999").Press(msg_Cancel);
        // read is reset to given. Any call of the getter would bring back the typed 999 and break
        // the equality below.
        read = given;
        EXPECT_FALSE(Run(c.layoutID, fill, getter));
        EXPECT_EQ(read, given);
        // Each of the case's three runs used exactly its own queued answer, so none is left for
        // the next case.
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
    }
}

// ---- Grid ----

TEST_F(OptionDialogsTest, EqualGridsShowOneFieldAndGiveYAsXShows) {
    // The dialog is built by the handler but never run modally. The test drives its panes
    // directly, and each change to the tick box takes effect at once.
    StDialogHandler handler(2002, &app);
    auto& grid = As<GridOptionsDialog>(*handler.GetDialog());
    LPane& xCaption = *grid.FindPaneByID(FourCCId("ITMx"));
    LPane& yCaption = *grid.FindPaneByID(FourCCId("ITMy"));
    LPane& yField = *grid.FindPaneByID(FourCCId("ITMY"));
    LPane& equal = *grid.FindPaneByID(FourCCId("ITME"));

    // Equal X and Y tick the box. That hides the Y caption, the Y field and Y's popup, and renames
    // the X caption.
    grid.SetValues(50000, 50000);
    EXPECT_EQ(equal.GetValue(), 1);
    EXPECT_EQ(xCaption.GetDescriptor(), "Grid step:");
    EXPECT_FALSE(yCaption.IsVisibleSelf());
    EXPECT_FALSE(yField.IsVisibleSelf());
    EXPECT_FALSE(grid.FindPaneByID(FourCCId("MMl2"))->IsVisibleSelf());

    // The user unticks the box: the Y field shows the same value.
    equal.SetValue(0);
    EXPECT_EQ(xCaption.GetDescriptor(), "X step:");
    EXPECT_TRUE(yCaption.IsVisibleSelf());
    EXPECT_TRUE(yField.IsVisibleSelf());
    // The Y field copies X's shown text. 50000 prints as "0.5 ", and length fields end their text
    // with a space.
    EXPECT_EQ(yField.GetDescriptor(), "0.5 ");

    // Ticked again with X typed anew (in mm): Y is X as the X field holds it.
    equal.SetValue(1);
    // With the box ticked, the Y field's "99" is ignored and Y takes X as parsed: "0.635" gives
    // 63500 for both.
    grid.FindPaneByID(FourCCId("ITMX"))->SetDescriptor("0.635");
    grid.FindPaneByID(FourCCId("ITMY"))->SetDescriptor("99");
    int32_t x = 0;
    int32_t y = 0;
    grid.GetValues(x, y);
    EXPECT_EQ(x, 63500);
    EXPECT_EQ(y, 63500);

    // An untouched X that the field cannot show exactly comes back whole in both.
    grid.SetValues(3136, 3136);
    grid.GetValues(x, y);
    EXPECT_EQ(x, 3136);
    EXPECT_EQ(y, 3136);

    // Unequal values untick the box and show Y again, and both lengths come back exactly.
    grid.SetValues(254000, 127000);
    EXPECT_EQ(equal.GetValue(), 0);
    EXPECT_TRUE(yField.IsVisibleSelf());
    grid.GetValues(x, y);
    EXPECT_EQ(x, 254000);
    EXPECT_EQ(y, 127000);
}

// ---- Part type name ----

TEST_F(OptionDialogsTest, PartTypeJustificationsAndName) {
    struct Case {
        const char* name;
        int32_t nameJustification;
        int32_t valueJustification;
        int32_t nameBack;
        int32_t valueBack;
    };
    // A name justification of 0 is not one of the choices 1 to 3, and the case expects left (1)
    // for both. The value's 7 also falls back to 1.
    const Case cases[] = {
        {"left and right", 1, 3, 1, 3},
        {"centre and left", 2, 1, 2, 1},
        {"none turned on gives left", 0, 7, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StDialogHandler handler(2031, &app);
        auto& dialog = As<PartTypeNameDialog>(*handler.GetDialog());
        // A 300-character name comes back cut to its first 255 characters, while the name height
        // 176389 must come back exactly.
        InitialPartTypeInfo info{std::string(300, 'Q'), 176389, c.nameJustification, 0,
                                 c.valueJustification};
        dialog.SetInitialInfo(info);
        InitialPartTypeInfo back;
        dialog.GetInitialInfo(back);
        EXPECT_EQ(back.name, std::string(255, 'Q'));
        EXPECT_EQ(back.nameHeight, 176389);
        EXPECT_EQ(back.nameJustification, c.nameBack);
        EXPECT_EQ(back.valueJustification, c.valueBack);
    }
}

// ---- Draw ----

TEST_F(OptionDialogsTest, DrawShapesByNumber) {
    StDialogHandler handler(2021, &app);
    auto& dialog = As<DrawOptionsDialog>(*handler.GetDialog());
    // With every shape button off, the getter reports 0.
    for (PaneIDT shape : {FourCCId("Line"), FourCCId("Rect"), FourCCId("Oval"), FourCCId("COvl")}) {
        dialog.FindPaneByID(shape)->SetValue(0);
    }
    EXPECT_EQ(dialog.GetDrawOption(), 0) << "none on";
    // Options 0 to 3 each select one button and read back as set. Below, 4 and -1 leave the last
    // valid choice, 2, in place.
    for (int option : {3, 1, 2, 0}) {
        dialog.SetDrawOption(option);
        EXPECT_EQ(dialog.GetDrawOption(), option);
    }
    dialog.SetDrawOption(2);
    dialog.SetDrawOption(4);
    dialog.SetDrawOption(-1);
    EXPECT_EQ(dialog.GetDrawOption(), 2) << "other values change nothing";
}

// ---- Sub-design spacing ----

TEST_F(OptionDialogsTest, StepAndRepeatStartsOff) {
    // Made straight from the layout with no setter called and no handler. Multiple() therefore
    // reports the box as the layout builds it, and the window must be deleted by hand.
    LDialogBox* window = dynamic_cast<LDialogBox*>(LWindow::CreateWindow(2043, &app));
    auto& dialog = As<SubDesignSpacingDialog>(*window);
    EXPECT_FALSE(dialog.Multiple());
    dialog.FindPaneByID(FourCCId("Mult"))->SetValue(1);
    EXPECT_TRUE(dialog.Multiple());
    delete window;
}

// ---- Position ----

TEST_F(OptionDialogsTest, PositionModesReachTheCallerAsMessage203) {
    const Peg current(254000, 127000);
    const Peg origin(25400, 50800);
    struct Case {
        const char* name;
        PaneIDT mode;
        Peg shown; // what the caller puts in after the mode message
    };
    // shown follows the caller's rule in the loop below. From origin, for example, gives (254000 −
    // 25400, 127000 − 50800) = (228600, 76200).
    const Case cases[] = {
        {"absolute", FourCCId("fmAb"), current},
        {"from current", FourCCId("fmCu"), Peg(0, 0)},
        {"from origin", FourCCId("fmOr"), Minus(current, origin)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StDialogHandler handler(2027, &app);
        auto& dialog = As<PositionDialog>(*handler.GetDialog());
        // A mode other than the one chosen, so that choosing it is a change.
        dialog.FindPaneByID(c.mode == FourCCId("fmCu") ? FourCCId("fmAb") : FourCCId("fmCu"))
            ->SetValue(1);
        dialog.SetPosition(current);
        dialog.Show();
        // The script turns on the chosen mode's button and presses OK. The loop plays the caller,
        // answering each mode message by refilling the position for the new mode.
        backend.AnswerDialog(2027).SetValue(c.mode, 1).Press(msg_OK);
        int modeMessages = 0;
        for (MessageT message = msg_Nothing; message != msg_OK;) {
            message = handler.DoDialog();
            if (message == PositionDialog::msg_ModeChanged) {
                ++modeMessages;
                dialog.SetPosition(dialog.Absolute()     ? current
                                   : dialog.FromOrigin() ? Minus(current, origin)
                                                         : Peg(0, 0));
            }
        }
        // Exactly one mode message arrives, because the preset mode always differs from the chosen
        // one and the OK press adds none.
        EXPECT_EQ(modeMessages, 1);
        EXPECT_EQ(dialog.Absolute(), c.mode == FourCCId("fmAb"));
        EXPECT_EQ(dialog.FromCurrent(), c.mode == FourCCId("fmCu"));
        EXPECT_EQ(dialog.FromOrigin(), c.mode == FourCCId("fmOr"));
        // The fields show what the caller last put in after the mode message, not the absolute
        // position set first.
        EXPECT_EQ(Peg(dialog.GetX(), dialog.GetY()), c.shown);
    }
    StDialogHandler handler(2027, &app);
    auto& dialog = As<PositionDialog>(*handler.GetDialog());
    // ClickAbsolute on a fresh dialog selects absolute and clears from-origin without any scripted
    // click.
    dialog.ClickAbsolute();
    EXPECT_TRUE(dialog.Absolute());
    EXPECT_FALSE(dialog.FromOrigin());
}

// ---- Text ----

TEST_F(OptionDialogsTest, TextDirectionsFollowTheirTable) {
    struct Case {
        const char* name;
        bool mirrored;
        double angle;
        PaneIDT button;
        double rotation;
    };
    // Each exact angle of 0, 90, 180 or 270 maps to one of four buttons per side, plain or
    // mirrored. Any other angle, such as 45, 90.5 or -90, selects that side's 0-degree button and
    // reports rotation 0.
    const Case cases[] = {
        {"plain 0", false, 0, FourCCId("fRTN"), 0},
        {"plain 90", false, 90, FourCCId("fUPN"), 90},
        {"plain 180", false, 180, FourCCId("fLFN"), 180},
        {"plain 270", false, 270, FourCCId("fDNN"), 270},
        {"plain 45 takes 0", false, 45, FourCCId("fRTN"), 0},
        {"mirrored 0", true, 0, FourCCId("fLFM"), 0},
        {"mirrored 90", true, 90, FourCCId("fDNM"), 90},
        {"mirrored 180", true, 180, FourCCId("fRTM"), 180},
        {"mirrored 270", true, 270, FourCCId("fUPM"), 270},
        {"mirrored 90.5 takes 0", true, 90.5, FourCCId("fLFM"), 0},
        {"mirrored -90 takes 0", true, -90, FourCCId("fLFM"), 0},
    };
    LDialogBox* window = dynamic_cast<LDialogBox*>(LWindow::CreateWindow(2008, &app));
    auto& dialog = As<TextOptionsDialog>(*window);
    // Before any SetDirection, the plain 0-degree button is on.
    EXPECT_EQ(dialog.ChosenDirection(), FourCCId("fRTN"));
    EXPECT_EQ(dialog.FindPaneByID(FourCCId("fRTN"))->GetValue(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.SetDirection(c.mirrored, c.angle);
        EXPECT_EQ(dialog.ChosenDirection(), c.button);
        EXPECT_EQ(dialog.FindPaneByID(c.button)->GetValue(), 1);
        EXPECT_EQ(dialog.Rotation(), c.rotation);
        EXPECT_EQ(dialog.Mirrored(), c.mirrored);
    }
    // The user clicks a direction button: the group's message names it.
    dialog.Show();
    // The dialog is shown and selected so the backend's click reaches the button. RunPending lets
    // the click's message be handled before the checks read the choice.
    dialog.Select();
    backend.ClickPane(*dialog.FindPaneByID(FourCCId("fUPN")));
    backend.RunPending();
    EXPECT_EQ(dialog.ChosenDirection(), FourCCId("fUPN"));
    EXPECT_EQ(dialog.Rotation(), 90);
    EXPECT_FALSE(dialog.Mirrored());
    delete window;
}

TEST_F(OptionDialogsTest, TextLinesPerInchRoundHalvesToEvenWithinIntsRange) {
    struct Case {
        const char* name;
        const char* text;
        int lines;
    };
    // 6.5 gives 6 and 7.5 gives 8, so halves go to the even neighbour, while 6.6 rounds to the
    // nearest. Text that is no number gives 0, and out-of-range numbers clamp to int's limits.
    const Case cases[] = {
        {"6.5", "6.5", 6},
        {"7.5", "7.5", 8},
        {"6.6", "6.6", 7},
        {"junk", "x", 0},
        {"huge", "99999999999999999999", std::numeric_limits<int>::max()},
        {"huge negative", "-99999999999999999999", std::numeric_limits<int>::min()},
    };
    LDialogBox* window = dynamic_cast<LDialogBox*>(LWindow::CreateWindow(2008, &app));
    auto& dialog = As<TextOptionsDialog>(*window);
    // The setter writes the number followed by a space, as length fields do.
    dialog.SetLinesPerInch(6);
    EXPECT_EQ(dialog.FindPaneByID(FourCCId("LPin"))->GetDescriptor(), "6 ");
    EXPECT_EQ(dialog.LinesPerInch(), 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.FindPaneByID(FourCCId("LPin"))->SetDescriptor(c.text);
        EXPECT_EQ(dialog.LinesPerInch(), c.lines);
    }
    delete window;
}

TEST_F(OptionDialogsTest, TextFontsListTheInstalledFamiliesAndFollowUseFont) {
    LDialogBox* window = dynamic_cast<LDialogBox*>(LWindow::CreateWindow(2008, &app));
    auto& dialog = As<TextOptionsDialog>(*window);
    auto& popup = dynamic_cast<LPopupButton&>(*dialog.FindPaneByID(FourCCId("FOnt")));
    ASSERT_NE(popup.GetMenu(), nullptr);
    // The popup lists the four families of the headless session, and its maximum value matches its
    // item count.
    EXPECT_EQ(popup.GetMenu()->CountItems(), 4);
    EXPECT_EQ(popup.GetMaxValue(), 4);

    dialog.SetFont(LStr255("Times"));
    EXPECT_EQ(dialog.GetFont().ToString(), "Times");
    // An unknown family selects item 1, which reads back as "Courier".
    dialog.SetFont(LStr255("No Such Family"));
    EXPECT_EQ(popup.GetCurrentMenuItem(), 1);
    EXPECT_EQ(dialog.GetFont().ToString(), "Courier");

    // Fonts(false) turns off use-font and disables both the font popup and the lines-per-inch
    // field. Unticking the box below has the same effect through the box's own message.
    dialog.Fonts(false);
    EXPECT_FALSE(dialog.UseFont());
    EXPECT_FALSE(popup.IsEnabledSelf());
    EXPECT_FALSE(dialog.FindPaneByID(FourCCId("LPin"))->IsEnabledSelf());
    dialog.Fonts(true);
    EXPECT_TRUE(dialog.UseFont());
    EXPECT_TRUE(popup.IsEnabledSelf());
    // The user unticks the box.
    dialog.FindPaneByID(FourCCId("Usef"))->SetValue(0);
    EXPECT_FALSE(popup.IsEnabledSelf());
    EXPECT_FALSE(dialog.FindPaneByID(FourCCId("LPin"))->IsEnabledSelf());
    delete window;
}

// ---- Modeless use ----

TEST_F(OptionDialogsTest, AModelessDialogHearsItsUnitPopupsThroughItsListenerList) {
    // Made without StDialogHandler, so no modal loop relays messages. The unit popup reaches the
    // dialog only through the layout's listener list.
    LDialogBox* window = dynamic_cast<LDialogBox*>(LWindow::CreateWindow(2005, &app));
    auto& dialog = As<WidthOptionsDialog>(*window);
    dialog.SetValues(25400, 3136);
    auto& popup = dynamic_cast<LBevelButton&>(*dialog.FindPaneByID(FourCCId("MMl1")));
    // 25400 shown in millimetres is "0.254 ". The conversion also leaves that edit field as the
    // commander target.
    popup.SetCurrentMenuItem(MetImpItem::kMillimetres);
    EXPECT_EQ(dialog.FindPaneByID(FourCCId("ITM1"))->GetDescriptor(), "0.254 ");
    EXPECT_EQ(LCommander::GetTarget(),
              dynamic_cast<LEditField*>(dialog.FindPaneByID(FourCCId("ITM1"))));
    int32_t width = 0;
    int32_t spacing = 0;
    // The converted width still reads back as 25400 and the untouched spacing as 3136, unaltered
    // by display rounding.
    dialog.GetValues(width, spacing);
    EXPECT_EQ(width, 25400);
    EXPECT_EQ(spacing, 3136);
    delete window;
}

TEST_F(OptionDialogsTest, EveryLayoutBuildsItsDialogClass) {
    struct Case {
        ResIDT layoutID;
        ClassIDT classID;
    };
    const Case cases[] = {
        {2001, DesignRulesDialog::class_ID},      {2002, GridOptionsDialog::class_ID},
        {2005, WidthOptionsDialog::class_ID},     {2008, TextOptionsDialog::class_ID},
        {2010, SurroundOptionsDialog::class_ID},  {2020, FilletOptionsDialog::class_ID},
        {2021, DrawOptionsDialog::class_ID},      {2027, PositionDialog::class_ID},
        {2031, PartTypeNameDialog::class_ID},     {2033, ScamOptionsDialog::class_ID},
        {2040, OneDimensionDialog::class_ID},     {2041, MoveSelectedDialog::class_ID},
        {2043, SubDesignSpacingDialog::class_ID}, {2017, PartNameDialog::class_ID},
        {2030, PartNameDialog::class_ID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layoutID);
        const LayoutResource* layout = FindLayout(c.layoutID);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->root.classID, c.classID);
        // Layout 2030 is checked against 2017's listener list, the other layout that builds
        // PartNameDialog.
        EXPECT_NE(FindListenerList(c.layoutID == 2030 ? 2017 : c.layoutID), nullptr);
        LWindow* window = LWindow::CreateWindow(c.layoutID, &app);
        // Every layout builds an OptionDialogBox with OK and Cancel panes, which Run's loop and
        // the scripted answers depend on.
        EXPECT_NE(dynamic_cast<OptionDialogBox*>(window), nullptr);
        EXPECT_NE(window->FindPaneByID(msg_OK), nullptr);
        EXPECT_NE(window->FindPaneByID(msg_Cancel), nullptr);
        delete window;
    }
}

} // namespace
