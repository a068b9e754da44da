// The DXF writer: every entity as its exact group-code lines, the shapes too small to draw, label
// text that must stay one value line and show as typed, numbers under a decimal-comma locale, and
// the file itself (replaced on Close, left whole without it). TAVRIN_REWRITE_EXPECTED=1 in the
// environment rewrites the expected drawing of labels instead of comparing.
#include "output/DXF_File.h"

#include "support/DecimalCommaLocale.h"
#include "support/ExpectedFiles.h"
#include "support/FileContents.h"
#include "support/TemporaryFolder.h"

#include "geometry/FloatVector.h"
#include "geometry/TvError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The text split at CR LF; a text that does not end with one gets "<no CR LF>" as its last line.
Lines LinesOf(const std::string& text) {
    Lines lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at));
            lines.push_back("<no CR LF>");
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// The lines of one entity's start: type, layer "L" and a first point.
Lines Start(const char* type, const char* x, const char* y) {
    return {"  0", type, "  8", "L", " 10", x, " 20", y, " 30", "0.0"};
}

Lines Line(const char* x1, const char* y1, const char* x2, const char* y2) {
    Lines lines = Start("LINE", x1, y1);
    lines.insert(lines.end(), {" 11", x2, " 21", y2, " 31", "0.0"});
    return lines;
}

Lines Arc(const char* x, const char* y, const char* radius, const char* start, const char* end) {
    Lines lines = Start("ARC", x, y);
    lines.insert(lines.end(), {" 40", radius, " 50", start, " 51", end});
    return lines;
}

Lines Joined(std::initializer_list<Lines> parts) {
    Lines lines;
    for (const Lines& part : parts) {
        lines.insert(lines.end(), part.begin(), part.end());
    }
    return lines;
}

struct PlotCase {
    const char* name;
    std::function<void(DXF_File&)> plot;
    Lines lines;
};

void ExpectPlots(const PlotCase* begin, const PlotCase* end) {
    for (const PlotCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        DXF_File file;
        file.SetLayer("L");
        c->plot(file);
        EXPECT_EQ(LinesOf(file.Text()), c->lines);
    }
}

