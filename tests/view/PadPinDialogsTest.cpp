// Tests of the pad and pin dialogs, built from their layouts: what they show, what OK stores, the
// pin's categories and tabs, the values they refuse, the pin block, and the new pin's name.
#include "view/PadPinDialogs.h"

#include "design/DoOp.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "parts/PadType.h"
#include "parts/PinPeg.h"

#include "support/PadFixture.h"
#include "support/ReadErrorCheck.h"

#include "platform/core/HeadlessAlertService.h"
#include "platform/framework/Controls.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/LDialogBox.h"
#include "platform/framework/Layout.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Length units in one mil. The expected pads below are written as mils times this, so 50 mils is
// 127000.
constexpr int32_t kMil = 2540;

// The *1 panes edit the connected pad, or the only pad, and the *2 panes edit the isolated one, as
// the refusal messages tested below name them.
constexpr PaneIDT kWid1 = FourCCId("Wid1");
constexpr PaneIDT kHit1 = FourCCId("Hit1");
constexpr PaneIDT kSpa1 = FourCCId("Spa1");
constexpr PaneIDT kWid2 = FourCCId("Wid2");
constexpr PaneIDT kHit2 = FourCCId("Hit2");
constexpr PaneIDT kSpa2 = FourCCId("Spa2");
constexpr PaneIDT kTyp1 = FourCCId("Typ1");
constexpr PaneIDT kTyp2 = FourCCId("Typ2");
constexpr PaneIDT kCplx = FourCCId("Cplx");
constexpr PaneIDT kRegu = FourCCId("Regu");
constexpr PaneIDT kSurf = FourCCId("Surf");
// In the pin dialog, tab 1 is the front pad, tab 2 the inner pad and tab 3 the back pad. All three
// share the same pad panes.
constexpr PaneIDT kTabp = FourCCId("Tabp");
constexpr PaneIDT kHole = FourCCId("Hole");
constexpr PaneIDT kPlat = FourCCId("Plat");
constexpr PaneIDT kMask = FourCCId("Mask");
constexpr PaneIDT kName = FourCCId("Name");
constexpr PaneIDT kAinc = FourCCId("Ainc");
constexpr PaneIDT kDit2 = FourCCId("Dit2");
constexpr PaneIDT kGrp1 = FourCCId("Grp1");
constexpr PaneIDT kGrp2 = FourCCId("Grp2");

// Builds a PadState field by field. Shape letters as the tests use them: 'C' circle, 'O' oval, 'R'
// rectangle, 'H' hexagon.
PadState Pad(char conType, int32_t conWidth, int32_t conHeight, int32_t conSpacing, char isoType,
             int32_t isoWidth, int32_t isoHeight, int32_t isoSpacing) {
    PadState pad;
    pad.conType = conType;
    pad.conWidth = conWidth;
    pad.conHeight = conHeight;
    pad.conSpacing = conSpacing;
    pad.isoType = isoType;
    pad.isoWidth = isoWidth;
    pad.isoHeight = isoHeight;
    pad.isoSpacing = isoSpacing;
    return pad;
}

// For example, Round(50) is a 127000 by 127000 circle with spacing 0 for both the connected and
// isolated pads, the pad a new dialog shows.
PadState Round(int32_t mils) {
    return Pad('C', mils * kMil, mils * kMil, 0, 'C', mils * kMil, mils * kMil, 0);
}

// Answers the commands of modeless dialogs, keeping them.
class Answers : public LCommander {
public:
    explicit Answers(LCommander* super) : LCommander(super) {}
    // Only commands below zero are recorded and counted as handled. Anything else goes up the
    // commander chain as usual.
    bool ObeyCommand(CommandT command, void* ioParam) override {
        if (command < 0) {
            commands.push_back(command);
            return true;
        }
        return LCommander::ObeyCommand(command, ioParam);
    }
    std::vector<CommandT> commands;
};

class PadPinDialogsTest : public ::testing::Test {
protected:
    PadPinDialogsTest() { RegisterOptionDialogClasses(); }
    // The fixture owns every window that Make built and deletes them only after the undo log is
    // flushed.
    ~PadPinDialogsTest() override {
        // The undo log may hold a name of a dialog: it goes first.
        DoOp::FlushAll();
        for (LWindow* window : windows_) {
            delete window;
        }
        PadType::DumpPads();
    }

    // A dialog made as its tool makes it: modeless, under the answering commander.
    template <class Dialog> Dialog& Make(ResIDT layoutID) {
        // Only the newest dialog is shown, so that clicks find it.
        for (LWindow* earlier : windows_) {
            earlier->Hide();
        }
        // Made under answers, so the dialog's commands reach the recorder and PressOK can tell
        // whether OK was answered.
        LWindow* window = LWindow::CreateWindow(layoutID, &answers);
        windows_.push_back(window);
        auto& dialog = dynamic_cast<Dialog&>(*window);
        dialog.Show();
        return dialog;
    }

