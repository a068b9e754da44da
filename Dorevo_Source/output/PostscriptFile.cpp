// The EPS writer: document comments, joined stroke paths, fills, and the file's life.
#include "output/PostscriptFile.h"

#include "geometry/FloatVector.h"
#include "geometry/TvError.h"
#include "geometry/Utilities.h"
#include "platform/core/FileError.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

// Sizes below this many inches draw nothing; points closer than this continue a path.
constexpr double kTolerance = 0.0001;
// The output is handed on in blocks of about this size.
constexpr std::size_t kBufferSize = 16384;

// Every file failure reaches callers as one exception type that carries the platform's reason
// text.
WriteError FileWriteError(const platform::FileError& error) {
    return WriteError(error.what());
}

// A length or coordinate in inches with four decimals, as "%6.4f" writes it in the C locale (the
// shortest such text is six characters, so the field width never pads).
std::string Number(double inches) {
    // FormatFixed writes the text into this buffer, so 1.5 becomes "1.5000".
    char text[kNumberTextCapacity];
    FormatFixed(inches, 4, text);
    return text;
}

// Two numbers separated by one blank, as PostScript operands: (1.5, 2) gives "1.5000 2.0000".
std::string Point(const FloatVector& point) {
    return Number(point.X()) + ' ' + Number(point.Y());
}

std::string Integer(long long value) {
    char text[kNumberTextCapacity];
    FormatInteger(value, text);
    return text;
}

std::tm LocalTimeNow() {
    std::time_t now = std::time(nullptr);
    // Zeroed first, so a failed localtime_r still leaves in-range fields for DateText.
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

} // namespace

// ---- Making and closing ----

PostscriptFile::PostscriptFile() : clock_(LocalTimeNow) {
    buffer_.reserve(kBufferSize);
}

PostscriptFile::PostscriptFile(const std::filesystem::path& path) : clock_(LocalTimeNow) {
    buffer_.reserve(kBufferSize);
    // Only the file constructor fills sink_; Flush and Close treat an empty sink_ as a writer into
    // memory.
    try {
        sink_.emplace(path);
    } catch (const platform::FileError& error) {
        throw FileWriteError(error);
    }
}

PostscriptFile::~PostscriptFile() = default;

void PostscriptFile::Close() {
    if (closed_) {
        return;
    }
    // The last partial block must reach the temporary file before Commit renames it over the
    // target. closed_ is set only after a successful commit, so a failed Close can be called
    // again.
    Flush();
    if (sink_) {
        try {
            sink_->Commit();
        } catch (const platform::FileError& error) {
            throw FileWriteError(error);
        }
    }
    closed_ = true;
}

const std::string& PostscriptFile::Text() {
    // For a file writer memory_ stays empty, so this pushes pending bytes to the disk and returns
    // an empty string.
    Flush();
    return memory_;
}

void PostscriptFile::Flush() {
    if (buffer_.empty()) {
        return;
    }
    // Emit does not check closed_, so a write after Close fails here, at the next flush of its
    // bytes.
    if (closed_) {
        throw std::logic_error("PostscriptFile: written after Close");
    }
    // Emptied first, so that a failed write is not repeated by a later flush.
    std::string pending;
    pending.swap(buffer_);
    buffer_.reserve(kBufferSize);
    if (!sink_) {
        memory_ += pending;
        return;
    }
    try {
        sink_->Write(pending.data(), pending.size());
    } catch (const platform::FileError& error) {
        throw FileWriteError(error);
    }
}

void PostscriptFile::Emit(const std::string& text) {
    buffer_ += text;
    // The buffer may run past kBufferSize by one text; it is then handed on whole.
    if (buffer_.size() >= kBufferSize) {
        Flush();
    }
}

