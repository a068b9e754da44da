// The pad and new-pin tools of the `tavrin` program on an X display (run under Xvfb), as a user
// works: a double click on the change-pad tool's button opens its dialog (the file's settings: a
// 60-mil square), its OK takes them, a click on a large round pad makes it that square, Ctrl+Z
// makes it round again; the new-pin tool's button and two clicks on empty board place pins "1"
// and "2"; Ctrl+S saves, Ctrl+Q ends the program cleanly. Driven through the tests' X client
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
using xclient::IsDark;
using xclient::LaunchedProgram;
using xclient::WaitUntil;
using xclient::XScreen;

// The change-pad tool's and the new-pin tool's buttons in the palette across the content's top.
using xclient::kPaletteHeight;
constexpr int kChangePadButtonX = xclient::ToolButtonX(16);
constexpr int kNewPinButtonX = xclient::ToolButtonX(18);

// One part of a type with two 400-mil round pads 600 mils apart; the change-pad tool's settings
// are a 60-mil square.
const std::string kDesignText = "Tools { ChangePadTool { ConPadType Rectangle ConWidth 60 "
                                "ConHeight 60 IsoPadType Rectangle IsoWidth 60 IsoHeight 60 } }\n" +
                                designtext::Setup(2) +
                                designtext::BigPadType(false, "Circle 400", 300) +
                                "Part BIG { Name R1 Loc { 1000 1000 } }\n"
                                "End\n";

// At actual size a mil is 0.072 pixels and the board's origin is at the view's last row. The
// pins' row is 1000 mils up; R1-1 stands at 700 mils across. The new pins go 1000 mils above, at
// 3000 and 4000 mils.
constexpr int kPadX = 50;
constexpr int kFirstPinX = 216;
constexpr int kSecondPinX = 288;
constexpr int kNewPinsAbove = 72;

// The dark pixels within 17 pixels of a point: the round pad's outline (29 pixels across) gives
// many, the 60-mil square's (4 pixels across) few.
constexpr int kRoundLeast = 40;
constexpr int kSquareMost = 30;
int DarkAbout(XScreen& screen, int x, int y) {
    int dark = 0;
    for (unsigned long pixel : screen.Grab(x - 17, y - 17, 35, 35)) {
        dark += IsDark(pixel) ? 1 : 0;
    }
    return dark;
}

// The pointer is moved first and left to settle, so that the click lands where it points; the
// program is given a little longer after it.
void ClickAt(XScreen& screen, int x, int y) {
    xclient::ClickOnScreen(screen, x, y);
    std::this_thread::sleep_for(100ms);
}

void ChangePadAndPlacePins(const std::string& path) {
    TemporaryFolder folder;
    const std::string file = folder.Write("pads.tav", kDesignText).string();
    XScreen screen;
    LaunchedProgram program(path, {file});
    const std::optional<xclient::ScreenRect> content =
        xclient::WaitForDesignContent(screen, "pads.tav");
    const bool shown = content.has_value();
    if (shown) {
        const int x = content->x;
        const int y = content->y;
        const int height = content->height;
        const int pinRow =
            kPaletteHeight + (height - kPaletteHeight - xclient::kScrollBarWidth) - 72;
        Check(
            WaitUntil(10s, [&] { return DarkAbout(screen, x + kPadX, y + pinRow) > kRoundLeast; }),
            "the design shows R1's round pad where it stands");

        // The change-pad tool's dialog, its settings taken, a pad changed and changed back.
        screen.MoveTo(x + kChangePadButtonX, y + xclient::kToolButtonY);
        std::this_thread::sleep_for(200ms);
        for (int click = 0; click < 2; ++click) {
            screen.Button(true);
            std::this_thread::sleep_for(20ms);
            screen.Button(false);
            std::this_thread::sleep_for(40ms);
        }
        const std::optional<xclient::ScreenRect> dialog = screen.WaitForWindow("Change Pad", 10s);
        Check(dialog.has_value(),
              "a double click on the change-pad tool's button opens its dialog");
        if (dialog.has_value()) {
            std::this_thread::sleep_for(300ms);
            // OK stands 60 pixels in from the dialog's right edge, 30 up from its bottom.
            ClickAt(screen, dialog->x + dialog->width - 60, dialog->y + dialog->height - 30);
        }
        Check(screen.WaitForWindowGone("Change Pad", 10s), "OK takes the settings");
        std::this_thread::sleep_for(300ms);
        ClickAt(screen, x + kPadX, y + pinRow);
        Check(WaitUntil(5s, [&] { return DarkAbout(screen, x + kPadX, y + pinRow) < kSquareMost; }),
              "a click on the round pad makes it the 60-mil square");
        Check(DarkAbout(screen, x + kPadX, y + pinRow) > 0, "the square stands where the pad did");
        screen.Tap(XK_z, XK_Control_L);
        Check(WaitUntil(5s, [&] { return DarkAbout(screen, x + kPadX, y + pinRow) > kRoundLeast; }),
              "Ctrl+Z makes the pad round again");

        // The new-pin tool: two clicks on empty board.
        ClickAt(screen, x + kNewPinButtonX, y + xclient::kToolButtonY);
        ClickAt(screen, x + kFirstPinX, y + pinRow - kNewPinsAbove);
        ClickAt(screen, x + kSecondPinX, y + pinRow - kNewPinsAbove);

        screen.Tap(XK_s, XK_Control_L);
        std::this_thread::sleep_for(500ms);
        screen.Tap(XK_q, XK_Control_L);
    }
    xclient::CheckEndsCleanly(program, 15s, "Ctrl+S saves and Ctrl+Q ends the program",
                              "the pad and new-pin run");
    const std::string saved = xclient::ReadWholeFile(file);
    Check(saved.find("ChangePadTool {\nConPadType Rectangle \nConWidth 60 ") != std::string::npos,
          "the saved design holds the change-pad tool's block (it holds:\n" + saved + ")");
    Check(saved.find("Name 1 ") != std::string::npos && saved.find("Name 2 ") != std::string::npos,
          "the saved design holds the new pins \"1\" and \"2\" (it holds:\n" + saved + ")");
}

} // namespace

int main(int argc, char** argv) {
    return xclient::RunOnDisplay(argc, argv, ChangePadAndPlacePins);
}
