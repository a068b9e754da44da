// CTavrinWindow: the design window, holding the board view, the tool palette, the current
// layer's colour swatch and the layer popup.
#pragma once

#include "platform/framework/LBroadcaster.h"
#include "platform/framework/LWindow.h"

class CTavrinView;
class CToolBox;
class ColorControl;
class LayerPopup;

// The document window of a design (pane class 'Twnd'), built from layout 128. Its panes, found by
// id: 1002 the board view, 1003 the palette, 'colo' the colour swatch of the current layer, 1104
// the layer popup. The window keeps the popup's title and the swatch in step with the design's
// current layer; it owns nothing beyond its panes. The part editor's window derives from it.
class CTavrinWindow : public LWindow, public LListener {
public:
    static constexpr ClassIDT class_ID = FourCC("Twnd");
    static constexpr PaneIDT kBoardViewID = 1002;
    static constexpr PaneIDT kToolBoxID = 1003;
    static constexpr PaneIDT kColorControlID = FourCCId("colo");
    static constexpr PaneIDT kLayerPopupID = 1104;
    // The layer popup's value message.
    static constexpr MessageT msg_LayerChosen = 1104;
    // The design window's content size as its layout gives it (its standard size where the
    // backend names no area for document windows).
    static constexpr int32_t kStandardWidth = 900;
    static constexpr int32_t kStandardHeight = 640;
    // Where the backend names an area for document windows, the window fills it but for a
    // margin of this fraction of the area's width and height on each side.
    static constexpr int32_t kAreaMarginFraction = 20;

    // Registers every class a design window is built from: the window and the part editor's, its
    // popup, swatch and plain colour pane, the board views and their dialogs, and the palette with
    // its buttons.
    static void RegisterClasses();

    explicit CTavrinWindow(LStream* stream);
    // Hidden first, then the palette cleared (its tools go while the view they know is whole),
    // then the panes.
    ~CTavrinWindow() override;

    // The panes by id; null when a pane is missing or of another class.
    CTavrinView* MyView() const;
    CToolBox* MyToolBox() const;
    ColorControl* MyColorControl() const;
    LayerPopup* MyLayerPopup() const;

    // The popup's title becomes the current layer's name, and the swatch is redrawn. Without a
    // design the title is left as it is.
    void UpdateLayerIndicator();
    // 1104 (the popup's choice, parameter: the item number as int32_t*): layer item - 1 of the
    // design's layer list becomes current, then the indicator and the board are redrawn. Other
    // messages are ignored.
    void ListenToMessage(MessageT message, void* ioParam) override;
    // '1' to '9' that reach the window (keys the board view passed on) set the popup's title to
    // the current layer's name; other keys go up the commander chain.
    bool HandleKeyPress(const EventRecord& event) override;
    // The bounds the window opens with in the backend's area for document windows: centred in
    // it, a twentieth of it left free on every side, at least the layout's size where the area
    // has room, never beyond the area.
    static Rect BoundsInArea(const Rect& area);

protected:
    // Links the palette and the swatch to the board view, listens to the popup, and sizes the
    // window: to most of the backend's area for document windows, else to its standard size.
    void FinishCreateSelf() override;

private:
    // The name of the design's current layer; empty without a view, a design or a name.
    std::string CurrentLayerName() const;
};
