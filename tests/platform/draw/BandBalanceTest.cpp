// Cutting the bands of a painting where the work learned from the last ones divides evenly.
#include "platform/draw/BandBalance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace {

constexpr int32_t kRows = 1080;

// Teaches `balance` that painting the image took `work` per row as `rowWork` says.
void Learn(BandBalance& balance, const std::vector<double>& rowWork) {
    double total = 0;
    for (const double work : rowWork) {
        total += work;
    }
    balance.Took(static_cast<int32_t>(rowWork.size()), 0, rowWork, total);
}

// Rows `from` to `to` - 1 carry `dense` work each, the rest 1.
std::vector<double> DenseBetween(int32_t from, int32_t to, double dense) {
    std::vector<double> rows(kRows, 1.0);
    for (int32_t row = from; row < to; ++row) {
        rows[static_cast<size_t>(row)] = dense;
    }
    return rows;
}

std::vector<int32_t> Even(int32_t top, int32_t bottom, int32_t count) {
    std::vector<int32_t> edges;
    for (int32_t band = 0; band <= count; ++band) {
        edges.push_back(top + static_cast<int32_t>(int64_t{bottom - top} * band / count));
    }
    return edges;
}

// Each band's work by `rowWork`.
std::vector<double> Shares(const std::vector<int32_t>& edges, const std::vector<double>& rowWork) {
    std::vector<double> shares;
    for (size_t band = 0; band + 1 < edges.size(); ++band) {
        double share = 0;
        for (int32_t row = edges[band]; row < edges[band + 1]; ++row) {
            share += rowWork[static_cast<size_t>(row)];
        }
        shares.push_back(share);
    }
    return shares;
}

