// The choose and draw tools of the `tavrin` program on an X display (run under Xvfb), as a user
// works: 'f' and a drag across empty board draw a trace, Ctrl+Z takes it away and gives it back;
// 'c' and a drag from one pin of a net to the other join them, Ctrl+Z takes the join away; Ctrl+S
// saves what is left, Ctrl+Q ends the program cleanly. Driven through the tests' X client
// (support/XTestClient.h).
#include "support/TemporaryFolder.h"
#include "support/XTestClient.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using xclient::Check;
using xclient::LaunchedProgram;
using xclient::WaitUntil;
using xclient::XScreen;

// The design window's content: the palette across its top, the scroll bars 15 pixels wide.
constexpr int kLayoutWidth = 900;
constexpr int kPaletteHeight = 64;
constexpr int kBarWidth = 15;

// Two parts of a type with two large square pads, their inner pins on one net and no copper
// between them; the draw tool draws 40-mil traces and the layer's traces are 40 mils wide, so
// that both show at actual size.
const std::string kDesignText = "Tools { DrawTool { Width 40 Spacing 10 Line } }\n"
                                "Setup {\nLayers 2 TraceWidth 40 Spacing 10 SolderMaskRing 10\n}\n"
                                "Type BIG {\n"
                                "NameData { 0 0 0 0 }\n"
                                "ValueData { 0 0 0 0 }\n"
                                "Pad A { Rectangle 200 200 }\n"
                                "Pin 1 { A 0 0 -150 0 0 U }\n"
                                "Pin 2 { A 0 0 150 0 0 U }\n"
                                "}\n"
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

bool IsWhite(unsigned long pixel) {
    return pixel == 0xFFFFFF;
}

// Copper of the first layer: a red, also where a thin trace is blended with the white board (the
// grid's lines are blue-grey).
bool IsReddish(unsigned long pixel) {
    const int red = static_cast<int>((pixel >> 16) & 0xFF);
    const int green = static_cast<int>((pixel >> 8) & 0xFF);
    return red > 0x80 && red - green > 0x20;
}

bool ReddishNear(XScreen& screen, int x, int y, int radius) {
    for (unsigned long pixel :
         screen.Grab(x - radius, y - radius, 2 * radius + 1, 2 * radius + 1)) {
        if (IsReddish(pixel)) {
            return true;
        }
    }
    return false;
}

// The window's content area on the screen, once the window is there with its full size.
bool ContentOrigin(XScreen& screen, const std::string& title, int& outX, int& outY,
                   int& outHeight) {
    xclient::ScreenRect bounds;
    if (screen.FindWindow(title, &bounds) == 0 || bounds.width < kLayoutWidth) {
        return false;
    }
    const std::vector<unsigned long> column = screen.Grab(bounds.x + 1, bounds.y, 1, 80);
    std::size_t white = 0;
    while (white < column.size() && !IsWhite(column[white])) {
        ++white;
    }
    if (white == 0 || white == column.size()) {
        return false;
    }
    outX = bounds.x;
    outY = bounds.y + static_cast<int>(white);
    outHeight = bounds.y + bounds.height - outY;
    return true;
}

// A press, eight moves and a release, as a hand drags.
void DragOnScreen(XScreen& screen, int fromX, int fromY, int toX, int toY) {
    screen.MoveTo(fromX, fromY);
    std::this_thread::sleep_for(200ms);
    screen.Button(true);
    for (int step = 1; step <= 8; ++step) {
        std::this_thread::sleep_for(60ms);
        screen.MoveTo(fromX + (toX - fromX) * step / 8, fromY + (toY - fromY) * step / 8);
    }
    std::this_thread::sleep_for(200ms);
    screen.Button(false);
    std::this_thread::sleep_for(200ms);
}

void DrawAndJoin(const std::string& path) {
    TemporaryFolder folder;
    const std::string file = folder.Write("tools.tav", kDesignText).string();
    XScreen screen;
    LaunchedProgram program(path, {file});
    int x = 0;
    int y = 0;
    int height = 0;
    const bool shown =
        WaitUntil(20s, [&] { return ContentOrigin(screen, "tools.tav", x, y, height); });
    Check(shown, "the design window opens titled by its file, \"tools.tav\"");
    if (shown) {
        const int pinRow = kPaletteHeight + (height - kPaletteHeight - kBarWidth) - 72;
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
    xclient::TolerateVanishedWindows();
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s path/to/tavrin\n", argv[0]);
        return 2;
    }
    DrawAndJoin(argv[1]);
    std::printf("%d passed, %d failed\n", xclient::ChecksPassed(), xclient::ChecksFailed());
    return xclient::ChecksFailed() == 0 ? 0 : 1;
}
