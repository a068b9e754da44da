// The DXF group reader.
#include "geometry/DXF_Token.h"

#include "geometry/TvError.h"

namespace {

constexpr short kReadErrorList = 708;
constexpr short kBadGroup = 3;
// The groups of a TEXT that the import reads.
constexpr int kTextStringCode = 1;
constexpr int kFirstPointCode = 10;
constexpr int kSecondPointCode = 11;
constexpr int kTextHeightCode = 40;
constexpr int kHorizontalCode = 72;
constexpr int kVerticalCode = 73;

// The justification codes of groups 72 and 73.
constexpr int kCentre = 1;
constexpr int kRight = 2;
constexpr int kAligned = 3;
constexpr int kMiddle = 4;
constexpr int kFit = 5;
constexpr int kBottom = 1;
constexpr int kVerticalMiddle = 2;
constexpr int kTop = 3;

// How the value of a group is handled, by its code.
enum class GroupKind {
    Text,          // kept as the value text
    Point,         // x here, then the y group (code + 10) and maybe the z group (code + 20)
    Double,        // kept as the value
    DroppedDouble, // checked as a number and dropped
    Int,           // kept as the whole-number value
    Other,         // a code the reader does not use: its value line is passed over unread
};

bool InRange(int code, int low, int high) {
    return code >= low && code <= high;
}

GroupKind KindOf(int code) {
    if (InRange(code, 0, 9) || code == 100 || code == 102 || code == 105 ||
        InRange(code, 300, 369) || code == 390 || InRange(code, 999, 1009)) {
        return GroupKind::Text;
    }
    if (InRange(code, 10, 37)) {
        return GroupKind::Point;
    }
    if (InRange(code, 38, 49) || InRange(code, 110, 147) || InRange(code, 1010, 1059)) {
        return GroupKind::Double;
    }
    if (InRange(code, 50, 59)) {
        return GroupKind::DroppedDouble;
    }
    if (InRange(code, 60, 79) || InRange(code, 90, 99) || InRange(code, 170, 179) ||
        InRange(code, 270, 299) || InRange(code, 370, 389) || InRange(code, 1060, 1071)) {
        return GroupKind::Int;
    }
    // Extrusion directions, true colours, handles, 64-bit integers and the like: a group is
    // always one code line and one value line, so the value can be passed over whatever it holds.
    return GroupKind::Other;
}

} // namespace

DXF_Token::DXF_Token(const std::filesystem::path& path) : FileToken(path) {}

void DXF_Token::FailGroup() const {
    Fail(ReadError(kReadErrorList, kBadGroup));
}

bool DXF_Token::ReadCodeLine(int& groupCode) {
    NextLine();
    // An empty line is still a line unless it is where the data ended.
    if (length() == 0 && EndOfData()) {
        return false;
    }
    groupCode = CurrentInt();
    return true;
}

void DXF_Token::ReadValueLine() {
    NextLine();
    if (length() == 0 && EndOfData()) {
        // A code line whose value never came: the file was cut short.
        FailGroup();
    }
}

double DXF_Token::ReadDoubleValue() {
    ReadValueLine();
    return Double();
}

DXF_Token::Position DXF_Token::ValuePosition() const {
    return {GetLineNumber(), GetColumnNumber()};
}

void DXF_Token::ReadPoint() {
    Point3 point;
    point.x = ReadDoubleValue();
    point.xAt = ValuePosition();
    int yCode = 0;
    if (!ReadCodeLine(yCode) || yCode != code_ + 10) {
        FailGroup();
    }
    point.y = ReadDoubleValue();
    point.yAt = ValuePosition();
    int followingCode = 0;
    if (ReadCodeLine(followingCode)) {
        if (followingCode == code_ + 20) {
            point.z = ReadDoubleValue();
        } else {
            // A point without z: the code just read starts the next group.
            pending_ = true;
            nextCode_ = followingCode;
        }
    }
    point_ = point;
}

void DXF_Token::ReadGroup() {
    if (exhausted_) {
        return;
    }
    if (code_ == 0 && valueText_ == "EOF") {
        // The drawing ends at its EOF group; whatever follows it (a trailing Ctrl-Z, padding) is
        // not part of it.
        exhausted_ = true;
        return;
    }
    int groupCode = 0;
    if (pending_) {
        pending_ = false;
        groupCode = nextCode_;
    } else if (!ReadCodeLine(groupCode)) {
        exhausted_ = true;
        code_ = 0;
        valueText_.clear();
        return;
    }
    code_ = groupCode;
    valueText_.clear();
    switch (KindOf(groupCode)) {
    case GroupKind::Text:
        ReadValueLine();
        valueText_.assign((*this)(), length());
        break;
    case GroupKind::Point:
        ReadPoint();
        break;
    case GroupKind::Double:
        value_ = ReadDoubleValue();
        valueAt_ = ValuePosition();
        break;
    case GroupKind::DroppedDouble:
        ReadDoubleValue();
        break;
    case GroupKind::Int:
        ReadValueLine();
        intValue_ = CurrentInt();
        break;
    case GroupKind::Other:
        ReadValueLine();
        break;
    }
}