TEST(BandBalanceTest, BandsAreEvenUntilSomethingIsLearned) {
    struct Case {
        const char* name;
        int32_t top;
        int32_t bottom;
        size_t count;
    };
    const Case cases[] = {
        {"one band", 0, kRows, 1},
        {"seven bands of the whole image", 0, kRows, 7},
        {"bands of a clip with odd edges", 33, 190, 4},
        {"bands as thin as allowed", 0, 64, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BandBalance balance;
        EXPECT_EQ(balance.Cut(c.top, c.bottom, c.count, 8),
                  Even(c.top, c.bottom, static_cast<int32_t>(c.count)));
    }
}

TEST(BandBalanceTest, DenseRowsGetThinnerBandsWithinTheLimits) {
    struct Case {
        const char* name;
        std::vector<double> rowWork;
    };
    const Case cases[] = {
        {"a dense strip at the top", DenseBetween(50, 150, 40)},
        {"a dense strip in the middle", DenseBetween(500, 600, 20)},
        {"work falling away down the image",
         [] {
             std::vector<double> rows;
             for (int32_t row = 0; row < kRows; ++row) {
                 rows.push_back(std::exp(-row / 200.0));
             }
             return rows;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BandBalance balance;
        Learn(balance, c.rowWork);
        const std::vector<int32_t> edges = balance.Cut(0, kRows, 7, 8);
        ASSERT_EQ(edges.size(), 8u);
        EXPECT_EQ(edges.front(), 0);
        EXPECT_EQ(edges.back(), kRows);
        for (size_t band = 0; band + 1 < edges.size(); ++band) {
            const int32_t height = edges[band + 1] - edges[band];
            EXPECT_GE(height, 8) << "band " << band;
            EXPECT_LE(height, 2 * kRows / 7 + 1) << "band " << band;
        }
        // The busiest band takes much less than evenly cut bands' busiest would.
        double busiest = 0;
        for (const double share : Shares(edges, c.rowWork)) {
            busiest = std::max(busiest, share);
        }
        double busiestEven = 0;
        for (const double share : Shares(Even(0, kRows, 7), c.rowWork)) {
            busiestEven = std::max(busiestEven, share);
        }
        EXPECT_LT(busiest, 0.75 * busiestEven);
    }
}

TEST(BandBalanceTest, TheLastBandsAreKeptUntilTheWorkMovesAwayFromThem) {
    BandBalance balance;
    Learn(balance, DenseBetween(50, 150, 40));
    const std::vector<int32_t> first = balance.Cut(0, kRows, 7, 8);
    // A little more or less work here and there: the threads keep their rows.
    Learn(balance, DenseBetween(60, 150, 44));
    EXPECT_EQ(balance.Cut(0, kRows, 7, 8), first);
    // Unless the painting measures its shapes anew, which its threads do whatever rows they
    // take: it is cut where its work divides evenly.
    balance.ExpectMeasuring();
    const std::vector<int32_t> measuring = balance.Cut(0, kRows, 7, 8);
    EXPECT_NE(measuring, first);
    balance.ExpectMeasuring();
    EXPECT_EQ(balance.Cut(0, kRows, 7, 8), measuring);
    Learn(balance, DenseBetween(60, 150, 44));
    // The dense rows now at the bottom: the bands follow them.
    const std::vector<double> moved = DenseBetween(900, 1000, 40);
    Learn(balance, moved);
    const std::vector<int32_t> second = balance.Cut(0, kRows, 7, 8);
    EXPECT_NE(second, first);
    EXPECT_GT(second[1], first[1]);
    EXPECT_LT(second[6], 1000);
    // Forgotten, the bands are even again.
    balance.Forget();
    EXPECT_EQ(balance.Cut(0, kRows, 7, 8), Even(0, kRows, 7));
}

// The same painting over and over, each band's processor time a third more or less than its
// work from one time to the next, as on a busy machine: the threads keep their rows, which a cut
// following each time would have them measure anew.
TEST(BandBalanceTest, BandsTimedLongerOrShorterEachTimeAreKept) {
    const std::vector<double> rowWork = DenseBetween(200, 600, 3);
    BandBalance balance;
    Learn(balance, rowWork);
    const std::vector<int32_t> first = balance.Cut(0, kRows, 7, 8);
    constexpr double kTimed[] = {1.35, 0.7, 1.0, 1.3, 0.65, 1.2, 0.8};
    std::vector<int32_t> edges = first;
    for (size_t painting = 0; painting < 20; ++painting) {
        SCOPED_TRACE(painting);
        for (size_t band = 0; band + 1 < edges.size(); ++band) {
            const std::span<const double> shares(rowWork.begin() + edges[band],
                                                 rowWork.begin() + edges[band + 1]);
            double work = 0;
            for (const double share : shares) {
                work += share;
            }
            balance.Took(kRows, edges[band], shares, work * kTimed[(band + painting) % 7]);
        }
        edges = balance.Cut(0, kRows, 7, 8);
        EXPECT_EQ(edges, first);
    }
}

// Rows of pads with a gap every ten rows that no call crosses: the bands' edges move a few rows
// off the even shares into the gaps, where no pad is painted by two bands; where the calls cross
// every row alike, they stay.
TEST(BandBalanceTest, EdgesMoveAFewRowsToWhereFewerCallsCross) {
    struct Case {
        const char* name;
        double crossingsAtGaps;
        bool inGaps;
    };
    const Case cases[] = {
        {"gaps no call crosses", 0, true},
        {"calls crossing every row alike", 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> rowWork(kRows, 1.0);
        std::vector<double> crossings(kRows, 50.0);
        for (int32_t row = 0; row < kRows; row += 10) {
            crossings[static_cast<size_t>(row)] = c.crossingsAtGaps;
        }
        BandBalance balance;
        balance.Took(kRows, 0, rowWork, kRows, crossings);
        const std::vector<int32_t> edges = balance.Cut(0, kRows, 7, 8);
        // As cut where nothing is known of the calls crossing rows.
        BandBalance shares;
        shares.Took(kRows, 0, rowWork, kRows);
        const std::vector<int32_t> balanced = shares.Cut(0, kRows, 7, 8);
        ASSERT_EQ(edges.size(), balanced.size());
        for (size_t edge = 1; edge + 1 < edges.size(); ++edge) {
            SCOPED_TRACE(edge);
            EXPECT_EQ(edges[edge] % 10 == 0, c.inGaps || balanced[edge] % 10 == 0);
            EXPECT_LE(std::abs(edges[edge] - balanced[edge]), c.inGaps ? 5 : 0);
        }
    }
}

TEST(BandBalanceTest, LearnsOnlyWhatMakesSense) {
    BandBalance balance;
    const std::vector<double> rows(100, 1.0);
    // Work that is no time at all is not learned.
    for (const double work : {std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(), -1.0}) {
        balance.Took(kRows, 0, rows, work);
    }
    EXPECT_EQ(balance.Cut(0, kRows, 7, 8), Even(0, kRows, 7));
    // A band reaching beyond the image both ways is learned where it is inside (the image's rows
    // 50 to 149 dense); shares that are no number count as none.
    std::vector<double> shares(kRows + 200, 1.0);
    std::fill(shares.begin() + 150, shares.begin() + 250, 40.0);
    shares[120] = std::numeric_limits<double>::quiet_NaN();
    balance.Took(kRows, -100, shares, 100.0);
    const std::vector<int32_t> learned = balance.Cut(0, kRows, 7, 8);
    EXPECT_LT(learned[1], Even(0, kRows, 7)[1]);
    // What was learned of an image of another height does not count for this one: its rows not
    // learned since count as those learned, evenly.
    balance.Took(kRows / 2, 200, std::vector<double>(100, 1.0), 1.0);
    EXPECT_EQ(balance.Cut(0, kRows / 2, 4, 8), Even(0, kRows / 2, 4));
}

// Teaches `balance` that measuring the image's shapes took `work` per row as `rowWork` says.
void LearnMeasuring(BandBalance& balance, const std::vector<double>& rowWork) {
    double total = 0;
    for (const double work : rowWork) {
        total += work;
    }
    balance.TookMeasuring(static_cast<int32_t>(rowWork.size()), 0, rowWork, total);
}

// Painting the shapes kept is dense near the top, measuring them near the bottom (where, say,
// many small shapes lie that paint fast once kept), and far dearer in all.
constexpr int32_t kPaintingFrom = 50;
constexpr int32_t kMeasuringFrom = 800;

BandBalance PaintingAtTheTopMeasuringAtTheBottom() {
    BandBalance balance;
    Learn(balance, DenseBetween(kPaintingFrom, kPaintingFrom + 100, 40));
    LearnMeasuring(balance, DenseBetween(kMeasuringFrom, kMeasuringFrom + 100, 400));
    return balance;
}

// Whether `edges` are cut for the measuring: thin bands near the bottom, not the top.
bool CutForMeasuring(const std::vector<int32_t>& edges) {
    return edges[1] > kPaintingFrom + 100 && edges[edges.size() - 2] >= kMeasuringFrom;
}

// Whether `edges` are cut for the painting alone: thin bands near the top.
bool CutForPainting(const std::vector<int32_t>& edges) {
    return edges[2] <= kPaintingFrom + 100;
}

TEST(BandBalanceTest, APaintingThatMeasuresItsShapesIsCutByTheirMeasuringToo) {
    struct Case {
        const char* name;
        // What the balance is told before the cut.
        void (*tell)(BandBalance&);
        bool measures;
    };
    const Case cases[] = {
        {"nothing", [](BandBalance&) {}, false},
        {"to expect measuring", [](BandBalance& balance) { balance.ExpectMeasuring(); }, true},
        {"the shapes were forgotten", [](BandBalance& balance) { balance.NoteShapesForgotten(1); },
         true},
        {"the shapes were forgotten as many times as before",
         [](BandBalance& balance) {
             balance.NoteShapesForgotten(3);
             balance.Cut(0, kRows, 7, 8);
             balance.NoteShapesForgotten(3);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BandBalance balance = PaintingAtTheTopMeasuringAtTheBottom();
        c.tell(balance);
        const std::vector<int32_t> edges = balance.Cut(0, kRows, 7, 8);
        EXPECT_EQ(CutForMeasuring(edges), c.measures);
        EXPECT_EQ(CutForPainting(edges), !c.measures);
    }
}

TEST(BandBalanceTest, OnlyAPaintingCutAsOneThatMeasuresTeachesMeasuring) {
    BandBalance balance = PaintingAtTheTopMeasuringAtTheBottom();
    // A painting that found its shapes kept measured a few, elsewhere: not learned.
    balance.Cut(0, kRows, 7, 8);
    LearnMeasuring(balance, DenseBetween(0, 40, 400));
    balance.ExpectMeasuring();
    EXPECT_TRUE(CutForMeasuring(balance.Cut(0, kRows, 7, 8)));
    // Measuring learned after a cut that expected it replaces what was known.
    LearnMeasuring(balance, DenseBetween(0, 40, 400));
    balance.ExpectMeasuring();
    const std::vector<int32_t> edges = balance.Cut(0, kRows, 7, 8);
    EXPECT_FALSE(CutForMeasuring(edges));
    EXPECT_LT(edges[1], 40);
    // Expecting measuring holds for one cut only; forgotten, nothing is expected.
    EXPECT_TRUE(CutForPainting(balance.Cut(0, kRows, 7, 8)));
    balance.ExpectMeasuring();
    balance.Forget();
    EXPECT_EQ(balance.Cut(0, kRows, 7, 8), Even(0, kRows, 7));
}

// A band's work leaves out its measuring as a share of the time it was busy: on a busy machine
// the wall-clock time of measuring also holds the waits for a processor, and taken off the
// processor time whole it left bands that measured much with no work at all, so that the next
// cut gave them far more rows than they could paint.
TEST(BandBalanceTest, TheWorkOfABandLeavesOutItsMeasuringAsAShareOfItsBusyTime) {
    struct Case {
        const char* name;
        double processor;
        double busy;
        double measuring;
        double work;
    };
    const Case cases[] = {
        {"a processor to itself", 0.010, 0.010, 0.004, 0.006},
        {"waiting for a processor three quarters of the time", 0.010, 0.040, 0.020, 0.005},
        {"nothing measured", 0.010, 0.030, 0.0, 0.010},
        {"measuring all the time", 0.010, 0.020, 0.020, 0.0},
        {"measuring timed longer than the busy time", 0.010, 0.020, 0.025, 0.0},
        {"no busy time told", 0.010, 0.0, 0.004, 0.010},
        {"no processor time", 0.0, 0.010, 0.004, 0.0},
        {"processor time that is no number", std::numeric_limits<double>::quiet_NaN(), 0.010, 0.004,
         0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(BandBalance::WorkLessMeasuring(c.processor, c.busy, c.measuring), c.work,
                    1e-12);
    }
}

} // namespace
