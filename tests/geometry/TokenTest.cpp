// Tests of the text reader: tokens, positions, typed reads, blocks and the token sources.
#include "geometry/Token.h"

#include "geometry/DesignUnits.h"
#include "platform/core/HeadlessClipboard.h"
#include "platform/core/LStr255.h"

#include "support/BytesToken.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <locale.h>
#include <random>
#include <string>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace {

// Every token of `text`; a real delimiter reads as "{" or "}", a quoted or escaped brace as
// "'{'" or "'}'" so the tables show which is which.
std::vector<std::string> Tokens(const std::string& text) {
    // The reader walks the NUL-terminated copy of `text`, so an embedded NUL would end the data
    // early; the tables here hold none.
    CStringToken token(text.c_str());
    std::vector<std::string> tokens;
    for (;;) {
        // Advancing comes first because a fresh reader holds no token; the first increment makes
        // the first token current.
        ++token;
        // End of data with an empty token means nothing was left to read, as for "" or " \t\n ". A
        // last token read right up to the end arrives with end of data already set and a non-zero
        // length, so it is kept and the loop stops below.
        if (token.EndOfData() && token.length() == 0) {
            break;
        }
        // The copy takes exactly length() bytes from the token pointer rather than reading up to a
        // terminator.
        std::string value(token(), token.length());
        // Only a brace that came from quotes or an escape is marked, so "{" in the tables is a
        // real delimiter and "'{'" is data.
        if ((value == "{" || value == "}") && token.TokenIsLiteral()) {
            value = "'" + value + "'";
        }
        tokens.push_back(value);
        if (token.EndOfData()) {
            break;
        }
    }
    return tokens;
}

// `name` feeds SCOPED_TRACE, so a failing row is reported by its description rather than its
// position in the table.
struct TokenCase {
    const char* name;
    std::string text;
    std::vector<std::string> tokens;
};

TEST(TokenTest, SplitsTextIntoTokens) {
    // The rows fix the asymmetry of braces: an opening brace splits off only at the start of a
    // token ("{Path" gives "{", "Path", but "Path{" and "a{b" stay whole), while a closing brace
    // ends a word ("a}" gives "a", "}") but is kept glued when it comes first ("}a").
    const TokenCase cases[] = {
        {"keyword glued to an opening brace", "Path{ x", {"Path{", "x"}},
        {"opening brace glued to a word", "{Path", {"{", "Path"}},
        {"word glued to a closing brace", "a}", {"a", "}"}},
        {"closing brace glued to a word", "}a b", {"}a", "b"}},
        {"two closing braces", "}}", {"}", "}"}},
        {"opening brace later in a token", "a{b", {"a{b"}},
        {"comment to the line end", "a # comment b\nc", {"a", "c"}},
        {"comment on the last line", "a # comment", {"a"}},
        {"comment ends a token", "ab#c\nd", {"ab", "d"}},
        {"quote in a comment is inert", "a # \"x\nb c", {"a", "b", "c"}},
        {"escape in a comment is inert", "a # x\\\nb", {"a", "b"}},
        {"quoted blank", "\"Front Pad\" x", {"Front Pad", "x"}},
        {"quoted line end reads as a blank", "\"a\nb\" c", {"a b", "c"}},
        {"quoted CR LF reads as one blank", "x\r\n\"a\r\nb\" c", {"x", "a b", "c"}},
        {"quote inside a token", "a\"b c", {"a\"b", "c"}},
        {"escaped hash", "a\\#b", {"a#b"}},
        {"two backslashes", "a\\\\b", {"a\\b"}},
        {"escaped quote at the start", "\\\"a", {"\"a"}},
        {"escaped blank joins", "a\\ b", {"a b"}},
        {"quoted closing brace is data", "\"a}b\" c", {"a}b", "c"}},
        {"escaped closing brace does not end a token", "a\\}b }", {"a}b", "}"}},
        {"quoted lone brace is data", "\"{\" \"}\" { }", {"'{'", "'}'", "{", "}"}},
        {"escaped lone brace is data", "\\{ \\} {", {"'{'", "'}'", "{"}},
        {"hash inside quotes is data", "\"a #b\" c", {"a #b", "c"}},
        {"empty quoted token", "\"\" x", {"", "x"}},
        {"leading blank kept in quotes", "\" a\" b", {" a", "b"}},
        {"byte 0xFF is an ordinary character", "a\xFF b \xFF", {"a\xFF", "b", "\xFF"}},
        {"LF file: CR is white space", "a\nb\rc", {"a", "b", "c"}},
        {"CR file", "a\rb\r", {"a", "b"}},
        {"CR LF file", "a\r\nb\r\n", {"a", "b"}},
        {"only white space", " \t\n ", {}},
        {"empty text", "", {}},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Tokens(c.text), c.tokens);
    }
}

TEST(TokenTest, ReadsLongTokensWhole) {
    // The sizes lie just below, at and just above 1024 and far beyond it. The 'y' in the middle
    // makes a token pieced together from wrong parts differ from the expected word.
    for (std::size_t size : {1023u, 1024u, 1025u, 2000u, 70000u}) {
        SCOPED_TRACE(size);
        std::string word(size, 'x');
        word[size / 2] = 'y';
        EXPECT_EQ(Tokens(word + " z"), (std::vector<std::string>{word, "z"}));
        // The quoted form also checks that a closing brace inside quotes stays part of one long
        // token.
        EXPECT_EQ(Tokens("\"" + word + "}\""), (std::vector<std::string>{word + "}"}));
    }
}

