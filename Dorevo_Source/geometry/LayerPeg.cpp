// Layer pegs: trace slots, joining, the strip index, the clearance octagon, and peg references.
#include "geometry/LayerPeg.h"

#include "design/CopperRecords.h"
#include "geometry/BigRect.h"
#include "geometry/PegWeb.h"
#include "geometry/QueryOps.h"
#include "geometry/SaveStream.h"
#include "geometry/SuperWeb.h"
#include "geometry/Supporter.h"
#include "geometry/Token.h"
#include "geometry/Trace.h"
#include "geometry/TvError.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"
#include "view/BoardCanvas.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

// The corner offsets use it: (1, kTan22) has a dot product of 1 with both the normal (1, 0) and
// the normal (kHalfRoot2, kHalfRoot2), so it is the corner where those two faces meet.
constexpr double kTan22 = 0.414213562;
constexpr double kHalfRoot2 = 0.707106781;

// For a face mask, the corner at the counter-clockwise end (left) or clockwise start (right) of
// its one run of set faces; LayerPeg::kNoCorner when the mask is empty, full, or holds more than
// one run.
constexpr std::array<uint8_t, 256> MakeCornerTable(bool left) {
    // The braces zero every entry; the loop below overwrites each one.
    std::array<uint8_t, 256> table{};
    for (int mask = 0; mask < 256; ++mask) {
        // The wrap (face + 8) % 8 lets the run tests ask about face -1 and face 8. Face -1 reads
        // face 7 and face 8 reads face 0, so a run over faces 7 and 0 counts as one run.
        auto has = [mask](int face) { return (mask >> ((face + 8) % 8) & 1) != 0; };
        int runs = 0;
        int start = 0;
        int end = 0;
        // A run starts at a set face whose predecessor is clear and ends at a set face whose
        // successor is clear. Example: mask 0b00000110 has one run, start 1 and end 2, so its left
        // corner is 3 and its right corner is 1. Mask 0b10000001 has start 7 and end 0, so left 1
        // and right 7.
        for (int face = 0; face < 8; ++face) {
            if (has(face) && !has(face - 1)) {
                ++runs;
                start = face;
            }
            if (has(face) && !has(face + 1)) {
                end = face;
            }
        }
        uint8_t corner = LayerPeg::kNoCorner;
        // An empty mask has no run start. A full mask has none either, because every face's
        // predecessor is set. Both keep kNoCorner, as do masks with two or more runs.
        if (runs == 1) {
            // Corner k lies between faces k - 1 and k, so the corner past the run's last face is
            // end + 1 and the corner before its first face is start.
            corner = static_cast<uint8_t>(left ? (end + 1) % 8 : start);
        }
        table[static_cast<std::size_t>(mask)] = corner;
    }
    return table;
}

// The sign (-1, 0, 1) of cross(a - origin, b - origin), exact for every pair of 32-bit points:
// the clearance and straightness tests compare it with 0, where doubles would round.
int CrossSign(const Peg& a, const Peg& b, const Peg& origin) {
    // A difference of two 32-bit values needs 33 bits and a product of two such differences needs
    // 66, more than int64_t holds. __int128 is a GCC and Clang extension, and __extension__ keeps
    // pedantic builds from warning about it.
    __extension__ typedef __int128 Wide;
    const int64_t ax = int64_t{a.X()} - origin.X();
    const int64_t ay = int64_t{a.Y()} - origin.Y();
    const int64_t bx = int64_t{b.X()} - origin.X();
    const int64_t by = int64_t{b.Y()} - origin.Y();
    const Wide cross = Wide{ax} * by - Wide{ay} * bx;
    // Example: a = (10, 0), b = (0, 10) and origin (0, 0) give cross 100 and sign 1, so b lies
    // counter-clockwise of a as seen from origin.
    return cross > 0 ? 1 : (cross < 0 ? -1 : 0);
}

// The sign of (a - origin) . (b - origin), exact as CrossSign.
int DotSign(const Peg& a, const Peg& b, const Peg& origin) {
    // Same widths as CrossSign. A negative sign means the two arms open wider than a right angle;
    // zero means a right angle or a zero-length arm.
    __extension__ typedef __int128 Wide;
    const int64_t ax = int64_t{a.X()} - origin.X();
    const int64_t ay = int64_t{a.Y()} - origin.Y();
    const int64_t bx = int64_t{b.X()} - origin.X();
    const int64_t by = int64_t{b.Y()} - origin.Y();
    const Wide dot = Wide{ax} * bx + Wide{ay} * by;
    return dot > 0 ? 1 : (dot < 0 ? -1 : 0);
}

int32_t ClampToDots(int64_t value) {
    // A bound that runs past the 32-bit range stops at the range's end instead of wrapping.
    // ExpandRect relies on this for pegs near the coordinate limits.
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

bool ValidCorner(int corner) {
    return corner >= 0 && corner < 8;
}

} // namespace

// Corner k of an octagon with inradius 1. It has a dot product of 1 with normals k - 1 and k of
// defaultNormalTable, so scaling it by d puts the corner on the octagon whose faces lie d from the
// centre.
const std::array<FloatVector, 8> LayerPeg::defaultDeltaTable = {
    FloatVector(1, kTan22),  FloatVector(kTan22, 1),   FloatVector(-kTan22, 1),
    FloatVector(-1, kTan22), FloatVector(-1, -kTan22), FloatVector(-kTan22, -1),
    FloatVector(kTan22, -1), FloatVector(1, -kTan22),
};

// Unit outward normals of the eight faces, 45 degrees apart. Face 0 points at 45 degrees, face 1
// straight up and face 7 along +x.
const std::array<FloatVector, 8> LayerPeg::defaultNormalTable = {
    FloatVector(kHalfRoot2, kHalfRoot2),   FloatVector(0, 1),
    FloatVector(-kHalfRoot2, kHalfRoot2),  FloatVector(-1, 0),
    FloatVector(-kHalfRoot2, -kHalfRoot2), FloatVector(0, -1),
    FloatVector(kHalfRoot2, -kHalfRoot2),  FloatVector(1, 0),
};

// A bare peg has no body beyond its point, so in Whereat each face sits exactly at the clearance
// distance.
const std::array<double, 8> LayerPeg::defaultSurfaceTable = {0, 0, 0, 0, 0, 0, 0, 0};

