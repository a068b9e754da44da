// The label index: planting parts by their label boxes and finding the label under a point.
#include "geometry/NameLayer.h"

#include "geometry/Box.h"
#include "geometry/Peg.h"
#include "parts/Part.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

NameLayer::NameLayer() = default;

void NameLayer::MakeStrips(int xStrips, int yStrips) {
    names_.Reset(xStrips, yStrips);
    values_.Reset(xStrips, yStrips);
}

bool NameLayer::LabelBox(const Part& part, bool value, Box& box) {
    const std::string& text = value ? part.Value() : part.Name();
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

NameLayer::ListedStrips NameLayer::List(Labels& labels, const Box& box, Part* part) {
    const StripRange xStrips = labels.X().Span(box.MinX(), box.MaxX());
    const StripRange yStrips = labels.Y().Span(box.MinY(), box.MaxY());
    labels.X().Append(xStrips, {part}, {box.MinY(), box.MaxY()});
    labels.Y().Append(yStrips, {part}, {box.MinX(), box.MaxX()});
    return {static_cast<uint16_t>(xStrips.low), static_cast<uint16_t>(xStrips.high),
            static_cast<uint16_t>(yStrips.low), static_cast<uint16_t>(yStrips.high)};
}

void NameLayer::Unlist(Labels& labels, const ListedStrips& strips, const Part* part) {
    for (int strip = strips.xLow; strip <= strips.xHigh; ++strip) {
        labels.X().Remove(strip, part);
    }
    for (int strip = strips.yLow; strip <= strips.yHigh; ++strip) {
        labels.Y().Remove(strip, part);
    }
}

void NameLayer::Plant(Part* part) {
    if (part == nullptr) {
        return;
    }
    // The part is recorded before its boxes are made, so that the next Resize lists it whatever
    // happens here; a second plant replaces the old entries instead of doubling them.
    bool added = false;
    Listing& listing = listings_.Insert(part, added);
    if (added) {
        try {
            parts_.emplace_back(part);
        } catch (...) {
            listings_.Erase(part);
            throw;
        }
    } else {
        Unlist(names_, listing.name, part);
        Unlist(values_, listing.value, part);
        listing = Listing{};
    }
    Box box;
    if (LabelBox(*part, false, box)) {
        listing.name = List(names_, box, part);
    }
    if (LabelBox(*part, true, box)) {
        listing.value = List(values_, box, part);
    }
}

void NameLayer::Unplant(Part* part) {
    const Listing* listing = listings_.Find(part);
    if (listing == nullptr) {
        return;
    }
    // The strips the labels were listed in, not those of the labels as they are now: an entry
    // left behind by a label that moved while planted would outlive the part.
    Unlist(names_, listing->name, part);
    Unlist(values_, listing->value, part);
    listings_.Erase(part);
    std::erase_if(parts_, [part](const PartPtr& held) { return held.Raw() == part; });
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
    return listings_.Contains(part);
}

void NameLayer::Resize(int32_t width, int32_t height) {
    MakeStrips(StripScheme::StripsFor(width), StripScheme::StripsFor(height));
    // A destroyed part is dropped here rather than listed again.
    const std::vector<PartPtr> parts = std::move(parts_);
    parts_.clear();
    listings_.Clear();
    parts_.reserve(parts.size());
    listings_.Reserve(parts.size());
    for (const PartPtr& held : parts) {
        if (Part* part = held.Ptr()) {
            Plant(part);
        }
    }
}

void NameLayer::Dump() {
    parts_.clear();
    listings_.Clear();
    MakeStrips(1, 1);
}