// Words of 1 to 40 bytes (the reader copies a word in steps of 16 bytes), each ended in every
// usual way, after another token, and placed anywhere and so that they end just before, at and
// just after the end of the first buffer.
TEST(TokenTest, ReadsWordsOfEveryShortLengthWhole) {
    // The buffer size sets the blank counts below, so the word's end lands on each side of the
    // first refill.
    const std::size_t bufferSize = CTavrinStream::kBufferSize;
    const struct {
        const char* end;
        std::vector<std::string> after;
    } ends[] = {
        {" ", {"z"}},       {"\t", {"z"}},   {"\n", {"z"}}, {"\r\n", {"z"}},
        {"} ", {"}", "z"}}, {"#c\n", {"z"}}, {"\\ ", {}},
    };
    for (std::size_t size = 1; size <= 40; ++size) {
        std::string word;
        for (std::size_t i = 0; i < size; ++i) {
            word += static_cast<char>('a' + i % 26);
        }
        // The word starts at byte 1 + blanks. With blanks = bufferSize - size - 1 its last byte
        // sits at index bufferSize - 1, the last byte of the first buffer. The -2 variant ends one
        // byte earlier, and the bufferSize - size variant ends at index bufferSize, the first byte
        // of the next buffer.
        for (const auto& end : ends) {
            // "x", the blanks, then the word.
            for (std::size_t blanks : {std::size_t{1}, std::size_t{3}, bufferSize - size - 2,
                                       bufferSize - size - 1, bufferSize - size}) {
                SCOPED_TRACE(std::to_string(size) + " bytes after " + std::to_string(blanks) +
                             " blanks, ended by \"" + end.end + "\"");
                // Only the escaped-blank ending has an empty `after`. There the blank joins the
                // word to the following "z", so the expected token is word + " z" and no separate
                // "z" follows.
                std::vector<std::string> expected{"x", end.after.empty() ? word + " z" : word};
                // The tokens the ending yields after the word, such as the delimiter "}", are then
                // followed by "z".
                expected.insert(expected.end(), end.after.begin(), end.after.end());
                EXPECT_EQ(Tokens("x" + std::string(blanks, ' ') + word + end.end + "z"), expected);
            }
        }
    }
}

// A line of words of every length from 1 to 150 bytes, one after the other: the reader finds a
// word's end from a scan of the bytes ahead that serves several words, so the words must come
// whole wherever they begin and end against the scanned stretches. Every separator is tried, and
// words holding bytes that look like separators to that scan but are ordinary (control characters
// other than white space) or that are ordinary anyway (DEL, 0xFF).
TEST(TokenTest, ReadsWordsWholeWhereverTheyLieAgainstTheScan) {
    const struct {
        const char* separator;
        const char* oddByte; // put inside every third word, or nothing
    } rows[] = {
        {" ", ""},     {"\t", ""},    {"\n", ""},     {"\r\n", ""},  {"  ", ""},
        {" ", "\x01"}, {" ", "\x08"}, {"\n", "\x1f"}, {" ", "\x7f"}, {"\t", "\xff"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string("separator \"") + row.separator + "\", odd byte " +
                     std::to_string(static_cast<unsigned char>(row.oddByte[0])));
        std::vector<std::string> words;
        std::string text;
        // The letters are offset by the word's size, so neighbouring words of similar length do
        // not share a prefix that could hide a wrong cut.
        for (std::size_t size = 1; size <= 150; ++size) {
            std::string word;
            for (std::size_t i = 0; i < size; ++i) {
                word += static_cast<char>('a' + (i + size) % 26);
            }
            // Every third word gets the odd byte in its middle and so is one byte longer than
            // `size`. Rows with an empty odd byte leave every word unchanged.
            if (size % 3 == 0 && row.oddByte[0] != '\0') {
                word.insert(size / 2, row.oddByte);
            }
            text += word + row.separator;
            words.push_back(word);
        }
        // All 150 words go into one text, so the reader's look-ahead over several words is
        // exercised at every alignment.
        EXPECT_EQ(Tokens(text), words);
    }
}

TEST(TokenTest, HandlesTheBufferBoundary) {
    const std::size_t bufferSize = CTavrinStream::kBufferSize;
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> tokens;
    };
    // Each row places a critical byte at index bufferSize. In the first, "ab" fills the last two
    // bytes, so "}" is the first byte of the refill. In the second, the backslash is the last byte
    // of a buffer and the escaped "#" the first byte of the next. The quoted and plain tokens
    // start three bytes before the boundary and run across it.
    const Case cases[] = {
        {"closing brace first in a refill", std::string(bufferSize - 2, ' ') + "ab}", {"ab", "}"}},
        {"escape split by a refill", std::string(bufferSize - 1, ' ') + "\\#a", {"#a"}},
        {"quoted token across a refill", std::string(bufferSize - 3, ' ') + "\"a b c\"", {"a b c"}},
        {"token across a refill", std::string(bufferSize - 3, ' ') + "abcdef", {"abcdef"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Tokens(c.text), c.tokens);
    }
}

