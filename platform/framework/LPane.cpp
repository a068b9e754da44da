// Panes: frames, visibility, drawing, clicks and coordinates.
#include "platform/framework/LPane.h"

#include "platform/framework/LView.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/Layout.h"
#include "platform/framework/PlatformBackend.h"
#include "platform/framework/UCursor.h"

#include <algorithm>
#include <cstdlib>

LPane::LPane() = default;

// The left and top from the info are kept relative to the super view's image. PutInside adds the
// pane to that view's sub-pane list and copies the view's activation.
LPane::LPane(const SPaneInfo& info)
    : mPaneID(info.paneID), mFrameSize{info.width, info.height}, mFrameLocation{info.left,
                                                                                info.top},
      mVisible(info.visible), mEnabled(info.enabled) {
    if (info.superView != nullptr) {
        PutInside(info.superView);
    }
}

// Only the binding bits of the layout flags are kept. The hidden and disabled flags are inverted
// into mVisible and mEnabled.
LPane::LPane(LStream* stream) {
    const LayoutPane& description = stream->Description();
    mPaneID = description.paneID;
    mFrameSize = {description.frame.Width(), description.frame.Height()};
    mFrameLocation = description.frame.TopLeft();
    mBindings = description.flags & kLayoutBindAll;
    mVisible = (description.flags & kLayoutHidden) == 0;
    mEnabled = (description.flags & kLayoutDisabled) == 0;
    if (stream->GetSuperView() != nullptr) {
        PutInside(stream->GetSuperView());
    }
}

// Static pointers to this pane are cleared so that drawing focus and double-click counting never
// refer to it once it is gone. PutInside(nullptr) then refreshes the area it covered and takes it
// out of its super view's list.
LPane::~LPane() {
    if (sFocusedPane == this) {
        ClearFocus();
    }
    if (sLastClickedPane == this) {
        sLastClickedPane = nullptr;
    }
    PutInside(nullptr);
}

void LPane::PutInside(LView* superView) {
    // Moving into the same view does nothing at all, including no refresh.
    if (superView == mSuperView) {
        return;
    }
    if (mSuperView != nullptr) {
        // The area is refreshed while the pane is still inside the old view, so that what lay
        // beneath it there gets redrawn.
        Refresh();
        std::erase(mSuperView->mSubPanes, this);
    }
    mSuperView = superView;
    if (superView != nullptr) {
        superView->mSubPanes.push_back(this);
        // Activation follows the new view. When the pane leaves all views, mActive keeps its last
        // value.
        mActive = superView->IsActive();
    }
}

LWindow* LPane::GetWindow() const {
    const LPane* top = this;
    // Walks up to the root of the tree. Only a root that is an LWindow counts, so a pane in a view
    // tree that is not in a window gives null.
    while (top->mSuperView != nullptr) {
        top = top->mSuperView;
    }
    return dynamic_cast<LWindow*>(const_cast<LPane*>(top));
}

LPane* LPane::FindPaneByID(PaneIDT paneID) {
    return paneID == mPaneID ? this : nullptr;
}

SPoint32 LPane::GetFrameLocation() const {
    // A pane with no super view sits at the port origin, whatever its own frame location.
    if (mSuperView == nullptr) {
        return {0, 0};
    }
    SPoint32 image = mSuperView->GetImageLocation();
    return {image.h + mFrameLocation.h, image.v + mFrameLocation.v};
}

bool LPane::CalcPortFrameRect(Rect& outRect) const {
    SPoint32 location = GetFrameLocation();
    // Example: super image at (10,20), frame location (5,5) and size 100x50 give corners (15,25)
    // and (115,75). The rect is filled in even when the result is false.
    outRect = {location.h, location.v, location.h + mFrameSize.width,
               location.v + mFrameSize.height};
    return GetWindow() != nullptr;
}

Rect LPane::CalcRevealedRect() const {
    Rect revealed;
    CalcPortFrameRect(revealed);
    // Each ancestor's frame, up to the window, cuts the rect down, so nested views clip their
    // sub-panes.
    for (const LView* view = mSuperView; view != nullptr; view = view->GetSuperView()) {
        Rect viewFrame;
        view->CalcPortFrameRect(viewFrame);
        revealed = revealed.Intersect(viewFrame);
    }
    return revealed;
}

void LPane::ResizeFrameTo(int32_t width, int32_t height, bool refresh) {
    // Refreshing both before and after the change redraws the old area and the new one, so
    // anything a smaller frame uncovers is repainted.
    if (refresh) {
        Refresh();
    }
    mFrameSize = {width, height};
    if (refresh) {
        Refresh();
    }
}

void LPane::ResizeFrameBy(int32_t dw, int32_t dh, bool refresh) {
    ResizeFrameTo(mFrameSize.width + dw, mFrameSize.height + dh, refresh);
}

