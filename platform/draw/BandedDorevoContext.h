// A Dorevo context that paints an image in bands, on several threads at once.
#pragma once

#include "platform/draw/DorevoContext.h"
#include "platform/draw/PixelPort.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class BandBalance;
class CairoDorevoContext;
class PixelBand;
class WorkerThreads;

// Draws on a port's image as a Cairo context on the port would, pixel for pixel, but in bands of
// rows painted on the worker threads while the caller goes on drawing. Calls are recorded as they
// come and handed to the bands in batches: every band replays them onto its own context, cut to
// its rows, passing by those that draw only elsewhere, so each pixel is composed in the order the
// calls came. Paint (or Flush) waits until everything recorded is painted; until then the image
// must not be drawn on by other means.
//
// The port's surface must be an image whose rows can be banded (PixelBand::CanBand); the context
// must not outlive it, and the image keeps its size while the context lives. A restore without a
// save throws std::logic_error at once, as on any context; what painting throws (a page the
// document does not have, a failure of Cairo) comes out of Paint.
class BandedDorevoContext final : public DorevoContext {
public:
    // At most `bands` bands of the port's clip (and no more than the threads' workers, nor than
    // the clip holds bands of kMinBandRows rows). The threads must have workers (Count() > 1).
    // Without a `balance` the bands are even; with one, which must outlive the context, they are
    // cut where it says the work divides evenly (none thinner than kMinCutRows), and it learns
    // what each band's painting took.
    BandedDorevoContext(const PixelPort& port, WorkerThreads& threads, size_t bands,
                        BandBalance* balance = nullptr);
    ~BandedDorevoContext() override;

    static constexpr int32_t kMinBandRows = 32;
    static constexpr int32_t kMinCutRows = 8;

    // Whether painting the port's clip in bands on the threads is worth handing the work over: the
    // threads have workers and the clip is at least two bands high.
    static bool Worthwhile(const PixelPort& port, const WorkerThreads& threads);

    size_t Bands() const { return bands_.size(); }

    // Paints what was recorded and waits until it is painted.
    void Paint();

    // Pen drawing that lies under every call (the background, a grid): each band draws it on its
    // own rows as its first work, through a port with the port's state and local coordinates as
    // they are now, as PixelBand::PaintRows does; it is drawn even when no call is. Given once,
    // before anything is painted (else throws std::logic_error); `paint` runs on the threads and
    // must not widen the port's clip.
    void PaintUnder(std::function<void(PixelPort&)> paint);

