// Views: sub-panes, the image and scrolling.
#include "platform/framework/LView.h"

#include "platform/framework/LWindow.h"
#include "platform/framework/Layout.h"

#include <algorithm>
#include <cstdint>

LView::LView() = default;

LView::LView(const SPaneInfo& info, SDimension32 imageSize) : LPane(info), mImageSize(imageSize) {}

// The layout's image size is used as given unless both sides are 0; then the image takes the
// frame's size. A size of 0 by 50 is kept as it is.
LView::LView(LStream* stream) : LPane(stream) {
    const LayoutPane& description = stream->Description();
    mImageSize = description.imageSize;
    if (mImageSize.width == 0 && mImageSize.height == 0) {
        mImageSize = GetFrameSize();
    }
}

LView::~LView() {
    DeleteAllSubPanes();
}

void LView::DeleteAllSubPanes() {
    // Each sub-pane leaves this list as it is deleted.
    while (!mSubPanes.empty()) {
        // Each pass deletes the last pane in the list, so panes go last added first. The loop ends
        // only because each deletion takes that pane out of mSubPanes.
        delete mSubPanes.back();
    }
}

// The search is depth first: this view, then each sub-pane's tree in the order the panes were
// added. The first match wins, so with duplicate IDs the earliest pane in that order is found.
LPane* LView::FindPaneByID(PaneIDT paneID) {
    if (paneID == GetPaneID()) {
        return this;
    }
    for (LPane* sub : mSubPanes) {
        if (LPane* found = sub->FindPaneByID(paneID)) {
            return found;
        }
    }
    return nullptr;
}

LPane* LView::FindSubPaneHitBy(int32_t portH, int32_t portV) const {
    // Later sub-panes lie on top of earlier ones.
    for (auto it = mSubPanes.rbegin(); it != mSubPanes.rend(); ++it) {
        LPane* sub = *it;
        // Hidden or disabled panes are passed over, so a disabled pane on top does not catch a
        // point that a pane beneath it can take.
        if (sub->IsVisible() && sub->IsEnabled() && sub->PointIsInFrame(portH, portV)) {
            return sub;
        }
    }
    return nullptr;
}

LPane* LView::FindDeepSubPaneContaining(int32_t portH, int32_t portV) {
    if (!IsVisible() || !IsEnabled() || !PointIsInFrame(portH, portV)) {
        return nullptr;
    }
    LPane* hit = FindSubPaneHitBy(portH, portV);
    if (hit == nullptr) {
        return this;
    }
    // The search goes deeper only through sub-panes that are views. The sub-view checks the point
    // again, and it returns itself when none of its own sub-panes is hit.
    if (auto* view = dynamic_cast<LView*>(hit)) {
        return view->FindDeepSubPaneContaining(portH, portV);
    }
    return hit;
}

// The order matters. The size is stored first so that reconciling sees it, and that step may
// scroll. The refresh comes next. The superview is told last, so a scroller reads the final size
// and scroll position.
void LView::ResizeImageTo(int32_t width, int32_t height, bool refresh) {
    mImageSize = {width, height};
    ReconcileFrameAndImage(refresh);
    if (refresh) {
        Refresh();
    }
    NotifyImageChanged();
}

void LView::ResizeImageBy(int32_t dw, int32_t dh, bool refresh) {
    ResizeImageTo(mImageSize.width + dw, mImageSize.height + dh, refresh);
}

SPoint32 LView::GetImageLocation() const {
    SPoint32 frame = GetFrameLocation();
    // Example: a frame at (10, 20) scrolled to (0, 48) puts the image's top-left at (10, -28).
    return {frame.h - mScrollPosition.h, frame.v - mScrollPosition.v};
}

