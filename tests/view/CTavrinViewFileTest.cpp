// Tests of the board view's "View" block: what it writes, what it reads back, the values it
// refuses, the window bounds it takes and the custom grids it brings to the grid menu.
#include "support/ReadErrorCheck.h"
#include "support/ViewTestSupport.h"

#include "design/Design.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "view/CTavrinView.h"
#include "view/CTavrinWindow.h"

#include "platform/framework/LApplication.h"
#include "platform/framework/LMenu.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using viewtest::TestView;

// Writes the view's whole View block through a StringSave and returns the text, so each test
// compares written text instead of reaching into the writer.
std::string Written(const CTavrinView& view) {
    StringSave out;
    view.Write(out);
    return out.Text();
}

// The written lines, each without its separators at the ends.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Only trailing spaces are cut. The writer ends lines with a space (the CustomGrid text
        // checked at the end of the grid test shows "\" \n"), so "Mag 1 " compares equal to "Mag
        // 1". A line of nothing but spaces becomes "", which is how the last expected entry after
        // "}" matches.
        const size_t end = line.find_last_not_of(' ');
        lines.push_back(end == std::string::npos ? std::string() : line.substr(0, end + 1));
    }
    return lines;
}

// Whole lines are compared, not substrings, so "Mag 1" cannot match "Mag 12" and "Center 1250
// 1250" cannot match a longer centre.
bool HasLine(const std::string& text, const std::string& line) {
    const std::vector<std::string> lines = Lines(text);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Reads the block at the start of `text` into the view; the reader must return on its "}".
void ReadInto(CTavrinView& view, const std::string& text) {
    CStringToken token(text.c_str());
    // The token is advanced once before Read, as the refusal cases below also do. Read then looks
    // for the opening brace itself, and a missing brace is reported at the word found in its
    // place.
    ++token;
    view.Read(token);
    // The reader must stop on its own closing brace rather than step past it. A reader that ran
    // one token further would leave something else here.
    EXPECT_STREQ(token(), "}");
}

class ViewBlockTest : public ::testing::Test {
protected:
    // Each test gets its own session, made before the test body and destroyed after it, so views
    // and windows have a platform to run on.
    HeadlessSession session;
};

TEST_F(ViewBlockTest, ADefaultViewWritesEveryLineInItsPlace) {
    TestView view;
    const std::string text = Written(view);
    const std::vector<std::string> expected{
        "View {",
        // The board of a new design, 10 inches square.
        "Width 10.000000000",
        "Height 10.000000000",
        "Mag 1",
        // The frame's centre pixel, (200, 150), a point a pixel from the image's bottom-left.
        "Center 200p 150p",
        "Grid 100 100",
        "Index 0 0",
        "PrintScale 1",
        "ShowNames",
        "ShowValues",
        "PadFillColor 5898 30146 13107",
        "GridColor 57344 57344 65280",
        "HoleColor 55000 55000 65535",
        "BackgroundColor 65535 65535 65535",
        "}",
        "",
    };
    // The whole block is compared in order. A line added, dropped or moved fails the test even
    // where the round-trip tests would still pass.
    EXPECT_EQ(Lines(text), expected) << text;
}

TEST_F(ViewBlockTest, SettingsRoundTrip) {
    // Each case changes a fresh view, lists lines its written block must contain, and checks the
    // fields of a second view that read that block back.
    struct Case {
        const char* name;
        std::function<void(TestView&)> set;
        std::vector<std::string> lines;
        std::function<void(const TestView&)> check;
    };
    const Case cases[] = {
        {"actual size writes Mag 1",
         [](TestView&) {},
         {"Mag 1"},
         [](const TestView& read) { EXPECT_DOUBLE_EQ(read.ZoomFactor(), 1.0); }},
        {"a zoom of 2.25 survives exactly",
         [](TestView& view) { view.ZoomBy(2.25, Peg(0, 0)); },
         {"Mag 2.25"},
         [](const TestView& read) {
             TestView zoomed;
             zoomed.ZoomBy(2.25, Peg(0, 0));
             // The zoom is compared as the exact double, not the rounded factor. The written "Mag"
             // must carry enough digits to rebuild the very same dots-per-pixel a direct zoom
             // gives.
             EXPECT_EQ(read.ExactDotsPerPixel(), zoomed.ExactDotsPerPixel());
         }},
        {"a zoom of 0.0123 read from a file survives exactly",
         [](TestView& view) { ReadInto(view, "View { Mag 0.0123 }"); },
         {"Mag 0.0123"},
         [](const TestView& read) {
             TestView zoomed;
             ReadInto(zoomed, "View { Mag 0.0123 }");
             EXPECT_EQ(read.ExactDotsPerPixel(), zoomed.ExactDotsPerPixel());
         }},
        {"a zoom of no short decimal survives exactly",
         [](TestView& view) { view.ZoomBy(1.0 / 3.0, Peg(0, 0)); },
         {},
         [](const TestView& read) {
             // No line is listed because 1/3 has no short decimal form. Only the exact
             // dots-per-pixel and the identical rewrite show that the written digits suffice.
             TestView zoomed;
             zoomed.ZoomBy(1.0 / 3.0, Peg(0, 0));
             EXPECT_EQ(read.ExactDotsPerPixel(), zoomed.ExactDotsPerPixel());
         }},
        {"a 10 by 8 inch board",
         [](TestView& view) { view.Resize(25'400'000, 20'320'000); },
         {"Width 10.000000000", "Height 8.000000000"},
         [](const TestView& read) {
             EXPECT_EQ(read.Width(), 25'400'000);
             EXPECT_EQ(read.Height(), 20'320'000);
         }},
        {"an odd board size comes back to the dot",
         [](TestView& view) { view.Resize(12'345'677, 3); },
         {"Width 4.860502756", "Height 0.000001181"},
         [](const TestView& read) {
             EXPECT_EQ(read.Width(), 12'345'677);
             EXPECT_EQ(read.Height(), 3);
         }},
        {"grid, origin mark and print scale",
         [](TestView& view) {
             // Set as the grid commands set it: a grid no menu item shows is a custom grid.
             view.SetGridSteps(100'000, 2'540);
             // The origin mark is written in mils: -2,540 dots is -1 mil and 254,000 dots is 100
             // mils, giving "Index -1 100".
             view.Origin() = Peg(-2'540, 254'000);
             // The print scale is set on the field directly, since the case only needs the written
             // "PrintScale 1.5" and its read-back.
             view.printScale_ = 1.5;
         },
         {"Grid 1m 1", "Index -1 100", "PrintScale 1.5", "CustomGrid \"1 mm x 1 mils\""},
         [](const TestView& read) {
             EXPECT_EQ(read.GridSizeX(), 100'000);
             EXPECT_EQ(read.GridSizeY(), 2'540);
             EXPECT_EQ(read.Origin(), Peg(-2'540, 254'000));
             EXPECT_EQ(read.PrintScale(), 1.5);
         }},
        {"equal grid colours: one line that sets both",
         [](TestView& view) {
             // When both grid colours match, a single "GridColor" line is written. Reading it must
             // set both colours, as the check below requires.
             view.imperialGridColor_ = view.metricGridColor_ = {1, 2, 3};
         },
         {"GridColor 1 2 3"},
         [](const TestView& read) {
             EXPECT_EQ(read.imperialGridColor_, (RGBColor{1, 2, 3}));
             EXPECT_EQ(read.metricGridColor_, (RGBColor{1, 2, 3}));
         }},
        {"unequal grid colours: two lines",
         [](TestView& view) {
             view.imperialGridColor_ = {1, 2, 3};
             view.metricGridColor_ = {4, 5, 6};
         },
         {"ImperialGridColor 1 2 3", "MetricGridColor 4 5 6"},
         [](const TestView& read) {
             EXPECT_EQ(read.imperialGridColor_, (RGBColor{1, 2, 3}));
             EXPECT_EQ(read.metricGridColor_, (RGBColor{4, 5, 6}));
         }},
        {"equal hole colours: one line that sets both",
         [](TestView& view) {
             // As with the grid colours, matching hole colours collapse to one "HoleColor" line
             // that sets both on reading. Differing colours write the Unplated and Plated lines
             // instead.
             view.holeColor_ = view.platedHoleColor_ = {7, 8, 9};
         },
         {"HoleColor 7 8 9"},
         [](const TestView& read) {
             EXPECT_EQ(read.HoleColor(), (RGBColor{7, 8, 9}));
             EXPECT_EQ(read.PlatedHoleColor(), (RGBColor{7, 8, 9}));
         }},
        {"unequal hole colours: two lines",
         [](TestView& view) {
             view.holeColor_ = {7, 8, 9};
             view.platedHoleColor_ = {65535, 0, 1};
         },
         {"UnplatedHoleColor 7 8 9", "PlatedHoleColor 65535 0 1"},
         [](const TestView& read) {
             EXPECT_EQ(read.HoleColor(), (RGBColor{7, 8, 9}));
             EXPECT_EQ(read.PlatedHoleColor(), (RGBColor{65535, 0, 1}));
         }},
        {"pad fill and background colours",
         [](TestView& view) {
             view.SetPadFillColor({10, 20, 30});
             view.SetBackgroundColor({0, 0, 0});
         },
         {"PadFillColor 10 20 30", "BackgroundColor 0 0 0"},
         [](const TestView& read) {
             EXPECT_EQ(read.PadFillColor(), (RGBColor{10, 20, 30}));
             EXPECT_EQ(read.BackgroundColor(), (RGBColor{0, 0, 0}));
             // The contrast colour follows the background.
             EXPECT_EQ(read.ContrastColor(), (RGBColor{0xFFFF, 0xFFFF, 0xFFFF}));
         }},
        {"every flag on",
         [](TestView& view) {
             // Turning every flag on also lists "ShowNames" and "ShowValues" among the expected
             // lines, because those two are already on in a new view.
             view.fullWidth_ = view.outlines_ = view.showHoles_ = view.showPinNames_ = true;
             view.showOrigin_ = view.solidPads_ = view.vectorText_ = true;
         },
         {"FullWidth", "Outlines", "ShowHoles", "ShowNames", "ShowValues", "ShowPinNames",
          "ShowOrigin", "SolidPads", "VectorText"},
         [](const TestView& read) {
             EXPECT_TRUE(read.IsFullWidth() && read.IsOutline() && read.ShowHoles() &&
                         read.ShowPinNames() && read.ShowOrigin() && read.IsSolidPads() &&
                         read.VectorText());
         }},
        {"names and values hidden",
         [](TestView& view) { view.showNames_ = view.showValues_ = false; },
         {"HideNames", "HideValues"},
         [](const TestView& read) {
             // The hidden state is read from the fields themselves, which the block sets through
             // "HideNames" and "HideValues".
             EXPECT_FALSE(read.showNames_);
             EXPECT_FALSE(read.showValues_);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestView view;
        // Each case starts from a new view, so settings from one case never reach the next.
        c.set(view);
        const std::string text = Written(view);
        for (const std::string& line : c.lines) {
            EXPECT_TRUE(HasLine(text, line)) << line << "\n" << text;
        }
        TestView read;
        ReadInto(read, text);
        c.check(read);
        // Read back, the view writes the same block.
        EXPECT_EQ(Written(read), text);
    }
}

TEST_F(ViewBlockTest, MagTwoIntoAFreshViewHalvesTheDotsPerPixel) {
    TestView view;
    ReadInto(view, "View { Mag 2 }");
    // At Mag 1 a pixel is about 13.9 mils, about 35,278 dots. Mag 2 halves that to 17,639.
    EXPECT_EQ(view.DotsPerPixel(), 17'639);
    // The factor is the zoom the view shows, whatever it showed before.
    view.ZoomBy(3.0, Peg(0, 0));
    ReadInto(view, "View { Mag 2 }");
    EXPECT_EQ(view.DotsPerPixel(), 17'639);
}

TEST_F(ViewBlockTest, AnUntouchedViewWritesBackTheCentreAndZoomItRead) {
    // A 2,500-mil board at actual size, centred on points between the frame's pixels (a pixel
    // is 13.9 mils): the frame's middle pixel only comes near them.
    struct Case {
        const char* name;
        const char* centre;
    };
    const Case cases[] = {
        {"the board's middle", "1250 1250"},
        {"tenths of a mil", "1234.5 987.6"},
        {"hundredths of a millimetre", "31.76m 12.34m"},
        {"off the board", "-3000 8000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string block =
            std::string("View { Width 2.5 Height 2.5 Mag 1 Center ") + c.centre + " }";
        TestView view;
        ReadInto(view, block);
        const std::string text = Written(view);
        // The view has not moved since reading, so the centre is written back as the exact text
        // read, e.g. "1234.5 987.6". It is not re-derived from the middle pixel, which only lands
        // within a pixel of it.
        EXPECT_TRUE(HasLine(text, std::string("Center ") + c.centre)) << text;
        EXPECT_TRUE(HasLine(text, "Mag 1")) << text;
        // Read again into a fresh view, it is the same block.
        TestView again;
        ReadInto(again, text);
        EXPECT_EQ(Written(again), text);
    }

    // Once the view moves, the centre is the frame's middle pixel's again.
    TestView view;
    ReadInto(view, "View { Width 2.5 Height 2.5 Mag 1 Center 1250 1250 }");
    // Scrolling by 10 pixels makes the view no longer untouched, so the centre it writes is again
    // derived from the frame.
    view.ScrollImageBy(10, 0, false);
    Peg middle;
    // Pixel (200, 150) is the frame's centre pixel, the one the default block's "Center 200p 150p"
    // names. This maps it to the board point it shows.
    view.InvPixel({200, 150}, middle);
    const std::string moved = Written(view);
    EXPECT_FALSE(HasLine(moved, "Center 1250 1250")) << moved;
    TestView again;
    ReadInto(again, moved);
    Peg middleAgain;
    again.InvPixel({200, 150}, middleAgain);
    // The moved block must put the same board point under the middle pixel when read into a fresh
    // view.
    EXPECT_EQ(middleAgain, middle);
}

TEST_F(ViewBlockTest, AbsentFlagsKeepTheirValuesAndHideNamesTurnsNamesOff) {
    TestView view;
    view.fullWidth_ = true;
    view.showValues_ = false;
    // An empty block changes nothing. The flag set true stays true, and the value hidden above
    // stays hidden.
    ReadInto(view, "View { }");
    EXPECT_TRUE(view.IsFullWidth());
    EXPECT_TRUE(view.showNames_);
    EXPECT_FALSE(view.showValues_);
    // Without "Mag" the zoom stays exactly as it was.
    view.ZoomBy(1.7, Peg(0, 0));
    const double exact = view.ExactDotsPerPixel();
    // "ShowValues" turns values back on, showing that a read flag overrides the view's current
    // value in both directions.
    ReadInto(view, "View { HideNames ShowValues }");
    EXPECT_EQ(view.ExactDotsPerPixel(), exact);
    EXPECT_FALSE(view.showNames_);
    EXPECT_TRUE(view.showValues_);
    EXPECT_TRUE(view.IsFullWidth());
}

TEST_F(ViewBlockTest, UnknownWordsNumbersAndBlocksArePassedOver) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"a word with a number", "View { Zoom 3 Mag 2 }"},
        {"the refresh words", "View { AutoRefresh NoAutoRefresh Mag 2 }"},
        {"a block after a word", "View { Extra { Mag 5 Inner { } } Mag 2 }"},
        {"a block where a word is due", "View { { Mag 5 } Mag 2 }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestView view;
        ReadInto(view, c.text);
        // In each case only the final "Mag 2" may count. "Zoom 3", the refresh words, and any "Mag
        // 5" inside a skipped block must all leave the zoom alone.
        EXPECT_DOUBLE_EQ(view.ZoomFactor(), 2.0);
    }
}

TEST_F(ViewBlockTest, BadValuesAreReadErrorsWithTheirPlace) {
    using readerror::Kind;
    struct Case {
        const char* name;
        const char* text;
        readerror::Refusal refusal;
    };
    // Each refusal gives its kind, the line and 1-based column of the offending token, and that
    // token's text. For example, "Mag" in "View Mag 2 }" starts at column 6, and "0" on the second
    // line of "View {\nMag 0 }" is at column 5. A width of 900 inches is 2,286,000,000 dots,
    // beyond 2,147,483,647. A height of 0.0000000001 inch is 0.000254 dots, less than one dot.
    const Case cases[] = {
        {"no brace", "View Mag 2 }", {Kind::syntax, 1, 6, "Mag"}},
        {"zoom of 0", "View {\nMag 0 }", {Kind::read, 2, 5, "0"}},
        {"negative zoom", "View { Mag -2 }", {Kind::read, 1, 12, "-2"}},
        {"zoom not a number", "View { Mag nan }", {Kind::read, 1, 12, ""}},
        {"width of 0", "View { Width 0 }", {Kind::read, 1, 14, "0"}},
        {"negative height", "View { Height -1 }", {Kind::read, 1, 15, "-1"}},
        {"width beyond 32 bits", "View { Width 900 }", {Kind::read, 1, 14, "900"}},
        {"height below a dot", "View { Height 0.0000000001 }", {Kind::read, 1, 15, ""}},
        {"print scale of 0", "View { PrintScale 0 }", {Kind::read, 1, 19, "0"}},
        {"grid step of 0", "View { Grid 0 10 }", {Kind::read, 1, 13, "0"}},
        {"negative grid step", "View { Grid 10 -5m }", {Kind::read, 1, 16, "-5m"}},
        {"colour above 65535", "View { PadFillColor 1 65536 0 }", {Kind::read, 1, 23, "65536"}},
        {"negative colour", "View { GridColor -1 0 0 }", {Kind::read, 1, 18, "-1"}},
        {"background above 65535",
         "View { BackgroundColor 0 0 70000 }",
         {Kind::read, 1, 28, "70000"}},
        {"a malformed length", "View { Center x 0 }", {Kind::read, 1, 15, "x"}},
        {"the text ends inside", "View { Mag 2", {Kind::read, 0, 0, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestView view;
        // The reading is wrapped in a lambda so the check can run it and compare what it refuses
        // with the expected refusal.
        readerror::ExpectRefused(
            [&] {
                CStringToken token(c.text);
                ++token;
                view.Read(token);
            },
            c.refusal);
    }
}

TEST_F(ViewBlockTest, ANewBoardSizeResizesTheDesign) {
    Design design;
    TestView view;
    // With a design attached, a board size read from the block must reach the design as well as
    // the view.
    view.SetDesign(design);
    ReadInto(view, "View { Width 5 Height 4.5 }");
    // 5 × 2,540,000 = 12,700,000 dots and 4.5 × 2,540,000 = 11,430,000 dots.
    EXPECT_EQ(view.Width(), 12'700'000);
    EXPECT_EQ(view.Height(), 11'430'000);
    EXPECT_EQ(design.BoardWidth(), 12'700'000);
    EXPECT_EQ(design.BoardHeight(), 11'430'000);
}

TEST_F(ViewBlockTest, CustomGridsKeepTheLastFiveAndTheMenuKeepsThemAll) {
    // The grid menu is reached through the class, not a view, and it keeps items added by earlier
    // views and tests. Counts are therefore taken relative to the size found on entry.
    LMenu& menu = CTavrinView::GridMenu();
    const int16_t before = menu.CountItems();
    TestView view;
    ReadInto(view, "View { CustomGrid \"1 mils\" CustomGrid \"2 mils\" CustomGrid \"3 mils\" "
                   "CustomGrid \"4 mils x 6 mils\" CustomGrid \"7 mils\" CustomGrid \"8 mils\" }");
    const std::vector<std::string> lastFive{"2 mils", "3 mils", "4 mils x 6 mils", "7 mils",
                                            "8 mils"};
    EXPECT_EQ(view.CustomGrids(), lastFive);
    // The menu gained all six after at most one separator; once the block is read, the mark is
    // on the view's grid (100 mils) alone.
    const int16_t after = menu.CountItems();
    // Six new items plus at most one separator put before them.
    ASSERT_GE(after, before + 6);
    EXPECT_LE(after, before + 7);
    const char* texts[] = {"1 mils", "2 mils", "3 mils", "4 mils x 6 mils", "7 mils", "8 mils"};
    for (int i = 0; i < 6; ++i) {
        // The six new items are the last six, numbered from after - 5 up to after itself.
        const int16_t item = static_cast<int16_t>(after - 5 + i);
        EXPECT_EQ(menu.GetItemText(item), texts[i]);
        // A mark of 0 means none of the custom items is marked, because the view's 100-mil grid is
        // not among them.
        EXPECT_EQ(menu.GetItemMark(item), 0);
    }
    // A grid the menu lists already adds no item: a preset nothing more, one another view
    // gained joins this view's custom grids (in the menu's spelling).
    TestView other;
    // "25 MILS" matches an existing item regardless of case and is dropped. "8 Mils" matches the
    // custom item read above, so it joins this view's list in the menu's spelling "8 mils".
    ReadInto(other, "View { CustomGrid \"25 MILS\" CustomGrid \"8 Mils\" }");
    EXPECT_EQ(other.CustomGrids(), std::vector<std::string>{"8 mils"});
    EXPECT_EQ(menu.CountItems(), after);
    // Written back, the list keeps its order.
    const std::string text = Written(view);
    // Each CustomGrid line ends with a space before its newline, and the five appear in the order
    // they were read.
    EXPECT_NE(text.find("CustomGrid \"2 mils\" \nCustomGrid \"3 mils\" \nCustomGrid \"4 mils x 6 "
                        "mils\" \nCustomGrid \"7 mils\" \nCustomGrid \"8 mils\" \n"),
              std::string::npos)
        << text;
}

// A view kept to show one design after another is reset between them: whatever a View block
// set, the block it writes then is that of a view just made, which Initialize alone (a revert)
// does not give: it keeps the origin mark and the custom grids.
TEST_F(ViewBlockTest, AResetViewWritesTheBlockOfAViewJustMade) {
    // The block of a view just made is the target every reset view must reproduce.
    const std::string made = Written(TestView());
    const struct {
        const char* name;
        const char* block;
    } cases[] = {
        {"every flag and setting",
         "View { Width 3 Height 4 Mag 2 Center 100 200 Grid 5 7 FullWidth Outlines ShowHoles "
         "ShowOrigin ShowPinNames SolidPads VectorText HideNames HideValues PrintScale 2 "
         "PadFillColor 1 2 3 GridColor 4 5 6 HoleColor 7 8 9 BackgroundColor 0 0 0 }"},
        {"the origin mark", "View { Index 30 40 }"},
        {"custom grids", "View { CustomGrid \"3 mils x 9 mils\" Grid 11 13 }"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestView view;
        ReadInto(view, c.block);
        // This assertion first proves the block really changed the written text. Without it, the
        // equality after Reset could pass without testing anything.
        ASSERT_NE(Written(view), made);
        view.Reset();
        EXPECT_EQ(Written(view), made);
        // Reset also empties the custom grid list, which the written block alone would not show if
        // the grid no longer needed a CustomGrid line.
        EXPECT_TRUE(view.CustomGrids().empty());
    }
}

TEST_F(ViewBlockTest, WindowBoundsApplyOnlyInsideTheWindowsBounds) {
    // Window classes are registered before any window is created from them.
    CTavrinWindow::RegisterClasses();
    LDocApplication app{"Test"};
    struct Case {
        const char* name;
        const char* text;
        bool applies;
        Rect bounds;
    };
    // The text gives left, bottom, right, top, while Rect is left, top, right, bottom, so "50 650
    // 850 70" is {50, 70, 850, 650}. Bounds apply only when they lie within the window's own
    // bounds of 40, 60, 940, 700 and differ from them. Left 39 reaches outside, bottom 701 lies
    // below, left 850 beyond right 50 is inverted, and top equal to bottom at 70 is empty.
    const Case cases[] = {
        {"inside", "View { WindowBounds 50 650 850 70 }", true, {50, 70, 850, 650}},
        {"the same bounds", "View { WindowBounds 40 700 940 60 }", false, {}},
        {"reaching outside", "View { WindowBounds 39 650 850 70 }", false, {}},
        {"below the window", "View { WindowBounds 50 701 850 70 }", false, {}},
        {"inverted", "View { WindowBounds 850 70 50 650 }", false, {}},
        {"empty", "View { WindowBounds 50 70 850 70 }", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* window = dynamic_cast<CTavrinWindow*>(LWindow::CreateWindow(128, &app));
        ASSERT_NE(window, nullptr);
        const Rect original = window->GetGlobalBounds();
        // Every case starts from a newly created window with these same bounds, so each result is
        // judged against the same original.
        ASSERT_EQ(original, (Rect{40, 60, 940, 700}));
        ReadInto(*window->MyView(), c.text);
        EXPECT_EQ(window->GetGlobalBounds(), c.applies ? c.bounds : original);
        // The window's bounds are written left, bottom, right, top.
        if (c.applies) {
            EXPECT_TRUE(HasLine(Written(*window->MyView()), "WindowBounds 50 650 850 70"));
        }
        // Each window is deleted before the next case creates its own.
        delete window;
    }
}

} // namespace
