// Pins: their pad stacks, names, nets, side and layer changes, and their text forms.
#include "parts/Pin.h"

#include "design/Design.h"
#include "design/PartRecords.h"
#include "geometry/BigRect.h"
#include "geometry/ConnectivityOps.h"
#include "geometry/Dimension.h"
#include "geometry/FloatVector.h"
#include "geometry/LayerReference.h"
#include "geometry/PegOperation.h"
#include "geometry/PegWeb.h"
#include "geometry/SaveStream.h"
#include "geometry/SuperWeb.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"
#include "geometry/Utilities.h"
#include "output/DXF_File.h"
#include "output/GerberFile.h"
#include "output/ReportText.h"
#include "parts/PadType.h"
#include "parts/PadTypeFamily.h"
#include "parts/Part.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <utility>

// Keeps a pin as a stack of pads, one slot per layer of its group and null where a layer has none,
// with optional front and back solder-mask pads and a rats peg, and keeps them in step with the
// strip indexes, the pads' layer webs and the net's shared signal web. Pin names are interned in
// the static nameList and nameMap, so a pin stores only an index. Nets are joined, left and
// swapped by moving that signal web between Signal objects. Sides change by mirroring layers or
// trading pad types, and templates collapse the stack to front, inner and back roles that
// Instantiate expands. Text forms cover definitions, change records and 80-column test records.
std::vector<std::string> Pin::nameList;
// Maps each interned name to its index in nameList; the two grow together and nothing in this code
// removes an entry, so a stored index keeps naming the same string.
std::unordered_map<std::string, int32_t> Pin::nameMap;

namespace {

constexpr short kReadErrorList = 708;
constexpr short kOutOfRange = 4;
constexpr short kEndsInsideBlock = 7;

// Bits for the front, inner and back roles of a template pad, one bit per role; ReadPinDefinition
// and Templatize put them in the layer reference of each pad they make.
constexpr int kFrontMask = 1;
constexpr int kInnerMask = 2;
constexpr int kBackMask = 4;

// A pad counts as real only with both an isolated and a connected pad type; a pad with just a
// plane type, or none, is skipped by PegCount, Plant, the drawing walks and the definitions.
bool IsReal(const PinPeg* pad) {
    return pad != nullptr && pad->IsolatedPadType() != nullptr &&
           pad->ConnectedPadType() != nullptr;
}

// A null pad carries no traces, so callers may pass an empty stack slot or a missing rats peg
// straight in.
bool CarriesTrace(const PinPeg* pad) {
    return pad != nullptr && !pad->isolated();
}

// Moves a pad, taking it out of its layer's strip index and back when it stands there.
void MovePad(PinPeg& pad, const Peg& to) {
    // The planted state is read before the move, so a pad kept out of the strip index on purpose
    // is not planted by moving it.
    const bool planted = pad.IsPlanted();
    if (planted) {
        pad.Unplant();
    }
    pad.SetPosition(to);
    if (planted) {
        pad.Plant();
    }
}

// The surround key mirrored when the board turns over: edge bit k goes to (2 - k) mod 8, the
// plane bit stays, higher bits are dropped.
int MirrorKey(int key) {
    // For key 0x101 edge bit 0 goes to bit 2 and the plane bit stays, giving 0x104; for k = 3, (2
    // - 3) % 8 is -1 in C++, and adding 8 before the second % 8 turns it into bit 7.
    int edges = 0;
    for (int k = 0; k < 8; ++k) {
        if ((key & (1 << k)) != 0) {
            edges |= 1 << (((2 - k) % 8 + 8) % 8);
        }
    }
    return (key & 0x100) | edges;
}

// The longest prefix of `text` of at most `width` bytes that ends on a character boundary of
// UTF-8, padded with blanks to `width` bytes.
std::string FixedField(const std::string& text, std::size_t width) {
    // With width 4, "ab" gives "ab" and two blanks; a longer text is cut at the width and then
    // moved back while the first dropped byte is a continuation byte, so a two-byte character
    // straddling the cut is dropped whole and its room filled with blanks.
    std::size_t cut = std::min(text.size(), width);
    if (cut < text.size()) {
        // Back off continuation bytes so that no character is split.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
            --cut;
        }
    }
    std::string field = text.substr(0, cut);
    field.append(width - cut, ' ');
    return field;
}

// Tenths of a mil, rounded, of a length in dots.
long TenthsOfMil(double dots) {
    // Dots become mils through DotsPerMil and are then scaled by ten, so a length of 4.6 mils
    // gives 46 whatever dot size the design uses.
    return std::lrint(dots / Design::DotsPerMil() * 10.0);
}

// The largest offset a test record holds, in tenths of a mil (six digits).
constexpr long kLargestTestOffset = 999999;

// "X" or "Y", the sign, and the absolute offset in tenths of a mil, held at 999999, zero-filled
// to six digits: "X+004600". An offset that rounds to 0 is "+000000": "-0" would be no position a
// tester could take.
std::string OffsetField(char axis, int64_t offsetDots) {
    // The size comes from the absolute value and the sign is added apart, so an offset of -460
    // mils gives "X-004600", and one beyond 99999.9 mils is written as 999999 with its sign;
    // TestRecordFits reports whether a pin has such an offset.
    const long tenths =
        std::min(TenthsOfMil(std::fabs(static_cast<double>(offsetDots))), kLargestTestOffset);
    const char sign = offsetDots < 0 && tenths != 0 ? '-' : '+';
    std::string field{axis, sign};
    AppendZeroPadded(field, tenths, 6);
    return field;
}

} // namespace

// ---- Names ----

int32_t Pin::GetPinNameIndex(const std::string& name) {
    // Interns a pin name: a name seen before gets its first index back and a new one is appended,
    // so "1", "2", "1" yield 0, 1, 0 and equal names share one stored string.
    const auto found = nameMap.find(name);
    if (found != nameMap.end()) {
        return found->second;
    }
    // The new index is the list size taken before the push, which keeps nameList[index] and the
    // map entry in step.
    const auto index = static_cast<int32_t>(nameList.size());
    nameList.push_back(name);
    nameMap.emplace(name, index);
    return index;
}

void Pin::SetName(const std::string& name) {
    nameIndex_ = GetPinNameIndex(name);
}

const std::string& Pin::Name() const {
    // A function-local empty string gives a reference that outlives the call for an index that is
    // negative or beyond the list.
    static const std::string unnamed;
    return nameIndex_ >= 0 && static_cast<std::size_t>(nameIndex_) < nameList.size()
               ? nameList[static_cast<std::size_t>(nameIndex_)]
               : unnamed;
}

// ---- Lifetime ----

Pin::~Pin() {
    // A record that names the pin would outlive it.
    assert(!DoOp::Refers(this));
    // A pin deleted while in a net leaves it, and every net it is an explicit pin of forgets it:
    // no later pin at this address may pass for it.
    if (signal_ != nullptr) {
        signal_->ForgetPin(*this);
    }
    // The nets are copied out first so that removing the pin from each does not walk a vector the
    // removal may change through NoteExplicitIn.
    const std::vector<Signal*> explicitIn(explicitIn_.begin(), explicitIn_.end());
    for (Signal* net : explicitIn) {
        net->RemoveExplicitPin(*this);
    }
    // Stack pads, both masks and the rats peg belong to the pin and are freed with it; DeletePad
    // skips null slots and pointers.
    for (PinPeg* pad : stack_) {
        DeletePad(pad);
    }
    DeletePad(frontMask_);
    DeletePad(backMask_);
    DeletePad(ratsPeg_);
    // count_ is lowered once for every pin destroyed.
    --count_;
}

void Pin::DeletePadWeb(PinPeg* pad) {
    // A pad with no layer web has nothing to free.
    PegWeb* web = pad != nullptr ? pad->GetLayerWeb() : nullptr;
    if (web == nullptr) {
        return;
    }
    // Only a web of this pad alone is the pad's to free; one joined by copper goes with that
    // copper, and the pad just forgets it.
    if (web->FirstPeg() == pad && pad->isolated()) {
        if (web->Installed()) {
            web->UnInstall();
        }
        pad->DeleteWeb();
    } else {
        pad->SetLayerWeb(nullptr);
    }
}

void Pin::DeletePad(PinPeg* pad) {
    if (pad == nullptr) {
        return;
    }
    // The pin link is cleared and the pad taken from the strip index before its web goes, so
    // nothing can find a pad or web that is about to be freed.
    pad->SetPin(nullptr);
    if (pad->IsPlanted()) {
        pad->Unplant();
    }
    DeletePadWeb(pad);
    delete pad;
}

