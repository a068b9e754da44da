// End-to-end test of the program on an X display (run under Xvfb): starts `tavrin`, waits for
// its design window, checks what the window shows (the board's outline and grid, the palette, the
// layer popup and the colour swatch), picks a tool, zooms with '+', scrolls with the wheel,
// chooses a layer from the popup's menu, types Ctrl+W (the Close menu item's key), closes a
// window by its close box, and checks that the program without a display says so and fails,
// through the tests' X client (support/XTestClient.h).
#include "support/DesignTexts.h"
#include "support/TemporaryFolder.h"
#include "support/XTestClient.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using xclient::Check;
using xclient::LaunchedProgram;
using xclient::WaitUntil;
using xclient::XScreen;
using xclient::XWindowId;

// The design window's content, as its layout gives it.
constexpr int kContentWidth = 900;
constexpr int kContentHeight = 640;
// The layer popup, the colour swatch under it and a point of the board between grid lines, in
// content coordinates.
constexpr int kPopupX = 822;
constexpr int kPopupY = 18;
constexpr int kSwatchX = 822;
constexpr int kSwatchY = 48;
constexpr int kBoardX = 500;
constexpr int kBoardY = 320;
// The new design's board at actual size: 10 inches, 719.995 pixels of 35,278 dots, square with
// its bottom-left corner at the view's bottom-left of the image's 720 pixels, so its outline's
// left and right edges are columns 0 and 718 and its bottom edge row 624 (the view's last row). The
// inch lines of the grid are 3 pixels wide at every 72 pixels from the board's origin; the 100-mil
// lines fall between them.
constexpr int kBoardLeftX = 0;
constexpr int kBoardRightX = 718;
constexpr int kBoardBottomY = 624;
constexpr int kOutlineRowY = 340;
constexpr int kInchLineX = 71;
constexpr int kFineLineX = 7;
constexpr unsigned long kGridColour = 0xE0E0FF;
// The palette's tool buttons: the left edge of the selected tool's (the select tool's) button
// and of the move tool's button beside it, halfway down, and the middle of the move tool's icon.
constexpr int kSelectEdgeX = 51;
constexpr int kMoveEdgeX = 78;
constexpr int kToolEdgeY = 17;
constexpr int kMoveIconX = 92;

// The window's content area (below the menu bar) on the screen, once the window is there with
// its full size.
bool ContentOrigin(XScreen& screen, const std::string& title, int& outX, int& outY) {
    xclient::ScreenRect bounds;
    if (screen.FindWindow(title, &bounds) == 0) {
        return false;
    }
    outX = bounds.x;
    outY = bounds.y + bounds.height - kContentHeight;
    return bounds.width == kContentWidth && bounds.height > kContentHeight;
}

bool IsWhite(unsigned long pixel) {
    return pixel == 0xFFFFFF;
}

// A new design opens with its rules dialog: Return takes the values as they are.
void AnswerRulesDialog(XScreen& screen) {
    bool shown = screen.WaitForWindow("Design Rules", 20s).has_value();
    Check(shown, "a new design starts with the design-rules dialog");
    if (shown) {
        std::this_thread::sleep_for(200ms);
        screen.Tap(XK_Return);
        Check(screen.WaitForWindowGone("Design Rules", 10s),
              "Return closes the design-rules dialog");
    }
}

bool IsBlack(unsigned long pixel) {
    return pixel == 0x000000;
}

int Red(unsigned long pixel) {
    return static_cast<int>((pixel >> 16) & 0xFF);
}
int Green(unsigned long pixel) {
    return static_cast<int>((pixel >> 8) & 0xFF);
}

// The first black pixel of a row of the view, from its left; -1 when there is none.
int FirstBlackColumn(XScreen& screen, int x, int y, int row) {
    std::vector<unsigned long> pixels = screen.Grab(x, y + row, 885, 1);
    for (size_t column = 0; column < pixels.size(); ++column) {
        if (IsBlack(pixels[column])) {
            return static_cast<int>(column);
        }
    }
    return -1;
}

// How many dark (text) pixels a rectangle of the screen holds.
int DarkPixels(XScreen& screen, int x, int y, int width, int height) {
    int dark = 0;
    for (unsigned long pixel : screen.Grab(x, y, width, height)) {
        dark += (Red(pixel) < 0x60 && Green(pixel) < 0x60) ? 1 : 0;
    }
    return dark;
}

