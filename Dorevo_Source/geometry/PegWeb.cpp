// Peg webs: the walks, the changed set, owner slots, merging, drawing, copies and the web text.
#include "geometry/PegWeb.h"

#include "design/CopperRecords.h"
#include "design/Design.h"
#include "design/PartRecords.h"
#include "geometry/BigRect.h"
#include "geometry/ConnectivityOps.h"
#include "geometry/DesignUnits.h"
#include "geometry/Dimension.h"
#include "geometry/EditingOps.h"
#include "geometry/FloatVector.h"
#include "geometry/GlyphScaling.h"
#include "geometry/Layer.h"
#include "geometry/LayerGroup.h"
#include "geometry/LayerPeg.h"
#include "geometry/Moat.h"
#include "geometry/OutputOps.h"
#include "geometry/PegOperation.h"
#include "geometry/QueryOps.h"
#include "geometry/SaveStream.h"
#include "geometry/Supporter.h"
#include "geometry/Token.h"
#include "geometry/Trace.h"
#include "geometry/TvError.h"
#include "geometry/Utilities.h"
#include "geometry/WalkStack.h"
#include "output/GerberFile.h"
#include "output/PostscriptFile.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"
#include "view/BoardCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// Reading items of string list 714.
constexpr short kPathErrors = 714;
constexpr short kNoSuchLayer = 1;
constexpr short kNoPadAtPoint = 2;
constexpr short kCannotJoin = 3;
constexpr short kJoinedToNothing = 4;
constexpr short kEndsInsidePath = 5;

// Visits the pegs from `start` in the writer's order: at each peg the next trace is
// OtherThan(arriving) (slots 3, 2, 1); the further OtherThan traces (at most two) are branches,
// each visited whole before the walk goes on along the next trace. `visit` gets each peg and the
// trace the walk arrived by. Pending branches are kept here, not on the call stack.
template <typename Visit> void WalkInWriterOrder(LayerPeg* start, Trace* arriving, Visit visit) {
    struct Step {
        LayerPeg* peg;
        Trace* arriving;
    };
    WalkStack<Step> pending({start, arriving});
    while (!pending.Empty()) {
        const Step step = pending.Pop();
        visit(*step.peg, step.arriving);
        Trace* next = step.peg->OtherThan(step.arriving);
        if (next == nullptr) {
            continue;
        }
        Trace* branch = step.peg->OtherThan(step.arriving, next);
        Trace* another =
            branch != nullptr ? step.peg->OtherThan(step.arriving, next, branch) : nullptr;
        pending.Push({next->OtherSide(step.peg), next});
        if (another != nullptr) {
            pending.Push({another->OtherSide(step.peg), another});
        }
        if (branch != nullptr) {
            pending.Push({branch->OtherSide(step.peg), branch});
        }
    }
}

// The contour round a web's root: the octagon round a lone peg, else the walk round the web; its
// straight runs filtered.
void BuildContour(Moat& moat, LayerPeg& root) {
    if (root.isolated()) {
        moat.MakeSmallMoat();
    } else {
        moat.MakeLargeMoat();
    }
    moat.FilterStraightSegments();
}

// The role word of a part-type web's layer: the type letter and the 3-bit role mask.
const char* PartLayerWord(char type, int mask) {
    switch (type) {
    case 'L':
        switch (mask) {
        case 1:
            return "Front\n";
        case 2:
            return "Inner\n";
        case 4:
            return "Back\n";
        case 5:
            return "Outer\n";
        case 7:
            return "All\n";
        default:
            return "Error\n";
        }
    case 'S':
        return mask == 1 ? "Silk\n" : (mask == 4 ? "BackSilk\n" : "Error\n");
    case 'A':
        return mask == 1 ? "FrontAux\n" : (mask == 4 ? "BackAux\n" : "Error\n");
    case 'M':
        return mask == 1 ? "FrontMask\n" : (mask == 4 ? "BackMask\n" : "Error\n");
    default:
        return "FrontMask\n";
    }
}

// The positions of a flood's outline, from an end of the tree in walk order.
std::list<Peg> OutlineOf(PegWeb& web) {
    web.FindEnd();
    OpGatherPath gather;
    web.ForAllPegs(gather);
    return gather.PegList();
}

// Throws a read error at a position noted earlier (the token it is about has gone by).
[[noreturn]] void FailAt(ReadError error, int64_t line, int64_t column) {
    error.SetPosition(line, column);
    throw error;
}

// The pad on `layer` of the pins a pin reference names (its sub-design prefix, plus `subDesign`
// when not 0) that lies at `point`: exactly there, or when `nearby` nearer than half a mil. Of
// several, the last in gathering order.
LayerPeg* FindPinPad(Design& design, int32_t subDesign, const LayerReference& layer,
                     const std::string& reference, const Peg& point, bool nearby) {
    std::list<int> subDesigns;
    Design::ExtractSubDesign(reference, subDesigns);
    if (subDesign != 0) {
        subDesigns.push_back(subDesign);
    }
    std::list<Pin*> pins;
    design.GatherNamedPins(reference, subDesigns, pins);
    LayerPeg* found = nullptr;
    for (const Pin* pin : pins) {
        PinPeg* pad = pin->PegOnLayer(layer);
        if (pad == nullptr) {
            continue;
        }
        const bool near = pad->Pos() == point ||
                          (nearby && pad->DistanceTo(point) < 0.5 * DesignUnits::DotsPerMil());
        if (near) {
            found = pad;
        }
    }
    return found;
}

