// Tests of the DXF reader: entities delivered as the import walks them, line-end forms, groups
// of every code, raw value lines, and errors with their positions on truncated or bad files.
#include "geometry/DXF_Token.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The lines joined with `lineEnd` after each.
std::string Join(const std::vector<std::string>& lines, const std::string& lineEnd) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + lineEnd;
    }
    return text;
}

std::string Number(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Walks the drawing as the DXF import does and lists what it delivers, one entity a line.
std::vector<std::string> Entities(DXF_Token& dxf) {
    std::vector<std::string> entities;
    dxf.FindEntitiesSection();
    dxf.ReadGroup();
    while (!dxf.Done()) {
        if (dxf.LineGroup()) {
            dxf.ReadLine();
            double startX = 0, startY = 0, endX = 0, endY = 0;
            dxf.GetLineSegment(startX, startY, endX, endY);
            entities.push_back("LINE " + Number(startX) + " " + Number(startY) + " " +
                               Number(endX) + " " + Number(endY));
        } else if (dxf.TextGroup()) {
            dxf.ReadText();
            double x = 0, y = 0, height = 0;
            std::string text;
            dxf.GetTextInfo(x, y, height, text);
            entities.push_back("TEXT " + Number(x) + " " + Number(y) + " " + Number(height) + " [" +
                               text + "]");
        } else {
            dxf.ReadGroup();
        }
    }
    return entities;
}

std::vector<std::string> EntitiesOf(const std::string& bytes) {
    TemporaryFolder folder;
    DXF_Token dxf(folder.Write("drawing.dxf", bytes));
    return Entities(dxf);
}

const std::string kLongText =
    "This text runs well past seventy-nine characters, so a reader with a fixed buffer "
    "would lose its tail: 0123456789 abcdefghij END";

// The lines of `text`, which ends each one with a LF.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         end = text.find('\n', begin)) {
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

// A drawing as a typical writer makes it: a comment, codes padded with blanks, a header with a
// point and an "ENTITIES" value that does not follow SECTION, a table, then LINE and TEXT entities
// among others, with groups the reader does not use (handles, subclass markers, true colour,
// transparency, line weight, extrusion, 64-bit integers, extended data). The lower-case "line"
// is not a LINE; the second LINE has no end point; the second TEXT has a 2D insertion point, so
// its group 40 is read ahead, and a second alignment point after its text, which its
// justification (none) does not use.
const std::vector<std::string> kDrawing = Lines(R"(999
written by a test
  0
SECTION
  2
HEADER
  9
$ACADVER
  1
AC1009
  9
$EXTMIN
 10
0.0
 20
0.0
 30
0.0
  9
$NOTENTITIES
  1
ENTITIES
  0
ENDSEC
  0
SECTION
  2
TABLES
  0
TABLE
  2
LAYER
  5
2
330
0
100
AcDbSymbolTable
 70
1
  0
ENDTAB
  0
ENDSEC
  0
SECTION
  2
ENTITIES
  0
LINE
  5
2F
330
1F
100
AcDbEntity
  8
0
 62
7
420
16711680
440
33554559
370
-1
100
AcDbLine
 10
1.5
 20
2.5
 30
0.0
 11
3.5
 21
4.5
 31
0.0
210
0.0
220
0.0
230
1.0
  0
LINE
 10
-1
 20
-2
160
12345678901234
  0
line
 10
9
 20
9
 11
9
 21
9
  0
TEXT
  8
SILK
 10
0.25
 20
0.75
 30
0.0
 40
0.1
  1
R1 #2 \P {x} }
 50
90.0
 72
0
1001
APP
1071
7
  0
TEXT
 10
1
 20
2
 40
0.05
  1
)" + kLongText + R"(
 11
1.5
 21
2.5
  0
CIRCLE
 10
5
 20
5
 40
1
  0
TEXT
 10
3
 20
4
 40
0.2
  1
}
  0
LINE
 10
7
 20
8
 11
9
 21
10
  0
ENDSEC
  0
EOF
)");

