// The Window menu and its attachment.
#include "app/CWindowMenu.h"

#include "view/PartEditWindow.h"

#include "platform/framework/LApplication.h"
#include "platform/framework/LCommander.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/UDesktop.h"

#include <algorithm>
#include <string>

// Set by InstallWindowMenu; the part editors' menu calls check it for null before each use.
CWindowMenu* gWindowMenu = nullptr;

namespace {

// Window items 1 to 9 get the digit keys '1' to '9'; later items get key 0 in SetCommandKeys.
constexpr int16_t kKeyedWindows = 9;
constexpr uint16_t kWindowKeyModifiers = cmdKey | optionKey;

std::string TitleOf(const LWindow* window) {
    std::string title;
    window->GetDescriptor(title);
    return title;
}

} // namespace

CWindowMenu::CWindowMenu(ResIDT menuID) : LMenu(menuID) {}

void CWindowMenu::InsertWindow(const LWindow* window) {
    if (window == nullptr) {
        return;
    }
    // Already listed: only the title changes, and the item keeps its key char with the command and
    // option modifiers applied again.
    if (const int16_t item = WindowToMenuItem(window); item != 0) {
        SetItemText(item, TitleOf(window));
        SetItemKey(item, GetItemKey(item), kWindowKeyModifiers);
        return;
    }
    // The fixed part is counted again each time the list goes from empty to one window. For
    // example, 3 resource items get a separator as item 4, so fixedCount_ is 4 and the first
    // window becomes item 5. With no resource items there is no separator and fixedCount_ stays 0.
    if (windows_.empty()) {
        fixedCount_ = CountItems();
        if (fixedCount_ > 0) {
            AppendSeparator();
            ++fixedCount_;
        }
    }
    windows_.push_back(const_cast<LWindow*>(window));
    AppendCommand(TitleOf(window));
    SetCommandKeys();
}

void CWindowMenu::RemoveWindow(const LWindow* window) {
    const int16_t item = WindowToMenuItem(window);
    if (item == 0) {
        return;
    }
    RemoveItem(item);
    // The window's index is item minus fixedCount_ minus 1. With fixedCount_ 4, item 5 is
    // windows_[0].
    windows_.erase(windows_.begin() + (item - fixedCount_ - 1));
    // fixedCount_ is above 1 only when a separator was added (at least one resource item plus the
    // separator), and that separator is item fixedCount_.
    if (windows_.empty() && fixedCount_ > 1) {
        RemoveItem(fixedCount_);
        --fixedCount_;
    }
    // The remaining items are numbered again, so the keys stay '1', '2', … in list order with no
    // gap.
    SetCommandKeys();
}

int16_t CWindowMenu::WindowToMenuItem(const LWindow* window) const {
    const auto found = std::find(windows_.begin(), windows_.end(), window);
    // A null window gives 0 even if a null pointer were ever in the list.
    if (window == nullptr || found == windows_.end()) {
        return 0;
    }
    return static_cast<int16_t>(fixedCount_ + 1 + (found - windows_.begin()));
}

LWindow* CWindowMenu::MenuItemToWindow(int16_t item) const {
    // This is the inverse of WindowToMenuItem. Resource items and the separator give an index
    // below 0, and items past the list give one past the end; both return null.
    const int index = item - fixedCount_ - 1;
    if (index < 0 || index >= static_cast<int>(windows_.size())) {
        return nullptr;
    }
    return windows_[static_cast<size_t>(index)];
}

void CWindowMenu::SetCommandKeys() {
    // The first window item, fixedCount_ + 1, is number 1. The tenth and later items get key 0.
    for (int16_t item = static_cast<int16_t>(fixedCount_ + 1); item <= CountItems(); ++item) {
        const int16_t number = static_cast<int16_t>(item - fixedCount_);
        const char key = number <= kKeyedWindows ? static_cast<char>('0' + number) : 0;
        SetItemKey(item, key, kWindowKeyModifiers);
    }
}

CWindowMenuAttachment::CWindowMenuAttachment(CWindowMenu& menu) : menu_(menu) {}

LWindow* CWindowMenuAttachment::WindowOfCommand(CommandT command) const {
    ResIDT menuID = 0;
    int16_t item = 0;
    // Only synthetic commands of this menu are taken; any other menu's items and real commands
    // return null.
    if (!IsSyntheticCommand(command, menuID, item) || menuID != menu_.GetMenuID()) {
        return nullptr;
    }
    LWindow* window = menu_.MenuItemToWindow(item);
    // A window that went without being unlisted is never touched.
    const auto& windows = UDesktop::GetWindows();
    // A listed window that is no longer on the desktop gives null, so it is not selected.
    if (window == nullptr || std::find(windows.begin(), windows.end(), window) == windows.end()) {
        return nullptr;
    }
    return window;
}

void CWindowMenuAttachment::ExecuteSelf(MessageT message, void* ioParam) {
    // By default the message goes on to the host; it is set to false only when this attachment has
    // answered the message.
    SetExecuteHost(true);
    if (message == msg_CommandStatus) {
        auto* status = static_cast<SCommandStatus*>(ioParam);
        LWindow* window = status != nullptr ? WindowOfCommand(status->command) : nullptr;
        // Not one of this menu's window items: the application answers its status.
        if (window == nullptr) {
            return;
        }
        *status->enabled = true;
        *status->usesMark = true;
        *status->mark = window == UDesktop::FetchTopRegular() ? kCheckMarkChar : 0;
        SetExecuteHost(false);
        return;
    }
    if (LWindow* window = WindowOfCommand(message)) {
        // A hidden window is not brought forward, yet the command still counts as handled and does
        // not reach the application.
        if (window->IsVisible()) {
            window->Select();
        }
        SetExecuteHost(false);
    }
}

void InstallWindowMenu(LApplication& application) {
    LMenuBar* bar = application.GetMenuBar();
    if (bar == nullptr) {
        return;
    }
    auto* menu = new CWindowMenu();
    bar->InstallMenu(menu);
    gWindowMenu = menu;
    application.AddAttachment(new CWindowMenuAttachment(*menu));
    // Part editors open from the board view, below the application: they reach the menu through
    // these calls, which find it gone once the menu bar is.
    PartEditWindow::SetWindowMenuCalls(
        [](const LWindow* window) {
            if (gWindowMenu != nullptr) {
                gWindowMenu->InsertWindow(window);
            }
        },
        [](const LWindow* window) {
            if (gWindowMenu != nullptr) {
                gWindowMenu->RemoveWindow(window);
            }
        });
}
