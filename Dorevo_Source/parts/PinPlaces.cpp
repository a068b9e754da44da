// The places of a design's pins.
#include "parts/PinPlaces.h"

#include "parts/Part.h"

#include <algorithm>
#include <limits>

// All pins are gathered into one list first, so numbering follows the lists' order, then each
// list's part order.
PinPlaces::PinPlaces(std::initializer_list<const std::list<PartPtr>*> partLists) {
    std::list<Pin*> pins;
    for (const std::list<PartPtr>* parts : partLists) {
        for (const PartPtr& held : *parts) {
            if (const Part* part = held.Ptr()) {
                part->GatherPins(pins);
            }
        }
    }
    Number(pins);
}

PinPlaces::PinPlaces(const std::list<Pin*>& pins) {
    Number(pins);
}

void PinPlaces::Number(const std::list<Pin*>& pins) {
    places_.Reserve(pins.size());
    for (const Pin* pin : pins) {
        bool added = false;
        // Insert hands back the stored place; only a new entry is numbered, with the count so far
        // minus one. For pins A, B, A: A gets 0, B gets 1, and A keeps 0.
        std::size_t& place = places_.Insert(pin, added);
        if (added) {
            place = places_.Size() - 1;
        }
    }
}

std::size_t PinPlaces::PlaceOf(const Pin* pin) const {
    const std::size_t* place = places_.Find(pin);
    // An unknown pin gets the largest size_t, so it compares after every numbered pin.
    return place != nullptr ? *place : std::numeric_limits<std::size_t>::max();
}

bool PinPlaces::Before(const Pin* a, const Pin* b) const {
    return PlaceOf(a) < PlaceOf(b);
}

std::vector<Pin*> PinPlaces::InPlaceOrder(const std::list<Pin*>& pins) const {
    std::vector<Pin*> ordered(pins.begin(), pins.end());
    // A stable sort keeps unknown pins, which all share that largest place, in their given order.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [this](const Pin* a, const Pin* b) { return Before(a, b); });
    return ordered;
}
