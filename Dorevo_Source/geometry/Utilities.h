// Free functions shared by the model: number texts, case-insensitive words, blank tests, angles.
#pragma once

#include <cstddef>
#include <list>
#include <string>

extern const double pi;

// ---- Locale-independent number texts (every writer formats numbers through these) ----

// Room a caller must give the Format functions, terminating NUL included.
inline constexpr std::size_t kNumberTextCapacity = 40;

// Writes `value` in decimal and NUL-terminates; returns the length.
std::size_t FormatInteger(long long value, char* text);

// Appends `value` in decimal, padded with zeros after any '-' to at least `width` characters in
// all, as printf's "%0*lld" writes it (fixed-column records).
void AppendZeroPadded(std::string& out, long long value, int width);

// Writes `value` as the shortest text that reads back as exactly the same double: an integral
// value (up to 2^63 in magnitude) as a whole number ("2", "-40", never "-0"), any other as the
// shortest decimal or exponent form ("2.25", "0.1", "1e+300"); "inf", "-inf" and "nan" for the
// values that are not finite. NUL-terminated; returns the length.
std::size_t FormatDouble(double value, char* text);

// Writes `value` with exactly `decimals` digits after the point, rounded to nearest like printf's
// "%.Nf" (0 <= decimals <= 9), except that a value rounding to zero is written without a sign
// ("0.000", never "-0.000"). Values of 1e15 and more in magnitude (and values that are not finite)
// are written as FormatDouble writes them, so the text always fits. Returns the length.
std::size_t FormatFixed(double value, int decimals, char* text);

// ---- Length-prefixed strings (one length byte, then the bytes) ----

// Reads a number from a length-prefixed string: white space before it is skipped, then an
// optional sign, digits, at most one point and digits; reading stops at the first other
// character, at white space after a digit or a point, at a second point, or at a sign after the
// start. No digits gives 0.0 (-0.0 after a '-'). A null pointer gives 0.0.
double StrToFloat(unsigned char* text);

// Writes `value` into the length-prefixed `text` (room for 256 bytes): an integral value as a
// whole number, any other with three decimals, trailing zeros and a trailing point removed;
// then one blank. Values too large for that form are written as FormatDouble writes them.
void FloatToStr(double value, unsigned char* text);

// Writes the coordinate read-out "a, b " into the length-prefixed `text` (room for 256 bytes):
// each value as a whole number when integral, otherwise with one decimal.
void FloatToStr2(double a, double b, unsigned char* text);

// True when the length-prefixed string is empty or holds only blanks (' '). Null counts as blank.
bool IsBlank(unsigned char* text);

// ---- NUL-terminated texts ----

// Lower-cases the ASCII letters of `text` in place; other bytes stay. Null is ignored.
void LowerCase(char* text);

// True when both texts have the same length and the same bytes, ASCII letters compared without
// regard to case.
bool Equivalent(const char* a, const char* b);

// True when `text` is empty or holds only white space.
bool IsBlank(const std::string& text);

// ---- Numbers and angles ----

// True when -0.1 < value < 0.1.
bool EssentiallyZero(double value);

// The angle in degrees brought into (-180, 180]: where adding or subtracting 360 until it lies
// there would end, without the steps, so a huge angle ends too. Not finite: NaN.
double NormalisedDegrees(double angleDegrees);

// Sine and cosine of an angle in degrees, exact at multiples of 90 degrees (0, 1 or -1). An angle
// that is not finite gives NaN.
double Sine(double angleDegrees);
double Cosine(double angleDegrees);

// Scan-line inclusion: whether x lies inside an outline whose crossings with a horizontal line are
// `crossings`. Sorts `crossings` ascending in place. A point on a crossing counts as inside; an
// empty list gives false.
bool IsWithin(std::list<double>& crossings, double x);
