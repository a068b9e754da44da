// The EPS writer against exact text: the document comments with a fixed date, mirroring, joined
// stroke paths, fills and their limits, locale independence, line ends and the file's life.
#include "output/PostscriptFile.h"

#include "support/DecimalCommaLocale.h"
#include "support/FileContents.h"
#include "support/TemporaryFolder.h"

#include "geometry/FloatVector.h"
#include "geometry/TvError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <list>
#include <string>
#include <vector>

namespace {

// The lines written, CR taken as the line end; a LF anywhere fails the test.
std::string Lines(PostscriptFile& file) {
    // Takes all the text written so far. A LF fails the check but the text is still returned, with
    // each CR turned into '|' so expected strings show their line ends.
    std::string text = file.Text();
    EXPECT_EQ(text.find('\n'), std::string::npos);
    for (char& c : text) {
        if (c == '\r') {
            c = '|';
        }
    }
    return text;
}

// Given to SetClock. The single-digit day, hour, minute and second check that the date pads the
// day with a space and the time fields with zeros.
std::tm FixedTime() {
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = 11;
    time.tm_mday = 5;
    time.tm_wday = 6;
    time.tm_hour = 2;
    time.tm_min = 7;
    time.tm_sec = 9;
    return time;
}

TEST(PostscriptFileTest, TheHeaderCarriesTheBoxTitleAndFixedDate) {
    PostscriptFile file;
    file.SetClock(FixedTime);
    // The box is four integers, written as given, negatives included.
    file.WriteHeader(-5, -12, 437, 365, "LAYER1.EPS");
    // The header ends by saving the graphics state, setting round caps and joins, and scaling by
    // 72 so that later coordinates are in inches; WriteTrailer's grestore closes this gsave.
    EXPECT_EQ(Lines(file), "%!PS-Adobe-3.0 EPSF-3.0|"
                           "%%BoundingBox: -5 -12 437 365|"
                           "%%Creator: Tavrin PCB|"
                           "%%Title: LAYER1.EPS|"
                           "%%CreationDate: Sat Dec  5 02:07:09 2026|"
                           "%%EndComments|"
                           "gsave|1 setlinecap|1 setlinejoin|72 72 scale|");
}

TEST(PostscriptFileTest, DatesAreWrittenAsCtimeWritesThem) {
    struct Case {
        const char* name;
        std::time_t time;
    };
    const Case cases[] = {
        {"the epoch", 0},
        {"a two-digit day", 1765765326},
        {"a leap day", 951782400},
        {"late in the day", 1000000000 + 86399},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // gmtime_r fills every field, weekday included, so DateText is checked against strftime's
        // ctime layout for UTC; %e pads a one-digit day with a space.
        std::tm utc{};
        gmtime_r(&c.time, &utc);
        char expected[32] = {};
        std::strftime(expected, sizeof expected, "%a %b %e %H:%M:%S %Y", &utc);
        EXPECT_EQ(PostscriptFile::DateText(utc), expected);
    }
}

TEST(PostscriptFileTest, ControlBytesInTheTitleDoNotEndTheComment) {
    PostscriptFile file;
    file.SetClock(FixedTime);
    file.WriteHeader(0, 0, 1, 1, "A\rB\nC");
    // CR and LF would end the comment line early, so each is written as '_'.
    EXPECT_NE(Lines(file).find("%%Title: A_B_C|"), std::string::npos);
}

TEST(PostscriptFileTest, MirrorAndTrailer) {
    PostscriptFile file;
    file.WriteMirror(4.25);
    file.WriteTrailer();
    // WriteMirror translates by the given width with four decimals, while the fixed 0.0 keeps one,
    // and then flips x with -1 1 scale.
    EXPECT_EQ(Lines(file), "4.2500 0.0 translate|-1 1 scale|grestore|showpage|%%EOF|");
}

// One drawing case: calls on a fresh writer and the lines they write.
struct DrawCase {
    const char* name;
    std::function<void(PostscriptFile&)> draw;
    const char* lines;
};

// The writers here have no path, so only their text is compared.
void RunDrawCases(const std::vector<DrawCase>& cases) {
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        PostscriptFile file;
        c.draw(file);
        EXPECT_EQ(Lines(file), c.lines);
    }
}

