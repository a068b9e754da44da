// The colour swatches: the design window's current-layer swatch and the plain colour pane.
#include "view/ColorControl.h"

#include "design/Design.h"
#include "geometry/LayerReference.h"
#include "view/CTavrinView.h"
#include "view/PaneDrawing.h"

#include "platform/draw/PixelPort.h"

namespace {

// The thin frame round a swatch, so that a colour near the window's own still shows its edge.
constexpr RGBColor kSwatchEdge{0x6000, 0x6000, 0x6000};

void PaintSwatch(const LPane& pane, const RGBColor* color) {
    Rect frame;
    PixelPort* port = PortForPaneDrawing(pane, frame);
    if (port == nullptr) {
        return;
    }
    StPortState saved(*port);
    port->PenNormal();
    if (color != nullptr) {
        port->RGBForeColor(*color);
        port->PaintRect(frame);
    }
    port->RGBForeColor(kSwatchEdge);
    port->FrameRect(frame);
}

} // namespace

ColorControl::ColorControl(LStream* stream) : LControl(stream) {}

void ColorControl::DrawSelf() {
    Design* design = view_ != nullptr ? view_->ThisDesign() : nullptr;
    PaintSwatch(*this,
                design != nullptr ? design->CurrentLayerReference().GetTraceColor() : nullptr);
}

void ColorControl::HotSpotResult(int16_t) {
    if (view_ == nullptr) {
        return;
    }
    view_->HandleChangeColor();
    Refresh();
}

ColorPane::ColorPane(LStream* stream) : LPane(stream) {}

void ColorPane::DrawSelf() {
    PaintSwatch(*this, &color_);
}