TEST(DXF_FileTest, EachEntityIsItsGroupLines) {
    const FloatVector at(1.5, -0.25);
    const PlotCase cases[] = {
        {"header", [](DXF_File& f) { f.WriteHeader(); }, {"  0", "SECTION", "  2", "ENTITIES"}},
        {"trailer", [](DXF_File& f) { f.WriteTrailer(); }, {"  0", "ENDSEC", "  0", "EOF"}},
        {"a plain line", [](DXF_File& f) { f.WriteLine("T1   0.0400"); }, {"T1   0.0400"}},
        {"an empty line", [](DXF_File& f) { f.WriteLine(""); }, {""}},
        {"line", [&](DXF_File& f) { f.PlotLine(at, FloatVector(2.0, 3.125)); },
         Line("1.5000", "-0.2500", "2.0000", "3.1250")},
        {"four decimals, rounded",
         [](DXF_File& f) {
             f.PlotLine(FloatVector(0.00004, 0.00005), FloatVector(123.45678, -0.99996));
         },
         Line("0.0000", "0.0001", "123.4568", "-1.0000")},
        {"circle", [&](DXF_File& f) { f.PlotCircle(at, 0.025); },
         Joined({Start("CIRCLE", "1.5000", "-0.2500"), {" 40", "0.0250"}})},
        {"arc", [&](DXF_File& f) { f.PlotArc(at, 0.05, 270.0, 90.04); },
         Arc("1.5000", "-0.2500", "0.0500", "270.0", "90.0")},
        {"character", [&](DXF_File& f) { f.PlotCharacter(at, 0.07, 'Q'); },
         Joined({Start("TEXT", "1.5000", "-0.2500"), {" 40", "0.0700", "  1", "Q"}})},
        {"text on the front, not turned: no groups 50 and 71",
         [&](DXF_File& f) { f.PlotText(at, 0.05, 0.0, false, "R1"); },
         Joined({Start("TEXT", "1.5000", "-0.2500"), {" 40", "0.0500", "  1", "R1"}})},
        {"text turned and mirrored for the back",
         [&](DXF_File& f) { f.PlotText(at, 0.05, 450.0, true, "10k"); },
         Joined({Start("TEXT", "1.5000", "-0.2500"),
                 {" 40", "0.0500", " 50", "450.0", " 71", "  2", "  1", "10k"}})},
        {"vertex", [&](DXF_File& f) { f.PlotVertex(at); },
         Joined({Start("VERTEX", "1.5000", "-0.2500"), {" 70", " 32"}})},
        {"rectangle", [](DXF_File& f) { f.PlotRectangle(FloatVector(1, 1), 0.2, 0.1, 0.0); },
         Joined({Line("1.1000", "1.0500", "1.1000", "0.9500"),
                 Line("1.1000", "0.9500", "0.9000", "0.9500"),
                 Line("0.9000", "0.9500", "0.9000", "1.0500"),
                 Line("0.9000", "1.0500", "1.1000", "1.0500")})},
        {"rectangle turned 90 degrees, exactly",
         [](DXF_File& f) { f.PlotRectangle(FloatVector(0, 0), 0.2, 0.1, 90.0); },
         Joined({Line("-0.0500", "0.1000", "0.0500", "0.1000"),
                 Line("0.0500", "0.1000", "0.0500", "-0.1000"),
                 Line("0.0500", "-0.1000", "-0.0500", "-0.1000"),
                 Line("-0.0500", "-0.1000", "-0.0500", "0.1000")})},
        {"a square oval is a circle",
         [](DXF_File& f) { f.PlotOval(FloatVector(1, 1), 0.06, 0.06, 30); },
         Joined({Start("CIRCLE", "1.0000", "1.0000"), {" 40", "0.0300"}})},
        {"a wide oval: arcs 270 to 90 and 90 to 270",
         [](DXF_File& f) { f.PlotOval(FloatVector(1, 1), 0.1, 0.05, 0.0); },
         Joined({Line("1.0250", "1.0250", "0.9750", "1.0250"),
                 Line("1.0250", "0.9750", "0.9750", "0.9750"),
                 Arc("1.0250", "1.0000", "0.0250", "270.0", "90.0"),
                 Arc("0.9750", "1.0000", "0.0250", "90.0", "270.0")})},
        {"the wide oval turned 120 degrees: arcs 30 to 210 and 210 to 30",
         [](DXF_File& f) { f.PlotOval(FloatVector(0, 0), 0.1, 0.05, 120.0); },
         Joined({Line("-0.0342", "0.0092", "-0.0092", "-0.0342"),
                 Line("0.0092", "0.0342", "0.0342", "-0.0092"),
                 Arc("-0.0125", "0.0217", "0.0250", "30.0", "210.0"),
                 Arc("0.0125", "-0.0217", "0.0250", "210.0", "30.0")})},
        {"a tall oval: arcs 0 to 180 and 180 to 0",
         [](DXF_File& f) { f.PlotOval(FloatVector(0, 0), 0.05, 0.1, 0.0); },
         Joined({Line("0.0250", "0.0250", "0.0250", "-0.0250"),
                 Line("-0.0250", "0.0250", "-0.0250", "-0.0250"),
                 Arc("0.0000", "0.0250", "0.0250", "0.0", "180.0"),
                 Arc("0.0000", "-0.0250", "0.0250", "180.0", "0.0")})},
        {"450 degrees draws as 90, the angles within one turn",
         [](DXF_File& f) { f.PlotOval(FloatVector(0, 0), 0.1, 0.05, 450.0); },
         Joined({Line("-0.0250", "0.0250", "-0.0250", "-0.0250"),
                 Line("0.0250", "0.0250", "0.0250", "-0.0250"),
                 Arc("0.0000", "0.0250", "0.0250", "0.0", "180.0"),
                 Arc("0.0000", "-0.0250", "0.0250", "180.0", "0.0")})},
        {"a negative rotation: the angles within one turn",
         [](DXF_File& f) { f.PlotOval(FloatVector(0, 0), 0.1, 0.05, -90.0); },
         Joined({Line("0.0250", "-0.0250", "0.0250", "0.0250"),
                 Line("-0.0250", "-0.0250", "-0.0250", "0.0250"),
                 Arc("0.0000", "-0.0250", "0.0250", "180.0", "0.0"),
                 Arc("0.0000", "0.0250", "0.0250", "0.0", "180.0")})},
        {"cross", [&](DXF_File& f) { f.PlotCross(at); },
         Joined({Line("1.4750", "-0.2500", "1.5250", "-0.2500"),
                 Line("1.5000", "-0.2750", "1.5000", "-0.2250")})},
        {"mark", [&](DXF_File& f) { f.PlotMark(at, 'B'); },
         Joined({Start("TEXT", "1.5200", "-0.2300"), {" 40", "0.0400", "  1", "B"}})},
    };
    ExpectPlots(std::begin(cases), std::end(cases));
}