PinPeg* Pin::CopyPad(const PinPeg& source, const LayerReference& layer) {
    // The copy takes every field of the source by assignment, then a fresh PegWeb is built on it
    // for the given layer; the web's pointer is not kept here and is reached later through the
    // pad, as DeletePadWeb does. Setting the pad's pin is left to the caller.
    auto* pad = new PinPeg;
    *pad = source;
    new PegWeb(*pad, layer);
    return pad;
}

Pin* Pin::NewLike() const {
    // Copies only the pin's own settings, name index, hole, plating and mask flag; the new pin has
    // no pads, net or part, which callers add through appendPeg, MakeSolderMasks and MakeRatsPeg.
    auto* pin = new Pin;
    pin->nameIndex_ = nameIndex_;
    pin->hole_ = hole_;
    pin->plated_ = plated_;
    pin->solderMask_ = solderMask_;
    return pin;
}

// ---- Queries ----

PinPeg* Pin::AnyPeg() const {
    // The first non-null slot from layer 0 down; masks and the rats peg are never returned, so a
    // pin with only a rats peg has no pad and no position.
    for (PinPeg* pad : stack_) {
        if (pad != nullptr) {
            return pad;
        }
    }
    return nullptr;
}

Peg Pin::Position() const {
    const PinPeg* pad = AnyPeg();
    // A pin without pads answers (0, 0), and X and Y follow it.
    return pad != nullptr ? pad->Pos() : Peg(0, 0);
}

int32_t Pin::X() const {
    return Position().X();
}

int32_t Pin::Y() const {
    return Position().Y();
}

SuperWeb* Pin::GetSignalWeb() const {
    const PinPeg* pad = AnyPeg();
    // Every pad of a pin is in its pin's web, so the first pad's web stands for the whole pin.
    return pad != nullptr ? pad->GetSignalWeb() : nullptr;
}

int Pin::PegCount() const {
    // Only real pads count, so a slot whose pad lacks an isolated or a connected type adds
    // nothing.
    return static_cast<int>(std::count_if(stack_.begin(), stack_.end(), IsReal));
}

PinPeg* Pin::FrontPeg() const {
    // Slot 0 is the front pad only when its layer says front and is not a signal plane; otherwise
    // the answer is null even though slot 0 holds a pad.
    PinPeg* pad = PegOnLayerNumber(0);
    if (pad == nullptr) {
        return nullptr;
    }
    const LayerReference layer = pad->MyLayerReference();
    return layer.Front() && !layer.IsSignalPlane() ? pad : nullptr;
}

PinPeg* Pin::BackPeg() const {
    // A stack of one layer has no back pad, its only slot being the front; otherwise the last slot
    // counts when it is real and not on a signal plane, without checking its layer's Back flag.
    if (stack_.size() < 2) {
        return nullptr;
    }
    PinPeg* pad = stack_.back();
    return IsReal(pad) && !pad->MyLayerReference().IsSignalPlane() ? pad : nullptr;
}

PinPeg* Pin::InnerPeg() const {
    // The first real pad on an inner layer, searched from the top.
    for (PinPeg* pad : stack_) {
        if (IsReal(pad) && pad->MyLayerReference().Inner()) {
            return pad;
        }
    }
    return nullptr;
}

PinPeg* Pin::PegOnLayer(const LayerReference& layer) const {
    return PegOnLayerNumber(layer.GetLayerID());
}

PinPeg* Pin::PegOnLayerNumber(int n) const {
    // Layer numbers index the stack directly; any number outside 0 to StackSize() - 1 gives null
    // rather than an error.
    return n >= 0 && n < StackSize() ? stack_[static_cast<std::size_t>(n)] : nullptr;
}

PinPeg* Pin::PegBelow(const PinPeg* pad) const {
    if (pad == nullptr) {
        return nullptr;
    }
    // Finds the pad's slot, then the next non-null slot further down; a pad not in the stack, such
    // as a mask or the rats peg, and the lowest pad both give null.
    const auto at = std::find(stack_.begin(), stack_.end(), pad);
    if (at == stack_.end()) {
        return nullptr;
    }
    const auto below = std::find_if(std::next(at), stack_.end(),
                                    [](const PinPeg* entry) { return entry != nullptr; });
    return below != stack_.end() ? *below : nullptr;
}

PinPeg* Pin::PegAbove(const PinPeg* pad) const {
    if (pad == nullptr) {
        return nullptr;
    }
    // For the rats peg the answer is the first pad of the stack.
    if (pad == ratsPeg_) {
        return AnyPeg();
    }
    const auto at = std::find(stack_.begin(), stack_.end(), pad);
    if (at == stack_.end()) {
        return nullptr;
    }
    // Walks up from the slot before the pad and stops at the first slot, so the top pad gives
    // null.
    for (auto above = at; above != stack_.begin();) {
        --above;
        if (*above != nullptr) {
            return *above;
        }
    }
    return nullptr;
}

bool Pin::HasConnection() const {
    // The rats peg counts too: a pin joined only by a rats line is connected, so CanRemove refuses
    // it.
    return !AllIsolated() || CarriesTrace(ratsPeg_);
}

bool Pin::AllIsolated() const {
    return std::none_of(stack_.begin(), stack_.end(), CarriesTrace);
}

bool Pin::CanRemove() const {
    return !HasConnection();
}

bool Pin::HasFrontPegConnection() const {
    // Only slot 0 is tested, with no check of its layer, unlike FrontPeg.
    return CarriesTrace(PegOnLayerNumber(0));
}

bool Pin::HasInnerPegConnection() const {
    return std::any_of(stack_.begin(), stack_.end(), [](const PinPeg* pad) {
        return CarriesTrace(pad) && pad->MyLayerReference().Inner();
    });
}

bool Pin::HasBackPegConnection() const {
    return std::any_of(stack_.begin(), stack_.end(), [](const PinPeg* pad) {
        return CarriesTrace(pad) && pad->MyLayerReference().Back();
    });
}

bool Pin::HasRatsConnection() const {
    return CarriesTrace(ratsPeg_);
}

bool Pin::IsVia() const {
    return part_ != nullptr && part_->IsVia();
}

bool Pin::IsDeferred() const {
    return part_ != nullptr && part_->IsDeferred();
}

int32_t Pin::MaxID() const {
    // Starts at 0, so a pin without pads, or whose pads all have negative IDs, gives 0.
    int32_t most = 0;
    for (const PinPeg* pad : stack_) {
        if (pad != nullptr) {
            most = std::max(most, pad->ID());
        }
    }
    return most;
}

bool Pin::InArea(const BigRect& area) const {
    const PinPeg* pad = AnyPeg();
    // The pin's place is its first pad's position; a pin without pads is in no area.
    return pad != nullptr && area.Contains(pad->Pos());
}

bool Pin::InArea(const BigRect& area, const LayerReference& layer) const {
    const PinPeg* pad = PegOnLayer(layer);
    // PegOnLayer picks the slot by layer number alone; Matches then makes sure the pad really lies
    // on the asked layer, so a pad on a different layer with that number does not count.
    return pad != nullptr && pad->MyLayerReference().Matches(layer) && area.Contains(pad->Pos());
}

bool Pin::OutsideArea(const BigRect& area, const LayerReference& layer) const {
    const PinPeg* pad = PegOnLayer(layer);
    // Unlike the negation of InArea, a pin with no pad on the layer is not outside either: both
    // answer false.
    return pad != nullptr && pad->MyLayerReference().Matches(layer) && !area.Contains(pad->Pos());
}

double Pin::DistanceTo(const Peg& point) const {
    const Peg at = Position();
    // The coordinates are widened to double before subtracting, so far-apart points cannot
    // overflow int32; (0, 0) to (3, 4) gives 5.
    return std::hypot(static_cast<double>(at.X()) - point.X(),
                      static_cast<double>(at.Y()) - point.Y());
}

double Pin::DistanceTo(const Pin& other) const {
    return DistanceTo(other.Position());
}

bool Pin::HasChanged() const {
    // The pin counts as changed when its own flag or any pad's flag is set, so pad edits alone
    // make it report a change.
    return changed_ || std::any_of(stack_.begin(), stack_.end(), [](const PinPeg* pad) {
               return pad != nullptr && pad->Changed();
           });
}