const std::vector<std::string> kDrawingEntities = {
    "LINE 1.5 2.5 3.5 4.5",
    // A LINE without group 11 keeps the previous LINE's end.
    "LINE -1 -2 3.5 4.5",
    "TEXT 0.25 0.75 0.1 [R1 #2 \\P {x} }]",
    // Left on its baseline, the text stands at its first alignment point, though the second
    // (group 11) came last.
    "TEXT 1 2 0.05 [" + kLongText + "]",
    // A value line holding only "}" is text like any other; the drawing goes on after it.
    "TEXT 3 4 0.2 [}]",
    "LINE 7 8 9 10",
};

class DXF_TokenLineEnds : public ::testing::TestWithParam<const char*> {};

TEST_P(DXF_TokenLineEnds, DeliversLinesAndTexts) {
    EXPECT_EQ(EntitiesOf(Join(kDrawing, GetParam())), kDrawingEntities);
}

std::string LineEndName(const ::testing::TestParamInfo<const char*>& lineEnd) {
    std::string form = lineEnd.param;
    return form == "\n" ? "LF" : form == "\r\n" ? "CRLF" : "CR";
}

INSTANTIATE_TEST_SUITE_P(Forms, DXF_TokenLineEnds, ::testing::Values("\n", "\r\n", "\r"),
                         LineEndName);

TEST(DXF_TokenTest, ReadsTheLastLineWithoutALineEnd) {
    std::string bytes =
        Join({"0", "SECTION", "2", "ENTITIES", "0", "TEXT", "10", "1", "20", "2", "40", "0.5", "1"},
             "\n") +
        "tail";
    EXPECT_EQ(EntitiesOf(bytes), std::vector<std::string>{"TEXT 1 2 0.5 [tail]"});
}

TEST(DXF_TokenTest, ATextsHeightIsItsGroup40Alone) {
    struct Case {
        const char* name;
        std::vector<std::string> groups;
        const char* entity;
    };
    // A narrowed text: its width factor (41) is written after the height, or before it; other
    // doubles (the oblique angle 51, a thickness 39) leave the height alone too.
    const Case cases[] = {
        {"width factor after", {"40", "0.25", "41", "0.8"}, "TEXT 1 2 0.25 [AB]"},
        {"width factor before", {"41", "0.8", "40", "0.25"}, "TEXT 1 2 0.25 [AB]"},
        {"thickness and oblique angle",
         {"39", "3", "40", "0.25", "51", "15"},
         "TEXT 1 2 0.25 [AB]"},
        {"no height", {"41", "0.8"}, "TEXT 1 2 0.2 [AB]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = {"0", "SECTION", "2", "ENTITIES",
                                          // The height of a text before does not carry over.
                                          "0", "TEXT", "10", "0", "20", "0", "40", "9", "1", "X",
                                          "0", "TEXT", "10", "1", "20", "2"};
        lines.insert(lines.end(), c.groups.begin(), c.groups.end());
        lines.insert(lines.end(), {"1", "AB", "0", "ENDSEC", "0", "EOF"});
        EXPECT_EQ(EntitiesOf(Join(lines, "\n")),
                  (std::vector<std::string>{"TEXT 0 0 9 [X]", c.entity}));
    }
}

// One TEXT with its first alignment point at (1, 2) and the given groups: the point delivered,
// its justification, and the line of the point's x value.
struct PlacedText {
    std::string point;
    DXF_Token::TextAlong along;
    DXF_Token::TextAcross across;
    int xLine;
};

PlacedText ReadOneText(const std::vector<std::string>& groups) {
    std::vector<std::string> lines = {"0",   "SECTION",  "2",  "ENTITIES", "0",  "TEXT",
                                      "100", "AcDbText", "10", "1",        "20", "2",
                                      "40",  "0.1",      "1",  "AB"};
    lines.insert(lines.end(), groups.begin(), groups.end());
    lines.insert(lines.end(), {"0", "ENDSEC", "0", "EOF"});
    TemporaryFolder folder;
    DXF_Token dxf(folder.Write("drawing.dxf", Join(lines, "\n")));
    dxf.FindEntitiesSection();
    dxf.ReadGroup();
    EXPECT_TRUE(dxf.TextGroup());
    dxf.ReadText();
    double x = 0, y = 0, height = 0;
    std::string text;
    dxf.GetTextInfo(x, y, height, text);
    PlacedText placed{Number(x) + " " + Number(y), {}, {}, 0};
    dxf.GetTextJustification(placed.along, placed.across);
    DXF_Token::Position xAt, yAt, heightAt;
    dxf.GetTextInfoPositions(xAt, yAt, heightAt);
    placed.xLine = xAt.line;
    return placed;
}

