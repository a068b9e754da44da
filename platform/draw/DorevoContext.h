// The Dorevo 2D drawing context: a path-and-stroke context with a current transform, through which
// the board and everything drawn in board units are painted.
#pragma once

#include "platform/draw/DorevoTypes.h"

#include <span>
#include <string>
#include <string_view>

class PdfDocument;

// The interface of a Dorevo context. A context is open for one drawing pass (one redraw, one step
// of a drag) and drawn through by one caller; it never owns what it draws on.
//
// Coordinates are user units mapped by the current transform (CTM) to the base space: the port's
// pixels with the origin at the port's bottom-left corner and Y upwards, so angles grow
// counter-clockwise. A fresh context has the identity CTM, line width 1, butt caps, miter joins,
// black stroke and fill, alpha 1, no font, character spacing 0 and text mode fill.
//
// Graphics state (saved and restored as a whole): the CTM, the line width, caps and joins, the
// stroke and fill colours, the global alpha, the font, the character spacing, the text mode and
// the clip. The current path is not part of it. Path points are fixed when they are added: a later
// change of the CTM does not move them.
//
// Misuse that would leave the state undefined (a restore without a save) throws
// std::logic_error. Non-finite numbers are ignored: a transform that would become non-finite
// stays as it was, and a non-finite point ends the current subpath.
class DorevoContext {
public:
    virtual ~DorevoContext() = default;
    DorevoContext() = default;
    DorevoContext(const DorevoContext&) = delete;
    DorevoContext& operator=(const DorevoContext&) = delete;

    // Graphics state.
    virtual void SaveGState() = 0;
    // Throws std::logic_error without a matching SaveGState.
    virtual void RestoreGState() = 0;

    // The current transform. Each call applies its change in user space, before the CTM.
    virtual void TranslateCTM(double dx, double dy) = 0;
    virtual void ScaleCTM(double sx, double sy) = 0;
    // Counter-clockwise in user space (Y up).
    virtual void RotateCTM(double angleRadians) = 0;
    virtual DorevoTransform GetCTM() const = 0;

    // Stroke settings. The width is in user units; 0 strokes the thinnest visible line.
    virtual void SetLineWidth(double width) = 0;
    virtual void SetLineCap(LineCap cap) = 0;
    virtual void SetLineJoin(LineJoin join) = 0;

    // Colours: components and alpha from 0 to 1; stroke and fill are kept apart. The global alpha
    // multiplies everything painted afterwards (strokes, fills, text, PDF pages).
    virtual void SetRGBStrokeColor(double red, double green, double blue, double alpha) = 0;
    virtual void SetRGBFillColor(double red, double green, double blue, double alpha) = 0;
    virtual void SetGrayStrokeColor(double gray, double alpha) = 0;
    virtual void SetGrayFillColor(double gray, double alpha) = 0;
    virtual void SetAlpha(double alpha) = 0;

    // The current path. MoveToPoint starts a subpath; AddLineToPoint without a current point
    // starts one at its point. AddArc adds a line from the current point to the arc's start when
    // there is one; angles in radians, counter-clockwise from the +X axis; `clockwise` sweeps from
    // the start towards decreasing angles. A sweep of a whole turn or more is one full circle.
    virtual void BeginPath() = 0;
    virtual void MoveToPoint(double x, double y) = 0;
    virtual void AddLineToPoint(double x, double y) = 0;
    virtual void AddArc(double centreX, double centreY, double radius, double startAngle,
                        double endAngle, bool clockwise) = 0;
    // A closed subpath of four corners.
    virtual void AddRect(const DorevoRect& rect) = 0;
    virtual void ClosePath() = 0;

    // Paint the current path and clear it. Fills use the non-zero winding rule.
    virtual void StrokePath() = 0;
    virtual void FillPath() = 0;

    // Rectangle operations; they leave the current path as it is. ClearRect makes the area
    // transparent; ClipToRect intersects the clip with the rectangle.
    virtual void FillRect(const DorevoRect& rect) = 0;
    virtual void ClearRect(const DorevoRect& rect) = 0;
    virtual void ClipToRect(const DorevoRect& rect) = 0;

    // Text. The font is looked up by family name ("Helvetica" resolves to a metric-compatible
    // sans); the size is in user units. The character spacing (user units) is added after every
    // glyph. The text is UTF-8; invalid bytes show as a replacement glyph. Text is laid out along
    // +X with its baseline at y and upright in user space.
    virtual void SelectFont(std::string_view familyName, double size) = 0;
    virtual void SetCharacterSpacing(double spacing) = 0;
    virtual void SetTextDrawingMode(TextDrawingMode mode) = 0;
    virtual void ShowTextAtPoint(double x, double y, std::string_view utf8Text) = 0;

    // Draws page `pageNumber` (from 1) of the document scaled into the rectangle, page up along
    // +Y. Throws std::out_of_range for a page the document does not have.
    virtual void DrawPDFPage(const PdfDocument& document, int pageNumber,
                             const DorevoRect& rect) = 0;

    // Begins a new path and adds the steps to it, each as its path call would.
    void AddPath(std::span<const DorevoPathStep> steps);

    // Draws a small shape about a point, as these calls one after another would: SaveGState,
    // TranslateCTM to `origin`, RotateCTM by `turn` when it is not 0, then for each paint
    // BeginPath, the steps, SetLineWidth (strokes only), the paint's colour and StrokePath or
    // FillPath, and RestoreGState. Nothing at all without paints. A context that keeps calls to
    // paint them later may keep these as one, which is why a pad is drawn through this.
    virtual void DrawShapeAt(DorevoPoint origin, double turn, std::span<const DorevoPathStep> steps,
                             std::span<const DorevoPaint> paints);

protected:
    // The calls DrawShapeAt stands for between its SaveGState and RestoreGState; they change only
    // the transform, the line width and the colours.
    void ShapeCalls(DorevoPoint origin, double turn, std::span<const DorevoPathStep> steps,
                    std::span<const DorevoPaint> paints);

public:
    // Makes what was drawn so far visible.
    virtual void Flush() = 0;
};
