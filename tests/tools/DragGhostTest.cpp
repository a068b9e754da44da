// The ghost of a dragged selection kept as an image: each step shows the same pixels as the ghost
// drawn afresh at that step, whether the drag moved it, the view scrolled under it, part of it
// came in from beyond the frame or the zoom changed; the image is drawn once for a drag and again
// only when a step needs it.
#include "tools/SelectMoveTools.h"

#include "geometry/PegWeb.h"

#include "support/DesignWindow.h"

#include "platform/draw/OverlayLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using windowtest::kMil;
using windowtest::Mils;

// Pads of three shapes (one with a hole), a net between them, free paths of two widths, a flood
// corner and a via.
const char* const kBoard = "Type R0805 {\n"
                           "Pad A { Rectangle 50 60 }\n"
                           "Pin 1 { A 0 0 -40 0 0 U }\n"
                           "Pin 2 { A 0 0 40 0 0 U }\n"
                           "}\n"
                           "Type DIP { Pad B { Oval 60 90 } Pad C { Circle 60 }\n"
                           "Pin 1 { B B B -50 0 30 P } Pin 2 { C C C 50 0 30 P } }\n"
                           "Type VIA { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } }\n"
                           "Part R0805 { Name R1 Value 10k Loc { 1000 1000 } }\n"
                           "Part R0805 { Name R2 Value 1k Loc { 1600 1300 90 } }\n"
                           "Part DIP { Name U1 Loc { 1300 700 } }\n"
                           "Part VIA { Name VIA1 Loc { 1400 1500 } }\n"
                           "Signal N1 { R1-2 R2-1 VIA1-1 U1-1 }\n"
                           "Path L 1 { W 10 S 10 960 1300 1200 1300 1200 1500 }\n"
                           "Path L 1 { W 40 S 10 800 600 900 800 1100 800 }\n";

// Steps a drag of the whole selection by hand, as the drag loop does.
class SteppedSelectTool : public SelectTool {
public:
    using SelectTool::SelectTool;
    // The drag set of the selection, grabbed at the origin so that a point is its offset; the
    // ghost drawn for the start and kept as an image unless `keepImage` is false.
    void Start(CTavrinView& view, bool keepImage) {
        Flush();
        GatherGroup(*view.ThisDesign());
        anchor_ = Peg(0, 0);
        dragging_ = true;
        PrepareOverlay(view);
        if (!keepImage) {
            view.EndGhostImage();
        }
    }
    // One step to the offset; the overlay's pixels after it.
    std::vector<uint32_t> Step(CTavrinView& view, const Peg& offset) {
        view.EnterOverlayDorevo();
        Move(view, offset);
        view.FinishLine();
        view.ExitOverlayDorevo();
        return view.Overlay()->Image().Snapshot();
    }
    void Stop() {
        Flush();
        dragging_ = false;
    }
};

class DragGhostTest : public windowtest::DesignWindowTest {
public:
    void SetUp() override {
        DesignWindowTest::SetUp();
        view->Resize(8000 * kMil, 6000 * kMil);
        Open(kBoard, Area(500, 300, 2100, 1800));
        design->SelectAll();
        for (PegWeb* path : design->AllPaths()) {
            if (!design->InSelectedList(path)) {
                design->SelectPegWeb(path, *view);
            }
        }
        auto stepped = std::make_unique<SteppedSelectTool>(*palette);
        tool = stepped.get();
        palette->ReplaceTool(3001, std::move(stepped));
        Choose(3001);
    }

    void ZoomToMils(const BigRect& mils) {
        BigRect area;
        area.left = mils.left * kMil;
        area.bottom = mils.bottom * kMil;
        area.right = mils.right * kMil;
        area.top = mils.top * kMil;
        view->ZoomTo(area);
    }
    // A whole number of pixels as board dots at the view's zoom.
    Peg Pixels(int32_t h, int32_t v) const {
        return Peg(h * view->DotsPerPixel(), -v * view->DotsPerPixel());
    }

    // The ghost at each offset drawn afresh, then from the image kept since the first.
    struct Steps {
        std::vector<std::vector<uint32_t>> afresh;
        std::vector<std::vector<uint32_t>> kept;
    };
    Steps Run(const std::vector<Peg>& offsets, const std::function<void(size_t)>& between = {}) {
        Steps steps;
        for (bool keep : {false, true}) {
            tool->Start(*view, keep);
            for (size_t i = 0; i < offsets.size(); ++i) {
                if (between) {
                    between(i);
                }
                (keep ? steps.kept : steps.afresh).push_back(tool->Step(*view, offsets[i]));
            }
            if (between) {
                between(offsets.size());
            }
            drawings = view->GhostImageDrawings();
            tool->Stop();
            view->EndGhostImage();
        }
        return steps;
    }

    // Pixels whose channels differ by more than a rounding step between the two images.
    static int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        EXPECT_EQ(a.size(), b.size());
        int count = 0;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
            for (int shift = 0; shift < 32; shift += 8) {
                const int x = static_cast<int>((a[i] >> shift) & 0xFF);
                const int y = static_cast<int>((b[i] >> shift) & 0xFF);
                if (std::abs(x - y) > 2) {
                    ++count;
                    break;
                }
            }
        }
        return count;
    }
    static int Painted(const std::vector<uint32_t>& pixels) {
        return static_cast<int>(
            std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return p != 0; }));
    }

    SteppedSelectTool* tool = nullptr;
    int drawings = 0;
};

