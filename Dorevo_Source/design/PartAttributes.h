// The attributes of one placed part that the part attributes window edits.
#pragma once

#include <cstdint>
#include <string>

class Part;

// One part's side, turn, origin, name, value and label heights, as read from the part and then
// edited (a plain value). Lengths in dots, the turn in degrees.
struct PartAttributes {
    int32_t x = 0;
    int32_t y = 0;
    std::string name;
    std::string value;
    int32_t nameSize = 0;
    int32_t valueSize = 0;
    double rotation = 0.0;
    bool frontSide = true;
    // Whether the part may change sides (Part::CanReverse).
    bool canReverse = false;
    // Some attribute differs from what was read from the part.
    bool changed = false;

    // The part's attributes as they stand, `changed` false.
    static PartAttributes Of(const Part& part);
};