    static std::string Text(LDialogBox& dialog, PaneIDT paneID) {
        return dialog.FindPaneByID(paneID)->GetDescriptor();
    }
    static int32_t Value(LDialogBox& dialog, PaneIDT paneID) {
        return dialog.FindPaneByID(paneID)->GetValue();
    }
    // Typing into a field and clicking a control, as a user does.
    static void Type(LDialogBox& dialog, PaneIDT paneID, const std::string& text) {
        dialog.FindPaneByID(paneID)->SetDescriptor(text);
    }
    static void Click(LDialogBox& dialog, PaneIDT paneID, int32_t value) {
        dialog.FindPaneByID(paneID)->SetValue(value);
    }
    static LTabsControl& Tabs(LDialogBox& dialog) {
        return dynamic_cast<LTabsControl&>(*dialog.FindPaneByID(kTabp));
    }
    // True when item 1 of Typ1's menu is enabled. The pin tests treat that item as the no-shape
    // choice, which a regular pin must not offer.
    static bool NoShapeEnabled(LDialogBox& dialog) {
        return dynamic_cast<LPopupButton&>(*dialog.FindPaneByID(kTyp1)).GetMenu()->IsItemEnabled(1);
    }
    // Presses OK with the mouse; true when the dialog answered its commander.
    bool PressOK(LDialogBox& dialog) {
        // Counts are compared, so commands from earlier presses or earlier dialogs don't count as
        // this answer.
        const std::size_t before = answers.commands.size();
        backend.ClickPane(*dialog.FindPaneByID(msg_OK));
        // RunPending delivers the queued click, and the dialog's value checks with it, before the
        // count is read.
        backend.RunPending();
        return answers.commands.size() > before;
    }

    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    LDocApplication app{"Test"};
    Answers answers{&app};

private:
    std::vector<LWindow*> windows_;
};

// ---- Pad ----

TEST_F(PadPinDialogsTest, ThePadDialogShowsItsStateInPopupsFieldsAndGroups) {
    struct Case {
        const char* name;
        PadState pad;
        int32_t typ1;
        int32_t typ2;
        bool separate;
        const char* widthText;
    };
    // typ1 and typ2 are items of the two shape popups. The last case differs only in isolated
    // spacing, which alone makes the pad separate, and its 10-unit sizes are not compared as text.
    const Case cases[] = {
        {"round pad", Round(50), 1, 1, false, "50 "},
        {"oval and rectangle", Pad('O', 60 * kMil, 30 * kMil, 0, 'R', 60 * kMil, 30 * kMil, 0), 1,
         2, true, "60 "},
        {"hexagon pad in millimetres", Pad('H', 100000, 100000, 0, 'H', 100000, 100000, 0), 3, 3,
         false, "1 "},
        {"different spacings only", Pad('R', 10, 10, 0, 'R', 10, 10, kMil), 2, 2, true, nullptr},
    };
    auto& dialog = Make<PadChangeDialog>(2011);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One dialog takes each state in turn. Pad() must return the state unchanged, with Grp2
        // enabled and the first group's caption switched only for a separate pad.
        dialog.Set(c.pad);
        EXPECT_EQ(Value(dialog, kTyp1), c.typ1);
        EXPECT_EQ(Value(dialog, kTyp2), c.typ2);
        EXPECT_EQ(Value(dialog, kCplx), c.separate ? 1 : 0);
        EXPECT_EQ(dialog.FindPaneByID(kGrp2)->IsEnabled(), c.separate);
        EXPECT_EQ(Text(dialog, kGrp1), c.separate ? "Connected pad" : "Pad") << "string list 705";
        if (c.widthText != nullptr) {
            EXPECT_EQ(Text(dialog, kWid1), c.widthText);
        }
        EXPECT_EQ(dialog.Pad(), c.pad);
    }

    // From a pin pad: its shapes and key.
    PinPeg pad;
    pad.SetConnectedPadType(PadType::BuildPad('R', 40 * kMil, 20 * kMil, 0, 0.0));
    pad.SetIsolatedPadType(PadType::BuildPad('C', 70 * kMil, 70 * kMil, 0, 0.0));
    pad.SetSurround(3);
    // The pin's rectangle connected pad (item 2) and 70-mil round isolated pad differ, so the
    // dialog shows a separate pad and keeps the pin's surround key 3.
    dialog.Set(&pad);
    EXPECT_EQ(Value(dialog, kTyp1), 2);
    EXPECT_EQ(Value(dialog, kCplx), 1);
    EXPECT_EQ(Text(dialog, kWid2), "70 ");
    EXPECT_EQ(dialog.Pad().surroundKey, 3);
}