TEST(PostscriptFileTest, LinesJoinIntoPathsOfOneWidth) {
    const FloatVector a(0.1, 0.2);
    const FloatVector b(1.0, 0.2);
    const FloatVector c(1.0, 1.5);
    const FloatVector d(2.0, 2.0);
    // A setlinewidth line is written only when the width changes. A line whose start or end lies
    // within 0.0001 of the open path's end extends that path, running away from the shared point.
    // Any other line strokes the open path first.
    RunDrawCases({
        {"one line", [&](PostscriptFile& f) { f.PlotLine(a, b, 0.01); },
         "0.0100 setlinewidth|0.1000 0.2000 moveto 1.0000 0.2000 lineto |"},
        {"finished",
         [&](PostscriptFile& f) {
             f.PlotLine(a, b, 0.01);
             f.FinishLines();
             // The second FinishLines finds no open path and writes nothing, so there is a single
             // stroke.
             f.FinishLines();
         },
         "0.0100 setlinewidth|0.1000 0.2000 moveto 1.0000 0.2000 lineto |stroke|"},
        {"joined at its first point",
         [&](PostscriptFile& f) {
             f.PlotLine(a, b, 0.01);
             f.PlotLine(b, c, 0.01);
         },
         "0.0100 setlinewidth|0.1000 0.2000 moveto 1.0000 0.2000 lineto |1.0000 1.5000 lineto |"},
        {"joined at its second point runs towards its first",
         [&](PostscriptFile& f) {
             f.PlotLine(a, b, 0.01);
             // b is the open path's end, so the reversed line c,b is written as lineto c.
             f.PlotLine(c, b, 0.01);
         },
         "0.0100 setlinewidth|0.1000 0.2000 moveto 1.0000 0.2000 lineto |1.0000 1.5000 lineto |"},
        {"joined within 0.0001",
         [&](PostscriptFile& f) {
             f.PlotLine(a, b, 0.01);
             // Its x is 0.00009 from b's, under 0.0001, so it joins and only c is printed.
             f.PlotLine(FloatVector(1.00009, 0.2), c, 0.01);
         },
         "0.0100 setlinewidth|0.1000 0.2000 moveto 1.0000 0.2000 lineto |1.0000 1.5000 lineto |"},
        {"a gap ends the path",
         [&](PostscriptFile& f) {
             f.PlotLine(a, b, 0.01);
             f.PlotLine(c, d, 0.01);
         },
         "0.0100 setlinewidth|0.1000 0.2000 moveto 1.0000 0.2000 lineto |stroke|"
         "1.0000 1.5000 moveto 2.0000 2.0000 lineto |"},
        {"a width change ends the path",
         [&](PostscriptFile& f) {
             f.PlotLine(a, b, 0.01);
             f.PlotLine(b, c, 0.02);
             // 0.02 differs from 0.01, so the first path is stroked and a new width starts a path
             // at b; c,d then joins that path at c.
             f.PlotLine(c, d, 0.02);
         },
         "0.0100 setlinewidth|0.1000 0.2000 moveto 1.0000 0.2000 lineto |stroke|"
         "0.0200 setlinewidth|1.0000 0.2000 moveto 1.0000 1.5000 lineto |2.0000 2.0000 lineto |"},
        {"the width is set once across paths",
         [&](PostscriptFile& f) {
             f.PlotLine(a, b, 0.01);
             f.FinishLines();
             // FinishLines stroked the path, but the width is unchanged, so no setlinewidth is
             // written again.
             f.PlotLine(c, d, 0.01);
         },
         "0.0100 setlinewidth|0.1000 0.2000 moveto 1.0000 0.2000 lineto |stroke|"
         "1.0000 1.5000 moveto 2.0000 2.0000 lineto |"},
        {"a width below 0.0001 draws nothing",
         [&](PostscriptFile& f) {
             // 0.00009 is under the 0.0001 limit, so nothing is written and FinishLines has no
             // path to stroke.
             f.PlotLine(a, b, 0.00009);
             f.FinishLines();
         },
         ""},
        {"a width of 0.0001 draws", [&](PostscriptFile& f) { f.PlotLine(a, b, 0.0001); },
         "0.0001 setlinewidth|0.1000 0.2000 moveto 1.0000 0.2000 lineto |"},
        {"negative coordinates",
         [&](PostscriptFile& f) {
             // -0.00001 rounds to zero at four decimals and prints with no minus sign.
             f.PlotLine(FloatVector(-0.5, -1.25), FloatVector(-0.00001, 0.0), 0.01);
         },
         "0.0100 setlinewidth|-0.5000 -1.2500 moveto 0.0000 0.0000 lineto |"},
    });
}

