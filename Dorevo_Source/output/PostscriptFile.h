// PostscriptFile: the EPS writer of copper layers.
#pragma once

#include "platform/core/AtomicFileSink.h"

#include <ctime>
#include <filesystem>
#include <functional>
#include <list>
#include <optional>
#include <string>

class FloatVector;

// Writes one encapsulated PostScript picture of a layer; positions and widths handed in are
// inches, angles degrees. The page is scaled so that one user unit is one inch; numbers are
// written with four decimals, the same under every locale. Lines end with CR alone and may be of
// any length.
//
// Strokes of one width that continue each other are collected into one open path, stroked when a
// width changes, a stroke does not continue it, or something else is drawn; FinishLines strokes it.
//
// A file writer sends its bytes to a temporary file beside the target; Close flushes, renames it
// over the target and throws WriteError on any failure. Destroyed without Close, the old file (or
// none) stays. A writer made without a path collects its bytes in memory (Text). The plot members
// are virtual so that tests can record what the model plots through a subclass.
class PostscriptFile {
public:
    // The local time that the header's creation date shows.
    using Clock = std::function<std::tm()>;

    // A writer into memory.
    PostscriptFile();
    // A writer of the file at `path`; throws WriteError when the file cannot be made.
    explicit PostscriptFile(const std::filesystem::path& path);
    virtual ~PostscriptFile();
    PostscriptFile(const PostscriptFile&) = delete;
    PostscriptFile& operator=(const PostscriptFile&) = delete;

    // Flushes and, for a file, replaces the target with what was written. Throws WriteError; the
    // writer takes nothing more afterwards. Closing twice does nothing.
    void Close();
    // The bytes written so far (flushing first); empty for a file writer.
    const std::string& Text();
    // The clock of the header's date (the local time now, unless replaced).
    void SetClock(Clock clock) { clock_ = std::move(clock); }
    // The 24-character date of a local time as the C library's ctime writes it, without its line
    // end ("Tue Dec 15 02:22:06 2026"), in English whatever the locale.
    static std::string DateText(const std::tm& time);

    // ---- Page ----

    // One line: the text and CR.
    void WriteLine(const std::string& text);
    // The document comments with the bounding box (points) and title, then the page setup: round
    // caps and joins, inch units.
    void WriteHeader(int llx, int lly, int urx, int ury, const std::string& title);
    // Mirrors everything drawn later: a point at x lands at `axisInches` - x.
    void WriteMirror(double axisInches);
    // Ends the page and the file.
    void WriteTrailer();

    // ---- Drawing ----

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

private:
    // Strokes the open path, if any, and closes it.
    void StrokeOpenPath();
    // Sets the line width when it differs from the last one.
    void SetWidth(double width);
    // Appends the raw bytes to the output buffer, and writes a full buffer.
    void Emit(const std::string& text);
    void Flush();

    std::optional<platform::AtomicFileSink> sink_;
    std::string memory_;
    std::string buffer_;
    bool closed_ = false;
    Clock clock_;

    // The end of the open path, the width last set, and whether a path is open.
    double lastX_ = 0.0;
    double lastY_ = 0.0;
    double lastWidth_ = 0.0;
    bool pathOpen_ = false;
};