// Indexed by a face mask from Whereat. Both tables come from a constexpr call, so they are filled
// during constant initialization, before any peg is made.
const std::array<uint8_t, 256> LayerPeg::leftTable = MakeCornerTable(true);
const std::array<uint8_t, 256> LayerPeg::rightTable = MakeCornerTable(false);

// Pin pads run this constructor too, since they are LayerPegs, so count_ covers both kinds. The
// destructor takes the count back.
LayerPeg::LayerPeg() {
    ++count_;
}

// A board holds hundreds of thousands of pegs and pin pads: neither may grow unnoticed.
static_assert(sizeof(void*) != 8 || sizeof(LayerPeg) <= 56, "a peg's size grew");
// Both limits are checked on 64-bit builds only.
static_assert(sizeof(void*) != 8 || sizeof(PinPeg) <= 72, "a pin pad's size grew");

// This C++20 destroying operator delete replaces the usual destructor call plus deallocation.
// Deleting a LayerPeg pointer that holds a pin pad runs the PinPeg destructor and gives the pool
// the PinPeg size, without any virtual destructor. Each size must match what the pool handed out
// for that kind.
void LayerPeg::operator delete(LayerPeg* peg, std::destroying_delete_t) {
    if (PinPeg* pad = peg->MyPinPeg()) {
        pad->~PinPeg();
        PegPool::Release(pad, sizeof(PinPeg));
        return;
    }
    peg->~LayerPeg();
    PegPool::Release(peg, sizeof(LayerPeg));
}

// pinPad_ marks the object as a PinPeg. The downcast is only valid when the flag is set, which is
// why every pad call below tests it first.
PinPeg* LayerPeg::MyPinPeg() const {
    return pinPad_ ? static_cast<PinPeg*>(const_cast<LayerPeg*>(this)) : nullptr;
}

// Ties are kept outside the peg, keyed by its address. A peg with no ties has no entry, and
// hasTies_ records whether one exists. The map is built on first use.
std::unordered_map<const LayerPeg*, LayerPeg::TieLinks>& LayerPeg::TieTable() {
    static std::unordered_map<const LayerPeg*, TieLinks> table;
    return table;
}

// Callers must ask only about a peg that has an entry (hasTies_ set), because the lookup result is
// dereferenced directly.
const LayerPeg::TieLinks& LayerPeg::TiesOf(const LayerPeg* peg) {
    return TieTable().find(peg)->second;
}

// operator[] creates the entry when needed. Once both links are null again, the entry is erased
// and hasTies_ cleared, keeping the flag in step with the map. Storing the value already held
// returns at once, so storing null on a peg without ties creates no entry.
void LayerPeg::SetSupports(Supporter* head) {
    if (head == Supports()) {
        return;
    }
    TieLinks& links = TieTable()[this];
    hasTies_ = true;
    links.supports = head;
    if (links.supports == nullptr && links.support == nullptr) {
        TieTable().erase(this);
        hasTies_ = false;
    }
}

// The single-link twin of SetSupports, with the same entry bookkeeping.
void LayerPeg::SetSupport(Supporter* tie) {
    if (tie == Support()) {
        return;
    }
    TieLinks& links = TieTable()[this];
    hasTies_ = true;
    links.support = tie;
    if (links.supports == nullptr && links.support == nullptr) {
        TieTable().erase(this);
        hasTies_ = false;
    }
}

LayerPeg::~LayerPeg() {
    assert(!DoOp::Refers(this) && "an undo record still points at this peg: flush the log first");
    // A tie must never outlive either of its pegs: the ties based here are detached (clearing
    // their corner pegs' support) and deleted, and so is the tie holding this peg, which its base
    // would otherwise keep in its list.
    while (Supports() != nullptr) {
        Supporter* tie = Supports();
        assert(tie->Base() == this);
        // Detach must take the tie off this peg's list. Otherwise Supports() would return the same
        // tie again and the loop would never end.
        tie->Detach();
        delete tie;
    }
    if (Support() != nullptr) {
        Supporter* own = Support();
        own->Detach();
        delete own;
    }
    // The pool hands this address to the next peg: no entry may outlive the peg.
    if (hasTies_) {
        TieTable().erase(this);
    }
    // Matches the increment in the constructor.
    --count_;
}

// ---- Trace slots ----

Trace* LayerPeg::TraceN(int index) const {
    // Slots 0 to 2. Any other index reads as an empty slot.
    return index >= 0 && index < 3 ? traces_[index] : nullptr;
}

// Takes the lowest empty slot, so a trace may land in a gap left by RemoveTrace. With all three
// slots taken it throws TvError.
void LayerPeg::AddTrace(Trace* trace) {
    for (Trace*& slot : traces_) {
        if (slot == nullptr) {
            slot = trace;
            return;
        }
    }
    throw TvError("Pointer error");
}

// Out-of-range indexes are ignored. Storing null opens a gap in that slot.
void LayerPeg::SetTraceN(int index, Trace* trace) {
    if (index >= 0 && index < 3) {
        traces_[index] = trace;
    }
}

// Clears every slot holding the trace and leaves the gap open, which is why the First, Second and
// Third lookups skip empty slots. A trace that is not on the peg changes nothing.
void LayerPeg::RemoveTrace(const Trace* trace) {
    for (Trace*& slot : traces_) {
        if (slot == trace) {
            slot = nullptr;
        }
    }
}

Trace* LayerPeg::FirstTrace() const {
    for (Trace* slot : traces_) {
        if (slot != nullptr) {
            return slot;
        }
    }
    return nullptr;
}

Trace* LayerPeg::SecondTrace() const {
    // Worked cases: slots (T, null, U) give U; (null, T, U) give U; (null, null, U) give null.
    if (traces_[0] != nullptr) {
        return traces_[1] != nullptr ? traces_[1] : traces_[2];
    }
    // With slot 1 empty the first trace is slot 2 when set; a lone trace in slot 3 is the first
    // trace and has no second.
    return traces_[1] != nullptr ? traces_[2] : nullptr;
}

Trace* LayerPeg::ThirdTrace() const {
    // Non-null only when the first two slots are set. It is then the third slot's trace, which is
    // null unless the peg is full.
    return traces_[0] != nullptr && traces_[1] != nullptr ? traces_[2] : nullptr;
}

