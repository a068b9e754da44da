// Scrolling the board view moves the pixels its window keeps and redraws only the band the move
// uncovers: the window then shows, pixel for pixel, what a whole redraw at the new place shows.
#include "view/CTavrinView.h"

#include "LargeDesign.h"

#include "support/DesignWindow.h"

#include "platform/draw/PixelBackingStore.h"
#include "platform/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

class ScrollByCopyTest : public windowtest::DesignWindowTest {
protected:
    void TearDown() override {
        windowtest::DesignWindowTest::TearDown();
        largedesign::ReleaseShared();
    }

    PixelBackingStore& Store() {
        return dynamic_cast<PixelBackingStore&>(window->GetBackingStore());
    }
    HeadlessWindow& Native() { return dynamic_cast<HeadlessWindow&>(*window->GetNativeWindow()); }
    Rect ViewRect() const { return view->CalcRevealedRect(); }

    // A generated board of parts, vias, traces on four layers and labels, every layer shown,
    // zoomed in about its centre and drawn whole.
    void ShowBoard() {
        const largedesign::Counts counts = largedesign::Counts().Scaled(0.02);
        largedesign::BuildAllShown(*design, *view, counts);
        const int32_t side = counts.boardMils * windowtest::kMil;
        view->Resize(side, side);
        view->ZoomBy(6.0, Peg(side / 2, side / 2));
        RedrawWhole();
    }
    void RedrawWhole() {
        view->Refresh();
        window->UpdatePort();
    }
    // How two snapshots of the store differ: in how many pixels, and by how much at most in any
    // channel.
    struct Difference {
        size_t pixels = 0;
        int most = 0;
    };
    static Difference Compare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        Difference difference;
        for (size_t n = 0; n < a.size() && n < b.size(); ++n) {
            if (a[n] == b[n]) {
                continue;
            }
            ++difference.pixels;
            for (int shift = 0; shift < 32; shift += 8) {
                const int channelA = static_cast<int>((a[n] >> shift) & 0xFF);
                const int channelB = static_cast<int>((b[n] >> shift) & 0xFF);
                difference.most = std::max(difference.most, std::abs(channelA - channelB));
            }
        }
        return difference;
    }
    // The board view's drawing is the same wherever the board stands in the frame but for the
    // antialiasing of a few edge pixels (a shape the frame's edge cuts is measured in the pixels
    // shown, a wide line is left to Cairo): moved pixels may differ from a whole redraw there.
    static void ExpectSamePicture(const std::vector<uint32_t>& moved,
                                  const std::vector<uint32_t>& whole, const Rect& area) {
        ASSERT_EQ(moved.size(), whole.size());
        const Difference difference = Compare(moved, whole);
        EXPECT_LE(difference.pixels, static_cast<size_t>(area.Width()) * area.Height() / 5000)
            << "pixels differ";
        EXPECT_LE(difference.most, 64) << "the largest difference in a channel";
    }
};

TEST_F(ScrollByCopyTest, AScrollRedrawsOnlyTheUncoveredBandAndShowsWhatAWholeRedrawShows) {
    ShowBoard();
    const SPoint32 unit = view->GetScrollUnit();
    // A pan key moves by a part of the frame, rounded.
    auto Part = [](int32_t side, double fraction) {
        return static_cast<int32_t>(std::lround(side * fraction));
    };
    struct Case {
        const char* name;
        std::function<void()> scroll;
        int32_t dh; // pixels the image moved across the frame
        int32_t dv;
    };
    const Case cases[] = {
        {"page down", [&] { view->PanPageDown(); }, 0, -Part(ViewRect().Height(), 0.9)},
        {"down by an arrow", [&] { view->PanVertical(0.2); }, 0, -Part(ViewRect().Height(), 0.2)},
        {"up a wheel notch", [&] { view->ScrollPinnedImageBy(0, -unit.v, true); }, 0, unit.v},
        {"right by an arrow", [&] { view->PanHorizontal(0.2); }, -Part(ViewRect().Width(), 0.2), 0},
        {"left by 3 pixels", [&] { view->ScrollImageBy(-3, 0, true); }, 3, 0},
        {"up and right by hand", [&] { view->ScrollImageBy(7, -11, true); }, -7, 11},
    };
    const Rect area = ViewRect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SPoint32 before = view->GetScrollPosition();
        c.scroll();
        const SPoint32 after = view->GetScrollPosition();
        ASSERT_EQ(int64_t{before.h} - after.h, c.dh) << "the case scrolls as it says";
        ASSERT_EQ(int64_t{before.v} - after.v, c.dv);
        // Of the view, only the columns and rows the pixels moved away from wait to be drawn:
        // along each axis, the stretch of [low, high) a move by `by` uncovers.
        auto uncovered = [](int32_t low, int32_t high, int32_t by) {
            return by > 0 ? std::pair{low, low + by} : std::pair{high + by, high};
        };
        Rect kept = area;
        if (c.dh != 0) {
            const auto [from, to] = uncovered(area.left, area.right, c.dh);
            EXPECT_TRUE(window->WaitsForUpdate({from, area.top, to, area.bottom}));
            (c.dh > 0 ? kept.left : kept.right) = c.dh > 0 ? to : from;
        }
        if (c.dv != 0) {
            const auto [from, to] = uncovered(area.top, area.bottom, c.dv);
            EXPECT_TRUE(window->WaitsForUpdate({area.left, from, area.right, to}));
            (c.dv > 0 ? kept.top : kept.bottom) = c.dv > 0 ? to : from;
        }
        EXPECT_FALSE(window->WaitsForUpdate(kept));
        Native().ClearDrawn();
        window->UpdatePort();
        EXPECT_EQ(Native().DrawnArea().Intersect(area), area)
            << "the screen is told the whole view moved";
        const std::vector<uint32_t> moved = Store().Image().Snapshot();

        RedrawWhole();
        ExpectSamePicture(moved, Store().Image().Snapshot(), area);
    }
}

