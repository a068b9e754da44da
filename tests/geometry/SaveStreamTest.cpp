// Tests of the text writer: quoting, escaping, numbers, line breaks, round trips and targets.
#include "geometry/SaveStream.h"

#include "geometry/Token.h"
#include "geometry/TvError.h"
#include "platform/core/HeadlessClipboard.h"
#include "platform/core/StringLists.h"

#include "support/DecimalCommaLocale.h"
#include "support/FileContents.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <optional>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <locale>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Written(const std::string& text) {
    StringSave out;
    out << text;
    return out.Text();
}

TEST(SaveStreamTest, WritesTextsAsTokens) {
    struct Case {
        const char* name;
        std::string text;
        std::string written;
    };
    const Case cases[] = {
        {"plain word", "Part", "Part "},
        {"text with a blank is quoted", "Front Pad", "\"Front Pad\" "},
        {"trailing blank is the separator", "12 ", "12 "},
        {"keyword ending a line", "End\n", "End\n"},
        {"hash escaped", "a#b", "a\\#b "},
        {"backslash escaped", "a\\b", "a\\\\b "},
        {"quote escaped", "a\"b", "a\\\"b "},
        {"braces inside data escaped", "a{b}c", "a\\{b\\}c "},
        {"lone opening brace as data", "{", "\\{ "},
        {"lone closing brace as data", "}", "\\} "},
        {"empty text", "", " "},
        {"tab inside is quoted", "a\tb", "\"a\tb\" "},
        {"line end inside is quoted and escaped", "a\nb", "\"a\\\nb\" "},
        {"leading blank is quoted", " a", "\" a\" "},
        {"byte 0xFF as it stands", "\xFF", "\xFF "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Written(c.text), c.written);
    }
}

TEST(SaveStreamTest, WritesDelimiters) {
    StringSave out;
    out << "Path" << Delimiter{"{\n"} << "a" << Delimiter{"}"} << Delimiter{"}\n"};
    out.WriteDelimiter("{");
    EXPECT_EQ(out.Text(), "Path {\na } }\n{ ");
    for (const char* bad : {"x", "", "{a", "End\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(out.WriteDelimiter(bad), std::invalid_argument);
    }
    EXPECT_THROW(out.WriteDelimiter(nullptr), std::invalid_argument);
}

TEST(SaveStreamTest, DataBracesReadBackAsData) {
    StringSave out;
    out << "Signal" << Delimiter{"{\n"} << "{"
        << "}"
        << "a}b" << Delimiter{"}\n"} << "after";
    CStringToken token(out.String());
    EXPECT_TRUE(++token == "Signal");
    EXPECT_TRUE(++token == "{");
    std::vector<std::string> names;
    while ((++token).current()) {
        names.emplace_back(token());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"{", "}", "a}b"}));
    EXPECT_TRUE(++token == "after");
}

TEST(SaveStreamTest, WritesNumbers) {
    struct Case {
        const char* name;
        double value;
        std::string written;
    };
    const Case cases[] = {
        {"integral double", 2.0, "2 "},
        {"negative integral double", -40.0, "-40 "},
        {"negative zero", -0.0, "0 "},
        {"two decimals kept", 2.25, "2.25 "},
        {"tenth", 0.1, "0.1 "},
        {"rotation", 22.5, "22.5 "},
        {"shortest form of a third", 1.0 / 3.0, "0.3333333333333333 "},
        {"huge value", 1e300, "1e+300 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StringSave out;
        out << c.value;
        EXPECT_EQ(out.Text(), c.written);
    }
    StringSave out;
    out << 5 << -3 << 1234567890L;
    EXPECT_EQ(out.Text(), "5 -3 1234567890 ");
}

TEST(SaveStreamTest, DoublesReadBackExactly) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> spread(-1e6, 1e6);
    StringSave out;
    std::vector<double> values = {0.1, 1.0 / 3.0, 359.99999999999994, 1e-300, -2.5e-7};
    for (int i = 0; i < 500; ++i) {
        values.push_back(spread(random));
    }
    for (double value : values) {
        out << value;
    }
    CStringToken token(out.String());
    for (double value : values) {
        EXPECT_EQ(token.NextDouble(), value);
    }
}

