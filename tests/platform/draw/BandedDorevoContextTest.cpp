// Painting in bands on worker threads gives the pixels of one Cairo context, call for call.
#include "platform/draw/BandedDorevoContext.h"
#include "DrawTestSupport.h"
#include "platform/core/WorkerThreads.h"
#include "platform/draw/BandBalance.h"
#include "platform/draw/CairoDorevoContext.h"
#include "platform/draw/DrawingCaches.h"
#include "platform/draw/PdfDocument.h"
#include "platform/draw/PixelPort.h"
#include "support/TakenThreads.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int32_t kWidth = 240;
constexpr int32_t kHeight = 200;

// A board-like scene of many small shapes (pads, their outlines, thin runs), labels upright and
// turned, a translucent flood, a clipped part and a cleared part: thousands of calls, each kind a
// band treats on its own, many of them across the bands' edges.
void DrawScene(DorevoContext& context) {
    context.SetRGBFillColor(0.9, 0.9, 0.8, 1);
    context.FillRect({0, 0, kWidth, kHeight});
    context.SetLineCap(LineCap::Round);
    context.SetLineJoin(LineJoin::Round);
    for (int row = 0; row < 40; ++row) {
        for (int column = 0; column < 45; ++column) {
            const double x = 3.3 + column * 5.21;
            const double y = 2.7 + row * 4.93;
            context.SaveGState();
            context.TranslateCTM(x, y);
            context.RotateCTM((row + column) * 0.1);
            context.BeginPath();
            if ((row + column) % 3 == 0) {
                context.AddArc(0, 0, 1.6, 0, 2 * std::numbers::pi, false);
            } else {
                context.AddRect({-1.5, -1.1, 3, 2.2});
            }
            context.SetRGBFillColor(0.1, 0.5, 0.2, 1);
            context.FillPath();
            context.BeginPath();
            context.AddArc(0, 0, 1.9, 0, 2 * std::numbers::pi, false);
            context.SetRGBStrokeColor(0.6, 0.1, 0.1, 1);
            context.SetLineWidth(0.5);
            context.StrokePath();
            context.RestoreGState();
        }
    }
    context.SetRGBStrokeColor(0.1, 0.2, 0.9, 1);
    context.SetLineWidth(1.3);
    context.BeginPath();
    context.MoveToPoint(5, 5);
    for (int step = 1; step < 60; ++step) {
        context.AddLineToPoint(5 + step * 3.7, 5 + std::fmod(step * 47.3, kHeight - 10));
    }
    context.StrokePath();
    context.SelectFont("Helvetica", 14);
    context.SetRGBFillColor(0, 0, 0, 1);
    context.ShowTextAtPoint(10, 97.5, "U1 across the bands");
    context.SaveGState();
    context.TranslateCTM(200, 20);
    context.RotateCTM(std::numbers::pi / 2);
    context.ShowTextAtPoint(0, 0, "R12 turned");
    context.RestoreGState();
    context.SetRGBFillColor(0.9, 0.6, 0.1, 0.5);
    context.BeginPath();
    context.MoveToPoint(30, 20);
    context.AddLineToPoint(210, 60);
    context.AddLineToPoint(120, 190);
    context.ClosePath();
    context.FillPath();
    context.SaveGState();
    context.ClipToRect({60, 70, 90, 45});
    context.SetRGBFillColor(0.2, 0.2, 0.7, 1);
    context.FillRect({0, 0, kWidth, kHeight});
    context.RestoreGState();
    context.ClearRect({180, 150, 30, 30});
}

// Where two pictures of the image differ: none, or how many pixels and the first of them.
std::string Differences(const std::vector<uint32_t>& banded, const std::vector<uint32_t>& whole) {
    size_t count = 0;
    std::string first;
    for (size_t index = 0; index < banded.size() && index < whole.size(); ++index) {
        if (banded[index] != whole[index]) {
            if (count++ == 0) {
                first = " first at (" + std::to_string(index % kWidth) + ", " +
                        std::to_string(index / kWidth) + ")";
            }
        }
    }
    return count == 0 ? "none" : std::to_string(count) + " pixels," + first;
}

struct Drawn {
    PixelImage image{kWidth, kHeight};
    PixelPort port{image};
    Drawn() { image.Fill(kWhite); }
};

// A small round pad, filled in the fill colour, centred at (x, y) in base space.
void FillPad(DorevoContext& context, double x, double y) {
    context.BeginPath();
    context.AddArc(x, y, 1.6, 0, 2 * std::numbers::pi, false);
    context.FillPath();
}

// The scene drawn by one Cairo context on a port clipped to `clip`.
std::vector<uint32_t> DrawnWhole(const Rect& clip,
                                 const std::function<void(DorevoContext&)>& draw = DrawScene) {
    Drawn drawn;
    drawn.port.ClipRect(clip);
    CairoDorevoContext context(drawn.port);
    draw(context);
    context.Flush();
    return drawn.image.Snapshot();
}

