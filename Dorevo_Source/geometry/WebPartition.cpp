// The split of a layer's webs into pours and the others, the drawing of the pours, and the
// culled replay of the other webs' walks for a redraw.
#include "geometry/WebPartition.h"

#include "geometry/EditingOps.h"
#include "geometry/Layer.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/StripIndex.h"
#include "geometry/Trace.h"
#include "geometry/WebList.h"
#include "output/OutputOps.h"
#include "parts/PadType.h"
#include "parts/Pin.h"
#include "view/CTavrinView.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <unordered_set>
#include <utility>

namespace {

int64_t Magnitude(int64_t value) {
    return value < 0 ? -value : value;
}

// How far any pin pad's drawing can reach from its peg, in dots, whichever shapes it has: the
// largest width and height together among all the pad shapes there are (more than the whole
// diagonal, which is twice what a turned shape needs), the largest spacing once for each of a
// pad's three shapes and the island's extra clearance, each counted twice (the plane's spokes
// and their clearance come from those), and the largest hole any pin has had. Shapes are shared
// and never change, and there are few of them, so the bound is found again for every redraw;
// the largest hole only grows. Generous on purpose: copper is passed over only when it lies well
// clear of the view.
int64_t LargestPadReach(int extraSpacing) {
    int64_t across = 0;
    int64_t spacing = 0;
    for (const PadType* shape : PadType::padTypeList) {
        across = std::max(across, Magnitude(shape->Width()) + Magnitude(shape->Height()));
        spacing = std::max(spacing, Magnitude(shape->Spacing()));
    }
    return across + 2 * (Magnitude(extraSpacing) + 3 * spacing) + Magnitude(Pin::LargestHole());
}

// The larger magnitude of the ends of a range of sizes; 0 before any size was noted.
int64_t LargestMagnitude(const Trace::SizeRange& sizes) {
    if (sizes.smallest > sizes.largest) {
        return 0;
    }
    return std::max(Magnitude(sizes.smallest), Magnitude(sizes.largest));
}

// How far any trace's drawing can reach from its centre line, in dots: half the widest width and
// the widest spacing any trace has had.
int64_t LargestTraceReach() {
    return LargestMagnitude(Trace::Widths()) / 2 + LargestMagnitude(Trace::Spacings());
}

// Webs of a layer with their keys on its list.
using KeyedWebs = std::vector<std::pair<std::size_t, PegWeb*>>;

// Puts the webs in the order the layer lists them, each once. Keys grow along the list, but webs
// placed into one gap over and over may come to share a key: webs sharing one are put in order
// by a walk over the list.
void InListOrder(const Layer& layer, KeyedWebs& webs) {
    std::sort(webs.begin(), webs.end());
    webs.erase(std::unique(webs.begin(), webs.end()), webs.end());
    const auto sameKey = [](const auto& a, const auto& b) { return a.first == b.first; };
    if (std::adjacent_find(webs.begin(), webs.end(), sameKey) == webs.end()) {
        return;
    }
    std::unordered_set<const PegWeb*> wanted;
    for (const auto& [key, web] : webs) {
        wanted.insert(web);
    }
    webs.clear();
    for (PegWeb* web : layer.Webs()) {
        if (wanted.contains(web)) {
            webs.emplace_back(0, web);
        }
    }
}

} // namespace

WebPartition::WebPartition(const WebList& webs) {
    for (PegWeb* web : webs) {
        (web->Flood() ? floods_ : others_).push_back(web);
    }
}

WebPartition::WebPartition(const Layer& layer, const CTavrinView& view, int extraSpacing,
                           Walking walking)
    : recorded_(true) {
    Keep(layer, view, extraSpacing);
    // The walks are cut into pieces only to be shared among threads.
    CutIntoPieces(walking == Walking::Now ? 1 : kMostPieces);
    walkedAsBuilt_ = walking == Walking::Now;
    if (walkedAsBuilt_) {
        WalkPiece(0);
    }
}

