// Printing in the framework: the print record's page rectangle and its refusals, the printout
// built from a layout and laid out for its spec, and the placeholder that holds a pane it does
// not own.
#include "platform/framework/LPrintout.h"

#include "platform/framework/Layout.h"
#include "platform/framework/URegistrar.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// A quiet NaN, used as a page height that cannot print.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(PrintSpecTest, ThePageRectangleIsThePrintableAreaInPixels) {
    struct Case {
        const char* name;
        double width, height, left, top, right, bottom;
        int32_t resolution;
        Rect page;
        Rect paper;
    };
    // The page rectangle is the printable area scaled from points to pixels. 612 - 36 - 36 = 540
    // points at 600 ppi is 540 × 600 / 72 = 4500 pixels. The paper rectangle starts the margin
    // away, at -36 × 600 / 72 = -300. With uneven margins, 100 - 10.1 = 89.9 points at 300 ppi is
    // 374.58, which rounds to 375. 100 - 20 - 30.3 = 49.7 points is 207.08, which rounds to 207.
    const Case cases[] = {
        {"letter, half-inch margins, 72 ppi",
         612,
         792,
         36,
         36,
         36,
         36,
         72,
         {0, 0, 540, 720},
         {-36, -36, 576, 756}},
        {"letter at 600 ppi",
         612,
         792,
         36,
         36,
         36,
         36,
         600,
         {0, 0, 4500, 6000},
         {-300, -300, 4800, 6300}},
        {"no margins", 200, 100, 0, 0, 0, 0, 144, {0, 0, 400, 200}, {0, 0, 400, 200}},
        {"uneven margins round to whole pixels",
         100,
         100,
         10.1,
         20,
         0,
         30.3,
         300,
         {0, 0, 375, 207},
         {-42, -83, 375, 334}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LPrintSpec spec;
        spec.SetPageFormat(c.width, c.height, c.left, c.top, c.right, c.bottom);
        spec.SetResolution(c.resolution);
        Rect page;
        Rect paper;
        spec.GetPageRect(page);
        spec.GetPaperRect(paper);
        EXPECT_EQ(page, c.page);
        EXPECT_EQ(paper, c.paper);
    }
}

TEST(PrintSpecTest, AFormatOrSettingThatCannotPrintIsRefusedAndChangesNothing) {
    struct Case {
        const char* name;
        std::function<void(LPrintSpec&)> change;
    };
    const Case cases[] = {
        {"zero width", [](LPrintSpec& s) { s.SetPageFormat(0, 100, 0, 0, 0, 0); }},
        {"NaN height", [](LPrintSpec& s) { s.SetPageFormat(100, kNaN, 0, 0, 0, 0); }},
        {"negative margin", [](LPrintSpec& s) { s.SetPageFormat(100, 100, -1, 0, 0, 0); }},
        {"margins meet", [](LPrintSpec& s) { s.SetPageFormat(100, 100, 50, 0, 50, 0); }},
        {"resolution 0", [](LPrintSpec& s) { s.SetResolution(0); }},
        {"placement 2 across", [](LPrintSpec& s) { s.SetHorizontalPlacement(2); }},
        {"placement 6 across", [](LPrintSpec& s) { s.SetHorizontalPlacement(6); }},
        {"placement 9 down", [](LPrintSpec& s) { s.SetVerticalPlacement(9); }},
    };
    // Each refused change throws invalid_argument and must leave the defaults: the same page
    // rectangle and left and top placement.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LPrintSpec spec;
        Rect before;
        spec.GetPageRect(before);
        EXPECT_THROW(c.change(spec), std::invalid_argument);
        Rect after;
        spec.GetPageRect(after);
        EXPECT_EQ(after, before);
        EXPECT_EQ(spec.HorizontalPlacement(), LPrintSpec::kPlaceLeft);
        EXPECT_EQ(spec.VerticalPlacement(), LPrintSpec::kPlaceTop);
    }
}

