// Panes: the rectangles a window is built from. A pane has an id, a frame inside its super view,
// visibility and enabling that cascade from its super views, and receives clicks, cursor
// adjustment and drawing.
#pragma once

#include "platform/framework/Events.h"
#include "platform/framework/FrameworkTypes.h"

#include <cstdint>
#include <string>

class LStream;
class LView;
class LWindow;

// What a pane is made from when it is not built from a layout.
struct SPaneInfo {
    PaneIDT paneID = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool visible = true;
    bool enabled = true;
    int32_t left = 0; // in the super view's image coordinates
    int32_t top = 0;
    LView* superView = nullptr;
};

// The base of everything shown in a window. Coordinates: "port" coordinates are pixels of the
// window's content (Y down, origin at its top-left); a pane's local coordinates are its port
// coordinates (there is no separate origin per pane). A pane's frame is kept relative to its super
// view's image, so scrolling a view moves its sub-panes with it. Owned by its super view, which
// deletes it; a pane being deleted leaves its super view.
class LPane {
public:
    LPane();
    explicit LPane(const SPaneInfo& info);
    explicit LPane(LStream* stream);
    LPane(const LPane&) = delete;
    LPane& operator=(const LPane&) = delete;
    virtual ~LPane();

    PaneIDT GetPaneID() const { return mPaneID; }
    void SetPaneID(PaneIDT paneID) { mPaneID = paneID; }
    int32_t GetUserCon() const { return mUserCon; }
    void SetUserCon(int32_t userCon) { mUserCon = userCon; }
    LView* GetSuperView() const { return mSuperView; }
    // Moves the pane into another view (null: out of any view), keeping its frame location
    // relative to the new view's image.
    virtual void PutInside(LView* superView);
    // The window that holds the pane (a window is its own); null when the pane is in none.
    LWindow* GetWindow() const;
    // The pane itself when the id matches; views search their sub-panes too.
    virtual LPane* FindPaneByID(PaneIDT paneID);

    // Frame.
    SDimension32 GetFrameSize() const { return mFrameSize; }
    // The top-left of the frame in the super view's image.
    SPoint32 GetFrameLocationInSuper() const { return mFrameLocation; }
    // The top-left of the frame in port coordinates.
    SPoint32 GetFrameLocation() const;
    // The frame in port coordinates; false when the pane is in no window.
    bool CalcPortFrameRect(Rect& outRect) const;
    bool CalcLocalFrameRect(Rect& outRect) const { return CalcPortFrameRect(outRect); }
    // The part of the frame not cut off by the frames of its super views (port coordinates).
    Rect CalcRevealedRect() const;
    virtual void ResizeFrameTo(int32_t width, int32_t height, bool refresh);
    void ResizeFrameBy(int32_t dw, int32_t dh, bool refresh);
    virtual void MoveBy(int32_t dh, int32_t dv, bool refresh);
    // Follows a change of its super view's frame size by `dw` and `dh` as its bindings say
    // (kLayoutBindLeft and the others, from its layout).
    void AdaptToSuperFrameSize(int32_t dw, int32_t dh, bool refresh);
    void PlaceInSuperImageAt(int32_t h, int32_t v, bool refresh);
    // True when the port point lies in the visible part of the frame.
    virtual bool PointIsInFrame(int32_t portH, int32_t portV) const;

    // Visibility, enabling and activation. Each has the pane's own setting and the effective state,
    // which also needs every super view shown (enabled, active).
    void Show();
    void Hide();
    void SetVisible(bool visible);
    bool IsVisible() const;
    bool IsVisibleSelf() const { return mVisible; }
    void Enable();
    void Disable();
    bool IsEnabled() const;
    bool IsEnabledSelf() const { return mEnabled; }
    virtual void Activate();
    virtual void Deactivate();
    bool IsActive() const { return mActive; }

    // Drawing. Refresh marks the visible frame for redrawing at the next update; UpdatePort
    // redraws what is marked in the pane's window at once; Draw draws the pane (and sub-panes)
    // now into the window's backing store.
    virtual void Refresh();
    void RefreshRect(const Rect& portRect);
    virtual void Draw(RgnHandle updateRegion);
    // Makes the pane the focus of drawing: its window's store, clipped to its revealed frame.
    // False when there is nothing to draw into.
    virtual bool FocusDraw(LPane* subPane = nullptr);
    virtual void UpdatePort();
    // The pane drawing is focused on (null when none) and the clip in port coordinates.
    static LPane* GetFocusedPane() { return sFocusedPane; }
    static Rect GetFocusClip() { return sFocusClip; }
    static void ClearFocus();

    // Clicks. Click hands the click to the deepest enabled visible pane under it; that pane counts
    // the click (double clicks) and runs ClickSelf.
    virtual void Click(SMouseDownEvent& event);
    static int16_t GetClickCount() { return sClickCount; }
    static void SetClickCount(int16_t count) { sClickCount = count; }
    // Cursor adjustment for the mouse at a port point; the deepest visible pane's AdjustMouseSelf.
    virtual void AdjustMouse(Point portPoint, const EventRecord& event, RgnHandle mouseRegion);

    // Coordinates.
    void PortToLocalPoint(Point& point) const;
    void LocalToPortPoint(Point& point) const;
    void GlobalToPortPoint(Point& point) const;
    void PortToGlobalPoint(Point& point) const;
    // The mouse now, in this pane's local coordinates.
    Point GetLocalMouse() const;

    // The text and number a pane shows; the base holds neither.
    virtual void GetDescriptor(std::string& outText) const;
    std::string GetDescriptor() const;
    virtual void SetDescriptor(const std::string& text);
    virtual int32_t GetValue() const;
    virtual void SetValue(int32_t value);

    // Called once after a whole layout is built (sub-panes first).
    void FinishCreate();

protected:
    virtual void FinishCreateSelf();
    virtual void DrawSelf();
    virtual void ClickSelf(const SMouseDownEvent& event);
    virtual void AdjustMouseSelf(Point portPoint, const EventRecord& event, RgnHandle mouseRegion);
    virtual void ShowSelf();
    virtual void HideSelf();
    virtual void EnableSelf();
    virtual void DisableSelf();
    virtual void ActivateSelf();
    virtual void DeactivateSelf();
    // Counts the click: within the double-click time and distance of the last click on the same
    // pane it adds one, else it starts at 1.
    void CountClick(const SMouseDownEvent& event);
    // Sets the pane's own visibility flag without showing, hiding or refreshing anything.
    void SetVisibleFlag(bool visible) { mVisible = visible; }

private:
    friend class LView;

    PaneIDT mPaneID = 0;
    int32_t mUserCon = 0;
    SDimension32 mFrameSize{};
    SPoint32 mFrameLocation{};
    uint32_t mBindings = 0; // kLayoutBindLeft and the others
    // How far below nothing its super view's shrinking would have taken a bound frame (0 or less).
    SDimension32 mShortfall{};
    bool mVisible = true;
    bool mEnabled = true;
    bool mActive = false;
    LView* mSuperView = nullptr;

    static inline LPane* sFocusedPane = nullptr;
    static inline Rect sFocusClip{};
    static inline int16_t sClickCount = 0;
    static inline uint32_t sLastClickTime = 0;
    static inline Point sLastClickWhere{};
    static inline const LPane* sLastClickedPane = nullptr;
};
