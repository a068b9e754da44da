// End-to-end test of the board view's keys and the Part menu on an X display (run under Xvfb), as
// a user works: `tavrin board.tav` with three parts on two nets not yet connected; 'n' shows the
// first net (its name on the message line, its pads recoloured); Ctrl+A then Part > Align > Left
// lines the parts up under the top-most; Ctrl+Z puts them back; Alt+Right nudges them one grid
// step; Backspace, answered OK, deletes them; F1 (Undo) brings them back; Ctrl+Q, answered Don't
// Save, ends the program with status 0, no GTK warning, and the file as it was. Screenshots go to
// the folder named by TAVRIN_SCREENSHOTS when it is set.
#include "support/DesignTexts.h"
#include "support/ProgramOnDisplay.h"
#include "support/TemporaryFolder.h"
#include "support/XTestClient.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using xclient::Check;
using xclient::IsDark;
using xclient::IsInk;
using xclient::LaunchedProgram;
using xclient::ScreenRect;
using xclient::Screenshot;
using xclient::WaitUntil;
using xclient::XScreen;

// Three parts of a type with two 200-mil square pads 300 mils apart, on a rising diagonal; N1
// joins R1 to R2 and N2 R2 to R3, with no copper. The View block shows the board at three times
// actual size (0.216 pixels a mil) about (1400, 1000) mils, on a 100-mil grid.
const std::string kDesignText = "View {\nWidth 3\nHeight 2\nMag 3\nCenter 1400 1000\n"
                                "Grid 100 100\n}\n" +
                                designtext::Setup(2) + designtext::BigPadType() +
                                "Part BIG { Name R1 Loc { 600 500 } }\n"
                                "Part BIG { Name R2 Loc { 1400 1000 } }\n"
                                "Part BIG { Name R3 Loc { 2200 1500 } }\n"
                                "Signal N1 { R1-2 R2-1 }\n"
                                "Signal N2 { R2-2 R3-1 }\n"
                                "End\n";
constexpr double kPixelsPerMil = 0.216;
constexpr int kCentreXMils = 1400;
constexpr int kCentreYMils = 1000;
constexpr int kGridMils = 100;
constexpr int kPinOffsetMils = 150;
// A pad's half side (100 mils) on the screen, and the half side of the box that holds its
// outline but not its neighbour's.
constexpr int kPadHalfPixels = 22;
constexpr int kPadBoxPixels = 28;

// The message line in the lower half of the palette across the design window's top.
constexpr int kMessageTop = 36;
constexpr int kMessageWidth = 420;
constexpr int kMessageHeight = 22;
// The Part menu's title from the window's left edge, and Align's place among the menu's enabled
// items with parts selected (Group, Ungroup, New Part Type…, Edit Part…, Rename…, Revalue…, Find
// Part…, Move Selected…, Update All Parts, Replace, Defer, Lock, Unlock, Attributes…, Align).
constexpr int kPartTitleX = 148;
constexpr int kAlignItem = 15;

// The board view on the screen and the top of the design window's content above it.
struct BoardView : xclient::ShownBoard {
    int contentTop = 0;
};

bool FindBoardView(XScreen& screen, BoardView& view) {
    const std::optional<ScreenRect> content = xclient::DesignContent(screen, "board.tav");
    if (!content) {
        return false;
    }
    view.view = xclient::BoardViewIn(*content);
    view.middleX = kCentreXMils;
    view.middleY = kCentreYMils;
    view.pixelsPerMil = kPixelsPerMil;
    view.contentTop = content->y;
    return true;
}

// The pixels round a pad of a part at (xMils, yMils): pin 1 left of the origin, pin 2 right.
std::vector<unsigned long> PadBox(XScreen& screen, const BoardView& view, int xMils, int yMils,
                                  int pin) {
    const int padX = xMils + (pin == 1 ? -kPinOffsetMils : kPinOffsetMils);
    return screen.Grab(view.X(padX) - kPadBoxPixels, view.Y(yMils) - kPadBoxPixels,
                       2 * kPadBoxPixels + 1, 2 * kPadBoxPixels + 1);
}

