// The choose and draw tools of the `tavrin` program on an X display (run under Xvfb), as a user
// works: 'f' and a drag across empty board draw a trace, Ctrl+Z takes it away and gives it back;
// 'c' and a drag from one pin of a net to the other join them, Ctrl+Z takes the join away; Ctrl+S
// saves what is left, Ctrl+Q ends the program cleanly. Driven through the tests' X client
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
using xclient::DragOnScreen;
using xclient::IsReddish;
using xclient::IsWhite;
using xclient::kPaletteHeight;
using xclient::kScrollBarWidth;
using xclient::LaunchedProgram;
using xclient::ScreenRect;
using xclient::WaitUntil;
using xclient::XScreen;

// Two parts of a type with two large square pads, their inner pins on one net and no copper
// between them; the draw tool draws 40-mil traces and the layer's traces are 40 mils wide, so
// that both show at actual size.
const std::string kDesignText = "Tools { DrawTool { Width 40 Spacing 10 Line } }\n" +
                                designtext::Setup(2, 40) + designtext::BigPadType() +
                                "Part BIG { Name R1 Loc { 1000 1000 } }\n"
                                "Part BIG { Name R2 Loc { 2500 1000 } }\n"
                                "Signal N1 { R1-2 R2-1 }\n"
                                "End\n";

// At actual size a mil is 0.072 pixels and the board's origin is at the view's last row. The
// pins' row is 1000 mils up; R1-2 stands at 1150 mils across, R2-1 at 2350, the middle between
// them at 1750. The drawn trace runs 2000 mils up from 3000 to 6000 mils across.
constexpr int kFromPinX = 83;
constexpr int kToPinX = 169;
constexpr int kBetweenPinsX = 126;
constexpr int kDrawFromX = 216;
constexpr int kDrawToX = 432;
constexpr int kDrawMiddleX = 324;
constexpr int kDrawRowAbovePins = 72;

bool ReddishNear(XScreen& screen, int x, int y, int radius) {
    return xclient::AnyNear(screen, x, y, radius, IsReddish);
}

void DrawAndJoin(const std::string& path) {
    TemporaryFolder folder;
    const std::string file = folder.Write("tools.tav", kDesignText).string();
    XScreen screen;
    LaunchedProgram program(path, {file});
    const std::optional<ScreenRect> content = xclient::WaitForDesignContent(screen, "tools.tav");
    const bool shown = content.has_value();
    if (shown) {
        const int x = content->x;
        const int y = content->y;
        const int height = content->height;
        const int pinRow = kPaletteHeight + (height - kPaletteHeight - kScrollBarWidth) - 72;
        const int drawRow = pinRow - kDrawRowAbovePins;
        Check(WaitUntil(10s, [&] { return !IsWhite(screen.Pixel(x + kFromPinX, y + pinRow)); }),
              "the design shows R1's pad where it stands");
        Check(!ReddishNear(screen, x + kBetweenPinsX, y + pinRow, 3) &&
                  !ReddishNear(screen, x + kDrawMiddleX, y + drawRow, 4),
              "no copper between the pins, nor where the trace will be drawn");

        // The draw tool: a trace across empty board, undone and redone.
        screen.MoveTo(x + 500, y + drawRow);
        std::this_thread::sleep_for(100ms);
        screen.Tap(XK_f);
        std::this_thread::sleep_for(200ms);
        DragOnScreen(screen, x + kDrawFromX, y + drawRow, x + kDrawToX, y + drawRow);
        Check(WaitUntil(5s, [&] { return ReddishNear(screen, x + kDrawMiddleX, y + drawRow, 4); }),
              "'f' and a drag across empty board draw a trace between the two points");
        screen.Tap(XK_z, XK_Control_L);
        Check(WaitUntil(5s, [&] { return !ReddishNear(screen, x + kDrawMiddleX, y + drawRow, 4); }),
              "Ctrl+Z takes the drawn trace away");
        screen.Tap(XK_z, XK_Control_L);
        Check(WaitUntil(5s, [&] { return ReddishNear(screen, x + kDrawMiddleX, y + drawRow, 4); }),
              "Ctrl+Z again gives it back");

        // The choose tool: the two pins of the net joined, and the join undone.
        screen.Tap(XK_c);
        std::this_thread::sleep_for(200ms);
        DragOnScreen(screen, x + kFromPinX, y + pinRow, x + kToPinX, y + pinRow);
        Check(WaitUntil(5s, [&] { return ReddishNear(screen, x + kBetweenPinsX, y + pinRow, 3); }),
              "'c' and a drag from one pin of the net to the other join them with a trace");
        screen.Tap(XK_z, XK_Control_L);
        Check(WaitUntil(5s, [&] { return !ReddishNear(screen, x + kBetweenPinsX, y + pinRow, 3); }),
              "Ctrl+Z takes the join away");
        Check(ReddishNear(screen, x + kDrawMiddleX, y + drawRow, 4),
              "the drawn trace stays after the join is undone");

        screen.Tap(XK_s, XK_Control_L);
        std::this_thread::sleep_for(500ms);
        screen.Tap(XK_q, XK_Control_L);
    }
    xclient::CheckEndsCleanly(program, 15s, "Ctrl+S saves and Ctrl+Q ends the program",
                              "the choose and draw run");
    const std::string saved = xclient::ReadWholeFile(file);
    Check(saved.find("Path L 1 { 3000 2000 W 40 S 10 6000 2000 }") != std::string::npos &&
              saved.find("P R1-2") == std::string::npos,
          "the saved design holds the drawn trace and no join of the pins (it holds:\n" + saved +
              ")");
}

} // namespace

int main(int argc, char** argv) {
    return xclient::RunOnDisplay(argc, argv, DrawAndJoin);
}
