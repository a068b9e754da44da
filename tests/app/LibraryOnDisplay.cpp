// The library window and the new part tool of the `tavrin` program on an X display (run under
// Xvfb), as a user works: the new part tool's button opens the library window listing the
// design's two part types; a click on the first shows its pads in the preview; a click on the
// board places a part there, and Ctrl+Z takes it away; the second type dragged from the list onto
// the board lands there; with "Place at every click" ticked, a click of the select tool places one
// more; Ctrl+S saves both parts and Ctrl+Q ends the program cleanly. Driven through the tests'
// X client (support/XTestClient.h). Screenshots go to the folder named by TAVRIN_SCREENSHOTS.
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
using xclient::ClickAndRest;
using xclient::DragOnScreen;
using xclient::IsDark;
using xclient::kPaletteHeight;
using xclient::kScrollBarWidth;
using xclient::LaunchedProgram;
using xclient::ScreenRect;
using xclient::Screenshot;
using xclient::WaitUntil;
using xclient::XScreen;

// The select tool's and the new-part tool's buttons in the palette.
constexpr int kSelectButtonX = xclient::ToolButtonX(1);
constexpr int kNewPartButtonX = xclient::ToolButtonX(21);

// The library window's layout: the list's rows (16 pixels) from (10, 10), the preview at
// (195, 10) to (355, 160), the check box "Place at every click" at (195, 260).
constexpr int kListLeft = 10;
constexpr int kListTop = 10;
constexpr int kRowHeight = 16;
constexpr int kPreviewLeft = 195;
constexpr int kPreviewTop = 10;
constexpr int kPreviewSize = 150;
constexpr int kPlaceEveryClickX = 195 + 8;
constexpr int kPlaceEveryClickY = 270;

// Two types of large square pads 300 mils apart; no part yet.
const std::string kTypes = "Type BIG {\n"
                           "Pad A { Rectangle 200 200 }\n"
                           "Pin 1 { A 0 0 -150 0 0 U }\n"
                           "Pin 2 { A 0 0 150 0 0 U }\n"
                           "}\n"
                           "Type WIDE {\n"
                           "Pad A { Rectangle 200 200 }\n"
                           "Pin 1 { A 0 0 -300 0 0 U }\n"
                           "Pin 2 { A 0 0 300 0 0 U }\n"
                           "}\n";
const std::string kDesignText = designtext::Setup(2, 40) + kTypes + "End\n";

// At actual size a mil is 0.072 pixels; the board's origin is at the view's last row. A part of
// BIG at (3000, 2000) mils has its pads 11 pixels either side of (216, 144 up).
constexpr int kPadOffset = 11;

// Some pixel of the rectangle passes the test.
bool Any(XScreen& screen, int x, int y, int width, int height, bool (*test)(unsigned long)) {
    return xclient::CountPixels(screen.Grab(x, y, width, height), test) > 0;
}

// A pad's copper, red, or grey while its part is selected: neither the white board nor the pale
// grid.
bool IsPadInk(unsigned long pixel) {
    const int red = static_cast<int>((pixel >> 16) & 0xFF);
    const int green = static_cast<int>((pixel >> 8) & 0xFF);
    const int blue = static_cast<int>(pixel & 0xFF);
    return xclient::IsStrongRed(pixel) || (red < 0xB0 && green < 0xB0 && blue < 0xB0);
}

// A part's pads stand `offset` pixels either side of the point.
bool PartAt(XScreen& screen, int x, int y, int offset = kPadOffset) {
    return xclient::AnyNear(screen, x - offset, y, 2, IsPadInk) &&
           xclient::AnyNear(screen, x + offset, y, 2, IsPadInk);
}

int CountParts(const std::string& saved) {
    int count = 0;
    for (std::size_t at = saved.find("\nPart "); at != std::string::npos;
         at = saved.find("\nPart ", at + 1)) {
        ++count;
    }
    return count;
}