bool Pin::CanReverse() const {
    // A pin with a single real pad may turn over only while that pad carries no traces.
    if (SinglePeg()) {
        const auto real = std::find_if(stack_.begin(), stack_.end(), IsReal);
        return !CarriesTrace(*real);
    }
    const PinPeg* reference = AnyPeg();
    const int groupSize = reference != nullptr ? reference->MyLayerReference().GroupSize() : 0;
    // Pairs mirror slots from the ends inward, for a group of 4 first (0, 3) then (1, 2). Each
    // pair must match, both real or both empty; a pad whose mirror slot is empty or unreal blocks
    // the turn, and an odd group's middle layer is never checked.
    for (int i = 0, j = groupSize - 1; i < j; ++i, --j) {
        const PinPeg* near = PegOnLayerNumber(i);
        const PinPeg* far = PegOnLayerNumber(j);
        if (near != nullptr ? !(IsReal(near) && IsReal(far)) : far != nullptr) {
            return false;
        }
    }
    return true;
}

bool Pin::operator==(const Pin& other) const {
    // Compares the pin's own settings, then the stacks slot by slot by pad value; nets, masks, the
    // rats peg and the part play no part in equality.
    if (nameIndex_ != other.nameIndex_ || hole_ != other.hole_ || plated_ != other.plated_ ||
        solderMask_ != other.solderMask_ || stack_.size() != other.stack_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < stack_.size(); ++i) {
        const PinPeg* mine = stack_[i];
        const PinPeg* theirs = other.stack_[i];
        if ((mine == nullptr) != (theirs == nullptr) || (mine != nullptr && *mine != *theirs)) {
            return false;
        }
    }
    return true;
}

bool Pin::operator<(const Pin& other) const {
    // Orders by full name; at equal names an unplated pin comes before a plated one, then the
    // smaller hole first, so of two "U1-3" pins, unplated 30 and plated 20, the unplated sorts
    // first.
    const int byName = CompleteName().compare(other.CompleteName());
    if (byName != 0) {
        return byName < 0;
    }
    if (plated_ != other.plated_) {
        return !plated_;
    }
    return hole_ < other.hole_;
}

bool PinComp(const Pin* a, const Pin* b) {
    // Pointer form of operator< for sorting containers of Pin pointers; neither pointer may be
    // null.
    return *a < *b;
}

// ---- Changes ----

Pin::HoleChange Pin::ReadHoleChange(Token& token) {
    token.Expect("{");
    // The form read is a brace, the hole, one word and a closing brace: a negative hole fails with
    // the out-of-range error naming the token, and input ending after the hole fails as cut.
    const int32_t hole = token.NextDotCount();
    if (hole < 0) {
        token.Fail(ReadError(kReadErrorList, kOutOfRange, token()));
    }
    ++token;
    if (token.AtEnd()) {
        token.FailCut();
    }
    // Exactly "P" means plated; any other word means unplated.
    const bool plated = token == "P";
    token.Expect("}");
    return {hole, plated};
}

void Pin::ChangeHole(int32_t hole, bool plated) {
    hole_ = hole;
    // largestHole_ only grows here, keeping the largest hole the pin has had, while hole_ may
    // shrink.
    largestHole_ = std::max(largestHole_, hole);
    plated_ = plated;
    // The flag is set even when hole and plating stay the same, so ReportPinChange writes a record
    // after any call.
    changed_ = true;
}

void Pin::SetSolderMask(bool solderMask) {
    // Only a real change sets changed_, so setting the same mask state writes no change record.
    if (solderMask != solderMask_) {
        solderMask_ = solderMask;
        changed_ = true;
    }
}

void Pin::AdjustToHole() {
    // Pads take the pin's present hole, so this follows ChangeHole when pads must match the new
    // size.
    for (PinPeg* pad : stack_) {
        if (pad != nullptr) {
            pad->ChangeHole(hole_);
        }
    }
}

void Pin::ChangePad(const LayerReference& layer, const PadTypeFamily& family, int surround) {
    const int index = layer.GetLayerID();
    // A layer outside the stack is a caller error and throws rather than growing the stack.
    if (index < 0 || index >= StackSize()) {
        throw std::logic_error("Pin::ChangePad: layer " + std::to_string(index) +
                               " is outside the pin's stack of " + std::to_string(StackSize()));
    }
    PinPeg*& entry = stack_[static_cast<std::size_t>(index)];
    // When the slot already uses this family's three types and surround key nothing happens, and
    // the pad is not marked changed.
    if (entry != nullptr && entry->IsolatedPadType() == family.PtIsolated() &&
        entry->ConnectedPadType() == family.PtConnected() &&
        entry->PlanePadType() == family.PtThermal() && entry->SurroundKey() == surround) {
        return;
    }
    if (entry == nullptr) {
        // An empty slot gets a pad only for a family with both an isolated and a connected type;
        // otherwise the layer stays without pad.
        if (family.PtIsolated() == nullptr || family.PtConnected() == nullptr) {
            return;
        }
        // Position and signal web are read from the pin's other pads before the new pad fills the
        // slot, so it joins the pin's place and net.
        const Peg at = Position();
        SuperWeb* signalWeb = GetSignalWeb();
        auto* pad = new PinPeg;
        new PegWeb(*pad, layer);
        pad->SetPin(this);
        pad->SetPosition(at);
        pad->SetSignalWeb(signalWeb);
        pad->SetChanged(true);
        entry = pad;
    }
    // The pad leaves the strip index while its types change and goes back only if it was planted
    // before; a freshly made pad stays unplanted.
    const bool planted = entry->IsPlanted();
    entry->Unplant();
    entry->SetIsolatedPadType(family.PtIsolated());
    entry->SetConnectedPadType(family.PtConnected());
    // Without a thermal type the plane pad is built from the surround key.
    if (family.PtThermal() != nullptr) {
        entry->SetPlanePadType(family.PtThermal());
    } else {
        entry->MakeDefaultPlane(surround);
    }
    entry->SetSurround(surround);
    entry->SetChanged(true);
    if (planted) {
        entry->Plant();
    }
}

void Pin::SetPegAt(int index, const PadType* isolated, const PadType* connected) {
    if (index < 0 || index >= StackSize()) {
        return;
    }
    if (PinPeg* entry = stack_[static_cast<std::size_t>(index)]) {
        // An existing pad is changed through OpChangePinPeg, keeping its surround key and passing
        // no plane type; AdjustSupports then follows the new shape.
        OpChangePinPeg::Do(entry, isolated, connected, nullptr, entry->SurroundKey(), true);
        entry->AdjustSupports();
        return;
    }
    const PinPeg* reference = AnyPeg();
    // A new pad needs both types and some other pad of the pin, whose layer group becomes the
    // group of the new pad's layer; a pin without pads is left as it is.
    if (isolated == nullptr || connected == nullptr || reference == nullptr) {
        return;
    }
    auto* pad = new PinPeg;
    pad->SetPosition(Position());
    pad->SetSignalWeb(GetSignalWeb());
    pad->SetIsolatedPadType(isolated);
    pad->SetConnectedPadType(connected);
    pad->SetChanged(true);
    new PegWeb(*pad, LayerReference('L', index, reference->MyLayerReference().GetLayerGroup()));
    pad->SetPin(this);
    // The stack slot is not written here directly; the pad goes in through OpRestorePinPeg.
    OpRestorePinPeg::Do(pad);
}

void Pin::SetFrontPeg(const PadType* isolated, const PadType* connected) {
    SetPegAt(0, isolated, connected);
}

void Pin::SetBackPeg(const PadType* isolated, const PadType* connected) {
    // A stack of one layer has only a front, so there is no back slot to set.
    if (StackSize() >= 2) {
        SetPegAt(StackSize() - 1, isolated, connected);
    }
}

void Pin::SetInnerPeg(const PadType* isolated, const PadType* connected) {
    // Every middle slot from 1 to StackSize() - 2 gets the same types; stacks of two or fewer
    // layers have none.
    for (int index = 1; index < StackSize() - 1; ++index) {
        SetPegAt(index, isolated, connected);
    }
}

void Pin::SetInPegArray(int layerIndex, PinPeg* pad) {
    if (layerIndex < 0 || layerIndex >= StackSize()) {
        throw std::logic_error("Pin::SetInPegArray: layer " + std::to_string(layerIndex) +
                               " is outside the pin's stack of " + std::to_string(StackSize()));
    }
    // The slot is overwritten without freeing or unlinking the pad it held, and the new pad's pin
    // is not set; both are left to the caller.
    stack_[static_cast<std::size_t>(layerIndex)] = pad;
}

void Pin::appendPeg(PinPeg* pad) {
    // A null entry keeps a slot for a layer without pad, so slot index and layer number stay
    // aligned.
    stack_.push_back(pad);
    if (pad != nullptr) {
        pad->SetPin(this);
    }
}

