// Painting of small antialiased shapes straight into 32-bit image pixels, with each pixel's
// coverage measured as Cairo's rasteriser measures it (exactly along a row, on 15 lines down it)
// and composed as Cairo composes a coverage mask, so that the result differs from Cairo's own
// painting only along the edges.
#pragma once

#include "platform/draw/GuardClip.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

// The lines across each pixel row at which Cairo's rasteriser samples a shape.
inline constexpr int kSubRows = 15;

// The heights of those lines within a pixel row, from its top edge: (line + 0.5) / kSubRows.
inline constexpr std::array<double, kSubRows> kSubRowHeights = [] {
    std::array<double, kSubRows> heights{};
    for (int line = 0; line < kSubRows; ++line) {
        heights[static_cast<size_t>(line)] = (line + 0.5) / kSubRows;
    }
    return heights;
}();

// A run of a shape across one line, in device pixels.
struct LineRun {
    double from = 0;
    double to = 0;
};

// A run across one line in Cairo's fixed point: in 1/256 pixel from the left edge of the pixels
// measured, cut to them. Empty when `from` is not below `to`.
struct FixedRun {
    int32_t from = 0;
    int32_t to = 0;
};

// Puts `count` runs of one line (LineRun or FixedRun) in order of their start, and calls
// `unite(from, to)` for each stretch they cover, left to right, runs that overlap or touch
// united: a pixel is covered once however many pieces of a shape cover it. A line's runs are
// few and mostly in order already, so they are sorted by insertion.
template <typename Run, typename Unite>
inline void UniteRuns(Run* runs, size_t count, Unite&& unite) {
    for (size_t n = 1; n < count; ++n) {
        const Run run = runs[n];
        size_t j = n;
        for (; j > 0 && runs[j - 1].from > run.from; --j) {
            runs[j] = runs[j - 1];
        }
        runs[j] = run;
    }
    size_t i = 0;
    while (i < count) {
        const auto from = runs[i].from;
        auto to = runs[i].to;
        for (++i; i < count && runs[i].from <= to; ++i) {
            to = std::max(to, runs[i].to);
        }
        unite(from, to);
    }
}

// A shape that gives, for a whole pixel row at once, the fixed-point runs it makes across each of
// the row's kSubRows lines: `RowRuns(y, left, right, runs)` answers how many runs each line has,
// `perLine`, and leaves line k's in runs[k * perLine] to runs[k * perLine + perLine - 1]. Each is
// the run the shape would give across the line at height y + kSubRowHeights[k] (see
// PixelPainter::Paint), cut to [left, right] and taken to fixed point as PixelPainter takes the
// runs of a line.
template <typename Shape>
concept RowRunSource = requires(Shape& shape, int32_t y, double left, double right,
                                std::vector<FixedRun>& runs) {
    { shape.RowRuns(y, left, right, runs) } -> std::same_as<size_t>;
};

// A RowRunSource whose runs across a line, those that are not empty, never overlap (nor need
// uniting): says so with `kRunsApart`.
template <typename Shape>
concept RowRunsApart = RowRunSource<Shape> && std::remove_cvref_t<Shape>::kRunsApart;

// Where a position on a line lies in Cairo's fixed point: 1/256 pixel from `left`, the position
// first held within [left, right]. Keeps the order of positions, so that the runs of a line may be
// united in fixed point: the union of their fixed-point runs is what uniting them first and taking
// the union to fixed point gives.
inline int32_t FixedFrom(double position, double left, double right) {
    return static_cast<int32_t>((std::min(std::max(position, left), right) - left) * 256 + 0.5);
}

// Where painting goes: rows of 32-bit pixels (premultiplied ARGB, or RGB with the top byte
// ignored) and the box of whole pixels, inside the image, that painting is limited to.
struct PixelTarget {
    uint32_t* pixels = nullptr;
    ptrdiff_t stride = 0; // pixels from one row to the next
    bool opaqueFormat = false;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// A colour as Cairo hands it to pixman: premultiplied by its alpha, 16 bits rounded, reduced to
// 8 bits.
struct PaintColour {
    uint32_t alpha = 0;
    uint32_t red = 0;
    uint32_t green = 0;
    uint32_t blue = 0;

