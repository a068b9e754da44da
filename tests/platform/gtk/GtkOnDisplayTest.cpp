// The GTK backend on a display (run under Xvfb): real X input, sent through the XTest extension,
// reaches the framework's loops. A modal dialog's loop and a button's tracking loop nested in it
// run on nested main-loop iterations until answered; clicks outside a modal dialog are refused;
// a drag is tracked until the release and Escape cancels it; keys arrive with their modifiers;
// what panes draw into the backing store is what the screen shows; a still window leaves its
// scroll bars alone; windows shown together settle on one active window; and the clipboard keeps
// a copy's flavours until cleared and tells at once whether it holds text.
#include "platform/core/Clipboard.h"
#include "platform/draw/PixelBackingStore.h"
#include "platform/framework/Controls.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/LDialogBox.h"
#include "platform/framework/LPeriodical.h"
#include "platform/framework/LScrollerView.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/Layout.h"
#include "platform/framework/UDesktop.h"
#include "platform/framework/UEventDispatcher.h"
#include "platform/framework/UMouseTracking.h"
#include "platform/framework/URegistrar.h"
#include "platform/gtk/GtkBackend.h"

#include "support/GtkDisplayFixture.h"

#include <gtest/gtest.h>
// The scroll bars' adjustments are asked directly: what the test counts is GTK's own work.
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr ResIDT kDialogID = 3001;
constexpr PaneIDT kCheckID = 10;

LayoutResource ModalDialog() {
    return {kDialogID,
            {.classID = FourCC("dlog"),
             .frame = {300, 300, 560, 400},
             .title = "Modal",
             // A dialog box of the ordinary kind: running it modally makes it modal on screen.
             .flags = kLayoutHidden,
             .children = {
                 {.classID = FourCC("cbox"),
                  .paneID = kCheckID,
                  .frame = {10, 10, 150, 30},
                  .title = "Equal",
                  .message = kCheckID},
                 {.classID = FourCC("pbut"),
                  .paneID = msg_Cancel,
                  .frame = {60, 60, 140, 84},
                  .title = "Cancel",
                  .message = msg_Cancel},
                 {.classID = FourCC("pbut"),
                  .paneID = msg_OK,
                  .frame = {160, 60, 240, 84},
                  .title = "OK",
                  .message = msg_OK},
             }}};
}

// Records every drag it tracks: the results and the last point, in port coordinates.
class DragPane : public LPane {
public:
    explicit DragPane(LView* super) : LPane(SPaneInfo{1, 200, 150, true, true, 0, 0, super}) {}

    std::vector<MouseTrackingResult> results;
    Point last{};

protected:
    void ClickSelf(const SMouseDownEvent&) override {
        for (;;) {
            MouseTrackingResult result = kMouseTrackingMouseMoved;
            TrackMouseLocation(this, last, result);
            results.push_back(result);
            if (result == kMouseTrackingMouseUp || result == kMouseTrackingUserCancelled) {
                return;
            }
        }
    }
    void DrawSelf() override {
        if (PixelPort* port = FocusedPixelPort()) {
            port->RGBForeColor({0xFFFF, 0, 0});
            Rect frame;
            CalcPortFrameRect(frame);
            port->PaintRect(frame);
        }
    }
};

// A window that keeps the keys it gets.
class KeyWindow : public LWindow {
public:
    KeyWindow(const Rect& bounds, LCommander* super) : LWindow(bounds, "Keys", super) {}

    std::vector<EventRecord> keys;

    bool HandleKeyPress(const EventRecord& event) override {
        keys.push_back(event);
        return true;
    }
};

// An idler that does nothing: while it idles, a loop waiting for input wakes four times a second.
class Waker : public LPeriodical {
public:
    Waker() { StartIdling(); }
    void SpendTime(const EventRecord&) override {}
};

class Listener : public LListener {
public:
    std::vector<MessageT> messages;
    void ListenToMessage(MessageT message, void*) override { messages.push_back(message); }
};

// The display fixture with the modal dialog's layout.
class GtkOnDisplayTest : public xclient::GtkDisplayTest {
protected:
    GtkOnDisplayTest() { RegisterLayout(ModalDialog()); }
    ~GtkOnDisplayTest() override { ClearRegisteredLayouts(); }