class PrintoutTest : public ::testing::Test {
protected:
    // Layout 7100 is a printout whose placeholder, pane 1, fills it. Layout 7101 is a plain view,
    // used to show that a non-printout layout is refused.
    PrintoutTest() {
        RegisterLayout(
            {7100,
             {.classID = LPrintout::class_ID,
              .frame = {0, 0, 100, 100},
              .children = {
                  {.classID = LPlaceHolder::class_ID, .paneID = 1, .frame = {0, 0, 100, 100}}}}});
        RegisterLayout({7101, {.classID = FourCC("view"), .frame = {0, 0, 100, 100}}});
    }
    // Clears the registered layouts so later tests do not find these IDs.
    ~PrintoutTest() override { ClearRegisteredLayouts(); }

    HeadlessSession session;
};

TEST_F(PrintoutTest, APrintoutIsBuiltOnlyFromAPrintoutLayout) {
    // 7102 is not registered and 7101 is not a printout layout, so both throw.
    EXPECT_THROW(LPrintout::CreatePrintout(7102), std::runtime_error);
    EXPECT_THROW(LPrintout::CreatePrintout(7101), std::runtime_error);
    std::unique_ptr<LPrintout> printout(LPrintout::CreatePrintout(7100));
    EXPECT_NE(dynamic_cast<LPlaceHolder*>(printout->FindPaneByID(1)), nullptr);
}

TEST_F(PrintoutTest, LayingOutThePageTakesThePageRectangleAndRunsThePageLayout) {
    std::unique_ptr<LPrintout> printout(LPrintout::CreatePrintout(7100));
    LPrintSpec spec;
    spec.SetPageFormat(612, 792, 36, 36, 36, 36);
    spec.SetResolution(300);
    printout->SetPrintSpec(spec);
    int32_t laidOutAt = 0;
    printout->SetPageLayout([&](LPrintSpec& given) { laidOutAt = given.GetResolution(); });
    // GetPrintSpec gives access to the printout's own stored spec, so this 600 ppi, not the 300
    // given to SetPrintSpec, is what LayOutPage passes to the page layout. The frame becomes 540 ×
    // 600 / 72 = 4500 by 720 × 600 / 72 = 6000.
    printout->GetPrintSpec().SetResolution(600);
    printout->LayOutPage();
    EXPECT_EQ(laidOutAt, 600);
    EXPECT_EQ(printout->GetFrameSize().width, 4500);
    EXPECT_EQ(printout->GetFrameSize().height, 6000);
}

TEST_F(PrintoutTest, ThePlaceholderGivesItsOccupantBackUndeleted) {
    auto occupant = std::make_unique<LView>(SPaneInfo{.width = 10, .height = 10}, SDimension32{});
    {
        std::unique_ptr<LPrintout> printout(LPrintout::CreatePrintout(7100));
        auto* holder = dynamic_cast<LPlaceHolder*>(printout->FindPaneByID(1));
        ASSERT_NE(holder, nullptr);
        // The placeholder takes the occupant in as a subview and sizes it to its own 100 by 100
        // frame.
        holder->InstallOccupant(occupant.get());
        EXPECT_EQ(occupant->GetSuperView(), holder);
        EXPECT_EQ(occupant->GetFrameSize().width, 100);
        EXPECT_EQ(occupant->GetFrameSize().height, 100);
    }
    // The printout went; the occupant is out of it, whole.
    EXPECT_EQ(occupant->GetSuperView(), nullptr);
}

TEST_F(PrintoutTest, AnOccupantDeletedFirstLeavesNothingBehind) {
    std::unique_ptr<LPrintout> printout(LPrintout::CreatePrintout(7100));
    auto* holder = dynamic_cast<LPlaceHolder*>(printout->FindPaneByID(1));
    ASSERT_NE(holder, nullptr);
    auto* occupant = new LView(SPaneInfo{.width = 10, .height = 10}, SDimension32{});
    holder->InstallOccupant(occupant);
    // Deleting an installed occupant removes it from the holder's subpanes, so the printout's
    // later teardown finds nothing to detach.
    delete occupant;
    EXPECT_TRUE(holder->GetSubPanes().empty());
    // The printout goes without touching it (the sanitizers watch).
}

TEST_F(PrintoutTest, WithoutADrawingLayerNoPageCanBeMade) {
    // With no page factory, MakePrintPage throws logic_error rather than making a page.
    SetPrintPageFactory(nullptr);
    EXPECT_THROW(MakePrintPage({10, 10}), std::logic_error);
}

} // namespace
