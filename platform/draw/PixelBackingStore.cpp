// The backing store on a pixel image.
#include "platform/draw/PixelBackingStore.h"

#include "platform/draw/CairoNative.h"
#include "platform/draw/OverlayLayer.h"
#include "platform/framework/LPane.h"
#include "platform/framework/LWindow.h"

#include <memory>
#include <stdexcept>
#include <utility>

// The image is built before the port because it is declared first, so `port_` is constructed on an
// image that already exists.
PixelBackingStore::PixelBackingStore(SDimension32 size)
    : BackingStore(size), image_(size.width, size.height), port_(image_) {}

PixelBackingStore::~PixelBackingStore() {
    // Taking the overlay away clears the flush handler this store put on the overlay's image. That
    // handler captures `this`, so without this line an overlay outliving the store would call into
    // a destroyed object.
    SetOverlay(nullptr);
}

void PixelBackingStore::Resize(SDimension32 size) {
    image_.Resize(size.width, size.height);
    BackingStore::Resize(size);
}

void PixelBackingStore::BeginUpdate(const Rect& portRect) {
    // The area is cut to the image first. For a 40 x 30 image, {-10, -10, 50, 50} becomes {0, 0,
    // 40, 30}; an area wholly outside leaves nothing to clear.
    Rect area = portRect.Intersect({0, 0, image_.Width(), image_.Height()});
    if (area.IsEmpty()) {
        return;
    }
    CairoScope cr(DrawSurfaceAccess::Cairo(image_));
    // CLEAR sets every pixel in the rectangle to zero, alpha included, whatever it held.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr.get(), area.left, area.top, area.Width(), area.Height());
    cairo_fill(cr.get());
    CheckCairo(cairo_status(cr.get()), "cannot clear the backing store");
}

void PixelBackingStore::Focus(const Rect& clipPortRect) {
    // The origin goes back to the content's top-left on every focus, and the clip is replaced, not
    // combined, with the pane's rectangle.
    port_.SetOrigin(0, 0);
    port_.ClipRect(clipPortRect);
}

bool PixelBackingStore::MovePixels(const Rect& portRect, int32_t dh, int32_t dv) {
    image_.MovePixels(portRect, dh, dv);
    // The move is always done in the image itself, so success is always reported.
    return true;
}

void PixelBackingStore::SetOverlay(OverlayLayer* overlay) {
    // Setting the same overlay again returns before any handler changes or flush notice.
    if (overlay == overlay_) {
        return;
    }
    if (overlay_ != nullptr) {
        // The old overlay's image stops forwarding its flushes to this store.
        overlay_->Image().SetFlushHandler(nullptr);
    }
    overlay_ = overlay;
    if (overlay_ != nullptr) {
        // The overlay's flushes show on screen like the store's own.
        overlay_->Image().SetFlushHandler([this] { image_.NotifyFlushed(); });
    }
    // The store reports a flush even when the overlay is only removed, so the screen is composed
    // again without it.
    image_.NotifyFlushed();
}

void PixelBackingStore::SetFlushHandler(std::function<void()> handler) {
    image_.SetFlushHandler(std::move(handler));
}

void PixelBackingStore::Compose(std::span<uint32_t> out, int32_t strideWords,
                                const Rect& area) const {
    const int32_t width = image_.Width();
    const int32_t height = image_.Height();
    // `strideWords` counts 32-bit words a row. For a 100 x 50 image with a stride of 128, `out`
    // must hold at least 6400 words.
    if (strideWords < width || out.size() < static_cast<size_t>(strideWords) * height) {
        throw std::invalid_argument("the buffer does not hold the backing store's pixels");
    }
    Rect part = area.Intersect({0, 0, width, height});
    if (part.IsEmpty()) {
        return;
    }
    // The Cairo surface wraps `out`'s memory, with a stride of `strideWords` * 4 bytes. The
    // deleter destroys only this wrapper, never the caller's buffer.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> target(
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(out.data()),
                                            CAIRO_FORMAT_ARGB32, width, height, strideWords * 4),
        cairo_surface_destroy);
    CheckCairo(cairo_surface_status(target.get()), "cannot compose the window's pixels");
    {
        CairoScope cr(target.get());
        cairo_rectangle(cr.get(), part.left, part.top, part.Width(), part.Height());
        // The clip keeps every pixel of `out` outside `part` as it was.
        cairo_clip(cr.get());
        // SOURCE replaces the clipped pixels with the image's, alpha included; the overlay is then
        // blended OVER them.
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr.get(), DrawSurfaceAccess::Cairo(image_), 0, 0);
        cairo_paint(cr.get());
        if (overlay_ != nullptr) {
            cairo_set_operator(cr.get(), CAIRO_OPERATOR_OVER);
            cairo_set_source_surface(cr.get(), DrawSurfaceAccess::Cairo(overlay_->Image()), 0, 0);
            cairo_paint(cr.get());
        }
        CheckCairo(cairo_status(cr.get()), "cannot compose the window's pixels");
    }
    // Flushing makes Cairo's writes land in `out` before the wrapper is destroyed.
    cairo_surface_flush(target.get());
}

void InstallPixelBackingStores() {
    SetBackingStoreFactory(
        [](SDimension32 size) { return std::make_unique<PixelBackingStore>(size); });
}

PixelPort* FocusedPixelPort() {
    LPane* pane = LPane::GetFocusedPane();
    LWindow* window = pane != nullptr ? pane->GetWindow() : nullptr;
    if (window == nullptr) {
        return nullptr;
    }
    // A store of another type gives null here, so there is no port to return.
    auto* store = dynamic_cast<PixelBackingStore*>(&window->GetBackingStore());
    return store != nullptr ? &store->Port() : nullptr;
}
