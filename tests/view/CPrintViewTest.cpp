// The print view: what it takes from the screen view, how SetPage lays the board out on the page,
// its printed primitives, and a design printed to PDF through the printout and the headless
// backend, read back and probed.
#include "view/CPrintView.h"

#include "support/CopperFixture.h"
#include "support/DesignTexts.h"
#include "support/FileContents.h"
#include "support/OpenedDesign.h"
#include "support/PrintedPdf.h"
#include "support/TemporaryFolder.h"
#include "support/ViewTestSupport.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/LayerReference.h"
#include "parts/NameData.h"
#include "parts/PadType.h"
#include "parts/Part.h"

#include "platform/draw/PdfDocument.h"
#include "platform/draw/PrintedPage.h"
#include "platform/framework/LPrintout.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using printtest::PageRegion;
using viewtest::Line;
using viewtest::TestView;

constexpr int32_t kMil = 2540;
constexpr int32_t kDotsPerInch = 2540000;

// ---- The screen view's settings ----

TEST(CPrintViewTest, TheScreenViewsDisplaySettingsAreCopiedAndTheRestAreDefaults) {
    TestView screen;
    screen.fullWidth_ = true;
    screen.outlines_ = true;
    screen.solidPads_ = true;
    screen.showHoles_ = true;
    screen.showNames_ = false;
    screen.showValues_ = false;
    screen.vectorText_ = true;
    screen.printScale_ = 2.5;
    screen.Resize(3000 * kMil, 2000 * kMil);
    screen.SetPadFillColor({1, 2, 3});
    screen.holeColor_ = {4, 5, 6};
    screen.platedHoleColor_ = {7, 8, 9};
    // Not the print view's to take.
    screen.showOrigin_ = true;
    screen.showPinNames_ = true;
    screen.showGrid_ = false;
    screen.SetBackgroundColor({0, 0, 0});
    Design design;

    const CPrintView print(&design, screen);
    EXPECT_EQ(print.ThisDesign(), &design);
    EXPECT_TRUE(print.IsFullWidth());
    EXPECT_TRUE(print.IsOutline());
    EXPECT_TRUE(print.IsSolidPads());
    EXPECT_TRUE(print.ShowHoles());
    EXPECT_FALSE(print.ShowNames());
    EXPECT_FALSE(print.ShowValues());
    EXPECT_TRUE(print.VectorText());
    EXPECT_EQ(print.PrintScale(), 2.5);
    EXPECT_EQ(print.Width(), 3000 * kMil);
    EXPECT_EQ(print.Height(), 2000 * kMil);
    EXPECT_EQ(print.PadFillColor(), (RGBColor{1, 2, 3}));
    EXPECT_EQ(print.HoleColor(), (RGBColor{4, 5, 6}));
    EXPECT_EQ(print.PlatedHoleColor(), (RGBColor{7, 8, 9}));
    EXPECT_FALSE(print.ShowOrigin());
    EXPECT_FALSE(print.ShowPinNames());
    EXPECT_EQ(print.BackgroundColor(), (RGBColor{0xFFFF, 0xFFFF, 0xFFFF}));
    EXPECT_TRUE(print.Printing());
    EXPECT_TRUE(print.AllowsPlaneInversion());
}

// ---- SetPage ----

// A print view over a board of the given size at a print scale, inside a view that stands for
// the printout (the paper), as the printout's placeholder holds it.
struct LaidOut {
    LaidOut(int32_t width, int32_t height, double scale) {
        screen.Resize(width, height);
        screen.printScale_ = scale;
        print = std::make_unique<CPrintView>(nullptr, screen);
        print->PutInside(&paper);
    }
    ~LaidOut() { print->PutInside(nullptr); }
    TestView screen;
    LView paper{SPaneInfo{.width = 5000, .height = 5000}, SDimension32{5000, 5000}};
    std::unique_ptr<CPrintView> print;
};

