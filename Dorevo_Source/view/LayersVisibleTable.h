// The layer visibility list of the layers dialog: one row per layer of the design with a bullet
// when the layer is always visible, the layer's name drawn in its path colour.
#pragma once

#include "geometry/LayerOp.h"
#include "geometry/LayerReference.h"

#include "platform/framework/LTableView.h"

#include <string>

// One row: the always-visible setting as shown and edited, the layer's name (cut to 33 bytes
// between characters) and the layer. Copied by value into the table.
struct LayersVisibleItem {
    static constexpr std::size_t kNameBytes = 33;

    // Copper layer 0 of no group, not visible, no name.
    LayersVisibleItem() = default;
    explicit LayersVisibleItem(LayerReference& layer);

    // Writes the row's setting back to its layer.
    void ChangeLayer() const;

    bool visible = false;
    std::string name;
    LayerReference layer;
};

// The table of the layers dialog (pane class 'Lvis'): cells 160 x 16, one column 200 pixels
// wide, each row one LayersVisibleItem. A click flips its row's bullet; the layers change only
// when ChangeLayers writes every row back. A clicked row is never shown highlighted.
class LayersVisibleTable : public LTableView {
public:
    static constexpr ClassIDT class_ID = FourCC("Lvis");
    static constexpr int32_t kColumnWidth = 200;

    explicit LayersVisibleTable(LStream* stream);

    // Appends a row for the layer (no redraw).
    void AddToList(LayerReference& layer);
    // Every row's setting written to its layer, in row order.
    void ChangeLayers();
    // The item of a row; null for a row that does not exist.
    const LayersVisibleItem* ItemAt(uint32_t row) const;

protected:
    void FinishCreateSelf() override;
    void DrawSelf() override;
    void DrawCell(const STableCell& cell, const Rect& cellRect) override;
    void ClickCell(const STableCell& cell, const SMouseDownEvent& event) override;
    void HiliteSelection() override {}
};

// Fills the table with a row per visited layer.
class ListLayersToTable : public LayerOp {
public:
    explicit ListLayersToTable(LayersVisibleTable& table) : table_(table) {}
    void Op(LayerReference& layer) override;

private:
    LayersVisibleTable& table_;
};
