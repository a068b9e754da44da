// Pad shapes: the interning factory, turning, the octagon outlines and their tables, comparison
// and the shape text.
#include "parts/PadType.h"

#include "geometry/DesignUnits.h"
#include "geometry/Dimension.h"
#include "geometry/LayerPeg.h"
#include "geometry/SaveStream.h"
#include "geometry/Utilities.h"
#include "parts/PinPeg.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <unordered_map>

namespace {

using Corners = std::array<Peg, 8>;

// Half of tan 22.5 degrees: a circle's octagon corner lies this many diameters off the axis.
constexpr double kHalfTan22 = 0.207106781;

// What the lookup compares: letter, sizes, spacing and the exact rotation. A rotation of -0 is the
// rotation 0, as the comparison with == has it.
struct ShapeKey {
    char letter;
    int32_t width;
    int32_t height;
    int32_t spacing;
    double rotation;

    bool operator==(const ShapeKey& other) const {
        return letter == other.letter && width == other.width && height == other.height &&
               spacing == other.spacing && rotation == other.rotation;
    }
};

struct ShapeKeyHash {
    std::size_t operator()(const ShapeKey& key) const {
        std::size_t hash = std::hash<int32_t>()(key.width);
        auto mix = [&hash](std::size_t value) {
            hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
        };
        mix(std::hash<char>()(key.letter));
        mix(std::hash<int32_t>()(key.height));
        mix(std::hash<int32_t>()(key.spacing));
        // Adding 0 turns -0 into 0, so that the two equal rotations hash alike.
        mix(std::hash<double>()(key.rotation + 0.0));
        return hash;
    }
};

// The list keeps the shapes in order of creation (its order is the program's); the index finds
// them. Every shape enters both through Intern and leaves both through DumpPads, and shapes are
// unique, so the index gives the shape a walk of the list would find first.
std::list<const PadType*> shapeList;
std::unordered_map<ShapeKey, const PadType*, ShapeKeyHash> shapeIndex;

const PadType* Find(const ShapeKey& key) {
    auto found = shapeIndex.find(key);
    return found != shapeIndex.end() ? found->second : nullptr;
}

// trunc(ceil(length x kHalfTan22)): the octagon's corner offset for a circle of that diameter.
int64_t CornerOffset(int64_t length) {
    return static_cast<int64_t>(std::trunc(std::ceil(static_cast<double>(length) * kHalfTan22)));
}

Peg At(int64_t x, int64_t y) {
    return Peg(static_cast<int32_t>(x), static_cast<int32_t>(y));
}

// Sizes reach the outlines as values from 0 to the 32-bit maximum; the sums below are taken in 64
// bits and every corner fits 32 bits again.
Corners RoundCorners(int64_t diameter) {
    const int64_t r = (diameter + 1) >> 1;
    const int64_t c = CornerOffset(diameter);
    return {At(r, c), At(c, r), At(-c, r), At(-r, c), At(-r, -c), At(-c, -r), At(c, -r), At(r, -c)};
}

Corners OvalCorners(int64_t width, int64_t height) {
    const int64_t rw = (width + 1) >> 1;
    const int64_t rh = (height + 1) >> 1;
    const int64_t k = rw > rh ? rh - CornerOffset(height) : rw - CornerOffset(width);
    return {At(rw, rh - k),  At(rw - k, rh),  At(k - rw, rh),  At(-rw, rh - k),
            At(-rw, k - rh), At(k - rw, -rh), At(rw - k, -rh), At(rw, k - rh)};
}

Corners RectCorners(int64_t width, int64_t height) {
    const int64_t a = width >> 1;
    const int64_t b = height >> 1;
    return {At(a, b - 1),  At(a - 1, b),  At(1 - a, b),  At(-a, b - 1),
            At(-a, 1 - b), At(1 - a, -b), At(a - 1, -b), At(a, 1 - b)};
}

Corners HexCorners(int64_t width, int64_t height) {
    const int64_t a = width >> 1;
    const int64_t b = height >> 1;
    // The point's reach beyond the box, and how far the flanks start inside the box's ends.
    const auto p = static_cast<int64_t>(std::trunc(3.5 * DesignUnits::DotsPerMil()));
    const auto q = static_cast<int64_t>(std::trunc(9.0 * DesignUnits::DotsPerMil()));
    if (a <= b) {
        return {At(0, b + p),  At(-a, b - q), At(-a, 0), At(-a, q - b),
                At(0, -b - p), At(a, q - b),  At(a, 0),  At(a, b - q)};
    }
    return {At(a + p, 0),  At(a - q, b),  At(0, b),  At(q - a, b),
            At(-a - p, 0), At(q - a, -b), At(0, -b), At(a - q, -b)};
}

// The rotated rectangle's corners and edge midpoints, before turning.
Corners RectPoints(int64_t width, int64_t height) {
    const int64_t a = width >> 1;
    const int64_t b = height >> 1;
    return {At(a, 0), At(a, b), At(0, b), At(-a, b), At(-a, 0), At(-a, -b), At(0, -b), At(a, -b)};
}

double Radians(double degrees) {
    const double radians = degrees * std::numbers::pi / 180.0;
    // An angle near the end of the double range overflows on its way to radians; its place in the
    // turn is the same after dropping whole turns.
    return std::isfinite(radians) ? radians : std::fmod(degrees, 360.0) * std::numbers::pi / 180.0;
}

// Each point turned counter-clockwise and rounded to dots as a Peg rounds.
Corners Turned(const Corners& points, double rotationDegrees) {
    Corners turned;
    for (std::size_t i = 0; i < points.size(); ++i) {
        FloatVector point(points[i]);
        point.Rotate(Radians(rotationDegrees));
        turned[i] = Peg(point);
    }
    return turned;
}

} // namespace