void Pin::MakeMask(PinPeg*& mask, const PinPeg* copper, int maskLayer, Design& design, int ring) {
    const PadType* shape = copper != nullptr ? copper->IsolatedPadType() : nullptr;
    // No mask flag, or no copper pad with a shape to open around, means no opening: an existing
    // mask pad is taken off its layer and freed.
    if (!solderMask_ || shape == nullptr) {
        if (mask != nullptr) {
            mask->ExtractFromLayer();
            DeletePad(mask);
            mask = nullptr;
        }
        return;
    }
    if (mask == nullptr) {
        // A new mask pad goes on layer maskLayer, 0 for front and 1 for back, of the design's mask
        // group.
        mask = new PinPeg;
        mask->SetPin(this);
        new PegWeb(*mask, LayerReference('M', maskLayer, &design.MaskLayerGroup()));
    }
    MovePad(*mask, copper->Pos());
    // The opening repeats the copper shape widened by ring and turned as the pad is, and one shape
    // serves as all three pad types; a 60 by 40 pad with ring 8 gets a 68 by 48 opening.
    const PadType* opening = PadType::BuildPad(shape->GetTypeDesignator(), shape->Width() + ring,
                                               shape->Height() + ring, 0, shape->Rotation());
    mask->SetPadTypes(opening, opening, opening);
}

void Pin::MakeSolderMasks(Design& design) {
    // The design's ring is doubled because it is added to whole widths and heights, so it shows on
    // both sides of the pad.
    const int ring = 2 * design.SolderMaskRing();
    MakeMask(frontMask_, FrontPeg(), 0, design, ring);
    MakeMask(backMask_, BackPeg(), 1, design, ring);
}

void Pin::MakeRatsPeg(Design& design) {
    // The rats peg is made once, on layer 0 of the rats group, and moved to the pin's position on
    // every call.
    if (ratsPeg_ == nullptr) {
        ratsPeg_ = new PinPeg;
        ratsPeg_->SetPin(this);
        new PegWeb(*ratsPeg_, LayerReference('R', 0, &design.RatsLayerGroup()));
    }
    MovePad(*ratsPeg_, Position());
}

// ---- Nets ----

void Pin::NoteExplicitIn(Signal& net, bool explicitPin) const {
    // Keeps each net at most once: a net is added when it names the pin explicit and is not yet
    // listed, removed when it no longer does and is listed; the other two cases change nothing.
    const auto found = std::find(explicitIn_.begin(), explicitIn_.end(), &net);
    if (explicitPin && found == explicitIn_.end()) {
        explicitIn_.push_back(&net);
    } else if (!explicitPin && found != explicitIn_.end()) {
        explicitIn_.erase(found);
    }
}

void Pin::SetNewSignal(Signal* signal) {
    // Only a pin with neither a net nor a signal web gets a new web; otherwise the call is
    // ignored.
    if (signal == nullptr || signal_ != nullptr || GetSignalWeb() != nullptr) {
        return;
    }
    signal_ = signal;
    signal->AppendPin(*this);
    // The new web belongs to the net and starts at the first pad; every pad and the rats peg join
    // it, so GetSignalWeb gives the same web from any of them.
    auto* web = new SuperWeb(signal);
    signal->AddWeb(*web);
    web->SetPeg(AnyPeg());
    for (PinPeg* pad : stack_) {
        if (pad != nullptr) {
            pad->SetSignalWeb(web);
        }
    }
    if (ratsPeg_ != nullptr) {
        ratsPeg_->SetSignalWeb(web);
    }
}

void Pin::SetSignal(Signal* signal, CTavrinView& view) {
    if (signal == nullptr) {
        return;
    }
    // The pin is noted as an explicit pin of the net in every case, before any web moves.
    signal->AddExplicitPin(*this);
    if (signal_ == nullptr) {
        // A pin without a net but already in a web joins by putting that whole web into the net.
        if (SuperWeb* web = GetSignalWeb()) {
            signal->InsertWeb(*web);
            return;
        }
        SetNewSignal(signal);
        SuperWeb* web = GetSignalWeb();
        if (web == nullptr) {
            return;
        }
        // Links every peg the new web reaches, then takes the web out of the net and puts it back,
        // so the net takes it in with its links in place.
        OpSuperWebLink link(web);
        web->ForAllPegs(link);
        signal->ExtractWeb(*web);
        signal->InsertWeb(*web);
    } else if (signal_ != signal) {
        // A pin moving to another net first has its traces cut, then its web moves from the old
        // net to the new one.
        DoIsolate(view);
        Signal* old = signal_;
        if (SuperWeb* web = GetSignalWeb()) {
            old->ExtractWeb(*web);
            signal->InsertWeb(*web);
        }
    }
}

void Pin::RemoveSignal() {
    Signal* net = signal_;
    // The web is read before signal_ is cleared, since it is what must be taken apart.
    SuperWeb* web = GetSignalWeb();
    signal_ = nullptr;
    // The net lists only pins that point at it.
    if (net != nullptr) {
        net->JustRemovePin(*this);
    }
    if (web == nullptr) {
        return;
    }
    // Every peg the web reaches, from its start and from this pin: pegs of other pins and traces
    // joined to this pin by copper share the web.
    OpGather reach;
    web->ForAllPegs(reach);
    // Walking a second time from AnyPeg also reaches pegs joined to this pin but not to the web's
    // start.
    web->ForAllPegs(reach, AnyPeg());
    const bool isolated =
        std::all_of(reach.Pegs().begin(), reach.Pegs().end(), [this](const LayerPeg* peg) {
            const PinPeg* pad = peg->MyPinPeg();
            return pad != nullptr && pad->MyPin() == this;
        });
    // When the web reaches only this pin's pads the pin stands alone: its pads and rats peg drop
    // the web and the net forgets it.
    if (isolated) {
        for (PinPeg* pad : stack_) {
            if (pad != nullptr) {
                pad->SetSignalWeb(nullptr);
            }
        }
        if (ratsPeg_ != nullptr) {
            ratsPeg_->SetSignalWeb(nullptr);
        }
        if (net != nullptr) {
            net->RemoveWeb(*web);
        }
    } else {
        // The whole group leaves the net, and no peg may keep the web that is deleted here.
        if (web->GetSignal() != nullptr) {
            web->GetSignal()->ExtractWeb(*web);
        } else if (net != nullptr) {
            net->RemoveWeb(*web);
        }
        for (LayerPeg* peg : reach.Pegs()) {
            if (peg->GetSignalWeb() == web) {
                peg->SetSignalWeb(nullptr);
            }
        }
    }
    // In either branch any pad still pointing at the web is cleared before the web forgets its
    // pegs and is freed.
    for (PinPeg* pad : stack_) {
        if (pad != nullptr && pad->GetSignalWeb() == web) {
            pad->SetSignalWeb(nullptr);
        }
    }
    if (ratsPeg_ != nullptr && ratsPeg_->GetSignalWeb() == web) {
        ratsPeg_->SetSignalWeb(nullptr);
    }
    web->Forget();
    delete web;
}

void Pin::UnmarkWeb() {
    if (SuperWeb* web = GetSignalWeb()) {
        web->SetMark(false);
    }
}

// Maps one of this pin's pegs to the other pin's peg in the same slot, or rats peg to rats peg; a
// mask, a foreign peg or null gives null, as does an empty slot of the other pin.
LayerPeg* Pin::CounterpartIn(const LayerPeg* peg, const Pin& other) const {
    if (peg == nullptr) {
        return nullptr;
    }
    if (peg == ratsPeg_) {
        return other.ratsPeg_;
    }
    for (int index = 0; index < StackSize(); ++index) {
        if (peg == stack_[static_cast<std::size_t>(index)]) {
            return other.PegOnLayerNumber(index);
        }
    }
    return nullptr;
}

