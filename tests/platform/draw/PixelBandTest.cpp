// Pen drawing shared among threads in bands of an image's rows: the pixels of drawing it whole.
#include "DrawTestSupport.h"

#include "platform/core/WorkerThreads.h"
#include "platform/draw/PixelBand.h"
#include "platform/draw/PixelPort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <vector>

namespace {

// What a view's background is: erased, a grid of fine and thick lines across and down, a frame,
// a grey-patterned block and an inverted one.
void PaintBackground(PixelPort& port) {
    // The drawing uses erasing, line lists, a thick pen, a pattern and Xor, all of which depend on
    // the port's state. The back colour, pen size, pattern and mode are changed along the way, so
    // a band that starts from the wrong state shows up as different pixels.
    port.RGBBackColor({0x2000, 0x3000, 0x4000});
    port.EraseRect({3, 2, 118, 197});
    port.RGBBackColor({0xFFFF, 0xFFFF, 0xFFFF});
    std::vector<PortLine> lines;
    // Rows 1, 8, ... 197 give 29 lines across, and columns 2, 11, ... 119 give 14 lines down.
    for (int32_t v = 1; v < 200; v += 7) {
        lines.push_back({{0, v}, {119, v}});
    }
    for (int32_t h = 2; h < 120; h += 9) {
        lines.push_back({{h, 0}, {h, 199}});
    }
    port.RGBForeColor({0x8000, 0x8000, 0xFFFF});
    port.DrawLines(lines);
    port.SetPenSize(3, 3);
    port.RGBForeColor({0xFFFF, 0, 0});
    const PortLine thick[] = {{{0, 31}, {119, 31}}, {{0, 95}, {119, 95}}, {{40, 0}, {40, 199}}};
    port.DrawLines(thick);
    port.FrameRect({10, 20, 100, 180});
    // The pattern is painted through rows shared out between bands, so a band whose pattern is out
    // of step would differ from the whole.
    port.SetPenPattern(PenPattern::Gray);
    port.PaintRect({20, 60, 70, 130});
    port.PenNormal();
    // Xor depends on the pixels underneath, so any band painted twice or on the wrong rows would
    // differ.
    port.SetPenMode(PenMode::Xor);
    port.PaintRect({50, 25, 90, 160});
}

// A port with a state of its own: pen, colours, clip and origin.
void SetUpPort(PixelPort& port, const Rect& clip, Point origin) {
    // This is a state that PaintInBands must give each band and leave unchanged on the port
    // afterwards.
    port.SetOrigin(origin.h, origin.v);
    port.ClipRect(clip);
    port.SetPenSize(2, 1);
    port.MoveTo(5, 6);
    port.RGBForeColor({0, 0xFFFF, 0});
}

TEST(PixelBandTest, PaintingInBandsGivesThePixelsOfPaintingThePortWhole) {
    struct Case {
        const char* name;
        size_t threads;
        Rect clip;
        Point origin;
        size_t bands; // how many times the painting is called
    };
    // In the second and fourth cases the band count is below the thread count, and in the last
    // there is only one band.
    const Case cases[] = {
        {"four threads, open clip", 4, {-1000, -1000, 1000, 1000}, {0, 0}, 4},
        {"eight threads, more than the rows allow", 8, {-1000, -1000, 1000, 1000}, {0, 0}, 6},
        {"three threads, clipped, moved to odd rows", 3, {7, 13, 110, 170}, {-4, 8}, 3},
        {"a clip too low for two bands", 4, {0, 50, 120, 110}, {0, 0}, 1},
        {"one thread", 1, {-1000, -1000, 1000, 1000}, {0, 0}, 1},
    };
    // A fixed seed gives the same background on every run. Every pixel is opaque, and random
    // colours make Xor and any pixel left unpainted visible.
    std::mt19937 random(20261215);
    std::vector<uint32_t> busy(120 * 200);
    for (uint32_t& pixel : busy) {
        pixel = 0xFF000000u | (random() & 0xFFFFFF);
    }
    const auto paintBusy = [&busy](PixelImage& image) {
        for (int32_t y = 0; y < image.Height(); ++y) {
            for (int32_t x = 0; x < image.Width(); ++x) {
                image.SetPixel(x, y, busy[static_cast<size_t>(y * image.Width() + x)]);
            }
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelImage whole(120, 200);
        paintBusy(whole);
        PixelPort wholePort(whole);
        SetUpPort(wholePort, c.clip, c.origin);
        PaintBackground(wholePort);

        PixelImage banded(120, 200);
        paintBusy(banded);
        PixelPort port(banded);
        SetUpPort(port, c.clip, c.origin);
        const PortState before = port.SaveState();
        WorkerThreads threads(c.threads);
        // The callback may run on several threads at once, so the count is atomic.
        std::atomic<size_t> calls = 0;
        PixelBand::PaintInBands(port, threads, [&](PixelPort& band) {
            ++calls;
            PaintBackground(band);
        });
        // Both images start from the same background and the same port state, so the banded result
        // must equal painting the whole port.
        EXPECT_EQ(banded.Snapshot(), whole.Snapshot());
        EXPECT_EQ(calls, c.bands);
        // Only the pen, colours and clip are compared; the state read before painting is the
        // reference.
        const PortState after = port.SaveState();
        EXPECT_EQ(after.pen, before.pen);
        EXPECT_EQ(after.fore, before.fore);
        EXPECT_EQ(after.back, before.back);
        EXPECT_EQ(after.clip, before.clip);
    }
}

TEST(PixelBandTest, WithTheThreadsTakenThePortIsPaintedOnItsOwn) {
    PixelImage image(64, 256);
    image.Fill(kWhite);
    PixelPort port(image);
    WorkerThreads threads(4);
    // The threads are already busy before PaintInBands is called, so no band can be handed to
    // them.
    threads.Begin(1, [](size_t) {});
    std::vector<const PixelPort*> given;
    PixelBand::PaintInBands(port, threads, [&](PixelPort& on) {
        given.push_back(&on);
        on.PaintRect({0, 0, 64, 256});
    });
    threads.Finish();
    // Painting falls back to a single call, given the original port itself, which then paints the
    // whole image.
    ASSERT_EQ(given.size(), 1U);
    EXPECT_EQ(given[0], &port);
    // The rectangle is painted in the port's default foreground colour, which is black here.
    EXPECT_EQ(image.GetPixel(10, 200), kBlack);
}

} // namespace
