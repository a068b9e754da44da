// The GTK backend: the display, the loops and the backend's entry points.
#include "platform/gtk/GtkBackend.h"

#include "platform/draw/FontFamilies.h"
#include "platform/draw/PixelBackingStore.h"
#include "platform/framework/LPeriodical.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/UCursor.h"
#include "platform/framework/UDesktop.h"
#include "platform/framework/UEventDispatcher.h"
#include "platform/gtk/GtkInternal.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Shrinks the themed controls to the sizes the layouts give them (the layouts were drawn for
// compact controls, and GtkFixed cannot shrink a widget below its minimum), and shows a menu
// item's check box only when the item is marked.
constexpr const char* kControlStyle = R"(
.tavrin-controls button, .tavrin-controls entry, .tavrin-controls combobox button {
    min-height: 0; min-width: 0; padding-top: 0; padding-bottom: 0;
}
.tavrin-controls checkbutton, .tavrin-controls radiobutton { min-height: 0; padding: 0; }
.tavrin-controls button.tavrin-bevel { padding-left: 4px; padding-right: 4px; }
.tavrin-controls button.tavrin-bevel:checked { background-image: none; background-color: #a9c8ef; }
.tavrin-menu menuitem check:not(:checked) { opacity: 0; }
)";

// Timer callback for BlockOnce: it sets the caller's flag so BlockOnce knows GLib has already
// dropped this one-shot source and must not remove it a second time.
gboolean WakeUp(gpointer fired) {
    *static_cast<bool*>(fired) = true;
    return G_SOURCE_REMOVE;
}

} // namespace