// Where a drawing painted in bands with a Paint partway (`draw` calls `between` there) differs
// from the same drawing on one context, without the Paint: "none" when it does not.
std::string PaintedPartwayDiffers(
    const std::function<void(DorevoContext&, const std::function<void()>&)>& draw) {
    WorkerThreads threads(4);
    Drawn drawn;
    BandedDorevoContext context(drawn.port, threads, 3);
    draw(context, [&] { context.Paint(); });
    context.Paint();
    return Differences(
        drawn.image.Snapshot(),
        DrawnWhole({0, 0, kWidth, kHeight}, [&](DorevoContext& whole) { draw(whole, [] {}); }));
}

// Where a drawing painted in as many bands as eight threads allow differs from the same drawing on
// one context: "none" when it does not.
std::string BandedDiffers(const std::function<void(DorevoContext&)>& draw) {
    WorkerThreads threads(8);
    Drawn drawn;
    BandedDorevoContext context(drawn.port, threads, 8);
    draw(context);
    context.Paint();
    return Differences(drawn.image.Snapshot(), DrawnWhole({0, 0, kWidth, kHeight}, draw));
}

// A balance that learned that the image's top rows hold nearly all the work.
BandBalance WorkAtTheTop() {
    BandBalance balance;
    std::vector<double> shares(kHeight, 1.0);
    std::fill(shares.begin(), shares.begin() + 40, 100.0);
    balance.Took(kHeight, 0, shares, 1.0);
    return balance;
}

