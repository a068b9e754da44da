/*
 * Shared helpers for the programs that drive tavrin on an X display. RunOnDisplay wraps a run with
 * the usage check and the tally, and the pixel tests sort 0xRRGGBB screen pixels by colour.
 * DesignContent finds the window's content from its first white row, BoardViewIn cuts the board
 * view out of it, and ShownBoard maps board mils to screen pixels. The click and drag helpers
 * space pointer events with sleeps.
 */
#include "support/ProgramOnDisplay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace xclient {

using namespace std::chrono_literals;

int RunOnDisplay(int argc, char** argv, const std::function<void(const std::string&)>& run) {
    TolerateVanishedWindows();
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s path/to/tavrin\n", argv[0]);
        return 2;
    }
    run(argv[1]);
    // The tally prints on every completed run, and the exit status is 1 as soon as any check
    // failed.
    std::printf("%d passed, %d failed\n", ChecksPassed(), ChecksFailed());
    return ChecksFailed() == 0 ? 0 : 1;
}

void Screenshot(const std::string& name) {
    const char* folder = std::getenv("TAVRIN_SCREENSHOTS");
    if (folder == nullptr || *folder == '\0' || name.empty()) {
        return;
    }
    const std::filesystem::path file = std::filesystem::path(folder) / (name + ".png");
    // The capture is of the root window, so the whole screen, and the wait is capped at 20 seconds
    // so a stuck capture cannot hang the run; its outcome is not checked.
    LaunchedProgram shot("/usr/bin/import", {"-window", "root", file.string()});
    shot.WaitForExit(20s);
}

bool IsWhite(unsigned long pixel) {
    return pixel == 0xFFFFFF;
}

bool IsStrongRed(unsigned long pixel) {
    const int red = static_cast<int>((pixel >> 16) & 0xFF);
    const int green = static_cast<int>((pixel >> 8) & 0xFF);
    // For example 0xE03030 passes (red 0xE0 above 0xA0, red minus green 0xB0 above 0x40), while
    // 0x905060 fails here but passes the looser IsReddish.
    return red > 0xA0 && red - green > 0x40;
}

bool IsReddish(unsigned long pixel) {
    const int red = static_cast<int>((pixel >> 16) & 0xFF);
    const int green = static_cast<int>((pixel >> 8) & 0xFF);
    return red > 0x80 && red - green > 0x20;
}

bool IsDark(unsigned long pixel) {
    return ((pixel >> 16) & 0xFF) < 0x80 && ((pixel >> 8) & 0xFF) < 0x80 && (pixel & 0xFF) < 0x80;
}

bool IsInk(unsigned long pixel) {
    const unsigned long red = (pixel >> 16) & 0xFF;
    const unsigned long green = (pixel >> 8) & 0xFF;
    const unsigned long blue = pixel & 0xFF;
    // Any channel below 0xB0 counts as ink: 0xC0D0F0 (lowest 0xC0) is not ink, while 0x80C0F0 is.
    return std::min({red, green, blue}) < 0xB0;
}

bool IsSolidPad(unsigned long pixel) {
    const int red = static_cast<int>((pixel >> 16) & 0xFF);
    const int green = static_cast<int>((pixel >> 8) & 0xFF);
    const int blue = static_cast<int>(pixel & 0xFF);
    return green > 0x40 && green - red > 0x20 && green - blue > 0x20;
}

std::optional<ScreenRect> DesignContent(XScreen& screen, const std::string& title) {
    ScreenRect bounds;
    // A window narrower than kDesignLayoutWidth is treated as not yet at its full size, so the
    // caller polls again.
    if (screen.FindWindow(title, &bounds) == 0 || bounds.width < kDesignLayoutWidth) {
        return std::nullopt;
    }
    // A one-pixel column just inside the left edge, 80 rows down from the window's top, is scanned
    // for the first white row. White on row 0, or no white at all, gives no content. White on row
    // 22, for example, gives top bounds.y + 22 and height bounds.height - 22.
    const std::vector<unsigned long> column = screen.Grab(bounds.x + 1, bounds.y, 1, 80);
    const auto white = std::find_if(column.begin(), column.end(), IsWhite);
    if (white == column.begin() || white == column.end()) {
        return std::nullopt;
    }
    const int top = bounds.y + static_cast<int>(white - column.begin());
    return ScreenRect{bounds.x, top, bounds.width, bounds.y + bounds.height - top};
}

