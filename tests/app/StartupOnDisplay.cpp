// The program's start-up and end on an X display (run under Xvfb), as a user meets them: the
// start-up script's output comes before the first window, a new design asks for its rules, the
// command line moves the reference mark, the program is idle when nothing happens, Ctrl+Q ends
// it with status 0 and no leak report; launched with a design file it opens that file and the
// Open Recent list names it. A small X client of its own: Xlib for the window tree and pixels,
// XTest for the input.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

int gFailures = 0;

// A small design: two parts and a trace between them.
const char* const kDesign = "Setup {\n"
                            "Layers 4 TraceWidth 10 Spacing 10 SolderMaskRing 10\n"
                            "}\n"
                            "Type R0805 {\n"
                            "NameData { 0 0 0 0 }\n"
                            "ValueData { 0 0 0 0 }\n"
                            "Pad A { Rectangle 50 60 }\n"
                            "Pin 1 { A 0 0 -40 0 0 U }\n"
                            "Pin 2 { A 0 0 40 0 0 U }\n"
                            "}\n"
                            "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                            "Part R0805 { Name R2 Loc { 2000 1000 } }\n"
                            "Path L 1 { P R1-2 1040 1000 W 10 1500 1000 P R2-1 1960 1000 }\n"
                            "End\n";

void Check(bool ok, const std::string& what) {
    if (!ok) {
        ++gFailures;
        std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    } else {
        std::printf("ok: %s\n", what.c_str());
    }
    std::fflush(stdout);
}

bool WaitFor(std::chrono::milliseconds limit, const std::function<bool()>& condition) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

std::string ReadWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program, started with its own configuration folder; its standard output is read as it
// comes.
class Program {
public:
    Program(const std::string& path, const std::filesystem::path& config,
            const std::vector<std::string>& files) {
        int output[2];
        if (pipe(output) != 0) {
            std::perror("pipe");
            std::exit(2);
        }
        mPid = fork();
        if (mPid == 0) {
            dup2(output[1], 1);
            close(output[0]);
            close(output[1]);
            setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            std::vector<char*> argv{const_cast<char*>(path.c_str())};
            for (const std::string& file : files) {
                argv.push_back(const_cast<char*>(file.c_str()));
            }
            argv.push_back(nullptr);
            execv(path.c_str(), argv.data());
            std::perror("exec");
            _exit(127);
        }
        close(output[1]);
        mOutput = output[0];
        fcntl(mOutput, F_SETFL, O_NONBLOCK);
    }
    ~Program() {
        if (!mStatus) {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
        }
        close(mOutput);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t Pid() const { return mPid; }

    // What the program has written to its standard output so far.
    const std::string& Output() {
        char buffer[4096];
        ssize_t got = 0;
        while ((got = read(mOutput, buffer, sizeof buffer)) > 0) {
            mText.append(buffer, static_cast<size_t>(got));
        }
        return mText;
    }

    std::optional<int> WaitForExit(std::chrono::milliseconds limit) {
        WaitFor(limit, [this] {
            Output();
            int status = 0;
            if (!mStatus && waitpid(mPid, &status, WNOHANG) == mPid) {
                mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            return mStatus.has_value();
        });
        Output();
        return mStatus;
    }

    // User and system CPU time so far, in clock ticks (from /proc).
    long CpuTicks() const {
        std::ifstream in("/proc/" + std::to_string(mPid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos) {
            return -1;
        }
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        long utime = 0;
        long stime = 0;
        // After the name: state is field 3; utime and stime are fields 14 and 15.
        for (int index = 3; index <= 15 && fields >> field; ++index) {
            if (index == 14) {
                utime = std::stol(field);
            } else if (index == 15) {
                stime = std::stol(field);
            }
        }
        return utime + stime;
    }

private:
    pid_t mPid = -1;
    int mOutput = -1;
    std::string mText;
    std::optional<int> mStatus;
};

class Screen {
public:
    Screen() {
        WaitFor(10s, [this] { return (mDisplay = XOpenDisplay(nullptr)) != nullptr; });
        if (mDisplay == nullptr) {
            std::fprintf(stderr, "cannot open the X display (run under xvfb-run)\n");
            std::exit(2);
        }
    }
    ~Screen() { XCloseDisplay(mDisplay); }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    Window Root() const { return DefaultRootWindow(mDisplay); }

    // The viewable top-level windows' titles.
    std::vector<std::string> Titles() {
        std::vector<std::string> titles;
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(mDisplay, Root(), &root, &parent, &children, &count) == 0) {
            return titles;
        }
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            char* name = nullptr;
            if (XGetWindowAttributes(mDisplay, children[i], &attributes) &&
                attributes.map_state == IsViewable && XFetchName(mDisplay, children[i], &name) &&
                name != nullptr) {
                titles.emplace_back(name);
                XFree(name);
            }
        }
        XFree(children);
        return titles;
    }

    // A viewable top-level window with the title, or 0; its bounds on the screen.
    Window Find(const std::string& title, int* x = nullptr, int* y = nullptr, int* width = nullptr,
                int* height = nullptr) {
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
                    Window child = 0;
                    int left = 0;
                    int top = 0;
                    XTranslateCoordinates(mDisplay, found, Root(), 0, 0, &left, &top, &child);
                    if (x != nullptr) {
                        *x = left;
                        *y = top;
                        *width = attributes.width;
                        *height = attributes.height;
                    }
                }
                XFree(name);
            }
        }
        XFree(children);
        return found;
    }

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
    void Wheel(bool up) {
        const unsigned button = up ? 4 : 5;
        XTestFakeButtonEvent(mDisplay, button, True, CurrentTime);
        XTestFakeButtonEvent(mDisplay, button, False, CurrentTime);
        XFlush(mDisplay);
    }
    void Key(KeySym symbol, bool press) {
        XTestFakeKeyEvent(mDisplay, XKeysymToKeycode(mDisplay, symbol), press ? True : False,
                          CurrentTime);
        XFlush(mDisplay);
    }
    void Tap(KeySym symbol, KeySym modifier = NoSymbol) {
        if (modifier != NoSymbol) {
            Key(modifier, true);
        }
        Key(symbol, true);
        Key(symbol, false);
        if (modifier != NoSymbol) {
            Key(modifier, false);
        }
        std::this_thread::sleep_for(30ms);
    }
    // Types the text: letters, digits, blanks and '_'.
    void Type(const std::string& text) {
        for (char c : text) {
            if (c == ' ') {
                Tap(XK_space);
            } else if (c == '_') {
                Tap(XK_underscore, XK_Shift_L);
            } else {
                Tap(XStringToKeysym(std::string(1, c).c_str()));
            }
        }
    }

