// The pixel port: pen drawing in whole pixels on a surface, with pen size, pattern and mode, fore
// and back colours, a clip and text; the grid, the origin mark, outlines and the XOR ghosts are
// drawn through it.
#pragma once

#include "platform/framework/FrameworkTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class DrawSurface;

enum class PenPattern {
    Black, // every pixel
    Gray,  // a 2 x 2 checker: the pixels whose column plus row is even
};

enum class PenMode {
    Copy, // pattern pixels take the fore colour, the others the back colour
    Xor,  // pattern pixels are inverted (exclusive or with white); the others stay
};

// The pen: where it is (local pixels), its size and how it paints.
struct PenState {
    Point location;
    int32_t width = 1;
    int32_t height = 1;
    PenPattern pattern = PenPattern::Black;
    PenMode mode = PenMode::Copy;

    friend bool operator==(const PenState&, const PenState&) = default;
};

// A line the pen draws from one point to another, as MoveTo and LineTo draw it.
struct PortLine {
    Point from;
    Point to;
};

// Everything StPortState saves: pen, colours, clip and font.
struct PortState {
    PenState pen;
    RGBColor fore;
    RGBColor back;
    Rect clip;
    std::string fontFamily;
    int32_t fontSize = 0;
};

// Font measures in pixels, rounded up.
struct PortFontMetrics {
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t leading = 0;
};

// Draws on a surface in local pixel coordinates (Y down): local point p is device pixel p - origin.
// The pen hangs below and to the right of its location: a line paints every pixel the pen's
// rectangle covers as it moves from one end to the other; a frame lies inside its rectangle.
// Paint and frame use the pen's pattern, mode and the fore colour (with the back colour under a
// pattern in copy mode); erase fills with the back colour whatever the pen. Nothing is
// antialiased, so a shape drawn twice in XOR mode restores every opaque pixel exactly.
//
// Geometry of any size is cut to the clip (in local coordinates, wide open at first) and the
// surface before it is rasterised. The port does not own the surface; the surface must outlive it.
class PixelPort {
public:
    explicit PixelPort(DrawSurface& surface);

    DrawSurface& Surface() const { return surface_; }

    // The local coordinates of the surface's top-left pixel. The clip stays where it is in local
    // coordinates.
    void SetOrigin(int32_t h, int32_t v) { origin_ = {h, v}; }
    Point GetOrigin() const { return origin_; }
    // The surface in local coordinates.
    Rect Bounds() const;

    void ClipRect(const Rect& clip) { clip_ = clip; }
    Rect GetClip() const { return clip_; }
    // The clip in surface pixels, cut to the surface.
    Rect DeviceClip() const;

    // The pen.
    PenState GetPenState() const { return pen_; }
    void SetPenState(const PenState& pen) { pen_ = pen; }
    // 1 x 1, black pattern, copy mode; the location stays.
    void PenNormal();
    // A side of 0 or less draws nothing.
    void SetPenSize(int32_t width, int32_t height);
    void SetPenPattern(PenPattern pattern) { pen_.pattern = pattern; }
    void SetPenMode(PenMode mode) { pen_.mode = mode; }
    void MoveTo(int32_t h, int32_t v) { pen_.location = {h, v}; }
    void Move(int32_t dh, int32_t dv);
    void LineTo(int32_t h, int32_t v);
    void Line(int32_t dh, int32_t dv);
    // The lines, as MoveTo and LineTo would draw them one after the other, drawn at once: many
    // lines across or down (a grid's) cost one drawing call, not one each; a slanting line is
    // drawn on its own. In copy mode the pixels are those of the lines drawn one by one; in XOR
    // mode a pixel two lines across or down cover is inverted once, as at a framed polygon's
    // corners. The pen is left at the last line's end.
    void DrawLines(std::span<const PortLine> lines);