void LPane::MoveBy(int32_t dh, int32_t dv, bool refresh) {
    if (refresh) {
        Refresh();
    }
    mFrameLocation.h += dh;
    mFrameLocation.v += dv;
    if (refresh) {
        Refresh();
    }
}

void LPane::AdaptToSuperFrameSize(int32_t dw, int32_t dh, bool refresh) {
    const bool right = (mBindings & kLayoutBindRight) != 0;
    const bool bottom = (mBindings & kLayoutBindBottom) != 0;
    const bool growsAcross = right && (mBindings & kLayoutBindLeft) != 0;
    const bool growsDown = bottom && (mBindings & kLayoutBindTop) != 0;
    // Bound right only: the pane moves by dw. Bound left and right: it grows by dw. Otherwise it
    // stays put. The vertical axis works the same way with top and bottom.
    const int32_t moveH = right && !growsAcross ? dw : 0;
    const int32_t moveV = bottom && !growsDown ? dh : 0;
    if (moveH != 0 || moveV != 0) {
        MoveBy(moveH, moveV, refresh);
    }
    // Returns when the pane grows on neither axis, or when it grows only on axes whose change is
    // zero.
    if ((!growsAcross || dw == 0) && (!growsDown || dh == 0)) {
        return;
    }
    // A frame never shrinks below nothing; what it could not give up it gives up first when it
    // grows again, so that a window made tiny and then large again shows its panes as before.
    const int32_t wantedWidth = mFrameSize.width + (growsAcross ? dw : 0) + mShortfall.width;
    const int32_t wantedHeight = mFrameSize.height + (growsDown ? dh : 0) + mShortfall.height;
    // Example: width 30 shrunk by 50 gives wanted -20, so the frame becomes 0 wide and the
    // shortfall -20. Growing by 50 later gives 0 + 50 - 20 = 30, so the width returns to 30 and
    // the shortfall to 0.
    mShortfall = {std::min(wantedWidth, 0), std::min(wantedHeight, 0)};
    ResizeFrameTo(std::max(wantedWidth, 0), std::max(wantedHeight, 0), refresh);
}

void LPane::PlaceInSuperImageAt(int32_t h, int32_t v, bool refresh) {
    // Turns the target position into the offset that MoveBy needs.
    MoveBy(h - mFrameLocation.h, v - mFrameLocation.v, refresh);
}

bool LPane::PointIsInFrame(int32_t portH, int32_t portV) const {
    // Tests the revealed rect, so parts clipped off by super views do not count as hits.
    return CalcRevealedRect().Contains({portH, portV});
}

void LPane::Show() {
    SetVisible(true);
}

void LPane::Hide() {
    SetVisible(false);
}

void LPane::SetVisible(bool visible) {
    if (visible == mVisible) {
        return;
    }
    if (visible) {
        // The flag is set before Refresh, because Refresh marks nothing for a pane that is not
        // visible.
        mVisible = true;
        ShowSelf();
        Refresh();
    } else {
        // Mark the area while the pane still counts as visible, so that what lies below is drawn.
        Refresh();
        mVisible = false;
        HideSelf();
    }
}

bool LPane::IsVisible() const {
    // The pane is effectively visible only when it and every ancestor are visible.
    return mVisible && (mSuperView == nullptr || mSuperView->IsVisible());
}

void LPane::Enable() {
    if (!mEnabled) {
        mEnabled = true;
        EnableSelf();
        // The refresh comes after the state changes, so the pane is redrawn in its new state;
        // Disable does the same.
        Refresh();
    }
}

void LPane::Disable() {
    if (mEnabled) {
        mEnabled = false;
        DisableSelf();
        Refresh();
    }
}

bool LPane::IsEnabled() const {
    return mEnabled && (mSuperView == nullptr || mSuperView->IsEnabled());
}

void LPane::Activate() {
    if (!mActive) {
        // Activation changes only the pane's own flag and runs its hook. It neither refreshes nor
        // reaches sub-panes here.
        mActive = true;
        ActivateSelf();
    }
}

void LPane::Deactivate() {
    if (mActive) {
        mActive = false;
        DeactivateSelf();
    }
}

void LPane::Refresh() {
    LWindow* window = GetWindow();
    // A pane outside any window, or not visible, marks nothing.
    if (window == nullptr || !IsVisible()) {
        return;
    }
    window->InvalPortRect(CalcRevealedRect());
}

void LPane::RefreshRect(const Rect& portRect) {
    LWindow* window = GetWindow();
    if (window == nullptr || !IsVisible()) {
        return;
    }
    // The rect is cut to the pane's revealed area, so a larger rect cannot mark other parts of the
    // window.
    window->InvalPortRect(portRect.Intersect(CalcRevealedRect()));
}

