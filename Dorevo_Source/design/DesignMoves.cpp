// Moving, turning and flipping one part or path and the selection, aligning the selection,
// placing and tidying its labels, locking.
#include "design/Design.h"

#include "design/CopperRecords.h"
#include "design/PartAttributes.h"
#include "design/PartRecords.h"
#include "design/StFinalChange.h"
#include "geometry/ConnectivityOps.h"
#include "geometry/Layer.h"
#include "geometry/LayerPeg.h"
#include "geometry/LayerReference.h"
#include "geometry/PegOperation.h"
#include "geometry/PegWeb.h"
#include "geometry/Supporter.h"
#include "geometry/Utilities.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "view/BoardCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Gathers the ties based on the pegs walked, each once.
class OpGatherTies : public PegOperation {
public:
    void Op(LayerPeg& peg, Trace*) override {
        for (Supporter* tie = peg.Supports(); tie != nullptr; tie = tie->Next()) {
            ties.insert(tie);
        }
    }
    std::unordered_set<Supporter*> ties;
};

// After the board is mirrored in x, each tie's corner peg stands on the other side of its base:
// the corner direction (counter-clockwise from +x in eighths of a turn) is mirrored with it, so
// that the tie still names where its corner peg is.
void MirrorTieCorners(LayerGroup& copper) {
    OpGatherTies gather;
    copper.ForAllPegs(gather);
    for (Supporter* tie : gather.ties) {
        tie->SetCorner((4 - tie->Corner()) & 7);
    }
}

// The live parts of a selection list, taken before the walk so that the records it files cannot
// change what is walked.
template <typename Handles> std::vector<Part*> LiveParts(const Handles& parts) {
    std::vector<Part*> live;
    for (const PartPtr& held : parts) {
        if (Part* part = held.Ptr()) {
            live.push_back(part);
        }
    }
    return live;
}

void RequireFiniteAngle(double angleDegrees, const char* member) {
    if (!std::isfinite(angleDegrees)) {
        throw std::invalid_argument(std::string(member) + ": the angle is not a finite number");
    }
}

// Where a peg stands among the pegs of its layer at its point: its web's place on the layer's
// list, then its place in the walk of its web from where the file starts it.
std::pair<std::size_t, std::size_t> PlaceAtPoint(const LayerPeg& peg) {
    PegWeb* web = peg.GetLayerWeb();
    const Layer* layer = peg.MyLayerReference().ValidLayer();
    if (web == nullptr || layer == nullptr) {
        return {Layer::kNotListed, 0};
    }
    OpGather walk;
    web->ForAllPegs(walk, web->WrittenStart());
    const auto found = std::find(walk.Pegs().begin(), walk.Pegs().end(), &peg);
    return {layer->WebPlace(*web), static_cast<std::size_t>(found - walk.Pegs().begin())};
}

// What a move or turn of the selection walks: its live parts (locked ones too), its paths and its
// single pegs (Design::SelectedPegsInOrder), copied before anything is filed so that the records
// cannot change what is walked.
struct MovingSelection {
    MovingSelection(const std::list<PartPtr>& selectedParts, const std::list<PegWeb*>& selectedWebs,
                    std::vector<LayerPeg*> selectedPegs)
        : parts(LiveParts(selectedParts)), webs(selectedWebs), pegs(std::move(selectedPegs)) {}

    // Calls `onPart` for each unlocked part, then `onWeb` for each path, then `onPeg` for each
    // single peg.
    template <typename OnPart, typename OnWeb, typename OnPeg>
    void ForEachMoving(OnPart&& onPart, OnWeb&& onWeb, OnPeg&& onPeg) const {
        for (Part* part : parts) {
            if (!part->IsLocked()) {
                onPart(part);
            }
        }
        for (PegWeb* web : webs) {
            onWeb(web);
        }
        for (LayerPeg* peg : pegs) {
            onPeg(peg);
        }
    }

    std::vector<Part*> parts;
    std::list<PegWeb*> webs;
    std::vector<LayerPeg*> pegs;
};

// Moves or turns the selection as one: all of it leaves its layers' indexes, `change` moves it,
// and then all of it is planted again, in the same order. Nothing is planted again before
// everything has changed, as a trace is indexed by where both its ends stand.
template <typename Change>
void Replant(Design& design, const MovingSelection& moving, Change&& change) {
    moving.ForEachMoving([&design](Part* part) { OpUnplantPart::Do(part, design); },
                         [](PegWeb* web) { OpUnplantPegWeb::Do(web); },
                         [](LayerPeg* peg) { OpUnplantPeg::Do(peg); });
    change();
    moving.ForEachMoving([&design](Part* part) { OpPlantPart::Do(part, design); },
                         [](PegWeb* web) { OpPlantPegWeb::Do(web); },
                         [](LayerPeg* peg) { OpPlantPeg::Do(peg, peg->MyLayerReference()); });
}

