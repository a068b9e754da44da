// The recording context: what was drawn, in order, as readable lines.
#include "platform/draw/RecordingDorevoContext.h"
#include "platform/draw/PdfDocument.h"
#include "support/TemporaryFolder.h"

#include "DrawTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numbers>
#include <stdexcept>

namespace {

using testing::ElementsAre;

// Each call is recorded as its name followed by its arguments: enums as quoted lowercase names,
// strings quoted, true as 1, and numbers in their shortest exact form, so pi prints as
// 3.141592653589793. SelectFont records the size before the name.
TEST(RecordingDorevoContextTest, RecordsEveryCallInOrder) {
    RecordingDorevoContext context;
    context.SaveGState();
    context.SetLineCap(LineCap::Round);
    context.SetLineJoin(LineJoin::Round);
    context.SetLineWidth(35278);
    context.SetRGBStrokeColor(0.25, 0.5, 1, 0.7);
    context.BeginPath();
    context.MoveToPoint(0, 0);
    context.AddLineToPoint(254000, -1);
    context.AddArc(1, 2, 3, 0, std::numbers::pi, true);
    context.ClosePath();
    context.StrokePath();
    context.SelectFont("Helvetica", 1);
    context.SetCharacterSpacing(0.5);
    context.SetTextDrawingMode(TextDrawingMode::Fill);
    context.ShowTextAtPoint(0, 0, "R1");
    context.SetGrayFillColor(0.5, 1);
    context.FillRect({1, 2, 3, 4});
    context.RestoreGState();
    context.Flush();
    EXPECT_THAT(context.Lines(),
                ElementsAre("SaveGState", "SetLineCap \"round\"", "SetLineJoin \"round\"",
                            "SetLineWidth 35278", "SetRGBStrokeColor 0.25 0.5 1 0.7", "BeginPath",
                            "MoveToPoint 0 0", "AddLineToPoint 254000 -1",
                            "AddArc 1 2 3 0 3.141592653589793 1", "ClosePath", "StrokePath",
                            "SelectFont 1 \"Helvetica\"", "SetCharacterSpacing 0.5",
                            "SetTextDrawingMode \"fill\"", "ShowTextAtPoint 0 0 \"R1\"",
                            "SetGrayFillColor 0.5 1", "FillRect 1 2 3 4", "RestoreGState",
                            "Flush"));
    EXPECT_EQ(context.Count("SaveGState"), 1u);
    EXPECT_EQ(context.Count("StrokePath"), 1u);
    // Record 7 is the AddLineToPoint call; its arguments are also kept as doubles.
    EXPECT_EQ(context.Records()[7].numbers, (std::vector<double>{254000, -1}));
    context.ClearRecords();
    EXPECT_TRUE(context.Records().empty());
}

TEST(RecordingDorevoContextTest, KeepsTheTransformLikeARealContext) {
    RecordingDorevoContext context;
    context.TranslateCTM(10, 20);
    context.SaveGState();
    context.ScaleCTM(2, -2);
    context.RotateCTM(std::numbers::pi / 2);
    const DorevoTransform turned = context.GetCTM();
    // The point (1, 0) is first rotated a quarter turn to (0, 1), then scaled to (0, -2), then
    // translated to (10, 18): the last change made applies to points first.
    EXPECT_NEAR(turned.Apply({1, 0}).x, 10, 1e-12);
    EXPECT_NEAR(turned.Apply({1, 0}).y, 18, 1e-12);
    context.RestoreGState();
    EXPECT_EQ(context.GetCTM(), DorevoTransform::Translation(10, 20));
    // Only one SaveGState is left to undo, so a second restore throws.
    EXPECT_THROW(context.RestoreGState(), std::logic_error);
    // Reading the transform leaves no record.
    EXPECT_EQ(context.Count("GetCTM"), 0u);
}

TEST(RecordingDorevoContextTest, RecordsPdfPagesAndRefusesMissingOnes) {
    TemporaryFolder folder;
    const auto file = folder.Path() / "underlay.pdf";
    MakeTestPdf(file);
    const auto document = PdfDocument::Open(file);
    ASSERT_NE(document, nullptr);
    RecordingDorevoContext context;
    // Records the page number followed by the rectangle.
    context.DrawPDFPage(*document, 1, {0, 0, 7055600, 3527800});
    EXPECT_THAT(context.Lines(), ElementsAre("DrawPDFPage 1 0 0 7055600 3527800"));
    // The test file has no page 3, so drawing that page throws.
    EXPECT_THROW(context.DrawPDFPage(*document, 3, {0, 0, 1, 1}), std::out_of_range);
}

} // namespace
