// The design model.
#include "design/Design.h"

#include "geometry/PegWeb.h"
#include "platform/framework/LDocument.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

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

LayerGroup* Design::WhichLayerGroup(char) {
    throw std::logic_error("Design::WhichLayerGroup: the design's layer groups are not set up yet");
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
