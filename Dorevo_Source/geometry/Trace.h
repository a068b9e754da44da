// Trace: one straight copper segment between two layer pegs.
#pragma once

#include "geometry/FloatVector.h"
#include "geometry/LayerReference.h"
#include "geometry/Peg.h"
#include "geometry/PegPool.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

class CTavrinView;
class Design;
class LayerPeg;
class PartPreview;
class PegWeb;
class Pin;
class PinPeg;
class SaveStream;

// One straight copper segment of `width` dots between two LayerPegs on one layer, with the
// clearance `spacing` (dots) that other copper must keep from it. Traces are the edges of the web
// trees.
//
// Ownership: a trace belongs to its web, or to an undo record while cut; it points at its end
// pegs without owning them. A trace does not enter its pegs' slots by itself: the caller adds it.
// A trace must be taken out of its layer's strip index (unplanted) before it is deleted. Live
// traces are counted for the leak report.
class Trace {
public:
    Trace(LayerPeg* peg1, LayerPeg* peg2, int32_t width, int32_t spacing);
    // Asserts that the trace is no longer planted.
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;
    // Stored in the block pool (PegPool).
    static void* operator new(std::size_t size) { return PegPool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) { PegPool::Release(block, size); }

    // Live traces.
    static int32_t Count() { return count_; }

    LayerPeg* Peg1() const { return peg1_; }
    LayerPeg* Peg2() const { return peg2_; }
    void SetPegs(LayerPeg* peg1, LayerPeg* peg2) {
        peg1_ = peg1;
        peg2_ = peg2;
    }
    int32_t GetWidth() const { return width_; }
    void SetWidth(int32_t width) {
        width_ = width;
        NoteSizes(width, spacing_);
    }
    int32_t GetSpacing() const { return spacing_; }
    void SetSpacing(int32_t spacing) {
        spacing_ = spacing;
        NoteSizes(width_, spacing);
    }
    // The widths and spacings any trace has had in this run of the program, from the smallest to
    // the largest: bounds on the reach of the traces a neighbourhood search passes over without
    // reading them (Layer::FirstInterTrace). Before the first trace the smallest is above the
    // largest.
    struct SizeRange {
        int32_t smallest = std::numeric_limits<int32_t>::max();
        int32_t largest = std::numeric_limits<int32_t>::min();
        void Note(int32_t size) {
            smallest = std::min(smallest, size);
            largest = std::max(largest, size);
        }
    };
    static const SizeRange& Widths() { return widths_; }
    static const SizeRange& Spacings() { return spacings_; }
    bool Planted() const { return peg1_.Flag(); }
    void SetPlanted(bool planted) { peg1_.SetFlag(planted); }
    bool Selected() const { return peg2_.Flag(); }
    void SetSelected(bool selected) { peg2_.SetFlag(selected); }
    // End coordinates and bounds, dots; both ends must be set.
    int32_t X1() const;
    int32_t Y1() const;
    int32_t X2() const;
    int32_t Y2() const;
    int32_t MinX() const { return std::min(X1(), X2()); }
    int32_t MaxX() const { return std::max(X1(), X2()); }
    int32_t MinY() const { return std::min(Y1(), Y2()); }
    int32_t MaxY() const { return std::max(Y1(), Y2()); }

    // Width and spacing only, not the pegs.
    bool operator==(const Trace& other) const {
        return width_ == other.width_ && spacing_ == other.spacing_;
    }
    bool operator!=(const Trace& other) const { return !(*this == other); }

    // peg2 when `peg` is peg1, else peg1; null for a null peg.
    LayerPeg* OtherSide(const LayerPeg* peg) const;
    // The end equal to `oldPeg` (peg1 tested first) becomes `newPeg`.
    void Replace(const LayerPeg* oldPeg, LayerPeg* newPeg);
    // The layer of peg1's web, else of peg2's web; a reference naming no layer when neither end is
    // in a web.
    LayerReference MyLayerReference() const;
    // The trace carries a net: peg1 has a signal web.
    bool Routable() const;

    // ---- Geometry (doubles, dots) ----

    // Euclidean length.
    double Length() const;
    // Distance from the point to the segment.
    double DistanceTo(const Peg& point) const;
    // Walking from the end `from` away from this trace (through OtherThan at each peg), the first
    // pin pad met, `from` itself included; null when the walk ends first.
    PinPeg* PinPegToward(const LayerPeg* from) const;
    // True when the two segments cross strictly inside both: touching ends and parallel
    // (collinear) segments do not cross.
    bool Crosses(const Trace& other) const;
    // True when the line origin + s * direction meets this segment strictly inside it; `s`
    // receives the parameter along the line whenever the two are not parallel.
    bool Crosses(const FloatVector& origin, const FloatVector& direction, double& s) const;
    // True when the infinite line through `from` and `to` meets this segment at or between its
    // ends; `hit` receives that point, rounded to dots.
    bool IsAimedBy(const Peg& from, const Peg& to, Peg& hit) const;
    // The unit normal at `point` of the ellipse whose foci are the trace's ends; (0, 0) at an end.
    FloatVector ElipseNormal(const Peg& point) const;

