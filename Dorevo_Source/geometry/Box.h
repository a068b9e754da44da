// Box: a possibly rotated rectangle given by its four corners, with its bounds.
#pragma once

#include "geometry/Peg.h"

#include <array>
#include <cstdint>

class CTavrinView;

// A rectangle that may be turned by any angle (a text label's outline), held as four corners in
// order around it, plus the axis-aligned bounds that CalcBounds takes from all four corners. The
// bounds are only as fresh as the last CalcBounds: AddCorner and Rotate leave them as they were.
// Lengths in dots. A plain value: copied freely, no base class, no virtual functions.
class Box {
public:
    // All corners at (0, 0), bounds 0.
    Box() = default;

    // Sets corner `index` (0 to 3); any other index is ignored.
    void AddCorner(int index, int32_t x, int32_t y);
    const Peg& Corner(int index) const { return corners_.at(static_cast<std::size_t>(index)); }

    // Sets the bounds to the smallest axis-aligned rectangle holding all four corners.
    void CalcBounds();
    void Bounds(int32_t& minX, int32_t& minY, int32_t& maxX, int32_t& maxY) const {
        minX = minX_;
        minY = minY_;
        maxX = maxX_;
        maxY = maxY_;
    }
    int32_t MinX() const { return minX_; }
    int32_t MinY() const { return minY_; }
    int32_t MaxX() const { return maxX_; }
    int32_t MaxY() const { return maxY_; }

    // True when `point` lies inside the rectangle or on its edge: for every edge, from corner i to
    // corner i + 1 (3 back to 0), the point does not lie behind the edge's start.
    bool IsInBox(const Peg& point) const;

    // Turns all four corners about `centre` (Peg::Rotate); the bounds stay as they were.
    void Rotate(const Peg& centre, double sine, double cosine);

    // Draws the outline, corner 0-1-2-3-0, as four lines of the view.
    void Draw(CTavrinView& view) const;

private:
    std::array<Peg, 4> corners_{};
    int32_t minX_ = 0;
    int32_t minY_ = 0;
    int32_t maxX_ = 0;
    int32_t maxY_ = 0;
};