TEST_F(PadPinDialogsTest, ThePadDialogsOKStoresItsFields) {
    struct Case {
        const char* name;
        std::function<void(LDialogBox&)> user;
        PadState expected;
    };
    // Each case starts from a fresh dialog showing PadState(), whose untouched fields come back as
    // 50 mils round, as the hexagon and rectangle cases show.
    const Case cases[] = {
        {"circle or oval with equal sides is a circle",
         [](LDialogBox& d) {
             // Typ1's first item covers circle and oval. Equal sides store 'C', and with Cplx off
             // the isolated pad copies the connected one.
             Type(d, kWid1, "30");
             Type(d, kHit1, "30");
         },
         Round(30)},
        {"circle or oval with unequal sides is an oval",
         [](LDialogBox& d) {
             Type(d, kWid1, "30");
             Type(d, kHit1, "20");
             Type(d, kSpa1, "1");
         },
         Pad('O', 30 * kMil, 20 * kMil, kMil, 'O', 30 * kMil, 20 * kMil, kMil)},
        {"no separate pad: the isolated fields are not read",
         [](LDialogBox& d) {
             // Without Cplx, the isolated pad copies the connected one, so Typ2, Wid2 and Spa2 are
             // ignored and the result is a 50-mil hexagon twice.
             Click(d, kTyp1, 3);
             Click(d, kTyp2, 2);
             Type(d, kWid2, "99");
             Type(d, kSpa2, "5");
         },
         Pad('H', 50 * kMil, 50 * kMil, 0, 'H', 50 * kMil, 50 * kMil, 0)},
        {"separate isolated pad",
         [](LDialogBox& d) {
             Click(d, kCplx, 1);
             // Only the isolated pad changes: Typ2 item 2 stores 'R' with width 99 mils and the
             // untouched height of 50 mils.
             Click(d, kTyp2, 2);
             Type(d, kWid2, "99");
         },
         Pad('C', 50 * kMil, 50 * kMil, 0, 'R', 99 * kMil, 50 * kMil, 0)},
        {"same as connected",
         [](LDialogBox& d) {
             Click(d, kCplx, 1);
             Click(d, kTyp1, 2);
             Type(d, kWid1, "20");
             Type(d, kHit1, "10");
             Click(d, kTyp2, 3);
             // Dit2 ticked makes the isolated pad repeat the connected 20 by 10 mil rectangle, so
             // Typ2's hexagon choice is dropped.
             Click(d, kDit2, 1);
         },
         Pad('R', 20 * kMil, 10 * kMil, 0, 'R', 20 * kMil, 10 * kMil, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& dialog = Make<PadChangeDialog>(2011);
        dialog.Set(PadState());
        c.user(dialog);
        dialog.ClickOK();
        EXPECT_EQ(dialog.Pad(), c.expected);
    }
}

TEST_F(PadPinDialogsTest, ThePadDialogAnswersOKFromTheScriptAndCancelAndCloseOnlyHide) {
    // Script for a modal run: tick Cplx, choose item 2 in Typ2, type 70 in Wid2, then press OK.
    backend.AnswerDialog(2011)
        .SetValue(kCplx, 1)
        .ChooseItem(kTyp2, 2)
        .SetText(kWid2, "70")
        .Press(msg_OK);
    {
        StDialogHandler handler(2011, &app);
        auto& dialog = dynamic_cast<PadChangeDialog&>(*handler.GetDialog());
        dialog.Set(PadState());
        dialog.Show();
        MessageT message = msg_Nothing;
        while (message != msg_OK) {
            message = handler.DoDialog();
        }
        // After the modal loop no value is refused. ClickOK then stores a 70 by 50 mil isolated
        // rectangle beside the default circle.
        EXPECT_EQ(dialog.RefusedValue(), "");
        dialog.ClickOK();
        EXPECT_EQ(dialog.Pad(), Pad('C', 50 * kMil, 50 * kMil, 0, 'R', 70 * kMil, 50 * kMil, 0));
    }

    auto& dialog = Make<PadChangeDialog>(2011);
    dialog.Set(PadState());
    // Used modelessly, both the close box and Cancel only hide the dialog, and neither sends a
    // command to the answering commander.
    dialog.ClickInCloseBox();
    EXPECT_FALSE(dialog.IsVisible()) << "closed: hidden, kept for its tool";
    dialog.Show();
    backend.ClickPane(*dialog.FindPaneByID(msg_Cancel));
    backend.RunPending();
    EXPECT_FALSE(dialog.IsVisible());
    EXPECT_TRUE(answers.commands.empty());
}

TEST_F(PadPinDialogsTest, ThePadDialogRefusesSizesOfNoCopperAndNegativeSpacingsAndStaysOpen) {
    struct Case {
        const char* name;
        std::function<void(LDialogBox&)> user;
        const char* alert; // nullptr: answered
    };
    // A spacing of 0 is allowed, but a width or height of 0 or less and a negative spacing are
    // refused. The isolated fields are checked only when Cplx is ticked.
    const Case cases[] = {
        {"a spacing of 0 is taken", [](LDialogBox& d) { Type(d, kSpa1, "0"); }, nullptr},
        {"width 0", [](LDialogBox& d) { Type(d, kWid1, "0"); }, "width of the pad"},
        {"negative height", [](LDialogBox& d) { Type(d, kHit1, "-3"); }, "height of the pad"},
        {"negative spacing", [](LDialogBox& d) { Type(d, kSpa1, "-0.1"); }, "spacing of the pad"},
        {"isolated fields unused without a separate pad",
         [](LDialogBox& d) { Type(d, kWid2, "0"); }, nullptr},
        {"separate isolated pad of width 0",
         [](LDialogBox& d) {
             Click(d, kCplx, 1);
             Type(d, kWid2, "0");
         },
         "width of the isolated pad"},
        {"negative isolated spacing",
         [](LDialogBox& d) {
             Click(d, kCplx, 1);
             Type(d, kSpa2, "-1");
         },
         "spacing of the isolated pad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.Alerts().Clear();
        auto& dialog = Make<PadChangeDialog>(2011);
        dialog.Set(PadState());
        c.user(dialog);
        const bool answered = PressOK(dialog);
        // The dialog stays shown whether OK was answered or refused.
        EXPECT_TRUE(dialog.IsVisible());
        if (c.alert == nullptr) {
            EXPECT_TRUE(answered);
            EXPECT_TRUE(session.Alerts().Shown().empty());
            continue;
        }
        EXPECT_FALSE(answered) << "a refused value keeps the dialog open";
        // Exactly one alert per refusal, with the refused field named in its text.
        ASSERT_EQ(session.Alerts().Shown().size(), 1U);
        EXPECT_NE(session.Alerts().Shown().back().message.find(c.alert), std::string::npos)
            << session.Alerts().Shown().back().message;
    }
}

// ---- Pin ----

TEST_F(PadPinDialogsTest, ThreeEqualRoundPadsAndAPlatedHoleMakeARegularPin) {
    // With the hole and plating set and the default pads, CheckCategory finds three equal round
    // pads and picks Regular. That leaves only the first tab enabled and the isolated group
    // disabled.
    auto& dialog = Make<PinChangeDialog>(2012);
    dialog.SetHole(10 * kMil, true);
    dialog.CheckCategory();
    EXPECT_EQ(Value(dialog, kRegu), 1);
    EXPECT_TRUE(Tabs(dialog).IsTabEnabled(1));
    EXPECT_FALSE(Tabs(dialog).IsTabEnabled(2));
    EXPECT_FALSE(Tabs(dialog).IsTabEnabled(3));
    EXPECT_TRUE(Tabs(dialog).IsVisible());
    EXPECT_FALSE(NoShapeEnabled(dialog)) << "a regular pin has a pad";
    EXPECT_FALSE(dialog.FindPaneByID(kGrp2)->IsEnabled());
    EXPECT_EQ(Text(dialog, kGrp1), "Pad (connected and isolated)") << "string list 706";
    // On a regular pin, the one pad typed becomes the front, inner and back pads.
    Type(dialog, kWid1, "60");
    Type(dialog, kHit1, "60");
    dialog.ClickOK();
    EXPECT_EQ(dialog.FrontPad(), Round(60));
    EXPECT_EQ(dialog.InnerPad(), Round(60));
    EXPECT_EQ(dialog.BackPad(), Round(60));
    EXPECT_EQ(dialog.HoleSize(), 10 * kMil);
    EXPECT_TRUE(dialog.Plated());
}

TEST_F(PadPinDialogsTest, AFrontPadAloneMakesASurfacePin) {
    auto& dialog = Make<PinChangeDialog>(2012);
    // With no inner pad, no back pad and no hole, the pin is a surface pin. The hole field shows 0
    // and plating is cleared.
    dialog.SetInner(nullptr);
    dialog.SetBack(nullptr);
    dialog.SetHole(0, false);
    dialog.CheckCategory();
    EXPECT_EQ(Value(dialog, kSurf), 1);
    EXPECT_EQ(Text(dialog, kHole), "0 ");
    EXPECT_EQ(Value(dialog, kPlat), 0);
    EXPECT_FALSE(Tabs(dialog).IsTabEnabled(2));
    dialog.ClickOK();
    EXPECT_EQ(dialog.FrontPad(), Round(50));
    EXPECT_TRUE(dialog.InnerPad().IsNull());
    EXPECT_TRUE(dialog.BackPad().IsNull());
    EXPECT_EQ(dialog.HoleSize(), 0);
    EXPECT_FALSE(dialog.Plated());
}

TEST_F(PadPinDialogsTest, ComplexPinsKeepEachTabsPadAndNeverPlateNoHole) {
    auto& dialog = Make<PinChangeDialog>(2012);
    PinPeg front;
    front.SetConnectedPadType(PadType::BuildPad('R', 40 * kMil, 20 * kMil, 0, 0.0));
    front.SetIsolatedPadType(PadType::BuildPad('C', 70 * kMil, 70 * kMil, 0, 0.0));
    // The front pad's connected rectangle and isolated circle differ, which makes the pin complex.
    // With no-shape first in the menu, the rectangle is item 3.
    dialog.SetFront(&front);
    dialog.CheckCategory();
    ASSERT_EQ(Value(dialog, kCplx), 1) << "a dual pad makes the pin complex";
    EXPECT_TRUE(Tabs(dialog).IsTabEnabled(2));
    EXPECT_TRUE(Tabs(dialog).IsTabEnabled(3));
    EXPECT_TRUE(NoShapeEnabled(dialog));
    EXPECT_EQ(Text(dialog, kGrp1), "Connected pad");
    EXPECT_EQ(Value(dialog, kTyp1), 3);

    // An edit of the inner pad survives a trip to the back tab.
    Click(dialog, kTabp, 2);
    EXPECT_EQ(Text(dialog, kWid1), "50 ");
    Type(dialog, kWid1, "80");
    Click(dialog, kTabp, 3);
    EXPECT_EQ(Text(dialog, kWid1), "50 ");
    Click(dialog, kTabp, 2);
    EXPECT_EQ(Text(dialog, kWid1), "80 ");

    // No hole, plated ticked: not plated.
    Type(dialog, kHole, "0");
    Click(dialog, kPlat, 1);
    dialog.ClickOK();
    EXPECT_FALSE(dialog.Plated());
    // The inner pad keeps the typed 80 mils, the front pad its rectangle, and the back pad the
    // default Round(50).
    EXPECT_EQ(dialog.InnerPad().conWidth, 80 * kMil);
    EXPECT_EQ(dialog.FrontPad().conType, 'R');
    EXPECT_EQ(dialog.BackPad(), Round(50));
}

TEST_F(PadPinDialogsTest, NoShapeOnTheInnerTabLeavesNoPadOrTheIsolatedOne) {
    struct Case {
        const char* name;
        int32_t typ1;
        int32_t typ2;
        bool null;
    };
    // Item 1 is no shape. None in both pads leaves no inner pad. A missing connected shape with a
    // rectangle isolated pad keeps a pad whose connected type falls back to that same isolated
    // rectangle object.
    const Case cases[] = {
        {"none in both", 1, 1, true},
        {"none in the connected pad alone", 1, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& dialog = Make<PinChangeDialog>(2012);
        PinPeg front;
        front.SetConnectedPadType(PadType::BuildPad('R', 40 * kMil, 20 * kMil, 0, 0.0));
        front.SetIsolatedPadType(PadType::BuildPad('C', 70 * kMil, 70 * kMil, 0, 0.0));
        dialog.SetFront(&front);
        dialog.CheckCategory();
        Click(dialog, kTabp, 2);
        Click(dialog, kTyp1, c.typ1);
        Click(dialog, kTyp2, c.typ2);
        dialog.ClickOK();
        const PadState& inner = dialog.InnerPad();
        EXPECT_EQ(inner.IsNull(), c.null);
        EXPECT_EQ(inner.conType, ' ');
        if (!c.null) {
            const PadType* connected = inner.ConPadType(false);
            ASSERT_NE(connected, nullptr);
            EXPECT_EQ(connected->GetTypeDesignator(), 'R') << "the isolated pad is used";
            EXPECT_EQ(connected, inner.IsoPadType(false));
        }
    }
}

TEST_F(PadPinDialogsTest, RegularAfterTypingOnTheInnerTabKeepsWhatWasTyped) {
    auto& dialog = Make<PinChangeDialog>(2012);
    PinPeg front;
    front.SetConnectedPadType(PadType::BuildPad('C', 60 * kMil, 60 * kMil, 0, 0.0));
    front.SetIsolatedPadType(PadType::BuildPad('C', 70 * kMil, 70 * kMil, 0, 0.0));
    dialog.SetFront(&front);
    dialog.CheckCategory();
    ASSERT_EQ(Value(dialog, kCplx), 1);
    Click(dialog, kTabp, 2);
    Type(dialog, kWid1, "80");
    Type(dialog, kHit1, "80");
    // Choosing Regular from the inner tab returns to tab 1 and makes the inner pad as typed, 80
    // mils round, the pin's single pad.
    Click(dialog, kRegu, 1);
    EXPECT_EQ(Value(dialog, kTabp), 1);
    EXPECT_EQ(Text(dialog, kWid1), "80 ") << "the front pad is the inner pad as typed";
    dialog.ClickOK();
    EXPECT_EQ(dialog.FrontPad(), Round(80));
    EXPECT_EQ(dialog.InnerPad(), Round(80));
    EXPECT_EQ(dialog.BackPad(), Round(80));

    // The same for a surface pin chosen from the back tab.
    Click(dialog, kCplx, 1);
    Click(dialog, kTabp, 3);
    Type(dialog, kWid1, "20");
    Type(dialog, kHit1, "20");
    Click(dialog, kSurf, 1);
    EXPECT_EQ(Text(dialog, kWid1), "20 ");
    dialog.ClickOK();
    EXPECT_EQ(dialog.FrontPad(), Round(20));
    EXPECT_TRUE(dialog.BackPad().IsNull());
}

TEST_F(PadPinDialogsTest, ANewPinDialogShowsItsSettingsSoThatOKKeepsThem) {
    auto& dialog = Make<PinChangeDialog>(2012);
    // A new dialog shows a 10-mil hole, plated and masked, and OK stores exactly these with the
    // default Round(50) front pad.
    EXPECT_EQ(Text(dialog, kHole), "10 ");
    EXPECT_EQ(Value(dialog, kPlat), 1);
    EXPECT_EQ(Value(dialog, kMask), 1);
    dialog.CheckCategory();
    dialog.ClickOK();
    EXPECT_EQ(dialog.HoleSize(), 10 * kMil);
    EXPECT_TRUE(dialog.Plated());
    EXPECT_TRUE(dialog.SolderMask());
    EXPECT_EQ(dialog.FrontPad(), Round(50));
}

TEST_F(PadPinDialogsTest, CopiedSettingsShowTheirMaskSoThatOKKeepsIt) {
    auto& from = Make<PinChangeDialog>(2012);
    from.SetSolderMask(false);
    from.SetHole(20 * kMil, false);
    from.SetBack(nullptr);
    auto& to = Make<PinChangeDialog>(2012);
    // CopySettings carries the mask, hole, plating and the empty back pad, and shows them, so OK
    // keeps them.
    to.CopySettings(from);
    EXPECT_EQ(Value(to, kMask), 0);
    EXPECT_EQ(Text(to, kHole), "20 ");
    to.ClickOK();
    EXPECT_FALSE(to.SolderMask());
    EXPECT_FALSE(to.Plated());
    EXPECT_EQ(to.HoleSize(), 20 * kMil);
    EXPECT_TRUE(to.BackPad().IsNull());
}

TEST_F(PadPinDialogsTest, ThePinDialogRefusesNegativeSpacingsAndHolesAndStaysOpen) {
    struct Case {
        const char* name;
        std::function<void(LDialogBox&)> user;
        const char* alert; // nullptr: answered
    };
    // A width of 0 is taken as no pad rather than refused, while a negative spacing or hole is
    // refused. In the last case the bad value is left on tab 2 and OK is pressed from tab 1, so OK
    // checks every tab and names the inner pad.
    const Case cases[] = {
        {"a regular pin as it comes", [](LDialogBox&) {}, nullptr},
        {"a pad of width 0 is no pad", [](LDialogBox& d) { Type(d, kWid1, "0"); }, nullptr},
        {"negative spacing", [](LDialogBox& d) { Type(d, kSpa1, "-1"); },
         "spacing of the front pad"},
        {"negative hole", [](LDialogBox& d) { Type(d, kHole, "-2"); }, "hole"},
        {"negative spacing left on the inner tab",
         [](LDialogBox& d) {
             Click(d, kCplx, 1);
             Click(d, kTabp, 2);
             Type(d, kSpa2, "-1");
             Click(d, kTabp, 1);
         },
         "spacing of the inner pad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.Alerts().Clear();
        auto& dialog = Make<PinChangeDialog>(2012);
        dialog.CheckCategory();
        c.user(dialog);
        const bool answered = PressOK(dialog);
        if (c.alert == nullptr) {
            EXPECT_TRUE(answered);
            EXPECT_TRUE(session.Alerts().Shown().empty());
            continue;
        }
        EXPECT_FALSE(answered);
        EXPECT_TRUE(dialog.IsVisible());
        ASSERT_EQ(session.Alerts().Shown().size(), 1U);
        EXPECT_NE(session.Alerts().Shown().back().message.find(c.alert), std::string::npos)
            << session.Alerts().Shown().back().message;
    }
}

// The default pad as written, with sizes in whole mils and each value followed by a space.
constexpr const char* kDefaultPad = "ConPadType Circle \nConWidth 50 \nConHeight 50 \n"
                                    "ConSpacing 0 \nIsoPadType Circle \nIsoWidth 50 \n"
                                    "IsoHeight 50 \nIsoSpacing 0 \n";

TEST_F(PadPinDialogsTest, ThePinBlockIsWrittenAndReadBack) {
    auto& dialog = Make<PinChangeDialog>(2012);
    StringSave framed;
    framed << "ChangePinTool" << Delimiter{"{\n"};
    // Write emits only the blocks inside the frame; the test adds the frame's name and braces
    // itself.
    dialog.Write(framed);
    framed << Delimiter{"}\n"};
    const std::string pad = kDefaultPad;
    // Front, inner and back blocks, then HoleSize 10 and Plated. A mask that is on writes no
    // keyword, which matches the reading cases below.
    EXPECT_EQ(framed.Text(), "ChangePinTool {\nFrontPad {\n" + pad + "}\nInnerPad {\n" + pad +
                                 "}\nBackPad {\n" + pad + "}\nHoleSize 10 \nPlated \n}\n");

    struct Case {
        const char* name;
        const char* text;
        int32_t hole;
        bool plated;
        bool mask;
    };
    // Keywords match in any letter case and any order. A missing NoMask leaves the mask on, a
    // negative hole keeps the 10-mil default, and an unknown block is skipped with its nested
    // braces, so its HoleSize 1 is never taken.
    const Case cases[] = {
        {"written order", "{ HoleSize 12 NonPlated NoMask }", 12 * kMil, false, false},
        {"NoMask before HoleSize", "{ nomask holesize 12 nonplated }", 12 * kMil, false, false},
        {"no NoMask keeps the mask", "{ Plated }", 10 * kMil, true, true},
        {"negative hole kept", "{ HoleSize -3 }", 10 * kMil, true, true},
        {"unknown block skipped whole", "{ Extra { HoleSize 1 { } } HoleSize 2 }", 2 * kMil, true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& read = Make<PinChangeDialog>(2012);
        CStringToken token(c.text);
        read.Read(token);
        EXPECT_EQ(read.HoleSize(), c.hole);
        EXPECT_EQ(read.Plated(), c.plated);
        EXPECT_EQ(read.SolderMask(), c.mask);
        // Read leaves the token on the block's closing brace, so one step past it must reach the
        // end of the text.
        ++token;
        EXPECT_FALSE(token.current()) << "left over: " << token();
    }

    auto& back = Make<PinChangeDialog>(2012);
    // A back pad block is read on its own. Its 2m width gives 200000 units, and reading also
    // refreshes the hole field.
    CStringToken token("{ BackPad { ConPadType Hexagon ConWidth 2m } HoleSize 0 }");
    back.Read(token);
    EXPECT_EQ(back.BackPad().conType, 'H');
    EXPECT_EQ(back.BackPad().conWidth, 200000);
    EXPECT_EQ(Text(back, kHole), "0 ") << "shown after reading";

    using readerror::Kind;
    const struct {
        const char* name;
        const char* text;
        readerror::Refusal refusal;
    } refused[] = {
        {"no opening brace", "HoleSize 3 }", {Kind::syntax, 1, 0, "HoleSize"}},
        {"a pad without its brace", "{ FrontPad ConWidth 3 } }", {Kind::syntax, 1, 0, "ConWidth"}},
        {"no closing brace", "{ HoleSize 3 Plated", {Kind::read, 0, 0, ""}},
        {"a pad block cut", "{ FrontPad { ConWidth 3", {Kind::read, 0, 0, ""}},
        {"a hole that is no number", "{ HoleSize big }", {Kind::read, 1, 0, ""}},
    };
    // Each malformed text must be refused with exactly the refusal record given, compared by
    // ExpectRefused.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        auto& read = Make<PinChangeDialog>(2012);
        readerror::ExpectRefused(
            [&] {
                CStringToken cut(c.text);
                read.Read(cut);
            },
            c.refusal);
    }
}

// ---- Add pin ----

TEST_F(PadPinDialogsTest, TheNewPinsNameIsTakenAtOK) {
    struct Case {
        const char* typed;
        const char* name;
    };
    // An empty name becomes PIN0, and spaces and tabs become underscores. Each name is taken when
    // OK is clicked.
    const Case cases[] = {{"", "PIN0"}, {"A 1", "A_1"}, {"B\t2 ", "B_2_"}, {"GND", "GND"}};
    auto& dialog = Make<AddPinDialog>(2016);
    // The dialog opens showing "1" with auto-increment ticked.
    EXPECT_EQ(Text(dialog, kName), "1") << "shown from the start";
    EXPECT_EQ(Value(dialog, kAinc), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(dialog, kName, c.typed);
        dialog.ClickOK();
        EXPECT_STREQ(dialog.Name(), c.name);
    }
    // With auto-increment off, NextName leaves the last name, GND, unchanged.
    Click(dialog, kAinc, 0);
    dialog.ClickOK();
    dialog.NextName();
    EXPECT_STREQ(dialog.Name(), "GND") << "auto-increment off";
}

TEST_F(PadPinDialogsTest, PinNamesNumberOnInDecimalText) {
    // The trailing digits count up as decimal text of any length. Leading zeros are dropped
    // ("A007" to "A8"), a name with no digits gains "1", and carries lengthen the number, even
    // past 4294967295.
    const struct {
        const char* name;
        const char* next;
    } cases[] = {
        {"PIN0", "PIN1"},
        {"PIN09", "PIN10"},
        {"R9", "R10"},
        {"99", "100"},
        {"7", "8"},
        {"X", "X1"},
        {"", "1"},
        {"A007", "A8"},
        {"P00", "P1"},
        {"X999999999999999999999999999999", "X1000000000000000000000000000000"},
        {"N4294967295", "N4294967296"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NextPinName(c.name), c.next);
    }

    auto& dialog = Make<AddPinDialog>(2016);
    Type(dialog, kName, "PIN09");
    dialog.ClickOK();
    // OK takes PIN09 and NextName moves it to PIN10. UndoAll and RedoAll then show that this step
    // goes through the undo log.
    DoOp::FlushAll();
    dialog.NextName();
    EXPECT_STREQ(dialog.Name(), "PIN10");
    DoOp::UndoAll();
    EXPECT_STREQ(dialog.Name(), "PIN09") << "the undo gives the name back";
    DoOp::RedoAll();
    EXPECT_STREQ(dialog.Name(), "PIN10");
}

TEST_F(PadPinDialogsTest, ANameTooLongForAPinIsRefused) {
    auto& dialog = Make<AddPinDialog>(2016);
    dialog.CheckCategory();
    dialog.Update();
    // Twenty characters are refused with an alert quoting 19, and 19 characters are answered and
    // stored.
    Type(dialog, kName, std::string(20, 'N'));
    EXPECT_FALSE(PressOK(dialog));
    ASSERT_EQ(session.Alerts().Shown().size(), 1U);
    EXPECT_NE(session.Alerts().Shown().back().message.find("19"), std::string::npos);
    Type(dialog, kName, std::string(19, 'N'));
    EXPECT_TRUE(PressOK(dialog));
    dialog.ClickOK();
    EXPECT_EQ(std::string(dialog.Name()), std::string(19, 'N'));
}

TEST_F(PadPinDialogsTest, EveryLayoutBuildsItsDialogAndListensToItsControls) {
    for (ResIDT id : {2011, 2012, 2016}) {
        SCOPED_TRACE(id);
        const LayoutResource* layout = FindLayout(id);
        ASSERT_NE(layout, nullptr);
        LWindow* window = LWindow::CreateWindow(id, &app);
        EXPECT_NE(dynamic_cast<KeptSettingsDialog*>(window), nullptr);
        // All three layouts, the add-pin one included, carry the full set of pad panes plus OK and
        // Cancel.
        for (PaneIDT pane : {kWid1, kHit1, kSpa1, kWid2, kHit2, kSpa2, kTyp1, kTyp2, kCplx, kDit2,
                             kGrp1, kGrp2, PaneIDT{msg_OK}, PaneIDT{msg_Cancel}}) {
            EXPECT_NE(window->FindPaneByID(pane), nullptr) << pane;
        }
        delete window;
    }
    // Listener lists are checked for the pad and pin layouts only; the add-pin layout is checked
    // by its root class instead.
    EXPECT_NE(FindListenerList(2011), nullptr);
    EXPECT_NE(FindListenerList(2012), nullptr);
    EXPECT_EQ(FindLayout(2016)->root.classID, AddPinDialog::class_ID);
}

} // namespace
