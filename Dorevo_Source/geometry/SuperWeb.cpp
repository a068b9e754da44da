// Super webs: the net's connected copper, its merging and its walk across layers.
#include "geometry/SuperWeb.h"

#include "geometry/ConnectivityOps.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegOperation.h"
#include "geometry/PointerSet.h"
#include "geometry/WalkStack.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"

#include <cassert>
#include <cstddef>
#include <iterator>
#include <vector>

SuperWeb::SuperWeb(Signal* signal) : signal_(signal) {}

SuperWeb::~SuperWeb() {
    // A web still holding its signal or start is still listed or pointed at: deleting it is a
    // fault of the caller, reported here rather than thrown from a destructor.
    assert(signal_ == nullptr && peg_ == nullptr);
}

void SuperWeb::Forget() {
    signal_ = nullptr;
    peg_ = nullptr;
}

void SuperWeb::JoinWith(SuperWeb* other) {
    if (other == nullptr || other == this || other->signal_ != signal_) {
        return;
    }
    OpSuperWebLink link(this);
    other->ForAllPegs(link);
    if (signal_ != nullptr) {
        signal_->RemoveWeb(*other);
    }
    other->Forget();
    delete other;
}

void SuperWeb::ForAllPegs(PegOperation& op, LayerPeg* start, LayerPeg* from) {
    if (start == nullptr) {
        start = peg_;
    }
    if (start == nullptr) {
        return;
    }
    struct Step {
        LayerPeg* peg;
        LayerPeg* from;
    };
    // Copper on two layers between the same pins, or beside a rats line, closes a loop: without
    // the visited set such a walk would never end.
    PointerSet<LayerPeg> visited;
    WalkStack<Step> pending({start, from});
    while (!pending.Empty()) {
        const Step step = pending.Pop();
        LayerPeg* peg = step.peg;
        if (!visited.Insert(peg)) {
            continue;
        }
        op.Op(*peg, nullptr);

        LayerPeg* candidates[6] = {peg->TouchPeg1(), peg->TouchPeg2(), peg->TouchPeg3(),
                                   nullptr,          nullptr,          nullptr};
        if (const PinPeg* pad = peg->MyPinPeg()) {
            candidates[3] = pad->UpPeg();
            candidates[4] = pad->DownPeg();
            const Pin* pin = pad->MyPin();
            if (pin != nullptr && pin->AnyPeg() == pad) {
                candidates[5] = pin->RatsPeg();
            }
        }
        LayerPeg* next = nullptr;
        LayerPeg* others[std::size(candidates)] = {};
        std::size_t otherCount = 0;
        for (LayerPeg* candidate : candidates) {
            if (candidate == nullptr || candidate == step.from || candidate == peg ||
                visited.Contains(candidate)) {
                continue;
            }
            if (next == nullptr) {
                next = candidate;
            } else if (candidate != next) {
                others[otherCount++] = candidate;
            }
        }
        // Pushed so that the others come off in candidate order, each walked whole, and the next
        // peg last.
        if (next != nullptr) {
            pending.Push({next, peg});
        }
        while (otherCount > 0) {
            pending.Push({others[--otherCount], peg});
        }
    }
}
