// The router dialog: its answers by button and by key, its caption, its life in the view, and
// what it draws of the proposed repair in the view's overlay.
#include "view/RouterControl.h"

#include "design/DoOp.h"
#include "geometry/LayerPeg.h"
#include "geometry/Moat.h"
#include "geometry/MoatPassage.h"
#include "geometry/Trace.h"
#include "view/CTavrinView.h"

#include "support/RecordFixture.h"
#include "support/ViewTestSupport.h"

#include "platform/core/LStr255.h"
#include "platform/draw/OverlayLayer.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/UMouseTracking.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using viewtest::TestView;

// Members are built in declaration order, so the headless session exists before the backend
// reference is taken from it and before the application is made.
class RouterControlTest : public ::testing::Test {
protected:
    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    LDocApplication app{"Test"};
};

// The prompt is turned into a Pascal string for the view; the number returned is whatever the
// dialog answer scripted on the backend produced.
long Ask(TestView& view, const char* prompt) {
    return view.RouterDialogResponse(LStr255(prompt).StringPtr());
}

// Each case scripts one answer for the router layout, either a button press or a key, and expects
// the caption to show the prompt, which is the case's name. Yes, no, all and quit give -500 to
// -503 in that order; letters work in either case, '!' counts as all and Escape as quit.
TEST_F(RouterControlTest, ButtonsAndKeysGiveTheirAnswers) {
    struct Case {
        const char* name;
        bool key;
        uint8_t charCode;
        PaneIDT button;
        long answer;
    };
    const Case cases[] = {
        {"yes button", false, 0, RouterControl::kYesButton, -500},
        {"no button", false, 0, RouterControl::kNoButton, -501},
        {"all button", false, 0, RouterControl::kAllButton, -502},
        {"quit button", false, 0, RouterControl::kQuitButton, -503},
        {"y", true, 'y', 0, -500},
        {"Y", true, 'Y', 0, -500},
        {"n", true, 'n', 0, -501},
        {"N", true, 'N', 0, -501},
        {"a", true, 'a', 0, -502},
        {"A", true, 'A', 0, -502},
        {"!", true, '!', 0, -502},
        {"q", true, 'q', 0, -503},
        {"Q", true, 'Q', 0, -503},
        {"Escape", true, char_Escape, 0, -503},
    };
    TestView view;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogAnswer& answer = backend.AnswerDialog(RouterControl::kLayoutID);
        answer.ExpectText(RouterControl::kCaption, c.name);
        if (c.key) {
            answer.Key(c.charCode);
        } else {
            answer.Press(c.button);
        }
        EXPECT_EQ(Ask(view, c.name), c.answer);
        // The answer must be used up by this one question, so a case can't borrow the next case's
        // script.
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
    }
    // The view keeps its dialog open between questions, so it is closed once at the end.
    view.RouterDialogOff();
}

TEST_F(RouterControlTest, OtherKeysAnswerNothing) {
    TestView view;
    // 'x' and Return are ignored and the dialog keeps waiting; only the 'n' after them answers,
    // with -501.
    backend.AnswerDialog(RouterControl::kLayoutID).Key('x').Key(char_Return).Key('n');
    EXPECT_EQ(Ask(view, "?"), -501);
    view.RouterDialogOff();
}

TEST_F(RouterControlTest, TheViewKeepsOneDialogUntilItIsClosed) {
    TestView view;
    RouterControl* dialog = view.RouterDialogOn();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->GetDialog()->IsVisible());
    EXPECT_EQ(view.RouterDialogOn(), dialog);
    view.RouterDialogMessage(LStr255("Checking").StringPtr());
    EXPECT_EQ(view.RouterDialogOn(), dialog);
    EXPECT_EQ(dialog->GetDialog()->FindPaneByID(RouterControl::kCaption)->GetDescriptor(),
              "Checking");
    // Drawing the proposal is what creates the view's overlay.
    dialog->Update(view);
    ASSERT_NE(view.Overlay(), nullptr);
    view.RouterDialogOff();
    // The proposal drawn in the overlay goes with the next redraw.
    EXPECT_TRUE(view.OverlayReleasePending());
    // Closing twice is harmless; a new question opens a new dialog.
    view.RouterDialogOff();
    EXPECT_NE(view.RouterDialogOn(), nullptr);
    view.RouterDialogOff();
}

