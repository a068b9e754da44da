// PartHome: what a part reaches of the design that holds it.
#pragma once

#include <cstdint>

class LayerGroup;

// The silk group a design puts its parts' labels on and the counter of its part name index, in one
// place the design owns, so that a part keeps one pointer to both (Part::SetNameLayer,
// Part::SetNameIndexed). Both pointers stay valid for the design's life.
struct PartHome {
    LayerGroup* silk = nullptr;
    std::uint64_t* nameChanges = nullptr;
};
