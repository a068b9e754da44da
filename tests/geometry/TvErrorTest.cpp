// Tests of the exception family: message texts, the 99-byte limit and read-error positions.
#include "geometry/TvError.h"

#include "platform/core/StringLists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(TvErrorTest, Messages) {
    struct Case {
        const char* name;
        TvError error;
        std::string message;
    };
    const Case cases[] = {
        {"empty", TvError(), ""},
        {"text", TvError("Pointer error"), "Pointer error"},
        {"string list", TvError(710, 16), std::string(GetIndString(710, 16))},
        {"read error", ReadError(), "Read Error"},
        {"read error text", ReadError("bad"), "bad"},
        {"read error two texts", ReadError("bad ", "token"), "bad token"},
        {"read error of list and token", ReadError(708, 1, "x1"),
         "Read Error " + std::string(GetIndString(708, 1)) + "x1"},
        {"read error of list without token", ReadError(708, 3),
         "Read Error " + std::string(GetIndString(708, 3))},
        {"read error of a clause of its own", ReadError(714, 5),
         "Read Error: the text ends inside a path"},
        {"read error of a clause and token", ReadError(711, 1, "7"),
         "Read Error: no such layer: 7"},
        {"syntax error", SyntaxError("Zap"), "Syntax error at: Zap"},
        {"undefined error", UndefinedError("DIP14"), "Unknown part type: DIP14"},
        {"write error", WriteError(), "Write Error"},
        {"write error of list", WriteError(707, 6),
         "Write Error: The report file could not be created."},
        {"write error with reason", WriteError("No space left on device"),
         "Write Error: No space left on device"},
        {"unknown list item", TvError(999, 1), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::string(c.error.Message()), c.message);
    }
}

TEST(TvErrorTest, MessagesAreCutAt99Bytes) {
    std::string token(1000, 't');
    ReadError error(708, 1, token.c_str());
    EXPECT_EQ(std::strlen(error.Message()), 99u);
    EXPECT_EQ(std::string(error.Message()).rfind("Read Error", 0), 0u);

    // Never in the middle of a UTF-8 character: 98 bytes, then a two-byte letter.
    std::string text(98, 'a');
    text.append("\xC3\xA9");
    EXPECT_EQ(std::string(TvError(text.c_str()).Message()), std::string(98, 'a'));
    std::string exact(97, 'a');
    exact.append("\xC3\xA9");
    EXPECT_EQ(std::string(TvError(exact.c_str()).Message()), exact);
}

TEST(TvErrorTest, ReadErrorsCarryAPosition) {
    SyntaxError error("}");
    EXPECT_EQ(error.Line(), 0);
    EXPECT_EQ(error.Column(), 0);
    error.SetPosition(12, 7);
    ReadError copy = error;
    EXPECT_EQ(copy.Line(), 12);
    EXPECT_EQ(copy.Column(), 7);
}

} // namespace
