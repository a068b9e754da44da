// Recording Dorevo calls and painting them band by band on the worker threads.
#include "platform/draw/BandedDorevoContext.h"

#include "platform/core/WorkerThreads.h"
#include "platform/draw/BandBalance.h"
#include "platform/draw/CairoDorevoContext.h"
#include "platform/draw/PdfDocument.h"
#include "platform/draw/PixelBand.h"
#include "platform/draw/PixelPainter.h"
#include "platform/draw/PixelPort.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <span>
#include <stdexcept>
#include <time.h>

enum class BandedDorevoContext::Op : uint8_t {
    Nothing,
    Save,
    Restore,
    Translate,
    Scale,
    Rotate,
    LineWidth,
    Cap,
    Join,
    StrokeRGB,
    FillRGB,
    StrokeGray,
    FillGray,
    Alpha,
    Begin,
    BeginMove, // a BeginPath and the MoveToPoint after it
    Move,
    Line,
    Arc,
    Rectangle,
    Close,
    Stroke,
    Fill,
    FillRectangle,
    ClearRectangle,
    Clip,
    Font,
    Spacing,
    TextMode,
    Text,
    Page,
    Shape,      // a DrawShapeAt, followed by its steps and paints
    ShapeStep,  // one step of a shape's path: the numbers of its call, the kind in `whole`
    ShapePaint, // one paint of a shape: colour, alpha and width; stroke and gray flags in `whole`
};

namespace {

// How far a path's paint reaches beyond its points: a row to spare beyond the rows its outline
// covers in part, which are taken whole; a stroke with mitred corners reaches this many times its
// width beyond them (a mitred corner at Cairo's limit of 10 reaches five widths), one with round
// or bevelled corners half its width (a square cap's corner half a diagonal).
constexpr double kEdgeRows = 1;
constexpr double kMitredReach = 6;
constexpr double kSquareCapReach = 0.75;
constexpr double kRoundReach = 0.5;
// More than the widest advance of a glyph, in ems.
constexpr double kGlyphAdvance = 1.5;

} // namespace

// Whether the call adds to the current path (or starts a new one).
bool BandedDorevoContext::BuildsPath(Op op) {
    switch (op) {
    case Op::Begin:
    case Op::BeginMove:
    case Op::Move:
    case Op::Line:
    case Op::Arc:
    case Op::Rectangle:
    case Op::Close:
        return true;
    default:
        return false;
    }
}

namespace {

bool IsFinite(DorevoPoint point) {
    return std::isfinite(point.x) && std::isfinite(point.y);
}

std::array<DorevoPoint, 4> Corners(const DorevoRect& rect) {
    return {DorevoPoint{rect.x, rect.y}, DorevoPoint{rect.x + rect.width, rect.y},
            DorevoPoint{rect.x, rect.y + rect.height},
            DorevoPoint{rect.x + rect.width, rect.y + rect.height}};
}

} // namespace

std::vector<std::unique_ptr<BandedDorevoContext::Chunk>>& BandedDorevoContext::SpareChunks() {
    thread_local std::vector<std::unique_ptr<Chunk>> spare;
    return spare;
}

struct BandedDorevoContext::Band {
    Band(const PixelPort& port, int32_t top, int32_t bottom)
        : surface(port.Surface(), top, bottom), context(surface, port.DeviceClip()) {}
    PixelBand surface;
    CairoDorevoContext context;
    bool underPainted = false; // what lies under the calls (PaintUnder) is drawn on the rows
    double work = 0; // processor seconds painting since the bands last ended, less measuring
    double measuringWork = 0; // and those measuring shapes new to the band's thread
    // What the calls painted on each of the band's rows took, as far as can be told without
    // timing each (each call counts as one, shared among the rows it reaches), and one more
    // entry: each call adds its share per row at its first row and takes it off past its last.
    std::vector<double> rowShares;
    // The same for the time measuring shapes took, as the context timed it for each call.
    std::vector<double> measuringShares;
    // How many of the calls painted reach across the top edge of each of the band's rows (each
    // of them painted again by the band above were the bands cut there), kept the same way.
    std::vector<double> crossings;
};

