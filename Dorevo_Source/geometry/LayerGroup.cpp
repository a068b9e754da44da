// Layer groups: the layers, their edits and flip, the walks over them and the parameter blocks.
#include "geometry/LayerGroup.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "design/GerberOptions.h"
#include "geometry/EditingOps.h"
#include "geometry/Layer.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/QueryOps.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"

#include <algorithm>
#include <cassert>
#include <string>

namespace {

constexpr short kLayerBlockErrors = 711;
constexpr short kNoSuchLayer = 1;

} // namespace

LayerGroup::LayerGroup(char type, int count, bool flag)
    : type_(type), layers_(static_cast<std::size_t>(std::max(count, 0))), flag_(flag) {}

LayerGroup::~LayerGroup() = default;

Layer* LayerGroup::operator[](int index) const {
    if (index < 0 || index >= size()) {
        return nullptr;
    }
    return layers_[static_cast<std::size_t>(index)].get();
}

Layer* LayerGroup::FrontLayer() const {
    return (*this)[0];
}

Layer* LayerGroup::BackLayer() const {
    return size() < 2 ? nullptr : (*this)[size() - 1];
}

Layer* LayerGroup::InnerLayer() const {
    return size() < 3 ? nullptr : (*this)[1];
}

RGBColor LayerGroup::GetFrontColor() const {
    const Layer* front = (*this)[0];
    return front != nullptr ? front->GetTraceColor() : RGBColor{};
}

RGBColor LayerGroup::GetBackColor() const {
    const Layer* back = (*this)[size() - 1];
    return back != nullptr ? back->GetTraceColor() : RGBColor{};
}

// ---- Building and editing the group ----

void LayerGroup::BuildLayers(int count, Design& design) {
    layers_.clear();
    for (int id = 0; id < count; ++id) {
        auto layer = std::make_unique<Layer>(id, design);
        layer->SetOuter(id == 0 || id == count - 1);
        layers_.push_back(std::move(layer));
    }
}

void LayerGroup::ReIndexAll() {
    for (int index = 0; index < size(); ++index) {
        if (Layer* layer = (*this)[index]) {
            layer->ReIndex(index);
        }
    }
}

void LayerGroup::DuplicateLayer(int index, bool before) {
    const Layer* model = (*this)[index];
    if (model == nullptr) {
        return;
    }
    // Re-indexing rewrites the layer references of every web: an undo record that still named a
    // layer by its old index would act on the wrong one. The design's command flushes first.
    assert(!DoOp::HasStuff() && "the undo log is flushed before layers are added");
    auto layer = std::make_unique<Layer>(index, model->GetDesign());
    layer->SetOuter(model->IsOuter());
    layer->SetDefaultWidth(model->DefaultWidth());
    layer->SetDefaultSpacing(model->DefaultSpacing());
    const bool endLayer = model->IsOuter();
    const int at = before ? index : index + 1;
    const int modelAt = before ? index + 1 : index;
    layers_.insert(layers_.begin() + static_cast<std::ptrdiff_t>(at), std::move(layer));
    ReIndexAll();
    // A copy of the front or back layer puts one of the two off the end of the stack: that one
    // becomes inner, the one at the end stays outer. Copies of inner layers stay inner.
    if (endLayer) {
        for (int position : {at, modelAt}) {
            (*this)[position]->SetOuter(position == 0 || position == size() - 1);
        }
    }
}

void LayerGroup::DeleteLayer(int index, Design& design) {
    if ((*this)[index] == nullptr) {
        return;
    }
    // The copper goes without records: nothing in the undo log may point at it.
    assert(!DoOp::HasStuff() && "the undo log is flushed before a layer is deleted");
    // The copper goes first, while the layer still stands at its index: its webs are taken out
    // of the design through their layer references, which would name the next layer once the
    // layers behind have moved up.
    layers_[static_cast<std::size_t>(index)]->DeleteLayer(design);
    std::unique_ptr<Layer> removed = std::move(layers_[static_cast<std::size_t>(index)]);
    const int count = size();
    for (int position = index; position + 1 < count; ++position) {
        std::unique_ptr<Layer>& slot = layers_[static_cast<std::size_t>(position)];
        slot = std::move(layers_[static_cast<std::size_t>(position + 1)]);
        if (slot == nullptr) {
            continue;
        }
        slot->SetOuter(position == 0 || position == count - 2);
        slot->SetName("Layer " + std::to_string(position + 1));
        slot->ReIndex(position);
    }
    layers_.pop_back();
    // Deleting the back layer moves nothing: the layer now last would stay marked inner.
    if (Layer* back = (*this)[size() - 1]) {
        back->SetOuter(true);
    }
}

