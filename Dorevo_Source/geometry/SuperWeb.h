// SuperWeb: the pegs of one net that copper and pins join across every layer.
#pragma once

#include "geometry/PegPool.h"

#include <cstddef>
#include <cstdint>

class LayerPeg;
class PegOperation;
class Signal;

// Groups all pegs of one net that are connected through copper and pins across the layers; any
// one peg of the group is kept as its start. A Signal lists its super webs (and owns them); every
// peg points back at its super web. The signal and the start are not owned.
//
// Invariant: a super web is deleted only once forgotten (signal and start cleared).
class SuperWeb {
public:
    // The start peg is null, the pin count 0 and the mark clear.
    explicit SuperWeb(Signal* signal);
    // Asserts that the web was forgotten first.
    ~SuperWeb();
    SuperWeb(const SuperWeb&) = delete;
    SuperWeb& operator=(const SuperWeb&) = delete;
    // Stored in the block pool (PegPool).
    static void* operator new(std::size_t size) { return PegPool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) { PegPool::Release(block, size); }

    Signal* GetSignal() const { return signal_; }
    // Sets the signal without any other bookkeeping.
    void ResetSignal(Signal* signal) { signal_ = signal; }
    LayerPeg* ThePeg() const { return peg_; }
    void SetPeg(LayerPeg* peg) { peg_ = peg; }
    int32_t PinCount() const { return pinCount_; }
    void ResetPinCount() { pinCount_ = 0; }
    void IncrementPinCount() { ++pinCount_; }
    // The mark of net display and plane connection passes.
    bool GetMark() const { return mark_; }
    void SetMark(bool mark) { mark_ = mark; }
    // Clears the signal and the start peg, so that the web may be deleted.
    void Forget();

    // Re-points every peg reachable from `other` to this web, takes `other` off its signal's list
    // and deletes it; only for another web of the same signal.
    void JoinWith(SuperWeb* other);
    // Walks the net from `start` (the start peg when null; nothing when that is null too), never
    // to `from`. At each peg the candidates are, in order, the far ends of slots 1, 2, 3 and, for
    // a pin pad, its pin's pad one layer up and one layer down and, for the topmost pad of the
    // stack, the pin's rats-nest pad; the first candidate is walked last, the others whole before
    // it in candidate order. Op gets every peg once, with a null trace (the copper of a net may
    // close loops across layers, so pegs already visited are passed over); Break is never asked.
    void ForAllPegs(PegOperation& op, LayerPeg* start = nullptr, LayerPeg* from = nullptr);

private:
    Signal* signal_;
    LayerPeg* peg_ = nullptr;
    int32_t pinCount_ = 0;
    bool mark_ = false;
};
