// Tracing one-bit bitmaps: the pixel access, LLine, the scanners and the choice of strokes, on
// bitmaps built here.
#include "parts/TextPart.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/BitMapText.h"

namespace {

using bitmaptext::Bits;
using bitmaptext::Show;
using Scanner = void (*)(const BitMap&, std::vector<LLine>&);

std::vector<LLine> Scan(Scanner scanner, const BitMap& bitmap) {
    std::vector<LLine> lines;
    scanner(bitmap, lines);
    return lines;
}

} // namespace

TEST(LLineTest, OrdersByLengthThenFirstEndThenSecondEnd) {
    const LLine shortLine(5, 5, 6, 5);
    const LLine longLine(0, 0, 4, 0);
    EXPECT_EQ(longLine.length, 4);
    EXPECT_EQ(LLine(3, 0, 1, 2).length, 0); // a down-left diagonal
    EXPECT_TRUE(shortLine < longLine);
    EXPECT_TRUE(longLine > shortLine);
    EXPECT_FALSE(shortLine > longLine);
    // Equal lengths: first end, then second end; never both a < b and b < a.
    EXPECT_TRUE(LLine(0, 2, 2, 2) < LLine(1, 0, 3, 0));
    EXPECT_TRUE(LLine(0, 0, 0, 2) < LLine(0, 0, 2, 0));
    EXPECT_FALSE(LLine(0, 0, 2, 0) < LLine(0, 0, 0, 2));
    EXPECT_TRUE(LLine(2, 0, 0, 2) == LLine(2, 0, 0, 2));
    EXPECT_FALSE(LLine(2, 0, 0, 2) == LLine(0, 2, 2, 0));
    EXPECT_TRUE(LLine() == LLine(0, 0, 0, 0));
    EXPECT_EQ(LLine().length, 0);
}

TEST(LLineTest, NeededAndPeelOffStepAlongStraightAndDiagonalLines) {
    BitMap bitmap = Bits({
        "#...#",
        ".#.#.",
        "..#..",
    });
    const LLine diagonal(0, 0, 2, 2);
    const LLine otherDiagonal(4, 0, 2, 2);
    const LLine emptyRow(0, 2, 1, 2);
    EXPECT_TRUE(diagonal.Needed(bitmap));
    EXPECT_FALSE(emptyRow.Needed(bitmap));
    diagonal.PeelOff(bitmap);
    EXPECT_FALSE(diagonal.Needed(bitmap));
    EXPECT_FALSE(TextPart::IsBitSet(bitmap, 2, 2));
    // The shared pixel is gone, the rest of the other diagonal stays.
    EXPECT_TRUE(otherDiagonal.Needed(bitmap));
    EXPECT_TRUE(TextPart::IsBitSet(bitmap, 3, 1));
    // Outside the bounds nothing is set and nothing is cleared.
    EXPECT_FALSE(TextPart::IsBitSet(bitmap, -1, 0));
    EXPECT_FALSE(TextPart::IsBitSet(bitmap, 5, 0));
    EXPECT_FALSE(TextPart::IsBitSet(bitmap, 0, 3));
    TextPart::ResetBit(bitmap, 9, 9);
    EXPECT_FALSE(LLine(-3, -1, 9, -1).Needed(bitmap));
}

