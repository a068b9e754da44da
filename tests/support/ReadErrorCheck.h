// Test support for record readers: runs a read that must be refused and checks the kind of error,
// the line and column it names and its message.
#pragma once

#include "geometry/TvError.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>

namespace readerror {

// The kinds of read error: a plain ReadError (none of the kinds below), a SyntaxError (a missing
// or misplaced delimiter) and an UndefinedError (an unknown part type).
enum class Kind { read, syntax, undefined };

inline const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::read:
        return "ReadError";
    case Kind::syntax:
        return "SyntaxError";
    case Kind::undefined:
        return "UndefinedError";
    }
    return "?";
}

// What a refused read must report. A line or column of 0 asks only for a known position (1 or
// more); `text`, when given, must be part of the message.
struct Refusal {
    Kind kind;
    int line;
    int column;
    std::string text;
};

namespace detail {

inline void Check(Kind thrown, const ReadError& error, const Refusal& expected) {
    EXPECT_EQ(KindName(thrown), KindName(expected.kind)) << error.Message();
    if (expected.line != 0) {
        EXPECT_EQ(error.Line(), expected.line) << error.Message();
    } else {
        EXPECT_GE(error.Line(), 1) << error.Message();
    }
    if (expected.column != 0) {
        EXPECT_EQ(error.Column(), expected.column) << error.Message();
    } else {
        EXPECT_GE(error.Column(), 1) << error.Message();
    }
    if (!expected.text.empty()) {
        EXPECT_NE(std::string(error.Message()).find(expected.text), std::string::npos)
            << error.Message();
    }
}

} // namespace detail

// Runs `read`, which must throw a read error as `expected` describes.
template <typename Read> void ExpectRefused(Read&& read, const Refusal& expected) {
    try {
        read();
        ADD_FAILURE() << "read without error; expected " << KindName(expected.kind);
    } catch (const SyntaxError& error) {
        detail::Check(Kind::syntax, error, expected);
    } catch (const UndefinedError& error) {
        detail::Check(Kind::undefined, error, expected);
    } catch (const ReadError& error) {
        detail::Check(Kind::read, error, expected);
    } catch (const std::exception& error) {
        ADD_FAILURE() << "not a read error: " << error.what();
    }
}

// Runs `read`, which must throw a read error of any kind naming a line and a column.
template <typename Read> void ExpectSomeRefusal(Read&& read) {
    try {
        read();
        ADD_FAILURE() << "read without error";
    } catch (const ReadError& error) {
        EXPECT_GE(error.Line(), 1) << error.Message();
        EXPECT_GE(error.Column(), 1) << error.Message();
    } catch (const std::exception& error) {
        ADD_FAILURE() << "not a read error: " << error.what();
    }
}

} // namespace readerror
