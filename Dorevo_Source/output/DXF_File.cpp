// The DXF writer: group-code lines of the ENTITIES section, and plain CR LF lines.
#include "output/DXF_File.h"

#include "geometry/FloatVector.h"
#include "geometry/TvError.h"
#include "geometry/Utilities.h"
#include "platform/core/FileError.h"
#include "platform/core/Utf8.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

// The buffer is handed to the file once it holds this much.
constexpr std::size_t kFlushSize = 64 * 1024;
// Sizes below this (inches) are not drawn.
constexpr double kSmallest = 0.0001;
constexpr double kCrossHalf = 0.025;
constexpr double kMarkOffset = 0.02;
constexpr double kMarkHeight = 0.04;

WriteError FileWriteError(const platform::FileError& error) {
    const std::string reason =
        error.Path().filename().string() + ": " + std::strerror(error.ErrorNumber());
    return WriteError(reason.c_str());
}

// The vector turned counter-clockwise by the angle.
FloatVector Turned(const FloatVector& vector, double angleDegrees) {
    const double sine = Sine(angleDegrees);
    const double cosine = Cosine(angleDegrees);
    return FloatVector(vector.X() * cosine - vector.Y() * sine,
                       vector.X() * sine + vector.Y() * cosine);
}

FloatVector Sum(const FloatVector& a, const FloatVector& b) {
    return FloatVector(a.X() + b.X(), a.Y() + b.Y());
}

FloatVector Difference(const FloatVector& a, const FloatVector& b) {
    return FloatVector(a.X() - b.X(), a.Y() - b.Y());
}

// The angle brought into [0, 360).
double OneTurn(double angleDegrees) {
    double angle = std::fmod(angleDegrees, 360.0);
    if (angle < 0.0) {
        angle += 360.0;
    }
    return angle >= 360.0 ? 0.0 : angle;
}

void AppendHex(std::string& out, char32_t unit) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += "\\U+";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += kDigits[(unit >> shift) & 0xF];
    }
}

// Whether the code points from `at` begin an escape that readers decode before showing a text:
// "\U+" (a character by its number) or "\M+" (a multi-byte character), in either case.
bool BeginsUnicodeEscape(const std::u32string& text, std::size_t at) {
    return text[at] == U'\\' && at + 2 < text.size() &&
           (text[at + 1] == U'U' || text[at + 1] == U'u' || text[at + 1] == U'M' ||
            text[at + 1] == U'm') &&
           text[at + 2] == U'+';
}

// A text as one DXF value line that readers show as it was typed. Control characters (which
// would end the line or be read as something else) become blanks. What a reader would take for a
// code is escaped in the form it decodes back: a caret, which starts caret notation, as "^ "; a
// percent sign followed by another, which together start a control code ("%%d" draws a degree
// sign), as "%%%"; a backslash that starts a typed "\U+" or "\M+" as \U+005C. Other ASCII stays,
// and every other character is escaped as \U+XXXX, a character beyond the 16-bit range as its two
// UTF-16 halves, as readers that decode the escape build it back. Bytes that are not UTF-8
// become U+FFFD.
std::string TextValue(std::string_view text) {
    const std::u32string codes = DecodeUtf8(text);
    std::string value;
    value.reserve(text.size());
    for (std::size_t at = 0; at < codes.size(); ++at) {
        const char32_t code = codes[at];
        if (code < 0x20 || (code >= 0x7F && code < 0xA0)) {
            value += ' ';
        } else if (code == U'^') {
            value += "^ ";
        } else if (code == U'%' && at + 1 < codes.size() && codes[at + 1] == U'%') {
            value += "%%%";
        } else if (BeginsUnicodeEscape(codes, at)) {
            AppendHex(value, code);
        } else if (code < 0x80) {
            value += static_cast<char>(code);
        } else if (code <= 0xFFFF) {
            AppendHex(value, code);
        } else {
            const char32_t offset = code - 0x10000;
            AppendHex(value, 0xD800 + (offset >> 10));
            AppendHex(value, 0xDC00 + (offset & 0x3FF));
        }
    }
    return value;
}

} // namespace

DXF_File::DXF_File() = default;

DXF_File::DXF_File(const std::filesystem::path& path) {
    try {
        sink_.emplace(path);
    } catch (const platform::FileError& error) {
        throw FileWriteError(error);
    }
    text_.reserve(kFlushSize + 1024);
}

DXF_File::~DXF_File() = default;

void DXF_File::Close() {
    if (closed_) {
        return;
    }
    if (sink_) {
        Flush();
        try {
            sink_->Commit();
        } catch (const platform::FileError& error) {
            throw FileWriteError(error);
        }
    }
    closed_ = true;
}

void DXF_File::AppendLine(std::string_view line) {
    if (closed_) {
        throw std::logic_error("DXF_File: written after Close");
    }
    text_ += line;
    text_ += "\r\n";
}

void DXF_File::FlushWhenFull() {
    if (sink_ && text_.size() >= kFlushSize) {
        Flush();
    }
}

void DXF_File::Flush() {
    if (text_.empty()) {
        return;
    }
    try {
        sink_->Write(text_.data(), text_.size());
    } catch (const platform::FileError& error) {
        throw FileWriteError(error);
    }
    text_.clear();
}

void DXF_File::WriteLine(const char* text) {
    AppendLine(text != nullptr ? text : "");
    FlushWhenFull();
}

void DXF_File::Group(const char* code, std::string_view value) {
    AppendLine(code);
    AppendLine(value);
    FlushWhenFull();
}

