// The board view's layer keys, the current layer's copies and deletion, and its colour.
#include "view/CTavrinView.h"

#include "design/Design.h"
#include "geometry/Alerts.h"
#include "geometry/LayerReference.h"

#include "platform/core/StringLists.h"
#include "platform/framework/PlatformBackend.h"

#include <string>

namespace {

// The view's prompts: the caution before deleting the current layer, the prompt of the current
// layer's colour.
constexpr int kViewPrompts = 709;
constexpr int kDeleteLayerPrompt = 3;
constexpr int kLayerColorPrompt = 4;
// The caution's Cancel button.
constexpr short kCancelItem = 2;

} // namespace

void CTavrinView::CharCodeLayer(int charCode, uint16_t modifiers) {
    if (charCode < '0' || charCode > '9' || design_ == nullptr) {
        return;
    }
    const int index = charCode == '0' ? 9 : charCode - '1';
    LayerReference& current = design_->CurrentLayerReference();
    if ((modifiers & controlKey) != 0) {
        LayerReference other = current;
        other.SetLayerID(index);
        if (other.ValidLayer() != nullptr) {
            other.SetVisible(!other.AlwaysVisible());
            UpdateLayer();
        }
        return;
    }
    const LayerReference previous = current;
    design_->SetCurrentLayer(index);
    if (!design_->CurrentLayerReference().Matches(previous)) {
        UpdateLayer();
    }
}

void CTavrinView::DuplicateLayer(bool before) {
    if (design_ == nullptr) {
        return;
    }
    const int id = design_->CurrentLayerReference().LayerID();
    design_->DuplicateLayer(id, before);
    // The design keeps the layer that was current; the copy (at id before it, id + 1 after it)
    // is made current last.
    design_->SetCurrentLayer(before ? id + 1 : id);
    design_->SetCurrentLayer(before ? id : id + 1);
    UpdateLayer();
}

void CTavrinView::DeleteCurrentLayer() {
    if (design_ == nullptr ||
        PostCautionAlert(static_cast<short>(kViewPrompts),
                         static_cast<short>(kDeleteLayerPrompt)) == kCancelItem) {
        return;
    }
    design_->DeleteLayer();
    UpdateLayer();
}

void CTavrinView::HandleChangeColor() {
    if (design_ == nullptr) {
        return;
    }
    std::string prompt = "Current layer path color";
    if (std::string_view text = GetIndString(kViewPrompts, kLayerColorPrompt); !text.empty()) {
        prompt = text;
    }
    RGBColor color{};
    if (const RGBColor* currentColor = design_->GetCurrentColor()) {
        color = *currentColor;
    }
    if (!PlatformBackend::Current().AskChooseColor(prompt, color)) {
        return;
    }
    design_->SetCurrentColor(color);
    Refresh();
}