Trace* LayerPeg::OtherThan(const Trace* a, const Trace* b, const Trace* c) const {
    // Walks from the highest slot down, so among several candidates the one in the highest slot
    // wins. Null arguments exclude nothing, since empty slots are skipped anyway.
    for (int slot = 2; slot >= 0; --slot) {
        Trace* trace = traces_[slot];
        if (trace != nullptr && trace != a && trace != b && trace != c) {
            return trace;
        }
    }
    return nullptr;
}

Trace* LayerPeg::OtherSide(const Trace* trace) const {
    // Only a peg with exactly two traces has an other side. A dead end, a junction of three or a
    // bare peg gives null.
    if (TraceCount() != 2) {
        return nullptr;
    }
    for (Trace* slot : traces_) {
        if (slot != nullptr && slot != trace) {
            return slot;
        }
    }
    return nullptr;
}

Trace* LayerPeg::TraceConnecting(const LayerPeg* peg) const {
    // The first trace, by slot, whose far end is peg. Null when no trace links the two.
    for (Trace* slot : traces_) {
        if (slot != nullptr && slot->OtherSide(this) == peg) {
            return slot;
        }
    }
    return nullptr;
}

LayerPeg* LayerPeg::FirstNeighbor() const {
    Trace* trace = FirstTrace();
    return trace != nullptr ? trace->OtherSide(this) : nullptr;
}

LayerPeg* LayerPeg::SecondNeighbor() const {
    Trace* trace = SecondTrace();
    return trace != nullptr ? trace->OtherSide(this) : nullptr;
}

LayerPeg* LayerPeg::ThirdNeighbor() const {
    Trace* trace = ThirdTrace();
    return trace != nullptr ? trace->OtherSide(this) : nullptr;
}

LayerPeg* LayerPeg::TouchPeg1() const {
    // TouchPeg1 to TouchPeg3 read fixed slots and give null for a gap. First, Second and
    // ThirdNeighbor follow the gap-skipping trace order instead.
    return traces_[0] != nullptr ? traces_[0]->OtherSide(this) : nullptr;
}

LayerPeg* LayerPeg::TouchPeg2() const {
    return traces_[1] != nullptr ? traces_[1]->OtherSide(this) : nullptr;
}

LayerPeg* LayerPeg::TouchPeg3() const {
    return traces_[2] != nullptr ? traces_[2]->OtherSide(this) : nullptr;
}

int LayerPeg::TraceCount() const {
    // Each bool converts to 0 or 1, so the sum runs from 0 to 3.
    return (traces_[0] != nullptr) + (traces_[1] != nullptr) + (traces_[2] != nullptr);
}

bool LayerPeg::Orphan() const {
    return !pinPad_ && isolated();
}

// A bare dead end: one trace and no pad.
bool LayerPeg::Splinter() const {
    return !pinPad_ && TraceCount() == 1;
}

bool LayerPeg::Stopper() const {
    // True for a pad and for any bare peg that is not a plain two-trace bend.
    return pinPad_ || TraceCount() != 2;
}

// ---- Plain state ----

Signal* LayerPeg::GetSignal() const {
    // Null when the peg is on no signal web.
    return signalWeb_ != nullptr ? signalWeb_->GetSignal() : nullptr;
}

LayerReference LayerPeg::MyLayerReference() const {
    // A default reference when the peg belongs to no web.
    return layerWeb_ != nullptr ? layerWeb_->MyLayerReference() : LayerReference();
}

Pin* LayerPeg::MyPin() const {
    return pinPad_ ? MyPinPeg()->MyPin() : nullptr;
}

void LayerPeg::WritePinJoin(SaveStream& out) const {
    // MyPin is null both for a bare peg and for a pad without a pin. Either case throws before
    // anything is written.
    const Pin* pin = MyPin();
    if (pin == nullptr) {
        throw WriteError("a path runs through a pin pad that belongs to no pin");
    }
    out << "P";
    pin->Write(out);
}

Part* LayerPeg::MyPart() const {
    // A pad answers with its own part; a bare peg answers with the part of its web, if any.
    if (pinPad_) {
        return MyPinPeg()->MyPart();
    }
    return layerWeb_ != nullptr ? layerWeb_->MyPart() : nullptr;
}

void LayerPeg::DeleteWeb() {
    if (layerWeb_ == nullptr) {
        return;
    }
    // The web is told it has no peg before it is deleted, and the pointer is nulled, so a second
    // call does nothing.
    layerWeb_->SetPeg(nullptr);
    delete layerWeb_;
    layerWeb_ = nullptr;
}

void LayerPeg::MakePlane(Signal* planeNet) {
    // Plane settings belong to pads; on a bare peg this call does nothing.
    if (pinPad_) {
        MyPinPeg()->MakePlane(planeNet);
    }
}

void LayerPeg::MakeNoPlane() {
    if (pinPad_) {
        MyPinPeg()->MakeNoPlane();
    }
}

bool LayerPeg::ContainsPoint(const Peg& point) const {
    // A bare peg contains no point, not even its own position.
    return pinPad_ && MyPinPeg()->ContainsPoint(point);
}

void LayerPeg::DrawIsland(CTavrinView& view, int extra) {
    if (pinPad_) {
        MyPinPeg()->DrawIsland(view, extra);
    }
}

// ---- Joining and extracting ----

bool LayerPeg::CanJoinWith(const LayerPeg* other) const {
    // With no web on the other peg, or no signal web here, joining is allowed. Otherwise it is
    // refused when both pegs share one signal web or when the other has copper but no signal web.
    // Pegs on different signal webs join only when both webs carry the same signal.
    if (other->layerWeb_ == nullptr || signalWeb_ == nullptr) {
        return true;
    }
    if (other->signalWeb_ == nullptr || other->signalWeb_ == signalWeb_) {
        return false;
    }
    return GetSignal() == other->GetSignal();
}