    // From components in [0, 1], not premultiplied.
    static PaintColour FromUnit(double red, double green, double blue, double alpha);
};

// A shape's coverage of the pixels it reaches, measured once to be painted again: stretches of
// pixel rows, in rows from the top of the box it was measured in, each with its coverage values
// (0-255) or wholly covered. Long uncovered stretches of a row (the inside of an outline, the gap
// between two pieces of a shape) are left out, and long wholly covered ones carry no values, so
// that painting the shape again reads only what it covers.
struct CoverageMask {
    struct Span {
        int32_t row = 0;   // from the box's top edge
        int32_t first = 0; // from the box's left edge
        int32_t count = 0;
        uint32_t offset = 0; // into `values`, or kWhole for a stretch of full coverage
    };
    static constexpr uint32_t kWhole = std::numeric_limits<uint32_t>::max();
    std::vector<Span> spans;
    std::vector<uint8_t> values;
};

// A measured shape's coverage as kept: its spans and the values they point into.
struct CoverageView {
    const CoverageMask::Span* spans = nullptr;
    size_t spanCount = 0;
    const uint8_t* values = nullptr;
    // How many bytes from `values` on may be read: the spans' values and any kept after them
    // (0: only each span's own values).
    size_t readable = 0;
    // The box the spans lie in, from the mask's top-left corner: their rows below `height`, their
    // pixels left of `width` (-1: not known). A mask painted wholly inside the target's box needs
    // no span cut to it.
    int32_t width = -1;
    int32_t height = -1;
    // Whether the spans come row after row from the top: the rows a target's box cuts off are
    // then passed over whole.
    bool rowsInOrder = false;
};

// Paints shapes given as the runs they make across horizontal lines. Keeps its row buffers
// between shapes.
class PixelPainter {
public:
    // How far apart, in pixels, the runs of a row may reach for the row to be measured all at once
    // (where the processor has AVX2): 15 groups of sixteen pixels.
    static constexpr int32_t kMaxRowAtOnce = 240;
    // Paints the pixels of the target inside `extent` that the shape covers; the shape is given
    // by `lineRuns(y, runs)`, which appends the runs (overlapping or not, in any order) the shape
    // makes across the line at height y. Calls come with y ascending.
    template <typename LineRuns>
    void Paint(const PixelTarget& target, const GuardBox& extent, const PaintColour& colour,
               LineRuns&& lineRuns);
    // Measures the coverage of the shape in the box of whole pixels from (left, top) across
    // `width` by `height` (extent of the shape, at most a few million pixels) into `mask`.
    template <typename LineRuns>
    void Measure(int32_t left, int32_t top, int32_t width, int32_t height, LineRuns&& lineRuns,
                 CoverageMask& mask);
    // Measures as Measure does and paints the shape as PaintMask paints the mask measured at
    // (left, top): the part of it inside the target's box.
    template <typename LineRuns>
    void MeasureAndPaint(const PixelTarget& target, const PaintColour& colour, int32_t left,
                         int32_t top, int32_t width, int32_t height, LineRuns&& lineRuns,
                         CoverageMask& mask);
    // Paints a measured shape whose box now starts at (left, top).
    static void PaintMask(const PixelTarget& target, const CoverageView& mask, int32_t left,
                          int32_t top, const PaintColour& colour);

private:
    // Runs the lines of the pixel rows y0 to y1 - 1 over pixels x0 to x1 - 1, calling
    // `rowDone(y)` after each row's coverage is in.
    template <typename LineRuns, typename RowDone>
    void Scan(int32_t x0, int32_t x1, int32_t y0, int32_t y1, LineRuns& lineRuns,
              RowDone&& rowDone);
    // Sorts and unites this line's runs and adds them to the row's coverage.
    void AddLine(double left, double right);
    // Unites the runs of each line of a row, `perLine` to a line in `mFixedRuns`, and adds them to
    // the row's coverage.
    void AddRowRuns(size_t perLine);
    // Unites the runs of each line of a row, `perLine` to a line in `mFixedRuns`, and calls
    // `add(from, to)` for each run of the union (from < to), line after line.
    template <typename Add> void UniteRowRuns(size_t perLine, Add&& add);
    // Whether rows are measured by CoverRow where they can be.
    static bool CoversRowsAtOnce();
    // The coverage values (0-255) of a row of pixels 0 to `width` - 1 from the runs of its lines,
    // in Cairo's fixed point from the row's left edge: the runs of a line that are not empty lie
    // apart (an empty run, from at or after to, adds nothing). The values go to `values`, which
    // has room for RowAtOnceRoom(width): those of the covered pixels and of every pixel between
    // them. Sets the first and last covered pixels (first < 0 when none is). Answers false,
    // measuring nothing, where the runs reach further apart than kMaxRowAtOnce pixels.
    static bool CoverRow(std::span<const FixedRun> runs, int32_t width, uint8_t* values,
                         int32_t& first, int32_t& last);
    static constexpr size_t RowAtOnceRoom(int32_t width) {
        return (static_cast<size_t>(width) + 15) / 16 * 16;
    }
    // Adds the fixed-point run from `a` to `b` (a < b) to the row's coverage.
    void AddFixed(int32_t a, int32_t b);
    // Adds it without noting the pixels it reaches, its last step one past its last pixel.
    void AddCover(int32_t a, int32_t b);
    // Notes that the row's runs reach pixels `firstPixel` to `lastPixel`.
    void NoteReached(int32_t firstPixel, int32_t lastPixel);
    // Calls `covered(x, value)` for every pixel of the row with coverage (1-255), left to right,
    // and clears the row.
    template <typename Covered> void TakeRow(Covered&& covered);
    // Adds the spans of one measured row, whose values lie in `mRowValues` from `first` to `last`
    // (both covered), to `mask`. `mRowValues` has room for RowAtOnceRoom(last + 1) values.
    void KeepRow(int32_t row, int32_t first, int32_t last, CoverageMask& mask) const;
    // The longest row, less one pixel, whose uncovered and wholly covered stretches KeepRow finds
    // all at once.
    static constexpr int32_t kMaxKeptAtOnce = 48;
    // Takes the row as TakeRow does into `mRowValues`, the uncovered pixels between covered ones
    // as 0, and sets the first and last covered pixels (first < 0 when none is).
    void TakeRowValues(int32_t& first, int32_t& last);
    // Readies the row buffers for rows of `width` pixels.
    void ReadyRows(int32_t width);
    // Composes the row's coverage into its pixels and clears it.
    void ComposeRow(uint32_t* row, const PaintColour& colour, bool opaqueFormat);

