// The mouse wheel in the design window: the board view's scroller scrolls by its unit; the
// palette, a background window and the space outside every window take nothing. The View menu
// runs the view's zoom commands.
#include "app/CScrollWheelHandler.h"

#include "tools/PaletteTestSupport.h"

#include <gtest/gtest.h>

namespace {

using palettetest::PaletteTest;

class WheelTest : public PaletteTest {
protected:
    SWheelEvent Wheel(Point global, int32_t delta, bool horizontal = false) {
        SWheelEvent event;
        event.where = global;
        event.delta = delta;
        event.horizontal = horizontal;
        return event;
    }
    Point OverBoard() { return HeadlessBackend::GlobalPoint(*view, {300, 300}); }

    CScrollWheelHandler wheel{false, 1};
};

TEST_F(WheelTest, AStepScrollsTheBoardViewByOneScrollUnitAgainstTheWheel) {
    struct Case {
        const char* name;
        int32_t delta;
        bool horizontal;
        SPoint32 moved; // in scroll units
    };
    const Case cases[] = {
        {"up one notch", 1, false, {0, -1}},
        {"down two notches", -2, false, {0, 2}},
        {"left one notch", 1, true, {-1, 0}},
        {"right one notch", -1, true, {1, 0}},
    };
    // Zoomed in, the image reaches past the frame every way.
    view->ZoomBy(8.0, Peg(view->Width() / 2, view->Height() / 2));
    const SPoint32 unit = view->GetScrollUnit();
    EXPECT_GE(unit.v, 10) << "a notch moves the board by tens of pixels";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->ScrollImageTo(200, 200, false);
        EXPECT_TRUE(UEventDispatcher::WheelMoved(Wheel(OverBoard(), c.delta, c.horizontal)));
        EXPECT_EQ(view->GetScrollPosition(),
                  (SPoint32{200 + c.moved.h * unit.h, 200 + c.moved.v * unit.v}));
    }
    // Pinned to the image: the top-left corner takes no scroll beyond it.
    view->ScrollImageTo(0, 0, false);
    EXPECT_TRUE(UEventDispatcher::WheelMoved(Wheel(OverBoard(), 3)));
    EXPECT_EQ(view->GetScrollPosition(), (SPoint32{0, 0}));
}

TEST_F(WheelTest, ThePaletteABackgroundWindowAndNoWindowTakeNoStep) {
    view->ScrollImageTo(200, 200, false);
    EXPECT_FALSE(UEventDispatcher::WheelMoved(Wheel(Middle(1003), 1))) << "over the palette";
    EXPECT_FALSE(UEventDispatcher::WheelMoved(Wheel({-5000, -5000}, 1))) << "over no window";

    // A second window in front, moved aside: the first is in the background.
    LWindow* front = LWindow::CreateWindow(kDesignWindow, &app);
    Rect bounds = front->GetGlobalBounds();
    bounds.left += 2000;
    bounds.right += 2000;
    front->DoSetBounds(bounds);
    front->Show();
    front->Select();
    EXPECT_FALSE(UEventDispatcher::WheelMoved(Wheel(OverBoard(), 1))) << "background window";
    EXPECT_EQ(view->GetScrollPosition(), (SPoint32{200, 200}));
    delete front;
}

TEST_F(WheelTest, TheViewMenuRunsTheZoomCommands) {
    const ResIDT kViewMenu = 131;
    LMenuBar::GetCurrentMenuBar()->UpdateMenus();
    LMenu* menu = LMenuBar::GetCurrentMenuBar()->FetchMenu(kViewMenu);
    ASSERT_NE(menu, nullptr);
    struct Case {
        CommandT command;
        double factor;
    };
    // The palette's magnifier zooms by 1.5 a step.
    const Case cases[] = {{1027, 1.5}, {1048, 2.0}, {1028, 2.0 / 1.5}, {1047, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const int16_t item = menu->IndexFromCommand(c.command);
        ASSERT_GT(item, 0);
        EXPECT_TRUE(UEventDispatcher::ChooseMenuItem(kViewMenu, item));
        EXPECT_NEAR(view->ZoomFactor(), c.factor, 1e-9);
    }
    EXPECT_EQ(Pane(5100).GetDescriptor(), "  1.000") << "the palette shows the zoom";
    EXPECT_TRUE(UEventDispatcher::ChooseMenuItem(kViewMenu, menu->IndexFromCommand(1029)));
    EXPECT_TRUE(UEventDispatcher::ChooseMenuItem(kViewMenu, menu->IndexFromCommand(1031)));
}

} // namespace