Trace* LayerPeg::JoinPeg(LayerPeg* other) {
    // Refused, with nothing changed, when: the other peg is null; this peg has no web; both pegs
    // already share one web; the signals clash; or either peg has no free slot.
    if (other == nullptr || layerWeb_ == nullptr || other->layerWeb_ == layerWeb_ ||
        !CanJoinWith(other) || full() || other->full()) {
        return nullptr;
    }
    const LayerReference layer = MyLayerReference();
    // The new trace copies the width and spacing of any trace on this peg, else any trace on the
    // other peg, else the layer defaults.
    const Trace* model = AnyTrace() != nullptr ? AnyTrace() : other->AnyTrace();
    const int32_t width = model != nullptr ? model->GetWidth() : layer.DefaultWidth();
    const int32_t spacing = model != nullptr ? model->GetSpacing() : layer.DefaultSpacing();

    auto* trace = new Trace(this, other, width, spacing);

    // The webs merge before the trace is entered: the walks that re-point the other side's pegs
    // then cover that side only, not the whole merged copper (a rats nest of thousands of pins
    // joins group after group onto one growing web).
    if (other->layerWeb_ != nullptr) {
        layerWeb_->JoinWith(other->layerWeb_);
    } else {
        // A peg without a web, such as a point just read from text, simply adopts this web.
        other->layerWeb_ = layerWeb_;
    }
    // Signal webs follow the same pattern: both merge, or the side without one takes the other's.
    if (signalWeb_ != nullptr && other->signalWeb_ != nullptr) {
        signalWeb_->JoinWith(other->signalWeb_);
    } else if (signalWeb_ != nullptr) {
        other->signalWeb_ = signalWeb_;
    } else if (other->signalWeb_ != nullptr) {
        signalWeb_ = other->signalWeb_;
    }

    // These cannot throw, because neither peg was full.
    AddTrace(trace);
    other->AddTrace(trace);
    layer.PlantTrace(*trace);
    return trace;
}

void LayerPeg::Extract(const Trace* keep) {
    // Only for a bend. Debug builds assert on any other trace count; release builds return without
    // change.
    assert(TraceCount() == 2);
    if (TraceCount() != 2) {
        return;
    }
    Trace* first = FirstTrace();
    Trace* second = SecondTrace();
    LayerPeg* a = first->OtherSide(this);
    LayerPeg* b = second->OtherSide(this);
    // The two neighbours must differ, or the kept trace would join a peg to itself.
    assert(a != b);

    if (layerWeb_ != nullptr) {
        // The webs drop this peg, and neighbour a becomes their root.
        layerWeb_->SetPeg(a);
    }
    if (signalWeb_ != nullptr) {
        signalWeb_->SetPeg(a);
    }
    layerWeb_ = nullptr;
    signalWeb_ = nullptr;
    RemoveTrace(first);
    RemoveTrace(second);

    // Example, keeping the first trace (a to this): b drops the second trace, takes the first, and
    // the first now runs from a to b. Otherwise the second trace is kept, joined to a in the same
    // way. The trace not kept is taken off every peg but is not deleted, and it still names its
    // old ends.
    if (first != keep) {
        a->RemoveTrace(first);
        a->AddTrace(second);
        second->SetPegs(a, b);
    } else {
        b->RemoveTrace(second);
        b->AddTrace(first);
        first->SetPegs(a, b);
    }
}

void LayerPeg::Remove(CTavrinView& view) {
    // The undoable counterpart of Extract, with the same bend-only guard.
    assert(TraceCount() == 2);
    if (TraceCount() != 2) {
        return;
    }
    // The root must not be the bend that goes.
    if (layerWeb_ != nullptr) {
        layerWeb_->FindEnd();
    }
    // The design comes from the view's canvas. Without one this throws logic_error before any undo
    // record is made.
    BoardCanvas& canvas = CanvasOf(view);
    canvas.Focus();
    Design* design = canvas.ThisDesign();
    if (design == nullptr) {
        throw std::logic_error("LayerPeg::Remove: the view shows no design");
    }
    // Taken now: once extracted the peg has no web and no layer.
    const LayerReference layer = MyLayerReference();
    Trace* kept = FirstTrace();
    // The peg leaves the strip index while it still has its web. Unplant does nothing once the web
    // is gone, so this must come before the extract.
    OpUnplantPeg::Do(this);
    OpExtractPeg::Do(this, *design, kept);
    // The kept trace now spans the two neighbours, so it is listed again in the index at its new
    // place.
    OpPlantTrace::Do(kept, layer);
    // Ties based on the removed bend move to its own base, or are removed when it had none.
    CollapseSupport();
    // The kept trace's first end carries the merged web, which is told that the copper changed.
    PegWeb* neighbourWeb = kept->Peg1() != nullptr ? kept->Peg1()->GetLayerWeb() : nullptr;
    if (neighbourWeb != nullptr) {
        neighbourWeb->Changed();
    }
}

// ---- The strip index of the web's layer ----

void LayerPeg::Plant() {
    // Without a web the peg belongs to no layer, so there is no index to enter.
    if (layerWeb_ == nullptr) {
        return;
    }
    const LayerReference layer = MyLayerReference();
    layer.PlantPeg(*this);
    for (Trace* trace : traces_) {
        if (trace != nullptr) {
            layer.PlantTrace(*trace);
        }
    }
}

void LayerPeg::Unplant() {
    if (layerWeb_ == nullptr) {
        return;
    }
    const LayerReference layer = MyLayerReference();
    // The inverse of Plant, taking the same entries out.
    layer.UnplantPeg(*this);
    for (Trace* trace : traces_) {
        if (trace != nullptr) {
            layer.UnplantTrace(*trace);
        }
    }
}

void LayerPeg::Install() {
    // Only a lone peg is installed as a web of its own; a peg without a web has nothing to
    // install.
    if (!isolated() || layerWeb_ == nullptr) {
        return;
    }
    MyLayerReference().InstallWeb(*layerWeb_);
    Plant();
}

void LayerPeg::ExtractFromLayer() {
    // The inverse of Install, for a lone peg only.
    if (!isolated() || layerWeb_ == nullptr) {
        return;
    }
    MyLayerReference().UnInstallWeb(*layerWeb_);
    Unplant();
}

void LayerPeg::Discard() {
    // Leaves the index, then forgets both webs without deleting or changing them. The traces stay
    // in their slots.
    Unplant();
    layerWeb_ = nullptr;
    signalWeb_ = nullptr;
}

// ---- Clearance ----

double LayerPeg::MaxTraceWidth() const {
    // 0 for a peg without traces.
    double widest = 0.0;
    for (const Trace* trace : traces_) {
        if (trace != nullptr) {
            widest = std::max(widest, static_cast<double>(trace->GetWidth()));
        }
    }
    return widest;
}