    void SaveGState() override;
    void RestoreGState() override;
    void TranslateCTM(double dx, double dy) override;
    void ScaleCTM(double sx, double sy) override;
    void RotateCTM(double angleRadians) override;
    DorevoTransform GetCTM() const override { return reach_.ctm; }
    void SetLineWidth(double width) override;
    void SetLineCap(LineCap cap) override;
    void SetLineJoin(LineJoin join) override;
    void SetRGBStrokeColor(double red, double green, double blue, double alpha) override;
    void SetRGBFillColor(double red, double green, double blue, double alpha) override;
    void SetGrayStrokeColor(double gray, double alpha) override;
    void SetGrayFillColor(double gray, double alpha) override;
    void SetAlpha(double alpha) override;
    void BeginPath() override;
    void MoveToPoint(double x, double y) override;
    void AddLineToPoint(double x, double y) override;
    void AddArc(double centreX, double centreY, double radius, double startAngle, double endAngle,
                bool clockwise) override;
    void AddRect(const DorevoRect& rect) override;
    void ClosePath() override;
    void StrokePath() override;
    void FillPath() override;
    void FillRect(const DorevoRect& rect) override;
    void ClearRect(const DorevoRect& rect) override;
    void ClipToRect(const DorevoRect& rect) override;
    void SelectFont(std::string_view familyName, double size) override;
    void SetCharacterSpacing(double spacing) override;
    void SetTextDrawingMode(TextDrawingMode mode) override;
    void ShowTextAtPoint(double x, double y, std::string_view utf8Text) override;
    void DrawPDFPage(const PdfDocument& document, int pageNumber, const DorevoRect& rect) override;
    // Kept as one call followed by its steps and paints, all in one chunk, which a band apart
    // from the shape's rows passes by whole; a band replays it through its own context's
    // DrawShapeAt. A shape with the same steps and paints as one of the last few kept with them
    // is kept as one call that refers to those.
    void DrawShapeAt(DorevoPoint origin, double turn, std::span<const DorevoPathStep> steps,
                     std::span<const DorevoPaint> paints) override;
    // Paints, then tells the port's surface's flush handler.
    void Flush() override;

private:
    enum class Op : uint8_t;
    // One recorded call: its numbers, and a whole number (a cap, join or mode, a flag, a page, an
    // index into the texts or documents; for lines, how many points they go to, one or two; for a
    // shape, how many of its steps and paints follow it: none when it refers to those of a shape
    // before it).
    using Numbers = std::array<double, 5>;
    struct Command {
        Op op;
        int32_t whole = 0;
        Numbers numbers = {};
        // A page's document; for a shape drawn with the steps and paints of a shape before it,
        // that shape's call, which they follow.
        const void* refers = nullptr;
    };
    // What a band reads of a call to pass it by, kept beside the calls as they are recorded: every
    // band reads every call's, and most calls are passed by, so they lie apart from the calls'
    // numbers, in a quarter of the bytes. `top` and `bottom` are the device rows (top included)
    // outside which the call draws nothing and changes nothing a later call depends on: a band
    // apart from them passes it by. `whole` is the call's, but for a save, how many calls after
    // it its group holds up to and with the matching restore, when a band apart from the group
    // may pass it by whole.
    struct CallRows {
        int32_t top = std::numeric_limits<int32_t>::min();
        int32_t bottom = std::numeric_limits<int32_t>::max();
        int32_t whole = 0;
        Op op;
    };
    // What a band reads to pass by at once the calls from a stretch's first on: those that begin
    // among its kStretchCalls calls, with the steps and paints of their shapes and the groups
    // their saves open that can be passed by whole, all drawing between rows `top` and `bottom`.
    // A board's calls come in runs along its rows, so that most bands pass most stretches by
    // without reading their calls. `past` counts the calls so passed by; 0 when a band must read
    // them (a call among them reaches every row, or the stretch was not summed up).
    struct Stretch {
        int32_t top = 0;
        int32_t bottom = 0;
        int32_t past = 0;
    };
    // Calls are kept in chunks that never move, so that the bands read them while more are
    // added; a chunk's texts are named by their place in it.
    struct Chunk {
        std::vector<Command> commands; // never more than kChunkCommands
        std::vector<CallRows> rows;    // of each call, in the same places
        std::vector<std::string> texts;
        // Of each kStretchCalls calls from the chunk's first, summed up as they are handed over.
        std::vector<Stretch> stretches;
        Chunk* next = nullptr;
    };
    static constexpr size_t kChunkCommands = 4096;
    static constexpr size_t kStretchCalls = 32;
    // Calls handed to the bands at a time: fewer wake them too often.
    static constexpr size_t kBatchCommands = 8192;
    // How many calls the handing over may wait for an open save's group to close, so that bands
    // apart from it can pass it by whole: a longer group is replayed call by call.
    // Calls handed over at a time while a band is asleep: waking one costs the recording thread
    // more than recording hundreds of calls, and a band asleep has caught up with the rest.
    static constexpr size_t kWakingBatchCommands = kBatchCommands;
    static constexpr size_t kLongestHeld = 4 * kBatchCommands;
    // The most steps and paints a shape kept as one call may have; a larger one is kept call by
    // call.
    static constexpr size_t kMostShapeParts = 32;
    // In the count of calls handed over: no more will come.
    static constexpr uint64_t kEnded = uint64_t{1} << 63;
    // What the recording keeps of the graphics state to know where a call draws.
    struct Reach {
        DorevoTransform ctm;
        double maxScale = 1; // ctm.MaxScale(), kept as the transform changes
        double lineWidth = 1;
        double fontSize = 0;
        double spacing = 0;
        LineCap cap = LineCap::Butt;
        LineJoin join = LineJoin::Miter;
    };
    // A save not yet restored: the state it saved, where its call is, and whether its group may
    // still be passed by whole (nothing of it has been handed over, and it is not too long).
    struct Level {
        Reach reach;
        size_t at = 0;
        bool passable = true;
    };
    struct Band;

