// The drag overlay.
#include "platform/draw/OverlayLayer.h"

#include <stdexcept>

OverlayLayer::OverlayLayer(int32_t width, int32_t height) : image_(width, height), port_(image_) {}

void OverlayLayer::Clear() {
    image_.Fill(0);
}

void OverlayLayer::Resize(int32_t width, int32_t height) {
    image_.Resize(width, height);
}

void OverlayLayer::ShowOver(const PixelImage& backingStore, PixelImage& screen) const {
    // Both images are drawn at (0, 0) over the whole screen image, so the sizes must match.
    if (screen.Width() != backingStore.Width() || screen.Height() != backingStore.Height()) {
        throw std::invalid_argument("the screen image must have the backing store's size");
    }
    // Clearing first makes the result depend only on the two images, not on what `screen` held
    // before.
    screen.Fill(0);
    screen.DrawImage(backingStore, 0, 0);
    screen.DrawImage(image_, 0, 0);
}
