// Cutting bands of rows to even shares of the work learned.
#include "platform/draw/BandBalance.h"

#include <algorithm>
#include <cmath>

std::vector<int32_t> BandBalance::Cut(int32_t top, int32_t bottom, size_t count, int32_t minRows) {
    cutForMeasuring_ = measuringNext_;
    measuringNext_ = false;
    std::vector<int32_t> edges = BalancedCut(top, bottom, count, minRows);
    // The bands of the last painting are kept unless the work has moved well away from them:
    // each thread keeps the shapes and glyphs it measured for its own rows, and moving the bands
    // every time would have the threads measure afresh what they took over.
    // Bands cut before anything was known of the calls crossing rows are not kept: the first
    // paintings learn where their edges may lie. Nor are they for a painting that measures its
    // shapes anew, which its threads do whatever their rows.
    if (!cutForMeasuring_ && lastEdges_.size() == edges.size() && lastEdges_.front() == top &&
        lastEdges_.back() == bottom && lastEdges_ != edges &&
        lastCutKnewCrossings_ == !crossing_.Empty() &&
        LargestShare(lastEdges_) <= kKeptImbalance * LargestShare(edges)) {
        return lastEdges_;
    }
    lastEdges_ = edges;
    lastCutKnewCrossings_ = !crossing_.Empty();
    return edges;
}

void BandBalance::NoteShapesForgotten(uint64_t times) {
    if (times != forgotten_) {
        forgotten_ = times;
        measuringNext_ = true;
    }
}

std::vector<double> BandBalance::WorkOfRows(int64_t top, int64_t bottom) const {
    std::vector<double> work(static_cast<size_t>(std::max<int64_t>(bottom - top, 0)));
    const double paintingMean = painting_.Mean(1.0);
    for (int64_t row = top; row < bottom; ++row) {
        work[static_cast<size_t>(row - top)] = painting_.Of(row, paintingMean);
    }
    if (cutForMeasuring_ && !measuring_.Empty()) {
        const double measuringMean = measuring_.Mean(0.0);
        for (int64_t row = top; row < bottom; ++row) {
            work[static_cast<size_t>(row - top)] += measuring_.Of(row, measuringMean);
        }
    }
    return work;
}

double BandBalance::LargestShare(const std::vector<int32_t>& edges) const {
    const std::vector<double> work = WorkOfRows(edges.front(), edges.back());
    double largest = 0;
    for (size_t band = 0; band + 1 < edges.size(); ++band) {
        double share = 0;
        for (int64_t row = edges[band]; row < edges[band + 1]; ++row) {
            share += work[static_cast<size_t>(row - edges.front())];
        }
        largest = std::max(largest, share);
    }
    return largest;
}

double BandBalance::RowWork::Mean(double none) const {
    double learned = 0;
    int64_t rows = 0;
    for (const double work : rows_) {
        if (work >= 0) {
            learned += work;
            ++rows;
        }
    }
    return rows > 0 ? learned / static_cast<double>(rows) : none;
}

std::vector<int32_t> BandBalance::BalancedCut(int32_t top, int32_t bottom, size_t count,
                                              int32_t minRows) const {
    const auto bands = static_cast<int64_t>(count);
    const int64_t rows = int64_t{bottom} - top;
    std::vector<int32_t> edges;
    edges.reserve(count + 1);
    // Each row's share of the work: as learned, or the mean of those learned.
    const std::vector<double> work = WorkOfRows(top, bottom);
    double total = 0;
    for (const double row : work) {
        total += row;
    }
    // With nothing learned, or work that cannot be divided, the bands are even.
    const bool even = painting_.Empty() || !(total > 0) || !std::isfinite(total);
    // The work of the rows before each row, and one past the last.
    std::vector<double> upTo(work.size() + 1, 0.0);
    for (size_t row = 0; row < work.size(); ++row) {
        upTo[row + 1] = upTo[row] + work[row];
    }
    const double crossingMean = crossing_.Mean(0.0);
    const int64_t maxRows = std::max<int64_t>((2 * rows + bands - 1) / bands, minRows);
    edges.push_back(top);
    int64_t at = top; // the row the next band starts at
    for (int64_t band = 1; band < bands; ++band) {
        int64_t cut = top + rows * band / bands;
        const double share = total * static_cast<double>(band) / static_cast<double>(bands);
        if (!even) {
            // The first row whose work reaches past this band's even share of the whole.
            cut = at;
            while (cut < bottom &&
                   upTo[static_cast<size_t>(cut - top)] + work[static_cast<size_t>(cut - top)] / 2 <
                       share) {
                ++cut;
            }
        }
        // Room for every band still to come, none thinner than minRows nor thicker than maxRows.
        const int64_t left = bands - band;
        const int64_t low = std::max(at + minRows, int64_t{bottom} - left * maxRows);
        const int64_t high =
            std::max(low, std::min(at + maxRows, int64_t{bottom} - left * minRows));
        cut = std::clamp(cut, low, high);
        if (!even && !cutForMeasuring_ && !crossing_.Empty()) {
            // Nearby, the edge that adds the least work: the calls it crosses, painted by both
            // bands, and the work it moves off the even share. (A painting that measures its
            // shapes anew is cut by the measuring alone: the calls crossing were learned from
            // paintings of kept shapes, and its work lies far from where theirs did.)
            const auto added = [&](int64_t row) {
                return crossing_.Of(row, crossingMean) +
                       std::abs(upTo[static_cast<size_t>(row - top)] - share);
            };
            const int64_t balanced = cut;
            double least = added(cut);
            for (int64_t row = std::max(low, balanced - kNudgeRows);
                 row <= std::min(high, balanced + kNudgeRows); ++row) {
                if (added(row) < least) {
                    least = added(row);
                    cut = row;
                }
            }
        }
        at = cut;
        edges.push_back(static_cast<int32_t>(cut));
    }
    edges.push_back(bottom);
    return edges;
}

