// The board view's overlay (feedback drawn over the design window's content), its frame test and
// the hooks through which the interference check talks to the user in the router dialog.
#include "view/CTavrinView.h"

#include "view/RouterControl.h"

#include "geometry/BigRect.h"
#include "platform/core/LStr255.h"

#include "platform/draw/CairoDorevoContext.h"
#include "platform/draw/DorevoContext.h"
#include "platform/draw/GhostImage.h"
#include "platform/draw/OverlayLayer.h"
#include "platform/draw/PixelBackingStore.h"
#include "platform/framework/LWindow.h"

#include <algorithm>
#include <climits>
#include <cmath>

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
    EndGhostImage();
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
    EndGhostImage();
    if (overlayStore_ != nullptr) {
        overlayStore_->SetOverlay(nullptr);
        overlayStore_ = nullptr;
    }
    overlay_.reset();
    overlayReleasePending_ = false;
}

// ---- The ghost image ----

namespace {

// Pixels added round the drag set's bounds: antialiasing and the selection marks of single pegs.
constexpr int32_t kGhostMargin = 4;

int32_t HeldToInt32(double value) {
    return static_cast<int32_t>(std::clamp(value, double{INT32_MIN}, double{INT32_MAX}));
}

// Whether `inner` lies inside `outer`; an empty rectangle lies inside anything.
bool Inside(const Rect& inner, const Rect& outer) {
    return inner.IsEmpty() || (inner.left >= outer.left && inner.top >= outer.top &&
                               inner.right <= outer.right && inner.bottom <= outer.bottom);
}

} // namespace

void CTavrinView::BeginGhostImage(const BigRect& bounds) {
    ghost_ = std::make_shared<GhostImage>();
    ghost_->SetBounds({static_cast<double>(bounds.left), static_cast<double>(bounds.bottom),
                       static_cast<double>(bounds.right) - bounds.left,
                       static_cast<double>(bounds.top) - bounds.bottom});
    ghostDrawings_ = 0;
}

void CTavrinView::EndGhostImage() {
    ghost_.reset();
    ghostDrawings_ = 0;
}

void CTavrinView::DrawGhostImage(const Peg& offset, const std::function<void()>& draw) {
    auto direct = [&] {
        Offset(offset);
        draw();
        FinishLine();
        Offset(Peg(0, 0).Offset(-int64_t{offset.X()}, -int64_t{offset.Y()}));
    };
    if (!ghost_ || !inOverlay_ || !dorevo_ || dorevoFactory_ || !overlay_) {
        direct();
        return;
    }
    FinishLine();
    const DorevoTransform ctm = dorevo_->GetCTM();
    if (ctm.b != 0 || ctm.c != 0 || ctm.a <= 0 || ctm.d <= 0) {
        direct();
        return;
    }
    // Where the ghost stands at this step: the overlay's transform moved by the offset.
    DorevoTransform now = ctm;
    now.tx += ctm.a * offset.X();
    now.ty += ctm.d * offset.Y();
    const int32_t height = overlay_->Image().Height();
    const Rect frame = GhostImage::DeviceBox({static_cast<double>(visibleLeft_),
                                              static_cast<double>(visibleBottom_),
                                              static_cast<double>(visibleRight_) - visibleLeft_,
                                              static_cast<double>(visibleTop_) - visibleBottom_},
                                             ctm, height, 0)
                           .Intersect({0, 0, overlay_->Image().Width(), height});

    const DorevoTransform& drawn = ghost_->DrawnWith();
    const bool sameZoom = ghost_->Drawn() && drawn.a == ctm.a && drawn.d == ctm.d;
    // The image moves by the change of the translation (the drag and any scroll), in whole
    // pixels; rows count downwards.
    const double shiftX = now.tx - drawn.tx;
    const double shiftY = drawn.ty - now.ty;
    const bool whole = std::abs(shiftX) < 4.0 * DrawSurface::kMaxSide &&
                       std::abs(shiftY) < 4.0 * DrawSurface::kMaxSide;
    const int32_t dx = whole ? static_cast<int32_t>(std::lround(shiftX)) : 0;
    const int32_t dy = whole ? static_cast<int32_t>(std::lround(shiftY)) : 0;
    if (sameZoom && whole) {
        // What the frame shows of the ghost, in the image's own pixels.
        const Rect needed = frame.Offset(-dx, -dy).Intersect(
            GhostImage::DeviceBox(ghost_->Bounds(), drawn, height, kGhostMargin));
        if (Inside(needed, ghost_->Area())) {
            ghost_->ShowOn(overlay_->Image(), dx, dy, frame);
            return;
        }
    }
    // Drawn afresh where the ghost now stands, over the part of it within half a frame of the
    // frame: later steps seldom need more, and the image stays bounded by the window.
    const int32_t reachX = std::max(frame.Width() / 4, 1);
    const int32_t reachY = std::max(frame.Height() / 4, 1);
    Rect area = GhostImage::DeviceBox(ghost_->Bounds(), now, height, kGhostMargin)
                    .Intersect(frame.Inset(-reachX, -reachY));
    if (area.Width() > DrawSurface::kMaxSide || area.Height() > DrawSurface::kMaxSide) {
        area = area.Intersect(frame);
    }
    DrawIntoGhostImage(area, offset, draw);
    ghost_->ShowOn(overlay_->Image(), 0, 0, frame);
}

