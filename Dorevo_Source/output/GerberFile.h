// GerberFile: the RS-274X photo-plot writer, also the line writer of drill files and reports.
#pragma once

#include "output/OutputBytes.h"

#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <string>

class Peg;

// The key of one aperture: shape ('C' circle, 'R' rectangle, 'O' obround), width and height in
// dots and rotation in degrees. Ordered by shape (as a signed char), width, height, rotation.
class GerberToolType {
public:
    GerberToolType(char shape, int32_t width, int32_t height, double rotationDegrees)
        : shape_(shape), width_(width), height_(height), rotation_(rotationDegrees) {}

    char Shape() const { return shape_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    double Rotation() const { return rotation_; }

    bool operator==(const GerberToolType& other) const {
        return shape_ == other.shape_ && width_ == other.width_ && height_ == other.height_ &&
               rotation_ == other.rotation_;
    }
    bool operator<(const GerberToolType& other) const;

private:
    signed char shape_;
    int32_t width_;
    int32_t height_;
    double rotation_;
};

// Writes one photo-plot file in inch units with 2.4 coordinates (ten-thousandths of an inch,
// leading zeros kept, trailing zeros dropped), and serves as the line writer of the Excellon drill
// file and of the text reports. Lengths handed in are dots, angles degrees; lines end with CR LF.
//
// A layer is written in two passes: every aperture the drawing pass selects is registered first
// (RegisterTool), the table is numbered once (AssignDCodes), the header is written, and the
// drawing pass selects apertures by key and draws. G, D and coordinate words are modal: a word is
// written only when it changes what a reader already holds.
//
// Coordinates are whole dots turned into output units in 64-bit integers (dots / 254, rounded to
// nearest, ties to even), so nothing depends on the rounding mode and nothing drifts; a value that
// would need a seventh digit (100 inches or more from the origin, mirrored or not) is refused with
// WriteError and never written. Numbers are written the same under every locale.
//
// A file writer sends its bytes to a temporary file beside the target; Close flushes, renames it
// over the target and throws WriteError on any failure. Destroyed without Close, the old file (or
// none) stays. A writer made without a path collects its bytes in memory (Text). The members the
// model calls are virtual so that tests can record what the model plots through a subclass.
class GerberFile {
public:
    // A writer into memory.
    GerberFile();
    // A writer of the file at `path`; throws WriteError when the file cannot be made.
    explicit GerberFile(const std::filesystem::path& path);
    virtual ~GerberFile();
    GerberFile(const GerberFile&) = delete;
    GerberFile& operator=(const GerberFile&) = delete;

    // Flushes and, for a file, replaces the target with what was written. Throws WriteError; the
    // writer takes nothing more afterwards. Closing twice does nothing.
    void Close();
    // The bytes written so far (flushing first); empty for a file writer.
    const std::string& Text();

    // ---- Items and lines ----

    // Appends text, one character, or one coordinate value of `dots` (see the class comment;
    // WriteError beyond the 2.4 format) to the item being built. Items may be of any length.
    virtual void AddToItem(const char* text);
    void AddToItem(char character);
    void AddToItem(int32_t dots);
    // Appends the modal X and Y words of a point (X mirrored when mirroring is on).
    void AddToItem(int32_t x, int32_t y);
    // Packs the item into the current line, starting a new line first when the line would reach
    // 72 characters; the item is emptied.
    void WriteItem();
    // Writes the item and CR LF. It does not end a line already begun: callers that mix it with
    // WriteItem call Newline first.
    virtual void WriteItemLine();
    // Ends the current line when it holds anything.
    void Newline();

    // ---- Header ----

    // "%FSTAX24Y24*%" and "%MOIN*%".
    void WriteFormatStatement();
    // "%IN <name> *%"; '*', '%' and bytes outside printable ASCII become '_'.
    void WriteImageName(const std::string& name);
    // Mirrors every later X about `mirrorX` (dots): X is written as mirrorX - x. Rotated
    // rectangles are registered and selected with their angle negated, so mirroring must be set
    // before the setup pass.
    void Mirror(int32_t mirrorX);
    bool Mirrored() const { return mirror_; }
    // Writes every later point as its offset from `origin` (dots), after mirroring: the plots,
    // drill files and netlist of one set share the design's datum. The filter of GMoveTo and
    // GLineTo and the 2.4 range apply to the written values.
    void SetOrigin(const Peg& origin);
    // Where a plot mirrored about `mirrorX` and taken from `origin` (dots) turns over, in the
    // plot's coordinates: "X = 4.9000 in", the line half way across the mirrored image.
    static std::string MirrorAxisText(int32_t mirrorX, const Peg& origin);
    // "G04 <text>*" on a line of its own; '*', '%' and bytes outside printable ASCII become '_'.
    void WriteComment(const std::string& text);
    // Whether anything has been flashed, drawn or filled.
    bool HasDrawn() const { return drawn_; }
    // Enters the aperture of that shape, size (dots) and rotation (degrees) in the table; nothing
    // unless both sizes are above 0. A rotated 'O' or 'H' becomes the circle of its smaller side;
    // a rotation that is not a finite number counts as rotated for 'O' and 'H' and as 0 for the
    // others.
    void RegisterTool(char shape, int32_t width, int32_t height, double rotationDegrees);
    // Numbers the table from D10 in key order; keys whose definitions print alike share a code.
    void AssignDCodes();
    // The rotated-rectangle macro, when the table holds a rotated rectangle.
    void WriteApertureMacros();
    // One definition line per D code, in code order.
    void WriteDCodes();