TEST(BandedDorevoContextTest, BandsPaintThePixelsOfOneContext) {
    struct Case {
        const char* name;
        size_t threads;
        Rect clip;
        bool balanced = false;
    };
    const Case cases[] = {
        {"one band", 2, {0, 0, kWidth, kHeight}},
        {"three bands", 4, {0, 0, kWidth, kHeight}},
        {"as many bands as the clip allows", 8, {0, 0, kWidth, kHeight}},
        {"bands of a clip with odd edges", 8, {7, 33, 211, 190}},
        {"bands cut thin where the work was", 8, {0, 0, kWidth, kHeight}, true},
        {"bands of a clip cut where the work was", 8, {7, 33, 211, 190}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkerThreads threads(c.threads);
        Drawn drawn;
        drawn.port.ClipRect(c.clip);
        BandBalance balance = WorkAtTheTop();
        BandedDorevoContext context(drawn.port, threads, c.threads,
                                    c.balanced ? &balance : nullptr);
        DrawScene(context);
        context.Paint();
        EXPECT_EQ(Differences(drawn.image.Snapshot(), DrawnWhole(c.clip)), "none");
    }
}

// A small pad at (x, y) in its own group, as the board draws each pad.
void Pad(DorevoContext& context, double x, double y, double turn) {
    context.SaveGState();
    context.TranslateCTM(x, y);
    context.RotateCTM(turn);
    context.SetRGBFillColor(0.7, 0.2, 0.1, 1);
    context.BeginPath();
    context.AddRect({-1.2, -0.8, 2.4, 1.6});
    context.FillPath();
    context.RestoreGState();
}

// Groups of saved state that a band apart from them may pass by whole, and those it must replay
// call by call, give the pixels of one context: the state after a passed group is the state
// before it, and a band passing a group lands on the call after its restore whatever chunk that
// lies in.
TEST(BandedDorevoContextTest, GroupsABandPassesByOrMustReplayGiveThePixelsOfOneContext) {
    using Draw = std::function<void(DorevoContext&)>;
    struct Case {
        const char* name;
        Draw draw;
    };
    const Case cases[] = {
        {"nested groups, each in a few rows, across many chunks",
         [](DorevoContext& context) {
             for (int row = 0; row < 30; ++row) {
                 context.SaveGState();
                 context.TranslateCTM(0, 3 + row * 6.5);
                 context.SetRGBStrokeColor(0.1, 0.1, 0.6, 1);
                 for (int column = 0; column < 110; ++column) {
                     Pad(context, 2 + column * 2.1, 0.3 * (column % 3), column * 0.2);
                 }
                 context.RestoreGState();
                 context.SetLineWidth(0.7);
                 context.BeginPath();
                 context.MoveToPoint(0, 6 + row * 6.5);
                 context.AddLineToPoint(kWidth, 4 + row * 6.5);
                 context.StrokePath();
             }
         }},
        {"a group too long to hold back, and one reaching every row",
         [](DorevoContext& context) {
             context.SaveGState();
             context.SetRGBFillColor(0.1, 0.6, 0.3, 1);
             for (int index = 0; index < 9000; ++index) {
                 context.FillRect({(index * 7.0) - kWidth * std::floor(index * 7.0 / kWidth),
                                   (index * 13.0) - kHeight * std::floor(index * 13.0 / kHeight),
                                   1.5, 1.5});
             }
             context.RestoreGState();
             context.SaveGState();
             context.SetRGBFillColor(0.8, 0.8, 0.1, 0.4);
             context.FillRect({0, 0, kWidth, kHeight});
             context.RestoreGState();
             Pad(context, 100, 150, 0.5);
         }},
        {"a path begun before a group and painted after it, and one begun within a group",
         [](DorevoContext& context) {
             context.SetRGBFillColor(0.2, 0.3, 0.9, 1);
             context.BeginPath();
             context.MoveToPoint(10, 10);
             context.AddLineToPoint(200, 30);
             context.SaveGState();
             context.SetRGBFillColor(0.9, 0.1, 0.1, 1);
             context.RestoreGState();
             context.AddLineToPoint(40, 190);
             context.FillPath();
             context.SaveGState();
             context.TranslateCTM(120, 100);
             context.BeginPath();
             context.MoveToPoint(0, 0);
             context.AddLineToPoint(100, -90);
             context.RestoreGState();
             context.AddLineToPoint(230, 190);
             context.FillPath();
         }},
        {"text, fonts and clips set within groups and drawn after them",
         [](DorevoContext& context) {
             context.SelectFont("Helvetica", 11);
             context.SetRGBFillColor(0, 0, 0, 1);
             for (int line = 0; line < 12; ++line) {
                 context.SaveGState();
                 context.SelectFont("Helvetica", 5 + line);
                 context.SetRGBFillColor(0.5, 0, 0.5, 1);
                 context.ClipToRect({0, line * 16.0, 120, 9});
                 context.ShowTextAtPoint(4, line * 16.0 + 8, "C7 clipped");
                 context.RestoreGState();
                 context.ShowTextAtPoint(124, line * 16.0 + 8, "R3 outside");
             }
         }},
        {"line widths set again, below 0 and not finite",
         [](DorevoContext& context) {
             context.SetRGBStrokeColor(0.2, 0.2, 0.2, 1);
             const double widths[] = {1, 1, 3, 3, -2, 0, std::nan(""), 2.5, INFINITY, 2.5};
             for (int index = 0; index < 40; ++index) {
                 context.SaveGState();
                 context.SetLineWidth(widths[index % 10]);
                 context.BeginPath();
                 context.MoveToPoint(5 + index * 5.5, 10);
                 context.AddLineToPoint(5 + index * 5.5, 190);
                 context.StrokePath();
                 if (index % 3 == 0) {
                     context.RestoreGState();
                 } else {
                     context.SetLineWidth(widths[(index + 3) % 10]);
                     context.RestoreGState();
                     context.SetLineWidth(widths[(index + 7) % 10]);
                 }
                 context.BeginPath();
                 context.MoveToPoint(0, 4 + index * 4.8);
                 context.AddLineToPoint(kWidth, 4 + index * 4.8);
                 context.StrokePath();
             }
         }},
        {"groups that draw nothing",
         [](DorevoContext& context) {
             for (int index = 0; index < 400; ++index) {
                 context.SaveGState();
                 context.SetLineWidth(index);
                 context.TranslateCTM(index, index);
                 context.SaveGState();
                 context.RestoreGState();
                 context.RestoreGState();
                 Pad(context, static_cast<double>((index * 17) % kWidth),
                     static_cast<double>((index * 29) % kHeight), index);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BandedDiffers(c.draw), "none");
    }
}

// Shapes drawn as one call each give the pixels of the calls they stand for on one context:
// across the bands' edges and the chunks' ends, within groups a band passes by whole, with the
// state after each shape the state before it, and however odd the shape.
TEST(BandedDorevoContextTest, ShapesDrawnAsOneCallGiveThePixelsOfOneContext) {
    using Draw = std::function<void(DorevoContext&)>;
    using Kind = DorevoPathStep::Kind;
    struct Case {
        const char* name;
        Draw draw;
    };
    const Case cases[] = {
        {"thousands of pads across many chunks, in groups, with lines after them",
         [](DorevoContext& context) {
             context.SetRGBStrokeColor(0.1, 0.2, 0.9, 1);
             context.SetLineWidth(0.6);
             for (int row = 0; row < 24; ++row) {
                 context.SaveGState();
                 context.TranslateCTM(0, 4 + row * 8.1);
                 for (int column = 0; column < 100; ++column) {
                     ShapePad(context, 2 + column * 2.37, 0.4 * (column % 3), row * 100 + column);
                 }
                 context.RestoreGState();
                 // The colour and width set before the pads still hold.
                 context.BeginPath();
                 context.MoveToPoint(0, 7 + row * 8.1);
                 context.AddLineToPoint(kWidth, 6 + row * 8.1);
                 context.StrokePath();
             }
         }},
        {"runs of one shape across chunks and bands, each run begun far from the rest",
         [](DorevoContext& context) {
             // Each run's first pad lies in the top rows and the others all down the image, in
             // other bands and, past the first few thousand calls, in other chunks.
             // Runs after one another share their steps but not their paints, or the reverse.
             for (int run = 0; run < 60; ++run) {
                 const int kind = (run * 3 + run / 8) % 12;
                 ShapePad(context, 3 + run * 3.9, 3.3, kind);
                 if (run % 4 == 1) {
                     context.SaveGState();
                     context.TranslateCTM(1.5, 0);
                 }
                 for (int pad = 1; pad < 100; ++pad) {
                     ShapePad(context, 3 + run * 3.9 + (pad % 3) * 0.31, 8 + pad * 1.9, kind);
                 }
                 if (run % 4 == 1) {
                     context.RestoreGState();
                 }
             }
             // Circles that differ only in their radius, or only in their paint's width.
             const DorevoPaint ring{true, false, 0.1, 0.1, 0.6, 1, 0.5};
             const DorevoPaint wider{true, false, 0.1, 0.1, 0.6, 1, 0.9};
             for (int index = 0; index < 40; ++index) {
                 const double radius = index % 4 < 2 ? 1.7 : 2.6;
                 const std::vector<DorevoPathStep> circle = {
                     {Kind::Arc, 0, 0, radius, 0, 2 * std::numbers::pi}};
                 context.DrawShapeAt({6 + index * 5.7, 100 + (index % 7) * 13.3}, 0, circle,
                                     std::vector{index % 2 == 0 ? ring : wider});
             }
         }},
        {"pads of a few kinds in turn, then of more kinds than are kept, across chunks",
         [](DorevoContext& context) {
             // Each pad's steps and paints are those of a pad a few before it; in the second
             // half, those of one pushed out by the kinds drawn since.
             for (int index = 0; index < 6000; ++index) {
                 const int kinds = index < 3000 ? 5 : 11;
                 ShapePad(context, (index * 13) % kWidth + 0.25, (index * 7) % kHeight + 0.5,
                          index % kinds);
             }
         }},
        {"a path being built when a shape comes is dropped",
         [](DorevoContext& context) {
             context.SetRGBFillColor(0.9, 0.2, 0.2, 1);
             context.BeginPath();
             context.MoveToPoint(10, 10);
             context.AddLineToPoint(220, 40);
             context.AddLineToPoint(100, 180);
             ShapePad(context, 120, 100, 3);
             context.FillPath();
             context.AddLineToPoint(30, 190);
             context.AddLineToPoint(200, 150);
             context.AddLineToPoint(90, 20);
             context.FillPath();
         }},
        {"shapes of many steps, no steps, no paints, and numbers not finite",
         [](DorevoContext& context) {
             std::vector<DorevoPathStep> star;
             for (int point = 0; point < 40; ++point) {
                 const double angle = point * std::numbers::pi / 20;
                 const double radius = point % 2 == 0 ? 60 : 25;
                 star.push_back({point == 0 ? Kind::Move : Kind::Line, radius * std::cos(angle),
                                 radius * std::sin(angle)});
             }
             star.push_back({Kind::Close});
             const DorevoPaint fill{false, false, 0.2, 0.6, 0.3, 1};
             const DorevoPaint outline{true, false, 0, 0, 0, 1, 8};
             context.DrawShapeAt({120, 100}, 0.2, star, std::vector{fill, outline});
             const std::vector<DorevoPathStep> circle = {{Kind::Arc, 0, 0, 9, 0, 7}};
             context.DrawShapeAt({30, 30}, 0, {}, std::vector{fill});
             context.DrawShapeAt({30, 30}, 0, circle, {});
             context.DrawShapeAt({std::nan(""), 30}, 0, circle, std::vector{fill});
             context.DrawShapeAt({60, 30}, INFINITY, circle, std::vector{fill});
             const DorevoPaint wide{true, false, 0.5, 0, 0.5, 1, INFINITY};
             const DorevoPaint none{true, false, 0.5, 0.5, 0, 1, std::nan("")};
             context.DrawShapeAt({200, 40}, 0, circle, std::vector{wide, none});
             const std::vector<DorevoPathStep> huge = {{Kind::Arc, 0, 0, 1e300, 0, 7}};
             context.DrawShapeAt({200, 160}, 0, huge, std::vector{outline});
             ShapePad(context, 20, 180, 7);
             // Outlines reaching well beyond their points, over the bands' edges.
             const std::vector<DorevoPathStep> bar = {{Kind::Rect, -30, 0, 60, 0.5}};
             const DorevoPaint thick{true, false, 0.1, 0.4, 0.4, 0.6, 12};
             for (int index = 0; index < 21; ++index) {
                 context.DrawShapeAt({70 + index * 5.0, 3 + index * 9.5}, 0, bar,
                                     std::vector{thick});
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BandedDiffers(c.draw), "none");
    }
    // Painted partway, between a shape and the calls after it.
    EXPECT_EQ(
        PaintedPartwayDiffers([](DorevoContext& context, const std::function<void()>& between) {
            context.SetRGBFillColor(0.3, 0.3, 0.3, 1);
            for (int index = 0; index < 3000; ++index) {
                // In runs of one kind, one of them across the paint.
                ShapePad(context, (index * 7) % kWidth + 0.5, (index * 11) % kHeight + 0.3,
                         index / 7);
                if (index == 1500) {
                    between();
                }
            }
            context.FillRect({100, 100, 30, 30});
        }),
        "none");
}

// A group still open when the calls are painted is replayed by every band, and drawing goes on
// within it and after it as on one context.
TEST(BandedDorevoContextTest, AGroupOpenWhenPaintedGoesOnAfterThePaint) {
    const auto draw = [](DorevoContext& context, const std::function<void()>& between) {
        context.SaveGState();
        context.TranslateCTM(30, 20);
        Pad(context, 10, 10, 0.3);
        context.SaveGState();
        context.SetRGBFillColor(0.1, 0.7, 0.7, 1);
        context.FillRect({0, 100, 50, 30});
        between();
        context.FillRect({60, 100, 50, 30});
        context.RestoreGState();
        context.FillRect({120, 100, 50, 30});
        context.RestoreGState();
        Pad(context, 200, 180, 1);
    };
    EXPECT_EQ(PaintedPartwayDiffers(draw), "none");
}

// While the threads run another job, the calls wait for them, and a paint that cannot wait is
// painted on the calling thread: either way the pixels are those of one context.
TEST(BandedDorevoContextTest, CallsWaitWhileTheThreadsRunAnotherJob) {
    struct Case {
        const char* name;
        bool paintedWhileBusy; // else the job ends halfway through the drawing
    };
    const Case cases[] = {{"painted while the job runs", true}, {"the job ending halfway", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkerThreads threads(4);
        TakenThreads taken(threads);
        Drawn drawn;
        const std::vector<uint32_t> blank = drawn.image.Snapshot();
        BandedDorevoContext context(drawn.port, threads, 3);
        DrawScene(context);
        EXPECT_EQ(drawn.image.Snapshot(), blank) << "nothing painted while the threads are taken";
        if (!c.paintedWhileBusy) {
            taken.Free();
        }
        DrawScene(context);
        context.Paint();
        if (c.paintedWhileBusy) {
            taken.Free();
        }
        EXPECT_EQ(Differences(drawn.image.Snapshot(), DrawnWhole({0, 0, kWidth, kHeight},
                                                                 [](DorevoContext& whole) {
                                                                     DrawScene(whole);
                                                                     DrawScene(whole);
                                                                 })),
                  "none");
    }
}

// Pen drawing under the calls, as a view paints its background: an erase, a grey checker (which
// shows a band whose port began on another row than the image's), lines across and down in a
// wide pen, and a frame across every band.
void PaintBackground(PixelPort& port) {
    port.RGBBackColor({0xE000, 0xF000, 0xE000});
    port.EraseRect({0, 0, kWidth, kHeight});
    port.SetPenPattern(PenPattern::Gray);
    port.RGBForeColor({0, 0, 0xFFFF});
    port.PaintRect({5, 3, 60, 197});
    port.PenNormal();
    port.SetPenSize(3, 3);
    port.RGBForeColor({0xFFFF, 0, 0});
    for (int32_t at = 1; at < kHeight; at += 16) {
        port.MoveTo(0, at);
        port.LineTo(kWidth - 1, at);
    }
    port.MoveTo(100, 0);
    port.LineTo(100, kHeight - 1);
    port.SetPenSize(1, 1);
    port.FrameRect({20, 9, 230, 187});
}

TEST(BandedDorevoContextTest, WhatLiesUnderTheCallsIsPaintedUnderThemOnEveryBand) {
    struct Case {
        const char* name;
        size_t threads;
        Rect clip;
        bool taken = false;   // the threads run another job until the context is painted
        bool noCalls = false; // nothing but what lies under is painted
    };
    const Case cases[] = {
        {"one band", 2, {0, 0, kWidth, kHeight}},
        {"bands beginning on odd rows", 8, {7, 33, 211, 190}},
        {"bands painted here while the threads are taken", 4, {0, 3, kWidth, kHeight}, true},
        {"no calls", 8, {0, 0, kWidth, kHeight}, false, true},
        {"no calls while the threads are taken", 4, {0, 0, kWidth, kHeight}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto draw = [&](DorevoContext& context) {
            if (!c.noCalls) {
                DrawScene(context);
            }
        };
        Drawn whole;
        whole.port.ClipRect(c.clip);
        PaintBackground(whole.port);
        {
            CairoDorevoContext context(whole.port);
            draw(context);
            context.Flush();
        }
        WorkerThreads threads(c.threads);
        std::optional<TakenThreads> taken;
        if (c.taken) {
            taken.emplace(threads);
        }
        Drawn drawn;
        drawn.port.ClipRect(c.clip);
        BandedDorevoContext context(drawn.port, threads, c.threads);
        context.PaintUnder(PaintBackground);
        draw(context);
        context.Paint();
        EXPECT_EQ(Differences(drawn.image.Snapshot(), whole.image.Snapshot()), "none");
        // Given once, before anything is painted.
        EXPECT_THROW(context.PaintUnder(PaintBackground), std::logic_error);
    }
}

// Strokes reach past their points as far as their caps and corners let them: sharp corners
// pointing at every row and short slanted lines ending at every row, as lines and as shapes, in
// wide and thin pens, so that many reach across a band's edge by their caps or corners alone.
TEST(BandedDorevoContextTest, StrokesReachAsFarAsTheirCapsAndCornersLetThem) {
    using Kind = DorevoPathStep::Kind;
    struct Case {
        const char* name;
        LineCap cap;
        LineJoin join;
    };
    const Case cases[] = {
        {"round caps and corners", LineCap::Round, LineJoin::Round},
        {"butt caps, round corners", LineCap::Butt, LineJoin::Round},
        {"square caps, bevelled corners", LineCap::Square, LineJoin::Bevel},
        {"butt caps, mitred corners", LineCap::Butt, LineJoin::Miter},
        {"square caps, mitred corners", LineCap::Square, LineJoin::Miter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BandedDiffers([&](DorevoContext& context) {
                      context.SetLineCap(c.cap);
                      context.SetLineJoin(c.join);
                      context.SetRGBStrokeColor(0.1, 0.2, 0.7, 1);
                      for (int step = 0; step < 120; ++step) {
                          const double x = 2 + (step % 40) * 5.9;
                          const double y = 1 + step * 1.63;
                          const double width = (step % 6) * 1.3;
                          context.SetLineWidth(width);
                          // Mitred, the corner's tip reaches over four widths past its point.
                          const bool down = step % 2 == 0;
                          const double away = down ? 12 : -12;
                          context.BeginPath();
                          context.MoveToPoint(x - 1.3, y + away);
                          context.AddLineToPoint(x, y);
                          context.AddLineToPoint(x + 1.3, y + away);
                          context.StrokePath();
                          context.BeginPath();
                          context.MoveToPoint(x + 3, y + away / 2);
                          context.AddLineToPoint(x + 3.9, y);
                          context.StrokePath();
                          const std::vector<DorevoPathStep> steps = {{Kind::Move, -1.3, away},
                                                                     {Kind::Line, 0, 0},
                                                                     {Kind::Line, 1.3, away}};
                          const std::vector<DorevoPaint> paints = {
                              {true, false, 0.7, 0.1, 0.1, 1, width}};
                          context.DrawShapeAt({x + 2, y + 0.5}, 0, steps, paints);
                      }
                  }),
                  "none");
    }
}

// A shape drawn again, alike in its steps and paints, reaches as far as it does where it is drawn:
// turned another way, under a stretched transform, with the pen's width it takes from the context
// or with other corners, it reaches rows the one before did not, across the bands' edges. Turned
// by quarter turns, the bars lie along the rows, some of their edges exactly on the lines a row's
// coverage is measured along, their ends a turn's rounding off the row: a band paints them as the
// whole image's rows do.
TEST(BandedDorevoContextTest, AShapeDrawnAgainReachesAsFarAsItThenDoes) {
    using Kind = DorevoPathStep::Kind;
    // A bar twenty units long, and a sharp V whose mitred tip reaches far past its point.
    const std::vector<DorevoPathStep> bar = {{Kind::Move, 0, -10}, {Kind::Line, 0, 10}};
    const std::vector<DorevoPathStep> sharp = {
        {Kind::Move, -1.3, 12}, {Kind::Line, 0, 0}, {Kind::Line, 1.3, 12}};
    const std::vector<DorevoPaint> thin = {{true, false, 0.7, 0.1, 0.1, 1, 1.5}};
    // A width that is no number: the context's.
    const std::vector<DorevoPaint> contextWidth = {
        {true, false, 0.1, 0.1, 0.7, 1, std::numeric_limits<double>::quiet_NaN()}};
    using Draw = std::function<void(DorevoContext&, double x, double y)>;
    struct Case {
        const char* name;
        Draw draw;
    };
    const Case cases[] = {
        {"leaning, then upright",
         [&](DorevoContext& context, double x, double y) {
             context.DrawShapeAt({x, y}, 1.3, bar, thin);
             context.DrawShapeAt({x + 2, y}, 0, bar, thin);
         }},
        {"squeezed, then as it is",
         [&](DorevoContext& context, double x, double y) {
             context.SaveGState();
             context.ScaleCTM(1, 0.1);
             context.DrawShapeAt({x, y * 10}, 0, bar, thin);
             context.RestoreGState();
             context.DrawShapeAt({x + 2, y}, 0, bar, thin);
         }},
        {"with a thin pen, then a wide one",
         [&](DorevoContext& context, double x, double y) {
             context.SetLineWidth(0.5);
             context.DrawShapeAt({x, y}, 1.3, bar, contextWidth);
             context.SetLineWidth(9);
             context.DrawShapeAt({x + 2, y}, 1.3, bar, contextWidth);
         }},
        {"with round corners, then mitred",
         [&](DorevoContext& context, double x, double y) {
             context.SetLineJoin(LineJoin::Round);
             context.DrawShapeAt({x, y}, 0, sharp, thin);
             context.SetLineJoin(LineJoin::Miter);
             context.DrawShapeAt({x + 2, y}, 0, sharp, thin);
         }},
        {"turned a quarter",
         [&](DorevoContext& context, double x, double y) {
             context.DrawShapeAt({x, y}, std::numbers::pi / 2, bar, thin);
         }},
        {"turned a half",
         [&](DorevoContext& context, double x, double y) {
             context.DrawShapeAt({x, y}, std::numbers::pi, bar, thin);
         }},
        {"turned a quarter back",
         [&](DorevoContext& context, double x, double y) {
             context.DrawShapeAt({x, y}, -std::numbers::pi / 2, bar, thin);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BandedDiffers([&](DorevoContext& context) {
                      context.SetLineCap(LineCap::Round);
                      context.SetLineJoin(LineJoin::Round);
                      for (int step = 0; step < 40; ++step) {
                          c.draw(context, 3 + step * 5.8, 4 + step * 4.83);
                      }
                  }),
                  "none");
    }
}

// An image painted in three bands on four threads, teaching `balance`.
struct TeachingBands {
    WorkerThreads threads{4};
    Drawn drawn;
    BandBalance balance;
    // A context painting the image in three bands, the balance learning from it.
    BandedDorevoContext Context() { return BandedDorevoContext(drawn.port, threads, 3, &balance); }
};

TEST(BandedDorevoContextTest, PaintingTeachesTheBalanceWhereTheWorkLies) {
    TeachingBands bands;
    BandBalance& balance = bands.balance;
    BandedDorevoContext context = bands.Context();
    ASSERT_EQ(context.Bands(), 3u);
    // About a thousand small pads in the image's top 20 rows (the base space's origin is at the
    // bottom), nothing below.
    context.SetRGBFillColor(0.1, 0.5, 0.2, 1);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 240; ++column) {
            FillPad(context, column + 0.5, kHeight - 2.5 - row * 4.7);
        }
    }
    context.Paint();
    // The first band takes a third of the pads' rows; the others reach down as far as the
    // limit on a band's height lets them.
    const std::vector<int32_t> edges = balance.Cut(0, kHeight, 3, 8);
    EXPECT_LT(edges[1], 15);
    EXPECT_LE(edges[2], 70);
}

// Rows of pads ten rows apart, with a few rows between them that no pad reaches: the painting
// teaches the balance where its calls cross the rows' edges, and the bands are cut between the
// pads' rows, where no pad is painted by two bands, rather than where the shares fall even.
TEST(BandedDorevoContextTest, PaintingTeachesTheBalanceWhereCallsCrossTheRows) {
    TeachingBands bands;
    BandBalance& balance = bands.balance;
    BandedDorevoContext context = bands.Context();
    ASSERT_EQ(context.Bands(), 3u);
    context.SetRGBFillColor(0.1, 0.5, 0.2, 1);
    // The pads' centres lie on rows 5 of each ten (the base space's origin is at the bottom),
    // and they paint rows 3 to 6: the edges of rows 8 to 2 of each ten are far from any.
    for (int row = 0; row < kHeight / 10; ++row) {
        for (int column = 0; column < 48; ++column) {
            FillPad(context, 2.5 + column * 5, 5 + row * 10);
        }
    }
    context.Paint();
    const std::vector<int32_t> edges = balance.Cut(0, kHeight, 3, 8);
    for (size_t edge = 1; edge + 1 < edges.size(); ++edge) {
        SCOPED_TRACE(edge);
        const int32_t inTen = edges[edge] % 10;
        EXPECT_TRUE(inTen >= 8 || inTen <= 2) << edges[edge];
    }
}

// What measuring the shapes new to the threads took is learned apart from the painting, on the
// rows where they lay, and cuts a painting that measures its shapes anew.
TEST(BandedDorevoContextTest, PaintingTeachesTheBalanceWhereMeasuringLies) {
    ForgetPaintedShapes();
    TeachingBands bands;
    BandBalance& balance = bands.balance;
    {
        BandedDorevoContext context = bands.Context();
        ASSERT_EQ(context.Bands(), 3u);
        // Outlines of small pads in the image's top 60 rows, at several places within a pixel,
        // each measured: enough rows for three bands to share them, so that cutting the bands
        // for the measuring spares far more than the cut for the painting alone would.
        context.SetLineCap(LineCap::Round);
        context.SetLineJoin(LineJoin::Round);
        context.SetLineWidth(1);
        context.SetRGBStrokeColor(0.1, 0.5, 0.2, 1);
        for (int row = 0; row < 12; ++row) {
            for (int column = 0; column < 240; ++column) {
                context.BeginPath();
                context.AddArc(column + (column % 7) / 7.0, kHeight - 2.5 - row * 4.7, 1.6, 0,
                               2 * std::numbers::pi, false);
                context.StrokePath();
            }
        }
        context.Paint();
    }
    // Painting them once kept costs next to nothing, and is taught to lie at the bottom: a cut
    // for painting alone gives the bottom rows thin bands.
    std::vector<double> shares(kHeight, 0.0);
    std::fill(shares.end() - 20, shares.end(), 1.0);
    balance.Took(kHeight, 0, shares, 1e-12);
    EXPECT_GT(balance.Cut(0, kHeight, 3, 8)[1], 100);
    balance.ExpectMeasuring();
    EXPECT_LT(balance.Cut(0, kHeight, 3, 8)[1], 40);
}

TEST(BandedDorevoContextTest, NothingShowsUntilPaintedAndPaintingTwiceDrawsOnce) {
    WorkerThreads threads(4);
    Drawn drawn;
    BandedDorevoContext context(drawn.port, threads, 3);
    ASSERT_EQ(context.Bands(), 3u);
    context.SetRGBFillColor(0, 0, 0, 0.5);
    context.FillRect({10, 10, 50, 150});
    EXPECT_EQ(drawn.image.GetPixel(20, 100), kWhite);
    context.Paint();
    const uint32_t once = drawn.image.GetPixel(20, 100);
    EXPECT_NE(once, kWhite);
    context.Paint();
    EXPECT_EQ(drawn.image.GetPixel(20, 100), once);
}

TEST(BandedDorevoContextTest, DrawingGoesOnAfterAPaintWithTheStateItLeft) {
    const auto drawInTwo = [](DorevoContext& context, const std::function<void()>& between) {
        context.SaveGState();
        context.TranslateCTM(40, 30);
        context.SetRGBFillColor(0.3, 0.1, 0.6, 0.7);
        context.BeginPath();
        context.MoveToPoint(0, 0);
        context.AddLineToPoint(120, 10);
        between();
        context.AddLineToPoint(60, 140);
        context.FillPath();
        context.RestoreGState();
        context.FillRect({0, 0, 20, 20});
    };
    EXPECT_EQ(PaintedPartwayDiffers(drawInTwo), "none");
}

TEST(BandedDorevoContextTest, AnswersForTheTransformAndRefusesMisuseAtOnce) {
    WorkerThreads threads(2);
    Drawn drawn;
    BandedDorevoContext context(drawn.port, threads, 1);
    CairoDorevoContext whole(drawn.port);
    for (DorevoContext* each :
         {static_cast<DorevoContext*>(&context), static_cast<DorevoContext*>(&whole)}) {
        each->TranslateCTM(10, 20);
        each->SaveGState();
        each->ScaleCTM(2, 3);
        each->RotateCTM(0.5);
        each->TranslateCTM(std::nan(""), 1);
    }
    EXPECT_EQ(context.GetCTM(), whole.GetCTM());
    context.RestoreGState();
    EXPECT_EQ(context.GetCTM(), DorevoTransform::Translation(10, 20));
    EXPECT_THROW(context.RestoreGState(), std::logic_error);

    TemporaryFolder folder;
    const auto file = folder.Path() / "underlay.pdf";
    MakeTestPdf(file);
    const auto document = PdfDocument::Open(file);
    ASSERT_NE(document, nullptr);
    EXPECT_THROW(context.DrawPDFPage(*document, 3, {0, 0, 10, 10}), std::out_of_range);
    const DorevoRect page{0, 0, kWidth, kHeight / 2.0};
    context.DrawPDFPage(*document, 1, page);
    context.Paint();
    EXPECT_EQ(Differences(drawn.image.Snapshot(), DrawnWhole({0, 0, kWidth, kHeight},
                                                             [&](DorevoContext& one) {
                                                                 one.TranslateCTM(10, 20);
                                                                 one.DrawPDFPage(*document, 1,
                                                                                 page);
                                                             })),
              "none");
}

// What the bands hand to Cairo (a page composed translucent, a long translucent path composed
// whole before it is painted, a wide mitred pen, large text, a clip) lands on each band's rows as
// on the image's.
TEST(BandedDorevoContextTest, WhatCairoDrawsInBandsLandsAsOnTheImage) {
    TemporaryFolder folder;
    const auto file = folder.Path() / "underlay.pdf";
    MakeTestPdf(file);
    const auto document = PdfDocument::Open(file);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(BandedDiffers([&](DorevoContext& context) {
                  context.SetAlpha(0.6);
                  context.DrawPDFPage(*document, 1, {3.3, 7.7, kWidth - 10.0, kHeight - 20.0});
                  context.SetAlpha(1);
                  context.SetLineCap(LineCap::Round);
                  context.SetLineJoin(LineJoin::Round);
                  context.SetRGBStrokeColor(0.1, 0.2, 0.9, 0.5);
                  context.SetLineWidth(2.3);
                  context.BeginPath();
                  context.MoveToPoint(5, 5);
                  for (int step = 1; step < 700; ++step) {
                      context.AddLineToPoint(5 + std::fmod(step * 7.31, kWidth - 10),
                                             5 + std::fmod(step * 47.37, kHeight - 10));
                  }
                  context.StrokePath();
                  context.SetLineJoin(LineJoin::Miter);
                  context.SetLineWidth(13.7);
                  context.BeginPath();
                  context.MoveToPoint(20.3, 10.1);
                  context.AddLineToPoint(120.7, 190.3);
                  context.AddLineToPoint(220.1, 15.55);
                  context.StrokePath();
                  context.SelectFont("Helvetica", 70);
                  context.SetRGBFillColor(0.2, 0.6, 0.2, 0.7);
                  context.ShowTextAtPoint(10.3, 60.45, "Q8g");
                  context.SaveGState();
                  context.ClipToRect({30.5, 40.25, 150.3, 100.1});
                  context.SetRGBFillColor(0.5, 0.1, 0.1, 0.5);
                  context.FillRect({0, 0, kWidth, kHeight});
                  context.RestoreGState();
              }),
              "none");
}

} // namespace
