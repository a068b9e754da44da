// A Dorevo context that records the calls made on it, so tests can assert what was drawn and in
// which order without looking at pixels.
#pragma once

#include "platform/draw/DorevoContext.h"

#include <string>
#include <vector>

// One recorded call: its name as in DorevoContext, its numbers in order (a flag as 0 or 1, a PDF
// page's number first), and its text: the font family, the text shown, or the name of a cap, join
// or text mode ("round", "fill").
struct DrawRecord {
    std::string op;
    std::vector<double> numbers;
    std::string text;

    // One readable line: the name, the numbers (in the shortest form that reads back the same)
    // and the text in double quotes, separated by blanks: "MoveToPoint 0 35278".
    std::string ToString() const;
};

// Records every drawing call, in order. It keeps the current transform (starting, like a real
// context, from the identity), so GetCTM answers as a real context would, and refuses a restore
// without a save; queries (GetCTM) are not recorded. Nothing is drawn.
class RecordingDorevoContext final : public DorevoContext {
public:
    RecordingDorevoContext() = default;

    const std::vector<DrawRecord>& Records() const { return records_; }
    // The records as lines (DrawRecord::ToString).
    std::vector<std::string> Lines() const;
    // How many records have this name.
    size_t Count(std::string_view op) const;
    void ClearRecords() { records_.clear(); }

    void SaveGState() override;
    void RestoreGState() override;
    void TranslateCTM(double dx, double dy) override;
    void ScaleCTM(double sx, double sy) override;
    void RotateCTM(double angleRadians) override;
    DorevoTransform GetCTM() const override { return ctm_; }
    void SetLineWidth(double width) override;
    void SetLineCap(LineCap cap) override;
    void SetLineJoin(LineJoin join) override;
    void SetRGBStrokeColor(double red, double green, double blue, double alpha) override;
    void SetRGBFillColor(double red, double green, double blue, double alpha) override;
    void SetGrayStrokeColor(double gray, double alpha) override;
    void SetGrayFillColor(double gray, double alpha) override;
    void SetAlpha(double alpha) override;
    void BeginPath() override;
    void MoveToPoint(double x, double y) override;
    void AddLineToPoint(double x, double y) override;
    void AddArc(double centreX, double centreY, double radius, double startAngle, double endAngle,
                bool clockwise) override;
    void AddRect(const DorevoRect& rect) override;
    void ClosePath() override;
    void StrokePath() override;
    void FillPath() override;
    void FillRect(const DorevoRect& rect) override;
    void ClearRect(const DorevoRect& rect) override;
    void ClipToRect(const DorevoRect& rect) override;
    void SelectFont(std::string_view familyName, double size) override;
    void SetCharacterSpacing(double spacing) override;
    void SetTextDrawingMode(TextDrawingMode mode) override;
    void ShowTextAtPoint(double x, double y, std::string_view utf8Text) override;
    // Records the page number and the rectangle; throws std::out_of_range for a page the document
    // does not have, like the real context.
    void DrawPDFPage(const PdfDocument& document, int pageNumber, const DorevoRect& rect) override;
    void Flush() override;

private:
    void Record(std::string op, std::vector<double> numbers = {}, std::string text = {});
    void SetCTM(const DorevoTransform& ctm);

    std::vector<DrawRecord> records_;
    DorevoTransform ctm_;
    std::vector<DorevoTransform> saved_;
};