double LayerPeg::MaxSpacing() const {
    double largest = 0.0;
    for (const Trace* trace : traces_) {
        if (trace != nullptr) {
            largest = std::max(largest, static_cast<double>(trace->GetSpacing()));
        }
    }
    return largest;
}

double LayerPeg::SpacingNeeded(double spacing, double width) const {
    if (pinPad_) {
        return MyPinPeg()->SpacingNeeded(spacing, width);
    }
    return BareTraceSpacing(spacing, width);
}

double LayerPeg::BareTraceSpacing(double spacing, double width) const {
    // The centre-to-centre distance a new trace needs: the larger spacing plus half of both
    // widths. Example: existing traces up to width 10 and spacing 8, and a new trace of width 12
    // and spacing 6, give max(8, 6) + (10 + 12) / 2 = 19.
    return std::max(MaxSpacing(), spacing) + (MaxTraceWidth() + width) * 0.5;
}

double LayerPeg::BarePadSpacing(double spacing, double width) const {
    // 0 for a bare peg, which has no pad outline to keep clear.
    return pinPad_ ? MyPinPeg()->SpacingNeeded(spacing, width) : 0.0;
}

// ---- The clearance octagon ----

// A pad without a shape has no outline of its own: it is treated as a bare peg.
const FloatVector* LayerPeg::NormalTable() const {
    const FloatVector* table = pinPad_ ? MyPinPeg()->NormalTable() : nullptr;
    return table != nullptr ? table : defaultNormalTable.data();
}

const FloatVector* LayerPeg::DeltaTable() const {
    // Same fallback as NormalTable.
    const FloatVector* table = pinPad_ ? MyPinPeg()->DeltaTable() : nullptr;
    return table != nullptr ? table : defaultDeltaTable.data();
}

const double* LayerPeg::SurfaceTable() const {
    // The zero table puts a bare peg's faces exactly at the clearance distance.
    const double* table = pinPad_ ? MyPinPeg()->SurfaceTable() : nullptr;
    return table != nullptr ? table : defaultSurfaceTable.data();
}

Peg LayerPeg::BareLinePegAt(int corner, double distance) const {
    // An out-of-range corner gives the peg's own position; debug builds assert first.
    assert(ValidCorner(corner));
    if (!ValidCorner(corner)) {
        return Pos();
    }
    // Example: corner 0 at distance 10 scales (1, kTan22) to about (10, 4.14), an offset from the
    // peg's position.
    FloatVector offset = defaultDeltaTable[static_cast<std::size_t>(corner)];
    offset *= distance;
    return Peg(Pos(), Peg(offset));
}

Peg LayerPeg::BarePadPegAt(int corner, double distance) const {
    return pinPad_ ? MyPinPeg()->PegAt(corner, distance) : Pos();
}

Peg LayerPeg::PegAt(int corner, double distance) const {
    // The corner farther from the centre wins, so a pad never pulls a clearance corner inside the
    // bare trace octagon.
    Peg point = BareLinePegAt(corner, distance);
    if (pinPad_) {
        Peg padPoint = MyPinPeg()->PegAt(corner, distance);
        if (padPoint.DistanceTo(Pos()) > point.DistanceTo(Pos())) {
            point = padPoint;
        }
    }
    return point;
}

int LayerPeg::Whereat(const LayerPeg& shape, double distance) const {
    // The outline is shape's. This peg's offset from shape's centre is measured along each face
    // normal.
    const FloatVector* normal = shape.NormalTable();
    const double* surface = shape.SurfaceTable();
    const double vx = static_cast<double>(X()) - shape.X();
    const double vy = static_cast<double>(Y()) - shape.Y();
    int mask = 0;
    for (int face = 0; face < 8; ++face) {
        // A face's bit is set when this peg lies on or beyond that face of shape's octagon grown
        // by distance. Example: shape a bare peg at (0, 0), distance 10, this peg at (20, 0).
        // Faces 7, 0 and 6 give 20, 14.1 and 14.1, all at least 10, so the mask is 0b11000001. A
        // mask of 0 means the point is inside.
        if (vx * normal[face].X() + vy * normal[face].Y() >= distance + surface[face]) {
            mask |= 1 << face;
        }
    }
    return mask;
}

bool LayerPeg::Interferes(const Trace& trace) const {
    // A trace missing an end cannot be tested and counts as clear.
    const LayerPeg* end1 = trace.Peg1();
    const LayerPeg* end2 = trace.Peg2();
    if (end1 == nullptr || end2 == nullptr) {
        return false;
    }
    // The clearance this peg needs from the trace's centre line, taking in its pad or its own
    // traces.
    const double distance = SpacingNeeded(trace.GetSpacing(), trace.GetWidth());
    const int mask1 = end1->Whereat(*this, distance);
    const int mask2 = end2->Whereat(*this, distance);
    // An end inside the grown octagon interferes, whatever the rest of the segment does.
    if (mask1 == 0 || mask2 == 0) {
        return true;
    }
    // For the worked mask 0b11000001 the left corner is 1 and the right corner is 6.
    const int left1 = LeftCorner(mask1);
    const int right1 = RightCorner(mask1);
    const int left2 = LeftCorner(mask2);
    const int right2 = RightCorner(mask2);
    // A mask that is not one run of faces names no corner to test against; the tables hold eight
    // corners only, and the cautious answer for copper is that the trace comes too near.
    if (left1 == kNoCorner || right1 == kNoCorner || left2 == kNoCorner || right2 == kNoCorner) {
        return true;
    }
    const Peg& p1 = end1->Pos();
    const Peg& p2 = end2->Pos();
    // Any corner on the line through the ends, or on the side that lets the segment pass, clears
    // the trace. It interferes only when left1 and right2 lie strictly right of the line from end1
    // to end2, and right1 and left2 lie strictly left of it.
    if (CrossSign(p1, p2, PegAt(left1, distance)) >= 0) {
        return false;
    }
    if (CrossSign(p1, p2, PegAt(right1, distance)) <= 0) {
        return false;
    }
    if (CrossSign(p1, p2, PegAt(left2, distance)) <= 0) {
        return false;
    }
    return CrossSign(p1, p2, PegAt(right2, distance)) < 0;
}

