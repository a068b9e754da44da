// The text tool of the `tavrin` program on an X display (run under Xvfb), as a user works: a
// double click on the text tool's button opens its dialog, "R5" typed and Return take the text,
// a click on the board beside a grid point places the text's strokes from that grid point on the
// current copper layer, Ctrl+S saves it, Ctrl+Z takes it away; Ctrl+Q, Don't Save, then ends the
// program cleanly. Driven through the tests' X client (support/XTestClient.h).
#include "support/DesignTexts.h"
#include "support/ProgramOnDisplay.h"
#include "support/TemporaryFolder.h"
#include "support/XTestClient.h"

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using xclient::Check;
using xclient::LaunchedProgram;
using xclient::ScreenRect;
using xclient::WaitUntil;
using xclient::XScreen;

// A resistor R1 at (1000, 1000) mils on a 50-mil grid. The View block shows the board's middle
// at eight times actual size (0.576 pixels a mil), traces at their width.
const std::string kDesign = "View {\nWidth 2.5\nHeight 2.5\nMag 8\nCenter 1250 1250\n"
                            "Grid 50 50\nFullWidth\n}\n" +
                            designtext::Setup(2) + designtext::kResistorType +
                            "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                            "End\n";
constexpr double kPixelsPerMil = 0.072 * 8;
// The text tool's button: the 14th of the palette's strip of 28-pixel cells from x = 22.
constexpr int kTextButtonX = 22 + 13 * 28 + 14;
constexpr int kButtonY = 17;
// The grid point the text goes to, and the click 8 mils right of it and 6 mils below (4.6 and 3.5
// pixels), which the grid takes to the point.
constexpr double kGridX = 1500;
constexpr double kGridY = 1300;
constexpr double kClickX = 1508;
constexpr double kClickY = 1294;
// "R5" at the tool's first height, 70 mils, runs about 120 mils to the right and 70 mils up from
// its origin.
constexpr double kTextWidth = 120;
constexpr double kTextHeight = 70;

std::optional<ScreenRect> ViewOnScreen(XScreen& screen, const std::string& title) {
    const std::optional<ScreenRect> content = xclient::DesignContent(screen, title);
    if (!content) {
        return std::nullopt;
    }
    return xclient::BoardViewIn(*content);
}

// A board point (mils) on the screen: the view's middle shows (1250, 1250).
struct Spot {
    int x;
    int y;
};
Spot OnScreen(const ScreenRect& view, double xMils, double yMils) {
    return {view.x + view.width / 2 + static_cast<int>(std::lround((xMils - 1250) * kPixelsPerMil)),
            view.y + view.height / 2 -
                static_cast<int>(std::lround((yMils - 1250) * kPixelsPerMil))};
}

// The copper pixels of the box the text takes from its origin, with a few pixels round it.
int CopperInTextBox(XScreen& screen, const ScreenRect& view) {
    const Spot origin = OnScreen(view, kGridX, kGridY);
    const int width = static_cast<int>(kTextWidth * kPixelsPerMil);
    const int height = static_cast<int>(kTextHeight * kPixelsPerMil);
    return xclient::CountPixels(
        screen.Grab(origin.x - 4, origin.y - height - 4, width + 8, height + 8),
        xclient::IsStrongRed);
}

// The pads are drawn as dark outlines on the white board (the grid's lines are blue-grey).
bool IsDark(unsigned long pixel) {
    return ((pixel >> 16) & 0xFF) < 0x80 && ((pixel >> 8) & 0xFF) < 0x80 && (pixel & 0xFF) < 0x80;
}

// R1's second pad, 50 by 60 mils about (1040, 1000): its outline lies within 18 pixels.
bool PadShows(XScreen& screen, const ScreenRect& view) {
    const Spot spot = OnScreen(view, 1040, 1000);
    return xclient::AnyNear(screen, spot.x, spot.y, 18, IsDark);
}