TEST(SaveStreamTest, RefusesNumbersThatCannotBeReadBack) {
    for (double value :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(value);
        StringSave out;
        EXPECT_THROW(out << value, WriteError);
    }
}

TEST(SaveStreamTest, BreaksLinesAfterColumn70) {
    StringSave out;
    for (int i = 0; i < 30; ++i) {
        out << "ab ";
    }
    // Each "ab " advances the column by 3; the blank of the 24th is the first past column 70.
    std::string firstLine;
    for (int i = 0; i < 23; ++i) {
        firstLine += "ab ";
    }
    firstLine += "ab\n";
    EXPECT_EQ(out.Text().substr(0, firstLine.size()), firstLine);

    // Separators after tokens without blanks never break a line.
    StringSave words;
    for (int i = 0; i < 40; ++i) {
        words << "word";
    }
    EXPECT_EQ(words.Text().find('\n'), std::string::npos);
}

TEST(SaveStreamTest, WritesStringListTextsAsTheyStand) {
    StringSave out;
    out.WriteString(short{707}, short{7});
    out.WriteString(short{708}, short{2});
    std::string expected = std::string(GetIndString(707, 7)) + std::string(GetIndString(708, 2));
    EXPECT_EQ(out.Text(), expected);
}

TEST(SaveStreamTest, HasSpacesAndCommentChar) {
    struct Case {
        const char* name;
        const char* text;
        bool hasSpaces;
        bool hasComment;
    };
    const Case cases[] = {
        {"plain", "abc", false, false},
        {"inner blank", "a b", true, false},
        {"trailing blank", "ab  ", false, false},
        {"leading blank", " ab", true, false},
        {"inner tab", "a\tb", true, false},
        {"trailing line end", "End\n", false, false},
        {"hash", "a#b", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SaveStream::HasSpaces(c.text), c.hasSpaces);
        EXPECT_EQ(SaveStream::HasCommentChar(c.text), c.hasComment);
    }
}

// Any text that is not empty and does not end in white space, written by the writer, reads back
// as the same single token, whatever column the writer is at.
TEST(SaveStreamTest, TextsRoundTrip) {
    std::vector<std::string> texts = {
        "{",
        "}",
        "\"",
        "#",
        "\\",
        "a}",
        "}a",
        "{ }",
        "\"\"",
        " a",
        "a\tb",
        "a\nb",
        "a\rb",
        "x\r\ny",
        "#not a comment",
        "say \"hi\"",
        "C:\\path\\",
        "\xFF\xFE",
        "caf\xC3\xA9",
        std::string(3000, 'w'),
        "a  b   c" + std::string(200, ' ') + "d",
    };
    const std::string alphabet = std::string("ab{}\"#\\ \t\n\r\xFF") + "xyz09";
    std::mt19937 random(11);
    for (int i = 0; i < 2000; ++i) {
        std::size_t size = 1 + random() % 90;
        std::string text;
        for (std::size_t j = 0; j < size; ++j) {
            text += alphabet[random() % alphabet.size()];
        }
        texts.push_back(text);
    }

    StringSave out;
    std::vector<std::string> expected;
    for (const std::string& text : texts) {
        std::size_t last = text.find_last_not_of(" \t\n\r\v\f");
        if (last == std::string::npos) {
            continue; // only white space: nothing to read back
        }
        std::string stored = text.substr(0, last + 1);
        out << "k" << stored;
        expected.push_back(stored);
    }
    CStringToken token(out.String());
    for (const std::string& text : expected) {
        ASSERT_TRUE(++token == "k");
        ++token;
        ASSERT_EQ(std::string(token(), token.length()), text);
        // A text that is exactly a brace is data, not a delimiter.
        ASSERT_TRUE(token.current());
    }
}

