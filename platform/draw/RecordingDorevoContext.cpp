// The recording Dorevo context.
#include "platform/draw/RecordingDorevoContext.h"

#include "platform/draw/PdfDocument.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace {

// std::to_chars without a precision gives the shortest text that parses back to the same double,
// and it ignores the locale. So 35278.0 becomes "35278" and 0.1 becomes "0.1". 64 characters are
// more than any such form needs.
std::string FormatNumber(double value) {
    char buffer[64];
    // Shortest round-trip form, independent of the locale.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The switch has no default, so a value outside the enumerators, such as a cast integer, falls
// through to "?". The same holds for the two functions below.
const char* CapName(LineCap cap) {
    switch (cap) {
    case LineCap::Butt:
        return "butt";
    case LineCap::Round:
        return "round";
    case LineCap::Square:
        return "square";
    }
    return "?";
}

const char* JoinName(LineJoin join) {
    switch (join) {
    case LineJoin::Miter:
        return "miter";
    case LineJoin::Round:
        return "round";
    case LineJoin::Bevel:
        return "bevel";
    }
    return "?";
}

const char* TextModeName(TextDrawingMode mode) {
    switch (mode) {
    case TextDrawingMode::Fill:
        return "fill";
    case TextDrawingMode::Stroke:
        return "stroke";
    case TextDrawingMode::FillStroke:
        return "fillstroke";
    case TextDrawingMode::Invisible:
        return "invisible";
    }
    return "?";
}

std::vector<double> RectNumbers(const DorevoRect& rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}

} // namespace

// Example: op ShowTextAtPoint with numbers {1.5, 2} and text A gives ShowTextAtPoint 1.5 2 "A".
// The text is not escaped, and empty text adds nothing, so showing an empty string reads the same
// as a call without text.
std::string DrawRecord::ToString() const {
    std::string line = op;
    for (double number : numbers) {
        line += ' ';
        line += FormatNumber(number);
    }
    if (!text.empty()) {
        line += " \"";
        line += text;
        line += '"';
    }
    return line;
}

std::vector<std::string> RecordingDorevoContext::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(records_.size());
    for (const DrawRecord& record : records_) {
        lines.push_back(record.ToString());
    }
    return lines;
}

// Names are compared exactly, so an unknown name gives 0.
size_t RecordingDorevoContext::Count(std::string_view op) const {
    return static_cast<size_t>(std::count_if(records_.begin(), records_.end(),
                                             [op](const DrawRecord& r) { return r.op == op; }));
}

void RecordingDorevoContext::Record(std::string op, std::vector<double> numbers, std::string text) {
    records_.push_back({std::move(op), std::move(numbers), std::move(text)});
}

// A transform with a non-finite entry is dropped and the previous CTM is kept. The callers still
// record the call, so ScaleCTM with an infinite factor appears in the records while GetCTM stays
// unchanged.
void RecordingDorevoContext::SetCTM(const DorevoTransform& ctm) {
    if (ctm.IsFinite()) {
        ctm_ = ctm;
    }
}

// Only the transform is pushed, because it is the only drawing state this context tracks.
void RecordingDorevoContext::SaveGState() {
    saved_.push_back(ctm_);
    Record("SaveGState");
}

// This throws before changing anything, so an unmatched restore leaves no record and the CTM is
// unchanged.
void RecordingDorevoContext::RestoreGState() {
    if (saved_.empty()) {
        throw std::logic_error("RestoreGState without a matching SaveGState");
    }
    ctm_ = saved_.back();
    saved_.pop_back();
    Record("RestoreGState");
}

void RecordingDorevoContext::TranslateCTM(double dx, double dy) {
    // The new step is composed after the current transform. The record keeps the call's arguments,
    // not the resulting matrix.
    SetCTM(ctm_.After(DorevoTransform::Translation(dx, dy)));
    Record("TranslateCTM", {dx, dy});
}

void RecordingDorevoContext::ScaleCTM(double sx, double sy) {
    SetCTM(ctm_.After(DorevoTransform::Scaling(sx, sy)));
    Record("ScaleCTM", {sx, sy});
}

