// The design window: its panes, the layer indicator and the layer popup's choices.
#include "view/CTavrinWindow.h"

#include "design/Design.h"
#include "geometry/LayerReference.h"
#include "tools/CToolBox.h"
#include "view/CTavrinView.h"
#include "view/ColorControl.h"
#include "view/LayerPopup.h"
#include "view/LayersVisibleTable.h"
#include "view/PartEditWindow.h"
#include "view/PartListTable.h"

#include "platform/framework/PlatformBackend.h"
#include "platform/framework/URegistrar.h"

#include <algorithm>
#include <string>

// Registers the classes a design window's layouts are built from, and FinishCreateSelf then wires
// the window together: the palette and swatch are given the board view, the window listens to the
// layer popup, and the window is sized to the backend's area for document windows. Panes are
// looked up by id on each use, so a missing pane only skips its step. A layer chosen in the popup
// goes through ListenToMessage into the design, and UpdateLayerIndicator then redraws the swatch
// and sets the popup's title from the design's current layer.
void CTavrinWindow::RegisterClasses() {
    URegistrar::RegisterClass<CTavrinWindow>();
    URegistrar::RegisterClass<PartEditWindow>();
    URegistrar::RegisterClass<LayerPopup>();
    URegistrar::RegisterClass<ColorControl>();
    URegistrar::RegisterClass<ColorPane>();
    URegistrar::RegisterClass<LayersVisibleTable>();
    URegistrar::RegisterClass<PartListTable>();
    URegistrar::RegisterClass<DeferredListTable>();
    CTavrinView::RegisterClasses();
    CToolBox::RegisterClasses();
}

// The standard size starts as the layout's 900 by 640; FinishCreateSelf may replace it with a size
// taken from the backend's area.
CTavrinWindow::CTavrinWindow(LStream* stream) : LWindow(stream) {
    SetStandardSize({kStandardWidth, kStandardHeight});
}

CTavrinWindow::~CTavrinWindow() {
    Hide();
    if (CToolBox* palette = MyToolBox()) {
        palette->Clear();
    }
}

CTavrinView* CTavrinWindow::MyView() const {
    // FindPaneByID is not const, hence the const_cast; the dynamic_cast gives null for an absent
    // pane or one of another class, so callers test every result.
    return dynamic_cast<CTavrinView*>(const_cast<CTavrinWindow*>(this)->FindPaneByID(kBoardViewID));
}

CToolBox* CTavrinWindow::MyToolBox() const {
    return dynamic_cast<CToolBox*>(const_cast<CTavrinWindow*>(this)->FindPaneByID(kToolBoxID));
}

ColorControl* CTavrinWindow::MyColorControl() const {
    return dynamic_cast<ColorControl*>(
        const_cast<CTavrinWindow*>(this)->FindPaneByID(kColorControlID));
}

LayerPopup* CTavrinWindow::MyLayerPopup() const {
    return dynamic_cast<LayerPopup*>(const_cast<CTavrinWindow*>(this)->FindPaneByID(kLayerPopupID));
}

void CTavrinWindow::FinishCreateSelf() {
    LWindow::FinishCreateSelf();
    // The view may be null; the palette and swatch are then given null, and the swatch draws only
    // its frame.
    CTavrinView* view = MyView();
    if (CToolBox* palette = MyToolBox()) {
        palette->SetView(view);
    }
    if (ColorControl* swatch = MyColorControl()) {
        swatch->SetView(view);
    }
    if (LayerPopup* popup = MyLayerPopup()) {
        popup->AddListener(this);
    }
    Rect standard;
    CalcStandardBounds(standard);
    // An empty area means the backend names none, and the bounds from CalcStandardBounds stay.
    const Rect area = PlatformBackend::Current().DocumentWindowArea();
    if (!area.IsEmpty()) {
        standard = BoundsInArea(area);
        SetStandardSize({standard.Width(), standard.Height()});
    }
    DoSetBounds(standard);
}

Rect CTavrinWindow::BoundsInArea(const Rect& area) {
    // Most of the area, with a margin all round (where the desktop puts a window's title bar),
    // but never less than the layout's size where the area has room for it.
    const auto side = [](int32_t room, int32_t standard) {
        // With room 1920 and standard 900: most = 1920 - 2 * 96 = 1728, max(1728, 900) = 1728,
        // min(1920, 1728) = 1728, centred 96 in; with room 800, most = 720 is raised to 900, then
        // cut to 800, filling the area.
        const int32_t most = room - 2 * (room / kAreaMarginFraction);
        return std::min(room, std::max(most, standard));
    };
    const int32_t width = side(area.Width(), kStandardWidth);
    const int32_t height = side(area.Height(), kStandardHeight);
    const int32_t left = area.left + (area.Width() - width) / 2;
    const int32_t top = area.top + (area.Height() - height) / 2;
    return {left, top, left + width, top + height};
}

std::string CTavrinWindow::CurrentLayerName() const {
    CTavrinView* view = MyView();
    Design* design = view != nullptr ? view->ThisDesign() : nullptr;
    if (design == nullptr) {
        return {};
    }
    return LayerTitle(design->CurrentLayerReference().Name());
}

void CTavrinWindow::UpdateLayerIndicator() {
    CTavrinView* view = MyView();
    if (view == nullptr || view->ThisDesign() == nullptr) {
        return;
    }
    const std::string name = CurrentLayerName();
    if (ColorControl* swatch = MyColorControl()) {
        swatch->Refresh();
    }
    if (LayerPopup* popup = MyLayerPopup()) {
        popup->SetDescriptor(name);
    }
}

void CTavrinWindow::ListenToMessage(MessageT message, void* ioParam) {
    if (message != msg_LayerChosen || ioParam == nullptr) {
        return;
    }
    const int32_t item = *static_cast<int32_t*>(ioParam);
    CTavrinView* view = MyView();
    if (view == nullptr || view->ThisDesign() == nullptr) {
        return;
    }
    // Menu items count from 1, so item 3 selects index 2 of the design's layer list; the indicator
    // and board are redrawn afterwards to show the new layer.
    view->ThisDesign()->SelectIndexedLayer(item - 1);
    UpdateLayerIndicator();
    view->Refresh();
}

bool CTavrinWindow::HandleKeyPress(const EventRecord& event) {
    const uint8_t key = event.CharCode();
    // A digit '1' to '9' only resets the popup's title here and is reported as handled, so it
    // never goes up the commander chain.
    if (key >= '1' && key <= '9') {
        if (LayerPopup* popup = MyLayerPopup()) {
            if (CTavrinView* view = MyView(); view != nullptr && view->ThisDesign() != nullptr) {
                popup->SetDescriptor(CurrentLayerName());
            }
        }
        return true;
    }
    return LWindow::HandleKeyPress(event);
}
