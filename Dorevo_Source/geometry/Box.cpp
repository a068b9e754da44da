// Box bounds, the inside test, rotation and drawing.
#include "geometry/Box.h"

#include "view/BoardCanvas.h"

#include <algorithm>

void Box::AddCorner(int index, int32_t x, int32_t y) {
    if (index < 0 || index > 3) {
        return;
    }
    corners_[static_cast<std::size_t>(index)].SetPosition(x, y);
}

void Box::CalcBounds() {
    // All four corners count: a box turned by other than a multiple of 90 degrees can have its
    // fourth corner outside the other three's bounds, and a label whose bounds miss a corner is
    // missed by the strip index and by hit tests near that corner.
    minX_ = maxX_ = corners_[0].X();
    minY_ = maxY_ = corners_[0].Y();
    for (std::size_t i = 1; i < corners_.size(); ++i) {
        minX_ = std::min(minX_, corners_[i].X());
        maxX_ = std::max(maxX_, corners_[i].X());
        minY_ = std::min(minY_, corners_[i].Y());
        maxY_ = std::max(maxY_, corners_[i].Y());
    }
}

bool Box::IsInBox(const Peg& point) const {
    for (std::size_t i = 0; i < corners_.size(); ++i) {
        const Peg& start = corners_[i];
        const Peg& end = corners_[(i + 1) % corners_.size()];
        // In doubles: the differences of 32-bit coordinates and their products do not fit in 32
        // bits, and a double holds each product to well under a dot squared.
        double edgeX = static_cast<double>(end.X()) - start.X();
        double edgeY = static_cast<double>(end.Y()) - start.Y();
        double toPointX = static_cast<double>(point.X()) - start.X();
        double toPointY = static_cast<double>(point.Y()) - start.Y();
        if (edgeX * toPointX + edgeY * toPointY < 0) {
            return false;
        }
    }
    return true;
}

void Box::Rotate(const Peg& centre, double sine, double cosine) {
    for (Peg& corner : corners_) {
        corner.Rotate(centre, sine, cosine);
    }
}

void Box::Draw(CTavrinView& view) const {
    BoardCanvas& canvas = CanvasOf(view);
    for (std::size_t i = 0; i < corners_.size(); ++i) {
        canvas.DrawLine(corners_[i], corners_[(i + 1) % corners_.size()]);
    }
}
