// A pin's pad on one layer: shapes, plane pads, geometry, drawing, editing and its change records.
#include "parts/PinPeg.h"

#include "design/CopperRecords.h"
#include "design/Design.h"
#include "design/PartRecords.h"
#include "geometry/BigRect.h"
#include "geometry/LayerReference.h"
#include "geometry/SaveStream.h"
#include "geometry/SuperWeb.h"
#include "geometry/Trace.h"
#include "geometry/TvError.h"
#include "geometry/Utilities.h"
#include "parts/PadType.h"
#include "parts/PadTypeFamily.h"
#include "parts/Pin.h"
#include "parts/Signal.h"
#include "view/BoardCanvas.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Plane pad sizes are whole multiples of 5 mil (12,700 dots), rounded up.
constexpr int64_t kPlaneSizeStep = 5 * DesignUnits::dotsPerInch / 1000;

// Rounds up to the next whole step, so an exact multiple stays put: 12,700 stays 12,700, 12,701
// becomes 25,400, and 0 stays 0. The sum is made in 64 bits, and Peg::Clamp then brings it into
// the 32-bit result.
int32_t RoundedUpToStep(int64_t size) {
    const int64_t grown = size + kPlaneSizeStep - 1;
    return Peg::Clamp(grown - grown % kPlaneSizeStep);
}

// The shift drops an odd dot, so a width of 7 gives a half of 3. ExpandRect rounds the other way.
int32_t HalfOf(int32_t size) {
    return size >> 1;
}

// The low eight bits turned left `steps` times, the bit leaving bit 7 entering bit 0.
int TurnedEdgeBits(int key, int steps) {
    // Bits of the key above bit 7 are dropped here. A turn of 0 shifts right by 8, which is
    // defined for unsigned and yields nothing, so the bits come back unchanged. Example: key 0x81
    // turned 1 step gives 0x03; -1 step is taken as a turn of 7.
    const unsigned bits = static_cast<unsigned>(key) & 0xFFu;
    const int turn = ((steps % 8) + 8) % 8;
    return static_cast<int>(((bits << turn) | (bits >> (8 - turn))) & 0xFFu);
}

} // namespace

// ---- Construction and identity ----

// The interned triples: their numbers, the entries by number, and the last number asked for.
struct PinPeg::ShapesTable {
    // Hashes a pad's three shapes by their addresses.
    struct Hash {
        // Only the three addresses feed the hash, never the pad types' contents, so separately
        // built but alike types land in different buckets.
        std::size_t operator()(const Shapes& shapes) const {
            const std::hash<const void*> hash;
            std::size_t seed = hash(shapes.isolated);
            seed = seed * 31 + hash(shapes.connected);
            return seed * 31 + hash(shapes.plane);
        }
    };
    // Each distinct triple maps to its index in entries; that index is what a peg stores as its
    // shapes number.
    std::unordered_map<Shapes, uint32_t, Hash> numbers;
    // Entry 0 is the empty triple, so number 0 always means no shapes without a map lookup.
    std::vector<Shapes> entries{kNoShapes};
    // Zero means no cached answer, since the empty triple is never looked up in the map.
    uint32_t last = 0;
};

// A function-local static keeps the table built on first use, whatever the order static objects
// are created in.
PinPeg::ShapesTable& PinPeg::InternedShapes() {
    // Never destroyed: pads that static objects hold may be freed during exit.
    static auto& table = *new ShapesTable;
    return table;
}

// The empty triple short-cuts to 0 and is never added to the map. Otherwise try_emplace offers the
// next free index, and that index is kept only when the triple was new.
uint32_t PinPeg::Interned(const Shapes& shapes) {
    if (shapes == kNoShapes) {
        return 0;
    }
    // The last answer is kept aside: a read or a copy sets the same shapes pad after pad.
    ShapesTable& table = InternedShapes();
    if (table.last != 0 && table.entries[table.last] == shapes) {
        return table.last;
    }
    const auto [found, added] =
        table.numbers.try_emplace(shapes, static_cast<uint32_t>(table.entries.size()));
    if (added) {
        table.entries.push_back(shapes);
        // push_back may move the vector's storage, so shapesTable_ is pointed at it again after
        // each growth.
        shapesTable_ = table.entries.data();
    }
    table.last = found->second;
    return table.last;
}

