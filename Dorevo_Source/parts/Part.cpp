// Parts and part types: containment, queries, building parts from parts, and the walks.
#include "parts/Part.h"

#include "geometry/PegWeb.h"
#include "parts/Pin.h"

#include <cassert>
#include <cstdio>

Part::Part() {
    ++count_;
}

Part::~Part() {
    --count_;
}

Part* Part::TopPart() {
    Part* top = this;
    while (Part* up = top->Parent()) {
        top = up;
    }
    return top;
}

std::string Part::SubDesignString() const {
    std::string text;
    for (int index : subDesignIndices_) {
        if (!text.empty()) {
            text += ' ';
        }
        text += std::to_string(index);
    }
    return text;
}

bool Part::IsVia() const {
    const Part* type = PartTemplate();
    return pins_.size() == 1 && subParts_.empty() && type != nullptr &&
           type->name_.compare(0, 3, "VIA") == 0;
}

void Part::ListAllParts(std::list<PartPtr>& types, Design& design) const {
    for (const PartPtr& handle : subParts_) {
        if (const Part* sub = handle.Ptr()) {
            sub->ListAllParts(types, design);
        }
    }
    Part* type = PartTemplate();
    if (type == nullptr) {
        return;
    }
    for (const PartPtr& listed : types) {
        if (listed == type) {
            return;
        }
    }
    types.emplace_back(type);
}