    // A pixel's coverage in 1/256 pixel across by one line: partial coverage at each pixel, and
    // whole-pixel coverage as steps summed along the row.
    std::vector<int32_t> mCover;
    std::vector<int32_t> mSteps;
    std::vector<LineRun> mRuns;
    std::vector<FixedRun> mFixedRuns;
    std::vector<FixedRun> mLineFixedRuns;
    // A row's runs united, line after line, for CoverRow.
    std::vector<FixedRun> mUnitedRuns;
    // One bit for each block of 32 pixels of the row that a run reaches: a row crossed by
    // separate pieces of a shape far apart is composed only where they are.
    static constexpr int kBlockShift = 5;
    std::vector<uint64_t> mBlocks;
    // The first and last pixels the row's runs reached (mRowLast < 0 before any did): a small
    // shape's row is taken over its own pixels, not over whole blocks.
    int32_t mRowFirst = 0;
    int32_t mRowLast = -1;
    std::vector<uint8_t> mRowValues;
};

// a * b / 255, rounded as pixman rounds.
inline uint32_t Multiply255(uint32_t a, uint32_t b) {
    const uint32_t t = a * b + 0x80;
    return ((t >> 8) + t) >> 8;
}

// Each byte of `x` times `a` / 255, rounded as Multiply255 rounds: two bytes at a time, each in a
// 16-bit lane of its own.
inline uint32_t MultiplyBytes255(uint32_t x, uint32_t a) {
    constexpr uint32_t kLanes = 0x00FF00FFU;
    uint32_t low = (x & kLanes) * a + 0x00800080U;
    low = ((low + ((low >> 8) & kLanes)) >> 8) & kLanes;
    uint32_t high = ((x >> 8) & kLanes) * a + 0x00800080U;
    high = (high + ((high >> 8) & kLanes)) & ~kLanes;
    return low | high;
}

// The bytes of `x` and `y` added, each sum held at 255.
inline uint32_t AddBytesHeld(uint32_t x, uint32_t y) {
    constexpr uint32_t kLanes = 0x00FF00FFU;
    // Each 16-bit lane holds a sum of at most 510; a carry into its ninth bit fills the low byte.
    uint32_t low = (x & kLanes) + (y & kLanes);
    low = (low | (0x01000100U - ((low >> 8) & kLanes))) & kLanes;
    uint32_t high = ((x >> 8) & kLanes) + ((y >> 8) & kLanes);
    high = (high | (0x01000100U - ((high >> 8) & kLanes))) & kLanes;
    return low | (high << 8);
}

// A pixel of coverage `value` (1-255) composed under a colour, as pixman composes a mask:
// `solid` is the colour's pixel, `opaque` whether its alpha is 255. Each channel is
// colour * value / 255 plus pixel * (255 - alpha * value / 255) / 255, held at 255; the four
// channels are worked two at a time.
inline uint32_t ComposeCovered(uint32_t pixel, uint32_t value, const PaintColour& colour,
                               bool opaque, uint32_t solid, bool opaqueFormat) {
    if (value == 255 && opaque) {
        return solid;
    }
    const uint32_t source =
        (colour.alpha << 24) | (colour.red << 16) | (colour.green << 8) | colour.blue;
    const uint32_t covered = MultiplyBytes255(source, value);
    const uint32_t keep = 255 - (covered >> 24);
    // A pixel of an opaque format counts as wholly opaque whatever its top byte holds.
    const uint32_t under = MultiplyBytes255(opaqueFormat ? pixel | 0xFF000000U : pixel, keep);
    return AddBytesHeld(covered, under);
}

// Whether painting may work eight pixels, or four lines, at a time where the processor has AVX2
// (allowed unless turned off): tests turn it off to try the narrower forms, which give the same
// pixels, on any processor.
void AllowWideLanes(bool allow);

// Composes `count` pixels under a colour with the coverage `values` (0-255) of each, as
// ComposeCovered composes one; pixels of coverage 0 are left as they are. `room` (at least
// `count`) says how many pixels from `pixels` on may be read and written back unchanged.
void ComposeValues(uint32_t* pixels, const uint8_t* values, int64_t count, int64_t room,
                   const PaintColour& colour, bool opaqueFormat);

// A run of coverage values for ComposeRuns: `count` values onto the pixels from `pixels` on, with
// `room` pixels (at least `count`) that may be read and written back unchanged and `readable`
// values that may be read from there (only the run's own when fewer).
struct CoverageRun {
    uint32_t* pixels = nullptr;
    const uint8_t* values = nullptr;
    int64_t count = 0;
    int64_t room = 0;
    int64_t readable = 0;
};

// Composes each run as ComposeValues composes one, under one colour: runs of a few pixels (the
// rows of small glyphs) cost little more than their pixels.
void ComposeRuns(std::span<const CoverageRun> runs, const PaintColour& colour, bool opaqueFormat);

// Shapes measured before, by what defines them, each in a box of its own: a shape drawn again at
// the same zoom and at the same place within a pixel is painted from its mask. Holds at most
// about its room (48 MiB unless set): when it would hold more, it keeps only the shapes this pass
// and the last one used, or none when those alone would fill three quarters of it.
class CoverageCache {
public:
    // The coverage of the shape described by `key`, if kept: valid until the next Keep or Clear.
    std::optional<CoverageView> Find(std::span<const double> key);
    // The coverage kept for `key` or for `other` (none when empty), whichever is found first,
    // for two shapes that paint the same pixels (a part of a shape, and the whole shape cut to
    // the part's box); `isOther` says which.
    struct Found {
        CoverageView view;
        bool isOther = false;
    };
    std::optional<Found> FindEither(std::span<const double> key, std::span<const double> other);
    // Keeps `mask` for `key` and answers the kept copy.
    CoverageView Keep(std::span<const double> key, const CoverageMask& mask);
    // Begins a pass over shapes much like the last one: the shapes are looked for first in the
    // order the last pass found and kept them.
    void BeginPass();
    // Forgets every shape, keeping the room they took for the next ones.
    void Clear();
    // Forgets every shape and gives back the room.
    void Release();
    // The room, in bytes; less than the cache holds makes room at the next Keep.
    void SetRoom(size_t bytes) { mRoom = bytes; }
    static constexpr size_t kDefaultRoom = size_t{48} << 20;
    // The room of each of `threads` threads painting a picture in bands: the default, or more
    // when fewer threads share the work, each then painting more shapes (a large board's on one
    // thread do not fit the default), up to what four threads hold together.
    static size_t RoomAmong(size_t threads);

