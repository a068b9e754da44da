// Moving, turning, flipping, registering, selecting and drawing a part as a whole.
#include "parts/Part.h"

#include "design/Design.h"
#include "geometry/EditingOps.h"
#include "geometry/Layer.h"
#include "geometry/LayerPeg.h"
#include "geometry/NameLayer.h"
#include "geometry/OriginLayer.h"
#include "geometry/PegWeb.h"
#include "geometry/Utilities.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "view/BoardCanvas.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

constexpr RGBColor kPreviewSilkColor{0, 32000, 4000};
constexpr RGBColor kPreviewTraceColor{56000, 2000, 1500};

// Each live sub-part, in list order. The list is copied first: a visit may not change it, but a
// destroyed sub-part drops out of view as its handle is looked at.
template <typename Visit> void ForLiveSubParts(const std::list<PartPtr>& subParts, Visit visit) {
    const std::vector<PartPtr> handles(subParts.begin(), subParts.end());
    for (const PartPtr& handle : handles) {
        if (Part* sub = handle.Ptr()) {
            visit(*sub);
        }
    }
}

// The part a layer's part list entry names, whether the list holds pointers or handles.
[[maybe_unused]] const Part* Listed(const Part* part) {
    return part;
}
[[maybe_unused]] const Part* Listed(const PartPtr& part) {
    return part.Raw();
}

// Whether the part stands on the part list of the layer its labels belong to.
bool OnNameLayer(const LayerReference& nameLayer, const Part& part) {
    const Layer* layer = nameLayer.ValidLayer();
    if (layer == nullptr) {
        return false;
    }
    const auto& parts = layer->Parts();
    return std::any_of(parts.begin(), parts.end(),
                       [&part](const auto& held) { return Listed(held) == &part; });
}

void RequireFinite(double angleDegrees, const char* member) {
    if (!std::isfinite(angleDegrees)) {
        throw std::logic_error(std::string("Part::") + member + ": the angle is not finite");
    }
}

} // namespace

// ---- Geometry ----

void Part::MoveBy(const Peg& offset) {
    origin_ += offset;
    ForLiveSubParts(Seen().subParts, [&offset](Part& sub) { sub.MoveBy(offset); });
    nameData_.MoveBy(offset);
    valueData_.MoveBy(offset);
    OpMoveBy move(offset);
    ForAllPegs(move);
}

void Part::MoveBy(int dx, int dy) {
    MoveBy(Peg(dx, dy));
}

void Part::PositionAt(const Peg& target) {
    const Peg offset = target.Offset(-int64_t{origin_.X()}, -int64_t{origin_.Y()});
    ForLiveSubParts(Seen().subParts, [&offset](Part& sub) { sub.MoveBy(offset); });
    origin_ = target;
    nameData_.MoveBy(offset);
    valueData_.MoveBy(offset);
    OpMoveBy move(offset);
    ForAllPegs(move);
}

void Part::Rotate(const Peg& centre, double angleDegrees) {
    RequireFinite(angleDegrees, "Rotate");
    ForLiveSubParts(Seen().subParts,
                    [&centre, angleDegrees](Part& sub) { sub.Rotate(centre, angleDegrees); });
    SetRotation(Rotation() + angleDegrees);
    nameData_.Rotate(centre, angleDegrees);
    valueData_.Rotate(centre, angleDegrees);
    origin_.Rotate(centre, Sine(angleDegrees), Cosine(angleDegrees));
    OpRotate rotate(centre, angleDegrees);
    ForAllPegs(rotate);
}

void Part::Reverse(const Peg& point) {
    origin_.Mirror(point);
    ForLiveSubParts(Seen().subParts, [&point](Part& sub) { sub.Reverse(point); });
    frontSide_ = !frontSide_;
    nameData_.Reverse(point);
    valueData_.Reverse(point);
    FlipNameLayer();
    for (Pin* pin : Seen().pins) {
        pin->Reverse();
    }
    // An installed web leaves its layer (and the strip index) before its layer changes, and comes
    // back once its pegs stand at their mirrored places, so that it is indexed where it is.
    // A web the caller unplanted first (as the edit records do) stays unplanted.
    std::vector<std::pair<PegWeb*, bool>> installed;
    for (PegWeb* web : Seen().webs) {
        if (web->Installed()) {
            const bool planted = web->FirstPeg() != nullptr && web->FirstPeg()->IsPlanted();
            web->UnInstall();
            installed.emplace_back(web, planted);
        }
        web->MyLayerReference().Reverse();
    }
    OpMirror mirror(point);
    ForAllPegs(mirror);
    for (const auto& [web, planted] : installed) {
        web->Install();
        if (!planted) {
            web->Unplant();
        }
    }
}

