// Windows: bounds, order, updating and closing.
#include "platform/framework/LWindow.h"

#include "platform/framework/Layout.h"
#include "platform/framework/UDesktop.h"
#include "platform/framework/URegistrar.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

WindowLayer LayerFromKind(FourCharCode kind) {
    // Any kind other than floating or modal gives a regular window.
    if (kind == kWindowFloating) {
        return WindowLayer::Floating;
    }
    if (kind == kWindowModal) {
        return WindowLayer::Modal;
    }
    return WindowLayer::Regular;
}

} // namespace

LWindow::LWindow(LStream* stream) : LView(stream), LCommander(stream->GetSuperCommander()) {
    const LayoutPane& description = stream->Description();
    mGlobalBounds = description.frame;
    mTitle = description.title;
    mLayer = LayerFromKind(description.kind);
    mHasCloseBox = (description.flags & kLayoutCloseBox) != 0;
    mTakesKeyboard = (description.flags & kLayoutNoKeyboard) == 0;
    // The layout's visibility is remembered here, because InitWindow hides the window.
    // CreateWindow shows it only after the whole tree is finished.
    mShowAfterCreate = IsVisibleSelf();
    InitWindow();
}

LWindow::LWindow(const Rect& globalBounds, const std::string& title, LCommander* superCommander,
                 WindowLayer layer)
    : LView(SPaneInfo{0, globalBounds.Width(), globalBounds.Height(), false, true, 0, 0, nullptr},
            SDimension32{globalBounds.Width(), globalBounds.Height()}),
      LCommander(superCommander), mTitle(title), mGlobalBounds(globalBounds), mLayer(layer) {
    InitWindow();
}

void LWindow::InitWindow() {
    // The window stays hidden while it is built. Its frame sits at the port's (0, 0). The image
    // and the backing store match the content size. The content size is also kept as the standard
    // size for CalcStandardBounds. The native window is created only after the backing store
    // exists.
    SetVisibleFlag(false);
    PlaceInSuperImageAt(0, 0, false);
    SDimension32 size{mGlobalBounds.Width(), mGlobalBounds.Height()};
    ResizeImageTo(size.width, size.height, false);
    mStandardSize = size;
    mBackingStore = MakeBackingStore(size);
    mNativeWindow = PlatformBackend::Current().CreateNativeWindow(*this);
    UDesktop::AddWindow(this);
}

LWindow::~LWindow() {
    // The keyboard goes back up the commander tree before anything of the window goes.
    LCommander* target = GetTarget();
    if (target != nullptr && IsAncestorOf(target)) {
        DoSwitchTarget(GetSuperCommander());
    }
    // Off the desktop before the panes go, so that nothing activates this window again while
    // its panes (and the dialogs they own) are deleted; the panes go while the window is whole,
    // since they look for their window as they leave.
    UDesktop::RemoveWindow(this);
    DeleteAllSubPanes();
    mNativeWindow.reset();
}

// The caller gets either a finished window or an exception. A root that is not a window is deleted
// before the throw, and a window whose FinishCreateTree throws is deleted before the rethrow.
LWindow* LWindow::CreateWindow(ResIDT layoutID, LCommander* superCommander) {
    const LayoutResource* layout = FindLayout(layoutID);
    if (layout == nullptr) {
        throw std::runtime_error("no window layout " + std::to_string(layoutID));
    }
    LPane* root = UReanimator::CreatePaneTree(layout->root, nullptr, superCommander);
    auto* window = dynamic_cast<LWindow*>(root);
    if (window == nullptr) {
        delete root;
        throw std::runtime_error("layout " + std::to_string(layoutID) + " is not a window");
    }
    window->mLayoutID = layoutID;
    try {
        window->FinishCreateTree();
    } catch (...) {
        delete window;
        throw;
    }
    if (window->mShowAfterCreate) {
        window->Show();
    }
    return window;
}

void LWindow::GetDescriptor(std::string& outText) const {
    outText = mTitle;
}

void LWindow::SetDescriptor(const std::string& text) {
    mTitle = text;
    if (mNativeWindow) {
        mNativeWindow->TitleChanged();
    }
}

void LWindow::SetModifiedMark(bool modified) {
    // The native window hears only of real changes.
    if (modified == mModifiedMark) {
        return;
    }
    mModifiedMark = modified;
    if (mNativeWindow) {
        mNativeWindow->TitleChanged();
    }
}

