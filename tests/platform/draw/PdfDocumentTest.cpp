// PDF documents: opening, page boxes, and pages drawn through the Cairo context and probed.
#include "platform/draw/PdfDocument.h"
#include "platform/draw/CairoDorevoContext.h"
#include "platform/draw/PixelPort.h"
#include "support/FileContents.h"
#include "support/TemporaryFolder.h"

#include "DrawTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Every test gets a fresh temporary folder holding the two-page test PDF, and a white 200 by 100
// image drawn through `port`. Members are built in the order declared, so `folder` must come
// before `pdfFile`, whose path it gives, and `image` before `port`, which is given it.
class PdfDocumentTest : public testing::Test {
protected:
    // The members already exist here, so MakeTestPdf can write into the folder. The image is
    // filled white so that drawn pixels can be told from untouched ones.
    PdfDocumentTest() {
        MakeTestPdf(pdfFile);
        image.Fill(kWhite);
    }

    // The stream truncates the file and writes in binary, so the file holds exactly `bytes`: an
    // empty string gives an empty file, with no newline translation.
    void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }

    TemporaryFolder folder;
    std::filesystem::path pdfFile = folder.Path() / "underlay.pdf";
    PixelImage image{200, 100};
    PixelPort port{image};
};

// Page numbers start at 1, so for two pages both 0 and 3 are out of range. The two pages have
// different boxes, which shows each box belongs to its own page.
TEST_F(PdfDocumentTest, OpensWithItsPagesAndBoxes) {
    const auto document = PdfDocument::Open(pdfFile);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->PageCount(), 2);
    EXPECT_EQ(document->PageBox(1), (DorevoRect{0, 0, 200, 100}));
    EXPECT_EQ(document->PageBox(2), (DorevoRect{0, 0, 300, 400}));
    EXPECT_THROW(document->PageBox(0), std::out_of_range);
    EXPECT_THROW(document->PageBox(3), std::out_of_range);
}

// The rectangle is x, y, width and height in Y-up space on a 100-row image. In the second case it
// spans columns 20 to 120 and, flipped, device rows 40 to 90, at half scale. Page pixel (50, 25)
// goes to (20 + 25, 40 + 12.5), which is about (45, 52).
TEST_F(PdfDocumentTest, APageIsDrawnIntoARectangleTopUp) {
    const auto document = PdfDocument::Open(pdfFile);
    ASSERT_NE(document, nullptr);
    struct Case {
        const char* name;
        DorevoRect rect; // base space, Y up
        Point red;       // device pixels expected in the page's red and blue quarters
        Point blue;
        Point blank;
    };
    const Case cases[] = {
        {"filling the image", {0, 0, 200, 100}, {50, 25}, {150, 75}, {150, 25}},
        {"scaled into a part of it", {20, 10, 100, 50}, {45, 52}, {95, 77}, {150, 20}},
    };
    // The image is shared by the cases, so each one starts white again and draws through a context
    // of its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image.Fill(kWhite);
        CairoDorevoContext context(port);
        context.DrawPDFPage(*document, 1, c.rect);
        EXPECT_EQ(image.GetPixel(c.red.h, c.red.v), kRed);
        EXPECT_EQ(image.GetPixel(c.blue.h, c.blue.v), kBlue);
        EXPECT_EQ(image.GetPixel(c.blank.h, c.blank.v), kWhite);
    }
}

// Red at half alpha over white keeps red at 255 and brings green to about 127.5. The tolerance of
// 1 allows rounding either way.
TEST_F(PdfDocumentTest, ThePageShowsThroughTheGlobalAlpha) {
    const auto document = PdfDocument::Open(pdfFile);
    ASSERT_NE(document, nullptr);
    CairoDorevoContext context(port);
    context.SetAlpha(0.5);
    context.DrawPDFPage(*document, 1, {0, 0, 200, 100});
    const uint32_t pink = image.GetPixel(50, 25);
    EXPECT_EQ(RedOf(pink), 255);
    EXPECT_NEAR(GreenOf(pink), 128, 1);
}