// Starts the program and waits for its design window and its first drawing.
XWindowId OpenDesignWindow(XScreen& screen, int& x, int& y) {
    AnswerRulesDialog(screen);
    bool shown = WaitUntil(20s, [&] { return ContentOrigin(screen, "untitled", x, y); });
    Check(shown, "the design window \"untitled\" appears with its content of 900 x 640");
    if (!shown) {
        return 0;
    }
    Check(WaitUntil(10s, [&] { return IsWhite(screen.Pixel(x + kBoardX, y + kBoardY)); }),
          "the empty board shows white between its grid lines");
    return screen.FindWindow("untitled");
}

void ClickKeyAndScreenshot(const std::string& path) {
    XScreen screen;
    LaunchedProgram program(path);
    int x = 0;
    int y = 0;
    if (OpenDesignWindow(screen, x, y) == 0) {
        return;
    }
    unsigned long selected = screen.Pixel(x + kSelectEdgeX, y + kToolEdgeY);
    Check((selected & 0xFF) > 0x80 && ((selected >> 16) & 0xFF) < 0x60,
          "the selected tool's button shows as a blue frame over its icon");
    Check(IsWhite(screen.Pixel(x + kMoveEdgeX, y + kToolEdgeY)),
          "the other tools show their icons alone");
    // Resting the pointer over a tool's icon shows its button.
    screen.MoveTo(x + kMoveIconX, y + kToolEdgeY);
    Check(WaitUntil(5s, [&] { return !IsWhite(screen.Pixel(x + kMoveEdgeX, y + kToolEdgeY)); }),
          "the tool under the pointer shows its button");
    screen.MoveTo(x + kBoardX, y + kBoardY);
    Check(WaitUntil(5s, [&] { return IsWhite(screen.Pixel(x + kMoveEdgeX, y + kToolEdgeY)); }),
          "the button goes when the pointer leaves it");
    std::vector<unsigned long> menuBar = screen.Grab(x, y - 20, 200, 18);
    bool text = false;
    for (unsigned long pixel : menuBar) {
        text = text || ((pixel >> 16) & 0xFF) < 0x80;
    }
    Check(text, "the menu bar shows its titles");

    // The board's outline and grid at their pixels.
    Check(IsBlack(screen.Pixel(x + kBoardLeftX, y + kOutlineRowY)) &&
              IsBlack(screen.Pixel(x + kBoardRightX, y + kOutlineRowY)) &&
              IsBlack(screen.Pixel(x + kBoardX, y + kBoardBottomY)),
          "the board's outline shows at its left, right and bottom edges");
    Check(screen.Pixel(x + kInchLineX, y + kOutlineRowY) == kGridColour &&
              screen.Pixel(x + kFineLineX, y + kOutlineRowY) == kGridColour &&
              IsWhite(screen.Pixel(x + kFineLineX + 3, y + kOutlineRowY)),
          "the grid shows its inch and 100-mil lines");
    // The swatch shows the current layer's colour (the first copper layer's red), the popup its
    // name.
    unsigned long swatch = screen.Pixel(x + kSwatchX, y + kSwatchY);
    Check(Red(swatch) > 0xC0 && Green(swatch) < 0x40,
          "the swatch shows the first copper layer's red");
    Check(DarkPixels(screen, x + kPopupX - 70, y + kPopupY - 8, 100, 16) > 20,
          "the layer popup shows the current layer's name");

    // Clicking a tool's icon selects it: the highlight moves to it.
    screen.Click(x + kMoveIconX, y + kToolEdgeY);
    Check(WaitUntil(5s,
                    [&] {
                        unsigned long move = screen.Pixel(x + kMoveEdgeX, y + kToolEdgeY);
                        return (move & 0xFF) > 0x80 && Red(move) < 0x60 &&
                               IsWhite(screen.Pixel(x + kSelectEdgeX, y + kToolEdgeY));
                    }),
          "a click on the move tool's icon moves the highlight to it");

    // '+' zooms in about the middle of the view: the board's left edge leaves its column.
    screen.MoveTo(x + kBoardX, y + kBoardY);
    const int leftBefore = FirstBlackColumn(screen, x, y, kOutlineRowY);
    Check(leftBefore == kBoardLeftX, "before the zoom the board's left edge is the first black");
    screen.Tap(XK_KP_Add);
    Check(WaitUntil(5s, [&] { return FirstBlackColumn(screen, x, y, kOutlineRowY) != leftBefore; }),
          "'+' zooms in: the board's outline moves");

    // The wheel scrolls the board under the pointer.
    std::vector<unsigned long> column = screen.Grab(x + kBoardX, y + 80, 1, 500);
    screen.Wheel(true);
    Check(WaitUntil(5s, [&] { return screen.Grab(x + kBoardX, y + 80, 1, 500) != column; }),
          "the mouse wheel scrolls the board");

    // Pressing the layer popup pops up its menu of the layers; Down, Down, Return chooses the
    // second layer of the stack (the front solder mask), and the popup and swatch follow it.
    const int menuLeft = x + kPopupX - 80;
    const int menuTop = y + kPopupY + 10;
    const int darkBefore = DarkPixels(screen, menuLeft, menuTop, 140, 250);
    screen.Click(x + kPopupX, y + kPopupY);
    Check(
        WaitUntil(
            5s, [&] { return DarkPixels(screen, menuLeft, menuTop, 140, 250) > darkBefore + 400; }),
        "the layer popup's menu lists the layers");
    std::this_thread::sleep_for(300ms);
    for (int step = 0; step < 2; ++step) {
        screen.Tap(XK_Down);
        std::this_thread::sleep_for(100ms);
    }
    screen.Tap(XK_Return);
    Check(WaitUntil(5s,
                    [&] {
                        unsigned long chosen = screen.Pixel(x + kSwatchX, y + kSwatchY);
                        return Green(chosen) > Red(chosen) + 0x40;
                    }),
          "choosing the front mask turns the swatch to its green");
    Check(
        WaitUntil(
            5s, [&] { return DarkPixels(screen, menuLeft, menuTop, 140, 250) < darkBefore + 100; }),
        "the popup's menu has closed");

    // Ctrl+W is the Close item's key: the only window closes and the program ends.
    screen.Tap(XK_w, XK_Control_L);
    xclient::CheckEndsCleanly(program, 15s, "Ctrl+W closes the last window and the program ends",
                              "the new design's run");
}