// Records the monotonic start that Ticks counts from. The stylesheet goes on the default screen at
// application priority, so the classes the controls add to their widgets take effect in every
// window of that screen.
GtkBackendImpl::GtkBackendImpl() : mStartMicros(g_get_monotonic_time()), alerts(*this) {
    mCss = gtk_css_provider_new();
    // A length of -1 makes GTK read the stylesheet up to its terminating NUL.
    gtk_css_provider_load_from_data(mCss, kControlStyle, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(mCss),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

// Releases what the backend holds: the drag outline widget, a pending activity check, each native
// still registered (detached), the copied trigger event, the current cursor, and finally the
// stylesheet the constructor installed on the screen.
GtkBackendImpl::~GtkBackendImpl() {
    if (mDragOutline != nullptr) {
        gtk_widget_destroy(mDragOutline);
    }
    if (mActivityCheck != 0) {
        // The pending timeout carries this backend as its data, so it is removed here rather than
        // left to fire after destruction.
        g_source_remove(mActivityCheck);
    }
    for (GtkNative* native : mNatives) {
        native->Detach();
    }
    if (mTrigger != nullptr) {
        gdk_event_free(mTrigger);
    }
    if (mCursor != nullptr) {
        g_object_unref(mCursor);
    }
    gtk_style_context_remove_provider_for_screen(gdk_screen_get_default(),
                                                 GTK_STYLE_PROVIDER(mCss));
    g_object_unref(mCss);
}

void GtkBackendImpl::ActivityChanged() {
    // The focus passing from one window of ours to another leaves none of them active for a
    // moment: the check waits for the desktop to settle, so the floating windows do not flicker.
    constexpr guint kSettleMs = 150;
    // Only one check is pending at a time. A burst of focus changes within 150 ms therefore yields
    // a single CheckActivity, 150 ms after the first change of the burst.
    if (mActivityCheck == 0) {
        mActivityCheck = g_timeout_add(kSettleMs, CheckActivity, this);
    }
}

gboolean GtkBackendImpl::CheckActivity(gpointer self) {
    auto* backend = static_cast<GtkBackendImpl*>(self);
    // Cleared first, so the next ActivityChanged can schedule a new check; this source ends by
    // returning G_SOURCE_REMOVE.
    backend->mActivityCheck = 0;
    // Every toplevel of the process counts: our dialogs and GTK's own (file choosers, alerts).
    bool active = false;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item != nullptr; item = item->next) {
        if (gtk_window_is_active(GTK_WINDOW(item->data))) {
            active = true;
        }
    }
    g_list_free(toplevels);
    // mEverActive only ever turns on. Until some toplevel has been active once, nothing is
    // reported, so the framework is not told the application went inactive before it was ever
    // active.
    backend->mEverActive = backend->mEverActive || active;
    if (backend->mEverActive) {
        // The result reaches the framework as a queued action that GetNextEvent runs on the
        // framework's loop, with the state captured by value, not from inside this GLib callback.
        backend->queue.PushAction([active] { UDesktop::SetApplicationActive(active); });
    }
    return G_SOURCE_REMOVE;
}

// Elapsed microseconds scaled to ticks in 64 bits before the division. For example, if
// ticksPerSecond is 60, then 2,500,000 µs gives 2,500,000 × 60 / 1,000,000 = 150 ticks.
uint32_t GtkBackendImpl::Ticks() const {
    int64_t micros = g_get_monotonic_time() - mStartMicros;
    return static_cast<uint32_t>(micros * ticksPerSecond / 1000000);
}

void GtkBackendImpl::Delay(uint32_t ticks) {
    // The screen keeps being painted while the program waits.
    uint32_t end = Ticks() + ticks;
    while (Ticks() < end) {
        // Remaining ticks as milliseconds: with 60 ticks a second, 3 ticks left gives 3 × 1000 /
        // 60 = 50 ms. The floor of 1 ms keeps a remainder under a millisecond from becoming a zero
        // timeout that would spin.
        int64_t remaining = static_cast<int64_t>(end - Ticks()) * 1000 / ticksPerSecond;
        BlockOnce(std::max<int64_t>(remaining, 1));
    }
}

void GtkBackendImpl::Fail(std::exception_ptr failure) {
    // Keeps the first failure reported; any later failure before RethrowFailure runs is dropped.
    if (!mFailure) {
        mFailure = std::move(failure);
    }
}

void GtkBackendImpl::RethrowFailure() {
    if (mFailure) {
        // The slot is emptied before throwing. The failure is thrown once, and Fail can record a
        // new one afterwards.
        std::exception_ptr failure = mFailure;
        mFailure = nullptr;
        std::rethrow_exception(failure);
    }
}

void GtkBackendImpl::Pump() {
    // Bounded, so that a flood of input cannot keep the framework from its own work.
    for (int i = 0; i < 200 && g_main_context_pending(nullptr); ++i) {
        g_main_context_iteration(nullptr, FALSE);
    }
}

KeyMap GtkBackendImpl::HeldKeys() {
    // Pumping first lets key presses and releases already waiting in GLib reach KeyHeld before the
    // map is built.
    Pump();
    KeyMap keys = KeyMapFromModifiers(State().modifiers);
    for (std::size_t word = 0; word < keys.size(); ++word) {
        // The modifier bits from the recorded input state are ORed, word by word, with the keys
        // that KeyHeld tracked.
        keys[word] |= mHeldKeys[word];
    }
    return keys;
}

void GtkBackendImpl::KeyHeld(uint8_t keyCode, bool held) {
    // The code picks word keyCode / 32 and bit keyCode % 32. Key 37 sets bit 5 (mask 0x20) of word
    // 1; a uint8_t code indexes words 0 to 7.
    const uint32_t bit = 1U << (keyCode % 32);
    if (held) {
        mHeldKeys[keyCode / 32] |= bit;
    } else {
        mHeldKeys[keyCode / 32] &= ~bit;
    }
}

void GtkBackendImpl::BlockOnce(int64_t timeoutMs) {
    bool fired = false;
    guint timer = 0;
    // A negative timeout means no timer, so the iteration below waits until some source is ready.
    // A positive timeout is capped at 60 s.
    if (timeoutMs >= 0) {
        timer =
            g_timeout_add(static_cast<guint>(std::min<int64_t>(timeoutMs, 60000)), WakeUp, &fired);
    }
    // One blocking iteration of the default context: it returns after dispatching whatever became
    // ready, whether input, drawing or the wake-up timer.
    g_main_context_iteration(nullptr, TRUE);
    // When something else woke the loop, the timer is still armed and points at the local flag, so
    // it must be removed before this frame ends.
    if (timer != 0 && !fired) {
        g_source_remove(timer);
    }
}

// True when the framework has work to do before it may sleep: a visible window needing an update,
// or a pending command-status update. GetNextEvent then returns at once instead of blocking.
bool GtkBackendImpl::IdleWorkWaiting() const {
    for (GtkNative* native : mNatives) {
        LWindow& window = native->Window();
        if (window.IsVisible() && window.NeedsUpdate()) {
            return true;
        }
    }
    return LCommander::GetUpdateCommandStatus();
}

bool GtkBackendImpl::GetNextEvent(EventRecord& outEvent, EventWait wait) {
    // Failures recorded before the call and those raised while pumping are each rethrown to the
    // caller before any queued input is handed out.
    RethrowFailure();
    Pump();
    RethrowFailure();
    // One queued entry per call. Only an Event yields true. An action runs here; motion and
    // modifier entries are consumed and produce no event for the caller.
    if (std::optional<QueuedInput> input = queue.TakeNext()) {
        switch (input->kind) {
        case QueuedInput::Kind::Event:
            outEvent = input->event;
            return true;
        case QueuedInput::Kind::Action:
            // A menu command's error becomes an alert, as an event's does, and the loop goes on.
            UEventDispatcher::RunGuarded(input->action);
            return false;
        case QueuedInput::Kind::Motion:
        case QueuedInput::Kind::Modifiers:
            return false;
        }
    }
    // With NoWait, or with idle work waiting, the call returns without sleeping so the framework's
    // loop can do that work.
    if (wait == EventWait::NoWait || IdleWorkWaiting()) {
        return false;
    }
    // Widgets and menu bars are brought up to date before sleeping, so the screen shows the
    // framework's latest state while the program waits.
    SyncAll();
    // Sleep until input comes or the next periodical is due; an overdue one (an idler while a
    // modal dialog runs) is looked at again one tick later, not at once. Idlers of every pass
    // follow the pointer and the drawing: they get their pass after each input, and else four
    // times a second, so that a still program sleeps.
    uint32_t due = LPeriodical::NextDueTick(ticksPerSecond / 4);
    int64_t timeoutMs = -1;
    // The maximum tick value means no periodical is due, and the timeout stays -1: sleep until
    // input comes.
    if (due != std::numeric_limits<uint32_t>::max()) {
        uint32_t now = Ticks();
        int64_t ticks = due > now ? static_cast<int64_t>(due - now) : 1;
        // For example, with 60 ticks a second and 10 ticks to go, 10 × 1000 / 60 = 166 ms, plus 1
        // = 167. The extra millisecond makes up for the division rounding down, so the wake-up
        // falls on or after the due tick.
        timeoutMs = ticks * 1000 / ticksPerSecond + 1;
    }
    BlockOnce(timeoutMs);
    RethrowFailure();
    return false;
}

GtkNative* GtkBackendImpl::PointerWindow() const {
    // The window holding the current press, looked up by its serial, comes first. Otherwise the
    // framework's active window is used. The result is null when neither has a native.
    if (GtkNative* pressed = Find(mPressedWindow)) {
        return pressed;
    }
    LWindow* active = UDesktop::GetActiveWindow();
    return active != nullptr ? NativeFor(active) : nullptr;
}

// Polls the default seat's pointer relative to the chosen window's input window and converts the
// position to global coordinates through that native. It returns false and leaves outState
// untouched when there is no window, input window or pointer. Only button 1 counts as the button.
bool GtkBackendImpl::ReadPointer(InputState& outState) const {
    GtkNative* native = PointerWindow();
    GdkWindow* input = native != nullptr ? native->InputWindow() : nullptr;
    if (input == nullptr) {
        return false;
    }
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(input));
    GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
    if (pointer == nullptr) {
        return false;
    }
    double x = 0;
    double y = 0;
    GdkModifierType mask{};
    gdk_window_get_device_position_double(input, pointer, &x, &y, &mask);
    outState.mouse = native->LocalToGlobal(x, y);
    outState.buttonDown = (mask & GDK_BUTTON1_MASK) != 0;
    outState.modifiers = ModifiersOf(mask);
    return true;
}

