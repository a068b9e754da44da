// Printing through GTK on a display (Xvfb): a print operation exported to a PDF file, without a
// dialog, gives the same page as the headless path, which writes the page straight to PDF.
#include "platform/gtk/GtkPrinting.h"
#include "platform/gtk/GtkBackend.h"

#include "support/CopperFixture.h"
#include "support/DesignTexts.h"
#include "support/OpenedDesign.h"
#include "support/PrintedPdf.h"
#include "support/TemporaryFolder.h"

#include "design/DoOp.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "view/CPrintView.h"

#include "platform/draw/DrawingCaches.h"
#include "platform/draw/PdfDocument.h"
#include "platform/draw/PrintedPage.h"
#include "platform/framework/LPrintout.h"
#include "platform/framework/URegistrar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr int32_t kMil = 2540;

const std::string& kBoard = designtext::kResistorAndWideTrace;

class GtkPrintingTest : public CopperTest {
protected:
    GtkPrintingTest() {
        int argc = 1;
        static char name[] = "platform_gtk_printing_tests";
        static char* arguments[] = {name, nullptr};
        char** argv = arguments;
        std::string error;
        backend = GtkBackend::Open(argc, argv, error);
        UControlRegistry::RegisterClasses();
        CTavrinView::RegisterClasses();
    }
    ~GtkPrintingTest() override {
        URegistrar::DisposeClassTable();
        backend.reset();
    }
    void SetUp() override { ASSERT_NE(backend, nullptr) << "no display: run under xvfb-run"; }
    void TearDown() override {
        DoOp::FlushAll();
        Part::DumpFakeTemplates();
        CopperTest::TearDown();
        PadType::DumpPads();
        ReleaseDrawingCaches();
    }

    // A printout of the board with its print view laid out as the print command lays it out.
    struct Job {
        Job(designtest::OpenedDesign& board, const LPrintSpec& spec)
            : print(&board.design, board.view), printout(LPrintout::CreatePrintout(1100)) {
            printout->SetPrintSpec(spec);
            dynamic_cast<LPlaceHolder&>(*printout->FindPaneByID(1)).InstallOccupant(&print);
            printout->SetPageLayout([this](LPrintSpec& laid) {
                laid.SetResolution(laid.GetPrinterResolution() > 0 ? laid.GetPrinterResolution()
                                                                   : 600);
                Rect page;
                laid.GetPageRect(page);
                print.SetPage(page, laid.GetResolution());
            });
        }
        CPrintView print;
        std::unique_ptr<LPrintout> printout;
    };

    std::unique_ptr<GtkBackend> backend;
    TemporaryFolder folder;
};

TEST_F(GtkPrintingTest, AnExportedPrintOperationGivesTheHeadlessPage) {
    designtest::OpenedDesign board(kBoard);
    board.view.Resize(2000 * kMil, 2000 * kMil);
    board.view.solidPads_ = true;
    board.view.fullWidth_ = true;
    LPrintSpec spec;
    spec.SetPageFormat(612, 792, 36, 36, 36, 36);

    const std::filesystem::path exported = folder.Path() / "gtk.pdf";
    {
        Job job(board, spec);
        ASSERT_TRUE(RunGtkPrintOperation(*job.printout, &exported, nullptr));
    }
    // The headless path: the page laid out at 600 ppi, drawn, and written as PDF.
    const std::filesystem::path direct = folder.Path() / "headless.pdf";
    {
        Job job(board, spec);
        job.printout->GetPrintSpec().SetPrinterResolution(600);
        job.printout->LayOutPage();
        Rect pageRect;
        job.printout->GetPrintSpec().GetPageRect(pageRect);
        PrintedPage page({pageRect.Width(), pageRect.Height()});
        job.printout->DrawPage(page);
        page.WritePDF(direct, job.printout->GetPrintSpec());
    }

    const auto fromGtk = PdfDocument::Open(exported);
    const auto fromHeadless = PdfDocument::Open(direct);
    ASSERT_NE(fromGtk, nullptr);
    ASSERT_NE(fromHeadless, nullptr);
    EXPECT_EQ(fromGtk->PageCount(), 1);
    // GTK's named papers are kept in millimetres: the same paper to a thousandth of a point.
    EXPECT_NEAR(fromGtk->PageBox(1).width, fromHeadless->PageBox(1).width, 0.01);
    EXPECT_NEAR(fromGtk->PageBox(1).height, fromHeadless->PageBox(1).height, 0.01);

    // The pad of pin 1 (50 x 60 mil at (460, 1500) mil), probed at its centre and just outside
    // its edges, and a whole-page comparison at a coarser scale.
    const double pointsPerPixel = 72.0 / 600.0;
    const int32_t whole = 4233;
    auto paperX = [&](int32_t mils) { return 36 + mils * kMil / double(whole) * pointsPerPixel; };
    auto paperY = [&](int32_t mils) {
        return 36 + (2000 - mils) * kMil / double(whole) * pointsPerPixel;
    };
    const RGBColor fill = board.view.PadFillColor();
    struct Probe {
        const char* name;
        double x, y;
        bool filled;
    };
    const Probe probes[] = {
        {"centre", paperX(460), paperY(1500), true},
        {"inside the left edge", paperX(437), paperY(1500), true},
        {"outside the left edge", paperX(432), paperY(1500), false},
        {"outside the top edge", paperX(460), paperY(1534), false},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.name);
        const printtest::PageRegion region{probe.x - 0.25, probe.y - 0.25, 0.5, 0.5};
        const auto gtk = printtest::RenderRegion(*fromGtk, region, 4.0);
        const auto headless = printtest::RenderRegion(*fromHeadless, region, 4.0);
        EXPECT_EQ(printtest::IsColour(gtk->GetPixel(1, 1), fill), probe.filled);
        EXPECT_EQ(gtk->GetPixel(1, 1), headless->GetPixel(1, 1));
    }
    const auto gtkPage = printtest::RenderRegion(*fromGtk, {0, 0, 612, 792}, 1.0);
    const auto headlessPage = printtest::RenderRegion(*fromHeadless, {0, 0, 612, 792}, 1.0);
    int different = 0;
    for (int32_t v = 0; v < gtkPage->Height(); ++v) {
        for (int32_t h = 0; h < gtkPage->Width(); ++h) {
            different += gtkPage->GetPixel(h, v) != headlessPage->GetPixel(h, v) ? 1 : 0;
        }
    }
    EXPECT_EQ(different, 0);
}

} // namespace
