// Where on an image the work of painting it in bands lay the last times, so that the next bands
// can be cut to take about equal shares of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Learns the work of each device row of an image from what each band of a painting took, and cuts
// the next painting's bands where the work, as learned, divides evenly. A board's copper is rarely
// spread evenly down the window: bands of equal height leave the painting waiting for the band
// over its densest rows. Rows not yet learned count as the mean of those learned.
class BandBalance {
public:
    // The first row of each of `count` bands over rows `top` to `bottom` - 1, then `bottom`. No
    // band is thinner than `minRows` or more than twice the height of an even share, so that a
    // painting unlike the last (after a zoom or a scroll) is never cut much worse than evenly.
    // `count` is at least 1 and `count` x `minRows` at most `bottom` - `top`.
    // The bands of the last cut are kept while they are not much worse than a new cut would be.
    std::vector<int32_t> Cut(int32_t top, int32_t bottom, size_t count, int32_t minRows);
    // Takes in that a band of an image `imageHeight` rows high, from row `top` on, took `work`
    // (seconds of a processor) to paint, shared among its rows as `rowShares` says (one for each
    // row, in any unit). What was learned of those rows before is replaced. An image of another
    // height is learned afresh.
    void Took(int32_t imageHeight, int32_t top, std::span<const double> rowShares, double work);
    // The work of a band that took `processorSeconds` of its thread while it was busy (not
    // waiting for calls) for `busySeconds` of wall-clock time, of which it spent
    // `measuringSeconds` (wall-clock, as cheap to read for every shape) measuring shapes new to
    // its thread: the processor time less the part of it spent measuring, which painting the
    // same rows again does not repeat. A thread made to wait for a processor measures and paints
    // alike, so the busy time is shared between them as the wall-clock times say.
    static double WorkLessMeasuring(double processorSeconds, double busySeconds,
                                    double measuringSeconds);
    // Forgets what was learned.
    void Forget() {
        rowWork_.clear();
        lastEdges_.clear();
    }

private:
    // How much more work the last cut's busiest band may have, as learned, than a new cut's
    // before the bands are cut anew.
    static constexpr double kKeptImbalance = 1.2;
    // The bands cut afresh where the work as learned divides evenly.
    std::vector<int32_t> BalancedCut(int32_t top, int32_t bottom, size_t count,
                                     int32_t minRows) const;
    // The work of the busiest of the bands with these edges, as learned.
    double LargestShare(const std::vector<int32_t>& edges) const;
    // The mean work of the rows learned (1 with none), which rows not learned are taken to have.
    double MeanLearned() const;
    double WorkOf(int64_t row, double mean) const;

    // Each row's work as learned, negative where none was; empty before any.
    std::vector<double> rowWork_;
    // The edges the last cut gave.
    std::vector<int32_t> lastEdges_;
};