TEST(SaveStreamTest, UsersTextsAreWrittenAsTheyStand) {
    struct Case {
        const char* name;
        Verbatim text;
        std::string written;
    };
    const Case cases[] = {
        {"a plain word", {"R1"}, "R1 "},
        {"a trailing blank is kept in quotes", {"A "}, "\"A \" "},
        {"a trailing tab is kept in quotes", {"A\t"}, "\"A\t\" "},
        {"blanks alone", {"  "}, "\"  \" "},
        {"the empty text", {""}, "\"\" "},
        {"a blank inside", {"net one"}, "\"net one\" "},
        {"braces and a hash escaped", {"{a}#"}, "\\{a\\}\\# "},
        {"a word asked in quotes", {"void", true}, "\"void\" "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StringSave out;
        out << c.text;
        EXPECT_EQ(out.Text(), c.written);
    }
}

// Every text at all, empty and white space included, written as a user's text reads back as the
// same single token, whatever column the writer is at.
TEST(SaveStreamTest, UsersTextsRoundTripWhiteSpaceAndAll) {
    std::vector<std::string> texts = {"", " ", "A ", " A", "\t", "a\n", "a \r\n", "{", "} ", "#"};
    const std::string alphabet = std::string("ab{}\"#\\ \t\n\r\xFF") + "xyz09";
    std::mt19937 random(12);
    for (int i = 0; i < 2000; ++i) {
        const std::size_t size = random() % 90;
        std::string text;
        for (std::size_t j = 0; j < size; ++j) {
            text += alphabet[random() % alphabet.size()];
        }
        texts.push_back(text);
    }
    StringSave out;
    for (const std::string& text : texts) {
        out << "k" << Verbatim{text};
    }
    CStringToken token(out.String());
    for (const std::string& text : texts) {
        ASSERT_TRUE(++token == "k");
        ++token;
        ASSERT_EQ(std::string(token(), token.length()), text);
        ASSERT_TRUE(token.current());
    }
    EXPECT_TRUE((++token).AtEnd());
}

// A numpunct with a decimal comma, as a German locale has.
struct CommaNumpunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(SaveStreamTest, NumbersDoNotFollowTheLocale) {
    TemporaryFolder folder;
    std::locale previousGlobal =
        std::locale::global(std::locale(std::locale::classic(), new CommaNumpunct));
    std::optional<ScopedDecimalCommaLocale> commaLocale(std::in_place, folder.Path());
    if (commaLocale->Active()) {
        char formatted[32];
        std::snprintf(formatted, sizeof formatted, "%.2f", 2.25);
        EXPECT_STREQ(formatted, "2,25") << "the locale does not use a decimal comma";
    }

    StringSave out;
    out << 2.25 << 1234567.5 << 12345 << -0.125;
    EXPECT_EQ(out.Text(), "2.25 1234567.5 12345 -0.125 ");
    CStringToken token(out.String());
    EXPECT_EQ(token.NextDouble(), 2.25);
    EXPECT_EQ(token.NextDouble(), 1234567.5);
    EXPECT_EQ(token.NextDotCount(), 12345 * 2540);
    EXPECT_EQ(token.NextDotCount(), -318);

    bool checkedUnderC = commaLocale->Active();
    commaLocale.reset();
    std::locale::global(previousGlobal);
    if (!checkedUnderC) {
        GTEST_SKIP() << "no locale with a decimal comma here; checked under std::locale only";
    }
}

TEST(SaveStreamTest, StringSaveKeepsLineEndsAndDumps) {
    StringSave out;
    out << "End\n";
    EXPECT_STREQ(out.String(), "End\n");
    out << "more";
    out.Dump();
    out << "x";
    EXPECT_EQ(out.Text(), "x ");
}

TEST(SaveStreamTest, ScrapSaveHandsItsTextOverOnClose) {
    platform::ScopedHeadlessClipboard clipboard;
    clipboard->SetData(platform::kTextFlavour, "old");
    clipboard->SetData(platform::MakeFlavour("PNG "), "picture");
    {
        ScrapSave out;
        out << "Part" << Delimiter{"{\n"};
        // Destroyed without Close (as when an exception unwinds): the clipboard stays.
    }
    EXPECT_EQ(clipboard->GetData(platform::kTextFlavour), "old");
    {
        ScrapSave out;
        out << "discarded";
        out.Dump();
        out << "Part" << Delimiter{"{\n"} << Delimiter{"}\n"};
        out.Close();
        EXPECT_THROW(out << "late" << Delimiter{"}"} << std::string(20000, 'x'), std::logic_error);
    }
    EXPECT_EQ(clipboard->GetData(platform::kTextFlavour), "Part {\n}\n");
    EXPECT_FALSE(clipboard->HasData(platform::MakeFlavour("PNG ")));
}

// Both file targets: the text lands whole on Close and nothing lands without it.
template <typename Target> void CheckFileTarget() {
    TemporaryFolder folder;
    fs::path path = folder.Path() / "board.tav";
    std::ofstream(path, std::ios::binary) << std::string(50000, 'o') << "\nEnd\n";
    ::chmod(path.c_str(), 0640);

    {
        Target out(path);
        out << "Partial" << std::string(40000, 'p');
        // No Close: an exception is unwinding; the old file must stay whole.
    }
    EXPECT_EQ(ReadWholeFile(path).size(), 50005u);
    EXPECT_EQ(folder.Entries(), 1u) << "a temporary file was left behind";

    {
        Target out(path);
        out << "End\n";
        out.Close();
        out.Close();
    }
    // A shorter text leaves no tail of the old one.
    EXPECT_EQ(ReadWholeFile(path), "End\n");
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.Entries(), 1u);

    // Through a symbolic link: the file it points to is replaced, the link stays.
    fs::path link = folder.Path() / "link.tav";
    fs::create_symlink(path, link);
    {
        Target out(link);
        out << "Linked";
        out.Close();
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadWholeFile(path), "Linked ");
}