void WebPartition::Keep(const Layer& layer, const CTavrinView& view, int extraSpacing) {
    int64_t left = 0;
    int64_t bottom = 0;
    int64_t right = 0;
    int64_t top = 0;
    const bool leavingOut = view.LeavingOutBeyond(left, bottom, right, top);
    // What the view adds round the copper: selection marks, the wider selection overdraw, pen
    // widths of a pixel or so.
    const int64_t margin = int64_t{8} * Magnitude(view.DotsPerPixel()) + 2;
    const int64_t padReach = LargestPadReach(extraSpacing);
    const int64_t traceReach = LargestTraceReach();
    auto strip = [](int64_t c, int count) {
        return StripScheme::StripOf(
            static_cast<int32_t>(std::clamp<int64_t>(c, std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max())),
            count);
    };
    // A view showing every strip of the index would meet nearly all the copper there: the list
    // is walked instead, keeping every web.
    const bool everyStrip =
        strip(left, layer.XStrips()) == 0 && strip(right, layer.XStrips()) == layer.XStrips() - 1 &&
        strip(bottom, layer.YStrips()) == 0 && strip(top, layer.YStrips()) == layer.YStrips() - 1;
    if (!leavingOut || everyStrip) {
        // The pours are few and listed apart: the other webs are taken from the list's array
        // without reading each web.
        std::vector<const PegWeb*> pours;
        for (const PegWeb* web : PegWeb::FloodWebs()) {
            if (layer.WebKey(*web) != Layer::kNotListed) {
                pours.push_back(web);
            }
        }
        const std::vector<PegWeb*>& webs = layer.Webs().InOrder();
        if (pours.empty()) {
            kept_ = webs;
            return;
        }
        std::sort(pours.begin(), pours.end(), std::less<>());
        for (PegWeb* web : webs) {
            if (std::binary_search(pours.begin(), pours.end(), web, std::less<>())) {
                floods_.push_back(web);
            } else {
                kept_.push_back(web);
            }
        }
        return;
    }
    // The layer's pours, in list order.
    KeyedWebs kept;
    for (PegWeb* web : PegWeb::FloodWebs()) {
        if (const std::size_t key = layer.WebKey(*web); key != Layer::kNotListed) {
            kept.emplace_back(key, web);
        }
    }
    InListOrder(layer, kept);
    for (const auto& [key, web] : kept) {
        floods_.push_back(web);
    }
    std::vector<PegWeb*> near;
    layer.WebsNear(left - margin, bottom - margin, right + margin, top + margin, padReach,
                   traceReach, near);
    // The other webs met, once each, in list order.
    kept.clear();
    kept.reserve(near.size());
    for (PegWeb* web : near) {
        const std::size_t key = layer.WebKey(*web);
        if (key != Layer::kNotListed && !web->Flood()) {
            kept.emplace_back(key, web);
        }
    }
    InListOrder(layer, kept);
    kept_.reserve(kept.size());
    for (const auto& [key, web] : kept) {
        kept_.push_back(web);
    }
}

void WebPartition::CutIntoPieces(std::size_t most) {
    const std::size_t webs = kept_.size();
    const std::size_t count =
        std::clamp<std::size_t>((webs + kWebsPerPiece - 1) / kWebsPerPiece, 1, most);
    pieces_.resize(count);
    for (std::size_t index = 0; index < count; ++index) {
        pieces_[index].firstWeb = webs * index / count;
        pieces_[index].endWeb = webs * (index + 1) / count;
    }
}

void WebPartition::Walk(std::size_t index) {
    if (index >= pieces_.size() || pieces_[index].walked) {
        throw std::logic_error("a piece of a redraw's webs walked twice or not there");
    }
    WalkPiece(index);
}

void WebPartition::WalkPiece(std::size_t index) {
    Piece& piece = pieces_[index];
    piece.walked = true;
    std::vector<Visit> pending;
    for (std::size_t web = piece.firstWeb; web < piece.endWeb; ++web) {
        RecordVisits(*kept_[web], piece, pending);
    }
}