// True when `peg` lies on the chain of ties below `base` (base, the base of base's tie, ...), or
// when that chain is already a loop: a tie from `peg` to `base` would close one.
bool ChainReaches(const LayerPeg* base, const LayerPeg* peg) {
    std::unordered_set<const LayerPeg*> seen;
    for (const LayerPeg* link = base; link != nullptr;
         link = link->Support() != nullptr ? link->Support()->Base() : nullptr) {
        if (link == peg || !seen.insert(link).second) {
            return true;
        }
    }
    return false;
}

} // namespace

// ---- Construction ----

PegWeb::PegWeb(LayerPeg& root, char layerType, int layerIndex)
    : PegWeb(root, LayerReference(layerType, layerIndex)) {}

PegWeb::PegWeb(LayerPeg& root, const LayerReference& layer) : root_(&root), layer_(layer) {
    root.SetLayerWeb(this);
    ++count_;
}

PegWeb::~PegWeb() {
    // No design's selection may keep a freed web.
    if (Layer* layer = layer_.ValidLayer()) {
        layer->GetDesign().UnlistPegWeb(this);
    }
    ForgetChangedWeb(this);
    // A web freed while listed leaves its layer's list, which is linked through it.
    if (listedOn_ != nullptr) {
        listedOn_->UnInstallWeb(*this);
    }
    installed_ = false;
    root_ = nullptr;
    part_ = nullptr;
    --count_;
    SetFlood(false);
    SetSubDesignIndex(0);
    if (hasOwners_) {
        auto entry = OwnerTable().extract(this);
        hasOwners_ = false;
        // A slot pointed elsewhere since it registered is not this web's to clear.
        for (PegWeb** slot : entry ? entry.mapped() : std::vector<PegWeb**>{}) {
            if (*slot == this) {
                *slot = nullptr;
            }
        }
    }
}

// ---- Walks ----

void PegWeb::ForAllPegs(PegOperation& op, LayerPeg* start, Trace* arriving) {
    if (start == nullptr) {
        start = root_;
    }
    if (start == nullptr) {
        return;
    }
    struct Step {
        LayerPeg* peg;
        Trace* arriving;
    };
    // The main trace's walk waits below the branches, which are taken first in slot order; a
    // stop ends them all, as it would end every level of a recursive walk.
    WalkStack<Step> pending({start, arriving});
    while (!pending.Empty()) {
        if (op.Break()) {
            return;
        }
        const Step step = pending.Pop();
        op.Op(*step.peg, step.arriving);
        std::array<Trace*, 3> on{};
        const int count = StepsOn(*step.peg, step.arriving, on);
        for (int index = 0; index < count; ++index) {
            pending.Push({on[index]->OtherSide(step.peg), on[index]});
        }
    }
}

int PegWeb::StepsOn(const LayerPeg& peg, const Trace* arriving, std::array<Trace*, 3>& traces) {
    Trace* main = nullptr;
    Trace* branches[2] = {nullptr, nullptr};
    int branchCount = 0;
    for (Trace* trace : {peg.Trace1(), peg.Trace2(), peg.Trace3()}) {
        if (trace == nullptr || trace == arriving) {
            continue;
        }
        if (main == nullptr) {
            main = trace;
        } else if (branchCount < 2) {
            branches[branchCount++] = trace;
        }
    }
    int count = 0;
    if (main != nullptr) {
        traces[count++] = main;
    }
    for (int index = branchCount - 1; index >= 0; --index) {
        traces[count++] = branches[index];
    }
    return count;
}

void PegWeb::ForAllTraces(TraceOperation& op, Trace* start, LayerPeg* from) {
    if (start == nullptr) {
        return;
    }
    struct Step {
        Trace* trace;
        LayerPeg* from;
    };
    WalkStack<Step> pending({start, from});
    while (!pending.Empty()) {
        if (op.Break()) {
            return;
        }
        const Step step = pending.Pop();
        Trace* trace = step.trace;
        op.Op(*trace);
        LayerPeg* peg1 = trace->Peg1();
        LayerPeg* peg2 = trace->Peg2();
        Trace* a = nullptr;
        Trace* b = nullptr;
        Trace* c = nullptr;
        Trace* d = nullptr;
        if (step.from != peg1) {
            a = peg1->OtherThan(trace);
            b = a != nullptr ? peg1->OtherThan(trace, a) : nullptr;
        }
        if (step.from != peg2) {
            c = peg2->OtherThan(trace);
            d = c != nullptr ? peg2->OtherThan(trace, c) : nullptr;
        }
        // Pushed so that they come off in the order b, c, d, then a (or d, then c).
        if (a != nullptr) {
            pending.Push({a, peg1});
            if (d != nullptr) {
                pending.Push({d, peg2});
            }
            if (c != nullptr) {
                pending.Push({c, peg2});
            }
            if (b != nullptr) {
                pending.Push({b, peg1});
            }
        } else if (c != nullptr) {
            pending.Push({c, peg2});
            if (d != nullptr) {
                pending.Push({d, peg2});
            }
        }
    }
}

bool PegWeb::IsFreePath() const {
    if (root_ == nullptr || !installed_ || MyPart() != nullptr || layer_.LayerType() == 'R') {
        return false;
    }
    return root_->MyPinPeg() == nullptr || !root_->isolated();
}

void PegWeb::FindEnd() {
    root_ = WrittenStart();
}

LayerPeg* PegWeb::WrittenStart() const {
    LayerPeg* end = root_;
    if (end == nullptr || end->TraceCount() < 2) {
        return end;
    }
    Trace* previous = nullptr;
    for (Trace* next = end->OtherThan(previous); next != nullptr; next = end->OtherThan(previous)) {
        end = next->OtherSide(end);
        previous = next;
    }
    return end;
}

// ---- Changed webs ----

