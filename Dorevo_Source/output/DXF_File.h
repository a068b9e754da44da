// DXF_File: the DXF writer, also the CR LF line writer of hole reports and sCAM milling files.
#pragma once

#include "platform/core/AtomicFileSink.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class FloatVector;

// Writes one ASCII DXF drawing that holds a HEADER section naming its units and an ENTITIES
// section, in inches: positions and
// sizes handed in are inches, angles degrees (counter-clockwise). Every entity is a run of group
// code and value lines, each ended by CR LF; numbers are written with four decimals (lengths and
// coordinates) or one (angles) in the same form under every locale. The same class writes plain
// CR LF lines for the reports and the milling files.
//
// The bytes collect in a buffer and go to a temporary file beside the target; Close writes the
// rest and renames it over the target, so the file ends where the text ends and a writer
// destroyed without Close (an exception is unwinding) leaves the old file whole, or none. A
// writer made without a path keeps its text in memory (Text). Every failure throws WriteError.
//
// The plot members are virtual so that tests can record what the model plots through a subclass.
class DXF_File {
public:
    // A writer whose text stays in memory.
    DXF_File();
    // A writer of the file at `path`; throws WriteError when it cannot be made.
    explicit DXF_File(const std::filesystem::path& path);
    // Releases; without Close nothing reaches the file. Never throws.
    virtual ~DXF_File();
    DXF_File(const DXF_File&) = delete;
    DXF_File& operator=(const DXF_File&) = delete;

    // Writes what is buffered and replaces the file with the text written (nothing more for a
    // writer in memory). Throws WriteError. Closing twice does nothing; writing after Close is a
    // logic error.
    void Close();
    // The text written so far by a writer in memory (for a writer of a file, the bytes not yet
    // handed to the file).
    const std::string& Text() const { return text_; }

    // The text, then CR LF. Throws WriteError.
    virtual void WriteLine(const char* text);
    // The HEADER section, which states the units (inches, imperial), then opens the ENTITIES
    // section.
    void WriteHeader();
    // Closes the section and ends the drawing.
    void WriteTrailer();
    // The layer name (group 8) of the entities that follow; the writer keeps its own copy.
    void SetLayer(std::string_view layerName);
    const std::string& LayerName() const { return layer_; }

    // A LINE from `from` to `to`.
    virtual void PlotLine(const FloatVector& from, const FloatVector& to);
    // A CIRCLE; nothing for a radius below 0.0001.
    virtual void PlotCircle(const FloatVector& centre, double radius);
    // An ARC running counter-clockwise from `startDegrees` to `endDegrees`.
    virtual void PlotArc(const FloatVector& centre, double radius, double startDegrees,
                         double endDegrees);
    // A TEXT of one character.
    virtual void PlotCharacter(const FloatVector& point, double height, char character);
    // One TEXT entity: start point, height, rotation (group 50 only when not 0), mirrored in Y for
    // the back side (group 71 only when mirrored), the text. Control characters in the text
    // become blanks, so that a line end cannot split the value line; characters beyond ASCII
    // (the text is taken as UTF-8) are written as the DXF escape \U+XXXX, since a drawing without
    // a header names no code page.
    virtual void PlotText(const FloatVector& start, double height, double rotationDegrees,
                          bool mirrored, const char* text);
    // A VERTEX.
    virtual void PlotVertex(const FloatVector& point);
    // The outline of a rectangle of that width and height, turned by `rotationDegrees`, as four
    // LINEs; nothing when a side is below 0.0001.
    virtual void PlotRectangle(const FloatVector& centre, double width, double height,
                               double rotationDegrees);
    // The outline of an obround of that width and height, turned by `rotationDegrees`: a CIRCLE
    // when the sides are equal, else two LINEs and two ARCs; nothing when a side is below 0.0001.
    virtual void PlotOval(const FloatVector& centre, double width, double height,
                          double rotationDegrees);
    // The two LINEs of a cross mark 0.05 inch wide (a hole position).
    virtual void PlotCross(const FloatVector& point);
    // A character as a small TEXT mark beside a hole position.
    virtual void PlotMark(const FloatVector& point, char mark);

private:
    // A group code line and its value line.
    void Group(const char* code, std::string_view value);
    void GroupNumber(const char* code, double value, int decimals);
    // The entity's type, layer and first point (groups 0, 8, 10, 20, 30).
    void BeginEntity(const char* type, const FloatVector& point);
    // The line and CR LF into the buffer.
    void AppendLine(std::string_view line);
    // Hands the buffer to the file once it is full.
    void FlushWhenFull();
    void Flush();

    std::optional<platform::AtomicFileSink> sink_;
    // The bytes not yet written to the file; for a writer in memory, the whole text.
    std::string text_;
    std::string layer_;
    bool closed_ = false;
};