    // The cache of the calling thread.
    static CoverageCache& OfThisThread();
    // Has every thread's cache cleared before it is next used.
    static void ForgetOnEveryThread();
    // How many times ForgetOnEveryThread was called.
    static uint64_t Forgettings();

private:
    // Every shape's key, spans and values lie one after the other in one shared store, after a
    // header, found through an open-addressed table of slots that holds what a probe compares: a
    // shape is found and painted with few loads from far apart, and no allocation per shape.
    // A redraw asks for the shapes in the order the last one asked for them, the same shape at
    // times more than once (a pad on two layers, say): each pass notes the shapes it finds and
    // keeps in order, and the next pass tries the shape noted there first. Found there, a shape
    // costs no probe of the table at all; found by a probe, the shape tells where in the last
    // pass it was, and the next shapes are tried from there on.
    struct Entry {
        uint32_t keyCount = 0; // kUnusedEntry once the shape is kept anew elsewhere
        uint32_t spanCount = 0;
        uint64_t bytes = 0; // the whole entry's, header included; a multiple of 8
        // The pass that last found or kept the shape (counted modulo 2^32: a wrong guess only
        // costs a probe), and where in that pass's order.
        uint32_t usedPass = 0;
        uint32_t usedAt = 0;
        // Where in that pass's order it was first found or kept.
        uint32_t firstAt = 0;
        // The box the spans lie in, and whether they come row after row (see CoverageView).
        int32_t width = 0;
        int32_t height = 0;
        bool rowsInOrder = true;
    };
    static constexpr uint32_t kUnusedEntry = std::numeric_limits<uint32_t>::max();
    struct Slot {
        uint64_t hash = 0;
        size_t offset = 0; // of the shape's entry in the store, in bytes
    };
    // Beside each slot, a byte telling whether it is used and, if so, seven bits of its hash: a
    // probe walks these, small enough to stay in the processor's caches, and reads a slot only
    // where they match. A shape not kept (every shape of a first redraw) is then missed without
    // reading the table, whose slot for it is fetched for the Keep that follows while the shape
    // is measured.
    static uint8_t TagOf(uint64_t hash) { return static_cast<uint8_t>(0x80 | (hash >> 57)); }
    // The table's bytes for each slot.
    static constexpr size_t kSlotBytes = sizeof(Slot) + 1;
    // Makes the table `slots` slots, all unused.
    void ResetTable(size_t slots);
    static uint64_t Hash(std::span<const double> key);
    Entry& EntryAt(size_t offset);
    const Entry& EntryAt(size_t offset) const;
    // Whether the entry at `offset` is the shape of `key`.
    bool Holds(size_t offset, std::span<const double> key) const;
    CoverageView ViewAt(size_t offset) const;
    // The slot holding `key`, or the empty slot where it would go.
    size_t SlotOf(uint64_t hash, std::span<const double> key) const;
    // Notes the entry at `offset` as found or kept next in this pass.
    void NoteUsed(size_t offset);
    // Has the first lines of the shape the last pass had next brought in while the one just found
    // is painted: by the time it is asked for, a shape of a large store is seldom in the
    // processor's caches.
    void FetchAhead() const;
    // Moves where the last pass's order is tried next after the shape at `offset` was found
    // through the table.
    void Resync(size_t offset);
    // The entry for `key` found through the table, noted as used, if kept.
    std::optional<size_t> Probe(std::span<const double> key);
    // Makes room: keeps only the shapes this pass and the last one used, in the order used.
    // Answers whether the store and the table now take no more than `most` bytes.
    bool KeepOnlyRecent(size_t most);
    // Puts `slot` in the table, whose slots all differ from it.
    void Insert(const Slot& slot);
    std::vector<Slot> mSlots;
    std::vector<uint8_t> mTags;
    size_t mRoom = kDefaultRoom;
    size_t mUsed = 0;
    std::vector<std::byte> mStore;
    uint32_t mPass = 1;
    // The offsets of the entries this pass and the last one found or kept, in order.
    std::vector<size_t> mOrder;
    std::vector<size_t> mLastOrder;
    // Where in the last pass's order the next shape is looked for first.
    size_t mAhead = 0;
};

// ---- Shapes, as runs across a line ----

// Pieces of convex shapes: each gives the one run it makes across the line at height y, if any.
namespace lineruns {

namespace detail {

// Below this an axis component of a unit vector counts as zero: the side moves less than a
// billionth of its length along it.
constexpr double kTinyComponent = 1e-9;

// Narrows [lo, hi] to the x where `offset + (x - originX) * slope` lies in [-limit, limit], with
// `inverse` = 1 / slope. Answers false when nothing is left.
inline bool NarrowBySlab(double offset, double slope, double inverse, double limit, double& lo,
                         double& hi) {
    if (std::abs(slope) < kTinyComponent) {
        return std::abs(offset) <= limit;
    }
    const double t1 = (-limit - offset) * inverse;
    const double t2 = (limit - offset) * inverse;
    lo = std::max(lo, std::min(t1, t2));
    hi = std::min(hi, std::max(t1, t2));
    return lo < hi;
}

// The run across the line at height y of the rectangle about `centre` reaching `alongHalf` along
// the unit vector (ux, uy) and `acrossHalf` across it.
inline bool BoxRun(DorevoPoint centre, double ux, double uy, double inverseUx, double inverseUy,
                   double alongHalf, double acrossHalf, double y, LineRun& run) {
    if (alongHalf < 0 || acrossHalf < 0) {
        return false;
    }
    const double dy = y - centre.y;
    double lo = -std::numeric_limits<double>::infinity();
    double hi = std::numeric_limits<double>::infinity();
    // Along the axis: (x - cx) ux + dy uy; across it: -(x - cx) uy + dy ux.
    if (!NarrowBySlab(dy * uy, ux, inverseUx, alongHalf, lo, hi) ||
        !NarrowBySlab(dy * ux, -uy, -inverseUy, acrossHalf, lo, hi)) {
        return false;
    }
    run = {centre.x + lo, centre.x + hi};
    return true;
}

inline double Inverse(double value) {
    return std::abs(value) < kTinyComponent ? 0 : 1 / value;
}

// Widens `hull` (when `has`) by `run`.
inline void Unite(bool& has, LineRun& hull, bool hasRun, const LineRun& run) {
    if (!hasRun) {
        return;
    }
    if (!has) {
        hull = run;
        has = true;
        return;
    }
    hull.from = std::min(hull.from, run.from);
    hull.to = std::max(hull.to, run.to);
}

} // namespace detail

using detail::BoxRun;
using detail::Inverse;
using detail::Unite;

// The disc of `radius` about `centre`.
inline bool Disc(DorevoPoint centre, double radius, double y, LineRun& run) {
    const double dy = y - centre.y;
    const double square = radius * radius - dy * dy;
    if (!(square > 0) || !(radius > 0)) {
        return false;
    }
    const double half = std::sqrt(square);
    run = {centre.x - half, centre.x + half};
    return true;
}

// The rectangle about `centre` reaching `alongHalf` along the unit vector `axis` and `acrossHalf`
// across it.
inline bool TurnedBox(DorevoPoint centre, DorevoPoint axis, double alongHalf, double acrossHalf,
                      double y, LineRun& run) {
    return BoxRun(centre, axis.x, axis.y, Inverse(axis.x), Inverse(axis.y), alongHalf, acrossHalf,
                  y, run);
}

// The points within `radius` of the segment a-b.
inline bool Capsule(DorevoPoint a, DorevoPoint b, double radius, double y, LineRun& run) {
    bool has = false;
    LineRun piece;
    Unite(has, run, Disc(a, radius, y, piece), piece);
    Unite(has, run, Disc(b, radius, y, piece), piece);
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (length > 0) {
        const double ux = (b.x - a.x) / length;
        const double uy = (b.y - a.y) / length;
        const DorevoPoint middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
        Unite(has, run,
              BoxRun(middle, ux, uy, Inverse(ux), Inverse(uy), length / 2, radius, y, piece),
              piece);
    }
    return has;
}

// The rectangle grown by `grow` with round corners.
inline bool RoundedBox(DorevoPoint centre, DorevoPoint axis, double alongHalf, double acrossHalf,
                       double grow, double y, LineRun& run) {
    bool has = false;
    LineRun piece;
    Unite(has, run, TurnedBox(centre, axis, alongHalf + grow, acrossHalf, y, piece), piece);
    Unite(has, run, TurnedBox(centre, axis, alongHalf, acrossHalf + grow, y, piece), piece);
    const DorevoPoint along{axis.x * alongHalf, axis.y * alongHalf};
    const DorevoPoint across{-axis.y * acrossHalf, axis.x * acrossHalf};
    for (const double s : {-1.0, 1.0}) {
        for (const double t : {-1.0, 1.0}) {
            const DorevoPoint corner{centre.x + s * along.x + t * across.x,
                                     centre.y + s * along.y + t * across.y};
            Unite(has, run, Disc(corner, grow, y, piece), piece);
        }
    }
    return has;
}

// Appends the runs of `outer` less `inner` (both convex; `inner` inside `outer`).
inline void Less(bool hasOuter, const LineRun& outer, bool hasInner, const LineRun& inner,
                 std::vector<LineRun>& runs) {
    if (!hasOuter) {
        return;
    }
    if (!hasInner || !(inner.from < inner.to)) {
        runs.push_back(outer);
        return;
    }
    if (outer.from < inner.from) {
        runs.push_back({outer.from, inner.from});
    }
    if (inner.to < outer.to) {
        runs.push_back({inner.to, outer.to});
    }
}

} // namespace lineruns

// The band a round pen of `radius` sweeps along polylines (round caps and joins): the union of
// the capsules about their sides. Gives runs for lines at ascending heights.
class CapsuleUnion {
public:
    // Starts afresh, for a pen of `radius` device pixels.
    void Begin(double radius);
    // Adds the side a-b; sides whose capsule misses `box` are left out.
    void AddSide(DorevoPoint a, DorevoPoint b, const GuardBox& box);
    // The box the capsule of `radius` about the side a-b reaches, when it reaches into `box`: the
    // sides AddSide takes.
    static std::optional<GuardBox> ReachInto(DorevoPoint a, DorevoPoint b, double radius,
                                             const GuardBox& box) {
        const GuardBox reach{std::min(a.x, b.x) - radius, std::min(a.y, b.y) - radius,
                             std::max(a.x, b.x) + radius, std::max(a.y, b.y) + radius};
        if (!reach.Intersects(box)) {
            return std::nullopt;
        }
        return reach;
    }
    // `extent` widened to hold `reach`, as Extent grows with each side taken (`reach` itself when
    // `extent` is empty).
    static GuardBox Widened(const GuardBox& extent, const GuardBox& reach) {
        return extent.IsEmpty()
                   ? reach
                   : GuardBox{std::min(extent.minX, reach.minX), std::min(extent.minY, reach.minY),
                              std::max(extent.maxX, reach.maxX), std::max(extent.maxY, reach.maxY)};
    }
    bool IsEmpty() const { return mSides.empty(); }
    // How many sides were added and not left out.
    size_t Sides() const { return mSides.size(); }
    // The box the capsules reach.
    GuardBox Extent() const { return mExtent; }
    // Readies the sides for lines at ascending heights. What the lines ask of each side is worked
    // out at the first line: a shape painted from the coverage kept of it asks for none.
    void Sort();
    void operator()(double y, std::vector<LineRun>& runs);
#if defined(__SSE2__)
    // The runs across the lines of pixel row y, each side's own (see RowRunSource); the rows come
    // in ascending order, as the lines do. (Where the processor cannot work two lines at once,
    // the shape is measured line by line.)
    size_t RowRuns(int32_t y, double left, double right, std::vector<FixedRun>& runs);
#endif

private:
    // Sorts the sides by their tops and works out the rest of each.
    void Ready();
#if defined(__SSE2__)
    struct Side;
    // The runs of `side` across the lines of pixel row y, line k's at runs[k * stride].
    void SideRuns(const Side& side, int32_t y, double left, double right, FixedRun* runs,
                  size_t stride) const;
#endif

