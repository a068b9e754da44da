// WebReadOrder: the order in which a layer lists its webs once its design is read back from its
// file, worked out for every layer from one walk of the design's parts.
#pragma once

#include <deque>
#include <vector>

class Design;
class Layer;
class PegWeb;

// On each layer, first the webs the design's placed parts install (Part::GatherInstalledWebs),
// part by part in the design's order, each taken by the first part that installs it; then the
// layer's other webs (the free paths, and webs of parts no placed part installs) in the layer's
// own order. The parts are walked once, when the order is made; each layer's order is then a pass
// over that layer's webs, so a plot set of many files pays for the walk once.
class WebReadOrder {
public:
    explicit WebReadOrder(const Design& design);

    // The webs of `layer` in that order.
    std::vector<PegWeb*> For(const Layer& layer) const;

private:
    // Every web the placed parts install, in the order of the parts (a web two parts install
    // comes twice: a layer takes it the first time).
    // A deque grows by blocks, without the spare half a vector's doubling keeps: it is held
    // while the largest plot of a large board is written.
    std::deque<PegWeb*> installed_;
};

// Brackets an output that walks many layers in their read-back order (Layer::WebsAsRead) while
// the design stands still: within the bracket every layer's order comes from one WebReadOrder,
// made at the first walk. Nothing may change the design's parts or webs within it. Brackets nest
// (the inner one uses the outer one's order).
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
