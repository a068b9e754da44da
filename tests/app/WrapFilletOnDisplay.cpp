// The wrap and fillet tools in the `tavrin` program on an X display (run under Xvfb), as a user
// works them: w and a drag bend a straight path round a via's pad, Ctrl+Z straightens it again;
// the fillet tool's button and a click round an L's corner, Ctrl+Z squares it again; Ctrl+Q ends
// the program with status 0 and no GTK warning. Driven through the tests' X client
// (support/XTestClient.h), checked on the screen's pixels.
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

// A via at (1250, 1250) mils, a 50-mil round pad; a straight 10-mil path 35 mils above it, whose
// two middle pegs lie inside the pad's 40-mil clearance; an L with its corner at (1500, 900). The
// View block shows the board's middle at eight times actual size (0.576 pixels a mil), traces at
// their width.
const std::string kDesign =
    "View {\nWidth 2.5\nHeight 2.5\nMag 8\nCenter 1250 1250\nFullWidth\n}\n" +
    designtext::Setup(2) +
    "Type VIA { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } }\n"
    "Part VIA { Name VIA1 Loc { 1250 1250 } }\n"
    "Path L 1 { W 10 S 10 900 1285 1230 1285 1270 1285 1600 1285 }\n"
    "Path L 1 { W 10 S 10 900 900 1500 900 1500 1150 }\n"
    "End\n";
constexpr double kPixelsPerMil = 0.072 * 8;
// The fillet tool's button, the palette's button 3019.
constexpr int kFilletButtonX = xclient::ToolButtonX(19);

void WrapAndFillet(const std::string& program, const std::string& file, const std::string& config) {
    XScreen screen;
    LaunchedProgram tavrin(program, {file}, {{"XDG_CONFIG_HOME", config}});
    std::optional<ScreenRect> view;
    Check(WaitUntil(30s,
                    [&] { return (view = xclient::BoardViewOf(screen, "wrap.tav")).has_value(); }),
          "the design window opens titled by its file");
    if (!view) {
        return;
    }
    const xclient::ShownBoard board{*view, 1250, 1250, kPixelsPerMil};
    // Beside the pad below it, where the wrap's corners go; on the straight run left of the pad.
    const Spot besidePad = board.At(1250, 1210);
    const Spot straightRun = board.At(1100, 1285);
    Check(WaitUntil(10s, [&] { return CopperAt(screen, straightRun); }),
          "the straight path shows in the first layer's colour");
    Check(NoCopperAt(screen, besidePad), "no copper below the pad before the wrap");

    // w, then a drag from the path's middle down across the pad.
    screen.Tap(XK_w);
    const Spot press = board.At(1250, 1285);
    const Spot release = board.At(1250, 1150);
    screen.MoveTo(press.x, press.y);
    std::this_thread::sleep_for(200ms);
    screen.Button(true);
    for (int step = 1; step <= 8; ++step) {
        std::this_thread::sleep_for(60ms);
        screen.MoveTo(press.x, press.y + (release.y - press.y) * step / 8);
    }
    std::this_thread::sleep_for(200ms);
    screen.Button(false);
    Check(WaitUntil(5s,
                    [&] { return CopperAt(screen, besidePad) && NoCopperAt(screen, straightRun); }),
          "the drag bends the path round the pad: copper below it, none on the old straight run");

    screen.Tap(XK_z, XK_Control_L);
    Check(WaitUntil(5s,
                    [&] { return NoCopperAt(screen, besidePad) && CopperAt(screen, straightRun); }),
          "Ctrl+Z straightens the path again");

    // The fillet tool's button, then a click on the L's corner.
    const Spot corner = board.At(1500, 900);
    const Spot arcMiddle = board.At(1400 + 100 * std::sqrt(0.5), 1000 - 100 * std::sqrt(0.5));
    Check(CopperAt(screen, corner) && NoCopperAt(screen, arcMiddle),
          "the L's corner is square before the fillet");
    screen.Click(view->x + kFilletButtonX,
                 view->y - xclient::kPaletteHeight + xclient::kToolButtonY);
    std::this_thread::sleep_for(300ms);
    screen.Click(corner.x, corner.y);
    Check(WaitUntil(5s, [&] { return NoCopperAt(screen, corner) && CopperAt(screen, arcMiddle); }),
          "a click rounds the corner: the corner empty, the arc's middle copper");

    screen.Tap(XK_z, XK_Control_L);
    Check(WaitUntil(5s, [&] { return CopperAt(screen, corner) && NoCopperAt(screen, arcMiddle); }),
          "Ctrl+Z squares the corner again");

    screen.Tap(XK_q, XK_Control_L);
    xclient::CheckEndsCleanly(tavrin, 20s, "Ctrl+Q ends the program", "the wrap and fillet run");
}

} // namespace

int main(int argc, char** argv) {
    return xclient::RunOnDisplay(argc, argv, [](const std::string& tavrin) {
        TemporaryFolder folder;
        const std::string file = folder.Write("wrap.tav", kDesign).string();
        WrapAndFillet(tavrin, file, (folder.Path() / "config").string());
    });
}