// Gathers the pegs a walk visits.
class OpGatherPegs : public PegOperation {
public:
    explicit OpGatherPegs(std::unordered_set<const LayerPeg*>& pegs) : pegs_(pegs) {}
    void Op(LayerPeg& peg, Trace*) override { pegs_.insert(&peg); }

private:
    std::unordered_set<const LayerPeg*>& pegs_;
};

// Turns the ties based on each peg visited. A tie whose corner peg the selection turned already
// only takes the direction nearest to where that peg now stands (a turn by 0); turned again, the
// corner would go round twice.
class OpTurnTies : public PegOperation {
public:
    OpTurnTies(const Peg& centre, double angleDegrees,
               const std::unordered_set<const LayerPeg*>& turned)
        : centre_(centre), angleDegrees_(angleDegrees), turned_(turned) {}
    void Op(LayerPeg& peg, Trace*) override {
        for (Supporter* tie = peg.Supports(); tie != nullptr;) {
            Supporter* next = tie->Next();
            tie->Rotate(centre_, turned_.contains(tie->CornerPeg()) ? 0.0 : angleDegrees_);
            tie = next;
        }
    }

private:
    Peg centre_;
    double angleDegrees_;
    const std::unordered_set<const LayerPeg*>& turned_;
};

} // namespace

// ---- One part or path ----

void Design::MovePart(Part& part, const Peg& by) {
    if (part.IsLocked()) {
        return;
    }
    OpUnplantPart::Do(&part, *this);
    OpMovePartBy::Do(&part, by);
    part.AdjustSupports();
    OpPlantPart::Do(&part, *this);
}

void Design::TurnPart(Part& part, const Peg& centre, double angleDegrees) {
    RequireFiniteAngle(angleDegrees, "TurnPart");
    if (part.IsLocked()) {
        return;
    }
    OpUnplantPart::Do(&part, *this);
    OpRotatePart::Do(&part, centre, angleDegrees);
    OpPlantPart::Do(&part, *this);
}

void Design::FlipPart(Part& part) {
    FlipPart(part, part.Origin());
}

void Design::FlipPart(Part& part, const Peg& centre) {
    if (part.IsLocked() || !part.CanReverse()) {
        return;
    }
    part.RemoveSupport();
    OpUnplantPart::Do(&part, *this);
    const double rotation = part.Rotation();
    if (EssentiallyZero(rotation)) {
        OpReversePart::Do(&part, centre);
    } else {
        OpRotatePart::Do(&part, centre, -rotation);
        OpReversePart::Do(&part, centre);
        OpRotatePart::Do(&part, centre, rotation);
    }
    OpPlantPart::Do(&part, *this);
}

PartAttributes PartAttributes::Of(const Part& part) {
    PartAttributes attributes;
    attributes.x = part.Origin().X();
    attributes.y = part.Origin().Y();
    attributes.name = part.Name();
    attributes.value = part.Value();
    attributes.nameSize = part.MyNameData().Size();
    attributes.valueSize = part.MyValueData().Size();
    attributes.rotation = part.Rotation();
    attributes.frontSide = part.FrontSide();
    attributes.canReverse = part.CanReverse();
    return attributes;
}

void Design::SetPartAttributes(Part& part, const PartAttributes& attributes) {
    RequireFiniteAngle(attributes.rotation, "SetPartAttributes");
    const Peg origin = part.Origin();
    OpUnplantPart::Do(&part, *this);
    if (attributes.frontSide != part.FrontSide() && part.CanReverse()) {
        part.RemoveSupport();
        const double rotation = part.Rotation();
        if (EssentiallyZero(rotation)) {
            OpReversePart::Do(&part, origin);
        } else {
            OpRotatePart::Do(&part, origin, -rotation);
            OpReversePart::Do(&part, origin);
            OpRotatePart::Do(&part, origin, rotation);
        }
    }
    // A turn by whole turns leaves the part as it stands.
    const double turn = NormalisedDegrees(attributes.rotation - part.Rotation());
    if (turn != 0.0) {
        OpRotatePart::Do(&part, origin, turn);
    }
    const Peg to(attributes.x, attributes.y);
    if (to != origin) {
        Peg by = to;
        by -= origin;
        OpMovePartBy::Do(&part, by);
        part.AdjustSupports();
    }
    if (!IsBlank(attributes.name) && attributes.name != part.Name()) {
        OpSetPartText::Do(&part, attributes.name, false);
    }
    if (attributes.value != part.Value()) {
        OpSetPartText::Do(&part, attributes.value, true);
    }
    if (attributes.nameSize != part.MyNameData().Size()) {
        NameData label = part.MyNameData();
        label.SetSize(attributes.nameSize);
        OpSetLabel::Do(&part, label, false);
    }
    if (attributes.valueSize != part.MyValueData().Size()) {
        NameData label = part.MyValueData();
        label.SetSize(attributes.valueSize);
        OpSetLabel::Do(&part, label, true);
    }
    OpPlantPart::Do(&part, *this);
}

