// The RS-274X writer: items packed into lines, the aperture table, modal words, regions.
#include "output/GerberFile.h"

#include "geometry/DesignUnits.h"
#include "geometry/Peg.h"
#include "geometry/TvError.h"
#include "geometry/Utilities.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

// Dots per output unit (a ten-thousandth of an inch).
constexpr int64_t kDotsPerUnit = DesignUnits::dotsPerInch / 10000;
// A 2.4 coordinate has at most six digits.
constexpr int64_t kUnitLimit = 1000000;
// Items are packed into lines shorter than this.
constexpr std::size_t kLineLimit = 72;
// "00" to "99": a coordinate's digits are written two at a time.
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int pair = 0; pair < 100; ++pair) {
        pairs[static_cast<std::size_t>(2 * pair)] = static_cast<char>('0' + pair / 10);
        pairs[static_cast<std::size_t>(2 * pair + 1)] = static_cast<char>('0' + pair % 10);
    }
    return pairs;
}();
// The inch text of a count of output units, as "%5.4f" of the inches would print it.
std::string InchText(int64_t units) {
    char text[kNumberTextCapacity];
    std::string result = units < 0 ? "-" : "";
    const int64_t magnitude = std::llabs(units);
    FormatInteger(magnitude / 10000, text);
    result += text;
    FormatInteger(10000 + magnitude % 10000, text);
    result += '.';
    result += text + 1;
    return result;
}

bool Rotated(double rotation) {
    return rotation != 0.0; // NaN counts as rotated
}

} // namespace

// ---- GerberToolType ----

bool GerberToolType::operator<(const GerberToolType& other) const {
    if (shape_ != other.shape_) {
        return shape_ < other.shape_;
    }
    if (width_ != other.width_) {
        return width_ < other.width_;
    }
    if (height_ != other.height_) {
        return height_ < other.height_;
    }
    return rotation_ < other.rotation_;
}

// ---- Making and closing ----

GerberFile::GerberFile() : bytes_("GerberFile") {}

GerberFile::GerberFile(const std::filesystem::path& path)
    : bytes_("GerberFile", path), path_(path) {}

GerberFile::~GerberFile() = default;

void GerberFile::Close() {
    bytes_.Close();
}

const std::string& GerberFile::Text() {
    return bytes_.Text();
}

void GerberFile::Emit(const char* bytes, std::size_t count) {
    bytes_.Append(std::string_view(bytes, count));
}

void GerberFile::EmitLineEnd() {
    Emit("\r\n", 2);
}

// ---- Items and lines ----

int64_t GerberFile::Units(int64_t dots) {
    int64_t quotient = dots / kDotsPerUnit;
    int64_t remainder = dots % kDotsPerUnit;
    if (remainder < 0) {
        remainder += kDotsPerUnit;
        --quotient;
    }
    // Now dots = quotient * 254 + remainder with 0 <= remainder < 254.
    if (remainder * 2 > kDotsPerUnit || (remainder * 2 == kDotsPerUnit && (quotient & 1) != 0)) {
        ++quotient;
    }
    return quotient;
}

std::string GerberFile::UnitText(int64_t units) {
    std::string text;
    AppendUnitText(text, units);
    return text;
}

void GerberFile::AppendUnitText(std::string& out, int64_t units) {
    // Six digits, leading zeros kept, the trailing ones cut (one digit at least). Coordinates
    // are checked to lie within six digits (CheckedUnits) before they get here; of a larger
    // count the last six digits are written. A plot writes millions of them: the digits are
    // made two at a time, and the sign and digits are appended at once.
    const uint64_t magnitude =
        units < 0 ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
    const auto value = static_cast<uint32_t>(magnitude % 1000000);
    char text[7];
    std::size_t length = 0;
    if (units < 0) {
        text[length++] = '-';
    }
    const std::size_t first = length;
    for (const uint32_t pair : {value / 10000, value / 100 % 100, value % 100}) {
        std::memcpy(text + length, kDigitPairs.data() + 2 * std::size_t{pair}, 2);
        length += 2;
    }
    while (length > first + 1 && text[length - 1] == '0') {
        --length;
    }
    out.append(text, length);
}

