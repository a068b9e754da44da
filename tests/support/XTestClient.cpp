#include "support/XTestClient.h"

#include "support/FileContents.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <type_traits>

namespace xclient {

using namespace std::chrono_literals;

static_assert(std::is_same_v<XWindowId, Window>);
static_assert(std::is_same_v<KeySymbol, KeySym>);
static_assert(kNoKey == NoSymbol);

bool WaitUntil(std::chrono::milliseconds limit, const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

std::string ReadWholeFile(const std::filesystem::path& file) {
    return ::ReadWholeFile(file);
}

// ---- The screen ----

struct XScreen::Connection {
    Display* display = nullptr;
};

namespace {

// Windows come and go while the tests list them: a window closed between the listing and a
// question about it is no error of the test. Other errors are printed and the test goes on to
// its own checks, instead of Xlib's default of ending the process.
int TolerateVanishedWindowsHandler(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable ||
        error->error_code == BadMatch) {
        return 0;
    }
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "X error: %s (request %d)\n", text, error->request_code);
    return 0;
}

} // namespace

void TolerateVanishedWindows() {
    XSetErrorHandler(TolerateVanishedWindowsHandler);
}

XScreen::XScreen(OnFailure onFailure) : connection_(std::make_unique<Connection>()) {
    Display*& display = connection_->display;
    WaitUntil(10s, [&] { return (display = XOpenDisplay(nullptr)) != nullptr; });
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (display == nullptr) {
        problem_ = "cannot open the X display (run under xvfb-run)";
    } else if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        problem_ = "the X server has no XTest extension";
    }
    if (!problem_.empty() && onFailure == OnFailure::Exit) {
        std::fprintf(stderr, "%s\n", problem_.c_str());
        std::exit(2);
    }
}

XScreen::~XScreen() {
    if (connection_->display != nullptr) {
        XCloseDisplay(connection_->display);
    }
}

namespace {

using WindowVisit = std::function<bool(Window, const XWindowAttributes&, const char*)>;

// Calls `visit` with each viewable top-level window, its attributes and its title (null when it
// has none) until it returns true.
void ForViewableWindows(Display* display, const WindowVisit& visit) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return;
    }
    bool done = false;
    for (unsigned i = 0; i < count && !done; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable) {
            continue;
        }
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) == 0) {
            name = nullptr;
        }
        done = visit(children[i], attributes, name);
        if (name != nullptr) {
            XFree(name);
        }
    }
    XFree(children);
}

// Calls `visit` with each viewable top-level window that has a title, and its title, until it
// returns true.
void ForTitledWindows(Display* display, const WindowVisit& visit) {
    ForViewableWindows(display,
                       [&](Window window, const XWindowAttributes& attributes, const char* name) {
                           return name != nullptr && visit(window, attributes, name);
                       });
}

// Where a top-level window stands on the screen.
ScreenRect BoundsOf(Display* display, Window window, const XWindowAttributes& attributes) {
    ScreenRect bounds;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &bounds.x, &bounds.y,
                          &child);
    bounds.width = attributes.width;
    bounds.height = attributes.height;
    return bounds;
}

} // namespace

std::vector<std::string> XScreen::Titles() {
    std::vector<std::string> titles;
    if (!Ready()) {
        return titles;
    }
    ForTitledWindows(connection_->display, [&](Window, const XWindowAttributes&, const char* name) {
        titles.emplace_back(name);
        return false;
    });
    return titles;
}

XWindowId XScreen::FindWindow(const std::string& title, ScreenRect* bounds) {
    Window found = 0;
    if (!Ready()) {
        return found;
    }
    Display* display = connection_->display;
    ForTitledWindows(display,
                     [&](Window window, const XWindowAttributes& attributes, const char* name) {
                         if (title != name) {
                             return false;
                         }
                         found = window;
                         if (bounds != nullptr) {
                             *bounds = BoundsOf(display, window, attributes);
                         }
                         return true;
                     });
    return found;
}

std::optional<ScreenRect> XScreen::WaitForWindow(const std::string& title,
                                                 std::chrono::milliseconds limit) {
    ScreenRect bounds;
    if (!WaitUntil(limit, [&] { return FindWindow(title, &bounds) != 0; })) {
        return std::nullopt;
    }
    return bounds;
}

bool XScreen::WaitForWindowGone(const std::string& title, std::chrono::milliseconds limit) {
    return WaitUntil(limit, [&] { return FindWindow(title) == 0; });
}

