// Tests of the part-name dialog and of the board view's GetPartName, answered from the headless
// script.
#include "view/PartNameDialog.h"

#include "support/ViewTestSupport.h"

#include "design/Design.h"
#include "platform/framework/Controls.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/Layout.h"
#include "platform/headless/HeadlessSession.h"
#include "view/CTavrinView.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

// 2017 is the layout GetPartName accepts and 2018 is one it refuses. 2030 also builds a
// PartNameDialog, and unlike 2017 it holds the caption pane.
constexpr ResIDT kPartNameLayout = 2017;
constexpr ResIDT kPartTypeNameLayout = 2018;
constexpr ResIDT kPartValueLayout = 2030;
constexpr PaneIDT kName = FourCCId("Name");
constexpr PaneIDT kHeight = FourCCId("Hite");
constexpr PaneIDT kUnits = FourCCId("MMil");
constexpr PaneIDT kCaption = FourCCId("NCap");
constexpr PaneIDT kLeft = FourCCId("Left");
constexpr PaneIDT kCentre = FourCCId("Cent");
constexpr PaneIDT kRight = FourCCId("Rite");

class PartNameDialogTest : public ::testing::Test {
protected:
    // The view's classes are registered before any dialog is built from a layout.
    PartNameDialogTest() { CTavrinView::RegisterClasses(); }

    // Members are built in declaration order, so the session must come before the backend
    // reference taken from it.
    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    LDocApplication app{"Test"};
};

// Converts mils to design units the same way the design does, so expected heights match the
// dialog's own conversion.
int32_t Mils(double mils) {
    return Design::I_mil(mils);
}

