// The origin index: planting parts by their origins, picking the part near a point, drawing the
// origin marks.
#include "geometry/OriginLayer.h"

#include "geometry/ModestGrowth.h"
#include "geometry/Peg.h"
#include "parts/Part.h"
#include "view/BoardCanvas.h"

#include <algorithm>
#include <limits>

namespace {

int32_t Shifted(int32_t c, int64_t by) {
    return static_cast<int32_t>(std::clamp<int64_t>(
        int64_t{c} + by, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

OriginLayer::OriginLayer(PartListings& listings) : listings_(listings) {}

OriginLayer::~OriginLayer() {
    ForgetAll();
}

Peg OriginLayer::OriginOf(const Part& part) {
    return part.Origin();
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

void OriginLayer::Unlist(const Part* part, const Peg& origin) {
    for (int strip : ListedStrips(origin.X(), XStrips())) {
        origins_.X().Remove(strip, part, {origin.Y(), origin.Y()});
    }
}

void OriginLayer::List(Part* part, const Peg& origin) {
    for (int strip : ListedStrips(origin.X(), XStrips())) {
        origins_.X().Append(strip, {part}, {origin.Y(), origin.Y()});
    }
}

void OriginLayer::Plant(Part* part) {
    if (part == nullptr) {
        return;
    }
    const Peg origin = OriginOf(*part);
    if (part->originPlanted_) {
        // A second plant replaces the old entries instead of doubling them.
        PartListing& listing = *listings_.Find(part);
        Unlist(part, listing.origin);
        listing.origin = origin;
        List(part, origin);
        return;
    }
    // Recorded first, so that the next Resize lists it whatever happens here.
    bool added = false;
    listings_.Insert(part, added).origin = origin;
    try {
        AppendModestly(parts_, listings_.NumberOf(part));
    } catch (...) {
        if (added) {
            listings_.Erase(part);
        }
        throw;
    }
    part->originPlanted_ = true;
    List(part, origin);
}

void OriginLayer::Unplant(Part* part) {
    if (part == nullptr || !part->originPlanted_) {
        return;
    }
    // The strips of the origin it was listed by, not of where it stands now: an entry left by a
    // part that moved while planted would outlive it.
    Unlist(part, listings_.Find(part)->origin);
    std::erase(parts_, listings_.NumberOf(part));
    Forget(part);
}

void OriginLayer::Forget(Part* part) {
    part->originPlanted_ = false;
    if (!part->labelsPlanted_ && !part->placed_) {
        listings_.Erase(part);
    }
}

void OriginLayer::ForgetAll() {
    ForgetListings(
        parts_, listings_, [](Part* part) { part->originPlanted_ = false; },
        [](const Part* part) { return part->labelsPlanted_ || part->placed_; });
    parts_.clear();
}

Part* OriginLayer::OriginPart(const Peg& point, int32_t distance) const {
    const Origins& byX = origins_.X();
    const int strip = byX.StripOf(point.X());
    // An origin nearer than `distance` lies less than that far along the strip: only the bins
    // within it are read.
    const int64_t reach = int64_t{std::max(distance, 0)} + 1;
    const StripRange bins = byX.Bins({Shifted(point.Y(), -reach), Shifted(point.Y(), reach)});
    return byX.FirstMatch(
        {strip, strip}, bins, [&point, distance](const PlainStripEntry<Part>& entry) {
            return entry.object->IsAlive() && OriginOf(*entry.object).DistanceTo(point) < distance;
        });
}

bool OriginLayer::IsPlanted(const Part* part) const {
    return part != nullptr && part->originPlanted_;
}

void OriginLayer::Resize(int32_t width, int32_t height) {
    origins_.Reset(StripScheme::StripsFor(width), StripScheme::StripsFor(height));
    // A destroyed part is dropped here rather than listed again; the others keep their records,
    // which planting again fills afresh.
    const std::vector<std::uint32_t> numbers = std::move(parts_);
    parts_.clear();
    parts_.reserve(numbers.size());
    for (const std::uint32_t number : numbers) {
        Part* part = listings_.PartAt(number);
        part->originPlanted_ = false;
        if (part->IsAlive()) {
            Plant(part);
        } else {
            Forget(part);
        }
    }
}

void OriginLayer::TrimParts() {
    TrimSpare(parts_);
}

void OriginLayer::Dump() {
    ForgetAll();
    origins_.Reset(1, 1);
}

void OriginLayer::Draw(CTavrinView& view) const {
    BoardCanvas& canvas = CanvasOf(view);
    if (!canvas.ShowOrigin()) {
        return;
    }
    // A destroyed part stays recorded until the next sizing drops it: it is passed over.
    for (const std::uint32_t number : parts_) {
        const Part* part = listings_.PartAt(number);
        if (part->IsAlive()) {
            canvas.DrawOrigin(OriginOf(*part));
        }
    }
}

std::vector<PartPtr> OriginLayer::Parts() const {
    std::vector<PartPtr> parts;
    parts.reserve(parts_.size());
    for (const std::uint32_t number : parts_) {
        parts.emplace_back(listings_.PartAt(number));
    }
    return parts;
}
