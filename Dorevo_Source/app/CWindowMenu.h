// CWindowMenu: the Window menu, listing the open design windows, and the attachment that checks
// the front window's item and brings a chosen window to the front.
#pragma once

#include "platform/framework/LAttachment.h"
#include "platform/framework/LMenu.h"

#include <vector>

class LApplication;
class LWindow;

// The Window menu. After the items of its menu resource (and a separator, while windows are
// listed and the resource has items) come the listed windows, one item each in the order they
// were listed, titled with the window's title; the first nine have the keys Ctrl+Alt+1 to
// Ctrl+Alt+9 (command and option). Window item n is menu item fixed count + n. The windows are
// not owned: whoever lists a window removes it before it goes.
class CWindowMenu : public LMenu {
public:
    static constexpr ResIDT kMenuID = 139;

    // The menu of menu resource `menuID`.
    explicit CWindowMenu(ResIDT menuID = kMenuID);

    // Lists a window at the end, or, when it is listed already, retitles its item in place.
    void InsertWindow(const LWindow* window);
    // Unlists a window (an unlisted one is left alone); the separator goes with the last window.
    void RemoveWindow(const LWindow* window);
    // The item of a listed window, 0 when it is not listed.
    int16_t WindowToMenuItem(const LWindow* window) const;
    // The window of a window item; null for any other item.
    LWindow* MenuItemToWindow(int16_t item) const;
    // Gives the window items their keys again: '1' to '9' with command and option, in order; the
    // items after the ninth have none.
    void SetCommandKeys();

    // The items before the window items: the resource's items and the separator (0 until the
    // first window is listed).
    int16_t FixedCount() const { return fixedCount_; }
    const std::vector<LWindow*>& Windows() const { return windows_; }

private:
    int16_t fixedCount_ = 0;
    std::vector<LWindow*> windows_;
};

// Attached to the application: answers the command status of the Window menu's window items
// (enabled, checked when the window is the front regular window) and brings a chosen window to
// the front (when it is visible), in place of the application. Other messages go on to the
// application. The menu is not owned.
class CWindowMenuAttachment : public LAttachment {
public:
    explicit CWindowMenuAttachment(CWindowMenu& menu);

protected:
    void ExecuteSelf(MessageT message, void* ioParam) override;

private:
    // The window of a command of this menu's window items; null for any other command.
    LWindow* WindowOfCommand(CommandT command) const;

    CWindowMenu& menu_;
};

// The program's Window menu, made by InstallWindowMenu; null before (and in tests that make
// their own).
extern CWindowMenu* gWindowMenu;

// Makes the Window menu from menu resource 139, puts it at the end of the application's menu bar
// (which owns it), makes it gWindowMenu and attaches its attachment to the application. The
// menu bar must exist.
void InstallWindowMenu(LApplication& application);
