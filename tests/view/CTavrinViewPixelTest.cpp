// The board view drawing real pixels on an off-screen image: Dorevo shapes where the mapping says,
// the model's traces and peg marks, the selection overdraw, the pixel primitives and the XOR
// ghosts that erase themselves.
#include "support/ViewTestSupport.h"

#include "support/CopperFixture.h"

#include "parts/NameData.h"

#include "platform/draw/PixelImage.h"
#include "platform/draw/PixelPort.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <vector>

namespace {

using viewtest::TestView;

// Pixels are stored as alpha, red, green and blue bytes, so the 16-bit colours below reach the
// same values once PixelOf keeps each channel's high byte.
constexpr uint32_t kWhitePixel = 0xFFFFFFFF;
constexpr uint32_t kRedPixel = 0xFFFF0000;
constexpr uint32_t kBluePixel = 0xFF0000FF;
constexpr RGBColor kRed{0xFFFF, 0, 0};
constexpr RGBColor kBlue{0, 0, 0xFFFF};
// 1000 dots a pixel: the 400 x 300 frame shows the board from (0, 0) to (400000, 300000).
constexpr int32_t kDotsPerPixel = 1000;

// Names the opaque pixel of three 8-bit channels; the tests use it for the expected black and for
// the colour block laid under the ghosts.
uint32_t Pixel(uint8_t red, uint8_t green, uint8_t blue) {
    return OpaquePixel(red, green, blue);
}

// The 8-bit form of a 16-bit channel, as the image stores it.
uint32_t PixelOf(const RGBColor& color) {
    // The shift keeps the high byte, so 0xFFFF becomes 0xFF and 0x8080 becomes 0x80.
    return OpaquePixel(static_cast<uint8_t>(color.red >> 8), static_cast<uint8_t>(color.green >> 8),
                       static_cast<uint8_t>(color.blue >> 8));
}

// The corners of an octagon 20 pixels across, relative to its centre.
std::array<Peg, 8> Octagon() {
    // At 1000 dots a pixel, r is 10 pixels and s is 4, so the corners sit at (±10, ±4) and (±4,
    // ±10) pixels and the centre pixel falls inside the shape.
    const int32_t r = 10 * kDotsPerPixel;
    const int32_t s = 4 * kDotsPerPixel;
    return {Peg(r, s),   Peg(s, r),   Peg(-s, r), Peg(-r, s),
            Peg(-r, -s), Peg(-s, -r), Peg(s, -r), Peg(r, -s)};
}

// Every test starts from a white 400 x 300 image, with the view at 1000 dots a pixel and drawing
// into that image through the port.
class PixelViewTest : public CopperTest {
protected:
    PixelViewTest() {
        image.Fill(kWhitePixel);
        view.SetZoom(kDotsPerPixel);
        view.SetPort(&port);
    }

    // The pixel under a board point, by the view's own mapping.
    uint32_t At(const Peg& point) const {
        // Going through PixelX and PixelY means the checks follow whatever mapping the view uses,
        // rather than hard-coded columns and rows.
        return image.GetPixel(view.PixelX(point.X()), view.PixelY(point.Y()));
    }
    // InvPixelX and InvPixelY give the board coordinates of a pixel's edge; adding half a pixel in
    // x and taking half a pixel off in y lands in that pixel's middle, as rows count down the
    // board.
    Peg BoardPoint(int32_t column, int32_t row) const {
        // The middle of the pixel, so that no rounding moves it to a neighbour.
        return Peg(view.InvPixelX(column) + kDotsPerPixel / 2,
                   view.InvPixelY(row) - kDotsPerPixel / 2);
    }

