// The origin index: planting parts by their origins, picking the part near a point, drawing the
// origin marks.
#include "geometry/OriginLayer.h"

#include "geometry/Peg.h"
#include "view/CTavrinView.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

int32_t Shifted(int32_t c, int32_t by) {
    return static_cast<int32_t>(std::clamp<int64_t>(
        int64_t{c} + by, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

OriginLayer::OriginLayer() = default;

Peg OriginLayer::OriginOf(const Part&) {
    throw std::logic_error("OriginLayer: a part's origin needs Part::Origin");
}

std::vector<int> OriginLayer::ListedStrips(int32_t c, int count) {
    const int own = StripScheme::StripOf(c, count);
    std::vector<int> strips{own};
    const int above = StripScheme::StripOf(Shifted(c, StripScheme::kHalfStrip), count);
    const int below = StripScheme::StripOf(Shifted(c, -StripScheme::kHalfStrip), count);
    if (above != own) {
        strips.push_back(above);
    }
    if (below != own && below != above) {
        strips.push_back(below);
    }
    return strips;
}

void OriginLayer::Plant(Part* part) {
    if (part == nullptr) {
        return;
    }
    // Recorded first, so that the next Resize lists it whatever happens here; a second plant
    // replaces the old entries instead of doubling them.
    if (IsPlanted(part)) {
        origins_.RemoveEverywhere(part);
    } else {
        parts_.push_back(part);
    }
    const Peg origin = OriginOf(*part);
    for (int strip : ListedStrips(origin.X(), XStrips())) {
        origins_.X().Append(strip, {part});
    }
    for (int strip : ListedStrips(origin.Y(), YStrips())) {
        origins_.Y().Append(strip, {part});
    }
}

void OriginLayer::Unplant(Part* part) {
    if (part == nullptr) {
        return;
    }
    std::erase(parts_, part);
    // Every list is searched: an entry left by a part that moved while planted would outlive it.
    origins_.RemoveEverywhere(part);
}

Part* OriginLayer::OriginPart(const Peg& point, int32_t distance) const {
    const auto walk = origins_.FewerAt(point.X(), point.Y());
    return walk.axis.FirstMatch(walk.range, [&point, distance](const PlainStripEntry<Part>& entry) {
        return OriginOf(*entry.object).DistanceTo(point) < distance;
    });
}

bool OriginLayer::IsPlanted(const Part* part) const {
    return std::find(parts_.begin(), parts_.end(), part) != parts_.end();
}

void OriginLayer::Resize(int32_t width, int32_t height) {
    origins_.Reset(StripScheme::StripsFor(width), StripScheme::StripsFor(height));
    const std::vector<Part*> parts = parts_;
    for (Part* part : parts) {
        Plant(part);
    }
}

void OriginLayer::Dump() {
    parts_.clear();
    origins_.Reset(1, 1);
}

void OriginLayer::Draw(CTavrinView& view) const {
    if (!view.ShowOrigin()) {
        return;
    }
    for (const Part* part : parts_) {
        view.DrawOrigin(OriginOf(*part));
    }
}