void Pin::SwapCommon(Pin& other, bool wholeCopper) {
    SuperWeb* mine = GetSignalWeb();
    SuperWeb* theirs = other.GetSignalWeb();
    Signal* myNet = signal_;
    Signal* theirNet = other.signal_;
    // Each group keeps its start, unless the start is a pad of one of the two pins: then the pad
    // of the other pin on that layer, which takes its place in the group, so that swapping back
    // gives the starts back. The first pad of the other pin when there is none such.
    auto startAfter = [&](const SuperWeb* group, const Pin& to) -> LayerPeg* {
        // A start in either pin is looked up first among this pin's pegs, then among the other's,
        // and replaced by the counterpart in the same slot.
        LayerPeg* start = group->ThePeg();
        LayerPeg* moved = CounterpartIn(start, other);
        if (moved == nullptr) {
            moved = other.CounterpartIn(start, *this);
        }
        if (moved != nullptr) {
            return moved;
        }
        const bool padHere = start != nullptr && start->MyPinPeg() != nullptr &&
                             (start->MyPin() == this || start->MyPin() == &other);
        return padHere || start == nullptr ? to.AnyPeg() : start;
    };
    LayerPeg* const mineStart = mine != nullptr ? startAfter(mine, other) : nullptr;
    LayerPeg* const theirStart = theirs != nullptr ? startAfter(theirs, *this) : nullptr;
    for (int index = 0; index < StackSize(); ++index) {
        PinPeg* pad = stack_[static_cast<std::size_t>(index)];
        PinPeg* otherPad = other.PegOnLayerNumber(index);
        // Only slots where both pins have pads are exchanged, and only when the other pad has a
        // connected type, the same test IsolatePadsOtherLacks uses.
        if (pad == nullptr || otherPad == nullptr) {
            continue;
        }
        if (otherPad->ConnectedPadType() != nullptr) {
            // wholeCopper picks SwapWith for each pad pair, otherwise SwapSignalWith, and is all
            // that tells SwapWith from SwapSignalWith of the pins.
            if (wholeCopper) {
                pad->SwapWith(*otherPad);
            } else {
                pad->SwapSignalWith(*otherPad);
            }
        }
    }
    // Every pad of a pin is in its pin's group, also on a layer where the other pin has no pad
    // (a surface part exchanged for one with holes): a pad left in the old group would keep it
    // from the pin that takes it, and a second swap would lose it.
    for (PinPeg* pad : stack_) {
        if (pad != nullptr) {
            pad->SetSignalWeb(theirs);
        }
    }
    for (PinPeg* pad : other.stack_) {
        if (pad != nullptr) {
            pad->SetSignalWeb(mine);
        }
    }
    if (ratsPeg_ != nullptr && other.ratsPeg_ != nullptr) {
        ratsPeg_->SwapWith(*other.ratsPeg_);
    }
    if (ratsPeg_ != nullptr) {
        ratsPeg_->SetSignalWeb(theirs);
    }
    if (other.ratsPeg_ != nullptr) {
        other.ratsPeg_->SetSignalWeb(mine);
    }
    // A start the swap did not hand the group (the other pin has no pad on that layer) gives way
    // to the other pin's first pad, as does any start of a group that moved.
    auto settle = [](SuperWeb* group, LayerPeg* start, const Pin& to) {
        if (start == nullptr || start->GetSignalWeb() != group) {
            start = to.AnyPeg();
        }
        if (start != nullptr) {
            group->SetPeg(start);
        }
    };
    if (mine != nullptr) {
        settle(mine, mineStart, other);
    }
    if (theirs != nullptr) {
        settle(theirs, theirStart, *this);
    }
    // Both pins leave their nets before either joins the other's, so when both are in one net
    // neither is ever listed twice; signal_ is swapped last to match.
    if (myNet != nullptr) {
        myNet->JustRemovePin(*this);
    }
    if (theirNet != nullptr) {
        theirNet->JustRemovePin(other);
    }
    if (theirNet != nullptr) {
        theirNet->JustAppendPin(*this);
    }
    if (myNet != nullptr) {
        myNet->JustAppendPin(other);
    }
    std::swap(signal_, other.signal_);
}

void Pin::SwapWith(Pin& other) {
    SwapCommon(other, true);
}

void Pin::SwapSignalWith(Pin& other) {
    SwapCommon(other, false);
}

void Pin::DoIsolate(CTavrinView& view) {
    for (PinPeg* pad : stack_) {
        if (pad != nullptr) {
            // Each existing stack pad, then the rats peg, is isolated in turn through the view.
            pad->DoIsolate(view);
        }
    }
    if (ratsPeg_ != nullptr) {
        ratsPeg_->DoIsolate(view);
    }
}

void Pin::IsolatePadsOtherLacks(const Pin& other, CTavrinView& view) {
    for (int index = 0; index < StackSize(); ++index) {
        PinPeg* pad = stack_[static_cast<std::size_t>(index)];
        const PinPeg* otherPad = other.PegOnLayerNumber(index);
        // The pads SwapCommon exchanges the copper of.
        if (pad != nullptr && (otherPad == nullptr || otherPad->ConnectedPadType() == nullptr)) {
            pad->DoIsolate(view);
        }
    }
}

void Pin::CutAllPaths(const LayerReference& layer) {
    // Only the pad on the given layer loses its paths; other layers keep theirs.
    if (PinPeg* pad = PegOnLayer(layer)) {
        pad->CutPaths();
    }
}

void Pin::IndexPin(int& counter) {
    // Every pad gets the counter's current value as its ID.
    for (PinPeg* pad : stack_) {
        if (pad != nullptr) {
            pad->SetID(counter);
        }
    }
}

// ---- Sides and layers ----

namespace {

// Mirrors a pad's layer within its group, taking an installed web off its layer first and
// putting it on the new one after, so that later uninstalls look in the right layer's list.
void MirrorPadLayer(PinPeg& pad) {
    PegWeb* web = pad.GetLayerWeb();
    if (web == nullptr) {
        return;
    }
    const bool installed = web->Installed();
    // A pad its part's caller unplanted first (as the edit records do) stays unplanted.
    const bool planted = pad.IsPlanted();
    if (installed) {
        web->UnInstall();
    }
    web->MyLayerReference().Reverse();
    if (installed) {
        web->Install();
        // After Install a pad that was not planted before is unplanted again, keeping its earlier
        // state.
        if (!planted) {
            web->Unplant();
        }
    }
}

} // namespace

void Pin::Reverse() {
    // Masks only change layer, since they carry no traces.
    for (PinPeg* mask : {frontMask_, backMask_}) {
        if (mask != nullptr) {
            MirrorPadLayer(*mask);
        }
    }
    // With no trace on any pad the pad objects turn over themselves: the stack reverses and each
    // pad's layer is mirrored, so slot and layer stay aligned.
    if (AllIsolated()) {
        std::reverse(stack_.begin(), stack_.end());
        for (PinPeg* pad : stack_) {
            if (pad != nullptr) {
                MirrorPadLayer(*pad);
            }
        }
        return;
    }
    // Otherwise pads stay on their layers with their traces and only pad types trade places
    // between mirror slots; in a group of 4 slots 0 and 3 and slots 1 and 2 swap, while plane
    // types and surround keys stay put.
    const PinPeg* reference = AnyPeg();
    const int groupSize = reference != nullptr ? reference->MyLayerReference().GroupSize() : 0;
    // The loop is bounded by both group and stack size and skips any pair with an empty slot.
    for (int i = 0, j = std::min(groupSize, StackSize()) - 1; i < j; ++i, --j) {
        PinPeg* near = stack_[static_cast<std::size_t>(i)];
        PinPeg* far = stack_[static_cast<std::size_t>(j)];
        if (near == nullptr || far == nullptr) {
            continue;
        }
        const PadType* isolated = near->IsolatedPadType();
        const PadType* connected = near->ConnectedPadType();
        near->SetIsolatedPadType(far->IsolatedPadType());
        near->SetConnectedPadType(far->ConnectedPadType());
        far->SetIsolatedPadType(isolated);
        far->SetConnectedPadType(connected);
    }
}

void Pin::RealReverse() {
    // Swaps the mask pointers and reverses the stack order without touching layer references,
    // mirroring each pad's surround key and calling SetSurround only where the key changes.
    std::swap(frontMask_, backMask_);
    for (PinPeg* pad : stack_) {
        if (pad == nullptr) {
            continue;
        }
        const int mirrored = MirrorKey(pad->SurroundKey());
        if (mirrored != pad->SurroundKey()) {
            pad->SetSurround(mirrored);
        }
    }
    std::reverse(stack_.begin(), stack_.end());
}

void Pin::TemplateReverse() {
    for (PinPeg* pad : stack_) {
        // Only the layer references of stack pads with a web are turned; masks and the rats peg
        // are left.
        if (pad != nullptr && pad->GetLayerWeb() != nullptr) {
            pad->GetLayerWeb()->MyLayerReference().TemplateReverse();
        }
    }
}

void Pin::DeleteLayer(const LayerReference& layer) {
    const int index = layer.GetLayerID();
    if (index < 0 || index >= StackSize()) {
        return;
    }
    PinPeg* pad = stack_[static_cast<std::size_t>(index)];
    // Erasing the slot shifts every lower slot up one, so slot n + 1 becomes n.
    stack_.erase(stack_.begin() + index);
    if (pad == nullptr) {
        return;
    }
    // The removed pad may have been its web's start, so the start moves to the first remaining
    // pad, or to the rats peg when none is left.
    if (SuperWeb* web = pad->GetSignalWeb()) {
        PinPeg* reference = AnyPeg();
        web->SetPeg(reference != nullptr ? reference : ratsPeg_);
    }
    // The pad is unlinked from the pin but not freed here.
    pad->SetPin(nullptr);
}

