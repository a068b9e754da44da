// The layer visibility list.
#include "view/LayersVisibleTable.h"

#include "view/PaneDrawing.h"

#include "platform/core/Utf8.h"
#include "platform/draw/PixelPort.h"

namespace {

// Shows the design's layers as a one-column list in which a click flips a row's visible flag, and
// writes the flags back on demand. ListLayersToTable's Op adds each layer it is given as a row
// through AddToList, and each row's item copies the layer's flag and a shortened name. ClickCell
// toggles only the item's flag; nothing reaches a layer until ChangeLayers calls SetVisible for
// every row.
constexpr int32_t kCellWidth = 160;
constexpr int32_t kRowHeight = 16;
// Where a row's bullet and name start, right of the cell's left edge; their baseline, above the
// cell's bottom.
constexpr int32_t kBulletLeft = 4;
constexpr int32_t kNameLeft = 25;
constexpr int32_t kBaselineAboveBottom = 2;
constexpr RGBColor kRowBackground{0xFFFF, 0xFFFF, 0xFFFF};
constexpr const char* kBullet = "\u2022";

} // namespace

LayersVisibleItem::LayersVisibleItem(LayerReference& layerReference)
    : visible(layerReference.AlwaysVisible()), layer(layerReference) {
    if (const std::string* layerName = layerReference.Name()) {
        name = std::string(Utf8Prefix(*layerName, kNameBytes));
    }
}

void LayersVisibleItem::ChangeLayer() const {
    layer.SetVisible(visible);
}

LayersVisibleTable::LayersVisibleTable(LStream* stream) : LTableView(stream) {
    SetCellSize(kCellWidth, kRowHeight);
}

void LayersVisibleTable::FinishCreateSelf() {
    InsertCols(1, 0);
    SetColWidth(kColumnWidth, 1, 1);
}

void LayersVisibleTable::AddToList(LayerReference& layer) {
    // Inserting after row CountRows() appends, so rows keep the order in which layers are added.
    InsertRows(1, CountRows(), LayersVisibleItem(layer));
}

void LayersVisibleTable::ChangeLayers() {
    for (uint32_t row = 1; row <= CountRows(); ++row) {
        if (const LayersVisibleItem* item = ItemAt(row)) {
            item->ChangeLayer();
        }
    }
}

const LayersVisibleItem* LayersVisibleTable::ItemAt(uint32_t row) const {
    return CellData<LayersVisibleItem>({row, 1});
}

void LayersVisibleTable::DrawSelf() {
    PaintListPage(*this);
    LTableView::DrawSelf();
}

void LayersVisibleTable::DrawCell(const STableCell& cell, const Rect& cellRect) {
    const LayersVisibleItem* item = ItemAt(cell.row);
    Rect frame;
    PixelPort* port = PortForPaneDrawing(*this, frame);
    if (item == nullptr || port == nullptr) {
        return;
    }
    StPortState saved(*port);
    port->PenNormal();
    port->RGBBackColor(kRowBackground);
    port->EraseRect(cellRect);
    port->RGBForeColor(*item->layer.GetTraceColor());
    port->UseSystemFont();
    // The baseline is 2 above the cell bottom: a cell whose bottom is 32 draws its bullet at left
    // + 4 and its name at left + 25, both on y 30.
    const int32_t baseline = cellRect.bottom - kBaselineAboveBottom;
    if (item->visible) {
        port->MoveTo(cellRect.left + kBulletLeft, baseline);
        port->DrawString(kBullet);
    }
    port->MoveTo(cellRect.left + kNameLeft, baseline);
    port->DrawString(item->name);
}

void LayersVisibleTable::ClickCell(const STableCell& cell, const SMouseDownEvent&) {
    if (cell.col != 1) {
        return;
    }
    if (auto* item = CellData<LayersVisibleItem>(cell)) {
        item->visible = !item->visible;
    }
    // The cell is unselected and redrawn so that the bullet shown follows the new flag.
    UnselectCell(cell);
    RefreshCell(cell);
}

void ListLayersToTable::Op(LayerReference& layer) {
    table_.AddToList(layer);
}
