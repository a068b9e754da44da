// The board view's layer keys and the current layer's colour.
#include "view/CTavrinView.h"

#include "design/Design.h"
#include "geometry/LayerReference.h"

#include "platform/core/StringLists.h"
#include "platform/framework/PlatformBackend.h"

#include <string>

namespace {

// The view's prompts, and the item of the current layer's colour.
constexpr int kViewPrompts = 709;
constexpr int kLayerColorPrompt = 4;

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
