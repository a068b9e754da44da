// SuperWeb: the pegs of one net that copper and pins join across every layer.
#pragma once

class LayerPeg;
class PegOperation;
class Signal;

// Groups all pegs of one net that are connected through copper and pins across the layers; any
// one peg of the group is kept as its start. A Signal lists its super webs; every peg points back
// at its super web.
//
// Only the members the pegs and traces call are declared so far; the webs issue (issue 10) builds
// them, and until then they refuse with std::logic_error.
class SuperWeb {
public:
    explicit SuperWeb(Signal* signal);
    ~SuperWeb();
    SuperWeb(const SuperWeb&) = delete;
    SuperWeb& operator=(const SuperWeb&) = delete;

    Signal* GetSignal() const;
    void SetPeg(LayerPeg* peg);
    // Clears the signal and the start peg, so that the web may be deleted.
    void Forget();

    // Re-points every peg reachable from `other` to this web and deletes `other`; only for another
    // web of the same Signal.
    void JoinWith(SuperWeb* other);
    // Walks the net from `start` (the start peg when null) across traces and pins; Op receives a
    // null trace; Break is never asked.
    void ForAllPegs(PegOperation& op, LayerPeg* start = nullptr, LayerPeg* from = nullptr);
};
