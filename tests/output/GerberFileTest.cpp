// The photo-plot writer against exact text: coordinate words, the aperture table, modal words,
// the move filter, regions, mirroring, the image name, locale independence and the file's life.
#include "output/GerberFile.h"

#include "support/DecimalCommaLocale.h"
#include "support/FileContents.h"
#include "support/TemporaryFolder.h"

#include "geometry/Peg.h"
#include "geometry/TvError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <list>
#include <stdexcept>
#include <string>

namespace {

constexpr int32_t kMil = 2540;
constexpr int32_t kInch = 1000 * kMil;

std::string WithoutLineEnds(std::string text) {
    std::string result;
    for (char c : text) {
        if (c != '\r' && c != '\n') {
            result += c;
        }
    }
    return result;
}

// A writer whose table holds the apertures a test draws with, numbered, with nothing written.
struct Plot {
    explicit Plot(std::initializer_list<GerberToolType> keys, int32_t mirrorX = -1) {
        if (mirrorX >= 0) {
            file.Mirror(mirrorX);
        }
        for (const GerberToolType& key : keys) {
            file.RegisterTool(key.Shape(), key.Width(), key.Height(), key.Rotation());
        }
        file.AssignDCodes();
    }
    // What the drawing wrote, line ends taken out.
    std::string Body() { return WithoutLineEnds(file.Text()); }

