// Views: panes that hold sub-panes and show a scrollable image larger than their frame.
#pragma once

#include "platform/framework/LPane.h"

#include <vector>

// A pane with sub-panes and an image. The image is the view's content in pixels; the scroll
// position is the image point at the frame's top-left, so the image's top-left lies at
// (frame location - scroll position) in port coordinates. Sub-pane frames are relative to the
// image, and scrolling moves them. Owns its sub-panes (deleted with the view, last added first).
// The scroll unit is the step of autoscrolling, in pixels.
class LView : public LPane {
public:
    LView();
    LView(const SPaneInfo& info, SDimension32 imageSize);
    explicit LView(LStream* stream);
    ~LView() override;

    const std::vector<LPane*>& GetSubPanes() const { return mSubPanes; }
    LPane* FindPaneByID(PaneIDT paneID) override;
    // The front-most sub-pane (not deeper) that is visible, enabled and contains the port point.
    LPane* FindSubPaneHitBy(int32_t portH, int32_t portV) const;
    // The deepest visible and enabled pane that contains the port point (this view when no
    // sub-pane does, null when not even this view does).
    LPane* FindDeepSubPaneContaining(int32_t portH, int32_t portV);

    SDimension32 GetImageSize() const { return mImageSize; }
    virtual void ResizeImageTo(int32_t width, int32_t height, bool refresh);
    void ResizeImageBy(int32_t dw, int32_t dh, bool refresh);
    // The image's top-left in port coordinates.
    SPoint32 GetImageLocation() const;
    // Local coordinates are port coordinates: the port origin is always (0, 0), so the offset from
    // image to local coordinates is the image location alone.
    SPoint32 GetPortOrigin() const { return {0, 0}; }
    SPoint32 GetScrollPosition() const { return mScrollPosition; }
    void GetScrollPosition(SPoint32& outPosition) const { outPosition = mScrollPosition; }
    // Scrolls so that the image point (h, v) lies at the frame's top-left. With `refresh`, a view
    // that ScrollsByCopy moves the pixels its window keeps of it and redraws only the part the
    // move uncovers, when it can; otherwise the whole view is redrawn.
    virtual void ScrollImageTo(int32_t h, int32_t v, bool refresh);
    void ScrollImageBy(int32_t dh, int32_t dv, bool refresh);
    // Scrolls by at most (dh, dv) without showing space beyond the image; true when it moved.
    virtual bool ScrollPinnedImageBy(int32_t dh, int32_t dv, bool refresh);
    // Scrolls one scroll unit towards a local point outside the frame; true when it moved.
    virtual bool AutoScrollImage(Point localPoint);
    SPoint32 GetScrollUnit() const { return mScrollUnit; }
    void SetScrollUnit(SPoint32 unit) { mScrollUnit = unit; }
    // After the frame or image changed: when overhang reconciling is on, scrolls so that the frame
    // shows no space to the right of or below the image where the image could fill it.
    virtual void ReconcileFrameAndImage(bool refresh);
    // Whether what the view draws only moves when it scrolls (nothing in it stays put in the
    // frame, and no other pane draws over it), so that a scroll may move the pixels drawn before.
    virtual bool ScrollsByCopy() const { return false; }
    // True while the view tells of a scroll that moved its pixels: the view's own part of the
    // window is already up to date but for the band the move uncovered.
    bool MovedByCopy() const { return mMovedByCopy; }
    void SetReconcileOverhang(bool reconcile) { mReconcileOverhang = reconcile; }
    bool GetReconcileOverhang() const { return mReconcileOverhang; }

    void ImageToLocalPoint(SPoint32 imagePoint, Point& outLocal) const;
    void LocalToImagePoint(Point localPoint, SPoint32& outImage) const;
    bool ImagePointIsInFrame(int32_t h, int32_t v) const;

    // The pen and background colours the view draws with (black on white at first).
    void SetForeAndBackColors(const RGBColor* foreColor, const RGBColor* backColor);
    void GetForeAndBackColors(RGBColor* outForeColor, RGBColor* outBackColor) const;

    void ResizeFrameTo(int32_t width, int32_t height, bool refresh) override;
    void Draw(RgnHandle updateRegion) override;
    void Click(SMouseDownEvent& event) override;
    void AdjustMouse(Point portPoint, const EventRecord& event, RgnHandle mouseRegion) override;
    void Activate() override;
    void Deactivate() override;

    // Runs FinishCreate on every sub-pane, then on this view.
    void FinishCreateTree();

protected:
    // Deletes every sub-pane now (a window does so before its other parts go).
    void DeleteAllSubPanes();
    // A sub-view changed its image size or scroll position (a scroller adjusts its bars).
    virtual void SubImageChanged(LView* subView);

private:
    friend class LPane;
    void NotifyImageChanged();

    std::vector<LPane*> mSubPanes;
    SDimension32 mImageSize{};
    SPoint32 mScrollPosition{};
    SPoint32 mScrollUnit{1, 1};
    bool mReconcileOverhang = false;
    bool mMovedByCopy = false;
    RGBColor mForeColor{0, 0, 0};
    RGBColor mBackColor{0xFFFF, 0xFFFF, 0xFFFF};
};
