// End-to-end test of the program on an X display (run under Xvfb): starts `tavrin`, waits for
// its design window, checks what the window shows (the board's outline and grid, the palette, the
// layer popup and the colour swatch), picks a tool, zooms with '+', scrolls with the wheel,
// chooses a layer from the popup's menu, types Ctrl+W (the Close menu item's key), closes a
// window by its close box, and checks that the program without a display says so and fails. A
// small X client of its own: Xlib for the window tree and the screen's pixels, XTest for the
// input.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The design window's content, as its layout gives it.
constexpr int kContentWidth = 900;
constexpr int kContentHeight = 640;
// The layer popup, the colour swatch under it and a point of the board between grid lines, in
// content coordinates.
constexpr int kPopupX = 822;
constexpr int kPopupY = 18;
constexpr int kSwatchX = 822;
constexpr int kSwatchY = 48;
constexpr int kBoardX = 500;
constexpr int kBoardY = 320;
// The new design's board at actual size: 720 pixels square with its bottom-left corner at the
// view's bottom-left, so its left and right edges are columns 0 and 719 and its bottom edge row
// 624 (the view's last row). The inch lines of the grid are 3 pixels wide at every 72 pixels
// from the board's origin; the 100-mil lines fall between them.
constexpr int kBoardLeftX = 0;
constexpr int kBoardRightX = 719;
constexpr int kBoardBottomY = 624;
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

int gFailures = 0;
int gChecks = 0;

void Check(bool ok, const std::string& what) {
    ++gChecks;
    if (!ok) {
        ++gFailures;
        std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    } else {
        std::printf("ok: %s\n", what.c_str());
    }
}

