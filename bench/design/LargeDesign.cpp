// The large design of the file benchmarks, built through the model.
#include "LargeDesign.h"

#include "design/CopperRecords.h"
#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/LayerPeg.h"
#include "geometry/LayerReference.h"
#include "geometry/PegWeb.h"
#include "geometry/Token.h"
#include "geometry/Trace.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <list>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace largedesign {

namespace {

constexpr int32_t kMil = 2540;
// The parts stand on a grid inside this margin (mils), which leaves a DIP's height free at the
// top.
constexpr int kMarginMils = 500;
constexpr int kDipHeightMils = 300;
constexpr int kDipPins = 16;
// A chain's bends stand this far (mils) either side of the straight line from via to pin.
constexpr int kZigzagMils = 15;

Part* AddType(Design& design, const char* text) {
    CStringToken token(text);
    ++token;
    return design.AddPartType(Part::NewPartTemplate(token, design));
}

// A part of the type, named, put at `at` as the readers put one: moved there, flipped about it
// when on the back, turned about it; then placed.
Part* PlacePart(Design& design, Part& type, const std::string& name, const std::string& value,
                const Peg& at, double rotation, bool back) {
    Part* part = type.Instantiate(design);
    part->Rename(name);
    part->Revalue(value);
    part->PositionAt(at);
    if (back) {
        part->Reverse(at);
    }
    if (rotation != 0.0) {
        part->Rotate(at, rotation);
    }
    design.AddPart(part);
    return part;
}

Peg MilPoint(int64_t xMils, int64_t yMils) {
    return Peg(static_cast<int32_t>(xMils * kMil), static_cast<int32_t>(yMils * kMil));
}

// One chain to build: from the copper of the via's net on one copper layer to the pin's pad.
struct Chain {
    std::size_t via;
    Pin* pin;
    int layer;
};

// Joins two pegs with a trace of that width and spacing; throws when the model refuses.
void Join(LayerPeg* from, LayerPeg* to, int32_t width, int32_t spacing) {
    Trace* trace = OpJoinPegs::Do(from, to);
    if (trace == nullptr) {
        throw std::logic_error("the large design's chain could not be joined");
    }
    trace->SetWidth(width);
    trace->SetSpacing(spacing);
}

// Builds the chains, `segments` traces in all, and lists the paths they make.
void BuildChains(Design& design, const std::vector<Part*>& vias, const std::vector<Chain>& chains,
                 int64_t segments, int copperLayers, Built& built) {
    const int64_t chainCount = std::max<int64_t>(1, static_cast<int64_t>(chains.size()));
    // Each chain starts on the copper of its via on its layer: the via's pad while it has a free
    // slot, else a bend of an earlier chain there (a peg takes three traces), so that the copper of
    // a via on a layer is one tree. The via's path on that layer takes in every chain and the
    // pins' own pad webs: a path listed once stays the one that grows.
    const int64_t perChain = segments / chainCount;
    const int64_t extra = segments % chainCount;
    std::unordered_map<int64_t, std::vector<LayerPeg*>> starts;
    std::unordered_set<PegWeb*> listed;
    for (std::size_t n = 0; n < chains.size(); ++n) {
        const Chain& chain = chains[n];
        std::vector<LayerPeg*>& free =
            starts[static_cast<int64_t>(chain.via) * copperLayers + chain.layer];
        if (free.empty()) {
            free.push_back(vias[chain.via]->GetFirstPin()->PegOnLayerNumber(chain.layer));
        }
        while (free.back() != nullptr && free.back()->full()) {
            free.pop_back();
        }
        LayerPeg* start = free.back();
        PinPeg* pinPad = chain.pin->PegOnLayerNumber(chain.layer);
        if (start == nullptr || pinPad == nullptr) {
            throw std::logic_error("the large design's chain has no pad on its layer");
        }
        const int64_t count = perChain + (static_cast<int64_t>(n) < extra ? 1 : 0);
        const int32_t width = (8 + 2 * static_cast<int32_t>(n % 3)) * kMil;
        const int32_t spacing = 8 * kMil;
        const Peg from = start->Pos();
        const Peg to = pinPad->Pos();
        const double dx = static_cast<double>(to.X()) - from.X();
        const double dy = static_cast<double>(to.Y()) - from.Y();
        const double length = std::max(1.0, std::hypot(dx, dy));
        const double normalX = -dy / length * kZigzagMils * kMil;
        const double normalY = dx / length * kZigzagMils * kMil;
        LayerPeg* previous = start;
        std::vector<LayerPeg*> bends;
        for (int64_t bend = 1; bend < count; ++bend) {
            const double t = static_cast<double>(bend) / static_cast<double>(count);
            const double side = bend % 2 == 0 ? -1.0 : 1.0;
            LayerPeg* peg = OpNewLayerPeg::Do();
            peg->SetPosition(static_cast<int32_t>(std::lround(from.X() + dx * t + side * normalX)),
                             static_cast<int32_t>(std::lround(from.Y() + dy * t + side * normalY)));
            Join(previous, peg, width, spacing);
            previous = peg;
            bends.push_back(peg);
        }
        Join(previous, pinPad, width, spacing);
        // The bends have one free slot each; the start keeps its place while it has one.
        free.insert(free.begin(), bends.begin(), bends.end());
        built.traces += static_cast<int>(count);
        PegWeb* web = start->GetLayerWeb();
        if (listed.insert(web).second) {
            design.AddPegWeb(web);
        }
        DoOp::FlushAll();
    }
    built.paths = static_cast<int>(listed.size());
}

// ---- The fault-free board ----
//
// Each component stands in a tile with its own via and one net. Its pins join the via on one
// layer (both pins of a two-pin part on its side, every pin of a DIP on one inner layer), so that
// there the tile's copper is one web; the chains keep inside the tile's pads, and tiles stand far
// enough apart that no trace comes near another tile's copper on any layer.

// Tile sizes (mils): a two-pin part with its via above it; a DIP with its via between its rows.
constexpr int kTwoPinTileMils = 150;
constexpr int kDipTileWidthMils = 800;
constexpr int kDipTileHeightMils = 400;
constexpr int kTileMarginMils = 200;

// Where the tiles stand: the DIPs' rows from the bottom, the two-pin parts' rows above them.
struct TilePlan {
    int boardMils;
    int dipsPerRow;
    int twoPinsPerRow;
    int dipRows;
};

TilePlan PlanTiles(const Counts& counts) {
    for (int board = counts.boardMils;; board += std::max(1, board / 50)) {
        const int usable = board - 2 * kTileMarginMils;
        const int dipsPerRow = usable / kDipTileWidthMils;
        const int twoPinsPerRow = usable / kTwoPinTileMils;
        if ((counts.dips > 0 && dipsPerRow < 1) || twoPinsPerRow < 1) {
            continue;
        }
        const int dipRows = counts.dips > 0 ? (counts.dips + dipsPerRow - 1) / dipsPerRow : 0;
        const int twoPinRows = (counts.twoPinParts + twoPinsPerRow - 1) / twoPinsPerRow;
        if (dipRows * kDipTileHeightMils + twoPinRows * kTwoPinTileMils <= usable) {
            return {board, dipsPerRow, twoPinsPerRow, dipRows};
        }
    }
}

Built BuildFaultFree(Design& design, CTavrinView& view, const Counts& counts) {
    if (counts.twoPinParts < 0 || counts.dips < 0 || counts.twoPinParts + counts.dips < 1 ||
        counts.copperLayers < 2 ||
        counts.segments < 2 * int64_t{counts.twoPinParts} + kDipPins * int64_t{counts.dips}) {
        throw std::invalid_argument("the fault-free design needs a component, two copper layers "
                                    "and a segment for every chain");
    }
    const TilePlan plan = PlanTiles(counts);
    design.SetLayers(counts.copperLayers);
    design.Resize(plan.boardMils * kMil, plan.boardMils * kMil);
    Part* twoPinType = AddType(design, kTwoPinType);
    Part* dipType = AddType(design, kDipType);
    Part* viaType = AddType(design, kViaType);

    // Every component with its via and its pins' layer.
    struct Tile {
        Part* part;
        int layer;
    };
    std::vector<Tile> tiles;
    std::vector<Part*> vias;
    const int lastLayer = counts.copperLayers - 1;
    const int innerLayers = std::max(1, counts.copperLayers - 2);
    for (int n = 0; n < counts.dips; ++n) {
        const int64_t x = kTileMarginMils + int64_t{n % plan.dipsPerRow} * kDipTileWidthMils;
        const int64_t y = kTileMarginMils + int64_t{n / plan.dipsPerRow} * kDipTileHeightMils;
        Part* dip = PlacePart(design, *dipType, "U" + std::to_string(n + 1), "74HC595",
                              MilPoint(x + 50, y + 50), 0.0, false);
        const int layer = counts.copperLayers > 2 ? 1 + n % innerLayers : 0;
        tiles.push_back({dip, layer});
        vias.push_back(PlacePart(design, *viaType, "VIA" + std::to_string(vias.size() + 1), "",
                                 MilPoint(x + 400, y + 200), 0.0, false));
    }
    const int64_t twoPinBase = kTileMarginMils + int64_t{plan.dipRows} * kDipTileHeightMils;
    for (int n = 0; n < counts.twoPinParts; ++n) {
        const int64_t x = kTileMarginMils + int64_t{n % plan.twoPinsPerRow} * kTwoPinTileMils;
        const int64_t y = twoPinBase + int64_t{n / plan.twoPinsPerRow} * kTwoPinTileMils;
        const bool back = n % 2 == 1;
        Part* part = PlacePart(design, *twoPinType, "R" + std::to_string(n + 1), "10k",
                               MilPoint(x + 75, y + 45), 0.0, back);
        tiles.push_back({part, back ? lastLayer : 0});
        vias.push_back(PlacePart(design, *viaType, "VIA" + std::to_string(vias.size() + 1), "",
                                 MilPoint(x + 75, y + 115), 0.0, false));
    }

    Built built;
    built.parts = static_cast<int>(tiles.size() + vias.size());
    std::vector<Chain> chains;
    for (std::size_t n = 0; n < tiles.size(); ++n) {
        auto* net = new Signal("N" + std::to_string(n + 1));
        design.AddSignal(net);
        vias[n]->GetFirstPin()->SetSignal(net, view);
        built.pins += 1;
        for (Pin* pin : tiles[n].part->Pins()) {
            pin->SetSignal(net, view);
            chains.push_back({n, pin, tiles[n].layer});
            built.pins += 1;
        }
    }
    DoOp::FlushAll();
    built.nets = static_cast<int>(tiles.size());
    BuildChains(design, vias, chains, counts.segments, counts.copperLayers, built);
    PegWeb::ForgetChangedWebs();
    return built;
}

} // namespace