// ---- Fillet and cleanup tests ----

bool LayerPeg::PointsTowards(const FloatVector& target) const {
    if (full()) {
        // A full peg answers true at once.
        return true;
    }
    FloatVector toward = target;
    toward -= Pos();
    // An arm leans toward the target when its dot product with the direction to the target is
    // positive. Example: peg at (0, 0), first neighbour at (10, 0), second at (0, 10). Target (-5,
    // -5) gives -50 for both arms, so true; target (5, -20) gives 50 on the first arm, so false.
    auto leansToward = [this, &toward](const LayerPeg* neighbour) {
        FloatVector arm(neighbour->Pos());
        arm -= Pos();
        return arm.DotProduct(toward) > 0;
    };
    const LayerPeg* first = FirstNeighbor();
    if (first != nullptr && leansToward(first)) {
        return false;
    }
    const LayerPeg* second = SecondNeighbor();
    if (second == nullptr) {
        return true;
    }
    return !leansToward(second);
}

bool LayerPeg::Unstable() const {
    // Only a bare bend outside any part goes on from here.
    if (isolated() || pinPad_ || full() || Splinter() || MyPart() != nullptr) {
        return false;
    }
    const Trace* one = AnyTrace();
    const Trace* other = OtherSide(one);
    // Traces of different width or spacing keep their bend.
    if (other == nullptr || one->GetWidth() != other->GetWidth() ||
        one->GetSpacing() != other->GetSpacing()) {
        return false;
    }
    const Peg& u = one->OtherSide(this)->Pos();
    const Peg& v = other->OtherSide(this)->Pos();
    const int cross = CrossSign(u, v, Pos());
    const int dot = DotSign(u, v, Pos());
    // Example: neighbours at (-10, 0) and (10, 0) of a peg at (0, 0) give cross 0 and dot -100, so
    // the bend is straight and this returns true. A zero dot with zero cross also counts, as when
    // a neighbour sits on the peg.
    if (cross == 0 && dot <= 0) {
        return true; // straight through
    }
    // A bend that is not straight and has no tie is stable.
    if (Support() == nullptr) {
        return false;
    }
    // A tied bend sharper than a right angle counts as unstable.
    if (dot > 0) {
        return true;
    }
    const LayerPeg* base = Support()->Base();
    const int corner = Support()->Corner();
    if (base == nullptr || !ValidCorner(corner)) {
        return false;
    }
    // The sum of the unit arms points into the bend along its bisector. The bend is unstable when
    // the tie's corner direction on its base does not point against that bisector.
    FloatVector armU(u);
    armU -= Pos();
    armU.Normalize();
    FloatVector armV(v);
    armV -= Pos();
    armV.Normalize();
    armU += armV;
    return base->DeltaTable()[corner].DotProduct(armU) >= 0;
}

// ---- Moving and swapping ----

void LayerPeg::Rotate(const Peg& centre, double degrees, double sine, double cosine) {
    // Precondition: sine and cosine belong to degrees. The position turns with them, and a pad
    // turns by degrees.
    Peg::Rotate(centre, sine, cosine);
    if (pinPad_) {
        MyPinPeg()->Rotate(degrees);
    }
}

void LayerPeg::Mirror(const Peg& axis) {
    // A pad also flips its own outline.
    Peg::Mirror(axis);
    if (pinPad_) {
        MyPinPeg()->Mirror();
    }
}

void LayerPeg::SwapWith(LayerPeg& other) {
    if (&other == this) {
        return;
    }
    // Every moved trace leaves the strip index at its old place before its end changes, and is
    // listed again afterwards.
    for (LayerPeg* peg : {this, &other}) {
        for (Trace* trace : peg->traces_) {
            if (trace != nullptr) {
                trace->MyLayerReference().UnplantTrace(*trace);
            }
        }
    }
    // The layer webs and trace slots change owners here; the signal webs stay where they are.
    SwapSignalWith(other);
    // After the swap every trace is planted again in the layer of this peg's web, so both pegs are
    // taken to be on one layer.
    const LayerReference layer = MyLayerReference();
    for (LayerPeg* peg : {this, &other}) {
        for (Trace* trace : peg->traces_) {
            if (trace != nullptr) {
                layer.PlantTrace(*trace);
            }
        }
    }
    // Both heads are read before either is set. Each tie is then re-pointed at its new base,
    // because ties name their base.
    Supporter* const ours = Supports();
    Supporter* const theirs = other.Supports();
    SetSupports(theirs);
    other.SetSupports(ours);
    for (Supporter* tie = Supports(); tie != nullptr; tie = tie->Next()) {
        tie->ReplaceBase(this);
    }
    for (Supporter* tie = other.Supports(); tie != nullptr; tie = tie->Next()) {
        tie->ReplaceBase(&other);
    }
}

void LayerPeg::SwapSignalWith(LayerPeg& other) {
    if (&other == this) {
        return;
    }
    // A web keeps its root, unless the root was one of the two pegs: then the peg that takes its
    // place in the web is the root, so that swapping back gives every web its root again.
    PegWeb* const rootedHere =
        layerWeb_ != nullptr && layerWeb_->FirstPeg() == this ? layerWeb_ : nullptr;
    PegWeb* const rootedThere = other.layerWeb_ != nullptr && other.layerWeb_->FirstPeg() == &other
                                    ? other.layerWeb_
                                    : nullptr;
    std::swap(layerWeb_, other.layerWeb_);
    if (rootedHere != nullptr) {
        rootedHere->SetPeg(&other);
    }
    if (rootedThere != nullptr) {
        rootedThere->SetPeg(this);
    }
    // Slot k of one peg becomes slot k of the other. Each trace that named the other peg now names
    // this one, and the reverse.
    for (int slot = 0; slot < 3; ++slot) {
        std::swap(traces_[slot], other.traces_[slot]);
        if (traces_[slot] != nullptr) {
            traces_[slot]->Replace(&other, this);
        }
        if (other.traces_[slot] != nullptr) {
            other.traces_[slot]->Replace(this, &other);
        }
    }
}

// ---- Bounds ----

