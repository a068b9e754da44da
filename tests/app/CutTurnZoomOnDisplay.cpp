// The cut, turn and magnifier tools of the `tavrin` program on an X display (run under Xvfb), as
// a user works: 'k' and a click take a trace away, Ctrl+Z gives it back; 't' and a click on one
// of a part's pads turn the part about that pad, Ctrl+Z turns it back; 'z' and a band dragged over
// the part zoom in on it; Ctrl+Q ends the program cleanly. Driven through the tests' X client
// (support/XTestClient.h).
#include "support/DesignTexts.h"
#include "support/ProgramOnDisplay.h"
#include "support/TemporaryFolder.h"
#include "support/XTestClient.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using xclient::Check;
using xclient::ClickOnScreen;
using xclient::DragOnScreen;
using xclient::IsReddish;
using xclient::IsSolidPad;
using xclient::IsWhite;
using xclient::kDesignLayoutWidth;
using xclient::kPaletteHeight;
using xclient::kScrollBarWidth;
using xclient::LaunchedProgram;
using xclient::ScreenRect;
using xclient::WaitUntil;
using xclient::XScreen;

// A part of two large square pads, drawn solid, and a free 40-mil trace, so that both show at
// actual size.
const std::string kDesignText = "View { SolidPads }\n" + designtext::Setup(2, 40) +
                                designtext::BigPadType() +
                                "Part BIG { Name R1 Loc { 1000 1000 } }\n"
                                "Path L 1 { W 40 S 10 3000 2000 6000 2000 }\n"
                                "End\n";

// At actual size a mil is 0.072 pixels and the board's origin is at the view's last row. The
// pads' row is 1000 mils up; R1-1 stands at 850 mils across, R1-2 at 1150. Turned a quarter about
// R1-1, R1-2 stands 300 mils above R1-1. The trace runs 2000 mils up from 3000 to 6000 mils.
constexpr int kPad1X = 61;
constexpr int kPad2X = 83;
constexpr int kTurnedPad2Rise = 22;
constexpr int kTraceMiddleX = 324;
constexpr int kTraceRowAbovePads = 72;

int PadPixels(XScreen& screen, int x, int y, int width, int height) {
    return xclient::CountPixels(screen.Grab(x, y, width, height), IsSolidPad);
}

bool ReddishNear(XScreen& screen, int x, int y, int radius) {
    return xclient::AnyNear(screen, x, y, radius, IsReddish);
}

void CutTurnZoom(const std::string& path) {
    TemporaryFolder folder;
    const std::string file = folder.Write("small.tav", kDesignText).string();
    XScreen screen;
    LaunchedProgram program(path, {file});
    const std::optional<ScreenRect> content = xclient::WaitForDesignContent(screen, "small.tav");
    const bool shown = content.has_value();
    if (shown) {
        const int x = content->x;
        const int y = content->y;
        const int height = content->height;
        const int padRow = kPaletteHeight + (height - kPaletteHeight - kScrollBarWidth) - 72;
        const int traceRow = padRow - kTraceRowAbovePads;
        const int viewHeight = height - kPaletteHeight - kScrollBarWidth;
        Check(WaitUntil(10s, [&] { return IsSolidPad(screen.Pixel(x + kPad2X, y + padRow)); }),
              "the design shows R1's second pad where it stands");
        Check(ReddishNear(screen, x + kTraceMiddleX, y + traceRow, 3), "the trace shows");

        // The cut tool: the trace taken away and given back.
        screen.MoveTo(x + 500, y + traceRow);
        std::this_thread::sleep_for(100ms);
        screen.Tap(XK_k);
        std::this_thread::sleep_for(200ms);
        ClickOnScreen(screen, x + kTraceMiddleX, y + traceRow);
        Check(
            WaitUntil(5s, [&] { return !ReddishNear(screen, x + kTraceMiddleX, y + traceRow, 3); }),
            "'k' and a click on the trace cut it away");
        screen.Tap(XK_z, XK_Control_L);
        Check(
            WaitUntil(5s, [&] { return ReddishNear(screen, x + kTraceMiddleX, y + traceRow, 3); }),
            "Ctrl+Z gives the trace back");

        // The turn tool: the part turned about its first pad, and back.
        screen.Tap(XK_t);
        std::this_thread::sleep_for(200ms);
        ClickOnScreen(screen, x + kPad1X, y + padRow);
        Check(WaitUntil(5s,
                        [&] {
                            return !IsSolidPad(screen.Pixel(x + kPad2X, y + padRow)) &&
                                   IsSolidPad(
                                       screen.Pixel(x + kPad1X, y + padRow - kTurnedPad2Rise));
                        }),
              "'t' and a click on R1's first pad turn R1 about it: the second pad moves above it");
        screen.Tap(XK_z, XK_Control_L);
        Check(WaitUntil(5s,
                        [&] {
                            return IsSolidPad(screen.Pixel(x + kPad2X, y + padRow)) &&
                                   !IsSolidPad(
                                       screen.Pixel(x + kPad1X, y + padRow - kTurnedPad2Rise));
                        }),
              "Ctrl+Z turns R1 back");

        // The magnifier: a band over the part zooms in on it.
        const int before = PadPixels(screen, x, y + kPaletteHeight,
                                     kDesignLayoutWidth - kScrollBarWidth, viewHeight);
        screen.Tap(XK_z);
        std::this_thread::sleep_for(200ms);
        DragOnScreen(screen, x + kPad1X - 20, y + padRow - 20, x + kPad2X + 20, y + padRow + 20);
        Check(WaitUntil(5s,
                        [&] {
                            return PadPixels(screen, x, y + kPaletteHeight,
                                             kDesignLayoutWidth - kScrollBarWidth,
                                             viewHeight) > 10 * before;
                        }),
              "'z' and a band over R1 zoom in on it: its pads fill much of the view");
        screen.Tap(XK_q, XK_Control_L);
    }
    xclient::CheckEndsCleanly(program, 15s, "Ctrl+Q ends the program",
                              "the cut, turn and zoom run");
}

} // namespace

int main(int argc, char** argv) {
    return xclient::RunOnDisplay(argc, argv, CutTurnZoom);
}
