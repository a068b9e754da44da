// The visitor bases.
#include "geometry/PegOperation.h"

PegOperation::~PegOperation() = default;

// By default a walk never stops early and visits every peg.
bool PegOperation::Break() {
    return false;
}

TraceOperation::~TraceOperation() = default;

// Likewise, every trace is visited unless a subclass overrides this.
bool TraceOperation::Break() {
    return false;
}
