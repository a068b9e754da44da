// The design model.
#include "design/Design.h"

#include "geometry/Layer.h"
#include "geometry/PegWeb.h"
#include "platform/core/StringLists.h"
#include "platform/framework/LDocument.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

constexpr int kLayerNames = 710;
constexpr int kFrontSilkName = 23;
constexpr int kCopperName = 30;

constexpr RGBColor kCopperEven{56000, 2000, 1500};
constexpr RGBColor kCopperOdd{0, 0, 64000};
constexpr RGBColor kFrontGreen{0, 32000, 4000};
constexpr RGBColor kBackGreen{32000, 40000, 32000};
constexpr int32_t kSilkWidth = 50;

// Names and shows one layer of a group of two or one.
void SetUpLayer(LayerGroup& group, int index, int nameItem, bool visible) {
    if (Layer* layer = group[index]) {
        layer->SetName(std::string(GetIndString(kLayerNames, nameItem)));
        layer->SetVisible(visible);
    }
}

} // namespace

Design::Design(LDocument* document) : document_(document) {
    SetLayers(4);
}

void Design::SetDirty(bool dirty) {
    if (document_ != nullptr) {
        document_->SetModified(dirty);
    }
}

bool Design::IsDirty() const {
    return document_ != nullptr && document_->IsModified();
}

void Design::AddPegWeb(PegWeb* web) {
    AddPegWebAt(web, kNotListed);
}

void Design::AddPegWebAt(PegWeb* web, std::size_t index) {
    if (web == nullptr) {
        return;
    }
    web->Install();
    // Undo and redo may restore one path through more than one record (its path record and the
    // record of the peg heading it): it is listed once.
    if (web->MyPart() == nullptr && PathIndex(web) == kNotListed) {
        allPaths_.insert(std::next(allPaths_.begin(),
                                   static_cast<std::ptrdiff_t>(std::min(index, allPaths_.size()))),
                         web);
    }
}

std::size_t Design::PathIndex(const PegWeb* web) const {
    const auto found = std::find(allPaths_.begin(), allPaths_.end(), web);
    return found == allPaths_.end()
               ? kNotListed
               : static_cast<std::size_t>(std::distance(allPaths_.begin(), found));
}

void Design::RemovePegWeb(PegWeb* web) {
    if (web == nullptr) {
        return;
    }
    web->UnInstall();
    UnlistPegWeb(web);
}

void Design::UnlistPegWeb(PegWeb* web) {
    allPaths_.remove(web);
    selectedWebs_.remove(web);
}

void Design::SelectPeg(LayerPeg& peg) {
    selectedPegs_.insert(&peg);
}

void Design::DeselectPeg(LayerPeg& peg) {
    selectedPegs_.erase(&peg);
}

bool Design::InSelectedList(const LayerPeg* peg) const {
    return selectedPegs_.contains(peg);
}

void Design::SetLayers(int copperLayers) {
    copper_.BuildLayers(copperLayers, *this);
    copper_.SetColors(kCopperEven, kCopperOdd);
    copper_.SetDefaultWidth(outerTraceWidth_, innerTraceWidth_);
    copper_.SetDefaultSpacing(outerTraceSpacing_, innerTraceSpacing_);
    const std::string copperName(GetIndString(kLayerNames, kCopperName));
    for (int index = 0; index < copper_.size(); ++index) {
        if (Layer* layer = copper_[index]) {
            layer->SetName(copperName + " " + std::to_string(index + 1));
        }
    }

    for (LayerGroup* group : {&silk_, &mask_}) {
        group->BuildLayers(2, *this);
        group->SetColors(kFrontGreen, kBackGreen);
        group->SetDefaultWidth(kSilkWidth, kSilkWidth);
    }
    aux_.BuildLayers(2, *this);
    aux_.SetColors(kFrontGreen, kBackGreen);
    aux_.SetDefaultWidth(0, 0);
    rats_.BuildLayers(1, *this);
    rats_.SetColors(kFrontGreen, kFrontGreen);
    rats_.SetDefaultWidth(0, 0);

    // Items 23 to 29 name front and back silk, mask and aux, then the rats nest; the masks are
    // hidden.
    SetUpLayer(silk_, 0, kFrontSilkName, true);
    SetUpLayer(silk_, 1, kFrontSilkName + 1, true);
    SetUpLayer(mask_, 0, kFrontSilkName + 2, false);
    SetUpLayer(mask_, 1, kFrontSilkName + 3, false);
    SetUpLayer(aux_, 0, kFrontSilkName + 4, true);
    SetUpLayer(aux_, 1, kFrontSilkName + 5, true);
    SetUpLayer(rats_, 0, kFrontSilkName + 6, true);

    Resize(boardWidth_, boardHeight_);
}

void Design::Resize(int32_t width, int32_t height) {
    for (LayerGroup* group : {&copper_, &silk_, &mask_, &aux_, &rats_}) {
        group->Resize(width, height);
    }
    nameLayer_.Resize(width, height);
    originLayer_.Resize(width, height);
    boardWidth_ = width;
    boardHeight_ = height;
}

LayerGroup* Design::WhichLayerGroup(char letter) {
    switch (letter) {
    case 'L':
        return &copper_;
    case 'S':
        return &silk_;
    case 'M':
        return &mask_;
    case 'A':
        return &aux_;
    case 'R':
        return &rats_;
    default:
        return nullptr;
    }
}

void Design::ExtractSubDesign(const std::string&, std::list<int>&) {
    throw std::logic_error("Design::ExtractSubDesign: sub-design prefixes are not built yet");
}

void Design::GatherNamedPins(const std::string&, const std::list<int>&, std::list<Pin*>&) {
    throw std::logic_error("Design::GatherNamedPins: the parts are not built yet");
}

int Design::PinID(const Pin&) const {
    throw std::logic_error("Design::PinID: the design does not list its parts yet");
}

void Design::RemovePathSegment(Trace*) {
    throw std::logic_error("Design::RemovePathSegment: the design does not keep its parts and "
                           "paths yet");
}

void Design::RemoveEntirePath(Trace*) {
    throw std::logic_error("Design::RemoveEntirePath: the design does not keep its parts and "
                           "paths yet");
}
