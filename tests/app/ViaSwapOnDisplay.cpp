// The via and swap tools of the `tavrin` program on an X display (run under Xvfb), as a user
// works: the via tool's button and a drag from empty board place a via, whose pad shows where the
// button was released, and Ctrl+Z takes it away; Alt-clicks of the choose tool show the rats
// lines of both nets; the swap tool's button and a drag from a pad of one part to a pad of the
// other exchange the two pins' nets: the rats lines follow and the saved file says so; Ctrl+Z
// gives them back; Ctrl+Q ends the program cleanly. Driven through the tests' X client
// (support/XTestClient.h). Screenshots go to the folder named by TAVRIN_SCREENSHOTS when it is set.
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
using xclient::ClickAndRest;
using xclient::DragOnScreen;
using xclient::IsDark;
using xclient::IsWhite;
using xclient::kPaletteHeight;
using xclient::kScrollBarWidth;
using xclient::LaunchedProgram;
using xclient::ScreenRect;
using xclient::Screenshot;
using xclient::WaitUntil;
using xclient::XScreen;

// The via tool's and the swap tool's buttons in the palette.
constexpr int kViaButtonX = xclient::ToolButtonX(20);
constexpr int kSwapButtonX = xclient::ToolButtonX(23);

// Two parts of a type with two large square pads, one above the other, the first pins on N1,
// the second on N2: the rats lines of the nets run upright, side by side.
const std::string kDesignText = designtext::Setup(2, 40) + designtext::BigPadType() +
                                "Part BIG { Name R1 Loc { 1000 1000 } }\n"
                                "Part BIG { Name R2 Loc { 1000 2000 } }\n"
                                "Signal N1 { R1-1 R2-1 }\n"
                                "Signal N2 { R1-2 R2-2 }\n"
                                "End\n";

// At actual size a mil is 0.072 pixels and the board's origin is at the view's last row. R1's
// pins are 1000 mils up, R2's 2000 (72 pixels higher); the first pins stand at 850 mils across,
// the second at 1150, the gap between a part's pads is about 1000. The via is dragged from 3000
// to 3500 mils across, 2000 mils up.
constexpr int kPin1X = 61;
constexpr int kPin2X = 83;
constexpr int kBetweenPadsX = 72;
constexpr int kR2AboveR1 = 72;
constexpr int kViaFromX = 216;
constexpr int kViaToX = 252;
constexpr int kViaRowAbovePins = 72;

// A rats line: the rats layer's green, also where the thin line is blended with a grid line's
// pale blue.
bool IsGreenish(unsigned long pixel) {
    const int red = static_cast<int>((pixel >> 16) & 0xFF);
    const int green = static_cast<int>((pixel >> 8) & 0xFF);
    const int blue = static_cast<int>(pixel & 0xFF);
    return green > 0x50 && green - red > 0x30 && green - blue > 0x18;
}

bool GreenNear(XScreen& screen, int x, int y, int radius) {
    return xclient::AnyNear(screen, x, y, radius, IsGreenish);
}

bool DarkNear(XScreen& screen, int x, int y, int radius) {
    return xclient::AnyNear(screen, x, y, radius, IsDark);
}