void CloseBox(const std::string& path) {
    XScreen screen;
    LaunchedProgram program(path);
    int x = 0;
    int y = 0;
    XWindowId window = OpenDesignWindow(screen, x, y);
    if (window == 0) {
        return;
    }
    screen.Close(window);
    xclient::CheckEndsCleanly(program, 15s, "the close box closes the window and the program ends",
                              "the close-box run");
}

// ---- A design file opened, edited and saved ----

// Two parts of a type with two large square pads, and a trace between them.
const std::string kDesignText = designtext::JoinedBigPads(false);
// The view shows its 720-row image scrolled to the bottom: the board's origin is at content row
// 64 + 720 - 159, and a mil is 0.072 pixels. The parts' row (1000 mils up) is 553.
constexpr int kPartRow = 553;
// The middle of the trace (1500 mils across), and the left edge of R1's first pad (750 mils).
constexpr int kTraceX = 108;
constexpr int kPadEdgeX = 54;
// The middle of R1's first pad (850 mils across).
constexpr int kPadX = 61;

bool IsTraceColour(unsigned long pixel) {
    const int red = static_cast<int>((pixel >> 16) & 0xFF);
    const int green = static_cast<int>((pixel >> 8) & 0xFF);
    return red > 0xA0 && red - green > 0x40;
}

bool IsDark(unsigned long pixel) {
    return ((pixel >> 16) & 0xFF) < 0x90 && ((pixel >> 8) & 0xFF) < 0x90 && (pixel & 0xFF) < 0x90;
}

// Whether any pixel within `radius` of the point passes the test.
bool AnyNear(XScreen& screen, int x, int y, int radius, bool (*test)(unsigned long)) {
    std::vector<unsigned long> pixels =
        screen.Grab(x - radius, y - radius, 2 * radius + 1, 2 * radius + 1);
    for (unsigned long pixel : pixels) {
        if (test(pixel)) {
            return true;
        }
    }
    return false;
}

// The two numbers of the "Loc" block of the named part in a design text.
std::optional<std::pair<long, long>> PartPlace(const std::string& text, const std::string& name) {
    std::size_t at = text.find("Name " + name + " ");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    at = text.find("Loc", at);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    at = text.find('{', at);
    long x = 0;
    long y = 0;
    if (at == std::string::npos || std::sscanf(text.c_str() + at + 1, "%ld %ld", &x, &y) != 2) {
        return std::nullopt;
    }
    return std::make_pair(x, y);
}