void Design::MovePath(PegWeb& path, const Peg& by) {
    OpUnplantPegWeb::Do(&path);
    OpMoveWebBy::Do(&path, by);
    path.AdjustSupports();
    OpPlantPegWeb::Do(&path);
}

void Design::TurnPath(PegWeb& path, const Peg& centre, double angleDegrees) {
    RequireFiniteAngle(angleDegrees, "TurnPath");
    path.RemoveSupport();
    OpUnplantPegWeb::Do(&path);
    OpRotatePegWeb::Do(&path, centre, angleDegrees);
    OpPlantPegWeb::Do(&path);
}

// ---- Moving and turning the selection ----

std::vector<LayerPeg*> Design::SelectedPegsInOrder() const {
    std::vector<LayerPeg*> pegs(selectedPegs_.begin(), selectedPegs_.end());
    const auto key = [](const LayerPeg* peg) {
        const LayerReference layer = peg->MyLayerReference();
        return std::tuple(layer.LayerType(), layer.GetLayerID(), peg->X(), peg->Y());
    };
    std::sort(pegs.begin(), pegs.end(),
              [&key](const LayerPeg* a, const LayerPeg* b) { return key(a) < key(b); });
    for (auto run = pegs.begin(); run != pegs.end();) {
        const auto end = std::find_if(run, pegs.end(),
                                      [&](const LayerPeg* peg) { return key(peg) != key(*run); });
        if (end - run > 1) {
            std::sort(run, end, [](const LayerPeg* a, const LayerPeg* b) {
                return PlaceAtPoint(*a) < PlaceAtPoint(*b);
            });
        }
        run = end;
    }
    return pegs;
}

void Design::MoveSelected(const Peg& offset) {
    const MovingSelection moving(selectedParts_, selectedWebs_, SelectedPegsInOrder());
    Replant(*this, moving, [&] {
        AdjustDuplicateOffset(offset);
        moving.ForEachMoving([&offset](Part* part) { OpMovePartBy::Do(part, offset); },
                             [&offset](PegWeb* web) { OpMoveWebBy::Do(web, offset); },
                             [&offset](LayerPeg* peg) {
                                 Peg moved = peg->Pos();
                                 moved += offset;
                                 OpMovePeg::Do(peg, moved);
                             });
    });

    // The ties follow once everything is planted again, those of locked parts too.
    for (Part* part : moving.parts) {
        part->AdjustSupports();
    }
    for (PegWeb* web : moving.webs) {
        web->AdjustSupports();
    }
    for (LayerPeg* peg : moving.pegs) {
        peg->AdjustSupports();
    }
}

void Design::RotateSelected(const Peg& centre, double angleDegrees) {
    // Refused before anything moves, so that a bad angle leaves no half-turned selection.
    RequireFiniteAngle(angleDegrees, "RotateSelected");
    const MovingSelection moving(selectedParts_, selectedWebs_, SelectedPegsInOrder());
    Replant(*this, moving, [&] {
        moving.ForEachMoving(
            [&](Part* part) { OpRotatePart::Do(part, centre, angleDegrees); },
            [&](PegWeb* web) { OpRotatePegWeb::Do(web, centre, angleDegrees); },
            [&](LayerPeg* peg) { OpRotateLayerPeg::Do(peg, centre, angleDegrees); });
    });

    // The ties of every selected part (locked ones too), path and peg turn with the selection.
    std::unordered_set<const LayerPeg*> turned(moving.pegs.begin(), moving.pegs.end());
    OpGatherPegs gather(turned);
    for (Part* part : moving.parts) {
        if (!part->IsLocked()) {
            part->ForAllDeepPegs(gather);
        }
    }
    for (PegWeb* web : moving.webs) {
        web->ForAllPegs(gather);
    }
    OpTurnTies turnTies(centre, angleDegrees, turned);
    for (Part* part : moving.parts) {
        part->ForAllDeepPegs(turnTies);
    }
    for (PegWeb* web : moving.webs) {
        web->ForAllPegs(turnTies);
    }
    for (LayerPeg* peg : moving.pegs) {
        turnTies.Op(*peg, nullptr);
    }
}

// ---- Flipping ----

void Design::FlipSelected() {
    for (Part* part : LiveParts(selectedParts_)) {
        FlipPart(*part);
    }
}

