// Text made valid before it reaches the rasteriser.
#include "platform/draw/TextUtf8.h"

#include <gtest/gtest.h>

namespace {

TEST(TextUtf8Test, InvalidBytesBecomeReplacementCharacters) {
    struct Case {
        const char* name;
        std::string text;
        std::string valid;
    };
    // Each case pairs raw input with the expected output: a byte that is not part of a well-formed
    // sequence becomes its own replacement, so the two-byte overlong form gives two, the
    // three-byte surrogate three, and the sequence cut short after two bytes two.
    const std::string replacement = "\xEF\xBF\xBD";
    // The zero-byte case is built with an explicit length of 3 because a std::string made from a
    // plain literal would stop at the zero byte.
    const Case cases[] = {
        {"plain ASCII", "R12 10k", "R12 10k"},
        {"well-formed two, three and four bytes", "\xC2\xB5 \xE2\x84\xA6 \xF0\x9F\x94\x8C",
         "\xC2\xB5 \xE2\x84\xA6 \xF0\x9F\x94\x8C"},
        {"a stray continuation byte", "a\x80z", "a" + replacement + "z"},
        {"a Latin-1 byte", "caf\xE9", "caf" + replacement},
        {"an overlong form", "\xC0\xAF", replacement + replacement},
        {"a surrogate", "\xED\xA0\x80", replacement + replacement + replacement},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80",
         replacement + replacement + replacement + replacement},
        {"cut short at the end", "ok\xE2\x84", "ok" + replacement + replacement},
        {"a zero byte is a character", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        // All cases share one EXPECT_EQ, so the trace is what names the failing case in the test
        // output.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ValidUtf8(c.text), c.valid);
    }
}

} // namespace
