// The numbers of the part homes.
#include "parts/PartHome.h"

#include <cassert>
#include <vector>

namespace {

struct Homes {
    // By number; null for a number whose home went.
    std::vector<const PartHome*> byNumber;
    std::vector<std::uint32_t> free;
};

// Never destroyed, so that a design a static object holds may go during exit.
Homes& TheHomes() {
    static Homes* homes = new Homes;
    return *homes;
}

} // namespace

PartHome::PartHome(LayerGroup* silkGroup, std::uint64_t* nameCounter)
    : silk(silkGroup), nameChanges(nameCounter) {
    Homes& homes = TheHomes();
    if (homes.free.empty()) {
        assert(homes.byNumber.size() < kNone);
        // Room for every number to come back, so that a home going takes no memory.
        homes.free.reserve(homes.byNumber.size() + 1);
        number_ = static_cast<std::uint32_t>(homes.byNumber.size());
        homes.byNumber.push_back(this);
    } else {
        number_ = homes.free.back();
        homes.free.pop_back();
        homes.byNumber[number_] = this;
    }
}

PartHome::~PartHome() {
    Homes& homes = TheHomes();
    homes.byNumber[number_] = nullptr;
    homes.free.push_back(number_);
}

const PartHome& PartHome::Numbered(std::uint32_t number) {
    const Homes& homes = TheHomes();
    assert(number < homes.byNumber.size() && homes.byNumber[number] != nullptr);
    return *homes.byNumber[number];
}