std::optional<ScreenRect> WaitForDesignContent(XScreen& screen, const std::string& title,
                                               std::chrono::seconds wait) {
    std::optional<ScreenRect> content;
    const bool shown =
        WaitUntil(wait, [&] { return (content = DesignContent(screen, title)).has_value(); });
    Check(shown, "the design window opens titled by its file, \"" + title + "\"");
    return content;
}

ScreenRect BoardViewIn(const ScreenRect& content) {
    // For example, 900 by 700 of content gives a view 885 wide and 700 - 64 - 15 = 621 high.
    return {content.x, content.y + kPaletteHeight, content.width - kScrollBarWidth,
            content.height - kPaletteHeight - kScrollBarWidth};
}

std::optional<ScreenRect> BoardViewOf(XScreen& screen, const std::string& title) {
    const std::optional<ScreenRect> content = DesignContent(screen, title);
    if (!content) {
        return std::nullopt;
    }
    return BoardViewIn(*content);
}

int ShownBoard::X(double xMils) const {
    // The board's middle sits at the view's centre. With view.x 0, width 800, middleX 1000 and 0.1
    // pixels per mil, 1500 mils maps to 400 + 50 = 450.
    return view.x + view.width / 2 +
           static_cast<int>(std::lround((xMils - middleX) * pixelsPerMil));
}

int ShownBoard::Y(double yMils) const {
    // The sign is subtracted because board Y grows upward while screen Y grows downward.
    return view.y + view.height / 2 -
           static_cast<int>(std::lround((yMils - middleY) * pixelsPerMil));
}

bool CopperAt(XScreen& screen, Spot spot) {
    // The 3 by 3 grab is centred on the spot.
    return CountPixels(screen.Grab(spot.x - 1, spot.y - 1, 3, 3), IsStrongRed) > 0;
}

bool NoCopperAt(XScreen& screen, Spot spot) {
    return CountPixels(screen.Grab(spot.x - 1, spot.y - 1, 3, 3), IsStrongRed) == 0;
}

int CountPixels(const std::vector<unsigned long>& pixels, bool (*test)(unsigned long)) {
    return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), test));
}

bool AnyNear(XScreen& screen, int x, int y, int radius, bool (*test)(unsigned long)) {
    // The square has side 2 * radius + 1, so radius 2 probes 25 pixels.
    return CountPixels(screen.Grab(x - radius, y - radius, 2 * radius + 1, 2 * radius + 1), test) >
           0;
}

void ClickDontSave(XScreen& screen, const ScreenRect& ask) {
    // The button from the dialog's left and bottom edges.
    constexpr int kFromLeft = 75;
    constexpr int kFromBottom = 29;
    screen.Click(ask.x + kFromLeft, ask.y + ask.height - kFromBottom);
}

void ClickOnScreen(XScreen& screen, int x, int y) {
    screen.MoveTo(x, y);
    std::this_thread::sleep_for(200ms);
    screen.Button(true);
    std::this_thread::sleep_for(100ms);
    screen.Button(false);
    std::this_thread::sleep_for(200ms);
}

void ClickAndRest(XScreen& screen, int x, int y) {
    screen.MoveTo(x, y);
    std::this_thread::sleep_for(300ms);
    screen.Click(x, y);
    std::this_thread::sleep_for(300ms);
}

void DragOnScreen(XScreen& screen, int fromX, int fromY, int toX, int toY,
                  const std::string& shot) {
    screen.MoveTo(fromX, fromY);
    std::this_thread::sleep_for(200ms);
    screen.Button(true);
    for (int step = 1; step <= 8; ++step) {
        std::this_thread::sleep_for(60ms);
        // Integer steps move toward the target, and step 8 lands exactly on (toX, toY) before the
        // release.
        screen.MoveTo(fromX + (toX - fromX) * step / 8, fromY + (toY - fromY) * step / 8);
    }
    std::this_thread::sleep_for(200ms);
    Screenshot(shot);
    screen.Button(false);
    std::this_thread::sleep_for(200ms);
}

} // namespace xclient
