// The desktop: the order of the application's windows and which one is active.
#pragma once

#include "platform/framework/FrameworkTypes.h"

#include <vector>

class LWindow;

// Keeps every window in one front-to-back order: modal windows first, then floating ones, then
// regular ones. The active window is the front visible modal window or, without one, the front
// visible regular window; it holds the keyboard. Windows add and remove themselves.
class UDesktop {
public:
    // The front-most visible regular window, or null.
    static LWindow* FetchTopRegular();
    // The front-most visible modal window, or null.
    static LWindow* FetchTopModal();
    static LWindow* FetchTopFloater();
    static LWindow* GetActiveWindow() { return sActive; }
    // Brings a window to the front of its layer, shows it and activates the new front window.
    static void SelectDeskWindow(LWindow* window);
    // The front-most visible window whose content holds the global point, or null.
    static LWindow* FindWindowAt(Point globalPoint);
    // Every window, front to back (hidden ones too).
    static const std::vector<LWindow*>& GetWindows() { return sWindows; }
    // The screen's size (global coordinates), from the backend.
    static Rect GetScreenBounds();
    // Whether the application is active: one of its windows has the desktop's focus (true until
    // the backend says otherwise). While it is not, the floating windows are off the screen
    // (LWindow::IsShownOnScreen); they keep their visibility, and show again when it comes back.
    static bool ApplicationActive() { return sApplicationActive; }
    // For the backends: the application lost or regained the desktop's focus. Tells the native
    // windows of the floating windows.
    static void SetApplicationActive(bool active);

    // For LWindow: joining and leaving the order, and bringing activation up to date after a
    // window was shown, hidden, moved to another layer or removed.
    static void AddWindow(LWindow* window);
    static void RemoveWindow(LWindow* window);
    static void MoveToFrontOfLayer(LWindow* window);
    static void UpdateActivation();

private:
    static void NotifyOrderChanged();

    static inline std::vector<LWindow*> sWindows;
    static inline LWindow* sActive = nullptr;
    static inline bool sApplicationActive = true;
};
