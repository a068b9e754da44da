// The move-peg and attach tools in the `tavrin` program on an X display (run under Xvfb), as a
// user works them: d shows the handle over the L's corner and a drag moves the corner, Ctrl+Z
// puts it back; the attach tool's button and a drag take a trace's free end onto a pad of its
// net, Ctrl+Z takes it off again; Ctrl+Q ends the program with status 0 and no GTK warning.
// Driven through the tests' X client (support/XTestClient.h), checked on the screen's pixels.
#include "support/DesignTexts.h"
#include "support/ProgramOnDisplay.h"
#include "support/TemporaryFolder.h"
#include "support/XTestClient.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using xclient::Check;
using xclient::CopperAt;
using xclient::LaunchedProgram;
using xclient::NoCopperAt;
using xclient::ScreenRect;
using xclient::Spot;
using xclient::WaitUntil;
using xclient::XScreen;

// VIA1 at (1250, 1250) mils and VIA2 at (1000, 1000), both on net N1, 50-mil round pads; a path
// from VIA2's pad up to (1000, 1300) and on to a free end at (1200, 1300), near VIA1's pad; an L
// with its corner at (1500, 900). The View block shows the board's middle at eight times actual
// size (0.576 pixels a mil), traces at their width.
const std::string kDesign =
    "View {\nWidth 2.5\nHeight 2.5\nMag 8\nCenter 1250 1250\nFullWidth\n}\n" +
    designtext::Setup(2) +
    "Type VIA { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } }\n"
    "Part VIA { Name VIA1 Loc { 1250 1250 } }\n"
    "Part VIA { Name VIA2 Loc { 1000 1000 } }\n"
    "Signal N1 { VIA1-1 VIA2-1 }\n"
    "Path L 1 { W 10 S 10 P VIA2-1 1000 1000 1000 1300 1200 1300 }\n"
    "Path L 1 { W 10 S 10 900 900 1500 900 1500 1150 }\n"
    "End\n";
constexpr double kPixelsPerMil = 0.072 * 8;
// The attach tool's button, the palette's button 3024.
constexpr int kAttachButtonX = xclient::ToolButtonX(24);

// Whether the pixel at the spot shows copper inverted (the handle's square): cyan.
bool HandleAt(XScreen& screen, Spot spot) {
    const unsigned long pixel = screen.Grab(spot.x, spot.y, 1, 1).front();
    const int red = static_cast<int>((pixel >> 16) & 0xFF);
    const int green = static_cast<int>((pixel >> 8) & 0xFF);
    const int blue = static_cast<int>(pixel & 0xFF);
    return red < 0x60 && green > 0xA0 && blue > 0xA0;
}

// A drag with the button held, in eight steps.
void DragOnScreen(XScreen& screen, Spot from, Spot to) {
    xclient::DragOnScreen(screen, from.x, from.y, to.x, to.y);
}

void MovePegAndAttach(const std::string& program, const std::string& file,
                      const std::string& config) {
    XScreen screen;
    LaunchedProgram tavrin(program, {file}, {{"XDG_CONFIG_HOME", config}});
    std::optional<ScreenRect> view;
    Check(WaitUntil(30s,
                    [&] { return (view = xclient::BoardViewOf(screen, "pegs.tav")).has_value(); }),
          "the design window opens titled by its file");
    if (!view) {
        return;
    }
    const xclient::ShownBoard board{*view, 1250, 1250, kPixelsPerMil};

    // d, then a drag of the L's corner down and right.
    // The copper is looked at on the legs, a few pixels from the corners, where the handle's
    // square (which follows the free peg nearest the pointer) never lies.
    const Spot corner = board.At(1500, 900);
    const Spot moved = board.At(1600, 800);
    const Spot cornerLeg = board.At(1490, 900);
    const Spot movedLeg = board.At(1590, 801.4);
    Check(WaitUntil(10s, [&] { return CopperAt(screen, cornerLeg); }),
          "the L's corner shows in the first layer's colour");
    Check(NoCopperAt(screen, movedLeg), "no copper where the corner will go");
    screen.Tap(XK_d);
    std::this_thread::sleep_for(300ms);
    // Idle over the corner: the handle, an inverted square, marks it (copper turns cyan).
    screen.MoveTo(corner.x + 2, corner.y - 2);
    Check(WaitUntil(5s, [&] { return HandleAt(screen, corner); }),
          "the move-peg tool's handle marks the corner under the pointer");
    DragOnScreen(screen, corner, moved);
    Check(
        WaitUntil(5s, [&] { return CopperAt(screen, movedLeg) && NoCopperAt(screen, cornerLeg); }),
        "the corner's copper moves with the drag");
    screen.Tap(XK_z, XK_Control_L);
    Check(
        WaitUntil(5s, [&] { return CopperAt(screen, cornerLeg) && NoCopperAt(screen, movedLeg); }),
        "Ctrl+Z puts the corner back");

    // The attach tool's button, then a drag of the free end onto VIA1's pad: the trace now runs
    // from (1000, 1300) straight to the pad.
    const Spot freeEnd = board.At(1200, 1300);
    const Spot pad = board.At(1250, 1250);
    const Spot newTrace = board.At(1125, 1275);
    Check(CopperAt(screen, freeEnd) && NoCopperAt(screen, newTrace),
          "the free end stands apart from the pad before the attach");
    screen.Click(view->x + kAttachButtonX,
                 view->y - xclient::kPaletteHeight + xclient::kToolButtonY);
    std::this_thread::sleep_for(300ms);
    DragOnScreen(screen, freeEnd, pad);
    Check(WaitUntil(5s, [&] { return CopperAt(screen, newTrace) && NoCopperAt(screen, freeEnd); }),
          "the trace now ends on the pad: copper on the way to it, none at the old end");
    screen.Tap(XK_z, XK_Control_L);
    Check(WaitUntil(5s, [&] { return CopperAt(screen, freeEnd) && NoCopperAt(screen, newTrace); }),
          "Ctrl+Z gives the free end back");

    screen.Tap(XK_q, XK_Control_L);
    xclient::CheckEndsCleanly(tavrin, 20s, "Ctrl+Q ends the program",
                              "the move-peg and attach run");
}

} // namespace

int main(int argc, char** argv) {
    return xclient::RunOnDisplay(argc, argv, [](const std::string& tavrin) {
        TemporaryFolder folder;
        const std::string file = folder.Write("pegs.tav", kDesign).string();
        MovePegAndAttach(tavrin, file, (folder.Path() / "config").string());
    });
}