const std::list<const PadType*>& PadType::padTypeList = shapeList;

// ---- The factory ----

const PadType* PadType::BuildPad(char letter, int width, int height, int spacing,
                                 double rotationDegrees) {
    if (!std::isfinite(rotationDegrees)) {
        throw std::logic_error("PadType::BuildPad: the rotation is not finite");
    }
    if (width <= 0 || height <= 0) {
        width = 0;
        height = 0;
    }
    // A circle has no height of its own and no rotation: a request that names them must find the
    // circle already made, or equal circles would stop being one object.
    if (letter == 'C') {
        height = width;
        rotationDegrees = 0.0;
    }
    if (letter != 'C' && letter != 'O' && letter != 'R' && letter != 'H') {
        return nullptr;
    }
    if (const PadType* listed = Find(ShapeKey{letter, width, height, spacing, rotationDegrees})) {
        return listed;
    }
    const bool rotated = rotationDegrees != 0.0;
    switch (letter) {
    case 'C':
        return Intern(new RoundPadType(width, spacing));
    case 'O':
        return Intern(rotated ? static_cast<PadType*>(
                                    new RotatedOvalPadType(width, height, spacing, rotationDegrees))
                              : new OvalPadType(width, height, spacing));
    case 'R':
        return Intern(rotated ? static_cast<PadType*>(
                                    new RotatedRectPadType(width, height, spacing, rotationDegrees))
                              : new RectPadType(width, height, spacing));
    default:
        return Intern(rotated ? static_cast<PadType*>(
                                    new RotatedHexPadType(width, height, spacing, rotationDegrees))
                              : new HexPadType(width, height, spacing));
    }
}

const PadType* PadType::Intern(PadType* made) {
    try {
        shapeList.push_back(made);
        try {
            shapeIndex.emplace(ShapeKey{made->letter_, made->width_, made->height_, made->spacing_,
                                        made->rotation_},
                               made);
        } catch (...) {
            shapeList.pop_back();
            throw;
        }
    } catch (...) {
        delete made;
        throw;
    }
    return made;
}