void LView::ScrollImageTo(int32_t h, int32_t v, bool refresh) {
    // An unchanged position returns here, so it neither redraws nor notifies.
    if (h == mScrollPosition.h && v == mScrollPosition.v) {
        return;
    }
    const SPoint32 before = mScrollPosition;
    mScrollPosition = {h, v};
    bool moved = false;
    if (refresh) {
        LWindow* window = GetWindow();
        // The pixels are moved only when the view allows copying, has a window, is visible and the
        // window agrees. The deltas are worked out in 64 bits. Scrolling v from 0 to 16 asks the
        // window to move the pixels by -16, which is up. When no move happens, the whole view is
        // refreshed.
        moved = ScrollsByCopy() && window != nullptr && IsVisible() &&
                window->ScrollPortRect(CalcRevealedRect(), int64_t{before.h} - h,
                                       int64_t{before.v} - v);
        if (!moved) {
            Refresh();
        }
    }
    // The scroller round the view redraws only its bars when the view's pixels were moved.
    mMovedByCopy = moved;
    // mMovedByCopy is true only while the superview is being told, so MovedByCopy reads false at
    // any other time.
    NotifyImageChanged();
    mMovedByCopy = false;
}

void LView::ScrollImageBy(int32_t dh, int32_t dv, bool refresh) {
    ScrollImageTo(mScrollPosition.h + dh, mScrollPosition.v + dv, refresh);
}

bool LView::ScrollPinnedImageBy(int32_t dh, int32_t dv, bool refresh) {
    SDimension32 frame = GetFrameSize();
    // A position already past an edge may stay there but never moves further out. Example: image
    // 100, visible 40, position 50, delta +20. Wanted is 70 and highest is max(50, 60) = 60, so
    // the result is 60. When the image is narrower than the frame, a position of 0 stays at 0.
    auto pin = [](int32_t position, int32_t delta, int32_t image, int32_t visible) {
        int32_t wanted = position + delta;
        int32_t lowest = std::min(position, 0);
        int32_t highest = std::max(position, image - visible);
        return std::clamp(wanted, lowest, std::max(lowest, highest));
    };
    int32_t h = pin(mScrollPosition.h, dh, mImageSize.width, frame.width);
    int32_t v = pin(mScrollPosition.v, dv, mImageSize.height, frame.height);
    if (h == mScrollPosition.h && v == mScrollPosition.v) {
        return false;
    }
    ScrollImageTo(h, v, refresh);
    return true;
}

bool LView::AutoScrollImage(Point localPoint) {
    Rect frame;
    CalcLocalFrameRect(frame);
    int32_t dh = 0;
    int32_t dv = 0;
    // A point on the right or bottom edge counts as outside, since the frame's right and bottom
    // are exclusive. Each call moves at most one unit per axis, pinned to the image.
    if (localPoint.h < frame.left) {
        dh = -mScrollUnit.h;
    } else if (localPoint.h >= frame.right) {
        dh = mScrollUnit.h;
    }
    if (localPoint.v < frame.top) {
        dv = -mScrollUnit.v;
    } else if (localPoint.v >= frame.bottom) {
        dv = mScrollUnit.v;
    }
    if (dh == 0 && dv == 0) {
        return false;
    }
    return ScrollPinnedImageBy(dh, dv, true);
}

void LView::ReconcileFrameAndImage(bool refresh) {
    if (!mReconcileOverhang) {
        return;
    }
    SDimension32 frame = GetFrameSize();
    int32_t h = mScrollPosition.h;
    int32_t v = mScrollPosition.v;
    // Only a position that shows space past the image is pulled back. Example: image 300, frame
    // 200 and h 150 give 350 > 300, so h becomes 100. An image narrower than the frame gives h =
    // 0. Any position that passes the test, even a negative one, is kept.
    if (h + frame.width > mImageSize.width) {
        h = std::max(mImageSize.width - frame.width, 0);
    }
    if (v + frame.height > mImageSize.height) {
        v = std::max(mImageSize.height - frame.height, 0);
    }
    ScrollImageTo(h, v, refresh);
}

void LView::ImageToLocalPoint(SPoint32 imagePoint, Point& outLocal) const {
    SPoint32 image = GetImageLocation();
    outLocal = {imagePoint.h + image.h, imagePoint.v + image.v};
}

void LView::LocalToImagePoint(Point localPoint, SPoint32& outImage) const {
    SPoint32 image = GetImageLocation();
    outImage = {localPoint.h - image.h, localPoint.v - image.v};
}

