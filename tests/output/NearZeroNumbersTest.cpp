// Values that round to zero in the fabrication files are written as zero without a sign: the
// test netlist's offsets from the datum, the pick-and-place list's inches and the DXF writer's
// coordinates. A value that rounds to something other than zero keeps its sign.
#include "DXFSetFixture.h"

#include "support/TemporaryFolder.h"

#include "geometry/FloatVector.h"
#include "geometry/Utilities.h"
#include "output/DXF_File.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using dxftest::ReadDesign;
using NearZeroNumbersTest = dxftest::DXFSetTest;

std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The line of `text` (lines ended by CR LF) that starts with `start` or holds it.
std::string LineHolding(const std::string& text, const std::string& part) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find(part) != std::string::npos) {
            return line;
        }
    }
    return {};
}

// A datum pin at (100, 100) mils and a one-pin part T1 at `location` (mils, as design text).
std::string BoardWithPartAt(const std::string& location) {
    return "Setup { Layers 2 }\n"
           "Type TP { Pad A { Circle 50 } Pin 1 { A 0 0 0 0 0 U } }\n"
           "Type DATUM { Pad A { Circle 50 } Pin S_DATUM { A A A 0 0 0 U } }\n"
           "Part DATUM { Name D1 Loc { 100 100 } }\n"
           "Part TP { Name T1 Loc { " +
           location + " } }\n";
}

TEST_F(NearZeroNumbersTest, OffsetsFromTheDatumThatRoundToZeroAreWrittenUnsigned) {
    struct Case {
        const char* name;
        std::string location;    // of T1's pin, in mils
        std::string testOffsets; // the X and Y fields of its test record (tenths of a mil)
        std::string placeInches; // its pick-and-place x and y (inches, 3 decimals)
    };
    const Case cases[] = {
        // 76 dots (0.03 mil) left of and below the datum.
        {"a hair left and below", "99.97 99.97", "X+000000Y+000000", "0.000\t0.000"},
        {"a hair right and above", "100.03 100.03", "X+000000Y+000000", "0.000\t0.000"},
        // 152 dots: one tenth of a mil in the netlist, still 0.000 inches.
        {"a tenth of a mil left", "99.94 100", "X-000001Y+000000", "0.000\t0.000"},
        // 1524 dots: 6 tenths, 0.0006 inches rounding to 0.001.
        {"0.6 mil left and below", "99.4 99.4", "X-000006Y-000006", "-0.001\t-0.001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadDesign board(BoardWithPartAt(c.location));
        TemporaryFolder folder;
        board.design.Write_IPC_356(folder.Path());
        board.design.Write_PIK(folder.Path());

        const std::string record = LineHolding(FileText(folder.Path() / "IPC356.TXT"), "T1    -1");
        std::smatch offsets;
        ASSERT_TRUE(std::regex_search(record, offsets, std::regex("A0[0-9](X.{7}Y.{7})")))
            << record;
        EXPECT_EQ(offsets[1].str(), c.testOffsets) << record;

        // Designator, part, then the middle, reference and pad points, x and y each.
        const std::string place = LineHolding(FileText(folder.Path() / "PIK.TXT"), "T1\t");
        const std::string points = c.placeInches + "\t" + c.placeInches + "\t" + c.placeInches;
        EXPECT_NE(place.find("T1\tTP\t" + points + "\t"), std::string::npos) << place;
    }
}

TEST_F(NearZeroNumbersTest, DXFCoordinatesThatRoundToZeroAreWrittenUnsigned) {
    DXF_File file;
    file.SetLayer("L");
    file.PlotLine(FloatVector(-0.00004, -0.00006), FloatVector(-0.0, 1.0));
    const std::string text = file.Text();
    EXPECT_NE(text.find(" 10\r\n0.0000\r\n 20\r\n-0.0001\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" 11\r\n0.0000\r\n 21\r\n1.0000\r\n"), std::string::npos) << text;
}

TEST_F(NearZeroNumbersTest, FixedPointTextsOfValuesRoundingToZeroHaveNoSign) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {-0.00004, 4, "0.0000"}, {-0.0, 3, "0.000"}, {-0.4, 0, "0"},
        {-0.04, 1, "0.0"},       {-0.06, 1, "-0.1"}, {-1e-12, 9, "0.000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char text[kNumberTextCapacity];
        const std::size_t length = FormatFixed(c.value, c.decimals, text);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(length, std::string(c.text).size());
    }
}

} // namespace