void LayerGroup::RealReverse(const Peg& centre) {
    OpMirror mirror(centre);
    const int count = size();
    for (int front = 0; front < (count + 1) / 2; ++front) {
        const int back = count - 1 - front;
        Layer* a = (*this)[front];
        Layer* b = (*this)[back];
        if (a == nullptr || b == nullptr) {
            continue;
        }
        struct Settings {
            bool plane;
            bool copperFlood;
            int32_t annularRing;
            int32_t voidRing;
            int32_t surroundWidth;
            int32_t defaultWidth;
            int32_t defaultSpacing;
            std::string planeSignal;
            RGBColor pathColor;
        };
        auto save = [](const Layer& layer) {
            return Settings{layer.plane_,          layer.copperFlood_,   layer.annularRing_,
                            layer.voidRing_,       layer.surroundWidth_, layer.defaultWidth_,
                            layer.defaultSpacing_, layer.planeSignal_,   layer.pathColor_};
        };
        auto restore = [](Layer& layer, const Settings& settings) {
            layer.plane_ = settings.plane;
            layer.copperFlood_ = settings.copperFlood;
            layer.annularRing_ = settings.annularRing;
            layer.voidRing_ = settings.voidRing;
            layer.surroundWidth_ = settings.surroundWidth;
            layer.defaultWidth_ = settings.defaultWidth;
            layer.defaultSpacing_ = settings.defaultSpacing;
            layer.planeSignal_ = settings.planeSignal;
            layer.pathColor_ = settings.pathColor;
        };
        const Settings settingsA = save(*a);
        const Settings settingsB = save(*b);
        // For the middle layer of an odd group a and b are one layer: its webs come out of the
        // first extraction and go back into it mirrored.
        std::list<PegWeb*> websA;
        std::list<PegWeb*> websB;
        a->ExtractAllWebs(websA);
        b->ExtractAllWebs(websB);
        for (PegWeb* web : websA) {
            web->MyLayerReference().SetLayerID(back);
            web->ForAllPegs(mirror);
        }
        for (PegWeb* web : websB) {
            web->MyLayerReference().SetLayerID(front);
            web->ForAllPegs(mirror);
        }
        a->InsertWebs(websB);
        b->InsertWebs(websA);
        restore(*a, settingsB);
        restore(*b, settingsA);
    }
}

// ---- The same operation on every layer ----

void LayerGroup::Resize(int32_t width, int32_t height) {
    for (const auto& layer : layers_) {
        if (layer != nullptr) {
            layer->Resize(width, height);
        }
    }
}

void LayerGroup::IndexWebs(int& counter) {
    for (const auto& layer : layers_) {
        if (layer != nullptr) {
            layer->IndexWebs(counter);
        }
    }
}

void LayerGroup::ForAllPegs(PegOperation& op) {
    for (const auto& layer : layers_) {
        if (layer != nullptr) {
            layer->ForAllPegs(op);
        }
    }
}

void LayerGroup::DumpAllTraces() {
    for (const auto& layer : layers_) {
        if (layer != nullptr) {
            layer->DumpAllTraces();
        }
    }
}

void LayerGroup::SelectPegWebs(std::list<PegWeb*>& selection, const BigRect& area,
                               CTavrinView& view) {
    for (const auto& layer : layers_) {
        if (layer != nullptr) {
            layer->SelectPegWebs(selection, area, view);
        }
    }
}

void LayerGroup::ForAllVisiblePegs(PegOperation& op) const {
    for (const auto& layer : layers_) {
        if (layer != nullptr && layer->Visible()) {
            layer->ForAllPegs(op);
        }
    }
}