TEST(CPrintViewTest, SetPageMapsTheBoardOntoThePage) {
    struct Case {
        const char* name;
        int32_t boardWidth, boardHeight;
        double scale;
        bool fit;
        int16_t across, down;
        Rect page;
        int32_t resolution;
        double exact;
        int32_t whole;
        // Where the board's left, top, right and bottom edges fall on the page, in pixels.
        int32_t left, top, right, bottom;
    };
    constexpr int32_t kInch = kDotsPerInch;
    const Rect letter300{0, 0, 2550, 3300}; // 8.5 x 11 inches at 300 ppi, portrait
    const Case cases[] = {
        {"scale 1 at 300 ppi", 2 * kInch, kInch, 1.0, false, 3, 6, letter300, 300, 8466.67, 8467, 0,
         0, 600, 300},
        {"scale 2 prints twice as large", 2 * kInch, kInch, 2.0, false, 3, 6, letter300, 300,
         4233.33, 4233, 0, 0, 1200, 600},
        {"fit: twice as wide as high, limited by the width", 20 * kInch, 10 * kInch, 1.0, true, 3,
         6, letter300, 300, 19921.57, 19922, 0, 0, 2549, 1275},
        {"fit: twice as high as wide, limited by the height", 10 * kInch, 40 * kInch, 1.0, true, 3,
         6, letter300, 300, 30787.88, 30788, 0, 0, 824, 3300},
        {"centred across and down", 2 * kInch, kInch, 1.0, false, 4, 7, letter300, 300, 8466.67,
         8467, 975, 1500, 1575, 1800},
        {"right and bottom", 2 * kInch, kInch, 1.0, false, 5, 8, letter300, 300, 8466.67, 8467,
         1950, 3000, 2550, 3300},
        {"left and bottom on a page inset on the paper",
         2 * kInch,
         kInch,
         1.0,
         false,
         3,
         8,
         {100, 50, 1100, 1050},
         300,
         8466.67,
         8467,
         100,
         750,
         700,
         1050},
        {"a resolution finer than a dot keeps a whole dot a pixel",
         kInch,
         kInch,
         1.0,
         false,
         3,
         6,
         {0, 0, 30000, 30000},
         10000000,
         0.254,
         1,
         0,
         0,
         kInch,
         kInch},
        {"a board wider than the page is cut on the right at scale", 20 * kInch, kInch, 1.0, false,
         3, 6, letter300, 300, 8466.67, 8467, 0, 0, 5999, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LaidOut laid(c.boardWidth, c.boardHeight, c.scale);
        CPrintView& print = *laid.print;
        print.SetPrintSettings(c.fit, c.across, c.down);
        print.SetPage(c.page, c.resolution);
        EXPECT_NEAR(print.ExactDotsPerPixel(), c.exact, 0.01);
        EXPECT_EQ(print.DotsPerPixel(), c.whole);
        EXPECT_EQ(print.PixelX(0), c.left);
        EXPECT_EQ(print.PixelY(c.boardHeight), c.top);
        EXPECT_NEAR(print.PixelX(c.boardWidth), c.right, 1);
        EXPECT_NEAR(print.PixelY(0), c.bottom, 1);
    }
}

TEST(CPrintViewTest, FittedToThePageTheWholeBoardShows) {
    // A board a hair wider than the page at a whole number of dots a pixel: rounding to the
    // nearest would cut its right edge.
    LaidOut laid(1000 * 7001 + 1, 100 * 7000, 1.0);
    laid.print->SetPrintSettings(true, 3, 6);
    laid.print->SetPage({0, 0, 800, 1000}, 600);
    EXPECT_LE(laid.print->PixelX(laid.print->Width()), 1000);
}

TEST(CPrintViewTest, SetPageRefusesWhatWouldDivideByZeroOrMirrorThePrint) {
    struct Case {
        const char* name;
        double scale;
        Rect page;
        int32_t resolution;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"scale 0", 0.0, {0, 0, 100, 100}, 300},
        {"negative scale", -1.0, {0, 0, 100, 100}, 300},
        {"NaN scale", std::nan(""), {0, 0, 100, 100}, 300},
        {"infinite scale", inf, {0, 0, 100, 100}, 300},
        {"resolution 0", 1.0, {0, 0, 100, 100}, 0},
        {"empty page", 1.0, {0, 0, 0, 100}, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LaidOut laid(kDotsPerInch, kDotsPerInch, c.scale);
        EXPECT_THROW(laid.print->SetPage(c.page, c.resolution), std::invalid_argument);
        EXPECT_GE(laid.print->DotsPerPixel(), 1);
    }
    // Fitted to the page the scale is not used, so a bad one does not stop the print.
    LaidOut fitted(kDotsPerInch, kDotsPerInch, 0.0);
    fitted.print->SetPrintSettings(true, 3, 6);
    EXPECT_NO_THROW(fitted.print->SetPage({0, 0, 100, 100}, 300));
}

// ---- The printed primitives ----

// A print view of a board of one inch square, laid out on a page at 600 ppi, recording.
class PrintPrimitivesTest : public ::testing::Test {
protected:
    PrintPrimitivesTest() {
        print.SetDorevoFactory(viewtest::RecordingFactory());
        print.SetPage({0, 0, 1000, 1000}, 600);
        print.EnterDorevo(1.0);
    }
    ~PrintPrimitivesTest() override { print.ExitDorevo(); }

    static TestView& OneInchBoard(TestView& view) {
        view.Resize(kDotsPerInch, kDotsPerInch);
        return view;
    }

    RecordingDorevoContext& Recording() { return viewtest::Recording(print); }
    std::vector<DrawRecord> Records(const std::string& op) {
        std::vector<DrawRecord> found;
        for (const DrawRecord& record : Recording().Records()) {
            if (record.op == op) {
                found.push_back(record);
            }
        }
        return found;
    }

    TestView screen;
    CPrintView print{nullptr, OneInchBoard(screen)};
};

TEST_F(PrintPrimitivesTest, PadsArePrintedOpaque) {
    struct Case {
        const char* name;
        std::function<void(CPrintView&)> draw;
    };
    const Case cases[] = {
        {"circle",
         [](CPrintView& v) { v.DrawCircle(Peg(100 * kMil, 100 * kMil), 50 * kMil, 0x4, 0.3f); }},
        {"oval",
         [](CPrintView& v) {
             v.DrawOval(Peg(100 * kMil, 100 * kMil), 50 * kMil, 30 * kMil, 0, 0x4, 0.3f);
         }},
        {"rectangle", [](CPrintView& v) {
             v.DrawCenterRectangle(Peg(100 * kMil, 100 * kMil), 50 * kMil, 30 * kMil, 0, 0x4, 0.3f);
         }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recording().ClearRecords();
        c.draw(print);
        const std::vector<DrawRecord> fills = Records("SetRGBFillColor");
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills.front().numbers.back(), 1.0);
    }
}

TEST_F(PrintPrimitivesTest, AHairlineIsOnePixelOfThePage) {
    // At 600 ppi and scale 1 a page pixel is 4233 dots: a zero-width trace, a pad's outline and
    // a trace's copper edge are all that wide, not a share of the pad or trace.
    const int32_t pixel = print.DotsPerPixel();
    ASSERT_EQ(pixel, 4233);
    Recording().ClearRecords();
    print.DrawFatLine(Peg(0, 0), Peg(100 * kMil, 0), 0);
    print.FinishLine();
    EXPECT_EQ(Recording().Lines().front(), Line("SetLineWidth", {static_cast<double>(pixel)}));
    Recording().ClearRecords();
    print.DrawCircle(Peg(100 * kMil, 100 * kMil), 60 * kMil, 0, 1.0f);
    const std::vector<DrawRecord> widths = Records("SetLineWidth");
    ASSERT_EQ(widths.size(), 1u);
    EXPECT_EQ(widths.front().numbers.front(), pixel);
}

TEST_F(PrintPrimitivesTest, LabelsLowerThan245DotsAreLeftOut) {
    struct Case {
        const char* name;
        int32_t size;
        bool printed;
    };
    const Case cases[] = {
        {"2 mil", 2 * kMil, true}, {"245 dots", 245, true},    {"244 dots", 244, false},
        {"200 dots", 200, false},  {"-244 dots", -244, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recording().ClearRecords();
        NameData label;
        label.SetSize(c.size);
        label.SetPosition(100 * kMil, 100 * kMil);
        print.DrawText(label, "R1", true);
        EXPECT_EQ(Recording().Count("ShowTextAtPoint") == 1, c.printed);
    }
}

// ---- A design printed to PDF ----

const std::string& kBoard = designtext::kResistorAndWideTrace;

class PrintToPdfTest : public CopperTest {
protected:
    PrintToPdfTest() {
        CTavrinView::RegisterClasses();
        InstallPrintedPages();
        spec.SetPageFormat(612, 792, 36, 36, 36, 36);
        backend.SetPrintDestination(folder.Path() / "board.pdf");
    }
    void TearDown() override {
        SetPrintPageFactory(nullptr);
        DoOp::FlushAll();
        Part::DumpFakeTemplates();
        CopperTest::TearDown();
        PadType::DumpPads();
    }

    // Prints the design as the print command does: a print view in the printout's placeholder,
    // laid out once the backend knows the page.
    void Print(designtest::OpenedDesign& board) {
        CPrintView print(&board.design, board.view);
        std::unique_ptr<LPrintout> printout(LPrintout::CreatePrintout(1100));
        printout->SetPrintSpec(spec);
        dynamic_cast<LPlaceHolder&>(*printout->FindPaneByID(1)).InstallOccupant(&print);
        printout->SetPageLayout([&print](LPrintSpec& laid) {
            laid.SetResolution(laid.GetPrinterResolution());
            Rect page;
            laid.GetPageRect(page);
            print.SetPrintSettings(laid.FitToPage(), laid.HorizontalPlacement(),
                                   laid.VerticalPlacement());
            print.SetPage(page, laid.GetResolution());
        });
        ASSERT_TRUE(printout->DoPrintJob());
    }

    std::unique_ptr<PdfDocument> Printed() {
        auto document = PdfDocument::Open(folder.Path() / "board.pdf");
        EXPECT_NE(document, nullptr);
        return document;
    }

    // A board point's place on the printed paper in points, for a board printed top-left at
    // scale on the page of the print record `spec` at 600 ppi.
    double PaperX(int32_t x, int32_t whole) const {
        return spec.LeftMargin() + static_cast<double>(x) / whole * 72.0 / 600.0;
    }
    double PaperY(int32_t y, int32_t boardHeight, int32_t whole) const {
        return spec.TopMargin() + static_cast<double>(boardHeight - y) / whole * 72.0 / 600.0;
    }

    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    TemporaryFolder folder;
    LPrintSpec spec;
};

TEST_F(PrintToPdfTest, OnePageOfThePageFormatsSizeWithTheDesignAlone) {
    designtest::OpenedDesign board(kBoard);
    board.view.Resize(2000 * kMil, 2000 * kMil);
    board.view.SetBackgroundColor({0x2000, 0x2000, 0x2000});
    Print(board);
    EXPECT_EQ(backend.PrintJobs(), 1);
    const auto document = Printed();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->PageCount(), 1);
    EXPECT_EQ(document->PageBox(1), (DorevoRect{0, 0, 612, 792}));
    // No background and no grid anywhere: the page is white but for the design.
    const auto whole = printtest::RenderRegion(*document, {0, 0, 612, 792}, 1.0);
    int white = 0;
    int gridColoured = 0;
    for (int32_t v = 0; v < whole->Height(); ++v) {
        white += printtest::CountInRow(*whole, v, 0, whole->Width(), printtest::IsWhite);
        gridColoured += printtest::CountInRow(*whole, v, 0, whole->Width(), [](uint32_t p) {
            return printtest::IsColour(p, {0xE000, 0xE000, 0xFF00});
        });
    }
    EXPECT_GT(white, whole->Width() * whole->Height() * 9 / 10);
    EXPECT_EQ(gridColoured, 0);
    // The design goes in as vector paths: the file holds no image.
    const std::string bytes = ReadWholeFile(folder.Path() / "board.pdf");
    EXPECT_NE(bytes.find("%PDF-"), std::string::npos);
    EXPECT_EQ(bytes.find("/Image"), std::string::npos);
}

TEST_F(PrintToPdfTest, APadLandsWhereItsDotsTheScaleAndThePlacementSayOpaqueAndFilled) {
    // Pin 1 of R1: a 50 x 60 mil pad centred at (460, 1500) mil on a board of 2000 mil square.
    // At scale 2 and 600 ppi a page pixel is 2117 dots, and the board is 2400 pixels square on a
    // printable area of 4500 x 6000 pixels (letter, half-inch margins).
    struct Case {
        const char* name;
        int16_t across, down;
        int32_t offsetH, offsetV; // the board's top-left corner on the page, in page pixels
    };
    const Case cases[] = {
        {"top left", 3, 6, 0, 0},
        {"centred", 4, 7, (4500 - 2400) / 2, (6000 - 2400) / 2},
        {"bottom right", 5, 8, 4500 - 2400, 6000 - 2400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        designtest::OpenedDesign board(kBoard);
        board.view.Resize(2000 * kMil, 2000 * kMil);
        board.view.solidPads_ = true;
        board.view.printScale_ = 2.0;
        // The solder mask's openings are wider than the pads: only the copper is printed here.
        std::list<LayerReference> layers;
        board.design.LayerList(layers);
        for (const LayerReference& layer : layers) {
            layer.SetVisible(layer.LayerType() != 'M');
        }
        spec.SetHorizontalPlacement(c.across);
        spec.SetVerticalPlacement(c.down);
        Print(board);
        const auto document = Printed();
        ASSERT_NE(document, nullptr);
        const int32_t whole = 2117;
        const double pointsPerPixel = 72.0 / 600.0;
        const double left = PaperX(435 * kMil, whole) + c.offsetH * pointsPerPixel;
        const double right = PaperX(485 * kMil, whole) + c.offsetH * pointsPerPixel;
        const double top = PaperY(1530 * kMil, 2000 * kMil, whole) + c.offsetV * pointsPerPixel;
        const double bottom = PaperY(1470 * kMil, 2000 * kMil, whole) + c.offsetV * pointsPerPixel;
        constexpr double kScale = 8.0; // pixels a point
        const PageRegion region{left - 5, top - 5, right - left + 10, bottom - top + 10};
        const auto image = printtest::RenderRegion(*document, region, kScale);
        const RGBColor fill = board.view.PadFillColor();
        const auto centreRow = static_cast<int32_t>((bottom - top) / 2 * kScale + 5 * kScale);
        const auto centreColumn = static_cast<int32_t>((right - left) / 2 * kScale + 5 * kScale);
        // The run of opaque pad-coloured pixels through the centre, across and down: the pad.
        auto run = [&](bool across) {
            int32_t first = -1;
            int32_t last = -1;
            const int32_t end = across ? image->Width() : image->Height();
            for (int32_t i = 0; i < end; ++i) {
                const uint32_t p =
                    across ? image->GetPixel(i, centreRow) : image->GetPixel(centreColumn, i);
                if (printtest::IsColour(p, fill)) {
                    first = first < 0 ? i : first;
                    last = i;
                } else if (first >= 0) {
                    break;
                }
            }
            return std::pair<int32_t, int32_t>{first, last};
        };
        const auto [leftEdge, rightEdge] = run(true);
        const auto [topEdge, bottomEdge] = run(false);
        EXPECT_NEAR(leftEdge, 5 * kScale, 1.5);
        EXPECT_NEAR(rightEdge + 1, 5 * kScale + (right - left) * kScale, 1.5);
        EXPECT_NEAR(topEdge, 5 * kScale, 1.5);
        EXPECT_NEAR(bottomEdge + 1, 5 * kScale + (bottom - top) * kScale, 1.5);
    }
}

TEST_F(PrintToPdfTest, OutlinesOfPadsAndTracesAreHairlinesOnPaper) {
    designtest::OpenedDesign board(kBoard);
    board.view.Resize(2000 * kMil, 2000 * kMil);
    board.view.fullWidth_ = true;
    board.view.outlines_ = true;
    Print(board);
    const auto document = Printed();
    ASSERT_NE(document, nullptr);
    constexpr double kScale = 8.0;
    auto inkAcross = [&](const PageRegion& region, bool alongRow) {
        const auto image = printtest::RenderRegion(*document, region, kScale);
        int ink = 0;
        if (alongRow) {
            const int32_t row = image->Height() / 2;
            ink = printtest::CountInRow(*image, row, 0, image->Width(),
                                        [](uint32_t p) { return !printtest::IsWhite(p); });
        } else {
            const int32_t column = image->Width() / 2;
            for (int32_t v = 0; v < image->Height(); ++v) {
                ink += printtest::IsWhite(image->GetPixel(column, v)) ? 0 : 1;
            }
        }
        return ink;
    };
    const int32_t pixel = 4233; // at scale 1 and 600 ppi
    // Across the pad of pin 1 (50 mil wide, 3.6 points): two hairline edges, each a page pixel
    // (0.12 point, about one rendered pixel, two with antialiasing), not half the pad.
    const double padTop = PaperY(1500 * kMil, 2000 * kMil, pixel);
    const PageRegion acrossPad{PaperX(420 * kMil, pixel), padTop - 1,
                               PaperX(500 * kMil, pixel) - PaperX(420 * kMil, pixel), 2};
    const int padInk = inkAcross(acrossPad, true);
    EXPECT_GE(padInk, 2);
    EXPECT_LE(padInk, 6);
    // Down across the 100 mil trace at x = 1000 mil: its two edges.
    const double traceX = PaperX(1000 * kMil, pixel);
    const PageRegion acrossTrace{traceX - 1, PaperY(560 * kMil, 2000 * kMil, pixel), 2,
                                 PaperY(440 * kMil, 2000 * kMil, pixel) -
                                     PaperY(560 * kMil, 2000 * kMil, pixel)};
    const int traceInk = inkAcross(acrossTrace, false);
    EXPECT_GE(traceInk, 2);
    EXPECT_LE(traceInk, 6);
}

TEST_F(PrintToPdfTest, ALabelTwoMilHighPrintsAndOneOf200DotsDoesNot) {
    // R1's name 2 mil high at (100, 200) mil, its value 200 dots high at (100, 100) mil; printed
    // at scale 20, where 2 mil is 40 mil on paper.
    designtest::OpenedDesign board(
        std::string(kBoard).substr(0, std::string(kBoard).find("Part ")) +
        "Part R0805 { Name R1 Value 10k Loc { 150 150 } NameData { 2 100 200 0 } "
        "ValueData { 0.002m 100 100 0 } }\n");
    board.view.Resize(300 * kMil, 300 * kMil);
    board.view.printScale_ = 20.0;
    Print(board);
    const auto document = Printed();
    ASSERT_NE(document, nullptr);
    const int32_t whole = 212; // 4233.33 / 20, rounded
    auto inkNear = [&](int32_t xMils, int32_t yMils) {
        const double x = PaperX(xMils * kMil, whole);
        const double y = PaperY(yMils * kMil, 300 * kMil, whole);
        // The text's box: its baseline at y, 2 mil high and about 3 mil wide, with room around.
        const PageRegion region{x - 2, y - 6, 20, 8};
        const auto image = printtest::RenderRegion(*document, region, 8.0);
        int ink = 0;
        for (int32_t v = 0; v < image->Height(); ++v) {
            ink += printtest::CountInRow(*image, v, 0, image->Width(),
                                         [](uint32_t p) { return !printtest::IsWhite(p); });
        }
        return ink;
    };
    EXPECT_GT(inkNear(100, 200), 20);
    EXPECT_EQ(inkNear(100, 100), 0);
}

} // namespace
