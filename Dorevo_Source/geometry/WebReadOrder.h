// WebReadOrder: the order in which a layer lists its webs once its design is read back from its
// file, worked out for every layer from one walk of the design's parts.
#pragma once

#include "geometry/Peg.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

class Design;
class Layer;
class PegWeb;

// On each layer, first the webs the design's placed parts install (Part::GatherInstalledWebs),
// part by part in the design's order, each taken by the first part that installs it; then the
// layer's other webs (the free paths, and webs of parts no placed part installs) in the layer's
// own order. The parts are walked once, when the order is made; each layer's order is then a pass
// over that layer's own webs, so a plot set of many files pays for the walk once.
class WebReadOrder {
public:
    explicit WebReadOrder(const Design& design);

    // The webs of `layer` in that order.
    std::vector<PegWeb*> For(const Layer& layer) const;

    // The design's datum (Design::Datum), found in the same walk of the parts: every file of a
    // set takes its coordinates from it.
    const Peg& Datum() const { return datum_; }

    // The width and height of the plots' image (Design::PlotImage), kept by the first output
    // that works it out: it walks every peg of the design.
    struct Extent {
        int32_t width = 0;
        int32_t height = 0;
    };
    const std::optional<Extent>& KeptImage() const { return image_; }
    void KeepImage(const Extent& image) { image_ = image; }

private:
    const Design& design_;
    // Those webs by the layer they name and are listed on, but for the free paths, so that a
    // layer's order costs what the layer holds, not what the design holds. A deque grows by
    // blocks, without the spare half a vector's doubling keeps: it is held while the largest plot
    // of a large board is written.
    std::vector<std::pair<const Layer*, std::deque<PegWeb*>>> installedOn_;
    // Those webs not listed on the layer they name (most are listed nowhere). A layer that lists
    // one of them takes its order from a walk of all the parts' webs.
    std::vector<PegWeb*> elsewhere_;
    Peg datum_;
    std::optional<Extent> image_;
};

// Brackets an output that walks many layers in their read-back order (Layer::WebsAsRead) while
// the design stands still: within the bracket every layer's order comes from one WebReadOrder,
// made at the first walk, and so do the datum and the plots' image. Nothing may change the
// design's parts, pins or copper within it. Brackets nest (the inner one uses the outer one's
// order).
//
//     const StFixedWebOrder fixed(design);
//     copper_.WriteGerber(...); silk_.WriteGerber(...);
class StFixedWebOrder {
public:
    explicit StFixedWebOrder(Design& design);
    ~StFixedWebOrder();
    StFixedWebOrder(const StFixedWebOrder&) = delete;
    StFixedWebOrder& operator=(const StFixedWebOrder&) = delete;

private:
    Design& design_;
    bool owner_;
};