// Whether a pad shows there: its outline at least.
bool PadShows(XScreen& screen, const BoardView& view, int xMils, int yMils, int pin) {
    return xclient::CountPixels(PadBox(screen, view, xMils, yMils, pin), IsInk) >
           4 * kPadHalfPixels;
}

struct Place {
    int x;
    int y;
};

// Whether every part shows both pads at its place (or none shows any, for `shown` false).
bool PartsShow(XScreen& screen, const BoardView& view, const std::vector<Place>& places,
               bool shown) {
    for (const Place& place : places) {
        for (int pin : {1, 2}) {
            if (PadShows(screen, view, place.x, place.y, pin) != shown) {
                return false;
            }
        }
    }
    return true;
}

std::vector<unsigned long> MessageLine(XScreen& screen, const BoardView& view) {
    return screen.Grab(view.view.x + 2, view.contentTop + kMessageTop, kMessageWidth,
                       kMessageHeight);
}

// Opens the Part menu, goes down to Align, opens its submenu (Return opens it with its first
// item, Left, selected) and chooses Left.
void ChooseAlignLeft(XScreen& screen) {
    ScreenRect bounds;
    screen.FindWindow("board.tav", &bounds);
    screen.ChooseMenuItem(bounds, kPartTitleX, kAlignItem);
    std::this_thread::sleep_for(400ms);
    Screenshot("03-align-submenu");
    screen.Tap(XK_Return);
}

// Answers the caution of a delete of parts on nets with its OK button, the right half of the
// alert's button row.
void AnswerOk(XScreen& screen) {
    const std::vector<ScreenRect> alerts = screen.UntitledWindows();
    if (alerts.size() != 1) {
        return;
    }
    const ScreenRect& alert = alerts.front();
    screen.Click(alert.x + alert.width * 3 / 4, alert.y + alert.height - 15);
}