    PixelImage image{400, 300};
    PixelPort port{image};
    TestView view;
};

// The probes 8 pixels right of and 8 pixels above the centre expect white, so a size of 9 pixels
// leaves the disc short of 8 pixels from its centre.
TEST_F(PixelViewTest, ASolidPadLandsOnThePixelThatPixelXYName) {
    view.solidPads_ = true;
    view.SetPadFillColor(kRed);
    // Drawing goes between EnterDorevo and ExitDorevo; a later test shows that draws made after
    // the context has ended leave the image untouched.
    view.EnterDorevo(1.0);
    const Peg centre(123456, 78901);
    view.DrawCircle(centre, 9 * kDotsPerPixel, 0, 1.0f);
    view.ExitDorevo();
    EXPECT_EQ(At(centre), kRedPixel);
    EXPECT_EQ(image.GetPixel(view.PixelX(centre.X()) + 8, view.PixelY(centre.Y())), kWhitePixel);
    EXPECT_EQ(image.GetPixel(view.PixelX(centre.X()), view.PixelY(centre.Y()) - 8), kWhitePixel);
}

// The same trace is drawn once unplanted and once planted, and only the planted draw leaves ink.
TEST_F(PixelViewTest, APlantedTraceIsDrawnAtItsPixels) {
    CopperBuilder copper;
    LayerPeg* from = copper.NewPeg(50000, 100000);
    LayerPeg* to = copper.NewPeg(250000, 100000);
    Trace* trace = copper.Join(from, to, 5000);
    view.fullWidth_ = true;
    view.EnterDorevo(1.0);
    view.SetStrokeColor(kRed);

    trace->Draw(view);
    // FinishLine paints any pending run, so the white check after it sees the whole effect of the
    // unplanted draw.
    view.FinishLine();
    EXPECT_EQ(At(Peg(150000, 100000)), kWhitePixel) << "an unplanted trace draws nothing";

    trace->SetPlanted(true);
    trace->Draw(view);
    view.ExitDorevo();
    // The planted flag is put back as the builder made it.
    trace->SetPlanted(false);

    // A 5-pixel line along row PixelY(100000), from column 50 to 250 with round ends.
    const int32_t row = view.PixelY(100000);
    // A 5000-dot width is 5 pixels, so rows row-1 to row+1 are inked and rows ±4 are not. The
    // round ends reach about 2.5 pixels past columns 50 and 250, which puts column 249 inside and
    // columns 45 and 255 outside.
    for (int32_t column : {50, 100, 150, 249}) {
        SCOPED_TRACE(column);
        EXPECT_EQ(image.GetPixel(column, row), kRedPixel);
        EXPECT_EQ(image.GetPixel(column, row - 1), kRedPixel);
        EXPECT_EQ(image.GetPixel(column, row + 1), kRedPixel);
        EXPECT_EQ(image.GetPixel(column, row - 4), kWhitePixel);
        EXPECT_EQ(image.GetPixel(column, row + 4), kWhitePixel);
    }
    EXPECT_EQ(image.GetPixel(45, row), kWhitePixel);
    EXPECT_EQ(image.GetPixel(255, row), kWhitePixel);
}

// No FinishLine follows this width-0 line, so only ExitDorevo can paint it; if it did not, column
// 50 would stay white.
TEST_F(PixelViewTest, ARunStillPendingIsPaintedWhenTheContextEnds) {
    view.EnterDorevo(1.0);
    view.SetStrokeColor(kBlue);
    view.DrawFatLine(BoardPoint(20, 20), BoardPoint(80, 20), 0);
    view.ExitDorevo();
    EXPECT_EQ(image.GetPixel(50, 20), kBluePixel);
}

// The mark covers six columns, from column-3 to column+2; rows row-2 to row+2 are inked and row+3
// is not.
TEST_F(PixelViewTest, ASelectedPegShowsItsSixPixelMark) {
    CopperBuilder copper;
    LayerPeg* peg = copper.NewPeg(300000, 200000);
    view.EnterDorevo(1.0);
    view.SetFillColor(kBlue);
    peg->Draw(view);
    EXPECT_EQ(At(*peg), kWhitePixel) << "an unselected peg has no mark";
    peg->SetSelected(true);
    peg->Draw(view);
    view.ExitDorevo();

    const int32_t column = view.PixelX(peg->X());
    const int32_t row = view.PixelY(peg->Y());
    EXPECT_EQ(image.GetPixel(column, row), kBluePixel);
    EXPECT_EQ(image.GetPixel(column - 3, row - 2), kBluePixel);
    EXPECT_EQ(image.GetPixel(column + 2, row + 2), kBluePixel);
    EXPECT_EQ(image.GetPixel(column - 4, row), kWhitePixel);
    EXPECT_EQ(image.GetPixel(column + 3, row), kWhitePixel);
    EXPECT_EQ(image.GetPixel(column, row + 3), kWhitePixel);
}

// The pattern has one byte per row, picked by row & 7, and each bit is one of eight columns, with
// bit 7 the leftmost.
TEST_F(PixelViewTest, TheSelectionOverdrawLeavesThePatternInTheBackgroundColour) {
    const std::array<uint8_t, 8> pattern = {0x89, 0x26, 0x98, 0x62, 0x89, 0x26, 0x98, 0x62};
    const Peg from = BoardPoint(40, 100);
    const Peg to = BoardPoint(200, 100);
    view.fullWidth_ = true;
    view.EnterDorevo(1.0);
    view.SetStrokeColor(kRed);
    view.DrawFatLine(from, to, 11 * kDotsPerPixel);
    // After this, the patterned overdraw paints in the background colour, so every set bit turns
    // the red line white.
    view.SetForegroundToBackground();
    view.DrawPatternedFatLine(from, to, 11 * kDotsPerPixel, pattern);
    view.ExitDorevo();

    // Rows 97 to 103 lie inside the 11-pixel width (±5.5), and columns 60 to 179 stay clear of the
    // round ends at 40 and 200.
    for (int32_t row = 97; row <= 103; ++row) {
        for (int32_t column = 60; column < 180; ++column) {
            // Example: row 100 gives 100 & 7 = 4, byte 0x89 (binary 10001001), so columns with
            // column & 7 equal to 0, 4 or 7 are white; column 96 is white and column 97 is red.
            const bool patterned = (pattern[row & 7] & (0x80 >> (column & 7))) != 0;
            ASSERT_EQ(image.GetPixel(column, row), patterned ? kWhitePixel : kRedPixel)
                << column << "," << row;
        }
    }
    // Row 90 is 10 rows from the line, beyond half of its 11-pixel width.
    EXPECT_EQ(image.GetPixel(120, 90), kWhitePixel);
}

// Once ExitDorevo has run, none of these calls, FinishLine included, may change any pixel.
TEST_F(PixelViewTest, DrawingAfterTheContextEndedLeavesTheImageAlone) {
    view.EnterDorevo(1.0);
    view.ExitDorevo();
    const std::vector<uint32_t> before = image.Snapshot();
    view.solidPads_ = true;
    view.DrawCircle(BoardPoint(100, 100), 20 * kDotsPerPixel, 0, 1.0f);
    view.DrawHole(BoardPoint(100, 100), 20 * kDotsPerPixel, true);
    view.DrawFatLine(BoardPoint(10, 10), BoardPoint(300, 10), 0);
    view.FinishLine();
    EXPECT_EQ(image.Snapshot(), before);
}

// The probe 7 pixels out is in the hole colour and the one 13 pixels out is white, which puts the
// edge of the 20-pixel disc between them.
TEST_F(PixelViewTest, AHoleIsADiscInTheHoleColour) {
    view.EnterDorevo(1.0);
    view.DrawHole(BoardPoint(100, 100), 20 * kDotsPerPixel, false);
    view.ExitDorevo();
    EXPECT_EQ(image.GetPixel(100, 100), PixelOf(view.HoleColor()));
    EXPECT_EQ(image.GetPixel(107, 100), PixelOf(view.HoleColor()));
    EXPECT_EQ(image.GetPixel(113, 100), kWhitePixel);
}

// ---- Pixel primitives ----

TEST_F(PixelViewTest, PixelPrimitivesPaintWhereTheMappingSays) {
    // DrawOutline takes the centre and a pointer to the eight corners, which are relative to that
    // centre.
    const std::array<Peg, 8> corners = Octagon();
    const Peg* octagon = corners.data();
    struct Case {
        const char* name;
        std::function<void()> draw;
        Point probe;
        uint32_t expected;
    };
    // Each case draws on a fresh white image with solidPads_ cleared, so nothing one case sets
    // carries into the next.
    const Case cases[] = {
        {"board outline in the contrast colour",
         [&] { view.DrawRectangle(0, 0, 200 * kDotsPerPixel, 100 * kDotsPerPixel, 0); },
         {view.PixelX(0), view.PixelY(100 * kDotsPerPixel)},
         Pixel(0, 0, 0)},
        {"connected outline painted",
         [&] { view.DrawOutline(BoardPoint(100, 100), octagon, 0x4); },
         {100, 100},
         PixelOf(view.connectedNetColor_)},
        {"solid outline in the pad colour",
         [&] {
             // The flag is set inside the draw, because the loop clears it just before each draw
             // runs.
             view.solidPads_ = true;
             view.DrawOutline(BoardPoint(100, 100), octagon, 0);
         },
         {100, 100},
         PixelOf(view.PadFillColor())},
        {"plain outline is only framed",
         [&] { view.DrawOutline(BoardPoint(100, 100), octagon, 0); },
         {100, 100},
         kWhitePixel},
        {"a void draws nothing in a rectangle",
         [&] { view.DrawRectangle(50000, 50000, 50000, 50000, 0x20); },
         {75, view.PixelY(75000)},
         kWhitePixel},
        {"line in the current pen",
         [&] { view.DrawLine(BoardPoint(10, 20), BoardPoint(60, 20)); },
         {30, 20},
         Pixel(0, 0, 0)},
        {"flat oval is a line",
         [&] { view.DrawOval(BoardPoint(10, 40), BoardPoint(60, 40)); },
         {30, 40},
         Pixel(0, 0, 0)},
        {"erase paints the background",
         [&] {
             // The image is made black first, so only an erase can leave the probe white.
             image.Fill(Pixel(0, 0, 0));
             view.DrawOutline(BoardPoint(100, 100), octagon, 0x40);
         },
         {100, 100},
         kWhitePixel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image.Fill(kWhitePixel);
        view.solidPads_ = false;
        c.draw();
        EXPECT_EQ(image.GetPixel(c.probe.h, c.probe.v), c.expected);
    }
}

// Each call is compared against the whole image, so a stray pixel anywhere fails the test.
TEST_F(PixelViewTest, PixelPrimitivesOutsideTheFrameDrawNothing) {
    const std::vector<uint32_t> before = image.Snapshot();
    // The frame shows x 0..400000, y 0..300000; these lie beyond it.
    view.DrawLine(Peg(-50000, 10000), Peg(-3000, 20000));
    view.DrawRectangle(500000, 0, 1000, 1000, 0x4);
    view.DrawCircleGhost(Peg(100000, 400000), 20000);
    view.DrawPegHandle(Peg(100000, -10000));
    EXPECT_EQ(image.Snapshot(), before);
}

TEST_F(PixelViewTest, ShapesAtTheEndsOfTheRangeStayThere) {
    // Each shape lies in the frame's columns (or rows) and reaches past an end of the 32-bit
    // range; held at the end it stays far outside the frame, where a far edge wrapped round
    // would span the frame and show.
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // Shapes are placed ten dots or so from the ends of the int32_t range, where adding a width or
    // height overflows.
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* name;
        std::function<void()> draw;
    };
    const Case cases[] = {
        {"painted rectangle", [&] { view.DrawRectangle(100000, kMax - 10, 1000, 100, 0x4); }},
        {"rectangle ghost", [&] { view.DrawRectangleGhost(100000, kMax - 10, 20000, 100); }},
        {"centred rectangle ghost",
         [&] { view.DrawCenterRectangleGhost(Peg(150000, kMin + 10), 20000, 100); }},
        {"oval ghost", [&] { view.DrawOvalGhost(Peg(200000, kMax - 10), 20000, 100); }},
        {"circle ghost", [&] { view.DrawCircleGhost(Peg(kMax - 10, 150000), 40000); }},
        {"centred oval",
         [&] { view.DrawCenteredOval(Peg(150000, kMin + 10), Peg(160000, kMin + 100)); }},
    };
    // Each shape must leave the image exactly as it was: lying far outside the frame, it shows
    // nothing, while a wrapped coordinate would bring an edge across the frame.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image.Fill(kWhitePixel);
        const std::vector<uint32_t> before = image.Snapshot();
        c.draw();
        EXPECT_EQ(image.Snapshot(), before);
    }
}