private:
    Display* mDisplay = nullptr;
};

struct WindowBounds {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Waits for the window and its bounds.
std::optional<WindowBounds> WaitForWindow(Screen& screen, const std::string& title,
                                          std::chrono::milliseconds limit) {
    WindowBounds bounds;
    if (!WaitFor(limit, [&] {
            return screen.Find(title, &bounds.x, &bounds.y, &bounds.width, &bounds.height) != 0;
        })) {
        return std::nullopt;
    }
    return bounds;
}

// The board: the window below its menu bar and right of the palette, inset.
std::vector<unsigned long> GrabBoard(Screen& screen, const WindowBounds& window) {
    return screen.Grab(window.x + 120, window.y + 60, window.width - 160, window.height - 100);
}

void WithoutAFile(const std::string& program, const std::filesystem::path& config) {
    std::filesystem::create_directories(config / "tavrin-pcb");
    std::ofstream(config / "tavrin-pcb" / "TavrinScript.txt") << ".( STARTUP-MARKER) cr\n";
    Screen screen;
    const auto launched = Clock::now();
    Program tavrin(program, config, {});
    bool dialog = WaitFor(30s, [&] { return screen.Find("Design Rules") != 0; });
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
    const std::optional<WindowBounds> window = WaitForWindow(screen, "untitled", 20s);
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
    Check(WaitFor(10s, [&] { return GrabBoard(screen, *window) != board; }),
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
    Check(final.has_value() && *final == 0, "Ctrl+Q ends the program with status 0");
    Check(tavrin.Output().find("Leaks:") == std::string::npos, "no leak report at the end");
}

void WithADesignFile(const std::string& program, const std::filesystem::path& config,
                     const std::filesystem::path& design) {
    Screen screen;
    const auto launched = Clock::now();
    Program tavrin(program, config, {design.string()});
    const std::optional<WindowBounds> window =
        WaitForWindow(screen, design.filename().string(), 30s);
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
    Check(WaitFor(10s, [&] { return GrabBoard(screen, *window) != board; }),
          "'+' zooms the board in");
    board = GrabBoard(screen, *window);
    for (int step = 0; step < 3; ++step) {
        screen.Wheel(false);
    }
    Check(WaitFor(10s, [&] { return GrabBoard(screen, *window) != board; }),
          "the wheel scrolls the board");
    screen.Tap(XK_q, XK_Control_L);
    const std::optional<int> status = tavrin.WaitForExit(20s);
    Check(status.has_value() && *status == 0, "Ctrl+Q ends the program with status 0");
    Check(tavrin.Output().find("Leaks:") == std::string::npos, "no leak report at the end");
    const std::string recent = ReadWhole(config / "tavrin-pcb" / "recent-files");
    Check(recent.find(std::filesystem::absolute(design).string()) != std::string::npos,
          "the Open Recent list names the file (it holds: " + recent + ")");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TAVRIN\n", argv[0]);
        return 2;
    }
    char pattern[] = "/tmp/tavrin-startup-XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (folder == nullptr) {
        std::perror("mkdtemp");
        return 2;
    }
    const std::filesystem::path config = std::filesystem::path(folder) / "config";
    const std::filesystem::path design = std::filesystem::path(folder) / "design.tav";
    std::ofstream(design) << kDesign;
    WithoutAFile(argv[1], config);
    WithADesignFile(argv[1], config, design);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::printf("%s\n", gFailures == 0 ? "all checks passed" : "some checks FAILED");
    return gFailures == 0 ? 0 : 1;
}
