// Private to platform/gtk: the backend's state, the GTK window of each framework window, the
// native widgets that show the framework's controls, alerts and the clipboard.
#pragma once

#include "platform/core/AlertService.h"
#include "platform/core/Clipboard.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/PlatformBackend.h"
#include "platform/gtk/GtkEventQueue.h"

#include <gtk/gtk.h>

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

class GtkBackendImpl;
class LMenu;
class LMenuBar;
class LPane;
class LWindow;
class PixelBackingStore;

// Runs a GTK callback's body: an exception may not cross GTK's C frames, so it is kept and
// thrown again from the framework's loop.
template <class Body> void Guarded(GtkBackendImpl& backend, Body&& body);

// The native widget that shows one framework control (or a scroller's bars), and what it shows
// now, so that only changes reach GTK.
struct MirroredControl {
    enum class Kind {
        PushButton,
        CheckBox,
        RadioButton,
        BevelButton,
        BevelMenu, // a bevel button with a menu: its title and an arrow
        PopupButton,
        Tabs,
        StaticText,
        GroupBox,
        EditField,
        Scroller
    };

    Kind kind = Kind::PushButton;
    GtkWidget* widget = nullptr;      // in the controls layer (scrollers: the vertical bar)
    GtkWidget* second = nullptr;      // a radio button's hidden partner; a scroller's other bar
    std::vector<std::string> items{}; // a popup's items or the tabs shown
    std::vector<bool> tabsEnabled{};  // which of the tabs shown are sensitive
    GtkWidget* label = nullptr;       // a bevel menu's title, inside the widget
    int traitsID = -1;                // the text style the title shows in

    // What the widget shows now, so that only changes reach GTK (every change makes GTK lay out
    // and paint again).
    Rect frame{};
    bool visible = false;
    bool enabled = true;
    std::string text{};
    int64_t state = -1;
    Rect secondFrame{};
    // An edit field that drew itself in its window's latest redraw (a read-only line of text, as
    // the palette's message line when it is not open for typing) shows no entry.
    bool selfDrawn = false;
    uint64_t drawnInUpdate = 0; // the redraw it was last drawn as a standard pane in
};

// The GTK window of one framework window: a toplevel with the menu bar (regular windows) over the
// content. The content stacks the drawing area that shows the backing store and its overlay, the
// native controls at the panes' frames, an input layer over both that takes every click for the
// framework's dispatcher, and the scroll bars, which GTK moves itself.
class GtkNative final : public NativeWindow {
public:
    GtkNative(GtkBackendImpl& backend, LWindow& window, uint64_t serial);
    ~GtkNative() override;
    GtkNative(const GtkNative&) = delete;
    GtkNative& operator=(const GtkNative&) = delete;

    void BoundsChanged() override;
    void TitleChanged() override;
    void VisibilityChanged() override;
    void OrderChanged() override;
    void ContentChanged(const Rect& portRect) override;

    LWindow& Window() const { return mWindow; }
    uint64_t Serial() const { return mSerial; }
    GtkWidget* Toplevel() const { return mToplevel; }
    GdkWindow* InputWindow() const;
    void Detach() { mBackend = nullptr; }

    // The controls: a pane drawn as a standard pane gets (or updates) its widget; Sync brings
    // every widget in step with its pane and drops those whose panes are gone.
    void MirrorDrawn(LPane& pane);
    void SyncControls();
    // After a redraw of the area: the edit fields in it that did not draw as standard panes drew
    // themselves, and lose their entries until they draw as standard panes again.
    void NoteSelfDrawnFields(const Rect& updated);
    // The menu bar in step with the framework's (rebuilt when its menus changed shape).
    void SyncMenuBar();
    void SetCursor(GdkCursor* cursor);

private:
    friend class GtkBackendImpl;