// Keys held through the backend show in the key map from GetKeys and are gone once released.
TEST_F(RouterControlTest, HeldKeysAreReportedFromTheScript) {
    KeyMap keys{};
    for (uint8_t keyCode : {uint8_t{36}, uint8_t{49}, uint8_t{53}}) {
        SCOPED_TRACE(static_cast<int>(keyCode));
        backend.HoldKey(keyCode);
        GetKeys(keys);
        EXPECT_TRUE(IsKeyDown(keys, keyCode));
        backend.ReleaseKey(keyCode);
        GetKeys(keys);
        EXPECT_FALSE(IsKeyDown(keys, keyCode));
    }
}

// middle is the board point under pixel (200, 150); the other cases use an x ten pixels' worth of
// dots below zero and a y at the top of the 32-bit range.
TEST_F(RouterControlTest, OnlyPointsInsideTheFrameAreInView) {
    TestView view;
    Peg middle;
    view.InvPixel({200, 150}, middle);
    struct Case {
        const char* name;
        Peg point;
        bool inView;
    };
    const Case cases[] = {
        {"the middle", middle, true},
        {"left of the frame", Peg(-view.DotsPerPixel() * 10, middle.Y()), false},
        {"far above", Peg(middle.X(), INT32_MAX), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(view.IsInView(c.point), c.inView);
    }
}

// ---- Drawing the proposal ----

class RouterDrawingTest : public recordtest::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        view.SetDesign(TheDesign());
    }
    // The dialog is closed before the record fixture's own teardown, so no test leaves it open.
    void TearDown() override {
        view.RouterDialogOff();
        RecordTest::TearDown();
    }
    // The overlay's pixel under a board point (mils).
    uint32_t OverlayPixel(int32_t xMils, int32_t yMils) {
        // Mils become board dots through kMil, then pixels through the view's mapping.
        return view.Overlay()->Image().GetPixel(view.PixelX(xMils * recordtest::kMil),
                                                view.PixelY(yMils * recordtest::kMil));
    }

    HeadlessSession session;
    LDocApplication app{"Test"};
    TestView view;
};

// The two traces cross at (2000, 2000): (1500, 2000) lies on the first, (2000, 2500) on the second
// and (1500, 2500) on neither.
TEST_F(RouterDrawingTest, CrossingTracesShowInTheOverlayAndAResetClearsIt) {
    PegWeb* first = Path("{ 1000 2000 W 10 S 8 3000 2000 }");
    PegWeb* second = Path("{ 2000 1000 W 10 S 8 2000 3000 }");
    RouterControl* dialog = view.RouterDialogOn();
    dialog->SetCross1(first->AnyTrace());
    dialog->SetCross2(second->AnyTrace());
    dialog->Update(view);
    ASSERT_NE(view.Overlay(), nullptr);
    // Both traces in the selection colour (grey); nothing off them.
    for (const auto& [x, y] : {std::pair{1500, 2000}, std::pair{2000, 2500}}) {
        const uint32_t pixel = OverlayPixel(x, y);
        // The top byte is non-zero where something is drawn; equal lower three bytes make the
        // colour grey.
        EXPECT_NE(pixel >> 24, 0U) << x << " " << y;
        EXPECT_EQ((pixel >> 16) & 0xFF, pixel & 0xFF);
        EXPECT_EQ((pixel >> 8) & 0xFF, pixel & 0xFF);
    }
    EXPECT_EQ(OverlayPixel(1500, 2500), 0U);

    // Reset drops both crossing traces, so the next update leaves every overlay pixel zero.
    dialog->Reset();
    EXPECT_EQ(dialog->Cross1(), nullptr);
    EXPECT_EQ(dialog->Cross2(), nullptr);
    dialog->Update(view);
    const std::vector<uint32_t> pixels = view.Overlay()->Image().Snapshot();
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p == 0; }));
}

} // namespace