int64_t GerberFile::CheckedUnits(int64_t dots) const {
    const int64_t units = Units(dots);
    if (units >= kUnitLimit || units <= -kUnitLimit) {
        // The message has room for the file's name, not always for its whole path.
        std::string reason = path_.empty() ? std::string("photo plot") : path_.filename().string();
        reason += ": coordinate " + InchText(units) + " in is 100 in or more from the origin";
        throw WriteError(reason.c_str());
    }
    return units;
}

int64_t GerberFile::WrittenX(int32_t x) const {
    return (mirror_ ? int64_t{mirrorX_} - x : int64_t{x}) - originX_;
}

int64_t GerberFile::WrittenY(int32_t y) const {
    return int64_t{y} - originY_;
}

void GerberFile::AddToItem(const char* text) {
    item_ += text;
}

void GerberFile::AddToItem(char character) {
    item_ += character;
}

void GerberFile::AddToItem(int32_t dots) {
    AppendUnitText(item_, CheckedUnits(dots));
}

void GerberFile::AddToItem(int32_t x, int32_t y) {
    // Both values are checked before either word is added, so a refused point leaves no half.
    const int64_t unitsX = CheckedUnits(WrittenX(x));
    const int64_t unitsY = CheckedUnits(WrittenY(y));
    if (unitsX != readerX_) {
        item_ += 'X';
        AppendUnitText(item_, unitsX);
        readerX_ = unitsX;
    }
    if (unitsY != readerY_) {
        item_ += 'Y';
        AppendUnitText(item_, unitsY);
        readerY_ = unitsY;
    }
    lastX_ = x;
    lastY_ = y;
}

void GerberFile::WriteItem() {
    if (lineLength_ > 0 && lineLength_ + item_.size() >= kLineLimit) {
        EmitLineEnd();
        lineLength_ = 0;
    }
    Emit(item_.data(), item_.size());
    lineLength_ += item_.size();
    item_.clear();
}

void GerberFile::WriteItemLine() {
    Emit(item_.data(), item_.size());
    EmitLineEnd();
    item_.clear();
    lineLength_ = 0;
}

void GerberFile::Newline() {
    if (lineLength_ > 0) {
        EmitLineEnd();
        lineLength_ = 0;
    }
}

// ---- Header ----

void GerberFile::WriteFormatStatement() {
    Newline();
    AddToItem("%FSTAX24Y24*%");
    WriteItemLine();
    AddToItem("%MOIN*%");
    WriteItemLine();
}

namespace {

// The text with '*', '%' and bytes outside printable ASCII as '_': what a word of a photo plot
// may hold.
std::string PlotWordText(std::string text) {
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E || c == '*' || c == '%') {
            c = '_';
        }
    }
    return text;
}

} // namespace

void GerberFile::WriteImageName(const std::string& name) {
    Newline();
    AddToItem("%IN ");
    AddToItem(PlotWordText(name).c_str());
    AddToItem(" *%");
    WriteItemLine();
}

void GerberFile::WriteComment(const std::string& text) {
    Newline();
    AddToItem("G04 ");
    AddToItem(PlotWordText(text).c_str());
    AddToItem("*");
    WriteItemLine();
}

void GerberFile::Mirror(int32_t mirrorX) {
    mirror_ = true;
    mirrorX_ = mirrorX;
}

std::string GerberFile::MirrorAxisText(int32_t mirrorX, const Peg& origin) {
    // A point at x is written at mirrorX - x - origin, unmirrored at x - origin: the two meet at
    // x = mirrorX / 2.
    char number[kNumberTextCapacity];
    const double inches =
        (mirrorX / 2.0 - static_cast<double>(origin.X())) / DesignUnits::dotsPerInch;
    return "X = " + std::string(number, FormatFixed(inches, 4, number)) + " in";
}

void GerberFile::SetOrigin(const Peg& origin) {
    originX_ = origin.X();
    originY_ = origin.Y();
}

