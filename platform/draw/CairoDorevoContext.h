// The Dorevo context on Cairo: what the board view draws through on screen, into pictures and
// into overlays.
#pragma once

#include "platform/draw/DorevoContext.h"

#include <memory>

class DrawSurface;
class PixelBand;
class PixelPort;
struct Rect;

// A Dorevo context drawing on a surface through Cairo. Lines, polygons, arcs, glyph outlines and
// PDF pages are mapped to device pixels and cut to a guard box around the clip in double
// precision before Cairo sees them, so geometry millions of pixels away (a long trace at high
// zoom, a flood, the underlay page) neither overflows Cairo's fixed-point coordinates nor
// vanishes. Nothing it draws is lost to a Cairo error state: a singular transform draws nothing
// until restored, invalid text is repaired.
//
// The context holds the surface's pixels only while it lives; it must not outlive the surface.
// It ends when destroyed.
class CairoDorevoContext final : public DorevoContext {
public:
    // Begins a context on a port's surface: the base space's origin at the surface's bottom-left
    // corner, Y up, one unit one pixel; the clip starts as the port's clip.
    explicit CairoDorevoContext(const PixelPort& port);
    // Begins a context on a whole surface.
    explicit CairoDorevoContext(DrawSurface& surface);
    // Begins a context on a band of an image that draws as a context on the whole image would,
    // inside the band: the base space's origin at the image's bottom-left corner; the clip starts
    // as `imageClip` (in the image's device pixels). Its device space is the image's, so that it
    // paints the band's pixels as a context on the image does, to the rounding.
    CairoDorevoContext(const PixelBand& band, const Rect& imageClip);
    ~CairoDorevoContext() override;

    void SaveGState() override;
    void RestoreGState() override;
    void TranslateCTM(double dx, double dy) override;
    void ScaleCTM(double sx, double sy) override;
    void RotateCTM(double angleRadians) override;
    DorevoTransform GetCTM() const override;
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
    void DrawPDFPage(const PdfDocument& document, int pageNumber, const DorevoRect& rect) override;
    // The same calls, with the few parts of the state they change put back afterwards instead of
    // the whole state saved and restored: a redraw draws tens of thousands of pads.
    void DrawShapeAt(DorevoPoint origin, double turn, std::span<const DorevoPathStep> steps,
                     std::span<const DorevoPaint> paints) override;
    // Also tells the surface's flush handler. Throws std::runtime_error when Cairo failed.
    void Flush() override;

    // The time (seconds) this context spent measuring the coverage of shapes its thread had not
    // kept, since it was last asked: work that painting the same shapes again does not repeat.
    double TakeMeasuringSeconds();
    // The same time, left to be taken.
    double MeasuringSeconds() const;
    // Tells the context that a drawing much like the last one drawn on this thread begins (the
    // same rows of a redraw, say): the shapes kept are looked for in the order it asked for them.
    void BeginRepeatedDrawing();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
