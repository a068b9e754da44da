// Value types of the Dorevo drawing context: points, rectangles, the affine transform and the
// stroke and text settings.
#pragma once

#include <cmath>
#include <cstdint>

// A point or vector in a drawing space, in that space's units (user units of a Dorevo context,
// or device pixels).
struct DorevoPoint {
    double x = 0;
    double y = 0;

    friend bool operator==(const DorevoPoint&, const DorevoPoint&) = default;
};

// A rectangle given by its origin corner and its size, in user units. A negative width or height
// extends the rectangle to the left of or below its origin.
struct DorevoRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const DorevoRect&, const DorevoRect&) = default;
};

// An affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty. The current transform of a
// context maps user units to the context's base space: the port's pixels with the origin at the
// port's bottom-left corner and Y upwards.
struct DorevoTransform {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    friend bool operator==(const DorevoTransform&, const DorevoTransform&) = default;

    DorevoPoint Apply(DorevoPoint p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    // The linear part only: for vectors such as advances and offsets.
    DorevoPoint ApplyToVector(DorevoPoint v) const {
        return {a * v.x + c * v.y, b * v.x + d * v.y};
    }

    double Determinant() const { return a * d - b * c; }
    bool IsFinite() const {
        return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) &&
               std::isfinite(tx) && std::isfinite(ty);
    }
    // The largest factor by which the transform stretches a vector (its largest singular value).
    double MaxScale() const;
    // The smallest such factor; 0 for a transform that flattens the plane.
    double MinScale() const;
    // Both at once, as MaxScale and MinScale give them.
    void Scales(double& largest, double& smallest) const;

    // This transform applied after `first`: the result maps p to this->Apply(first.Apply(p)).
    DorevoTransform After(const DorevoTransform& first) const {
        return {a * first.a + c * first.b,        b * first.a + d * first.b,
                a * first.c + c * first.d,        b * first.c + d * first.d,
                a * first.tx + c * first.ty + tx, b * first.tx + d * first.ty + ty};
    }

    static DorevoTransform Translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static DorevoTransform Scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Counter-clockwise by the angle in a Y-up space.
    static DorevoTransform Rotation(double angleRadians);
};

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
enum class TextDrawingMode { Fill, Stroke, FillStroke, Invisible };

// One step of a path given as data: what one of a context's path calls adds.
struct DorevoPathStep {
    enum class Kind : uint8_t { Move, Line, Arc, Rect, Close };
    Kind kind = Kind::Close;
    double x = 0; // the point; an arc's centre; a rectangle's origin corner
    double y = 0;
    double radius = 0; // an arc's radius; a rectangle's width
    double start = 0;  // an arc's start angle; a rectangle's height
    double end = 0;    // an arc's end angle, swept counter-clockwise from the start
};

// How a path given as data is painted: filled, or stroked `lineWidth` wide, in an RGB colour or
// a gray (`red` holds the gray level; green and blue are not used).
struct DorevoPaint {
    bool stroke = false;
    bool gray = false;
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    double lineWidth = 0;
};