TEST_F(PixelViewTest, TheLabelGhostFramesTheLabelBox) {
    // A centred label of 3 characters on the back, turned by 90 degrees: its box runs from the
    // anchor 30 pixels up and down and 20 pixels to the left.
    const Peg anchor = BoardPoint(200, 150);
    // The label is 20 pixels high, turned 90 degrees and centred (justification 2), which gives
    // the box described above.
    NameData label(20 * kDotsPerPixel, 90.0);
    label.SetPosition(anchor.X(), anchor.Y());
    label.SetJustification(2);
    view.DrawGhostText(label, "R12", false);
    // The probes check the box edges only; the inside and the other side of the anchor must stay
    // white.
    EXPECT_NE(image.GetPixel(200, 150 - 30), kWhitePixel) << "a corner on the anchor's side";
    EXPECT_NE(image.GetPixel(180, 150 + 30), kWhitePixel) << "the far corner";
    EXPECT_NE(image.GetPixel(190, 150 + 30), kWhitePixel) << "an edge";
    EXPECT_EQ(image.GetPixel(190, 150), kWhitePixel) << "the inside";
    EXPECT_EQ(image.GetPixel(210, 150), kWhitePixel) << "the other side of the anchor";
}

// Ghosts are drawn by inverting pixels, so a second identical draw must restore every pixel and
// hand the port back its Copy pen.
TEST_F(PixelViewTest, EveryXorGhostDrawnTwiceRestoresTheImage) {
    NameData label(20 * kDotsPerPixel, 30.0);
    label.SetPosition(BoardPoint(100, 150).X(), BoardPoint(100, 150).Y());
    label.SetJustification(2);
    const std::array<Peg, 8> corners = Octagon();
    const Peg* octagon = corners.data();
    const Peg a = BoardPoint(60, 80);
    const Peg b = BoardPoint(230, 170);
    struct Case {
        const char* name;
        bool fullWidth;
        bool outlines;
        std::function<void()> draw;
    };
    const Case cases[] = {
        {"circle", false, false, [&] { view.DrawCircleGhost(a, 40 * kDotsPerPixel); }},
        {"oval", false, false, [&] { view.DrawOvalGhost(a, 60 * kDotsPerPixel, 20000); }},
        {"centred rectangle", false, false,
         [&] { view.DrawCenterRectangleGhost(a, 30000, 50000); }},
        {"rectangle", false, false, [&] { view.DrawRectangleGhost(10000, 10000, 90000, 40000); }},
        {"outline", false, false, [&] { view.DrawOutlineGhost(a, octagon); }},
        {"line", false, false, [&] { view.DrawGhostLine(a, b); }},
        {"fat outline", true, false, [&] { view.DrawFatOutlineGhost(a, b, 30000); }},
        {"fat outline of a point", true, false, [&] { view.DrawFatOutlineGhost(a, a, 30000); }},
        {"fat line, full width off", false, false, [&] { view.DrawFatLineGhost(a, b, 30000); }},
        {"fat line as outline", true, true, [&] { view.DrawFatLineGhost(a, b, 30000); }},
        {"fat line", true, false, [&] { view.DrawFatLineGhost(a, b, 30000); }},
        {"label box", false, false, [&] { view.DrawGhostText(label, "R12", false); }},
        {"peg handle", false, false, [&] { view.DrawPegHandle(a); }},
        {"selection rectangle", false, false,
         [&] {
             // The rectangle is given in pixels, not board dots.
             Rect rect{20, 30, 180, 140};
             view.DrawSelectionRect(rect);
         }},
        {"crosshair", false, false,
         [&] {
             // The crosshair is drawn through UpdateCrosshair from the shown flag and the
             // position; the flag is cleared after the loop so the view does not keep it shown.
             view.crosshairShown_ = true;
             view.crosshair_ = {150, 120};
             view.UpdateCrosshair();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Some colour under the ghost, so that inverting is seen on more than white.
        image.Fill(kWhitePixel);
        // This block covers columns 40 to 119 and rows 60 to 199, under part of most ghosts.
        for (int32_t y = 60; y < 200; ++y) {
            for (int32_t x = 40; x < 120; ++x) {
                image.SetPixel(x, y, Pixel(0x20, 0x90, 0xC0));
            }
        }
        // The fat-line ghosts draw differently with these flags, so the cases cover full width
        // off, full width on, and full width with outlines.
        view.fullWidth_ = c.fullWidth;
        view.outlines_ = c.outlines;
        const std::vector<uint32_t> before = image.Snapshot();
        c.draw();
        // The first draw must change something; otherwise the restore check after the second draw
        // would pass on an untouched image.
        EXPECT_NE(image.Snapshot(), before) << "the ghost shows";
        c.draw();
        EXPECT_EQ(image.Snapshot(), before) << "drawn again, it is gone";
        // The pen must be back in Copy mode after a ghost, or later ordinary drawing would invert
        // pixels.
        EXPECT_EQ(port.GetPenState().mode, PenMode::Copy) << "the pen is given back";
    }
    view.crosshairShown_ = false;
}

TEST_F(PixelViewTest, AnEmptySelectionRectangleDrawsNothing) {
    const std::vector<uint32_t> before = image.Snapshot();
    // The first and third values are equal, so the rectangle has no extent along one axis,
    // whichever axis those fields set.
    Rect empty{50, 50, 50, 120};
    view.DrawSelectionRect(empty);
    EXPECT_EQ(image.Snapshot(), before);
}

} // namespace