MouseTrackingResult GtkBackendImpl::TrackMouse(Point& outGlobal, uint16_t& outModifiers) {
    // The button press grabbed the pointer for its window, so the release and every movement
    // reach this loop even outside the window. While nothing comes the pointer is read, and a
    // release that never arrives (another program took the grab) ends the drag after a while.
    int64_t upSince = -1;
    for (;;) {
        RethrowFailure();
        Pump();
        RethrowFailure();
        // Queued input always wins over polling. The result kind comes from the queue, and the
        // reported point and modifiers are the recorded state once that input has been taken.
        if (std::optional<QueuedInput> input = queue.TakeInput()) {
            outGlobal = queue.State().mouse;
            outModifiers = queue.State().modifiers;
            return queue.TrackingResultFor(*input);
        }
        // Starts as a copy of the recorded state, so fields that ReadPointer does not set keep
        // their known values.
        InputState now = queue.State();
        if (ReadPointer(now)) {
            const InputState& known = queue.State();
            // buttonDown is carried over from the known state here. A release is taken only from
            // the queue or from the timed rule below, never from a moving read.
            if (now.mouse != known.mouse || now.modifiers != known.modifiers) {
                InputState moved = known;
                moved.mouse = now.mouse;
                bool modifiersChanged = now.modifiers != known.modifiers;
                moved.modifiers = now.modifiers;
                queue.SetState(moved);
                outGlobal = moved.mouse;
                outModifiers = moved.modifiers;
                // Only a pure modifier change, with the pointer not moved, reports
                // KeyModifiersChanged. A move together with a modifier change reports a drag or a
                // move.
                if (modifiersChanged && now.mouse == known.mouse) {
                    return kMouseTrackingKeyModifiersChanged;
                }
                return moved.buttonDown ? kMouseTrackingMouseDragged : kMouseTrackingMouseMoved;
            }
            // The first read showing the button up while the state says down starts the clock. If
            // reads keep showing it up for more than 250,000 µs, a release is written into the
            // state. Any other read resets the clock.
            if (known.buttonDown && !now.buttonDown) {
                int64_t nowMicros = g_get_monotonic_time();
                if (upSince < 0) {
                    upSince = nowMicros;
                } else if (nowMicros - upSince > 250000) {
                    InputState released = known;
                    released.buttonDown = false;
                    queue.SetState(released);
                    outGlobal = released.mouse;
                    outModifiers = released.modifiers;
                    return kMouseTrackingMouseUp;
                }
            } else {
                upSince = -1;
            }
        }
        // Controls show what the drag does to them (a button pressed while the mouse is over
        // it); the framework redraws panes only after the drag.
        SyncAll();
        // Sleeps about one tick between polls (1000 / 60 = 16 ms if ticksPerSecond is 60); queued
        // input wakes the loop sooner.
        BlockOnce(1000 / ticksPerSecond);
    }
}

