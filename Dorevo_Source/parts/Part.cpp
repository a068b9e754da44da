// Parts and part types: their life, containment, queries, building parts from parts, and the walks
// over their pins and webs.
#include "parts/Part.h"

#include "design/CopperRecords.h"
#include "design/Design.h"
#include "design/PartRecords.h"
#include "geometry/ConnectivityOps.h"
#include "geometry/LayerGroup.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/SaveStream.h"
#include "geometry/Utilities.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "view/BoardCanvas.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <list>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// The layer roles of a part type's webs.
constexpr int kFrontMask = 1;
constexpr int kInnerMask = 2;
constexpr int kBackMask = 4;

// The live sub-parts of a part, as plain pointers taken before a walk that may change the list.
std::vector<Part*> LiveSubParts(const std::list<PartPtr>& handles) {
    std::vector<Part*> parts;
    parts.reserve(handles.size());
    for (const PartPtr& handle : handles) {
        if (Part* part = handle.Ptr()) {
            parts.push_back(part);
        }
    }
    return parts;
}

// Part::NestingDepth of `part` with `room` levels left: its exact depth while that is at most
// `room`, else `room` + 1. `known` holds the exact depths found so far, and -1 for the parts being
// walked, which a chain of types reaching them again makes endless.
int NestingDepthWithin(const Part& part, int room, std::map<const Part*, int>& known) {
    const auto [entry, fresh] = known.try_emplace(&part, -1);
    if (!fresh) {
        return entry->second < 0 || entry->second > room ? room + 1 : entry->second;
    }
    if (room < 1) {
        known.erase(entry);
        return room + 1;
    }
    int depth = 1;
    for (const PartPtr& handle : part.SubParts()) {
        const Part* sub = handle.Ptr();
        if (sub == nullptr) {
            continue;
        }
        const Part* built = sub->PartTemplate() != nullptr ? sub->PartTemplate() : sub;
        const int below = NestingDepthWithin(*built, room - 1, known);
        if (below > room - 1) {
            // Too deep: the answer is settled, and nothing half-walked may be kept as known.
            known.erase(&part);
            return room + 1;
        }
        depth = std::max(depth, below + 1);
    }
    known[&part] = depth;
    return depth;
}

// The text a web writes (as part of a design, not of a type).
std::string WebText(PegWeb& web) {
    StringSave out;
    web.Write(out, false);
    return out.Text();
}

// Puts `made` where `model` stands: at its origin, flipped about it when it is on the back,
// turned about it by its rotation.
void PlaceLike(Part& made, const Part& model) {
    made.PositionAt(model.Origin());
    if (!model.FrontSide()) {
        made.Reverse(model.Origin());
    }
    made.Rotate(model.Origin(), model.Rotation());
}

// The layer group of a part type's web layer type; any other letter than copper, aux and mask goes
// to the silk.
LayerGroup& GroupForType(Design& design, char type) {
    switch (type) {
    case 'L':
        return design.NormalLayerGroup();
    case 'A':
        return design.AuxLayerGroup();
    case 'M':
        return design.MaskLayerGroup();
    default:
        return design.SilkLayerGroup();
    }
}

// The pin whose key beats every other among the sub-parts' answers (`inner`) and the own pins;
// `better(a, b)` is true when a strictly beats b, so the first met keeps its place on a tie.
template <typename Better>
Pin* ExtremePin(const std::list<PartPtr>& subParts, const std::list<Pin*>& pins,
                Pin* (Part::*inner)(), Better better) {
    Pin* best = nullptr;
    auto consider = [&best, &better](Pin* pin) {
        if (pin != nullptr && (best == nullptr || better(*pin, *best))) {
            best = pin;
        }
    };
    for (Part* sub : LiveSubParts(subParts)) {
        consider((sub->*inner)());
    }
    for (Pin* pin : pins) {
        consider(pin);
    }
    return best;
}

} // namespace

// A part list or a library of millions of records holds this much per part: keep it small.
static_assert(sizeof(void*) != 8 || sizeof(Part) <= 112, "a part's size grew");

// ---- Life ----

Part::Part() {
    ++count_;
}

Part::~Part() {
    --count_;
}

void Part::Destroy() {
    EndLife(true);
}

void Part::DestroyUnplanted() {
    EndLife(false);
}