TEST(PostscriptFileTest, FillsAndTheirLimits) {
    const FloatVector centre(1.0, 2.0);
    // Each fill is one line. A circle radius under 0.0001 writes nothing. A rectangle is centred,
    // so 0.2 by 0.1 about (1, 2) spans x 0.9 to 1.1 and y 1.95 to 2.05, and a zero width or height
    // writes nothing.
    RunDrawCases({
        {"circle", [&](PostscriptFile& f) { f.PlotCircle(centre, 0.03); },
         "1.0000 2.0000 0.0300 0 360 arc fill|"},
        {"circle below 0.0001", [&](PostscriptFile& f) { f.PlotCircle(centre, 0.00009); }, ""},
        {"circle of 0.0001", [&](PostscriptFile& f) { f.PlotCircle(centre, 0.0001); },
         "1.0000 2.0000 0.0001 0 360 arc fill|"},
        {"rectangle", [&](PostscriptFile& f) { f.PlotRectangle(centre, 0.2, 0.1); },
         "0.9000 1.9500 moveto 1.1000 1.9500 lineto 1.1000 2.0500 lineto 0.9000 2.0500 lineto "
         "closepath fill|"},
        {"rectangle of no height", [&](PostscriptFile& f) { f.PlotRectangle(centre, 0.2, 0.0); },
         ""},
        {"rectangle of no width", [&](PostscriptFile& f) { f.PlotRectangle(centre, 0.0, 0.2); },
         ""},
        {"a fill strokes the open path first",
         [&](PostscriptFile& f) {
             f.PlotLine(FloatVector(0, 0), FloatVector(1, 0), 0.01);
             // The open line is stroked before the circle is filled, so it is drawn underneath.
             f.PlotCircle(centre, 0.03);
         },
         "0.0100 setlinewidth|0.0000 0.0000 moveto 1.0000 0.0000 lineto |stroke|"
         "1.0000 2.0000 0.0300 0 360 arc fill|"},
        {"grey strokes the open path in the old grey",
         [&](PostscriptFile& f) {
             f.PlotLine(FloatVector(0, 0), FloatVector(1, 0), 0.01);
             f.SetGray(1.0);
             // The first SetGray strokes the line before the new grey, so it is drawn in the grey
             // in force before. setgray is still written for the second call, which has no path.
             f.SetGray(0.0);
         },
         "0.0100 setlinewidth|0.0000 0.0000 moveto 1.0000 0.0000 lineto |stroke|"
         "1.0000 setgray|0.0000 setgray|"},
        {"the trailer strokes the open path",
         [&](PostscriptFile& f) {
             f.PlotLine(FloatVector(0, 0), FloatVector(1, 0), 0.01);
             // The open path is stroked before grestore, so it is drawn before the state is
             // restored.
             f.WriteTrailer();
         },
         "0.0100 setlinewidth|0.0000 0.0000 moveto 1.0000 0.0000 lineto |stroke|"
         "grestore|showpage|%%EOF|"},
    });
}