void LayerPeg::ExpandRect(BigRect& rect) const {
    // The pad's outline comes first; the peg's own box then grows by half the widest trace.
    if (pinPad_) {
        MyPinPeg()->ExpandRect(rect);
    }
    const int64_t widest = static_cast<int64_t>(MaxTraceWidth());
    // Rounds up: width 7 gives half 4, so the box covers the trace's full edge.
    const int64_t half = (widest + 1) / 2;
    // Clamping keeps a peg near the coordinate limits from wrapping to the far side.
    rect.left = std::min(rect.left, ClampToDots(X() - half));
    rect.right = std::max(rect.right, ClampToDots(X() + half));
    rect.bottom = std::min(rect.bottom, ClampToDots(Y() - half));
    rect.top = std::max(rect.top, ClampToDots(Y() + half));
}

void LayerPeg::FindBounds(Peg& lowerLeft, Peg& upperRight) const {
    // Only the position and any pad bounds count; trace width does not widen these bounds.
    if (pinPad_) {
        MyPinPeg()->FindBounds(lowerLeft, upperRight);
    }
    lowerLeft.SetPosition(std::min(lowerLeft.X(), X()), std::min(lowerLeft.Y(), Y()));
    upperRight.SetPosition(std::max(upperRight.X(), X()), std::max(upperRight.Y(), Y()));
}

// ---- Drawing ----

void LayerPeg::Draw(CTavrinView& view) {
    if (pinPad_) {
        MyPinPeg()->Draw(view);
    }
    // The selection mark is drawn over the pad.
    if (selected_) {
        CanvasOf(view).DrawPegSelect(Pos());
    }
}

void LayerPeg::DrawTraces(CTavrinView& view) {
    // The layer's colour must be set before the traces draw.
    MyLayerReference().SetColor(view);
    for (const Trace* trace : traces_) {
        if (trace != nullptr) {
            trace->Draw(view);
        }
    }
    if (selected_) {
        CanvasOf(view).DrawPegSelect(Pos());
    }
}

void LayerPeg::EraseTraces(CTavrinView& view) {
    BoardCanvas& canvas = CanvasOf(view);
    // Drawing the same traces in the background colour wipes them from the view.
    canvas.SetForegroundToBackground();
    for (const Trace* trace : traces_) {
        if (trace != nullptr) {
            trace->Draw(view);
        }
    }
    if (selected_) {
        canvas.DrawPegSelect(Pos());
    }
}

void LayerPeg::DrawWithTrace(CTavrinView& view) {
    if (pinPad_) {
        MyPinPeg()->Draw(view);
    }
    DrawTraces(view);
}

// ---- Text ----

void LayerPeg::ReadWebLeg(Token& token, int32_t width, int32_t spacing) {
    // One frame per open leg: the peg the leg continues from and its current width and spacing.
    // Nested legs are kept here rather than on the call stack, so that a text of deeply nested
    // braces cannot exhaust the stack.
    struct Leg {
        LayerPeg* current;
        int32_t width;
        int32_t spacing;
    };
    // The first frame starts at this peg with the caller's width and spacing. The token current on
    // entry is skipped.
    std::vector<Leg> legs{{this, width, spacing}};
    ++token;
    for (;;) {
        // When current() is false, only a closing "}" is accepted; anything else, such as the end
        // of the text, fails.
        if (!token.current()) {
            if (!(token == "}")) {
                token.Fail(ReadError("Read Error: the text ends inside a path"));
            }
            // Each "}" closes one leg. Closing the outermost leg returns with its "}" still
            // current, for the caller.
            legs.pop_back();
            if (legs.empty()) {
                return;
            }
            ++token;
            continue;
        }
        Leg& leg = legs.back();
        if (token == "{") {
            // A nested "{" starts a branch from the current peg with the current width and
            // spacing; changes inside it do not reach the parent. Example: after the entry token,
            // "W 10 100 200 { 300 200 } 100 400 }" runs from this peg to (100, 200), branches to
            // (300, 200), then goes on from (100, 200) to (100, 400), all at width 10.
            legs.push_back(Leg{leg.current, leg.width, leg.spacing});
        } else if (token == "W") {
            // W and S read the next number, in dots, into the current leg only.
            leg.width = token.NextDotCount();
        } else if (token == "S") {
            leg.spacing = token.NextDotCount();
        } else {
            // Any other word starts a point: it is the x, and the next token is the y.
            const int32_t x = token.DotCount();
            const int32_t y = token.NextDotCount();
            // Owned here until the join hands it to the web.
            auto point = std::make_unique<LayerPeg>();
            point->SetPosition(x, y);
            Trace* trace = leg.current->JoinPeg(point.get());
            if (trace == nullptr) {
                // A refused join, for example at a peg that already has three traces, fails with
                // ReadError 714, 3.
                token.Fail(ReadError(714, 3));
            }
            trace->SetWidth(leg.width);
            trace->SetSpacing(leg.spacing);
            // After a successful join the point belongs to the web, and the leg continues from it.
            leg.current = point.release();
        }
        ++token;
    }
}

int32_t LayerPeg::IDL() const {
    // Gathers the pegs at exactly this position on the layer (radius 0).
    OpGatherPegsAt gather(Pos(), 0);
    MyLayerReference().ForAllNeighborPegs(Pos(), gather);
    std::vector<LayerPeg*> pegs = gather.PegVector();
    // A lone peg ranks 0.
    if (pegs.size() <= 1) {
        return 0;
    }
    // Pegs that LayerPegsComp cannot tell apart (same net, no pads, traces to the same points with
    // the same widths and spacings) are interchangeable: whichever of them a reference picks on
    // reading carries the same copper, so their order among themselves does not matter.
    std::stable_sort(pegs.begin(), pegs.end(), LayerPegsComp);
    auto found = std::find(pegs.begin(), pegs.end(), this);
    if (found == pegs.end()) {
        return 0;
    }
    // The rank is negated: 0 for the first peg in order, -2 for the third of three pegs at one
    // point.
    return -static_cast<int32_t>(found - pegs.begin());
}

// ---- Ties ----

void LayerPeg::AdjustSupports() {
    // next is read before Adjust, so the walk goes on even if the tie leaves the list meanwhile.
    for (Supporter* tie = Supports(); tie != nullptr;) {
        Supporter* next = tie->Next();
        tie->Adjust();
        tie = next;
    }
}