void LWindow::DoSetBounds(const Rect& globalBounds) {
    // A move that keeps the size skips resizing and redrawing; only the native window is told. A
    // resize also drops the pending invalid rectangles and refreshes the whole content, because
    // the backing store changed size.
    bool resized = globalBounds.Width() != mGlobalBounds.Width() ||
                   globalBounds.Height() != mGlobalBounds.Height();
    mGlobalBounds = globalBounds;
    if (resized) {
        SDimension32 size{globalBounds.Width(), globalBounds.Height()};
        ResizeFrameTo(size.width, size.height, false);
        ResizeImageTo(size.width, size.height, false);
        mBackingStore->Resize(size);
        mInvalidRects.clear();
        Refresh();
    }
    if (mNativeWindow) {
        mNativeWindow->BoundsChanged();
    }
}

void LWindow::DoSetPosition(Point globalTopLeft) {
    // The window keeps its size. Example: bounds (10, 20, 110, 220) moved to (50, 60) are offset
    // by (40, 40), giving (50, 60, 150, 260).
    DoSetBounds(mGlobalBounds.Offset(globalTopLeft.h - mGlobalBounds.left,
                                     globalTopLeft.v - mGlobalBounds.top));
}

// The standard size is placed at the current top-left and cut to the screen; if nothing of it is
// on screen, it is used uncut. The result is true when the window already has exactly those
// bounds.
bool LWindow::CalcStandardBounds(Rect& outBounds) const {
    Rect wanted{mGlobalBounds.left, mGlobalBounds.top, mGlobalBounds.left + mStandardSize.width,
                mGlobalBounds.top + mStandardSize.height};
    Rect onScreen = wanted.Intersect(UDesktop::GetScreenBounds());
    outBounds = onScreen.IsEmpty() ? wanted : onScreen;
    return outBounds == mGlobalBounds;
}

void LWindow::Select() {
    UDesktop::SelectDeskWindow(this);
}

void LWindow::AttemptClose() {
    LCommander* super = GetSuperCommander();
    // The super commander may refuse the close; a window with none always closes. After DoClose,
    // this object is deleted and must not be touched.
    if (super != nullptr && !super->AllowSubRemoval(this)) {
        return;
    }
    DoClose();
}

void LWindow::DoClose() {
    delete this;
}

void LWindow::ClickInCloseBox() {
    // The command goes through ProcessCommand, so the close reaches ObeyCommand and, in this
    // class, AttemptClose.
    ProcessCommand(cmd_Close, nullptr);
}

void LWindow::SetLayer(WindowLayer layer) {
    if (layer == mLayer) {
        return;
    }
    mLayer = layer;
    UDesktop::MoveToFrontOfLayer(this);
    UDesktop::UpdateActivation();
}

void LWindow::InvalPortRect(const Rect& portRect) {
    SDimension32 size = GetFrameSize();
    Rect content{0, 0, size.width, size.height};
    Rect added = portRect.Intersect(content);
    if (added.IsEmpty()) {
        return;
    }
    // Rectangles that meet become one; apart, a few are kept apart (a scroll's band and the
    // scroll bars beside it), more become their union.
    constexpr size_t kMostRects = 4;
    // A union can come to meet rectangles it missed before, so merging starts over until nothing
    // meets. Example: (0,0,10,10) and (20,0,30,10) with (8,0,22,10) added end as (0,0,30,10).
    // Above four rectangles, all become their one union.
    for (bool merged = true; merged;) {
        merged = false;
        for (auto it = mInvalidRects.begin(); it != mInvalidRects.end(); ++it) {
            if (it->Meets(added)) {
                added = added.Union(*it);
                mInvalidRects.erase(it);
                merged = true;
                break;
            }
        }
    }
    mInvalidRects.push_back(added);
    if (mInvalidRects.size() > kMostRects) {
        const Rect all = GetInvalidRect();
        mInvalidRects.assign(1, all);
    }
}

Rect LWindow::GetInvalidRect() const {
    Rect all;
    for (const Rect& rect : mInvalidRects) {
        all = all.Union(rect);
    }
    return all;
}

bool LWindow::WaitsForUpdate(const Rect& portRect) const {
    return std::any_of(mInvalidRects.begin(), mInvalidRects.end(),
                       [&portRect](const Rect& rect) { return rect.Meets(portRect); });
}

