// The overlay: a transparent layer over a window's backing store into which drag feedback is
// drawn, cleared and redrawn at each step of a drag, and shown over the window.
#pragma once

#include "platform/draw/PixelImage.h"
#include "platform/draw/PixelPort.h"

#include <cstdint>

// A transparent image the size of its window's content, with a port on it. Each step of a drag
// clears it and draws the whole feedback again (through the port or a Dorevo context begun on
// it); the window shows it composited over its backing store, which the overlay never touches.
// When the drag ends the overlay is marked released; the view's next redraw disposes of it, so
// the feedback disappears together with the redraw that shows the result. Owned by the window
// (or view) that made it.
class OverlayLayer {
public:
    OverlayLayer(int32_t width, int32_t height);

    PixelImage& Image() { return image_; }
    const PixelImage& Image() const { return image_; }
    PixelPort& Port() { return port_; }

    // Makes every pixel transparent.
    void Clear();
    // Follows the window's size; the contents become transparent.
    void Resize(int32_t width, int32_t height);

    void MarkReleased() { released_ = true; }
    // A new drag step takes the overlay back into use.
    void ClearReleased() { released_ = false; }
    bool IsReleased() const { return released_; }

    // What the window shows: `backingStore` with the overlay over it, into `screen` (the same
    // size as the backing store).
    void ShowOver(const PixelImage& backingStore, PixelImage& screen) const;

private:
    PixelImage image_;
    PixelPort port_;
    bool released_ = false;
};
