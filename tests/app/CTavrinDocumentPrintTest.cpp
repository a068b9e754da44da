// Printing a design document headless: the File menu's Print and Page Setup, the page written as
// PDF, a print scale that cannot print refused, and a printout layout without its placeholder
// reported with nothing written.
#include "app/CPPTavrinApp.h"
#include "app/CTavrinDocument.h"

#include "support/TemporaryFolder.h"

#include "design/DoOp.h"
#include "parts/PadType.h"
#include "tools/CToolBox.h"
#include "view/CTavrinView.h"
#include "view/CTavrinWindow.h"
#include "view/OptionDialogs.h"

#include "platform/draw/DrawingCaches.h"
#include "platform/draw/PdfDocument.h"
#include "platform/draw/PrintedPage.h"
#include "platform/framework/Controls.h"
#include "platform/framework/LPrintout.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/Layout.h"
#include "platform/framework/URegistrar.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

namespace {

// One two-pin part R1 at 1000,1000; pin 2 sits at offset 40, so the path starts on it at 1040,1000
// and runs to 1500,1000.
const char* const kDesign = "Type R0805 {\n"
                            "Pad A { Rectangle 50 60 }\n"
                            "Pin 1 { A 0 0 -40 0 0 U }\n"
                            "Pin 2 { A 0 0 40 0 0 U }\n"
                            "}\n"
                            "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                            "Path L 1 { P R1-2 1040 1000 W 10 1500 1000 }\n"
                            "End\n";

// The design window's board view, with its print scale open to the test.
class ScaleView : public CTavrinView {
public:
    // Registered under CTavrinView::class_ID, so the window builds this class as its view.
    // SetPrintScale writes printScale_ directly, which lets a test place any value in front of
    // Print.
    explicit ScaleView(LStream* stream) : CTavrinView(stream) {}
    void SetPrintScale(double scale) { printScale_ = scale; }
};

class DocumentPrintTest : public ::testing::Test {
protected:
    // The classes and the printed-page factory are registered before OpenDocument, because the
    // window is built from them. The print destination is set before any print so that a job
    // writes its PDF to destination.
    DocumentPrintTest() {
        CTavrinWindow::RegisterClasses();
        URegistrar::RegisterClass<ScaleView>(CTavrinView::class_ID);
        RegisterOptionDialogClasses();
        InstallPrintedPages();
        backend.SetPrintDestination(destination);
        const std::filesystem::path file = folder.Write("board.tav", kDesign);
        app->OpenDocument(file);
        // Null if the last document is not a CTavrinDocument; each test asserts on this before
        // using the document.
        document = dynamic_cast<CTavrinDocument*>(LDocument::GetDocumentList().back());
    }
    // Clears the registered layouts and the page factory as well, so later tests do not inherit a
    // printout layout or factory from this one.
    ~DocumentPrintTest() override {
        app.reset();
        ClearRegisteredLayouts();
        SetPrintPageFactory(nullptr);
        DoOp::FlushAll();
        PadType::DumpPads();
        ReleaseDrawingCaches();
    }

    ScaleView& View() { return dynamic_cast<ScaleView&>(*document->MyView()); }
    // FindCommandStatus fills four out-values; only enabled is read here.
    bool Enabled(CommandT command) {
        bool enabled = false;
        bool usesMark = false;
        uint16_t mark = 0;
        std::string name;
        document->FindCommandStatus(command, enabled, usesMark, mark, name);
        return enabled;
    }
    const std::vector<platform::Alert>& Alerts() { return session.Alerts().Shown(); }

    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    TemporaryFolder folder;
    std::filesystem::path destination = folder.Path() / "printed.pdf";
    std::unique_ptr<CPPTavrinApp> app = std::make_unique<CPPTavrinApp>();
    CTavrinDocument* document = nullptr;
};

TEST_F(DocumentPrintTest, PrintWritesOnePageAndPageSetupAsksForTheFormat) {
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(Enabled(cmd_Print));
    EXPECT_TRUE(Enabled(cmd_PageSetup));
    // US-letter points with 36-point margins. The PDF page box below is still the whole sheet, 612
    // by 792, not the area inset by the margins.
    document->GetPrintSpec().SetPageFormat(612, 792, 36, 36, 36, 36);
    document->ObeyCommand(cmd_PageSetup, nullptr);
    EXPECT_EQ(backend.PageSetups(), 1);
    document->ObeyCommand(cmd_Print, nullptr);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(backend.PrintJobs(), 1);
    const auto printed = PdfDocument::Open(destination);
    ASSERT_NE(printed, nullptr);
    EXPECT_EQ(printed->PageCount(), 1);
    EXPECT_EQ(printed->PageBox(1), (DorevoRect{0, 0, 612, 792}));
    // The job's resolution is the printer's highest, kept with the document.
    EXPECT_EQ(document->GetPrintSpec().GetResolution(), 600);
}

// Zero, negative, NaN and infinite scales are each refused with a Stop alert naming the print
// scale. No job is started, so the PDF never appears.
TEST_F(DocumentPrintTest, APrintScaleThatCannotPrintIsRefusedAndNothingIsWritten) {
    ASSERT_NE(document, nullptr);
    const double scales[] = {0.0, -2.0, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()};
    for (double scale : scales) {
        SCOPED_TRACE(scale);
        session.Alerts().Clear();
        View().SetPrintScale(scale);
        document->ObeyCommand(cmd_Print, nullptr);
        ASSERT_EQ(Alerts().size(), 1U);
        EXPECT_EQ(Alerts()[0].kind, platform::AlertKind::Stop);
        EXPECT_NE(Alerts()[0].message.find("print scale"), std::string::npos);
        EXPECT_EQ(backend.PrintJobs(), 0);
        EXPECT_FALSE(std::filesystem::exists(destination));
    }
    // Fitted to the page the scale is not used: the board prints.
    session.Alerts().Clear();
    // The scale left over from the loop is infinity; with fit-to-page set, the scale is ignored
    // and the page is written.
    document->GetPrintSpec().SetFitToPage(true);
    document->ObeyCommand(cmd_Print, nullptr);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_TRUE(std::filesystem::exists(destination));
}

TEST_F(DocumentPrintTest, APrintoutWithoutItsPlaceholderIsReportedAndLeavesNoFile) {
    ASSERT_NE(document, nullptr);
    // A printout layout registered under 1100 with no panes inside it. Print must report it with
    // an alert whose message contains "nilP", and start no job.
    RegisterLayout({1100, {.classID = LPrintout::class_ID, .frame = {0, 0, 720, 720}}});
    document->ObeyCommand(cmd_Print, nullptr);
    ASSERT_EQ(Alerts().size(), 1U);
    EXPECT_EQ(Alerts()[0].kind, platform::AlertKind::Stop);
    EXPECT_NE(Alerts()[0].message.find("nilP"), std::string::npos) << Alerts()[0].message;
    EXPECT_EQ(backend.PrintJobs(), 0);
    // Nothing in the folder but the design.
    EXPECT_EQ(folder.Entries(), 1U);
}

} // namespace
