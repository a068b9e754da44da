// A band of whole rows of an image, drawn on as a surface of its own.
#pragma once

#include "platform/draw/DrawSurface.h"

#include <cstdint>
#include <functional>

class PixelPort;
class WorkerThreads;
struct Point;
struct PortState;

// Rows `top` to `bottom` - 1 of an image of 32-bit pixels, as a surface whose pixels are the
// image's: a Dorevo context on the band draws into the image, in the image's device pixels less
// `top` rows. Bands that do not overlap can be drawn on from different threads at once. The image
// must outlive the band and keep its size while the band lives.
class PixelBand final : public DrawSurface {
public:
    // Whether `image` is an image whose rows can be banded (32-bit pixels in memory).
    static bool CanBand(const DrawSurface& image);

    // Throws std::invalid_argument when the image cannot be banded or the rows are not inside it.
    PixelBand(const DrawSurface& image, int32_t top, int32_t bottom);

    // The band's first row in the image, and the image's height.
    int32_t Top() const { return top_; }
    int32_t ImageHeight() const { return imageHeight_; }

    // Makes the image's pixels ready to be written by bands (Cairo's pending work on it done),
    // and tells it afterwards that they were.
    static void BeginDrawing(const DrawSurface& image);
    static void EndDrawing(const DrawSurface& image);

    // Has `paint` draw what it would draw on `port` in bands of the port's clip at once, on the
    // threads: each call is given a port of its own on one band of the image, with `port`'s
    // state and local coordinates. Pen drawing cut to a band's rows paints those rows as it would
    // uncut where its edges lie along the rows and columns (erasing, rectangles, lines across or
    // down); a slanting edge may fall otherwise by a pixel at a band's edge. With the threads
    // taken by another job, one thread, a surface that is not a banded image, or a clip too low
    // for two bands, `paint` draws on `port` itself. Either way the port's state (pen, colours,
    // clip) is as it was when painting ends.
    static void PaintInBands(PixelPort& port, WorkerThreads& threads,
                             const std::function<void(PixelPort&)>& paint);
    // Has `paint` draw on rows `top` to `bottom` - 1 of `image` alone what it would draw on a
    // port with `state` whose local coordinates put the image's top-left pixel at `origin`,
    // through a port of its own: the band's. The port's surface begins on an even row of the
    // image, so that the grey pattern falls on the rows as on the whole image, and its clip is cut
    // to the rows; `paint` must not widen it.
    static void PaintRows(const DrawSurface& image, int32_t top, int32_t bottom,
                          const PortState& state, Point origin,
                          const std::function<void(PixelPort&)>& paint);
    // The fewest rows of a band PaintInBands cuts: thinner bands cost more to begin than they
    // save.
    static constexpr int32_t kMinPaintedRows = 32;

private:
    int32_t top_;
    int32_t imageHeight_;
};