TEST(TextPartScannerTest, EachScannerFindsItsRuns) {
    struct Case {
        const char* name;
        Scanner scanner;
        BitMap bitmap;
        std::vector<LLine> expected;
    };
    const Case cases[] = {
        {"a 3-pixel bar is one horizontal line",
         TextPart::Horizontal,
         Bits({".###."}),
         {LLine(1, 0, 3, 0)}},
        {"a 3-pixel bar is no vertical line", TextPart::Vertical, Bits({".###."}), {}},
        {"runs of each row, single pixels dropped",
         TextPart::Horizontal,
         Bits({"##.#.###", "........", "#......#"}),
         {LLine(0, 0, 1, 0), LLine(5, 0, 7, 0)}},
        {"runs of each column",
         TextPart::Vertical,
         Bits({"#.", "#.", ".#", "##"}),
         {LLine(0, 0, 0, 1), LLine(1, 2, 1, 3)}},
        {"a lone pixel is no line", TextPart::Horizontal, Bits({"...", ".#.", "..."}), {}},
        {"a down-left diagonal from its upper end",
         TextPart::UpperLeft,
         Bits({"..#", ".#.", "#.."}),
         {LLine(2, 0, 0, 2)}},
        {"the same diagonal for the lower right scanner",
         TextPart::LowerRight,
         Bits({"..#", ".#.", "#.."}),
         {LLine(2, 0, 0, 2)}},
        {"an up-left diagonal from its lower end",
         TextPart::UpperRight,
         Bits({"#..", ".#.", "..#"}),
         {LLine(2, 2, 0, 0)}},
        {"the same diagonal for the lower left scanner",
         TextPart::LowerLeft,
         Bits({"#..", ".#.", "..#"}),
         {LLine(2, 2, 0, 0)}},
        {"a down-left diagonal is no up-left one",
         TextPart::UpperRight,
         Bits({"..#", ".#.", "#.."}),
         {}},
        // Inside a block only the edge facing the scanner's corner qualifies: the corner cut.
        {"upper left corner of a block",
         TextPart::UpperLeft,
         Bits({"###", "###", "###"}),
         {LLine(1, 0, 0, 1)}},
        {"lower right corner of a block",
         TextPart::LowerRight,
         Bits({"###", "###", "###"}),
         {LLine(2, 1, 1, 2)}},
        {"upper right corner of a block",
         TextPart::UpperRight,
         Bits({"###", "###", "###"}),
         {LLine(2, 1, 1, 0)}},
        {"lower left corner of a block",
         TextPart::LowerLeft,
         Bits({"###", "###", "###"}),
         {LLine(1, 2, 0, 1)}},
        {"an empty bitmap", TextPart::UpperLeft, BitMap{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<LLine> lines = Scan(c.scanner, c.bitmap);
        EXPECT_EQ(lines, c.expected) << Show(lines);
    }
}

TEST(TextPartScannerTest, TracingKeepsDiagonalsOnceAndDropsPeeledLines) {
    struct Case {
        const char* name;
        BitMap bitmap;
        std::vector<LLine> strokes;
    };
    const Case cases[] = {
        {"a 3-pixel bar", Bits({"###"}), {LLine(0, 0, 2, 0)}},
        {"a lone pixel", Bits({"...", ".#.", "..."}), {}},
        {"a one-pixel down-left diagonal, found twice and kept once",
         Bits({"...#", "..#.", ".#..", "#..."}),
         {LLine(3, 0, 0, 3)}},
        // The two rows cover every column: the columns are dropped; the corner cuts come first.
        {"a block two rows high",
         Bits({"####", "####"}),
         {LLine(1, 1, 0, 0), LLine(3, 1, 2, 0), LLine(1, 0, 0, 1), LLine(3, 0, 2, 1),
          LLine(0, 0, 3, 0), LLine(0, 1, 3, 1)}},
        // Equal lengths go in the fixed order: the column (first end (0, 0), second end (0, 2))
        // before the row (0, 2)-(2, 2); the row is still needed for its two other pixels. The
        // inner corner is cut too.
        {"an L of equal arms",
         Bits({"#..", "#..", "###"}),
         {LLine(1, 2, 0, 1), LLine(0, 0, 0, 2), LLine(0, 2, 2, 2)}},
        {"a T: the stem is still needed below the bar",
         Bits({"###", ".#.", ".#."}),
         {LLine(1, 1, 0, 0), LLine(2, 0, 1, 1), LLine(0, 0, 2, 0), LLine(1, 0, 1, 2)}},
        // The row goes first (x1 0); the column is still needed above and below it.
        {"a cross",
         Bits({".#.", "###", ".#."}),
         {LLine(1, 2, 0, 1), LLine(2, 1, 1, 0), LLine(1, 0, 0, 1), LLine(2, 1, 1, 2),
          LLine(0, 1, 2, 1), LLine(1, 0, 1, 2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitMap bitmap = c.bitmap;
        const std::vector<LLine> strokes = TextPart::TraceStrokes(bitmap);
        EXPECT_EQ(strokes, c.strokes) << Show(strokes);
    }
}