    // The window is on the screen where the framework has it.
    bool WaitUntilShown(LWindow& window) {
        return RunUntil([&] {
            Rect bounds = window.GetGlobalBounds();
            return !window.NeedsUpdate() && FindContent(window.GetDescriptor(), bounds);
        });
    }

    // The window's content area has the bounds: the top-level window is as wide and ends at the
    // bottom (the menu bar, when there is one, is above the content).
    bool FindContent(const std::string& title, const Rect& bounds) {
        xclient::ScreenRect window;
        return screen.FindWindow(title, &window) != 0 && window.width == bounds.Width() &&
               window.x == bounds.left && window.y + window.height == bounds.bottom;
    }

    void MoveTo(Point global) { screen.MoveTo(global.h, global.v); }
    void Button(bool press) { screen.Button(press); }
    void Click(Point global) {
        MoveTo(global);
        Button(true);
        Button(false);
    }
    void Key(xclient::KeySymbol symbol, bool press) { screen.Key(symbol, press); }
    void Type(xclient::KeySymbol symbol) {
        Key(symbol, true);
        Key(symbol, false);
    }
    Point CentreOf(const LPane& pane) {
        Point centre = pane.CalcRevealedRect().Center();
        pane.PortToGlobalPoint(centre);
        return centre;
    }
    unsigned long ScreenPixel(Point global) { return screen.Pixel(global.h, global.v); }
};

TEST_F(GtkOnDisplayTest, AModalDialogRunsUntilItsOKIsClicked) {
    StDialogHandler handler(kDialogID, app.get());
    LDialogBox* dialog = handler.GetDialog();
    dialog->Show();
    ASSERT_TRUE(WaitUntilShown(*dialog));
    auto* check = dynamic_cast<LControl*>(dialog->FindPaneByID(kCheckID));
    ASSERT_NE(check, nullptr);
    Click(CentreOf(*check));
    Click(CentreOf(*dialog->FindPaneByID(msg_OK)));
    // Each pass of the modal loop waits in a nested main-loop iteration; the click on a button
    // runs its tracking loop inside it.
    std::vector<MessageT> messages;
    auto end = Clock::now() + 10s;
    while (Clock::now() < end) {
        MessageT message = handler.DoDialog();
        if (message != msg_Nothing) {
            messages.push_back(message);
        }
        if (message == msg_OK) {
            break;
        }
    }
    EXPECT_EQ(messages, (std::vector<MessageT>{kCheckID, msg_OK}));
    EXPECT_EQ(check->GetValue(), 1);
}

TEST_F(GtkOnDisplayTest, WhileAModalDialogRunsOtherWindowsRefuseClicks) {
    RegisterLayout({3002,
                    {.classID = FourCC("wind"),
                     .frame = {60, 80, 360, 280},
                     .title = "Behind",
                     .children = {{.classID = FourCC("pbut"),
                                   .paneID = 5,
                                   .frame = {20, 20, 120, 44},
                                   .title = "Behind",
                                   .message = 5}}}});
    LWindow* behind = LWindow::CreateWindow(3002, app.get());
    Listener listener;
    auto* button = dynamic_cast<LControl*>(behind->FindPaneByID(5));
    ASSERT_NE(button, nullptr);
    button->AddListener(&listener);
    ASSERT_TRUE(WaitUntilShown(*behind));

    StDialogHandler handler(kDialogID, app.get());
    handler.GetDialog()->Show();
    ASSERT_TRUE(WaitUntilShown(*handler.GetDialog()));
    Click(CentreOf(*button));
    // Return answers the dialog by its default button; the click behind went nowhere.
    Type(XK_Return);
    MessageT message = msg_Nothing;
    auto end = Clock::now() + 10s;
    while (message != msg_OK && Clock::now() < end) {
        message = handler.DoDialog();
    }
    EXPECT_EQ(message, msg_OK);
    EXPECT_TRUE(listener.messages.empty());
    delete behind;
}