// A board holds hundreds of thousands of webs: the list links must not make a web larger.
static_assert(sizeof(void*) != 8 || sizeof(PegWeb) <= 64, "a web's size grew");

// The changed set: its webs in the order they were marked, a web's slot cleared when it leaves
// (so that no web needs a list node of its own), and how many webs it holds. Slots before `first`
// are all clear. A whole board's webs are marked while it is built or read: the slots are kept in
// blocks, which grow without copying and without room to spare beyond the last block.
struct PegWeb::ChangedSet {
    std::deque<PegWeb*> slots;
    std::size_t first = 0;
    std::size_t count = 0;

    // Empties the set and gives its blocks back.
    void Release() {
        std::deque<PegWeb*>().swap(slots);
        first = 0;
        count = 0;
    }
};

PegWeb::ChangedSet& PegWeb::ChangedWebs() {
    static ChangedSet webs;
    return webs;
}

void PegWeb::Changed() {
    if (changed_) {
        return;
    }
    ChangedSet& webs = ChangedWebs();
    // Webs that left keep their cleared slots until most slots are clear; then the set is
    // packed, keeping its order.
    constexpr std::size_t kSlack = 64;
    if (webs.slots.size() >= 2 * webs.count + kSlack) {
        std::size_t kept = 0;
        for (PegWeb* web : webs.slots) {
            if (web != nullptr) {
                web->changedSlot_ = static_cast<uint32_t>(kept);
                webs.slots[kept++] = web;
            }
        }
        webs.slots.resize(kept);
        webs.first = 0;
    }
    if (webs.slots.size() >= kChangedSlotLimit) {
        throw std::length_error("PegWeb: too many changed webs");
    }
    changedSlot_ = static_cast<uint32_t>(webs.slots.size());
    webs.slots.push_back(this);
    ++webs.count;
    changed_ = true;
}

void PegWeb::SetChanged(bool changed) {
    if (changed) {
        Changed();
    } else {
        ForgetChangedWeb(this);
    }
}

void PegWeb::ForgetChangedWeb(PegWeb* web) {
    if (web == nullptr || !web->changed_) {
        return;
    }
    ChangedSet& webs = ChangedWebs();
    webs.slots[web->changedSlot_] = nullptr;
    web->changed_ = false;
    if (--webs.count == 0) {
        // Clearing keeps one block, for the next web marked.
        webs.slots.clear();
        webs.first = 0;
    }
}

void PegWeb::ForgetChangedWebs() {
    ChangedSet& webs = ChangedWebs();
    for (PegWeb* web : webs.slots) {
        if (web != nullptr) {
            web->changed_ = false;
        }
    }
    // A whole board's webs may have been marked while it was built: give the slots back.
    webs.Release();
}

std::size_t PegWeb::ChangedCount() {
    return ChangedWebs().count;
}

void PegWeb::CleanupWebs(OpCleanup& cleanup) {
    ChangedSet& webs = ChangedWebs();
    while (webs.count != 0) {
        cleanup.Reset();
        while (webs.slots[webs.first] == nullptr) {
            ++webs.first;
        }
        PegWeb* web = webs.slots[webs.first];
        ForgetChangedWeb(web);
        web->ForAllPegs(cleanup);
    }
}

void PegWeb::CleanupWebs(CTavrinView& view) {
    OpCleanup cleanup(view);
    CleanupWebs(cleanup);
}

void PegWeb::Cleanup(CTavrinView& view) {
    OpCleanup cleanup(view);
    ForAllPegs(cleanup);
}

// ---- Pours ----

std::vector<PegWeb*>& PegWeb::FloodTable() {
    static std::vector<PegWeb*> table;
    return table;
}

void PegWeb::SetFlood(bool flood) {
    if (flood == flood_) {
        return;
    }
    std::vector<PegWeb*>& table = FloodTable();
    if (flood) {
        table.push_back(this);
    } else if (auto found = std::find(table.begin(), table.end(), this); found != table.end()) {
        *found = table.back();
        table.pop_back();
    }
    flood_ = flood;
}

// ---- Sub-design index ----

std::unordered_map<const PegWeb*, int32_t>& PegWeb::SubDesignTable() {
    static std::unordered_map<const PegWeb*, int32_t> table;
    return table;
}

int32_t PegWeb::SubDesignOf(const PegWeb* web) {
    return SubDesignTable().find(web)->second;
}

void PegWeb::SetSubDesignIndex(int32_t index) {
    if (index != 0) {
        SubDesignTable()[this] = index;
        hasSubDesign_ = true;
    } else if (hasSubDesign_) {
        SubDesignTable().erase(this);
        hasSubDesign_ = false;
    }
}

// ---- Owner slots ----

std::unordered_map<const PegWeb*, std::vector<PegWeb**>>& PegWeb::OwnerTable() {
    static std::unordered_map<const PegWeb*, std::vector<PegWeb**>> table;
    return table;
}

void PegWeb::Acquire(PegWeb** slot) {
    OwnerTable()[this].push_back(slot);
    hasOwners_ = true;
}

void PegWeb::Release(PegWeb** slot) {
    if (!hasOwners_) {
        return;
    }
    auto entry = OwnerTable().find(this);
    std::vector<PegWeb**>& owners = entry->second;
    auto found = std::find(owners.begin(), owners.end(), slot);
    if (found != owners.end()) {
        owners.erase(found);
    }
    if (owners.empty()) {
        OwnerTable().erase(entry);
        hasOwners_ = false;
    }
}

// ---- Merging, installing, planting ----

