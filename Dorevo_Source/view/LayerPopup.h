// LayerPopup: the design window's popup button that lists the design's layers.
#pragma once

#include "platform/framework/Controls.h"

#include <string>

// The layer popup of a design window (pane class 'LPop', a bevel button with a menu). Its menu is
// made afresh from the design's layers at every click, so it always lists the layers as they are;
// the chosen item is broadcast as the control's value (the window listens). Its title names the
// current layer.
class LayerPopup : public LBevelButton {
public:
    static constexpr ClassIDT class_ID = FourCC("LPop");
    static constexpr ResIDT kMenuID = -12345;

    // Starts with an empty menu, so that it shows as a popup before its first click.
    explicit LayerPopup(LStream* stream);

    // A new menu of the layer names of the window's design (Design::LayerList, in order), the
    // current layer's item current (item 1 when none matches); an empty menu when the window has
    // no board view or the view no design. Broadcasts when the current item changes.
    void FillOutMenu();

protected:
    // Fills the menu with broadcasting stopped, then pops it up as the bevel button does.
    void ClickSelf(const SMouseDownEvent& event) override;
};

// A layer's name as the popup's title or one of its items: at most 255 bytes (a length-prefixed
// string), cut at a character boundary; empty for no name.
std::string LayerTitle(const std::string* name);