void CTavrinView::DrawIntoGhostImage(const Rect& area, const Peg& offset,
                                     const std::function<void()>& draw) {
    const DorevoTransform ctm = dorevo_->GetCTM();
    DorevoTransform now = ctm;
    now.tx += ctm.a * offset.X();
    now.ty += ctm.d * offset.Y();
    ghost_->Reset(area);
    ghost_->SetDrawnWith(now);
    ++ghostDrawings_;
    if (area.IsEmpty()) {
        return;
    }
    const int32_t height = overlay_->Image().Height();

    // The overlay's context, port, visible area and line state step aside while a context on the
    // image paints; they come back however the drawing ends.
    struct Aside {
        CTavrinView& view;
        std::unique_ptr<DorevoContext> context;
        PixelPort* port;
        int32_t left, right, top, bottom;
        int32_t width;
        std::array<double, 4> stroke;
        ~Aside() {
            view.dorevo_ = std::move(context);
            view.explicitPort_ = port;
            view.visibleLeft_ = left;
            view.visibleRight_ = right;
            view.visibleTop_ = top;
            view.visibleBottom_ = bottom;
            view.pendingWidth_ = width;
            view.linePending_ = false;
            view.strokeRGBA_ = stroke;
        }
    } aside{*this,       std::move(dorevo_), explicitPort_, visibleLeft_, visibleRight_,
            visibleTop_, visibleBottom_,     pendingWidth_, strokeRGBA_};

    // The image's base space is the overlay's moved to the area's bottom-left corner.
    dorevo_ = std::make_unique<CairoDorevoContext>(ghost_->Image());
    dorevo_->TranslateCTM(ctm.tx - area.left, ctm.ty - (height - area.bottom));
    dorevo_->ScaleCTM(ctm.a, ctm.d);
    dorevo_->SetLineCap(LineCap::Round);
    dorevo_->SetLineJoin(LineJoin::Round);
    dorevo_->SelectFont("Helvetica", 1.0);
    dorevo_->SetCharacterSpacing(0.5);
    dorevo_->SetTextDrawingMode(TextDrawingMode::Fill);
    explicitPort_ = &ghost_->Port();
    pendingWidth_ = -1;
    linePending_ = false;
    strokeRGBA_ = {0, 0, 0, 1};
    // The board the area shows (before the offset, which Offset applies), for the culling.
    auto boardX = [&](int32_t column) {
        return HeldToInt32(std::floor((column - ctm.tx) / ctm.a));
    };
    auto boardY = [&](int32_t row) {
        return HeldToInt32(std::floor((height - row - ctm.ty) / ctm.d));
    };
    visibleLeft_ = boardX(area.left);
    visibleRight_ = boardX(area.right) + 1;
    visibleTop_ = boardY(area.top) + 1;
    visibleBottom_ = boardY(area.bottom);

    Offset(offset);
    draw();
    FinishLine();
    dorevo_->Flush();
    dorevo_.reset();
    ghost_->FindContent();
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