// OK writes the typed values back, and Cancel leaves all three untouched. A height that is not a
// number reads as 0. A blank or empty name makes the call return false, yet the typed values are
// still written back.
TEST_F(PartNameDialogTest, GetPartNameWritesBackOnOKOnly) {
    struct Case {
        const char* name;
        const char* typedName;   // null: left as preset
        const char* typedHeight; // null: left as preset
        PaneIDT justifyButton;   // 0: left as preset
        MessageT button;
        bool accepted;
        const char* resultName;
        int32_t resultHeight;
        int resultJustification;
    };
    const Case cases[] = {
        {"the preset values", nullptr, nullptr, 0, msg_OK, true, "R1", Mils(50), 3},
        {"new values", "C7", "62.5", kCentre, msg_OK, true, "C7", Mils(62.5), 2},
        {"a height that is no number", nullptr, "tall", kLeft, msg_OK, true, "R1", 0, 1},
        {"a blank name", "   ", "20", kLeft, msg_OK, false, "   ", Mils(20), 1},
        {"an empty name", "", nullptr, 0, msg_OK, false, "", Mils(50), 3},
        {"cancelled", "C7", "20", kLeft, msg_Cancel, false, "R1", Mils(50), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        viewtest::TestView view;
        // The script is queued before the call. It fills the fields, presses the justification
        // button, then presses OK or Cancel. Afterwards no answer may be left over.
        DialogAnswer& answer = backend.AnswerDialog(kPartNameLayout);
        if (c.typedName != nullptr) {
            answer.SetText(kName, c.typedName);
        }
        if (c.typedHeight != nullptr) {
            answer.SetText(kHeight, c.typedHeight);
        }
        if (c.justifyButton != 0) {
            answer.Press(c.justifyButton);
        }
        answer.Press(c.button);
        std::string name = "R1";
        int height = Mils(50);
        int justification = 3;
        EXPECT_EQ(view.GetPartName(name, height, justification, kPartNameLayout, ""), c.accepted);
        EXPECT_EQ(name, c.resultName);
        EXPECT_EQ(height, c.resultHeight);
        EXPECT_EQ(justification, c.resultJustification);
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
    }
}

// A layout that is not a part-name dialog throws before anything is written back.
TEST_F(PartNameDialogTest, GetPartNameRefusesALayoutThatIsNoPartNameDialog) {
    viewtest::TestView view;
    std::string name = "R1";
    int height = 0;
    int justification = 1;
    EXPECT_THROW(view.GetPartName(name, height, justification, kPartTypeNameLayout, ""),
                 std::logic_error);
    EXPECT_EQ(name, "R1");
}

TEST_F(PartNameDialogTest, SettersAndGettersGoThroughThePanes) {
    StDialogHandler handler(kPartValueLayout, &app);
    auto* dialog = dynamic_cast<PartNameDialog*>(handler.GetDialog());
    ASSERT_NE(dialog, nullptr);

    // A name longer than the field holds keeps its first 255 bytes.
    dialog->SetName(LStr255(std::string(300, 'x')));
    LStr255 name;
    dialog->GetName(name);
    EXPECT_EQ(name.ToString(), std::string(255, 'x'));

    dialog->SetExtra(LStr255("U7"));
    EXPECT_EQ(dialog->FindPaneByID(kCaption)->GetDescriptor(), "U7");

    // Heights are shown in the unit their value suggests and read back in dots.
    struct Height {
        const char* name;
        int32_t dots;
        const char* shown;
        int16_t unit;
    };
    const Height heights[] = {
        {"mils", Mils(62.5), "62.5 ", MetImpItem::kMils},
        {"points", 35278 * 9, "9 ", MetImpItem::kPoints},
        {"millimetres, not exact", 176389, "1.764 ", MetImpItem::kMillimetres},
    };
    auto& units = dynamic_cast<LBevelButton&>(*dialog->FindPaneByID(kUnits));
    for (const Height& h : heights) {
        SCOPED_TRACE(h.name);
        // Millimetres are shown rounded to three places, yet GetHeight still returns the exact
        // dots.
        dialog->SetHeight(h.dots);
        EXPECT_EQ(dialog->FindPaneByID(kHeight)->GetDescriptor(), h.shown);
        EXPECT_EQ(units.GetCurrentMenuItem(), h.unit);
        EXPECT_EQ(dialog->GetHeight(), h.dots);
    }
    // The user switches the unit: the dialog hears its popup through listener list 2017.
    dialog->SetHeight(Mils(50));
    // 50 mils is 0.05 inch; at 72 points to the inch that is 3.6 points. The text is rewritten in
    // the new unit, while the height read back stays 50 mils.
    units.SetCurrentMenuItem(MetImpItem::kPoints);
    EXPECT_EQ(dialog->FindPaneByID(kHeight)->GetDescriptor(), "3.6 ");
    EXPECT_EQ(dialog->GetHeight(), Mils(50));

    // Values 1, 2 and 3 set left, centre and right, and exactly one of the three buttons is on.
    // Zero and four leave the previous setting, left from the case before.
    struct Justify {
        const char* name;
        int set;
        int expected;
        PaneIDT onButton; // 0: none on
    };
    const Justify justifications[] = {
        {"centre", 2, 2, kCentre},
        {"right", 3, 3, kRight},
        {"left", 1, 1, kLeft},
        {"zero changes nothing", 0, 1, kLeft},
        {"four changes nothing", 4, 1, kLeft},
    };
    for (const Justify& j : justifications) {
        SCOPED_TRACE(j.name);
        dialog->SetJustification(j.set);
        EXPECT_EQ(dialog->GetJustification(), j.expected);
        for (PaneIDT button : {kLeft, kCentre, kRight}) {
            EXPECT_EQ(dialog->FindPaneByID(button)->GetValue(), button == j.onButton ? 1 : 0);
        }
    }
}

// Built from layout 2017, no button is on, and this reads as left. That layout has no caption
// pane, so SetExtra must not throw.
TEST_F(PartNameDialogTest, NoButtonOnReadsAsLeftAndAMissingCaptionIsPassedOver) {
    StDialogHandler handler(kPartNameLayout, &app);
    auto* dialog = dynamic_cast<PartNameDialog*>(handler.GetDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetJustification(), 1);
    EXPECT_NO_THROW(dialog->SetExtra(LStr255("U7")));
    EXPECT_EQ(dialog->FindPaneByID(kCaption), nullptr);
}

} // namespace