void BandBalance::Took(int32_t imageHeight, int32_t top, std::span<const double> rowShares,
                       double work, std::span<const double> crossings) {
    // Part of a band's work is the same whatever its rows hold (reading every call to find its
    // own): that part is spread evenly, the rest as the shares say.
    constexpr double kEvenPart = 0.1;
    const double weight = cutForMeasuring_ ? 1.0 : kWarmWeight;
    painting_.Learn(imageHeight, top, rowShares, work, kEvenPart, weight);
    if (crossings.size() != rowShares.size() || !std::isfinite(work) || work < 0) {
        return;
    }
    // A call crossing a row's edge takes the work of a call as the shares count them.
    double shares = 0;
    double crossed = 0;
    for (size_t row = 0; row < rowShares.size(); ++row) {
        shares += rowShares[row] > 0 && std::isfinite(rowShares[row]) ? rowShares[row] : 0;
        crossed += crossings[row] > 0 && std::isfinite(crossings[row]) ? crossings[row] : 0;
    }
    if (shares > 0) {
        crossing_.Learn(imageHeight, top, crossings, (1 - kEvenPart) * work / shares * crossed, 0.0,
                        weight);
    }
}

void BandBalance::TookMeasuring(int32_t imageHeight, int32_t top, std::span<const double> rowShares,
                                double work) {
    if (cutForMeasuring_ || measuring_.Empty()) {
        measuring_.Learn(imageHeight, top, rowShares, work, 0.0);
    }
}

void BandBalance::RowWork::Learn(int32_t imageHeight, int32_t top,
                                 std::span<const double> rowShares, double work, double evenPart,
                                 double weight) {
    if (imageHeight <= 0 || !std::isfinite(work) || work < 0) {
        return;
    }
    if (rows_.size() != static_cast<size_t>(imageHeight)) {
        rows_.assign(static_cast<size_t>(imageHeight), -1.0);
    }
    const auto rows = static_cast<int64_t>(rowShares.size());
    if (rows == 0) {
        return;
    }
    double shares = 0;
    for (const double share : rowShares) {
        shares += share > 0 && std::isfinite(share) ? share : 0;
    }
    const int64_t first = std::max<int64_t>(top, 0);
    const int64_t past = std::min<int64_t>(int64_t{top} + rows, imageHeight);
    const double even = (shares > 0 ? evenPart : 1.0) * work / static_cast<double>(rows);
    const double perShare = shares > 0 ? (1 - evenPart) * work / shares : 0;
    for (int64_t row = first; row < past; ++row) {
        const double share = rowShares[static_cast<size_t>(row - top)];
        const double took = even + (share > 0 && std::isfinite(share) ? share * perShare : 0);
        double& learned = rows_[static_cast<size_t>(row)];
        const bool weighed =
            weight < 1 && learned >= 0 && took <= kJump * learned && learned <= kJump * took;
        learned = weighed ? learned + weight * (took - learned) : took;
    }
}

double BandBalance::WorkLessMeasuring(double processorSeconds, double busySeconds,
                                      double measuringSeconds) {
    if (!(processorSeconds > 0) || !std::isfinite(processorSeconds)) {
        return 0;
    }
    if (!(busySeconds > 0) || !std::isfinite(busySeconds) || !(measuringSeconds > 0)) {
        return processorSeconds;
    }
    const double measuringShare = std::min(measuringSeconds / busySeconds, 1.0);
    return processorSeconds * (1 - measuringShare);
}
