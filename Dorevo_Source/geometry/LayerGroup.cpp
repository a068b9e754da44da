// Layer groups: the layers and their construction.
#include "geometry/LayerGroup.h"

#include "geometry/Layer.h"

#include <algorithm>

LayerGroup::LayerGroup(char type, int count, bool flag)
    : type_(type), layers_(static_cast<std::size_t>(std::max(count, 0))), flag_(flag) {}

LayerGroup::~LayerGroup() = default;

Layer* LayerGroup::operator[](int index) const {
    if (index < 0 || index >= size()) {
        return nullptr;
    }
    return layers_[static_cast<std::size_t>(index)].get();
}

void LayerGroup::BuildLayers(int count, Design& design) {
    layers_.clear();
    for (int id = 0; id < count; ++id) {
        auto layer = std::make_unique<Layer>(id, design);
        layer->SetOuter(id == 0 || id == count - 1);
        layers_.push_back(std::move(layer));
    }
}
