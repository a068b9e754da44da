// The text forms of a length.
#include "geometry/Dimension.h"

#include "geometry/DesignUnits.h"
#include "geometry/SaveStream.h"
#include "geometry/Utilities.h"
#include "platform/core/LStr255.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>
#include <string_view>

namespace {

constexpr int32_t kDotsPerMil = DesignUnits::dotsPerInch / 1000;
constexpr int32_t kDotsPerTenthMil = kDotsPerMil / 10;
constexpr int32_t kDotsPerHundredthMM = DesignUnits::dotsPerMM / 100;

// One length in a unit: the number's text and the unit that follows it in each form.
struct Formatted {
    std::string number;
    const char* fileUnit;
    const char* dialogUnit;
};

std::string Integer(long long value) {
    char text[kNumberTextCapacity];
    return std::string(text, FormatInteger(value, text));
}

std::string Fixed(double value, int decimals) {
    char text[kNumberTextCapacity];
    return std::string(text, FormatFixed(value, decimals, text));
}

// The rules are tried in order; each divisibility class prints exactly, so no form loses a dot.
// The decimal forms divide in doubles: every 32-bit length over 2540 or 100,000 lies far closer
// to its decimal text than half the last printed digit, so the rounding of FormatFixed gives the
// exact digits.
Formatted Format(int32_t dots) {
    if (dots % kDotsPerMil == 0) {
        return {Integer(dots / kDotsPerMil), "", " mils"};
    }
    if (dots % kDotsPerTenthMil == 0) {
        return {Fixed(dots / DesignUnits::DotsPerMil(), 1), "", " mils"};
    }
    if (dots % DesignUnits::dotsPerPt == 0) {
        return {Integer(dots / DesignUnits::dotsPerPt), "p", " pt"};
    }
    if (dots % DesignUnits::dotsPerMM == 0) {
        return {Integer(dots / DesignUnits::dotsPerMM), "m", " mm"};
    }
    if (dots % kDotsPerHundredthMM == 0) {
        return {Fixed(dots / DesignUnits::DotsPerMM(), 2), "m", " mm"};
    }
    return {Fixed(dots / DesignUnits::DotsPerMM(), 5), "m", " mm"};
}

// atof in the "C" locale: a dialog's "0.5" means one half under every user locale.
double LeadingNumber(const std::string& text) {
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(text.c_str(), nullptr, cLocale);
}

// Rounds to the nearest dot (halves to even, as lrint), holding values beyond the 32-bit range at
// its ends rather than letting the conversion overflow.
int32_t RoundToDots(double dots) {
    double rounded = std::nearbyint(dots);
    if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(rounded);
}

} // namespace

Dimension::Dimension(const LStr255& text) : dots_(0) {
    // The field may hold NUL bytes; like atof, the number ends at the first one.
    std::string field = text.ToString();
    double number = LeadingNumber(field);
    if (!std::isfinite(number)) {
        // "inf mm" or "nan mils" name no length: taken as no number at all.
        return;
    }
    std::string_view view(field);
    double dotsPerUnit = 0.0;
    if (view.find("mils") != std::string_view::npos) {
        dotsPerUnit = DesignUnits::DotsPerMil();
    } else if (view.find("mm") != std::string_view::npos) {
        dotsPerUnit = DesignUnits::DotsPerMM();
    } else if (view.find("pt") != std::string_view::npos) {
        dotsPerUnit = DesignUnits::DotsPerPt();
    }
    dots_ = RoundToDots(number * dotsPerUnit);
}

void Dimension::Print(SaveStream& out) const {
    Formatted formatted = Format(dots_);
    out << formatted.number + formatted.fileUnit + " ";
}

void Dimension::MakeStr(LStr255& text) const {
    Formatted formatted = Format(dots_);
    text = formatted.number + formatted.dialogUnit;
}

SaveStream& operator<<(SaveStream& out, const Dimension& length) {
    length.Print(out);
    return out;
}
