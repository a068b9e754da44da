// Dimension: one length in dots, with its file form, its dialog form and its dialog parser.
#pragma once

#include <cstdint>

class LStr255;
class SaveStream;

// A length in dots (10 nm). The file form carries its unit: a bare number is mils, a number
// followed by "m" millimetres and by "p" points; it is exact, so that Token::DotCount reads back
// the same dots for every 32-bit length. The dialog form spells the unit out ("5 mils", "1.50 mm",
// "12 pt"). Copied by value.
class Dimension {
public:
    explicit Dimension(int32_t dots) : dots_(dots) {}
    // Parses a dialog field: a number at the start of the text, then the first of the unit words
    // "mils", "mm", "pt" found anywhere in the text (searched in that order) scales it to dots,
    // rounded to nearest. A text without a unit word, or with no number, gives 0. Numbers are
    // read with a decimal point whatever the user's locale; a length beyond the 32-bit range is
    // held at the nearest end of that range.
    explicit Dimension(const LStr255& text);

    int32_t IntValue() const { return dots_; }

    // Writes the file form as one token: whole mils ("5"), tenths of a mil ("0.5"), whole points
    // ("1p"), whole millimetres ("1m"), hundredths of a millimetre ("1.50m"), else five decimals
    // of a millimetre ("0.12345m").
    void Print(SaveStream& out) const;
    // Sets `text` to the dialog form, chosen by the same rules: "5 mils", "0.5 mils", "1 pt",
    // "1 mm", "1.50 mm", "0.12345 mm".
    void MakeStr(LStr255& text) const;

private:
    int32_t dots_;
};

// Writes the length's file form (Dimension::Print).
SaveStream& operator<<(SaveStream& out, const Dimension& length);
