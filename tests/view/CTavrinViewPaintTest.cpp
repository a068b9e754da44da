// The board view painting itself on an off-screen image: the grid anchored at the origin mark, the
// reference mark, the order of one full redraw, the PDF underlay and the copy as a picture.
#include "support/CopperFixture.h"
#include "support/TemporaryFolder.h"
#include "support/ViewTestSupport.h"

#include "design/Design.h"
#include "geometry/LayerReference.h"
#include "geometry/TvError.h"

#include "platform/core/HeadlessClipboard.h"
#include "platform/draw/PixelImage.h"
#include "platform/draw/PixelPort.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using viewtest::TestView;

constexpr uint32_t kWhitePixel = 0xFFFFFFFF;
constexpr RGBColor kImperial{0x0000, 0x0000, 0xFFFF};
constexpr RGBColor kMetric{0xFFFF, 0x0000, 0xFFFF};

uint32_t PixelOf(const RGBColor& color) {
    return OpaquePixel(static_cast<uint8_t>(color.red >> 8), static_cast<uint8_t>(color.green >> 8),
                       static_cast<uint8_t>(color.blue >> 8));
}

// A 400 x 300 view drawing on its own image, the image's top-left at the frame's top-left, with
// grid colours that tell imperial and metric apart.
class PaintTest : public CopperTest {
protected:
    PaintTest() {
        image.Fill(kWhitePixel);
        view.SetPort(&port);
        view.imperialGridColor_ = kImperial;
        view.metricGridColor_ = kMetric;
    }
    void Zoom(int32_t dotsPerPixel, int32_t scrollV = 0) {
        view.SetZoom(dotsPerPixel);
        view.ScrollImageTo(0, scrollV, false);
    }
    // The columns of one row (or the rows of one column) that are not white.
    std::vector<int32_t> InkAlongRow(int32_t row, int32_t limit) const {
        std::vector<int32_t> ink;
        for (int32_t column = 0; column < limit; ++column) {
            if (image.GetPixel(column, row) != kWhitePixel) {
                ink.push_back(column);
            }
        }
        return ink;
    }
    std::vector<int32_t> InkAlongColumn(int32_t column) const {
        std::vector<int32_t> ink;
        for (int32_t row = 0; row < 300; ++row) {
            if (image.GetPixel(column, row) != kWhitePixel) {
                ink.push_back(row);
            }
        }
        return ink;
    }
    bool AllWhite() const {
        const std::vector<uint32_t> pixels = image.Snapshot();
        return std::all_of(pixels.begin(), pixels.end(),
                           [](uint32_t pixel) { return pixel == kWhitePixel; });
    }

    PixelImage image{400, 300};
    PixelPort port{image};
    TestView view;
};

