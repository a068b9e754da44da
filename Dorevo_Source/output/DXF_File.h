// DXF_File: the DXF writer, also the line writer of sCAM milling files.
#pragma once

class FloatVector;

// Writes one DXF drawing; positions and sizes handed in are inches, angles degrees. The sCAM
// writer uses it for plain text lines.
//
// Only the services that the model calls are declared so far; the fabrication-output work builds
// the writer, and until then each refuses with std::logic_error. The members are virtual so that
// tests can record what the model plots through a subclass.
class DXF_File {
public:
    virtual ~DXF_File() = default;

    // A circle of the centre and radius on the current layer.
    virtual void PlotCircle(const FloatVector& centre, double radius);
    // The two lines of a cross mark (a hole position).
    virtual void PlotCross(const FloatVector& point);
    // A character as a small text mark beside a hole position.
    virtual void PlotMark(const FloatVector& point, char mark);
    // The outline of an obround of that width and height, turned by `rotationDegrees`.
    virtual void PlotOval(const FloatVector& centre, double width, double height,
                          double rotationDegrees);
    // The outline of a rectangle of that width and height, turned by `rotationDegrees`.
    virtual void PlotRectangle(const FloatVector& centre, double width, double height,
                               double rotationDegrees);
    // One text entity: start point, height, rotation, mirrored (back-side labels), the text.
    virtual void PlotText(const FloatVector& start, double height, double rotationDegrees,
                          bool mirrored, const char* text);
    // The text and CR LF; throws WriteError when the write fails.
    virtual void WriteLine(const char* text);
};