    static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self);
    static gboolean OnButton(GtkWidget* widget, GdkEventButton* event, gpointer self);
    static gboolean OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer self);
    static gboolean OnScroll(GtkWidget* widget, GdkEventScroll* event, gpointer self);
    static gboolean OnKey(GtkWidget* widget, GdkEventKey* event, gpointer self);
    static gboolean OnDelete(GtkWidget* widget, GdkEvent* event, gpointer self);
    static gboolean OnFocusIn(GtkWidget* widget, GdkEvent* event, gpointer self);
    static void OnActiveChanged(GObject* toplevel, GParamSpec* property, gpointer self);
    static gboolean OnConfigure(GtkWidget* widget, GdkEvent* event, gpointer self);
    static void OnAllocate(GtkWidget* widget, GdkRectangle* allocation, gpointer self);
    static void OnScrollBar(GtkRange* range, gpointer self);
    static void OnMenuShow(GtkWidget* menu, gpointer self);
    static void OnMenuHide(GtkWidget* menu, gpointer self);
    static void OnMenuItem(GtkMenuItem* item, gpointer self);

    Point LocalToGlobal(double x, double y) const;
    void ReportGeometry();
    int MenuBarHeight() const;
    void ApplyLayer();
    void ApplyBounds();
    void UpdateControl(LPane& pane, MirroredControl& mirror);
    MirroredControl MakeControl(LPane& pane, MirroredControl::Kind kind);
    void DestroyControl(MirroredControl& mirror);
    void BuildMenuBar();
    // One item of a menu of the bar, with the submenu that hangs from it.
    GtkWidget* MakeMenuBarItem(const LMenuBar& bar, const LMenu& menu, int16_t item);

    GtkBackendImpl* mBackend;
    LWindow& mWindow;
    uint64_t mSerial;
    PixelBackingStore* mStore = nullptr;
    WindowLayer mLayer = WindowLayer::Regular;
    GtkWidget* mToplevel = nullptr;
    GtkWidget* mMenuBar = nullptr;
    GtkWidget* mDrawing = nullptr;
    GtkWidget* mControls = nullptr;
    GtkWidget* mInput = nullptr;
    GtkWidget* mBars = nullptr;
    std::vector<uint32_t> mScreen;
    Rect mReported{};  // the content's place on the screen as GTK last told it
    Rect mRequested{}; // the bounds last asked of GTK
    std::map<LPane*, MirroredControl> mControlsByPane;
    std::map<GtkWidget*, LPane*> mBarOwners;
    std::string mMenuShape; // what the menu bar was built from
    std::vector<std::vector<GtkWidget*>> mMenuItems;
    bool mUpdatingWidgets = false;
    // A rebuild of the bar asked for while one of its menus was open: it waits until they close.
    bool mRebuildPending = false;
    // Whether a menu of the bar is shown now (its widgets are in use).
    bool AnyMenuOpen() const;
    uint64_t mUpdateSerial = 1; // counts the redraws reported by ContentChanged
};

// Alerts as GTK message dialogs, modal over the active window.
class GtkAlertService final : public platform::AlertService {
public:
    explicit GtkAlertService(GtkBackendImpl& backend) : mBackend(backend) {}
    int Show(const platform::Alert& alert) override;

private:
    GtkBackendImpl& mBackend;
};

// The desktop's clipboard. Text goes as UTF-8 text, the picture flavours as PNG and SVG images,
// any other flavour under a type of this program's own. Clearing forgets what another program
// offered without taking it from that program; what this program put there is answered from
// memory while it owns the clipboard. When another program takes the clipboard its types are
// asked for without waiting, so that HoldsText answers at once.
class GtkClipboardService final : public platform::Clipboard {
public:
    GtkClipboardService();
    ~GtkClipboardService() override;
    GtkClipboardService(const GtkClipboardService&) = delete;
    GtkClipboardService& operator=(const GtkClipboardService&) = delete;

    void Clear() override;
    void SetData(platform::ScrapFlavour flavour, std::string bytes) override;
    std::optional<std::string> GetData(platform::ScrapFlavour flavour) const override;
    bool HoldsText() const override;

private:
    static void OnGet(GtkClipboard*, GtkSelectionData* selection, guint info, gpointer self);
    static void OnClear(GtkClipboard*, gpointer self);
    static void OnOwnerChange(GtkClipboard*, GdkEvent*, gpointer self);
    static void OnForeignTargets(GtkClipboard*, GdkAtom* targets, gint count, gpointer request);
    // The service behind the owner object of its offers; null once the service is gone.
    static GtkClipboardService* ServiceOf(gpointer owner);
    void Offer();
    // Asks, without waiting, which types another program's offer has.
    void AskForeignTargets();

