// The split of a layer's webs into pours and the others, the drawing of the pours, and the
// culled replay of the other webs' walks for a redraw.
#include "geometry/WebPartition.h"

#include "geometry/EditingOps.h"
#include "geometry/Layer.h"
#include "geometry/LayerPeg.h"
#include "geometry/OutputOps.h"
#include "geometry/PegWeb.h"
#include "geometry/StripIndex.h"
#include "geometry/Trace.h"
#include "geometry/WebList.h"
#include "parts/PadType.h"
#include "parts/Pin.h"
#include "view/BoardCanvas.h"

#include <algorithm>
#include <array>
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

// Asks for the cache lines `object` lies on, ahead of reading it: the copper is kept in pools
// with no regard for cache lines, and most pegs lie across two of them.
template <typename T> void AskForWhole(const T* object) {
    static_assert(sizeof(T) <= 64 + alignof(T), "an object on at most two cache lines");
    const char* first = reinterpret_cast<const char*>(object);
    __builtin_prefetch(first);
    __builtin_prefetch(first + sizeof(T) - 1);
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

WebPartition::WebPartition(const std::vector<PegWeb*>& webs) {
    for (PegWeb* web : webs) {
        (web->Flood() ? floods_ : others_).push_back(web);
    }
}

WebPartition::WebPartition(const Layer& layer, const CTavrinView& view, int extraSpacing,
                           Walking walking)
    : recorded_(true) {
    Keep(layer, view, extraSpacing);
    // The walks are cut into pieces only to be shared among threads.
    CutIntoPieces(walking == Walking::Later);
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
    const BoardCanvas& canvas = CanvasOf(view);
    const bool leavingOut = canvas.LeavingOutBeyond(left, bottom, right, top);
    // What the view adds round the copper: selection marks, the wider selection overdraw, pen
    // widths of a pixel or so.
    const int64_t margin = int64_t{8} * Magnitude(canvas.DotsPerPixel()) + 2;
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

void WebPartition::CutIntoPieces(bool shared) {
    const std::size_t webs = kept_.size();
    if (!shared) {
        pieces_.resize(1);
        pieces_.front().endWeb = webs;
        return;
    }
    // Threads take the pieces in order as they come free. Each piece holds a share of the webs
    // not yet cut, so the pieces shrink along the list: the last pieces taken are small and the
    // threads end their walks nearly together, however unevenly the webs' copper is spread.
    std::size_t first = 0;
    do {
        const std::size_t size =
            std::max(kFewestWebsPerPiece, (webs - first + kShares - 1) / kShares);
        Piece& piece = pieces_.emplace_back();
        piece.firstWeb = first;
        first = std::min(webs, first + size);
        piece.endWeb = first;
    } while (first < webs);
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
    // A walk is a chase from peg to trace to peg, each read waiting for the one before, and the
    // copper of a large board lies all over memory: several webs are walked side by side, a step
    // of each in turn, so that what each step needs is asked for from memory a round ahead. A
    // step first reads its peg (asked for when the step was found) and asks for the peg's
    // traces; in its next turn it records the visit and finds the steps after it. The visits of
    // each web are kept apart and added to the piece in web order. A round of eight walks is
    // shorter than a read from memory takes: sixteen keep more reads under way.
    constexpr std::size_t kSideBySide = 16;
    enum class Slot : uint8_t { Free, Going, Done };
    struct SideWalk {
        std::vector<Visit> pending;
        std::vector<Visit> visits;
        std::vector<PadVisit> pads;
        std::size_t web = 0;
        Slot slot = Slot::Free;
        bool begun = false; // the next step's peg was read and its traces asked for
    };
    // Kept for the thread, so that walking takes no memory once the vectors have grown.
    thread_local std::array<SideWalk, kSideBySide> walks;
    for (SideWalk& walk : walks) {
        walk.slot = Slot::Free;
    }
    // The webs begun but not yet added are those from nextToAdd to nextWeb; `slotOf` says where
    // each is walked (kSideBySide for a web with nothing to walk).
    std::size_t nextWeb = piece.firstWeb;
    std::size_t nextToAdd = piece.firstWeb;
    std::vector<std::size_t> slotOf(piece.endWeb - piece.firstWeb, kSideBySide);
    std::size_t walking = 0;
    bool webEnded = false; // since the last pad added
    // Noted here and written to the piece once, at its end.
    uint8_t marksMet = 0;
    for (;;) {
        // Free slots take the next webs.
        for (std::size_t slot = 0; slot < kSideBySide && nextWeb < piece.endWeb; ++slot) {
            SideWalk& walk = walks[slot];
            if (walk.slot != Slot::Free) {
                continue;
            }
            // A web with nothing to visit is added as it is, and leaves the slot free.
            std::size_t web = nextWeb;
            LayerPeg* root = nullptr;
            while (root == nullptr && nextWeb < piece.endWeb) {
                web = nextWeb++;
                if (nextWeb + kSideBySide < piece.endWeb) {
                    AskForWhole(kept_[nextWeb + kSideBySide]);
                }
                root = kept_[web]->FirstPeg();
            }
            if (root == nullptr) {
                break;
            }
            AskForWhole(root);
            walk.web = web;
            walk.visits.clear();
            walk.pads.clear();
            walk.pending.clear();
            walk.pending.emplace_back(root, nullptr);
            walk.begun = false;
            walk.slot = Slot::Going;
            slotOf[web - piece.firstWeb] = slot;
            ++walking;
        }
        // The webs walked to their end are added in order, up to the first still walked.
        while (nextToAdd < nextWeb) {
            const std::size_t slot = slotOf[nextToAdd - piece.firstWeb];
            if (slot < kSideBySide) {
                SideWalk& walk = walks[slot];
                if (walk.slot != Slot::Done) {
                    break;
                }
                piece.visits.insert(piece.visits.end(), walk.visits.begin(), walk.visits.end());
                if (!walk.pads.empty()) {
                    walk.pads.front().afterWebEnd = webEnded;
                    webEnded = false;
                    piece.pads.insert(piece.pads.end(), walk.pads.begin(), walk.pads.end());
                }
                walk.slot = Slot::Free;
            }
            piece.webEnds.push_back(piece.visits.size());
            webEnded = true;
            ++nextToAdd;
        }
        if (walking == 0) {
            if (nextWeb == piece.endWeb && nextToAdd == nextWeb) {
                piece.marksMet = marksMet;
                return;
            }
            continue;
        }
        for (SideWalk& walk : walks) {
            if (walk.slot != Slot::Going) {
                continue;
            }
            if (!walk.begun) {
                const LayerPeg& peg = *walk.pending.back().peg;
                for (const Trace* trace : {peg.Trace1(), peg.Trace2(), peg.Trace3()}) {
                    if (trace != nullptr) {
                        AskForWhole(trace);
                    }
                }
                // A pin pad's look lies beyond the peg's own members.
                if (peg.IsPinPad()) {
                    AskForWhole(static_cast<const PinPeg*>(&peg));
                }
                walk.begun = true;
                continue;
            }
            walk.begun = false;
            Step(walk.pending, walk.visits, walk.pads, marksMet);
            if (!walk.pending.empty()) {
                AskForWhole(walk.pending.back().peg);
            } else {
                walk.slot = Slot::Done;
                --walking;
            }
        }
    }
}

void WebPartition::Step(std::vector<Visit>& pending, std::vector<Visit>& visits,
                        std::vector<PadVisit>& pads, uint8_t& marksMet) {
    // The walk of PegWeb::ForAllPegs, step for step: at each peg the main trace (its first other
    // trace in slot order) waits below the branches, which are taken first in slot order.
    Visit step = pending.back();
    pending.pop_back();
    step.marks = kVisited;
    const bool pinPad = step.peg->IsPinPad();
    const bool selected = step.peg->IsSelected();
    if (pinPad) {
        step.marks |= kPinPad | kPegDrawn;
    }
    if (selected) {
        step.marks |= kPegDrawn;
    }
    if (pinPad || selected) {
        pads.push_back({step.peg,
                        pinPad ? static_cast<const PinPeg*>(step.peg)->Looks() : PinPeg::Look{},
                        pinPad, selected});
    }
    if (const Trace* arriving = step.arriving) {
        step.marks |= arriving->Selected() ? kSelectedArrival : kUnselectedArrival;
        // Both ends are at hand: this step's peg, and the one the walk came from.
        step.planted = arriving->Planted();
        step.width = arriving->GetWidth();
        step.end1 = *arriving->Peg1();
        step.end2 = *arriving->Peg2();
    }
    marksMet |= step.marks;
    visits.push_back(step);
    std::array<Trace*, 3> on{};
    const int count = PegWeb::StepsOn(*step.peg, step.arriving, on);
    for (int index = 0; index < count; ++index) {
        // Trace::OtherSide, without a call for every step.
        Trace* by = on[index];
        pending.emplace_back(by->Peg1() == step.peg ? by->Peg2() : by->Peg1(), by);
    }
}

void WebPartition::ForAllNonFloodPegs(PegOperation& op) {
    for (PegWeb* web : others_) {
        web->ForAllPegs(op);
    }
}

void WebPartition::DrawNonFloodPegs(PegOperation& op, CTavrinView& view, uint8_t wanted) {
    BoardCanvas& canvas = CanvasOf(view);
    if (!recorded_) {
        for (PegWeb* web : others_) {
            web->ForAllPegs(op);
            canvas.FinishLine();
        }
        return;
    }
    // The pegs and traces of a large board lie all over memory, and the partition was built on
    // another thread: what the visits a few ahead will read is asked for before it is needed,
    // the visit's peg (and trace, for a pass by the traces arrived by) further ahead, the trace's
    // ends (known once it is in) nearer. Ahead means among the visits the pass draws at: a pass
    // of the pads meets a pin pad only every so many visits.
    constexpr std::size_t kNear = 6;
    constexpr std::size_t kFar = 2 * kNear;
    const bool byTraces = (wanted & (kSelectedArrival | kUnselectedArrival)) != 0;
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
        // The wanted visits from `at` up to `far` have been asked for, `farAsked` of them, and
        // the trace ends of those up to `near`, `nearAsked` of them.
        std::size_t far = 0;
        std::size_t farAsked = 0;
        std::size_t near = 0;
        std::size_t nearAsked = 0;
        std::size_t at = 0;
        for (const std::size_t end : piece.webEnds) {
            for (; at < end; ++at) {
                for (; farAsked < kFar && far < count; ++far) {
                    if ((visits[far].marks & wanted) != 0) {
                        __builtin_prefetch(visits[far].peg);
                        if (byTraces) {
                            __builtin_prefetch(visits[far].arriving);
                        }
                        ++farAsked;
                    }
                }
                for (; byTraces && nearAsked < kNear && near < far; ++near) {
                    if ((visits[near].marks & wanted) != 0) {
                        if (const Trace* ahead = visits[near].arriving) {
                            __builtin_prefetch(ahead->Peg1());
                            __builtin_prefetch(ahead->Peg2());
                        }
                        ++nearAsked;
                    }
                }
                const Visit& visit = visits[at];
                if ((visit.marks & wanted) != 0) {
                    --farAsked;
                    if (byTraces) {
                        --nearAsked;
                    }
                    op.Op(*visit.peg, visit.arriving);
                }
            }
            canvas.FinishLine();
        }
    }
}

template <typename Draw> void WebPartition::ForPiecesWith(uint8_t wanted, Draw&& draw) const {
    for (const Piece& piece : pieces_) {
        if (!piece.walked) {
            throw std::logic_error("a redraw's webs drawn before they were walked");
        }
        if ((piece.marksMet & wanted) != 0) {
            draw(piece);
        }
    }
}

void WebPartition::DrawNonFloodTraces(CTavrinView& view, uint8_t wanted) {
    if (!recorded_) {
        const uint8_t both = kSelectedArrival | kUnselectedArrival;
        if ((wanted & both) == both) {
            OpDrawPaths paths(view);
            DrawNonFloodPegs(paths, view);
        } else if ((wanted & kSelectedArrival) != 0) {
            OpDrawSelectedPaths selected(view);
            DrawNonFloodPegs(selected, view);
        } else if ((wanted & kUnselectedArrival) != 0) {
            OpDrawUnselectedPaths unselected(view);
            DrawNonFloodPegs(unselected, view);
        }
        return;
    }
    BoardCanvas& canvas = CanvasOf(view);
    ForPiecesWith(wanted, [&](const Piece& piece) {
        const std::vector<Visit>& visits = piece.visits;
        std::size_t at = 0;
        for (const std::size_t end : piece.webEnds) {
            for (; at < end; ++at) {
                const Visit& visit = visits[at];
                if ((visit.marks & wanted) != 0 && visit.planted) {
                    canvas.DrawFatLine(visit.end1, visit.end2, visit.width);
                }
            }
            canvas.FinishLine();
        }
    });
}

void WebPartition::DrawNonFloodPads(CTavrinView& view) {
    if (!recorded_) {
        OpDrawPads pads(view);
        DrawNonFloodPegs(pads, view);
        return;
    }
    BoardCanvas& canvas = CanvasOf(view);
    ForPiecesWith(kPegDrawn, [&](const Piece& piece) {
        // Finishing a run of lines again, with none begun since, does nothing: once after
        // the webs that end between two pads is as after each.
        for (const PadVisit& pad : piece.pads) {
            if (pad.afterWebEnd) {
                canvas.FinishLine();
            }
            // As LayerPeg::Draw draws the peg.
            if (pad.pinPad) {
                static_cast<const PinPeg*>(pad.peg)->DrawAs(view, pad.look);
            }
            if (pad.selected) {
                canvas.DrawPegSelect(pad.peg->Pos());
            }
        }
        // After the last web.
        canvas.FinishLine();
    });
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
    BoardCanvas& canvas = CanvasOf(view);
    for (PegWeb* web : floods_) {
        OpDrawUnselectedPaths unselected(view);
        web->ForAllPegs(unselected);
        canvas.FinishLine();
        OpDrawFatSelectedPaths fatSelected(view);
        web->ForAllPegs(fatSelected);
        canvas.FinishLine();
        {
            StSaveContext saved(view);
            canvas.SetSelectionColor();
            OpDrawSelectedPaths selected(view);
            web->ForAllPegs(selected);
            canvas.FinishLine();
        }
        web->DrawPartialFlood(view);
    }
}

void WebPartition::GerberFlood(GerberFile& file) {
    for (PegWeb* web : floods_) {
        OpWriteGerberTraces traces(file);
        web->ForAllPegs(traces, web->WrittenStart());
        web->GerberPartialFlood(file);
    }
}

void WebPartition::PostscriptFlood(PostscriptFile& file) {
    for (PegWeb* web : floods_) {
        OpWritePostScriptTraces traces(file);
        web->ForAllPegs(traces, web->WrittenStart());
        web->PlotPartialFlood(file);
    }
}
