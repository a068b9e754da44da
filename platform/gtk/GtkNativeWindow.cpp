// The GTK window of a framework window: geometry both ways, the content shown from the backing
// store, and the desktop's input recorded for the framework's loops.
#include "platform/core/LaunchTimes.h"
#include "platform/draw/PixelBackingStore.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/UDesktop.h"
#include "platform/framework/UEventDispatcher.h"
#include "platform/gtk/GtkInternal.h"
#include "platform/gtk/GtkKeys.h"

#include <cmath>
#include <span>

namespace {

GtkNative* Self(gpointer self) {
    return static_cast<GtkNative*>(self);
}

} // namespace

// The toplevel holds a column with the menu bar above an overlay. In the overlay, the drawing area
// shows the backing store; the controls layer and the bars layer let input pass through them; the
// input event box sits between those two layers and takes every button, motion and scroll event
// for the content. Keys, focus and window geometry are taken at the toplevel instead.
GtkNative::GtkNative(GtkBackendImpl& backend, LWindow& window, uint64_t serial)
    : mBackend(&backend), mWindow(window), mSerial(serial) {
    // A backing store of another kind leaves this null, and then nothing is drawn and no flush
    // handler is set.
    mStore = dynamic_cast<PixelBackingStore*>(&window.GetBackingStore());

    mToplevel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // The sunk reference keeps the toplevel alive until the destructor, whose destroy-then-unref
    // pair balances it.
    g_object_ref_sink(mToplevel);
    gtk_window_set_title(GTK_WINDOW(mToplevel), window.GetDescriptor().c_str());
    // Keys are caught at the toplevel, so they reach OnKey whichever child has the GTK focus.
    gtk_widget_add_events(mToplevel, GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK |
                                         GDK_FOCUS_CHANGE_MASK | GDK_STRUCTURE_MASK);

    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(mToplevel), column);
    mMenuBar = gtk_menu_bar_new();
    gtk_box_pack_start(GTK_BOX(column), mMenuBar, FALSE, FALSE, 0);

    GtkWidget* content = gtk_overlay_new();
    gtk_box_pack_start(GTK_BOX(column), content, TRUE, TRUE, 0);
    mDrawing = gtk_drawing_area_new();
    // The tiny request lets the content shrink to any framework size; the real size comes from
    // ApplyBounds.
    gtk_widget_set_size_request(mDrawing, 1, 1);
    gtk_container_add(GTK_CONTAINER(content), mDrawing);
    mControls = gtk_fixed_new();
    gtk_style_context_add_class(gtk_widget_get_style_context(mControls), "tavrin-controls");
    gtk_overlay_add_overlay(GTK_OVERLAY(content), mControls);
    // The native controls only show the framework's state, so clicks on them fall through to the
    // input box.
    gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(content), mControls, TRUE);
    mInput = gtk_event_box_new();
    // An input-only window: the box catches events without covering the drawing beneath it.
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(mInput), FALSE);
    gtk_event_box_set_above_child(GTK_EVENT_BOX(mInput), TRUE);
    gtk_widget_add_events(mInput, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                      GDK_POINTER_MOTION_MASK | GDK_SCROLL_MASK);
    // Added after the controls layer, so it lies above the control widgets and receives their
    // clicks.
    gtk_overlay_add_overlay(GTK_OVERLAY(content), mInput);
    mBars = gtk_fixed_new();
    gtk_overlay_add_overlay(GTK_OVERLAY(content), mBars);
    gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(content), mBars, TRUE);

    g_signal_connect(mDrawing, "draw", G_CALLBACK(OnDraw), this);
    // Resizes of the content come here and moves of the toplevel through configure-event; both end
    // in ReportGeometry.
    g_signal_connect(mDrawing, "size-allocate", G_CALLBACK(OnAllocate), this);
    g_signal_connect(mInput, "button-press-event", G_CALLBACK(OnButton), this);
    g_signal_connect(mInput, "button-release-event", G_CALLBACK(OnButton), this);
    g_signal_connect(mInput, "motion-notify-event", G_CALLBACK(OnMotion), this);
    g_signal_connect(mInput, "scroll-event", G_CALLBACK(OnScroll), this);
    g_signal_connect(mToplevel, "key-press-event", G_CALLBACK(OnKey), this);
    g_signal_connect(mToplevel, "key-release-event", G_CALLBACK(OnKey), this);
    g_signal_connect(mToplevel, "delete-event", G_CALLBACK(OnDelete), this);
    g_signal_connect(mToplevel, "focus-in-event", G_CALLBACK(OnFocusIn), this);
    g_signal_connect(mToplevel, "notify::is-active", G_CALLBACK(OnActiveChanged), this);
    g_signal_connect(mToplevel, "configure-event", G_CALLBACK(OnConfigure), this);

    gtk_window_set_deletable(GTK_WINDOW(mToplevel), window.HasCloseBox());

    if (mStore != nullptr) {
        // Each flush of the store queues a redraw of the drawing area; the destructor clears this
        // handler because it captures this object.
        mStore->SetFlushHandler([this] { gtk_widget_queue_draw(mDrawing); });
    }
    // The bar is filled before show_all so its items show with it. ApplyLayer then runs, because
    // show_all made the bar visible for every layer. ApplyBounds comes last because MenuBarHeight
    // depends on that visibility.
    BuildMenuBar();
    gtk_widget_show_all(column);
    ApplyLayer();
    ApplyBounds();
}

