// The event dispatcher.
#include "platform/framework/UEventDispatcher.h"

#include "platform/framework/LApplication.h"
#include "platform/framework/LCommander.h"
#include "platform/framework/LDialogBox.h"
#include "platform/framework/LMenu.h"
#include "platform/framework/LPeriodical.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/UCursor.h"
#include "platform/framework/UDesktop.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// Function-local statics are built on first use, so installing a handler works even from another
// file's static initialization.
WheelHandler& InstalledWheelHandler() {
    static WheelHandler handler;
    return handler;
}

EventExceptionHandler& InstalledExceptionHandler() {
    static EventExceptionHandler handler;
    return handler;
}

LCommander* KeyboardTarget() {
    LCommander* target = LCommander::GetTarget();
    // Without a target, keys and commands go to the top commander.
    return target != nullptr ? target : LCommander::GetTopCommander();
}

} // namespace

bool UEventDispatcher::GetNextEvent(EventRecord& outEvent, EventWait wait) {
    return PlatformBackend::Current().GetNextEvent(outEvent, wait);
}

bool UEventDispatcher::ProcessNextEvent(EventWait wait) {
    EventRecord event;
    if (GetNextEvent(event, wait)) {
        DispatchEvent(event);
        return true;
    }
    // The idle moment runs only when no event came.
    Idle();
    return false;
}

void UEventDispatcher::DispatchEvent(const EventRecord& event) {
    switch (event.what) {
    case mouseDown:
        MouseDown(event);
        break;
    case keyDown:
    case autoKey:
        KeyDown(event);
        break;
    // Other event kinds, mouse-up and key-up among them, are dropped here.
    default:
        break;
    }
}

void UEventDispatcher::MouseDown(const EventRecord& event) {
    LWindow* window = UDesktop::FindWindowAt(event.where);
    if (window == nullptr) {
        return;
    }
    // While a modal window is up, a click in any other window beeps and goes nowhere.
    LWindow* modal = UDesktop::FetchTopModal();
    if (modal != nullptr && window != modal) {
        PlatformBackend::Current().Beep();
        return;
    }
    // Only a regular window that is not active is selected first; floating and modal windows take
    // the click as they stand.
    if (window->GetLayer() == WindowLayer::Regular && window != UDesktop::GetActiveWindow()) {
        window->Select();
    }
    SMouseDownEvent click;
    click.macEvent = event;
    click.wherePort = event.where;
    // The click carries the global point converted to port coordinates, and whereLocal starts from
    // that port point.
    window->GlobalToPortPoint(click.wherePort);
    click.whereLocal = click.wherePort;
    window->Click(click);
}

void UEventDispatcher::KeyDown(const EventRecord& event) {
    // Command keys try the menu's key equivalents first; a combination that matches no item falls
    // through to the target as an ordinary key.
    if (event.modifiers & cmdKey) {
        if (LMenuBar* bar = LMenuBar::GetCurrentMenuBar()) {
            ResIDT menuID = 0;
            int16_t item = 0;
            CommandT command = bar->FindKeyCommand(event.CharCode(), event.modifiers, menuID, item);
            if (command != cmd_Nothing) {
                // A disabled command beeps and uses up the key.
                if (IsCommandEnabled(command)) {
                    KeyboardTarget()->ProcessCommand(command, nullptr);
                    // Asks the next idle moment to bring the menus up to date.
                    LCommander::SetUpdateCommandStatus(true);
                } else {
                    PlatformBackend::Current().Beep();
                }
                return;
            }
        }
    }
    if (LCommander* target = KeyboardTarget()) {
        target->ProcessKeyPress(event);
    }
}

void UEventDispatcher::Idle() {
    PlatformBackend& backend = PlatformBackend::Current();
    EventRecord event;
    event.what = nullEvent;
    // A null event made up from the backend's current time, mouse and modifiers, because no real
    // event carries them.
    event.when = backend.TickCount();
    event.where = backend.MouseLocation();
    event.modifiers = backend.CurrentModifiers();
    AdjustCursor(event);
    LPeriodical::DevoteTimeToRepeaters(event);
    // Repeaters always run; idlers wait while a modal dialog runs.
    if (StDialogHandler::GetCurrentModalDialog() == nullptr) {
        LPeriodical::DevoteTimeToIdlers(event);
    }
    // The flag is cleared after the update, so the menus are rebuilt at most once for each
    // request.
    if (LCommander::GetUpdateCommandStatus()) {
        if (LMenuBar* bar = LMenuBar::GetCurrentMenuBar()) {
            bar->UpdateMenus();
        }
        LCommander::SetUpdateCommandStatus(false);
    }
    UpdateWindows();
}

