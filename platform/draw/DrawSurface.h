// Something the drawing layer paints on: an image in memory (a window's backing store, an
// overlay) or a recorded picture.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

struct NativeSurface;

// The base of the drawing surfaces. A surface owns its pixels (or its recording); pixel ports and
// Dorevo contexts draw on it without owning it and must not outlive it. Sizes are in pixels, from
// 0 to kMaxSide.
class DrawSurface {
public:
    static constexpr int32_t kMaxSide = 32767;

    virtual ~DrawSurface();
    DrawSurface(const DrawSurface&) = delete;
    DrawSurface& operator=(const DrawSurface&) = delete;

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

    // What showing the surface needs when a port or context on it flushes (a window queues its
    // blit); nothing by default.
    void SetFlushHandler(std::function<void()> handler) { flushHandler_ = std::move(handler); }
    void NotifyFlushed() const;

protected:
    DrawSurface();
    // Installs a new native surface of the given size (throws std::runtime_error when it could not
    // be made).
    void Replace(std::unique_ptr<NativeSurface> native, int32_t width, int32_t height);
    // Throws std::invalid_argument for a side outside 0 to kMaxSide, naming `what`.
    static void CheckSize(int32_t width, int32_t height, const char* what);

private:
    friend struct DrawSurfaceAccess;

    std::unique_ptr<NativeSurface> native_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::function<void()> flushHandler_;
};