std::string PostscriptFile::DateText(const std::tm& time) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    auto twoDigits = [](int value) {
        std::string text = Integer(value);
        return text.size() < 2 ? "0" + text : text;
    };
    // An out-of-range weekday or month falls back to index 0, which keeps the array reads in
    // bounds.
    const int day = time.tm_wday >= 0 && time.tm_wday < 7 ? time.tm_wday : 0;
    const int month = time.tm_mon >= 0 && time.tm_mon < 12 ? time.tm_mon : 0;
    std::string dayOfMonth = Integer(time.tm_mday);
    // The day is padded to three characters and follows the month with no separator: "Jan" with 5
    // gives "Jan  5", and with 15 gives "Jan 15".
    while (dayOfMonth.size() < 3) {
        dayOfMonth.insert(0, " ");
    }
    // tm_year counts years from 1900.
    return std::string(kDays[day]) + ' ' + kMonths[month] + dayOfMonth + ' ' +
           twoDigits(time.tm_hour) + ':' + twoDigits(time.tm_min) + ':' + twoDigits(time.tm_sec) +
           ' ' + Integer(1900LL + time.tm_year);
}

// ---- Page ----

void PostscriptFile::WriteLine(const std::string& text) {
    Emit(text);
    Emit("\r");
}

void PostscriptFile::WriteHeader(int llx, int lly, int urx, int ury, const std::string& title) {
    // A line end or other control byte in the title would end the comment early.
    std::string cleanTitle = title;
    for (char& c : cleanTitle) {
        // Control bytes and DEL become '_' so the title stays on its single %%Title line.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = '_';
        }
    }
    WriteLine("%!PS-Adobe-3.0 EPSF-3.0");
    WriteLine("%%BoundingBox: " + Integer(llx) + ' ' + Integer(lly) + ' ' + Integer(urx) + ' ' +
              Integer(ury));
    WriteLine("%%Creator: Tavrin PCB");
    WriteLine("%%Title: " + cleanTitle);
    WriteLine("%%CreationDate: " + DateText(clock_()));
    WriteLine("%%EndComments");
    WriteLine("gsave");
    WriteLine("1 setlinecap");
    WriteLine("1 setlinejoin");
    // The default PostScript unit is 1/72 inch, so after this scale every number written is in
    // inches.
    WriteLine("72 72 scale");
}

void PostscriptFile::WriteMirror(double axisInches) {
    // Translate comes first, then the flip, so x maps to axis − x: with an axis of 10, x = 3 lands
    // at 7.
    WriteLine(Number(axisInches) + " 0.0 translate");
    WriteLine("-1 1 scale");
}

void PostscriptFile::WriteTrailer() {
    // An open path must be stroked before grestore, or it would be lost.
    StrokeOpenPath();
    WriteLine("grestore");
    WriteLine("showpage");
    WriteLine("%%EOF");
}

// ---- Drawing ----

void PostscriptFile::StrokeOpenPath() {
    if (pathOpen_) {
        WriteLine("stroke");
        pathOpen_ = false;
    }
}

void PostscriptFile::SetWidth(double width) {
    // Widths below the tolerance never reach this method, so the starting lastWidth_ of 0 means
    // the first width is always written.
    if (width != lastWidth_) {
        WriteLine(Number(width) + " setlinewidth");
        lastWidth_ = width;
    }
}

void PostscriptFile::FinishLines() {
    StrokeOpenPath();
}

void PostscriptFile::SetGray(double level) {
    // The open path takes the grey current when it is stroked, so it is stroked first.
    StrokeOpenPath();
    WriteLine(Number(level) + " setgray");
}

void PostscriptFile::PlotCircle(const FloatVector& centre, double radius) {
    if (radius < kTolerance) {
        return;
    }
    // A fill would take the open path with it.
    StrokeOpenPath();
    // A full 0 to 360 arc of the radius about the centre, filled at once.
    WriteLine(Point(centre) + ' ' + Number(radius) + " 0 360 arc fill");
}