TEST(DXF_TokenTest, ATextIsPlacedByThePointItsJustificationNames) {
    using Along = DXF_Token::TextAlong;
    using Across = DXF_Token::TextAcross;
    // The first point's x value stands on line 10; group pairs after the text's string start at
    // line 17.
    constexpr int kFirstX = 10;
    constexpr int kSecondX = 18;
    struct Case {
        const char* name;
        std::vector<std::string> groups;
        const char* point;
        Along along;
        Across across;
        int xLine;
    };
    const std::vector<std::string> second = {"11", "3", "21", "4"};
    const auto with = [&](std::vector<std::string> justification) {
        std::vector<std::string> groups = second;
        groups.insert(groups.end(), justification.begin(), justification.end());
        return groups;
    };
    const Case cases[] = {
        {"left on the baseline, no codes", second, "1 2", Along::Left, Across::Baseline, kFirstX},
        {"left on the baseline, codes 0", with({"72", "0", "100", "AcDbText", "73", "0"}), "1 2",
         Along::Left, Across::Baseline, kFirstX},
        {"centred", with({"72", "1"}), "3 4", Along::Centre, Across::Baseline, kSecondX},
        {"right", with({"72", "2"}), "3 4", Along::Right, Across::Baseline, kSecondX},
        {"aligned runs from the first point", with({"72", "3"}), "1 2", Along::Left,
         Across::Baseline, kFirstX},
        {"middle, centred both ways", with({"72", "4"}), "3 4", Along::Centre, Across::Middle,
         kSecondX},
        {"fitted runs from the first point", with({"72", "5"}), "1 2", Along::Left,
         Across::Baseline, kFirstX},
        {"bottom left, 73 after the second subclass marker", with({"100", "AcDbText", "73", "1"}),
         "3 4", Along::Left, Across::Bottom, kSecondX},
        {"middle right", with({"72", "2", "100", "AcDbText", "73", "2"}), "3 4", Along::Right,
         Across::Middle, kSecondX},
        {"top centre", with({"72", "1", "73", "3"}), "3 4", Along::Centre, Across::Top, kSecondX},
        {"justified without a second point",
         {"72", "2"},
         "1 2",
         Along::Right,
         Across::Baseline,
         kFirstX},
        {"codes DXF does not define", with({"72", "9", "73", "-1"}), "1 2", Along::Left,
         Across::Baseline, kFirstX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlacedText placed = ReadOneText(c.groups);
        EXPECT_EQ(placed.point, c.point);
        EXPECT_EQ(placed.along, c.along);
        EXPECT_EQ(placed.across, c.across);
        EXPECT_EQ(placed.xLine, c.xLine);
    }
}

TEST(DXF_TokenTest, NothingOfATextCarriesOverToTheNext) {
    // A right-justified text with a second point, then a text with no point, no string and no
    // justification of its own.
    std::string bytes =
        Join({"0",  "SECTION", "2",  "ENTITIES", "0",  "TEXT",   "10", "1",  "20", "2",
              "11", "3",       "21", "4",        "72", "2",      "73", "3",  "1",  "R1",
              "0",  "TEXT",    "40", "0.5",      "0",  "ENDSEC", "0",  "EOF"},
             "\n");
    EXPECT_EQ(EntitiesOf(bytes),
              (std::vector<std::string>{"TEXT 3 4 0.2 [R1]", "TEXT 0 0 0.5 []"}));
    TemporaryFolder folder;
    DXF_Token dxf(folder.Write("drawing.dxf", bytes));
    dxf.FindEntitiesSection();
    dxf.ReadGroup();
    dxf.ReadText();
    dxf.ReadText();
    DXF_Token::TextAlong along = DXF_Token::TextAlong::Right;
    DXF_Token::TextAcross across = DXF_Token::TextAcross::Top;
    dxf.GetTextJustification(along, across);
    EXPECT_EQ(along, DXF_Token::TextAlong::Left);
    EXPECT_EQ(across, DXF_Token::TextAcross::Baseline);
}

TEST(DXF_TokenTest, DeliveredValuesKnowTheirLines) {
    TemporaryFolder folder;
    DXF_Token dxf(folder.Write(
        "drawing.dxf", Join({"0",  "SECTION", "2",  "ENTITIES", "0", "LINE", "10",   "1",  "20",
                             "2",  "11",      "3",  "21",       "4", "0",    "TEXT", "10", " 5",
                             "20", "6",       "40", "0.5",      "1", "A",    "0",    "EOF"},
                            "\n")));
    dxf.FindEntitiesSection();
    dxf.ReadGroup();
    ASSERT_TRUE(dxf.LineGroup());
    dxf.ReadLine();
    DXF_Token::Position startX, startY, endX, endY;
    dxf.GetLineSegmentPositions(startX, startY, endX, endY);
    EXPECT_EQ(startX.line, 8);
    EXPECT_EQ(startY.line, 10);
    EXPECT_EQ(endX.line, 12);
    EXPECT_EQ(endY.line, 14);
    ASSERT_TRUE(dxf.TextGroup());
    dxf.ReadText();
    DXF_Token::Position x, y, height;
    dxf.GetTextInfoPositions(x, y, height);
    EXPECT_EQ(x.line, 18);
    EXPECT_EQ(x.column, 1);
    EXPECT_EQ(y.line, 20);
    EXPECT_EQ(height.line, 22);
}

TEST(DXF_TokenTest, DrawingWithoutEntitiesDeliversNothing) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"header only", Join({"0", "SECTION", "2", "HEADER", "0", "ENDSEC", "0", "EOF"}, "\n")},
        {"no EOF group", Join({"0", "SECTION", "2", "HEADER", "0", "ENDSEC"}, "\n")},
        {"empty file", ""},
        {"ENTITIES not after SECTION",
         Join({"0", "SECTION", "2", "HEADER", "9", "$X", "2", "ENTITIES", "0", "LINE", "10", "1",
               "20", "1", "0", "ENDSEC"},
              "\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        DXF_Token dxf(folder.Write("drawing.dxf", c.bytes));
        dxf.FindEntitiesSection();
        EXPECT_TRUE(dxf.Done());
        EXPECT_TRUE(dxf.Break());
        EXPECT_EQ(Entities(dxf), std::vector<std::string>{});
    }
}

