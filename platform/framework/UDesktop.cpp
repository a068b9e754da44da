// The window order and the active window.
#include "platform/framework/UDesktop.h"

#include "platform/framework/LWindow.h"
#include "platform/framework/PlatformBackend.h"

#include <algorithm>

namespace {

// The rank follows the front-to-back order of the layers, and MoveToFrontOfLayer places windows by
// it. The return after the switch gives any other value the regular rank.
int LayerRank(WindowLayer layer) {
    switch (layer) {
    case WindowLayer::Modal:
        return 0;
    case WindowLayer::Floating:
        return 1;
    case WindowLayer::Regular:
        return 2;
    }
    return 2;
}

// sWindows runs front to back, so the first visible window of the layer is its front-most one.
LWindow* FrontVisible(const std::vector<LWindow*>& windows, WindowLayer layer) {
    for (LWindow* window : windows) {
        if (window->GetLayer() == layer && window->IsVisible()) {
            return window;
        }
    }
    return nullptr;
}

} // namespace

LWindow* UDesktop::FetchTopRegular() {
    return FrontVisible(sWindows, WindowLayer::Regular);
}

LWindow* UDesktop::FetchTopModal() {
    return FrontVisible(sWindows, WindowLayer::Modal);
}

LWindow* UDesktop::FetchTopFloater() {
    return FrontVisible(sWindows, WindowLayer::Floating);
}

void UDesktop::SelectDeskWindow(LWindow* window) {
    MoveToFrontOfLayer(window);
    if (!window->IsVisibleSelf()) {
        window->Show();
    }
    // Activation is worked out last, after the move and the show, because it picks the front
    // visible window.
    UpdateActivation();
}

void UDesktop::SetApplicationActive(bool active) {
    if (active == sApplicationActive) {
        return;
    }
    sApplicationActive = active;
    // A copy, so the loop is not disturbed if a native window's callback changes the order.
    std::vector<LWindow*> windows = sWindows;
    for (LWindow* window : windows) {
        if (window->GetLayer() != WindowLayer::Floating || !window->IsVisible()) {
            continue;
        }
        if (NativeWindow* native = window->GetNativeWindow()) {
            native->VisibilityChanged();
        }
    }
}

LWindow* UDesktop::FindWindowAt(Point globalPoint) {
    for (LWindow* window : sWindows) {
        // Front to back, so the front-most hit wins. IsShownOnScreen also skips floating windows
        // while the application is inactive.
        if (window->IsShownOnScreen() && window->GetGlobalBounds().Contains(globalPoint)) {
            return window;
        }
    }
    return nullptr;
}

Rect UDesktop::GetScreenBounds() {
    return PlatformBackend::Current().ScreenBounds();
}

void UDesktop::AddWindow(LWindow* window) {
    // Put at the front first, because MoveToFrontOfLayer erases the window before it places it,
    // and then puts it in front of the others of its own layer.
    sWindows.insert(sWindows.begin(), window);
    MoveToFrontOfLayer(window);
}

void UDesktop::RemoveWindow(LWindow* window) {
    std::erase(sWindows, window);
    // Cleared before UpdateActivation, so the removed window gets no Deactivate and the keyboard
    // target is not moved for it.
    if (sActive == window) {
        sActive = nullptr;
    }
    NotifyOrderChanged();
    UpdateActivation();
}

void UDesktop::MoveToFrontOfLayer(LWindow* window) {
    std::erase(sWindows, window);
    int rank = LayerRank(window->GetLayer());
    // The first window that ranks at or behind this one marks the insertion point. Example: [modal
    // M, regular R]; a floating F (rank 1) stops at R (rank 2), giving [M, F, R].
    auto position = std::find_if(sWindows.begin(), sWindows.end(), [rank](LWindow* other) {
        return LayerRank(other->GetLayer()) >= rank;
    });
    sWindows.insert(position, window);
    NotifyOrderChanged();
}

void UDesktop::UpdateActivation() {
    // A visible modal window wins over any regular one; floating windows never become active.
    LWindow* newActive = FetchTopModal();
    if (newActive == nullptr) {
        newActive = FetchTopRegular();
    }
    if (newActive == sActive) {
        return;
    }
    LWindow* oldActive = sActive;
    sActive = newActive;
    if (oldActive != nullptr) {
        oldActive->Deactivate();
    }
    if (newActive != nullptr) {
        newActive->Activate();
        return;
    }
    // No window is active any more: the keyboard leaves the window that had it.
    LCommander* target = LCommander::GetTarget();
    // The target moves up to the old window's super commander only when it lies inside that
    // window.
    if (oldActive != nullptr && target != nullptr && oldActive->IsAncestorOf(target)) {
        LCommander::SwitchTarget(oldActive->GetSuperCommander());
    }
}

void UDesktop::NotifyOrderChanged() {
    // A copy, because an OrderChanged callback may add or remove windows while the loop runs.
    std::vector<LWindow*> windows = sWindows;
    for (LWindow* window : windows) {
        if (NativeWindow* native = window->GetNativeWindow()) {
            native->OrderChanged();
        }
    }
}