namespace {

// The processor time the calling thread has taken, in seconds.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace

bool BandedDorevoContext::Worthwhile(const PixelPort& port, const WorkerThreads& threads) {
    const Rect clip =
        port.DeviceClip().Intersect({0, 0, port.Surface().Width(), port.Surface().Height()});
    return threads.Count() > 1 && clip.Height() >= 2 * kMinBandRows &&
           PixelBand::CanBand(port.Surface());
}

BandedDorevoContext::BandedDorevoContext(const PixelPort& port, WorkerThreads& threads,
                                         size_t bands, BandBalance* balance)
    : port_(port), threads_(threads), balance_(balance), baseHeight_(port.Surface().Height()) {
    pathLow_ = std::numeric_limits<double>::infinity();
    pathHigh_ = -pathLow_;
    const Rect clip =
        port.DeviceClip().Intersect({0, 0, port.Surface().Width(), port.Surface().Height()});
    const int32_t rows = std::max(clip.Height(), 0);
    const auto most = static_cast<size_t>(std::max(rows / kMinBandRows, 1));
    const size_t workers = std::max<size_t>(threads.Count(), 2) - 1;
    const size_t count = std::clamp<size_t>(std::min(bands, workers), 1, most);
    BandBalance even;
    if (balance != nullptr) {
        // Shapes forgotten: this painting measures them all anew.
        balance->NoteShapesForgotten(CoverageCache::Forgettings());
    }
    const std::vector<int32_t> edges =
        (balance != nullptr ? *balance : even).Cut(clip.top, clip.top + rows, count, kMinCutRows);
    for (size_t index = 0; index < count; ++index) {
        bands_.push_back(std::make_unique<Band>(port, edges[index], edges[index + 1]));
    }
}

BandedDorevoContext::~BandedDorevoContext() {
    if (painting_) {
        // What painting threw is lost here: a context ended without Paint shows what it drew
        // only as far as it got.
        try {
            EndPainting();
        } catch (...) {
        }
    }
    ForgetRecorded();
}

void BandedDorevoContext::ForgetRecorded() {
    std::vector<std::unique_ptr<Chunk>>& spare = SpareChunks();
    for (std::unique_ptr<Chunk>& chunk : chunks_) {
        chunk->commands.clear();
        chunk->rows.clear();
        chunk->texts.clear();
        chunk->next = nullptr;
        spare.push_back(std::move(chunk));
    }
    chunks_.clear();
    tail_ = nullptr;
    keptShapes_.fill(KeptShape{});
    recorded_ = 0;
    handedOver_ = 0;
    openPath_.reset();
    busyAt_.reset();
    // The saves still open were recorded with the calls forgotten.
    for (Level& level : saved_) {
        level.passable = false;
    }
}

BandedDorevoContext::CallRows& BandedDorevoContext::RowsAt(size_t index) {
    return chunks_[index / kChunkCommands]->rows[index % kChunkCommands];
}

void BandedDorevoContext::NewChunk() {
    std::vector<std::unique_ptr<Chunk>>& spare = SpareChunks();
    std::unique_ptr<Chunk> chunk;
    if (spare.empty()) {
        chunk = std::make_unique<Chunk>();
        // Room for every call, its rows and text the chunk will hold, so that no list moves
        // while the bands read it.
        chunk->commands.reserve(kChunkCommands);
        chunk->rows.reserve(kChunkCommands);
        chunk->texts.reserve(kChunkCommands);
    } else {
        chunk = std::move(spare.back());
        spare.pop_back();
    }
    chunk->stretches.assign(kChunkCommands / kStretchCalls, Stretch{});
    Chunk* added = chunk.get();
    chunks_.push_back(std::move(chunk));
    if (tail_ != nullptr) {
        tail_->next = added;
    }
    tail_ = added;
}

// Written out where it is called, as every call recorded comes through it: the call's numbers
// then go from the caller's registers straight to the chunk, rather than being put on the
// caller's stack to be copied from there.
[[gnu::always_inline]] inline BandedDorevoContext::Command&
BandedDorevoContext::Append(Op op, const Numbers& numbers, int32_t whole) {
    if (tail_ == nullptr || tail_->commands.size() == kChunkCommands) [[unlikely]] {
        NewChunk();
    }
    // The chunks' memory was last read by the bands' threads: what the next calls will be
    // written over is asked for ahead, so that the writing does not wait for it.
    constexpr size_t kWriteAhead = 8;
    Command& command = tail_->commands.emplace_back(Command{op, whole, numbers});
    __builtin_prefetch(&command + kWriteAhead, 1);
    CallRows& rows = tail_->rows.emplace_back(CallRows{.whole = whole, .op = op});
    __builtin_prefetch(&rows + 4 * kWriteAhead, 1);
    if (!openPath_ && BuildsPath(op)) {
        openPath_ = recorded_;
    }
    ++recorded_;
    return command;
}

[[gnu::always_inline]] inline BandedDorevoContext::Command&
BandedDorevoContext::Add(Op op, const Numbers& numbers, int32_t whole) {
    // The calls before this one are whole now (a call's rows are given just after it is added).
    if (!openPath_) {
        MayHandOver();
    }
    return Append(op, numbers, whole);
}

void BandedDorevoContext::AddText(Op op, std::string_view text, const Numbers& numbers) {
    // The text goes in the chunk its call goes in.
    if (tail_ == nullptr || tail_->commands.size() == kChunkCommands) {
        Add(Op::Nothing);
    }
    tail_->texts.emplace_back(text);
    Add(op, numbers, static_cast<int32_t>(tail_->texts.size() - 1));
}

size_t BandedDorevoContext::HeldBack(size_t ready, bool all) {
    for (Level& level : saved_) {
        if (!level.passable || level.at >= ready) {
            continue;
        }
        if (!all && recorded_ - level.at <= kLongestHeld) {
            return level.at;
        }
        // Its save goes to the bands before its group is known.
        level.passable = false;
    }
    return ready;
}

namespace {

constexpr int32_t kNoRow = std::numeric_limits<int32_t>::min();
constexpr int32_t kLastRow = std::numeric_limits<int32_t>::max();

} // namespace

void BandedDorevoContext::CloseGroup(const Level& level) {
    const size_t restore = recorded_ - 1;
    // A path still being built began within the group, and a band passing the group would
    // paint it without its start.
    if (!level.passable || (openPath_ && *openPath_ < restore)) {
        return;
    }
    int32_t top = kLastRow;
    int32_t bottom = kNoRow;
    for (size_t index = level.at + 1; index < restore; ++index) {
        const CallRows& rows = RowsAt(index);
        switch (rows.op) {
        case Op::Nothing:
        case Op::Restore:
        case Op::Translate:
        case Op::Scale:
        case Op::Rotate:
        case Op::LineWidth:
        case Op::Cap:
        case Op::Join:
        case Op::StrokeRGB:
        case Op::FillRGB:
        case Op::StrokeGray:
        case Op::FillGray:
        case Op::Alpha:
        case Op::Clip:
        case Op::Font:
        case Op::Spacing:
        case Op::TextMode:
            // Changes only the state, which the group's restore puts back.
            continue;
        case Op::Save:
            if (rows.whole > 0) {
                // A group passed by whole reaches where its save says.
                index += static_cast<size_t>(rows.whole);
                break;
            }
            continue;
        case Op::Shape:
            // Reaches where its call says; its steps and paints follow it.
            index += static_cast<size_t>(rows.whole);
            break;
        default:
            break;
        }
        if (rows.top == kNoRow || rows.bottom == kLastRow) {
            // Reaches every row: no band passes the group.
            return;
        }
        if (rows.top < rows.bottom) {
            top = std::min(top, rows.top);
            bottom = std::max(bottom, rows.bottom);
        }
    }
    CallRows& save = RowsAt(level.at);
    if (top < bottom) {
        save.top = top;
        save.bottom = bottom;
    } else {
        // Draws nothing: every band passes it.
        save.top = 0;
        save.bottom = 0;
    }
    save.whole = static_cast<int32_t>(restore - level.at);
}

void BandedDorevoContext::HandOver(bool all) {
    // Too few calls for any batch. (The groups held back are not looked at then: a group still
    // held back began after the last hand over, so none is long enough to be given up yet.)
    if (!all && recorded_ - handedOver_ < std::min(kBatchCommands, kWakingBatchCommands)) {
        return;
    }
    const size_t ready = HeldBack(all || !openPath_ ? recorded_ : *openPath_, all);
    const size_t batch =
        waiting_.load(std::memory_order_relaxed) > 0 ? kWakingBatchCommands : kBatchCommands;
    // What lies under the calls is drawn even when no call is.
    const bool underDue = all && under_ && !paintedAny_;
    if ((ready == handedOver_ && !underDue) || (!all && ready - handedOver_ < batch)) {
        return;
    }
    if (!painting_ && !all && busyAt_ && recorded_ - *busyAt_ < kBatchCommands) {
        // Asking the threads again after each call would cost more than the calls.
        return;
    }
    if (!painting_ && !threads_.EndIfDone()) {
        // The threads run another job that ends soon and does not let the bands begin behind
        // it: the calls wait for it, unless they must be painted now, when this thread paints the
        // bands itself. (A job that let this thread end it once its work is done has been ended
        // if it was.)
        busyAt_ = recorded_;
        if (all) {
            PaintHere(ready);
        }
        return;
    }
    busyAt_.reset();
    SumUpStretches(ready);
    if (!painting_) {
        const Chunk* first = BandsBegin();
        PixelBand::BeginDrawing(port_.Surface());
        handOver_.store(0, std::memory_order_relaxed);
        painting_ = true;
        threads_.Begin(bands_.size(), [this, first](size_t index) { PaintBand(index, first); });
    }
    handedOver_ = ready;
    Announce(ready);
}

void BandedDorevoContext::PaintUnder(std::function<void(PixelPort&)> paint) {
    if (under_ || paintedAny_) {
        throw std::logic_error("what lies under a banded drawing is given once, before it paints");
    }
    if (!paint) {
        return;
    }
    under_ = std::move(paint);
    underState_ = port_.SaveState();
    underOrigin_ = port_.GetOrigin();
}

void BandedDorevoContext::SumUpStretches(size_t ready) {
    if (bands_.size() < 2) {
        return;
    }
    // A stretch the bands may already have come to keeps what they found there.
    for (size_t first = (handedOver_ + kStretchCalls - 1) / kStretchCalls * kStretchCalls;
         first + kStretchCalls <= ready; first += kStretchCalls) {
        // The stretch lies in one chunk, and so do the first calls of all it passes by.
        Chunk& chunk = *chunks_[first / kChunkCommands];
        const size_t begin = first % kChunkCommands;
        const size_t end = begin + kStretchCalls;
        int32_t top = kLastRow;
        int32_t bottom = kNoRow;
        bool passable = true;
        size_t at = begin;
        // Walked as a band passing them by would: a shape's steps and paints, and a group that
        // can be passed by whole, end by `ready` as they are handed over whole.
        while (at < end) {
            const CallRows& rows = chunk.rows[at];
            if (rows.op == Op::Shape || (rows.op == Op::Save && rows.whole > 0)) {
                at += static_cast<size_t>(rows.whole);
            }
            ++at;
            if (rows.op == Op::Nothing) {
                continue;
            }
            if (rows.top == kNoRow || rows.bottom == kLastRow) {
                passable = false;
                break;
            }
            if (rows.top < rows.bottom) {
                top = std::min(top, rows.top);
                bottom = std::max(bottom, rows.bottom);
            }
        }
        if (passable) {
            const auto past = static_cast<int32_t>(at - begin);
            chunk.stretches[begin / kStretchCalls] =
                top < bottom ? Stretch{top, bottom, past} : Stretch{0, 0, past};
        }
    }
}

void BandedDorevoContext::PaintBand(size_t index, const Chunk* chunk) {
    Band& band = *bands_[index];
    const int32_t top = band.surface.Top();
    const int32_t bottom = top + band.surface.Height();
    if (under_ && !band.underPainted) {
        // The same on every row, it is not counted as the band's work: the balance learns where
        // the calls' work lies. Drawn by the band's thread, the rows are at hand in its cache for
        // the calls painted on them next.
        band.underPainted = true;
        PixelBand::PaintRows(port_.Surface(), top, bottom, underState_, underOrigin_, under_);
    }
    size_t read = 0;    // calls read
    size_t inChunk = 0; // of them, in `chunk`
    const double started = ThreadSeconds();
    const auto startedWall = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration waited{};
    // Fewer bands each paint more shapes, which their threads keep to paint again.
    CoverageCache::OfThisThread().SetRoom(CoverageCache::RoomAmong(bands_.size()));
    band.context.BeginRepeatedDrawing();
    band.rowShares.resize(static_cast<size_t>(bottom - top) + 1);
    band.measuringShares.resize(band.rowShares.size());
    band.crossings.resize(band.rowShares.size());
    double measured = band.context.MeasuringSeconds();
    // A single band has no edge to cut elsewhere.
    const bool crossable = bands_.size() > 1;
    // Counts a call replayed among the rows it reaches; calls that change only the state reach
    // every row and are not counted. What measuring its shapes took is the band's alone, and
    // shared among the rows of the band it reaches.
    const auto counted = [&](const CallRows& rows) {
        if (rows.top != kNoRow && rows.bottom != kLastRow) {
            const double share = 1.0 / (static_cast<double>(rows.bottom) - rows.top);
            const auto first = static_cast<size_t>(std::max(rows.top, top) - top);
            const auto past = static_cast<size_t>(std::min(rows.bottom, bottom) - top);
            band.rowShares[first] += share;
            band.rowShares[past] -= share;
            const auto firstCrossed = static_cast<size_t>(std::max(rows.top + 1, top) - top);
            if (crossable && firstCrossed < past) {
                band.crossings[firstCrossed] += 1;
                band.crossings[past] -= 1;
            }
            const double measuredNow = band.context.MeasuringSeconds();
            if (measuredNow != measured && past > first) {
                const double measuring =
                    (measuredNow - measured) / static_cast<double>(past - first);
                band.measuringShares[first] += measuring;
                band.measuringShares[past] -= measuring;
                measured = measuredNow;
            }
        }
    };
    // Moves on by `calls` calls, which may reach into the chunks after this one; the loop's
    // step then moves past the last of them.
    const auto passOver = [&](size_t calls) {
        read += calls;
        inChunk += calls;
        while (inChunk >= kChunkCommands) {
            chunk = chunk->next;
            inChunk -= kChunkCommands;
        }
    };
    for (;;) {
        const uint64_t state = handOver_.load(std::memory_order_acquire);
        const size_t ready = static_cast<size_t>(state & ~kEnded);
        if (read == ready) {
            if ((state & kEnded) != 0) {
                break;
            }
            // Asleep until more comes: a band waiting by spinning would take the processor
            // from the thread recording the calls. The recording thread wakes one band, and
            // each band woken wakes the next, so that waking them costs the recording thread
            // one wake-up whatever the bands.
            const auto waitStarted = std::chrono::steady_clock::now();
            std::unique_lock lock(handMutex_);
            ++waiting_;
            handCondition_.wait(lock,
                                [&] { return handOver_.load(std::memory_order_acquire) != state; });
            --waiting_;
            waited += std::chrono::steady_clock::now() - waitStarted;
            if (waiting_ > 0) {
                handCondition_.notify_one();
            }
            continue;
        }
        for (; read < ready; ++read, ++inChunk) {
            if (inChunk == kChunkCommands) {
                chunk = chunk->next;
                inChunk = 0;
            }
            if (inChunk % kStretchCalls == 0) {
                const Stretch& stretch = chunk->stretches[inChunk / kStretchCalls];
                if (stretch.past > 0 && (stretch.bottom <= top || stretch.top >= bottom)) {
                    // On to the stretch's last call, and past it.
                    passOver(static_cast<size_t>(stretch.past) - 1);
                    continue;
                }
            }
            const CallRows& rows = chunk->rows[inChunk];
            if (rows.op == Op::Shape) {
                // Its steps and paints follow it in its chunk, and were handed over with it.
                if (rows.bottom > top && rows.top < bottom) {
                    ReplayShape(band.context, &chunk->commands[inChunk]);
                    counted(rows);
                }
                read += static_cast<size_t>(rows.whole);
                inChunk += static_cast<size_t>(rows.whole);
                continue;
            }
            if (rows.op == Op::Save && rows.whole > 0) {
                if (rows.bottom <= top || rows.top >= bottom) {
                    // The whole group draws elsewhere: on to its restore, which was recorded
                    // before the save was handed over, and past it.
                    passOver(static_cast<size_t>(rows.whole));
                    continue;
                }
                Replay(band.context, chunk->commands[inChunk], *chunk);
                continue;
            }
            if (rows.bottom > top && rows.top < bottom) {
                Replay(band.context, chunk->commands[inChunk], *chunk);
                counted(rows);
            }
        }
    }
    band.context.Flush();
    // What measuring shapes new to the band's thread took is kept apart from the painting: the
    // next painting of these rows does not repeat it unless the shapes change (a zoom), and
    // counted as painting, it would have the balance move rows to other threads, which would
    // then measure them anew in turn, redraw after redraw. Measuring is timed by the wall clock:
    // on a busy machine it also holds the time the thread waited for a processor, which the
    // processor time does not, so it is taken as a share of the time the band was busy.
    const std::chrono::duration<double> busy =
        std::chrono::steady_clock::now() - startedWall - waited;
    const double measuring = band.context.TakeMeasuringSeconds();
    const double processor = ThreadSeconds() - started;
    const double painting = BandBalance::WorkLessMeasuring(processor, busy.count(), measuring);
    band.work += painting;
    band.measuringWork += std::max(processor - painting, 0.0);
}

namespace {

// Ends the bands' drawing on an image however painting ends.
struct DrawingEnds {
    const DrawSurface& image;
    ~DrawingEnds() { PixelBand::EndDrawing(image); }
};

} // namespace

const BandedDorevoContext::Chunk* BandedDorevoContext::BandsBegin() {
    paintedAny_ = true;
    if (chunks_.empty()) {
        // Only what lies under the calls is painted.
        NewChunk();
    }
    return chunks_.front().get();
}

void BandedDorevoContext::PaintHere(size_t ready) {
    const Chunk* first = BandsBegin();
    PixelBand::BeginDrawing(port_.Surface());
    const DrawingEnds markDrawn{port_.Surface()};
    SumUpStretches(ready);
    handedOver_ = ready;
    handOver_.store(ready | kEnded, std::memory_order_relaxed);
    for (size_t index = 0; index < bands_.size(); ++index) {
        PaintBand(index, first);
        // Painted out of turn, the bands teach the balance nothing.
        std::fill(bands_[index]->rowShares.begin(), bands_[index]->rowShares.end(), 0.0);
        std::fill(bands_[index]->crossings.begin(), bands_[index]->crossings.end(), 0.0);
        std::fill(bands_[index]->measuringShares.begin(), bands_[index]->measuringShares.end(),
                  0.0);
        bands_[index]->work = 0;
        bands_[index]->measuringWork = 0;
    }
}

void BandedDorevoContext::Announce(uint64_t state) {
    bool asleep = false;
    {
        std::lock_guard lock(handMutex_);
        handOver_.store(state, std::memory_order_release);
        asleep = waiting_ > 0;
    }
    if (asleep) {
        handCondition_.notify_one();
    }
}

void BandedDorevoContext::EndPainting() {
    painting_ = false;
    Announce(handedOver_ | kEnded);
    const DrawingEnds markDrawn{port_.Surface()};
    threads_.Finish();
    // From the changes at each row to each row's share, less the one past the band.
    const auto byRow = [](std::vector<double>& changes) {
        double running = 0;
        for (double& change : changes) {
            running += change;
            change = running;
        }
        return std::span(changes).first(changes.size() - 1);
    };
    for (const std::unique_ptr<Band>& band : bands_) {
        if (balance_ != nullptr && !band->rowShares.empty()) {
            balance_->Took(band->surface.ImageHeight(), band->surface.Top(), byRow(band->rowShares),
                           band->work, byRow(band->crossings));
            balance_->TookMeasuring(band->surface.ImageHeight(), band->surface.Top(),
                                    byRow(band->measuringShares), band->measuringWork);
        }
        std::fill(band->rowShares.begin(), band->rowShares.end(), 0.0);
        std::fill(band->measuringShares.begin(), band->measuringShares.end(), 0.0);
        std::fill(band->crossings.begin(), band->crossings.end(), 0.0);
        band->work = 0;
        band->measuringWork = 0;
    }
}

void BandedDorevoContext::Paint() {
    HandOver(true);
    // The calls are forgotten even when painting fails, so that they are not painted twice.
    struct Forget {
        BandedDorevoContext& context;
        ~Forget() { context.ForgetRecorded(); }
    } forget{*this};
    if (painting_) {
        EndPainting();
    }
}

void BandedDorevoContext::Flush() {
    Paint();
    port_.Surface().NotifyFlushed();
}

void BandedDorevoContext::SetCTM(Reach& reach, const DorevoTransform& ctm,
                                 std::optional<double> maxScale) {
    if (ctm.IsFinite()) {
        // Not value_or, which would work out the stretch even when it is known.
        reach.maxScale = maxScale ? *maxScale : ctm.MaxScale();
        reach.ctm = ctm;
    }
}

void BandedDorevoContext::Translate(Reach& reach, double dx, double dy) {
    // The most frequent change of all, which leaves the scale as it was.
    DorevoTransform moved = reach.ctm;
    moved.tx += moved.a * dx + moved.c * dy;
    moved.ty += moved.b * dx + moved.d * dy;
    SetCTM(reach, moved, reach.maxScale);
}

void BandedDorevoContext::Rotate(Reach& reach, double angleRadians) {
    // A turn stretches no vector.
    SetCTM(reach, reach.ctm.After(DorevoTransform::Rotation(angleRadians)), reach.maxScale);
}

void BandedDorevoContext::PathReaches(DorevoPoint point, double margin) {
    if (!IsFinite(point) || !std::isfinite(margin)) {
        // A context draws nothing for it.
        return;
    }
    pathLow_ = std::min(pathLow_, point.y - margin);
    pathHigh_ = std::max(pathHigh_, point.y + margin);
}

void BandedDorevoContext::LastReaches(double low, double high) {
    CallRows& last = LastRows();
    // Device rows run down from the base space's top edge.
    const double above = baseHeight_ - high;
    const double below = baseHeight_ - low;
    // Nearly every call lies within the rows a whole number holds, where the rows are found by
    // cutting off the fractions, a few instructions rather than the many of a rounding without
    // the processor's own instruction for it. (False for a NaN, which takes the long way.)
    constexpr double kWithin = std::numeric_limits<int32_t>::max();
    if (above > -kWithin && above < kWithin && below > -kWithin && below < kWithin) {
        const auto cutAbove = static_cast<int32_t>(above);
        const auto cutBelow = static_cast<int32_t>(below);
        const int32_t top = cutAbove - (static_cast<double>(cutAbove) > above ? 1 : 0);
        const int32_t bottom = cutBelow + (static_cast<double>(cutBelow) < below ? 1 : 0);
        // Nothing drawn, when the rows are the wrong way round: no band needs the call.
        last.top = top <= bottom ? top : 0;
        last.bottom = top <= bottom ? bottom : 0;
        return;
    }
    const double top = std::floor(above);
    const double bottom = std::ceil(below);
    if (!(top <= bottom)) {
        // Nothing drawn: no band needs the call.
        last.top = 0;
        last.bottom = 0;
        return;
    }
    constexpr double kLowest = std::numeric_limits<int32_t>::min();
    constexpr double kHighest = std::numeric_limits<int32_t>::max();
    last.top = static_cast<int32_t>(std::clamp(top, kLowest, kHighest));
    last.bottom = static_cast<int32_t>(std::clamp(bottom, kLowest, kHighest));
}

void BandedDorevoContext::PaintsPath(double margin) {
    if (std::isfinite(margin)) {
        LastReaches(pathLow_ - margin, pathHigh_ + margin);
        const CallRows& paint = LastRows();
        for (size_t index = openPath_.value_or(recorded_); index + 1 < recorded_; ++index) {
            CallRows& rows = RowsAt(index);
            if (BuildsPath(rows.op)) {
                rows.top = paint.top;
                rows.bottom = paint.bottom;
            }
        }
    }
    // The path is used up by painting it.
    openPath_.reset();
    pathLow_ = std::numeric_limits<double>::infinity();
    pathHigh_ = -pathLow_;
    MayHandOver();
}

void BandedDorevoContext::Replay(DorevoContext& context, const Command& command,
                                 const Chunk& chunk) {
    const double* n = command.numbers.data();
    const std::vector<std::string>& texts = chunk.texts;
    switch (command.op) {
    case Op::Nothing:
        break;
    case Op::Save:
        context.SaveGState();
        break;
    case Op::Restore:
        context.RestoreGState();
        break;
    case Op::Translate:
        context.TranslateCTM(n[0], n[1]);
        break;
    case Op::Scale:
        context.ScaleCTM(n[0], n[1]);
        break;
    case Op::Rotate:
        context.RotateCTM(n[0]);
        break;
    case Op::LineWidth:
        context.SetLineWidth(n[0]);
        break;
    case Op::Cap:
        context.SetLineCap(static_cast<LineCap>(command.whole));
        break;
    case Op::Join:
        context.SetLineJoin(static_cast<LineJoin>(command.whole));
        break;
    case Op::StrokeRGB:
        context.SetRGBStrokeColor(n[0], n[1], n[2], n[3]);
        break;
    case Op::FillRGB:
        context.SetRGBFillColor(n[0], n[1], n[2], n[3]);
        break;
    case Op::StrokeGray:
        context.SetGrayStrokeColor(n[0], n[1]);
        break;
    case Op::FillGray:
        context.SetGrayFillColor(n[0], n[1]);
        break;
    case Op::Alpha:
        context.SetAlpha(n[0]);
        break;
    case Op::Begin:
        context.BeginPath();
        break;
    case Op::BeginMove:
        context.BeginPath();
        context.MoveToPoint(n[0], n[1]);
        break;
    case Op::Move:
        context.MoveToPoint(n[0], n[1]);
        break;
    case Op::Line:
        context.AddLineToPoint(n[0], n[1]);
        if (command.whole == 2) {
            context.AddLineToPoint(n[2], n[3]);
        }
        break;
    case Op::Arc:
        context.AddArc(n[0], n[1], n[2], n[3], n[4], command.whole != 0);
        break;
    case Op::Rectangle:
        context.AddRect({n[0], n[1], n[2], n[3]});
        break;
    case Op::Close:
        context.ClosePath();
        break;
    case Op::Stroke:
        context.StrokePath();
        break;
    case Op::Fill:
        context.FillPath();
        break;
    case Op::FillRectangle:
        context.FillRect({n[0], n[1], n[2], n[3]});
        break;
    case Op::ClearRectangle:
        context.ClearRect({n[0], n[1], n[2], n[3]});
        break;
    case Op::Clip:
        context.ClipToRect({n[0], n[1], n[2], n[3]});
        break;
    case Op::Font:
        context.SelectFont(texts[static_cast<size_t>(command.whole)], n[0]);
        break;
    case Op::Spacing:
        context.SetCharacterSpacing(n[0]);
        break;
    case Op::TextMode:
        context.SetTextDrawingMode(static_cast<TextDrawingMode>(command.whole));
        break;
    case Op::Text:
        context.ShowTextAtPoint(n[0], n[1], texts[static_cast<size_t>(command.whole)]);
        break;
    case Op::Shape:
    case Op::ShapeStep:
    case Op::ShapePaint:
        // A shape is replayed whole, with its parts, by ReplayShape.
        throw std::logic_error("a shape's calls replayed one by one");
    case Op::Page: {
        // A document is read by one thread at a time.
        static std::mutex pages;
        const std::lock_guard turn(pages);
        context.DrawPDFPage(*static_cast<const PdfDocument*>(command.refers), command.whole,
                            {n[0], n[1], n[2], n[3]});
        break;
    }
    }
}

void BandedDorevoContext::ReplayShape(DorevoContext& context, const Command* shape) {
    // Kept for the thread, so that replaying a shape takes no memory.
    thread_local std::vector<DorevoPathStep> steps;
    thread_local std::vector<DorevoPaint> paints;
    steps.clear();
    paints.clear();
    // The steps and paints follow the shape, or the shape it refers to.
    const Command* kept =
        shape->refers != nullptr ? static_cast<const Command*>(shape->refers) : shape;
    for (const Command* part = kept + 1; part <= kept + kept->whole; ++part) {
        const double* n = part->numbers.data();
        if (part->op == Op::ShapeStep) {
            steps.push_back(
                {static_cast<DorevoPathStep::Kind>(part->whole), n[0], n[1], n[2], n[3], n[4]});
        } else {
            paints.push_back(
                {(part->whole & 1) != 0, (part->whole & 2) != 0, n[0], n[1], n[2], n[3], n[4]});
        }
    }
    const double* n = shape->numbers.data();
    context.DrawShapeAt({n[0], n[1]}, n[2], steps, paints);
}

void BandedDorevoContext::SaveGState() {
    saved_.push_back({reach_, recorded_, true});
    Add(Op::Save);
}

void BandedDorevoContext::RestoreGState() {
    if (saved_.empty()) {
        throw std::logic_error("RestoreGState without a matching SaveGState");
    }
    reach_ = saved_.back().reach;
    // The save stays open while its restore is added, so that it is not handed over before its
    // group is closed: the bands must find its group whole or not at all.
    Add(Op::Restore);
    const Level level = saved_.back();
    saved_.pop_back();
    CloseGroup(level);
}

void BandedDorevoContext::TranslateCTM(double dx, double dy) {
    Translate(reach_, dx, dy);
    Add(Op::Translate, {dx, dy});
}

void BandedDorevoContext::ScaleCTM(double sx, double sy) {
    // Scaling alike both ways scales every vector alike.
    const std::optional<double> maxScale =
        std::abs(sx) == std::abs(sy) ? std::optional(reach_.maxScale * std::abs(sx)) : std::nullopt;
    SetCTM(reach_, reach_.ctm.After(DorevoTransform::Scaling(sx, sy)), maxScale);
    Add(Op::Scale, {sx, sy});
}

void BandedDorevoContext::RotateCTM(double angleRadians) {
    Rotate(reach_, angleRadians);
    Add(Op::Rotate, {angleRadians});
}

void BandedDorevoContext::SetLineWidth(double width) {
    // As the bands' contexts take it: a width that is not finite changes nothing, one below 0 is
    // 0. Most widths set are the width already set (a pad sets its own after each restore), and
    // recording those again would only cost every band a call.
    if (!std::isfinite(width) || std::max(width, 0.0) == reach_.lineWidth) {
        return;
    }
    reach_.lineWidth = std::max(width, 0.0);
    Add(Op::LineWidth, {reach_.lineWidth});
}

void BandedDorevoContext::SetLineCap(LineCap cap) {
    reach_.cap = cap;
    Add(Op::Cap, {}, static_cast<int32_t>(cap));
}

void BandedDorevoContext::SetLineJoin(LineJoin join) {
    reach_.join = join;
    Add(Op::Join, {}, static_cast<int32_t>(join));
}

void BandedDorevoContext::SetRGBStrokeColor(double red, double green, double blue, double alpha) {
    Add(Op::StrokeRGB, {red, green, blue, alpha});
}

void BandedDorevoContext::SetRGBFillColor(double red, double green, double blue, double alpha) {
    Add(Op::FillRGB, {red, green, blue, alpha});
}

void BandedDorevoContext::SetGrayStrokeColor(double gray, double alpha) {
    Add(Op::StrokeGray, {gray, alpha});
}

void BandedDorevoContext::SetGrayFillColor(double gray, double alpha) {
    Add(Op::FillGray, {gray, alpha});
}

void BandedDorevoContext::SetAlpha(double alpha) {
    Add(Op::Alpha, {alpha});
}

void BandedDorevoContext::BeginPath() {
    Add(Op::Begin);
}

void BandedDorevoContext::MoveToPoint(double x, double y) {
    PathReaches(reach_.ctm.Apply({x, y}));
    // A path's first point shares the call that begins it, when that is still held back: each
    // run of traces begins so.
    if (recorded_ > handedOver_ && Last().op == Op::Begin) {
        Command& last = Last();
        last.op = Op::BeginMove;
        last.numbers[0] = x;
        last.numbers[1] = y;
        LastRows().op = Op::BeginMove;
        return;
    }
    Add(Op::Move, {x, y});
}

void BandedDorevoContext::AddLineToPoint(double x, double y) {
    PathReaches(reach_.ctm.Apply({x, y}));
    // Two lines of a path share a call, when the first is still held back: a redraw's runs of
    // traces are most of its calls.
    if (recorded_ > handedOver_ && Last().op == Op::Line && Last().whole == 1) {
        Command& last = Last();
        last.numbers[2] = x;
        last.numbers[3] = y;
        last.whole = 2;
        LastRows().whole = 2;
        return;
    }
    Add(Op::Line, {x, y}, 1);
}

void BandedDorevoContext::AddArc(double centreX, double centreY, double radius, double startAngle,
                                 double endAngle, bool clockwise) {
    PathReaches(reach_.ctm.Apply({centreX, centreY}), std::abs(radius) * reach_.maxScale);
    Add(Op::Arc, {centreX, centreY, radius, startAngle, endAngle}, clockwise ? 1 : 0);
}

void BandedDorevoContext::AddRect(const DorevoRect& rect) {
    for (const DorevoPoint corner : Corners(rect)) {
        PathReaches(reach_.ctm.Apply(corner));
    }
    Add(Op::Rectangle, {rect.x, rect.y, rect.width, rect.height});
}

void BandedDorevoContext::ClosePath() {
    Add(Op::Close);
}

void BandedDorevoContext::StrokePath() {
    Add(Op::Stroke);
    PaintsPath(StrokeMargin(reach_));
}

double BandedDorevoContext::StrokeMargin(const Reach& reach) {
    // A stroke's pen is the line's width across under the transform, and a hairline's a pixel;
    // most of the board's strokes have round corners, and a margin of several widths would have
    // every band along a row of pads replay them all.
    double widths = kMitredReach;
    if (reach.join == LineJoin::Round || reach.join == LineJoin::Bevel) {
        widths = reach.cap == LineCap::Square ? kSquareCapReach : kRoundReach;
    }
    const double pen = reach.lineWidth == 0 ? 1 : reach.lineWidth * reach.maxScale;
    return pen * widths + kEdgeRows;
}

void BandedDorevoContext::FillPath() {
    Add(Op::Fill);
    PaintsPath(kEdgeRows);
}

void BandedDorevoContext::FillRect(const DorevoRect& rect) {
    Add(Op::FillRectangle, {rect.x, rect.y, rect.width, rect.height});
    RectReaches(rect);
}

void BandedDorevoContext::ClearRect(const DorevoRect& rect) {
    Add(Op::ClearRectangle, {rect.x, rect.y, rect.width, rect.height});
    RectReaches(rect);
}

void BandedDorevoContext::RectReaches(const DorevoRect& rect) {
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const DorevoPoint corner : Corners(rect)) {
        const DorevoPoint base = reach_.ctm.Apply(corner);
        if (!std::isfinite(base.y)) {
            return;
        }
        low = std::min(low, base.y);
        high = std::max(high, base.y);
    }
    LastReaches(low - kEdgeRows, high + kEdgeRows);
}

