// What the programs that drive `tavrin` on an Xvfb display share beyond the X client
// (support/XTestClient.h): their main (the usage, the tally and the exit status), screenshots on
// request, the design window's content and board view on the screen, pixel tests round a point,
// and a click and a drag as a hand makes them.
//
// A typical program:
//     void DrawATrace(const std::string& tavrin) {
//         xclient::XScreen screen;
//         xclient::LaunchedProgram program(tavrin, {file});
//         std::optional<xclient::ScreenRect> content;
//         Check(WaitUntil(20s, [&] { return (content = DesignContent(screen, t)).has_value(); }),
//               "the design window opens");
//         ...
//         screen.Tap(XK_q, XK_Control_L);
//         xclient::CheckEndsCleanly(program, 15s, "Ctrl+Q ends the program", "the trace's run");
//     }
//     int main(int argc, char** argv) { return xclient::RunOnDisplay(argc, argv, DrawATrace); }
#pragma once

#include "support/XTestClient.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace xclient {

// The design window's layout: at least this wide on a screen with room; the palette runs across
// the top of its content, the scroll bars take 15 pixels.
constexpr int kDesignLayoutWidth = 900;
constexpr int kPaletteHeight = 64;
constexpr int kScrollBarWidth = 15;
// The palette's tool buttons are 28-pixel cells from 22 pixels in, 3 pixels down: button
// 3000 + index has its middle at (ToolButtonX(index), kToolButtonY) from the content's top-left.
constexpr int kToolButtonY = 17;
constexpr int ToolButtonX(int index) {
    return 36 + 28 * index;
}

// The main of a program that drives `tavrin`, whose path is its one argument: X errors about
// windows that vanish are passed over, `run` is given the path, and the tally is printed. The
// exit status is 0 when every check passed, 1 when one failed, 2 on a wrong command line.
int RunOnDisplay(int argc, char** argv, const std::function<void(const std::string&)>& run);

// A screenshot of the whole screen as `name`.png into the folder of TAVRIN_SCREENSHOTS, when that
// is set (and `name` is not empty); nothing otherwise.
void Screenshot(const std::string& name);

bool IsWhite(unsigned long pixel);
// The first copper layer's red as it shows on the board: drawn solid (a wide trace, a filled
// pad), or also where a thin trace is blended with the white board and the grid's blue-grey.
bool IsStrongRed(unsigned long pixel);
bool IsReddish(unsigned long pixel);
// Dark in every channel: outlines and text on the white board.
bool IsDark(unsigned long pixel);
// Drawn on the white board: darker than the grid's light blue in some channel (outlines, selected
// pads' fill, a net's colours).
bool IsInk(unsigned long pixel);
// A solid pad of the first copper layer (the view's SolidPads): a green.
bool IsSolidPad(unsigned long pixel);

// The content (below the menu bar) of the design window with the title, once the window is there
// with its full size: the content is as wide as the window and ends at its bottom, and its first
// row is the palette's white under the menu bar.
std::optional<ScreenRect> DesignContent(XScreen& screen, const std::string& title);
// Waits (up to `wait`) for the content of the design window with the title, as DesignContent
// finds it, and checks that it showed: "the design window opens titled by its file".
std::optional<ScreenRect>
WaitForDesignContent(XScreen& screen, const std::string& title,
                     std::chrono::seconds wait = std::chrono::seconds(20));
// The board view within the design window's content: below the palette, beside and above the
// scroll bars.
ScreenRect BoardViewIn(const ScreenRect& content);
// The board view of the design window with the title, once the window is there with its full
// size.
std::optional<ScreenRect> BoardViewOf(XScreen& screen, const std::string& title);

// A point on the screen.
struct Spot {
    int x = 0;
    int y = 0;
};
// A board view on the screen that shows the board point (middleX, middleY) mils at its middle, at
// `pixelsPerMil`: where board points show.
struct ShownBoard {
    ScreenRect view;
    double middleX = 0;
    double middleY = 0;
    double pixelsPerMil = 0;

    int X(double xMils) const;
    int Y(double yMils) const;
    Spot At(double xMils, double yMils) const { return {X(xMils), Y(yMils)}; }
};
// Whether the pixels within a pixel of the spot show the first copper layer's red (any), or none.
bool CopperAt(XScreen& screen, Spot spot);
bool NoCopperAt(XScreen& screen, Spot spot);

// How many of the pixels pass the test.
int CountPixels(const std::vector<unsigned long>& pixels, bool (*test)(unsigned long));
// Whether a pixel within `radius` of the screen point (a square) passes the test.
bool AnyNear(XScreen& screen, int x, int y, int radius, bool (*test)(unsigned long));

// Clicks the "Don't Save" button of the ask-to-save dialog shown at `ask`.
void ClickDontSave(XScreen& screen, const ScreenRect& ask);

// A press and a release with pauses round them, so that the program sees the pointer arrive.
void ClickOnScreen(XScreen& screen, int x, int y);
// The pointer moved and left to settle, a click, and a rest while the program answers it: for
// buttons and places whose answer takes a redraw.
void ClickAndRest(XScreen& screen, int x, int y);
// A press, eight moves and a release, as a hand drags; the screenshot `shot` (when asked for)
// shows the feedback just before the release.
void DragOnScreen(XScreen& screen, int fromX, int fromY, int toX, int toY,
                  const std::string& shot = {});

} // namespace xclient
