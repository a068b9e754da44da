// The board view's list windows in the `tavrin` program on an X display (run under Xvfb), as a
// user works: Layer > Layers… lists the layers and a click takes the second copper layer's bullet
// away, so that its trace goes from the board; a part deferred and shown in Part > Deferred
// Parts… is dragged from its row onto the board, where it shows, its row gone; Ctrl+Z takes it
// off the board and lists it again; Ctrl+Q and Don't Save end the program cleanly. Driven through
// the tests' X client (support/XTestClient.h). Screenshots go to the folder named by
// TAVRIN_SCREENSHOTS when it is set.
#include "support/DesignTexts.h"
#include "support/ProgramOnDisplay.h"
#include "support/TemporaryFolder.h"
#include "support/XTestClient.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using xclient::Check;
using xclient::ClickOnScreen;
using xclient::IsInk;
using xclient::IsSolidPad;
using xclient::kPaletteHeight;
using xclient::kScrollBarWidth;
using xclient::LaunchedProgram;
using xclient::ScreenRect;
using xclient::Screenshot;
using xclient::WaitUntil;
using xclient::XScreen;

// A part of two large solid pads on the first copper layer, a trace on each copper layer, both
// copper layers drawn when they are not current.
const std::string kDesignText = "View { SolidPads }\n" + designtext::Setup(2, 40) +
                                designtext::BigPadType() +
                                "Layer 1 { Outer Visible }\n"
                                "Layer 2 { Outer Visible }\n"
                                "Part BIG { Name R1 Loc { 1000 1000 } }\n"
                                "Path L 1 { W 40 S 10 3000 2000 6000 2000 }\n"
                                "Path L 2 { W 40 S 10 3000 3000 6000 3000 }\n"
                                "End\n";

// At actual size a mil is 0.072 pixels; the board's origin is at the board view's bottom-left.
constexpr double kPixelsPerMil = 0.072;
// The menus' titles from the window's left edge, and the items' places among the enabled ones:
// Layer (Check Layer, Check All Layers, Duplicate Layer Before, After, Delete Layer…, Copper
// Flood, Plane…, Layers…); Part with one part selected (Group, Ungroup, Make Part Type, New Part
// Type…, Edit Part…, Rename…, Revalue…, Find Part…, Move Selected…, Update All Parts, Replace,
// Defer, …) and with none but a deferred one (New Part Type…, Find Part…, Update All Parts,
// Replace Deferred, Add Part…, Deferred Parts…).
constexpr int kPartTitleX = 148;
constexpr int kLayerTitleX = 292;
constexpr int kLayersItem = 8;
constexpr int kDeferItem = 12;
constexpr int kDeferredPartsItem = 6;
// The layers dialog: its table's first row and the rows' height; the second copper layer's row
// (after front aux, front mask, front silk and the first copper layer); OK.
constexpr int kTableLeft = 16;
constexpr int kTableTop = 30;
constexpr int kRowHeight = 16;
constexpr int kSecondCopperRow = 5;
constexpr int kOkX = 189;
constexpr int kOkY = 290;
// The deferred-parts window's content: its list of 20 rows and the scroll bar below it.
constexpr int kDeferredListHeight = 20 * kRowHeight + kScrollBarWidth;

// The drag outline's dark frame.
bool IsOutline(unsigned long pixel) {
    return ((pixel >> 16) & 0xFF) < 0x40 && ((pixel >> 8) & 0xFF) < 0x40 && (pixel & 0xFF) < 0x40;
}

struct Board {
    ScreenRect view;
    int X(int xMils) const { return view.x + static_cast<int>(xMils * kPixelsPerMil); }
    int Y(int yMils) const {
        return view.y + view.height - static_cast<int>(yMils * kPixelsPerMil);
    }
};

int InkNear(XScreen& screen, int x, int y, int radius) {
    return xclient::CountPixels(screen.Grab(x - radius, y - radius, 2 * radius + 1, 2 * radius + 1),
                                IsInk);
}

bool PadsAt(XScreen& screen, const Board& board, int xMils, int yMils) {
    return IsSolidPad(screen.Pixel(board.X(xMils - 150), board.Y(yMils))) &&
           IsSolidPad(screen.Pixel(board.X(xMils + 150), board.Y(yMils)));
}

// Whether both pads of a part at (xMils, yMils) show ink, drawn in any colour (a part just
// dropped is selected: its pads are drawn grey).
bool InkedPadsAt(XScreen& screen, const Board& board, int xMils, int yMils) {
    return InkNear(screen, board.X(xMils - 150), board.Y(yMils), 2) > 10 &&
           InkNear(screen, board.X(xMils + 150), board.Y(yMils), 2) > 10;
}

// Presses Return on an alert when one shows within a moment.
void AnswerAnyAlert(XScreen& screen) {
    if (screen.WaitForOneUntitledWindow(700ms)) {
        screen.Tap(XK_Return);
        screen.WaitForNoUntitledWindow(3s);
    }
}

