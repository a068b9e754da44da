// The drill files, the hole report, the test netlist, the bill of materials and the
// pick-and-place list of designs read from design text: each file byte for byte against the
// expected files, the netlist's records read back by their fixed columns, net numbering, positions
// either side of what the files can hold, user text with tabs and line ends, a decimal-comma
// locale, and the drill files rendered by gerbv over the copper plot.
//
// TAVRIN_REWRITE_EXPECTED=1 in the environment rewrites the expected files instead of comparing
// (review the difference before committing it).
#include "DXFSetFixture.h"

#include "support/DecimalCommaLocale.h"
#include "support/ExpectedFiles.h"
#include "support/TemporaryFolder.h"

#include "design/Design.h"
#include "geometry/LayerGroup.h"
#include "geometry/TvError.h"
#include "parts/Part.h"
#include "parts/Signal.h"
#include "platform/draw/PixelImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using dxftest::ReadDesign;

// The checks of the copper tests after each test.
using FabricationReportsTest = dxftest::DXFSetTest;

using expected::FilesIn;
using expected::ReadFile;

// All five files, in the order the set writes them.
void WriteReports(Design& design, const std::filesystem::path& folder) {
    design.WriteDrillFile(folder);
    design.Write_IPC_356(folder);
    design.Write_Gerber_Hole_Report(folder);
    design.Write_PIK(folder);
    design.Write_BOM(folder);
}

// The files of `text`'s design.
std::map<std::string, std::string> ReportsOf(const std::string& text) {
    ReadDesign board(text);
    TemporaryFolder folder;
    WriteReports(board.design, folder.Path());
    return FilesIn(folder.Path());
}

// Compares the files with the expected ones of `fixture`, or rewrites those.
void CompareWithExpected(const std::map<std::string, std::string>& written,
                         const std::string& fixture) {
    expected::CompareWithFolder(written, std::filesystem::path(TAVRIN_FAB_EXPECTED) / fixture);
}