// Keeps only entry 0. Numbers handed out before the call no longer name any stored entry.
void PinPeg::ForgetShapes() {
    ShapesTable& table = InternedShapes();
    table.numbers.clear();
    table.entries.resize(1);
    table.last = 0;
    shapesTable_ = table.entries.data();
}

// Counts map entries only, so the empty triple at entry 0 is never included.
std::size_t PinPeg::ShapesInterned() {
    return InternedShapes().numbers.size();
}

PinPeg::PinPeg() {
    SetMyPinPeg(this);
}

PinPeg::~PinPeg() {
    // A destructor must not throw; the owner detaches its pads before deleting them.
    assert(owner_ == nullptr && "a pin pad is deleted while its pin still owns it");
}

// Only position and the isolated and connected shapes are copied. This pad keeps its own plane
// pad, surround key and flags, and it is left without an owner.
PinPeg& PinPeg::operator=(const PinPeg& other) {
    if (&other != this) {
        SetPosition(other.Pos());
        SetShapes({other.TheShapes().isolated, other.TheShapes().connected, TheShapes().plane});
        owner_ = nullptr;
    }
    return *this;
}

// Interned numbers are one per triple, so equal numbers mean the same three pad addresses, the
// plane pad included.
bool PinPeg::operator==(const PinPeg& other) const {
    return OnTopOf(other) && shapesIndex_ == other.shapesIndex_;
}

// First, a pad that has a shape where the other has none sorts earlier, checked isolated, then
// connected, then plane. Example: {A, A, none} against {A, A, P} is false, so the one with a plane
// pad comes first. Otherwise the first differing shape decides through PadType's own ordering.
bool PinPeg::operator<(const PinPeg& other) const {
    const std::pair<const PadType*, const PadType*> shapes[3] = {
        {TheShapes().isolated, other.TheShapes().isolated},
        {TheShapes().connected, other.TheShapes().connected},
        {TheShapes().plane, other.TheShapes().plane}};
    for (const auto& [mine, theirs] : shapes) {
        if ((mine != nullptr) != (theirs != nullptr)) {
            return mine != nullptr;
        }
    }
    // After the first loop both sides of each pair are null or both are set, so theirs is set
    // wherever mine is.
    for (const auto& [mine, theirs] : shapes) {
        if (mine != nullptr && mine != theirs) {
            return *mine < *theirs;
        }
    }
    return false;
}

// ---- Shapes and state ----

void PinPeg::SetPadTypeFamily(const PadTypeFamily& family) {
    // Both shapes are checked before anything changes, and the plane pad is carried over.
    if (family.PtIsolated() == nullptr || family.PtConnected() == nullptr) {
        throw TvError("Pad type null.");
    }
    SetShapes({family.PtIsolated(), family.PtConnected(), TheShapes().plane});
}

// Marking the key as set stops MakePlane and MakeOuterPlane from replacing it with their default.
void PinPeg::SetSurround(int key) {
    surroundKey_ = static_cast<int16_t>(key);
    surroundSet_ = true;
}

// A snapshot of everything the plane pad depends on, so SetPlaneState can put it back exactly.
PinPeg::PlaneState PinPeg::GetPlaneState() const {
    return {TheShapes().plane, surroundKey_, surroundSet_,
            changed_,          onPlane_,     (flags_ & kPlaneVoidFlag) != 0};
}

void PinPeg::SetPlaneState(const PlaneState& state) {
    SetPlanePadType(state.plane);
    surroundKey_ = state.surroundKey;
    surroundSet_ = state.surroundSet;
    changed_ = state.changed;
    onPlane_ = state.onPlane;
    if (state.planeVoid) {
        flags_ |= kPlaneVoidFlag;
    } else {
        flags_ &= static_cast<uint16_t>(~kPlaneVoidFlag);
    }
}

void PinPeg::MarkSelected(bool selected) {
    if (selected) {
        flags_ |= kSelectedFlag;
    } else {
        flags_ &= static_cast<uint16_t>(~kSelectedFlag);
    }
}

// Clears both net flags; ShowNet later sets exactly one of them.
void PinPeg::EraseNet() {
    flags_ &= static_cast<uint16_t>(~(kNetConnectedFlag | kNetUnconnectedFlag));
}