bool DXF_Token::Done() const {
    return exhausted_ || (code_ == 0 && valueText_ == "EOF");
}

bool DXF_Token::Break() const {
    return exhausted_ || code_ == 0;
}

bool DXF_Token::EndSection() const {
    return exhausted_ || (code_ == 0 && valueText_ == "ENDSEC");
}

void DXF_Token::FindEntitiesSection() {
    bool afterSection = false;
    while (!Done()) {
        ReadGroup();
        if (exhausted_) {
            return;
        }
        if (afterSection && code_ >= 0 && code_ <= 9 && valueText_ == "ENTITIES") {
            return;
        }
        afterSection = code_ == 0 && valueText_ == "SECTION";
    }
}

bool DXF_Token::LineGroup() const {
    return !exhausted_ && code_ == 0 && valueText_ == "LINE";
}

bool DXF_Token::TextGroup() const {
    return !exhausted_ && code_ == 0 && valueText_ == "TEXT";
}

void DXF_Token::ReadLine() {
    ReadGroup();
    while (!Break()) {
        if (code_ == 10) {
            lineStartPoint_ = point_;
        } else if (code_ == 11) {
            lineEndPoint_ = point_;
        }
        ReadGroup();
    }
}

void DXF_Token::ReadText() {
    text_.clear();
    textHeight_ = kDefaultTextHeight;
    textHeightAt_ = Position{};
    textFirstPoint_ = Point3{};
    hasSecondPoint_ = false;
    horizontalCode_ = 0;
    verticalCode_ = 0;
    ReadGroup();
    while (!Break()) {
        switch (code_) {
        case kTextStringCode:
            text_ = valueText_;
            break;
        case kFirstPointCode:
            textFirstPoint_ = point_;
            break;
        case kSecondPointCode:
            textSecondPoint_ = point_;
            hasSecondPoint_ = true;
            break;
        case kTextHeightCode:
            textHeight_ = value_;
            textHeightAt_ = valueAt_;
            break;
        case kHorizontalCode:
            horizontalCode_ = intValue_;
            break;
        case kVerticalCode:
            verticalCode_ = intValue_;
            break;
        default:
            break;
        }
        ReadGroup();
    }
}

bool DXF_Token::PlacedBySecondPoint() const {
    TextAlong along = TextAlong::Left;
    TextAcross across = TextAcross::Baseline;
    GetTextJustification(along, across);
    return hasSecondPoint_ && (along != TextAlong::Left || across != TextAcross::Baseline);
}

const DXF_Token::Point3& DXF_Token::TextPoint() const {
    return PlacedBySecondPoint() ? textSecondPoint_ : textFirstPoint_;
}

void DXF_Token::GetTextJustification(TextAlong& along, TextAcross& across) const {
    switch (horizontalCode_) {
    case kCentre:
    case kMiddle:
        along = TextAlong::Centre;
        break;
    case kRight:
        along = TextAlong::Right;
        break;
    case kAligned:
    case kFit:
    default:
        along = TextAlong::Left;
        break;
    }
    switch (verticalCode_) {
    case kBottom:
        across = TextAcross::Bottom;
        break;
    case kVerticalMiddle:
        across = TextAcross::Middle;
        break;
    case kTop:
        across = TextAcross::Top;
        break;
    default:
        // "Middle" text (72 = 4) on the baseline code is centred across as well as along.
        across = horizontalCode_ == kMiddle ? TextAcross::Middle : TextAcross::Baseline;
        break;
    }
}

void DXF_Token::GetLineSegment(double& startX, double& startY, double& endX, double& endY) const {
    startX = lineStartPoint_.x;
    startY = lineStartPoint_.y;
    endX = lineEndPoint_.x;
    endY = lineEndPoint_.y;
}

void DXF_Token::GetTextInfo(double& x, double& y, double& height, std::string& text) const {
    const Point3& point = TextPoint();
    x = point.x;
    y = point.y;
    height = textHeight_;
    text = text_;
}

void DXF_Token::GetLineSegmentPositions(Position& startX, Position& startY, Position& endX,
                                        Position& endY) const {
    startX = lineStartPoint_.xAt;
    startY = lineStartPoint_.yAt;
    endX = lineEndPoint_.xAt;
    endY = lineEndPoint_.yAt;
}

void DXF_Token::GetTextInfoPositions(Position& x, Position& y, Position& height) const {
    const Point3& point = TextPoint();
    x = point.xAt;
    y = point.yAt;
    height = textHeightAt_;
}