// The lines of a text whose every line ends with CR LF; a line end of any other kind fails.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a line without CR LF: " << text.substr(start);
            break;
        }
        const std::string line = text.substr(start, end - start);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a bare line end in " << line;
        lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string::npos;
         tab = line.find('\t', start)) {
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

// ---- The boards ----

// Parts common to the boards with holes, on two layers: a DIP with 32 mil plated pins and a
// pick location; two resistors with surface pads, one on the back turned 90 degrees; a 40 mil
// unplated and a 40 mil plated hole; a group without type holding a 40 mil plated test point
// and a 40 mil plated pin of its own; a part with a pad on the back only; a via; two nets.
const std::string kDipType =
    "Type DIP4 { Pad S { Rectangle 60 60 } Pad A { Circle 60 }\n"
    "  Pin 1 { S S S 0 0 32 P } Pin 2 { A A A 100 0 32 P }\n"
    "  Pin 3 { A A A 100 300 32 P } Pin 4 { A A A 0 300 32 P } PickLocation { 50 150 } }\n";
const std::string kParts =
    "Setup { Layers 2 }\n" + kDipType +
    "Type R0805 { Pad A { Rectangle 50 60 }\n"
    "  Pin 1 { A 0 0 -40 0 0 U } Pin 2 { A 0 0 40 0 0 U } }\n"
    "Type HOLE40 { Pad M { Circle 70 } Pin 1 { M M M 0 0 40 U } }\n"
    "Type PTH40 { Pad M { Circle 70 } Pin 1 { M M M 0 0 40 P } }\n"
    "Type BACKPAD { Pad A { Rectangle 50 60 } Pin 1 { 0 0 A 0 0 0 U } }\n"
    "Type VIA { Pad V { Circle 30 } Pin 1 { V V V 0 0 12 P } }\n"
    "Part DIP4 { Name U1 Value LM358 Loc { 500 500 } }\n"
    "Part R0805 { Name R1 Value 10k Loc { 1200 500 } }\n"
    "Part R0805 { Name R2 Value 10k Loc { 1200 1000 Back 90 } }\n"
    "Part HOLE40 { Name MH1 Loc { 1800 1300 } }\n"
    "Part PTH40 { Name TP1 Value X Loc { 1800 200 } }\n"
    "Part void { Name G1 Loc { 0 0 } SubPart PTH40 { Name TP2 Loc { 300 1300 } }\n"
    "  Pad M { Circle 70 } Pin 9 { M M M 1500 1300 40 P } }\n"
    "Part BACKPAD { Name B1 Loc { 700 1200 } }\n"
    "Part VIA { Name V1 Loc { 900 800 } }\n"
    "Signal GND { U1-1 R1-2 V1-1 }\n"
    "Signal VCC { U1-4 R2-1 }\n";

// The datum pin's part.
const std::string kDatumType = "Type DATUM { Pad A { Circle 50 } Pin S_DATUM { A A A 0 0 0 U } }\n";

const std::string kBoard = kParts;
// The same board with its datum pin at (100, 100) mils.
const std::string kDatumBoard = kParts + kDatumType + "Part DATUM { Name D1 Loc { 100 100 } }\n";
// Surface parts only: no drilled hole.
const std::string kSurfaceBoard = "Setup { Layers 2 }\n"
                                  "Type R0805 { Pad A { Rectangle 50 60 }\n"
                                  "  Pin 1 { A 0 0 -40 0 0 U } Pin 2 { A 0 0 40 0 0 U } }\n"
                                  "Part R0805 { Name R1 Value 10k Loc { 500 400 } }\n"
                                  "Part R0805 { Name R2 Value 1k Loc { 800 400 } }\n"
                                  "Signal N1 { R1-2 R2-1 }\n";
// Vias and nothing else.
const std::string kViaBoard = "Setup { Layers 2 }\n"
                              "Type VIA { Pad V { Circle 30 } Pin 1 { V V V 0 0 12 P } }\n"
                              "Part VIA { Name V1 Loc { 100 100 } }\n"
                              "Part VIA { Name V2 Loc { 300 100 } }\n"
                              "Signal N1 { V1-1 V2-1 }\n";

TEST_F(FabricationReportsTest, TheFilesOfEachBoardAreTheExpectedOnes) {
    struct Case {
        const char* fixture;
        const std::string& text;
    };
    const Case cases[] = {
        {"board", kBoard},
        {"datum", kDatumBoard},
        {"no-holes", kSurfaceBoard},
        {"vias-only", kViaBoard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        CompareWithExpected(ReportsOf(c.text), c.fixture);
    }
}

TEST_F(FabricationReportsTest, NumbersFollowNoDecimalCommaLocale) {
    TemporaryFolder localeFolder;
    ScopedDecimalCommaLocale commaLocale(localeFolder.Path());
    if (!commaLocale.Active()) {
        GTEST_SKIP() << "no locale with a decimal comma on this machine";
    }
    const std::map<std::string, std::string> files = ReportsOf(kDatumBoard);
    if (std::getenv("TAVRIN_REWRITE_EXPECTED") == nullptr) {
        CompareWithExpected(files, "datum");
    }
}

// ---- The drill file and the hole report ----

TEST_F(FabricationReportsTest, ABoardWithoutHolesHasNoDrillFileAndAReportHeaderAlone) {
    TemporaryFolder folder;
    const std::filesystem::path old = folder.Write("DRILL.TXT", "an old drill file");
    ReadDesign board(kSurfaceBoard);
    board.design.WriteDrillFile(folder.Path());
    board.design.Write_Gerber_Hole_Report(folder.Path());
    // No file is made; an old one in the folder is left to the set's writer.
    EXPECT_EQ(ReadFile(old), "an old drill file");
    EXPECT_EQ(ReadFile(folder.Path() / "HoleReport.txt"), "Tool   Size   Count  Plated\r\n\r\n");
}

// The hits of each tool in a drill file: tool line to its hit lines.
std::map<std::string, std::vector<std::string>> HitsByTool(const std::string& drill) {
    std::map<std::string, std::vector<std::string>> hits;
    std::string tool;
    bool body = false;
    for (const std::string& line : Lines(drill)) {
        if (line == "M48") {
            body = false;
        } else if (line == "%") {
            body = true;
        } else if (body && line.front() == 'T') {
            tool = line;
            hits[tool];
        } else if (body && line.front() == 'X') {
            hits[tool].push_back(line);
        }
    }
    return hits;
}

// The header and tool table of a drill file, up to "%".
std::string ToolTable(const std::string& drill) {
    return drill.substr(0, drill.find("%\r\n"));
}

TEST_F(FabricationReportsTest, UnplatedHolesHaveADrillFileOfTheirOwn) {
    const std::map<std::string, std::string> files = ReportsOf(kBoard);
    ASSERT_EQ(files.count("NPTH.TXT"), 1u);
    // The tools keep the numbers of the hole report over both files: the 40 mil unplated hole is
    // T1, the plated sizes from the smallest T2 to T4: 12 (via), 32 and 40 mil.
    EXPECT_EQ(ToolTable(files.at("DRILL.TXT")), "M48\r\n;PLATED HOLES\r\nFMAT,2\r\nINCH,LZ\r\n"
                                                "T2C0.0120\r\nT3C0.0320\r\nT4C0.0400\r\n");
    EXPECT_EQ(ToolTable(files.at("NPTH.TXT")),
              "M48\r\n;UNPLATED HOLES: NOT TO BE PLATED\r\nFMAT,2\r\nINCH,LZ\r\nT1C0.0400\r\n");
    EXPECT_TRUE(files.at("NPTH.TXT").ends_with("M30\r\n"));
    // A board of plated holes alone has no unplated drill file.
    EXPECT_EQ(ReportsOf(kViaBoard).count("NPTH.TXT"), 0u);
}

TEST_F(FabricationReportsTest, TheDatumMovesTheHitsAndNotTheTools) {
    const std::map<std::string, std::string> plain = ReportsOf(kBoard);
    const std::map<std::string, std::string> moved = ReportsOf(kDatumBoard);
    for (const char* name : {"DRILL.TXT", "NPTH.TXT"}) {
        EXPECT_EQ(ToolTable(moved.at(name)), ToolTable(plain.at(name))) << name;
    }
    const auto plainHits = HitsByTool(plain.at("NPTH.TXT") + plain.at("DRILL.TXT"));
    const auto movedHits = HitsByTool(moved.at("NPTH.TXT") + moved.at("DRILL.TXT"));
    const std::map<std::string, std::vector<std::string>> expectedPlain{
        {"T1", {"X018Y013"}},
        {"T2", {"X009Y008"}},
        {"T3", {"X005Y005", "X006Y005", "X006Y008", "X005Y008"}},
        // Part by part: TP1, then the group's sub-part TP2 before its own pin.
        {"T4", {"X018Y002", "X003Y013", "X015Y013"}},
    };
    const std::map<std::string, std::vector<std::string>> expectedMoved{
        {"T1", {"X017Y012"}},
        {"T2", {"X008Y007"}},
        {"T3", {"X004Y004", "X005Y004", "X005Y007", "X004Y007"}},
        {"T4", {"X017Y001", "X002Y012", "X014Y012"}},
    };
    EXPECT_EQ(plainHits, expectedPlain);
    EXPECT_EQ(movedHits, expectedMoved);
}

TEST_F(FabricationReportsTest, EachToolHoldsTheHitsOfEveryPartWithThatHoleInPartOrder) {
    // A group whose sub-part alone has the via's size, a via after it, and a group whose own pin
    // alone has the unplated size: each tool's hits come from every part that has the hole,
    // sub-parts included, part by part in the list's order.
    const std::string board =
        "Setup { Layers 2 }\n"
        "Type VIA { Pad V { Circle 30 } Pin 1 { V V V 0 0 12 P } }\n"
        "Type PTH40 { Pad M { Circle 70 } Pin 1 { M M M 0 0 40 P } }\n"
        "Part void { Name G1 Loc { 0 0 } SubPart VIA { Name V9 Loc { 200 200 } }\n"
        "  Pad M { Circle 70 } Pin 9 { M M M 600 200 40 P } }\n"
        "Part VIA { Name V1 Loc { 100 100 } }\n"
        "Part void { Name G2 Loc { 0 0 } SubPart PTH40 { Name TP1 Loc { 300 500 } }\n"
        "  Pad M { Circle 70 } Pin 9 { M M M 800 500 40 U } }\n";
    const std::map<std::string, std::string> files = ReportsOf(board);
    const std::map<std::string, std::vector<std::string>> expected{
        {"T1", {"X008Y005"}},
        {"T2", {"X002Y002", "X001Y001"}},
        {"T3", {"X006Y002", "X003Y005"}},
    };
    EXPECT_EQ(HitsByTool(files.at("NPTH.TXT") + files.at("DRILL.TXT")), expected);
}

TEST_F(FabricationReportsTest, TheGerberHoleReportNumbersTheToolsAsTheDrillFile) {
    EXPECT_EQ(ReportsOf(kBoard).at("HoleReport.txt"), "Tool   Size   Count  Plated\r\n"
                                                      "\r\n"
                                                      " T1    0.0400     1     No\r\n"
                                                      " T2    0.0120     1     Yes\r\n"
                                                      " T3    0.0320     4     Yes\r\n"
                                                      " T4    0.0400     3     Yes\r\n");
}

// A board with one part whose 20 mil plated pin lies at (x, 0) mils, and the datum pin at
// (datumX, 0) when there is one.
std::string OnePinBoard(const char* x, const char* datumX) {
    std::string text = "Setup { Layers 2 }\n"
                       "Type TP { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } }\n" +
                       kDatumType + "Part TP { Name P7 Loc { " + x + " 0 } }\n";
    if (datumX != nullptr) {
        text += std::string("Part DATUM { Name D1 Loc { ") + datumX + " 0 } }\n";
    }
    return text;
}

struct LimitCase {
    const char* name;
    const char* x;
    const char* datumX;
    // The X word of the hit and the netlist record's X field; empty when refused.
    const char* hit;
    const char* record;
};

// 999,999 ten-thousandths of an inch are 99,999.9 mils: the last position either file holds.
const LimitCase kLimitCases[] = {
    {"the last position held", "99999.9", nullptr, "X999999Y0", "X+999999"},
    {"the last position held on the left", "-99999.9", nullptr, "X-999999Y0", "X-999999"},
    {"one ten-thousandth further", "100000", nullptr, "", ""},
    {"one ten-thousandth further on the left", "-100000", nullptr, "", ""},
    {"inside the board but too far from the datum", "50000", "-50000", "", ""},
    {"far on the board but near the datum", "150000", "100000", "X5Y0", "X+500000"},
};

TEST_F(FabricationReportsTest, DrillHitsBeyondTheFormatAreRefusedNamingThePin) {
    for (const LimitCase& c : kLimitCases) {
        SCOPED_TRACE(c.name);
        ReadDesign board(OnePinBoard(c.x, c.datumX));
        TemporaryFolder folder;
        if (*c.hit != '\0') {
            board.design.WriteDrillFile(folder.Path());
            const auto hits = HitsByTool(ReadFile(folder.Path() / "DRILL.TXT"));
            ASSERT_EQ(hits.count("T1"), 1u);
            // The datum pin has no hole; the test point's hit is the only one.
            EXPECT_EQ(hits.at("T1"), std::vector<std::string>{c.hit});
            continue;
        }
        try {
            board.design.WriteDrillFile(folder.Path());
            ADD_FAILURE() << "no error";
        } catch (const WriteError& error) {
            EXPECT_NE(std::string(error.Message()).find("pin P7-1"), std::string::npos)
                << error.Message();
        }
        EXPECT_EQ(folder.Entries(), 0u);
    }
}

// ---- The test netlist ----

// One record of the netlist, read by its columns.
struct TestRecord {
    std::string code;
    std::string net;
    std::string reference; // designator, "-", pin, the mid-point column: "VIA   -     " for a via
    std::string hole;      // "D" and four digits, or five blanks
    char plating = ' ';
    std::string access;
    long x = 0;
    long y = 0;
    long padWidth = 0;
    long padHeight = 0;
    long rotation = 0;
    int mask = 0;
};

// The digits of a zero-filled field; fails on anything else.
long Number(const std::string& field) {
    const bool digits =
        !field.empty() && field.find_first_not_of("0123456789") == std::string::npos;
    EXPECT_TRUE(digits) << "not a zero-filled number: '" << field << "'";
    return digits ? std::atol(field.c_str()) : -1;
}

// A signed coordinate field: the axis letter, '+' or '-', six digits.
long Coordinate(const std::string& field, char axis) {
    EXPECT_EQ(field[0], axis) << field;
    EXPECT_TRUE(field[1] == '+' || field[1] == '-') << field;
    const long value = Number(field.substr(2));
    return field[1] == '-' ? -value : value;
}

// The header records every netlist opens with, 80 columns each.
const std::vector<std::string> kNetlistHeader = {
    "P  JOB   " + std::string(71, ' '),
    "P  UNITS CUST 0" + std::string(65, ' '),
    "P  DIM   N" + std::string(70, ' '),
};

// Reads every record of a netlist by its fixed columns, checking each column's form, the
// length of 80 characters, the header (the job named `job`) and the end record.
std::vector<TestRecord> ReadTestRecords(const std::string& text, const std::string& job = "") {
    std::vector<std::string> lines = Lines(text);
    EXPECT_GE(lines.size(), 4u);
    if (lines.size() < 4) {
        return {};
    }
    std::vector<std::string> header = kNetlistHeader;
    header[0].replace(9, job.size(), job);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3), header);
    EXPECT_EQ(lines.back(), "999" + std::string(77, ' ')) << "the end record";
    lines.pop_back();
    std::vector<TestRecord> records;
    for (std::size_t i = 3; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        SCOPED_TRACE(line);
        EXPECT_EQ(line.size(), 80u);
        if (line.size() != 80) {
            continue;
        }
        TestRecord record;
        record.code = line.substr(0, 3);
        EXPECT_TRUE(record.code == "317" || record.code == "327" || record.code == "367");
        record.net = line.substr(3, 14);
        EXPECT_NE(record.net[0], ' ') << "an empty net field";
        EXPECT_EQ(line.substr(17, 3), "   ");
        record.reference = line.substr(20, 12);
        EXPECT_EQ(line[26], '-');
        EXPECT_EQ(line[31], ' ') << "the mid-point column";
        record.hole = line.substr(32, 5);
        record.plating = line[37];
        if (record.hole != "     ") {
            EXPECT_EQ(record.hole[0], 'D');
            Number(record.hole.substr(1));
            EXPECT_TRUE(record.plating == 'P' || record.plating == 'U');
        } else {
            EXPECT_EQ(record.plating, ' ');
        }
        record.access = line.substr(38, 3);
        EXPECT_EQ(record.access[0], 'A');
        Number(record.access.substr(1));
        record.x = Coordinate(line.substr(41, 8), 'X');
        record.y = Coordinate(line.substr(49, 8), 'Y');
        EXPECT_EQ(line[57], 'X');
        record.padWidth = Number(line.substr(58, 4));
        EXPECT_EQ(line[62], 'Y');
        record.padHeight = Number(line.substr(63, 4));
        EXPECT_EQ(line[67], 'R');
        record.rotation = Number(line.substr(68, 3));
        EXPECT_EQ(line[71], ' ');
        EXPECT_EQ(line[72], 'S');
        record.mask = static_cast<int>(Number(line.substr(73, 1)));
        EXPECT_EQ(line.substr(74), std::string(6, ' '));
        records.push_back(record);
    }
    return records;
}

