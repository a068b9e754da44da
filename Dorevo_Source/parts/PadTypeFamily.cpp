// Pad families, the "Pad" record, and the container that tags and finds them.
#include "parts/PadTypeFamily.h"

#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"
#include "parts/PadType.h"
#include "parts/PinPeg.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// The error list and entry given to ReadError when a "Pad" record ends before its closing "}".
constexpr short kReadErrorList = 708;
constexpr short kEndsInsideBlock = 7;

// Marks a request that no shape word has named yet; Given() tests for it.
constexpr char kNoLetter = ' ';

// One shape of a "Pad" record as its words give it; no shape until a shape word names a letter.
struct ShapeRequest {
    char letter = kNoLetter;
    // Sizes and spacing stay 0 unless words after the shape word set them.
    int32_t width = 0;
    int32_t height = 0;
    int32_t spacing = 0;

    bool Given() const { return letter != kNoLetter; }
    // Every shape of one record is built with the same rotation, the record's last "Rotation"
    // value.
    const PadType* Build(double rotationDegrees) const {
        return PadType::BuildPad(letter, width, height, spacing, rotationDegrees);
    }
};

// Two null pointers match; one null and one set never match; otherwise the shapes are compared by
// value.
bool SameShape(const PadType* a, const PadType* b) {
    return a == b || (a != nullptr && b != nullptr && *a == *b);
}

void WriteShapeOrNone(SaveStream& out, const PadType* shape) {
    if (shape != nullptr) {
        out << *shape;
    } else {
        out << "None";
    }
}

// A size grown by a margin, held inside the 32-bit range.
int32_t Grown(int32_t size, int32_t margin) {
    // The sum is taken in 64 bits and then clamped, so 2147483000 grown by 1000 gives 2147483647
    // instead of wrapping.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{size} + margin,
                                                    std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

} // namespace

// ---- PadTypeFamily ----

bool PadTypeFamily::Nonzero() const {
    // The thermal shape plays no part here; a family with no connected or isolated shape, or with
    // any side under 1 dot, counts as zero.
    return connected_ != nullptr && isolated_ != nullptr && connected_->Width() >= 1 &&
           connected_->Height() >= 1 && isolated_->Width() >= 1 && isolated_->Height() >= 1;
}

// Only the connected and isolated shapes are compared; the tag and the thermal shape are ignored.
bool PadTypeFamily::operator==(const PadTypeFamily& other) const {
    return SameShape(connected_, other.connected_) && SameShape(isolated_, other.isolated_);
}

void PadTypeFamily::WritePadDefinition(SaveStream& out) const {
    out << "Pad" << tag_ << Delimiter{"{"};
    // One shared pointer, or two nulls, is written as a single shape with no "Connected" or
    // "Isolated" word; ReadPadDefinition's default selection of both shapes reads it back into
    // both.
    if (connected_ == isolated_) {
        WriteShapeOrNone(out, connected_);
    } else {
        out << "Connected";
        WriteShapeOrNone(out, connected_);
        out << "Isolated";
        WriteShapeOrNone(out, isolated_);
    }
    out << Delimiter{"}\n"};
}