// The flush handler is cleared first, so the store cannot queue a draw on a destroyed widget.
// Forget comes before the widgets go, so that queued actions' Find(serial) no longer returns this
// object.
GtkNative::~GtkNative() {
    if (mStore != nullptr) {
        mStore->SetFlushHandler(nullptr);
    }
    if (mBackend != nullptr) {
        mBackend->Forget(this);
        mBackend->menusDirty = true;
    }
    for (auto& [pane, mirror] : mControlsByPane) {
        DestroyControl(mirror);
    }
    gtk_widget_destroy(mToplevel);
    g_object_unref(mToplevel);
}

GdkWindow* GtkNative::InputWindow() const {
    // The drawing area's window: its coordinates are the content's (port) coordinates.
    return gtk_widget_get_realized(mDrawing) ? gtk_widget_get_window(mDrawing) : nullptr;
}

// mLayer is remembered so that OrderChanged can notice a change of layer.
void GtkNative::ApplyLayer() {
    // Only document windows carry the menu bar; dialogs are modal for GTK too, so that the
    // desktop refuses input to the other windows (menu bars included) while one runs.
    mLayer = mWindow.GetLayer();
    GtkWindow* toplevel = GTK_WINDOW(mToplevel);
    gtk_widget_set_visible(mMenuBar, mLayer == WindowLayer::Regular);
    gtk_window_set_modal(toplevel, mLayer == WindowLayer::Modal);
    gtk_window_set_keep_above(toplevel, mLayer == WindowLayer::Floating);
    // A window that never takes the keyboard is not given the focus, by a click or when shown.
    gtk_window_set_accept_focus(toplevel, mWindow.TakesKeyboard());
    gtk_window_set_focus_on_map(toplevel, mWindow.TakesKeyboard());
    // The type hint is only set while the window is unmapped, since GTK expects it before the
    // window is shown.
    if (!gtk_widget_get_mapped(mToplevel)) {
        gtk_window_set_type_hint(toplevel,
                                 mLayer == WindowLayer::Modal      ? GDK_WINDOW_TYPE_HINT_DIALOG
                                 : mLayer == WindowLayer::Floating ? GDK_WINDOW_TYPE_HINT_UTILITY
                                                                   : GDK_WINDOW_TYPE_HINT_NORMAL);
    }
}

// The natural height is used, and 0 while the bar is hidden, so palettes and dialogs get no
// offset.
int GtkNative::MenuBarHeight() const {
    if (!gtk_widget_get_visible(mMenuBar)) {
        return 0;
    }
    int minimum = 0;
    int natural = 0;
    gtk_widget_get_preferred_height(mMenuBar, &minimum, &natural);
    return natural;
}

// Framework bounds are the content's, so the toplevel starts above them by the bar's height: with
// bounds top 100 and a 24-pixel bar, the window moves to y 76 and is 24 taller. mRequested records
// what was asked, so that the echo from GTK is recognised.
void GtkNative::ApplyBounds() {
    Rect bounds = mWindow.GetGlobalBounds();
    mRequested = bounds;
    int top = MenuBarHeight();
    gtk_window_move(GTK_WINDOW(mToplevel), bounds.left, bounds.top - top);
    gtk_window_resize(GTK_WINDOW(mToplevel), std::max(bounds.Width(), 1),
                      std::max(bounds.Height() + top, 1));
}