void Part::EndLife(bool mayBePlanted) {
    if (!alive_) {
        return;
    }
    // A dead part is in no index, and may outlive the design whose counter this is.
    nameIndexed_ = false;
    // A record that names the part by pointer would outlive it.
    assert(!DoOp::Refers(this));
    // The handles of this list and the parent handles of the sub-parts would hold each other
    // for ever: the sub-parts are let go here, not left to the destructor.
    for (Part* sub : LiveSubParts(Seen().subParts)) {
        sub->EndLife(mayBePlanted);
    }
    if (contents_ != nullptr) {
        contents_->subParts.clear();
    }
    // The webs go before the pins: a web that reaches a pin pad passes over it (the pad stays its
    // pin's and only loses the web's traces), so each pad is freed once, by its pin, and never
    // walked after it was freed.
    for (PegWeb* web : Seen().webs) {
        if (web->Installed()) {
            web->MyLayerReference().UnInstallWeb(*web);
        }
        std::vector<LayerPeg*> pinPads;
        {
            OpDump dump(this, mayBePlanted);
            web->ForAllPegs(dump);
            pinPads = dump.PinPads();
        }
        for (LayerPeg* pad : pinPads) {
            if (pad->GetLayerWeb() == web) {
                pad->SetLayerWeb(nullptr);
            }
        }
        web->SetPeg(nullptr);
        web->SetPartLink(nullptr);
        delete web;
    }
    if (contents_ != nullptr) {
        contents_->webs.clear();
    }
    for (Pin* pin : Seen().pins) {
        // The callers take the pins off their nets first: a net must not keep a freed pin.
        assert(pin->GetSignal() == nullptr && "a pin leaves its net before its part is destroyed");
        pin->SetPartLink(nullptr);
        delete pin;
    }
    if (contents_ != nullptr) {
        contents_->pins.clear();
    }
    alive_ = false;
    if (--refCount_ == 0) {
        delete this;
    }
}

// ---- Containment ----

void Part::appendPin(Pin& pin) {
    if (pin.MyPart() != nullptr) {
        return;
    }
    Made().pins.push_back(&pin);
    pin.SetPartLink(this);
}

void Part::appendWeb(PegWeb& web) {
    if (web.MyPart() != nullptr) {
        return;
    }
    Made().webs.push_back(&web);
    web.SetPartLink(this);
}

void Part::appendPart(Part& part) {
    if (part.Parent() != nullptr || &part == this) {
        return;
    }
    Made().subParts.emplace_back(part);
    part.Made().parent = this;
    CountNameChange();
}

void Part::removePin(Pin& pin) {
    if (pin.MyPart() != this) {
        return;
    }
    Made().pins.remove(&pin);
    pin.SetPartLink(nullptr);
}

void Part::removeWeb(PegWeb& web) {
    if (web.MyPart() != this) {
        return;
    }
    Made().webs.remove(&web);
    web.SetPartLink(nullptr);
}

void Part::removePart(Part& part) {
    if (part.Parent() != this) {
        return;
    }
    // The sub-part's parent handle goes first: it may be the last hold on this part only once
    // this part is destroyed, which a part whose members run is not.
    part.Made().parent = nullptr;
    Made().subParts.remove_if([&part](const PartPtr& handle) { return handle.Raw() == &part; });
    CountNameChange();
}

// ---- Accessors ----

const Part::Contents& Part::Seen() const {
    // Never destroyed: parts still answer while the program's statics go at exit.
    static const Contents* const none = new Contents;
    return contents_ != nullptr ? *contents_ : *none;
}

Part::Contents& Part::Made() {
    if (contents_ == nullptr) {
        contents_ = std::make_unique<Contents>();
    }
    return *contents_;
}

// The setters below make no block to hold what an empty block already says.

void Part::Revalue(const std::string& value) {
    if (contents_ != nullptr || !value.empty()) {
        Made().value = value;
    }
}

void Part::SetNote(const std::string& note) {
    if (contents_ != nullptr || !note.empty()) {
        Made().note = note;
    }
}

void Part::SetRotation(double rotation) {
    // Only +0 is what no block says: a turn of -0 is kept as it is written.
    if (contents_ != nullptr || std::bit_cast<std::uint64_t>(rotation) != 0) {
        Made().rotation = rotation;
    }
}

void Part::SetPickLocation(const Peg& location) {
    if (contents_ != nullptr || location != Peg()) {
        Made().pickLocation = location;
    }
}

void Part::ResetLibraryReferenceCount() {
    if (contents_ != nullptr) {
        contents_->libraryReferenceCount = 0;
    }
}

void Part::ClearSubDesignIndices() {
    if (contents_ != nullptr) {
        contents_->subDesignIndices.clear();
    }
}

void Part::CopySubDesignIndices(const Part& other) {
    if (contents_ != nullptr || !other.SubDesignIndices().empty()) {
        Made().subDesignIndices = other.SubDesignIndices();
    }
}

LayerReference Part::NameLayerReference() const {
    if (!onSilk_) {
        return LayerReference('L', 0, nullptr);
    }
    LayerGroup* silk = PartHome::Numbered(home_).silk;
    return LayerReference('S', nameOnBack_ ? silk->size() - 1 : 0, silk);
}

