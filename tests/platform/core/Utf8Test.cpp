// UTF-8 sequence lengths and decoding.
#include "platform/core/Utf8.h"

#include <gtest/gtest.h>

TEST(Utf8Test, DecodesWellFormedSequencesAndReplacesEachBadByte) {
    struct Case {
        const char* name;
        std::string text;
        std::u32string codePoints;
    };
    // Each bad byte gets its own U+FFFD: a truncated two-byte sequence gives two, a three-byte
    // surrogate encoding gives three, and a four-byte sequence above U+10FFFF gives four.
    const Case cases[] = {
        {"ASCII", "Ab 1", U"Ab 1"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         U"\u00E9\u20AC\U0001F600"},
        {"stray continuation byte",
         "a\x80"
         "b",
         U"a\uFFFDb"},
        {"truncated sequence", "\xE2\x82", U"\uFFFD\uFFFD"},
        {"overlong form", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeUtf8(c.text), c.codePoints);
    }
    // The three-byte euro sign gives 3 at offset 0; offset 1 is a continuation byte and gives 0;
    // offset 3 is ASCII '!' and gives 1.
    EXPECT_EQ(Utf8SequenceLength("\xE2\x82\xAC!", 0), 3u);
    EXPECT_EQ(Utf8SequenceLength("\xE2\x82\xAC!", 1), 0u);
    EXPECT_EQ(Utf8SequenceLength("\xE2\x82\xAC!", 3), 1u);
}

TEST(Utf8Test, APrefixNeverEndsInsideACharacter) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t maxBytes;
        std::string prefix;
    };
    const std::string euro = "\xE2\x82\xAC";
    // With a limit of 33, 32 bytes plus a three-byte character would need 35, so the character is
    // dropped whole; 30 plus 3 ends exactly at 33 and stays. A stray byte counts as one, and a
    // limit of 2 before a three-byte character leaves nothing.
    const Case cases[] = {
        {"short enough: all of it", "Top", 33, "Top"},
        {"ASCII cut at the limit", std::string(40, 'x'), 33, std::string(33, 'x')},
        {"a character crossing the limit is left out whole", std::string(32, 'x') + euro, 33,
         std::string(32, 'x')},
        {"a character ending at the limit stays", std::string(30, 'x') + euro + "y", 33,
         std::string(30, 'x') + euro},
        {"a stray byte counts as one",
         "a\x80"
         "bc",
         3,
         "a\x80"
         "b"},
        {"nothing fits", euro, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8Prefix(c.text, c.maxBytes), c.prefix);
    }
}

// Well-formed sequences stay as bytes, and each invalid byte becomes a lowercase four-character
// escape; a truncated sequence at the end becomes one escape per byte.
TEST(Utf8Test, EscapesEachBadByteAndKeepsWellFormedText) {
    const struct {
        const char* name;
        std::string text;
        std::string escaped;
    } cases[] = {
        {"ASCII and well-formed", "R1 \xC3\xA9\xE2\x82\xAC", "R1 \xC3\xA9\xE2\x82\xAC"},
        {"a byte never in UTF-8", "R\xFF", "R\\xff"},
        {"stray continuation byte", "\x80x", "\\x80x"},
        {"truncated sequence at the end", "a\xE2\x82", "a\\xe2\\x82"},
        {"overlong form", "\xC0\xAF", "\\xc0\\xaf"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EscapeInvalidUtf8(c.text), c.escaped);
    }
}