void LayerGroup::ForAllVisibleNeighborTraces(const Peg& point, TraceOperation& op) const {
    for (const auto& layer : layers_) {
        if (layer != nullptr && layer->Visible()) {
            layer->ForAllNeighborTraces(point, op);
        }
    }
}

bool LayerGroup::HasTraces() const {
    return std::any_of(layers_.begin(), layers_.end(),
                       [](const auto& layer) { return layer != nullptr && layer->HasTraces(); });
}

bool LayerGroup::IsEmpty() const {
    return std::all_of(layers_.begin(), layers_.end(),
                       [](const auto& layer) { return layer == nullptr || layer->IsEmpty(); });
}

void LayerGroup::SetDefaultWidth(int32_t outer, int32_t inner) {
    for (const auto& layer : layers_) {
        if (layer != nullptr) {
            layer->SetDefaultWidth(layer->IsOuter() ? outer : inner);
        }
    }
}

void LayerGroup::SetDefaultSpacing(int32_t outer, int32_t inner) {
    for (const auto& layer : layers_) {
        if (layer != nullptr) {
            layer->SetDefaultSpacing(layer->IsOuter() ? outer : inner);
        }
    }
}

void LayerGroup::SetColors(const RGBColor& even, const RGBColor& odd) {
    for (int index = 0; index < size(); ++index) {
        if (Layer* layer = (*this)[index]) {
            layer->SetTraceColor(index % 2 == 0 ? even : odd);
        }
    }
}

void LayerGroup::GatherPinsAt(const Peg& point, std::set<Pin*>& pins, int subDesign) const {
    for (const auto& layer : layers_) {
        if (layer == nullptr) {
            continue;
        }
        OpGatherPegsAt gather(point, subDesign);
        layer->ForAllNeighborPegs(point, gather);
        for (const LayerPeg* peg : gather.PegVector()) {
            if (peg->MyPinPeg() == nullptr) {
                continue;
            }
            if (Pin* pin = peg->MyPin()) {
                pins.insert(pin);
            }
        }
    }
}

// ---- Design text ----

const char* LayerGroup::BlockKeyword(char type) {
    switch (type) {
    case 'L':
        return "Layer";
    case 'S':
        return "SilkLayer";
    case 'M':
        return "MaskLayer";
    case 'A':
        return "AuxLayer";
    default:
        return nullptr;
    }
}

void LayerGroup::WriteParams(SaveStream& out) const {
    const char* keyword = BlockKeyword(type_);
    if (keyword == nullptr) {
        throw WriteError("this layer group has no parameter blocks");
    }
    for (int index = 0; index < size(); ++index) {
        if (const Layer* layer = (*this)[index]) {
            out << keyword << index + 1;
            layer->WriteParams(out);
        }
    }
    out << "\n";
}

void LayerGroup::ReadParams(Token& token) {
    const int index = token.NextInt() - 1;
    Layer* layer = (*this)[index];
    if (layer == nullptr) {
        token.Fail(ReadError(kLayerBlockErrors, kNoSuchLayer, token()));
    }
    // In a one- or two-layer board every layer is a front or back layer, also when the block
    // said otherwise before an error stopped it.
    const bool allOuter = size() < 3;
    try {
        layer->ReadParams(token);
    } catch (...) {
        if (allOuter) {
            layer->SetOuter(true);
        }
        throw;
    }
    if (allOuter) {
        layer->SetOuter(true);
    }
    if (layer->IsSignalPlane()) {
        OpSignalPlane planePads(nullptr);
        layer->ForAllPegs(planePads);
    }
}

void LayerGroup::Ignore(Token& token) {
    ++token; // the layer number
    ++token;
    if (token != "{") {
        token.FailSyntax();
    }
    token.IgnoreBlock();
}

void LayerGroup::WriteWebs(int& counter, SaveStream& out) {
    for (const auto& layer : layers_) {
        if (layer != nullptr) {
            layer->IndexWebs(counter);
            layer->WriteWebs(out);
        }
    }
    out << "\n";
}