void Part::DuplicateNameData(const Part& other) {
    nameData_ = other.nameData_;
    valueData_ = other.valueData_;
}

void Part::IncrementLibraryReferenceCount() {
    if (Part* type = PartTemplate()) {
        ++type->Made().libraryReferenceCount;
    }
    for (Part* sub : LiveSubParts(Seen().subParts)) {
        sub->IncrementLibraryReferenceCount();
    }
}

int Part::TopSubDesignIndex() const {
    return Seen().subDesignIndices.empty() ? 0 : Seen().subDesignIndices.back();
}

// ---- Queries ----

void Part::CountNameChange() {
    const Part* top = TopPart();
    if (top->nameIndexed_) {
        ++*PartHome::Numbered(top->home_).nameChanges;
    }
}

void Part::SetNameIndexed(const PartHome* home) {
    if (home == nullptr) {
        nameIndexed_ = false;
        return;
    }
    // One number serves the silk and the index: both are the same design's.
    assert(!onSilk_ || home_ == home->Number());
    home_ = home->Number();
    nameIndexed_ = true;
}

Part* Part::TopPart() {
    Part* top = this;
    while (Part* up = top->Parent()) {
        top = up;
    }
    return top;
}

Part* Part::GetNamedPart(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    if (name_.View() == name) {
        return this;
    }
    for (Part* sub : LiveSubParts(Seen().subParts)) {
        if (Part* found = sub->GetNamedPart(name)) {
            return found;
        }
    }
    return nullptr;
}

Pin* Part::GetNamedPin(const char* name, const Peg& position) {
    if (name == nullptr) {
        return nullptr;
    }
    for (Pin* pin : Seen().pins) {
        if (pin->Name() == name && pin->Position() == position) {
            return pin;
        }
    }
    for (Part* sub : LiveSubParts(Seen().subParts)) {
        if (Pin* found = sub->GetNamedPin(name, position)) {
            return found;
        }
    }
    return nullptr;
}

Pin* Part::GetFirstPin() const {
    return Seen().pins.empty() ? nullptr : Seen().pins.front();
}

PinPeg* Part::PinPegAtLocation(const Peg& point, LayerReference& layer) {
    for (Part* sub : LiveSubParts(Seen().subParts)) {
        if (PinPeg* pad = sub->PinPegAtLocation(point, layer)) {
            return pad;
        }
    }
    for (Pin* pin : Seen().pins) {
        PinPeg* pad = pin->PegOnLayer(layer);
        if (pad != nullptr && pad->CloselyMatches(point)) {
            return pad;
        }
    }
    return nullptr;
}

Pin* Part::BottomPin() {
    return ExtremePin(Seen().subParts, Seen().pins, &Part::BottomPin,
                      [](const Pin& a, const Pin& b) { return a.Y() < b.Y(); });
}

Pin* Part::TopPin() {
    return ExtremePin(Seen().subParts, Seen().pins, &Part::TopPin,
                      [](const Pin& a, const Pin& b) { return a.Y() > b.Y(); });
}

Pin* Part::LeftPin() {
    return ExtremePin(Seen().subParts, Seen().pins, &Part::LeftPin,
                      [](const Pin& a, const Pin& b) { return a.X() < b.X(); });
}

Pin* Part::RightPin() {
    return ExtremePin(Seen().subParts, Seen().pins, &Part::RightPin,
                      [](const Pin& a, const Pin& b) { return a.X() > b.X(); });
}

bool Part::HasVoidSubPart() const {
    for (const Part* sub : LiveSubParts(Seen().subParts)) {
        if (sub->PartTemplate() == nullptr || sub->HasVoidSubPart()) {
            return true;
        }
    }
    return false;
}

bool Part::HasSignal() const {
    return std::any_of(Seen().pins.begin(), Seen().pins.end(),
                       [](const Pin* pin) { return pin->HasSignal(); }) ||
           std::ranges::any_of(LiveSubParts(Seen().subParts),
                               [](const Part* sub) { return sub->HasSignal(); });
}

bool Part::HasChanged() const {
    return std::any_of(Seen().pins.begin(), Seen().pins.end(),
                       [](const Pin* pin) { return pin->HasChanged(); }) ||
           std::ranges::any_of(LiveSubParts(Seen().subParts),
                               [](const Part* sub) { return sub->HasChanged(); });
}

bool Part::HasConnection() const {
    return std::any_of(Seen().pins.begin(), Seen().pins.end(),
                       [](const Pin* pin) { return pin->HasConnection(); }) ||
           std::ranges::any_of(LiveSubParts(Seen().subParts),
                               [](const Part* sub) { return sub->HasConnection(); });
}

