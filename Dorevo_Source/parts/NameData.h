// NameData: where one text label of a part (its name or its value) stands and how it runs.
#pragma once

#include "geometry/Box.h"
#include "geometry/Peg.h"

#include <cstdint>
#include <string_view>

class SaveStream;
class Token;

// A label laid out for its text. `start` is where the text's base line begins once justified,
// before the turn: the text runs from there to the right on the front and to the left on the
// back, where it reads mirrored. `box` is the outline the text covers, turned about the anchor:
// corner 0 is the start turned, corner 1 the far end of the base line, corners 2 and 3 the top.
struct PlacedLabel {
    Peg anchor;
    Peg start;
    double rotationDegrees = 0.0;
    Box box;
};

// The placement of a part label: the anchor point of its text, the character height (a character
// cell is `size` wide and `size` high), the angle of its base line in degrees and its
// justification. Lengths in dots. A negative size means the label is not written; a size of 0
// or less is never drawn or plotted. A plain value: copied freely.
//
// Justification is stored as 0 left, 1 centre, 2 right; outside the label (dialogs, commands) it
// is 1 left, 2 centre, 3 right.
class NameData {
public:
    NameData() = default;
    // At (0, 0), left justified.
    NameData(int size, double rotationDegrees) : size_(size), rotation_(rotationDegrees) {}

    // Position, size and rotation; the justification is not compared.
    bool operator==(const NameData& other) const {
        return position_ == other.position_ && size_ == other.size_ && rotation_ == other.rotation_;
    }
    bool operator!=(const NameData& other) const { return !(*this == other); }

    // Writes the label block under `keyword` ("NameData" or "ValueData") when the size is 0 or
    // more: keyword { size x y rotation [Center|Right] }.
    void Write(SaveStream& out, const char* keyword) const;
    // Reads the block after its keyword (current): "{", size, x, y, rotation, then "Left",
    // "Center" or "Right" until "}", which is left current. A missing justification word is left.
    // Anything else is a SyntaxError with its position.
    void ReadNameData(Token& token);

    const Peg& Position() const { return position_; }
    void SetPosition(int32_t x, int32_t y) { position_.SetPosition(x, y); }
    int32_t Size() const { return size_; }
    void SetSize(int32_t size) { size_ = size; }
    double Rotation() const { return rotation_; }
    void MoveBy(const Peg& offset) { position_ += offset; }

    // Takes the external code 1 left, 2 centre, 3 right; any other value changes nothing.
    void SetJustification(int external);
    // The external code: 2 centre, 3 right, 1 for anything else.
    int Justification() const;

    // Turns the anchor about `centre` and adds the angle to the rotation, which is kept in
    // (-180, 180]. An angle that is not finite is a programming error (std::logic_error).
    void Rotate(const Peg& centre, double angleDegrees);
    // Mirrors the anchor about the vertical line through `axis`; the rotation changes sign.
    void Reverse(const Peg& axis);
    // The rotation rounded to the nearest of 0, 90, -90 and 180 (45 goes to 0, 135 and -135 to
    // 180).
    double ClosestAngle() const;

    // The label laid out for a text of `length` characters (the bytes of its UTF-8 text) on the
    // part's side: the one layout that the board view and the print draw, the label index hit
    // tests and the Gerber, EPS and DXF outputs plot. A centred label starts half its width
    // (truncated to a dot) before the anchor, a right-justified one its whole width; the box is
    // turned only when the rotation is not essentially zero.
    PlacedLabel Placed(int length, bool front) const;
    PlacedLabel Placed(std::string_view text, bool front) const;
    // The length a label's layout takes for a text: its bytes, held within the int range.
    static int TextLength(std::string_view text);
    // The box of Placed, with its bounds.
    void MakeBox(Box& box, int length, bool front) const;

private:
    // Text width in dots, negated on the back side.
    int64_t Width(int length, bool front) const;

    // The two 32-bit fields side by side: a label is 24 bytes, not 32.
    Peg position_;
    int32_t size_ = 0;
    int32_t justification_ = 0;
    double rotation_ = 0.0;
};
