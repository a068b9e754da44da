// PartHome: what a part reaches of the design that holds it.
#pragma once

#include <cstdint>

class LayerGroup;

// The silk group a design puts its parts' labels on and the counter of its part name index, in one
// place the design owns, so that a part names both at once (Part::SetNameLayer,
// Part::SetNameIndexed). A part keeps the home's number, 4 bytes where a pointer takes 8: a design
// may hold millions of parts. A home has its number for its life; a number freed by a home that
// went is given to the next one made. Both pointers stay valid for the home's life. Homes are
// made, found and destroyed on the thread that runs the designs.
class PartHome {
public:
    // The number no home has.
    static constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);

    PartHome(LayerGroup* silk, std::uint64_t* nameChanges);
    ~PartHome();
    PartHome(const PartHome&) = delete;
    PartHome& operator=(const PartHome&) = delete;

    std::uint32_t Number() const { return number_; }
    // The home of a number a home now has.
    static const PartHome& Numbered(std::uint32_t number);

    LayerGroup* const silk;
    std::uint64_t* const nameChanges;

private:
    std::uint32_t number_;
};