    GtkClipboard* mClipboard;
    GObject* mOwner;
    std::map<platform::ScrapFlavour, std::string> mData;
    bool mOwned = false;         // the desktop's clipboard holds what mData holds
    bool mForeignHidden = false; // cleared: another program's offer is not read
    bool mForeignText = false;   // another program's offer announced text
    // Whether owner changes are signalled; without them HoldsText reads the clipboard.
    bool mOwnerChangesKnown = false;
    unsigned mTargetsAsked = 0; // the number of the last request: an older answer is stale
    gulong mOwnerHandler = 0;
};

// The backend's state and its loops.
class GtkBackendImpl {
public:
    GtkBackendImpl();
    ~GtkBackendImpl();
    GtkBackendImpl(const GtkBackendImpl&) = delete;
    GtkBackendImpl& operator=(const GtkBackendImpl&) = delete;

    bool GetNextEvent(EventRecord& outEvent, EventWait wait);
    MouseTrackingResult TrackMouse(Point& outGlobal, uint16_t& outModifiers);
    uint32_t Ticks() const;
    void Delay(uint32_t ticks);
    const InputState& State() const { return queue.State(); }

    std::unique_ptr<NativeWindow> CreateNative(LWindow& window);
    void Forget(GtkNative* native);
    GtkNative* Find(uint64_t serial) const;
    GtkNative* NativeFor(const LWindow* window) const;
    // The GTK window a dialog of ours goes over: the active window's.
    GtkWindow* DialogParent() const;

    Rect ScreenBounds() const;
    // The natural height of a window's menu bar, in pixels.
    int MenuBarHeight();
    void SetCursor(ResIDT cursorID);
    int16_t PopupMenu(const LMenu& menu, int16_t currentItem, Point globalTopLeft);
    void DrawStandardPane(LPane& pane);
    void Beep();
    void MenusChanged() { menusDirty = true; }
    // Native controls and menu bars in step with the framework.
    void SyncAll();
    bool ChooseFiles(bool save, const FileChooserRequest& request,
                     std::vector<std::filesystem::path>& outPaths);
    bool ChooseColor(const std::string& prompt, RGBColor& ioColor);
    // A drag's outline: a popup shaped to a thin frame, over every window, taking no input.
    void ShowDragOutline(const Rect& globalOutline);
    void HideDragOutline();

    // Input from GTK callbacks.
    void RememberTrigger(const GdkEvent* event);
    // A window of ours gained or lost the desktop's focus: the application's activity
    // (UDesktop::SetApplicationActive) is checked a moment later.
    void ActivityChanged();
    uint16_t ModifiersOf(guint state) const;
    void Fail(std::exception_ptr failure);

    // The keys GetKeys reports besides the modifiers, held now: the desktop's pending input is
    // taken first, so that a key pressed or let go since the last loop counts.
    KeyMap HeldKeys();
    // Follows the press and release of the keys GetKeys reports.
    void KeyHeld(uint8_t keyCode, bool held);

    GtkEventQueue queue;
    bool menusDirty = true;
    bool menuOpening = false;

private:
    void RethrowFailure();
    void Pump();
    void BlockOnce(int64_t timeoutMs);
    bool IdleWorkWaiting() const;
    bool ReadPointer(InputState& outState) const;
    GtkNative* PointerWindow() const;

    std::vector<GtkNative*> mNatives;
    uint64_t mNextSerial = 1;
    std::exception_ptr mFailure;
    GdkEvent* mTrigger = nullptr;
    int64_t mStartMicros;
    ResIDT mCursorID = -1;
    int mMenuBarHeight = 0;
    GdkCursor* mCursor = nullptr;
    GtkCssProvider* mCss = nullptr;
    uint64_t mPressedWindow = 0;
    KeyMap mHeldKeys{};
    // The pending check of the application's activity (a GLib source), 0 for none.
    guint mActivityCheck = 0;
    // Some window of ours has had the focus: until then (a desktop without a window manager may
    // never give any) the application counts as active.
    bool mEverActive = false;
    // The drag outline's popup (made on first use) and the size it is shaped for.
    GtkWidget* mDragOutline = nullptr;
    SDimension32 mDragOutlineSize{};

    static gboolean CheckActivity(gpointer self);

public:
    void SetPressedWindow(uint64_t serial) { mPressedWindow = serial; }
    GdkCursor* Cursor() const { return mCursor; }

    GtkAlertService alerts;
    GtkClipboardService clipboard;
};

template <class Body> void Guarded(GtkBackendImpl& backend, Body&& body) {
    try {
        body();
    } catch (...) {
        backend.Fail(std::current_exception());
    }
}
