// End-to-end test of the program on an X display (run under Xvfb): starts `tavrin`, waits for
// its design window, checks that it uses most of the screen and what it shows (the board's
// outline and grid, the palette, the layer popup and the colour swatch), picks a tool, zooms with
// '+', scrolls with the wheel, chooses a layer from the popup's menu, types Ctrl+W (the Close menu
// item's key), closes a window by its close box, opens a design where its View block says,
// chooses a grid, turns the part names off and duplicates a layer through the View and Layer
// menus, and checks that the program without a display says so and fails, through the tests' X
// client (support/XTestClient.h).
#include "support/DesignTexts.h"
#include "support/ProgramOnDisplay.h"
#include "support/TemporaryFolder.h"
#include "support/XTestClient.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using xclient::AnyNear;
using xclient::Check;
using xclient::IsWhite;
using xclient::kPaletteHeight;
using xclient::kScrollBarWidth;
using xclient::LaunchedProgram;
using xclient::WaitUntil;
using xclient::XScreen;
using xclient::XWindowId;

// The layer popup, the colour swatch under it and a point of the board between grid lines, in
// content coordinates.
constexpr int kPopupX = 822;
constexpr int kPopupY = 18;
constexpr int kSwatchX = 822;
constexpr int kSwatchY = 48;
constexpr int kBoardX = 500;
constexpr int kBoardY = 320;
// The new design's board at actual size: 10 inches, 719.995 pixels of 35,278 dots, square with
// its bottom-left corner at the view's bottom-left, so its outline's left and right edges are
// columns 0 and 718 and its bottom edge the view's last row. The inch lines of the grid are 3
// pixels wide at every 72 pixels from the board's origin; the 100-mil lines fall between them.
constexpr int kBoardLeftX = 0;
constexpr int kBoardRightX = 718;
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