void DXF_File::GroupNumber(const char* code, double value, int decimals) {
    // No reader takes "nan" or "inf" for a coordinate: a drawing with one is refused, not written.
    if (!std::isfinite(value)) {
        throw WriteError("a DXF number that is not finite");
    }
    char number[kNumberTextCapacity];
    const std::size_t length = FormatFixed(value, decimals, number);
    Group(code, std::string_view(number, length));
}

void DXF_File::BeginEntity(const char* type, const FloatVector& point) {
    Group("  0", type);
    Group("  8", layer_);
    GroupNumber(" 10", point.X(), 4);
    GroupNumber(" 20", point.Y(), 4);
    Group(" 30", "0.0");
}

void DXF_File::WriteHeader() {
    Group("  0", "SECTION");
    Group("  2", "ENTITIES");
}

void DXF_File::WriteTrailer() {
    Group("  0", "ENDSEC");
    Group("  0", "EOF");
}

void DXF_File::SetLayer(std::string_view layerName) {
    layer_ = layerName;
}

void DXF_File::PlotLine(const FloatVector& from, const FloatVector& to) {
    BeginEntity("LINE", from);
    GroupNumber(" 11", to.X(), 4);
    GroupNumber(" 21", to.Y(), 4);
    Group(" 31", "0.0");
}

void DXF_File::PlotCircle(const FloatVector& centre, double radius) {
    if (!(radius >= kSmallest)) {
        return;
    }
    BeginEntity("CIRCLE", centre);
    GroupNumber(" 40", radius, 4);
}

void DXF_File::PlotArc(const FloatVector& centre, double radius, double startDegrees,
                       double endDegrees) {
    BeginEntity("ARC", centre);
    GroupNumber(" 40", radius, 4);
    GroupNumber(" 50", startDegrees, 1);
    GroupNumber(" 51", endDegrees, 1);
}

void DXF_File::PlotCharacter(const FloatVector& point, double height, char character) {
    BeginEntity("TEXT", point);
    GroupNumber(" 40", height, 4);
    Group("  1", TextValue(std::string_view(&character, 1)));
}

void DXF_File::PlotText(const FloatVector& start, double height, double rotationDegrees,
                        bool mirrored, const char* text) {
    BeginEntity("TEXT", start);
    GroupNumber(" 40", height, 4);
    if (rotationDegrees != 0.0) {
        GroupNumber(" 50", rotationDegrees, 1);
    }
    if (mirrored) {
        Group(" 71", "  2");
    }
    Group("  1", TextValue(text != nullptr ? text : ""));
}

void DXF_File::PlotVertex(const FloatVector& point) {
    BeginEntity("VERTEX", point);
    Group(" 70", " 32");
}

void DXF_File::PlotRectangle(const FloatVector& centre, double width, double height,
                             double rotationDegrees) {
    if (!(width >= kSmallest) || !(height >= kSmallest)) {
        return;
    }
    FloatVector a(width / 2.0, 0.0);
    FloatVector b(0.0, height / 2.0);
    if (rotationDegrees != 0.0) {
        a = Turned(a, rotationDegrees);
        b = Turned(b, rotationDegrees);
    }
    const FloatVector plusA = Sum(centre, a);
    const FloatVector minusA = Difference(centre, a);
    PlotLine(Sum(plusA, b), Difference(plusA, b));
    PlotLine(Difference(plusA, b), Difference(minusA, b));
    PlotLine(Difference(minusA, b), Sum(minusA, b));
    PlotLine(Sum(minusA, b), Sum(plusA, b));
}

void DXF_File::PlotOval(const FloatVector& centre, double width, double height,
                        double rotationDegrees) {
    if (!(width >= kSmallest) || !(height >= kSmallest)) {
        return;
    }
    if (width == height) {
        PlotCircle(centre, width / 2.0);
        return;
    }
    FloatVector a;
    FloatVector b;
    double start = 0.0;
    double end = 0.0;
    double radius = 0.0;
    if (height > width) {
        radius = width / 2.0;
        a = FloatVector(0.0, (height - width) / 2.0);
        b = FloatVector(radius, 0.0);
        start = 0.0;
        end = 180.0;
    } else {
        radius = height / 2.0;
        a = FloatVector((width - height) / 2.0, 0.0);
        b = FloatVector(0.0, radius);
        start = 270.0;
        end = 90.0;
    }
    if (rotationDegrees != 0.0) {
        a = Turned(a, rotationDegrees);
        b = Turned(b, rotationDegrees);
        // A stored rotation may be any number of turns (450 is kept as 450).
        start = OneTurn(start + rotationDegrees);
        end = OneTurn(end + rotationDegrees);
    }
    const FloatVector plusA = Sum(centre, a);
    const FloatVector minusA = Difference(centre, a);
    PlotLine(Sum(plusA, b), Sum(minusA, b));
    PlotLine(Difference(plusA, b), Difference(minusA, b));
    PlotArc(plusA, radius, start, end);
    PlotArc(minusA, radius, end, start);
}

void DXF_File::PlotCross(const FloatVector& point) {
    PlotLine(FloatVector(point.X() - kCrossHalf, point.Y()),
             FloatVector(point.X() + kCrossHalf, point.Y()));
    PlotLine(FloatVector(point.X(), point.Y() - kCrossHalf),
             FloatVector(point.X(), point.Y() + kCrossHalf));
}

void DXF_File::PlotMark(const FloatVector& point, char mark) {
    const char text[2] = {mark, '\0'};
    PlotText(FloatVector(point.X() + kMarkOffset, point.Y() + kMarkOffset), kMarkHeight, 0.0, false,
             text);
}