std::unique_ptr<NativeWindow> GtkBackendImpl::CreateNative(LWindow& window) {
    // Each native gets a new serial. Queued actions keep the serial rather than the pointer and
    // look the window up again with Find.
    auto native = std::make_unique<GtkNative>(*this, window, mNextSerial++);
    // The backend keeps only a raw pointer, while the caller owns the native; Forget removes the
    // entry.
    mNatives.push_back(native.get());
    // Marks the menus dirty, so the next SyncAll builds the new window's menu bar.
    menusDirty = true;
    return native;
}

void GtkBackendImpl::Forget(GtkNative* native) {
    // std::erase removes every entry equal to native, so a duplicate cannot linger.
    std::erase(mNatives, native);
}

// Linear search by serial. A window that has gone yields null, which is how queued actions notice
// it closed.
GtkNative* GtkBackendImpl::Find(uint64_t serial) const {
    for (GtkNative* native : mNatives) {
        if (native->Serial() == serial) {
            return native;
        }
    }
    return nullptr;
}

// Matches by the LWindow's address; null for a window with no native.
GtkNative* GtkBackendImpl::NativeFor(const LWindow* window) const {
    for (GtkNative* native : mNatives) {
        if (&native->Window() == window) {
            return native;
        }
    }
    return nullptr;
}

GtkWindow* GtkBackendImpl::DialogParent() const {
    LWindow* active = UDesktop::GetActiveWindow();
    GtkNative* native = active != nullptr ? NativeFor(active) : nullptr;
    // A dialog gets a parent only when the active window has a native whose toplevel is visible;
    // otherwise it has none.
    if (native == nullptr || !gtk_widget_get_visible(native->Toplevel())) {
        return nullptr;
    }
    return GTK_WINDOW(native->Toplevel());
}

Rect GtkBackendImpl::ScreenBounds() const {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    // Falls back to the first monitor when none is marked primary, and to a fixed rectangle when
    // the display reports no monitors at all.
    if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0) {
        monitor = gdk_display_get_monitor(display, 0);
    }
    if (monitor == nullptr) {
        return {0, 0, 1920, 1080};
    }
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    // The GdkRectangle, with origin and size, becomes left, top, right, bottom. A work area at (0,
    // 27) of 1920 × 1053 gives {0, 27, 1920, 1080}.
    return {area.x, area.y, area.x + area.width, area.y + area.height};
}

