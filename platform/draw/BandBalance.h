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
//
// Measuring shapes new to a thread is learned apart from painting: a painting that finds its
// shapes kept does not repeat it, while one that measures them all (after a zoom, or when the
// kept shapes were forgotten) spends most of its time on it, spread down the image quite unlike
// the painting's. Such a painting is cut by both.
class BandBalance {
public:
    // The first row of each of `count` bands over rows `top` to `bottom` - 1, then `bottom`. No
    // band is thinner than `minRows` or more than twice the height of an even share, so that a
    // painting unlike the last (after a zoom or a scroll) is never cut much worse than evenly.
    // `count` is at least 1 and `count` x `minRows` at most `bottom` - `top`.
    // The bands of the last cut are kept while they are not much worse than a new cut would be,
    // but for a painting that measures its shapes anew.
    std::vector<int32_t> Cut(int32_t top, int32_t bottom, size_t count, int32_t minRows);
    // Tells the balance that the next painting measures its shapes anew: its cut weighs each row
    // by what measuring took there too, as the last painting that measured learned it.
    void ExpectMeasuring() { measuringNext_ = true; }
    // Tells the balance how many times the threads have forgotten the shapes they kept: when that
    // changed since it was last told, the next painting measures its shapes anew.
    void NoteShapesForgotten(uint64_t times);
    // Takes in that a band of an image `imageHeight` rows high, from row `top` on, took `work`
    // (seconds of a processor) to paint, less measuring, shared among its rows as `rowShares`
    // says (one for each row, in any unit). After a painting cut as one that measures its shapes,
    // what was learned of those rows is replaced, and so is that of a row whose work is far from
    // what was learned of it; otherwise the work is weighed in with it: the same painting's
    // processor time varies by half from one time to the next on a busy machine, and cutting the
    // bands anew for that has their threads measure the shapes of the rows they take over. An
    // image of another height is learned afresh. `crossings`, when given, says for each row how
    // many of the calls counted in the shares reach across its top edge: each of them would be
    // painted by two bands were they cut there, and the cut of a painting that finds its shapes
    // kept moves a band's edge a few rows off the work's even share where that spares more.
    void Took(int32_t imageHeight, int32_t top, std::span<const double> rowShares, double work,
              std::span<const double> crossings = {});
    // The same for what measuring shapes new to the band's thread took. Learned from a painting
    // cut as one that measures its shapes, or while nothing of measuring is known: a painting
    // that found its shapes kept measures only a few, which says little of the next zoom's.
    void TookMeasuring(int32_t imageHeight, int32_t top, std::span<const double> rowShares,
                       double work);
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
        painting_.Forget();
        measuring_.Forget();
        crossing_.Forget();
        lastEdges_.clear();
        lastCutKnewCrossings_ = false;
        measuringNext_ = false;
        cutForMeasuring_ = false;
    }

private:
    // What each row of an image took of one kind of work, as learned.
    class RowWork {
    public:
        // Learns rows `top` on: `work` shared among them as `rowShares` says, but for
        // `evenPart` of it, spread evenly. A row takes `weight` of that and keeps the rest of
        // what it had (a weight of 1 replaces it), unless it was not learned or what it took is
        // more than kJump times or less than 1 / kJump times what it had.
        void Learn(int32_t imageHeight, int32_t top, std::span<const double> rowShares, double work,
                   double evenPart, double weight = 1);
        // The mean work of the rows learned (`none` with none), which rows not learned are
        // taken to have.
        double Mean(double none) const;
        // Row `row`'s work as learned, or `mean`.
        double Of(int64_t row, double mean) const {
            return row >= 0 && row < static_cast<int64_t>(rows_.size()) &&
                           rows_[static_cast<size_t>(row)] >= 0
                       ? rows_[static_cast<size_t>(row)]
                       : mean;
        }
        bool Empty() const { return rows_.empty(); }
        void Forget() { rows_.clear(); }

    private:
        // How many times more or less than what a row had its work may be and still be weighed
        // in with it: more is no longer the same painting.
        static constexpr double kJump = 3;
        // Each row's work as learned, negative where none was; empty before any.
        std::vector<double> rows_;
    };

    // How much more work the last cut's busiest band may have, as learned, than a new cut's
    // before the bands are cut anew.
    static constexpr double kKeptImbalance = 1.2;
    // The weight a painting's work has against what was learned before, when weighed in.
    static constexpr double kWarmWeight = 0.25;
    // How many rows a band's edge may be moved off the work's even share to cross fewer calls.
    static constexpr int64_t kNudgeRows = 8;
    // Each row's work for the coming cut, from `top` to `bottom` - 1.
    std::vector<double> WorkOfRows(int64_t top, int64_t bottom) const;
    // The bands cut afresh where the work as learned divides evenly.
    std::vector<int32_t> BalancedCut(int32_t top, int32_t bottom, size_t count,
                                     int32_t minRows) const;
    // The work of the busiest of the bands with these edges, as learned.
    double LargestShare(const std::vector<int32_t>& edges) const;

    RowWork painting_;
    RowWork measuring_;
    // What painting again the calls that reach across each row's top edge would take.
    RowWork crossing_;
    // The edges the last cut gave, and whether it knew where calls cross the rows.
    std::vector<int32_t> lastEdges_;
    bool lastCutKnewCrossings_ = false;
    // Whether the next cut, and the last, are for a painting that measures its shapes anew.
    bool measuringNext_ = false;
    bool cutForMeasuring_ = false;
    // How many times the shapes kept had been forgotten when the balance was last told.
    uint64_t forgotten_ = 0;
};