void RecordingDorevoContext::RotateCTM(double angleRadians) {
    SetCTM(ctm_.After(DorevoTransform::Rotation(angleRadians)));
    Record("RotateCTM", {angleRadians});
}

void RecordingDorevoContext::SetLineWidth(double width) {
    Record("SetLineWidth", {width});
}

void RecordingDorevoContext::SetLineCap(LineCap cap) {
    Record("SetLineCap", {}, CapName(cap));
}

void RecordingDorevoContext::SetLineJoin(LineJoin join) {
    Record("SetLineJoin", {}, JoinName(join));
}

void RecordingDorevoContext::SetRGBStrokeColor(double red, double green, double blue,
                                               double alpha) {
    Record("SetRGBStrokeColor", {red, green, blue, alpha});
}

void RecordingDorevoContext::SetRGBFillColor(double red, double green, double blue, double alpha) {
    Record("SetRGBFillColor", {red, green, blue, alpha});
}

void RecordingDorevoContext::SetGrayStrokeColor(double gray, double alpha) {
    Record("SetGrayStrokeColor", {gray, alpha});
}

void RecordingDorevoContext::SetGrayFillColor(double gray, double alpha) {
    Record("SetGrayFillColor", {gray, alpha});
}

void RecordingDorevoContext::SetAlpha(double alpha) {
    Record("SetAlpha", {alpha});
}

void RecordingDorevoContext::BeginPath() {
    Record("BeginPath");
}

void RecordingDorevoContext::MoveToPoint(double x, double y) {
    Record("MoveToPoint", {x, y});
}

void RecordingDorevoContext::AddLineToPoint(double x, double y) {
    Record("AddLineToPoint", {x, y});
}

void RecordingDorevoContext::AddArc(double centreX, double centreY, double radius,
                                    double startAngle, double endAngle, bool clockwise) {
    // The flag is stored as 1.0 or 0.0 so that every argument fits in the one numbers vector.
    Record("AddArc", {centreX, centreY, radius, startAngle, endAngle, clockwise ? 1.0 : 0.0});
}

void RecordingDorevoContext::AddRect(const DorevoRect& rect) {
    Record("AddRect", RectNumbers(rect));
}

void RecordingDorevoContext::ClosePath() {
    Record("ClosePath");
}

void RecordingDorevoContext::StrokePath() {
    Record("StrokePath");
}

void RecordingDorevoContext::FillPath() {
    Record("FillPath");
}

void RecordingDorevoContext::FillRect(const DorevoRect& rect) {
    Record("FillRect", RectNumbers(rect));
}

void RecordingDorevoContext::ClearRect(const DorevoRect& rect) {
    Record("ClearRect", RectNumbers(rect));
}

void RecordingDorevoContext::ClipToRect(const DorevoRect& rect) {
    Record("ClipToRect", RectNumbers(rect));
}

void RecordingDorevoContext::SelectFont(std::string_view familyName, double size) {
    Record("SelectFont", {size}, std::string(familyName));
}

void RecordingDorevoContext::SetCharacterSpacing(double spacing) {
    Record("SetCharacterSpacing", {spacing});
}

void RecordingDorevoContext::SetTextDrawingMode(TextDrawingMode mode) {
    Record("SetTextDrawingMode", {}, TextModeName(mode));
}

void RecordingDorevoContext::ShowTextAtPoint(double x, double y, std::string_view utf8Text) {
    Record("ShowTextAtPoint", {x, y}, std::string(utf8Text));
}

void RecordingDorevoContext::DrawPDFPage(const PdfDocument& document, int pageNumber,
                                         const DorevoRect& rect) {
    // Example: page 2 drawn in the rectangle (10, 20, 100, 50) is recorded as DrawPDFPage 2 10 20
    // 100 50. Because PageBox runs first, a bad page number throws before anything is recorded.
    document.PageBox(pageNumber); // refuses a page the document does not have
    std::vector<double> numbers{static_cast<double>(pageNumber)};
    const std::vector<double> corners = RectNumbers(rect);
    numbers.insert(numbers.end(), corners.begin(), corners.end());
    Record("DrawPDFPage", std::move(numbers));
}

// Flush is recorded like any other call, so tests can see where it happened in the order.
void RecordingDorevoContext::Flush() {
    Record("Flush");
}