int GtkBackendImpl::MenuBarHeight() {
    // Zero marks the height as not yet measured; the value is computed once and cached.
    if (mMenuBarHeight == 0) {
        // A menu bar as the windows build theirs, measured once: the content sits below it.
        GtkWidget* bar = g_object_ref_sink(gtk_menu_bar_new());
        gtk_menu_shell_append(GTK_MENU_SHELL(bar), gtk_menu_item_new_with_label("File"));
        gtk_widget_show_all(bar);
        int minimum = 0;
        // The natural height is kept in mMenuBarHeight; the minimum is read only because the call
        // needs somewhere to put it.
        gtk_widget_get_preferred_height(bar, &minimum, &mMenuBarHeight);
        gtk_widget_destroy(bar);
        g_object_unref(bar);
        // The floor of 1 keeps a bar measuring zero from leaving the cache at its "not measured"
        // value, which would remeasure on every call.
        mMenuBarHeight = std::max(mMenuBarHeight, 1);
    }
    return mMenuBarHeight;
}

void GtkBackendImpl::SetCursor(ResIDT cursorID) {
    // Setting the same cursor ID again does nothing, so repeated calls cost no cursor creation.
    if (cursorID == mCursorID) {
        return;
    }
    mCursorID = cursorID;
    const char* themeName = "default";
    // The loop runs over every entry, so if several entries carry the ID the last one wins. An
    // unknown ID keeps the name "default".
    for (const CursorResource& cursor : BuiltInCursors()) {
        if (cursor.id == cursorID) {
            themeName = cursor.themeName;
        }
    }
    GdkDisplay* display = gdk_display_get_default();
    GdkCursor* cursor = gdk_cursor_new_from_name(display, themeName);
    if (cursor == nullptr) {
        // A theme without the named cursor falls back to its default cursor.
        cursor = gdk_cursor_new_from_name(display, "default");
    }
    if (mCursor != nullptr) {
        g_object_unref(mCursor);
    }
    mCursor = cursor;
    // The held reference replaces the previous cursor, and each native gets the new one.
    for (GtkNative* native : mNatives) {
        native->SetCursor(mCursor);
    }
}

void GtkBackendImpl::DrawStandardPane(LPane& pane) {
    // The framework drawing a standard pane becomes an update of that pane's widget in its
    // window's native. A pane whose window has no native is ignored.
    if (GtkNative* native = NativeFor(pane.GetWindow())) {
        native->MirrorDrawn(pane);
    }
}

void GtkBackendImpl::Beep() {
    gdk_display_beep(gdk_display_get_default());
}

void GtkBackendImpl::SyncAll() {
    // Iterates over a copy, so a change to mNatives made while syncing cannot disturb the loop.
    std::vector<GtkNative*> natives = mNatives;
    for (GtkNative* native : natives) {
        native->SyncControls();
        if (menusDirty) {
            native->SyncMenuBar();
        }
    }
    // Cleared only after every native has rebuilt its bar, so each window built during this pass
    // gets the change.
    menusDirty = false;
}

void GtkBackendImpl::RememberTrigger(const GdkEvent* event) {
    if (mTrigger != nullptr) {
        gdk_event_free(mTrigger);
    }
    // Keeps a private copy of the event and frees the previous one, so the caller's event need not
    // outlive the call.
    mTrigger = gdk_event_copy(event);
}

uint16_t GtkBackendImpl::ModifiersOf(guint state) const {
    // Ctrl, Alt (MOD1), Super or MOD4, Shift and Caps Lock are passed as flags, in that order, to
    // ModifiersFromLinuxKeys.
    return ModifiersFromLinuxKeys((state & GDK_CONTROL_MASK) != 0, (state & GDK_MOD1_MASK) != 0,
                                  (state & (GDK_SUPER_MASK | GDK_MOD4_MASK)) != 0,
                                  (state & GDK_SHIFT_MASK) != 0, (state & GDK_LOCK_MASK) != 0);
}

// The backend's entry points.

GtkBackend::GtkBackend() : mImpl(std::make_unique<GtkBackendImpl>()) {
    // Installs the backend first, then the pixel backing stores, alerts and clipboard. The
    // destructor removes them in the reverse order.
    PlatformBackend::Install(this);
    InstallPixelBackingStores();
    // The alert service and the clipboard are members of mImpl, so they live exactly as long as
    // this backend.
    platform::AlertService::Install(&mImpl->alerts);
    platform::Clipboard::Install(&mImpl->clipboard);
    UCursor::Reset();
}

