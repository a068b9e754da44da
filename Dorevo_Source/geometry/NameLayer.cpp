// The label index: planting parts by their label boxes and finding the label under a point.
#include "geometry/NameLayer.h"

#include "geometry/Box.h"
#include "geometry/Layer.h"
#include "geometry/Peg.h"

#include <algorithm>
#include <stdexcept>

namespace {

void Remove(std::vector<std::vector<Part*>>& strips, const Part* part) {
    for (std::vector<Part*>& list : strips) {
        std::erase(list, part);
    }
}

} // namespace

NameLayer::NameLayer() {
    MakeStrips(1, 1);
}

void NameLayer::MakeStrips(int xStrips, int yStrips) {
    nameListX_.assign(static_cast<std::size_t>(std::max(xStrips, 1)), {});
    valueListX_.assign(static_cast<std::size_t>(std::max(xStrips, 1)), {});
    nameListY_.assign(static_cast<std::size_t>(std::max(yStrips, 1)), {});
    valueListY_.assign(static_cast<std::size_t>(std::max(yStrips, 1)), {});
}

bool NameLayer::LabelBox(const Part&, bool, Box&) {
    throw std::logic_error("NameLayer: a part's label box needs Part::Name, Part::Value, "
                           "Part::MyNameData and NameData::MakeBox (the parts issue)");
}

void NameLayer::List(Strips& listX, Strips& listY, const Box& box, Part* part) {
    const int xLow = Layer::StripOf(box.MinX(), XStrips());
    const int xHigh = Layer::StripOf(box.MaxX(), XStrips());
    for (int strip = xLow; strip <= xHigh; ++strip) {
        listX[static_cast<std::size_t>(strip)].push_back(part);
    }
    const int yLow = Layer::StripOf(box.MinY(), YStrips());
    const int yHigh = Layer::StripOf(box.MaxY(), YStrips());
    for (int strip = yLow; strip <= yHigh; ++strip) {
        listY[static_cast<std::size_t>(strip)].push_back(part);
    }
}

void NameLayer::Plant(Part* part) {
    if (part == nullptr) {
        return;
    }
    // The part is recorded before its boxes are made, so that the next Resize lists it whatever
    // happens here; a second plant replaces the old entries instead of doubling them.
    if (IsPlanted(part)) {
        Remove(nameListX_, part);
        Remove(nameListY_, part);
        Remove(valueListX_, part);
        Remove(valueListY_, part);
    } else {
        parts_.push_back(part);
    }
    Box box;
    if (LabelBox(*part, false, box)) {
        List(nameListX_, nameListY_, box, part);
    }
    if (LabelBox(*part, true, box)) {
        List(valueListX_, valueListY_, box, part);
    }
}

void NameLayer::Unplant(Part* part) {
    if (part == nullptr) {
        return;
    }
    std::erase(parts_, part);
    // Every list is searched rather than those of the part's present labels: an entry left behind
    // by a label that moved while planted would outlive the part.
    Remove(nameListX_, part);
    Remove(nameListY_, part);
    Remove(valueListX_, part);
    Remove(valueListY_, part);
}

Part* NameLayer::Find(const Strips& listX, const Strips& listY, const Peg& point,
                      bool value) const {
    const std::vector<Part*>& byX =
        listX[static_cast<std::size_t>(Layer::StripOf(point.X(), XStrips()))];
    const std::vector<Part*>& byY =
        listY[static_cast<std::size_t>(Layer::StripOf(point.Y(), YStrips()))];
    const std::vector<Part*>& list = byX.size() < byY.size() ? byX : byY;
    for (Part* part : list) {
        Box box;
        if (LabelBox(*part, value, box) && box.IsInBox(point)) {
            return part;
        }
    }
    return nullptr;
}

Part* NameLayer::NamePart(const Peg& point) const {
    return Find(nameListX_, nameListY_, point, false);
}

Part* NameLayer::ValuePart(const Peg& point) const {
    return Find(valueListX_, valueListY_, point, true);
}

bool NameLayer::IsPlanted(const Part* part) const {
    return std::find(parts_.begin(), parts_.end(), part) != parts_.end();
}

void NameLayer::Resize(int32_t width, int32_t height) {
    MakeStrips(width / Layer::kStripWidth + 1, height / Layer::kStripWidth + 1);
    const std::vector<Part*> parts = parts_;
    for (Part* part : parts) {
        Plant(part);
    }
}

void NameLayer::Dump() {
    parts_.clear();
    MakeStrips(1, 1);
}