GerberToolType GerberFile::KeyOf(char shape, int32_t width, int32_t height, double rotation) const {
    if ((shape == 'O' || shape == 'H') && Rotated(rotation)) {
        const int32_t side = std::min(width, height);
        return {'C', side, side, 0.0};
    }
    if (!std::isfinite(rotation)) {
        rotation = 0.0;
    }
    if (shape == 'R' && rotation != 0.0) {
        rotation = std::fmod(rotation, 360.0);
        if (mirror_) {
            // X turns over, so the rectangle turns the other way.
            rotation = -rotation;
        }
        if (rotation < 0.0) {
            rotation += 360.0;
        }
        if (rotation >= 360.0) {
            rotation = 0.0;
        }
    }
    return {shape, width, height, rotation == 0.0 ? 0.0 : rotation};
}

void GerberFile::RegisterTool(char shape, int32_t width, int32_t height, double rotationDegrees) {
    if (width <= 0 || height <= 0) {
        return;
    }
    apertures_.emplace(KeyOf(shape, width, height, rotationDegrees), 0);
}

std::string GerberFile::Definition(const GerberToolType& key) {
    if (key.Shape() == 'R' && key.Rotation() != 0.0) {
        char angle[kNumberTextCapacity];
        FormatFixed(key.Rotation(), 4, angle);
        return "RECT," + InchText(Units(key.Width())) + "X" + InchText(Units(key.Height())) + "X" +
               angle;
    }
    std::string text(1, key.Shape());
    text += "," + InchText(Units(key.Width()));
    if (key.Shape() != 'C') {
        text += "X" + InchText(Units(key.Height()));
    }
    return text;
}

void GerberFile::AssignDCodes() {
    std::map<std::string, int> codeOfDefinition;
    int next = 10;
    for (auto& [key, code] : apertures_) {
        auto [found, added] = codeOfDefinition.emplace(Definition(key), next);
        if (added) {
            ++next;
        }
        code = found->second;
    }
}

void GerberFile::WriteApertureMacros() {
    for (const auto& entry : apertures_) {
        if (entry.first.Shape() == 'R' && entry.first.Rotation() != 0.0) {
            Newline();
            AddToItem("%AMRECT*21,1,$1,$2,0.0,0.0,$3*%");
            WriteItemLine();
            return;
        }
    }
}

void GerberFile::WriteDCodes() {
    int written = 0;
    for (const auto& [key, code] : apertures_) {
        // Codes grow along the table; a key sharing an earlier definition has a code written.
        if (code <= written) {
            continue;
        }
        written = code;
        char number[kNumberTextCapacity];
        FormatInteger(code, number);
        AddToItem("%ADD");
        AddToItem(number);
        AddToItem(Definition(key).c_str());
        AddToItem("*%");
        WriteItem();
        Newline();
    }
}

// ---- Drawing ----

void GerberFile::SelectTool(char shape, int width, int height, double rotationDegrees) {
    const auto found = apertures_.find(KeyOf(shape, width, height, rotationDegrees));
    if (found == apertures_.end() || found->second == 0) {
        throw std::logic_error(std::string("GerberFile::SelectTool: the aperture ") + shape + " " +
                               std::to_string(width) + " x " + std::to_string(height) +
                               " was not registered before the table was numbered");
    }
    const int code = found->second;
    if (code == currentAperture_) {
        return;
    }
    char number[kNumberTextCapacity];
    FormatInteger(code, number);
    AddToItem("G54D");
    AddToItem(number);
    AddToItem("*");
    WriteItem();
    currentG_ = 54;
    currentD_ = code;
    currentAperture_ = code;
    penJustPlaced_ = true;
}

namespace {

// Both offsets of a point from the last one are below one output unit's worth of dots.
bool WithinFilter(const Peg& point, int32_t lastX, int32_t lastY) {
    return std::llabs(int64_t{point.X()} - lastX) < kDotsPerUnit &&
           std::llabs(int64_t{point.Y()} - lastY) < kDotsPerUnit;
}

} // namespace

void GerberFile::WriteStroke(const Peg& point, int dCode) {
    drawn_ = drawn_ || dCode == 1;
    if (currentG_ != 1) {
        AddToItem("G01");
        currentG_ = 1;
    }
    AddToItem(point.X(), point.Y());
    if (currentD_ != dCode) {
        AddToItem(dCode == 1 ? "D01" : "D02");
        currentD_ = dCode;
    }
    AddToItem("*");
    WriteItem();
}