void LayerPeg::RotateSupports(const Peg& centre, double degrees) {
    // The same saved-next walk as AdjustSupports.
    for (Supporter* tie = Supports(); tie != nullptr;) {
        Supporter* next = tie->Next();
        tie->Rotate(centre, degrees);
        tie = next;
    }
}

void LayerPeg::RemoveSupport() {
    // Each undoable detach must take the tie off the list, or the loop would never end.
    while (Supports() != nullptr) {
        OpDetachSupport::Do(Supports());
    }
}

void LayerPeg::BlastSupport() {
    // Not undoable: each tie is detached and deleted outright.
    while (Supports() != nullptr) {
        Supporter* tie = Supports();
        tie->Detach();
        delete tie;
    }
}

LayerPeg* LayerPeg::BottomSupport() const {
    // A peg without a tie of its own gives null.
    if (Support() == nullptr) {
        return nullptr;
    }
    // A chain is never longer than the number of ties; the bound keeps a corrupted chain (a loop)
    // from hanging the editor.
    LayerPeg* link = Support()->Base();
    for (int32_t steps = Supporter::Count(); link->Support() != nullptr && steps > 0; --steps) {
        link = link->Support()->Base();
    }
    assert(link->Support() == nullptr && "a loop in the chain of ties");
    return link;
}

void LayerPeg::CollapseSupport() {
    if (Support() == nullptr) {
        // A peg without a base has nowhere to pass its ties, so they are detached.
        RemoveSupport();
        return;
    }
    // Read before the detach, which would leave no way to reach the former base.
    LayerPeg* former = Support()->Base();
    OpDetachSupport::Do(Support());
    while (Supports() != nullptr) {
        Supporter* tie = Supports();
        // Every tie based here moves to the former base and is refitted there. Each transfer must
        // take the tie off this list for the loop to end.
        OpTransferSupport::Do(tie, former);
        tie->Adjust();
    }
}

void LayerPeg::FindOtherSupport() {
    if (Supports() == nullptr) {
        return;
    }
    // A candidate must have no ties of its own and rest on the same bottom peg, so the ties stay
    // on one chain.
    const LayerPeg* bottom = BottomSupport();
    auto fits = [bottom](const LayerPeg* neighbour) {
        return neighbour != nullptr && neighbour->Supports() == nullptr &&
               neighbour->BottomSupport() == bottom;
    };
    LayerPeg* newBase = nullptr;
    // Slots are tried in fixed order, and the first fit wins.
    for (LayerPeg* neighbour : {TouchPeg1(), TouchPeg2(), TouchPeg3()}) {
        if (fits(neighbour)) {
            newBase = neighbour;
            break;
        }
    }
    if (newBase == nullptr) {
        return;
    }
    // A new base held (through its chain) by this peg would close a loop once the ties move.
    int32_t steps = Supporter::Count();
    // Walks the candidate's chain, bounded by the tie count as in BottomSupport. Meeting this peg
    // means the move would close a loop, so nothing moves.
    for (const LayerPeg* link = newBase; link != nullptr && steps >= 0; --steps) {
        if (link == this) {
            return;
        }
        link = link->Support() != nullptr ? link->Support()->Base() : nullptr;
    }
    while (Supports() != nullptr) {
        Supporter* tie = Supports();
        OpTransferSupport::Do(tie, newBase);
        tie->Adjust();
    }
}

void LayerPeg::DrawSupports(CTavrinView& view, const LayerReference& layer) {
    // Each tie draws itself on the given layer.
    for (Supporter* tie = Supports(); tie != nullptr; tie = tie->Next()) {
        tie->Draw(view, layer);
    }
}

// ---- Peg order ----

bool LayerPegsComp(const LayerPeg* a, const LayerPeg* b) {
    // Order: pegs with a net come first, sorted by net name; then pads before bare pegs, by pad
    // and then by pin; then fewer traces first; then the traces' far ends, widths and spacings.
    // IDL uses this order to rank pegs at one point.
    const Signal* netA = a->GetSignal();
    const Signal* netB = b->GetSignal();
    if ((netA != nullptr) != (netB != nullptr)) {
        return netA != nullptr;
    }
    if (netA != nullptr) {
        const std::string_view nameA(netA->Name());
        const std::string_view nameB(netB->Name());
        if (nameA != nameB) {
            return nameA < nameB;
        }
    }

    const PinPeg* padA = a->MyPinPeg();
    const PinPeg* padB = b->MyPinPeg();
    if ((padA != nullptr) != (padB != nullptr)) {
        return padA != nullptr;
    }
    if (padA != nullptr) {
        if (*padA < *padB) {
            return true;
        }
        if (*padB < *padA) {
            return false;
        }
        const Pin* pinA = padA->MyPin();
        const Pin* pinB = padB->MyPin();
        // When either pad has no pin, the pin test is skipped and the trace tests decide.
        if (pinA != nullptr && pinB != nullptr) {
            if (*pinA < *pinB) {
                return true;
            }
            if (*pinB < *pinA) {
                return false;
            }
        }
    }

    if (a->TraceCount() != b->TraceCount()) {
        return a->TraceCount() < b->TraceCount();
    }
    using Row = std::array<int32_t, 4>;
    // Each trace becomes a row (far x, far y, width, spacing), and the rows are sorted so a
    // trace's slot does not matter. Example: traces to (5, 0) and (0, 5), both width 10 and
    // spacing 8, give rows (0, 5, 10, 8) then (5, 0, 10, 8) in either slot order. A missing far
    // end counts as (0, 0).
    auto rows = [](const LayerPeg* peg) {
        std::vector<Row> list;
        for (int slot = 0; slot < 3; ++slot) {
            const Trace* trace = peg->TraceN(slot);
            if (trace != nullptr) {
                const LayerPeg* far = trace->OtherSide(peg);
                list.push_back(Row{far != nullptr ? far->X() : 0, far != nullptr ? far->Y() : 0,
                                   trace->GetWidth(), trace->GetSpacing()});
            }
        }
        std::sort(list.begin(), list.end());
        return list;
    };
    const std::vector<Row> rowsA = rows(a);
    const std::vector<Row> rowsB = rows(b);
    // With equal trace counts, the rows compare in order and the first difference decides; equal
    // rows make neither peg less.
    return std::lexicographical_compare(rowsA.begin(), rowsA.end(), rowsB.begin(), rowsB.end());
}