void PostscriptFile::PlotRectangle(const FloatVector& centre, double width, double height) {
    if (width < kTolerance || height < kTolerance) {
        return;
    }
    StrokeOpenPath();
    // For a centre (1, 1), width 2 and height 0.5: left 0, right 2, bottom 0.75, top 1.25.
    const double left = centre.X() - width / 2;
    const double right = centre.X() + width / 2;
    const double bottom = centre.Y() - height / 2;
    const double top = centre.Y() + height / 2;
    WriteLine(Point({left, bottom}) + " moveto " + Point({right, bottom}) + " lineto " +
              Point({right, top}) + " lineto " + Point({left, top}) + " lineto closepath fill");
}

void PostscriptFile::PlotLine(const FloatVector& from, const FloatVector& to, double width) {
    if (width < kTolerance) {
        return;
    }
    const FloatVector lastPoint(lastX_, lastY_);
    // lastX_ and lastY_ only mean something while pathOpen_ is true; a closed path is restarted
    // below whatever they hold.
    const bool fromJoins = from.DistanceTo(lastPoint) <= kTolerance;
    const bool toJoins = to.DistanceTo(lastPoint) <= kTolerance;
    if (pathOpen_ && (width != lastWidth_ || (!fromJoins && !toJoins))) {
        StrokeOpenPath();
    }
    SetWidth(width);
    if (pathOpen_) {
        // Continues the path from whichever end meets it, towards the other.
        const FloatVector& next = fromJoins ? to : from;
        lastX_ = next.X();
        lastY_ = next.Y();
        WriteLine(Point(next) + " lineto ");
        return;
    }
    // A new path starts at `from`, and its end is recorded for the next stroke to join.
    WriteLine(Point(from) + " moveto " + Point(to) + " lineto ");
    lastX_ = to.X();
    lastY_ = to.Y();
    pathOpen_ = true;
}

void PostscriptFile::PlotOval(const FloatVector& centre, double width, double height,
                              double rotationDegrees) {
    if (width < kTolerance || height < kTolerance) {
        return;
    }
    if (std::fabs(width - height) < kTolerance) {
        // Equal sides make a disc whose diameter is the width.
        PlotCircle(centre, width / 2);
        return;
    }
    FloatVector halfSpine;
    double strokeWidth = 0.0;
    // The obround is drawn as a round-capped stroke along its long axis. Width 0.1 and height 0.3
    // give a half spine of (0, 0.1) and a stroke of 0.1, whose caps reach 0.15 either side of the
    // centre.
    if (height > width) {
        halfSpine.Set(0.0, (height - width) / 2);
        strokeWidth = width;
    } else {
        halfSpine.Set((width - height) / 2, 0.0);
        strokeWidth = height;
    }
    if (rotationDegrees != 0.0) {
        // Rotate takes radians.
        halfSpine.Rotate(rotationDegrees * std::numbers::pi / 180.0);
    }
    FloatVector start = centre;
    start += halfSpine;
    FloatVector end = centre;
    end -= halfSpine;
    PlotLine(start, end, strokeWidth);
    // Stroked at once, so a following line cannot join the oval's path.
    FinishLines();
}

void PostscriptFile::PlotSquareLine(const FloatVector& from, const FloatVector& to, double width) {
    if (width < kTolerance) {
        return;
    }
    StrokeOpenPath();
    // Butt caps apply to this one stroke only; it is stroked at once, and round caps are restored
    // for the later paths.
    WriteLine("0 setlinecap");
    SetWidth(width);
    WriteLine(Point(from) + " moveto " + Point(to) + " lineto ");
    WriteLine("stroke");
    WriteLine("1 setlinecap");
}

void PostscriptFile::PlotPartialFlood(const std::list<FloatVector>& outline) {
    if (outline.empty()) {
        return;
    }
    StrokeOpenPath();
    const FloatVector& first = outline.front();
    WriteLine(Point(first) + " moveto");
    for (auto point = std::next(outline.begin()); point != outline.end(); ++point) {
        // Points on the first point are skipped, since closepath returns to it anyway.
        if (point->DistanceTo(first) >= kTolerance) {
            WriteLine(Point(*point) + " lineto");
        }
    }
    WriteLine("closepath fill");
}
