// Tests of the length-prefixed string.
#include "platform/core/LStr255.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LStr255Test, KeepsAtMost255Bytes) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t length;
    };
    const Case cases[] = {
        {"empty", "", 0},
        {"short", "abc", 3},
        {"exactly 255", std::string(255, 'x'), 255},
        {"cut at 255", std::string(300, 'y'), 255},
        {"NUL inside", std::string("a\0b", 3), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Input longer than 255 bytes is cut there, the most a one-byte length prefix can count;
        // NULs inside count as ordinary bytes.
        LStr255 text(c.text);
        EXPECT_EQ(text.Length(), c.length);
        // Byte 0 of the Pascal form holds the length.
        EXPECT_EQ(text.StringPtr()[0], c.length);
        EXPECT_EQ(text.ToString(), c.text.substr(0, c.length));
        // FromPascal reads the length byte back, so the round trip gives an equal string.
        EXPECT_EQ(LStr255::FromPascal(text.StringPtr()), text);
    }
}

TEST(LStr255Test, AppendsAndAssigns) {
    LStr255 text("Line: ");
    text += "12";
    text += ' ';
    EXPECT_EQ(text.View(), "Line: 12 ");
    // Appending past the limit clamps: 9 bytes plus 300 gives 255.
    text += LStr255(std::string(300, 'z'));
    EXPECT_EQ(text.Length(), 255u);
    text = "again";
    EXPECT_EQ(text.ToString(), "again");
    // A null pointer assigns as an empty string.
    text = static_cast<const char*>(nullptr);
    EXPECT_TRUE(text.IsEmpty());
    // Assigning a view of its own bytes.
    text = "abcdef";
    // The view points into the string's own buffer, so assignment must cope with the overlap; the
    // result is "cdef".
    text = text.View().substr(2);
    EXPECT_EQ(text.View(), "cdef");
    text.SetLength(2);
    EXPECT_EQ(text.View(), "cd");
    EXPECT_TRUE(LStr255::FromPascal(nullptr).IsEmpty());
}

} // namespace
