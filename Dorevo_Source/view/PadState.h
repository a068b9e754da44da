// The editable description of a pin's pad on one layer, as the pad and pin dialogs show it and
// the pad and pin tools keep and save it.
#pragma once

#include <cstdint>

class PadType;
class PinPeg;
class SaveStream;
class Token;

// A pad pair on one layer: the connected pad (used once traces are attached) and the isolated
// pad (used while none is), each a shape letter ('C' circle, 'O' oval, 'R' rectangle, 'H'
// hexagon, ' ' none) with a width, height and spacing in dots; and the surround key of the pin
// pad it was taken from. A null state (both shapes ' ') is "no pad on this layer". A plain value:
// it owns nothing and the shapes it builds are the shared, interned pad shapes.
class PadState {
public:
    // Circles of 50 mil without spacing.
    PadState();

    // Both shapes ' ' and the six sizes 0; the surround key is kept.
    void MakeNull();
    // The shapes and sizes of the pin pad's connected and isolated pad types; a missing type
    // leaves its fields as they were. The surround key is always taken.
    PadState& operator=(const PinPeg& pad);
    PadState& operator=(const PadState& other) = default;
    PadState(const PadState& other) = default;
    // Equal shapes and sizes; the surround key is not compared.
    bool operator==(const PadState& other) const;

    bool IsNull() const { return conType == ' ' && isoType == ' '; }
    // The connected and isolated pads differ in shape, width, height or spacing.
    bool IsDualPad() const;
    // An oval as wide as it is high becomes a circle, for each of the two pads.
    void CheckCircle();

    // The shared shape of the connected pad (width and height swapped when rotated); a connected
    // shape ' ' gives the isolated pad's shape instead, and a null state gives null.
    const PadType* ConPadType(bool rotated) const;
    // The same for the isolated pad, falling back to the connected one.
    const PadType* IsoPadType(bool rotated) const;

    // The keyword block, one keyword and its value a line, lengths in their file form.
    void Write(SaveStream& out) const;
    // Reads a block whose keyword is current: "{", then keywords in any order and case until its
    // "}", which is left current. Throws SyntaxError when the block does not open with "{",
    // ReadError when it ends before its "}" or a length is not a number. An unknown word is
    // skipped (a nested block after it whole); an unknown shape word or a negative length leaves
    // its field as it was.
    void Read(Token& token);

    int32_t conWidth;
    int32_t conHeight;
    int32_t conSpacing = 0;
    char conType = 'C';
    int32_t isoWidth;
    int32_t isoHeight;
    int32_t isoSpacing = 0;
    char isoType = 'C';
    int32_t surroundKey = 0;
};
