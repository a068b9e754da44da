// WebReadOrder: the read-back order of every layer's webs from one walk of the parts.
#include "geometry/WebReadOrder.h"

#include "design/Design.h"
#include "geometry/Layer.h"
#include "geometry/PegWeb.h"
#include "geometry/PointerSet.h"
#include "parts/Part.h"

WebReadOrder::WebReadOrder(const Design& design) {
    std::vector<PegWeb*> gathered;
    for (const PartPtr& held : design.AllParts()) {
        if (const Part* part = held.Ptr()) {
            gathered.clear();
            part->GatherInstalledWebs(gathered);
            installed_.insert(installed_.end(), gathered.begin(), gathered.end());
        }
    }
}

std::vector<PegWeb*> WebReadOrder::For(const Layer& layer) const {
    const WebList& webs = layer.Webs();
    std::vector<PegWeb*> ordered;
    ordered.reserve(webs.size());
    // The parts' webs this layer lists, in the parts' order, each the first time.
    PointerSet<PegWeb> taken;
    for (PegWeb* web : installed_) {
        // Most belong to other layers: the list's own mark rules them out first.
        if (layer.WebKey(*web) != Layer::kNotListed && !web->IsFreePath() && taken.Insert(web)) {
            ordered.push_back(web);
        }
    }
    for (PegWeb* web : webs) {
        if (web->IsFreePath() || !taken.Contains(web)) {
            ordered.push_back(web);
        }
    }
    return ordered;
}

StFixedWebOrder::StFixedWebOrder(Design& design)
    : design_(design), owner_(design.fixedWebOrder_ == nullptr) {
    if (owner_) {
        design_.fixedWebOrder_ = std::make_unique<WebReadOrder>(design_);
    }
}

StFixedWebOrder::~StFixedWebOrder() {
    if (owner_) {
        design_.fixedWebOrder_.reset();
    }
}
