// A small X client for the tests that run on an Xvfb display: the screen's windows and pixels
// through Xlib, the keyboard and mouse through XTest, the `tavrin` program started as a child with
// its output read back, and a pass/fail tally for the test programs that have no GoogleTest.
// Xlib's headers stay in the .cpp (their macros None, Bool and Status break other headers); the
// key symbols (XK_Return, XK_Control_L, ...) come from <X11/keysym.h>, which defines only those.
//
// A typical run (the design window's File menu, its fifth enabled item, a dialog answered):
//     xclient::XScreen screen;
//     xclient::LaunchedProgram tavrin(path, {designFile});
//     std::optional<xclient::ScreenRect> window = screen.WaitForWindow("design.tav", 20s);
//     screen.ChooseMenuItem(*window, 15, 5);
//     Check(screen.WaitForWindow("Save As", 10s).has_value(), "the chooser opens");
//     screen.Tap(XK_Escape);
//     screen.Tap(XK_q, XK_Control_L);
//     xclient::CheckEndsCleanly(tavrin, 15s, "Ctrl+Q ends the program", "the File menu's run");
#pragma once

#include <X11/keysym.h>

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace xclient {

// An X window's id and a key symbol (Xlib's Window and KeySym).
using XWindowId = unsigned long;
using KeySymbol = unsigned long;
constexpr KeySymbol kNoKey = 0;

// Polls the condition every 50 ms until it holds or the time is up; it is asked once more at the
// end, so a condition that holds late still counts.
bool WaitUntil(std::chrono::milliseconds limit, const std::function<bool()>& condition);

// The whole content of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& file);

// For programs that drive another process's windows: an X error about a window that closed
// between being listed and being asked about (BadWindow, BadDrawable, BadMatch) is passed over,
// and any other is printed, instead of Xlib's default of ending the program. Not for programs
// that run GTK themselves, which keeps its own handler.
void TolerateVanishedWindows();

// A rectangle of the screen, in screen pixels.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// One connection to the X server of $DISPLAY. A drag whose input must come from another thread
// opens a second XScreen there: one connection serves one thread.
class XScreen {
public:
    enum class OnFailure {
        Exit,   // print the problem and end the process with status 2 (plain test programs)
        Report, // leave it to Ready() and Problem() (GoogleTest fixtures)
    };

    // Connects, retrying for up to ten seconds (a server just started on a busy machine may take a
    // moment to accept connections), and checks that the server has XTest.
    explicit XScreen(OnFailure onFailure = OnFailure::Exit);
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    bool Ready() const { return problem_.empty(); }
    const std::string& Problem() const { return problem_; }

    // The titles of the viewable top-level windows.
    std::vector<std::string> Titles();
    // A viewable top-level window with the title (and its bounds on the screen), or 0.
    XWindowId FindWindow(const std::string& title, ScreenRect* bounds = nullptr);
    // Waits for a viewable window with the title; its bounds once it is there.
    std::optional<ScreenRect> WaitForWindow(const std::string& title,
                                            std::chrono::milliseconds limit);
    // Waits until no viewable window has the title.
    bool WaitForWindowGone(const std::string& title, std::chrono::milliseconds limit);
    // The viewable top-level windows without a title that the window manager shows (GTK's alerts;
    // menus and tooltips, which pass it by, are left out), with their bounds.
    std::vector<ScreenRect> UntitledWindows();
    // The viewable windows the window manager passes by: menus, popups and tooltips.
    std::size_t PopupCount();
    // Waits until at least `count` such windows show.
    bool WaitForPopups(std::size_t count, std::chrono::milliseconds limit);
    // Waits until exactly one untitled window shows; its bounds then.
    std::optional<ScreenRect> WaitForOneUntitledWindow(std::chrono::milliseconds limit);
    // Waits until no untitled window shows.
    bool WaitForNoUntitledWindow(std::chrono::milliseconds limit);
    // Asks the window to close, as its close box does (WM_DELETE_WINDOW).
    void Close(XWindowId window);

    // The whole screen (the root window); empty when there is no connection.
    ScreenRect Size();
    // 0xRRGGBB of a screen pixel (0 when it cannot be read).
    unsigned long Pixel(int x, int y);
    // The pixels of a rectangle of the screen, row by row, as 0xRRGGBB.
    std::vector<unsigned long> Grab(int x, int y, int width, int height);
    std::vector<unsigned long> Grab(const ScreenRect& rect) {
        return Grab(rect.x, rect.y, rect.width, rect.height);
    }

    void MoveTo(int x, int y);
    // Presses or releases a mouse button (1 left, 2 middle, 3 right).
    void Button(bool press, unsigned button = 1);
    // Moves there, rests a moment (so that the window sees the pointer arrive) and clicks.
    void Click(int x, int y, unsigned button = 1);
    // One step of the mouse wheel (X buttons 4 and 5).
    void Wheel(bool up);
    // Opens a menu of the window's menu bar (the bar along the top of the window's bounds) by a
    // click on its title, `titleX` pixels from the window's left edge (File's is at 15), then
    // presses Down `itemsDown` times and Return: the first Down reaches the first item, and Down
    // steps over separators and disabled items. F10 does not open the program's menus; an item
    // with a key (Ctrl+S) is chosen by Tap as well.
    void ChooseMenuItem(const ScreenRect& window, int titleX, int itemsDown);

    // Presses or releases a key.
    void Key(KeySymbol symbol, bool press);
    // Presses and releases the key, with the modifier (XK_Control_L, XK_Shift_L, XK_Alt_L) held
    // down round it when one is given, then rests 30 ms.
    void Tap(KeySymbol symbol, KeySymbol modifier = kNoKey);
    // Types the text: letters (capitals with Shift), digits, blanks and '_'.
    void Type(const std::string& text);

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
    std::string problem_;
};

// A change to the environment a launched program gets: a value sets the variable, none removes it.
struct EnvironmentChange {
    std::string name;
    std::optional<std::string> value;
};

// The variables that name a display, removed: the program starts as if there were none.
inline std::vector<EnvironmentChange> WithoutDisplay() {
    return {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
}

// A program started as a child process, its standard output and error read back through pipes
// (drained whenever either is asked for, so the program never stalls on a full pipe). A program
// still running when this goes is killed.
class LaunchedProgram {
public:
    LaunchedProgram(const std::string& path, const std::vector<std::string>& arguments = {},
                    const std::vector<EnvironmentChange>& environment = {});
    ~LaunchedProgram();
    LaunchedProgram(const LaunchedProgram&) = delete;
    LaunchedProgram& operator=(const LaunchedProgram&) = delete;

    pid_t Pid() const { return pid_; }

    // The exit status once the program has ended within the limit (128 + the signal's number when
    // a signal ended it).
    std::optional<int> WaitForExit(std::chrono::milliseconds limit);

    // What the program has written to its standard output and error so far.
    const std::string& Output();
    const std::string& Errors();

    // User and system CPU time so far, in clock ticks (from /proc); -1 when it cannot be read.
    long CpuTicks() const;

private:
    void Drain();

    pid_t pid_ = -1;
    int output_ = -1;
    int errors_ = -1;
    std::string outputText_;
    std::string errorsText_;
    std::optional<int> status_;
};

// A pass/fail tally for test programs without GoogleTest: each check prints "ok: ..." on standard
// output or "FAILED: ..." on standard error.
void Check(bool ok, const std::string& what);
int ChecksPassed();
int ChecksFailed();

// The GTK and GLib warnings and critical messages among what a program wrote to its standard
// error, one a line, other than those of a machine without a session bus (D-Bus, dconf).
std::string GtkWarnings(const std::string& errors);

// Checks that the program ends within the limit with status 0 and no GTK or GLib warnings;
// `ending` says what should have ended it, `run` names the run in the messages.
void CheckEndsCleanly(LaunchedProgram& program, std::chrono::milliseconds limit,
                      const std::string& ending, const std::string& run);

} // namespace xclient