void Pin::DuplicateLayer(int n, bool before) {
    if (n < 0 || n >= StackSize()) {
        return;
    }
    // With n = 2, before puts the copy at slot 2 and pushes the old pad to 3; otherwise the copy
    // goes to 3.
    const int newIndex = before ? n : n + 1;
    PinPeg* copy = nullptr;
    if (const PinPeg* entry = stack_[static_cast<std::size_t>(n)]) {
        const LayerReference layer = entry->MyLayerReference();
        // The copy keeps the source's layer type and group with the new slot number, shares its
        // signal web and is installed at once; an empty slot is duplicated as an empty slot.
        copy = CopyPad(*entry, LayerReference(layer.LayerType(), newIndex, layer.GetLayerGroup()));
        copy->SetPin(this);
        copy->SetSignalWeb(entry->GetSignalWeb());
        copy->SetChanged(true);
        copy->Install();
    }
    stack_.insert(stack_.begin() + newIndex, copy);
}

// ---- New pins ----

Pin* Pin::Instantiate(Design& design) const {
    // A pin with no pad has no position: it cannot be placed.
    if (AnyPeg() == nullptr) {
        return nullptr;
    }
    const PinPeg* front = nullptr;
    const PinPeg* inner = nullptr;
    const PinPeg* back = nullptr;
    // When several pads map to one role, the last in stack order wins.
    for (const PinPeg* pad : stack_) {
        if (pad == nullptr) {
            continue;
        }
        const LayerReference layer = pad->MyLayerReference();
        if (layer.MapFront()) {
            front = pad;
        }
        if (layer.MapInner()) {
            inner = pad;
        }
        if (layer.MapBack()) {
            back = pad;
        }
    }
    LayerGroup& copper = design.NormalLayerGroup();
    const int layers = copper.size();
    Pin* pin = NewLike();
    // Layer 0 takes the front pad, the last layer the back pad and every layer between the inner
    // pad: 4 copper layers give front, inner, inner, back, and 1 layer only front. A missing role
    // leaves its slot empty.
    for (int index = 0; index < layers; ++index) {
        const PinPeg* source = index == 0                          ? front
                               : layers > 1 && index == layers - 1 ? back
                                                                   : inner;
        pin->appendPeg(source != nullptr ? CopyPad(*source, LayerReference('L', index, &copper))
                                         : nullptr);
    }
    // Masks and the rats peg come after the pads, whose shape and position they take.
    pin->MakeSolderMasks(design);
    pin->MakeRatsPeg(design);
    return pin;
}

Pin* Pin::Templatize() const {
    // The back role is the last slot only in stacks of two or more, and inner is the last
    // non-empty middle slot.
    const PinPeg* front = PegOnLayerNumber(0);
    const PinPeg* back = StackSize() >= 2 ? stack_.back() : nullptr;
    const PinPeg* inner = nullptr;
    for (int index = 1; index < StackSize() - 1; ++index) {
        if (const PinPeg* pad = stack_[static_cast<std::size_t>(index)]) {
            inner = pad;
        }
    }
    // A missing role is filled from a neighbour: front and back without inner use the front as
    // inner, front and inner without back use the inner as back, and inner and back without front
    // use the inner as front.
    if (front != nullptr && back != nullptr && inner == nullptr) {
        inner = front;
    } else if (inner != nullptr && front != nullptr && back == nullptr) {
        back = inner;
    } else if (inner != nullptr && back != nullptr && front == nullptr) {
        front = inner;
    }
    Pin* pin = NewLike();
    const std::pair<const PinPeg*, int> roles[] = {
        {front, kFrontMask}, {inner, kInnerMask}, {back, kBackMask}};
    for (const auto& [pad, mask] : roles) {
        // The template has three slots, front, inner and back, with each role's bit as its pad's
        // layer.
        pin->appendPeg(pad != nullptr ? CopyPad(*pad, LayerReference('L', mask)) : nullptr);
    }
    return pin;
}

Pin* Pin::CopyTemplate() const {
    Pin* pin = NewLike();
    // Empty slots are dropped, so the copy's stack holds only pads, each keeping the source's
    // layer reference.
    for (const PinPeg* pad : stack_) {
        if (pad != nullptr) {
            pin->appendPeg(CopyPad(*pad, pad->MyLayerReference()));
        }
    }
    return pin;
}

// ---- Walks ----

void Pin::ForAllPegs(PegOperation& op) {
    // Visits stack pads top to bottom, then front mask, back mask and rats peg, passing no second
    // peg.
    for (PinPeg* pad : stack_) {
        if (pad != nullptr) {
            op.Op(*pad, nullptr);
        }
    }
    for (PinPeg* pad : {frontMask_, backMask_, ratsPeg_}) {
        if (pad != nullptr) {
            op.Op(*pad, nullptr);
        }
    }
}

void Pin::Plant() {
    // Only real stack pads are planted, while masks and the rats peg are planted whenever they
    // exist.
    for (PinPeg* pad : stack_) {
        if (IsReal(pad)) {
            pad->Plant();
        }
    }
    for (PinPeg* pad : {frontMask_, backMask_, ratsPeg_}) {
        if (pad != nullptr) {
            pad->Plant();
        }
    }
}

std::vector<PinPeg*> Pin::InstalledPads() const {
    // Real stack pads, then whichever of the masks and rats peg exist: the set Install puts on its
    // layers.
    std::vector<PinPeg*> pads;
    for (PinPeg* pad : stack_) {
        if (IsReal(pad)) {
            pads.push_back(pad);
        }
    }
    for (PinPeg* pad : {frontMask_, backMask_, ratsPeg_}) {
        if (pad != nullptr) {
            pads.push_back(pad);
        }
    }
    return pads;
}

void Pin::Install() {
    for (PinPeg* pad : InstalledPads()) {
        pad->Install();
    }
}

void Pin::Unplant() {
    // Every existing stack pad is unplanted, real or not.
    for (PinPeg* pad : stack_) {
        if (pad != nullptr) {
            pad->Unplant();
        }
    }
    for (PinPeg* pad : {frontMask_, backMask_, ratsPeg_}) {
        if (pad != nullptr) {
            pad->Unplant();
        }
    }
}

void Pin::Extract() {
    // Every existing pad, real or not, and the masks and rats peg are taken off their layers.
    for (PinPeg* pad : stack_) {
        if (pad != nullptr) {
            pad->ExtractFromLayer();
        }
    }
    for (PinPeg* pad : {frontMask_, backMask_, ratsPeg_}) {
        if (pad != nullptr) {
            pad->ExtractFromLayer();
        }
    }
}

void Pin::DeleteWebs() {
    // DeletePadWeb frees only webs a pad alone holds; the pads themselves remain.
    for (PinPeg* pad : stack_) {
        DeletePadWeb(pad);
    }
    for (PinPeg* pad : {frontMask_, backMask_, ratsPeg_}) {
        DeletePadWeb(pad);
    }
}

void Pin::CheckPlanes() {
    for (PinPeg* pad : stack_) {
        if (pad != nullptr) {
            pad->CheckPlanes();
        }
    }
}

void Pin::MarkSelected(bool selected) {
    for (PinPeg* pad : stack_) {
        if (IsReal(pad)) {
            pad->MarkSelected(selected);
        }
    }
}

void Pin::ShowNet(CTavrinView& view) {
    for (PinPeg* pad : stack_) {
        if (IsReal(pad)) {
            pad->ShowNet(view);
        }
    }
}

void Pin::EraseNet() {
    for (PinPeg* pad : stack_) {
        if (IsReal(pad)) {
            pad->EraseNet();
        }
    }
}

void Pin::Draw(CTavrinView& view) {
    for (PinPeg* pad : stack_) {
        // Only real pads on visible layers are drawn, then the visible masks.
        if (IsReal(pad) && pad->MyLayerReference().Visible()) {
            pad->Draw(view);
        }
    }
    DrawMasks(view);
}

void Pin::DrawWithTrace(CTavrinView& view) {
    for (PinPeg* pad : stack_) {
        if (IsReal(pad) && pad->MyLayerReference().Visible()) {
            pad->Draw(view);
            pad->DrawTraces(view);
        }
    }
    // The rats peg draws only its traces, never a pad shape.
    if (ratsPeg_ != nullptr) {
        ratsPeg_->DrawTraces(view);
    }
    DrawMasks(view);
}

