// The board view's overlay (feedback drawn over the design window's content), its frame test and
// the hooks through which the interference check talks to the user in the router dialog.
#include "view/CTavrinView.h"

#include "tools/RouterControl.h"

#include "platform/core/LStr255.h"
#include "platform/draw/DorevoContext.h"
#include "platform/draw/OverlayLayer.h"
#include "platform/draw/PixelBackingStore.h"
#include "platform/framework/LWindow.h"

#include <algorithm>

// ---- The frame test ----

bool CTavrinView::IsInView(const Peg& point) const {
    const Point pixel = PixelPoint(point);
    return MeetsFrame({pixel.h, pixel.v - 1, pixel.h + 1, pixel.v});
}

// ---- The overlay ----

void CTavrinView::MakeOverlayWindow() {
    if (overlay_ && overlayReleasePending_) {
        // A released overlay still waiting for the redraw is taken back into use, cleared.
        overlay_->Clear();
    }
    if (overlay_) {
        return;
    }
    LWindow* window = GetWindow();
    SDimension32 size{};
    if (window != nullptr) {
        size = window->GetBackingStore().Size();
    } else {
        const Rect frame = PortFrame();
        size = {std::max(frame.right, 1), std::max(frame.bottom, 1)};
    }
    overlay_ = std::make_unique<OverlayLayer>(std::max(size.width, 1), std::max(size.height, 1));
    if (window != nullptr) {
        overlayStore_ = dynamic_cast<PixelBackingStore*>(&window->GetBackingStore());
        if (overlayStore_ != nullptr) {
            overlayStore_->SetOverlay(overlay_.get());
        }
    }
}

void CTavrinView::EnterOverlayDorevo() {
    MakeOverlayWindow();
    overlayReleasePending_ = false;
    overlay_->ClearReleased();
    if (inOverlay_) {
        ExitOverlayDorevo();
    }
    portBeforeOverlay_ = explicitPort_;
    explicitPort_ = &overlay_->Port();
    inOverlay_ = true;
    EnterDorevo(1.0);
    if (dorevo_) {
        const DorevoRect visible{static_cast<double>(visibleLeft_),
                                 static_cast<double>(visibleBottom_),
                                 static_cast<double>(visibleRight_) - visibleLeft_,
                                 static_cast<double>(visibleTop_) - visibleBottom_};
        dorevo_->ClipToRect(visible);
        dorevo_->ClearRect(visible);
    }
}

void CTavrinView::ExitOverlayDorevo() {
    if (!inOverlay_) {
        return;
    }
    FinishLine();
    if (dorevo_) {
        dorevo_->Flush();
    }
    ExitDorevo();
    explicitPort_ = portBeforeOverlay_;
    portBeforeOverlay_ = nullptr;
    inOverlay_ = false;
}

void CTavrinView::ReleaseOverlayWindow() {
    if (!overlay_) {
        return;
    }
    overlayReleasePending_ = true;
    overlay_->MarkReleased();
}

void CTavrinView::DisposeOverlay() {
    if (inOverlay_) {
        ExitOverlayDorevo();
    }
    if (overlayStore_ != nullptr) {
        overlayStore_->SetOverlay(nullptr);
        overlayStore_ = nullptr;
    }
    overlay_.reset();
    overlayReleasePending_ = false;
}

// ---- The router dialog ----

RouterControl* CTavrinView::RouterDialogOn() {
    LCommander::SetDefaultCommander(this);
    if (routerDialog_ != nullptr) {
        return routerDialog_;
    }
    routerDialog_ = new RouterControl(this);
    routerDialog_->GetDialog()->Show();
    LCommander::SetUpdateCommandStatus(true);
    return routerDialog_;
}

void CTavrinView::RouterDialogOff() {
    if (routerDialog_ == nullptr) {
        return;
    }
    routerDialog_->GetDialog()->Hide();
    LCommander::SetUpdateCommandStatus(true);
    delete routerDialog_;
    routerDialog_ = nullptr;
    ReleaseOverlayWindow();
}

namespace {

void ShowInCaption(RouterControl& dialog, const unsigned char* text) {
    if (LPane* caption = dialog.GetDialog()->FindPaneByID(RouterControl::kCaption)) {
        caption->SetDescriptor(LStr255::FromPascal(text).ToString());
    }
}

} // namespace

long CTavrinView::RouterDialogResponse(const unsigned char* prompt) {
    RouterControl* dialog = RouterDialogOn();
    ShowInCaption(*dialog, prompt);
    for (;;) {
        const MessageT message = dialog->DoDialog();
        if (message != msg_Nothing) {
            return message;
        }
    }
}

void CTavrinView::RouterDialogMessage(const unsigned char* text) {
    RouterControl* dialog = RouterDialogOn();
    ShowInCaption(*dialog, text);
    dialog->GetDialog()->UpdatePort();
}