    // Colours, black on white at first.
    void RGBForeColor(const RGBColor& color) { fore_ = color; }
    void RGBBackColor(const RGBColor& color) { back_ = color; }
    RGBColor GetForeColor() const { return fore_; }
    RGBColor GetBackColor() const { return back_; }

    // Saving and restoring the pen, the colours, the clip and the font together.
    PortState SaveState() const;
    void RestoreState(const PortState& state);

    // Shapes. Rectangles, ovals, round rectangles and arcs lie inside their rectangle; an empty
    // rectangle draws nothing. A round rectangle's corners are quarter ovals of the given
    // diameters. Arc angles are in degrees, 0 at twelve o'clock and positive clockwise, over the
    // oval's rectangle (45 points at its corner); an arc of 360 or more is the whole oval. A frame
    // of an arc is the arc of the oval's frame; a paint is the wedge. A polygon is closed from its
    // last point to its first; it is painted by the even-odd rule, and framed by the pen moving
    // along each side, every pixel painted once.
    void FrameRect(const Rect& rect);
    void PaintRect(const Rect& rect);
    void EraseRect(const Rect& rect);
    void FrameOval(const Rect& rect);
    void PaintOval(const Rect& rect);
    void EraseOval(const Rect& rect);
    void FrameRoundRect(const Rect& rect, int32_t ovalWidth, int32_t ovalHeight);
    void PaintRoundRect(const Rect& rect, int32_t ovalWidth, int32_t ovalHeight);
    void EraseRoundRect(const Rect& rect, int32_t ovalWidth, int32_t ovalHeight);
    void FrameArc(const Rect& rect, int32_t startAngle, int32_t arcAngle);
    void PaintArc(const Rect& rect, int32_t startAngle, int32_t arcAngle);
    void EraseArc(const Rect& rect, int32_t startAngle, int32_t arcAngle);
    void FramePoly(std::span<const Point> points);
    void PaintPoly(std::span<const Point> points);
    void ErasePoly(std::span<const Point> points);

    // Text, UTF-8, with its baseline's left end at the pen; the pen moves on by its width. Drawn
    // in the fore colour (inverted in XOR mode); the pattern does not apply. The system font is
    // the desktop's sans at 12 pixels.
    void SetFont(std::string_view family, int32_t sizePixels);
    void UseSystemFont();
    void DrawString(std::string_view utf8Text);
    int32_t StringWidth(std::string_view utf8Text) const;
    PortFontMetrics GetFontMetrics() const;

    // Makes what was drawn visible (the surface's flush handler).
    void Flush();

private:
    enum class Fill { Pen, Erase };
    struct Region;

    void Draw(const Region& region, Fill fill);
    Region RectRegion(const Rect& rect) const;
    Region FrameRectRegion(const Rect& rect) const;
    Region OvalRegion(const Rect& rect, bool frame) const;
    Region RoundRectRegion(const Rect& rect, int32_t ovalWidth, int32_t ovalHeight,
                           bool frame) const;
    Region ArcRegion(const Rect& rect, int32_t startAngle, int32_t arcAngle, bool frame) const;
    Region PolyRegion(std::span<const Point> points) const;
    Region FramePolyRegion(std::span<const Point> points, bool closed) const;

    DrawSurface& surface_;
    Point origin_;
    Rect clip_;
    PenState pen_;
    RGBColor fore_{0, 0, 0};
    RGBColor back_{0xFFFF, 0xFFFF, 0xFFFF};
    std::string fontFamily_;
    int32_t fontSize_ = 12;
};

// Saves a port's pen, colours, clip and font, and restores them when it goes out of scope.
class StPortState {
public:
    explicit StPortState(PixelPort& port) : port_(port), saved_(port.SaveState()) {}
    ~StPortState() { port_.RestoreState(saved_); }
    StPortState(const StPortState&) = delete;
    StPortState& operator=(const StPortState&) = delete;

private:
    PixelPort& port_;
    PortState saved_;
};