// The pins of net `name` in the saved file's "Signal" record.
std::string NetLine(const std::string& saved, const std::string& name) {
    const std::size_t at = saved.find("Signal " + name);
    if (at == std::string::npos) {
        return "";
    }
    const std::size_t end = saved.find('}', at);
    return saved.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

bool Holds(const std::string& line, const std::string& pin) {
    return line.find(pin) != std::string::npos;
}

std::string SaveAndRead(XScreen& screen, const std::string& file) {
    screen.Tap(XK_s, XK_Control_L);
    std::string saved;
    WaitUntil(5s, [&] {
        saved = xclient::ReadWholeFile(file);
        return saved.find("End") != std::string::npos;
    });
    std::this_thread::sleep_for(300ms);
    return xclient::ReadWholeFile(file);
}

void PlaceViaAndSwap(const std::string& path) {
    TemporaryFolder folder;
    const std::string file = folder.Write("viaswap.tav", kDesignText).string();
    XScreen screen;
    LaunchedProgram program(path, {file});
    const std::optional<ScreenRect> content = xclient::WaitForDesignContent(screen, "viaswap.tav");
    const bool shown = content.has_value();
    if (shown) {
        const int x = content->x;
        const int y = content->y;
        const int height = content->height;
        const int pinRow = kPaletteHeight + (height - kPaletteHeight - kScrollBarWidth) - 72;
        const int viaRow = pinRow - kViaRowAbovePins;
        const int r2Row = pinRow - kR2AboveR1;
        const int middleRow = pinRow - kR2AboveR1 / 2;
        Check(WaitUntil(10s, [&] { return !IsWhite(screen.Pixel(x + kPin1X, y + pinRow)); }),
              "the design shows R1's pad where it stands");
        Check(!DarkNear(screen, x + kViaToX, y + viaRow, 3),
              "no copper where the via will be placed");

        // The via tool: a via dragged from empty board, then undone.
        ClickAndRest(screen, x + kViaButtonX, y + xclient::kToolButtonY);
        DragOnScreen(screen, x + kViaFromX, y + viaRow, x + kViaToX, y + viaRow, "via-dragging");
        Check(WaitUntil(5s, [&] { return DarkNear(screen, x + kViaToX, y + viaRow, 3); }),
              "the via tool's button and a drag place a via's pad where the mouse was released");
        Check(!DarkNear(screen, x + kViaFromX, y + viaRow, 2),
              "nothing stays where the drag began");
        Screenshot("via-placed");
        screen.Tap(XK_z, XK_Control_L);
        Check(WaitUntil(5s, [&] { return !DarkNear(screen, x + kViaToX, y + viaRow, 3); }),
              "Ctrl+Z takes the via away");

        // The choose tool shows both nets' rats lines: upright, from R1's pins to R2's.
        screen.MoveTo(x + 500, y + viaRow);
        std::this_thread::sleep_for(100ms);
        screen.Tap(XK_c);
        std::this_thread::sleep_for(200ms);
        for (const int pinX : {kPin1X, kPin2X}) {
            screen.Key(XK_Alt_L, true);
            screen.Click(x + pinX, y + pinRow);
            screen.Key(XK_Alt_L, false);
            std::this_thread::sleep_for(300ms);
        }
        auto upright = [&] {
            return GreenNear(screen, x + kPin1X, y + middleRow, 2) &&
                   GreenNear(screen, x + kPin2X, y + middleRow, 2);
        };
        auto across = [&] {
            return GreenNear(screen, x + kBetweenPadsX, y + pinRow, 2) &&
                   GreenNear(screen, x + kBetweenPadsX, y + r2Row, 2);
        };
        Check(WaitUntil(5s, upright) && !across(),
              "Alt-clicks of the choose tool show both nets' rats lines from R1 up to R2");
        Screenshot("rats-shown");

        // The swap tool: R1-1 (N1) and R2-2 (N2) exchange their nets, then get them back.
        ClickAndRest(screen, x + kSwapButtonX, y + xclient::kToolButtonY);
        DragOnScreen(screen, x + kPin1X, y + pinRow, x + kPin2X, y + r2Row, "swap-dragging");
        Check(WaitUntil(5s, [&] { return across() && !upright(); }),
              "after the swap the rats lines join each part's own two pins");
        Screenshot("swapped");
        std::string saved = SaveAndRead(screen, file);
        Check(Holds(NetLine(saved, "N1"), "R2-2") && !Holds(NetLine(saved, "N1"), "R1-1") &&
                  Holds(NetLine(saved, "N2"), "R1-1") && !Holds(NetLine(saved, "N2"), "R2-2"),
              "the swap tool's button and a drag from R1-1 to R2-2 exchange their nets (saved:\n" +
                  saved + ")");
        screen.Tap(XK_z, XK_Control_L);
        Check(WaitUntil(5s, [&] { return upright() && !across(); }),
              "Ctrl+Z puts the rats lines back from R1 up to R2");
        saved = SaveAndRead(screen, file);
        Check(Holds(NetLine(saved, "N1"), "R1-1") && Holds(NetLine(saved, "N2"), "R2-2") &&
                  saved.find("Part VIA") == std::string::npos,
              "Ctrl+Z gives both pins their nets back, and no via is left (saved:\n" + saved + ")");
        screen.Tap(XK_q, XK_Control_L);
    }
    xclient::CheckEndsCleanly(program, 15s, "Ctrl+Q ends the program", "the via and swap run");
}

} // namespace

int main(int argc, char** argv) {
    return xclient::RunOnDisplay(argc, argv, PlaceViaAndSwap);
}
