// PinPlaces: the order of a design's pins by where the design keeps them, so that whatever lists
// pins (a net's test records, its rats nest, the pins at one point) follows the design rather than
// where the pins happen to lie in memory.
#pragma once

#include "geometry/PointerMap.h"
#include "parts/PartPtr.h"

#include <cstddef>
#include <initializer_list>
#include <list>
#include <vector>

class Pin;

// The place of every pin of some lists of parts: the lists in the order given, each list's parts
// in list order, and within a part its own pins and then its live sub-parts', depth first
// (Part::GatherPins). A design reads its parts back in the order it writes them, so the places
// of a design read back are those of the design written. Built in one walk; the places are
// looked up by pin, never walked, so their table's order does not matter.
class PinPlaces {
public:
    explicit PinPlaces(std::initializer_list<const std::list<PartPtr>*> partLists);
    // The places of `pins`, in their order; a pin listed again keeps its first place.
    explicit PinPlaces(const std::list<Pin*>& pins);

    // Whether `a` has an earlier place than `b`; a pin of none of the parts comes after every
    // pin that has one.
    bool Before(const Pin* a, const Pin* b) const;
    // The pins in place order; pins of none of the parts keep their order, after the others.
    std::vector<Pin*> InPlaceOrder(const std::list<Pin*>& pins) const;

private:
    std::size_t PlaceOf(const Pin* pin) const;
    void Number(const std::list<Pin*>& pins);

    // One flat table rather than a node per pin: a board's outputs build it over every pin while
    // the rest of the set's working memory is held.
    PointerMap<Pin, std::size_t> places_;
};
