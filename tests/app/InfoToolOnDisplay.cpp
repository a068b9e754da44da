// The info tool of the `tavrin` program on an X display (run under Xvfb), as a user works: R2
// dragged away with the select tool; '?' chooses the info tool and its window shows; a click on a
// pad fills the window's read-outs; Ctrl+Z then brings R2 back, since a click of the info tool
// changes nothing and keeps the move's Undo; Ctrl+Q ends the program (the changes not saved)
// without a GTK warning. Screenshots go to the folder named by TAVRIN_SCREENSHOTS when it is set.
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
using xclient::LaunchedProgram;
using xclient::ScreenRect;
using xclient::Screenshot;
using xclient::ShownBoard;
using xclient::WaitUntil;
using xclient::XScreen;

// A 2,500-mil board shown at actual size (72 pixels an inch) about its middle, its pads solid:
// R1 and R2, each two 100-mil pads 300 mils apart, R1-1 at (550, 800) and R2-1 at (1650, 800).
const std::string kDesignText = "View {\nWidth 2.5\nHeight 2.5\nMag 1\nCenter 1250 1250\n"
                                "SolidPads\n}\n" +
                                designtext::Setup(2) +
                                "Type BIG {\n"
                                "NameData { 0 0 0 0 }\n"
                                "ValueData { 0 0 0 0 }\n"
                                "Pad A { Rectangle 100 100 }\n"
                                "Pin 1 { A A A -150 0 40 P }\n"
                                "Pin 2 { A A A 150 0 40 P }\n"
                                "}\n"
                                "Part BIG { Name R1 Loc { 700 800 } }\n"
                                "Part BIG { Name R2 Loc { 1800 800 } }\n"
                                "End\n";
constexpr double kPixelsPerMil = 72.0 / 1000.0;
constexpr double kBoardMiddleMils = 1250;

std::optional<ShownBoard> FindBoardView(XScreen& screen, const std::string& title) {
    const std::optional<ScreenRect> view = xclient::BoardViewOf(screen, title);
    if (!view) {
        return std::nullopt;
    }
    return ShownBoard{*view, kBoardMiddleMils, kBoardMiddleMils, kPixelsPerMil};
}

// The pixels of a square of 5 pixels a side about a board point (inside a 100-mil pad).
std::vector<unsigned long> Around(XScreen& screen, const ShownBoard& view, int xMils, int yMils) {
    return screen.Grab(view.X(xMils) - 2, view.Y(yMils) - 2, 5, 5);
}

void InfoAfterMove(const std::string& tavrin) {
    TemporaryFolder folder;
    const std::string design = folder.Write("info.tav", kDesignText).string();
    XScreen screen;
    LaunchedProgram program(tavrin, {design});
    std::optional<ShownBoard> view;
    const bool opened = WaitUntil(20s, [&] {
        view = FindBoardView(screen, "info.tav");
        return view.has_value();
    });
    Check(opened, "the design window opens titled \"info.tav\"");
    if (opened) {
        std::this_thread::sleep_for(500ms);
        Screenshot("info-01-opened");
        // R2 goes 500 mils up, by a drag of its first pad with the select tool (chosen at start).
        const int movedY = 1300;
        const auto padBefore = Around(screen, *view, 1650, 800);
        const auto bareBefore = Around(screen, *view, 1650, movedY);
        Check(padBefore != bareBefore, "R2-1 shows where it stands");
        xclient::DragOnScreen(screen, view->X(1650), view->Y(800), view->X(1650), view->Y(movedY));
        Check(WaitUntil(5s,
                        [&] {
                            return Around(screen, *view, 1650, 800) != padBefore &&
                                   Around(screen, *view, 1650, movedY) != bareBefore;
                        }),
              "a drag of R2 with the select tool moves it up");
        std::this_thread::sleep_for(300ms);
        const auto padMoved = Around(screen, *view, 1650, movedY);

        screen.MoveTo(view->X(1250), view->Y(1800));
        std::this_thread::sleep_for(100ms);
        screen.Tap(XK_slash, XK_Shift_L);
        const std::optional<ScreenRect> info = screen.WaitForWindow("Info", 10s);
        Check(info.has_value(), "'?' chooses the info tool and its window shows");
        if (info) {
            std::this_thread::sleep_for(500ms);
            const auto empty = screen.Grab(*info);
            Screenshot("info-02-window");
            screen.Click(view->X(550), view->Y(800));
            Check(WaitUntil(5s, [&] { return screen.Grab(*info) != empty; }),
                  "a click on R1's pad fills the info window");
            std::this_thread::sleep_for(300ms);
            Screenshot("info-03-clicked");
        }
        Check(Around(screen, *view, 1650, movedY) == padMoved, "the click moved nothing");

        screen.Tap(XK_z, XK_Control_L);
        Check(WaitUntil(5s,
                        [&] {
                            return Around(screen, *view, 1650, 800) == padBefore &&
                                   Around(screen, *view, 1650, movedY) == bareBefore;
                        }),
              "Ctrl+Z after the info click brings R2 back: the click kept the move's Undo");
        Screenshot("info-04-undone");

        screen.Tap(XK_q, XK_Control_L);
        if (const std::optional<ScreenRect> ask = screen.WaitForWindow("Save Changes", 5s)) {
            std::this_thread::sleep_for(300ms);
            xclient::ClickDontSave(screen, *ask);
        }
    }
    xclient::CheckEndsCleanly(program, 20s, "Ctrl+Q ends the program", "the info tool's run");
}

} // namespace

int main(int argc, char** argv) {
    return xclient::RunOnDisplay(argc, argv, [](const std::string& tavrin) {
        InfoAfterMove(std::filesystem::absolute(tavrin).string());
    });
}
