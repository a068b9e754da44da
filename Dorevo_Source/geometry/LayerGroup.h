// LayerGroup: the ordered layers of one kind (copper, silk, solder mask, aux or rats nest).
#pragma once

#include <memory>
#include <vector>

class Design;
class Layer;

// An ordered set of layers of one kind, identified by its type letter ('L' copper, 'S' silk,
// 'M' solder mask, 'A' aux, 'R' rats nest). Index 0 is the front layer, the last index the back
// layer; in the copper group the layers between are inner layers. The group owns its layers.
//
// The layers, their count and BuildLayers are here (the layer references need them); the group's
// walks, layer edits, colours and parameter blocks come with the layer groups (issue 14).
class LayerGroup {
public:
    // `count` empty slots (null layers) until BuildLayers fills them.
    LayerGroup(char type, int count, bool flag);
    ~LayerGroup();
    LayerGroup(const LayerGroup&) = delete;
    LayerGroup& operator=(const LayerGroup&) = delete;

    char Type() const { return type_; }
    // The number of layers.
    int size() const { return static_cast<int>(layers_.size()); }
    // The layer at `index`; null outside 0 .. size - 1 or for an empty slot.
    Layer* operator[](int index) const;

    // Destroys every layer, then makes `count` new layers of `design` numbered 0 .. count - 1;
    // layer i is outer when it is the first or the last, inner otherwise.
    void BuildLayers(int count, Design& design);

private:
    char type_;
    std::vector<std::unique_ptr<Layer>> layers_;
    [[maybe_unused]] bool flag_;
};