void PlaceFromTheLibrary(const std::string& path) {
    TemporaryFolder folder;
    const std::string file = folder.Write("library.tav", kDesignText).string();
    XScreen screen;
    LaunchedProgram program(path, {file});
    const std::optional<ScreenRect> content = xclient::WaitForDesignContent(screen, "library.tav");
    const bool shown = content.has_value();
    if (shown) {
        const int x = content->x;
        const int y = content->y;
        const int boardBottom = y + content->height - kScrollBarWidth - 1;
        const int partRow = boardBottom - 144;
        const int firstX = x + 216;
        const int secondX = x + 360;
        const int thirdX = x + 504;

        ClickAndRest(screen, x + kNewPartButtonX, y + xclient::kToolButtonY);
        const std::optional<ScreenRect> library = screen.WaitForWindow("Library", 10s);
        Check(library.has_value(), "the new part tool's button opens the library window");
        if (!library) {
            screen.Tap(XK_q, XK_Control_L);
            xclient::CheckEndsCleanly(program, 15s, "Ctrl+Q ends the program", "the library run");
            return;
        }
        // A floating window: no menu bar above its content.
        const int lx = library->x;
        const int ly = library->y;
        auto rowHasText = [&](int row) {
            return Any(screen, lx + kListLeft + 2, ly + kListTop + (row - 1) * kRowHeight + 2, 100,
                       kRowHeight - 4, IsDark);
        };
        Check(WaitUntil(5s, [&] { return rowHasText(1) && rowHasText(2); }) && !rowHasText(3),
              "the library window lists the design's two part types");
        Screenshot("library-listed");

        ClickAndRest(screen, lx + kListLeft + 30, ly + kListTop + kRowHeight / 2);
        Check(WaitUntil(5s,
                        [&] {
                            return Any(screen, lx + kPreviewLeft + 4, ly + kPreviewTop + 4,
                                       kPreviewSize - 8, kPreviewSize - 8, IsDark);
                        }),
              "a click on the first type shows its pads in the preview");
        Screenshot("library-preview");

        // A click on the board places the type there; Ctrl+Z takes it away.
        ClickAndRest(screen, firstX, partRow);
        Check(WaitUntil(5s, [&] { return PartAt(screen, firstX, partRow); }),
              "a click on the board places a part of the chosen type there");
        Screenshot("library-placed");
        screen.Tap(XK_z, XK_Control_L);
        Check(WaitUntil(5s, [&] { return !PartAt(screen, firstX, partRow); }),
              "Ctrl+Z takes the part away");

        // The second type dragged from the list onto the board.
        DragOnScreen(screen, lx + kListLeft + 30, ly + kListTop + kRowHeight + kRowHeight / 2,
                     secondX, partRow, "library-dragging");
        Check(WaitUntil(5s, [&] { return PartAt(screen, secondX, partRow, 22); }),
              "the second type dragged from the list shows where it was dropped");
        Screenshot("library-dropped");

        // Placing at every click, with the select tool chosen.
        ClickAndRest(screen, lx + kPlaceEveryClickX, ly + kPlaceEveryClickY);
        ClickAndRest(screen, lx + kListLeft + 30, ly + kListTop + kRowHeight / 2);
        ClickAndRest(screen, x + kSelectButtonX, y + xclient::kToolButtonY);
        ClickAndRest(screen, thirdX, partRow);
        Check(WaitUntil(5s, [&] { return PartAt(screen, thirdX, partRow); }),
              "with \"Place at every click\" on, a click of the select tool places a part");
        Screenshot("library-every-click");

        screen.Tap(XK_s, XK_Control_L);
        std::string saved;
        WaitUntil(5s, [&] {
            saved = xclient::ReadWholeFile(file);
            return CountParts(saved) >= 2;
        });
        std::this_thread::sleep_for(300ms);
        saved = xclient::ReadWholeFile(file);
        Check(CountParts(saved) == 2, "the saved file holds the two parts (saved:\n" + saved + ")");
        screen.Tap(XK_q, XK_Control_L);
    }
    xclient::CheckEndsCleanly(program, 15s, "Ctrl+Q ends the program", "the library run");
}

} // namespace

int main(int argc, char** argv) {
    return xclient::RunOnDisplay(argc, argv, PlaceFromTheLibrary);
}
