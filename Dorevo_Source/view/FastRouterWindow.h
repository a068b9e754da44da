// FastRouterWindow: the floating window in which the fast router's bend style is chosen.
#pragma once

#include "platform/framework/LWindow.h"

#include <array>

class LBevelButton;

// Six sticky buttons in one radio group, 'Aro1' to 'Aro6' (layout 2035): the bend styles of the
// fast router, by number: 1 straight, 2 square then 45 degrees, 3 45 degrees then square, 4 across
// then down, 5 down then across, 6 the captured pattern. One window serves every palette; it is
// made on first use and lives until the program ends (or the desktop closes it).
class FastRouterWindow : public LWindow {
public:
    static constexpr ClassIDT class_ID = FourCC("FRwn");
    static constexpr ResIDT kLayoutID = 2035;
    static constexpr int kPatternStyle = 6;

    explicit FastRouterWindow(LStream* stream) : LWindow(stream) {}
    ~FastRouterWindow() override;

    // The one window, made (under the application, so that it outlives every design window) and
    // shown on the first call.
    static FastRouterWindow* TheWindow();
    // The window when it has been made; null otherwise. Does not make it.
    static FastRouterWindow* Existing() { return theWindow_; }
    // The style chosen: the number of the first button that is on, 1 when none is.
    int WhichButton() const;

protected:
    void FinishCreateSelf() override;

private:
    // Finds the six buttons (null for a pane the layout lacks).
    void SetupButtons();

    std::array<LBevelButton*, 6> buttons_{};
    static inline FastRouterWindow* theWindow_ = nullptr;
};
