// Windows: the top-level views, each with its place on the screen, its backing store, its layer
// in the desktop's window order and its place in the commander tree.
#pragma once

#include "platform/framework/LCommander.h"
#include "platform/framework/LView.h"
#include "platform/framework/PlatformBackend.h"

#include <memory>
#include <string>
#include <vector>

// The layers of the window order, front to back: modal dialogs above floating windows above
// regular (document) windows.
enum class WindowLayer { Regular, Floating, Modal };

// A window: the root view of its panes and a commander under its super commander (a document, a
// view, the application), which owns it through the commander tree. Its bounds are its content
// rectangle in global (screen) coordinates; its port coordinates start at the content's top-left.
// Every window draws into its own backing store, sized like its content. A window starts hidden
// unless its layout shows it; the desktop (UDesktop) keeps the order of windows and activates the
// front one. Deleting a window gives the keyboard back to its super commander and activates the
// next window.
class LWindow : public LView, public LCommander {
public:
    static constexpr ClassIDT class_ID = FourCC("wind");

    explicit LWindow(LStream* stream);
    LWindow(const Rect& globalBounds, const std::string& title, LCommander* superCommander,
            WindowLayer layer = WindowLayer::Regular);
    ~LWindow() override;

    // Builds a window and its panes from a layout, under the given commander, and runs their
    // FinishCreate. Throws std::runtime_error when the layout does not exist or is not a window.
    static LWindow* CreateWindow(ResIDT layoutID, LCommander* superCommander);
    // The layout the window was built from (0 when built in code).
    ResIDT GetLayoutID() const { return mLayoutID; }
    void SetLayoutID(ResIDT layoutID) { mLayoutID = layoutID; }

    // The title.
    void GetDescriptor(std::string& outText) const override;
    using LPane::GetDescriptor;
    void SetDescriptor(const std::string& text) override;
    // The modified mark: the window stands for a document with unsaved changes. The desktop
    // shows it beside the title; the title itself stays as it is.
    void SetModifiedMark(bool modified);
    bool HasModifiedMark() const { return mModifiedMark; }

    Rect GetGlobalBounds() const { return mGlobalBounds; }
    // Moves and resizes the content on the screen; the panes are reconciled and redrawn.
    virtual void DoSetBounds(const Rect& globalBounds);
    void DoSetPosition(Point globalTopLeft);
    // The window's standard (zoomed) bounds: its standard size at its present place, cut to the
    // screen.
    virtual bool CalcStandardBounds(Rect& outBounds) const;
    void SetStandardSize(SDimension32 size) { mStandardSize = size; }

    // Brings the window to the front of its layer (showing it) and makes it the active window.
    virtual void Select();
    // Closes the window when its super commander allows (AllowSubRemoval).
    virtual void AttemptClose();
    // Closes the window: deletes it.
    virtual void DoClose();
    bool HasCloseBox() const { return mHasCloseBox; }
    void SetHasCloseBox(bool hasCloseBox) { mHasCloseBox = hasCloseBox; }
    // The window's close box was clicked (on the screen or by a test).
    virtual void ClickInCloseBox();

    WindowLayer GetLayer() const { return mLayer; }
    void SetLayer(WindowLayer layer);
    // False for a window that never takes the keyboard (layout flag kLayoutNoKeyboard): the
    // desktop gives it no focus, so the keys stay with the window that had them.
    bool TakesKeyboard() const { return mTakesKeyboard; }
    // Visible, and not a floating window while the application is inactive (UDesktop): what the
    // screen shows. A floating window keeps its visibility while hidden so, and shows again when
    // the application comes back.
    bool IsShownOnScreen() const;

    // Updating: the part of the content (port coordinates) waiting to be redrawn.
    void InvalPortRect(const Rect& portRect);
    bool NeedsUpdate() const { return !mInvalidRects.empty(); }
    // All that waits to be redrawn, as one rectangle.
    Rect GetInvalidRect() const;
    // Whether some of `portRect` waits to be redrawn.
    bool WaitsForUpdate(const Rect& portRect) const;
    // Moves the pixels the window keeps inside `portRect` by (dh, dv) and marks only what the
    // move uncovers for redrawing. False, moving nothing, when the store keeps no pixels, when
    // part of the rectangle already waits to be redrawn (its pixels are stale), or when the move
    // is nothing or not less than the rectangle's size.
    bool ScrollPortRect(const Rect& portRect, int64_t dh, int64_t dv);
    // Redraws the invalid part now.
    void UpdatePort() override;
    // The part being redrawn during UpdatePort, else the whole content.
    Rect GetUpdateArea() const;

    BackingStore& GetBackingStore() { return *mBackingStore; }
    NativeWindow* GetNativeWindow() { return mNativeWindow.get(); }

    bool ObeyCommand(CommandT command, void* ioParam) override;
    void FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark, uint16_t& outMark,
                           std::string& outName) override;

protected:
    void ShowSelf() override;
    void HideSelf() override;
    void ActivateSelf() override;

private:
    void InitWindow();

    ResIDT mLayoutID = 0;
    std::string mTitle;
    Rect mGlobalBounds{};
    SDimension32 mStandardSize{};
    WindowLayer mLayer = WindowLayer::Regular;
    bool mHasCloseBox = true;
    bool mTakesKeyboard = true;
    bool mModifiedMark = false;
    bool mShowAfterCreate = false;
    // What waits to be redrawn: a few rectangles that do not meet.
    std::vector<Rect> mInvalidRects;
    Rect mUpdatingRect{};
    // Pixels moved since the screen was last told of changes.
    Rect mMovedRect{};
    bool mUpdating = false;
    std::unique_ptr<BackingStore> mBackingStore;
    std::unique_ptr<NativeWindow> mNativeWindow;
};