void Part::FlipNameLayer() {
    // Only a part that stands on its label layer's list goes back onto the mirror layer's: one
    // never installed (a type's copy, a sub-part being built) must not be left listed there.
    const bool listed = installed_ && OnNameLayer(NameLayerReference(), *this);
    if (listed) {
        NameLayerReference().UnInstallPart(*this);
    }
    if (onSilk_) {
        nameOnBack_ = !nameOnBack_;
    }
    if (listed) {
        NameLayerReference().InstallPart(*this);
    }
}

void Part::RealReverse(const Peg& point) {
    origin_.Mirror(point);
    ForLiveSubParts(Seen().subParts, [&point](Part& sub) { sub.RealReverse(point); });
    frontSide_ = !frontSide_;
    SetRotation(-Rotation());
    nameData_.Reverse(point);
    valueData_.Reverse(point);
    FlipNameLayer();
    for (Pin* pin : Seen().pins) {
        pin->RealReverse();
    }
}

void Part::TemplateReverse(const Peg& point) {
    // The pegs turn over about the point and the labels about the origin: the two callers (making
    // a type, reading a back-side part inside one) pass the origin, so both agree. Sub-parts are
    // turned about their parent's point.
    assert((Parent() != nullptr || point == origin_) &&
           "a part type is turned over about its own origin");
    ForLiveSubParts(Seen().subParts, [&point](Part& sub) { sub.TemplateReverse(point); });
    frontSide_ = !frontSide_;
    nameData_.Reverse(origin_);
    valueData_.Reverse(origin_);
    for (Pin* pin : Seen().pins) {
        pin->TemplateReverse();
    }
    for (PegWeb* web : Seen().webs) {
        web->MyLayerReference().TemplateReverse();
    }
    OpMirror mirror(point);
    ForAllPegs(mirror);
}

void Part::RemoveSupport() {
    ForLiveSubParts(Seen().subParts, [](Part& sub) { sub.RemoveSupport(); });
    OpRemoveSupport remove;
    ForAllPegs(remove);
}

void Part::AdjustSupports() {
    ForLiveSubParts(Seen().subParts, [](Part& sub) { sub.AdjustSupports(); });
    OpAdjustSupports adjust;
    ForAllPegs(adjust);
}

void Part::RotateSupports(const Peg& centre, double angleDegrees) {
    RequireFinite(angleDegrees, "RotateSupports");
    ForLiveSubParts(Seen().subParts, [&centre, angleDegrees](Part& sub) {
        sub.RotateSupports(centre, angleDegrees);
    });
    OpRotateSupports rotate(centre, angleDegrees);
    ForAllPegs(rotate);
}

// ---- Spatial registration ----

void Part::Plant() {
    ForLiveSubParts(Seen().subParts, [](Part& sub) { sub.Plant(); });
    for (Pin* pin : Seen().pins) {
        pin->Plant();
    }
    for (PegWeb* web : Seen().webs) {
        web->Plant();
    }
}

void Part::Unplant() {
    ForLiveSubParts(Seen().subParts, [](Part& sub) { sub.Unplant(); });
    for (Pin* pin : Seen().pins) {
        pin->Unplant();
    }
    for (PegWeb* web : Seen().webs) {
        web->Unplant();
    }
}

void Part::FakePlant(bool planted) {
    for (PegWeb* web : Seen().webs) {
        OpFakePlant fake(planted);
        web->ForAllPegs(fake);
    }
}

void Part::Install() {
    ForLiveSubParts(Seen().subParts, [](Part& sub) { sub.Install(); });
    for (Pin* pin : Seen().pins) {
        pin->Install();
    }
    for (PegWeb* web : Seen().webs) {
        web->Install();
    }
    CheckPlanes();
    NameLayerReference().InstallPart(*this);
    installed_ = true;
}

