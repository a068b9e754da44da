// Text parts traced from bitmaps: the webs of a traced bitmap, and system-font text rendered in
// Liberation Sans.
#include "parts/TextPart.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/LayerGroup.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/SaveStream.h"
#include "geometry/Trace.h"
#include "geometry/TvError.h"
#include "support/BitMapText.h"
#include "support/CopperFixture.h"

namespace {

using bitmaptext::Bits;

class TextPartTraceTest : public CopperTest {
protected:
    // The undo log is flushed before the base teardown, and only then is the part count checked,
    // so every test must Destroy each part it made.
    void TearDown() override {
        DoOp::FlushAll();
        CopperTest::TearDown();
        EXPECT_EQ(Part::Count(), 0) << "parts left alive";
    }
};

// The end points of every web of a part, in web order, as (x1,y1)-(x2,y2) in dots.
std::vector<std::pair<Peg, Peg>> StrokeEnds(const Part& part) {
    // Each web contributes the two end pegs of whichever trace AnyTrace returns, so this fully
    // describes a web only when that web is one straight stroke.
    std::vector<std::pair<Peg, Peg>> ends;
    for (PegWeb* web : part.Webs()) {
        Trace* trace = web->AnyTrace();
        ends.emplace_back(trace->Peg1()->Pos(), trace->Peg2()->Pos());
    }
    return ends;
}

// The whole record is written to a string, so two parts can be compared by what they would save.
std::string Written(Part& part) {
    StringSave out;
    part.Write(out);
    return out.Text();
}

} // namespace

// From the expected ends, pixel (column, row) becomes a peg at (column × 100, (2 − row) × 100).
// For example, pixel (3, 2) lands at (300, 0) and pixel (0, 0) at (0, 200).
TEST_F(TextPartTraceTest, StrokesBecomeOnePixelWebsFromTheBaselineOrigin) {
    Design design;
    design.SetLayers(2);
    LayerReference silk('S', 0, &design.SilkLayerGroup());
    // Rows 0 and 1 lie above the baseline (ascent 2), row 2 below it.
    BitMap bitmap = Bits({
        "#...",
        "#...",
        ".###",
    });
    // The 100 here is the pixel pitch in dots, and it is also each stroke's width, as checked
    // below.
    TextPart* part = TextPart::NewTextPart(silk, bitmap, 100, 2);
    ASSERT_NE(part, nullptr);
    const std::vector<std::pair<Peg, Peg>> expected = {
        {Peg(100, 0), Peg(0, 100)}, // the inner corner cut, pixels (1, 2) and (0, 1)
        {Peg(100, 0), Peg(300, 0)}, // the bottom row, longest
        {Peg(0, 200), Peg(0, 100)}, // the column, rows 0 and 1
    };
    EXPECT_EQ(StrokeEnds(*part), expected);
    for (PegWeb* web : part->Webs()) {
        EXPECT_EQ(web->AnyTrace()->GetWidth(), 100);
        EXPECT_EQ(web->AnyTrace()->GetSpacing(), 0);
        EXPECT_EQ(web->MyLayerReference().LayerType(), 'S');
        EXPECT_EQ(web->MyLayerReference().GetLayerGroup(), &design.SilkLayerGroup());
        EXPECT_EQ(web->MyPart(), part);
    }
    EXPECT_EQ(part->LayerType(), 'S');
    EXPECT_EQ(part->Layer(), 0);
    // Nothing else owns a part made this way, so without this the fixture's count check fails.
    part->Destroy();
}