bool Part::CanReverse() const {
    if (locked_) {
        return false;
    }
    for (const Part* sub : LiveSubParts(Seen().subParts)) {
        if (!sub->CanReverse()) {
            return false;
        }
    }
    return std::all_of(Seen().pins.begin(), Seen().pins.end(),
                       [](const Pin* pin) { return pin->CanReverse(); });
}

bool Part::InArea(const BigRect& area) {
    for (Part* sub : LiveSubParts(Seen().subParts)) {
        if (sub->InArea(area)) {
            return true;
        }
    }
    for (const Pin* pin : Seen().pins) {
        if (pin->InArea(area)) {
            return true;
        }
    }
    for (PegWeb* web : Seen().webs) {
        if (web->InArea(area)) {
            return true;
        }
    }
    return false;
}

bool Part::InArea(const BigRect& area, LayerReference& layer) {
    for (Part* sub : LiveSubParts(Seen().subParts)) {
        if (sub->InArea(area, layer)) {
            return true;
        }
    }
    for (const Pin* pin : Seen().pins) {
        if (pin->InArea(area, layer)) {
            return true;
        }
    }
    for (PegWeb* web : Seen().webs) {
        if (web->MyLayerReference().Matches(layer) && web->InArea(area)) {
            return true;
        }
    }
    return false;
}

bool Part::DoesReference(const Part* part) const {
    if (PartTemplate() == part) {
        return true;
    }
    for (const Part* sub : LiveSubParts(Seen().subParts)) {
        if (sub->DoesReference(part)) {
            return true;
        }
    }
    return false;
}

int Part::NestingDepth(int limit) const {
    std::map<const Part*, int> known;
    return NestingDepthWithin(*this, limit, known);
}

bool Part::IsVia() const {
    const Part* type = PartTemplate();
    return Seen().pins.size() == 1 && Seen().subParts.empty() && type != nullptr &&
           type->name_.View().substr(0, 3) == "VIA";
}

bool Part::operator==(const Part& other) const {
    if (Seen().subParts.size() != other.Seen().subParts.size() ||
        Seen().pins.size() != other.Seen().pins.size() ||
        Seen().webs.size() != other.Seen().webs.size()) {
        return false;
    }
    for (auto a = Seen().subParts.begin(), b = other.Seen().subParts.begin();
         a != Seen().subParts.end(); ++a, ++b) {
        const Part* mine = a->Ptr();
        const Part* theirs = b->Ptr();
        if (mine == nullptr || theirs == nullptr) {
            if (mine != theirs) {
                return false;
            }
        } else if (*mine != *theirs) {
            return false;
        }
    }
    for (auto a = Seen().pins.begin(), b = other.Seen().pins.begin(); a != Seen().pins.end();
         ++a, ++b) {
        if (**a != **b) {
            return false;
        }
    }
    for (auto a = Seen().webs.begin(), b = other.Seen().webs.begin(); a != Seen().webs.end();
         ++a, ++b) {
        if (WebText(**a) != WebText(**b)) {
            return false;
        }
    }
    return nameData_ == other.nameData_ && valueData_ == other.valueData_;
}

void Part::ListAllParts(std::list<PartPtr>& types, Design& design) const {
    for (const Part* sub : LiveSubParts(Seen().subParts)) {
        sub->ListAllParts(types, design);
    }
    Part* type = PartTemplate();
    if (type == nullptr) {
        return;
    }
    for (const PartPtr& listed : types) {
        if (listed == type) {
            return;
        }
    }
    types.emplace_back(type);
}

void Part::GatherNamedPart(const std::string& name, const std::list<int>& indices,
                           std::list<PartPtr>& parts) {
    if (name_.View() == name && Seen().subDesignIndices == indices) {
        parts.emplace_back(this);
    }
}

void Part::GatherPins(std::list<Pin*>& pins) const {
    pins.insert(pins.end(), Seen().pins.begin(), Seen().pins.end());
    for (const Part* sub : LiveSubParts(Seen().subParts)) {
        sub->GatherPins(pins);
    }
}

void Part::GatherHoledPins(std::list<Pin*>& pins) const {
    for (Pin* pin : Seen().pins) {
        if (pin->HoleSize() > 0) {
            pins.push_back(pin);
        }
    }
    for (const Part* sub : LiveSubParts(Seen().subParts)) {
        sub->GatherHoledPins(pins);
    }
}

void Part::GatherNamedPins(const std::string& name, std::list<Pin*>& pins) const {
    for (Pin* pin : Seen().pins) {
        if (pin->IsNamed(name)) {
            pins.push_back(pin);
        }
    }
    for (const Part* sub : LiveSubParts(Seen().subParts)) {
        sub->GatherNamedPins(name, pins);
    }
}

