// InfoWindow: the info tool's floating window.
#include "view/InfoWindow.h"

#include "view/ColorControl.h"

#include "platform/framework/Controls.h"
#include "platform/framework/LCommander.h"
#include "platform/framework/LView.h"
#include "platform/framework/URegistrar.h"

#include <stdexcept>

namespace {

// Holds one info window for the info tool: TheWindow makes it hidden from layout 2034 under the
// top commander, and the destructor clears the pointer so the next call makes it again.
// FinishCreateSelf links the layout's controls to the window, sets the tabs and the stored panel
// to 1 and shows panel 1 alone; each later tab message stores the tab number and shows that panel.
// Panel, Field and Swatch look panes up afresh on each call, by the ids in kPanelIDs and offsets
// from 'ITM0'.
constexpr PaneIDT kPanelIDs[InfoWindow::kPanelCount] = {
    FourCCId("Vew1"), FourCCId("Vew2"), FourCCId("Vew3"), FourCCId("Vew4"), FourCCId("Vew5")};
constexpr int kTracePanel = 3;
constexpr int kSwatchField = 4;

} // namespace

InfoWindow::~InfoWindow() {
    if (theWindow == this) {
        theWindow = nullptr;
    }
}

InfoWindow* InfoWindow::TheWindow() {
    if (theWindow == nullptr) {
        LWindow* window = LWindow::CreateWindow(kLayoutID, LCommander::GetTopCommander());
        auto* info = dynamic_cast<InfoWindow*>(window);
        if (info == nullptr) {
            delete window;
            throw std::logic_error("layout 2034 does not make the info window");
        }
        theWindow = info;
    }
    return theWindow;
}

void InfoWindow::FinishCreateSelf() {
    LWindow::FinishCreateSelf();
    UReanimator::LinkListenerToControls(this, this, kLayoutID);
    if (auto* tabs = dynamic_cast<LTabsControl*>(FindPaneByID(kTabsMessage))) {
        tabs->SetValue(1);
    }
    currentPanel_ = 1;
    ClickPanel(currentPanel_);
}

void InfoWindow::ListenToMessage(MessageT message, void* ioParam) {
    if (message != kTabsMessage || ioParam == nullptr) {
        return;
    }
    // The number is stored as given; ClickPanel changes nothing for one outside 1 to 5.
    currentPanel_ = *static_cast<const int32_t*>(ioParam);
    ClickPanel(currentPanel_);
}

void InfoWindow::ClickPanel(int k) {
    if (k < 1 || k > kPanelCount) {
        return;
    }
    for (int panel = 1; panel <= kPanelCount; ++panel) {
        if (LView* view = Panel(panel)) {
            if (panel == k) {
                view->Show();
            } else {
                view->Hide();
            }
        }
    }
}

LView* InfoWindow::Panel(int k) {
    if (k < 1 || k > kPanelCount) {
        return nullptr;
    }
    // Panel k uses entry k - 1, so panel 1 is 'Vew1'.
    return dynamic_cast<LView*>(FindPaneByID(kPanelIDs[k - 1]));
}

LStaticText* InfoWindow::Field(int k, int field) {
    LView* panel = Panel(k);
    if (panel == nullptr) {
        return nullptr;
    }
    // The id is that of 'ITM0' plus field, searched only inside panel k, so different panels can
    // reuse the same read-out ids.
    return dynamic_cast<LStaticText*>(panel->FindPaneByID(FourCCId("ITM0") + field));
}

ColorPane* InfoWindow::Swatch() {
    LView* panel = Panel(kTracePanel);
    return panel != nullptr
               ? dynamic_cast<ColorPane*>(panel->FindPaneByID(FourCCId("ITM0") + kSwatchField))
               : nullptr;
}
