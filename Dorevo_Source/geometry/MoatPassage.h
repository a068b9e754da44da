// MoatPassage: one candidate detour of a path round a moat, its tightening, score and installing.
#pragma once

#include "geometry/Moat.h"

#include <cstddef>
#include <vector>

class CTavrinView;

// A detour that leaves the old path where it enters a moat (entry), follows the contour forward or
// backward, and rejoins the path where it leaves the moat (exit). Its path runs from entry outPeg
// to exit outPeg. Points at copper without owning it; it must not outlive that copper.
class MoatPassage {
public:
    // Copies both arrows.
    void Set(const MoatArrow& entry, const MoatArrow& exit);
    const MoatArrow& Entry() const { return entry_; }
    const MoatArrow& Exit() const { return exit_; }
    bool Forward() const { return forward_; }
    double Delta() const { return delta_; }
    const std::vector<AnchoredVector>& Path() const { return path_; }
    std::size_t Size() const { return path_.size(); }
    // By score, smaller first.
    bool operator<(const MoatPassage& other) const { return delta_ < other.delta_; }

    // The path along the contour forward (backward) between the edges the entry and the exit met
    // (indices of their first points; the contour's size for an edge not met, which gives the
    // straight path from entry outPeg to exit outPeg).
    void MakeForwardPath(const Moat& moat, std::size_t entryEdge, std::size_t exitEdge);
    void MakeBackwardPath(const Moat& moat, std::size_t entryEdge, std::size_t exitEdge);
    // Tightens a path of 3 points or more: keeps only its ends and the anchored octagon corners
    // where the path turns the passage's way.
    void RelaxPath();
    // delta = DeltaDifference().
    void ComputeDeltaDifference() { delta_ = DeltaDifference(); }
    // The new path's length in dots minus the old stretch's, each leg or trace adding 5,000 when
    // another web's trace crosses it and 1,000 when another web's peg is too near; 0 for a path
    // under 2 points or an entry without trace.
    double DeltaDifference() const;
    // Lines of `width` dots between consecutive path points.
    void Draw(CTavrinView& view, int width) const;
    // Replaces the old stretch between entry outPeg and exit outPeg by the path, through undo
    // records on the view's design: the new corners tied to the planted pegs they wrap. Nothing
    // for a path under 2 points.
    void Install(CTavrinView& view);

private:
    // Appends the path's start: entry's start point, then, when both edges were met, entry's end
    // point; false when an edge was not met (the exit's start point is then appended too).
    bool StartPath(const Moat& moat, std::size_t entryEdge, std::size_t exitEdge);
    void FinishPath();

    MoatArrow entry_;
    MoatArrow exit_;
    bool forward_ = false;
    double delta_ = 0.0;
    std::vector<AnchoredVector> path_;
};

// Holds a passage by value for sorting: a passage without path sorts after every other, the rest
// by score.
class MoatPassagePtr {
public:
    explicit MoatPassagePtr(const MoatPassage& passage) : passage_(passage) {}

    MoatPassage& operator()() { return passage_; }
    const MoatPassage& operator()() const { return passage_; }
    bool operator<(const MoatPassagePtr& other) const;

private:
    MoatPassage passage_;
};
