// The one dispatcher: turns the backend's events into the framework's semantics (clicks to the
// deepest enabled visible pane, keys to the target's commander chain or to menu key equivalents,
// idle time to periodicals, cursor adjustment and window updates).
#pragma once

#include "platform/framework/Events.h"
#include "platform/framework/PlatformBackend.h"

#include <exception>
#include <functional>

class LWindow;

// One step of the mouse wheel: the axis, the steps (positive: the wheel turned up, or left on the
// horizontal axis), where the mouse was (global coordinates) and the modifiers.
struct SWheelEvent {
    bool horizontal = false;
    int32_t delta = 0;
    Point where{};
    uint16_t modifiers = 0;
};

// Takes a wheel step; true when it was used.
using WheelHandler = std::function<bool(const SWheelEvent&)>;

// Takes an exception that escaped the handling of one event (it tells the user); the loop then
// goes on with the next event.
using EventExceptionHandler = std::function<void(std::exception_ptr)>;

// Both backends feed it: the GTK backend from its main loop, the headless backend from injected
// events. Modal dialogs and the application's event loop call ProcessNextEvent.
class UEventDispatcher {
public:
    static bool GetNextEvent(EventRecord& outEvent, EventWait wait);
    // One pass of a loop: handles the next event, or spends an idle moment when there is none.
    // True when an event was handled.
    static bool ProcessNextEvent(EventWait wait);

    // A click goes to the front-most visible window under it (a window behind a modal dialog
    // refuses it with a beep; a regular window that is not active is brought to the front and
    // gets the click too), and there to the deepest enabled visible pane. A key with the command
    // modifier runs the menu item it is the key equivalent of; any other key goes to the target's
    // chain. Mouse-up and key-up events outside tracking loops are ignored.
    static void DispatchEvent(const EventRecord& event);
    // An idle moment: cursor adjustment, repeaters (and idlers unless a modal dialog runs), menu
    // status when asked for, and redrawing of the windows that need it.
    static void Idle();
    // Redraws every visible window that has something to redraw.
    static void UpdateWindows();

    // A menu choice: the menus are brought up to date and an enabled item's command goes to the
    // target. False when the item does not exist or is disabled.
    static bool ChooseMenuItem(ResIDT menuID, int16_t item);
    // Whether a command is enabled now, asked along the chain from the target.
    static bool IsCommandEnabled(CommandT command);
    // The backend's close box of a window was clicked.
    static void CloseBoxClicked(LWindow* window);
    // The mouse wheel turned: the installed wheel handler gets it. False when there is no handler
    // or it did not use the step.
    static bool WheelMoved(const SWheelEvent& event);
    // Installs the wheel handler (null removes it); the application installs one at start-up.
    static void SetWheelHandler(WheelHandler handler);

    // ProcessNextEvent for the application's event loop: an exception that escapes the handling
    // of the event (or of the idle moment) goes to the installed exception handler; without a
    // handler it goes on to the caller, as does a failure to get the event.
    static bool ProcessNextEventGuarded(EventWait wait);
    // Installs the handler of escaped exceptions (null removes it).
    static void SetExceptionHandler(EventExceptionHandler handler);
    // Runs input that the backend delivers as an action rather than an event (a menu item chosen
    // on the desktop's menu bar): an exception that escapes it goes to the installed handler as
    // one escaping an event would; without a handler it goes on to the caller.
    static void RunGuarded(const std::function<void()>& action);

private:
    static void MouseDown(const EventRecord& event);
    static void KeyDown(const EventRecord& event);
    static void AdjustCursor(const EventRecord& event);
};
