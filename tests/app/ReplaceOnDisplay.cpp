// The replacement window of the `tavrin` program on an X display (run under Xvfb), as a user
// works: R1 selected, Part > Replace lists it in the replacement window; a click on the wider
// type, Replace and OK put a part of that type in its place, whose pads show further apart;
// Ctrl+S saves the replacement and Ctrl+Q ends the program cleanly. Driven through the tests'
// X client (support/XTestClient.h). Screenshots go to the folder named by TAVRIN_SCREENSHOTS when
// it is set.
#include "support/DesignTexts.h"
#include "support/ProgramOnDisplay.h"
#include "support/TemporaryFolder.h"
#include "support/XTestClient.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using xclient::Check;
using xclient::ClickOnScreen;
using xclient::IsDark;
using xclient::IsSolidPad;
using xclient::LaunchedProgram;
using xclient::ScreenRect;
using xclient::Screenshot;
using xclient::WaitUntil;
using xclient::XScreen;

// Two types of large solid pads, 300 and 600 mils apart; R1 and R2 of the narrower one.
const std::string kDesignText = "View { SolidPads }\n" + designtext::Setup(2, 40) +
                                designtext::BigPadType() +
                                "Type WIDE {\n"
                                "NameData { 0 0 0 0 }\n"
                                "ValueData { 0 0 0 0 }\n"
                                "Pad A { Rectangle 200 200 }\n"
                                "Pin 1 { A 0 0 -300 0 0 U }\n"
                                "Pin 2 { A 0 0 300 0 0 U }\n"
                                "}\n"
                                "Layer 1 { Outer Visible }\n"
                                "Layer 2 { Outer Visible }\n"
                                "Part BIG { Name R1 Loc { 1500 1500 } }\n"
                                "Part BIG { Name R2 Loc { 4000 1500 } }\n"
                                "End\n";

// At actual size a mil is 0.072 pixels; the board's origin is at the board view's bottom-left.
constexpr double kPixelsPerMil = 0.072;
// The Part menu's title from the window's left edge, and Replace's place among the menu's
// enabled items with one part selected (Group, Ungroup, Make Part Type, New Part Type…, Edit
// Part…, Rename…, Revalue…, Find Part…, Move Selected…, Update All Parts, Replace).
constexpr int kPartTitleX = 148;
constexpr int kReplaceItem = 11;
// The replacement window's content: the parts' list from (10, 10), the types' list from
// (215, 10), rows 16 pixels high; the Replace button's and OK's middles.
constexpr int kPartsLeft = 10;
constexpr int kTypesLeft = 215;
constexpr int kListTop = 10;
constexpr int kRowHeight = 16;
constexpr int kReplaceX = 500;
constexpr int kReplaceY = 252;
constexpr int kOkX = 555;
constexpr int kOkY = 353;

// The board as the view shows it at actual size, its origin at the view's bottom-left.
xclient::ShownBoard BoardOf(const ScreenRect& view) {
    return {view, view.width / 2 / kPixelsPerMil, view.height / 2 / kPixelsPerMil, kPixelsPerMil};
}

// Both pads of a part at (xMils, yMils) with its pins `halfMils` either side show green.
bool PadsAt(XScreen& screen, const xclient::ShownBoard& board, int xMils, int yMils, int halfMils) {
    return IsSolidPad(screen.Pixel(board.X(xMils - halfMils), board.Y(yMils))) &&
           IsSolidPad(screen.Pixel(board.X(xMils + halfMils), board.Y(yMils)));
}

void ReplaceAPart(const std::string& path) {
    TemporaryFolder folder;
    const std::string file = folder.Write("replace.tav", kDesignText).string();
    XScreen screen;
    LaunchedProgram program(path, {file});
    const std::optional<ScreenRect> content = xclient::WaitForDesignContent(screen, "replace.tav");
    if (!content) {
        xclient::CheckEndsCleanly(program, 15s, "nothing", "the replacement run");
        return;
    }
    ScreenRect window;
    screen.FindWindow("replace.tav", &window);
    const xclient::ShownBoard board = BoardOf(xclient::BoardViewIn(*content));
    Check(WaitUntil(10s, [&] { return PadsAt(screen, board, 1500, 1500, 150); }),
          "R1's pads show where it stands");

    // R1 selected, then Part > Replace.
    ClickOnScreen(screen, board.X(1350), board.Y(1500));
    std::this_thread::sleep_for(300ms);
    screen.ChooseMenuItem(window, kPartTitleX, kReplaceItem);
    const std::optional<ScreenRect> dialog = screen.WaitForWindow("Replace Parts", 10s);
    Check(dialog.has_value(), "Part > Replace opens the replacement window");
    if (dialog) {
        const int dx = dialog->x;
        const int dy = dialog->y;
        auto rowHasText = [&](int left, int row) {
            return xclient::CountPixels(screen.Grab(dx + left + 2,
                                                    dy + kListTop + (row - 1) * kRowHeight + 2, 120,
                                                    kRowHeight - 4),
                                        IsDark) > 0;
        };
        Check(WaitUntil(5s, [&] { return rowHasText(kPartsLeft, 1); }) &&
                  !rowHasText(kPartsLeft, 2),
              "the replacement window lists the one selected part");
        Check(rowHasText(kTypesLeft, 1) && rowHasText(kTypesLeft, 2) && !rowHasText(kTypesLeft, 3),
              "beside it the design's two part types");
        Screenshot("replace-listed");
        ClickOnScreen(screen, dx + kTypesLeft + 30, dy + kListTop + kRowHeight + kRowHeight / 2);
        std::this_thread::sleep_for(300ms);
        ClickOnScreen(screen, dx + kReplaceX, dy + kReplaceY);
        std::this_thread::sleep_for(300ms);
        Screenshot("replace-assigned");
        ClickOnScreen(screen, dx + kOkX, dy + kOkY);
        Check(screen.WaitForWindowGone("Replace Parts", 5s), "OK closes the replacement window");
        Check(WaitUntil(5s, [&] { return PadsAt(screen, board, 1500, 1500, 300); }),
              "R1 shows the wider type's pads");
        Check(PadsAt(screen, board, 4000, 1500, 150), "R2 keeps its type");
        Screenshot("replace-replaced");
    }

    screen.Tap(XK_s, XK_Control_L);
    std::string saved;
    const bool written = WaitUntil(5s, [&] {
        saved = xclient::ReadWholeFile(file);
        return saved.find("Part WIDE { Name R1") != std::string::npos;
    });
    Check(written, "the saved file holds R1 as a part of the wider type (saved:\n" + saved + ")");
    screen.Tap(XK_q, XK_Control_L);
    xclient::CheckEndsCleanly(program, 15s, "Ctrl+Q ends the program", "the replacement run");
}

} // namespace

int main(int argc, char** argv) {
    return xclient::RunOnDisplay(argc, argv, ReplaceAPart);
}
