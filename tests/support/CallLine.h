// Test support for recording subclasses: one call written as a line of text, the same way for what
// a recorder saw and for what a test expects.
#pragma once

#include "geometry/FloatVector.h"
#include "geometry/Peg.h"

#include <charconv>
#include <list>
#include <string>
#include <string_view>
#include <type_traits>

namespace calltest {

// A number in at most 12 significant digits, so that lengths in dots read exactly and inches
// computed along different but equal routes read alike; -0 reads as 0.
inline std::string Number(double value) {
    char text[32];
    const auto result =
        std::to_chars(text, text + sizeof text, value + 0.0, std::chars_format::general, 12);
    return std::string(text, result.ptr);
}

// What an argument adds to a line: a number, a point's two coordinates, each corner of an
// eight-corner outline, each point of a list, a character or a text as it stands.
template <typename T>
requires std::is_arithmetic_v<T>
void Append(std::string& line, T value) {
    line += ' ';
    if constexpr (std::is_same_v<T, char>) {
        line += value;
    } else {
        line += Number(static_cast<double>(value));
    }
}

inline void Append(std::string& line, std::string_view text) {
    line += ' ';
    line += text;
}

inline void Append(std::string& line, const char* text) {
    Append(line, std::string_view(text));
}

inline void Append(std::string& line, const Peg& point) {
    Append(line, point.X());
    Append(line, point.Y());
}

inline void Append(std::string& line, const FloatVector& point) {
    Append(line, point.X());
    Append(line, point.Y());
}

// An outline handed over as a pointer to its eight corners.
inline void Append(std::string& line, const Peg* corners) {
    for (int i = 0; i < 8; ++i) {
        Append(line, corners[i]);
    }
}

template <typename Point> void Append(std::string& line, const std::list<Point>& points) {
    for (const Point& point : points) {
        Append(line, point);
    }
}

// The member's name and its arguments in order, separated by blanks:
// Call("SelectTool", 'C', 2540, 2540, 0.0) is "SelectTool C 2540 2540 0".
template <typename... Args> std::string Call(std::string_view op, const Args&... args) {
    std::string line(op);
    (Append(line, args), ...);
    return line;
}

} // namespace calltest