void ListWindows(const std::string& path) {
    TemporaryFolder folder;
    const std::string file = folder.Write("lists.tav", kDesignText).string();
    XScreen screen;
    LaunchedProgram program(path, {file});
    const std::optional<ScreenRect> content = xclient::WaitForDesignContent(screen, "lists.tav");
    const bool shown = content.has_value();
    if (!shown) {
        xclient::CheckEndsCleanly(program, 15s, "nothing", "the list windows' run");
        return;
    }
    ScreenRect window;
    screen.FindWindow("lists.tav", &window);
    const Board board{xclient::BoardViewIn(*content)};
    const int traceX = board.X(4500);
    Check(WaitUntil(10s, [&] { return PadsAt(screen, board, 1000, 1000); }),
          "R1's pads show where it stands");
    Check(InkNear(screen, traceX, board.Y(2000), 2) > 0 &&
              InkNear(screen, traceX, board.Y(3000), 2) > 0,
          "a trace shows on each copper layer");

    // Layer > Layers…: the second copper layer's bullet clicked away, OK.
    screen.ChooseMenuItem(window, kLayerTitleX, kLayersItem);
    const std::optional<ScreenRect> layers = screen.WaitForWindow("Layers", 10s);
    Check(layers.has_value(), "Layer > Layers… opens the layers dialog");
    if (layers) {
        std::this_thread::sleep_for(500ms);
        Screenshot("layers-dialog");
        const int rowY = layers->y + kTableTop + (kSecondCopperRow - 1) * kRowHeight;
        const int bulletX = layers->x + kTableLeft + 4;
        Check(InkNear(screen, bulletX + 3, rowY + 9, 3) > 0,
              "the second copper layer's row has its bullet");
        ClickOnScreen(screen, layers->x + kTableLeft + 60, rowY + kRowHeight / 2);
        Check(WaitUntil(3s, [&] { return InkNear(screen, bulletX + 3, rowY + 9, 3) == 0; }),
              "a click takes the row's bullet away");
        Screenshot("layers-dialog-clicked");
        ClickOnScreen(screen, layers->x + kOkX, layers->y + kOkY);
        Check(screen.WaitForWindowGone("Layers", 5s), "OK closes the layers dialog");
        Check(WaitUntil(5s, [&] { return InkNear(screen, traceX, board.Y(3000), 2) == 0; }),
              "the second copper layer's trace goes from the board");
        Check(InkNear(screen, traceX, board.Y(2000), 2) > 0, "the current layer's trace stays");
    }

    // R1 selected and deferred, then listed in Part > Deferred Parts….
    ClickOnScreen(screen, board.X(850), board.Y(1000));
    std::this_thread::sleep_for(300ms);
    screen.ChooseMenuItem(window, kPartTitleX, kDeferItem);
    AnswerAnyAlert(screen);
    Check(WaitUntil(5s, [&] { return InkNear(screen, board.X(850), board.Y(1000), 3) == 0; }),
          "Part > Defer takes R1 off the board");
    screen.ChooseMenuItem(window, kPartTitleX, kDeferredPartsItem);
    const std::optional<ScreenRect> deferred = screen.WaitForWindow("Deferred Parts", 10s);
    Check(deferred.has_value(), "Part > Deferred Parts… opens the deferred-parts window");
    if (!deferred) {
        Screenshot("no-deferred-window");
    }
    if (deferred) {
        // The list fills the window's content, below its menu bar.
        const int listTop = deferred->y + deferred->height - kDeferredListHeight;
        const int rowX = deferred->x + 40;
        const int rowY = listTop + kRowHeight / 2;
        const auto rowInk = [&] {
            return xclient::CountPixels(screen.Grab(deferred->x + 2, listTop + 1, 120, 14), IsInk);
        };
        Check(WaitUntil(5s, [&] { return rowInk() > 0; }), "R1 is listed");
        Screenshot("deferred-window");

        // Dragged onto the board under its outline: R1 shows there, its row goes.
        const int dropX = board.X(2000);
        const int dropY = board.Y(1500);
        screen.MoveTo(rowX, rowY);
        std::this_thread::sleep_for(150ms);
        screen.Button(true);
        std::this_thread::sleep_for(150ms);
        constexpr int kSteps = 8;
        for (int step = 1; step <= kSteps; ++step) {
            screen.MoveTo(rowX + (dropX - rowX) * step / kSteps,
                          rowY + (dropY - rowY) * step / kSteps);
            std::this_thread::sleep_for(40ms);
        }
        Check(WaitUntil(3s,
                        [&] {
                            return xclient::CountPixels(screen.Grab(dropX - 30, dropY - 15, 61, 31),
                                                        IsOutline) > 40;
                        }),
              "the part's outline follows the mouse over the board");
        Screenshot("deferred-drag");
        screen.Button(false);
        Check(WaitUntil(5s, [&] { return InkedPadsAt(screen, board, 2000, 1500); }),
              "R1 dragged from its row lands on the board where it is dropped");
        Check(WaitUntil(5s, [&] { return rowInk() == 0; }), "its row goes from the list");
        Screenshot("deferred-dropped");

        // Ctrl+Z: off the board, listed again.
        screen.Tap(XK_z, XK_Control_L);
        Check(WaitUntil(5s,
                        [&] {
                            return InkNear(screen, board.X(1850), board.Y(1500), 2) == 0 &&
                                   InkNear(screen, board.X(2150), board.Y(1500), 2) == 0;
                        }),
              "Ctrl+Z takes R1 off the board");
        Check(WaitUntil(5s, [&] { return rowInk() > 0; }), "and lists it again");
        Screenshot("deferred-undone");
    }

    screen.Tap(XK_q, XK_Control_L);
    const std::optional<ScreenRect> ask = screen.WaitForWindow("Save Changes", 10s);
    Check(ask.has_value(), "Ctrl+Q asks to save the changed design");
    if (ask) {
        std::this_thread::sleep_for(300ms);
        xclient::ClickDontSave(screen, *ask);
    }
    xclient::CheckEndsCleanly(program, 15s, "Don't Save ends the program", "the list windows' run");
}

} // namespace

int main(int argc, char** argv) {
    return xclient::RunOnDisplay(argc, argv, ListWindows);
}
