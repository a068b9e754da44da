// End-to-end test of the part attributes window on an X display (run under Xvfb), as a user
// works: `tavrin board.tav` with R1 and R2; space picks the select tool and a click on R1 selects
// it; Part > Attributes… opens the window on R1; the rotation typed as 90 and Return turn R1's
// pads about its origin; Ctrl+Z turns them back; Ctrl+Q, answered Don't Save, ends the program
// with status 0, no GTK warning, and the file as it was. Screenshots go to the folder named by
// TAVRIN_SCREENSHOTS when it is set.
#include "support/DesignTexts.h"
#include "support/ProgramOnDisplay.h"
#include "support/TemporaryFolder.h"
#include "support/XTestClient.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using xclient::Check;
using xclient::IsInk;
using xclient::LaunchedProgram;
using xclient::ScreenRect;
using xclient::Screenshot;
using xclient::WaitUntil;
using xclient::XScreen;

// Two parts of a type with two 200-mil square pads 300 mils apart, side by side. The View block
// shows the board at three times actual size (0.216 pixels a mil) about (1400, 1000) mils.
const std::string kDesignText = "View {\nWidth 3\nHeight 2\nMag 3\nCenter 1400 1000\n"
                                "Grid 100 100\n}\n" +
                                designtext::Setup(2) + designtext::BigPadType() +
                                "Part BIG { Name R1 Loc { 900 1000 } }\n"
                                "Part BIG { Name R2 Loc { 2000 1000 } }\n"
                                "End\n";
constexpr double kPixelsPerMil = 0.216;
constexpr int kCentreXMils = 1400;
constexpr int kCentreYMils = 1000;
constexpr int kPinOffsetMils = 150;
constexpr int kR1XMils = 900;
constexpr int kR1YMils = 1000;
// A pad's half side, and half the length of a strip across one of its edges (within the edge).
constexpr int kPadHalfMils = 100;
constexpr int kEdgeHalfPixels = 10;

// The Part menu's title from the window's left edge, and Attributes…'s place among the menu's
// enabled items with one part selected (Group, Ungroup, Make Part Type, New Part Type…, Edit
// Part…, Rename…, Revalue…, Find Part…, Move Selected…, Update All Parts, Replace, Defer, Lock,
// Unlock, Attributes…).
constexpr int kPartTitleX = 148;
constexpr int kAttributesItem = 15;

bool FindBoardView(XScreen& screen, xclient::ShownBoard& view) {
    const std::optional<ScreenRect> board = xclient::BoardViewOf(screen, "board.tav");
    if (!board) {
        return false;
    }
    view.view = *board;
    view.middleX = kCentreXMils;
    view.middleY = kCentreYMils;
    view.pixelsPerMil = kPixelsPerMil;
    return true;
}

// The ink in a short strip across a pad's outer edge: a vertical strip through (xMils, yMils)
// for a left or right edge, a horizontal one for a top or bottom edge.
int EdgeInk(XScreen& screen, const xclient::ShownBoard& view, int xMils, int yMils, bool vertical) {
    const int x = view.X(xMils);
    const int y = view.Y(yMils);
    const std::vector<unsigned long> strip =
        vertical ? screen.Grab(x - 3, y - kEdgeHalfPixels, 7, 2 * kEdgeHalfPixels + 1)
                 : screen.Grab(x - kEdgeHalfPixels, y - 3, 2 * kEdgeHalfPixels + 1, 7);
    return xclient::CountPixels(strip, IsInk);
}

// R1's pads side by side (as read: the outer edges left and right of the origin show) or one
// above the other (turned by 90 degrees: the outer edges above and below), and not the other
// way. Each way's outer edges lie outside the other way's pads.
bool R1Shows(XScreen& screen, const xclient::ShownBoard& view, bool turned) {
    constexpr int kReach = kPinOffsetMils + kPadHalfMils;
    const bool across = EdgeInk(screen, view, kR1XMils - kReach, kR1YMils, true) > 0 &&
                        EdgeInk(screen, view, kR1XMils + kReach, kR1YMils, true) > 0;
    const bool upright = EdgeInk(screen, view, kR1XMils, kR1YMils + kReach, false) > 0 &&
                         EdgeInk(screen, view, kR1XMils, kR1YMils - kReach, false) > 0;
    return turned ? upright && !across : across && !upright;
}

void TurnThroughTheAttributesWindow(const std::string& path) {
    TemporaryFolder folder;
    const std::filesystem::path design = folder.Write("board.tav", kDesignText);
    XScreen screen;
    LaunchedProgram program(path, {design.string()});
    xclient::ShownBoard view;
    const bool shown =
        WaitUntil(20s, [&] { return FindBoardView(screen, view) && R1Shows(screen, view, false); });
    Check(shown, "the design window opens with R1's pads side by side");
    if (shown) {
        std::this_thread::sleep_for(300ms);
        Screenshot("01-opened");
        // A click on a bare spot gives the view the keys; space picks the select tool; a click
        // on R1's first pad selects R1.
        screen.Click(view.X(1400), view.Y(300));
        std::this_thread::sleep_for(300ms);
        screen.Tap(XK_space);
        std::this_thread::sleep_for(300ms);
        screen.Click(view.X(kR1XMils - kPinOffsetMils), view.Y(kR1YMils));
        std::this_thread::sleep_for(500ms);
        Screenshot("02-selected");

        ScreenRect bounds;
        screen.FindWindow("board.tav", &bounds);
        screen.ChooseMenuItem(bounds, kPartTitleX, kAttributesItem);
        const std::optional<ScreenRect> dialog = screen.WaitForWindow("Part Attributes", 10s);
        Check(dialog.has_value(), "Part > Attributes… opens the part attributes window");
        if (dialog) {
            std::this_thread::sleep_for(500ms);
            Screenshot("03-attributes");
            // The first field (X) has the keyboard; Tab goes on through Y, Name and Value to
            // the rotation, whose text is replaced.
            for (int field = 0; field < 4; ++field) {
                screen.Tap(XK_Tab);
            }
            screen.Tap(XK_End);
            for (int erased = 0; erased < 6; ++erased) {
                screen.Tap(XK_BackSpace);
            }
            screen.Type("90");
            std::this_thread::sleep_for(300ms);
            Screenshot("04-rotation-typed");
            screen.Tap(XK_Return);
            Check(screen.WaitForWindowGone("Part Attributes", 10s), "Return closes the window");
        }
        Check(WaitUntil(5s, [&] { return R1Shows(screen, view, true); }),
              "OK turns R1 by 90 degrees about its origin: its pads stand one above the other");
        Screenshot("05-turned");

        screen.Tap(XK_z, XK_Control_L);
        Check(WaitUntil(5s, [&] { return R1Shows(screen, view, false); }), "Ctrl+Z turns R1 back");
        Screenshot("06-undone");

        screen.Tap(XK_q, XK_Control_L);
        const std::optional<ScreenRect> ask = screen.WaitForWindow("Save Changes", 10s);
        if (ask) {
            std::this_thread::sleep_for(300ms);
            xclient::ClickDontSave(screen, *ask);
        }
    }
    xclient::CheckEndsCleanly(program, 20s, "Ctrl+Q ends the program", "the attributes run");
    Check(xclient::ReadWholeFile(design) == kDesignText, "board.tav is left as it was");
}

} // namespace

int main(int argc, char** argv) {
    return xclient::RunOnDisplay(argc, argv, [](const std::string& tavrin) {
        TurnThroughTheAttributesWindow(std::filesystem::absolute(tavrin).string());
    });
}
