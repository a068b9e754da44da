// The connectivity and statistics visitors of the copper model: re-linking pegs to their webs,
// gathering, measuring and following nets.
#pragma once

#include "geometry/PegOperation.h"

class PegWeb;
class SuperWeb;

// Points every visited peg at a web (used when webs split or merge).
class OpWebLink : public PegOperation {
public:
    explicit OpWebLink(PegWeb* web) : web_(web) {}

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    PegWeb* web_;
};

// Points every visited peg at a super web (used when nets split or merge).
class OpSuperWebLink : public PegOperation {
public:
    explicit OpSuperWebLink(SuperWeb* superWeb) : superWeb_(superWeb) {}

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    SuperWeb* superWeb_;
};