TEST(TokenTest, ReportsWhereEachTokenBegins) {
    struct Case {
        const char* name;
        std::string text;
        int tokenIndex;
        int line;
        int column;
    };
    const Case cases[] = {
        {"first token", "abc", 0, 1, 1},
        {"after blanks", "   abc", 0, 1, 4},
        {"second line", "a\n  bc", 1, 2, 3},
        {"CR LF lines", "a\r\n  bc", 1, 2, 3},
        {"CR lines", "a\r\r b", 1, 3, 2},
        {"CR is not a line end in an LF file", "a\nb\r c", 2, 2, 4},
        {"after a comment", "# c\n\n  x", 0, 3, 3},
        {"quoted token at its quote", "a \"b c\"", 1, 1, 3},
        {"brace after a token", "ab}", 1, 1, 3},
        {"after a long line", std::string(200, 'x') + " y", 1, 1, 202},
        {"line end right after a token", "ab\ncd", 1, 2, 1},
        {"empty lines after a token", "ab\n\n\n cd", 1, 4, 2},
        {"CR LF right after a token", "ab\r\ncd", 1, 2, 1},
        {"CR LF lines after a token", "ab\r\n\r\n\tcd", 1, 3, 2},
        {"line end after a closing brace", "}\n  a", 1, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStringToken token(c.text.c_str());
        // tokenIndex + 1 increments are needed because the first one only makes token 0 current.
        for (int i = 0; i <= c.tokenIndex; ++i) {
            ++token;
        }
        EXPECT_EQ(token.GetLineNumber(), c.line);
        EXPECT_EQ(token.GetColumnNumber(), c.column);
    }
}

TEST(TokenTest, ComparesKeywordsWithoutCase) {
    CStringToken token("END End end Ends \"{\" { \\}");
    // The comparison ignores case: "END", "End" and "end" all match, while "Ends" does not match
    // because its length differs.
    EXPECT_TRUE(++token == "End");
    EXPECT_TRUE(++token == "End");
    EXPECT_TRUE(++token == "End");
    EXPECT_TRUE(++token != "End");
    // A quoted or escaped brace never stands for a delimiter.
    EXPECT_TRUE(++token != "{");
    EXPECT_TRUE(++token == "{");
    EXPECT_TRUE(++token != "}");
}

TEST(TokenTest, CurrentIsFalseAtClosingBraceAndEndOfData) {
    struct Case {
        const char* name;
        const char* text;
        int reads;
        bool current;
    };
    // The "last token read whole" row shows that current() turns false as soon as the data are
    // exhausted, even though "b" was just read as a token.
    const Case cases[] = {
        {"ordinary token", "a b", 1, true},
        {"closing brace", "} b", 1, false},
        {"quoted closing brace is data", "\"}\" b", 1, true},
        {"escaped closing brace is data", "\\} b", 1, true},
        {"empty source", "", 1, false},
        {"last token read whole at the end", "a b", 2, false},
        {"end of data", "a ", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStringToken token(c.text);
        for (int i = 0; i < c.reads; ++i) {
            ++token;
        }
        EXPECT_EQ(token.current(), c.current);
    }
}

TEST(TokenTest, SkipsBlocks) {
    struct Case {
        const char* name;
        const char* text;
        bool flush;
        const char* current; // the token left current
        bool isDelimiter;
    };
    const Case cases[] = {
        {"ignore nested blocks", "{ a { b } { c } d } e", false, "e", false},
        {"flush nested blocks", "{ a { b } { c } d } e", true, "}", true},
        {"ignore with glued braces", "{a {b} {c} d} e", false, "e", false},
        {"ignore skips quoted braces", "{ \"}\" \\{ \"{\" } e", false, "e", false},
        {"flush skips quoted braces", "{ \"}\" \\{ } e", true, "}", true},
        {"ignore an empty block", "{ } e", false, "e", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStringToken token(c.text);
        // The first read makes the opening brace current; both block calls start from there.
        ++token;
        if (c.flush) {
            // FlushBlock stops on the block's own closing brace, which is left current as a
            // delimiter.
            token.FlushBlock();
        } else {
            // IgnoreBlock moves past the matching closing brace, leaving the following token ("e")
            // current.
            token.IgnoreBlock();
        }
        EXPECT_STREQ(token(), c.current);
        // A token counts as the delimiter only if it reads "}" and did not come from quotes or an
        // escape.
        EXPECT_EQ(std::string(token()) == "}" && !token.TokenIsLiteral(), c.isDelimiter);
    }
}

TEST(TokenTest, RefusesATextThatEndsInsideABlock) {
    struct Case {
        const char* name;
        const char* text;
        bool flush;
        int errorLine;
    };
    // The expected line is the one where the text runs out: 2 for "{ a\n{ b }", where the outer
    // block is still open, and 1 for the single-line texts.
    const Case cases[] = {
        {"ignore, nested block open", "{ a { b", false, 1},
        {"ignore, outer block open", "{ a\n{ b }", false, 2},
        {"flush, block open", "{ a b", true, 1},
        {"ignore, only an opening brace", "{", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStringToken token(c.text);
        ++token;
        try {
            if (c.flush) {
                token.FlushBlock();
            } else {
                token.IgnoreBlock();
            }
            // ADD_FAILURE records the failure without leaving the test, so the remaining rows
            // still run.
            ADD_FAILURE() << "a truncated block was taken as whole";
        } catch (const ReadError& error) {
            EXPECT_NE(std::string(error.Message()).find("ends inside a block"), std::string::npos)
                << error.Message();
            EXPECT_EQ(error.Line(), c.errorLine);
        }
    }
}

TEST(TokenTest, SkipsDeeplyNestedBlocksWithoutRecursion) {
    const int depth = 200000;
    // The braces are one glued run. Each "{" starts a token and so splits off, and each "}" ends
    // one, giving 200000 nested blocks followed by the word "after".
    std::string text = std::string(depth, '{') + std::string(depth, '}') + " after";
    CStringToken token(text.c_str());
    ++token;
    token.IgnoreBlock();
    EXPECT_STREQ(token(), "after");
}

TEST(TokenTest, ReadsNumbersAndLengths) {
    enum Kind { Int, Double, Dots };
    struct Case {
        const char* name;
        Kind kind;
        const char* text;
        double value;
        // Item 1 is used for an integer or length with no leading number, item 2 for a double
        // without digits, and item 4 for a value out of range or not finite.
        int errorItem; // 0: no error; else the item of list 708
    };
    // Dots come out at 100000 per millimetre (12m gives 1200000) and 2540 per mil, the unit used
    // when no letter follows (5 gives 12700). So 845000 mils gives 2146300000, within int32, while
    // 846000 gives 2148840000, beyond 2147483647, and is refused with item 4.
    const Case cases[] = {
        {"integer", Int, "42", 42, 0},
        {"negative integer", Int, "-7", -7, 0},
        {"integer with a plus sign", Int, "+5", 5, 0},
        {"digits then letters", Int, "12abc", 12, 0},
        {"integer from a decimal", Int, "5.7", 5, 0},
        {"integer starting with a letter", Int, "abc", 0, 1},
        {"largest integer", Int, "2147483647", 2147483647, 0},
        {"smallest integer", Int, "-2147483648", -2147483648.0, 0},
        {"integer just too large", Int, "2147483648", 0, 4},
        {"integer just too small", Int, "-2147483649", 0, 4},
        {"integer of many digits", Int, "99999999999999999999999", 0, 4},
        {"double", Double, "2.5", 2.5, 0},
        {"negative double", Double, "-0.125", -0.125, 0},
        {"double with exponent", Double, "1e3", 1000, 0},
        {"double with a plus sign", Double, "+1.5", 1.5, 0},
        {"double without digits", Double, "abc", 0, 2},
        {"two signs", Double, "+-1", 0, 2},
        {"infinity", Double, "inf", 0, 4},
        {"not a number", Double, "nan", 0, 4},
        {"double too large", Double, "1e999", 0, 4},
        {"double too small reads as zero", Double, "1e-999", 0, 0},
        {"length in millimetres", Dots, "12m", 1200000, 0},
        {"length in points", Dots, "3p", 105834, 0},
        {"length in mils", Dots, "5", 12700, 0},
        {"tenth of a mil", Dots, "0.1", 254, 0},
        {"unit chosen by its first letter", Dots, "10mil", 1000000, 0},
        {"negative length", Dots, "-5", -12700, 0},
        {"length rounded to nearest", Dots, "0.0001m", 10, 0},
        {"largest length in mils", Dots, "845000", 2146300000, 0},
        {"length too large", Dots, "846000", 0, 4},
        {"length of huge exponent", Dots, "1e300m", 0, 4},
        {"length not finite", Dots, "nan", 0, 4},
        {"length without a number", Dots, "m5", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The "word " prefix makes the number the second token. Its column is therefore 6, which
        // the error checks below expect.
        std::string text = std::string("word ") + c.text;
        CStringToken token(text.c_str());
        ++token;
        try {
            // The typed reads all take the token after the current one. A double holds each kind's
            // result, including the int32 extremes, exactly.
            double value = c.kind == Int      ? token.NextInt()
                           : c.kind == Double ? token.NextDouble()
                                              : token.NextDotCount();
            EXPECT_EQ(c.errorItem, 0) << "no error for " << c.text;
            EXPECT_EQ(value, c.value);
        } catch (const ReadError& error) {
            ASSERT_NE(c.errorItem, 0) << error.Message();
            std::string expected =
                std::string(ReadError(708, static_cast<short>(c.errorItem), c.text).Message());
            EXPECT_EQ(std::string(error.Message()), expected);
            EXPECT_EQ(error.Line(), 1);
            EXPECT_EQ(error.Column(), 6);
        }
    }
}

// strtod in the "C" locale: the reference every number of the text must read as, bit for bit.
double StrtodInCLocale(const std::string& text, std::size_t& used) {
    // The locale is made once and reused. strtod_l then parses with a "." point whatever the
    // process locale is.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    char* end = nullptr;
    const double value = strtod_l(text.c_str(), &end, cLocale);
    // `used` is the number of leading bytes strtod took as the number; the rest are left for the
    // caller.
    used = static_cast<std::size_t>(end - text.c_str());
    return value;
}

// Reads each of `numbers` as a token and checks it against strtod: the same double (the sign of
// a zero included); then each followed by "m" as a length, whose unit must be the byte after the
// number strtod took.
void ExpectReadAsStrtodDoes(const std::vector<std::string>& numbers) {
    std::string text;
    std::string lengths;
    for (const std::string& number : numbers) {
        text += number + " ";
        lengths += number + "m ";
    }
    CStringToken token(text.c_str());
    // A second reader goes over the same numbers, each followed by "m", to check lengths in step
    // with the plain reads.
    CStringToken lengthToken(lengths.c_str());
    for (const std::string& number : numbers) {
        SCOPED_TRACE(number);
        std::size_t used = 0;
        const double expected = StrtodInCLocale(number, used);
        // Every case must begin with something strtod takes as a number; otherwise the comparison
        // means nothing, so the test stops.
        ASSERT_GT(used, 0u);
        const double value = token.NextDouble();
        // Comparing bit patterns rather than with == tells 0 from -0 and would also catch a
        // difference in the last bit.
        EXPECT_EQ(std::bit_cast<uint64_t>(value), std::bit_cast<uint64_t>(expected))
            << std::hexfloat << value << " != " << expected;
        // The unit is the byte right after what strtod took, or the appended "m" when it took
        // everything. For "12abc" it is 'a', for "2.5e" it is 'e' (an "e" with no digits is not an
        // exponent), and for "1.2.3" it is '.'. Bytes other than 'm' and 'p' give mils.
        const char unit = used < number.size() ? number[used] : 'm';
        const double dots = expected * (unit == 'm'   ? DesignUnits::DotsPerMM()
                                        : unit == 'p' ? DesignUnits::DotsPerPt()
                                                      : DesignUnits::DotsPerMil());
        // Only products below 2e9 in magnitude are compared as int32 dot counts. Larger ones are
        // just stepped over so the length reader stays on the same number.
        if (std::fabs(dots) < 2e9) {
            EXPECT_EQ(lengthToken.NextDotCount(), static_cast<int32_t>(std::nearbyint(dots)));
        } else {
            ++lengthToken;
        }
        // The loop stops at the first failing number, so 200000 random cases cannot flood the
        // output with one repeated fault.
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
}

TEST(TokenTest, ReadsNumbersAsStrtodDoes) {
    const char* const cases[] = {
        "0",
        "-0",
        "-0.0",
        "0.",
        ".5",
        "-.5",
        "5.",
        "007",
        "1",
        "-1",
        "0.1",
        "0.2",
        "0.3",
        "2.675",
        "0.30000000000000004",
        "123.456",
        "-98765.4321",
        "845000",
        "1.2.3",
        "12abc",
        "1e3",
        "1E3",
        "1e-3",
        "2.5e",
        "1.5e+2",
        // The whole number of the digits at and about 2^53, where a quotient stops being exact.
        "9007199254740991",
        "9007199254740992",
        "9007199254740993",
        "9007199254740994",
        "900719925474099.3",
        "900719925474099.5",
        "0.9007199254740993",
        "4503599627370496.5",
        "4503599627370497.5",
        // 18, 19 and 20 digits, leading and trailing zeros counted.
        "123456789012345678",
        "1234567890123456789",
        "12345678901234567890",
        "0000000000000000001",
        "00000000000000000001",
        "1000000000000000000",
        "0.000000000000000001",
        "0.0000000000000000001",
        "0.1234567890123456789",
        "1.000000000000000001",
        "9.999999999999999999",
        "99999999999999999999",
        "0.0000000000000000000001",
        "1.7976931348623157e308",
        "2.2250738585072014e-308",
        "4.9e-324",
        "1e-400",
    };
    ExpectReadAsStrtodDoes(std::vector<std::string>(std::begin(cases), std::end(cases)));
}

TEST(TokenTest, ReadsRandomDecimalsAsStrtodDoes) {
    // A fixed seed gives the same 200000 numbers on every run, so a failure can be reproduced.
    std::mt19937_64 random(20261215);
    std::vector<std::string> numbers;
    for (int i = 0; i < 200000; ++i) {
        // 1 to 22 digits, the point anywhere among or after them (or none), either sign.
        const int count = 1 + static_cast<int>(random() % 22);
        std::string text = random() % 2 == 0 ? "-" : "";
        // The point position runs from 0 to count + 1: a value below count puts it before that
        // digit, count puts it after the last digit, and count + 1 leaves it out.
        const int point = static_cast<int>(random() % static_cast<uint64_t>(count + 2));
        for (int digit = 0; digit < count; ++digit) {
            if (digit == point) {
                text += '.';
            }
            // Many nines and zeros: values next to a power of ten and to 2^53 are the hard ones.
            const uint64_t pick = random() % 14;
            // Picks 0 to 9 are the digits themselves, 10 and 11 give '9', and 12 and 13 give '0'.
            // So nine and zero each come up 3 times in 14, against once for the other digits.
            text += static_cast<char>('0' + (pick < 10 ? pick : pick < 12 ? 9 : 0));
        }
        if (point == count) {
            text += '.';
        }
        numbers.push_back(text);
    }
    ExpectReadAsStrtodDoes(numbers);
}

TEST(TokenTest, ReadErrorsCarryTheTokenPosition) {
    CStringToken token("Part {\n   Width  x12\n}");
    ++token;
    ++token;
    ++token;
    try {
        token.NextDotCount();
        FAIL() << "no error";
    } catch (const ReadError& error) {
        EXPECT_EQ(error.Line(), 2);
        EXPECT_EQ(error.Column(), 11);
        // CurrentLine gives the line of the failing token without its line end.
        EXPECT_STREQ(token.CurrentLine(), "   Width  x12");
    }
    try {
        // The failed read left "x12" current, so the syntax error names it and keeps its position.
        token.FailSyntax();
    } catch (const SyntaxError& error) {
        EXPECT_STREQ(error.Message(), "Syntax error at: x12");
        EXPECT_EQ(error.Line(), 2);
        EXPECT_EQ(error.Column(), 11);
    }
}

TEST(TokenTest, ReadsRawLines) {
    const std::string longLine(3000, 'q');
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    // Raw lines keep comments, quotes, escapes and braces as they stand. A text ending in a line
    // end yields one more, empty line, as "0\r\nSECTION\r\n" shows.
    const Case cases[] = {
        {"comment, quote and escape stay as they are",
         "  a # \"b\" \\c\nnext",
         {"  a # \"b\" \\c", "next"}},
        {"CR LF lines", "0\r\nSECTION\r\n", {"0", "SECTION", ""}},
        {"CR lines", "a\rb", {"a", "b"}},
        {"empty lines", "\n\nx", {"", "", "x"}},
        {"long line", longLine + "\nz", {longLine, "z"}},
        {"braces", "{ } \"}\"", {"{ } \"}\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStringToken token(c.text.c_str());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(std::string(token.NextLine()), c.lines[i]);
            // After each raw line the line number is that line's own number, counted from 1.
            EXPECT_EQ(token.GetLineNumber(), static_cast<int>(i) + 1);
        }
    }
}

TEST(TokenTest, ReadsNumbersFromRawLines) {
    CStringToken token("  10\r\n3.5\r\nx\r\n");
    // Leading blanks on a raw line are accepted before the number.
    EXPECT_EQ(token.NextLineInt(), 10);
    EXPECT_EQ(token.NextLineDouble(), 3.5);
    try {
        token.NextLineInt();
        FAIL() << "no error";
    } catch (const ReadError& error) {
        // The error points to the start of the third line, whose "x" is not a number.
        EXPECT_EQ(error.Line(), 3);
        EXPECT_EQ(error.Column(), 1);
    }
}

TEST(TokenTest, CurrentLineGivesTheLineOfTheError) {
    // Lines of one token each, so many that "bad x\n" after them ends the first buffer.
    const int linesBefore = static_cast<int>((CTavrinStream::kBufferSize - 6) / 2);
    std::string bufferOfLines;
    for (int i = 0; i < linesBefore; ++i) {
        bufferOfLines += "f\n";
    }
    struct Case {
        const char* name;
        std::string text;
        int reads;
        std::string line;
    };
    const Case cases[] = {
        {"token in the middle of a line", "first\nsecond bad rest\nthird", 3, "second bad rest"},
        {"token at the end of its line", "first\nsecond bad\nthird", 3, "second bad"},
        {"last line without a line end", "a\nb c", 3, "b c"},
        {"line cut at 127 bytes", std::string(300, 'x') + "\n", 1, std::string(127, 'x')},
        {"CR LF line", "a\r\nbad x\r\n", 2, "bad x"},
        // The reader takes the text in buffers of kBufferSize bytes: a line whose end is the last
        // byte of one, read up to its last token; the same text once the next buffer has begun;
        // a line whose end is the first byte of the next buffer.
        {"line ending a buffer", bufferOfLines + "bad x\nnext", linesBefore + 2, "bad x"},
        {"line ending a buffer, the next begun", bufferOfLines + "bad x\nnext", linesBefore + 3,
         "next"},
        {"line ending in the next buffer", bufferOfLines + "bad xy\nnext", linesBefore + 2,
         "bad xy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStringToken token(c.text.c_str());
        for (int i = 0; i < c.reads; ++i) {
            ++token;
        }
        EXPECT_EQ(std::string(token.CurrentLine()), c.line);
    }
}

TEST(TokenTest, ReadsCharactersAndPutsThemBack) {
    // NextChar resolves an escape: "\\#" comes back as '#', one character.
    CStringToken token("a\\#b \"c d\"\ne");
    EXPECT_EQ(token.NextChar(), 'a');
    EXPECT_EQ(token.NextChar(), '#');
    // A put-back character is returned by the next NextChar, before the rest of the text.
    token.PutCharBack('x');
    EXPECT_EQ(token.NextChar(), 'x');
    EXPECT_EQ(token.NextChar(), 'b');
    EXPECT_EQ(token.NextChar(), ' ');
    EXPECT_STREQ(token.NextToken(), "c d");
    // Stop at the line end: the terminator stays unread.
    EXPECT_EQ(token.NextChar(true), -1);
    EXPECT_EQ(token.NextChar(), '\n');
    // The line count is still 1 because only a token read moves past the line end.
    EXPECT_EQ(token.GetLineNumber(), 1);
    EXPECT_STREQ(token.NextToken(), "e");
    EXPECT_EQ(token.GetLineNumber(), 2);
    EXPECT_EQ(token.NextChar(), -1);
}

TEST(TokenTest, NextTokenCanStopAtTheLineEnd) {
    CStringToken token("a b\nc");
    EXPECT_STREQ(token.NextToken(true), "a");
    EXPECT_STREQ(token.NextToken(true), "b");
    // At the line end a stopping NextToken returns an empty string instead of crossing into the
    // next line.
    EXPECT_STREQ(token.NextToken(true), "");
    EXPECT_STREQ(token.NextToken(), "c");
}

// A stop at the line end can cut a quoted token; the next read goes on inside the quotes, where
// each line end is a blank of the text.
TEST(TokenTest, AQuotedTokenCutAtItsLineEndGoesOnAsQuotedText) {
    const struct {
        const char* text;
        const char* rest;
    } cases[] = {
        {"\"a\n  b\" c", "   b"},
        {"\"a\n\n b\" c", "   b"},
        {"\"a\r\n\tb\" c", " \tb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CStringToken token(c.text);
        EXPECT_STREQ(token.NextToken(true), "a");
        EXPECT_STREQ(token.NextToken(), c.rest);
        EXPECT_EQ(token.GetLineNumber(), 1);
        EXPECT_EQ(token.GetColumnNumber(), 3);
        EXPECT_STREQ(token.NextToken(), "c");
    }
}

TEST(TokenTest, TokenHelpers) {
    CStringToken token("Alpha 9x");
    ++token;
    EXPECT_TRUE(token.StartsAlpha());
    EXPECT_EQ(token.length(), 5u);
    // LowerCase changes the current token where it lies, so token() then reads "alpha".
    token.LowerCase();
    EXPECT_STREQ(token(), "alpha");
    ++token;
    EXPECT_FALSE(token.StartsAlpha());
    // CurrentInt takes the leading digits of "9x", as the number reads do with "12abc".
    EXPECT_EQ(token.CurrentInt(), 9);
}

TEST(TokenTest, FileTokenReadsAFile) {
    TemporaryFolder folder;
    std::filesystem::path path = folder.Path() / "design.tav";
    // The 40000-byte word is longer than the reader's buffers, so the read after the block has to
    // span several refills.
    std::string text = "Path { a b }\n" + std::string(40000, 'z') + "\nEnd\n";
    std::ofstream(path, std::ios::binary) << text;

    FileToken token(path);
    EXPECT_TRUE(++token == "Path");
    ++token;
    token.IgnoreBlock();
    // IgnoreBlock leaves the token after the block current, here the long word, read whole.
    EXPECT_EQ(token.length(), 40000u);
    EXPECT_TRUE(++token == "End");
    // After "End" the final line end is still unread, so the file has not ended yet.
    EXPECT_FALSE(token.EndOfFile());
    ++token;
    // Only the read that finds nothing more sets EndOfFile, and that read leaves no current token.
    EXPECT_TRUE(token.EndOfFile());
    EXPECT_FALSE(token.current());
}

TEST(TokenTest, FileTokenLinesUntilEndOfFile) {
    TemporaryFolder folder;
    std::filesystem::path path = folder.Path() / "script.txt";
    // The last line has no line end; the do-while loop still collects it, because EndOfFile turns
    // true only after that line is read.
    std::ofstream(path, std::ios::binary) << "1 2 +\n: sq dup * ;";
    FileToken token(path);
    std::vector<std::string> lines;
    do {
        lines.emplace_back(token.NextLine());
    } while (!token.EndOfFile());
    EXPECT_EQ(lines, (std::vector<std::string>{"1 2 +", ": sq dup * ;"}));
}

TEST(TokenTest, FileTokenRefusesWhatItCannotOpen) {
    TemporaryFolder folder;
    // Both a missing file and a folder are refused in the constructor, with a message that begins
    // "Read Error ".
    for (const std::filesystem::path& path : {folder.Path() / "missing.tav", folder.Path()}) {
        SCOPED_TRACE(path.string());
        try {
            FileToken token(path);
            FAIL() << "opened";
        } catch (const ReadError& error) {
            EXPECT_EQ(std::string(error.Message()).rfind("Read Error ", 0), 0u);
        }
    }
}

TEST(TokenTest, FileTokenRefusesAFileThatFailsToRead) {
    // Reading this process's memory from address 0 fails with an I/O error: the reader must
    // report it, not take the (empty) data read so far for the whole text.
    const char* failing = "/proc/self/mem";
    if (!std::filesystem::exists(failing)) {
        GTEST_SKIP() << "no " << failing;
    }
    // Opening succeeds; the failure shows only on the first read, which must throw rather than
    // report an empty text.
    FileToken token(failing);
    try {
        ++token;
        FAIL() << "read without an error";
    } catch (const ReadError& error) {
        // The message is item 6 of list 708, carrying the system text for EIO.
        EXPECT_EQ(std::string(error.Message()),
                  std::string(ReadError(708, 6, std::strerror(EIO)).Message()));
    }
}

TEST(TokenTest, ScrapTokenReadsTheClipboardText) {
    // The scoped clipboard stands in for the system clipboard for the length of the test.
    platform::ScopedHeadlessClipboard clipboard;
    {
        ScrapToken empty;
        ++empty;
        // With no text on the clipboard the reader yields no current token.
        EXPECT_FALSE(empty.current());
    }
    clipboard->SetData(platform::kTextFlavour, "Part \"a\xFF b\" }");
    ScrapToken token;
    EXPECT_TRUE(++token == "Part");
    ++token;
    // The 0xFF byte inside the quotes comes through unchanged, and length() counts it.
    EXPECT_EQ(std::string(token(), token.length()), "a\xFF b");
    ++token;
    EXPECT_FALSE(token.current());
}

// Paste data are a design text like a file: a NUL byte in them is refused where it stands.
TEST(TokenTest, ScrapTokenRefusesANulByte) {
    platform::ScopedHeadlessClipboard clipboard;
    // The explicit length of 12 keeps the NUL and the bytes after it in the string.
    clipboard->SetData(platform::kTextFlavour, std::string("Part \"a\0b\" }", 12));
    ScrapToken token;
    EXPECT_TRUE(++token == "Part");
    try {
        ++token;
        FAIL() << "read a NUL byte";
    } catch (const NulByteError& error) {
        EXPECT_EQ(error.Line(), 1);
        // The NUL follows "Part", a blank, the quote and "a", so it stands at column 8.
        EXPECT_EQ(error.Column(), 8);
    }
}

TEST(TokenTest, StringTokensReadTheirStrings) {
    LStr255 text("Zoom 250 { x }");
    StringToken fromPascal(text);
    // The keyword compares equal to "zoom" despite the capital letter.
    EXPECT_TRUE(++fromPascal == "zoom");
    EXPECT_EQ(fromPascal.NextInt(), 250);

    std::string full(255, 'a');
    // An LStr255 keeps at most 255 bytes, so "cut" is dropped and the token is the 255 letters
    // alone.
    LStr255 longest(full + "cut");
    StringToken fromLongest(longest.StringPtr());
    ++fromLongest;
    EXPECT_EQ(std::string(fromLongest()), full);

    StringToken fromNull(static_cast<const unsigned char*>(nullptr));
    ++fromNull;
    EXPECT_FALSE(fromNull.current());
    // A null pointer gives an empty source for either reader rather than an error.
    CStringToken fromNullC(nullptr);
    ++fromNullC;
    EXPECT_FALSE(fromNullC.current());
}

} // namespace

// A NUL byte is no character of a stored text: wherever it stands (a name, a keyword, quotes, a
// comment, either side of a buffer refill) the read stops with an error at the NUL's own line and
// column, rather than cutting a name short or failing many lines later.
TEST(TokenTest, ANulByteIsAReadErrorAtItsOwnPlace) {
    const std::size_t buffer = CTavrinStream::kBufferSize;
    const struct {
        const char* name;
        std::string text;
        std::size_t chunk;
        int64_t line;
        int64_t column;
        std::string lineText;
    } cases[] = {
        {"in a name", std::string("Name R\0 9\n", 10), buffer, 1, 7, "Name R"},
        {"in a keyword", std::string("Setup {\n  La\0yers 2 }", 21), buffer, 2, 5, "  La"},
        {"first byte", std::string("\0Part", 5), buffer, 1, 1, ""},
        {"inside quotes", std::string("Note \"a \0 b\"", 12), buffer, 1, 9, "Note \"a "},
        {"inside a comment", std::string("a # x\0y\nb", 9), buffer, 1, 6, "a # x"},
        {"after an escape", std::string("a\\\0", 3), buffer, 1, 3, "a\\"},
        {"after CR LF line ends", std::string("a\r\nb\r\n\0", 7), buffer, 3, 1, ""},
        {"last byte of a buffer", std::string(buffer - 1, ' ') + std::string(1, '\0'), buffer, 1,
         static_cast<int64_t>(buffer), std::string(CTavrinStream::kLineTextCapacity, ' ')},
        {"first byte of the next buffer", std::string(buffer, 'x') + std::string("\0", 1), buffer,
         1, static_cast<int64_t>(buffer) + 1, std::string(CTavrinStream::kLineTextCapacity, 'x')},
        {"in a short delivery", std::string("ab cd\0", 6), 2, 1, 6, "ab cd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BytesToken token(c.text, c.chunk);
        try {
            while (!token.AtEnd()) {
                ++token;
            }
            ADD_FAILURE() << "read to the end";
        } catch (const NulByteError& error) {
            EXPECT_STREQ(error.Message(), "Read Error: the text holds a NUL byte");
            EXPECT_EQ(error.Line(), c.line);
            EXPECT_EQ(error.Column(), c.column);
        }
        // The data end at the NUL: the alert's line is the text before it, and reading on meets
        // the end rather than the same error again.
        EXPECT_EQ(std::string(token.CurrentLine()), c.lineText);
        // After the error, another read meets the end instead of the NUL again.
        ++token;
        EXPECT_TRUE(token.AtEnd());
    }
}

TEST(TokenTest, ANulByteStopsALineReadWhole) {
    // The explicit length keeps the NUL and what follows in the text.
    BytesToken token(std::string("1 2 +\n: sq\0 dup ;\n", 18));
    EXPECT_STREQ(token.NextLine(), "1 2 +");
    try {
        token.NextLine();
        FAIL() << "read a NUL byte";
    } catch (const NulByteError& error) {
        EXPECT_EQ(error.Line(), 2);
        EXPECT_EQ(error.Column(), 5);
    }
}

// A token (or a line read whole) longer than the limit is refused at its start as soon as it
// passes the limit, never read whole into memory; one of exactly the limit still reads.
TEST(TokenTest, ATokenLongerThanTheLimitIsRefusedAtItsStart) {
    const std::size_t limit = CTavrinStream::kMaxTokenLength;
    const struct {
        const char* name;
        std::string text;
        bool refused;
        bool wholeLine;
    } cases[] = {
        {"word of the limit", "a\n  " + std::string(limit, 'w') + " b", false, false},
        {"word past the limit", "a\n  " + std::string(limit + 1, 'w') + " b", true, false},
        {"quoted text past the limit", "a\n  \"" + std::string(limit, ' ') + "x\"", true, false},
        {"escapes past the limit",
         "a\n  " + std::string(limit / 2 + 1, 'w') + "\\{" + std::string(limit / 2, 'w'), true,
         false},
        {"line of the limit", "a\n  " + std::string(limit - 2, 'l'), false, true},
        {"line past the limit", "a\n  " + std::string(limit - 1, 'l'), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BytesToken token(c.text);
        ++token;
        try {
            if (c.wholeLine) {
                token.NextLine();
                // The raw line's length includes the two leading blanks and so equals the limit
                // exactly.
                EXPECT_EQ(token.length(), limit);
            } else {
                ++token;
                EXPECT_GE(token.length(), limit);
            }
            EXPECT_FALSE(c.refused) << "read whole";
        } catch (const ReadError& error) {
            EXPECT_TRUE(c.refused) << error.Message();
            EXPECT_STREQ(error.Message(), "Read Error: a word longer than 1 MB");
            EXPECT_EQ(error.Line(), 2);
            // The error points to where the refused text starts: column 3 after the blanks for a
            // token, column 1 for a whole line.
            EXPECT_EQ(error.Column(), c.wholeLine ? 1 : 3);
        }
    }
}

// Lines and columns are counted in 64 bits: a column past 2^31 (a text of one long line of
// blanks) is named as it is, neither negative nor an overflow.
TEST(TokenTest, ColumnsPastTwoToTheThirtyOneAreCountedWhole) {
    // The static asserts fix the position types at 64 bits when the test compiles, before anything
    // runs.
    static_assert(std::is_same_v<decltype(std::declval<Token&>().GetLineNumber()), int64_t>);
    static_assert(std::is_same_v<decltype(std::declval<ReadError&>().Line()), int64_t>);
    // Blanks made as they are read, so that the test holds no 2 GB text.
    class Blanks : public Token {
    public:
        // The override supplies the bytes on demand; returning 0 ends the data.
        std::size_t ReadData(char* buffer, std::size_t count) override {
            if (left_ == 0) {
                return 0;
            }
            // Each delivery is the smaller of what is left and what the reader asks for, so no
            // single request holds more than `count` bytes.
            const std::size_t size = static_cast<std::size_t>(std::min<uint64_t>(left_, count));
            std::memset(buffer, ' ', size);
            if (size == left_) {
                buffer[size - 1] = 'x';
            }
            left_ -= size;
            return size;
        }

    private:
        uint64_t left_ = (uint64_t{1} << 31) + 10;
    } token;
    try {
        // NextInt takes that "x", which is not a number, and the error carries its column past
        // 2^31.
        token.NextInt();
        FAIL() << "read x as a number";
    } catch (const ReadError& error) {
        EXPECT_EQ(error.Line(), 1);
        EXPECT_EQ(error.Column(), (int64_t{1} << 31) + 10);
    }
}