TEST_F(GtkOnDisplayTest, ADragIsTrackedUntilTheReleaseAndEscapeCancelsIt) {
    LWindow window({100, 120, 400, 320}, "Drag", app.get());
    auto* pane = new DragPane(&window);
    window.Show();
    ASSERT_TRUE(WaitUntilShown(window));
    Point start = CentreOf(*pane);

    MoveTo(start);
    Button(true);
    MoveTo({start.h + 30, start.v});
    MoveTo({start.h + 40, start.v + 10});
    Button(false);
    ASSERT_TRUE(RunUntil(
        [&] { return !pane->results.empty() && pane->results.back() == kMouseTrackingMouseUp; }));
    EXPECT_NE(std::find(pane->results.begin(), pane->results.end(), kMouseTrackingMouseDragged),
              pane->results.end());
    EXPECT_EQ(pane->last, (Point{100 + 40, 75 + 10}));

    pane->results.clear();
    MoveTo(start);
    Button(true);
    MoveTo({start.h + 5, start.v + 5});
    Type(XK_Escape);
    ASSERT_TRUE(RunUntil([&] {
        return !pane->results.empty() && pane->results.back() == kMouseTrackingUserCancelled;
    }));
    Button(false);
    RunUntil([] { return false; }, 0s);
}

TEST_F(GtkOnDisplayTest, KeysReachTheTargetWithTheirModifiers) {
    auto* window = new KeyWindow({200, 200, 400, 300}, app.get());
    window->Show();
    ASSERT_TRUE(WaitUntilShown(*window));
    Type(XK_a);
    Key(XK_Shift_L, true);
    Type(XK_b);
    Key(XK_Shift_L, false);
    Key(XK_Alt_L, true);
    Type(XK_F5);
    Key(XK_Alt_L, false);
    Type(XK_Return);
    ASSERT_TRUE(RunUntil([&] { return window->keys.size() >= 4; }));
    ASSERT_EQ(window->keys.size(), 4U);
    EXPECT_EQ(window->keys[0].CharCode(), 'a');
    EXPECT_EQ(window->keys[0].modifiers, 0);
    EXPECT_EQ(window->keys[1].CharCode(), 'B');
    EXPECT_EQ(window->keys[1].modifiers, shiftKey);
    EXPECT_EQ(window->keys[2].message, KeyMessageFor(SpecialKey::F5));
    EXPECT_EQ(window->keys[2].modifiers, optionKey);
    EXPECT_EQ(window->keys[3].message, KeyMessageFor(SpecialKey::Return));
    delete window;
}

TEST_F(GtkOnDisplayTest, TheScreenShowsWhatPanesDrawIntoTheBackingStore) {
    LWindow window({150, 150, 450, 350}, "Red", app.get());
    auto* pane = new DragPane(&window);
    window.Show();
    ASSERT_TRUE(WaitUntilShown(window));
    Point inside = CentreOf(*pane);
    EXPECT_TRUE(RunUntil([&] { return ScreenPixel(inside) == 0xFF0000; }));
    Point outside{window.GetGlobalBounds().left + 250, window.GetGlobalBounds().top + 180};
    EXPECT_NE(ScreenPixel(outside), 0xFF0000UL);
}

// Every property change of every scroll bar of the process's windows, counted.
class ScrollBarChanges {
public:
    ScrollBarChanges() {
        GList* toplevels = gtk_window_list_toplevels();
        for (GList* item = toplevels; item != nullptr; item = item->next) {
            Watch(GTK_WIDGET(item->data));
        }
        g_list_free(toplevels);
    }
    ~ScrollBarChanges() {
        for (auto [adjustment, handler] : handlers_) {
            g_signal_handler_disconnect(adjustment, handler);
            g_object_unref(adjustment);
        }
    }
    ScrollBarChanges(const ScrollBarChanges&) = delete;
    ScrollBarChanges& operator=(const ScrollBarChanges&) = delete;

    int Bars() const { return static_cast<int>(handlers_.size()); }
    int Changes() const { return changes_; }

private:
    void Watch(GtkWidget* widget) {
        if (GTK_IS_SCROLLBAR(widget)) {
            // Held, so that the window may go first.
            GtkAdjustment* adjustment =
                GTK_ADJUSTMENT(g_object_ref(gtk_range_get_adjustment(GTK_RANGE(widget))));
            handlers_.emplace_back(
                adjustment, g_signal_connect(adjustment, "notify", G_CALLBACK(Count), &changes_));
        }
        if (GTK_IS_CONTAINER(widget)) {
            gtk_container_forall(
                GTK_CONTAINER(widget),
                [](GtkWidget* child, gpointer self) {
                    static_cast<ScrollBarChanges*>(self)->Watch(child);
                },
                this);
        }
    }
    static void Count(GObject*, GParamSpec*, gpointer changes) { ++*static_cast<int*>(changes); }

