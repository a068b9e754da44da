// End-to-end test of the fast router on an X display (run under Xvfb), as a user works: a design
// with two parallel two-pin connections opened at actual size, each a straight trace from pad to
// pad (the program reads no rats lines from a file and builds none when it opens one, and the
// router starts on a trace as on a rats line: it takes the connection out and routes it anew); q
// chooses the router and its window of bend styles shows; a click on the first connection near
// its pad, a corner and the far pad lay copper along the route, which Ctrl+Z leaves alone (a laid
// route is final); the pattern style chosen in the router window, a shift-click on the route and
// a click on the second connection copy the route there, which Ctrl+Z takes away, the first route
// staying; Ctrl+Q ends the program (the changes not saved) without a GTK warning. Screenshots go
// to the folder named by TAVRIN_SCREENSHOTS when it is set.
#include "support/DesignTexts.h"
#include "support/ProgramOnDisplay.h"
#include "support/TemporaryFolder.h"
#include "support/XTestClient.h"

#include <chrono>
#include <cmath>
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

// A 2,500-mil board shown at actual size (72 pixels an inch) about its middle. Through-hole parts
// with two 100-mil pads 300 mils apart: N1 from R1-2 at (850, 800) to R2-1 at (1650, 800), N2
// the same 800 mils higher, each joined by a straight trace.
const std::string kDesignText = "View {\nWidth 2.5\nHeight 2.5\nMag 1\nCenter 1250 1250\n}\n" +
                                designtext::Setup(2) +
                                designtext::BigPadType(true, "Rectangle 100 100") +
                                "Part BIG { Name R1 Loc { 700 800 } }\n"
                                "Part BIG { Name R2 Loc { 1800 800 } }\n"
                                "Part BIG { Name R3 Loc { 700 1600 } }\n"
                                "Part BIG { Name R4 Loc { 1800 1600 } }\n"
                                "Signal N1 { R1-2 R2-1 }\n"
                                "Signal N2 { R3-2 R4-1 }\n"
                                "Path L 1 { P R1-2 850 800 W 10 P R2-1 1650 800 }\n"
                                "Path L 1 { P R3-2 850 1600 W 10 P R4-1 1650 1600 }\n"
                                "End\n";
constexpr double kPixelsPerMil = 0.072;
constexpr double kBoardMiddleMils = 1250;

// The pattern style's button in the router window (the sixth of six 40-pixel buttons 2 pixels
// apart), from the window's top-left.
constexpr int kPatternButtonX = 2 + 5 * 42 + 20;
constexpr int kPatternButtonY = 22;

// The board view of the design window with the title, once it is there at its full size.
std::optional<ShownBoard> FindBoardView(XScreen& screen, const std::string& title) {
    const std::optional<ScreenRect> view = xclient::BoardViewOf(screen, title);
    if (!view) {
        return std::nullopt;
    }
    return ShownBoard{*view, kBoardMiddleMils, kBoardMiddleMils, kPixelsPerMil};
}

// The pixels of a square of 9 pixels a side about a board point.
std::vector<unsigned long> Around(XScreen& screen, const ShownBoard& view, int xMils, int yMils) {
    return screen.Grab(view.X(xMils) - 4, view.Y(yMils) - 4, 9, 9);
}

void ClickAt(XScreen& screen, const ShownBoard& view, int xMils, int yMils, bool shift = false) {
    if (shift) {
        screen.Key(XK_Shift_L, true);
    }
    screen.Click(view.X(xMils), view.Y(yMils));
    if (shift) {
        screen.Key(XK_Shift_L, false);
    }
    std::this_thread::sleep_for(300ms);
}

// Waits for what the screen shows about a point to be (or not to be) `expected`.
bool Settles(XScreen& screen, const ShownBoard& view, int xMils, int yMils,
             const std::vector<unsigned long>& expected, bool equal) {
    return WaitUntil(5s, [&] { return (Around(screen, view, xMils, yMils) == expected) == equal; });
}

void RouteAndCopy(const std::string& tavrin) {
    TemporaryFolder folder;
    const std::string design = folder.Write("router.tav", kDesignText).string();
    XScreen screen;
    LaunchedProgram program(tavrin, {design});
    std::optional<ShownBoard> view;
    const bool opened = WaitUntil(20s, [&] {
        view = FindBoardView(screen, "router.tav");
        return view.has_value();
    });
    Check(opened, "the design window opens titled \"router.tav\"");
    if (opened) {
        std::this_thread::sleep_for(500ms);
        Screenshot("router-01-opened");
        // The first route runs from R1-2 by a corner at (1250, 1030) to R2-1; the middles of its
        // two lines, and of the copy's, lie off the grid lines and the rats lines.
        const int firstY = 915;
        const int copyY = firstY + 800;
        const auto bareFirst = Around(screen, *view, 1050, firstY);
        const auto bareCopy = Around(screen, *view, 1050, copyY);

        screen.MoveTo(view->X(1250), view->Y(1250));
        screen.Tap(XK_q);
        const std::optional<ScreenRect> router = screen.WaitForWindow("Router", 10s);
        Check(router.has_value(), "q chooses the fast router and its window of styles shows");

        ClickAt(screen, *view, 900, 800);
        ClickAt(screen, *view, 1250, 1030);
        ClickAt(screen, *view, 1650, 800);
        Check(Settles(screen, *view, 1050, firstY, bareFirst, false) &&
                  Settles(screen, *view, 1450, firstY, bareFirst, false),
              "a click on the connection, a corner and the far pad lay copper along the route");
        std::this_thread::sleep_for(300ms);
        Screenshot("router-02-routed");
        const auto routed = Around(screen, *view, 1050, firstY);

        screen.Tap(XK_z, XK_Control_L);
        std::this_thread::sleep_for(500ms);
        Check(Around(screen, *view, 1050, firstY) == routed,
              "Ctrl+Z changes nothing: a laid route is final");

        if (router) {
            screen.Click(router->x + kPatternButtonX, router->y + kPatternButtonY);
            std::this_thread::sleep_for(300ms);
        }
        ClickAt(screen, *view, 1050, firstY, true);
        ClickAt(screen, *view, 1250, 1600);
        Check(Settles(screen, *view, 1050, copyY, bareCopy, false),
              "with the pattern style, a shift-click on the route and a click on the second "
              "connection copy the route there");
        std::this_thread::sleep_for(300ms);
        Screenshot("router-03-copied");

        screen.Tap(XK_z, XK_Control_L);
        Check(Settles(screen, *view, 1050, copyY, bareCopy, true), "Ctrl+Z takes the copy away");
        Check(Around(screen, *view, 1050, firstY) == routed, "the first route stays");
        Screenshot("router-04-undone");

        screen.Tap(XK_q, XK_Control_L);
        if (const std::optional<ScreenRect> ask = screen.WaitForWindow("Save Changes", 5s)) {
            std::this_thread::sleep_for(300ms);
            xclient::ClickDontSave(screen, *ask);
        }
    }
    xclient::CheckEndsCleanly(program, 20s, "Ctrl+Q ends the program", "the router's run");
}

} // namespace

int main(int argc, char** argv) {
    return xclient::RunOnDisplay(argc, argv, [](const std::string& tavrin) {
        RouteAndCopy(std::filesystem::absolute(tavrin).string());
    });
}