// A pad on a signal-plane layer draws its plane pad, which may be null. Elsewhere the shape
// depends on isolated().
const PadType* PinPeg::padType() const {
    if (onPlane_) {
        return TheShapes().plane;
    }
    return isolated() ? TheShapes().isolated : TheShapes().connected;
}

// The key must carry the tied bit and must not be the solid key.
bool PinPeg::ConnectedToPlane() const {
    return (surroundKey_ & kTiedKey) != 0 && surroundKey_ != kSolidKey;
}

// The next four methods answer through the owning pin and give null, or a hole of 0, for a pad
// without one.
Part* PinPeg::MyPart() const {
    return owner_ != nullptr ? owner_->MyPart() : nullptr;
}

PinPeg* PinPeg::UpPeg() const {
    return owner_ != nullptr ? owner_->PegAbove(this) : nullptr;
}

PinPeg* PinPeg::DownPeg() const {
    return owner_ != nullptr ? owner_->PegBelow(this) : nullptr;
}

bool PinPeg::Visible() const {
    return GetLayerWeb() != nullptr && MyLayerReference().Visible();
}

int PinPeg::HoleSize() const {
    return owner_ != nullptr ? owner_->HoleSize() : 0;
}

// ---- Outline tables ----

const FloatVector* PinPeg::NormalTable() const {
    // Each table pointer points into the current shape's storage, so it is only good while that
    // shape stays current.
    const PadType* shape = padType();
    return shape != nullptr ? shape->NormalTable().data() : nullptr;
}

const FloatVector* PinPeg::DeltaTable() const {
    const PadType* shape = padType();
    return shape != nullptr ? shape->DeltaTable().data() : nullptr;
}

const double* PinPeg::SurfaceTable() const {
    const PadType* shape = padType();
    return shape != nullptr ? shape->SurfaceTable().data() : nullptr;
}

// Only corners 0 to 7 index the tables; any other corner, or no shape, gives the centre. The
// result is the position plus the corner's vertex plus its delta scaled by distance.
Peg PinPeg::PegAt(int corner, double distance) const {
    const PadType* shape = padType();
    if (shape == nullptr || corner < 0 || corner > 7) {
        return Pos();
    }
    const auto index = static_cast<std::size_t>(corner);
    FloatVector offset = shape->DeltaTable()[index];
    offset *= distance;
    return Peg(Peg(Pos(), shape->VertexTable()[index]), Peg(offset));
}

// ---- Geometry ----

namespace {

// The box of the position +/- the half sizes, in 64 bits so that no size overflows.
bool BoxContains(const Peg& centre, int64_t halfWidth, int64_t halfHeight, const Peg& point) {
    // The edges count as inside. The differences are taken in 64 bits so that far-apart points
    // cannot overflow.
    const int64_t dx = int64_t{point.X()} - centre.X();
    const int64_t dy = int64_t{point.Y()} - centre.Y();
    return -halfWidth <= dx && dx <= halfWidth && -halfHeight <= dy && dy <= halfHeight;
}

} // namespace

// Example: a 100 by 40 pad at the origin contains (50, 20) but not (51, 0).
bool PinPeg::ContainsPoint(const Peg& point) const {
    const PadType* shape = padType();
    return shape != nullptr &&
           BoxContains(Pos(), HalfOf(shape->Width()), HalfOf(shape->Height()), point);
}

bool PinPeg::CloselyMatches(const Peg& point) const {
    const PadType* shape = padType();
    // Quarter sizes make an inner box half as wide and half as high as the pad.
    return shape != nullptr && BoxContains(Pos(), shape->Width() >> 2, shape->Height() >> 2, point);
}

double PinPeg::DistanceTo(const Peg& point) const {
    return Pos().DistanceTo(point);
}

// This is how far the widest trace exceeds the shape's own trace diameter, never below zero.
// Example: a widest trace of 30 with a radius of 10 gives 10.
double PinPeg::OverflowTraceWidth() const {
    const PadType* shape = padType();
    const double radius = shape != nullptr ? shape->GetMaxTraceRadius() : 0.0;
    return std::max(MaxTraceWidth() - 2.0 * radius, 0.0);
}