void PegWeb::JoinWith(PegWeb* other) {
    if (other == nullptr || other == this) {
        return;
    }
    OpWebLink link(this);
    other->ForAllPegs(link);
    // Bends the absorbed web was waiting to have cleaned are this web's now.
    if (other->changed_) {
        Changed();
    }
    // Without its root the uninstall only takes the web off its layer's list: its copper stays
    // planted, as this web's.
    other->root_ = nullptr;
    other->UnInstall();
    delete other;
}

void PegWeb::Install() {
    layer_.InstallWeb(*this);
    Plant();
}

void PegWeb::UnInstall() {
    Unplant();
    layer_.UnInstallWeb(*this);
}

void PegWeb::Plant() {
    OpPlant plant;
    ForAllPegs(plant);
}

void PegWeb::Unplant() {
    OpUnplant unplant;
    ForAllPegs(unplant);
}

// ---- Drawing and output ----

void PegWeb::Draw(CTavrinView& view) {
    if (!Visible()) {
        return;
    }
    StSaveContext saved(view);
    layer_.SetColor(view);
    OpDrawPlus draw(view);
    ForAllPegs(draw);
    // The batched copper is stroked now, in the layer's colour, before that colour is undone.
    CanvasOf(view).FinishLine();
}

void PegWeb::DrawSupports(CTavrinView& view) {
    if (!Visible()) {
        return;
    }
    StSaveContext saved(view);
    layer_.SetColor(view);
    OpDrawSupports draw(view);
    ForAllPegs(draw);
    CanvasOf(view).FinishLine();
}

void PegWeb::DrawPartialFlood(CTavrinView& view) {
    if (!Visible()) {
        return;
    }
    CanvasOf(view).DrawPartialFlood(OutlineOf(*this));
}

void PegWeb::GerberPartialFlood(GerberFile& file) {
    file.PlotPartialFlood(OutlineOf(*this));
}

void PegWeb::PlotPartialFlood(PostscriptFile& file) {
    std::list<FloatVector> inches;
    for (const Peg& point : OutlineOf(*this)) {
        FloatVector position(point);
        position /= DesignUnits::dotsPerInch;
        inches.push_back(position);
    }
    file.PlotPartialFlood(inches);
}

void PegWeb::WriteSCAM(DXF_File& file, int32_t toolWidth, bool mirror, int32_t imageWidth) {
    if (!MaybeSignal()) {
        return;
    }
    // From where the design file starts the web, so that a design read back mills the same.
    LayerPeg& start = *WrittenStart();
    Moat moat(start, toolWidth, 0.0);
    moat.HugLine();
    BuildContour(moat, start);
    if (!moat.WalkClosed()) {
        const std::string* layerName = start.MyLayerReference().Name();
        const std::string reason = (layerName != nullptr ? *layerName : std::string()) +
                                   ": no closed milling path round the net at (" +
                                   std::to_string(start.X()) + ", " + std::to_string(start.Y()) +
                                   ")";
        throw WriteError(reason.c_str());
    }
    moat.WriteSCAM(file, mirror, toolWidth, imageWidth);
}

void PegWeb::WriteScamFreehand(OpPlotSCAM& plotter) {
    if (MaybeSignal()) {
        return;
    }
    plotter.SetHoles(false);
    ForAllPegs(plotter, WrittenStart());
}

void PegWeb::WriteScamHoles(OpPlotSCAM& plotter) {
    plotter.SetHoles(true);
    ForAllPegs(plotter, WrittenStart());
}

// ---- Edits over every peg ----

void PegWeb::MarkSelected(bool selected) {
    OpSelectTrace select(selected);
    ForAllPegs(select);
}

void PegWeb::MoveBy(const Peg& offset) {
    OpMoveBy move(offset);
    ForAllPegs(move);
}

void PegWeb::Rotate(const Peg& centre, double degrees) {
    OpRotate rotate(centre, degrees);
    ForAllPegs(rotate);
}

void PegWeb::AdjustSupports() {
    OpAdjustSupports adjust;
    ForAllPegs(adjust);
}

void PegWeb::RotateSupports(const Peg& centre, double degrees) {
    OpRotateSupports rotate(centre, degrees);
    ForAllPegs(rotate);
}

void PegWeb::RemoveSupport() {
    OpRemoveSupport remove;
    ForAllPegs(remove);
}

bool PegWeb::InArea(const BigRect& area) {
    OpInArea inArea(area);
    ForAllPegs(inArea);
    return inArea.Inside();
}

// ---- Questions ----

Trace* PegWeb::AnyTrace() const {
    return root_ != nullptr ? root_->FirstTrace() : nullptr;
}

bool PegWeb::Singlet() const {
    return root_ == nullptr || root_->isolated();
}

bool PegWeb::Freehand() const {
    if (part_ != nullptr) {
        return false;
    }
    return root_ == nullptr || (root_->MyPinPeg() == nullptr && root_->GetSignalWeb() == nullptr);
}

bool PegWeb::MaybeSignal() const {
    return root_ != nullptr && (root_->MyPinPeg() != nullptr || root_->GetSignalWeb() != nullptr);
}

int32_t PegWeb::MaxID() const {
    int32_t largest = 0;
    if (root_ != nullptr) {
        WalkInWriterOrder(root_, nullptr, [&largest](LayerPeg& peg, Trace*) {
            largest = std::max(largest, peg.ID());
        });
    }
    return largest;
}

