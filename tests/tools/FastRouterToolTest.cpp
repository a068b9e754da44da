// Tests of the fast router tool: its bend styles and its floating window.
#include "tools/FastRouterTool.h"

#include "support/DesignWindow.h"

#include "view/FastRouterWindow.h"

#include <gtest/gtest.h>

namespace {

using namespace windowtest;

TEST(FastRouterBendTest, TheBendPointFollowsTheStyleInEveryQuadrant) {
    const Peg from(1000, 2000);
    struct Case {
        int style;
        int32_t dx, dy;
        int32_t bendX, bendY; // relative to `from`
    };
    const Case cases[] = {
        // Square, then 45 degrees: along the longer axis first, the diagonal into the pointer.
        {2, 30, 100, 0, 70},
        {2, -30, 100, 0, 70},
        {2, 30, -100, 0, -70},
        {2, -30, -100, 0, -70},
        {2, 100, 30, 70, 0},
        {2, -100, 30, -70, 0},
        {2, 100, -30, 70, 0},
        {2, -100, -30, -70, 0},
        // A pure diagonal bends on the previous point.
        {2, 50, 50, 0, 0},
        {2, -50, 50, 0, 0},
        // 45 degrees, then square.
        {3, 100, 30, 30, 30},
        {3, -100, 30, -30, 30},
        {3, 100, -30, 30, -30},
        {3, -100, -30, -30, -30},
        {3, 30, 100, 30, 30},
        {3, -30, 100, -30, 30},
        {3, 30, -100, 30, -30},
        {3, -30, -100, -30, -30},
        // A pure diagonal bends on the pointer itself: no bend point.
        {3, 50, -50, 50, -50},
        {3, -50, -50, -50, -50},
        // Across then down, down then across.
        {4, 100, 30, 100, 0},
        {4, -100, -30, -100, 0},
        {4, 30, -100, 30, 0},
        {5, 100, 30, 0, 30},
        {5, -100, -30, 0, -30},
        {5, -30, 100, 0, 100},
        // Straight and the pattern: the pointer.
        {1, 100, 30, 100, 30},
        {1, -30, -100, -30, -100},
        {6, 100, -30, 100, -30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "style " << c.style << " to (" << c.dx << ", " << c.dy << ")");
        const Peg to(from.X() + c.dx, from.Y() + c.dy);
        EXPECT_EQ(FastRouterTool::MiddlePeg(from, to, c.style),
                  Peg(from.X() + c.bendX, from.Y() + c.bendY));
    }
}

class FastRouterWindowTest : public DesignWindowTest {};

TEST_F(FastRouterWindowTest, OneWindowIsShownWhileTheToolIsSelected) {
    EXPECT_EQ(FastRouterWindow::Existing(), nullptr);
    Choose(tooltable::kFastRouter.buttonID);
    FastRouterWindow* router = FastRouterWindow::Existing();
    ASSERT_NE(router, nullptr);
    EXPECT_TRUE(router->IsVisible());
    EXPECT_EQ(router->WhichButton(), 1) << "straight at first";
    EXPECT_EQ(LCommander::GetTarget(), view) << "the window never takes the keyboard";

    Choose(tooltable::kSelect.buttonID);
    EXPECT_FALSE(router->IsVisible());
    Choose(tooltable::kFastRouter.buttonID);
    EXPECT_EQ(FastRouterWindow::Existing(), router) << "made once";
    EXPECT_TRUE(router->IsVisible());
}

TEST_F(FastRouterWindowTest, TheStyleIsTheFirstButtonOnAndStraightWithNoneOn) {
    FastRouterWindow* router = FastRouterWindow::TheWindow();
    auto* group = dynamic_cast<LRadioGroupView*>(router->FindPaneByID(FourCCId("Arog")));
    ASSERT_NE(group, nullptr);
    constexpr PaneIDT kButtons[] = {FourCCId("Aro1"), FourCCId("Aro2"), FourCCId("Aro3"),
                                    FourCCId("Aro4"), FourCCId("Aro5"), FourCCId("Aro6")};
    for (int style = 1; style <= 6; ++style) {
        const PaneIDT id = kButtons[style - 1];
        ASSERT_NE(dynamic_cast<LBevelButton*>(router->FindPaneByID(id)), nullptr) << style;
        group->SetCurrentRadioID(id);
        EXPECT_EQ(router->WhichButton(), style);
    }
    router->FindPaneByID(kButtons[5])->SetValue(0);
    EXPECT_EQ(group->GetCurrentRadioID(), 0);
    EXPECT_EQ(router->WhichButton(), 1);
}

} // namespace