std::string Trimmed(const std::string& text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? "" : text.substr(0, end + 1);
}

TEST_F(FabricationReportsTest, EveryTestRecordHoldsItsColumns) {
    const std::vector<TestRecord> records =
        ReadTestRecords(ReportsOf(kDatumBoard).at("IPC356.TXT"));
    // Net and part order: GND's pins, VCC's, then the unconnected pins part by part. Each is
    // (net, reference, code, hole, plating, access, x, y, pad, rotation, mask) with the datum at
    // (100, 100). Every pin has its mask openings: a through pin is covered on neither side (0),
    // a surface pad on the side it is not on (2 on the front, 1 on the back).
    struct Expected {
        const char* net;
        const char* reference;
        const char* code;
        const char* hole;
        char plating;
        const char* access;
        long x;
        long y;
        long padWidth;
        long padHeight;
        int mask;
    };
    const Expected expected[] = {
        {"GND", "U1    -1    ", "317", "D0320", 'P', "A00", 4000, 4000, 600, 600, 0},
        {"GND", "R1    -2    ", "327", "     ", ' ', "A01", 11400, 4000, 500, 600, 2},
        {"GND", "VIA   -     ", "317", "D0120", 'P', "A00", 8000, 7000, 300, 300, 0},
        {"VCC", "U1    -4    ", "317", "D0320", 'P', "A00", 4000, 7000, 600, 600, 0},
        // The back-side resistor, mirrored and turned 90 degrees, its pads turned with it.
        {"VCC", "R2    -1    ", "327", "     ", ' ', "A02", 11000, 9400, 600, 500, 1},
        {"N/C", "U1    -2    ", "317", "D0320", 'P', "A00", 5000, 4000, 600, 600, 0},
        {"N/C", "U1    -3    ", "317", "D0320", 'P', "A00", 5000, 7000, 600, 600, 0},
        {"N/C", "R1    -1    ", "327", "     ", ' ', "A01", 10600, 4000, 500, 600, 2},
        {"N/C", "R2    -2    ", "327", "     ", ' ', "A02", 11000, 8600, 600, 500, 1},
        // The unplated hole: a tooling hole.
        {"N/C", "MH1   -1    ", "367", "D0400", 'U', "A00", 17000, 12000, 700, 700, 0},
        {"N/C", "TP1   -1    ", "317", "D0400", 'P', "A00", 17000, 1000, 700, 700, 0},
        // The group's sub-part is written under the group's designator.
        {"N/C", "G1    -1    ", "317", "D0400", 'P', "A00", 2000, 12000, 700, 700, 0},
        {"N/C", "G1    -9    ", "317", "D0400", 'P', "A00", 14000, 12000, 700, 700, 0},
        {"N/C", "B1    -1    ", "327", "     ", ' ', "A02", 6000, 11000, 500, 600, 1},
        // The datum pin itself, at the datum, its name cut to the pin's four columns.
        {"N/C", "D1    -S_DA ", "327", "     ", ' ', "A00", 0, 0, 500, 500, 0},
    };
    ASSERT_EQ(records.size(), std::size(expected));
    for (std::size_t i = 0; i < records.size(); ++i) {
        const TestRecord& record = records[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(std::string(e.net) + " " + e.reference);
        EXPECT_EQ(Trimmed(record.net), e.net);
        EXPECT_EQ(record.reference, e.reference);
        EXPECT_EQ(record.code, e.code);
        EXPECT_EQ(record.hole, e.hole);
        EXPECT_EQ(record.plating, e.plating);
        EXPECT_EQ(record.access, e.access);
        EXPECT_EQ(record.x, e.x);
        EXPECT_EQ(record.y, e.y);
        EXPECT_EQ(record.padWidth, e.padWidth);
        EXPECT_EQ(record.padHeight, e.padHeight);
        EXPECT_EQ(record.rotation, 0);
        EXPECT_EQ(record.mask, e.mask);
    }
}

// The records of one-part boards, each read by its columns: the part's one record, with the
// datum at the origin.
TEST_F(FabricationReportsTest, TestRecordsKeepTheirColumnsWhateverThePin) {
    struct Case {
        const char* name;
        std::string parts;
        const char* line; // the whole record, 80 columns
    };
    const std::string viaType = "Type VIA { Pad V { Circle 30 } Pin 1 { V V V 0 0 12 P } }\n";
    const Case cases[] = {
        {"a pad turned 30 degrees keeps its size and gives its rotation",
         "Type SQ { Pad A { Rectangle 50 60 } Pin 1 { A 0 0 0 0 0 U } }\n"
         "Part SQ { Name Q1 Loc { 1000 500 30 } }\n",
         "327N/C              Q1    -1          A01X+010000Y+005000X0500Y0600R030 S2      "},
        {"a designator and a pin name too long for their columns are cut",
         "Type TP { Pad A { Circle 50 } Pin PLUS5V { A A A 0 0 20 P } }\n"
         "Part TP { Name RESISTOR12 Loc { 100 200 } }\n",
         "317N/C              RESIST-PLUS D0200PA00X+001000Y+002000X0500Y0500R000 S0      "},
        {"a via in a net", viaType + "Part VIA { Name V7 Loc { 300 400 } }\nSignal GND { V7-1 }\n",
         "317GND              VIA   -     D0120PA00X+003000Y+004000X0300Y0300R000 S0      "},
        {"an unplated hole is a tooling hole, with or without copper round it",
         "Type MH { Pad M { Circle 125 } Pin 1 { M M M 0 0 125 U } }\n"
         "Part MH { Name MH1 Loc { 2000 100 } }\n",
         "367N/C              MH1   -1    D1250UA00X+020000Y+001000X1250Y1250R000 S0      "},
        {"negative coordinates",
         "Type TP { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } }\n"
         "Part TP { Name P1 Loc { -100 -0.04 } }\n",
         "317N/C              P1    -1    D0200PA00X-001000Y+000000X0500Y0500R000 S0      "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadDesign board("Setup { Layers 2 }\n" + c.parts);
        TemporaryFolder folder;
        board.design.Write_IPC_356(folder.Path());
        const std::string text = ReadFile(folder.Path() / "IPC356.TXT");
        ASSERT_EQ(ReadTestRecords(text).size(), 1u);
        EXPECT_EQ(Lines(text)[3], c.line);
    }
}

TEST_F(FabricationReportsTest, ANetsRecordsFollowThePartsWhateverOrderItsPinsJoinedIn) {
    // A design read back from its file lists each net's pins in name order ("R10" before "R2"),
    // and a net given to a pin takes in at once every pin its copper reaches: the records
    // follow the parts' order instead, as written before the design was saved.
    const std::string parts = "Setup { Layers 2 }\n"
                              "Type R0805 { Pad A { Rectangle 50 60 }\n"
                              "  Pin 1 { A 0 0 -40 0 0 U } Pin 2 { A 0 0 40 0 0 U } }\n"
                              "Part R0805 { Name R2 Loc { 500 400 } }\n"
                              "Part R0805 { Name R10 Loc { 800 400 } }\n"
                              "Part R0805 { Name R1 Loc { 1100 400 } }\n";
    const std::string joined = "Path L 1 { W 10 S 10 P R1-1 1060 400 1000 600 P R2-2 540 400 }\n"
                               "Path L 1 { W 10 S 10 P R1-1 1060 400 P R10-2 840 400 }\n";
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"in the parts' order", parts + "Signal N1 { R2-2 R10-2 R1-1 }\n"},
        {"in name order", parts + "Signal N1 { R1-1 R10-2 R2-2 }\n"},
        {"in reverse", parts + "Signal N1 { R1-1 R2-2 R10-2 }\n"},
        {"through copper from R1", parts + joined + "Signal N1 { R1-1 }\n"},
        {"through copper from R10", parts + joined + "Signal N1 { R10-2 }\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> references;
        for (const TestRecord& record : ReadTestRecords(ReportsOf(c.text).at("IPC356.TXT"))) {
            references.push_back(Trimmed(record.net) + " " + record.reference);
        }
        EXPECT_EQ(references, (std::vector<std::string>{"N1 R2    -2    ", "N1 R10   -2    ",
                                                        "N1 R1    -1    ", "N/C R2    -1    ",
                                                        "N/C R10   -1    ", "N/C R1    -2    "}));
    }
}

// A board of one-pin parts N1, N2 … each in a net of its own, the nets then renamed to `names`
// in list order (the reader would make them unique).
struct NetBoard {
    explicit NetBoard(const std::vector<std::string>& names) : board(Text(names.size())) {
        auto name = names.begin();
        for (const auto& signal : board.design.Signals()) {
            signal->Rename(name->c_str());
            ++name;
        }
    }
    static std::string Text(std::size_t count) {
        std::string text = "Setup { Layers 2 }\n"
                           "Type TP { Pad A { Circle 50 } Pin 1 { A 0 0 0 0 0 U } }\n";
        for (std::size_t i = 1; i <= count; ++i) {
            const std::string n = std::to_string(i);
            text += "Part TP { Name N" + n + " Loc { " + n + "00 0 } }\n";
        }
        for (std::size_t i = 1; i <= count; ++i) {
            const std::string n = std::to_string(i);
            text += "Signal S" + n + " { N" + n + "-1 }\n";
        }
        return text;
    }
    // Each record's net field without its padding, in record order.
    std::vector<std::string> NetFields() {
        TemporaryFolder folder;
        board.design.Write_IPC_356(folder.Path());
        std::vector<std::string> nets;
        for (const TestRecord& record : ReadTestRecords(ReadFile(folder.Path() / "IPC356.TXT"))) {
            nets.push_back(Trimmed(record.net));
        }
        return nets;
    }

    ReadDesign board;
};

TEST_F(FabricationReportsTest, NetsAreNumberedSoThatNoTwoShareAField) {
    struct Case {
        const char* name;
        std::vector<std::string> nets;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"two nets named alike: the second is the first numbered",
         {"GND", "GND"},
         {"GND", "NNAME00001"}},
        {"fourteen characters kept, fifteen numbered",
         {"ABCDEFGHIJKLMN", "ABCDEFGHIJKLMNO"},
         {"ABCDEFGHIJKLMN", "NNAME00001"}},
        {"a kept name that reads as a number: that number is skipped",
         {"NNAME00001", "A", "A", "A"},
         {"NNAME00001", "A", "NNAME00002", "NNAME00003"}},
        {"the skipped number may be named after the net numbered",
         {"ABCDEFGHIJKLMNOP", "NNAME00001"},
         {"NNAME00002", "NNAME00001"}},
        {"the name of unconnected pins is numbered", {"N/C", "X"}, {"NNAME00001", "X"}},
        {"a name with a blank is numbered", {"A B", "AB"}, {"NNAME00001", "AB"}},
        {"a name beyond ASCII is numbered", {"10k\xce\xa9", "B"}, {"NNAME00001", "B"}},
        {"a name with a control character is numbered", {"A\tB", "C"}, {"NNAME00001", "C"}},
        {"an empty name is numbered", {"", "D"}, {"NNAME00001", "D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetBoard board(c.nets);
        // The unconnected pins follow: none here.
        EXPECT_EQ(board.NetFields(), c.fields);
    }
}

TEST_F(FabricationReportsTest, MoreNumberedNetsThanFiveDigitsHoldAreRefused) {
    struct Case {
        const char* name;
        int alike;           // nets named "A"
        bool numberedAsKept; // one more net named as the first number
        bool refused;
    };
    const Case cases[] = {
        {"99,999 numbered", 100000, false, false},
        {"100,000 numbered", 100001, false, true},
        {"99,999 numbered, one number taken by a name", 100000, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadDesign board("Setup { Layers 2 }\n");
        if (c.numberedAsKept) {
            board.design.AddSignal(new Signal("NNAME00001"));
        }
        for (int i = 0; i < c.alike; ++i) {
            board.design.AddSignal(new Signal("A"));
        }
        TemporaryFolder folder;
        if (!c.refused) {
            board.design.Write_IPC_356(folder.Path());
            EXPECT_EQ(board.design.Signals().back()->Index(), 99999);
            continue;
        }
        try {
            board.design.Write_IPC_356(folder.Path());
            ADD_FAILURE() << "no error";
        } catch (const WriteError& error) {
            const std::string count = c.numberedAsKept ? "99999 nets" : "100000 nets";
            EXPECT_NE(std::string(error.Message()).find(count), std::string::npos)
                << error.Message();
        }
        EXPECT_EQ(folder.Entries(), 0u);
    }
}

TEST_F(FabricationReportsTest, APinBeyondItsRecordIsRefusedAndNoNetlistWritten) {
    for (const LimitCase& c : kLimitCases) {
        SCOPED_TRACE(c.name);
        // The pin in a net, or in none: both kinds of record are checked.
        for (const bool inNet : {true, false}) {
            SCOPED_TRACE(inNet ? "in a net" : "in no net");
            ReadDesign board(OnePinBoard(c.x, c.datumX) + (inNet ? "Signal N { P7-1 }\n" : ""));
            TemporaryFolder folder;
            const std::filesystem::path old = folder.Write("IPC356.TXT", "the old netlist");
            if (*c.record != '\0') {
                board.design.Write_IPC_356(folder.Path());
                const std::string text = ReadFile(old);
                // Three header records, the test point's, the datum pin's when there is one,
                // and the end record.
                const std::size_t records = 3 + (c.datumX != nullptr ? 3 : 2);
                ASSERT_EQ(text.size(), records * 82u) << text;
                EXPECT_EQ(text.substr(3 * 82 + 41, 8), c.record);
                continue;
            }
            try {
                board.design.Write_IPC_356(folder.Path());
                ADD_FAILURE() << "no error";
            } catch (const WriteError& error) {
                EXPECT_NE(std::string(error.Message()).find("pin P7-1"), std::string::npos)
                    << error.Message();
            }
            EXPECT_EQ(ReadFile(old), "the old netlist");
            EXPECT_EQ(folder.Entries(), 1u);
        }
    }
}

TEST_F(FabricationReportsTest, ControlCharactersOfADesignatorKeepTheRecordsColumns) {
    ReadDesign board("Setup { Layers 2 }\n"
                     "Type TP { Pad A { Circle 50 } Pin \"1\r\n\" { A 0 0 0 0 0 U } }\n"
                     "Part TP { Name \"T\tP\n1\" Loc { 100 0 } }\n");
    TemporaryFolder folder;
    board.design.Write_IPC_356(folder.Path());
    const std::vector<TestRecord> records = ReadTestRecords(ReadFile(folder.Path() / "IPC356.TXT"));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].reference, "T P 1 -1    ");
    EXPECT_EQ(records[0].x, 1000);
}

// ---- The bill of materials ----

// The lines of the bill of materials of a board of R0805 parts and others from `parts`.
std::vector<std::string> MaterialsLines(const std::string& parts) {
    const std::string text = "Setup { Layers 2 }\n"
                             "Type R0805 { Pad A { Rectangle 50 60 } Pin 1 { A 0 0 0 0 0 U } }\n"
                             "Type R { Pad A { Rectangle 50 60 } Pin 1 { A 0 0 0 0 0 U } }\n"
                             "Type C { Pad A { Rectangle 50 60 } Pin 1 { A 0 0 0 0 0 U } }\n"
                             "Type cap { Pad A { Rectangle 50 60 } Pin 1 { A 0 0 0 0 0 U } }\n"
                             "Type VIA { Pad V { Circle 30 } Pin 1 { V V V 0 0 12 P } }\n"
                             "Type VIA2 { Pad V { Circle 30 } Pin 1 { V V V 0 0 12 P } }\n" +
                             parts;
    return Lines(ReportsOf(text).at("BOM.TXT"));
}

// `count` parts of that type and value, named prefix1, prefix2 …
std::string PartsOf(const char* type, const char* value, const char* prefix, int count) {
    std::string parts;
    for (int i = 1; i <= count; ++i) {
        parts += std::string("Part ") + type + " { Name " + prefix + std::to_string(i) + " Value " +
                 value + " Loc { " + std::to_string(100 * i) + " 0 } }\n";
    }
    return parts;
}

TEST_F(FabricationReportsTest, TheBillOfMaterialsGroupsPartsByTypeAndValue) {
    struct Case {
        const char* name;
        std::string parts;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"three alike on one line",
         PartsOf("R0805", "10k", "R", 3),
         {"1\t3\tR0805\t10k\tR1\tR2\tR3\t"}},
        {"ten names fit one line",
         PartsOf("R0805", "10k", "R", 10),
         {"1\t10\tR0805\t10k\tR1\tR2\tR3\tR4\tR5\tR6\tR7\tR8\tR9\tR10\t"}},
        {"the eleventh starts a line whose names stay in the names' columns",
         PartsOf("R0805", "10k", "R", 11),
         {"1\t11\tR0805\t10k\tR1\tR2\tR3\tR4\tR5\tR6\tR7\tR8\tR9\tR10\t", "\t\t\t\tR11\t"}},
        {"groups in byte order of type and value, each in part order",
         "Part cap { Name X1 Value 1 Loc { 0 0 } }\n"
         "Part R { Name R9 Value z Loc { 0 0 } }\n"
         "Part R0805 { Name R5 Value 1k Loc { 0 0 } }\n"
         "Part R { Name R8 Value \"\xce\xa9\" Loc { 0 0 } }\n"
         "Part C { Name C1 Value 1u Loc { 0 0 } }\n"
         "Part R { Name R7 Value z Loc { 0 0 } }\n",
         {"1\t1\tC\t1u\tC1\t", "2\t2\tR\tz\tR9\tR7\t", "3\t1\tR\t\xce\xa9\tR8\t",
          "4\t1\tR0805\t1k\tR5\t", "5\t1\tcap\t1\tX1\t"}},
        {"no value: an empty field", "Part R { Name R1 Loc { 0 0 } }\n", {"1\t1\tR\t\tR1\t"}},
        {"no type and the via type left out, another via type kept",
         "Part void { Name G1 Loc { 0 0 } }\n"
         "Part VIA { Name V1 Loc { 0 0 } }\n"
         "Part VIA2 { Name V2 Loc { 0 0 } }\n",
         {"1\t1\tVIA2\t\tV2\t"}},
        {"tabs and line ends of names and values written as blanks",
         "Part R { Name \"R\t1\" Value \"4\t7k\r\n\" Loc { 0 0 } }\n"
         "Part R { Name \"R\n2\" Value \"4 7k  \" Loc { 0 0 } }\n",
         {"1\t2\tR\t4 7k  \tR 1\tR 2\t"}},
        {"the next-line control beyond ASCII written as a blank, the degree sign kept",
         "Part R { Name R1 Value \"a\xc2\x85"
         "b\xc2\xb0\" Loc { 0 0 } }\n",
         {"1\t1\tR\ta b\xc2\xb0\tR1\t"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> lines = MaterialsLines(c.parts);
        EXPECT_EQ(lines, c.lines);
        // The first line's fields: number, count, type, value, the names and an empty last.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::vector<std::string> fields = Fields(lines[i]);
            EXPECT_EQ(fields.back(), "");
            EXPECT_LE(fields.size(), 4u + 10u + 1u);
        }
    }
}

TEST_F(FabricationReportsTest, ABillOfManyPartsIsWrittenWhole) {
    // Names far longer than a line buffer of old would hold.
    const std::string name(300, 'Q');
    const std::vector<std::string> lines = MaterialsLines(PartsOf("R", "1", name.c_str(), 25));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(Fields(lines[0]).size(), 4u + 10u + 1u);
    EXPECT_EQ(Fields(lines[2])[4], name + "21");
    EXPECT_EQ(Fields(lines[2])[8], name + "25");
}

// ---- The pick-and-place list ----

TEST_F(FabricationReportsTest, PickAndPlaceLinesHoldTenFieldsFromTheDatum) {
    const std::string header = "Designator\tPart\tMidx\tMidy\tRefx\tRefy\tPadx\tPady\tTB\tRotation";
    struct Case {
        const char* name;
        std::string board;
        std::vector<std::string> lines;
    };
    const std::string part = "Part DIP4 { Name \"U\t1\r\n\" Loc { 500 500 90 } }\n";
    const Case cases[] = {
        {"every line of a board has ten fields", kParts, {}},
        {"a designator with a tab and a line end, no datum",
         "Setup { Layers 2 }\n" + kDipType + part,
         {header, "U 1  \tDIP4\t0.350\t0.550\t0.500\t0.500\t0.500\t0.500\tTop\t90.0"}},
        {"a datum at (100, 100) mils moves every point, pin 1's too",
         "Setup { Layers 2 }\n" + kDipType + kDatumType + part +
             "Part DATUM { Name D1 Loc { 100 100 } }\n",
         {header, "U 1  \tDIP4\t0.250\t0.450\t0.400\t0.400\t0.400\t0.400\tTop\t90.0",
          "D1\tDATUM\t0.000\t0.000\t0.000\t0.000\t0.000\t0.000\tTop\t0.0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> lines = Lines(ReportsOf(c.board).at("PIK.TXT"));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), header);
        if (!c.lines.empty()) {
            EXPECT_EQ(lines, c.lines);
        }
        for (const std::string& line : lines) {
            EXPECT_EQ(Fields(line).size(), 10u) << line;
        }
    }
}

// ---- Rendered by gerbv ----

// A file rendered to PNG by gerbv: the origin at the image's lower left, 1000 pixels an inch,
// 2 by 1.5 inches; black on white.
struct Rendering {
    int exitStatus = -1;
    std::string messages;
    PixelImage image{1, 1};
    bool loaded = false;

    // Dark at board point (x, y) in mils.
    bool Dark(int xMils, int yMils) const {
        const uint32_t pixel = image.GetPixel(xMils, 1500 - 1 - yMils);
        const int luminance = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
        return luminance < 3 * 128;
    }
};

void Render(const std::filesystem::path& file, const std::filesystem::path& folder,
            Rendering& result) {
    const std::filesystem::path png = folder / (file.filename().string() + ".png");
    const std::filesystem::path messages = folder / (file.filename().string() + ".txt");
    const std::string command =
        "gerbv --export=png --output='" + png.string() +
        "' --dpi=1000 --border=0 --origin=0x0 --window_inch=2x1.5 --foreground=#000000 "
        "--background=#ffffff '" +
        file.string() + "' >'" + messages.string() + "' 2>&1";
    result.exitStatus = std::system(command.c_str());
    result.messages = ReadFile(messages);
    if (std::filesystem::exists(png)) {
        result.image.ReadPNG(png);
        result.loaded = true;
    }
}

TEST_F(FabricationReportsTest, GerbvReadsTheDrillFilesWithEachHitOnItsPad) {
    if (std::system("command -v gerbv >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "gerbv is not installed";
    }
    ReadDesign board(kBoard);
    TemporaryFolder folder;
    board.design.WriteDrillFile(folder.Path());
    board.design.NormalLayerGroup().WriteGerber("LAYER", folder.Path(), board.design, 2000 * 2540,
                                                1500 * 2540, false, false);
    TemporaryFolder renders;
    Rendering drill;
    Render(folder.Path() / "DRILL.TXT", renders.Path(), drill);
    Rendering unplated;
    Render(folder.Path() / "NPTH.TXT", renders.Path(), unplated);
    Rendering copper;
    Render(folder.Path() / "LAYER1.GBR", renders.Path(), copper);
    EXPECT_EQ(drill.exitStatus, 0);
    EXPECT_EQ(drill.messages, "");
    EXPECT_EQ(unplated.exitStatus, 0);
    EXPECT_EQ(unplated.messages, "");
    ASSERT_TRUE(drill.loaded);
    ASSERT_TRUE(unplated.loaded);
    ASSERT_TRUE(copper.loaded);
    ASSERT_EQ(drill.image.Width(), 2000);
    ASSERT_EQ(drill.image.Height(), 1500);
    // Each hole: dark on both renderings at the pad's centre and a little less than its radius
    // away in each direction; beyond the hole, the pad alone.
    // The unplated hole is drilled from its own file alone.
    struct Hole {
        const char* what;
        int x;
        int y;
        int radius;
        bool plated;
    };
    const Hole holes[] = {
        {"U1-1, 32 mil", 500, 500, 16, true},
        {"U1-3, 32 mil", 600, 800, 16, true},
        {"via, 12 mil", 900, 800, 6, true},
        {"unplated 40 mil", 1800, 1300, 20, false},
        {"TP1, 40 mil", 1800, 200, 20, true},
        {"the group's sub-part, 40 mil", 300, 1300, 20, true},
        {"the group's pin, 40 mil", 1500, 1300, 20, true},
    };
    for (const Hole& hole : holes) {
        SCOPED_TRACE(hole.what);
        const Rendering& drilled = hole.plated ? drill : unplated;
        const Rendering& other = hole.plated ? unplated : drill;
        const int in = hole.radius - 3;
        for (const auto& [dx, dy] : {std::pair{0, 0}, {in, 0}, {-in, 0}, {0, in}, {0, -in}}) {
            EXPECT_TRUE(drilled.Dark(hole.x + dx, hole.y + dy)) << dx << "," << dy;
            EXPECT_TRUE(copper.Dark(hole.x + dx, hole.y + dy)) << dx << "," << dy;
        }
        EXPECT_FALSE(other.Dark(hole.x, hole.y));
        const int out = hole.radius + 3;
        EXPECT_FALSE(drilled.Dark(hole.x + out, hole.y));
        EXPECT_FALSE(drilled.Dark(hole.x, hole.y - out));
        EXPECT_TRUE(copper.Dark(hole.x + out, hole.y));
    }
    // No hit where there is no hole: the surface pads.
    EXPECT_FALSE(drill.Dark(1160, 500));
    EXPECT_FALSE(unplated.Dark(1160, 500));
    EXPECT_TRUE(copper.Dark(1160, 500));
}

} // namespace