double PinPeg::SpacingNeeded(double spacing, double width) const {
    const PadType* shape = padType();
    const double shapeSpacing = shape != nullptr ? shape->Spacing() : 0.0;
    // Example: shape spacing 8, overflow 10, spacing 6 and width 12 give 8 + 5 + 6 + 6 = 25.
    return shapeSpacing + OverflowTraceWidth() / 2.0 + spacing + width / 2.0;
}

void PinPeg::ExpandRect(BigRect& rect) const {
    const PadType* shape = padType();
    // The box covers whichever is larger, the pad or the widest trace, so a trace's end at the pad
    // stays inside.
    const int64_t widest = static_cast<int64_t>(MaxTraceWidth());
    const int64_t width = std::max<int64_t>(shape != nullptr ? shape->Width() : 0, widest);
    const int64_t height = std::max<int64_t>(shape != nullptr ? shape->Height() : 0, widest);
    // Rounds up, so a width of 7 grows the box 4 dots each side, where FindBounds grows it 3.
    const int64_t halfWidth = (width + 1) >> 1;
    const int64_t halfHeight = (height + 1) >> 1;
    // Bottom takes the minimum and top the maximum, so y grows upward.
    rect.left = std::min(rect.left, Peg::Clamp(X() - halfWidth));
    rect.right = std::max(rect.right, Peg::Clamp(X() + halfWidth));
    rect.bottom = std::min(rect.bottom, Peg::Clamp(Y() - halfHeight));
    rect.top = std::max(rect.top, Peg::Clamp(Y() + halfHeight));
}

// With no shape the halves are 0, and only the position itself widens the bounds.
void PinPeg::FindBounds(Peg& lowerLeft, Peg& upperRight) const {
    const PadType* shape = padType();
    const int64_t halfWidth = shape != nullptr ? HalfOf(shape->Width()) : 0;
    const int64_t halfHeight = shape != nullptr ? HalfOf(shape->Height()) : 0;
    lowerLeft.SetPosition(std::min(lowerLeft.X(), Peg::Clamp(X() - halfWidth)),
                          std::min(lowerLeft.Y(), Peg::Clamp(Y() - halfHeight)));
    upperRight.SetPosition(std::max(upperRight.X(), Peg::Clamp(X() + halfWidth)),
                           std::max(upperRight.Y(), Peg::Clamp(Y() + halfHeight)));
}

// The half sizes are turned by the shape's rotation and truncated toward zero. Example: 100 by 40
// at 90 degrees turns (50, 20) to about (-20, 50). Since the offset only grows through max, a
// negative part never lowers it.
void PinPeg::FindPinNameOffset(Peg& offset) const {
    const PadType* shape = padType();
    if (shape == nullptr) {
        return;
    }
    int32_t x = shape->Width() / 2;
    int32_t y = shape->Height() / 2;
    const double angle = shape->Rotation();
    if (angle != 0.0) {
        const double radians = angle * 3.1415926 / 180.0;
        const double turnedX = x * std::cos(radians) - y * std::sin(radians);
        const double turnedY = x * std::sin(radians) + y * std::cos(radians);
        x = static_cast<int32_t>(std::trunc(turnedX));
        y = static_cast<int32_t>(std::trunc(turnedY));
    }
    offset.SetPosition(std::max(offset.X(), x), std::max(offset.Y(), y));
}

// ---- Drawing ----

void PinPeg::Draw(CTavrinView& view) {
    DrawAs(view, Looks());
}

PinPeg::Look PinPeg::Looks() const {
    return {padType(), TheShapes().plane, Pos(), surroundKey_, flags_, onPlane_};
}

// A pad off the plane, with a plane pad and a partial thermal key, draws flooded in the layer's
// colour. A pad on the plane with a nonzero key draws its surround, also in the layer's colour.
// Every other case draws the bare shape at a factor of 1.0.
void PinPeg::DrawAs(CTavrinView& view, const Look& look) const {
    const PadType* shape = look.shape;
    if (shape == nullptr) {
        return;
    }
    // The layer is looked up only where its colour is wanted: most pads draw without it, and
    // reaching it from the peg costs a redraw of many pads more than drawing them.
    const int key = look.surroundKey;
    if (!look.onPlane && look.plane != nullptr && key != 0 && key != kSolidKey) {
        const LayerReference layer = MyLayerReference();
        layer.SetColor(view);
        shape->DrawFloodThermal(view, look.at, key, look.plane->Spacing(), layer.DefaultSpacing(),
                                look.flags);
    } else if (!look.onPlane || key == 0) {
        shape->Draw(view, look.at, look.flags, 1.0f);
    } else {
        MyLayerReference().SetColor(view);
        shape->DrawSurround(view, look.at, key, look.flags);
    }
}