// The call is skipped when the bounds are the ones GTK last reported or the ones last requested.
// Otherwise a move would configure, report, DoSetBounds and call back here without end.
void GtkNative::BoundsChanged() {
    Rect bounds = mWindow.GetGlobalBounds();
    if (bounds == mReported || bounds == mRequested) {
        return;
    }
    ApplyBounds();
}

void GtkNative::TitleChanged() {
    // The desktop's modified mark: a leading "*" in the title.
    const std::string title = (mWindow.HasModifiedMark() ? "*" : "") + mWindow.GetDescriptor();
    gtk_window_set_title(GTK_WINDOW(mToplevel), title.c_str());
}

// Bounds are applied before showing, so the window appears in place. A non-regular window is kept
// above the backend's dialog parent, unless that parent is the window itself.
void GtkNative::VisibilityChanged() {
    if (mWindow.IsShownOnScreen()) {
        ApplyBounds();
        if (mBackend != nullptr && mWindow.GetLayer() != WindowLayer::Regular) {
            GtkWindow* parent = mBackend->DialogParent();
            gtk_window_set_transient_for(GTK_WINDOW(mToplevel),
                                         parent != GTK_WINDOW(mToplevel) ? parent : nullptr);
        }
        gtk_widget_show(mToplevel);
        if (UDesktop::GetActiveWindow() == &mWindow) {
            gtk_window_present(GTK_WINDOW(mToplevel));
        }
        // SetCursor does nothing while the widgets have no GdkWindow, so the backend's cursor is
        // applied again once the window is shown.
        if (mBackend != nullptr) {
            SetCursor(mBackend->Cursor());
        }
    } else {
        gtk_widget_hide(mToplevel);
    }
}

// A layer change alters the menu bar's visibility, so the bounds are applied again with the new
// bar height.
void GtkNative::OrderChanged() {
    if (mWindow.GetLayer() != mLayer) {
        ApplyLayer();
        ApplyBounds();
    }
    if (UDesktop::GetActiveWindow() == &mWindow && mWindow.IsVisible() &&
        !gtk_window_is_active(GTK_WINDOW(mToplevel))) {
        gtk_window_present(GTK_WINDOW(mToplevel));
    }
}

void GtkNative::ContentChanged(const Rect& portRect) {
    gtk_widget_queue_draw_area(mDrawing, portRect.left, portRect.top, portRect.Width(),
                               portRect.Height());
    // A change of content may move self-drawn fields and controls, so their widgets follow the
    // same region.
    NoteSelfDrawnFields(portRect);
    SyncControls();
}

// Both the input box's window and the drawing area's window get the cursor, since the pointer can
// be over either.
void GtkNative::SetCursor(GdkCursor* cursor) {
    if (GdkWindow* input = gtk_widget_get_window(mInput); input != nullptr) {
        gdk_window_set_cursor(input, cursor);
    }
    if (GdkWindow* drawing = gtk_widget_get_window(mDrawing); drawing != nullptr) {
        gdk_window_set_cursor(drawing, cursor);
    }
}

// Flooring rounds toward minus infinity: x = -0.5 gives -1, where truncation would give 0.
Point GtkNative::LocalToGlobal(double x, double y) const {
    Rect bounds = mWindow.GetGlobalBounds();
    return {bounds.left + static_cast<int32_t>(std::floor(x)),
            bounds.top + static_cast<int32_t>(std::floor(y))};
}

void GtkNative::ReportGeometry() {
    GdkWindow* drawing = gtk_widget_get_window(mDrawing);
    if (drawing == nullptr || mBackend == nullptr) {
        return;
    }
    int x = 0;
    int y = 0;
    // The origin is in root-window coordinates, which are the framework's global coordinates.
    gdk_window_get_origin(drawing, &x, &y);
    GtkAllocation allocation;
    gtk_widget_get_allocation(mDrawing, &allocation);
    // The drawing area has a window of its own, whose origin is the content's top-left.
    Rect now{x, y, x + allocation.width, y + allocation.height};
    // An unchanged or empty rectangle is not reported.
    if (now == mReported || now.IsEmpty()) {
        return;
    }
    mReported = now;
    // The framework learns of the move or resize in its own loop, not inside GTK's.
    uint64_t serial = mSerial;
    GtkBackendImpl* backend = mBackend;
    backend->queue.PushAction([backend, serial, now] {
        GtkNative* native = backend->Find(serial);
        if (native != nullptr && native->mWindow.GetGlobalBounds() != now) {
            native->mRequested = now;
            native->mWindow.DoSetBounds(now);
        }
    });
}

