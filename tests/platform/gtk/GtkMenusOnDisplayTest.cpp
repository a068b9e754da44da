// Menus of the menu bar on a display (run under Xvfb): an item whose command carries a mark shows
// the mark's box, checked or not, and every other item is plain, with nothing beside its text.
#include "platform/draw/PixelBackingStore.h"
#include "platform/draw/PixelPort.h"
#include "platform/framework/LMenu.h"
#include "platform/framework/LPane.h"
#include "platform/framework/LPeriodical.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/UEventDispatcher.h"

#include "support/GtkDisplayFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr ResIDT kMarksMenu = 3100;
constexpr CommandT kPlain = 3101;
constexpr CommandT kChecked = 3102;
constexpr CommandT kUnchecked = 3103;
constexpr CommandT kOtherPlain = 3104;
constexpr unsigned long kRed = 0xFF0000;

// Paints the whole window red, so that the menu stands out over it.
class RedPane : public LPane {
public:
    RedPane(LView* super, int32_t width, int32_t height)
        : LPane(SPaneInfo{1, width, height, true, true, 0, 0, super}) {}

protected:
    void DrawSelf() override {
        if (PixelPort* port = FocusedPixelPort()) {
            port->RGBForeColor({0xFFFF, 0, 0});
            Rect frame;
            CalcPortFrameRect(frame);
            port->PaintRect(frame);
        }
    }
};

// A window that enables the test menu's commands; two of them carry a mark, one checked.
class MarksWindow : public LWindow {
public:
    MarksWindow(const Rect& bounds, LCommander* super) : LWindow(bounds, "Marks", super) {}
    void FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, uint16_t& mark,
                           std::string& name) override {
        if (command >= kPlain && command <= kOtherPlain) {
            enabled = true;
            if (command == kChecked || command == kUnchecked) {
                usesMark = true;
                mark = command == kChecked ? kCheckMarkChar : 0;
            }
            return;
        }
        LWindow::FindCommandStatus(command, enabled, usesMark, mark, name);
    }
};

// An idler that does nothing: while it idles, a loop waiting for input wakes four times a second.
class Waker : public LPeriodical {
public:
    Waker() { StartIdling(); }
    void SpendTime(const EventRecord&) override {}
};

int Luminance(unsigned long pixel) {
    return static_cast<int>(((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF)) / 3;
}

using GtkMenusOnDisplayTest = xclient::GtkDisplayTest;

TEST_F(GtkMenusOnDisplayTest, OnlyItemsWhoseCommandsCarryAMarkShowOne) {
    auto* menu = new LMenu(kMarksMenu, "Marks");
    menu->AppendCommand("Plain item", kPlain);
    menu->AppendCommand("Checked item", kChecked);
    menu->AppendCommand("Unchecked item", kUnchecked);
    menu->AppendCommand("Another plain item", kOtherPlain);
    LMenuBar* bar = app->GetMenuBar();
    bar->InstallMenu(menu, bar->GetMenus().front()->GetMenuID());

    MarksWindow window({200, 200, 600, 500}, app.get());
    new RedPane(&window, 400, 300);
    window.Show();
    window.Select();
    xclient::ScreenRect shown;
    ASSERT_TRUE(RunUntil(
        [&] { return screen.FindWindow("Marks", &shown) != 0 && screen.Pixel(300, 300) == kRed; }));

    // The program's loop waits for input when it has nothing to do, and brings the menu bar in
    // step with the menus before it sleeps; an idler wakes it four times a second.
    Waker waker;
    for (int pass = 0; pass < 4; ++pass) {
        UEventDispatcher::ProcessNextEvent(EventWait::WaitForEvent);
    }
    // The menu opens under its title, over the red content.
    screen.Click(shown.x + 20, shown.y + 10);
    const int top = window.GetGlobalBounds().top;
    std::vector<unsigned long> pixels;
    const int width = 300;
    const int height = 200;
    int menuLeft = width;
    ASSERT_TRUE(RunUntil([&] {
        pixels = screen.Grab(shown.x, top, width, height);
        menuLeft = width;
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                if (pixels[row * width + column] != kRed) {
                    menuLeft = std::min(menuLeft, column);
                }
            }
        }
        return menuLeft < 50;
    })) << "the menu opens";
    RunFor(300ms);
    pixels = screen.Grab(shown.x, top, width, height);

    // The rows of each item's text: dark pixels right of where any mark could be.
    auto dark = [&](int row, int column) {
        const unsigned long pixel = pixels[row * width + column];
        return pixel != kRed && Luminance(pixel) < 0x70;
    };
    struct Band {
        int first;
        int last;
        int textLeft;
    };
    std::vector<Band> bands;
    for (int row = 0; row < height; ++row) {
        int textLeft = width;
        for (int column = menuLeft + 30; column < width; ++column) {
            if (dark(row, column)) {
                textLeft = column;
                break;
            }
        }
        if (textLeft == width) {
            continue;
        }
        if (!bands.empty() && bands.back().last == row - 1) {
            bands.back().last = row;
            bands.back().textLeft = std::min(bands.back().textLeft, textLeft);
        } else {
            bands.push_back({row, row, textLeft});
        }
    }
    ASSERT_EQ(bands.size(), 4u) << "one band of text per item";

    // Anything drawn between the menu's edge and the text: the box of a mark.
    const bool expectBox[] = {false, true, true, false};
    for (std::size_t item = 0; item < bands.size(); ++item) {
        SCOPED_TRACE("item " + std::to_string(item + 1));
        int drawn = 0;
        for (int row = bands[item].first; row <= bands[item].last; ++row) {
            for (int column = menuLeft + 3; column < bands[item].textLeft - 3; ++column) {
                const unsigned long pixel = pixels[row * width + column];
                drawn += pixel != kRed && Luminance(pixel) < 0xD0 ? 1 : 0;
            }
        }
        EXPECT_EQ(drawn > 0, expectBox[item]) << drawn << " pixels beside the text";
    }
    screen.Tap(XK_Escape);
    RunFor(300ms);
}

} // namespace