TEST_F(TextPartTraceTest, AnIOfLiberationSansTracesToUprightStrokes) {
    Design design;
    design.SetLayers(2);
    LayerReference copper('L', 1, &design.NormalLayerGroup());
    // 100 mil at 400 lines per inch: 40 pixels, 6,350 dots each.
    TextPart* part = TextPart::NewTextPart("I", "Liberation Sans", copper, 254'000, 400);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->Name(), "I");
    EXPECT_EQ(part->FontName(), "Liberation Sans");
    EXPECT_EQ(part->Size(), 254'000);
    EXPECT_EQ(part->LinesPerInch(), 400);
    EXPECT_EQ(part->Layer(), 1);
    int upright = 0;
    int diagonal = 0;
    // Every stroke must be either upright (equal X) or a 45-degree corner cut (equal X and Y
    // spans); a horizontal one fails.
    for (const auto& [first, second] : StrokeEnds(*part)) {
        EXPECT_NE(first.Y(), second.Y()) << "a horizontal stroke";
        if (first.X() == second.X()) {
            ++upright;
            // The stem stands on the baseline and is about 29 pixels high.
            EXPECT_EQ(std::min(first.Y(), second.Y()), 6'350);
            // The distance between the stem's end pegs may be 26 to 30 pixel pitches.
            EXPECT_NEAR(std::abs(first.Y() - second.Y()), 28 * 6'350, 2 * 6'350);
        } else {
            ++diagonal;
            EXPECT_EQ(std::abs(first.X() - second.X()), std::abs(first.Y() - second.Y()));
        }
    }
    // Each stroke is one pixel wide, so the stem's width shows up as several parallel upright
    // strokes, 3 to 5 of them.
    EXPECT_GE(upright, 3);
    EXPECT_LE(upright, 5);
    EXPECT_LE(diagonal, 4); // the corner cuts
    for (PegWeb* web : part->Webs()) {
        EXPECT_EQ(web->AnyTrace()->GetWidth(), 6'350);
    }
    part->Destroy();
}

// The same text, font, size and resolution are rendered twice, and the written records must match
// byte for byte.
TEST_F(TextPartTraceTest, SystemFontTextGivesTheSameStrokesOnEveryRun) {
    Design design;
    design.SetLayers(2);
    LayerReference silk('S', 0, &design.SilkLayerGroup());
    // 177,800 dots at 300 lines per inch is 0.07 inch, so the text is 21 pixels high.
    TextPart* first = TextPart::NewTextPart("Tavrin 25", "Liberation Sans", silk, 177'800, 300);
    TextPart* second = TextPart::NewTextPart("Tavrin 25", "Liberation Sans", silk, 177'800, 300);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_GT(first->WebCount(), 20);
    EXPECT_EQ(Written(*first), Written(*second));
    first->Destroy();
    second->Destroy();
}

TEST_F(TextPartTraceTest, RefusesWhatCannotBeRenderedAndMakesNothing) {
    Design design;
    design.SetLayers(2);
    LayerReference silk('S', 0, &design.SilkLayerGroup());
    struct Case {
        const char* name;
        std::string text;
        int32_t size;
        int32_t linesPerInch;
    };
    // Each of these throws TvError and leaves no part alive. A dot is 1/2,540,000 inch, so
    // 2,540,001 lines per inch makes a pixel smaller than a dot. With 100 lines per inch a pixel
    // is 25,400 dots, and a size of 2,540 is a tenth of one.
    const Case refused[] = {
        {"no lines per inch", "A", 177'800, 0},
        {"negative lines per inch", "A", 177'800, -5},
        {"more lines per inch than dots", "A", 177'800, 2'540'001},
        {"too small for one pixel", "A", 2'540, 100},
        {"too high for the rasteriser", "A", 2'000'000'000, 2'540'000},
        {"a bitmap past the bound", std::string(5000, 'W'), 2'540'000, 1'000},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(TextPart::NewTextPart(c.text, "Liberation Sans", silk, c.size, c.linesPerInch),
                     TvError);
        EXPECT_EQ(Part::Count(), 0);
    }
    // These are not errors: an empty text or a size not above zero returns null instead of
    // throwing.
    const Case nothing[] = {
        {"an empty text", "", 177'800, 300},
        {"a size of 0", "A", 0, 300},
        {"a negative size", "A", -177'800, 300},
    };
    for (const Case& c : nothing) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextPart::NewTextPart(c.text, "Liberation Sans", silk, c.size, c.linesPerInch),
                  nullptr);
    }
}