void PadTypeFamily::ReadPadDefinition(Token& token) {
    // Steps past the "Pad" word; the tag must come next, so a "{" in its place is a syntax error.
    ++token;
    if (token == "{") {
        token.FailSyntax();
    }
    const std::string tag = token();
    ++token;
    if (token != "{") {
        token.FailSyntax();
    }
    ++token;

    enum class Expect { keyword, oneLength, twoLengths };
    Expect expect = Expect::keyword;
    ShapeRequest connected;
    ShapeRequest isolated;
    ShapeRequest thermal;
    // Connected and isolated start out selected, so a bare shape word with its sizes sets both
    // shapes.
    bool connectedSelected = true;
    bool isolatedSelected = true;
    bool thermalSelected = false;
    double rotation = 0.0;
    auto select = [&](bool selectConnected, bool selectIsolated, bool selectThermal) {
        connectedSelected = selectConnected;
        isolatedSelected = selectIsolated;
        thermalSelected = selectThermal;
    };
    auto forSelected = [&](auto apply) {
        if (connectedSelected) {
            apply(connected);
        }
        if (isolatedSelected) {
            apply(isolated);
        }
        if (thermalSelected) {
            apply(thermal);
        }
    };
    // Sizes go to whichever requests are selected when the shape word is read, because no keyword
    // is handled between the word and its sizes.
    auto shapeWord = [&](char letter, Expect sizes) {
        forSelected([letter](ShapeRequest& shape) { shape.letter = letter; });
        expect = sizes;
    };

    // The check after the loop requires the token at which it stops to be "}".
    while (token.current()) {
        switch (expect) {
        case Expect::twoLengths: {
            int32_t width = token.DotCount();
            int32_t height = token.NextDotCount();
            // If either side is not positive, both are zeroed; "Oval 50 0" gives a 0 by 0 shape.
            if (width <= 0 || height <= 0) {
                width = 0;
                height = 0;
            }
            forSelected([width, height](ShapeRequest& shape) {
                shape.width = width;
                shape.height = height;
            });
            expect = Expect::keyword;
            break;
        }
        case Expect::oneLength: {
            // A circle's diameter is taken as read, with no check for zero or negative values.
            const int32_t diameter = token.DotCount();
            forSelected([diameter](ShapeRequest& shape) {
                shape.width = diameter;
                shape.height = diameter;
            });
            expect = Expect::keyword;
            break;
        }
        case Expect::keyword:
            // "None" deselects every shape, so shape words and sizes after it change nothing until
            // "Connected", "Isolated" or "Thermal" selects one again; words that are not
            // recognised are skipped.
            if (token == "None") {
                select(false, false, false);
            } else if (token == "Connected") {
                select(true, false, false);
            } else if (token == "Isolated") {
                select(false, true, false);
            } else if (token == "Thermal") {
                select(false, false, true);
            } else if (token == "Circle") {
                shapeWord('C', Expect::oneLength);
            } else if (token == "Oval") {
                shapeWord('O', Expect::twoLengths);
            } else if (token == "Rectangle") {
                shapeWord('R', Expect::twoLengths);
            } else if (token == "Hexagon") {
                shapeWord('H', Expect::twoLengths);
            } else if (token == "Spacing") {
                const int32_t spacing = token.NextDotCount();
                forSelected([spacing](ShapeRequest& shape) { shape.spacing = spacing; });
            } else if (token == "Rotation") {
                // Rotation belongs to the whole record, not to the selected shapes, and a later
                // value replaces an earlier one.
                rotation = token.NextDouble();
            }
            break;
        }
        ++token;
    }
    // A record cut off before its "}" is refused, not taken for a whole one.
    if (token != "}") {
        token.Fail(ReadError(kReadErrorList, kEndsInsideBlock, ""));
    }

    // The family is changed only after the closing "}" has been checked.
    tag_ = tag;
    // A record that gives only one of the connected and isolated shapes leaves both null, so
    // Nonzero is false for the family.
    if (connected.Given() && isolated.Given()) {
        connected_ = connected.Build(rotation);
        isolated_ = isolated.Build(rotation);
    } else {
        connected_ = nullptr;
        isolated_ = nullptr;
    }
    // With no thermal shape in the record, thermal_ keeps the value it had before.
    if (thermal.Given()) {
        thermal_ = thermal.Build(rotation);
    }
}

// Each shape is rebuilt with width and height swapped and rotation 0; the thermal shape is left as
// it is.
void PadTypeFamily::Rotate90() {
    auto swapped = [](const PadType* shape) {
        return PadType::BuildPad(shape->GetTypeDesignator(), shape->Height(), shape->Width(),
                                 shape->Spacing(), 0.0);
    };
    if (connected_ != nullptr) {
        connected_ = swapped(connected_);
    }
    if (isolated_ != nullptr) {
        isolated_ = swapped(isolated_);
    }
}