void GerberFile::GMoveTo(const Peg& point) {
    if (!WithinFilter(point, lastX_, lastY_)) {
        WriteStroke(point, 2);
    }
    penJustPlaced_ = true;
}

void GerberFile::GLineTo(const Peg& point) {
    if (!WithinFilter(point, lastX_, lastY_)) {
        WriteStroke(point, 1);
        penJustPlaced_ = false;
        return;
    }
    if (penJustPlaced_ && !inRegion_) {
        // The stroke is shorter than the output can show; its aperture still covers the spot.
        if (currentG_ != 1) {
            AddToItem("G01");
            currentG_ = 1;
        }
        AddToItem("D01*");
        currentD_ = 1;
        WriteItem();
        penJustPlaced_ = false;
        drawn_ = true;
    }
}

void GerberFile::FlashPad(const Peg& point) {
    AddToItem(point.X(), point.Y());
    AddToItem("D03*");
    currentD_ = 3;
    WriteItem();
    penJustPlaced_ = true;
    drawn_ = true;
}

void GerberFile::DrawTrace(const Peg& from, const Peg& to) {
    const Peg last(lastX_, lastY_);
    if (from == last) {
        GLineTo(to);
    } else if (to == last) {
        GLineTo(from);
    } else {
        GMoveTo(from);
        GLineTo(to);
    }
}

void GerberFile::DrawRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    WriteRegion({Peg(x1, y1), Peg(x2, y1), Peg(x2, y2), Peg(x1, y2)});
}

void GerberFile::PlotPartialFlood(const std::list<Peg>& outline) {
    WriteRegion(outline);
}

void GerberFile::WriteRegion(const std::list<Peg>& points) {
    // The contour in output units, each point the rounding of the true one, with repeats dropped
    // and the closing point set aside: the contour is closed on its first point below.
    struct Vertex {
        Peg dots;
        int64_t x;
        int64_t y;
    };
    std::vector<Vertex> contour;
    for (const Peg& point : points) {
        const Vertex vertex{point, CheckedUnits(WrittenX(point.X())),
                            CheckedUnits(WrittenY(point.Y()))};
        if (contour.empty() || vertex.x != contour.back().x || vertex.y != contour.back().y) {
            contour.push_back(vertex);
        }
    }
    while (contour.size() > 1 && contour.back().x == contour.front().x &&
           contour.back().y == contour.front().y) {
        contour.pop_back();
    }
    if (contour.size() < 3) {
        return;
    }
    AddToItem("G36*");
    WriteItem();
    currentG_ = 36;
    currentD_ = 0;
    inRegion_ = true;
    // The first point carries both words, whatever a reader holds, so the contour starts where
    // it is meant to even in a reader that keeps no coordinates across regions.
    readerX_ = readerY_ = kUnitLimit;
    WriteStroke(contour.front().dots, 2);
    for (std::size_t i = 1; i < contour.size(); ++i) {
        WriteStroke(contour[i].dots, 1);
    }
    WriteStroke(contour.front().dots, 1);
    AddToItem("G37*");
    WriteItem();
    currentG_ = 37;
    currentD_ = 0;
    inRegion_ = false;
    penJustPlaced_ = true;
}

void GerberFile::DarkPolarity() {
    Newline();
    AddToItem("%LPD*%");
    WriteItemLine();
}

void GerberFile::ClearPolarity() {
    Newline();
    AddToItem("%LPC*%");
    WriteItemLine();
}

void GerberFile::WriteEndOfFile() {
    Newline();
    AddToItem("M02*");
    WriteItem();
}

// ---- Drill file ----

void GerberFile::DrillAt(int x, int y) {
    const std::string xText = UnitText(CheckedUnits(x));
    const std::string yText = UnitText(CheckedUnits(y));
    AddToItem("X");
    AddToItem(xText.c_str());
    AddToItem("Y");
    AddToItem(yText.c_str());
    WriteItemLine();
}
