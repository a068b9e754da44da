// Number texts, word comparison, blank tests and angles.
#include "geometry/Utilities.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

const double pi = 3.14159265358979323846;

namespace {

// Integral doubles below this magnitude are written as whole numbers; 2^63 is the first value
// that does not fit in a long long.
constexpr double kIntegralLimit = 9223372036854775808.0;
// Above this magnitude a fixed-point text would run to dozens of digits.
constexpr double kFixedLimit = 1e15;

std::size_t WriteNonFinite(double value, char* text) {
    const char* word = std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    std::size_t length = std::strlen(word);
    std::memcpy(text, word, length + 1);
    return length;
}

std::size_t Finish(char* text, std::to_chars_result result) {
    // Every caller sizes its buffer for the worst case, so to_chars cannot run out of room.
    *result.ptr = '\0';
    return static_cast<std::size_t>(result.ptr - text);
}

bool IsIntegral(double value) {
    return std::isfinite(value) && value == std::floor(value) && std::fabs(value) < kIntegralLimit;
}

// Copies `length` bytes of `body` and `tail` into the length-prefixed `text`, cut at 255.
void StorePascal(unsigned char* text, const char* body, std::size_t length) {
    length = std::min<std::size_t>(length, 255);
    std::memcpy(text + 1, body, length);
    text[0] = static_cast<unsigned char>(length);
}

// "-0" after rounding away every digit reads as negative zero to the user; show "0".
std::size_t DropNegativeZero(char* text, std::size_t length) {
    bool onlyZeros = length > 1 && text[0] == '-';
    for (std::size_t i = 1; onlyZeros && i < length; ++i) {
        onlyZeros = text[i] == '0' || text[i] == '.';
    }
    if (onlyZeros) {
        std::memmove(text, text + 1, length);
        return length - 1;
    }
    return length;
}

// One value of the coordinate read-out: whole or with one decimal.
std::size_t FormatReadout(double value, char* text) {
    if (IsIntegral(value)) {
        return FormatInteger(static_cast<long long>(value), text);
    }
    return DropNegativeZero(text, FormatFixed(value, 1, text));
}

} // namespace

std::size_t FormatInteger(long long value, char* text) {
    return Finish(text, std::to_chars(text, text + kNumberTextCapacity - 1, value));
}

void AppendZeroPadded(std::string& out, long long value, int width) {
    char digits[kNumberTextCapacity];
    std::size_t length = FormatInteger(value, digits);
    const char* start = digits;
    if (value < 0) {
        out += '-';
        ++start;
        --length;
        --width;
    }
    if (width > 0 && static_cast<std::size_t>(width) > length) {
        out.append(static_cast<std::size_t>(width) - length, '0');
    }
    out.append(start, length);
}

std::size_t FormatDouble(double value, char* text) {
    if (!std::isfinite(value)) {
        return WriteNonFinite(value, text);
    }
    if (IsIntegral(value)) {
        return FormatInteger(static_cast<long long>(value), text);
    }
    return Finish(text, std::to_chars(text, text + kNumberTextCapacity - 1, value));
}

std::size_t FormatFixed(double value, int decimals, char* text) {
    if (!std::isfinite(value) || std::fabs(value) >= kFixedLimit) {
        return FormatDouble(value, text);
    }
    decimals = std::clamp(decimals, 0, 9);
    const std::size_t length =
        Finish(text, std::to_chars(text, text + kNumberTextCapacity - 1, value,
                                   std::chars_format::fixed, decimals));
    // A value that rounds to zero is zero in every file and read-out: no "-0.000".
    return DropNegativeZero(text, length);
}

double StrToFloat(unsigned char* text) {
    if (text == nullptr) {
        return 0.0;
    }
    std::size_t length = text[0];
    const unsigned char* bytes = text + 1;
    char number[260];
    std::size_t used = 0;
    bool negative = false;
    bool started = false;    // a sign, digit or point has been read
    bool seenNumber = false; // a digit or point has been read
    bool seenPoint = false;
    bool seenDigit = false;
    for (std::size_t i = 0; i < length; ++i) {
        unsigned char c = bytes[i];
        if (std::isspace(c)) {
            if (seenNumber) {
                break;
            }
            continue;
        }
        if (c == '+' || c == '-') {
            if (started) {
                break;
            }
            negative = c == '-';
            started = true;
            continue;
        }
        if (c == '.') {
            if (seenPoint) {
                break;
            }
            seenPoint = true;
        } else if (c >= '0' && c <= '9') {
            seenDigit = true;
        } else {
            break;
        }
        started = true;
        seenNumber = true;
        number[used++] = static_cast<char>(c);
    }
    double value = 0.0;
    if (seenDigit) {
        // At most 255 digits: the value always fits in a double.
        std::from_chars(number, number + used, value);
    }
    return negative ? -value : value;
}