// The margin is added once to each side length, not twice, and it also becomes the spacing: an
// isolated 60 by 40 pad with margin 10 gives a 70 by 50 thermal with spacing 10.
void PadTypeFamily::CompleteThermal(int margin) {
    if (thermal_ != nullptr || isolated_ == nullptr) {
        return;
    }
    thermal_ = PadType::BuildPad(isolated_->GetTypeDesignator(), Grown(isolated_->Width(), margin),
                                 Grown(isolated_->Height(), margin), margin, 0.0);
}

// ---- PadTypeFamilyContainer ----

const std::string PadTypeFamilyContainer::zeroString = "0";
// Tag returns zeroString for a null pad and errorString for a pad whose shape pair no family
// holds.
const std::string PadTypeFamilyContainer::errorString = "error";

std::string PadTypeFamilyContainer::NthTag(int index) {
    // Letters as digits of a numbering without a zero: A..Z, then AA..ZZ, then AAA...
    std::string tag;
    // Negative indices count as 0. For example, 0 gives "A", 25 gives "Z", 26 gives "AA" (26%26 is
    // 0, then 26/26-1 is 0 gives "A"), and 27 gives "AB".
    int64_t rest = std::max(index, 0);
    do {
        tag.insert(tag.begin(), static_cast<char>('A' + rest % 26));
        rest = rest / 26 - 1;
    } while (rest >= 0);
    return tag;
}

// Families are told apart by shape pointers, not by value. tagsGiven_ counts only the families
// added here, so tags copied in by the other overload can repeat a tag made here.
void PadTypeFamilyContainer::AddPadTypeFamily(const PinPeg& pad) {
    const PadType* isolated = pad.IsolatedPadType();
    const PadType* connected = pad.ConnectedPadType();
    for (const auto& family : families_) {
        if (family->PtConnected() == connected && family->PtIsolated() == isolated) {
            return;
        }
    }
    // The constructor takes the isolated shape first.
    auto family = std::make_unique<PadTypeFamily>(isolated, connected);
    family->SetTag(NthTag(tagsGiven_));
    families_.push_back(std::move(family));
    ++tagsGiven_;
}

void PadTypeFamilyContainer::AddPadTypeFamily(const PadTypeFamily& family) {
    // Only the shape pair and the tag are copied: the thermal shape is not. No duplicate check is
    // made, and tagsGiven_ does not advance.
    auto copy = std::make_unique<PadTypeFamily>(family.PtIsolated(), family.PtConnected());
    copy->SetTag(family.Tag());
    families_.push_back(std::move(copy));
}

bool PadTypeFamilyContainer::Contains(const PadTypeFamily& family) const {
    // Compares pointers, unlike PadTypeFamily::operator==, which compares by value.
    return std::any_of(families_.begin(), families_.end(), [&family](const auto& held) {
        return held->PtConnected() == family.PtConnected() &&
               held->PtIsolated() == family.PtIsolated();
    });
}

const PadTypeFamily* PadTypeFamilyContainer::GetPadTypeFamily(const std::string& tag) const {
    for (const auto& family : families_) {
        if (family->Tag() == tag) {
            // Only the first family with the tag is looked at; if it is zero, null is returned
            // even when a later family has the same tag.
            return family->Nonzero() ? family.get() : nullptr;
        }
    }
    return nullptr;
}

const std::string& PadTypeFamilyContainer::Tag(const PinPeg* pad) const {
    if (pad == nullptr) {
        return zeroString;
    }
    const PadType* isolated = pad->IsolatedPadType();
    const PadType* connected = pad->ConnectedPadType();
    // As in AddPadTypeFamily, a family matches only when it holds the same pointers.
    for (const auto& family : families_) {
        if (family->PtConnected() == connected && family->PtIsolated() == isolated) {
            return family->Tag();
        }
    }
    return errorString;
}

void PadTypeFamilyContainer::WritePadTypes(SaveStream& out) const {
    // Families are written in the order they were added.
    for (const auto& family : families_) {
        family->WritePadDefinition(out);
    }
}