void OpenEditSave(const std::string& path) {
    TemporaryFolder folder;
    const std::string file = folder.Write("design.tav", kDesignText).string();
    XScreen screen;
    LaunchedProgram program(path, {file});
    int x = 0;
    int y = 0;
    const bool shown = WaitUntil(20s, [&] { return ContentOrigin(screen, "design.tav", x, y); });
    Check(shown, "the design window opens titled by its file, \"design.tav\"");
    if (shown) {
        Check(
            WaitUntil(10s,
                      [&] { return AnyNear(screen, x + kTraceX, y + kPartRow, 2, IsTraceColour); }),
            "the trace shows in its layer's colour between the parts");
        Check(AnyNear(screen, x + kPadEdgeX, y + kPartRow, 2, IsDark),
              "the edge of a pad shows where the part stands");

        // The select tool drags R1 by its pad one inch up.
        screen.MoveTo(x + kPadX, y + kPartRow);
        std::this_thread::sleep_for(200ms);
        screen.Button(true);
        for (int step = 1; step <= 8; ++step) {
            std::this_thread::sleep_for(60ms);
            screen.MoveTo(x + kPadX, y + kPartRow - 9 * step);
        }
        std::this_thread::sleep_for(200ms);
        screen.Button(false);
        Check(WaitUntil(5s,
                        [&] {
                            return AnyNear(screen, x + kPadEdgeX, y + kPartRow - 72, 2, IsDark) &&
                                   !AnyNear(screen, x + kPadEdgeX, y + kPartRow, 2, IsDark);
                        }),
              "the dragged part shows one inch higher");

        // '+' zooms in; the wheel scrolls.
        std::vector<unsigned long> before = screen.Grab(x, y + 70, 400, 400);
        screen.Tap(XK_equal, XK_Shift_L);
        Check(WaitUntil(5s, [&] { return screen.Grab(x, y + 70, 400, 400) != before; }),
              "'+' changes the view");
        before = screen.Grab(x, y + 70, 400, 400);
        screen.MoveTo(x + 300, y + 300);
        std::this_thread::sleep_for(100ms);
        screen.Wheel(true);
        Check(WaitUntil(5s, [&] { return screen.Grab(x, y + 70, 400, 400) != before; }),
              "the wheel scrolls the view");

        screen.Tap(XK_s, XK_Control_L);
        std::this_thread::sleep_for(500ms);
        screen.Tap(XK_q, XK_Control_L);
    }
    xclient::CheckEndsCleanly(program, 15s,
                              "Ctrl+S saves and Ctrl+Q ends the program without asking",
                              "the design file's run");
    const std::string saved = xclient::ReadWholeFile(file);
    std::optional<std::pair<long, long>> moved = PartPlace(saved, "R1");
    std::optional<std::pair<long, long>> still = PartPlace(saved, "R2");
    Check(moved && still && moved->second > still->second && moved->first < still->first,
          "the saved file reads back with R1 above its old row and R2 where it was");
    Check(saved.find("View") != std::string::npos && saved.find("Tools") != std::string::npos,
          "the saved file holds the View and Tools blocks");
}

// Without a file: the rules dialog, then an untitled window; Ctrl+Q ends the program at once.
void NewDesignQuits(const std::string& path) {
    XScreen screen;
    LaunchedProgram program(path);
    int x = 0;
    int y = 0;
    if (OpenDesignWindow(screen, x, y) == 0) {
        return;
    }
    screen.Tap(XK_q, XK_Control_L);
    xclient::CheckEndsCleanly(program, 15s,
                              "Ctrl+Q ends the program without asking about the new design",
                              "the untitled design's run");
}

void NoDisplay(const std::string& path) {
    LaunchedProgram program(path, {}, xclient::WithoutDisplay());
    std::optional<int> status = program.WaitForExit(15s);
    Check(status.has_value() && *status != 0, "without a display the program fails at once");
    std::string errors = program.Errors();
    Check(errors.find("display") != std::string::npos,
          "without a display the program says so (it said: " + errors + ")");
}

} // namespace

int main(int argc, char** argv) {
    xclient::TolerateVanishedWindows();
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s path/to/tavrin\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    ClickKeyAndScreenshot(path);
    CloseBox(path);
    OpenEditSave(path);
    NewDesignQuits(path);
    NoDisplay(path);
    std::printf("%d passed, %d failed\n", xclient::ChecksPassed(), xclient::ChecksFailed());
    return xclient::ChecksFailed() == 0 ? 0 : 1;
}