void UEventDispatcher::AdjustCursor(const EventRecord& event) {
    // The application first: it may set the cursor itself (through its attachments).
    if (LApplication* application = LApplication::GetApplication();
        application != nullptr && !application->AdjustCursor(event)) {
        return;
    }
    LWindow* window = UDesktop::FindWindowAt(event.where);
    LWindow* modal = UDesktop::FetchTopModal();
    // Outside every window, or over a window behind a modal one, the cursor is the arrow.
    if (window == nullptr || (modal != nullptr && window != modal)) {
        UCursor::SetArrow();
        return;
    }
    Point port = event.where;
    window->GlobalToPortPoint(port);
    window->AdjustMouse(port, event, nullptr);
}

void UEventDispatcher::UpdateWindows() {
    // A copy, so that a window closing during an update does not disturb the loop.
    std::vector<LWindow*> windows = UDesktop::GetWindows();
    for (LWindow* window : windows) {
        // A window's drawing may close another; draw only those still on the desktop.
        const std::vector<LWindow*>& current = UDesktop::GetWindows();
        if (std::find(current.begin(), current.end(), window) == current.end()) {
            continue;
        }
        if (window->IsVisible() && window->NeedsUpdate()) {
            window->UpdatePort();
        }
    }
}

bool UEventDispatcher::ChooseMenuItem(ResIDT menuID, int16_t item) {
    LMenuBar* bar = LMenuBar::GetCurrentMenuBar();
    if (bar == nullptr) {
        return false;
    }
    // Updated first, so the enabled check below reflects the current target.
    bar->UpdateMenus();
    LMenu* menu = bar->FetchMenu(menuID);
    if (menu == nullptr || !menu->IsItemEnabled(item)) {
        return false;
    }
    KeyboardTarget()->ProcessCommand(menu->CommandFromIndex(item), nullptr);
    LCommander::SetUpdateCommandStatus(true);
    return true;
}

bool UEventDispatcher::IsCommandEnabled(CommandT command) {
    LCommander* start = KeyboardTarget();
    if (start == nullptr) {
        return false;
    }
    bool enabled = false;
    bool usesMark = false;
    uint16_t mark = 0;
    std::string name;
    // The full status query fills in the mark and name too; only the enabled flag is used.
    start->ProcessCommandStatus(command, enabled, usesMark, mark, name);
    return enabled;
}

void UEventDispatcher::CloseBoxClicked(LWindow* window) {
    LWindow* modal = UDesktop::FetchTopModal();
    if (modal != nullptr && window != modal) {
        PlatformBackend::Current().Beep();
        return;
    }
    window->ClickInCloseBox();
}

bool UEventDispatcher::WheelMoved(const SWheelEvent& event) {
    // A copy: the handler may replace itself while it runs.
    WheelHandler handler = InstalledWheelHandler();
    return handler ? handler(event) : false;
}

void UEventDispatcher::SetWheelHandler(WheelHandler handler) {
    InstalledWheelHandler() = std::move(handler);
}

bool UEventDispatcher::ProcessNextEventGuarded(EventWait wait) {
    // A failure to get an event is the backend's, not the event's: it goes on to the caller.
    EventRecord event;
    // Fetched outside the try, so a backend failure is not handed to the exception handler.
    const bool got = GetNextEvent(event, wait);
    try {
        if (got) {
            DispatchEvent(event);
        } else {
            Idle();
        }
    } catch (...) {
        // A copy: the handler may replace itself while it runs.
        EventExceptionHandler handler = InstalledExceptionHandler();
        if (!handler) {
            // Without a handler the same exception goes on to the caller.
            throw;
        }
        handler(std::current_exception());
    }
    // True whenever an event was got, even if its handling threw and the handler took the
    // exception.
    return got;
}

void UEventDispatcher::RunGuarded(const std::function<void()>& action) {
    try {
        action();
    } catch (...) {
        // A copy, as in ProcessNextEventGuarded, because the handler may replace itself.
        EventExceptionHandler handler = InstalledExceptionHandler();
        if (!handler) {
            throw;
        }
        handler(std::current_exception());
    }
}

void UEventDispatcher::SetExceptionHandler(EventExceptionHandler handler) {
    InstalledExceptionHandler() = std::move(handler);
}