void KeysAndAlignment(const std::string& path) {
    TemporaryFolder folder;
    const std::filesystem::path design = folder.Write("board.tav", kDesignText);
    XScreen screen;
    LaunchedProgram program(path, {design.string()});
    BoardView view;
    const std::vector<Place> placed{{600, 500}, {1400, 1000}, {2200, 1500}};
    const bool shown = WaitUntil(
        20s, [&] { return FindBoardView(screen, view) && PartsShow(screen, view, placed, true); });
    Check(shown, "the design window opens with its three parts where their file places them");
    if (shown) {
        std::this_thread::sleep_for(300ms);
        Screenshot("01-opened");
        // A click on a bare spot of the board gives the view the keys.
        screen.Click(view.X(2800), view.Y(300));
        std::this_thread::sleep_for(300ms);

        // 'n': the first net, N1 (R1's second pad and R2's first), is shown.
        const std::vector<unsigned long> messageBefore = MessageLine(screen, view);
        const std::vector<unsigned long> r1Pad2 = PadBox(screen, view, 600, 500, 2);
        const std::vector<unsigned long> r2Pad1 = PadBox(screen, view, 1400, 1000, 1);
        const std::vector<unsigned long> r3Pad2 = PadBox(screen, view, 2200, 1500, 2);
        screen.Tap(XK_n);
        Check(WaitUntil(5s,
                        [&] {
                            const int dark =
                                xclient::CountPixels(MessageLine(screen, view), IsDark);
                            return dark > 10 &&
                                   dark * 3 < xclient::CountPixels(messageBefore, IsDark);
                        }),
              "'n' puts a net's short name on the message line in place of the tool's help");
        Check(WaitUntil(5s,
                        [&] {
                            return PadBox(screen, view, 600, 500, 2) != r1Pad2 &&
                                   PadBox(screen, view, 1400, 1000, 1) != r2Pad1;
                        }),
              "the pads of the net N1 are recoloured");
        Check(PadBox(screen, view, 2200, 1500, 2) == r3Pad2,
              "a pad on no net shown stays as it was");
        Screenshot("02-net-shown");

        // Ctrl+A, then Part > Align > Left: the parts' left pins line up on the top-most
        // part's, R3's.
        screen.Tap(XK_a, XK_Control_L);
        std::this_thread::sleep_for(300ms);
        ChooseAlignLeft(screen);
        const std::vector<Place> aligned{{2200, 500}, {2200, 1000}, {2200, 1500}};
        Check(WaitUntil(5s,
                        [&] {
                            return PartsShow(screen, view, aligned, true) &&
                                   !PadShows(screen, view, 600, 500, 1) &&
                                   !PadShows(screen, view, 1400, 1000, 1);
                        }),
              "Part > Align > Left moves R1 and R2 right, under R3");
        Screenshot("04-aligned");

        // Ctrl+Z: back where they were.
        screen.Tap(XK_z, XK_Control_L);
        Check(WaitUntil(5s,
                        [&] {
                            return PartsShow(screen, view, placed, true) &&
                                   !PadShows(screen, view, 2200, 1000, 2);
                        }),
              "Ctrl+Z puts the parts back");

        // Alt+Right: the selection moves one grid step right. R1's first pad's old left edge is
        // left bare.
        const int oldLeftEdge = view.X(600 - kPinOffsetMils) - kPadHalfPixels;
        auto oldEdgeInk = [&] {
            return xclient::CountPixels(screen.Grab(oldLeftEdge - 3, view.Y(500) - 10, 7, 21),
                                        IsInk);
        };
        Check(oldEdgeInk() > 0, "before the nudge R1's first pad has its left edge there");
        screen.Tap(XK_Right, XK_Alt_L);
        const std::vector<Place> nudged{{700, 500}, {1500, 1000}, {2300, 1500}};
        Check(WaitUntil(5s,
                        [&] { return oldEdgeInk() == 0 && PartsShow(screen, view, nudged, true); }),
              "Alt+Right moves the selected parts one grid step (100 mils) right");
        Screenshot("05-nudged");

        // Backspace: a caution (the parts are on nets), answered OK; the parts are gone.
        screen.Tap(XK_BackSpace);
        const bool caution = screen.WaitForOneUntitledWindow(5s).has_value();
        Check(caution, "Backspace asks before deleting parts on nets");
        if (caution) {
            std::this_thread::sleep_for(300ms);
            Screenshot("06-caution");
            AnswerOk(screen);
            Check(screen.WaitForNoUntitledWindow(5s), "OK closes the caution");
        }
        Check(WaitUntil(5s, [&] { return PartsShow(screen, view, nudged, false); }),
              "Backspace deletes the selected parts");
        Screenshot("07-deleted");

        // F1 stands for Undo: the parts come back.
        screen.Tap(XK_F1);
        Check(WaitUntil(5s, [&] { return PartsShow(screen, view, nudged, true); }),
              "F1 (Undo) brings the deleted parts back");
        Screenshot("08-undone");

        // Ctrl+Q asks to save the changed design; Don't Save.
        screen.Tap(XK_q, XK_Control_L);
        const std::optional<ScreenRect> ask = screen.WaitForWindow("Save Changes", 10s);
        Check(ask.has_value(), "Ctrl+Q asks whether to save the changed design");
        if (ask) {
            std::this_thread::sleep_for(300ms);
            Screenshot("09-ask-to-save");
            xclient::ClickDontSave(screen, *ask);
        }
    }
    xclient::CheckEndsCleanly(program, 20s, "Don't Save ends the program", "the view keys' run");
    Check(xclient::ReadWholeFile(design) == kDesignText, "board.tav is left as it was");
}

} // namespace

int main(int argc, char** argv) {
    return xclient::RunOnDisplay(argc, argv, [](const std::string& tavrin) {
        KeysAndAlignment(std::filesystem::absolute(tavrin).string());
    });
}