    std::vector<std::pair<GtkAdjustment*, gulong>> handlers_;
    int changes_ = 0;
};

TEST_F(GtkOnDisplayTest, AStillWindowLeavesItsScrollBarsAlone) {
    // A view whose small image is centred in its larger frame is scrolled to before the image's
    // start, where no bar can show it: the bars hold 0.
    RegisterLayout({3003,
                    {.classID = FourCC("wind"),
                     .frame = {120, 140, 420, 340},
                     .title = "Centred",
                     .children = {{.classID = FourCC("sclv"),
                                   .paneID = 10,
                                   .frame = {0, 0, 300, 200},
                                   .children = {{.classID = FourCC("view"),
                                                 .paneID = 11,
                                                 .frame = {0, 0, 285, 185},
                                                 .imageSize = {100, 80}}}}}}});
    LWindow* window = LWindow::CreateWindow(3003, app.get());
    auto* view = dynamic_cast<LView*>(window->FindPaneByID(11));
    ASSERT_NE(view, nullptr);
    view->ScrollImageTo(-92, -52, false);
    window->Show();
    ASSERT_TRUE(WaitUntilShown(*window));
    // The loop brings the bars in step before it sleeps; after that, passes with nothing new
    // change nothing.
    for (int pass = 0; pass < 3; ++pass) {
        UEventDispatcher::ProcessNextEvent(EventWait::WaitForEvent);
    }
    ScrollBarChanges changes;
    ASSERT_EQ(changes.Bars(), 2);
    // An idler wakes the waiting loop four times a second.
    Waker waker;
    for (int pass = 0; pass < 6; ++pass) {
        UEventDispatcher::ProcessNextEvent(EventWait::WaitForEvent);
    }
    EXPECT_EQ(changes.Changes(), 0);
    delete window;
}

TEST_F(GtkOnDisplayTest, WindowsShownTogetherSettleOnTheLastOneSelected) {
    // Three windows on top of one another, each shown and selected in turn, as the program
    // opening three designs at once does: their focus changes arrive late, one behind another.
    std::vector<LWindow*> windows;
    for (int index = 0; index < 3; ++index) {
        auto* window = new LWindow(Rect{100, 120, 500, 420}, "Stacked " + std::to_string(index + 1),
                                   app.get());
        window->Show();
        window->Select();
        windows.push_back(window);
    }
    ASSERT_TRUE(WaitUntilShown(*windows.back()));
    RunFor(1000ms);
    // Settled, the active window stays: a still program does not hand the focus round.
    int changes = 0;
    LWindow* active = UDesktop::GetActiveWindow();
    RunUntil(
        [&] {
            if (UDesktop::GetActiveWindow() != active) {
                ++changes;
                active = UDesktop::GetActiveWindow();
            }
            return false;
        },
        2s);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(UDesktop::GetActiveWindow(), windows.back());
    for (LWindow* window : windows) {
        delete window;
    }
}

// The GTK window of the process with the title; null when there is none.
GtkWindow* ToplevelTitled(const std::string& title) {
    GtkWindow* found = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item != nullptr; item = item->next) {
        const char* itsTitle = gtk_window_get_title(GTK_WINDOW(item->data));
        if (itsTitle != nullptr && title == itsTitle) {
            found = GTK_WINDOW(item->data);
        }
    }
    g_list_free(toplevels);
    return found;
}

