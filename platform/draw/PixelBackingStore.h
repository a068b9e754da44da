// The backing store of a window on screen: the window's pixels, the pixel port the panes draw
// through, and the drag overlay shown over them.
#pragma once

#include "platform/draw/PixelImage.h"
#include "platform/draw/PixelPort.h"
#include "platform/framework/PlatformBackend.h"

#include <cstdint>
#include <functional>
#include <span>

class OverlayLayer;

// A window's backing store as an image the drawing layer paints on. Owns the image and one port
// on it; the port's origin stays at the content's top-left (port coordinates are the panes' local
// coordinates) and its clip follows the pane being drawn. An update clears its area to
// transparent, so that the window's background shows where the panes draw nothing. The window
// may show an overlay (owned by whoever made it, which must take it away before destroying it)
// composited over the image. The backend shows the store and learns of changes through the
// flush handler, which the port's flushes, the window's updates and the overlay's flushes call.
class PixelBackingStore final : public BackingStore {
public:
    explicit PixelBackingStore(SDimension32 size);
    ~PixelBackingStore() override;
    PixelBackingStore(const PixelBackingStore&) = delete;
    PixelBackingStore& operator=(const PixelBackingStore&) = delete;

    PixelImage& Image() { return image_; }
    const PixelImage& Image() const { return image_; }
    PixelPort& Port() { return port_; }

    void Resize(SDimension32 size) override;
    void BeginUpdate(const Rect& portRect) override;
    void Focus(const Rect& clipPortRect) override;
    bool MovePixels(const Rect& portRect, int32_t dh, int32_t dv) override;

    // Shows the overlay over the image (null: none). The overlay's flushes reach the store's
    // flush handler.
    void SetOverlay(OverlayLayer* overlay);
    const OverlayLayer* GetOverlay() const { return overlay_; }

    // What the screen shows of `area` (port coordinates): the image with the overlay over it,
    // written into `out`, a premultiplied ARGB buffer for the whole content (rows of
    // strideWords words, Height() rows). Pixels outside `area` are left as they are.
    void Compose(std::span<uint32_t> out, int32_t strideWords, const Rect& area) const;

    void SetFlushHandler(std::function<void()> handler);

private:
    PixelImage image_;
    PixelPort port_;
    OverlayLayer* overlay_ = nullptr;
};

// Makes every new window's backing store a PixelBackingStore (a backend on screen installs this;
// headless tests may too).
void InstallPixelBackingStores();

// The port of the window that drawing is focused on (LPane::FocusDraw), clipped to the focused
// pane; null when no pane is focused or its window's store holds no pixels.
PixelPort* FocusedPixelPort();