bool LView::ImagePointIsInFrame(int32_t h, int32_t v) const {
    Point local;
    // There are no port-origin offsets, so image and local points differ only by the image
    // location.
    ImageToLocalPoint({h, v}, local);
    Rect frame;
    CalcLocalFrameRect(frame);
    return frame.Contains(local);
}

void LView::SetForeAndBackColors(const RGBColor* foreColor, const RGBColor* backColor) {
    if (foreColor != nullptr) {
        mForeColor = *foreColor;
    }
    if (backColor != nullptr) {
        mBackColor = *backColor;
    }
}

void LView::GetForeAndBackColors(RGBColor* outForeColor, RGBColor* outBackColor) const {
    if (outForeColor != nullptr) {
        *outForeColor = mForeColor;
    }
    if (outBackColor != nullptr) {
        *outBackColor = mBackColor;
    }
}

void LView::ResizeFrameTo(int32_t width, int32_t height, bool refresh) {
    // The old size is read before the resize so that each sub-pane gets the change, not the new
    // size. Reconciling comes after the sub-panes have adapted.
    const SDimension32 before = GetFrameSize();
    LPane::ResizeFrameTo(width, height, refresh);
    for (LPane* sub : mSubPanes) {
        sub->AdaptToSuperFrameSize(width - before.width, height - before.height, refresh);
    }
    ReconcileFrameAndImage(refresh);
}

void LView::Draw(RgnHandle updateRegion) {
    if (!IsVisible()) {
        return;
    }
    // The view draws itself before its sub-panes, so they paint over it. A hidden view draws none
    // of its sub-panes.
    LPane::Draw(updateRegion);
    // A sub-pane may delete panes while drawing only in error; iterate over a copy anyway.
    std::vector<LPane*> subPanes = mSubPanes;
    for (LPane* sub : subPanes) {
        sub->Draw(updateRegion);
    }
}

void LView::Click(SMouseDownEvent& event) {
    // The front-most pane that is hit takes the whole click; a sub-view passes it on deeper in its
    // own Click.
    if (LPane* hit = FindSubPaneHitBy(event.wherePort.h, event.wherePort.v)) {
        hit->Click(event);
        return;
    }
    LPane::Click(event);
}

void LView::AdjustMouse(Point portPoint, const EventRecord& event, RgnHandle mouseRegion) {
    for (auto it = mSubPanes.rbegin(); it != mSubPanes.rend(); ++it) {
        LPane* sub = *it;
        // Unlike Click, this does not require the sub-pane to be enabled, so a disabled pane on
        // top still sets the cursor.
        if (sub->IsVisible() && sub->PointIsInFrame(portPoint.h, portPoint.v)) {
            sub->AdjustMouse(portPoint, event, mouseRegion);
            return;
        }
    }
    AdjustMouseSelf(portPoint, event, mouseRegion);
}

void LView::Activate() {
    LPane::Activate();
    // A copy of the list is walked in case a pane's activation adds or removes panes.
    std::vector<LPane*> subPanes = mSubPanes;
    for (LPane* sub : subPanes) {
        sub->Activate();
    }
}

void LView::Deactivate() {
    LPane::Deactivate();
    std::vector<LPane*> subPanes = mSubPanes;
    for (LPane* sub : subPanes) {
        sub->Deactivate();
    }
}

void LView::FinishCreateTree() {
    std::vector<LPane*> subPanes = mSubPanes;
    for (LPane* sub : subPanes) {
        // Children finish before their parent, so each view's FinishCreate can rely on its whole
        // subtree being finished.
        if (auto* view = dynamic_cast<LView*>(sub)) {
            view->FinishCreateTree();
        } else {
            sub->FinishCreate();
        }
    }
    FinishCreate();
}

void LView::SubImageChanged(LView*) {}

void LView::NotifyImageChanged() {
    if (LView* super = GetSuperView()) {
        // Only the direct superview is told.
        super->SubImageChanged(this);
    }
}