TEST(PostscriptFileTest, OvalsAreStrokesOfTheirSmallerSide) {
    const FloatVector centre(1.0, 1.0);
    // An oval is a round-capped stroke as wide as its smaller side. It runs between the cap
    // centres: for 0.3 by 0.1 that is (0.3-0.1)/2 = 0.1 either side of the centre, and turning by
    // 45 degrees gives 0.1·cos 45 ≈ 0.0707 on each axis. Sides less than 0.0001 apart make a
    // circle of half the side; 0.1 and 0.1002 give 0.0001 either way.
    RunDrawCases({
        {"wide", [&](PostscriptFile& f) { f.PlotOval(centre, 0.3, 0.1, 0.0); },
         "0.1000 setlinewidth|1.1000 1.0000 moveto 0.9000 1.0000 lineto |stroke|"},
        {"tall", [&](PostscriptFile& f) { f.PlotOval(centre, 0.1, 0.3, 0.0); },
         "0.1000 setlinewidth|1.0000 1.1000 moveto 1.0000 0.9000 lineto |stroke|"},
        {"wide turned a quarter", [&](PostscriptFile& f) { f.PlotOval(centre, 0.3, 0.1, 90.0); },
         "0.1000 setlinewidth|1.0000 1.1000 moveto 1.0000 0.9000 lineto |stroke|"},
        {"wide turned 45 degrees", [&](PostscriptFile& f) { f.PlotOval(centre, 0.3, 0.1, 45.0); },
         "0.1000 setlinewidth|1.0707 1.0707 moveto 0.9293 0.9293 lineto |stroke|"},
        {"nearly round is a circle",
         [&](PostscriptFile& f) { f.PlotOval(centre, 0.1, 0.10009, 30.0); },
         "1.0000 1.0000 0.0500 0 360 arc fill|"},
        {"just not round", [&](PostscriptFile& f) { f.PlotOval(centre, 0.1, 0.1002, 0.0); },
         "0.1000 setlinewidth|1.0000 1.0001 moveto 1.0000 0.9999 lineto |stroke|"},
        {"no height", [&](PostscriptFile& f) { f.PlotOval(centre, 0.1, 0.00009, 0.0); }, ""},
    });
}

TEST(PostscriptFileTest, SquareLinesHaveButtCapsAndLeaveThePathClosed) {
    const FloatVector a(0.0, 0.0);
    const FloatVector b(0.5, 0.0);
    RunDrawCases({
        {"alone", [&](PostscriptFile& f) { f.PlotSquareLine(a, b, 0.05); },
         "0 setlinecap|0.0500 setlinewidth|0.0000 0.0000 moveto 0.5000 0.0000 lineto |stroke|"
         "1 setlinecap|"},
        {"after a line of the same width",
         [&](PostscriptFile& f) {
             f.PlotLine(b, a, 0.05);
             // Even at the same width, a square line strokes the open path, switches to butt caps,
             // draws and strokes itself, then restores round caps. The next line starts a new path
             // with no setlinewidth, as the width is unchanged.
             f.PlotSquareLine(a, b, 0.05);
             f.PlotLine(a, b, 0.05);
         },
         "0.0500 setlinewidth|0.5000 0.0000 moveto 0.0000 0.0000 lineto |stroke|0 setlinecap|"
         "0.0000 0.0000 moveto 0.5000 0.0000 lineto |stroke|1 setlinecap|"
         "0.0000 0.0000 moveto 0.5000 0.0000 lineto |"},
        {"below 0.0001", [&](PostscriptFile& f) { f.PlotSquareLine(a, b, 0.00009); }, ""},
    });
}

TEST(PostscriptFileTest, FloodOutlinesCloseOnTheirFirstPoint) {
    RunDrawCases({
        {"empty", [](PostscriptFile& f) { f.PlotPartialFlood({}); }, ""},
        {"a square repeating its first point",
         [](PostscriptFile& f) {
             // The last point is 0.00005 from the first, under 0.0001, so it is dropped and
             // closepath returns to the start.
             f.PlotPartialFlood({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.00005, 0}});
         },
         "0.0000 0.0000 moveto|1.0000 0.0000 lineto|1.0000 1.0000 lineto|0.0000 1.0000 lineto|"
         "closepath fill|"},
        {"a point 0.0001 from the first stays",
         [](PostscriptFile& f) {
             // Exactly 0.0001 is not under the limit, so the point is kept.
             f.PlotPartialFlood({{0, 0}, {1, 0}, {0, 0.0001}});
         },
         "0.0000 0.0000 moveto|1.0000 0.0000 lineto|0.0000 0.0001 lineto|closepath fill|"},
        {"strokes the open path first",
         [](PostscriptFile& f) {
             f.PlotLine({0, 0}, {1, 0}, 0.01);
             f.PlotPartialFlood({{0, 0}, {1, 0}, {1, 1}});
         },
         "0.0100 setlinewidth|0.0000 0.0000 moveto 1.0000 0.0000 lineto |stroke|"
         "0.0000 0.0000 moveto|1.0000 0.0000 lineto|1.0000 1.0000 lineto|closepath fill|"},
    });
}

