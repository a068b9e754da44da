// The length units of the model: how many dots (10 nm each) make an inch, a millimetre, a point.
#pragma once

#include <cstdint>

// Unit constants shared by all model code. Design derives from this class so that the constants
// read as Design::dotsPerInch; code that must not include the whole design uses DesignUnits.
// A mil is 1/1000 inch (2540 dots); a point is 1/72 inch, rounded to 35,278 dots.
class DesignUnits {
public:
    static constexpr int32_t dotsPerInch = 2540000;
    static constexpr int32_t dotsPerMM = 100000;
    static constexpr int32_t dotsPerPt = 35278;

    static constexpr double DotsPerMil() { return dotsPerInch / 1000.0; }
    static constexpr double DotsPerMM() { return dotsPerMM; }
    static constexpr double DotsPerPt() { return dotsPerPt; }
};
