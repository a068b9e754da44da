// The part preview: fitting a part type into the pane, the grid's extent, drawing a part (a gone
// one not at all) and dragging a part type from it onto the board view.
#include "support/DesignTexts.h"
#include "support/DesignWindow.h"

#include "view/PartPreview.h"

#include "platform/draw/PixelBackingStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using windowtest::DesignWindowTest;
using windowtest::kMil;
using windowtest::Mils;

// A 20-mil round pad alone; a strip 20 inches long; the 0805 resistor, one of them placed.
const std::string kTypes = "Setup {\nLayers 2 TraceWidth 10 Spacing 10\n}\n" +
                           designtext::kResistorType +
                           "Type DOT { Pad A { Circle 20 } Pin 1 { A 0 0 0 0 0 U } }\n"
                           "Type STRIP { Pad A { Circle 20 } Pin 1 { A 0 0 0 0 0 U }"
                           " Pin 2 { A 0 0 20000 0 0 U } }\n"
                           "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                           "End\n";

// A preview that keeps the grid lines it draws, by direction, in port pixels.
class GridPreview : public PartPreview {
public:
    using PartPreview::PartPreview;
    std::vector<int32_t> rows;    // the v of each horizontal line
    std::vector<int32_t> columns; // the h of each vertical line

protected:
    void DrawGridLine(Point from, Point to) override {
        (from.v == to.v ? rows : columns).push_back(from.v == to.v ? from.v : from.h);
        PartPreview::DrawGridLine(from, to);
    }
};

class PartPreviewTest : public DesignWindowTest {
protected:
    void SetUp() override {
        DesignWindowTest::SetUp();
        Open(kTypes, Area(0, 0, 3000, 2000));
        previewWindow = new LWindow({1000, 40, 1300, 340}, "Preview", &app);
        previewWindow->Show();
        window->Select();
    }
    void TearDown() override {
        delete previewWindow;
        DesignWindowTest::TearDown();
    }

    GridPreview& MakePreview(int32_t width, int32_t height) {
        delete preview;
        preview = new GridPreview(SPaneInfo{1, width, height, true, true, 10, 10, previewWindow});
        return *preview;
    }
    Part& Type(const char* name) { return *design->GetLibraryPart(name); }
    // Redraws the preview's window; the dark pixels of the preview's frame.
    int Ink() {
        preview->rows.clear();
        preview->columns.clear();
        previewWindow->Refresh();
        previewWindow->UpdatePort();
        auto* store = dynamic_cast<PixelBackingStore*>(&previewWindow->GetBackingStore());
        Rect frame;
        if (store == nullptr || !preview->CalcPortFrameRect(frame)) {
            return -1;
        }
        int ink = 0;
        for (int32_t v = frame.top; v < frame.bottom; ++v) {
            for (int32_t h = frame.left; h < frame.right; ++h) {
                const uint32_t pixel = store->Image().GetPixel(h, v);
                const uint32_t brightness =
                    ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
                ink += brightness < 3 * 0x80 ? 1 : 0;
            }
        }
        return ink;
    }

    LWindow* previewWindow = nullptr;
    GridPreview* preview = nullptr;
};