TEST_F(PaintTest, TheGridDrawsItsLinesFromTheOriginMark) {
    struct Case {
        const char* name;
        int32_t dotsPerPixel;
        int32_t gridX;
        int32_t gridY;
        Peg origin;
        bool major;
        int32_t row;                              // a row crossed by no horizontal line
        int32_t columnLimit;                      // the columns of that row looked at
        std::vector<int32_t> columns;             // the columns with ink there
        RGBColor colour;                          // the colour of that ink
        int32_t column;                           // a column crossed by no vertical line
        std::optional<std::vector<int32_t>> rows; // the rows with ink there, when checked
    };
    const Case cases[] = {
        // 72 pixels an inch: fine lines 7.2 pixels apart, the inch line 3 pixels wide about
        // column 71 (the board's x = 1 inch).
        {"100 mil at actual size",
         35278,
         254000,
         254000,
         Peg(0, 0),
         true,
         292,
         80,
         {7, 14, 21, 28, 35, 43, 50, 57, 64, 70, 71, 72, 79},
         kImperial,
         3,
         std::nullopt},
        // 5 pixels a line; the major lines every centimetre (100 pixels), in the metric colour.
        {"half a millimetre",
         10000,
         50000,
         50000,
         Peg(0, 0),
         true,
         292,
         111,
         {5,  10, 15, 20, 25, 30, 35, 40, 45,  50,  55,  60,
          65, 70, 75, 80, 85, 90, 95, 99, 100, 101, 105, 110},
         kMetric,
         3,
         std::nullopt},
        // Y lines 3 pixels apart are left out, X lines 4 pixels apart are drawn.
        {"fine lines of 3 pixels are left out",
         10000,
         40000,
         30000,
         Peg(0, 0),
         false,
         150,
         17,
         {4, 8, 12, 16},
         kMetric,
         2,
         std::vector<int32_t>{}},
        // A 100 mil grid anchored at (1000, 1000): a fine line and an inch line through
        // x = 1000.
        {"origin mark off the grid",
         1000,
         254000,
         254000,
         Peg(1000, 1000),
         true,
         100,
         400,
         {0, 1, 2, 255},
         kImperial,
         100,
         std::vector<int32_t>{211}},
        // The frame at the top of the 32-bit range: the line loops end there.
        {"lines at the edge of the 32-bit range",
         3000000,
         1000000000,
         1000000000,
         Peg(0, 0),
         false,
         100,
         400,
         {333},
         kMetric,
         100,
         std::vector<int32_t>{49}},
        {"a grid step of 0 draws no lines",
         10000,
         0,
         0,
         Peg(0, 0),
         true,
         150,
         400,
         {},
         kImperial,
         150,
         std::vector<int32_t>{}},
        {"a negative grid step draws no lines",
         10000,
         -50000,
         -50000,
         Peg(0, 0),
         true,
         150,
         400,
         {},
         kImperial,
         150,
         std::vector<int32_t>{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image.Fill(kWhitePixel);
        Zoom(c.dotsPerPixel);
        view.SetGridSizeX(c.gridX);
        view.SetGridSizeY(c.gridY);
        view.Origin() = c.origin;
        view.showMajorGrid_ = c.major;
        view.DrawGrid();
        EXPECT_EQ(InkAlongRow(c.row, c.columnLimit), c.columns);
        for (int32_t column : c.columns) {
            EXPECT_EQ(image.GetPixel(column, c.row), PixelOf(c.colour)) << "column " << column;
        }
        if (c.rows) {
            EXPECT_EQ(InkAlongColumn(c.column), *c.rows);
        }
        if (c.columns.empty()) {
            EXPECT_TRUE(AllWhite());
        }
    }
}

TEST_F(PaintTest, TheReferenceMarkIsAnHourglassAboutTheOrigin) {
    Zoom(1000);
    view.Origin() = Peg(view.InvPixelX(200), view.InvPixelY(150));
    view.DrawReferenceMark();
    const uint32_t mark = PixelOf(view.originColor_);
    struct Probe {
        int32_t h, v;
        bool ink;
    };
    const Probe probes[] = {
        {195, 145, true},  {205, 145, true},  {200, 145, true}, // the top edge
        {195, 155, true},  {205, 155, true},  {200, 155, true}, // the bottom edge
        {200, 150, true},  {197, 147, true},  {203, 153, true}, // the diagonals cross
        {195, 150, false}, {205, 150, false},                   // no sides
        {197, 150, false}, {200, 160, false},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(testing::Message() << probe.h << ", " << probe.v);
        EXPECT_EQ(image.GetPixel(probe.h, probe.v) == mark, probe.ink);
    }

    image.Fill(kWhitePixel);
    view.Origin() = Peg(view.InvPixelX(-20), view.InvPixelY(150));
    view.DrawReferenceMark();
    EXPECT_TRUE(AllWhite()) << "a mark outside the frame draws nothing";
}

TEST_F(PaintTest, SetNewReferenceDrawsTheMarkAtOnceOnlyWithoutTheGrid) {
    Zoom(1000);
    const Peg there(view.InvPixelX(100), view.InvPixelY(100));
    const uint32_t mark = PixelOf(view.originColor_);

    view.showGrid_ = true;
    view.SetNewReference(there);
    EXPECT_EQ(view.Origin(), there);
    EXPECT_TRUE(AllWhite()) << "with the grid the whole view is redrawn later";

    const Peg elsewhere(view.InvPixelX(300), view.InvPixelY(200));
    view.showGrid_ = false;
    view.SetNewReference(elsewhere);
    EXPECT_EQ(view.Origin(), elsewhere);
    EXPECT_EQ(image.GetPixel(300, 200), mark);
    EXPECT_EQ(image.GetPixel(100, 100), kWhitePixel);

    image.Fill(kWhitePixel);
    view.SetNewReference(elsewhere);
    EXPECT_TRUE(AllWhite()) << "the same point again changes nothing";
}

// A design with one trace 10 pixels wide across the board on a visible copper layer.
struct OneTraceDesign {
    explicit OneTraceDesign(const std::string& legs) {
        std::list<LayerReference> layers;
        design.LayerList(layers);
        for (const LayerReference& layer : layers) {
            if (layer.GetLayerGroup() == &design.NormalLayerGroup()) {
                design.AddPegWeb(CopperBoard::WebOn(legs.c_str(), layer, true));
                layer.SetVisible(true);
                return;
            }
        }
    }
    Design design;
};

TEST_F(PaintTest, DrawSelfPaintsBackgroundGridOutlineDesignAndMarkInThatOrder) {
    // 1000 dots a pixel, the board's origin at the frame's bottom-left corner and its top edge at
    // row 100.
    view.Resize(300000, 200000);
    Zoom(1000);
    // A 10 mil (25 pixels) trace along y = 40 mil (row 198) from x = 0 to 100 mil (column 254).
    OneTraceDesign board("{ 0 40 W 10 100 40 }");
    view.SetDesign(board.design);
    view.fullWidth_ = true;
    // The mark on the trace: the inch lines pass through it, column 50 and row 198.
    view.Origin() = Peg(50000, 101600);
    image.Fill(OpaquePixel(0x12, 0x34, 0x56));
    view.DrawSelf();

    const uint32_t background = PixelOf(view.BackgroundColor());
    const uint32_t grid = PixelOf(view.imperialGridColor_);
    EXPECT_EQ(image.GetPixel(390, 20), background) << "erased first";
    const uint32_t trace = image.GetPixel(150, 198);
    EXPECT_NE(trace, background) << "the design is drawn";
    EXPECT_NE(trace, grid);
    EXPECT_EQ(image.GetPixel(304, 20), grid) << "a fine line 100 mil right of the mark";
    EXPECT_EQ(image.GetPixel(50, 20), grid) << "the inch line through the mark";
    EXPECT_EQ(image.GetPixel(50, 188), trace) << "the design over the grid";
    EXPECT_EQ(image.GetPixel(299, 150), PixelOf(view.ContrastColor())) << "the board outline";
    EXPECT_EQ(image.GetPixel(50, 198), PixelOf(view.originColor_)) << "the mark over the design";
}

// Writes a one-page PDF of 612 x 792 points, filled black.
void MakeBlackLetterPdf(const std::filesystem::path& file) {
    cairo_surface_t* pdf = cairo_pdf_surface_create(file.c_str(), 612, 792);
    cairo_t* cr = cairo_create(pdf);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_finish(pdf);
    ASSERT_EQ(cairo_surface_status(pdf), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(pdf);
}

TEST_F(PaintTest, TheUnderlayCoversItsPageInPointsAndShowsThroughAtTwentyPercent) {
    TemporaryFolder folder;
    const std::filesystem::path pdf = folder.Path() / "letter.pdf";
    MakeBlackLetterPdf(pdf);
    // 100,000 dots a pixel: the page is 21,590,136 x 27,940,176 dots, 215.9 x 279.4 pixels from
    // the board's origin at the frame's bottom-left corner.
    Zoom(100000, 720 - 300);
    view.ReadPDF(pdf);
    ASSERT_TRUE(view.HasUnderlay());
    view.DrawPDF();

    auto grey = [](uint32_t pixel) { return static_cast<int>((pixel >> 16) & 0xFF); };
    // Black under white at 80 %: 0.2 x 255 from the white.
    EXPECT_NEAR(grey(image.GetPixel(100, 150)), 204, 2);
    EXPECT_NEAR(grey(image.GetPixel(214, 299)), 204, 2);
    EXPECT_NEAR(grey(image.GetPixel(5, view.PixelY(27940176) + 2)), 204, 2);
    EXPECT_EQ(image.GetPixel(217, 150), kWhitePixel) << "right of x = 21,590,136";
    EXPECT_EQ(image.GetPixel(100, view.PixelY(27940176) - 2), kWhitePixel) << "above the page";

    // A file that does not read as a PDF is refused with its reason; the page stays under the
    // board.
    std::ofstream(folder.Path() / "garbage.pdf") << "not a PDF at all";
    const std::pair<const char*, const char*> refused[] = {{"missing.pdf", "no such file"},
                                                           {"garbage.pdf", ""}};
    for (const auto& [name, reason] : refused) {
        SCOPED_TRACE(name);
        try {
            view.ReadPDF(folder.Path() / name);
            ADD_FAILURE() << "read without error";
        } catch (const ReadError& error) {
            EXPECT_NE(std::string(error.Message()).find(reason), std::string::npos)
                << error.Message();
        }
        EXPECT_TRUE(view.HasUnderlay());
        image.Fill(kWhitePixel);
        view.DrawPDF();
        EXPECT_NEAR(grey(image.GetPixel(100, 150)), 204, 2);
    }
}

struct PngReader {
    const std::string& bytes;
    size_t at = 0;
};

cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<PngReader*>(closure);
    if (reader->at + length > reader->bytes.size()) {
        return CAIRO_STATUS_READ_ERROR;
    }
    std::copy_n(reader->bytes.begin() + static_cast<std::ptrdiff_t>(reader->at), length, data);
    reader->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// The pixel of a decoded PNG as 0xAARRGGBB (premultiplied); 0 when it does not decode.
uint32_t PngPixel(const std::string& png, int x, int y) {
    PngReader reader{png};
    cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
    uint32_t pixel = 0;
    if (cairo_surface_status(decoded) == CAIRO_STATUS_SUCCESS) {
        const unsigned char* row =
            cairo_image_surface_get_data(decoded) + y * cairo_image_surface_get_stride(decoded);
        pixel = reinterpret_cast<const uint32_t*>(row)[x];
    }
    cairo_surface_destroy(decoded);
    return pixel;
}

TEST_F(PaintTest, CopyAsPictureHoldsTheDesignWhereTheViewShowsIt) {
    platform::HeadlessClipboard clipboard;
    platform::Clipboard* previous = platform::Clipboard::Install(&clipboard);
    clipboard.SetData(platform::kTextFlavour, "old");

    view.Resize(300000, 200000);
    Zoom(1000);
    OneTraceDesign board("{ 0 40 W 10 100 40 }");
    view.SetDesign(board.design);
    view.fullWidth_ = true;
    view.Origin() = Peg(50000, 50000);
    view.DrawSelf();
    const uint32_t shown = image.GetPixel(150, 198);

    view.CopyPicture();
    platform::Clipboard::Install(previous);

    EXPECT_FALSE(clipboard.GetData(platform::kTextFlavour)) << "the clipboard is replaced";
    const std::optional<std::string> png = clipboard.GetData(platform::kPNGFlavour);
    const std::optional<std::string> svg = clipboard.GetData(platform::kSVGFlavour);
    ASSERT_TRUE(png);
    ASSERT_TRUE(svg);
    // The trace (drawn only through Dorevo) is in the picture at the pixel the view showed it.
    EXPECT_EQ(PngPixel(*png, 150, 198), shown);
    EXPECT_EQ(PngPixel(*png, 150, 150) >> 24, 0u) << "nothing drawn there: transparent";
    EXPECT_EQ(PngPixel(*png, view.PixelX(50000), view.PixelY(50000)), PixelOf(view.originColor_));
    EXPECT_EQ(svg->rfind("<?xml", 0), 0u);
    EXPECT_NE(svg->find("</svg>"), std::string::npos);
}

} // namespace
