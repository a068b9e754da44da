// The origin index: planting parts by their origins, picking the part near a point, drawing the
// origin marks.
#include "geometry/OriginLayer.h"

#include "geometry/Layer.h"
#include "geometry/Peg.h"
#include "view/CTavrinView.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

void Remove(std::vector<std::vector<Part*>>& strips, const Part* part) {
    for (std::vector<Part*>& list : strips) {
        std::erase(list, part);
    }
}

int32_t Shifted(int32_t c, int32_t by) {
    return static_cast<int32_t>(std::clamp<int64_t>(
        int64_t{c} + by, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

OriginLayer::OriginLayer() {
    MakeStrips(1, 1);
}

void OriginLayer::MakeStrips(int xStrips, int yStrips) {
    originListX_.assign(static_cast<std::size_t>(std::max(xStrips, 1)), {});
    originListY_.assign(static_cast<std::size_t>(std::max(yStrips, 1)), {});
}

Peg OriginLayer::OriginOf(const Part&) {
    throw std::logic_error("OriginLayer: a part's origin needs Part::Origin (the parts issue)");
}

std::vector<int> OriginLayer::ListedStrips(int32_t c, int count) {
    const int own = Layer::StripOf(c, count);
    std::vector<int> strips{own};
    const int above = Layer::StripOf(Shifted(c, Layer::kHalfStrip), count);
    const int below = Layer::StripOf(Shifted(c, -Layer::kHalfStrip), count);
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
        Remove(originListX_, part);
        Remove(originListY_, part);
    } else {
        parts_.push_back(part);
    }
    const Peg origin = OriginOf(*part);
    for (int strip : ListedStrips(origin.X(), XStrips())) {
        originListX_[static_cast<std::size_t>(strip)].push_back(part);
    }
    for (int strip : ListedStrips(origin.Y(), YStrips())) {
        originListY_[static_cast<std::size_t>(strip)].push_back(part);
    }
}

void OriginLayer::Unplant(Part* part) {
    if (part == nullptr) {
        return;
    }
    std::erase(parts_, part);
    // Every list is searched: an entry left by a part that moved while planted would outlive it.
    Remove(originListX_, part);
    Remove(originListY_, part);
}

Part* OriginLayer::OriginPart(const Peg& point, int32_t distance) const {
    const std::vector<Part*>& byX =
        originListX_[static_cast<std::size_t>(Layer::StripOf(point.X(), XStrips()))];
    const std::vector<Part*>& byY =
        originListY_[static_cast<std::size_t>(Layer::StripOf(point.Y(), YStrips()))];
    const std::vector<Part*>& list = byX.size() < byY.size() ? byX : byY;
    for (Part* part : list) {
        if (OriginOf(*part).DistanceTo(point) < distance) {
            return part;
        }
    }
    return nullptr;
}

bool OriginLayer::IsPlanted(const Part* part) const {
    return std::find(parts_.begin(), parts_.end(), part) != parts_.end();
}

void OriginLayer::Resize(int32_t width, int32_t height) {
    MakeStrips(width / Layer::kStripWidth + 1, height / Layer::kStripWidth + 1);
    const std::vector<Part*> parts = parts_;
    for (Part* part : parts) {
        Plant(part);
    }
}

void OriginLayer::Dump() {
    parts_.clear();
    MakeStrips(1, 1);
}

void OriginLayer::Draw(CTavrinView& view) const {
    if (!view.ShowOrigin()) {
        return;
    }
    for (const Part* part : parts_) {
        view.DrawOrigin(OriginOf(*part));
    }
}
