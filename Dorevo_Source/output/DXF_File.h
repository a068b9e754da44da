// DXF_File: the DXF writer, also the line writer of sCAM milling files.
#pragma once

class FloatVector;

// Writes one DXF drawing; positions and sizes handed in are inches, angles degrees. The sCAM
// writer uses it for plain text lines.
//
// Only the services that the model calls are declared so far; the fabrication-output work builds
// the writer, and until then each refuses with std::logic_error.
class DXF_File {
public:
    DXF_File() = default;
    virtual ~DXF_File() = default;
    DXF_File(const DXF_File&) = delete;
    DXF_File& operator=(const DXF_File&) = delete;

    // A circle of the centre and radius on the current layer.
    void PlotCircle(const FloatVector& centre, double radius);
    // The two lines of a cross mark (a hole position).
    void PlotCross(const FloatVector& point);
    // A character as a small text mark beside a hole position.
    void PlotMark(const FloatVector& point, char mark);
    // The outline of an obround of that width and height, turned by `rotationDegrees`.
    void PlotOval(const FloatVector& centre, double width, double height, double rotationDegrees);
    // The outline of a rectangle of that width and height, turned by `rotationDegrees`.
    void PlotRectangle(const FloatVector& centre, double width, double height,
                       double rotationDegrees);
    // One text entity: start point, height, rotation, mirrored (back-side labels), the text.
    void PlotText(const FloatVector& start, double height, double rotationDegrees, bool mirrored,
                  const char* text);
    // The text and CR LF; throws WriteError when the write fails. Virtual so that tests can record
    // the lines.
    virtual void WriteLine(const char* text);
};
