// The backing store on pixels: updates clear their area, panes draw clipped to themselves through
// the focused port, the overlay shows over the store, and flushes reach the screen's handler.
#include "DrawTestSupport.h"

#include "platform/draw/OverlayLayer.h"
#include "platform/draw/PixelBackingStore.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/LWindow.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Paints its whole frame red through the focused port; the port's clip keeps it inside.
class RedPane : public LPane {
public:
    RedPane(LView* super, int32_t left, int32_t top)
        : LPane(SPaneInfo{1, 40, 40, true, true, left, top, super}) {}

protected:
    void DrawSelf() override {
        PixelPort* port = FocusedPixelPort();
        ASSERT_NE(port, nullptr);
        port->RGBForeColor({0xFFFF, 0, 0});
        port->PaintRect({-1000, -1000, 1000, 1000});
    }
};

class PixelBackingStoreTest : public ::testing::Test {
protected:
    PixelBackingStoreTest() { InstallPixelBackingStores(); }
    ~PixelBackingStoreTest() override { SetBackingStoreFactory(nullptr); }

    HeadlessSession session;
    LDocApplication app{"Test"};
};

TEST_F(PixelBackingStoreTest, PanesDrawClippedToThemselvesAndUpdatesClearTheirArea) {
    LWindow window({0, 0, 100, 80}, "Board", &app);
    auto* pane = new RedPane(&window, 10, 20);
    window.Show();
    session.Backend().Idle();
    auto& store = dynamic_cast<PixelBackingStore&>(window.GetBackingStore());
    const PixelImage& image = store.Image();
    EXPECT_EQ(image.GetPixel(10, 20), kRed);
    EXPECT_EQ(image.GetPixel(49, 59), kRed);
    EXPECT_EQ(AlphaOf(image.GetPixel(9, 20)), 0);
    EXPECT_EQ(AlphaOf(image.GetPixel(50, 59)), 0);

    // Hidden, the pane leaves transparent pixels behind, not its old drawing.
    pane->Hide();
    session.Backend().Idle();
    EXPECT_EQ(AlphaOf(image.GetPixel(10, 20)), 0);
    EXPECT_EQ(FocusedPixelPort(), nullptr);

    // A resized window keeps a store of its new size.
    window.DoSetBounds({0, 0, 120, 90});
    EXPECT_EQ(image.Width(), 120);
    EXPECT_EQ(image.Height(), 90);
}

TEST_F(PixelBackingStoreTest, TheOverlayShowsOverTheStoreAndItsFlushesReachTheScreen) {
    PixelBackingStore store({20, 10});
    int flushes = 0;
    store.SetFlushHandler([&flushes] { ++flushes; });
    store.Image().Fill(kBlue);
    OverlayLayer overlay(20, 10);
    store.SetOverlay(&overlay);
    EXPECT_EQ(flushes, 1);
    overlay.Port().RGBForeColor({0, 0xFFFF, 0});
    overlay.Port().PaintRect({5, 0, 10, 10});
    overlay.Port().Flush();
    EXPECT_EQ(flushes, 2);
    store.Port().Flush();
    EXPECT_EQ(flushes, 3);

    struct Case {
        const char* name;
        Rect area;
        int32_t x;
        uint32_t expected; // premultiplied, as the screen buffer holds it
    };
    const std::vector<Case> cases{
        {"the store where the overlay is clear", {0, 0, 20, 10}, 2, kBlue},
        {"the overlay over the store", {0, 0, 20, 10}, 7, kGreen},
        {"outside the area nothing is written", {0, 0, 5, 10}, 7, 0x12345678},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> screen(24 * 10, 0x12345678);
        store.Compose(screen, 24, c.area);
        EXPECT_EQ(screen[static_cast<size_t>(4 * 24 + c.x)], c.expected);
    }
    std::vector<uint32_t> tooSmall(10);
    EXPECT_THROW(store.Compose(tooSmall, 20, {0, 0, 20, 10}), std::invalid_argument);

    // Taken away, the overlay no longer shows and its flushes no longer reach the screen.
    store.SetOverlay(nullptr);
    overlay.Port().Flush();
    EXPECT_EQ(flushes, 4);
    std::vector<uint32_t> screen(20 * 10, 0);
    store.Compose(screen, 20, {0, 0, 20, 10});
    EXPECT_EQ(screen[4 * 20 + 7], kBlue);
}

} // namespace