void PinPeg::DrawWithTraces(CTavrinView& view) {
    Draw(view);
    DrawTraces(view);
}

void PinPeg::DrawGhost(CTavrinView& view) {
    if (const PadType* shape = padType()) {
        // The same call as DrawAs's plain case, with 0.7 in place of 1.0.
        shape->Draw(view, Pos(), flags_, 0.7f);
    }
}

void PinPeg::DrawGhost(CTavrinView& view, const Peg& offset) {
    if (const PadType* shape = padType()) {
        shape->DrawGhost(view, Peg(Pos(), offset));
    }
}

void PinPeg::DrawIsland(CTavrinView& view, int extra) {
    if (const PadType* shape = padType()) {
        shape->DrawIsland(view, Pos(), extra);
    }
}

void PinPeg::DrawPreview(PartPreview& preview) {
    if (const PadType* shape = padType()) {
        shape->DrawPreview(preview, Pos());
    }
}

// A marked signal web sets the connected flag and anything else, no web included, sets the
// unconnected one. The pad is then drawn only if visible.
void PinPeg::ShowNet(CTavrinView& view) {
    const SuperWeb* web = GetSignalWeb();
    if (web != nullptr && web->GetMark()) {
        flags_ |= kNetConnectedFlag;
        flags_ &= static_cast<uint16_t>(~kNetUnconnectedFlag);
    } else {
        flags_ |= kNetUnconnectedFlag;
        flags_ &= static_cast<uint16_t>(~kNetConnectedFlag);
    }
    if (Visible()) {
        Draw(view);
    }
}

// ---- Plane pads and holes ----

const PadType* PinPeg::ThermalCircle(int hole) const {
    int32_t annularRing = 0;
    int32_t voidRing = 0;
    int32_t surroundWidth = 0;
    MyLayerReference().GetPlaneParameters(annularRing, voidRing, surroundWidth);
    const int32_t diameter =
        RoundedUpToStep(int64_t{hole} + 2 * int64_t{annularRing} + surroundWidth);
    return PadType::BuildPad('C', diameter, diameter, surroundWidth, 0.0);
}

// Example: hole 30,000 and void ring 8,000 give 46,000, rounded up to 50,800.
const PadType* PinPeg::VoidCircle(int hole) const {
    int32_t annularRing = 0;
    int32_t voidRing = 0;
    int32_t surroundWidth = 0;
    MyLayerReference().GetPlaneParameters(annularRing, voidRing, surroundWidth);
    const int32_t diameter = RoundedUpToStep(int64_t{hole} + 2 * int64_t{voidRing});
    return PadType::BuildPad('C', diameter, diameter, 0, 0.0);
}

// Each side is the larger of the ring diameter and the shape's side, plus the surround width, with
// the shape's designator and rotation kept. Example: hole 30,000, annular ring 10,000, a 60,000 by
// 40,000 shape and surround 5,000 give 65,000 by 55,000.
const PadType* PinPeg::OuterPlaneType(const PadType* shape, int annularRing,
                                      int surroundWidth) const {
    if (shape == nullptr) {
        return nullptr;
    }
    const int64_t ring = int64_t{HoleSize()} + 2 * int64_t{annularRing};
    const int32_t width = Peg::Clamp(std::max<int64_t>(ring, shape->Width()) + surroundWidth);
    const int32_t height = Peg::Clamp(std::max<int64_t>(ring, shape->Height()) + surroundWidth);
    return PadType::BuildPad(shape->GetTypeDesignator(), width, height, surroundWidth,
                             shape->Rotation());
}

void PinPeg::MakeOuterPlane(int annularRing, int surroundWidth) {
    SetPlanePadType(OuterPlaneType(TheShapes().isolated, annularRing, surroundWidth));
    if (!surroundSet_) {
        surroundKey_ = kSolidKey;
        surroundSet_ = true;
    }
}

