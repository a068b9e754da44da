// ColorControl and ColorPane: colour swatches, the one of the design window that chooses the
// current layer's colour and a plain one for information panels.
#pragma once

#include "platform/core/PixelTypes.h"
#include "platform/framework/LControl.h"
#include "platform/framework/LPane.h"

class CTavrinView;

// The design window's swatch of the current layer's path colour (pane class 'Colo'). A click
// opens the colour chooser for that colour (CTavrinView::HandleChangeColor). The view is not
// owned; until SetView the swatch draws a plain frame and a click does nothing.
class ColorControl : public LControl {
public:
    static constexpr ClassIDT class_ID = FourCC("Colo");

    explicit ColorControl(LStream* stream);

    void SetView(CTavrinView* view) { view_ = view; }
    CTavrinView* MyView() const { return view_; }

protected:
    void DrawSelf() override;
    void HotSpotResult(int16_t hotSpot) override;

private:
    CTavrinView* view_ = nullptr;
};

// A plain swatch of one colour (pane class 'Clpn'), initially (20000, 10000, 5000).
class ColorPane : public LPane {
public:
    static constexpr ClassIDT class_ID = FourCC("Clpn");

    explicit ColorPane(LStream* stream);

    // Stores the colour; the pane shows it at its next redraw.
    void SetColor(const RGBColor& color) { color_ = color; }
    const RGBColor& GetColor() const { return color_; }

protected:
    void DrawSelf() override;

private:
    RGBColor color_{20000, 10000, 5000};
};