gboolean GtkNative::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
    GtkNative* native = Self(self);
    PixelBackingStore* store = native->mStore;
    if (store == nullptr) {
        return FALSE;
    }
    const int32_t width = store->Image().Width();
    const int32_t height = store->Image().Height();
    if (width <= 0 || height <= 0) {
        return FALSE;
    }
    GdkRectangle clip;
    if (!gdk_cairo_get_clip_rectangle(cr, &clip)) {
        return FALSE;
    }
    // Only copies pixels: the store and its overlay into the screen buffer, then to GTK.
    size_t words = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The screen buffer holds one 32-bit word per pixel and is reallocated only when the store's
    // size changes.
    if (native->mScreen.size() != words) {
        native->mScreen.assign(words, 0);
    }
    // Only the clip area is composed. An exception must not cross GTK's C callback, so drawing is
    // dropped for this pass instead.
    try {
        store->Compose(native->mScreen, width,
                       {clip.x, clip.y, clip.x + clip.width, clip.y + clip.height});
    } catch (const std::exception&) {
        return FALSE;
    }
    // The stride of width × 4 bytes matches one ARGB32 word per pixel in mScreen.
    cairo_surface_t* screen = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(native->mScreen.data()), CAIRO_FORMAT_ARGB32, width,
        height, width * 4);
    cairo_set_source_surface(cr, screen, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(screen);
    NoteProgramPainted();
    return FALSE;
}

void GtkNative::OnAllocate(GtkWidget*, GdkRectangle*, gpointer self) {
    Self(self)->ReportGeometry();
}

gboolean GtkNative::OnConfigure(GtkWidget*, GdkEvent*, gpointer self) {
    Self(self)->ReportGeometry();
    return FALSE;
}

// TRUE stops GTK from passing the event further. Buttons other than the first, and GTK's extra
// double- and triple-press events, are swallowed.
gboolean GtkNative::OnButton(GtkWidget*, GdkEventButton* event, gpointer self) {
    GtkNative* native = Self(self);
    GtkBackendImpl* backend = native->mBackend;
    // Only the first button is the mouse button; double clicks are counted by the framework.
    if (backend == nullptr || event->button != 1 ||
        (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE)) {
        return TRUE;
    }
    EventRecord record;
    record.what = event->type == GDK_BUTTON_PRESS ? mouseDown : mouseUp;
    record.when = backend->Ticks();
    record.where = native->LocalToGlobal(event->x, event->y);
    record.modifiers = backend->ModifiersOf(event->state);
    // A press is kept as the trigger event for a menu popped up by the click, and its window is
    // recorded as the pressed one.
    if (record.what == mouseDown) {
        backend->RememberTrigger(reinterpret_cast<GdkEvent*>(event));
        backend->SetPressedWindow(native->mSerial);
    }
    backend->queue.PushEvent(record);
    return TRUE;
}

gboolean GtkNative::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
    GtkNative* native = Self(self);
    if (native->mBackend != nullptr) {
        native->mBackend->queue.PushMotion(native->LocalToGlobal(event->x, event->y),
                                           native->mBackend->ModifiersOf(event->state),
                                           native->mBackend->Ticks());
    }
    return TRUE;
}

// Up and left give +1, down and right -1. Smooth scrolling falls to the default case and is
// ignored.
gboolean GtkNative::OnScroll(GtkWidget*, GdkEventScroll* event, gpointer self) {
    GtkNative* native = Self(self);
    GtkBackendImpl* backend = native->mBackend;
    if (backend == nullptr) {
        return TRUE;
    }
    SWheelEvent wheel;
    wheel.where = native->LocalToGlobal(event->x, event->y);
    wheel.modifiers = backend->ModifiersOf(event->state);
    switch (event->direction) {
    case GDK_SCROLL_UP:
        wheel.delta = 1;
        break;
    case GDK_SCROLL_DOWN:
        wheel.delta = -1;
        break;
    case GDK_SCROLL_LEFT:
        wheel.horizontal = true;
        wheel.delta = 1;
        break;
    case GDK_SCROLL_RIGHT:
        wheel.horizontal = true;
        wheel.delta = -1;
        break;
    default:
        return TRUE;
    }
    // The wheel is dispatched from the framework's loop, not inside GTK's handler.
    backend->queue.PushAction([wheel] { UEventDispatcher::WheelMoved(wheel); });
    return TRUE;
}