    // ---- Drawing ----

    // Makes the registered aperture of that key current ("G54D<code>*" when it changes). A key
    // that was not registered and numbered is a programming error: std::logic_error, nothing
    // written.
    virtual void SelectTool(char shape, int width, int height, double rotationDegrees);
    // Pen-up move. Nothing when the point is within 254 dots of the last point in both axes; the
    // last point then stays.
    virtual void GMoveTo(const Peg& point);
    // A draw with the current aperture, filtered like GMoveTo; a draw dropped by the filter right
    // after a move or a selection is written as a draw of length zero, so the aperture still
    // exposes the spot.
    virtual void GLineTo(const Peg& point);
    // A flash of the current aperture at the point.
    void FlashPad(const Peg& point);
    // Draws a trace from `from` to `to`, continuing from the last point when it is either end.
    // The writers give the ends in the order their walk meets them, as the design file writes the
    // path, so that the plot does not depend on how each trace was once drawn.
    void DrawTrace(const Peg& from, const Peg& to);
    // The rectangle with corners (x1, y1) and (x2, y2) as a filled region.
    void DrawRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // The outline as one filled region, closed on its first point; an outline of fewer than three
    // distinct points in output units writes nothing.
    virtual void PlotPartialFlood(const std::list<Peg>& outline);
    // "%LPD*%" and "%LPC*%" on lines of their own.
    void DarkPolarity();
    void ClearPolarity();
    // "M02*", the last thing in the file, without a line end.
    void WriteEndOfFile();

    // ---- Drill file ----

    // One Excellon hit "X<x>Y<y>" as an item line, both words always, never mirrored; the last
    // point is untouched.
    virtual void DrillAt(int x, int y);

    // The output unit count of a coordinate in dots: dots / 254 rounded to nearest, ties to even.
    static int64_t Units(int64_t dots);
    // The coordinate text of a unit count ("%06d" with trailing zeros cut, at least one digit).
    static std::string UnitText(int64_t units);
    // Appends that text to `out`, as the words of an item are built without a text of their own.
    static void AppendUnitText(std::string& out, int64_t units);

private:
    // The key as the table holds it: rotated ovals as circles, rotations cleaned and, mirrored,
    // a rotated rectangle's angle negated.
    GerberToolType KeyOf(char shape, int32_t width, int32_t height, double rotation) const;
    // The aperture definition of a key, without its code ("C,0.0100").
    static std::string Definition(const GerberToolType& key);
    // The units of a coordinate checked against the 2.4 range; the X of a point is mirrored first
    // when mirroring is on, and both are then taken from the origin.
    int64_t CheckedUnits(int64_t dots) const;
    int64_t WrittenX(int32_t x) const;
    int64_t WrittenY(int32_t y) const;
    // Appends the raw bytes to the output buffer.
    void Emit(const char* bytes, std::size_t count);
    void EmitLineEnd();
    // Writes one closed contour (points in dots) as a region.
    void WriteRegion(const std::list<Peg>& points);
    // The part of a move or draw after the filter: G01, coordinates, the D word.
    void WriteStroke(const Peg& point, int dCode);

    OutputBytes bytes_;
    std::filesystem::path path_;

    std::map<GerberToolType, int> apertures_;
    std::string item_;
    std::size_t lineLength_ = 0;

    // The last point in dots (unmirrored), and the coordinates a reader holds, in output units.
    int32_t lastX_ = 0;
    int32_t lastY_ = 0;
    int64_t readerX_ = 0;
    int64_t readerY_ = 0;
    int currentG_ = 0;
    int currentD_ = 0;
    int currentAperture_ = 0;
    // Nothing was drawn since the last move or selection.
    bool penJustPlaced_ = true;
    bool inRegion_ = false;
    bool mirror_ = false;
    int32_t mirrorX_ = 0;
    int32_t originX_ = 0;
    int32_t originY_ = 0;
    bool drawn_ = false;
};
