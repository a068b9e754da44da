// The program's start-up and end on an X display (run under Xvfb), as a user meets them: the
// start-up script's output comes before the first window, a new design asks for its rules, the
// command line moves the reference mark, the program is idle when nothing happens, Ctrl+Q ends
// it with status 0 and no leak report; launched with a design file it opens that file and the
// Open Recent list names it. Driven through the tests' X client (support/XTestClient.h).
#include "support/DesignTexts.h"
#include "support/ProgramOnDisplay.h"
#include "support/TemporaryFolder.h"
#include "support/XTestClient.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using xclient::Check;
using xclient::LaunchedProgram;
using xclient::ScreenRect;
using xclient::WaitUntil;
using xclient::XScreen;

// A small design: two parts and a trace between them.
const std::string kDesign = designtext::JoinedResistors(4);

// The board: the window below its menu bar and right of the palette, inset.
std::vector<unsigned long> GrabBoard(XScreen& screen, const ScreenRect& window) {
    return screen.Grab(window.x + 120, window.y + 60, window.width - 160, window.height - 100);
}

// Ctrl+Q has ended the program with status 0; when not, what it wrote to its standard error is
// shown (a sanitizer's report, say).
void CheckQuitStatus(LaunchedProgram& tavrin, const std::optional<int>& status) {
    const bool ended = status.has_value() && *status == 0;
    Check(ended, "Ctrl+Q ends the program with status 0");
    if (!ended) {
        std::fprintf(stderr, "its standard error:\n%s\n", tavrin.Errors().c_str());
    }
}

void WithoutAFile(const std::string& program, const std::filesystem::path& config) {
    std::filesystem::create_directories(config / "tavrin-pcb");
    std::ofstream(config / "tavrin-pcb" / "TavrinScript.txt") << ".( STARTUP-MARKER) cr\n";
    XScreen screen;
    const auto launched = Clock::now();
    LaunchedProgram tavrin(program, {}, {{"XDG_CONFIG_HOME", config.string()}});
    bool dialog = screen.WaitForWindow("Design Rules", 30s).has_value();
    // Read what the program printed by the time its first window showed.
    const std::string before = tavrin.Output();
    Check(dialog, "a new design starts with the design-rules dialog");
    Check(before.find("STARTUP-MARKER") != std::string::npos,
          "the start-up script's output comes before the first window (output: " + before + ")");
    std::printf("figure: launch to the rules dialog: %lld ms\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - launched)
                        .count()));
    std::this_thread::sleep_for(300ms);
    screen.Tap(XK_Return);
    const std::optional<ScreenRect> window = screen.WaitForWindow("untitled", 20s);
    Check(window.has_value(), "Return gives an untitled design window");
    if (!window) {
        return;
    }
    std::this_thread::sleep_for(1500ms);
    screen.MoveTo(window->x + window->width / 2, window->y + window->height / 2);
    std::this_thread::sleep_for(500ms);
    // Idle: the pointer still, nothing to do.
    const long start = tavrin.CpuTicks();
    std::this_thread::sleep_for(10s);
    const long spent = tavrin.CpuTicks() - start;
    const double percent =
        100.0 * static_cast<double>(spent) / (10.0 * static_cast<double>(sysconf(_SC_CLK_TCK)));
    std::printf("figure: idle CPU over 10 s: %ld ticks (%.2f %% of a core)\n", spent, percent);
    Check(percent < 1.0, "idle, the program uses under 1 % of a core");

    // The command line moves the reference mark.
    const std::vector<unsigned long> board = GrabBoard(screen, *window);
    screen.Tap(XK_Escape);
    std::this_thread::sleep_for(300ms);
    screen.Type("accept_mil 500 accept_mil 500 orgtn");
    screen.Tap(XK_Return);
    Check(WaitUntil(10s, [&] { return GrabBoard(screen, *window) != board; }),
          "a typed orgtn line moves the reference mark (the board's pixels change)");

    screen.Tap(XK_q, XK_Control_L);
    // Quitting may ask whether to save the changed design: answer Don't Save when it does.
    const std::optional<int> status = tavrin.WaitForExit(5s);
    if (!status) {
        std::printf("note: windows open after Ctrl+Q:");
        for (const std::string& title : screen.Titles()) {
            std::printf(" \"%s\"", title.c_str());
        }
        std::printf("\n");
    }
    std::optional<int> final = status ? status : tavrin.WaitForExit(1ms);
    if (!final) {
        screen.Tap(XK_d, XK_Control_L);
        final = tavrin.WaitForExit(10s);
    }
    CheckQuitStatus(tavrin, final);
    Check(tavrin.Output().find("Leaks:") == std::string::npos, "no leak report at the end");
}

void WithADesignFile(const std::string& program, const std::filesystem::path& config,
                     const std::filesystem::path& design) {
    XScreen screen;
    const auto launched = Clock::now();
    LaunchedProgram tavrin(program, {design.string()}, {{"XDG_CONFIG_HOME", config.string()}});
    const std::optional<ScreenRect> window = screen.WaitForWindow(design.filename().string(), 30s);
    Check(window.has_value(), "launched with a design file, its window opens");
    if (!window) {
        return;
    }
    std::printf("figure: launch to the design file's window: %lld ms\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - launched)
                        .count()));
    std::this_thread::sleep_for(1500ms);
    std::vector<unsigned long> board = GrabBoard(screen, *window);
    screen.MoveTo(window->x + window->width / 2, window->y + window->height / 2);
    screen.Tap(XK_plus, XK_Shift_L);
    Check(WaitUntil(10s, [&] { return GrabBoard(screen, *window) != board; }),
          "'+' zooms the board in");
    board = GrabBoard(screen, *window);
    for (int step = 0; step < 3; ++step) {
        screen.Wheel(false);
    }
    Check(WaitUntil(10s, [&] { return GrabBoard(screen, *window) != board; }),
          "the wheel scrolls the board");
    screen.Tap(XK_q, XK_Control_L);
    const std::optional<int> status = tavrin.WaitForExit(20s);
    CheckQuitStatus(tavrin, status);
    Check(tavrin.Output().find("Leaks:") == std::string::npos, "no leak report at the end");
    const std::string recent = xclient::ReadWholeFile(config / "tavrin-pcb" / "recent-files");
    Check(recent.find(std::filesystem::absolute(design).string()) != std::string::npos,
          "the Open Recent list names the file (it holds: " + recent + ")");
}

} // namespace

int main(int argc, char** argv) {
    return xclient::RunOnDisplay(argc, argv, [](const std::string& tavrin) {
        TemporaryFolder folder;
        const std::filesystem::path config = folder.Path() / "config";
        const std::filesystem::path design = folder.Write("design.tav", kDesign);
        WithoutAFile(tavrin, config);
        WithADesignFile(tavrin, config, design);
    });
}
