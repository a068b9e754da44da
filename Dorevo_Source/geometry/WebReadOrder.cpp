// WebReadOrder: the read-back order of every layer's webs from one walk of the parts.
#include "geometry/WebReadOrder.h"

#include "design/Design.h"
#include "geometry/Layer.h"
#include "geometry/PegWeb.h"
#include "geometry/PointerSet.h"
#include "parts/Part.h"

#include <algorithm>

namespace {

// Calls `take` with every web the placed parts install, in the order of the parts (a web two
// parts install comes twice: a layer takes it the first time), and finds the datum on the way.
template <typename Take> void WalkInstalledWebs(const Design& design, Peg& datum, Take take) {
    std::vector<PegWeb*> gathered;
    for (const PartPtr& held : design.AllParts()) {
        if (const Part* part = held.Ptr()) {
            gathered.clear();
            part->GatherInstalledWebs(gathered);
            for (PegWeb* web : gathered) {
                take(web);
            }
            // The part's pins are at hand now; the datum is the last such pin met.
            part->FindSDatum(datum);
        }
    }
}

} // namespace

WebReadOrder::WebReadOrder(const Design& design) : design_(design) {
    WalkInstalledWebs(design, datum_, [this](PegWeb* web) {
        const Layer* layer = web->MyLayerReference().ValidLayer();
        if (layer == nullptr || layer->WebKey(*web) == Layer::kNotListed) {
            elsewhere_.push_back(web);
            return;
        }
        // A free path is not ordered as a part's web: its layer takes it in its own order.
        if (web->IsFreePath()) {
            return;
        }
        auto kept = std::find_if(installedOn_.begin(), installedOn_.end(),
                                 [layer](const auto& entry) { return entry.first == layer; });
        if (kept == installedOn_.end()) {
            kept = installedOn_.insert(kept, {layer, {}});
        }
        kept->second.push_back(web);
    });
}

std::vector<PegWeb*> WebReadOrder::For(const Layer& layer) const {
    const bool listsElsewhere =
        std::any_of(elsewhere_.begin(), elsewhere_.end(), [&layer](const PegWeb* web) {
            return layer.WebKey(*web) != Layer::kNotListed;
        });
    const WebList& webs = layer.Webs();
    std::vector<PegWeb*> ordered;
    ordered.reserve(webs.size());
    // The parts' webs this layer lists, in the parts' order, each the first time.
    PointerSet<PegWeb> taken;
    if (listsElsewhere) {
        // The layer's share of the parts' webs is not in one list: all of them, in order.
        Peg datum;
        WalkInstalledWebs(design_, datum, [&](PegWeb* web) {
            if (layer.WebKey(*web) != Layer::kNotListed && !web->IsFreePath() &&
                taken.Insert(web)) {
                ordered.push_back(web);
            }
        });
    } else {
        // Kept listed on this layer and no free path: the webs need not be read again.
        for (const auto& [on, installed] : installedOn_) {
            if (on != &layer) {
                continue;
            }
            for (PegWeb* web : installed) {
                if (taken.Insert(web)) {
                    ordered.push_back(web);
                }
            }
        }
    }
    // The rest: the webs not taken above (a web taken there is no free path).
    for (PegWeb* web : webs) {
        if (!taken.Contains(web)) {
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