std::vector<ScreenRect> XScreen::UntitledWindows() {
    std::vector<ScreenRect> found;
    if (!Ready()) {
        return found;
    }
    Display* display = connection_->display;
    ForViewableWindows(
        display, [&](Window window, const XWindowAttributes& attributes, const char* name) {
            if (!attributes.override_redirect && (name == nullptr || *name == '\0')) {
                found.push_back(BoundsOf(display, window, attributes));
            }
            return false;
        });
    return found;
}

std::size_t XScreen::PopupCount() {
    std::size_t count = 0;
    if (!Ready()) {
        return count;
    }
    ForViewableWindows(connection_->display,
                       [&](Window, const XWindowAttributes& attributes, const char*) {
                           if (attributes.override_redirect) {
                               ++count;
                           }
                           return false;
                       });
    return count;
}

bool XScreen::WaitForPopups(std::size_t count, std::chrono::milliseconds limit) {
    return WaitUntil(limit, [&] { return PopupCount() >= count; });
}

std::optional<ScreenRect> XScreen::WaitForOneUntitledWindow(std::chrono::milliseconds limit) {
    std::optional<ScreenRect> shown;
    WaitUntil(limit, [&] {
        const std::vector<ScreenRect> all = UntitledWindows();
        if (all.size() == 1) {
            shown = all.front();
        }
        return shown.has_value();
    });
    return shown;
}

bool XScreen::WaitForNoUntitledWindow(std::chrono::milliseconds limit) {
    return WaitUntil(limit, [&] { return UntitledWindows().empty(); });
}

void XScreen::Close(XWindowId window) {
    if (!Ready()) {
        return;
    }
    Display* display = connection_->display;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

ScreenRect XScreen::Size() {
    ScreenRect size;
    if (Ready()) {
        Display* display = connection_->display;
        size.width = DisplayWidth(display, DefaultScreen(display));
        size.height = DisplayHeight(display, DefaultScreen(display));
    }
    return size;
}

unsigned long XScreen::Pixel(int x, int y) {
    const std::vector<unsigned long> pixels = Grab(x, y, 1, 1);
    return pixels.empty() ? 0 : pixels.front();
}

std::vector<unsigned long> XScreen::Grab(int x, int y, int width, int height) {
    std::vector<unsigned long> pixels;
    if (!Ready() || width <= 0 || height <= 0) {
        return pixels;
    }
    Display* display = connection_->display;
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return pixels;
    }
    pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            pixels.push_back(XGetPixel(image, column, row) & 0xFFFFFF);
        }
    }
    XDestroyImage(image);
    return pixels;
}

void XScreen::MoveTo(int x, int y) {
    if (!Ready()) {
        return;
    }
    XTestFakeMotionEvent(connection_->display, -1, x, y, CurrentTime);
    XFlush(connection_->display);
}

void XScreen::Button(bool press, unsigned button) {
    if (!Ready()) {
        return;
    }
    XTestFakeButtonEvent(connection_->display, button, press ? True : False, CurrentTime);
    XFlush(connection_->display);
}

void XScreen::Click(int x, int y, unsigned button) {
    MoveTo(x, y);
    std::this_thread::sleep_for(100ms);
    Button(true, button);
    Button(false, button);
}

void XScreen::Wheel(bool up) {
    Button(true, up ? 4 : 5);
    Button(false, up ? 4 : 5);
}

void XScreen::ChooseMenuItem(const ScreenRect& window, int titleX, int itemsDown) {
    // The menu bar's titles sit in its middle, 10 pixels below the window's top.
    const std::size_t popups = PopupCount();
    Click(window.x + titleX, window.y + 10);
    // The menu must be up before the keys reach it: on a loaded machine that can take seconds.
    WaitForPopups(popups + 1, 10s);
    std::this_thread::sleep_for(300ms);
    for (int item = 0; item < itemsDown; ++item) {
        Tap(XK_Down);
    }
    Tap(XK_Return);
}

void XScreen::Key(KeySymbol symbol, bool press) {
    if (!Ready()) {
        return;
    }
    Display* display = connection_->display;
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, symbol), press ? True : False,
                      CurrentTime);
    XFlush(display);
}

void XScreen::Tap(KeySymbol symbol, KeySymbol modifier) {
    if (modifier != kNoKey) {
        Key(modifier, true);
    }
    Key(symbol, true);
    Key(symbol, false);
    if (modifier != kNoKey) {
        Key(modifier, false);
    }
    std::this_thread::sleep_for(30ms);
}