namespace {

// The traces of `peg` other than `arriving`, in slot order.
int OtherTraces(const LayerPeg* peg, const Trace* arriving, const Trace* out[3]) {
    int count = 0;
    for (int slot = 0; slot < 3; ++slot) {
        const Trace* trace = peg->TraceN(slot);
        if (trace != nullptr && trace != arriving) {
            out[count++] = trace;
        }
    }
    return count;
}

// Compares the tree beyond `a` reached through `traceA` with the tree beyond `b` through
// `traceB`: equal widths and spacings, far ends on one point, and at every far end the other
// traces paired in slot order. The slot the arriving trace takes does not count: a web read back
// from its text holds it in the first slot, wherever its original held it.
bool EqualFrom(const LayerPeg* a, const Trace* traceA, const LayerPeg* b, const Trace* traceB) {
    struct Pair {
        const LayerPeg* a;
        const Trace* traceA;
        const LayerPeg* b;
        const Trace* traceB;
    };
    WalkStack<Pair> pending({a, traceA, b, traceB});
    while (!pending.Empty()) {
        const Pair pair = pending.Pop();
        if (*pair.traceA != *pair.traceB) {
            return false;
        }
        const LayerPeg* farA = pair.traceA->OtherSide(pair.a);
        const LayerPeg* farB = pair.traceB->OtherSide(pair.b);
        if (farA->Pos() != farB->Pos()) {
            return false;
        }
        const Trace* othersA[3];
        const Trace* othersB[3];
        const int count = OtherTraces(farA, pair.traceA, othersA);
        if (OtherTraces(farB, pair.traceB, othersB) != count) {
            return false;
        }
        for (int i = 0; i < count; ++i) {
            pending.Push({farA, othersA[i], farB, othersB[i]});
        }
    }
    return true;
}

} // namespace

bool PegWeb::EqualLeg(int slot, const LayerPeg* a, const LayerPeg* b) {
    const Trace* traceA = a->TraceN(slot);
    const Trace* traceB = b->TraceN(slot);
    if (traceA == nullptr || traceB == nullptr) {
        return traceA == traceB;
    }
    return EqualFrom(a, traceA, b, traceB);
}

bool PegWeb::operator==(const PegWeb& other) const {
    if (root_ == nullptr || other.root_ == nullptr) {
        return root_ == other.root_;
    }
    if (root_->Pos() != other.root_->Pos()) {
        return false;
    }
    const Trace* traces[3];
    const Trace* otherTraces[3];
    const int count = OtherTraces(root_, nullptr, traces);
    if (OtherTraces(other.root_, nullptr, otherTraces) != count) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (!EqualFrom(root_, traces[i], other.root_, otherTraces[i])) {
            return false;
        }
    }
    return true;
}

// ---- Plain state ----

void PegWeb::DetachFromPart() {
    if (Part* part = part_.Ptr()) {
        part->removeWeb(*this);
    }
    part_ = nullptr;
}

// ---- Building and copying ----

PegWeb* PegWeb::MakeOneSegmentWeb(const Peg& a, const Peg& b, int32_t width, int32_t spacing,
                                  const LayerReference& layer) {
    auto* first = new LayerPeg;
    first->SetPosition(a);
    auto* second = new LayerPeg;
    second->SetPosition(b);
    auto* trace = new Trace(first, second, width, spacing);
    first->AddTrace(trace);
    second->AddTrace(trace);
    auto* web = new PegWeb(*first, layer);
    second->SetLayerWeb(web);
    return web;
}

PegWeb* PegWeb::Instantiate(const LayerReference& layer) {
    if (root_ == nullptr) {
        return nullptr;
    }
    auto* rootCopy = new LayerPeg;
    rootCopy->SetPosition(root_->Pos());
    auto* copy = new PegWeb(*rootCopy, layer);
    copy->SetFlood(flood_);
    // Each step copies the traces of one source peg (all but the one the copy arrived by) onto
    // its copy peg, slot for slot, and goes on from the far ends.
    struct Step {
        const LayerPeg* source;
        LayerPeg* copy;
        const Trace* arriving;
    };
    WalkStack<Step> pending({root_, rootCopy, nullptr});
    while (!pending.Empty()) {
        const Step step = pending.Pop();
        for (int slot = 0; slot < 3; ++slot) {
            const Trace* source = step.source->TraceN(slot);
            if (source == nullptr || source == step.arriving) {
                continue;
            }
            const LayerPeg* sourceFar = source->OtherSide(step.source);
            auto* far = new LayerPeg;
            far->SetPosition(sourceFar->Pos());
            far->SetLayerWeb(step.copy->GetLayerWeb());
            far->SetSignalWeb(step.copy->GetSignalWeb());
            auto* trace = new Trace(step.copy, far, source->GetWidth(), source->GetSpacing());
            step.copy->SetTraceN(slot, trace);
            for (int farSlot = 0; farSlot < 3; ++farSlot) {
                if (sourceFar->TraceN(farSlot) == source) {
                    far->SetTraceN(farSlot, trace);
                }
            }
            pending.Push({sourceFar, far, source});
        }
    }
    return copy;
}

