// The board view's zoom with its bounds, the pan keys, hand scrolling and autoscroll pacing, the
// image kept under a growing frame, and the View menu's zoom commands.
#include "support/ViewTestSupport.h"

#include "design/Design.h"
#include "geometry/BigRect.h"

#include "platform/framework/Events.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

namespace {

using viewtest::TestView;

constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

BigRect Area(int32_t left, int32_t bottom, int32_t right, int32_t top) {
    BigRect area;
    area.left = left;
    area.bottom = bottom;
    area.right = right;
    area.top = top;
    return area;
}

// Every pixel of the frame maps into the 32-bit range without being held at its edge.
void ExpectFrameMapsInRange(const TestView& view) {
    const SDimension32 image = view.GetImageSize();
    EXPECT_LE(int64_t{image.height} * view.DotsPerPixel(), kInt32Max);
    EXPECT_LE(int64_t{image.width} * view.DotsPerPixel(), kInt32Max);
    EXPECT_LT(view.InvPixelX(400), kInt32Max);
    EXPECT_LT(view.InvPixelY(0), kInt32Max);
}

TEST(CTavrinViewZoomTest, ZoomsReachTheirScaleAndStayFiniteAndInRange) {
    const double bound = std::floor(kInt32Max / 400.0);
    struct Case {
        const char* name;
        std::function<void(TestView&)> zoom;
        int32_t dotsPerPixel;
        double factor;
    };
    const Case cases[] = {
        {"actual size from far out",
         [](TestView& v) {
             v.ZoomBy(0.001, Peg(0, 0));
             v.ZoomActualSize();
         },
         35278, 1.0},
        {"double size", [](TestView& v) { v.ZoomDoubleSize(); }, 17639, 2.0},
        {"in by the step without a palette", [](TestView& v) { v.ZoomIn(); }, 17639, 2.0},
        {"to an area smaller than the frame",
         [](TestView& v) { v.ZoomTo(Area(1000, 1000, 1100, 1100)); }, 1,
         2540000.0 / (72.0 * (100.0 / 300.0))},
        // An empty area stops at the nearest zoom instead of 0 dots a pixel, and actual size
        // comes back from there.
        {"to an empty area", [](TestView& v) { v.ZoomTo(BigRect()); }, 1,
         2540000.0 / (72.0 / 64.0)},
        {"actual size after an empty area",
         [](TestView& v) {
             v.ZoomTo(BigRect());
             v.ZoomActualSize();
         },
         35278, 1.0},
        // The zoom out stops where the frame's pixels still map into 32 bits.
        {"out forty times",
         [](TestView& v) {
             for (int i = 0; i < 40; ++i) {
                 v.ZoomOut();
             }
         },
         static_cast<int32_t>(bound), 2540000.0 / (72.0 * bound)},
        {"a factor that is not finite or not above 0 is ignored",
         [](TestView& v) {
             for (double factor :
                  {0.0, -2.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
                 v.ZoomBy(factor, Peg(0, 0));
             }
         },
         35278, 1.0},
        {"in a thousand times",
         [](TestView& v) {
             for (int i = 0; i < 1000; ++i) {
                 v.ZoomIn();
             }
             v.ZoomActualSize();
         },
         35278, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestView view;
        c.zoom(view);
        EXPECT_EQ(view.DotsPerPixel(), c.dotsPerPixel);
        EXPECT_TRUE(std::isfinite(view.ExactDotsPerPixel()));
        EXPECT_GT(view.ExactDotsPerPixel(), 0.0);
        EXPECT_NEAR(view.ZoomFactor(), c.factor, c.factor * 1e-9);
        ExpectFrameMapsInRange(view);
    }
}

TEST(CTavrinViewZoomTest, AZoomKeepsItsCentreInTheMiddleOfTheFrame) {
    TestView view;
    const Peg centre(3000000, 4000000);
    view.ZoomBy(4.0, centre);
    EXPECT_EQ(view.DotsPerPixel(), 8819);
    Peg middle;
    view.InvPixel({200, 150}, middle);
    EXPECT_NEAR(middle.X(), centre.X(), view.DotsPerPixel());
    EXPECT_NEAR(middle.Y(), centre.Y(), view.DotsPerPixel());
    // The image holds the whole board at the new zoom, its top edge at the board's top.
    EXPECT_EQ(view.GetImageSize().width, 25400000 / 8819);
    EXPECT_EQ(view.imageTop_, view.GetImageSize().height * 8819);

    view.ZoomTo(Area(0, 0, 800000, 300000));
    EXPECT_EQ(view.FocusPoint(), Peg(400000, 150000));
    EXPECT_EQ(view.DotsPerPixel(), 2000);
}

TEST(CTavrinViewZoomTest, ResizeToNothingMakesTheImageTheFrame) {
    TestView view;
    view.Resize(0, 0);
    EXPECT_EQ(view.GetImageSize(), (SDimension32{400, 300}));
    EXPECT_EQ(view.Width(), 0);
    ExpectFrameMapsInRange(view);
}

TEST(CTavrinViewZoomTest, AFrameTallerThanTheImageKeepsTheBoardsBottomAtTheFrameBottom) {
    TestView view;
    view.ResizeFrameTo(400, 900, false);
    EXPECT_EQ(view.PixelY(0), 900);
    view.ResizeFrameTo(800, 900, false);
    EXPECT_EQ(view.GetScrollPosition().h, 0);
    EXPECT_EQ(view.PixelY(0), 900);
}

TEST(CTavrinViewZoomTest, FlipOverKeepsTheSameBoardSpotAtTheCentre) {
    TestView view;
    view.Resize(10000000, 8000000);
    view.ZoomBy(8.0, Peg(2000000, 3000000));
    Peg before;
    view.InvPixel({200, 150}, before);
    view.FlipOver();
    Peg after;
    view.InvPixel({200, 150}, after);
    EXPECT_NEAR(after.X(), 10000000 - before.X(), 2 * view.DotsPerPixel());
    EXPECT_NEAR(after.Y(), before.Y(), view.DotsPerPixel());
}

EventRecord Key(uint8_t charCode, uint16_t modifiers = 0) {
    EventRecord event;
    event.what = keyDown;
    event.message = MakeKeyMessage(charCode, 0);
    event.modifiers = modifiers;
    return event;
}

TEST(CTavrinViewZoomTest, PanKeysScrollByTheirShareOfTheFramePinnedToTheImage) {
    // The 720 x 720 image under a 400 x 300 frame, scrolled to (100, 100).
    struct Case {
        const char* name;
        uint8_t key;
        SPoint32 scroll;
    };
    const Case cases[] = {
        {"home: the image's top-left", char_Home, {0, 0}},
        {"end: the board's bottom-right", char_End, {320, 420}},
        {"page up by 0.9 of the frame", char_PageUp, {100, 0}},
        {"page down by 0.9 of the frame", char_PageDown, {100, 100 + 270}},
        {"left arrow by 0.2", char_LeftArrow, {100 - 80, 100}},
        {"right arrow by 0.2", char_RightArrow, {100 + 80, 100}},
        {"up arrow by 0.2", char_UpArrow, {100, 100 - 60}},
        {"down arrow by 0.2", char_DownArrow, {100, 100 + 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestView view;
        view.ScrollImageTo(100, 100, false);
        EXPECT_TRUE(view.HandleKeyPress(Key(c.key)));
        EXPECT_EQ(view.GetScrollPosition(), c.scroll);
    }

    TestView view;
    view.ScrollImageTo(100, 400, false);
    view.HandleKeyPress(Key(char_PageDown));
    EXPECT_EQ(view.GetScrollPosition(), (SPoint32{100, 420})) << "pinned at the image's bottom";
    EXPECT_FALSE(view.HandleKeyPress(Key(char_LeftArrow, optionKey)))
        << "option-arrows are not pan keys";
    EXPECT_EQ(view.GetScrollPosition(), (SPoint32{100, 420}));

    const double exact = view.ExactDotsPerPixel();
    EXPECT_TRUE(view.HandleKeyPress(Key('+')));
    EXPECT_DOUBLE_EQ(view.ExactDotsPerPixel(), exact / 2);
    EXPECT_TRUE(view.HandleKeyPress(Key('-')));
    EXPECT_DOUBLE_EQ(view.ExactDotsPerPixel(), exact);
    EXPECT_TRUE(view.HandleKeyPress(Key('r')));
}

TEST(CTavrinViewZoomTest, TheViewsZoomCommandsRunAndAreAlwaysEnabled) {
    struct Case {
        CommandT command;
        int32_t dotsPerPixel;
    };
    const Case cases[] = {
        {1027, 17639}, {1028, 70556}, {1029, 84667}, {1031, 35278}, {1047, 35278}, {1048, 17639},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        TestView view;
        bool enabled = false;
        bool usesMark = true;
        uint16_t mark = 0;
        std::string name;
        view.FindCommandStatus(c.command, enabled, usesMark, mark, name);
        EXPECT_TRUE(enabled);
        EXPECT_TRUE(view.ObeyCommand(c.command, nullptr));
        EXPECT_EQ(view.DotsPerPixel(), c.dotsPerPixel);
    }
}

class ScrollingTest : public ::testing::Test {
protected:
    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    TestView view;
};

TEST_F(ScrollingTest, HandScrollingFollowsTheDrag) {
    view.ScrollImageTo(100, 200, false);
    backend.MouseDown({300, 300});
    backend.RunPending();
    backend.MouseMove({290, 270});
    backend.MouseMove({280, 280});
    backend.MouseUp({280, 280});
    view.ScrollView();
    // The board follows the hand: the mouse went 20 left and 20 up.
    EXPECT_EQ(view.GetScrollPosition(), (SPoint32{120, 220}));
}

TEST_F(ScrollingTest, AutoscrollStepsAtMostOnceEveryTwoTicks) {
    view.ScrollImageTo(0, 200, false);
    const uint32_t start = backend.Now();
    for (int step = 0; step < 5; ++step) {
        EXPECT_TRUE(view.AutoScrollImage({450, 150}));
    }
    EXPECT_EQ(view.GetScrollPosition().h, 5 * view.GetScrollUnit().h);
    EXPECT_GE(backend.Now() - start, 10u);

    const uint32_t inside = backend.Now();
    EXPECT_FALSE(view.AutoScrollImage({200, 150}));
    EXPECT_EQ(backend.Now(), inside) << "no wait without a step";
}

} // namespace