// onPlane_ is set first, since every branch builds on it. An outer layer always gets the outer
// pad. A pad on the plane's own net gets a thermal circle, defaulting to solid. Any other pad gets
// a void circle, defaulting to key 0, and on a signal plane it is flagged as a void.
void PinPeg::MakePlane(Signal* planeNet) {
    const LayerReference layer = MyLayerReference();
    onPlane_ = layer.IsSignalPlane();
    if (layer.Outer()) {
        MakeOuterPlane(layer.AnnularRing(), layer.SurroundWidth());
        return;
    }
    const Signal* net = GetSignal();
    if (net != nullptr && net == planeNet) {
        SetPlanePadType(ThermalCircle(HoleSize()));
        if (!surroundSet_) {
            surroundKey_ = kSolidKey;
            surroundSet_ = true;
        }
        return;
    }
    SetPlanePadType(VoidCircle(HoleSize()));
    if (!surroundSet_) {
        surroundKey_ = 0;
        surroundSet_ = true;
    }
    if (onPlane_) {
        flags_ |= kPlaneVoidFlag;
    }
}

// The key only chooses thermal or void; it is not stored, although the surround is marked as set.
void PinPeg::MakeDefaultPlane(int key) {
    onPlane_ = MyLayerReference().IsSignalPlane();
    SetPlanePadType(key != 0 ? ThermalCircle(HoleSize()) : VoidCircle(HoleSize()));
    surroundSet_ = true;
}

// Zeroing flags_ also clears the selection and net flags, not just the void flag.
void PinPeg::MakeNoPlane() {
    SetPlanePadType(nullptr);
    onPlane_ = false;
    changed_ = false;
    surroundSet_ = false;
    flags_ = 0;
}

// The net is matched to the plane by its name, so a pad with no net is treated as a stranger to
// the plane.
void PinPeg::CheckPlanes() {
    Signal* net = GetSignal();
    if (net != nullptr && net->Name() == MyLayerReference().PlaneSignal()) {
        MakePlane(net);
    } else {
        MakePlane(nullptr);
    }
}

void PinPeg::ChangeHole(int hole) {
    const LayerReference layer = MyLayerReference();
    // Plane layers are left untouched; their pads are not rebuilt here.
    if (layer.IsSignalPlane()) {
        return;
    }
    // The outer-layer plane pad is built from the owner's hole, not from `hole`: the pin takes its
    // new hole before its pads are adjusted to it (as the hole record does), so both agree.
    const PadType* newPlane = nullptr;
    if (layer.Outer()) {
        newPlane = OuterPlaneType(TheShapes().isolated, layer.AnnularRing(), layer.SurroundWidth());
    } else if (surroundKey_ != 0) {
        newPlane = ThermalCircle(hole);
    } else {
        newPlane = VoidCircle(hole);
    }
    OpChangePinPeg::Do(this, TheShapes().isolated, TheShapes().connected, newPlane, surroundKey_,
                       true);
}

void PinPeg::CheckThermal(TOpRoute& route) {
    const PadType* shape = padType();
    const int key = surroundKey_;
    // Only a pad off the plane, with a shape, a plane pad and a partial key, is checked. These are
    // the pads DrawAs draws as flood thermals.
    if (onPlane_ || shape == nullptr || TheShapes().plane == nullptr || key == 0 ||
        key == kSolidKey) {
        return;
    }
    LayerReference layer = MyLayerReference();
    shape->CheckThermal(route, layer, Pos(), key, TheShapes().plane->Spacing(),
                        layer.DefaultSpacing());
}

// ---- Editing ----

