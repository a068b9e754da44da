// The pad state of the pad and pin dialogs, and its keyword block.
#include "view/PadState.h"

#include "geometry/DesignUnits.h"
#include "geometry/Dimension.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "parts/PadType.h"
#include "parts/PinPeg.h"

#include <utility>

namespace {

// 50 mil, truncated to whole dots as every tool default is.
constexpr auto kDefaultSize = static_cast<int32_t>(50 * DesignUnits::DotsPerMil());

struct ShapeWord {
    char letter;
    const char* word;
};
constexpr ShapeWord kShapeWords[] = {
    {'C', "Circle"}, {'O', "Oval"}, {'R', "Rectangle"}, {'H', "Hexagon"}};

// The word of a shape letter; "none" is written as a circle (of the sizes the state holds).
const char* ShapeWordOf(char letter) {
    for (const ShapeWord& shape : kShapeWords) {
        if (shape.letter == letter) {
            return shape.word;
        }
    }
    return "Circle";
}

const PadType* Build(char letter, int32_t width, int32_t height, int32_t spacing, bool rotated) {
    if (rotated) {
        std::swap(width, height);
    }
    return PadType::BuildPad(letter, width, height, spacing, 0.0);
}

} // namespace

PadState::PadState()
    : conWidth(kDefaultSize), conHeight(kDefaultSize), isoWidth(kDefaultSize),
      isoHeight(kDefaultSize) {}

void PadState::MakeNull() {
    conType = ' ';
    isoType = ' ';
    conWidth = conHeight = conSpacing = 0;
    isoWidth = isoHeight = isoSpacing = 0;
}

PadState& PadState::operator=(const PinPeg& pad) {
    if (const PadType* connected = pad.ConnectedPadType()) {
        conWidth = connected->Width();
        conHeight = connected->Height();
        conSpacing = connected->Spacing();
        conType = connected->GetTypeDesignator();
    }
    if (const PadType* isolated = pad.IsolatedPadType()) {
        isoWidth = isolated->Width();
        isoHeight = isolated->Height();
        isoSpacing = isolated->Spacing();
        isoType = isolated->GetTypeDesignator();
    }
    surroundKey = pad.SurroundKey();
    return *this;
}

bool PadState::operator==(const PadState& other) const {
    return conWidth == other.conWidth && conHeight == other.conHeight &&
           conSpacing == other.conSpacing && conType == other.conType &&
           isoWidth == other.isoWidth && isoHeight == other.isoHeight &&
           isoSpacing == other.isoSpacing && isoType == other.isoType;
}

bool PadState::IsDualPad() const {
    return conType != isoType || conWidth != isoWidth || conHeight != isoHeight ||
           conSpacing != isoSpacing;
}

void PadState::CheckCircle() {
    if (conType == 'O' && conWidth == conHeight) {
        conType = 'C';
    }
    if (isoType == 'O' && isoWidth == isoHeight) {
        isoType = 'C';
    }
}

const PadType* PadState::ConPadType(bool rotated) const {
    if (IsNull()) {
        return nullptr;
    }
    if (conType == ' ') {
        return IsoPadType(rotated);
    }
    return Build(conType, conWidth, conHeight, conSpacing, rotated);
}

const PadType* PadState::IsoPadType(bool rotated) const {
    if (IsNull()) {
        return nullptr;
    }
    if (isoType == ' ') {
        return ConPadType(rotated);
    }
    return Build(isoType, isoWidth, isoHeight, isoSpacing, rotated);
}

void PadState::Write(SaveStream& out) const {
    out << "ConPadType" << ShapeWordOf(conType) << "\n";
    out << "ConWidth" << Dimension(conWidth) << "\n";
    out << "ConHeight" << Dimension(conHeight) << "\n";
    out << "ConSpacing" << Dimension(conSpacing) << "\n";
    out << "IsoPadType" << ShapeWordOf(isoType) << "\n";
    out << "IsoWidth" << Dimension(isoWidth) << "\n";
    out << "IsoHeight" << Dimension(isoHeight) << "\n";
    out << "IsoSpacing" << Dimension(isoSpacing) << "\n";
}

void PadState::Read(Token& token) {
    token.Expect("{");
    struct LengthKeyword {
        const char* keyword;
        int32_t* field;
    };
    const LengthKeyword lengths[] = {
        {"ConWidth", &conWidth}, {"ConHeight", &conHeight}, {"ConSpacing", &conSpacing},
        {"IsoWidth", &isoWidth}, {"IsoHeight", &isoHeight}, {"IsoSpacing", &isoSpacing},
    };
    for (++token; token.current(); ++token) {
        if (token == "ConPadType" || token == "IsoPadType") {
            char& shape = token == "ConPadType" ? conType : isoType;
            // The block's "}" (or its end) in place of the shape word ends the block.
            if (!(++token).current()) {
                break;
            }
            for (const ShapeWord& word : kShapeWords) {
                if (token == word.word) {
                    shape = word.letter;
                }
            }
            continue;
        }
        if (token == "{") {
            // A block after a word we do not know is skipped whole, so that its "}" does not
            // end ours.
            token.FlushBlock();
            continue;
        }
        for (const LengthKeyword& length : lengths) {
            if (token == length.keyword) {
                // A negative size would be a pad without copper or a negative clearance; the
                // field keeps its value, as it does for an unknown shape word.
                const int32_t dots = token.NextDotCount();
                if (dots >= 0) {
                    *length.field = dots;
                }
                break;
            }
        }
    }
    if (token != "}") {
        token.FailCut();
    }
}