void BandedDorevoContext::ClipToRect(const DorevoRect& rect) {
    Add(Op::Clip, {rect.x, rect.y, rect.width, rect.height});
}

void BandedDorevoContext::SelectFont(std::string_view familyName, double size) {
    reach_.fontSize = size;
    AddText(Op::Font, familyName, {size});
}

void BandedDorevoContext::SetCharacterSpacing(double spacing) {
    reach_.spacing = spacing;
    Add(Op::Spacing, {spacing});
}

void BandedDorevoContext::SetTextDrawingMode(TextDrawingMode mode) {
    Add(Op::TextMode, {}, static_cast<int32_t>(mode));
}

void BandedDorevoContext::ShowTextAtPoint(double x, double y, std::string_view utf8Text) {
    AddText(Op::Text, utf8Text, {x, y});
    // The glyphs stand along the text's baseline, each within two ems of its pen position, and
    // no pen moves further along the baseline than the advance of as many wide glyphs as the text
    // has bytes: across the rows, the baseline's run plus two ems each way.
    const DorevoPoint along = reach_.ctm.ApplyToVector(
        {kGlyphAdvance * std::abs(reach_.fontSize) + std::abs(reach_.spacing), 0});
    const double rise = std::abs(along.y) * static_cast<double>(utf8Text.size());
    const double em = 2 * std::abs(reach_.fontSize) * reach_.maxScale + kEdgeRows;
    const DorevoPoint start = reach_.ctm.Apply({x, y});
    if (std::isfinite(start.y) && std::isfinite(rise) && std::isfinite(em)) {
        LastReaches(start.y - rise - em, start.y + rise + em);
    }
}