void PinPeg::Rotate(double angleDegrees) {
    // A non-finite angle is rejected before any shape is changed.
    if (!std::isfinite(angleDegrees)) {
        throw std::logic_error("PinPeg::Rotate: the angle is not finite");
    }
    const PadType* isolated = TheShapes().isolated;
    const PadType* connected = TheShapes().connected;
    SetShapes({isolated != nullptr ? isolated->RotatedBy(angleDegrees) : nullptr,
               connected != nullptr ? connected->RotatedBy(angleDegrees) : nullptr,
               TheShapes().plane});
    const int key = surroundKey_;
    // Keys 0, tied and solid are kept as they are, since the edge bits are not turned for them.
    if (key == 0 || key == kTiedKey || key == kSolidKey) {
        return;
    }
    // Into [0, 360) without a step per turn, so that a huge angle ends at once.
    double angle = NormalisedDegrees(angleDegrees);
    if (angle < 0.0) {
        angle += 360.0;
    }
    // Each 45 degrees is one step, rounded to nearest: 100 degrees gives 2.22, so 2 steps. The
    // bits selected by kTiedKey are kept, the low eight bits are turned, and any other bit is
    // dropped.
    const int steps = static_cast<int>(std::lrint(angle / 45.0));
    surroundKey_ = static_cast<int16_t>((key & kTiedKey) | TurnedEdgeBits(key, steps));
}

// Only the isolated and connected shapes are mirrored; the plane pad and surround key stay as they
// were.
void PinPeg::Mirror() {
    const PadType* isolated = TheShapes().isolated;
    const PadType* connected = TheShapes().connected;
    SetShapes({isolated != nullptr ? isolated->Mirrored() : nullptr,
               connected != nullptr ? connected->Mirrored() : nullptr, TheShapes().plane});
}

void PinPeg::DoIsolate(CTavrinView& view) {
    // A missing design throws before anything is removed.
    Design* design = CanvasOf(view).ThisDesign();
    if (design == nullptr) {
        throw std::logic_error("PinPeg::DoIsolate: the view shows no design");
    }
    const int traceCount = TraceCount();
    if (traceCount >= 2) {
        // The traces, neighbours and layer are read before removal starts, since removing a trace
        // changes what this peg reports.
        Trace* const traces[3] = {FirstTrace(), SecondTrace(), ThirdTrace()};
        LayerPeg* neighbours[3] = {FirstNeighbor(), SecondNeighbor(), ThirdNeighbor()};
        const LayerReference layer = MyLayerReference();
        for (Trace* trace : traces) {
            if (trace != nullptr) {
                design->RemovePathSegment(trace);
            }
        }
        // A neighbour that had only the removed trace was discarded with it and now belongs to
        // an undo record: only the neighbours still in the copper are joined to the bypass.
        LayerPeg* kept[3] = {nullptr, nullptr, nullptr};
        int keptCount = 0;
        int64_t sumX = 0;
        int64_t sumY = 0;
        for (LayerPeg* neighbour : neighbours) {
            if (neighbour != nullptr && !neighbour->Orphan()) {
                kept[keptCount++] = neighbour;
                sumX += neighbour->X();
                sumY += neighbour->Y();
            }
        }
        if (keptCount >= 2) {
            auto* bypass = new LayerPeg;
            // The bypass sits at the average of the kept neighbours, truncated: (0, 0) and (100,
            // 50) give (50, 25).
            bypass->SetPosition(static_cast<int32_t>(sumX / keptCount),
                                static_cast<int32_t>(sumY / keptCount));
            OpRestorePeg::Do(bypass, layer, *design);
            for (int index = 0; index < keptCount; ++index) {
                OpJoinPegs::Do(kept[index], bypass);
            }
        }
    } else if (traceCount == 1) {
        design->RemoveEntirePath(FirstTrace());
    }
    // A pad on the plane with any nonzero key is recorded as solid, and its changed mark is kept.
    if (onPlane_ && surroundKey_ != 0) {
        OpChangePinPeg::Do(this, TheShapes().isolated, TheShapes().connected, TheShapes().plane,
                           kSolidKey, changed_);
    }
}

// onPlane_ is not swapped; it stays with each peg's layer. The plane pads are exchanged through a
// saved pointer because each setter goes through interning.
void PinPeg::SwapPadState(PinPeg& other) {
    std::swap(surroundKey_, other.surroundKey_);
    std::swap(surroundSet_, other.surroundSet_);
    std::swap(changed_, other.changed_);
    const PadType* plane = TheShapes().plane;
    SetPlanePadType(other.TheShapes().plane);
    other.SetPlanePadType(plane);
    std::swap(flags_, other.flags_);
}

void PinPeg::SwapWith(PinPeg& other) {
    LayerPeg::SwapWith(other);
    SwapPadState(other);
}