PegWeb* PegWeb::SelfConnect(Design& design, Part& part, const LayerReference& layer,
                            CTavrinView& view) {
    if (root_ == nullptr) {
        return nullptr;
    }
    FindEnd();
    LayerReference where = layer;
    PinPeg* start = part.PinPegAtLocation(root_->Pos(), where);
    if (start == nullptr) {
        return nullptr;
    }
    Pin* startPin = start->MyPin();
    if (startPin != nullptr && !startPin->HasSignal() && startPin->GetSignalWeb() == nullptr) {
        // The net is the design's like any other: written, listed for the netlist, freed with it.
        auto net = std::make_unique<Signal>("**Signal**");
        design.MakeUniqueSignalName(*net);
        Signal* made = net.get();
        OpAddSignal::Do(&design, std::move(net));
        OpSetSignal::Do(startPin, made, view);
    }
    struct Step {
        const LayerPeg* source;
        LayerPeg* copy;
        const Trace* arriving;
    };
    WalkStack<Step> pending({root_, start, nullptr});
    while (!pending.Empty()) {
        const Step step = pending.Pop();
        for (int slot = 0; slot < 3; ++slot) {
            const Trace* source = step.source->TraceN(slot);
            if (source == nullptr || source == step.arriving) {
                continue;
            }
            const LayerPeg* sourceFar = source->OtherSide(step.source);
            LayerPeg* far = part.PinPegAtLocation(sourceFar->Pos(), where);
            const bool newPeg = far == nullptr;
            if (newPeg) {
                far = OpNewLayerPeg::Do();
                far->SetPosition(sourceFar->Pos());
            } else if (Pin* farPin = far->MyPin(); farPin != nullptr && !farPin->HasSignal() &&
                                                   farPin->GetSignalWeb() == nullptr) {
                OpSetSignal::Do(farPin, step.copy->GetSignal(), view);
            }
            Trace* trace = OpJoinPegs::Do(step.copy, far);
            if (trace == nullptr) {
                if (newPeg) {
                    // The record owns the peg joined to nothing and frees it with the log.
                    OpDeleteLayerPeg::Do(far);
                }
                continue;
            }
            OpChangeOneTrace::Do(trace, source->GetWidth(), source->GetSpacing());
            pending.Push({sourceFar, far, source});
        }
    }
    return start->GetLayerWeb();
}

void PegWeb::OffsetScale(LayerPeg* start, Trace* arriving, double xOffset, double scale) {
    if (start == nullptr) {
        start = root_;
    }
    if (start == nullptr) {
        return;
    }
    WalkInWriterOrder(start, arriving, [&](LayerPeg& peg, Trace* by) {
        if (by != nullptr) {
            by->SetWidth(ScaledGlyphLength(by->GetWidth(), scale));
            by->SetSpacing(ScaledGlyphLength(by->GetSpacing(), scale));
        }
        const Peg scaled = ScaledGlyphPoint(peg, xOffset, scale);
        peg.SetPosition(scaled.X(), scaled.Y());
    });
}

void PegWeb::IndexLeg(int32_t id) {
    if (root_ == nullptr) {
        return;
    }
    WalkInWriterOrder(root_, nullptr, [id](LayerPeg& peg, Trace*) { peg.SetID(id); });
}

PegWeb* PegWeb::MakeMoatWebWithin(PegWeb& outline, int32_t width, int32_t spacing) {
    if (&outline == this || root_ == nullptr) {
        return nullptr;
    }
    // A scan line a tenth of a dot above the root meets no peg of the outline exactly.
    std::list<double> crossings;
    OpFindCrosses find(FloatVector(0, root_->Y() + 0.1), FloatVector(1, 0), crossings);
    outline.ForAllPegs(find);
    if (!IsWithin(crossings, root_->X())) {
        return nullptr;
    }
    Moat moat(*root_, width, spacing);
    BuildContour(moat, *root_);
    return moat.MakeMoatWeb(layer_);
}

void PegWeb::MakeMoatWithin(PegWeb& outline, int32_t width, int32_t spacing, Part& part) {
    if (PegWeb* web = MakeMoatWebWithin(outline, width, spacing)) {
        part.appendWeb(*web);
    }
}

// ---- Removal ----

void PegWeb::DeleteWeb() {
    if (root_ == nullptr) {
        return;
    }
    std::vector<LayerPeg*> pegs;
    std::vector<Trace*> traces;
    WalkInWriterOrder(root_, nullptr, [&](LayerPeg& peg, Trace* arriving) {
        pegs.push_back(&peg);
        if (arriving != nullptr) {
            traces.push_back(arriving);
        }
    });
    root_ = nullptr;
    // Everything leaves the strip index and every slot while both ends of each trace are alive;
    // only then is anything freed. A pin pad stays with its pin, planted as its pin keeps it.
    for (Trace* trace : traces) {
        layer_.UnplantTrace(*trace);
        trace->Peg1()->RemoveTrace(trace);
        trace->Peg2()->RemoveTrace(trace);
    }
    for (LayerPeg* peg : pegs) {
        if (peg->MyPinPeg() != nullptr) {
            if (peg->GetLayerWeb() == this) {
                peg->SetLayerWeb(nullptr);
            }
            continue;
        }
        layer_.UnplantPeg(*peg);
        delete peg;
    }
    for (Trace* trace : traces) {
        delete trace;
    }
}

void PegWeb::DismantleWeb(Design& design) {
    const LayerReference layer = layer_;
    for (;;) {
        FindEnd();
        if (root_ == nullptr) {
            return;
        }
        Trace* trace = root_->FirstTrace();
        if (trace == nullptr) {
            break;
        }
        LayerPeg* end1 = trace->Peg1();
        LayerPeg* end2 = trace->Peg2();
        OpCutTrace::Do(trace);
        // The cut moved the root to the end that kept the web; the other end is the loose one.
        OpDiscardPeg::Do(end1 == root_ ? end2 : end1, layer, design);
    }
    OpDiscardPeg::Do(root_, layer, design);
}

// ---- The web text ----

void PegWeb::Write(SaveStream& out, bool inPart) {
    if (root_ == nullptr) {
        return;
    }
    FindEnd();
    out << (flood_ ? "FloodPath" : "Path");
    if (inPart) {
        out << PartLayerWord(layer_.LayerType(), layer_.GetLayerID());
    } else {
        const char letter[2] = {layer_.LayerType(), '\0'};
        out << letter << layer_.GetLayerID() + 1;
        if (const int32_t subDesign = SubDesignIndex(); subDesign != 0) {
            out << "D" << static_cast<int>(subDesign);
        }
    }
    WriteLeg(out, 0, 0, root_, nullptr);
}