void Design::FlipOver(CTavrinView& view) {
    // Copper moves and changes layers here without records: a record left in the log would
    // point at pegs on the wrong layer and side.
    const StFinalChange change;
    const Peg centre(CanvasOf(view).ImageWidth() / 2, 0);
    for (Part* part : LiveParts(AllParts())) {
        // The label and origin indexes find a part by where its marks stand, so the part leaves
        // them before its marks move and comes back after.
        part->UnplantName(*this);
        part->UnplantOrigin(*this);
        part->RealReverse(centre);
        part->PlantName(*this);
        part->PlantOrigin(*this);
    }
    for (LayerGroup* group : {&copper_, &silk_, &mask_, &aux_, &rats_}) {
        group->RealReverse(centre);
    }
    MirrorTieCorners(copper_);
    CanvasOf(view).FlipOver();
}

// ---- Aligning ----

void Design::AlignBottom(CTavrinView& view) {
    AlignSelected(AlignOn::bottomPin, true, view);
}

void Design::AlignTop(CTavrinView& view) {
    AlignSelected(AlignOn::topPin, true, view);
}

void Design::AlignRight(CTavrinView& view) {
    AlignSelected(AlignOn::rightPin, false, view);
}

void Design::AlignLeft(CTavrinView& view) {
    AlignSelected(AlignOn::leftPin, false, view);
}

void Design::AlignOriginVertical(CTavrinView& view) {
    AlignSelected(AlignOn::origin, true, view);
}

void Design::AlignOriginHorizontal(CTavrinView& view) {
    AlignSelected(AlignOn::origin, false, view);
}

void Design::AlignSelected(AlignOn on, bool vertical, CTavrinView& view) {
    auto pointOf = [on](Part& part) -> std::optional<Peg> {
        Pin* pin = nullptr;
        switch (on) {
        case AlignOn::bottomPin:
            pin = part.BottomPin();
            break;
        case AlignOn::topPin:
            pin = part.TopPin();
            break;
        case AlignOn::rightPin:
            pin = part.RightPin();
            break;
        case AlignOn::leftPin:
            pin = part.LeftPin();
            break;
        case AlignOn::origin:
            return part.Origin();
        }
        if (pin == nullptr) {
            return std::nullopt;
        }
        return pin->Position();
    };
    // Parts moved vertically line up on the left-most reference, parts moved horizontally on the
    // top-most one.
    auto better = [vertical](const Peg& candidate, const Peg& reference) {
        return vertical ? candidate.X() < reference.X() : candidate.Y() > reference.Y();
    };

    const std::vector<Part*> parts = LiveParts(selectedParts_);
    std::optional<Peg> reference;
    auto consider = [&](bool lockedOnly) {
        for (Part* part : parts) {
            if (lockedOnly && !part->IsLocked()) {
                continue;
            }
            const std::optional<Peg> point = pointOf(*part);
            if (point && (!reference || better(*point, *reference))) {
                reference = point;
            }
        }
    };
    consider(true);
    if (!reference) {
        consider(false);
    }

    if (reference) {
        for (Part* part : parts) {
            if (part->IsLocked()) {
                continue;
            }
            const std::optional<Peg> point = pointOf(*part);
            if (!point) {
                continue;
            }
            const Peg by = vertical ? Peg(0, Peg::Clamp(int64_t{reference->Y()} - point->Y()))
                                    : Peg(Peg::Clamp(int64_t{reference->X()} - point->X()), 0);
            MovePart(*part, by);
        }
    }
    PegWeb::CleanupWebs(view);
}

// ---- Labels and locks ----

void Design::ForSelectedParts(void (Part::*member)(CTavrinView&), CTavrinView& view) {
    for (Part* part : LiveParts(selectedParts_)) {
        (part->*member)(view);
    }
}

void Design::AlignNameVertBottom(CTavrinView& view) {
    ForSelectedParts(&Part::AlignNameVertBottom, view);
}

void Design::AlignNameVertCenter(CTavrinView& view) {
    ForSelectedParts(&Part::AlignNameVertCenter, view);
}

void Design::AlignNameVertTop(CTavrinView& view) {
    ForSelectedParts(&Part::AlignNameVertTop, view);
}

void Design::AlignNameHorizRight(CTavrinView& view) {
    ForSelectedParts(&Part::AlignNameHorizRight, view);
}

void Design::AlignNameHorizCenter(CTavrinView& view) {
    ForSelectedParts(&Part::AlignNameHorizCenter, view);
}

void Design::AlignNameHorizLeft(CTavrinView& view) {
    ForSelectedParts(&Part::AlignNameHorizLeft, view);
}

void Design::FixText(CTavrinView& view) {
    ForSelectedParts(&Part::StandardizeText, view);
}

void Design::LockSelected(bool locked) {
    for (Part* part : LiveParts(selectedParts_)) {
        part->Lock(locked);
    }
}