bool LWindow::ScrollPortRect(const Rect& portRect, int64_t dh, int64_t dv) {
    const SDimension32 size = GetFrameSize();
    const Rect area = portRect.Intersect({0, 0, size.width, size.height});
    // The copy is refused in several cases: an empty area, a move during an update, a hidden
    // window, or pending invalid rectangles in the area (their pixels are stale). It is also
    // refused when there is no move, or when the move is at least the area's size (nothing would
    // remain). A false result makes the view refresh instead. Past these checks, each delta is
    // less than the area's width or height, so it fits in int32_t.
    if (area.IsEmpty() || mUpdating || !IsVisible() || WaitsForUpdate(area) ||
        (dh == 0 && dv == 0) || std::abs(dh) >= area.Width() || std::abs(dv) >= area.Height()) {
        return false;
    }
    const auto h = static_cast<int32_t>(dh);
    const auto v = static_cast<int32_t>(dv);
    if (!mBackingStore->MovePixels(area, h, v)) {
        return false;
    }
    // What the move uncovered: the columns along the side the pixels moved away from, and the
    // rows along the top or bottom beside them (two rectangles that do not overlap).
    Rect columns = area;
    Rect rows = area;
    // Example: area (0,0,100,200) with h = 10 and v = -16. The columns become (0,0,10,200) and the
    // rows (10,184,100,200).
    if (h > 0) {
        columns.right = rows.left = area.left + h;
    } else if (h < 0) {
        columns.left = rows.right = area.right + h;
    } else {
        columns = {};
    }
    if (v > 0) {
        rows.bottom = area.top + v;
    } else if (v < 0) {
        rows.top = area.bottom + v;
    } else {
        rows = {};
    }
    InvalPortRect(columns);
    InvalPortRect(rows);
    // The moved area is saved so that UpdatePort reports it to the native window along with the
    // redrawn rectangles.
    mMovedRect = mMovedRect.Union(area);
    return true;
}

void LWindow::UpdatePort() {
    if (mInvalidRects.empty() || !IsVisible()) {
        return;
    }
    // Refreshes made while drawing wait for the next update.
    const std::vector<Rect> rects = std::move(mInvalidRects);
    mInvalidRects.clear();
    Rect changed = mMovedRect;
    mMovedRect = {};
    for (const Rect& rect : rects) {
        // Each rectangle is drawn on its own. While mUpdating is set, GetUpdateArea returns that
        // rectangle and ScrollPortRect refuses to move pixels. Focus is cleared after each pass,
        // and also when drawing throws.
        mUpdatingRect = rect;
        mUpdating = true;
        try {
            mBackingStore->BeginUpdate(mUpdatingRect);
            Draw(nullptr);
        } catch (...) {
            mUpdating = false;
            ClearFocus();
            throw;
        }
        mUpdating = false;
        ClearFocus();
        changed = changed.Union(rect);
    }
    if (mNativeWindow) {
        mNativeWindow->ContentChanged(changed);
    }
}

Rect LWindow::GetUpdateArea() const {
    // Outside an update, the whole content counts as the area.
    if (mUpdating) {
        return mUpdatingRect;
    }
    SDimension32 size = GetFrameSize();
    return {0, 0, size.width, size.height};
}

bool LWindow::ObeyCommand(CommandT command, void* ioParam) {
    if (command == cmd_Close) {
        AttemptClose();
        return true;
    }
    return LCommander::ObeyCommand(command, ioParam);
}

void LWindow::FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark,
                                uint16_t& outMark, std::string& outName) {
    if (command == cmd_Close) {
        // Close is enabled only when the window has a close box; the other outputs are left
        // unchanged.
        outEnabled = mHasCloseBox;
        return;
    }
    LCommander::FindCommandStatus(command, outEnabled, outUsesMark, outMark, outName);
}

bool LWindow::IsShownOnScreen() const {
    // A floating window counts as shown only while the application is active.
    return IsVisible() && (mLayer != WindowLayer::Floating || UDesktop::ApplicationActive());
}

void LWindow::ShowSelf() {
    if (mNativeWindow) {
        mNativeWindow->VisibilityChanged();
    }
    // Floating windows activate on show and deactivate on hide by themselves; other windows are
    // handled by UpdateActivation.
    if (mLayer == WindowLayer::Floating) {
        Activate();
    }
    UDesktop::UpdateActivation();
}

void LWindow::HideSelf() {
    if (mNativeWindow) {
        mNativeWindow->VisibilityChanged();
    }
    if (mLayer == WindowLayer::Floating) {
        Deactivate();
    }
    UDesktop::UpdateActivation();
}

void LWindow::ActivateSelf() {
    // Only non-floating windows take the keyboard target back when they activate.
    if (mLayer != WindowLayer::Floating) {
        RestoreTarget();
    }
}