void BandedDorevoContext::DrawShapeAt(DorevoPoint origin, double turn,
                                      std::span<const DorevoPathStep> steps,
                                      std::span<const DorevoPaint> paints) {
    if (paints.empty()) {
        return;
    }
    const size_t parts = steps.size() + paints.size();
    if (parts > kMostShapeParts) {
        DorevoContext::DrawShapeAt(origin, turn, steps, paints);
        return;
    }
    // The shape's first paint begins a new path: a path still being built is dropped unpainted,
    // and no band needs its calls (none was handed over yet).
    if (openPath_) {
        for (size_t index = *openPath_; index < recorded_; ++index) {
            CallRows& rows = RowsAt(index);
            if (BuildsPath(rows.op)) {
                rows.top = 0;
                rows.bottom = 0;
            }
        }
        openPath_.reset();
        pathLow_ = std::numeric_limits<double>::infinity();
        pathHigh_ = -pathLow_;
    }
    MayHandOver();
    const auto stepNumbers = [](const DorevoPathStep& step) {
        return Numbers{step.x, step.y, step.radius, step.start, step.end};
    };
    const auto paintNumbers = [](const DorevoPaint& paint) {
        return Numbers{paint.red, paint.green, paint.blue, paint.alpha, paint.lineWidth};
    };
    const auto paintFlags = [](const DorevoPaint& paint) {
        return (paint.stroke ? 1 : 0) | (paint.gray ? 2 : 0);
    };
    // The same steps and paints as a shape kept with them, bit for bit.
    const auto sameParts = [&](const Command& kept) {
        if (static_cast<size_t>(kept.whole) != parts) {
            return false;
        }
        const auto samePart = [](const Command& part, Op op, int32_t whole,
                                 const Numbers& numbers) {
            return part.op == op && part.whole == whole &&
                   std::memcmp(part.numbers.data(), numbers.data(), sizeof(Numbers)) == 0;
        };
        const Command* part = &kept + 1;
        for (const DorevoPathStep& step : steps) {
            if (!samePart(*part++, Op::ShapeStep, static_cast<int32_t>(step.kind),
                          stepNumbers(step))) {
                return false;
            }
        }
        for (const DorevoPaint& paint : paints) {
            if (!samePart(*part++, Op::ShapePaint, paintFlags(paint), paintNumbers(paint))) {
                return false;
            }
        }
        return true;
    };
    size_t found = 0;
    while (found < kKeptShapes && keptShapes_[found].call != nullptr &&
           !sameParts(*keptShapes_[found].call)) {
        ++found;
    }
    const bool keptAlike = found < kKeptShapes && keptShapes_[found].call != nullptr;
    // Most pads are drawn as one drawn just before, turned alike: they reach as far from their
    // origins.
    const DorevoTransform& ctm = reach_.ctm;
    const std::array<double, 4> linear = {ctm.a, ctm.b, ctm.c, ctm.d};
    const double originHeight = ctm.Apply(origin).y;
    const auto sameReach = [&](const KeptShape& kept) {
        return kept.reachKnown && kept.linear == linear && kept.turn == turn &&
               kept.lineWidth == reach_.lineWidth && kept.cap == reach_.cap &&
               kept.join == reach_.join;
    };
    if (keptAlike && std::isfinite(originHeight) && sameReach(keptShapes_[found])) {
        // The shape drawn goes first (where it mostly is already: pads come in runs).
        std::rotate(keptShapes_.begin(), keptShapes_.begin() + found,
                    keptShapes_.begin() + found + 1);
        const KeptShape& kept = keptShapes_[0];
        Append(Op::Shape, {origin.x, origin.y, turn}).refers = kept.call;
        LastReaches(originHeight + kept.low, originHeight + kept.high);
        return;
    }
    // Where the calls it stands for would reach: its path's points under the transform they
    // would be added under, and as far beyond as the widest paint.
    Reach within = reach_;
    Translate(within, origin.x, origin.y);
    if (turn != 0) {
        Rotate(within, turn);
    }
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    const auto reaches = [&](DorevoPoint point, double margin) {
        point = within.ctm.Apply(point);
        if (IsFinite(point) && std::isfinite(margin)) {
            low = std::min(low, point.y - margin);
            high = std::max(high, point.y + margin);
        }
    };
    for (const DorevoPathStep& step : steps) {
        switch (step.kind) {
        case DorevoPathStep::Kind::Move:
        case DorevoPathStep::Kind::Line:
            reaches({step.x, step.y}, 0);
            break;
        case DorevoPathStep::Kind::Arc:
            reaches({step.x, step.y}, std::abs(step.radius) * within.maxScale);
            break;
        case DorevoPathStep::Kind::Rect:
            for (const DorevoPoint corner : Corners({step.x, step.y, step.radius, step.start})) {
                reaches(corner, 0);
            }
            break;
        case DorevoPathStep::Kind::Close:
            break;
        }
    }
    double margin = 0;
    for (const DorevoPaint& paint : paints) {
        if (paint.stroke) {
            // As SetLineWidth takes it.
            if (std::isfinite(paint.lineWidth)) {
                within.lineWidth = std::max(paint.lineWidth, 0.0);
            }
            margin = std::max(margin, StrokeMargin(within));
        } else {
            margin = std::max(margin, kEdgeRows);
        }
    }
    const double lowest = low - margin;
    const double highest = high + margin;
    const KeptShape reached{.reachKnown = std::isfinite(originHeight) && std::isfinite(turn) &&
                                          std::isfinite(lowest) && std::isfinite(highest),
                            .linear = linear,
                            .turn = turn,
                            .lineWidth = reach_.lineWidth,
                            .cap = reach_.cap,
                            .join = reach_.join,
                            .low = lowest - originHeight,
                            .high = highest - originHeight};
    const Command* call = nullptr;
    if (keptAlike) {
        // The shape drawn goes first.
        call = keptShapes_[found].call;
        std::copy_backward(keptShapes_.begin(), keptShapes_.begin() + found,
                           keptShapes_.begin() + found + 1);
        Append(Op::Shape, {origin.x, origin.y, turn}).refers = call;
        if (std::isfinite(margin)) {
            LastReaches(lowest, highest);
        }
    } else {
        // Steps and paints go in the chunk of their shape's call.
        if (tail_ != nullptr && kChunkCommands - tail_->commands.size() < parts + 1) {
            while (tail_->commands.size() < kChunkCommands) {
                Append(Op::Nothing);
            }
        }
        call = &Append(Op::Shape, {origin.x, origin.y, turn}, static_cast<int32_t>(parts));
        if (std::isfinite(margin)) {
            LastReaches(lowest, highest);
        }
        for (const DorevoPathStep& step : steps) {
            Append(Op::ShapeStep, stepNumbers(step), static_cast<int32_t>(step.kind));
        }
        for (const DorevoPaint& paint : paints) {
            Append(Op::ShapePaint, paintNumbers(paint), paintFlags(paint));
        }
        std::copy_backward(keptShapes_.begin(), keptShapes_.end() - 1, keptShapes_.end());
    }
    keptShapes_[0] = reached;
    keptShapes_[0].call = call;
}

void BandedDorevoContext::DrawPDFPage(const PdfDocument& document, int pageNumber,
                                      const DorevoRect& rect) {
    // A page the document does not have is refused at once, as by any context.
    document.PageBox(pageNumber);
    Add(Op::Page, {rect.x, rect.y, rect.width, rect.height}, pageNumber).refers = &document;
    RectReaches(rect);
}
