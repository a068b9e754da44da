// The label index: planting parts by their label boxes and finding the label under a point.
#include "geometry/NameLayer.h"

#include "geometry/Box.h"
#include "geometry/ModestGrowth.h"
#include "geometry/Peg.h"
#include "parts/Part.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

NameLayer::NameLayer(PartListings& listings) : listings_(listings) {}

NameLayer::~NameLayer() {
    ForgetAll();
}

void NameLayer::MakeStrips(int xStrips, int yStrips) {
    names_.Reset(xStrips, yStrips);
    values_.Reset(xStrips, yStrips);
}

bool NameLayer::LabelBox(const Part& part, bool value, Box& box) {
    const std::string_view text = value ? std::string_view(part.Value()) : part.Name();
    const NameData& label = value ? part.MyValueData() : part.MyNameData();
    // A label of no size (or a negative one, never shown) has nothing to point at.
    if (text.empty() || label.Size() <= 0) {
        return false;
    }
    box = label.Placed(text, part.FrontSide()).box;
    return true;
}

static_assert(std::numeric_limits<int32_t>::max() / StripScheme::kStripWidth + 1 <=
                  std::numeric_limits<uint16_t>::max(),
              "strip numbers fit the listing records");

LabelStrips NameLayer::List(Labels& labels, const Box& box, Part* part) {
    const StripRange xStrips = labels.X().Span(box.MinX(), box.MaxX());
    const StripRange yStrips = labels.Y().Span(box.MinY(), box.MaxY());
    labels.X().Append(xStrips, {part}, {box.MinY(), box.MaxY()});
    labels.Y().Append(yStrips, {part}, {box.MinX(), box.MaxX()});
    return {static_cast<uint16_t>(xStrips.low), static_cast<uint16_t>(xStrips.high),
            static_cast<uint16_t>(yStrips.low), static_cast<uint16_t>(yStrips.high)};
}

void NameLayer::Unlist(Labels& labels, const LabelStrips& strips, const Part* part) {
    for (int strip = strips.xLow; strip <= strips.xHigh; ++strip) {
        labels.X().Remove(strip, part);
    }
    for (int strip = strips.yLow; strip <= strips.yHigh; ++strip) {
        labels.Y().Remove(strip, part);
    }
}

void NameLayer::ListLabels(Part* part, PartListing& listing) {
    listing.name = {};
    listing.value = {};
    Box box;
    if (LabelBox(*part, false, box)) {
        listing.name = List(names_, box, part);
    }
    if (LabelBox(*part, true, box)) {
        listing.value = List(values_, box, part);
    }
}

void NameLayer::Plant(Part* part) {
    if (part == nullptr) {
        return;
    }
    if (part->labelsPlanted_) {
        // A second plant replaces the old entries instead of doubling them.
        PartListing& listing = *listings_.Find(part);
        Unlist(names_, listing.name, part);
        Unlist(values_, listing.value, part);
        ListLabels(part, listing);
        return;
    }
    // The part is recorded before its boxes are made, so that the next Resize lists it whatever
    // happens here.
    bool added = false;
    PartListing& listing = listings_.Insert(part, added);
    try {
        AppendModestly(parts_, listings_.NumberOf(part));
    } catch (...) {
        if (added) {
            listings_.Erase(part);
        }
        throw;
    }
    part->labelsPlanted_ = true;
    ListLabels(part, listing);
}

void NameLayer::Unplant(Part* part) {
    if (part == nullptr || !part->labelsPlanted_) {
        return;
    }
    // The strips the labels were listed in, not those of the labels as they are now: an entry
    // left behind by a label that moved while planted would outlive the part.
    const PartListing& listing = *listings_.Find(part);
    Unlist(names_, listing.name, part);
    Unlist(values_, listing.value, part);
    std::erase(parts_, listings_.NumberOf(part));
    Forget(part);
}

void NameLayer::Forget(Part* part) {
    part->labelsPlanted_ = false;
    if (!part->originPlanted_ && !part->placed_) {
        listings_.Erase(part);
    }
}

void NameLayer::ForgetAll() {
    ForgetListings(
        parts_, listings_, [](Part* part) { part->labelsPlanted_ = false; },
        [](const Part* part) { return part->originPlanted_ || part->placed_; });
    parts_.clear();
}

Part* NameLayer::Find(const Labels& labels, const Peg& point, bool value) {
    const auto walk = labels.FewerAt(point.X(), point.Y());
    // A box holding the point reaches the point's bin along the strip: only that bin is read.
    const int32_t along = walk.byX ? point.Y() : point.X();
    const StripRange bins = walk.axis.Bins({along, along});
    return walk.axis.FirstMatch(
        walk.range, bins, [&point, value](const PlainStripEntry<Part>& entry) {
            Box box;
            return entry.object->IsAlive() && LabelBox(*entry.object, value, box) &&
                   box.IsInBox(point);
        });
}

Part* NameLayer::NamePart(const Peg& point) const {
    return Find(names_, point, false);
}

Part* NameLayer::ValuePart(const Peg& point) const {
    return Find(values_, point, true);
}

bool NameLayer::IsPlanted(const Part* part) const {
    return part != nullptr && part->labelsPlanted_;
}

void NameLayer::Resize(int32_t width, int32_t height) {
    MakeStrips(StripScheme::StripsFor(width), StripScheme::StripsFor(height));
    // A destroyed part is dropped here rather than listed again; the others keep their records,
    // which planting again fills afresh.
    const std::vector<std::uint32_t> numbers = std::move(parts_);
    parts_.clear();
    parts_.reserve(numbers.size());
    for (const std::uint32_t number : numbers) {
        Part* part = listings_.PartAt(number);
        part->labelsPlanted_ = false;
        if (part->IsAlive()) {
            Plant(part);
        } else {
            Forget(part);
        }
    }
}

void NameLayer::TrimParts() {
    TrimSpare(parts_);
}

void NameLayer::Dump() {
    ForgetAll();
    MakeStrips(1, 1);
}

std::vector<PartPtr> NameLayer::Parts() const {
    std::vector<PartPtr> parts;
    parts.reserve(parts_.size());
    for (const std::uint32_t number : parts_) {
        parts.emplace_back(listings_.PartAt(number));
    }
    return parts;
}