void PegWeb::WriteLeg(SaveStream& out, int32_t width, int32_t spacing, LayerPeg* peg,
                      Trace* arriving) {
    // A step writes one peg; `opens` marks the first peg of a nested leg. A leg's closing brace
    // is written when its walk finds no next trace, which comes after all its branches.
    struct Step {
        LayerPeg* peg;
        Trace* arriving;
        int32_t width;
        int32_t spacing;
        bool opens;
    };
    WalkStack<Step> pending({peg, arriving, width, spacing, true});
    while (!pending.Empty()) {
        Step step = pending.Pop();
        if (step.opens) {
            out << Delimiter{"{"};
        }
        if (step.arriving != nullptr) {
            if (step.arriving->GetWidth() != step.width) {
                step.width = step.arriving->GetWidth();
                out << "W" << Dimension(step.width);
            }
            if (step.arriving->GetSpacing() != step.spacing) {
                step.spacing = step.arriving->GetSpacing();
                out << "S" << Dimension(step.spacing);
            }
        }
        if (step.peg->MyPinPeg() != nullptr) {
            step.peg->WritePinJoin(out);
        }
        step.peg->WritePosition(out);
        Trace* next = step.peg->OtherThan(step.arriving);
        if (next == nullptr) {
            out << Delimiter{"}\n"};
            continue;
        }
        Trace* branch = step.peg->OtherThan(step.arriving, next);
        Trace* another =
            branch != nullptr ? step.peg->OtherThan(step.arriving, next, branch) : nullptr;
        pending.Push({next->OtherSide(step.peg), next, step.width, step.spacing, false});
        if (another != nullptr) {
            pending.Push({another->OtherSide(step.peg), another, step.width, step.spacing, true});
        }
        if (branch != nullptr) {
            pending.Push({branch->OtherSide(step.peg), branch, step.width, step.spacing, true});
        }
    }
}

void PegWeb::WriteSupports(SaveStream& out) {
    if (root_ == nullptr) {
        return;
    }
    WalkInWriterOrder(root_, nullptr, [&out](LayerPeg& peg, Trace*) {
        if (peg.Support() != nullptr) {
            peg.Support()->Write(out);
        }
    });
}

int PegWeb::ReadHeader(Token& token, Design* design, LayerReference& layer) {
    ++token;
    const std::string letter = token();
    const int number = token.NextInt();
    // The letter is tested only now, and the error quotes the number, which is current.
    if (letter != "L" && letter != "S" && letter != "M" && letter != "A") {
        token.Fail(ReadError(kPathErrors, kNoSuchLayer, token()));
    }
    if (design != nullptr) {
        LayerGroup* group = design->WhichLayerGroup(letter[0]);
        // A number from a design with more layers, or none at all, names no layer here.
        if (group == nullptr || number < 1 || number > group->size() ||
            (*group)[number - 1] == nullptr) {
            token.Fail(ReadError(kPathErrors, kNoSuchLayer, token()));
        }
        layer = LayerReference(letter[0], number - 1, group);
    }
    int subDesign = 0;
    ++token;
    if (token == "D") {
        subDesign = token.NextInt();
        ++token;
    }
    if (token != "{") {
        token.FailSyntax();
    }
    return subDesign;
}

namespace {

// The web a leg read, unless it is only a pin pad's own web: a leg that named a pad and no copper
// joined to it read no path, and the pad's web stays its pin's (never a free path the design
// would list, move or free).
PegWeb* CopperRead(PegWeb* web) {
    const LayerPeg* root = web != nullptr ? web->FirstPeg() : nullptr;
    if (root != nullptr && root->MyPinPeg() != nullptr && root->isolated()) {
        return nullptr;
    }
    return web;
}

} // namespace

PegWeb* PegWeb::Read(Token& token, Design& design, int32_t subDesign) {
    LayerReference layer;
    const int readIndex = ReadHeader(token, &design, layer);
    const int32_t index = subDesign != 0 ? subDesign : readIndex;
    PegWeb* web = nullptr;
    try {
        ReadLeg(token, design, subDesign, layer, 0, 0, nullptr, web);
        web = CopperRead(web);
    } catch (const ReadError&) {
        // What was read stays in the design, whole and installed, as every record read before it.
        web = CopperRead(web);
        if (web != nullptr) {
            web->SetSubDesignIndex(index);
            design.AddPegWeb(web);
        }
        throw;
    }
    if (web != nullptr) {
        web->SetSubDesignIndex(index);
    }
    return web;
}

PegWeb* PegWeb::Paste(Token& token, bool useLayer, Design& design, const LayerReference& layer,
                      const Peg& offset) {
    LayerReference named;
    ReadHeader(token, useLayer ? nullptr : &design, named);
    PegWeb* web = nullptr;
    ReadLeg(token, design, 0, useLayer ? layer : named, 0, 0, nullptr, web, offset);
    return CopperRead(web);
}

PegWeb* PegWeb::ReadWebLeg(Token& token, Design& design, int32_t subDesign,
                           const LayerReference& layer, int32_t width, int32_t spacing,
                           LayerPeg* previous) {
    PegWeb* web = nullptr;
    ReadLeg(token, design, subDesign, layer, width, spacing, previous, web);
    return web;
}