TEST_F(DragGhostTest, EachStepShowsWhatDrawingTheGhostAfreshShows) {
    struct Case {
        const char* name;
        int32_t h;
        int32_t v;
    };
    const Case cases[] = {
        {"the start", 0, 0},
        {"a few pixels", 7, -5},
        {"far left and down", -60, 45},
        {"partly past the right edge", 300, 0},
        {"past the bottom edge", 0, 260},
        {"back near the start", 1, 1},
    };
    std::vector<Peg> offsets;
    for (const Case& c : cases) {
        offsets.push_back(Pixels(c.h, c.v));
    }
    const Steps steps = Run(offsets);
    ASSERT_EQ(steps.kept.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_GT(Painted(steps.afresh[i]), 100) << "the ghost shows";
        EXPECT_EQ(Differing(steps.afresh[i], steps.kept[i]), 0);
    }
}

TEST_F(DragGhostTest, AStepBetweenWholePixelsDiffersFromTheAfreshGhostOnlyAtItsEdges) {
    // The image moves by whole pixels: a step to a fraction of a pixel shows it rounded to the
    // nearest, so only the antialiased edges may differ from the ghost drawn afresh.
    const int32_t dots = view->DotsPerPixel();
    ASSERT_GT(dots, 4);
    const std::vector<Peg> offsets = {Pixels(0, 0), Peg(7 * dots + dots * 2 / 5, -3 * dots / 10),
                                      Peg(-20 * dots - dots / 2 - 1, 5 * dots + dots / 3)};
    const Steps steps = Run(offsets);
    EXPECT_EQ(drawings, 1);
    const int32_t width = view->Overlay()->Image().Width();
    for (size_t i = 0; i < offsets.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<uint32_t>& afresh = steps.afresh[i];
        const std::vector<uint32_t>& kept = steps.kept[i];
        ASSERT_EQ(afresh.size(), kept.size());
        // A pixel on an edge has a neighbour of another value in the afresh ghost.
        auto onEdge = [&](size_t at) {
            const auto x = static_cast<int32_t>(at % static_cast<size_t>(width));
            const auto y = static_cast<int32_t>(at / static_cast<size_t>(width));
            for (int32_t dy = -1; dy <= 1; ++dy) {
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    const int64_t nx = x + dx;
                    const int64_t ny = y + dy;
                    const int64_t n = ny * width + nx;
                    if (nx >= 0 && nx < width && n >= 0 &&
                        n < static_cast<int64_t>(afresh.size()) &&
                        afresh[static_cast<size_t>(n)] != afresh[at]) {
                        return true;
                    }
                }
            }
            return false;
        };
        int inside = 0;
        for (size_t at = 0; at < afresh.size(); ++at) {
            if (afresh[at] != kept[at] && !onEdge(at)) {
                ++inside;
            }
        }
        EXPECT_EQ(inside, 0);
        EXPECT_NEAR(Painted(kept), Painted(afresh), Painted(afresh) / 20);
    }
}

TEST_F(DragGhostTest, TheImageIsDrawnOnceForADragWhoseGhostStaysInIt) {
    std::vector<Peg> offsets;
    for (int i = 0; i < 12; ++i) {
        offsets.push_back(Pixels(3 * i, -2 * i));
    }
    const Steps steps = Run(offsets);
    EXPECT_EQ(drawings, 1);
    const uint64_t redraws = palette->DrawCount();
    for (size_t i = 0; i < offsets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Differing(steps.afresh[i], steps.kept[i]), 0);
    }
    EXPECT_EQ(palette->DrawCount(), redraws) << "no step redraws the board";
}

TEST_F(DragGhostTest, AScrollMovesTheImageWithoutDrawingItAgain) {
    // The view scrolls under the drag, as autoscroll does, before some steps.
    const std::vector<Peg> offsets = {Pixels(0, 0), Pixels(10, 0), Pixels(10, 0), Pixels(-5, 20)};
    const Steps steps = Run(offsets, [&](size_t i) {
        if (i == 2) {
            view->ScrollImageBy(16, 0, false);
        } else if (i == 3) {
            view->ScrollImageBy(0, 24, false);
        } else if (i == offsets.size()) {
            view->ScrollImageBy(-16, -24, false);
        }
    });
    EXPECT_EQ(drawings, 1);
    for (size_t i = 0; i < offsets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Differing(steps.afresh[i], steps.kept[i]), 0);
    }
}

TEST_F(DragGhostTest, WhatLayBeyondTheFrameIsDrawnWhenTheDragBringsItIn) {
    // Zoomed in on the lower left, most of the selection lies beyond the frame at the start.
    ZoomToMils(Area(700, 500, 1000, 800));
    const int32_t far = view->GetFrameSize().width;
    const std::vector<Peg> offsets = {Pixels(0, 0), Pixels(-far / 4, far / 8), Pixels(-far, far)};
    const Steps steps = Run(offsets);
    EXPECT_GE(drawings, 2) << "the far step needs what the first image left out";
    for (size_t i = 0; i < offsets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Differing(steps.afresh[i], steps.kept[i]), 0);
    }
}

TEST_F(DragGhostTest, AZoomDrawsTheImageAgain) {
    const std::vector<Peg> offsets = {Pixels(0, 0), Pixels(5, 5), Pixels(5, 5)};
    const Steps steps = Run(offsets, [&](size_t i) {
        if (i == 2) {
            view->ZoomBy(2.0, Peg(Mils(1300, 1000)));
        } else if (i == offsets.size()) {
            ZoomToMils(Area(500, 300, 2100, 1800));
        }
    });
    EXPECT_EQ(drawings, 2);
    for (size_t i = 0; i < offsets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Differing(steps.afresh[i], steps.kept[i]), 0);
    }
}

} // namespace