TEST_F(GtkOnDisplayTest, AFloatingWindowWithoutKeyboardIsGivenNoFocusAndLeavesWithTheApplication) {
    RegisterLayout({3002,
                    {.classID = FourCC("wind"),
                     .frame = {600, 100, 700, 150},
                     .title = "Styles",
                     .flags = kLayoutHidden | kLayoutNoKeyboard,
                     .kind = kWindowFloating}});
    RegisterLayout({3003,
                    {.classID = FourCC("wind"),
                     .frame = {600, 300, 700, 350},
                     .title = "Options",
                     .flags = kLayoutHidden,
                     .kind = kWindowFloating}});
    LWindow document({100, 100, 500, 400}, "Document", app.get());
    document.Show();
    document.Select();
    LWindow* styles = LWindow::CreateWindow(3002, app.get());
    LWindow* options = LWindow::CreateWindow(3003, app.get());
    styles->Show();
    options->Show();
    ASSERT_TRUE(WaitUntilShown(*styles));
    ASSERT_TRUE(WaitUntilShown(*options));
    GtkWindow* stylesWindow = ToplevelTitled("Styles");
    GtkWindow* optionsWindow = ToplevelTitled("Options");
    ASSERT_NE(stylesWindow, nullptr);
    ASSERT_NE(optionsWindow, nullptr);
    EXPECT_FALSE(gtk_window_get_accept_focus(stylesWindow));
    EXPECT_FALSE(gtk_window_get_focus_on_map(stylesWindow));
    EXPECT_TRUE(gtk_window_get_accept_focus(optionsWindow)) << "an options dialog takes keys";

    // The desktop's focus leaves the application: both floating windows leave the screen, the
    // document window stays; they come back with the focus.
    UDesktop::SetApplicationActive(false);
    EXPECT_TRUE(RunUntil([&] { return screen.FindWindow("Styles") == 0; }));
    EXPECT_TRUE(RunUntil([&] { return screen.FindWindow("Options") == 0; }));
    EXPECT_NE(screen.FindWindow("Document"), 0UL);
    EXPECT_TRUE(styles->IsVisible());
    UDesktop::SetApplicationActive(true);
    EXPECT_TRUE(RunUntil([&] { return screen.FindWindow("Styles") != 0; }));
    EXPECT_TRUE(RunUntil([&] { return screen.FindWindow("Options") != 0; }));
    delete options;
    delete styles;
}

TEST_F(GtkOnDisplayTest, TheClipboardKeepsEveryFlavourOfOneCopyUntilCleared) {
    platform::Clipboard& clipboard = platform::Clipboard::Current();
    clipboard.Clear();
    EXPECT_FALSE(clipboard.HasData(platform::kTextFlavour));
    clipboard.SetData(platform::kTextFlavour, "Pad A\nPin 1");
    clipboard.SetData(platform::kPNGFlavour, std::string("\x89PNG\0\x01", 7));
    EXPECT_EQ(clipboard.GetData(platform::kTextFlavour), "Pad A\nPin 1");
    EXPECT_EQ(clipboard.GetData(platform::kPNGFlavour), std::string("\x89PNG\0\x01", 7));
    EXPECT_FALSE(clipboard.HasData(platform::kSVGFlavour));
    clipboard.Clear();
    EXPECT_FALSE(clipboard.HasData(platform::kTextFlavour));
    EXPECT_FALSE(clipboard.HasData(platform::kPNGFlavour));
}

// Another owner of the clipboard: GTK's own offers, made past the service.
void OfferForeign(const char* target) {
    const GtkTargetEntry entry{const_cast<gchar*>(target), 0, 0};
    gtk_clipboard_set_with_data(
        gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), &entry, 1,
        [](GtkClipboard*, GtkSelectionData* selection, guint, gpointer) {
            gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8,
                                   reinterpret_cast<const guchar*>("x"), 1);
        },
        nullptr, nullptr);
}

TEST_F(GtkOnDisplayTest, WhetherTheClipboardHoldsTextIsKnownFromTheOffersTypes) {
    platform::Clipboard& clipboard = platform::Clipboard::Current();
    clipboard.Clear();
    EXPECT_FALSE(clipboard.HoldsText());
    // This program's offer is answered from memory.
    clipboard.SetData(platform::kTextFlavour, "Pad A");
    EXPECT_TRUE(clipboard.HoldsText());
    clipboard.SetData(platform::kTextFlavour, "");
    EXPECT_FALSE(clipboard.HoldsText());

    // Another owner's offer: its announced types, once they have been told.
    OfferForeign("UTF8_STRING");
    EXPECT_TRUE(RunUntil([&] { return clipboard.HoldsText(); }, 5s));
    OfferForeign("image/png");
    EXPECT_TRUE(RunUntil([&] { return !clipboard.HoldsText(); }, 5s));
    RunFor(300ms);
    EXPECT_FALSE(clipboard.HoldsText());
    OfferForeign("text/plain");
    EXPECT_TRUE(RunUntil([&] { return clipboard.HoldsText(); }, 5s));
    // Cleared, another owner's text is hidden.
    clipboard.Clear();
    EXPECT_FALSE(clipboard.HoldsText());
    gtk_clipboard_clear(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
}

} // namespace