void Part::AddToPegList(std::list<PinPeg*>& pads) const {
    for (const Part* sub : LiveSubParts(Seen().subParts)) {
        sub->AddToPegList(pads);
    }
    for (const Pin* pin : Seen().pins) {
        pin->AddToPegList(pads);
    }
}

void Part::AddToWebList(std::list<PegWeb*>& webs) const {
    for (const Part* sub : LiveSubParts(Seen().subParts)) {
        sub->AddToWebList(webs);
    }
    for (PegWeb* web : Seen().webs) {
        if (web->Visible()) {
            webs.push_back(web);
        }
    }
}

int32_t Part::MaxID() const {
    int32_t largest = 0;
    for (const Part* sub : LiveSubParts(Seen().subParts)) {
        largest = std::max(largest, sub->MaxID());
    }
    for (const Pin* pin : Seen().pins) {
        largest = std::max(largest, pin->MaxID());
    }
    for (const PegWeb* web : Seen().webs) {
        largest = std::max(largest, web->MaxID());
    }
    return largest;
}

void Part::IndexPart(int& counter) {
    for (Part* sub : LiveSubParts(Seen().subParts)) {
        sub->IndexPart(counter);
    }
    // Each pin and each web gets a number of its own, as the layers number their free webs, so
    // that two pins of one part on one point are still told apart.
    for (Pin* pin : Seen().pins) {
        pin->IndexPin(counter);
        ++counter;
    }
    for (PegWeb* web : Seen().webs) {
        web->IndexLeg(counter);
        ++counter;
    }
}

std::string Part::SubDesignString() const {
    std::string text;
    bool first = true;
    for (int index : Seen().subDesignIndices) {
        if (!first) {
            text += ' ';
        }
        text += std::to_string(index);
        first = false;
    }
    return text;
}

// ---- Building parts from parts ----

UnplacedPart::~UnplacedPart() {
    if (part_ != nullptr) {
        part_->DeleteWebs();
        part_->Destroy();
    }
}

Part* Part::Instantiate(Design& design) {
    // Held until whole, so that a failure part-way leaves nothing of the new part behind.
    UnplacedPart part(new Part);
    for (Part* sub : LiveSubParts(Seen().subParts)) {
        Part* made = nullptr;
        if (Part* type = sub->PartTemplate()) {
            made = type->Instantiate(design);
        } else {
            made = sub->Instantiate(design);
            made->partTemplate_ = nullptr;
        }
        part->appendPart(*made);
        PlaceLike(*made, *sub);
    }
    part->DuplicateNameData(*this);
    part->partTemplate_ = this;
    part->SetNameLayer(design);
    for (const Pin* pin : Seen().pins) {
        if (Pin* made = pin->Instantiate(design)) {
            part->appendPin(*made);
        }
    }
    for (PegWeb* web : Seen().webs) {
        const LayerReference& role = web->MyLayerReference();
        const char type = role.LayerType();
        LayerGroup& group = GroupForType(design, type);
        const int count = group.size();
        if (count <= 0) {
            continue;
        }
        std::vector<int> layers;
        if (role.MapFront()) {
            layers.push_back(0);
        }
        // On a one-layer group the back layer is the front one: a web for both sides is made
        // once there, as a pin for both sides gets only its front pad.
        if (role.MapBack() && !(role.MapFront() && count == 1)) {
            layers.push_back(count - 1);
        }
        if (role.MapInner() && count - 1 > 1) {
            for (int index = 1; index <= count - 2; ++index) {
                layers.push_back(index);
            }
        }
        for (int index : layers) {
            if (PegWeb* made = web->Instantiate(LayerReference(type, index, &group))) {
                part->appendWeb(*made);
            }
        }
    }
    return part.Release();
}

Part* Part::CopyTemplate() {
    auto* copy = new Part;
    copy->name_ = name_;
    // A sub-part without a type is left out: a copy of the type holds only the typed sub-parts.
    for (Part* sub : LiveSubParts(Seen().subParts)) {
        Part* type = sub->PartTemplate();
        if (type == nullptr) {
            continue;
        }
        Part* made = type->CopyTemplate();
        copy->appendPart(*made);
        PlaceLike(*made, *sub);
    }
    copy->DuplicateNameData(*this);
    copy->partTemplate_ = partTemplate_;
    // The copy is how a type crosses to another design: it keeps what the type record carries.
    copy->SetNote(Note());
    copy->SetPickLocation(PickLocation());
    for (const Pin* pin : Seen().pins) {
        if (Pin* made = pin->CopyTemplate()) {
            copy->appendPin(*made);
        }
    }
    for (PegWeb* web : Seen().webs) {
        if (PegWeb* made = web->Instantiate(web->MyLayerReference())) {
            copy->appendWeb(*made);
        }
    }
    return copy;
}