Counts Counts::Scaled(double fraction) const {
    auto scale = [fraction](int count) {
        return std::max(1, static_cast<int>(std::lround(count * fraction)));
    };
    Counts scaled = *this;
    scaled.twoPinParts = scale(twoPinParts);
    scaled.dips = scale(dips);
    scaled.vias = scale(vias);
    scaled.segments = scale(segments);
    scaled.boardMils = std::max(1, static_cast<int>(std::lround(boardMils * std::sqrt(fraction))));
    return scaled;
}

Built Build(Design& design, CTavrinView& view, const Counts& counts) {
    if (counts.faultFree) {
        return BuildFaultFree(design, view, counts);
    }
    const int components = counts.twoPinParts + counts.dips;
    const int unrouted = std::clamp(counts.unroutedNetPins, 0, counts.twoPinParts);
    const int64_t chainCount =
        2 * int64_t{counts.twoPinParts} + kDipPins * int64_t{counts.dips} - unrouted;
    if (counts.vias < 1 || counts.twoPinParts < 0 || counts.dips < 0 || counts.copperLayers < 2 ||
        counts.segments < chainCount) {
        throw std::invalid_argument("the large design needs a via, two copper layers and a "
                                    "segment for every chain");
    }
    design.SetLayers(counts.copperLayers);
    design.Resize(counts.boardMils * kMil, counts.boardMils * kMil);
    Part* twoPinType = AddType(design, kTwoPinType);
    Part* dipType = AddType(design, kDipType);
    Part* viaType = AddType(design, kViaType);

    // One cell of a square grid per component, and per via; a via stands in its cell above the
    // cell's component. The DIPs take the last cells, shifted a little each along their row, so
    // that no two pins meet at one point.
    const int cells = std::max(components, counts.vias);
    const int perSide = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(cells))));
    const int pitch = (counts.boardMils - 2 * kMarginMils - kDipHeightMils) / perSide;
    if (pitch < 100) {
        throw std::invalid_argument("the large design's board is too small for its parts");
    }
    auto cellCorner = [&](int cell) {
        return std::pair<int64_t, int64_t>{kMarginMils + int64_t{cell % perSide} * pitch,
                                           kMarginMils + int64_t{cell / perSide} * pitch};
    };

    std::mt19937 random(counts.seed);
    Built built;
    std::vector<Part*> twoPins;
    std::vector<Part*> dips;
    std::vector<Part*> vias;
    twoPins.reserve(static_cast<std::size_t>(counts.twoPinParts));
    dips.reserve(static_cast<std::size_t>(counts.dips));
    vias.reserve(static_cast<std::size_t>(counts.vias));
    for (int n = 0; n < counts.twoPinParts; ++n) {
        const auto [x, y] = cellCorner(n);
        const double rotation = 90.0 * static_cast<double>(random() % 4);
        twoPins.push_back(PlacePart(design, *twoPinType, "R" + std::to_string(n + 1), "10k",
                                    MilPoint(x + pitch / 2, y + pitch / 2), rotation, n % 2 == 1));
    }
    for (int n = 0; n < counts.dips; ++n) {
        const auto [x, y] = cellCorner(counts.twoPinParts + n);
        dips.push_back(PlacePart(design, *dipType, "U" + std::to_string(n + 1), "74HC595",
                                 MilPoint(x + 25 * (n % 4), y), 0.0, false));
    }
    for (int n = 0; n < counts.vias; ++n) {
        const auto [x, y] = cellCorner(n);
        vias.push_back(PlacePart(design, *viaType, "VIA" + std::to_string(n + 1), "",
                                 MilPoint(x + pitch / 2, y + pitch * 4 / 5), 0.0, false));
    }
    built.parts = components + counts.vias;

    // One net per via; every pin joins one, and a chain to that net's via.
    std::vector<Signal*> nets;
    nets.reserve(vias.size());
    for (std::size_t n = 0; n < vias.size(); ++n) {
        auto* net = new Signal("N" + std::to_string(n + 1));
        design.AddSignal(net);
        nets.push_back(net);
        vias[n]->GetFirstPin()->SetSignal(net, view);
    }
    Signal* ground = nullptr;
    if (unrouted > 0) {
        ground = new Signal("GND");
        design.AddSignal(ground);
    }
    const int lastLayer = counts.copperLayers - 1;
    std::vector<Chain> chains;
    chains.reserve(static_cast<std::size_t>(chainCount));
    auto addPin = [&](Pin* pin, std::size_t viaIndex, int layer) {
        pin->SetSignal(nets[viaIndex], view);
        chains.push_back({viaIndex, pin, layer});
    };
    const std::size_t viaCount = vias.size();
    for (std::size_t n = 0; n < twoPins.size(); ++n) {
        const int side = n % 2 == 1 ? lastLayer : 0;
        const auto& pins = twoPins[n]->Pins();
        if (static_cast<int>(n) < unrouted) {
            pins.front()->SetSignal(ground, view);
        } else {
            addPin(pins.front(), n % viaCount, side);
        }
        addPin(pins.back(), (n + 1) % viaCount, side);
    }
    const int innerLayers = std::max(1, counts.copperLayers - 2);
    for (std::size_t n = 0; n < dips.size(); ++n) {
        int pinNumber = 0;
        for (Pin* pin : dips[n]->Pins()) {
            ++pinNumber;
            // Through-hole pins: the chains run on the inner layers, or on the outer ones of a
            // two-layer board.
            const int layer = counts.copperLayers > 2 ? 1 + pinNumber % innerLayers
                                                      : (pinNumber % 2 == 0 ? 0 : lastLayer);
            addPin(pin, (twoPins.size() + n + static_cast<std::size_t>(pinNumber)) % viaCount,
                   layer);
        }
    }
    DoOp::FlushAll();
    built.nets = static_cast<int>(nets.size()) + (ground != nullptr ? 1 : 0);
    built.pins = 2 * counts.twoPinParts + kDipPins * counts.dips + counts.vias;

    BuildChains(design, vias, chains, counts.segments, counts.copperLayers, built);
    PegWeb::ForgetChangedWebs();
    return built;
}

Built BuildAllShown(Design& design, CTavrinView& view, const Counts& counts) {
    const Built built = Build(design, view, counts);
    std::list<LayerReference> layers;
    design.LayerList(layers);
    for (const LayerReference& layer : layers) {
        layer.SetVisible(true);
    }
    return built;
}

void ReleaseShared() {
    DoOp::FlushAll();
    PegWeb::ForgetChangedWebs();
    PadType::DumpPads();
}

} // namespace largedesign