void Pin::DrawMasks(CTavrinView& view) {
    for (PinPeg* mask : {frontMask_, backMask_}) {
        if (mask != nullptr && mask->MyLayerReference().Visible()) {
            mask->Draw(view);
        }
    }
}

void Pin::DrawSupports(CTavrinView& view) {
    for (PinPeg* pad : stack_) {
        if (IsReal(pad)) {
            pad->DrawSupports(view, pad->MyLayerReference());
        }
    }
}

void Pin::DrawPreview(PartPreview& preview) {
    for (PinPeg* pad : stack_) {
        if (IsReal(pad)) {
            pad->DrawPreview(preview);
        }
    }
}

void Pin::FindPinNameOffset(Peg& offset) const {
    for (const PinPeg* pad : stack_) {
        if (pad != nullptr) {
            pad->FindPinNameOffset(offset);
        }
    }
}

void Pin::GatherPadTypeFamilies(PadTypeFamilyContainer& container) const {
    for (const PinPeg* pad : stack_) {
        if (pad != nullptr &&
            (pad->IsolatedPadType() != nullptr || pad->ConnectedPadType() != nullptr)) {
            container.AddPadTypeFamily(*pad);
        }
    }
}

void Pin::AddToPegList(std::list<PinPeg*>& pads) const {
    for (PinPeg* pad : stack_) {
        // Adds at most one pad: the first visible stack pad, else the first visible mask.
        if (pad != nullptr && pad->MyLayerReference().Visible()) {
            pads.push_back(pad);
            return;
        }
    }
    for (PinPeg* mask : {frontMask_, backMask_}) {
        if (mask != nullptr && mask->MyLayerReference().Visible()) {
            pads.push_back(mask);
            return;
        }
    }
}

void Pin::ReportPadChanges(SaveStream& out, const Peg& origin) const {
    for (const PinPeg* pad : stack_) {
        if (pad == nullptr) {
            continue;
        }
        // Pads on signal planes are reported every time; other pads only when changed.
        if (pad->MyLayerReference().IsSignalPlane()) {
            pad->ReportPlaneChange(out, origin, nullptr);
        } else if (pad->Changed()) {
            pad->ReportChange(out, origin, nullptr);
        }
    }
}

void Pin::ReportMaskPadChanges(SaveStream& out, const Peg& origin) const {
    for (const PinPeg* mask : {frontMask_, backMask_}) {
        if (mask != nullptr && mask->Changed()) {
            mask->ReportMaskPadChange(out, origin);
        }
    }
}

void Pin::Write_DXF_Pads(DXF_File& file, const LayerReference& layer) const {
    for (const PinPeg* pad : stack_) {
        const PadType* shape = pad != nullptr ? pad->padType() : nullptr;
        if (shape == nullptr || !pad->MyLayerReference().Matches(layer)) {
            continue;
        }
        // Dots become inches through dotsPerInch; a circle's radius is half its width, O and H
        // both draw ovals, and any other designator draws nothing.
        const double inch = Design::dotsPerInch;
        const FloatVector centre(pad->X() / inch, pad->Y() / inch);
        const double width = shape->Width() / inch;
        const double height = shape->Height() / inch;
        switch (shape->GetTypeDesignator()) {
        case 'C':
            file.PlotCircle(centre, width / 2.0);
            break;
        case 'O':
        case 'H':
            file.PlotOval(centre, width, height, shape->Rotation());
            break;
        case 'R':
            file.PlotRectangle(centre, width, height, shape->Rotation());
            break;
        default:
            break;
        }
    }
}

// ---- Text forms ----

void Pin::DefinitionPads(bool asTemplate, const PinPeg* pads[3]) const {
    const PinPeg*& front = pads[0];
    const PinPeg*& inner = pads[1];
    const PinPeg*& back = pads[2];
    // Each real pad takes one role by its layer: in template form by its role mapping, otherwise
    // front by the front flag, inner for any other non-back layer and back for the rest; a later
    // pad in the same role replaces an earlier one.
    front = inner = back = nullptr;
    for (const PinPeg* pad : stack_) {
        if (!IsReal(pad)) {
            continue;
        }
        const LayerReference layer = pad->MyLayerReference();
        if (asTemplate ? layer.MapFront() : layer.Front()) {
            front = pad;
        } else if (asTemplate ? layer.MapInner() : !layer.Back()) {
            inner = pad;
        } else if (asTemplate ? layer.MapBack() : true) {
            back = pad;
        }
    }
    if (asTemplate) {
        return;
    }
    const PinPeg* reference = AnyPeg();
    const int groupSize = reference != nullptr ? reference->MyLayerReference().GroupSize() : 0;
    // On a one-layer group every empty role takes the first pad, so one pad is written three
    // times; on a two-layer group with front and back, inner repeats the back pad.
    if (groupSize < 2) {
        front = front != nullptr ? front : reference;
        back = back != nullptr ? back : reference;
        inner = inner != nullptr ? inner : reference;
    } else if (inner == nullptr && front != nullptr && back != nullptr && groupSize == 2) {
        inner = back;
    }
}

void Pin::WritePinDefinition(const PadTypeFamilyContainer& container, SaveStream& out,
                             bool asTemplate) const {
    const PinPeg* pads[3];
    DefinitionPads(asTemplate, pads);
    // The form is "Pin", the name, a brace, the container tags of the front, inner and back roles,
    // the position, the hole, P or U, "NM" when the mask is off and a closing brace, as
    // ReadPinDefinition reads it.
    out << "Pin" << Verbatim{Name()} << Delimiter{"{"};
    for (const PinPeg* pad : pads) {
        out << container.Tag(pad);
    }
    // A pin without pads has no position of its own; it is written at the origin so that the
    // definition reads back.
    Peg at(0, 0);
    for (const PinPeg* pad : pads) {
        if (pad != nullptr) {
            at = pad->Pos();
            break;
        }
    }
    out << at << Dimension(hole_) << (plated_ ? "P" : "U");
    if (!solderMask_) {
        out << "NM";
    }
    out << Delimiter{"}\n"};
}

void Pin::ReadPinDefinition(Token& token, const PadTypeFamilyContainer& container) {
    auto refuseTruncated = [&token] {
        if (!token.current()) {
            token.Fail(ReadError(kReadErrorList, kEndsInsideBlock, ""));
        }
    };
    // The name may not be "{": a pin definition needs a name.
    ++token;
    if (token == "{") {
        token.FailSyntax();
    }
    refuseTruncated();
    nameIndex_ = GetPinNameIndex(token());
    ++token;
    if (token != "{") {
        token.FailSyntax();
    }
    std::vector<PinPeg*> made;
    // Each of the three tags makes one slot: "0" or a tag the container does not know leaves it
    // empty, and a known family makes a pad on the role's layer bit.
    for (const int mask : {kFrontMask, kInnerMask, kBackMask}) {
        ++token;
        refuseTruncated();
        const std::string tag = token();
        const PadTypeFamily* family = tag != "0" ? container.GetPadTypeFamily(tag) : nullptr;
        if (family == nullptr) {
            appendPeg(nullptr);
            continue;
        }
        auto* pad = new PinPeg;
        appendPeg(pad);
        new PegWeb(*pad, LayerReference('L', mask));
        pad->SetPadTypeFamily(*family);
        made.push_back(pad);
    }
    // One position, read after the three tags, serves every pad made.
    const int32_t x = token.NextDotCount();
    const int32_t y = token.NextDotCount();
    for (PinPeg* pad : made) {
        pad->SetPosition(x, y);
    }
    // Hole and plating are reset before the trailing words: "P" plates, "U" or "N" unplates, "NM"
    // clears the mask flag, and any other word is a hole, the last one winning while largestHole_
    // keeps the largest.
    hole_ = 0;
    plated_ = false;
    for (++token; token.current(); ++token) {
        if (token == "P") {
            plated_ = true;
        } else if (token == "U" || token == "N") {
            plated_ = false;
        } else if (token == "NM") {
            solderMask_ = false;
        } else {
            const int32_t hole = token.DotCount();
            if (hole < 0) {
                token.Fail(ReadError(kReadErrorList, kOutOfRange, token()));
            }
            hole_ = hole;
            largestHole_ = std::max(largestHole_, hole);
        }
    }
    // After the trailing words the token must be "}"; otherwise the block fails as ending inside.
    if (token != "}") {
        token.Fail(ReadError(kReadErrorList, kEndsInsideBlock, ""));
    }
}