Part* Part::InstantiateTemplate(Design&) {
    Part* type = PartTemplate();
    if (type == nullptr) {
        return nullptr;
    }
    Part* copy = type->CopyTemplate();
    copy->PositionAt(origin_);
    if (!frontSide_) {
        copy->Reverse(origin_);
    }
    copy->Rotate(origin_, Rotation());
    copy->Install();
    return copy;
}

Part* Part::Templatize(const Peg& reference) {
    auto* type = new Part;
    type->origin_ = origin_;
    type->DuplicateNameData(*this);
    for (Part* sub : LiveSubParts(Seen().subParts)) {
        Part* made = nullptr;
        if (sub->PartTemplate() == nullptr) {
            made = sub->Templatize(reference);
            made->PositionAt(sub->origin_);
            made->origin_ = reference;
            made->partTemplate_ = nullptr;
            made->SetRotation(0.0);
            made->frontSide_ = true;
        } else {
            made = new Part;
            made->deferred_ = false;
            made->PositionAt(sub->origin_);
            made->origin_ = sub->origin_;
            made->partTemplate_ = sub->partTemplate_;
        }
        type->appendPart(*made);
    }
    for (const Pin* pin : Seen().pins) {
        if (Pin* made = pin->Templatize()) {
            type->appendPin(*made);
        }
    }
    for (PegWeb* web : Seen().webs) {
        const LayerReference& layer = web->MyLayerReference();
        int mask = 0;
        if (layer.GetLayerGroup() != nullptr) {
            mask = layer.Front()   ? kFrontMask
                   : layer.Inner() ? kInnerMask
                   : layer.Back()  ? kBackMask
                                   : 0;
        }
        if (PegWeb* made = web->Instantiate(LayerReference(layer.LayerType(), mask))) {
            type->appendWeb(*made);
        }
    }
    type->MoveBy(Peg(-origin_.X(), -origin_.Y()));
    type->Rotate(Peg(0, 0), -Rotation());
    if (!frontSide_) {
        type->TemplateReverse(Peg(0, 0));
    }
    return type;
}

void Part::Mimic(const Part& other) {
    name_ = other.name_;
    CountNameChange();
    Revalue(other.Value());
    PositionAt(other.origin_);
    if (!other.frontSide_) {
        Reverse(other.origin_);
    }
    Rotate(other.origin_, other.Rotation());
    CopySubDesignIndices(other);
    DuplicateNameData(other);
}

void Part::Consume(Part& other) {
    const std::vector<PegWeb*> webs(other.Seen().webs.begin(), other.Seen().webs.end());
    for (PegWeb* web : webs) {
        other.removeWeb(*web);
        appendWeb(*web);
    }
    for (Part* sub : LiveSubParts(other.Seen().subParts)) {
        other.removePart(*sub);
        appendPart(*sub);
    }
    const std::string otherName(other.name_.View());
    const std::string pinName = IsBlank(otherName) ? std::string("XX") : otherName;
    const std::vector<Pin*> pins(other.Seen().pins.begin(), other.Seen().pins.end());
    for (Pin* pin : pins) {
        other.removePin(*pin);
        appendPin(*pin);
        pin->SetName(pinName);
    }
}

namespace {

// The pins of two parts that SwapWith pairs: pins of equal names first, then the leftovers in
// order.
std::vector<std::pair<Pin*, Pin*>> PairedPins(const Part& part, const Part& other) {
    std::list<Pin*> mine;
    std::list<Pin*> theirs;
    part.GatherPins(mine);
    other.GatherPins(theirs);
    std::vector<std::pair<Pin*, Pin*>> pairs;
    for (auto a = mine.begin(); a != mine.end();) {
        auto b = std::find_if(theirs.begin(), theirs.end(),
                              [a](const Pin* pin) { return pin->IsNamed((*a)->Name()); });
        if (b == theirs.end()) {
            ++a;
            continue;
        }
        pairs.emplace_back(*a, *b);
        theirs.erase(b);
        a = mine.erase(a);
    }
    for (auto a = mine.begin(), b = theirs.begin(); a != mine.end() && b != theirs.end();
         ++a, ++b) {
        pairs.emplace_back(*a, *b);
    }
    return pairs;
}

} // namespace

void Part::SwapWith(Part& other) {
    for (const auto& [mine, theirs] : PairedPins(*this, other)) {
        mine->SwapWith(*theirs);
    }
}

void Part::IsolatePadsOtherLacks(Part& other, CTavrinView& view) {
    for (const auto& [mine, theirs] : PairedPins(*this, other)) {
        mine->IsolatePadsOtherLacks(*theirs, view);
    }
}