void LayerGroup::WriteSupports(SaveStream& out) {
    for (const auto& layer : layers_) {
        if (layer == nullptr) {
            continue;
        }
        // In the order of the design read back, as the pad changes.
        for (PegWeb* web : layer->WebsAsRead()) {
            web->WriteSupports(out);
        }
    }
    out << "\n";
}

void LayerGroup::WritePadChanges(SaveStream& out, Design& design) {
    const Peg origin(0, 0);
    // In the order of the design read back (Layer::ForAllPegsAsWritten), so that the records
    // come out the same after a save and a reopen.
    for (const auto& layer : layers_) {
        if (layer == nullptr) {
            continue;
        }
        if (layer->IsSignalPlane()) {
            OpReportPlaneChange report(out, origin, design);
            layer->ForAllPegsAsWritten(report);
        } else {
            OpReportPinPegChange report(out, origin, design);
            layer->ForAllPegsAsWritten(report);
        }
    }
    out << "\n";
}

void LayerGroup::WriteMaskPadChanges(SaveStream& out) {
    const Peg origin(0, 0);
    for (const auto& layer : layers_) {
        if (layer != nullptr) {
            OpReportMaskPadChange report(out, origin);
            layer->ForAllPegsAsWritten(report);
        }
    }
    out << "\n";
}

// ---- Photo plots ----

std::optional<bool> LayerGroup::PlotMirror(const Layer& layer, const GerberOptions& options) const {
    // The output flag of the layer's class; its odd and even mirror flags follow it. The options
    // keep no class of their own for aux layers: they follow the silk flags.
    GerberOptions::Flag output;
    switch (type_) {
    case 'L':
        output = layer.IsSignalPlane() ? GerberOptions::PlaneLayers : GerberOptions::NormalLayers;
        break;
    case 'S':
    case 'A':
        output = GerberOptions::SilkLayers;
        break;
    case 'M':
        output = GerberOptions::SolderMaskLayers;
        break;
    default:
        return std::nullopt;
    }
    if (!options.Get(output)) {
        return std::nullopt;
    }
    const bool odd = (layer.LayerID() + 1) % 2 != 0;
    return options.Get(static_cast<GerberOptions::Flag>(output + (odd ? 1 : 2)));
}

void LayerGroup::WriteGerber(const std::string& base, const std::filesystem::path& folder,
                             Design& design, int32_t imageWidth, int32_t imageHeight,
                             bool showNames, bool showValues) {
    const GerberOptions& options = design.MyGerberOptions();
    for (const auto& layer : layers_) {
        if (layer == nullptr) {
            continue;
        }
        if (const std::optional<bool> mirror = PlotMirror(*layer, options)) {
            layer->WriteGerber(base, folder, design, *mirror, imageWidth, imageHeight, showNames,
                               showValues);
        }
    }
}

void LayerGroup::WritePostScript(const std::string& base, const std::filesystem::path& folder,
                                 Design& design, int32_t imageWidth, int32_t imageHeight,
                                 bool showNames, bool showValues,
                                 const std::function<std::tm()>& clock) {
    const GerberOptions& options = design.MyGerberOptions();
    for (const auto& layer : layers_) {
        if (layer == nullptr) {
            continue;
        }
        if (const std::optional<bool> mirror = PlotMirror(*layer, options)) {
            layer->WritePostScript(base, folder, design, *mirror, imageWidth, imageHeight,
                                   showNames, showValues, clock);
        }
    }
}

void LayerGroup::WriteSCAM(const std::filesystem::path& folder, int32_t toolWidth,
                           int32_t imageWidth) {
    for (const auto& layer : layers_) {
        if (layer != nullptr) {
            layer->WriteSCAM(folder, toolWidth, imageWidth);
        }
    }
}

void LayerGroup::WriteSurfaceGerber(const std::filesystem::path& folder, Design& design) {
    Layer* first = operator[](0);
    Layer* last = operator[](size() - 1);
    if (first != nullptr) {
        first->WriteSurfaceGerber(folder, design);
    }
    if (last != nullptr) {
        last->WriteSurfaceGerber(folder, design);
    }
}