// The board view's height in the content.
int ViewHeight(int contentHeight) {
    return contentHeight - kPaletteHeight - kScrollBarWidth;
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

// How many lines of dark text a rectangle of the screen holds: runs of rows with dark pixels, a
// gap of fewer than 4 rows (inside a line's glyphs) not ending a run.
int TextLines(XScreen& screen, int x, int y, int width, int height) {
    constexpr int kLineGap = 4;
    const std::vector<unsigned long> pixels = screen.Grab(x, y, width, height);
    int lines = 0;
    int blankRows = kLineGap;
    for (int row = 0; row < height; ++row) {
        bool dark = false;
        for (int column = 0; column < width && !dark; ++column) {
            const unsigned long pixel = pixels[static_cast<size_t>(row * width + column)];
            dark = Red(pixel) < 0x60 && Green(pixel) < 0x60;
        }
        if (dark) {
            lines += blankRows >= kLineGap ? 1 : 0;
            blankRows = 0;
        } else {
            ++blankRows;
        }
    }
    return lines;
}

// How many dark (text) pixels a rectangle of the screen holds.
int DarkPixels(XScreen& screen, int x, int y, int width, int height) {
    int dark = 0;
    for (unsigned long pixel : screen.Grab(x, y, width, height)) {
        dark += (Red(pixel) < 0x60 && Green(pixel) < 0x60) ? 1 : 0;
    }
    return dark;
}

// Starts the program and waits for its design window, which uses most of the screen, and its
// first drawing.
XWindowId OpenDesignWindow(XScreen& screen, int& x, int& y, int& height) {
    AnswerRulesDialog(screen);
    const std::optional<xclient::ScreenRect> content =
        xclient::WaitForDesignContent(screen, "untitled");
    if (!content) {
        return 0;
    }
    x = content->x;
    y = content->y;
    height = content->height;
    xclient::ScreenRect bounds;
    screen.FindWindow("untitled", &bounds);
    const xclient::ScreenRect whole = screen.Size();
    Check(bounds.width * 10 >= whole.width * 8 && height * 10 >= whole.height * 7 &&
              bounds.x >= 0 && bounds.y >= 0 && bounds.x + bounds.width <= whole.width &&
              bounds.y + bounds.height <= whole.height,
          "the design window uses most of the screen and stays on it (" +
              std::to_string(bounds.width) + " x " + std::to_string(bounds.height) + " on " +
              std::to_string(whole.width) + " x " + std::to_string(whole.height) + ")");
    Check(WaitUntil(10s, [&] { return IsWhite(screen.Pixel(x + kBoardX, y + kBoardY)); }),
          "the empty board shows white between its grid lines");
    return screen.FindWindow("untitled");
}

void ClickKeyAndScreenshot(const std::string& path) {
    XScreen screen;
    LaunchedProgram program(path);
    int x = 0;
    int y = 0;
    int height = 0;
    if (OpenDesignWindow(screen, x, y, height) == 0) {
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
              IsBlack(screen.Pixel(x + kBoardX, y + kPaletteHeight + ViewHeight(height) - 1)),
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
    int height = 0;
    XWindowId window = OpenDesignWindow(screen, x, y, height);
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
// The view shows its 720-row image with the image's bottom at the view's: the board's origin is
// at the view's last row, and a mil is 0.072 pixels. The parts' row is 1000 mils, 72 pixels,
// above it.
int PartRow(int contentHeight) {
    return kPaletteHeight + ViewHeight(contentHeight) - 72;
}
// The middle of the trace (1500 mils across), and the left edge of R1's first pad (750 mils).
constexpr int kTraceX = 108;
constexpr int kPadEdgeX = 54;
// The middle of R1's first pad (850 mils across).
constexpr int kPadX = 61;

bool IsDark(unsigned long pixel) {
    return ((pixel >> 16) & 0xFF) < 0x90 && ((pixel >> 8) & 0xFF) < 0x90 && (pixel & 0xFF) < 0x90;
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
    const std::optional<xclient::ScreenRect> content =
        xclient::WaitForDesignContent(screen, "design.tav");
    const bool shown = content.has_value();
    if (shown) {
        const int x = content->x;
        const int y = content->y;
        const int height = content->height;
        const int partRow = PartRow(height);
        Check(WaitUntil(10s,
                        [&] {
                            return AnyNear(screen, x + kTraceX, y + partRow, 2,
                                           xclient::IsStrongRed);
                        }),
              "the trace shows in its layer's colour between the parts");
        Check(AnyNear(screen, x + kPadEdgeX, y + partRow, 2, IsDark),
              "the edge of a pad shows where the part stands");

        // The select tool drags R1 by its pad one inch up.
        screen.MoveTo(x + kPadX, y + partRow);
        std::this_thread::sleep_for(200ms);
        screen.Button(true);
        for (int step = 1; step <= 8; ++step) {
            std::this_thread::sleep_for(60ms);
            screen.MoveTo(x + kPadX, y + partRow - 9 * step);
        }
        std::this_thread::sleep_for(200ms);
        screen.Button(false);
        Check(WaitUntil(5s,
                        [&] {
                            return AnyNear(screen, x + kPadEdgeX, y + partRow - 72, 2, IsDark) &&
                                   !AnyNear(screen, x + kPadEdgeX, y + partRow, 2, IsDark);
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

// ---- A design opened where its View block says ----

// A bare 2,500-mil board whose View block shows it at actual size (180 pixels square) about its
// middle.
const std::string kCentredBoard =
    "View {\nWidth 2.5\nHeight 2.5\nMag 1\nCenter 1250 1250\n}\n" + designtext::Setup(2) + "End\n";
constexpr int kCentredBoardPixels = 180;

// The first and last black pixels of a line of pixels; nullopt when none is black.
std::optional<std::pair<int, int>> BlackSpan(const std::vector<unsigned long>& pixels) {
    const auto first = std::find_if(pixels.begin(), pixels.end(), IsBlack);
    if (first == pixels.end()) {
        return std::nullopt;
    }
    const auto last = std::find_if(pixels.rbegin(), pixels.rend(), IsBlack);
    return std::make_pair(static_cast<int>(first - pixels.begin()),
                          static_cast<int>(pixels.rend() - last) - 1);
}

// The span's middle is the view's middle, and it is as long as the board is wide.
bool CentredSpan(const std::optional<std::pair<int, int>>& span, int middle) {
    return span && std::abs(span->first + span->second - 2 * middle) <= 2 &&
           std::abs(span->second - span->first + 1 - kCentredBoardPixels) <= 2;
}

void OpenWhereItsViewSays(const std::string& path) {
    TemporaryFolder folder;
    const std::string file = folder.Write("centred.tav", kCentredBoard).string();
    XScreen screen;
    LaunchedProgram program(path, {file});
    const std::optional<xclient::ScreenRect> content =
        xclient::WaitForDesignContent(screen, "centred.tav");
    const bool shown = content.has_value();
    if (shown) {
        const int x = content->x;
        const int y = content->y;
        const int height = content->height;
        xclient::ScreenRect bounds;
        screen.FindWindow("centred.tav", &bounds);
        // The board's outline crosses the view's middle row and column.
        const int viewWidth = bounds.width - kScrollBarWidth;
        const int viewHeight = ViewHeight(height);
        const int middleX = viewWidth / 2;
        const int middleY = viewHeight / 2;
        std::optional<std::pair<int, int>> across;
        std::optional<std::pair<int, int>> down;
        const bool centred = WaitUntil(10s, [&] {
            across = BlackSpan(screen.Grab(x, y + kPaletteHeight + middleY, viewWidth, 1));
            down = BlackSpan(screen.Grab(x + middleX, y + kPaletteHeight, 1, viewHeight));
            return CentredSpan(across, middleX) && CentredSpan(down, middleY);
        });
        const auto spanText = [](const std::optional<std::pair<int, int>>& span) {
            return span ? std::to_string(span->first) + ".." + std::to_string(span->second)
                        : std::string("none");
        };
        Check(centred, "the board shows at actual size about the view's middle, as its View block "
                       "says (columns " +
                           spanText(across) + " of " + std::to_string(viewWidth) + ", rows " +
                           spanText(down) + " of " + std::to_string(viewHeight) + ")");

        // Saved under another name without a change, the View block is the one read.
        screen.Key(XK_Shift_L, true);
        screen.Tap(XK_s, XK_Control_L);
        screen.Key(XK_Shift_L, false);
        if (screen.WaitForWindow("Save As", 15s)) {
            std::this_thread::sleep_for(500ms);
            screen.Tap(XK_a, XK_Control_L);
            screen.Type("again");
            screen.Tap(XK_period);
            screen.Type("tav");
            screen.Tap(XK_Return);
        }
        const std::filesystem::path again = folder.Path() / "again.tav";
        Check(WaitUntil(10s, [&] { return std::filesystem::exists(again); }),
              "Save As writes the design under the new name, in the design's folder");
        std::this_thread::sleep_for(300ms);
        const std::string saved = xclient::ReadWholeFile(again);
        Check(saved.find("Mag 1 \nCenter 1250 1250 \n") != std::string::npos,
              "the untouched design is saved with the zoom and centre it was read with");
        screen.Tap(XK_q, XK_Control_L);
    }
    xclient::CheckEndsCleanly(program, 15s, "Ctrl+Q ends the program", "the centred board's run");
}

// ---- The View and Layer menus ----

// A bare 2,500-mil board at double size (144 pixels to the inch) about its middle, on a 25-mil
// grid, with one part whose name label, 150 mils high, stands from 500 to about 1,100 mils
// across and 1,700 to 1,850 mils up.
const std::string kNamedPartBoard =
    "View {\nWidth 2.5\nHeight 2.5\nMag 2\nCenter 1250 1250\nGrid 25 25\n}\n" +
    designtext::Setup(2) +
    "Type T {\nNameData { 150 0 200 0 }\nValueData { 0 0 0 0 }\nPad A { Rectangle 50 50 }\n"
    "Pin 1 { A 0 0 0 0 0 U }\n}\n"
    "Part T { Name NAMED Loc { 500 1500 } }\n"
    "End\n";
// The menus' titles from the window's left edge, and their items as the keyboard reaches them
// (Down steps over separators).
constexpr int kViewTitleX = 103;
constexpr int kLayerTitleX = 292;
constexpr int kShowNamesItem = 12;
constexpr int kGridSubmenuItem = 17;
constexpr int kFiftyMilsInSubmenu = 4;
constexpr int kDuplicateAfterItem = 4;
// Pixels per mil at double size.
constexpr double kPixelsPerMil = 0.144;

bool IsInk(unsigned long pixel) {
    return !IsWhite(pixel) && pixel != kGridColour;
}

int InkPixels(XScreen& screen, int x, int y, int width, int height) {
    return xclient::CountPixels(screen.Grab(x, y, width, height), IsInk);
}

// The columns of the fine vertical grid lines in the `reach` pixels left of the board's left
// edge (column `left`), counted leftwards from it, in a row of the area above the board (rows
// `firstRow` to `lastRow`) that no horizontal grid line crosses; empty when no such row is found.
std::vector<int> FineLineColumns(XScreen& screen, int x, int y, int left, int firstRow,
                                 int lastRow) {
    constexpr int kReach = 72;
    for (int row = firstRow; row < lastRow; ++row) {
        const std::vector<unsigned long> pixels =
            screen.Grab(x + left - kReach, y + row, kReach, 1);
        if (std::count(pixels.begin(), pixels.end(), kGridColour) * 2 > kReach) {
            continue;
        }
        std::vector<int> columns;
        for (int c = kReach - 1; c >= 0; --c) {
            if (pixels[static_cast<size_t>(c)] == kGridColour) {
                columns.push_back(kReach - c);
            }
        }
        return columns;
    }
    return {};
}

// Whether the columns are the lines `stepPixels` apart from the edge, each within a pixel, and
// no others (the inch line round the edge itself left out).
bool LinesApart(const std::vector<int>& columns, double stepPixels) {
    std::vector<int> lines;
    for (int column : columns) {
        if (column > 2) {
            lines.push_back(column);
        }
    }
    if (lines.empty()) {
        return false;
    }
    for (size_t k = 0; k < lines.size(); ++k) {
        if (std::abs(lines[k] - (static_cast<double>(k) + 1) * stepPixels) > 1.0) {
            return false;
        }
    }
    return true;
}

std::string ColumnsText(const std::vector<int>& columns) {
    std::string text;
    for (int column : columns) {
        text += (text.empty() ? "" : " ") + std::to_string(column);
    }
    return text;
}

void ViewAndLayerMenus(const std::string& path) {
    TemporaryFolder folder;
    const std::string file = folder.Write("named.tav", kNamedPartBoard).string();
    XScreen screen;
    LaunchedProgram program(path, {file});
    const std::optional<xclient::ScreenRect> content =
        xclient::WaitForDesignContent(screen, "named.tav");
    const bool shown = content.has_value();
    if (shown) {
        const int x = content->x;
        const int y = content->y;
        const int height = content->height;
        xclient::ScreenRect window;
        screen.FindWindow("named.tav", &window);
        const int middleX = (window.width - kScrollBarWidth) / 2;
        const int middleY = kPaletteHeight + ViewHeight(height) / 2;
        const auto column = [&](int mils) {
            return middleX + static_cast<int>(std::lround((mils - 1250) * kPixelsPerMil));
        };
        const auto row = [&](int mils) {
            return middleY - static_cast<int>(std::lround((mils - 1250) * kPixelsPerMil));
        };
        const int boardTop = row(2500);
        // The name label's box, with a margin.
        const int nameLeft = column(480);
        const int nameTop = row(1880);
        const int nameWidth = column(1200) - nameLeft;
        const int nameHeight = row(1680) - nameTop;
        Check(WaitUntil(10s,
                        [&] {
                            return InkPixels(screen, x + nameLeft, y + nameTop, nameWidth,
                                             nameHeight) > 100;
                        }),
              "the part's name shows where the View block puts it");
        // The board's left edge, the origin of the grid: the first black of the middle row.
        const int boardLeft = FirstBlackColumn(screen, x, y, middleY);
        Check(std::abs(boardLeft - column(0)) <= 1, "the board's left edge is where the View block "
                                                    "puts it (column " +
                                                        std::to_string(boardLeft) + ")");
        const int firstRow = kPaletteHeight + 4;
        const int lastRow = boardTop - 4;
        // At double size, 25 mils are too few pixels for the fine lines to be drawn.
        const std::vector<int> before = FineLineColumns(screen, x, y, boardLeft, firstRow, lastRow);
        Check(ColumnsText(before) == "1",
              "the 25-mil grid shows no fine lines, only the inch line at the board's edge (" +
                  ColumnsText(before) + ")");

        // View > Grid > 50 mils.
        screen.ChooseMenuItem(window, kViewTitleX, kGridSubmenuItem);
        std::this_thread::sleep_for(300ms);
        for (int step = 0; step < kFiftyMilsInSubmenu; ++step) {
            screen.Tap(XK_Down);
        }
        screen.Tap(XK_Return);
        std::vector<int> after;
        const bool apart = WaitUntil(5s, [&] {
            after = FineLineColumns(screen, x, y, boardLeft, firstRow, lastRow);
            return LinesApart(after, 50 * kPixelsPerMil);
        });
        Check(apart,
              "View > Grid > 50 mils: the grid's lines stand 7.2 pixels apart from the origin "
              "(at " +
                  ColumnsText(after) + " pixels left of the board's edge)");

        // View > Show Names turns the names off.
        screen.ChooseMenuItem(window, kViewTitleX, kShowNamesItem);
        Check(WaitUntil(5s,
                        [&] {
                            return InkPixels(screen, x + nameLeft, y + nameTop, nameWidth,
                                             nameHeight) == 0;
                        }),
              "View > Show Names: the part's name goes");

        // Layer > Duplicate Layer After: the popup lists one more layer, the copy current.
        const auto listedLayers = [&] {
            screen.Click(x + kPopupX, y + kPopupY);
            std::this_thread::sleep_for(700ms);
            // The menu's column of names, right of the check marks.
            const int lines = TextLines(screen, x + kPopupX - 40, y, 80, 520);
            screen.Tap(XK_Escape);
            std::this_thread::sleep_for(300ms);
            return lines;
        };
        const std::vector<unsigned long> titleBefore =
            screen.Grab(x + kPopupX - 70, y + kPopupY - 8, 100, 16);
        const int listedBefore = listedLayers();
        screen.ChooseMenuItem(window, kLayerTitleX, kDuplicateAfterItem);
        Check(WaitUntil(5s,
                        [&] {
                            return screen.Grab(x + kPopupX - 70, y + kPopupY - 8, 100, 16) !=
                                   titleBefore;
                        }),
              "Layer > Duplicate Layer After: the layer popup names the new layer");
        const int listedAfter = listedLayers();
        Check(listedBefore == 9 && listedAfter == 10,
              "the layer popup's menu lists one more layer (" + std::to_string(listedBefore) +
                  " lines of text before, " + std::to_string(listedAfter) + " after)");

        // The duplicate changed the design: Ctrl+Q asks to save it.
        screen.Tap(XK_q, XK_Control_L);
        const std::optional<xclient::ScreenRect> ask = screen.WaitForWindow("Save Changes", 10s);
        Check(ask.has_value(), "Ctrl+Q asks to save the design a layer was added to");
        if (ask) {
            std::this_thread::sleep_for(300ms);
            xclient::ClickDontSave(screen, *ask);
        }
    }
    xclient::CheckEndsCleanly(program, 15s, "Don't Save ends the program",
                              "the View and Layer menus' run");
    Check(xclient::ReadWholeFile(file) == kNamedPartBoard, "named.tav is left as it was");
}

// Without a file: the rules dialog, then an untitled window; Ctrl+Q ends the program at once.
void NewDesignQuits(const std::string& path) {
    XScreen screen;
    LaunchedProgram program(path);
    int x = 0;
    int y = 0;
    int height = 0;
    if (OpenDesignWindow(screen, x, y, height) == 0) {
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
    return xclient::RunOnDisplay(argc, argv, [](const std::string& path) {
        ClickKeyAndScreenshot(path);
        CloseBox(path);
        OpenEditSave(path);
        OpenWhereItsViewSays(path);
        ViewAndLayerMenus(path);
        NewDesignQuits(path);
        NoDisplay(path);
    });
}