void Part::Ungroup(Design& design, CTavrinView& view) {
    UngroupInto(design, view, false);
}

void Part::UngroupDeep(Design& design, CTavrinView& view) {
    UngroupInto(design, view, true);
}

void Part::UngroupInto(Design& design, CTavrinView& view, bool deep) {
    const std::vector<PegWeb*> webs(Seen().webs.begin(), Seen().webs.end());
    for (PegWeb* web : webs) {
        removeWeb(*web);
        design.AddPegWeb(web);
        web->Draw(view);
    }
    for (Part* sub : LiveSubParts(Seen().subParts)) {
        // Registered with this part, the sub-part leaves its layers and marks first, so that
        // placing it on its own enters it once.
        sub->UnplantName(design);
        sub->UnplantOrigin(design);
        sub->Extract();
        const PartPtr keep(sub);
        removePart(*sub);
        design.AddPart(sub);
        if (deep) {
            sub->UngroupInto(design, view, true);
            // Emptied and out of the design, the sub-part is held by no one: it ends here.
            sub->Destroy();
        } else {
            sub->Draw(view);
        }
    }
    const std::vector<Pin*> pins(Seen().pins.begin(), Seen().pins.end());
    for (Pin* pin : pins) {
        removePin(*pin);
        auto* single = new Part;
        single->Rename(pin->Name());
        single->PositionAt(pin->Position());
        single->SetNameLayer(design);
        single->appendPin(*pin);
        design.AddPart(single);
        single->Draw(view);
    }
    design.RemovePart(this);
}

void Part::EnsureUniquePinNameSignals(std::map<std::string, Signal*>& names) {
    for (Part* sub : LiveSubParts(Seen().subParts)) {
        sub->EnsureUniquePinNameSignals(names);
    }
    for (Pin* pin : Seen().pins) {
        Signal* net = pin->GetSignal();
        const auto entered = names.find(pin->Name());
        if (entered == names.end()) {
            names.emplace(pin->Name(), net);
            continue;
        }
        if (entered->second == net) {
            continue;
        }
        for (int prefix = 1;; ++prefix) {
            std::string candidate = std::to_string(prefix) + pin->Name();
            if (!names.contains(candidate)) {
                pin->SetName(candidate);
                names.emplace(std::move(candidate), net);
                break;
            }
        }
        // A renamed pin no longer matches the type: the part is written with its own content.
        partTemplate_ = nullptr;
    }
}

// ---- Per-layer edits ----

void Part::DeleteLayer(LayerReference& layer) {
    for (Part* sub : LiveSubParts(Seen().subParts)) {
        sub->DeleteLayer(layer);
    }
    for (Pin* pin : Seen().pins) {
        pin->DeleteLayer(layer);
    }
    if (contents_ == nullptr) {
        return;
    }
    std::list<PegWeb*>& webs = contents_->webs;
    for (auto web = webs.begin(); web != webs.end();) {
        LayerReference& reference = (*web)->MyLayerReference();
        if (reference.Matches(layer)) {
            PegWeb* gone = *web;
            web = webs.erase(web);
            gone->SetPartLink(nullptr);
            // An installed web goes with its layer; one that no layer lists (a deferred part's)
            // would be freed by no one.
            if (!gone->Installed()) {
                gone->DeleteWeb();
                delete gone;
            }
            continue;
        }
        if (reference.LayerType() == layer.LayerType() &&
            reference.GetLayerID() > layer.GetLayerID()) {
            reference.SetLayerID(reference.GetLayerID() - 1);
        }
        ++web;
    }
}

void Part::DuplicateLayer(int n, bool before) {
    for (Part* sub : LiveSubParts(Seen().subParts)) {
        sub->DuplicateLayer(n, before);
    }
    for (Pin* pin : Seen().pins) {
        pin->DuplicateLayer(n, before);
    }
}

void Part::SelfConnect(CTavrinView& view) {
    for (Part* sub : LiveSubParts(Seen().subParts)) {
        sub->SelfConnect(view);
    }
    if (PartTemplate() == nullptr) {
        return;
    }
    Design* design = CanvasOf(view).ThisDesign();
    if (design == nullptr) {
        throw std::logic_error("Part::SelfConnect: the view shows no design");
    }
    std::vector<PegWeb*> queued;
    const std::vector<PegWeb*> webs(Seen().webs.begin(), Seen().webs.end());
    for (PegWeb* web : webs) {
        if (web->MyLayerReference().LayerType() != 'L') {
            continue;
        }
        OpCheckPartSelfConnect check(*this);
        web->ForAllPegs(check);
        if (!check.SelfConnected()) {
            continue;
        }
        if (check.Available()) {
            if (PegWeb* made = web->SelfConnect(*design, *this, web->MyLayerReference(), view)) {
                OpPlantPegWeb::Do(made);
                made->Draw(view);
            }
        }
        queued.push_back(web);
    }
    for (PegWeb* web : queued) {
        if (web->Installed()) {
            web->UnInstall();
        }
        removeWeb(*web);
        web->DeleteWeb();
        delete web;
    }
}