void PegWeb::ReadLeg(Token& token, Design& design, int32_t subDesign, const LayerReference& layer,
                     int32_t width, int32_t spacing, LayerPeg* previous, PegWeb*& result,
                     const Peg& offset) {
    // One frame per open leg: the peg it continues from and its current width and spacing. Kept
    // here rather than on the call stack, so that deeply nested text cannot exhaust the stack.
    struct Leg {
        LayerPeg* previous;
        int32_t width;
        int32_t spacing;
    };
    std::vector<Leg> legs{{previous, width, spacing}};
    ++token;
    for (;;) {
        if (!token.current()) {
            if (token != "}") {
                token.Fail(ReadError(kPathErrors, kEndsInsidePath));
            }
            legs.pop_back();
            if (legs.empty()) {
                return;
            }
            ++token;
            continue;
        }
        Leg& leg = legs.back();
        if (token == "{") {
            const Leg branch = leg;
            legs.push_back(branch);
        } else if (token == "W") {
            leg.width = token.NextDotCount();
        } else if (token == "S") {
            leg.spacing = token.NextDotCount();
        } else if (token == "P") {
            ++token;
            const std::string reference = token();
            const int64_t line = token.GetLineNumber();
            const int64_t column = token.GetColumnNumber();
            const int32_t x = token.NextDotCount();
            const int32_t y = token.NextDotCount();
            // Every peg read joins the copper read before it: a second, separate web would be
            // lost to the caller, who gets one.
            if (leg.previous == nullptr && result != nullptr) {
                FailAt(ReadError(kPathErrors, kJoinedToNothing), line, column);
            }
            LayerPeg* pad = FindPinPad(design, subDesign, layer, reference,
                                       Peg(x, y).Offset(offset.X(), offset.Y()), true);
            if (pad == nullptr) {
                FailAt(ReadError(kPathErrors, kNoPadAtPoint, reference.c_str()), line, column);
            }
            if (leg.previous != nullptr) {
                Trace* trace = OpJoinPegs::Do(leg.previous, pad);
                // Netted copper refuses to take in a netless pin's copper, while the netless side
                // may join the netted one; the writer may start the path on either side. Only a
                // join refused both ways is an error.
                if (trace == nullptr) {
                    trace = OpJoinPegs::Do(pad, leg.previous);
                }
                if (trace == nullptr) {
                    FailAt(ReadError(kPathErrors, kCannotJoin), line, column);
                }
                trace->SetWidth(leg.width);
                trace->SetSpacing(leg.spacing);
            }
            leg.previous = pad;
            result = pad->GetLayerWeb();
        } else if (token == "T") {
            HandlePinTie(token, design, subDesign, layer, leg.previous, offset);
        } else {
            const int64_t line = token.GetLineNumber();
            const int64_t column = token.GetColumnNumber();
            const int32_t readX = token.DotCount();
            const int32_t readY = token.NextDotCount();
            const Peg at = Peg(readX, readY).Offset(offset.X(), offset.Y());
            const int32_t x = at.X();
            const int32_t y = at.Y();
            if (leg.previous == nullptr) {
                if (result != nullptr) {
                    FailAt(ReadError(kPathErrors, kJoinedToNothing), line, column);
                }
                LayerPeg* peg = OpNewLayerPeg::Do();
                peg->SetPosition(x, y);
                result = new PegWeb(*peg, layer);
                leg.previous = peg;
            } else {
                // Refused before the peg is made: a refused join would leave it to no one.
                if (leg.previous->full() || leg.previous->GetLayerWeb() == nullptr) {
                    FailAt(ReadError(kPathErrors, kCannotJoin), line, column);
                }
                LayerPeg* peg = OpNewLayerPeg::Do();
                peg->SetPosition(x, y);
                Trace* trace = OpJoinPegs::Do(leg.previous, peg);
                if (trace == nullptr) {
                    FailAt(ReadError(kPathErrors, kCannotJoin), line, column);
                }
                trace->SetWidth(leg.width);
                trace->SetSpacing(leg.spacing);
                leg.previous = peg;
                result = peg->GetLayerWeb();
            }
        }
        ++token;
    }
}

void PegWeb::HandlePinTie(Token& token, Design& design, int32_t subDesign,
                          const LayerReference& layer, LayerPeg* previous, const Peg& offset) {
    ++token;
    if (token != "{") {
        token.FailSyntax();
    }
    const int corner = token.NextInt();
    ++token;
    const std::string reference = token();
    const int32_t x = token.NextDotCount();
    const int32_t y = token.NextDotCount();
    ++token;
    if (token != "}") {
        token.FailSyntax();
    }
    // A tie the copper cannot hold is dropped as a tie without its pad is: a corner outside the
    // octagon, a pad (pads are not held), a peg held already (one tie per peg).
    if (previous == nullptr || corner < 0 || corner > 7 || previous->MyPinPeg() != nullptr ||
        previous->Support() != nullptr) {
        return;
    }
    LayerPeg* base = FindPinPad(design, subDesign, layer, reference,
                                Peg(x, y).Offset(offset.X(), offset.Y()), false);
    if (base == nullptr || ChainReaches(base, previous)) {
        return;
    }
    auto tie = std::make_unique<Supporter>(base, previous, corner);
    OpAttachSupport::Do(tie.get());
    // Attached, the tie belongs to its base.
    tie.release();
}

void PegWeb::Ignore(Token& token) {
    ++token; // the layer letter
    ++token; // the layer number
    ++token;
    if (token == "D") {
        ++token;
        ++token;
    }
    if (token != "{") {
        token.FailSyntax();
    }
    // Counted here rather than by Token::FlushBlock, which also stops at an inner "}" when the
    // text ends inside the block: a truncated record must not pass for a skipped one.
    int64_t depth = 0;
    for (;;) {
        ++token;
        if (token == "}") {
            if (depth == 0) {
                break;
            }
            --depth;
        } else if (token == "{") {
            ++depth;
        } else if (!token.current()) {
            token.Fail(ReadError(kPathErrors, kEndsInsidePath));
        }
    }
    ++token;
}