void Part::GatherInstalledWebs(std::vector<PegWeb*>& webs) const {
    ForLiveSubParts(Seen().subParts, [&webs](Part& sub) { sub.GatherInstalledWebs(webs); });
    for (const Pin* pin : Seen().pins) {
        for (const PinPeg* pad : pin->InstalledPads()) {
            if (pad->isolated() && pad->GetLayerWeb() != nullptr) {
                webs.push_back(pad->GetLayerWeb());
            }
        }
    }
    webs.insert(webs.end(), Seen().webs.begin(), Seen().webs.end());
}

void Part::Extract() {
    ForLiveSubParts(Seen().subParts, [](Part& sub) { sub.Extract(); });
    for (Pin* pin : Seen().pins) {
        pin->Extract();
    }
    for (PegWeb* web : Seen().webs) {
        web->UnInstall();
    }
    NameLayerReference().UnInstallPart(*this);
    installed_ = false;
}

void Part::PlantOrigin(Design& design) {
    design.MyOriginLayer().Plant(this);
    ForLiveSubParts(Seen().subParts, [&design](Part& sub) { sub.PlantOrigin(design); });
}

void Part::UnplantOrigin(Design& design) {
    design.MyOriginLayer().Unplant(this);
    ForLiveSubParts(Seen().subParts, [&design](Part& sub) { sub.UnplantOrigin(design); });
}

void Part::PlantName(Design& design) {
    design.MyNameLayer().Plant(this);
    ForLiveSubParts(Seen().subParts, [&design](Part& sub) { sub.PlantName(design); });
}

void Part::UnplantName(Design& design) {
    design.MyNameLayer().Unplant(this);
    ForLiveSubParts(Seen().subParts, [&design](Part& sub) { sub.UnplantName(design); });
}

// ---- State flags ----

void Part::MarkSelected(bool selected) {
    selected_ = selected;
    ForLiveSubParts(Seen().subParts, [selected](Part& sub) { sub.MarkSelected(selected); });
    for (Pin* pin : Seen().pins) {
        pin->MarkSelected(selected);
    }
    for (PegWeb* web : Seen().webs) {
        web->MarkSelected(selected);
    }
}

// ---- Drawing ----

void Part::Draw(CTavrinView& view) {
    StSaveContext saved(view);
    BoardCanvas& canvas = CanvasOf(view);
    canvas.Focus();
    // Back-side labels lie under the copper, front-side ones over it.
    if (!frontSide_) {
        DrawName(view);
    }
    ForLiveSubParts(Seen().subParts, [&view](Part& sub) { sub.Draw(view); });
    for (Pin* pin : Seen().pins) {
        pin->DrawWithTrace(view);
    }
    for (PegWeb* web : Seen().webs) {
        web->Draw(view);
    }
    if (canvas.ShowHoles()) {
        for (Pin* pin : Seen().pins) {
            if (pin->HoleSize() > 0) {
                canvas.DrawHole(pin->Position(), pin->HoleSize(), pin->IsPlated());
            }
        }
    }
    if (frontSide_) {
        DrawName(view);
    }
    if (canvas.ShowOrigin()) {
        canvas.DrawOrigin(origin_);
    }
}

void Part::DrawSupports(CTavrinView& view) {
    ForLiveSubParts(Seen().subParts, [&view](Part& sub) { sub.DrawSupports(view); });
    for (Pin* pin : Seen().pins) {
        pin->DrawSupports(view);
    }
    for (PegWeb* web : Seen().webs) {
        web->DrawSupports(view);
    }
}

void Part::DrawPinNames(CTavrinView& view) {
    BoardCanvas& canvas = CanvasOf(view);
    for (Pin* pin : Seen().pins) {
        canvas.DrawPinText(*pin);
    }
}

void Part::DrawPreview(PartPreview& preview) {
    BoardCanvas& canvas = CanvasOf(preview);
    canvas.FocusDraw();
    ForLiveSubParts(Seen().subParts, [&preview](Part& sub) { sub.DrawPreview(preview); });
    for (Pin* pin : Seen().pins) {
        pin->DrawPreview(preview);
    }
    // Only the silk and what lies on layer index 1 (in a part type the front-only mask: front
    // copper, aux and mask) are previewed.
    for (PegWeb* web : Seen().webs) {
        const LayerReference& layer = web->MyLayerReference();
        if (layer.LayerType() == 'S') {
            canvas.SetForeColor(kPreviewSilkColor);
        } else if (layer.GetLayerID() == 1) {
            canvas.SetForeColor(kPreviewTraceColor);
        } else {
            continue;
        }
        OpDrawPreview draw(preview);
        web->ForAllPegs(draw);
    }
}