GtkBackend::~GtkBackend() {
    // The destructor body runs before mImpl is destroyed, so the services are uninstalled while
    // the objects they point to still exist.
    platform::Clipboard::Install(nullptr);
    platform::AlertService::Install(nullptr);
    SetBackingStoreFactory(nullptr);
    PlatformBackend::Uninstall(this);
}

std::unique_ptr<GtkBackend> GtkBackend::Open(int& argc, char**& argv, std::string& outError) {
    // argc and argv go by reference so GTK can strip its own options. When no display opens, the
    // message names DISPLAY's value if it is set and non-empty.
    if (!gtk_init_check(&argc, &argv)) {
        const char* display = g_getenv("DISPLAY");
        outError = display != nullptr && *display != '\0'
                       ? std::string("cannot open the display \"") + display + "\""
                       : std::string("no display to show windows on (DISPLAY is not set)");
        return nullptr;
    }
    // Plain new, because the constructor is private and std::make_unique could not reach it.
    return std::unique_ptr<GtkBackend>(new GtkBackend());
}

bool GtkBackend::GetNextEvent(EventRecord& outEvent, EventWait wait) {
    return mImpl->GetNextEvent(outEvent, wait);
}

MouseTrackingResult GtkBackend::TrackMouse(Point& outGlobal, uint16_t& outModifiers) {
    return mImpl->TrackMouse(outGlobal, outModifiers);
}

uint32_t GtkBackend::TickCount() {
    return mImpl->Ticks();
}

void GtkBackend::Delay(uint32_t ticks) {
    mImpl->Delay(ticks);
}

Point GtkBackend::MouseLocation() {
    // Read from the recorded input state without pumping; it reflects input up to the last Pump.
    return mImpl->State().mouse;
}

bool GtkBackend::IsButtonDown() {
    return mImpl->State().buttonDown;
}

uint16_t GtkBackend::CurrentModifiers() {
    return mImpl->State().modifiers;
}

KeyMap GtkBackend::HeldKeys() {
    return mImpl->HeldKeys();
}

std::unique_ptr<NativeWindow> GtkBackend::CreateNativeWindow(LWindow& window) {
    return mImpl->CreateNative(window);
}

Rect GtkBackend::ScreenBounds() {
    return mImpl->ScreenBounds();
}

Rect GtkBackend::DocumentWindowArea() {
    Rect area = mImpl->ScreenBounds();
    // The min keeps top at or below bottom: a 30-pixel-tall work area under a 34-pixel bar gives
    // an empty rectangle, not an inverted one.
    area.top = std::min(area.top + mImpl->MenuBarHeight(), area.bottom);
    return area;
}

void GtkBackend::SetCursor(ResIDT cursorID) {
    mImpl->SetCursor(cursorID);
}

int16_t GtkBackend::PopupMenuSelect(const LMenu& menu, int16_t currentItem, Point globalTopLeft) {
    return mImpl->PopupMenu(menu, currentItem, globalTopLeft);
}

void GtkBackend::DrawStandardPane(LPane& pane) {
    mImpl->DrawStandardPane(pane);
}

void GtkBackend::Beep() {
    mImpl->Beep();
}

void GtkBackend::MenusChanged() {
    mImpl->MenusChanged();
}

void GtkBackend::ShowDragOutline(const Rect& globalOutline) {
    mImpl->ShowDragOutline(globalOutline);
}

void GtkBackend::HideDragOutline() {
    mImpl->HideDragOutline();
}

bool GtkBackend::ChooseFilesToOpen(const FileChooserRequest& request,
                                   std::vector<std::filesystem::path>& outPaths) {
    return mImpl->ChooseFiles(false, request, outPaths);
}

bool GtkBackend::ChooseFileToSave(const FileChooserRequest& request,
                                  std::filesystem::path& outPath) {
    std::vector<std::filesystem::path> chosen;
    // A chooser that reports success with no path chosen counts as cancelled, and only the first
    // path is used.
    if (!mImpl->ChooseFiles(true, request, chosen) || chosen.empty()) {
        return false;
    }
    outPath = chosen.front();
    return true;
}

bool GtkBackend::AskChooseColor(const std::string& prompt, RGBColor& ioColor) {
    return mImpl->ChooseColor(prompt, ioColor);
}

std::vector<std::string> GtkBackend::FontFamilies() {
    return platform::InstalledFontFamilies();
}
