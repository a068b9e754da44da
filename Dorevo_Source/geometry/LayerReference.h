// LayerReference: the handle that names one layer of a layer group.
#pragma once

#include <cstdint>

class CTavrinView;
class LayerGroup;
class LayerPeg;
class Peg;
class PegOperation;
class PegWeb;
class Trace;

// Names one layer: its group (not owned, may be null), its index in the group (in a part type, a
// 3-bit role mask) and the group's type letter ('L' copper, 'S' silk, 'M' solder mask, 'A' aux,
// 'R' rats nest). Copied by value and checked on every use, so that layers can be inserted,
// deleted and reordered without bookkeeping in the holders. A reference without a group names no
// layer of a design: its forwarding members do nothing.
//
// The value part (constructor, getters, setters) is here; the forwarding members to the layer and
// its strip index come with the layers (issue 9) and refuse with std::logic_error until then.
class LayerReference {
public:
    explicit LayerReference(char type = 'L', int index = 0, LayerGroup* group = nullptr)
        : group_(group), index_(static_cast<int16_t>(index)), type_(type) {}

    LayerGroup* GetLayerGroup() const { return group_; }
    int GetLayerID() const { return index_; }
    int LayerID() const { return index_; }
    char LayerType() const { return type_; }
    void SetLayerGroup(LayerGroup* group) { group_ = group; }
    void SetLayerID(int index) { index_ = static_cast<int16_t>(index); }
    void SetLayerType(char type) { type_ = type; }

    // Default trace width and clearance of the layer, dots; 0 for a reference naming no layer.
    int32_t DefaultWidth() const;
    int32_t DefaultSpacing() const;

    // The strip index of the layer: list or unlist one peg or trace (nothing for a reference
    // naming no layer, or when the object already is in the state asked for).
    void PlantPeg(LayerPeg& peg) const;
    void UnplantPeg(LayerPeg& peg) const;
    void PlantTrace(Trace& trace) const;
    void UnplantTrace(Trace& trace) const;

    // Lists / unlists a web on the layer (no planting).
    void InstallWeb(PegWeb& web) const;
    void UnInstallWeb(PegWeb& web) const;

    // Visits the pegs of the layer's strip index near `point`.
    void ForAllNeighborPegs(const Peg& point, PegOperation& op) const;

    // Makes the layer's colour the view's drawing colour.
    void SetColor(CTavrinView& view) const;

private:
    LayerGroup* group_;
    int16_t index_;
    char type_;
};