void PadType::DumpPads() {
    // The pads' interned triples name these shapes: they go with them.
    PinPeg::ForgetShapes();
    shapeIndex.clear();
    for (const PadType* shape : shapeList) {
        delete shape;
    }
    shapeList.clear();
}

// ---- Turning ----

const PadType* PadType::RotatedBy(double angleDegrees) const {
    if (!std::isfinite(angleDegrees)) {
        throw std::logic_error("PadType::RotatedBy: the angle is not finite");
    }
    if (angleDegrees == 0.0 || angleDegrees == 180.0) {
        return this;
    }
    double sum = angleDegrees + rotation_;
    // Only angles near the ends of the double range overflow; their turns still add up.
    if (!std::isfinite(sum)) {
        sum = std::fmod(angleDegrees, 360.0) + std::fmod(rotation_, 360.0);
    }
    const double r = NormalisedDegrees(sum);
    if (r == 0.0 || r == 180.0) {
        return BuildPad(letter_, width_, height_, spacing_, 0.0);
    }
    if (r == 90.0 || r == -90.0) {
        return BuildPad(letter_, height_, width_, spacing_, 0.0);
    }
    if (const PadType* listed = Find(ShapeKey{letter_, width_, height_, spacing_, r})) {
        return listed;
    }
    // The shape made carries the plain sum (170 turned by 20 is 190), through the factory, so that
    // the same turn asked again finds the shape made the first time.
    return BuildPad(letter_, width_, height_, spacing_, sum);
}

const PadType* PadType::Mirrored() const {
    // The shapes are symmetric about both of their own axes: mirroring one turns its axes the
    // other way. Negated exactly, the rotation finds the shape it came from when mirrored back.
    if (rotation_ == 0.0) {
        return this;
    }
    return BuildPad(letter_, width_, height_, spacing_, -rotation_);
}

const PadType* RoundPadType::RotatedBy(double angleDegrees) const {
    if (!std::isfinite(angleDegrees)) {
        throw std::logic_error("RoundPadType::RotatedBy: the angle is not finite");
    }
    return this;
}

// ---- Construction and the outline tables ----

PadType::PadType(char letter, int32_t width, int32_t height, int32_t spacing,
                 double rotationDegrees)
    : letter_(letter), width_(width), height_(height), spacing_(spacing),
      rotation_(rotationDegrees) {}

double PadType::RotationRadians() const {
    return Radians(rotation_);
}

void PadType::SetOutline(const Corners& corners) {
    vertex_ = corners;
    for (std::size_t i = 0; i < 8; ++i) {
        const Peg& from = vertex_[i];
        const Peg& to = vertex_[(i + 1) % 8];
        if (from == to) {
            normal_[i] = LayerPeg::defaultNormalTable[i];
            normal_[i].Rotate(RotationRadians());
        } else {
            FloatVector along(to);
            along -= from;
            along.Normalize();
            along.Clock90();
            normal_[i] = along;
        }
    }
    for (std::size_t i = 0; i < 8; ++i) {
        // The edge arriving at corner i, as its unit direction u and its normal nIn; the edge
        // leaving it has the normal nOut.
        const FloatVector& nIn = normal_[(i + 7) % 8];
        const FloatVector& nOut = normal_[i];
        const FloatVector u(-nIn.Y(), nIn.X());
        const double c = nIn.DotProduct(nOut);
        if (1.0 + c <= 0.0) {
            delta_[i] = u;
            continue;
        }
        const double t = c > 1.0 ? 0.0 : std::sqrt((1.0 - c) / (1.0 + c));
        FloatVector offset = u;
        offset *= t;
        offset += nIn;
        delta_[i] = offset;
    }
    for (std::size_t i = 0; i < 8; ++i) {
        surface_[i] = normal_[i].DotProduct(FloatVector(vertex_[i]));
        maxTraceRadius_ = std::min(maxTraceRadius_, spacing_ + surface_[i]);
    }
}