TEST(PostscriptFileTest, LinesMayBeOfAnyLength) {
    PostscriptFile file;
    const std::string longLine(1000, 'x');
    // Nothing splits or wraps the line: it is written whole with one CR after it.
    file.WriteLine(longLine);
    EXPECT_EQ(file.Text(), longLine + "\r");
}

TEST(PostscriptFileTest, NumbersIgnoreADecimalCommaLocale) {
    TemporaryFolder folder;
    // The locale change lasts for this scope; the test is skipped when the machine has no comma
    // locale.
    ScopedDecimalCommaLocale locale(folder.Path());
    if (!locale.Active()) {
        GTEST_SKIP() << "no decimal-comma locale on this machine";
    }
    PostscriptFile file;
    // 0.012 is written as 0.0120, and WriteMirror's fixed 0.0 also keeps its point.
    file.PlotLine({0.1, 0.25}, {1.5, 2.0}, 0.012);
    file.WriteMirror(3.5);
    EXPECT_EQ(Lines(file), "0.0120 setlinewidth|0.1000 0.2500 moveto 1.5000 2.0000 lineto |"
                           "3.5000 0.0 translate|-1 1 scale|");
}

TEST(PostscriptFileTest, AFileIsReplacedOnlyByClose) {
    TemporaryFolder folder;
    const std::filesystem::path path = folder.Write("LAYER1.EPS", std::string(5000, 'x'));
    {
        // Opening the writer leaves the existing file as it is until Close.
        PostscriptFile file(path);
        file.WriteTrailer();
        // Destroyed without Close: the old file stays whole.
    }
    // Destruction without Close kept the old 5000 bytes.
    EXPECT_EQ(ReadWholeFile(path), std::string(5000, 'x'));
    {
        PostscriptFile file(path);
        file.WriteTrailer();
        file.Close();
        // The second Close changes nothing: the file holds one trailer, and the folder still has
        // one entry, so nothing is left beside it.
        file.Close();
    }
    EXPECT_EQ(ReadWholeFile(path), "grestore\rshowpage\r%%EOF\r");
    EXPECT_EQ(folder.Entries(), 1u);

    {
        // Without Close no file appears at a new path either.
        PostscriptFile file(folder.Path() / "NEW.EPS");
        file.WriteTrailer();
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "NEW.EPS"));
    // A path inside a folder that does not exist throws WriteError from the constructor.
    EXPECT_THROW({ PostscriptFile unmade(folder.Path() / "missing" / "LAYER1.EPS"); }, WriteError);
}

TEST(PostscriptFileTest, ALargeFileIsWrittenWhole) {
    TemporaryFolder folder;
    const std::filesystem::path path = folder.Path() / "LAYER2.EPS";
    {
        PostscriptFile file(path);
        for (int i = 0; i < 5000; ++i) {
            // x runs from 0 to 49.99 in steps of 0.01, giving 5000 lines that each end in CR. The
            // first and last lines are checked whole, and the CR count shows that no line was lost
            // or added.
            file.PlotCircle({i / 100.0, 0.5}, 0.01);
        }
        file.Close();
    }
    const std::string written = ReadWholeFile(path);
    EXPECT_EQ(written.substr(0, 38), "0.0000 0.5000 0.0100 0 360 arc fill\r0.");
    EXPECT_EQ(std::count(written.begin(), written.end(), '\r'), 5000);
    EXPECT_EQ(written.substr(written.size() - 37), "49.9900 0.5000 0.0100 0 360 arc fill\r");
}

} // namespace