void PinPeg::SwapSignalWith(PinPeg& other) {
    LayerPeg::SwapSignalWith(other);
    SwapPadState(other);
}

void PinPeg::CutPaths() {
    // The loop ends only when AnyTrace returns null, so each CutEntirePath must take its trace off
    // this peg.
    while (Trace* trace = AnyTrace()) {
        trace->CutEntirePath();
    }
}

// The pad leaves its layer before its slot in the pin is cleared; RestoreAll does the same two
// steps in reverse order.
void PinPeg::ExtractAll() {
    ExtractFromLayer();
    if (owner_ != nullptr) {
        owner_->SetInPegArray(GetLayerID(), nullptr);
    }
}

void PinPeg::RestoreAll() {
    if (owner_ != nullptr) {
        owner_->SetInPegArray(GetLayerID(), this);
    }
    Install();
}

// ---- Records ----

namespace {

void WriteShapeOrNone(SaveStream& out, const PadType* shape) {
    if (shape != nullptr) {
        out << *shape;
    } else {
        out << "None";
    }
}

} // namespace

// Without an isolated shape only "None" is written. A shared shape is written once, and different
// ones are written as Connected, which may be None, then Isolated.
void PinPeg::WritePadBody(SaveStream& out) const {
    out << "Pad" << Delimiter{"{"};
    if (TheShapes().isolated == nullptr) {
        out << "None";
    } else if (TheShapes().isolated == TheShapes().connected) {
        out << *TheShapes().isolated;
    } else {
        out << "Connected";
        WriteShapeOrNone(out, TheShapes().connected);
        out << "Isolated" << *TheShapes().isolated;
    }
    // Written whatever the pair: the reader takes the plane pad back, and a custom one would be
    // lost otherwise.
    if (TheShapes().plane != nullptr) {
        out << "Thermal" << *TheShapes().plane;
    }
    out << Delimiter{"}"};
}

// A pad without an owner writes nothing here, and a pad with one writes "P" before the pin's
// record.
void PinPeg::WriteOwner(SaveStream& out) const {
    if (owner_ != nullptr) {
        out << "P";
        owner_->Write(out);
    }
}

// The position is written relative to origin, and the layer ID is written counting from 1. The
// surround key is added only when it is nonzero.
void PinPeg::ReportChange(SaveStream& out, const Peg& origin, Design* design) const {
    Peg at = Pos();
    at -= origin;
    // With a design the pin is named by its place among the pins at its point; a free pad, and
    // the clipboard, by the peg's ID.
    const int id = design != nullptr && owner_ != nullptr ? design->PinID(*owner_) : ID();
    out << "PadChange" << Delimiter{"{"} << GetLayerID() + 1 << id << at << "\n";
    WritePadBody(out);
    WriteOwner(out);
    if (surroundKey_ != 0) {
        out << "Surround" << static_cast<int>(surroundKey_);
    }
    out << Delimiter{"}\n"};
}

void PinPeg::ReportPlaneChange(SaveStream& out, const Peg& origin, Design* design) const {
    const LayerReference layer = MyLayerReference();
    // The default plane pad is built fresh and compared by address, so the record is skipped only
    // when BuildPad returns the very pad already held and the key is solid.
    const PadType* defaultPlane =
        layer.Outer()
            ? OuterPlaneType(TheShapes().isolated, layer.AnnularRing(), layer.SurroundWidth())
            : VoidCircle(HoleSize());
    // A void pad made fresh has key 0, so it is always written; reading it back is harmless.
    if (TheShapes().plane == defaultPlane && surroundKey_ == kSolidKey) {
        return;
    }
    ReportChange(out, origin, design);
}

// Only the isolated shape is written, with no pin ID and no surround key.
void PinPeg::ReportMaskPadChange(SaveStream& out, const Peg& origin) const {
    Peg at = Pos();
    at -= origin;
    out << "MaskPadChange" << Delimiter{"{"} << GetLayerID() + 1 << at << "\n";
    out << "Pad" << Delimiter{"{"};
    WriteShapeOrNone(out, TheShapes().isolated);
    out << Delimiter{"}"};
    WriteOwner(out);
    out << Delimiter{"}\n"};
}