    GerberFile file;
};

const GerberToolType kTenMil{'C', 10 * kMil, 10 * kMil, 0.0};

TEST(GerberFileTest, CoordinateWordsAreRoundedUnitsWithTrailingZerosCut) {
    struct Case {
        const char* name;
        int32_t dots;
        const char* word;
    };
    const Case cases[] = {
        {"zero", 0, "0"},
        {"one inch", kInch, "01"},
        {"minus half an inch", -kInch / 2, "-005"},
        {"a million dots", 1000000, "003937"},
        {"half a unit rounds to even (0)", 127, "0"},
        {"one and a half units round to even (2)", 381, "000002"},
        {"minus half a unit", -127, "0"},
        {"minus one and a half units", -381, "-000002"},
        {"just below half a unit", 126, "0"},
        {"just above half a unit", 128, "000001"},
        {"99.9999 inches", 999999 * 254, "999999"},
        {"-99.9999 inches", -999999 * 254, "-999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GerberFile file;
        file.DrillAt(c.dots, 0);
        EXPECT_EQ(file.Text(), std::string("X") + c.word + "Y0\r\n");
    }
}

TEST(GerberFileTest, EveryUnitCountWithinSixDigitsIsWrittenAsPrintfWouldWriteIt) {
    // "%06d" of the magnitude with the trailing zeros cut (one digit at least), after a minus sign
    // for a negative count: for every count a 2.4 coordinate can hold, appended to a word.
    std::string word;
    char expected[32];
    for (int64_t units = -999999; units <= 999999; ++units) {
        std::snprintf(expected, sizeof expected, "%s%06lld", units < 0 ? "-" : "",
                      static_cast<long long>(units < 0 ? -units : units));
        std::size_t length = std::strlen(expected);
        const std::size_t first = units < 0 ? 1 : 0;
        while (length > first + 1 && expected[length - 1] == '0') {
            --length;
        }
        word.assign("X");
        GerberFile::AppendUnitText(word, units);
        if (word.compare(1, std::string::npos, expected, length) != 0) {
            ADD_FAILURE() << units << " written as " << word;
            break;
        }
    }
    EXPECT_EQ(GerberFile::UnitText(-10), "-00001");
    EXPECT_EQ(GerberFile::UnitText(120000), "12");
}

TEST(GerberFileTest, ACoordinateOfAHundredInchesIsRefusedAndNeverWritten) {
    struct Case {
        const char* name;
        std::function<void(GerberFile&)> write;
    };
    const Case cases[] = {
        {"drill hit at 100 inches", [](GerberFile& f) { f.DrillAt(100 * kInch, 0); }},
        {"drill hit at -100 inches", [](GerberFile& f) { f.DrillAt(0, -100 * kInch); }},
        // 999,999.5 units: the tie goes to the even million.
        {"a tie up to 100 inches", [](GerberFile& f) { f.DrillAt(999999 * 254 + 127, 0); }},
        {"flash at the 32-bit limit",
         [](GerberFile& f) { f.FlashPad(Peg(std::numeric_limits<int32_t>::max(), 0)); }},
        {"mirrored past 100 inches",
         [](GerberFile& f) {
             f.Mirror(100 * kInch);
             f.FlashPad(Peg(-1, 5));
         }},
        {"mirrored at the 32-bit extremes",
         [](GerberFile& f) {
             f.Mirror(std::numeric_limits<int32_t>::max());
             f.FlashPad(Peg(std::numeric_limits<int32_t>::min(), 0));
         }},
        {"a region corner", [](GerberFile& f) { f.DrawRectangle(0, 0, 100 * kInch, kInch); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GerberFile file;
        EXPECT_THROW(c.write(file), WriteError);
        EXPECT_EQ(file.Text(), "");
    }

    // The message names the file and the value.
    TemporaryFolder folder;
    GerberFile file(folder.Path() / "LAYER1.GBR");
    try {
        file.DrillAt(120 * kInch, 0);
        FAIL() << "no error";
    } catch (const WriteError& error) {
        const std::string message = error.Message();
        EXPECT_NE(message.find("LAYER1.GBR"), std::string::npos) << message;
        EXPECT_NE(message.find("120.0000"), std::string::npos) << message;
    }
}

TEST(GerberFileTest, AWholeSmallPlot) {
    GerberFile file;
    file.RegisterTool('C', 10 * kMil, 10 * kMil, 0.0);
    file.RegisterTool('R', 60 * kMil, 40 * kMil, 0.0);
    file.AssignDCodes();
    file.WriteFormatStatement();
    file.WriteImageName("Board LAYER1.GBR");
    file.WriteApertureMacros();
    file.WriteDCodes();
    file.SelectTool('C', 10 * kMil, 10 * kMil, 0.0);
    file.GMoveTo(Peg(0, 0));
    file.GLineTo(Peg(kInch, 0));
    file.GLineTo(Peg(kInch, kInch));
    file.SelectTool('R', 60 * kMil, 40 * kMil, 0.0);
    file.FlashPad(Peg(2 * kInch, 2 * kInch));
    file.WriteEndOfFile();
    EXPECT_EQ(file.Text(), "%FSTAX24Y24*%\r\n"
                           "%MOIN*%\r\n"
                           "%IN Board LAYER1.GBR *%\r\n"
                           "%ADD10C,0.0100*%\r\n"
                           "%ADD11R,0.0600X0.0400*%\r\n"
                           "G54D10*G01X01D01*Y01*G54D11*X02Y02D03*\r\n"
                           "M02*");
}

TEST(GerberFileTest, ModalWordsAndTheMoveFilter) {
    struct Case {
        const char* name;
        std::function<void(GerberFile&)> draw;
        const char* body;
    };
    const Case cases[] = {
        {"a first move to the origin writes nothing", [](GerberFile& f) { f.GMoveTo(Peg(0, 0)); },
         "G54D10*"},
        {"a continuing trace needs no move and no selection",
         [](GerberFile& f) {
             f.GMoveTo(Peg(kInch, kInch));
             f.GLineTo(Peg(2 * kInch, kInch));
             f.SelectTool('C', 10 * kMil, 10 * kMil, 0.0);
             f.GLineTo(Peg(2 * kInch, 2 * kInch));
         },
         "G54D10*G01X01Y01D02*X02D01*Y02*"},
        {"a move shorter than a unit in both axes writes nothing and keeps the last point",
         [](GerberFile& f) {
             f.GMoveTo(Peg(kInch, kInch));
             f.GMoveTo(Peg(kInch + 200, kInch + 200));
             f.GMoveTo(Peg(kInch + 400, kInch + 400));
         },
         "G54D10*G01X01Y01D02*X010002Y010002*"},
        {"a draw of length zero after a move still exposes the spot",
         [](GerberFile& f) {
             f.GMoveTo(Peg(kInch, kInch));
             f.GLineTo(Peg(kInch, kInch));
         },
         "G54D10*G01X01Y01D02*D01*"},
        {"a stub shorter than a unit after a move",
         [](GerberFile& f) {
             f.GMoveTo(Peg(kInch, kInch));
             f.GLineTo(Peg(kInch + 100, kInch));
         },
         "G54D10*G01X01Y01D02*D01*"},
        {"a zero-length draw right after a selection", [](GerberFile& f) { f.GLineTo(Peg(0, 0)); },
         "G54D10*G01D01*"},
        {"a short draw continuing a stroke adds nothing",
         [](GerberFile& f) {
             f.GMoveTo(Peg(kInch, kInch));
             f.GLineTo(Peg(2 * kInch, kInch));
             f.GLineTo(Peg(2 * kInch + 100, kInch));
         },
         "G54D10*G01X01Y01D02*X02D01*"},
        {"a flash needs no G01 and always says D03",
         [](GerberFile& f) {
             f.FlashPad(Peg(kInch, 0));
             f.FlashPad(Peg(kInch, 0));
             f.GLineTo(Peg(2 * kInch, 0));
         },
         "G54D10*X01D03*D03*G01X02D01*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plot plot({kTenMil});
        plot.file.SelectTool('C', 10 * kMil, 10 * kMil, 0.0);
        c.draw(plot.file);
        EXPECT_EQ(plot.Body(), c.body);
    }
}

TEST(GerberFileTest, SubUnitStepsWriteTheRoundingOfEachTruePointReached) {
    Plot plot({kTenMil});
    plot.file.SelectTool('C', 10 * kMil, 10 * kMil, 0.0);
    // Thirty steps of 100 dots: a point is written once it lies a unit or more from the last
    // point written, as the rounding of where it truly is (300 dots: 1.18 units -> 1; 900:
    // 3.54 -> 4; 2700: 10.63 -> 11; 3000: 11.81 -> 12).
    for (int step = 1; step <= 30; ++step) {
        plot.file.GLineTo(Peg(100 * step, 0));
    }
    EXPECT_EQ(plot.Body(), "G54D10*G01D01*X000001*X000002*X000004*X000005*X000006*X000007*"
                           "X000008*X000009*X000011*X000012*");
}

TEST(GerberFileTest, RegionsAreClosedOnTheirFirstPoint) {
    struct Case {
        const char* name;
        std::list<Peg> outline;
        const char* body;
    };
    const Case cases[] = {
        {"an outline that ends where it starts",
         {Peg(kInch, kInch), Peg(2 * kInch, kInch), Peg(2 * kInch, 2 * kInch), Peg(kInch, kInch)},
         "G36*G01X01Y01D02*X02D01*Y02*X01Y01*G37*"},
        {"an open outline gets its closing draw",
         {Peg(kInch, kInch), Peg(2 * kInch, kInch), Peg(2 * kInch, 2 * kInch)},
         "G36*G01X01Y01D02*X02D01*Y02*X01Y01*G37*"},
        {"a last point a few dots from the first still closes exactly",
         {Peg(kInch, kInch), Peg(2 * kInch, kInch), Peg(2 * kInch, 2 * kInch),
          Peg(kInch, kInch + 100), Peg(kInch + 50, kInch)},
         "G36*G01X01Y01D02*X02D01*Y02*X01Y01*G37*"},
        {"a short step that changes the rounding is kept",
         {Peg(0, 0), Peg(kInch, 0), Peg(kInch, kInch), Peg(200, kInch)},
         "G36*G01X0Y0D02*X01D01*Y01*X000001*X0Y0*G37*"},
        {"two points write nothing", {Peg(kInch, kInch), Peg(2 * kInch, kInch)}, ""},
        {"three points of which two round alike write nothing",
         {Peg(kInch, kInch), Peg(2 * kInch, kInch), Peg(2 * kInch + 100, kInch + 100)},
         ""},
        {"no points", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plot plot({});
        plot.file.PlotPartialFlood(c.outline);
        EXPECT_EQ(plot.Body(), c.body);
    }
}

TEST(GerberFileTest, ARegionStartsWithBothWordsAndDrawingGoesOnAfterIt) {
    Plot plot({kTenMil});
    plot.file.SelectTool('C', 10 * kMil, 10 * kMil, 0.0);
    // The pen rests on the region's first point already.
    plot.file.GMoveTo(Peg(kInch, kInch));
    plot.file.DrawRectangle(kInch, kInch, 2 * kInch, 2 * kInch);
    plot.file.GLineTo(Peg(3 * kInch, 3 * kInch));
    EXPECT_EQ(plot.Body(), "G54D10*G01X01Y01D02*G36*G01X01Y01D02*X02D01*Y02*X01*Y01*G37*"
                           "G01X03Y03D01*");
}

TEST(GerberFileTest, ApertureTableAndDefinitions) {
    struct Case {
        const char* name;
        std::initializer_list<GerberToolType> keys;
        const char* header;
    };
    const Case cases[] = {
        {"a table without rotated rectangles has no macro",
         {{'C', 10 * kMil, 10 * kMil, 0.0}, {'O', 60 * kMil, 40 * kMil, 0.0}},
         "%ADD10C,0.0100*%%ADD11O,0.0600X0.0400*%"},
        {"several rotated rectangles share one macro line",
         {{'R', 60 * kMil, 40 * kMil, 30.0}, {'R', 60 * kMil, 40 * kMil, 45.0}},
         "%AMRECT*21,1,$1,$2,0.0,0.0,$3*%%ADD10RECT,0.0600X0.0400X30.0000*%"
         "%ADD11RECT,0.0600X0.0400X45.0000*%"},
        {"a rotated oval is the circle of its smaller side",
         {{'O', 60 * kMil, 40 * kMil, 30.0}, {'H', 60 * kMil, 40 * kMil, 90.0}},
         "%ADD10C,0.0400*%"},
        {"widths printing alike share one code",
         {{'C', 10000, 10000, 0.0}, {'C', 10020, 10020, 0.0}, {'C', 25400, 25400, 0.0}},
         "%ADD10C,0.0039*%%ADD11C,0.0100*%"},
        {"sizes of 0 or less are not entered",
         {{'C', 0, 0, 0.0}, {'R', 10 * kMil, -1, 0.0}, {'C', 10 * kMil, 10 * kMil, 0.0}},
         "%ADD10C,0.0100*%"},
        {"a rotation that is not a number: an oval becomes a circle, a rectangle stays upright",
         {{'O', 60 * kMil, 40 * kMil, std::nan("")}, {'R', 60 * kMil, 40 * kMil, std::nan("")}},
         "%ADD10C,0.0400*%%ADD11R,0.0600X0.0400*%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plot plot(c.keys);
        plot.file.WriteApertureMacros();
        plot.file.WriteDCodes();
        EXPECT_EQ(plot.Body(), c.header);
    }
}

TEST(GerberFileTest, SelectionFollowsTheTableAndRefusesUnregisteredKeys) {
    Plot plot({{'C', 10000, 10000, 0.0},
               {'C', 10020, 10020, 0.0},
               {'O', 60 * kMil, 40 * kMil, 30.0},
               {'C', 20 * kMil, 20 * kMil, 0.0},
               {'O', 60 * kMil, 40 * kMil, std::nan("")}});
    plot.file.SelectTool('C', 10000, 10000, 0.0);
    // Printing alike, the same aperture: nothing more to select.
    plot.file.SelectTool('C', 10020, 10020, 0.0);
    // The rotated oval is the 40-mil circle.
    plot.file.SelectTool('O', 60 * kMil, 40 * kMil, 30.0);
    plot.file.SelectTool('C', 40 * kMil, 40 * kMil, 0.0);
    plot.file.SelectTool('O', 60 * kMil, 40 * kMil, std::nan(""));
    EXPECT_EQ(plot.Body(), "G54D10*G54D12*");

    for (const GerberToolType& key : {GerberToolType{'C', 30 * kMil, 30 * kMil, 0.0},
                                      GerberToolType{'R', 20 * kMil, 20 * kMil, 0.0}}) {
        SCOPED_TRACE(key.Shape());
        EXPECT_THROW(plot.file.SelectTool(key.Shape(), key.Width(), key.Height(), key.Rotation()),
                     std::logic_error);
        EXPECT_EQ(plot.Body(), "G54D10*G54D12*");
    }
    // Registered after the numbering: still refused.
    plot.file.RegisterTool('C', 30 * kMil, 30 * kMil, 0.0);
    EXPECT_THROW(plot.file.SelectTool('C', 30 * kMil, 30 * kMil, 0.0), std::logic_error);
}

TEST(GerberFileTest, MirroringTurnsXOverAndTurnsRotatedRectanglesTheOtherWay) {
    Plot plot({{'R', 60 * kMil, 40 * kMil, 30.0}, {'R', 60 * kMil, 40 * kMil, -90.0}}, 100 * kMil);
    plot.file.WriteApertureMacros();
    plot.file.WriteDCodes();
    plot.file.SelectTool('R', 60 * kMil, 40 * kMil, 30.0);
    plot.file.FlashPad(Peg(30 * kMil, 20 * kMil));
    plot.file.SelectTool('R', 60 * kMil, 40 * kMil, -90.0);
    plot.file.FlashPad(Peg(130 * kMil, 20 * kMil));
    plot.file.DrillAt(30 * kMil, 20 * kMil);
    EXPECT_EQ(plot.Body(), "%AMRECT*21,1,$1,$2,0.0,0.0,$3*%"
                           "%ADD10RECT,0.0600X0.0400X90.0000*%"
                           "%ADD11RECT,0.0600X0.0400X330.0000*%"
                           "G54D11*X0007Y0002D03*G54D10*X-0003D03*"
                           // Drill hits are never mirrored.
                           "X0003Y0002");
}

TEST(GerberFileTest, ItemsArePackedIntoLinesShorterThan72Characters) {
    Plot plot({kTenMil});
    plot.file.SelectTool('C', 10 * kMil, 10 * kMil, 0.0);
    for (int i = 1; i <= 12; ++i) {
        plot.file.GLineTo(Peg(i * kInch, (i % 2) * kInch));
    }
    plot.file.WriteEndOfFile();
    const std::string text = plot.file.Text();
    std::size_t start = 0;
    int lines = 0;
    while (true) {
        const std::size_t end = text.find("\r\n", start);
        const std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        EXPECT_LT(line.size(), 72u) << line;
        ++lines;
        if (end == std::string::npos) {
            EXPECT_EQ(line, "M02*");
            break;
        }
        start = end + 2;
    }
    EXPECT_GT(lines, 2);
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
}

TEST(GerberFileTest, LongItemsAndLinesAreWrittenWhole) {
    GerberFile file;
    const std::string name(3000, 'n');
    file.WriteImageName(name);
    std::string report(2500, 'r');
    file.AddToItem(report.c_str());
    file.WriteItemLine();
    EXPECT_EQ(file.Text(), "%IN " + name + " *%\r\n" + report + "\r\n");
}

TEST(GerberFileTest, TheImageNameKeepsOutWhatWouldEndTheStatement) {
    struct Case {
        const char* name;
        std::string text;
        const char* line;
    };
    const Case cases[] = {
        {"plain", "Board LAYER1.GBR", "%IN Board LAYER1.GBR *%\r\n"},
        {"star and percent", "a*b%c LAYER1.GBR", "%IN a_b_c LAYER1.GBR *%\r\n"},
        {"control characters", "a\tb\r\nc", "%IN a_b__c *%\r\n"},
        {"bytes beyond ASCII", "Platin\xC3\xA9", "%IN Platin__ *%\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GerberFile file;
        file.WriteImageName(c.text);
        EXPECT_EQ(file.Text(), c.line);
    }
}

TEST(GerberFileTest, NumbersIgnoreADecimalCommaLocale) {
    TemporaryFolder folder;
    ScopedDecimalCommaLocale locale(folder.Path());
    if (!locale.Active()) {
        GTEST_SKIP() << "no decimal-comma locale on this machine";
    }
    Plot plot({kTenMil, {'R', 60 * kMil, 40 * kMil, 22.5}});
    plot.file.WriteDCodes();
    EXPECT_EQ(plot.Body(), "%ADD10C,0.0100*%%ADD11RECT,0.0600X0.0400X22.5000*%");
}

TEST(GerberFileTest, TheEndOfFileIsTheLastThingWithoutALineEnd) {
    Plot plot({kTenMil});
    plot.file.SelectTool('C', 10 * kMil, 10 * kMil, 0.0);
    plot.file.ClearPolarity();
    plot.file.DarkPolarity();
    plot.file.WriteEndOfFile();
    EXPECT_EQ(plot.file.Text(), "G54D10*\r\n%LPC*%\r\n%LPD*%\r\nM02*");
}

TEST(GerberFileTest, AFileIsReplacedOnlyByClose) {
    TemporaryFolder folder;
    const std::filesystem::path path = folder.Write("LAYER1.GBR", std::string(5000, 'x'));
    {
        GerberFile file(path);
        file.WriteEndOfFile();
        // Destroyed without Close: the old file stays whole.
    }
    EXPECT_EQ(ReadWholeFile(path), std::string(5000, 'x'));
    {
        GerberFile file(path);
        file.WriteEndOfFile();
        file.Close();
        file.Close();
    }
    EXPECT_EQ(ReadWholeFile(path), "M02*");
    EXPECT_EQ(folder.Entries(), 1u);

    {
        GerberFile file(folder.Path() / "NEW.GBR");
        file.WriteEndOfFile();
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "NEW.GBR"));
    EXPECT_THROW({ GerberFile unmade(folder.Path() / "missing" / "LAYER1.GBR"); }, WriteError);
}

} // namespace