    // A side with what every line asks of it worked out once (all but its ends and its reach
    // only when Ready).
    struct Side {
        DorevoPoint a;
        DorevoPoint b;
        DorevoPoint middle;
        double ux; // the unit vector from a to b (0, 0 for a dot)
        double uy;
        double inverseUx; // 1 / ux, or 0 when ux is about 0
        double inverseUy;
        double half; // half the side's length
        double top;  // the lowest y the capsule reaches
        double bottom;
        // What a row asks of the side, worked out once in Ready: the pen's radius, -inverseUy (the
        // inverse of the across slope), whether the slabs along and across the side narrow a line
        // (ux and uy not about 0), which pieces there are, and the heights, widened well past
        // any rounding, past which each piece misses every line.
        double radius;
        double acrossInverse;
        bool alongSlab;
        bool acrossSlab;
        bool discs;
        bool rectangle;
        double discATop;
        double discABottom;
        double discBTop;
        double discBBottom;
        double rectangleTop;
        double rectangleBottom;
    };
    double mRadius = 0;
    std::vector<Side> mSides;
    std::vector<size_t> mActive;
    size_t mNext = 0;
    bool mReady = false;
    GuardBox mExtent{0, 0, -1, -1};
};

// A shape's runs from `shape`, which `make(shape)` fills only when a first line or row is asked
// for: a shape painted from the coverage kept of it is never made. Gives rows where the shape
// does (see RowRunSource), so that wrapping it costs the measuring nothing.
template <typename Shape, typename Make> class MadeWhenAsked {
public:
    MadeWhenAsked(Shape& shape, Make make) : mShape(shape), mMake(std::move(make)) {}
    void operator()(double y, std::vector<LineRun>& runs) { Made()(y, runs); }
    size_t RowRuns(int32_t y, double left, double right,
                   std::vector<FixedRun>& runs) requires RowRunSource<Shape> {
        return Made().RowRuns(y, left, right, runs);
    }

private:
    Shape& Made() {
        if (!mMade) {
            mMake(mShape);
            mMade = true;
        }
        return mShape;
    }
    Shape& mShape;
    Make mMake;
    bool mMade = false;
};

// The ring a round pen sweeps around a circle: the disc of radius `outer` about `centre` less the
// one of radius `inner` (none where that is not above 0).
class RingRuns {
public:
    // Across a line, the outer disc's run up to the inner disc's, and from there on.
    static constexpr bool kRunsApart = true;
    RingRuns(DorevoPoint centre, double outer, double inner)
        : mCentre(centre), mOuter(outer), mInner(inner) {}
    void operator()(double y, std::vector<LineRun>& runs) const {
        LineRun outerRun;
        LineRun innerRun;
        const bool hasOuter = lineruns::Disc(mCentre, mOuter, y, outerRun);
        const bool hasInner = hasOuter && lineruns::Disc(mCentre, mInner, y, innerRun);
        lineruns::Less(hasOuter, outerRun, hasInner, innerRun, runs);
    }
#if defined(__SSE2__)
    // The runs across the lines of pixel row y, two to a line (see RowRunSource): the outer
    // disc's up to the inner one's and from there on.
    size_t RowRuns(int32_t y, double left, double right, std::vector<FixedRun>& runs) const;
#endif

private:
    DorevoPoint mCentre;
    double mOuter;
    double mInner;
};

// The band a round pen of radius `half` sweeps along the sides of `box`, a rectangle along the
// axes: the box grown by `half` with round corners, less the box shrunk by it.
class BoxOutlineRuns {
public:
    // Across a line, the grown box's run up to the shrunk one's, and from there on.
    static constexpr bool kRunsApart = true;
    BoxOutlineRuns(const GuardBox& box, double half) : mBox(box), mHalf(half) {}
    void operator()(double y, std::vector<LineRun>& runs) const {
        double reach = mHalf;
        if (y < mBox.minY || y > mBox.maxY) {
            const double beyond = y < mBox.minY ? mBox.minY - y : y - mBox.maxY;
            if (beyond >= mHalf) {
                return;
            }
            reach = std::sqrt(mHalf * mHalf - beyond * beyond);
        }
        const double innerLeft = mBox.minX + mHalf;
        const double innerRight = mBox.maxX - mHalf;
        if (y <= mBox.minY + mHalf || y >= mBox.maxY - mHalf || innerLeft >= innerRight) {
            runs.push_back({mBox.minX - reach, mBox.maxX + reach});
            return;
        }
        runs.push_back({mBox.minX - reach, innerLeft});
        runs.push_back({innerRight, mBox.maxX + reach});
    }
#if defined(__SSE2__)
    // The runs across the lines of pixel row y, two to a line (see RowRunSource): the grown box's
    // up to the shrunk one's and from there on.
    size_t RowRuns(int32_t y, double left, double right, std::vector<FixedRun>& runs) const;
#endif

private:
    GuardBox mBox;
    double mHalf;
};

// ---- Definition of the template ----

template <typename LineRuns>
void PixelPainter::Paint(const PixelTarget& target, const GuardBox& extent,
                         const PaintColour& colour, LineRuns&& lineRuns) {
    if (colour.alpha == 0 || extent.IsEmpty()) {
        return;
    }
    // The pixels the shape can reach, inside the target's box. Compared in double first, so that
    // a far extent converts safely.
    const double leftEdge = std::max(std::floor(extent.minX), double(target.left));
    const double rightEdge = std::min(std::ceil(extent.maxX), double(target.right));
    const double topEdge = std::max(std::floor(extent.minY), double(target.top));
    const double bottomEdge = std::min(std::ceil(extent.maxY), double(target.bottom));
    if (!(leftEdge < rightEdge) || !(topEdge < bottomEdge)) {
        return;
    }
    const auto x0 = static_cast<int32_t>(leftEdge);
    Scan(x0, static_cast<int32_t>(rightEdge), static_cast<int32_t>(topEdge),
         static_cast<int32_t>(bottomEdge), lineRuns, [&](int32_t y) {
             ComposeRow(target.pixels + static_cast<ptrdiff_t>(y) * target.stride + x0, colour,
                        target.opaqueFormat);
         });
}

template <typename LineRuns>
void PixelPainter::MeasureAndPaint(const PixelTarget& target, const PaintColour& colour,
                                   int32_t left, int32_t top, int32_t width, int32_t height,
                                   LineRuns&& lineRuns, CoverageMask& mask) {
    // The spans just kept are composed as a kept shape's are, the set-up made once for the shape
    // rather than for each row.
    Measure(left, top, width, height, lineRuns, mask);
    PaintMask(target,
              {mask.spans.data(), mask.spans.size(), mask.values.data(), mask.values.size()}, left,
              top, colour);
}

template <typename LineRuns>
void PixelPainter::Measure(int32_t left, int32_t top, int32_t width, int32_t height,
                           LineRuns&& lineRuns, CoverageMask& mask) {
    mask.spans.clear();
    mask.values.clear();
    if constexpr (RowRunSource<LineRuns>) {
        if (CoversRowsAtOnce()) {
            // A row is covered all at once from its runs, rather than through steps added run by
            // run and taken pixel by pixel: the same values. Only a row whose runs reach far
            // apart (a long level side's) is still measured so.
            mRowValues.resize(RowAtOnceRoom(width));
            bool rowsReady = false;
            const double leftEdge = left;
            const double rightEdge = left + width;
            for (int32_t y = top; y < top + height; ++y) {
                const size_t perLine = lineRuns.RowRuns(y, leftEdge, rightEdge, mFixedRuns);
                if (perLine == 0) {
                    continue;
                }
                std::span<const FixedRun> runs{mFixedRuns.data(), perLine * kSubRows};
                // (One run to a line needs no uniting either.)
                if (!RowRunsApart<LineRuns> && perLine > 1) {
                    if (mUnitedRuns.size() < runs.size()) {
                        mUnitedRuns.resize(runs.size());
                    }
                    FixedRun* united = mUnitedRuns.data();
                    UniteRowRuns(perLine, [&united](int32_t a, int32_t b) { *united++ = {a, b}; });
                    runs = {mUnitedRuns.data(), united};
                }
                int32_t first = -1;
                int32_t last = -1;
                if (!CoverRow(runs, width, mRowValues.data(), first, last)) {
                    if (!std::exchange(rowsReady, true)) {
                        ReadyRows(width);
                    }
                    mRowFirst = std::numeric_limits<int32_t>::max();
                    mRowLast = -1;
                    AddRowRuns(perLine);
                    TakeRowValues(first, last);
                }
                if (first >= 0) {
                    KeepRow(y - top, first, last, mask);
                }
            }
            return;
        }
    }
    mRowValues.resize(RowAtOnceRoom(width));
    Scan(left, left + width, top, top + height, lineRuns, [&](int32_t y) {
        int32_t first = -1;
        int32_t last = -1;
        TakeRowValues(first, last);
        if (first >= 0) {
            KeepRow(y - top, first, last, mask);
        }
    });
}

template <typename LineRuns, typename RowDone>
void PixelPainter::Scan(int32_t x0, int32_t x1, int32_t y0, int32_t y1, LineRuns& lineRuns,
                        RowDone&& rowDone) {
    ReadyRows(x1 - x0);
    const double leftEdge = x0;
    const double rightEdge = x1;
    for (int32_t y = y0; y < y1; ++y) {
        mRowFirst = std::numeric_limits<int32_t>::max();
        mRowLast = -1;
        if constexpr (RowRunSource<LineRuns>) {
            const size_t perLine = lineRuns.RowRuns(y, leftEdge, rightEdge, mFixedRuns);
            if (perLine != 0) {
                AddRowRuns(perLine);
            }
        } else {
            for (const double height : kSubRowHeights) {
                mRuns.clear();
                lineRuns(y + height, mRuns);
                if (!mRuns.empty()) {
                    AddLine(leftEdge, rightEdge);
                }
            }
        }
        if (mRowLast >= 0) {
            rowDone(y);
        }
    }
}

template <typename Covered> void PixelPainter::TakeRow(Covered&& covered) {
    constexpr int32_t kFullCover = 256 * kSubRows;
    // Whole-pixel coverage steps up and back down within the blocks of one run, so it is zero
    // across every block left out, and before the first pixel a run reached and past the last.
    int32_t whole = 0;
    const auto wordOf = [](int32_t pixel) {
        return (static_cast<size_t>(pixel) >> kBlockShift) >> 6;
    };
    for (size_t word = wordOf(mRowFirst); word <= wordOf(mRowLast); ++word) {
        uint64_t bits = mBlocks[word];
        mBlocks[word] = 0;
        while (bits != 0) {
            const auto block = static_cast<int32_t>(word * 64) + std::countr_zero(bits);
            bits &= bits - 1;
            const int32_t first = std::max(block << kBlockShift, mRowFirst);
            const int32_t last = std::min((block + 1) << kBlockShift, mRowLast + 1) - 1;
            for (int32_t x = first; x <= last; ++x) {
                const auto at = static_cast<size_t>(x);
                whole += mSteps[at];
                const int32_t cover = mCover[at] + whole;
                mCover[at] = 0;
                mSteps[at] = 0;
                if (cover <= 0) {
                    continue;
                }
                const uint32_t value =
                    cover >= kFullCover
                        ? 255
                        : (static_cast<uint32_t>(cover) * 255 + kFullCover / 2) / kFullCover;
                if (value != 0) {
                    covered(x, value);
                }
            }
        }
    }
}

inline void PixelPainter::ReadyRows(int32_t width) {
    // (One more than the pixels: a run's last step lies one past its last pixel.)
    const auto room = static_cast<size_t>(width) + 1;
    if (mCover.size() < room) {
        mCover.assign(room, 0);
        mSteps.assign(room, 0);
    }
    const size_t blockWords = ((room >> kBlockShift) >> 6) + 1;
    if (mBlocks.size() < blockWords) {
        mBlocks.assign(blockWords, 0);
    }
}

inline void PixelPainter::TakeRowValues(int32_t& first, int32_t& last) {
    first = -1;
    last = -1;
    if (mRowLast < 0) {
        return;
    }
    TakeRow([&](int32_t x, uint32_t value) {
        if (first < 0) {
            first = x;
        } else {
            // The stretch between covered pixels is uncovered.
            std::fill(mRowValues.begin() + last + 1, mRowValues.begin() + x, 0);
        }
        mRowValues[static_cast<size_t>(x)] = static_cast<uint8_t>(value);
        last = x;
    });
}

inline void PixelPainter::AddLine(double left, double right) {
    UniteRuns(mRuns.data(), mRuns.size(), [&](double from, double to) {
        from = std::max(from, left);
        to = std::min(to, right);
        if (!(from < to)) {
            return;
        }
        // In 1/256 pixel from the left edge, as Cairo's fixed point holds positions.
        const auto a = static_cast<int32_t>((from - left) * 256 + 0.5);
        const auto b = static_cast<int32_t>((to - left) * 256 + 0.5);
        if (a < b) {
            AddFixed(a, b);
        }
    });
}

inline void PixelPainter::NoteReached(int32_t firstPixel, int32_t lastPixel) {
    mRowFirst = std::min(mRowFirst, firstPixel);
    mRowLast = std::max(mRowLast, lastPixel);
    for (int32_t block = firstPixel >> kBlockShift; block <= lastPixel >> kBlockShift; ++block) {
        mBlocks[static_cast<size_t>(block) >> 6] |= uint64_t{1} << (block & 63);
    }
}

inline void PixelPainter::AddFixed(int32_t a, int32_t b) {
    const int32_t firstPixel = a >> 8;
    const int32_t lastPixel = (b - 1) >> 8;
    NoteReached(firstPixel, lastPixel);
    if (firstPixel == lastPixel) {
        mCover[static_cast<size_t>(firstPixel)] += b - a;
        return;
    }
    mCover[static_cast<size_t>(firstPixel)] += 256 - (a & 255);
    mCover[static_cast<size_t>(lastPixel)] += b - lastPixel * 256;
    mSteps[static_cast<size_t>(firstPixel) + 1] += 256;
    mSteps[static_cast<size_t>(lastPixel)] -= 256;
}

inline void PixelPainter::AddCover(int32_t a, int32_t b) {
    // The same four additions whether the run ends in the pixel it starts in or not (a thin
    // slanted shape's runs do one and then the other, line after line, past any guessing): whole
    // coverage from the pixel after the first up to the last, which gives back what it would
    // have taken beyond the run's end. The last step lies one past the last pixel.
    const int32_t firstPixel = a >> 8;
    const int32_t lastPixel = (b - 1) >> 8;
    mCover[static_cast<size_t>(firstPixel)] += 256 - (a & 255);
    mCover[static_cast<size_t>(lastPixel)] += b - lastPixel * 256 - 256;
    mSteps[static_cast<size_t>(firstPixel) + 1] += 256;
    mSteps[static_cast<size_t>(lastPixel) + 1] -= 256;
}

inline void PixelPainter::AddRowRuns(size_t perLine) {
    // The pixels the row's runs reach are noted once, from the first run's start to the last
    // one's end: the pixels between, if none reaches them, are taken as uncovered.
    int32_t first = std::numeric_limits<int32_t>::max();
    int32_t last = std::numeric_limits<int32_t>::min();
    UniteRowRuns(perLine, [&](int32_t a, int32_t b) {
        first = std::min(first, a);
        last = std::max(last, b);
        AddCover(a, b);
    });
    if (first < last) {
        // (One pixel past the last, where the last step lies, so that taking the row clears it.)
        NoteReached(first >> 8, ((last - 1) >> 8) + 1);
    }
}

template <typename Add> void PixelPainter::UniteRowRuns(size_t perLine, Add&& add) {
    if (perLine > 2 && mLineFixedRuns.size() < perLine) {
        mLineFixedRuns.resize(perLine);
    }
    const FixedRun* line = mFixedRuns.data();
    for (int k = 0; k < kSubRows; ++k, line += perLine) {
        if (perLine == 1) {
            if (line[0].from < line[0].to) {
                add(line[0].from, line[0].to);
            }
            continue;
        }
        if (perLine == 2) {
            // Most often two sides meeting at a corner: one run, or two that overlap there.
            FixedRun one = line[0];
            FixedRun other = line[1];
            if (other.from < one.from) {
                std::swap(one, other);
            }
            const bool hasOne = one.from < one.to;
            const bool hasOther = other.from < other.to;
            if (hasOne && hasOther && other.from <= one.to) {
                add(one.from, std::max(one.to, other.to));
                continue;
            }
            if (hasOne) {
                add(one.from, one.to);
            }
            if (hasOther) {
                add(other.from, other.to);
            }
            continue;
        }
        // The line's runs in order of their start, united where they overlap or touch.
        // Most of a line's runs are empty, the sides it crosses few: the others are left out
        // without a branch on each, and those left sorted.
        FixedRun* sorted = mLineFixedRuns.data();
        size_t count = 0;
        for (size_t n = 0; n < perLine; ++n) {
            sorted[count] = line[n];
            count += line[n].from < line[n].to ? 1 : 0;
        }
        UniteRuns(sorted, count, add);
    }
}

inline void CapsuleUnion::operator()(double y, std::vector<LineRun>& runs) {
    if (!mReady) {
        Ready();
    }
    while (mNext < mSides.size() && mSides[mNext].top <= y) {
        mActive.push_back(mNext++);
    }
    for (size_t i = 0; i < mActive.size();) {
        const Side& side = mSides[mActive[i]];
        if (side.bottom < y) {
            mActive[i] = mActive.back();
            mActive.pop_back();
            continue;
        }
        bool has = false;
        LineRun run;
        LineRun piece;
        lineruns::detail::Unite(has, run, lineruns::Disc(side.a, mRadius, y, piece), piece);
        lineruns::detail::Unite(has, run, lineruns::Disc(side.b, mRadius, y, piece), piece);
        if (side.half > 0) {
            lineruns::detail::Unite(has, run,
                                    lineruns::detail::BoxRun(side.middle, side.ux, side.uy,
                                                             side.inverseUx, side.inverseUy,
                                                             side.half, mRadius, y, piece),
                                    piece);
        }
        if (has) {
            runs.push_back(run);
        }
        ++i;
    }
}
