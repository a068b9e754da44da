// The visitor bases of the copper model: one operation per peg, or per trace, and a stop test.
#pragma once

class LayerPeg;
class Trace;

// A visitor over pegs, handed to the walks of webs, layers, pins and parts. Visitors live on the
// caller's stack and own nothing they visit; the caller reads the result through the visitor's
// accessors after the walk. A walk asks Break before each peg (except the cross-layer walk of a
// super web, which never asks) and stops once it answers true.
class PegOperation {
public:
    virtual ~PegOperation();

    // Called once per peg; `arriving` is the trace by which the walk reached the peg, null for the
    // first peg of a walk.
    virtual void Op(LayerPeg& peg, Trace* arriving) = 0;
    // True stops the walk before the next peg.
    virtual bool Break();

protected:
    PegOperation() = default;
    PegOperation(const PegOperation&) = default;
    PegOperation& operator=(const PegOperation&) = default;
};

// A visitor for the outward walk of a layer's pegs (Layer::ForPegsOutward), which widens its
// search about a point until no peg left unvisited can change the visitor's answer.
class OutwardPegOperation : public PegOperation {
public:
    // The distance (dots) from the walk's point beyond which no peg can change the answer;
    // negative while there is no such bound (nothing found yet).
    virtual double Reach() const = 0;
};

// A visitor over traces, handed to the trace walks of webs and layers. Same rules as PegOperation.
class TraceOperation {
public:
    virtual ~TraceOperation();

    virtual void Op(Trace& trace) = 0;
    virtual bool Break();

protected:
    TraceOperation() = default;
    TraceOperation(const TraceOperation&) = default;
    TraceOperation& operator=(const TraceOperation&) = default;
};
