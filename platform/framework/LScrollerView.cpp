// The scroller.
#include "platform/framework/LScrollerView.h"

#include "platform/framework/PlatformBackend.h"

#include <algorithm>

LScrollerView::LScrollerView(LStream* stream) : LView(stream) {}

void LScrollerView::InstallView(LView* scrollingView) {
    // Any view may be installed, or null, which zeroes both bars.
    mScrollingView = scrollingView;
    AdjustScrollBars();
}

void LScrollerView::FinishCreateSelf() {
    if (mScrollingView != nullptr) {
        return;
    }
    // Runs only when nothing was installed before the tree finished: the first sub-pane that is a
    // view becomes the scrolling view.
    for (LPane* sub : GetSubPanes()) {
        if (auto* view = dynamic_cast<LView*>(sub)) {
            InstallView(view);
            return;
        }
    }
}

void LScrollerView::AdjustScrollBars() {
    if (mScrollingView == nullptr) {
        mHorizontalValue = mHorizontalMax = mVerticalValue = mVerticalMax = 0;
        return;
    }
    SDimension32 image = mScrollingView->GetImageSize();
    SDimension32 frame = mScrollingView->GetFrameSize();
    SPoint32 position = mScrollingView->GetScrollPosition();
    // An image 1000 wide in a frame 400 wide gives a maximum of 600; an image narrower than its
    // frame gives 0.
    mHorizontalMax = std::max(image.width - frame.width, 0);
    mVerticalMax = std::max(image.height - frame.height, 0);
    mHorizontalValue = position.h;
    mVerticalValue = position.v;
    // When the view did not move by copying its bits, the whole scroller is invalidated.
    if (!mScrollingView->MovedByCopy()) {
        Refresh();
        return;
    }
    // The bars beside the scrolling view show the change; the view has redrawn what it must.
    Rect inner;
    mScrollingView->CalcPortFrameRect(inner);
    Rect outer;
    CalcPortFrameRect(outer);
    // Refreshes the strip right of the scrolling view down to its bottom, then the band below it
    // across the scroller's full width.
    RefreshRect({inner.right, outer.top, outer.right, inner.bottom});
    RefreshRect({outer.left, inner.bottom, outer.right, outer.bottom});
}

void LScrollerView::ScrollBarMoved(bool horizontal, int32_t value) {
    if (mScrollingView == nullptr) {
        return;
    }
    SPoint32 position = mScrollingView->GetScrollPosition();
    if (horizontal) {
        // A value of 700 with a maximum of 600 scrolls to 600; negative values go to 0.
        position.h = std::clamp(value, 0, mHorizontalMax);
    } else {
        position.v = std::clamp(value, 0, mVerticalMax);
    }
    mScrollingView->ScrollImageTo(position.h, position.v, true);
}

void LScrollerView::ResizeFrameTo(int32_t width, int32_t height, bool refresh) {
    LView::ResizeFrameTo(width, height, refresh);
    AdjustScrollBars();
}

void LScrollerView::SubImageChanged(LView* subView) {
    if (subView == mScrollingView) {
        AdjustScrollBars();
    }
}

void LScrollerView::DrawSelf() {
    PlatformBackend::Current().DrawStandardPane(*this);
}