    // ---- Edits ----

    // Splits this trace at `peg` (a peg of no trace). Without `newTrace` a new trace from `peg` to
    // peg1 is made with this trace's width, spacing and selected flag, giving
    // peg1 - newTrace - peg - this - peg2. With `newTrace` (the trace an extraction dropped, which
    // still runs from `peg` to one end of this trace) the very structure before the extraction
    // comes back: newTrace between `peg` and the end it names, this trace between `peg` and the
    // other end. `peg` takes the web and signal web of old peg1.
    void InsertPeg(LayerPeg* peg, Trace* newTrace = nullptr);
    // Unplants the trace and takes it out of its pegs' slots, splitting the web (and the net's
    // super web) in two when both ends keep other traces. The trace is not deleted.
    void Cut();
    // The undo of Cut: puts the trace back and merges the webs; `web` (may be null) is the web to
    // keep when it is either end's.
    void Rejoin(const LayerReference& layer, PegWeb* web);
    // Deletes the trace and the loose chains hanging from it, without undo.
    void CutEntirePath();
    // Cuts the leg that starts with this trace at `from`, with undo records, up to a pin pad, a
    // loose end or a branch (branches are cut too). Returns the pin where the leg stopped, if any.
    Pin* CutLeg(LayerPeg* from, Design& design, CTavrinView& view);
    // Cuts the whole small web this trace belongs to, with undo records.
    void CutSmallWeb(Design& design, CTavrinView& view);
    // Absorbs the bends on both sides up to the nearest pin pads, branch points or loose ends,
    // with undo records.
    void Straighten(CTavrinView& view);

    // ---- The small-web text ("SPath") ----

    // Writes the small web holding this trace as "SPath" and one leg.
    void WriteSmallWeb(SaveStream& out) const;
    // Writes one leg from `peg`, arriving through `arriving` (null at the start, when the leg
    // leaves `peg` by this trace), with the current width and spacing.
    void WriteSmallLeg(SaveStream& out, int32_t width, int32_t spacing, const LayerPeg* peg,
                       const Trace* arriving) const;

    // ---- Drawing ----

    // When planted: a fat line of the trace's width.
    void Draw(CTavrinView& view) const;
    // A fatter line (selected paths).
    void DrawFatter(CTavrinView& view) const;
    // When the spacing is above 0: the clearance island, width + 2 x spacing.
    void DrawIsland(CTavrinView& view) const;
    // The drag outline, both ends moved by `offset`.
    void DrawGhost(CTavrinView& view, const Peg& offset) const;
    void DrawGhost(CTavrinView& view) const;
    void DrawPreview(PartPreview& preview) const;
    // When planted: the layer's colour and a fat line; when also selected, the line again through
    // the selection pattern in the background colour.
    void ColorDraw(CTavrinView& view) const;

private:
    static inline int32_t count_ = 0;
    static SizeRange widths_;
    static SizeRange spacings_;
    static void NoteSizes(int32_t width, int32_t spacing) {
        widths_.Note(width);
        spacings_.Note(spacing);
    }

    // An end peg with one of the trace's flags in the lowest bit of its address (pegs are
    // aligned to 8 bytes), so that a trace takes 24 bytes, not 32: a board holds hundreds of
    // thousands. Setting the peg keeps the flag; the flag is the trace's, not the peg's, so the
    // end is not copied as a whole (copy the peg).
    class PegAndFlag {
    public:
        explicit PegAndFlag(LayerPeg* peg) : bits_(reinterpret_cast<uintptr_t>(peg)) {}
        PegAndFlag(const PegAndFlag&) = delete;
        PegAndFlag& operator=(const PegAndFlag&) = delete;
        PegAndFlag& operator=(LayerPeg* peg) {
            bits_ = reinterpret_cast<uintptr_t>(peg) | (bits_ & kFlag);
            return *this;
        }
        LayerPeg* Get() const { return reinterpret_cast<LayerPeg*>(bits_ & ~kFlag); }
        operator LayerPeg*() const { return Get(); }
        LayerPeg* operator->() const { return Get(); }
        LayerPeg& operator*() const { return *Get(); }
        bool Flag() const { return (bits_ & kFlag) != 0; }
        void SetFlag(bool flag) { bits_ = (bits_ & ~kFlag) | (flag ? kFlag : 0); }

    private:
        static constexpr uintptr_t kFlag = 1;
        uintptr_t bits_;
    };

    // Planted in the first end's bit, selected in the second's.
    PegAndFlag peg1_;
    PegAndFlag peg2_;
    int32_t width_;
    int32_t spacing_;
};

inline Trace::SizeRange Trace::widths_{};
inline Trace::SizeRange Trace::spacings_{};