TEST(DXF_TokenTest, NothingAfterTheEOFGroupIsRead) {
    std::string bytes = Join({"0", "SECTION", "2", "ENTITIES", "0", "LINE", "10", "1", "20", "2",
                              "11", "3", "21", "4", "0", "ENDSEC", "0", "EOF"},
                             "\r\n") +
                        "\x1a garbage\r\nnot a code\r\n";
    EXPECT_EQ(EntitiesOf(bytes), std::vector<std::string>{"LINE 1 2 3 4"});
}

TEST(DXF_TokenTest, SectionAndEntityTests) {
    TemporaryFolder folder;
    DXF_Token dxf(
        folder.Write("drawing.dxf",
                     Join({"0", "LINE", "0", "TEXT", "0", "ENDSEC", "5", "A", "0", "EOF"}, "\n")));
    dxf.ReadGroup();
    EXPECT_TRUE(dxf.LineGroup());
    EXPECT_TRUE(dxf.Break());
    EXPECT_FALSE(dxf.TextGroup());
    EXPECT_FALSE(dxf.EndSection());
    dxf.ReadGroup();
    EXPECT_TRUE(dxf.TextGroup());
    dxf.ReadGroup();
    EXPECT_TRUE(dxf.EndSection());
    EXPECT_FALSE(dxf.Done());
    dxf.ReadGroup();
    EXPECT_FALSE(dxf.Break());
    dxf.ReadGroup();
    EXPECT_TRUE(dxf.Done());
    // Past the end every test holds and reading stays put.
    dxf.ReadGroup();
    EXPECT_TRUE(dxf.Done());
    EXPECT_FALSE(dxf.LineGroup());
}