// The offsets cancel at the meeting point: 100 - 100 * scale + 100 * scale = 100, and likewise 50
// for the other axis. Pixels 80 away from it stay deep inside the page's red, blue and blank
// quarters.
TEST_F(PdfDocumentTest, AtHighZoomThePageStillLandsInPlace) {
    // 100,000 pixels a point: the page is 20 million pixels wide, far beyond what the rasteriser
    // holds. Page point (100, 50), where the red and blue quarters meet, is put at device pixel
    // (100, 50).
    const auto document = PdfDocument::Open(pdfFile);
    ASSERT_NE(document, nullptr);
    const double scale = 1e5;
    CairoDorevoContext context(port);
    context.DrawPDFPage(*document, 1,
                        {100 - 100 * scale, 50 - 50 * scale, 200 * scale, 100 * scale});
    // Pixels are read only after the flush, so all of the drawing has reached the image.
    context.Flush();
    EXPECT_EQ(image.GetPixel(20, 20), kRed);
    EXPECT_EQ(image.GetPixel(180, 80), kBlue);
    EXPECT_EQ(image.GetPixel(180, 20), kWhite);
    EXPECT_EQ(image.GetPixel(20, 80), kWhite);
}

TEST_F(PdfDocumentTest, WhatCannotBeReadOpensAsNothing) {
    // The good bytes are read before any file is written, to build the cut copies below.
    const std::string whole = ReadWholeFile(pdfFile);
    WriteFile(folder.Path() / "empty.pdf", "");
    WriteFile(folder.Path() / "text.pdf", "This is not a PDF document.\n");
    struct Case {
        const char* name;
        std::filesystem::path file;
        // Part of the reason given; any reason at all when empty.
        std::string reason;
    };
    // An empty reason matches any text, since find of an empty string returns 0.
    const Case cases[] = {
        {"missing", folder.Path() / "missing.pdf", "no such file"},
        {"a folder", folder.Path(), "not a file"},
        {"empty", folder.Path() / "empty.pdf", "empty"},
        {"not a PDF", folder.Path() / "text.pdf", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Open must also fail when no reason is asked for.
        EXPECT_EQ(PdfDocument::Open(c.file), nullptr);
        std::string reason;
        EXPECT_EQ(PdfDocument::Open(c.file, &reason), nullptr);
        EXPECT_FALSE(reason.empty());
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
    // A damaged file is either refused or opened with pages that draw; it never crashes.
    const auto cut = folder.Path() / "cut.pdf";
    // The step of size / 16 + 1 is never zero and gives about 17 prefixes, starting with the empty
    // one. The whole file is never reached.
    for (size_t length = 0; length < whole.size(); length += whole.size() / 16 + 1) {
        SCOPED_TRACE(testing::Message() << "the first " << length << " bytes");
        WriteFile(cut, whole.substr(0, length));
        const auto document = PdfDocument::Open(cut);
        if (document != nullptr) {
            CairoDorevoContext context(port);
            // Every page the cut file claims is drawn into its own box. The check here is only
            // that nothing crashes or throws.
            for (int page = 1; page <= document->PageCount(); ++page) {
                context.DrawPDFPage(*document, page, document->PageBox(page));
            }
        }
    }
}

TEST_F(PdfDocumentTest, TheDocumentDoesNotDependOnTheFileOnceOpen) {
    const auto document = PdfDocument::Open(pdfFile);
    ASSERT_NE(document, nullptr);
    // The file is overwritten after Open. Drawing still shows the page's red, so drawing does not
    // read the file again.
    WriteFile(pdfFile, "overwritten");
    CairoDorevoContext context(port);
    context.DrawPDFPage(*document, 1, {0, 0, 200, 100});
    EXPECT_EQ(image.GetPixel(50, 25), kRed);
}

} // namespace