// ---- Recursive walks ----

void Part::CutAllPaths(LayerReference& layer) {
    for (Part* sub : LiveSubParts(Seen().subParts)) {
        sub->CutAllPaths(layer);
    }
    for (Pin* pin : Seen().pins) {
        pin->CutAllPaths(layer);
    }
}

void Part::MakeSolderMasks(Design& design) {
    for (Pin* pin : Seen().pins) {
        pin->MakeSolderMasks(design);
    }
}

void Part::CheckPlanes() {
    for (Part* sub : LiveSubParts(Seen().subParts)) {
        sub->CheckPlanes();
    }
    for (Pin* pin : Seen().pins) {
        pin->CheckPlanes();
    }
}

void Part::IsolateAllPins(CTavrinView& view) {
    for (Part* sub : LiveSubParts(Seen().subParts)) {
        sub->IsolateAllPins(view);
    }
    for (Pin* pin : Seen().pins) {
        pin->DoIsolate(view);
    }
}

void Part::IsolateUnusedPins(CTavrinView& view) {
    if (IsVia()) {
        return;
    }
    for (Part* sub : LiveSubParts(Seen().subParts)) {
        sub->IsolateUnusedPins(view);
    }
    for (Pin* pin : Seen().pins) {
        if (!pin->HasSignal()) {
            pin->DoIsolate(view);
        }
    }
}

void Part::RemoveAllSignals(CTavrinView& view) {
    for (Part* sub : LiveSubParts(Seen().subParts)) {
        sub->RemoveAllSignals(view);
    }
    for (Pin* pin : Seen().pins) {
        OpClearSignal::Do(pin, view);
    }
}

void Part::DeleteWebs() {
    for (Part* sub : LiveSubParts(Seen().subParts)) {
        sub->DeleteWebs();
    }
    for (Pin* pin : Seen().pins) {
        pin->DeleteWebs();
    }
}

void Part::ReportPadChanges(SaveStream& out, const Peg& origin) const {
    for (const Part* sub : LiveSubParts(Seen().subParts)) {
        sub->ReportPadChanges(out, origin);
    }
    for (const Pin* pin : Seen().pins) {
        pin->ReportPadChanges(out, origin);
    }
}

void Part::ReportMaskPadChanges(SaveStream& out, const Peg& origin) const {
    for (const Part* sub : LiveSubParts(Seen().subParts)) {
        sub->ReportMaskPadChanges(out, origin);
    }
    for (const Pin* pin : Seen().pins) {
        pin->ReportMaskPadChanges(out, origin);
    }
}

void Part::ReportPinChange(SaveStream& out, const Peg& origin, Design* design) const {
    for (const Part* sub : LiveSubParts(Seen().subParts)) {
        sub->ReportPinChange(out, origin, design);
    }
    for (const Pin* pin : Seen().pins) {
        pin->ReportPinChange(out, origin, design);
    }
}

void Part::ForAllDeepPegs(PegOperation& op) {
    for (Part* sub : LiveSubParts(Seen().subParts)) {
        sub->ForAllDeepPegs(op);
    }
    ForAllPegs(op);
}

void Part::ForAllPegs(PegOperation& op) {
    for (Pin* pin : Seen().pins) {
        pin->ForAllPegs(op);
    }
    for (PegWeb* web : Seen().webs) {
        web->ForAllPegs(op);
    }
}

void Part::SetNameLayer(Design& design) {
    for (Part* sub : LiveSubParts(Seen().subParts)) {
        sub->SetNameLayer(design);
    }
    // The silk of the part's own side: a back-side sub-part of a front-side group (or the other
    // way round) is plotted with the silk of its side.
    const std::uint32_t home = design.Home().Number();
    // One number serves the silk and the index: both are the same design's.
    assert(!nameIndexed_ || home_ == home);
    home_ = home;
    onSilk_ = true;
    nameOnBack_ = !frontSide_;
}

void Part::Lock(bool locked) {
    locked_ = locked;
    for (Part* sub : LiveSubParts(Seen().subParts)) {
        sub->Lock(locked);
    }
}

void Part::SetDeferred(bool deferred) {
    for (Part* sub : LiveSubParts(Seen().subParts)) {
        sub->SetDeferred(deferred);
    }
    deferred_ = deferred;
}
