// PostscriptFile: the EPS writer of copper layers.
#pragma once

#include <list>

class FloatVector;

// Writes one encapsulated PostScript picture of a layer; positions and widths handed in are
// inches, angles degrees.
//
// Only the services that the model calls are declared so far; the fabrication-output work builds
// the writer, and until then each refuses with std::logic_error. The members are virtual so that
// tests can record what the model plots through a subclass.
class PostscriptFile {
public:
    virtual ~PostscriptFile() = default;

    // Ends the open line path.
    virtual void FinishLines();
    // A filled disc; nothing for a radius below 0.0001.
    virtual void PlotCircle(const FloatVector& centre, double radius);
    // A round-capped stroke of the width, joined onto the open path when it continues it;
    // nothing for a width below 0.0001.
    virtual void PlotLine(const FloatVector& from, const FloatVector& to, double width);
    // A filled obround turned by `rotationDegrees`; equal sides plot a circle.
    virtual void PlotOval(const FloatVector& centre, double width, double height,
                          double rotationDegrees);
    // The outline (points in inches, in order) as a filled path.
    virtual void PlotPartialFlood(const std::list<FloatVector>& outline);
    // A filled axis-parallel rectangle.
    virtual void PlotRectangle(const FloatVector& centre, double width, double height);
    // One butt-capped stroke of the width (rotated rectangular pads).
    virtual void PlotSquareLine(const FloatVector& from, const FloatVector& to, double width);
    // The grey of the following fills and strokes: 0 black, 1 white.
    virtual void SetGray(double level);
};