TEST_F(ScrollByCopyTest, StalePixelsAreNeverMovedAndAMoveAcrossTheWholeViewRedrawsIt) {
    ShowBoard();
    const Rect area = ViewRect();
    struct Case {
        const char* name;
        std::function<void()> prepare;
        SPoint32 by;
    };
    const Case cases[] = {
        // Part of the view waits to be redrawn: its pixels are not what the view shows.
        {"after a refresh",
         [&] {
             view->RefreshRect({area.left, area.top, area.left + 4, area.top + 4});
         },
         {0, 20}},
        {"twice before an update", [&] { view->ScrollImageBy(0, 10, true); }, {0, 10}},
        {"farther than the view", [] {}, {0, 5000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RedrawWhole();
        c.prepare();
        view->ScrollImageBy(c.by.h, c.by.v, true);
        EXPECT_EQ(window->GetInvalidRect().Intersect(area), area) << "the whole view is redrawn";
        window->UpdatePort();
        const std::vector<uint32_t> updated = Store().Image().Snapshot();
        RedrawWhole();
        EXPECT_EQ(updated, Store().Image().Snapshot()) << "the same whole redraw";
        view->ScrollImageTo(view->GetScrollPosition().h - c.by.h,
                            view->GetScrollPosition().v - c.by.v, false);
    }
}

TEST(PixelImageMoveTest, PixelsMoveWithinTheAreaAndTheUncoveredOnesStay) {
    // A 6 x 5 image whose pixel (x, y) holds 10 * y + x + 1 (opaque), moved inside the area
    // from (1, 1) to (5, 4).
    auto fresh = [] {
        auto image = std::make_unique<PixelImage>(6, 5);
        for (int32_t y = 0; y < 5; ++y) {
            for (int32_t x = 0; x < 6; ++x) {
                image->SetPixel(x, y, 0xFF000000U | static_cast<uint32_t>(10 * y + x + 1));
            }
        }
        return image;
    };
    auto value = [](const PixelImage& image, int32_t x, int32_t y) {
        return static_cast<int>(image.GetPixel(x, y) & 0xFFFFFF);
    };
    const Rect area{1, 1, 5, 4};
    struct Case {
        const char* name;
        int32_t dh;
        int32_t dv;
    };
    const Case cases[] = {{"right 1", 1, 0}, {"left 2", -2, 0},   {"down 1", 0, 1},
                          {"up 2", 0, -2},   {"diagonal", 1, -1}, {"as wide as the area", 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = fresh();
        auto image = fresh();
        image->MovePixels(area, c.dh, c.dv);
        const bool moves = c.dh < area.Width() && -c.dh < area.Width() && c.dv < area.Height() &&
                           -c.dv < area.Height();
        for (int32_t y = 0; y < 5; ++y) {
            for (int32_t x = 0; x < 6; ++x) {
                const bool inside = area.Contains({x, y});
                const bool fromInside = area.Contains({x - c.dh, y - c.dv});
                const int expected = inside && fromInside && moves
                                         ? value(*before, x - c.dh, y - c.dv)
                                         : value(*before, x, y);
                EXPECT_EQ(value(*image, x, y), expected) << "at (" << x << ", " << y << ")";
            }
        }
    }
}

} // namespace

namespace {

// Resized, the design window takes its board view, layer popup and colour bar with it: the view
// grows with the window and the whole grown view is drawn, the board point at its top left
// corner where it was. Made small and large again, it is as it was.
TEST_F(ScrollByCopyTest, TheBoardViewGrowsWithItsWindow) {
    ShowBoard();
    const Rect bounds = window->GetGlobalBounds();
    const SDimension32 frame = view->GetFrameSize();
    const SDimension32 popup = window->FindPaneByID(1104)->GetFrameSize();
    const SDimension32 tools = palette->GetFrameSize();
    const Peg topLeft = BoardAt({ViewRect().left, ViewRect().top});
    window->DoSetBounds({bounds.left, bounds.top, bounds.right + 160, bounds.bottom + 120});
    EXPECT_EQ(view->GetFrameSize(), (SDimension32{frame.width + 160, frame.height + 120}));
    EXPECT_EQ(window->FindPaneByID(1104)->GetFrameSize().width, popup.width + 160);
    EXPECT_EQ(palette->GetFrameSize(), tools);
    EXPECT_EQ(BoardAt({ViewRect().left, ViewRect().top}), topLeft);
    window->UpdatePort();
    const std::vector<uint32_t> updated = Store().Image().Snapshot();
    RedrawWhole();
    ExpectSamePicture(updated, Store().Image().Snapshot(), ViewRect());
    window->DoSetBounds({bounds.left, bounds.top, bounds.left + 20, bounds.top + 20});
    window->DoSetBounds(bounds);
    EXPECT_EQ(view->GetFrameSize(), frame);
    EXPECT_EQ(window->FindPaneByID(1104)->GetFrameSize(), popup);
}

} // namespace