// Polls until the condition holds or the time is up.
bool WaitFor(std::chrono::milliseconds limit, const std::function<bool()>& condition) {
    auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

class Program {
public:
    explicit Program(const std::string& path, bool withDisplay = true,
                     const std::string& argument = std::string()) {
        int errors[2];
        if (pipe(errors) != 0) {
            std::perror("pipe");
            std::exit(2);
        }
        mPid = fork();
        if (mPid == 0) {
            dup2(errors[1], 2);
            close(errors[0]);
            close(errors[1]);
            if (!withDisplay) {
                unsetenv("DISPLAY");
                unsetenv("WAYLAND_DISPLAY");
            }
            if (argument.empty()) {
                execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
            } else {
                execl(path.c_str(), path.c_str(), argument.c_str(), static_cast<char*>(nullptr));
            }
            std::perror("exec");
            _exit(127);
        }
        close(errors[1]);
        mErrors = errors[0];
    }

    ~Program() {
        if (!mStatus) {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
        }
        close(mErrors);
    }

    // The exit status, once the program has ended within the limit.
    std::optional<int> WaitForExit(std::chrono::milliseconds limit) {
        WaitFor(limit, [this] {
            int status = 0;
            if (!mStatus && waitpid(mPid, &status, WNOHANG) == mPid) {
                mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            return mStatus.has_value();
        });
        return mStatus;
    }

    // What the program wrote to its standard error (read once it has ended).
    std::string Errors() {
        std::string text;
        char buffer[4096];
        ssize_t got = 0;
        while ((got = read(mErrors, buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<size_t>(got));
        }
        return text;
    }

private:
    pid_t mPid = -1;
    int mErrors = -1;
    std::optional<int> mStatus;
};

class Screen {
public:
    Screen() {
        // A server just started on a busy machine may take a moment to accept connections.
        WaitFor(10s, [this] { return (mDisplay = XOpenDisplay(nullptr)) != nullptr; });
        if (mDisplay == nullptr) {
            std::fprintf(stderr, "cannot open the X display (run under xvfb-run)\n");
            std::exit(2);
        }
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        if (!XTestQueryExtension(mDisplay, &event, &error, &major, &minor)) {
            std::fprintf(stderr, "the X server has no XTest extension\n");
            std::exit(2);
        }
    }
    ~Screen() { XCloseDisplay(mDisplay); }

    Window Root() const { return DefaultRootWindow(mDisplay); }

    // A mapped top-level window with the title, or 0.
    Window FindWindow(const std::string& title) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(mDisplay, Root(), &root, &parent, &children, &count) == 0) {
            return 0;
        }
        for (unsigned i = 0; i < count && found == 0; ++i) {
            XWindowAttributes attributes;
            char* name = nullptr;
            if (XGetWindowAttributes(mDisplay, children[i], &attributes) &&
                attributes.map_state == IsViewable && XFetchName(mDisplay, children[i], &name) &&
                name != nullptr) {
                if (title == name) {
                    found = children[i];
                }
                XFree(name);
            }
        }
        XFree(children);
        return found;
    }

    // The window's content area (below the menu bar) on the screen.
    bool ContentOrigin(Window window, int& outX, int& outY) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(mDisplay, window, &attributes)) {
            return false;
        }
        Window child = 0;
        XTranslateCoordinates(mDisplay, window, Root(), 0, 0, &outX, &outY, &child);
        outY += attributes.height - kContentHeight;
        return attributes.width == kContentWidth && attributes.height > kContentHeight;
    }

    // 0xRRGGBB of a screen pixel.
    unsigned long Pixel(int x, int y) {
        XImage* image = XGetImage(mDisplay, Root(), x, y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) {
            return 0;
        }
        unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
    }

    // The pixels of a rectangle of the screen.
    std::vector<unsigned long> Grab(int x, int y, int width, int height) {
        std::vector<unsigned long> pixels;
        XImage* image = XGetImage(mDisplay, Root(), x, y, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (image == nullptr) {
            return pixels;
        }
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                pixels.push_back(XGetPixel(image, column, row) & 0xFFFFFF);
            }
        }
        XDestroyImage(image);
        return pixels;
    }

    void MoveTo(int x, int y) {
        XTestFakeMotionEvent(mDisplay, -1, x, y, CurrentTime);
        XFlush(mDisplay);
    }
    void Button(bool press, unsigned button = 1) {
        XTestFakeButtonEvent(mDisplay, button, press ? True : False, CurrentTime);
        XFlush(mDisplay);
    }
    // One step of the mouse wheel: up is X button 4, down button 5.
    void Wheel(bool up) {
        Button(true, up ? 4 : 5);
        Button(false, up ? 4 : 5);
    }
    void Key(KeySym symbol, bool press) {
        XTestFakeKeyEvent(mDisplay, XKeysymToKeycode(mDisplay, symbol), press ? True : False,
                          CurrentTime);
        XFlush(mDisplay);
    }

    void Close(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(mDisplay, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(mDisplay, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(mDisplay, window, False, NoEventMask, &event);
        XFlush(mDisplay);
    }

private:
    Display* mDisplay = nullptr;
};

bool IsWhite(unsigned long pixel) {
    return pixel == 0xFFFFFF;
}

// What the program wrote to its standard error holds no warning or critical message of GTK or
// GLib, other than those of a machine without a session bus (D-Bus, dconf).
void CheckQuietErrors(const std::string& errors, const std::string& run) {
    std::string noisy;
    std::size_t start = 0;
    while (start < errors.size()) {
        std::size_t end = errors.find('\n', start);
        if (end == std::string::npos) {
            end = errors.size();
        }
        const std::string line = errors.substr(start, end - start);
        const bool flagged = line.find("-CRITICAL") != std::string::npos ||
                             line.find("-WARNING") != std::string::npos;
        const bool sessionBus = line.find("dconf") != std::string::npos ||
                                line.find("D-Bus") != std::string::npos ||
                                line.find("dbus") != std::string::npos;
        if (flagged && !sessionBus) {
            noisy += line + "\n";
        }
        start = end + 1;
    }
    Check(noisy.empty(),
          run + ": no GTK or GLib warnings on standard error (it printed:\n" + noisy + ")");
}

// A new design opens with its rules dialog: Return takes the values as they are.
void AnswerRulesDialog(Screen& screen) {
    bool shown = WaitFor(20s, [&] { return screen.FindWindow("Design Rules") != 0; });
    Check(shown, "a new design starts with the design-rules dialog");
    if (shown) {
        std::this_thread::sleep_for(200ms);
        screen.Key(XK_Return, true);
        screen.Key(XK_Return, false);
        Check(WaitFor(10s, [&] { return screen.FindWindow("Design Rules") == 0; }),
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
int FirstBlackColumn(Screen& screen, int x, int y, int row) {
    std::vector<unsigned long> pixels = screen.Grab(x, y + row, 885, 1);
    for (size_t column = 0; column < pixels.size(); ++column) {
        if (IsBlack(pixels[column])) {
            return static_cast<int>(column);
        }
    }
    return -1;
}

// How many dark (text) pixels a rectangle of the screen holds.
int DarkPixels(Screen& screen, int x, int y, int width, int height) {
    int dark = 0;
    for (unsigned long pixel : screen.Grab(x, y, width, height)) {
        dark += (Red(pixel) < 0x60 && Green(pixel) < 0x60) ? 1 : 0;
    }
    return dark;
}

// Starts the program and waits for its design window and its first drawing.
Window OpenDesignWindow(Screen& screen, int& x, int& y) {
    AnswerRulesDialog(screen);
    Window window = 0;
    bool shown = WaitFor(20s, [&] {
        window = screen.FindWindow("untitled");
        return window != 0 && screen.ContentOrigin(window, x, y);
    });
    Check(shown, "the design window \"untitled\" appears with its content of 900 x 640");
    if (!shown) {
        return 0;
    }
    Check(WaitFor(10s, [&] { return IsWhite(screen.Pixel(x + kBoardX, y + kBoardY)); }),
          "the empty board shows white between its grid lines");
    return window;
}

void ClickKeyAndScreenshot(const std::string& path) {
    Screen screen;
    Program program(path);
    int x = 0;
    int y = 0;
    if (OpenDesignWindow(screen, x, y) == 0) {
        return;
    }
    unsigned long selected = screen.Pixel(x + kSelectEdgeX, y + kToolEdgeY);
    Check((selected & 0xFF) > 0x80 && ((selected >> 16) & 0xFF) < 0x60,
          "the selected tool's button shows as a blue frame over its icon");
    Check(IsWhite(screen.Pixel(x + kMoveEdgeX, y + kToolEdgeY)),
          "the other tools show their icons alone");
    // Resting the pointer over a tool's icon shows its button.
    screen.MoveTo(x + kMoveIconX, y + kToolEdgeY);
    Check(WaitFor(5s, [&] { return !IsWhite(screen.Pixel(x + kMoveEdgeX, y + kToolEdgeY)); }),
          "the tool under the pointer shows its button");
    screen.MoveTo(x + kBoardX, y + kBoardY);
    Check(WaitFor(5s, [&] { return IsWhite(screen.Pixel(x + kMoveEdgeX, y + kToolEdgeY)); }),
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
              IsBlack(screen.Pixel(x + kBoardX, y + kBoardBottomY)),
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
    screen.MoveTo(x + kMoveIconX, y + kToolEdgeY);
    std::this_thread::sleep_for(100ms);
    screen.Button(true);
    screen.Button(false);
    Check(WaitFor(5s,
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
    screen.Key(XK_KP_Add, true);
    screen.Key(XK_KP_Add, false);
    Check(WaitFor(5s, [&] { return FirstBlackColumn(screen, x, y, kOutlineRowY) != leftBefore; }),
          "'+' zooms in: the board's outline moves");

    // The wheel scrolls the board under the pointer.
    std::vector<unsigned long> column = screen.Grab(x + kBoardX, y + 80, 1, 500);
    screen.Wheel(true);
    Check(WaitFor(5s, [&] { return screen.Grab(x + kBoardX, y + 80, 1, 500) != column; }),
          "the mouse wheel scrolls the board");

    // Pressing the layer popup pops up its menu of the layers; Down, Down, Return chooses the
    // second layer of the stack (the front solder mask), and the popup and swatch follow it.
    const int menuLeft = x + kPopupX - 80;
    const int menuTop = y + kPopupY + 10;
    const int darkBefore = DarkPixels(screen, menuLeft, menuTop, 140, 250);
    screen.MoveTo(x + kPopupX, y + kPopupY);
    std::this_thread::sleep_for(100ms);
    screen.Button(true);
    screen.Button(false);
    Check(
        WaitFor(5s,
                [&] { return DarkPixels(screen, menuLeft, menuTop, 140, 250) > darkBefore + 400; }),
        "the layer popup's menu lists the layers");
    std::this_thread::sleep_for(300ms);
    for (int step = 0; step < 2; ++step) {
        screen.Key(XK_Down, true);
        screen.Key(XK_Down, false);
        std::this_thread::sleep_for(100ms);
    }
    screen.Key(XK_Return, true);
    screen.Key(XK_Return, false);
    Check(WaitFor(5s,
                  [&] {
                      unsigned long chosen = screen.Pixel(x + kSwatchX, y + kSwatchY);
                      return Green(chosen) > Red(chosen) + 0x40;
                  }),
          "choosing the front mask turns the swatch to its green");
    Check(
        WaitFor(5s,
                [&] { return DarkPixels(screen, menuLeft, menuTop, 140, 250) < darkBefore + 100; }),
        "the popup's menu has closed");

    // Ctrl+W is the Close item's key: the only window closes and the program ends.
    screen.Key(XK_Control_L, true);
    screen.Key(XK_w, true);
    screen.Key(XK_w, false);
    screen.Key(XK_Control_L, false);
    std::optional<int> status = program.WaitForExit(15s);
    Check(status.has_value(), "Ctrl+W closes the last window and the program ends");
    if (status) {
        const std::string errors = program.Errors();
        Check(*status == 0, "the program ends with status 0 (it ended with " +
                                std::to_string(*status) + ")\n" + errors);
        CheckQuietErrors(errors, "the new design's run");
    }
}

void CloseBox(const std::string& path) {
    Screen screen;
    Program program(path);
    int x = 0;
    int y = 0;
    Window window = OpenDesignWindow(screen, x, y);
    if (window == 0) {
        return;
    }
    screen.Close(window);
    std::optional<int> status = program.WaitForExit(15s);
    Check(status.has_value(), "the close box closes the window and the program ends");
    if (status) {
        const std::string errors = program.Errors();
        Check(*status == 0, "the program ends with status 0 (it ended with " +
                                std::to_string(*status) + ")\n" + errors);
        CheckQuietErrors(errors, "the close-box run");
    }
}

// ---- A design file opened, edited and saved ----

// Two parts of a type with two large square pads, and a trace between them.
const char* const kDesignText = "Setup {\n"
                                "Layers 2 TraceWidth 10 Spacing 10 SolderMaskRing 10\n"
                                "}\n"
                                "Type BIG {\n"
                                "NameData { 0 0 0 0 }\n"
                                "ValueData { 0 0 0 0 }\n"
                                "Pad A { Rectangle 200 200 }\n"
                                "Pin 1 { A 0 0 -150 0 0 U }\n"
                                "Pin 2 { A 0 0 150 0 0 U }\n"
                                "}\n"
                                "Part BIG { Name R1 Loc { 1000 1000 } }\n"
                                "Part BIG { Name R2 Loc { 2500 1000 } }\n"
                                "Path L 1 { P R1-2 1150 1000 W 40 1750 1000 P R2-1 2350 1000 }\n"
                                "End\n";
// The view shows its 720-row image scrolled to the bottom: the board's origin is at content row
// 64 + 720 - 159, and a mil is 0.072 pixels. The parts' row (1000 mils up) is 553.
constexpr int kPartRow = 553;
// The middle of the trace (1500 mils across), and the left edge of R1's first pad (750 mils).
constexpr int kTraceX = 108;
constexpr int kPadEdgeX = 54;
// The middle of R1's first pad (850 mils across).
constexpr int kPadX = 61;

bool IsTraceColour(unsigned long pixel) {
    const int red = static_cast<int>((pixel >> 16) & 0xFF);
    const int green = static_cast<int>((pixel >> 8) & 0xFF);
    return red > 0xA0 && red - green > 0x40;
}

bool IsDark(unsigned long pixel) {
    return ((pixel >> 16) & 0xFF) < 0x90 && ((pixel >> 8) & 0xFF) < 0x90 && (pixel & 0xFF) < 0x90;
}

// Whether any pixel within `radius` of the point passes the test.
bool AnyNear(Screen& screen, int x, int y, int radius, bool (*test)(unsigned long)) {
    std::vector<unsigned long> pixels =
        screen.Grab(x - radius, y - radius, 2 * radius + 1, 2 * radius + 1);
    for (unsigned long pixel : pixels) {
        if (test(pixel)) {
            return true;
        }
    }
    return false;
}

std::string ReadFile(const std::string& path) {
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            text.append(buffer, got);
        }
        std::fclose(file);
    }
    return text;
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

void PressKey(Screen& screen, KeySym key, bool control = false) {
    if (control) {
        screen.Key(XK_Control_L, true);
    }
    screen.Key(key, true);
    screen.Key(key, false);
    if (control) {
        screen.Key(XK_Control_L, false);
    }
}

void OpenEditSave(const std::string& path) {
    char folderPattern[] = "/tmp/tavrin-e2e-XXXXXX";
    const char* folder = mkdtemp(folderPattern);
    if (folder == nullptr) {
        Check(false, "a temporary folder for the design");
        return;
    }
    const std::string file = std::string(folder) + "/design.tav";
    if (FILE* out = std::fopen(file.c_str(), "wb")) {
        std::fputs(kDesignText, out);
        std::fclose(out);
    }
    Screen screen;
    Program program(path, true, file);
    Window window = 0;
    int x = 0;
    int y = 0;
    const bool shown = WaitFor(20s, [&] {
        window = screen.FindWindow("design.tav");
        return window != 0 && screen.ContentOrigin(window, x, y);
    });
    Check(shown, "the design window opens titled by its file, \"design.tav\"");
    if (shown) {
        Check(WaitFor(10s,
                      [&] { return AnyNear(screen, x + kTraceX, y + kPartRow, 2, IsTraceColour); }),
              "the trace shows in its layer's colour between the parts");
        Check(AnyNear(screen, x + kPadEdgeX, y + kPartRow, 2, IsDark),
              "the edge of a pad shows where the part stands");

        // The select tool drags R1 by its pad one inch up.
        screen.MoveTo(x + kPadX, y + kPartRow);
        std::this_thread::sleep_for(200ms);
        screen.Button(true);
        for (int step = 1; step <= 8; ++step) {
            std::this_thread::sleep_for(60ms);
            screen.MoveTo(x + kPadX, y + kPartRow - 9 * step);
        }
        std::this_thread::sleep_for(200ms);
        screen.Button(false);
        Check(WaitFor(5s,
                      [&] {
                          return AnyNear(screen, x + kPadEdgeX, y + kPartRow - 72, 2, IsDark) &&
                                 !AnyNear(screen, x + kPadEdgeX, y + kPartRow, 2, IsDark);
                      }),
              "the dragged part shows one inch higher");

        // '+' zooms in; the wheel scrolls.
        std::vector<unsigned long> before = screen.Grab(x, y + 70, 400, 400);
        screen.Key(XK_Shift_L, true);
        PressKey(screen, XK_equal);
        screen.Key(XK_Shift_L, false);
        Check(WaitFor(5s, [&] { return screen.Grab(x, y + 70, 400, 400) != before; }),
              "'+' changes the view");
        before = screen.Grab(x, y + 70, 400, 400);
        screen.MoveTo(x + 300, y + 300);
        std::this_thread::sleep_for(100ms);
        screen.Wheel(true);
        Check(WaitFor(5s, [&] { return screen.Grab(x, y + 70, 400, 400) != before; }),
              "the wheel scrolls the view");

        PressKey(screen, XK_s, true);
        std::this_thread::sleep_for(500ms);
        PressKey(screen, XK_q, true);
    }
    std::optional<int> status = program.WaitForExit(15s);
    Check(status.has_value(), "Ctrl+S saves and Ctrl+Q ends the program without asking");
    if (status) {
        const std::string errors = program.Errors();
        Check(*status == 0, "the program ends with status 0 (it ended with " +
                                std::to_string(*status) + ")\n" + errors);
        CheckQuietErrors(errors, "the design file's run");
    }
    const std::string saved = ReadFile(file);
    std::optional<std::pair<long, long>> moved = PartPlace(saved, "R1");
    std::optional<std::pair<long, long>> still = PartPlace(saved, "R2");
    Check(moved && still && moved->second > still->second && moved->first < still->first,
          "the saved file reads back with R1 above its old row and R2 where it was");
    Check(saved.find("View") != std::string::npos && saved.find("Tools") != std::string::npos,
          "the saved file holds the View and Tools blocks");
    std::remove(file.c_str());
    rmdir(folder);
}

// Without a file: the rules dialog, then an untitled window; Ctrl+Q ends the program at once.
void NewDesignQuits(const std::string& path) {
    Screen screen;
    Program program(path);
    int x = 0;
    int y = 0;
    if (OpenDesignWindow(screen, x, y) == 0) {
        return;
    }
    PressKey(screen, XK_q, true);
    std::optional<int> status = program.WaitForExit(15s);
    Check(status.has_value(), "Ctrl+Q ends the program without asking about the new design");
    if (status) {
        const std::string errors = program.Errors();
        Check(*status == 0, "the program ends with status 0 (it ended with " +
                                std::to_string(*status) + ")\n" + errors);
        CheckQuietErrors(errors, "the untitled design's run");
    }
}

void NoDisplay(const std::string& path) {
    Program program(path, false);
    std::optional<int> status = program.WaitForExit(15s);
    Check(status.has_value() && *status != 0, "without a display the program fails at once");
    std::string errors = program.Errors();
    Check(errors.find("display") != std::string::npos,
          "without a display the program says so (it said: " + errors + ")");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s path/to/tavrin\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    ClickKeyAndScreenshot(path);
    CloseBox(path);
    OpenEditSave(path);
    NewDesignQuits(path);
    NoDisplay(path);
    std::printf("%d passed, %d failed\n", gChecks - gFailures, gFailures);
    return gFailures == 0 ? 0 : 1;
}