void FloatToStr(double value, unsigned char* text) {
    char formatted[kNumberTextCapacity];
    std::size_t length;
    if (IsIntegral(value)) {
        length = FormatInteger(static_cast<long long>(value), formatted);
    } else if (!std::isfinite(value) || std::fabs(value) >= kFixedLimit) {
        length = FormatDouble(value, formatted);
    } else {
        length = FormatFixed(value, 3, formatted);
        while (length > 0 && formatted[length - 1] == '0') {
            --length;
        }
        if (length > 0 && formatted[length - 1] == '.') {
            --length;
        }
        length = DropNegativeZero(formatted, length);
    }
    formatted[length++] = ' ';
    StorePascal(text, formatted, length);
}

void FloatToStr2(double a, double b, unsigned char* text) {
    char formatted[2 * kNumberTextCapacity + 4];
    std::size_t length = FormatReadout(a, formatted);
    formatted[length++] = ',';
    formatted[length++] = ' ';
    length += FormatReadout(b, formatted + length);
    formatted[length++] = ' ';
    StorePascal(text, formatted, length);
}

bool IsBlank(unsigned char* text) {
    if (text == nullptr) {
        return true;
    }
    for (std::size_t i = 1; i <= text[0]; ++i) {
        if (text[i] != ' ') {
            return false;
        }
    }
    return true;
}

void LowerCase(char* text) {
    if (text == nullptr) {
        return;
    }
    for (; *text != '\0'; ++text) {
        if (*text >= 'A' && *text <= 'Z') {
            *text = static_cast<char>(*text - 'A' + 'a');
        }
    }
}

bool Equivalent(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    for (;; ++a, ++b) {
        char ca = *a;
        char cb = *b;
        if (ca >= 'A' && ca <= 'Z') {
            ca = static_cast<char>(ca - 'A' + 'a');
        }
        if (cb >= 'A' && cb <= 'Z') {
            cb = static_cast<char>(cb - 'A' + 'a');
        }
        if (ca != cb) {
            return false;
        }
        if (ca == '\0') {
            return true;
        }
    }
}

bool IsBlank(const std::string& text) {
    for (char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

bool EssentiallyZero(double value) {
    return value > -0.1 && value < 0.1;
}

// fmod is exact, so whole multiples of 90 stay whole and the exact cases of Sine and Cosine still
// match for any number of turns.
double NormalisedDegrees(double angleDegrees) {
    double angle = std::fmod(angleDegrees, 360.0);
    if (angle > 180.0) {
        angle -= 360.0;
    } else if (angle <= -180.0) {
        angle += 360.0;
    }
    return angle;
}

double Sine(double angleDegrees) {
    double angle = NormalisedDegrees(angleDegrees);
    if (angle == 0.0 || angle == 180.0) {
        return 0.0;
    }
    if (angle == 90.0) {
        return 1.0;
    }
    if (angle == -90.0) {
        return -1.0;
    }
    return std::sin(angle * pi / 180.0);
}

double Cosine(double angleDegrees) {
    double angle = NormalisedDegrees(angleDegrees);
    if (angle == 0.0) {
        return 1.0;
    }
    if (angle == 180.0) {
        return -1.0;
    }
    if (angle == 90.0 || angle == -90.0) {
        return 0.0;
    }
    return std::cos(angle * pi / 180.0);
}

bool IsWithin(std::list<double>& crossings, double x) {
    crossings.sort();
    bool inside = false;
    for (double crossing : crossings) {
        if (crossing == x) {
            return true;
        }
        if (crossing > x) {
            return inside;
        }
        inside = !inside;
    }
    return false;
}