TEST_F(PartPreviewTest, ASmallPartFitsAsAHundredMilSquareCentred) {
    struct Case {
        const char* name;
        int32_t width;
        int32_t height;
        int32_t dotsPerPixel;
    };
    const Case cases[] = {
        {"a square frame", 106, 106, 100 * kMil / 100},
        {"a wide frame: the height decides", 206, 56, 100 * kMil / 50},
        {"a tall frame: the width decides", 36, 306, 100 * kMil / 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PartPreview& pane = MakePreview(c.width, c.height);
        pane.SetPart(&Type("DOT"));
        EXPECT_EQ(pane.DotsPerPixel(), c.dotsPerPixel);
        Rect frame;
        ASSERT_TRUE(pane.CalcPortFrameRect(frame));
        // The pad's centre (the type's origin) lies in the frame's middle.
        EXPECT_NEAR(pane.PixelX(0), frame.left + c.width / 2, 1);
        EXPECT_NEAR(pane.PixelY(0), frame.top + c.height / 2, 1);
    }
}

TEST_F(PartPreviewTest, AFrameOfSixPixelsOrLessKeepsTheScale) {
    PartPreview& pane = MakePreview(106, 106);
    pane.SetPart(&Type("DOT"));
    ASSERT_EQ(pane.DotsPerPixel(), kMil);
    for (const auto& [width, height] : {std::pair{6, 106}, std::pair{106, 6}, std::pair{0, 0}}) {
        pane.ResizeFrameTo(width, height, false);
        pane.SetPart(&Type("STRIP"));
        EXPECT_EQ(pane.DotsPerPixel(), kMil) << width << " x " << height;
        EXPECT_EQ(pane.ShownPart(), &Type("STRIP"));
    }
    pane.ResizeFrameTo(7, 106, false);
    pane.SetPart(&Type("STRIP"));
    EXPECT_GT(pane.DotsPerPixel(), kMil) << "one usable pixel is enough to fit again";
}

TEST_F(PartPreviewTest, TheGridStopsAtAHundredLinesOnTheFirstSideAndNinetyNineOnTheOther) {
    // 20 inches across 200 pixels: a 100-mil step is one pixel, so the lines would run on.
    GridPreview& pane = MakePreview(206, 206);
    pane.SetSelectedPart(&Type("STRIP"));
    Ink();
    // The strip with its pads is a little over 20 inches.
    ASSERT_NEAR(pane.DotsPerPixel(), 20000 * kMil / 200, 20 * kMil / 200 + 1);
    const int32_t originRow = pane.PixelY(0);
    const int32_t originColumn = pane.PixelX(0);
    int below = 0;
    int above = 0;
    for (int32_t v : pane.rows) {
        (v >= originRow ? below : above) += 1;
    }
    EXPECT_EQ(below, 100);
    EXPECT_EQ(above, 99);
    int right = 0;
    int left = 0;
    for (int32_t h : pane.columns) {
        (h >= originColumn ? right : left) += 1;
    }
    EXPECT_EQ(right, 100);
    // Left of the origin only the margin's few pixels remain.
    EXPECT_LE(left, 4);
    Rect frame;
    ASSERT_TRUE(pane.CalcPortFrameRect(frame));
    for (int32_t h : pane.columns) {
        EXPECT_TRUE(h >= frame.left && h < frame.right) << h;
    }
}

TEST_F(PartPreviewTest, APartDrawsUntilItIsGoneAndAPlacedPartDrawsToo) {
    GridPreview& pane = MakePreview(120, 120);
    EXPECT_EQ(Ink(), 0) << "no part: a blank frame";
    EXPECT_TRUE(pane.rows.empty());

    pane.SetSelectedPart(&Type("R0805"));
    const int typeInk = Ink();
    EXPECT_GT(typeInk, 0);
    EXPECT_FALSE(pane.rows.empty());

    Part& placed = *design->GetNamedPart("R1");
    pane.SetSelectedPart(&placed);
    EXPECT_GT(Ink(), 0);
    EXPECT_EQ(pane.ShownPart(), &placed);

    // A part type that goes while shown (the library lets it go) is drawn no more.
    Part* doomed = Type("DOT").CopyTemplate();
    pane.SetSelectedPart(doomed);
    EXPECT_GT(Ink(), 0);
    doomed->Destroy();
    EXPECT_EQ(Ink(), 0);
    EXPECT_EQ(pane.SelectedPart(), nullptr);
    EXPECT_TRUE(pane.rows.empty());
}

TEST_F(PartPreviewTest, APartTypeIsDraggedOntoTheBoardUnderAnOutlineAtTheViewsZoom) {
    GridPreview& pane = MakePreview(120, 120);
    pane.SetSelectedPart(&Type("R0805"));
    Ink();
    const auto partsBefore = design->AllParts().size();
    const Point grab = HeadlessBackend::GlobalPoint(pane, {70, 70});
    backend.Drag(grab, Global(Mils(2000, 1500)));
    backend.RunPending();
    EXPECT_EQ(design->AllParts().size(), partsBefore + 1);
    Part* made = design->GetNamedPart("U1");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->PartTemplate(), &Type("R0805"));
    EXPECT_EQ(made->Origin(), Mils(2000, 1500));
    ASSERT_FALSE(backend.DragOutlines().empty());
    // The silk box's corners, 160 mils apart (wider than the pads), at the view's scale.
    const int32_t farDotsPerPixel = view->DotsPerPixel();
    EXPECT_NEAR(backend.DragOutlines().back().Width(), 160 * kMil / farDotsPerPixel, 2);

    // Closer in, the outline is as much wider.
    view->ZoomTo(Area(0, 0, 1500 * kMil, 1000 * kMil));
    backend.RunPending();
    ASSERT_LT(view->DotsPerPixel(), farDotsPerPixel);
    backend.Drag(grab, Global(Mils(1000, 500)));
    backend.RunPending();
    ASSERT_EQ(design->AllParts().size(), partsBefore + 2);
    EXPECT_NEAR(backend.DragOutlines().back().Width(), 160 * kMil / view->DotsPerPixel(), 2);

    // A placed part is shown but not dragged.
    pane.SetSelectedPart(design->GetNamedPart("R1"));
    Ink();
    const size_t outlines = backend.DragOutlines().size();
    backend.Drag(grab, Global(Mils(1200, 700)));
    backend.RunPending();
    EXPECT_EQ(design->AllParts().size(), partsBefore + 2);
    EXPECT_EQ(backend.DragOutlines().size(), outlines);
}

} // namespace