RoundPadType::RoundPadType(int32_t diameter, int32_t spacing)
    : PadType('C', diameter, diameter, spacing, 0.0), diameter_(diameter) {
    SetOutline(RoundCorners(diameter));
}

OvalPadType::OvalPadType(int32_t width, int32_t height, int32_t spacing)
    : PadType('O', width, height, spacing, 0.0) {
    SetOutline(OvalCorners(width, height));
}

RectPadType::RectPadType(int32_t width, int32_t height, int32_t spacing)
    : PadType('R', width, height, spacing, 0.0) {
    SetOutline(RectCorners(width, height));
}

HexPadType::HexPadType(int32_t width, int32_t height, int32_t spacing)
    : PadType('H', width, height, spacing, 0.0) {
    SetOutline(HexCorners(width, height));
}

RotatedOvalPadType::RotatedOvalPadType(int32_t width, int32_t height, int32_t spacing,
                                       double rotationDegrees)
    : PadType('O', width, height, spacing, rotationDegrees) {
    SetOutline(Turned(OvalCorners(width, height), rotationDegrees));
}

RotatedRectPadType::RotatedRectPadType(int32_t width, int32_t height, int32_t spacing,
                                       double rotationDegrees)
    : PadType('R', width, height, spacing, rotationDegrees) {
    SetOutline(Turned(RectPoints(width, height), rotationDegrees));
}

RotatedHexPadType::RotatedHexPadType(int32_t width, int32_t height, int32_t spacing,
                                     double rotationDegrees)
    : PadType('H', width, height, spacing, rotationDegrees) {
    SetOutline(Turned(HexCorners(width, height), rotationDegrees));
}

// ---- Comparison ----

bool PadType::operator==(const PadType& other) const {
    return letter_ == other.letter_ && width_ == other.width_ && height_ == other.height_ &&
           spacing_ == other.spacing_ && rotation_ == other.rotation_;
}

bool PadType::operator<(const PadType& other) const {
    const auto letter = static_cast<signed char>(letter_);
    const auto otherLetter = static_cast<signed char>(other.letter_);
    if (letter != otherLetter) {
        return letter < otherLetter;
    }
    if (width_ != other.width_) {
        return width_ < other.width_;
    }
    if (height_ != other.height_) {
        return height_ < other.height_;
    }
    if (spacing_ != other.spacing_) {
        return spacing_ < other.spacing_;
    }
    return rotation_ < other.rotation_;
}

// ---- The shape text ----

void PadType::WriteShape(SaveStream& out, const char* word, bool withHeight,
                         bool withRotation) const {
    out << word << Dimension(width_);
    if (withHeight) {
        out << Dimension(height_);
    }
    if (spacing_ != 0) {
        out << "Spacing" << Dimension(spacing_);
    }
    if (withRotation) {
        out << "Rotation" << rotation_;
    }
}

void RoundPadType::Write(SaveStream& out) const {
    WriteShape(out, "Circle", false, false);
}

void OvalPadType::Write(SaveStream& out) const {
    WriteShape(out, "Oval", true, false);
}

void RectPadType::Write(SaveStream& out) const {
    WriteShape(out, "Rectangle", true, false);
}

void HexPadType::Write(SaveStream& out) const {
    WriteShape(out, "Hexagon", true, false);
}

void RotatedOvalPadType::Write(SaveStream& out) const {
    WriteShape(out, "Oval", true, true);
}

void RotatedRectPadType::Write(SaveStream& out) const {
    WriteShape(out, "Rectangle", true, true);
}

void RotatedHexPadType::Write(SaveStream& out) const {
    WriteShape(out, "Hexagon", true, true);
}

SaveStream& operator<<(SaveStream& out, const PadType& shape) {
    shape.Write(out);
    return out;
}
