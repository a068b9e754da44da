// The hole table of a design, its tool numbers and marks, and the hole report of the DXF set.
#include "output/HoleTable.h"

#include "DXFSetFixture.h"

#include "support/FileContents.h"
#include "support/TemporaryFolder.h"

#include "geometry/TvError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

using dxftest::DXFSetTest;
using dxftest::ReadDesign;

constexpr int kMil = 2540;

TEST_F(DXFSetTest, HolesAreCountedBySignedSizeOverThePlacedPartsAndTheirSubParts) {
    ReadDesign board("Type P { Pad A { Circle 60 } Pin 1 { A A A 0 0 40 P } }\n"
                     "Type U { Pad A { Circle 60 } Pin 1 { A A A 0 0 40 U } }\n"
                     "Type N { Pad A { Circle 60 } Pin 1 { A A A 0 0 0 P } }\n"
                     "Type M { Pad A { Circle 200 } Pin 1 { A A A 0 0 125 U } }\n"
                     "Part P { Name P1 Loc { 0 0 } }\n"
                     "Part P { Name P2 Loc { 200 0 } }\n"
                     "Part U { Name U1 Loc { 400 0 } }\n"
                     "Part N { Name N1 Loc { 600 0 } }\n"
                     "Part M { Name M1 Loc { 800 0 } }\n"
                     "Part void { Name G1 SubPart P { Name P3 Loc { 1000 0 } } Loc { 0 0 } }\n"
                     "Part P { Name D1 }\n");
    // The deferred part and the pin without a hole count nothing; the unplated sizes come first,
    // the largest first.
    const HoleTable expected{{-125 * kMil, 1}, {-40 * kMil, 1}, {40 * kMil, 3}};
    const HoleTable holes = board.design.CountHoles();
    EXPECT_EQ(holes, expected);
    // A plated and an unplated hole of 40 mil are two tools, the unplated one first.
    EXPECT_EQ(ToolNumber(holes, -125 * kMil), 1);
    EXPECT_EQ(ToolNumber(holes, -40 * kMil), 2);
    EXPECT_EQ(ToolNumber(holes, 40 * kMil), 3);
    EXPECT_EQ(ToolNumber(holes, 32 * kMil), 0);
}

TEST(HoleTableTest, TheMostFrequentSizeGetsTheBlankAndTheOthersLettersInTableOrder) {
    struct Case {
        const char* name;
        HoleTable holes;
        HoleMarks marks;
    };
    const Case cases[] = {
        {"no holes", {}, {}},
        {"one size", {{40, 7}}, {{40, ' '}}},
        {"the most frequent in the middle",
         {{-125, 2}, {32, 20}, {40, 4}},
         {{-125, 'A'}, {32, ' '}, {40, 'B'}}},
        {"a tie: the first in table order",
         {{-40, 5}, {32, 5}, {40, 1}},
         {{-40, ' '}, {32, 'A'}, {40, 'B'}}},
        {"a tie among plated sizes: the smaller", {{32, 3}, {40, 3}}, {{32, ' '}, {40, 'A'}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MarkHoles(c.holes), c.marks);
    }
}

TEST(HoleTableTest, MarksGoOnWithSmallLettersAndDigitsAfterZ) {
    HoleTable holes;
    for (int size = 1; size <= 63; ++size) {
        holes[size] = size == 1 ? 10 : 1;
    }
    const HoleMarks marks = MarkHoles(holes);
    EXPECT_EQ(marks.at(1), ' ');
    EXPECT_EQ(marks.at(2), 'A');
    EXPECT_EQ(marks.at(27), 'Z');
    EXPECT_EQ(marks.at(28), 'a');
    EXPECT_EQ(marks.at(53), 'z');
    EXPECT_EQ(marks.at(54), '0');
    EXPECT_EQ(marks.at(63), '9');

    holes[64] = 1;
    try {
        MarkHoles(holes);
        ADD_FAILURE() << "64 sizes were marked";
    } catch (const WriteError& error) {
        EXPECT_NE(std::string(error.Message()).find("64"), std::string::npos) << error.Message();
    }
}

TEST_F(DXFSetTest, TheHoleReportListsTheBlankMarkedSizeFirst) {
    ReadDesign board(dxftest::kSetBoard);
    TemporaryFolder folder;
    board.design.Write_Hole_Report(folder.Path());
    // 32 mil plated (4 holes) is the most frequent; then the table order: 125 mil unplated,
    // 40 mil unplated, 40 mil plated.
    EXPECT_EQ(ReadWholeFile(folder.Path() / "HoleReport.txt"), "Mark   Size   Count  Plated\r\n"
                                                               "\r\n"
                                                               "      0.0320     4     Yes\r\n"
                                                               " A    0.1250     2     No\r\n"
                                                               " B    0.0400     1     No\r\n"
                                                               " C    0.0400     2     Yes\r\n");
}

TEST_F(DXFSetTest, ABoardWithoutHolesGetsNoHoleReport) {
    ReadDesign board(dxftest::kSurfaceBoard);
    TemporaryFolder folder;
    board.design.Write_Hole_Report(folder.Path());
    EXPECT_EQ(folder.Entries(), 0u);
}

} // namespace