gboolean GtkNative::OnKey(GtkWidget*, GdkEventKey* event, gpointer self) {
    GtkNative* native = Self(self);
    GtkBackendImpl* backend = native->mBackend;
    if (backend == nullptr) {
        return TRUE;
    }
    // Every key goes to the framework (the native controls only show its state).
    bool press = event->type == GDK_KEY_PRESS;
    uint16_t modifiers = backend->ModifiersOf(event->state);
    // Modifier keys produce only a modifier change. With no modifiers held, pressing Shift turns
    // state 0 into shiftKey, and releasing it clears that bit again.
    if (uint16_t modifier = gtkkeys::ModifierOfKey(event->keyval); modifier != 0) {
        // The event's state is from before the key; Caps Lock's state is the lock's own.
        if (modifier != alphaLock) {
            modifiers = press ? (modifiers | modifier) : (modifiers & ~modifier);
        }
        backend->queue.PushModifiers(modifiers, backend->Ticks());
        return TRUE;
    }
    // Return, Space and Escape are tracked while held, for GetKeys, on both press and release.
    if (uint8_t keyCode = gtkkeys::HeldKeyCodeOf(event->keyval); keyCode != 0) {
        backend->KeyHeld(keyCode, press);
    }
    // A held key repeats as presses without releases in between (GTK asks X for this).
    static guint16 heldKeycode = 0;
    if (!press) {
        if (event->hardware_keycode == heldKeycode) {
            heldKeycode = 0;
        }
        return TRUE;
    }
    backend->RememberTrigger(reinterpret_cast<GdkEvent*>(event));
    bool repeat = heldKeycode != 0 && event->hardware_keycode == heldKeycode;
    heldKeycode = event->hardware_keycode;
    uint32_t unicode = gdk_keyval_to_unicode(event->keyval);
    // A multi-byte character yields several records, each with the same kind, time and modifiers.
    for (uint32_t message : gtkkeys::KeyMessagesFor(event->keyval, unicode)) {
        EventRecord record;
        record.what = repeat ? autoKey : keyDown;
        record.message = message;
        record.when = backend->Ticks();
        record.modifiers = modifiers;
        backend->queue.PushEvent(record);
    }
    return TRUE;
}

// TRUE keeps GTK from destroying the window; the framework's close-box handling decides, later, in
// its own loop.
gboolean GtkNative::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
    GtkNative* native = Self(self);
    GtkBackendImpl* backend = native->mBackend;
    if (backend != nullptr) {
        uint64_t serial = native->mSerial;
        backend->queue.PushAction([backend, serial] {
            if (GtkNative* target = backend->Find(serial)) {
                UEventDispatcher::CloseBoxClicked(&target->mWindow);
            }
        });
    }
    // The framework decides whether the window closes.
    return TRUE;
}

void GtkNative::OnActiveChanged(GObject*, GParamSpec*, gpointer self) {
    if (GtkBackendImpl* backend = Self(self)->mBackend) {
        backend->ActivityChanged();
    }
}

gboolean GtkNative::OnFocusIn(GtkWidget*, GdkEvent*, gpointer self) {
    GtkNative* native = Self(self);
    GtkBackendImpl* backend = native->mBackend;
    if (backend != nullptr && native->mWindow.GetLayer() == WindowLayer::Regular) {
        uint64_t serial = native->mSerial;
        // The desktop brought the window to the front (a click on its frame, the window list).
        // Only a window that still has the focus when the action runs is selected: focus changes
        // queued behind one another (windows shown together, each presented in turn) would
        // otherwise select each in turn, each selection presenting its window and so queueing
        // another focus change, for ever.
        backend->queue.PushAction([backend, serial] {
            GtkNative* target = backend->Find(serial);
            if (target != nullptr && UDesktop::FetchTopModal() == nullptr &&
                UDesktop::GetActiveWindow() != &target->mWindow && target->mWindow.IsVisible() &&
                gtk_window_is_active(GTK_WINDOW(target->mToplevel))) {
                target->mWindow.Select();
            }
        });
    }
    // FALSE lets GTK's own focus handling run as well.
    return FALSE;
}