TEST(SaveStreamTest, SaveFileReplacesTheFileOnClose) {
    CheckFileTarget<SaveFile>();
}

TEST(SaveStreamTest, SaveFileFSReplacesTheFileOnClose) {
    CheckFileTarget<SaveFileFS>();
}

TEST(SaveStreamTest, FileTargetsReportFoldersThatCannotBeWritten) {
    TemporaryFolder folder;
    fs::path path = folder.Path() / "no such folder" / "board.tav";
    EXPECT_THROW(SaveFile{path}, WriteError);

    // SaveFileFS reports it at the first flush or at Close, never as success.
    SaveFileFS out(path);
    out << "Part";
    try {
        out.Close();
        FAIL() << "closed without a file";
    } catch (const WriteError& error) {
        EXPECT_EQ(std::string(error.Message()).rfind("Write Error", 0), 0u);
    }
}

TEST(SaveStreamTest, FileRoundTrip) {
    TemporaryFolder folder;
    fs::path path = folder.Path() / "round.tav";
    {
        SaveFileFS out(path);
        out << "Signal"
            << "GND net" << Delimiter{"{\n"};
        for (int i = 0; i < 5000; ++i) {
            out << "U" << i << 0.5 * i;
        }
        out << Delimiter{"}\n"} << "End\n";
        out.Close();
    }
    FileToken token(path);
    EXPECT_TRUE(++token == "Signal");
    EXPECT_STREQ((++token)(), "GND net");
    EXPECT_TRUE(++token == "{");
    for (int i = 0; i < 5000; ++i) {
        ASSERT_TRUE(++token == "U");
        ASSERT_EQ(token.NextInt(), i);
        ASSERT_EQ(token.NextDouble(), 0.5 * i);
    }
    EXPECT_FALSE((++token).current());
    EXPECT_TRUE(++token == "End");
}

} // namespace