void XScreen::Type(const std::string& text) {
    for (char c : text) {
        if (c == ' ') {
            Tap(XK_space);
        } else if (c == '_') {
            Tap(XK_underscore, XK_Shift_L);
        } else if (c >= 'A' && c <= 'Z') {
            // A capital's key symbol names the letter's key, which types the small letter alone.
            Tap(XStringToKeysym(std::string(1, c).c_str()), XK_Shift_L);
        } else {
            Tap(XStringToKeysym(std::string(1, c).c_str()));
        }
    }
}

// ---- The launched program ----

namespace {

// A pipe whose ends are closed across exec (the child's copy, put in place by dup2, is not).
bool OpenPipe(int ends[2]) {
    if (pipe2(ends, O_CLOEXEC) != 0) {
        std::perror("pipe");
        return false;
    }
    return true;
}

// Appends what the non-blocking descriptor holds now.
void ReadAvailable(int descriptor, std::string& text) {
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(descriptor, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<size_t>(got));
    }
}

} // namespace

LaunchedProgram::LaunchedProgram(const std::string& path, const std::vector<std::string>& arguments,
                                 const std::vector<EnvironmentChange>& environment) {
    int output[2];
    int errors[2];
    if (!OpenPipe(output) || !OpenPipe(errors)) {
        std::exit(2);
    }
    // The argument list is built before the fork: the child only calls exec.
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0) {
        std::perror("fork");
        std::exit(2);
    }
    if (pid_ == 0) {
        dup2(output[1], 1);
        dup2(errors[1], 2);
        for (const EnvironmentChange& change : environment) {
            if (change.value) {
                setenv(change.name.c_str(), change.value->c_str(), 1);
            } else {
                unsetenv(change.name.c_str());
            }
        }
        execv(path.c_str(), argv.data());
        std::perror("exec");
        _exit(127);
    }
    close(output[1]);
    close(errors[1]);
    output_ = output[0];
    errors_ = errors[0];
    fcntl(output_, F_SETFL, O_NONBLOCK);
    fcntl(errors_, F_SETFL, O_NONBLOCK);
}

LaunchedProgram::~LaunchedProgram() {
    if (!status_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    close(output_);
    close(errors_);
}

void LaunchedProgram::Drain() {
    ReadAvailable(output_, outputText_);
    ReadAvailable(errors_, errorsText_);
}

std::optional<int> LaunchedProgram::WaitForExit(std::chrono::milliseconds limit) {
    WaitUntil(limit, [this] {
        Drain();
        int status = 0;
        if (!status_ && waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return status_.has_value();
    });
    Drain();
    return status_;
}

const std::string& LaunchedProgram::Output() {
    Drain();
    return outputText_;
}

const std::string& LaunchedProgram::Errors() {
    Drain();
    return errorsText_;
}

long LaunchedProgram::CpuTicks() const {
    const std::string text = ::ReadWholeFile("/proc/" + std::to_string(pid_) + "/stat");
    const std::size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos) {
        return -1;
    }
    std::istringstream fields(text.substr(nameEnd + 2));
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

// ---- Checks ----

namespace {

int gPassed = 0;
int gFailed = 0;

} // namespace

void Check(bool ok, const std::string& what) {
    if (ok) {
        ++gPassed;
        std::printf("ok: %s\n", what.c_str());
    } else {
        ++gFailed;
        std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    }
    std::fflush(stdout);
}

int ChecksPassed() {
    return gPassed;
}

int ChecksFailed() {
    return gFailed;
}

std::string GtkWarnings(const std::string& errors) {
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
    return noisy;
}

void CheckEndsCleanly(LaunchedProgram& program, std::chrono::milliseconds limit,
                      const std::string& ending, const std::string& run) {
    const std::optional<int> status = program.WaitForExit(limit);
    Check(status.has_value(), ending);
    if (!status) {
        return;
    }
    const std::string errors = program.Errors();
    Check(*status == 0, "the program ends with status 0 (it ended with " + std::to_string(*status) +
                            ")\n" + errors);
    const std::string noisy = GtkWarnings(errors);
    Check(noisy.empty(),
          run + ": no GTK or GLib warnings on standard error (it printed:\n" + noisy + ")");
}

} // namespace xclient
