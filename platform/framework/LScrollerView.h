// A scroller: a view with scroll bars that scroll the view inside it.
#pragma once

#include "platform/framework/LView.h"

// Holds one scrolling view (its first sub-view unless installed otherwise) and keeps a horizontal
// and a vertical scroll bar in step with it: a bar's value is the view's scroll position and its
// maximum the part of the image that does not fit the frame. Moving a bar scrolls the view. The
// backend draws the bars; this class keeps their state.
class LScrollerView : public LView {
public:
    static constexpr ClassIDT class_ID = FourCC("sclv");

    explicit LScrollerView(LStream* stream);

    void InstallView(LView* scrollingView);
    LView* GetScrollingView() const { return mScrollingView; }

    int32_t GetHorizontalValue() const { return mHorizontalValue; }
    int32_t GetHorizontalMax() const { return mHorizontalMax; }
    int32_t GetVerticalValue() const { return mVerticalValue; }
    int32_t GetVerticalMax() const { return mVerticalMax; }
    // Brings the bars into step with the scrolling view.
    void AdjustScrollBars();
    // The user moved a bar to a value: the view scrolls there (limited to the bar's range).
    void ScrollBarMoved(bool horizontal, int32_t value);

protected:
    void FinishCreateSelf() override;
    // The bars follow the view's frame as it is resized.
    void ResizeFrameTo(int32_t width, int32_t height, bool refresh) override;
    void SubImageChanged(LView* subView) override;
    void DrawSelf() override;

private:
    LView* mScrollingView = nullptr;
    int32_t mHorizontalValue = 0;
    int32_t mHorizontalMax = 0;
    int32_t mVerticalValue = 0;
    int32_t mVerticalMax = 0;
};