void LPane::Draw(RgnHandle) {
    LWindow* window = GetWindow();
    if (window == nullptr || !IsVisible()) {
        return;
    }
    // Only the part of the revealed frame inside the window's update area is drawn, and nothing is
    // drawn when they do not overlap.
    const Rect area = CalcRevealedRect().Intersect(window->GetUpdateArea());
    if (area.IsEmpty()) {
        return;
    }
    // FocusDraw makes this the focused pane and clips to the whole revealed rect; the lines below
    // narrow that clip to the area being updated.
    if (FocusDraw()) {
        // Only the part being redrawn: the pixels round it are kept as they were drawn.
        sFocusClip = area;
        window->GetBackingStore().Focus(sFocusClip);
        DrawSelf();
    }
}

bool LPane::FocusDraw(LPane*) {
    LWindow* window = GetWindow();
    if (window == nullptr) {
        return false;
    }
    // The focused pane stays set until ClearFocus or until another pane takes the focus.
    sFocusedPane = this;
    sFocusClip = CalcRevealedRect();
    window->GetBackingStore().Focus(sFocusClip);
    return true;
}

void LPane::ClearFocus() {
    sFocusedPane = nullptr;
    sFocusClip = {};
}

void LPane::UpdatePort() {
    if (LWindow* window = GetWindow()) {
        window->UpdatePort();
    }
}

void LPane::Click(SMouseDownEvent& event) {
    // A pane that is hidden or disabled, itself or through an ancestor, neither counts nor handles
    // the click.
    if (!IsVisible() || !IsEnabled()) {
        return;
    }
    CountClick(event);
    ClickSelf(event);
}

void LPane::CountClick(const SMouseDownEvent& event) {
    const EventRecord& click = event.macEvent;
    // A repeat needs the same pane, a time within doubleClickTicks of the last click, and a
    // distance within doubleClickSlopPixels on each axis. Three quick clicks count 1, 2, 3; a
    // click on another pane starts over at 1.
    bool repeat = sLastClickedPane == this && click.when - sLastClickTime <= doubleClickTicks &&
                  std::abs(click.where.h - sLastClickWhere.h) <= doubleClickSlopPixels &&
                  std::abs(click.where.v - sLastClickWhere.v) <= doubleClickSlopPixels;
    sClickCount = repeat ? static_cast<int16_t>(sClickCount + 1) : int16_t{1};
    sLastClickedPane = this;
    sLastClickTime = click.when;
    sLastClickWhere = click.where;
}

void LPane::AdjustMouse(Point portPoint, const EventRecord& event, RgnHandle mouseRegion) {
    // Hands straight to the hook, whose default sets the arrow cursor.
    AdjustMouseSelf(portPoint, event, mouseRegion);
}

// Local and port coordinates are the same, so both conversions leave the point as it is.
void LPane::PortToLocalPoint(Point&) const {}

void LPane::LocalToPortPoint(Point&) const {}

void LPane::GlobalToPortPoint(Point& point) const {
    if (LWindow* window = GetWindow()) {
        // Example: a window whose bounds start at (100,40) maps global (130,60) to port (30,20).
        // Without a window the point is left unchanged; PortToGlobalPoint adds the same offset
        // back.
        Rect bounds = window->GetGlobalBounds();
        point.h -= bounds.left;
        point.v -= bounds.top;
    }
}

void LPane::PortToGlobalPoint(Point& point) const {
    if (LWindow* window = GetWindow()) {
        Rect bounds = window->GetGlobalBounds();
        point.h += bounds.left;
        point.v += bounds.top;
    }
}

Point LPane::GetLocalMouse() const {
    // The backend's mouse position is global; it is converted to port coordinates and then to
    // local ones.
    Point mouse = PlatformBackend::Current().MouseLocation();
    GlobalToPortPoint(mouse);
    PortToLocalPoint(mouse);
    return mouse;
}

void LPane::GetDescriptor(std::string& outText) const {
    outText.clear();
}

// Lets subclasses override only the out-parameter form while callers still get a string.
std::string LPane::GetDescriptor() const {
    std::string text;
    GetDescriptor(text);
    return text;
}

void LPane::SetDescriptor(const std::string&) {}

int32_t LPane::GetValue() const {
    return 0;
}

void LPane::SetValue(int32_t) {}

// Not virtual: subclasses change this step through FinishCreateSelf.
void LPane::FinishCreate() {
    FinishCreateSelf();
}

void LPane::FinishCreateSelf() {}

void LPane::DrawSelf() {}

void LPane::ClickSelf(const SMouseDownEvent&) {}

void LPane::AdjustMouseSelf(Point, const EventRecord&, RgnHandle) {
    // By default the cursor over a pane is the arrow.
    UCursor::SetArrow();
}

void LPane::ShowSelf() {}

void LPane::HideSelf() {}

void LPane::EnableSelf() {}

void LPane::DisableSelf() {}

void LPane::ActivateSelf() {}

void LPane::DeactivateSelf() {}