struct ErrorCase {
    const char* name;
    std::string bytes;
    int line;
    int column;
    const char* message;
};

TEST(DXF_TokenTest, BadOrTruncatedFilesAreReadErrorsWithTheirPosition) {
    const ErrorCase cases[] = {
        {"code line not a number", Join({"0", "SECTION", "CODE", "ENTITIES"}, "\n"), 3, 1,
         "Read Error in a whole number or length: CODE"},
        {"code line with no value line", Join({"0", "SECTION", "2"}, "\n"), 4, 1,
         "Read Error in a DXF group code"},
        {"code line at the very end without a line end", "0\nSECTION\n2", 3, 2,
         "Read Error in a DXF group code"},
        {"point whose y group is another code", Join({"10", "1.0", "30", "2.0"}, "\n"), 3, 1,
         "Read Error in a DXF group code"},
        {"point whose y group is missing at the end", Join({"10", "1.0"}, "\n"), 3, 1,
         "Read Error in a DXF group code"},
        {"point whose y value is missing", Join({"10", "1.0", "20"}, "\r\n"), 4, 1,
         "Read Error in a DXF group code"},
        {"point x not a number", Join({"10", "east", "20", "2"}, "\n"), 2, 1,
         "Read Error in a number: east"},
        {"height not a number", Join({"40", "tall"}, "\n"), 2, 1, "Read Error in a number: tall"},
        {"dropped whole number not a number", Join({"62", "red"}, "\n"), 2, 1,
         "Read Error in a whole number or length: red"},
        {"value of an unused code missing", Join({"0", "LINE", "420"}, "\n"), 4, 1,
         "Read Error in a DXF group code"},
        {"binary DXF", std::string("AutoCAD Binary DXF\r\n\x1a\0\0\0", 24), 1, 1,
         "Read Error in a whole number or length: AutoCAD Binary DXF"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        DXF_Token dxf(folder.Write("drawing.dxf", c.bytes));
        try {
            Entities(dxf);
            ADD_FAILURE() << "read without an error";
        } catch (const ReadError& error) {
            EXPECT_STREQ(error.Message(), c.message);
            EXPECT_EQ(error.Line(), c.line);
            EXPECT_EQ(error.Column(), c.column);
        }
    }
}

// Cut after every byte, the drawing either reads (a cut inside a value or after a whole group
// leaves a shorter drawing) or fails with a positioned ReadError; a cut right after a code line
// always fails, since that group has lost its value.
TEST(DXF_TokenTest, EveryTruncationEndsCleanly) {
    std::string bytes = Join(kDrawing, "\r\n");
    std::vector<std::size_t> codeLineEnds;
    std::size_t offset = 0;
    for (std::size_t i = 0; i < kDrawing.size(); ++i) {
        offset += kDrawing[i].size() + 2;
        if (i % 2 == 0) {
            codeLineEnds.push_back(offset);
        }
    }
    TemporaryFolder folder;
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        DXF_Token dxf(folder.Write("drawing.dxf", bytes.substr(0, size)));
        bool failed = false;
        try {
            Entities(dxf);
        } catch (const ReadError& error) {
            failed = true;
            ASSERT_GE(error.Line(), 1) << "cut at " << size;
            ASSERT_GE(error.Column(), 1) << "cut at " << size;
        }
        bool afterCodeLine =
            std::find(codeLineEnds.begin(), codeLineEnds.end(), size) != codeLineEnds.end();
        if (afterCodeLine) {
            ASSERT_TRUE(failed) << "cut at " << size;
        }
    }
}

TEST(DXF_TokenTest, AFileThatCannotBeOpenedIsAReadError) {
    EXPECT_THROW(DXF_Token(fs::temp_directory_path() / "tavrin-no-such-folder" / "a.dxf"),
                 ReadError);
}

} // namespace
