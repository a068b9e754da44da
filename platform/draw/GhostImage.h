// The picture of a drag's feedback kept between the steps of the drag: drawn once into an
// off-screen image, then composited over the overlay at each step's pixel offset.
#pragma once

#include "platform/core/PixelTypes.h"
#include "platform/draw/DorevoTypes.h"
#include "platform/draw/PixelImage.h"
#include "platform/draw/PixelPort.h"

#include <cstdint>

// An image covering an area of a target surface (pixels of the target, Y down), with a port
// whose local coordinates are the target's, so that what is drawn through it lands where it
// would on the target. It remembers the transform its contents were drawn with and the box
// of its pixels that hold anything, which is all a composite copies.
class GhostImage {
public:
    GhostImage();

    // Makes the image cover `area` (an empty area: nothing), transparent. Throws
    // std::invalid_argument for a side past DrawSurface::kMaxSide.
    void Reset(const Rect& area);
    const Rect& Area() const { return area_; }
    PixelImage& Image() { return image_; }
    PixelPort& Port() { return port_; }

    // The box (user units) holding everything the drawing paints.
    void SetBounds(const DorevoRect& bounds) { bounds_ = bounds; }
    const DorevoRect& Bounds() const { return bounds_; }

    // The transform from user units to the target's base space the contents were drawn with;
    // Drawn() is false until one is set.
    void SetDrawnWith(const DorevoTransform& ctm) {
        drawnWith_ = ctm;
        drawn_ = true;
    }
    const DorevoTransform& DrawnWith() const { return drawnWith_; }
    bool Drawn() const { return drawn_; }

    // After drawing: finds the box (target pixels) of the pixels that are not transparent.
    void FindContent();
    // That box; empty when nothing was drawn.
    const Rect& Content() const { return content_; }

    // Composites the contents over `target` moved by (dx, dy) pixels, only inside `clip` (target
    // pixels). Throws std::runtime_error when Cairo fails.
    void ShowOn(DrawSurface& target, int32_t dx, int32_t dy, const Rect& clip) const;

    // The box of target pixels that `user` (user units) covers under `ctm`, a transform without
    // turn or shear onto a base space of `targetHeight` pixels (Y up), grown by `margin` pixels
    // each way and held to +/- kMaxSide * 2 so that it stays far inside the 32-bit range.
    static Rect DeviceBox(const DorevoRect& user, const DorevoTransform& ctm, int32_t targetHeight,
                          int32_t margin);

private:
    PixelImage image_;
    PixelPort port_;
    Rect area_{};
    Rect content_{};
    DorevoRect bounds_{};
    DorevoTransform drawnWith_{};
    bool drawn_ = false;
};