void WebPartition::RecordVisits(PegWeb& web, Piece& piece, std::vector<Visit>& pending) {
    LayerPeg* root = web.FirstPeg();
    if (root == nullptr) {
        return;
    }
    // The walk of PegWeb::ForAllPegs, step for step: at each peg the main trace (its first other
    // trace in slot order) waits below the branches, which are taken first in slot order.
    pending.clear();
    pending.push_back({root, nullptr, 0});
    while (!pending.empty()) {
        Visit step = pending.back();
        pending.pop_back();
        step.marks = kVisited;
        if (step.peg->IsPinPad()) {
            step.marks |= kPinPad | kPegDrawn;
        }
        if (step.peg->IsSelected()) {
            step.marks |= kPegDrawn;
        }
        if (step.arriving != nullptr) {
            step.marks |= step.arriving->Selected() ? kSelectedArrival : kUnselectedArrival;
        }
        piece.marksMet |= step.marks;
        piece.visits.push_back(step);
        Trace* main = nullptr;
        Trace* branches[2] = {nullptr, nullptr};
        int branchCount = 0;
        for (Trace* trace : {step.peg->Trace1(), step.peg->Trace2(), step.peg->Trace3()}) {
            if (trace == nullptr || trace == step.arriving) {
                continue;
            }
            if (main == nullptr) {
                main = trace;
            } else if (branchCount < 2) {
                branches[branchCount++] = trace;
            }
        }
        if (main != nullptr) {
            pending.push_back({main->OtherSide(step.peg), main, 0});
        }
        for (int i = branchCount - 1; i >= 0; --i) {
            pending.push_back({branches[i]->OtherSide(step.peg), branches[i], 0});
        }
    }
    piece.webEnds.push_back(piece.visits.size());
}

void WebPartition::ForAllNonFloodPegs(PegOperation& op) {
    for (PegWeb* web : others_) {
        web->ForAllPegs(op);
    }
}

void WebPartition::DrawNonFloodPegs(PegOperation& op, CTavrinView& view, uint8_t wanted) {
    if (!recorded_) {
        for (PegWeb* web : others_) {
            web->ForAllPegs(op);
            view.FinishLine();
        }
        return;
    }
    // The pegs and traces of a large board lie all over memory, and the partition was built on
    // another thread: what the visits a few ahead will read is asked for before it is needed,
    // the visit's peg and trace further ahead, the trace's ends (known once it is in) nearer.
    constexpr std::size_t kNear = 6;
    constexpr std::size_t kFar = 2 * kNear;
    for (const Piece& piece : pieces_) {
        if (!piece.walked) {
            throw std::logic_error("a redraw's webs drawn before they were walked");
        }
        if ((piece.marksMet & wanted) == 0) {
            // Nothing to draw, so no run of lines to finish either.
            continue;
        }
        const std::vector<Visit>& visits = piece.visits;
        const std::size_t count = visits.size();
        std::size_t at = 0;
        for (const std::size_t end : piece.webEnds) {
            for (; at < end; ++at) {
                if (at + kFar < count && (visits[at + kFar].marks & wanted) != 0) {
                    __builtin_prefetch(visits[at + kFar].peg);
                    __builtin_prefetch(visits[at + kFar].arriving);
                }
                if (at + kNear < count && (visits[at + kNear].marks & wanted) != 0) {
                    if (const Trace* ahead = visits[at + kNear].arriving) {
                        __builtin_prefetch(ahead->Peg1());
                        __builtin_prefetch(ahead->Peg2());
                    }
                }
                const Visit& visit = visits[at];
                if ((visit.marks & wanted) != 0) {
                    op.Op(*visit.peg, visit.arriving);
                }
            }
            view.FinishLine();
        }
    }
}

std::size_t WebPartition::DrawnWebCount() const {
    if (!recorded_) {
        return others_.size();
    }
    std::size_t count = 0;
    for (const Piece& piece : pieces_) {
        count += piece.webEnds.size();
    }
    return count;
}

void WebPartition::DrawFlood(CTavrinView& view) {
    for (PegWeb* web : floods_) {
        OpDrawUnselectedPaths unselected(view);
        web->ForAllPegs(unselected);
        view.FinishLine();
        OpDrawFatSelectedPaths fatSelected(view);
        web->ForAllPegs(fatSelected);
        view.FinishLine();
        {
            StSaveContext saved(view);
            view.SetSelectionColor();
            OpDrawSelectedPaths selected(view);
            web->ForAllPegs(selected);
            view.FinishLine();
        }
        web->DrawPartialFlood(view);
    }
}

void WebPartition::GerberFlood(GerberFile& file) {
    for (PegWeb* web : floods_) {
        OpWriteGerberTraces traces(file);
        web->ForAllPegs(traces);
        web->GerberPartialFlood(file);
    }
}