TEST(DXF_FileTest, ShapesBelowATenThousandthOfAnInchAreNotDrawn) {
    const FloatVector at(1, 1);
    const PlotCase cases[] = {
        {"circle", [&](DXF_File& f) { f.PlotCircle(at, 0.00009); }, {}},
        {"circle of no radius", [&](DXF_File& f) { f.PlotCircle(at, 0.0); }, {}},
        {"rectangle too narrow", [&](DXF_File& f) { f.PlotRectangle(at, 0.00009, 1, 0); }, {}},
        {"rectangle too low", [&](DXF_File& f) { f.PlotRectangle(at, 1, 0.00009, 45); }, {}},
        {"oval too narrow", [&](DXF_File& f) { f.PlotOval(at, 0.00009, 1, 0); }, {}},
        {"oval too low", [&](DXF_File& f) { f.PlotOval(at, 1, 0.00009, 0); }, {}},
        {"a circle of exactly 0.0001 is drawn", [&](DXF_File& f) { f.PlotCircle(at, 0.0001); },
         Joined({Start("CIRCLE", "1.0000", "1.0000"), {" 40", "0.0001"}})},
    };
    ExpectPlots(std::begin(cases), std::end(cases));
}

TEST(DXF_FileTest, ALabelStaysOneValueLine) {
    struct Case {
        const char* name;
        const char* text;
        const char* value;
    };
    const Case cases[] = {
        {"a line feed", "R1\nLED", "R1 LED"},
        {"a carriage return and line feed", "10k\r\n1%", "10k  1%"},
        {"a tab and a delete", "A\tB\x7f", "A B "},
        {"a letter beyond ASCII", "R\xc3\xa9sistance", "R\\U+00E9sistance"},
        {"a character beyond 16 bits, as its two UTF-16 halves", "\xf0\x9f\x98\x80",
         "\\U+D83D\\U+DE00"},
        {"a byte that is not UTF-8", "A\xff", "A\\U+FFFD"},
        {"a long label is not cut", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = c.text != nullptr ? c.text : std::string(300, 'x');
        const std::string value = c.value != nullptr ? c.value : text;
        DXF_File file;
        file.SetLayer("L");
        file.PlotText(FloatVector(0, 0), 0.05, 0.0, false, text.c_str());
        EXPECT_EQ(LinesOf(file.Text()),
                  Joined({Start("TEXT", "0.0000", "0.0000"), {" 40", "0.0500", "  1", value}}));
    }
    DXF_File file;
    file.SetLayer("L");
    file.PlotCharacter(FloatVector(0, 0), 0.05, '\n');
    EXPECT_EQ(LinesOf(file.Text()).back(), " ");
}

TEST(DXF_FileTest, WhatAReaderWouldTakeForACodeIsEscaped) {
    struct Case {
        const char* name;
        const char* text;
        const char* value;
    };
    const Case cases[] = {
        {"a caret, which starts caret notation", "^J 2^8", "^ J 2^ 8"},
        {"a caret at the end", "x^", "x^ "},
        {"a control code", "45%%d", "45%%%%d"},
        {"a run of percent signs", "%%%", "%%%%%%%"},
        {"a percent sign alone", "10% 5%d", "10% 5%d"},
        {"a typed unicode escape", "\\U+0041", "\\U+005CU+0041"},
        {"a typed unicode escape in lower case", "\\u+03a9", "\\U+005Cu+03a9"},
        {"a typed multi-byte escape", "\\M+18140", "\\U+005CM+18140"},
        {"a backslash that starts no escape", "A\\B \\U0041 \\", "A\\B \\U0041 \\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DXF_File file;
        file.SetLayer("L");
        file.PlotText(FloatVector(0, 0), 0.05, 0.0, false, c.text);
        EXPECT_EQ(LinesOf(file.Text()),
                  Joined({Start("TEXT", "0.0000", "0.0000"), {" 40", "0.0500", "  1", c.value}}));
    }
    DXF_File file;
    file.SetLayer("L");
    file.PlotCharacter(FloatVector(0, 0), 0.05, '^');
    EXPECT_EQ(LinesOf(file.Text()).back(), "^ ");
}

// A drawing of labels that readers would take for codes, compared with its expected file, which
// the ezdxf check (check_dxf.py) reads back: each label must show as it was typed.
TEST(DXF_FileTest, LabelsThatLookLikeCodesReadBackAsTyped) {
    const char* const labels[] = {
        "^J",
        "%%d",
        "%%%",
        "\\U+0041",
        "50% ^2 %%p \\u+00b0",
        "R\xc3\xa9"
        "f %%c",
    };
    DXF_File file;
    file.WriteHeader();
    file.SetLayer("LABELS");
    double y = 0.1;
    for (const char* label : labels) {
        file.PlotText(FloatVector(0.1, y), 0.05, 0.0, false, label);
        y += 0.1;
    }
    file.WriteTrailer();
    file.Close();
    expected::CompareWithFolder({{"labels.dxf", file.Text()}}, TAVRIN_DXF_LABELS_EXPECTED);
}

TEST(DXF_FileTest, TheLayerNameIsTheWritersOwnCopy) {
    DXF_File file;
    std::string name = "SILK1";
    file.SetLayer(name.c_str());
    name = "CHANGED";
    file.PlotVertex(FloatVector(0, 0));
    EXPECT_EQ(LinesOf(file.Text())[3], "SILK1");
}

TEST(DXF_FileTest, NumbersKeepTheirDecimalPointUnderACommaLocale) {
    TemporaryFolder folder;
    ScopedDecimalCommaLocale commaLocale(folder.Path());
    if (!commaLocale.Active()) {
        GTEST_SKIP() << "no locale with a decimal comma on this machine";
    }
    DXF_File file;
    file.SetLayer("L");
    file.PlotArc(FloatVector(1.25, -2.5), 0.0625, 30.5, 210.0);
    EXPECT_EQ(LinesOf(file.Text()), Arc("1.2500", "-2.5000", "0.0625", "30.5", "210.0"));
}

TEST(DXF_FileTest, ANumberThatIsNotFiniteIsRefused) {
    DXF_File file;
    file.SetLayer("L");
    EXPECT_THROW(file.PlotLine(FloatVector(0, 0), FloatVector(std::nan(""), 0)), WriteError);
    EXPECT_THROW(file.PlotText(FloatVector(0, 0), 0.05, HUGE_VAL, false, "A"), WriteError);
}

TEST(DXF_FileTest, CloseReplacesTheFileAndAWriterLeftUnclosedLeavesItWhole) {
    TemporaryFolder folder;
    const std::filesystem::path path =
        folder.Write("silk1.dxf", std::string(200'000, 'o') + "old tail");
    {
        DXF_File file(path);
        file.WriteHeader();
        // More than the buffer holds, so that part of it reached the temporary file.
        for (int i = 0; i < 5000; ++i) {
            file.PlotCross(FloatVector(i * 0.1, 0));
        }
    }
    EXPECT_EQ(ReadWholeFile(path), std::string(200'000, 'o') + "old tail");
    EXPECT_EQ(folder.Entries(), 1u) << "the temporary file was left";

    DXF_File file(path);
    file.WriteHeader();
    file.WriteTrailer();
    file.Close();
    file.Close();
    EXPECT_EQ(ReadWholeFile(path),
              "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
    EXPECT_THROW(file.WriteLine("late"), std::logic_error);
}

TEST(DXF_FileTest, AFileThatCannotBeMadeIsAWriteError) {
    TemporaryFolder folder;
    EXPECT_THROW(DXF_File(folder.Path() / "missing" / "holes.dxf"), WriteError);
}

} // namespace