    // The chunks of the contexts that ended on this thread, with their room: a redraw records
    // hundreds of thousands of calls, and taking fresh memory for each would cost more than
    // painting many of them.
    static std::vector<std::unique_ptr<Chunk>>& SpareChunks();
    CallRows& RowsAt(size_t index);
    Command& Last() { return tail_->commands.back(); }
    CallRows& LastRows() { return tail_->rows.back(); }
    // Adds a call, after handing over what is ready; its text, if any, is kept in its chunk.
    Command& Add(Op op, const Numbers& numbers = {}, int32_t whole = 0);
    // Adds a call without handing anything over.
    Command& Append(Op op, const Numbers& numbers = {}, int32_t whole = 0);
    // Adds a chunk after the last, for the calls to come.
    [[gnu::noinline]] void NewChunk();
    void AddText(Op op, std::string_view text, const Numbers& numbers);
    // Hands the calls recorded so far to the bands, all of them or those before the path being
    // built, when enough have come since the last time (all of them when `all`).
    void HandOver(bool all);
    // HandOver(false), asked after nearly every call: too few calls for any batch is the answer
    // nearly every time, which it gives without a call.
    void MayHandOver() {
        if (recorded_ - handedOver_ >= std::min(kBatchCommands, kWakingBatchCommands)) {
            HandOver(false);
        }
    }
    // How far calls up to `ready` may be handed over while the groups of open saves are held back
    // to be passed by whole; those that can no longer be are marked so.
    size_t HeldBack(size_t ready, bool all);
    // Once the last call restored `level`, gives its save the rows the group reaches and its
    // length, when it can be passed by whole.
    void CloseGroup(const Level& level);
    // Sums up the stretches that begin among the calls from the last handed over up to `ready`
    // and end by then, before the bands may read them.
    void SumUpStretches(size_t ready);
    // Replays the calls handed over onto band `index`, from the first chunk on, until no more
    // will come.
    void PaintBand(size_t index, const Chunk* chunk);
    // Notes that the bands are set to work, here or on the threads, and answers the chunk they
    // read the calls from (made when no call was recorded).
    const Chunk* BandsBegin();
    // Paints the calls up to `ready` band after band on this thread, while the threads are taken.
    void PaintHere(size_t ready);
    // Lets the bands read the calls `state` counts, waking those waiting for them.
    void Announce(uint64_t state);
    // Ends the bands' work and waits for it; throws what a band threw.
    void EndPainting();
    void ForgetRecorded();
    // Takes `ctm` as the transform of `reach`, when finite, with its largest stretch when the
    // caller knows it.
    static void SetCTM(Reach& reach, const DorevoTransform& ctm, std::optional<double> maxScale);
    // What TranslateCTM and RotateCTM do to `reach`.
    static void Translate(Reach& reach, double dx, double dy);
    static void Rotate(Reach& reach, double angleRadians);
    // Takes in a point of the path, in base space.
    void PathReaches(DorevoPoint point, double margin = 0);
    // Gives the path's calls since the last painting, and the last call (which paints it), the
    // rows the path reaches, `margin` pixels more each way.
    void PaintsPath(double margin);
    // How many rows beyond its path's points a stroke under `reach` may paint.
    static double StrokeMargin(const Reach& reach);
    // Gives the last call the rows from base height `low` to `high`.
    void LastReaches(double low, double high);
    // Gives the last call the rows a rectangle in user space covers.
    void RectReaches(const DorevoRect& rect);
    static void Replay(DorevoContext& context, const Command& command, const Chunk& chunk);
    // Replays a shape: `shape` is its call, followed in its chunk by its steps and paints.
    static void ReplayShape(DorevoContext& context, const Command* shape);
    static bool BuildsPath(Op op);

    const PixelPort& port_;
    WorkerThreads& threads_;
    BandBalance* balance_;
    std::vector<std::unique_ptr<Band>> bands_;
    std::vector<std::unique_ptr<Chunk>> chunks_; // in order; each links to the next
    Chunk* tail_ = nullptr;
    size_t recorded_ = 0; // calls recorded since the bands last ended
    size_t handedOver_ = 0;
    std::atomic<uint64_t> handOver_{0}; // calls the bands may read, and kEnded
    std::mutex handMutex_;
    std::condition_variable handCondition_;
    // Bands asleep on handCondition_, changed under handMutex_.
    std::atomic<size_t> waiting_{0};
    bool painting_ = false;   // the bands are at work
    bool paintedAny_ = false; // the bands were set to work, here or on the threads
    // What lies under the calls (PaintUnder), and the port's state and origin then.
    std::function<void(PixelPort&)> under_;
    PortState underState_;
    Point underOrigin_;
    // While the threads run another job, how many calls were recorded when that was last seen.
    std::optional<size_t> busyAt_;
    // The first call of the path being built since the last one was painted, while one is.
    std::optional<size_t> openPath_;
    // The shapes last kept with their steps and paints, the one last drawn first: a shape with
    // the same steps and paints as one of them refers to those rather than keeping them again (a
    // board's pads come in runs of a few shapes and colours in turn).
    static constexpr size_t kKeptShapes = 8;
    struct KeptShape {
        const Command* call = nullptr;
        // The rows it reached the last time it was drawn, from its origin's device height, and
        // what those depend on but its steps and paints: the transform's linear part, the turn,
        // and the width, cap and join it was drawn under. Known only when all were finite.
        bool reachKnown = false;
        std::array<double, 4> linear{};
        double turn = 0;
        double lineWidth = 0;
        LineCap cap = LineCap::Butt;
        LineJoin join = LineJoin::Miter;
        double low = 0;
        double high = 0;
    };
    std::array<KeptShape, kKeptShapes> keptShapes_{};
    Reach reach_;
    std::vector<Level> saved_;
    double baseHeight_; // the device's top edge in base space
    // How low and high the path being built reaches in base space.
    double pathLow_ = 0;
    double pathHigh_ = 0;
};