// Copper within `radius` pixels of a board point.
bool CopperNear(XScreen& screen, const ScreenRect& view, double xMils, double yMils, int radius) {
    const Spot spot = OnScreen(view, xMils, yMils);
    return xclient::AnyNear(screen, spot.x, spot.y, radius, xclient::IsStrongRed);
}

void PlaceText(const std::string& program, const std::string& file, const std::string& config) {
    XScreen screen;
    LaunchedProgram tavrin(program, {file}, {{"XDG_CONFIG_HOME", config}});
    std::optional<ScreenRect> view;
    Check(WaitUntil(30s, [&] { return (view = ViewOnScreen(screen, "text.tav")).has_value(); }),
          "the design window opens titled by its file");
    if (!view) {
        return;
    }
    Check(WaitUntil(10s, [&] { return PadShows(screen, *view); }), "R1's pad shows");
    Check(CopperInTextBox(screen, *view) == 0, "no copper where the text will go");

    // The text tool's dialog: "R5" and Return.
    screen.MoveTo(view->x + kTextButtonX, view->y - xclient::kPaletteHeight + kButtonY);
    std::this_thread::sleep_for(200ms);
    for (int click = 0; click < 2; ++click) {
        screen.Button(true);
        std::this_thread::sleep_for(20ms);
        screen.Button(false);
        std::this_thread::sleep_for(40ms);
    }
    const std::optional<ScreenRect> dialog = screen.WaitForWindow("Text", 10s);
    Check(dialog.has_value(), "a double click on the text tool's button opens its dialog");
    std::this_thread::sleep_for(300ms);
    xclient::Screenshot("text-dialog-open");
    screen.Type("R5");
    std::this_thread::sleep_for(100ms);
    xclient::Screenshot("text-dialog-typed");
    screen.Tap(XK_Return);
    Check(screen.WaitForWindowGone("Text", 10s), "Return takes the text and closes the dialog");
    std::this_thread::sleep_for(300ms);

    // A click beside the grid point: the strokes start at the point.
    const Spot click = OnScreen(*view, kClickX, kClickY);
    xclient::ClickOnScreen(screen, click.x, click.y);
    Check(WaitUntil(5s, [&] { return CopperInTextBox(screen, *view) > 40; }),
          "a click on the board places the text's strokes");
    Check(CopperNear(screen, *view, kGridX, kGridY, 2),
          "the strokes start at the grid point, not where the click was");
    Check(!CopperNear(screen, *view, kGridX - 20, kGridY + 35, 3),
          "nothing of the text lies left of the grid point");
    xclient::Screenshot("text-placed");
    screen.Tap(XK_s, XK_Control_L);
    const std::string placedText =
        "TextPart { Name R5 Lay { L 1 1.0 } Loc { 1500 1300 } Size { 70 }";
    Check(WaitUntil(
              10s,
              [&] { return xclient::ReadWholeFile(file).find(placedText) != std::string::npos; }),
          "Ctrl+S saves the text as typed, \"R5\", 70 mils high at the grid point");
    screen.Tap(XK_z, XK_Control_L);
    Check(WaitUntil(5s, [&] { return CopperInTextBox(screen, *view) == 0; }),
          "Ctrl+Z takes the text away");
    Check(PadShows(screen, *view), "R1 stays");
    xclient::Screenshot("text-undone");

    // Ctrl+Q asks to save the design changed since; Don't Save.
    screen.Tap(XK_q, XK_Control_L);
    const std::optional<ScreenRect> ask = screen.WaitForWindow("Save Changes", 10s);
    Check(ask.has_value(), "Ctrl+Q asks whether to save the design changed by the undo");
    if (ask) {
        std::this_thread::sleep_for(300ms);
        xclient::ClickDontSave(screen, *ask);
    }
    xclient::CheckEndsCleanly(tavrin, 20s, "Don't Save ends the program", "the text tool's run");
}

} // namespace

int main(int argc, char** argv) {
    return xclient::RunOnDisplay(argc, argv, [](const std::string& tavrin) {
        TemporaryFolder folder;
        const std::string file = folder.Write("text.tav", kDesign).string();
        PlaceText(tavrin, file, (folder.Path() / "config").string());
    });
}