std::string Pin::CompleteName() const {
    // The name is the top part's name, prefixed by its sub-design string in brackets when there is
    // one, then a dash and the pin name: "[A]U1-3", or "nopart-3" for a pin without part.
    Part* top = part_ != nullptr ? part_->TopPart() : nullptr;
    std::string reference;
    if (top == nullptr) {
        reference = "nopart";
    } else {
        const std::string subDesigns = top->SubDesignString();
        if (!subDesigns.empty()) {
            reference = "[" + subDesigns + "]";
        }
        reference += top->Name();
    }
    return reference + "-" + Name();
}

void Pin::Write(SaveStream& out) const {
    // A pin without a part writes nothing.
    if (part_ != nullptr) {
        out << Verbatim{CompleteName()};
    }
}

SaveStream& operator<<(SaveStream& out, const Pin& pin) {
    pin.Write(out);
    return out;
}

void Pin::ReportPinChange(SaveStream& out, const Peg& origin, Design* design) const {
    // Nothing is written for an unchanged pin.
    if (!changed_) {
        return;
    }
    // With a design the pin is named by its place among the pins at its point; without one (the
    // clipboard, a deferred part) by the peg number of its pads, as a pad change names its pad.
    const PinPeg* pad = AnyPeg();
    const int id = design != nullptr ? design->PinID(*this) : (pad != nullptr ? pad->ID() : 0);
    // The position is written relative to origin.
    Peg at = Position();
    at -= origin;
    out << "PinChange" << Delimiter{"{"} << id << at << "\n";
    // The hole follows in its own block with P or U, and "NoMask" only when the mask is off.
    out << "Hole" << Delimiter{"{"} << Dimension(hole_) << (plated_ ? "P" : "U") << Delimiter{"}"};
    if (!solderMask_) {
        out << "NoMask";
    }
    out << Delimiter{"}\n"};
}

namespace {

// The pad a pin's test record gives the size of, when the pin gets a record: the front pad, else
// the back one; (0, 0) for a peg without pad. Nothing for a pin with no peg, or, but for an
// unplated hole, whose pad is nowhere larger than its hole: a plated hole without copper around it
// is no test point, while an unplated one is a tooling hole the tester's fixture is set on.
std::optional<std::pair<int, int>> TestPadSize(const Pin& pin) {
    const PinPeg* front = pin.FrontPeg();
    const PinPeg* back = pin.BackPeg();
    if (front == nullptr && back == nullptr) {
        return std::nullopt;
    }
    const PadType* shape = front != nullptr ? front->padType() : back->padType();
    const int width = shape != nullptr ? shape->Width() : 0;
    const int height = shape != nullptr ? shape->Height() : 0;
    const bool toolingHole = pin.HoleSize() != 0 && !pin.IsPlated();
    // A plated 50 by 50 pad on a 50 hole gives no record and a 60 by 50 pad gives (60, 50), while
    // an unplated hole always gives its pad size.
    if (!toolingHole && width <= pin.HoleSize() && height <= pin.HoleSize()) {
        return std::nullopt;
    }
    return std::make_pair(width, height);
}

// The pad's rotation in whole degrees from 0 to 359, for the record's three digits.
long RotationField(const PinPeg* peg) {
    const PadType* shape = peg != nullptr ? peg->padType() : nullptr;
    if (shape == nullptr || !std::isfinite(shape->Rotation())) {
        return 0;
    }
    // fmod keeps the sign, so -90 stays -90 and the final wrap gives 270; 359.6 rounds to 360,
    // which the wrap makes 0.
    const long degrees = std::lrint(std::fmod(shape->Rotation(), 360.0));
    return ((degrees % 360) + 360) % 360;
}

// The text with every byte outside printable ASCII as a blank: a reader takes the columns of a
// record as ASCII, one byte each.
std::string AsciiField(const std::string& text) {
    std::string field = text;
    for (char& c : field) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E) {
            c = ' ';
        }
    }
    return field;
}

} // namespace

bool Pin::TestRecordFits(const Peg& datum) const {
    // A pin that writes no record always fits.
    if (!TestPadSize(*this)) {
        return true;
    }
    const Peg at = Position();
    // Offsets are taken in 64 bits so the difference of two int32 values cannot overflow, and each
    // axis must round to at most 999999 tenths, the field's six digits.
    for (const int64_t offset : {int64_t{at.X()} - datum.X(), int64_t{at.Y()} - datum.Y()}) {
        if (TenthsOfMil(std::fabs(static_cast<double>(offset))) > kLargestTestOffset) {
            return false;
        }
    }
    return true;
}

void Pin::Write_IPC_356(GerberFile& file, const Peg& datum) const {
    const auto padSize = TestPadSize(*this);
    // Pins TestPadSize turns down write no line.
    if (!padSize) {
        return;
    }
    const PinPeg* front = FrontPeg();
    const PinPeg* back = BackPeg();
    const auto [width, height] = *padSize;

    // Columns from 1: 1-3 the code, 4-17 the net, 18-20 blank, 21-26 the designator, 27 '-',
    // 28-31 the pin, 32 the mid-point mark (none), 33-38 the hole and its plating, 39-41 the
    // access side, 42-49 and 50-57 the position, 58-62 and 63-67 the pad, 68-71 the rotation,
    // 72 blank, 73-74 the solder mask, 75-80 blank. Every field is cut or padded to its columns.
    std::string record;
    record.reserve(80);
    // Code 367 marks an unplated hole, 317 a pin with pads on both sides and a hole, and 327 any
    // other test point.
    if (hole_ != 0 && !plated_) {
        record += "367";
    } else {
        record += front != nullptr && back != nullptr && hole_ != 0 ? "317" : "327";
    }

    // A pin without a net is written as N/C; a net with a nonzero index gets a generated name,
    // index 12 giving NNAME00012; any other keeps its name, blanked to ASCII and cut to 14
    // columns.
    if (signal_ == nullptr) {
        record += FixedField("N/C", 14);
    } else if (signal_->Index() != 0) {
        std::string name = "NNAME";
        AppendZeroPadded(name, static_cast<int>(signal_->Index()), 5);
        record += FixedField(name, 14);
    } else {
        record += FixedField(AsciiField(signal_->Name()), 14);
    }
    record += "   ";

    if (IsVia()) {
        // A via has no designator or pin name; the blanks keep the 11 columns of designator, dash
        // and pin.
        record += "VIA   -    ";
    } else {
        Part* top = part_ != nullptr ? part_->TopPart() : nullptr;
        record += FixedField(AsciiField(ReportField(top != nullptr ? top->Name() : "nopart")), 6);
        record += '-';
        record += FixedField(AsciiField(ReportField(Name())), 4);
    }
    record += ' ';

    // A hole is written as D, four digits of tenths held at 9999, and P or U; no hole leaves six
    // blanks.
    if (hole_ != 0) {
        record += 'D';
        AppendZeroPadded(record, std::min(TenthsOfMil(hole_), 9999L), 4);
        record += plated_ ? 'P' : 'U';
    } else {
        record += "      ";
    }

    // A00 means both sides and A01 front only; otherwise back is non-null, since TestPadSize found
    // a front or back pad, and its layer number plus one is the access layer, so a back pad on
    // slot 3 gives A04.
    if (front != nullptr && back != nullptr) {
        record += "A00";
    } else if (front != nullptr) {
        record += "A01";
    } else {
        record += 'A';
        AppendZeroPadded(record, back->GetLayerID() + 1, 2);
    }

    const Peg at = Position();
    record += OffsetField('X', static_cast<int64_t>(at.X()) - datum.X());
    record += OffsetField('Y', static_cast<int64_t>(at.Y()) - datum.Y());

    // Pad width and height are written in tenths of a mil, each held at 9999.
    record += 'X';
    AppendZeroPadded(record, std::min(TenthsOfMil(width), 9999L), 4);
    record += 'Y';
    AppendZeroPadded(record, std::min(TenthsOfMil(height), 9999L), 4);
    record += 'R';
    AppendZeroPadded(record, RotationField(front != nullptr ? front : back), 3);

    // The solder mask covers the pad on the primary (front) side, 1, and on the secondary (back)
    // side, 2, wherever the pin has no opening there. The openings are taken by the mask layer
    // they lie on: a part on the back has its front pad's opening on the back mask.
    int covered = 3;
    // With only a front-layer opening, covered goes from 3 to 2 and the field reads S2; with both
    // openings it reads S0.
    for (const PinPeg* mask : {frontMask_, backMask_}) {
        if (mask != nullptr) {
            covered &= mask->GetLayerID() == 0 ? ~1 : ~2;
        }
    }
    record += " S";
    record += static_cast<char>('0' + covered);
    // Padding to 80 columns fills the blank columns 75 to 80.
    record.resize(80, ' ');
    file.AddToItem(record.c_str());
    file.WriteItemLine();
}
