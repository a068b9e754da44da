// The board view's layer keys, the current layer's copies and deletion, and its colour.
#include "view/CTavrinView.h"

#include "design/Design.h"
#include "geometry/Alerts.h"
#include "geometry/LayerReference.h"

#include "platform/core/StringLists.h"
#include "platform/framework/PlatformBackend.h"

#include <string>

namespace {

// The view's prompts: the caution before deleting the current layer, the prompts of the colour
// choosers.
constexpr int kViewPrompts = 709;
constexpr int kDeleteLayerPrompt = 3;
constexpr int kLayerColorPrompt = 4;
constexpr int kPadColorPrompt = 5;
constexpr int kMilGridColorPrompt = 6;
constexpr int kMMGridColorPrompt = 7;
constexpr int kHoleColorPrompt = 8;
constexpr int kBackgroundColorPrompt = 9;
// The caution's Cancel button.
constexpr short kCancelItem = 2;

} // namespace

// Digit keys pick a layer: with Control held, a copy of the current layer reference is pointed at
// that layer and made visible exactly when it is not always visible, and the current layer stays;
// otherwise that layer becomes current.
void CTavrinView::CharCodeLayer(int charCode, uint16_t modifiers) {
    if (charCode < '0' || charCode > '9' || design_ == nullptr) {
        return;
    }
    // Keys map to zero-based layer indexes with '0' last: '1' gives 0, '9' gives 8, '0' gives 9.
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
    // Redraws only when the current layer really changed, so pressing the key of the layer already
    // current draws nothing.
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
    // Example: with id 3 and after, the original stays at 3 and the copy sits at 4, so 3 is set
    // current first and 4 last.
    design_->SetCurrentLayer(before ? id : id + 1);
    UpdateLayer();
}

void CTavrinView::DeleteCurrentLayer() {
    // Only the caution's Cancel button stops the deletion; any other answer deletes the current
    // layer.
    if (design_ == nullptr ||
        PostCautionAlert(static_cast<short>(kViewPrompts),
                         static_cast<short>(kDeleteLayerPrompt)) == kCancelItem) {
        return;
    }
    design_->DeleteLayer();
    UpdateLayer();
}

bool CTavrinView::ChooseColor(int promptItem, const char* builtInPrompt, RGBColor& color) {
    std::string prompt = builtInPrompt;
    // A non-empty entry in the prompt list replaces the built-in prompt; an empty or absent one
    // keeps it.
    if (std::string_view text = GetIndString(kViewPrompts, promptItem); !text.empty()) {
        prompt = text;
    }
    // Returns the chooser's answer; `color` goes in as the starting choice and holds the pick
    // afterwards.
    return PlatformBackend::Current().AskChooseColor(prompt, color);
}

void CTavrinView::ChangeViewColor(RGBColor& stored, int promptItem, const char* builtInPrompt) {
    // The chooser works on a copy, so cancelling leaves the stored colour and the view untouched.
    RGBColor color = stored;
    if (!ChooseColor(promptItem, builtInPrompt, color)) {
        return;
    }
    stored = color;
    Refresh();
}

void CTavrinView::HandleChangeColor() {
    if (design_ == nullptr) {
        return;
    }
    // With no current colour from the design, the chooser starts from an all-zero colour.
    RGBColor color{};
    if (const RGBColor* currentColor = design_->GetCurrentColor()) {
        color = *currentColor;
    }
    if (!ChooseColor(kLayerColorPrompt, "Current layer path color", color)) {
        return;
    }
    design_->SetCurrentColor(color);
    Refresh();
}

void CTavrinView::HandleChangePadColor() {
    if (design_ == nullptr) {
        return;
    }
    // Starts from the view's own pad fill, but what is chosen is the current layer's pad colour.
    RGBColor color = padFillColor_;
    if (!ChooseColor(kPadColorPrompt, "Pad color", color)) {
        return;
    }
    design_->SetCurrentPadColor(color);
    Refresh();
}

void CTavrinView::HandleChangeBackgroundColor() {
    RGBColor color = backgroundColor_;
    if (!ChooseColor(kBackgroundColorPrompt, "Background color", color)) {
        return;
    }
    SetBackgroundColor(color);
    Refresh();
}

void CTavrinView::HandleChangePlatedHoleColor() {
    // Plated and unplated holes share prompt item 8; only their built-in prompts differ.
    ChangeViewColor(platedHoleColor_, kHoleColorPrompt, "Plated Hole color");
}

void CTavrinView::HandleChangeHoleColor() {
    ChangeViewColor(holeColor_, kHoleColorPrompt, "Unplated Hole color");
}

void CTavrinView::HandleChangeMMGridColor() {
    ChangeViewColor(metricGridColor_, kMMGridColorPrompt, "Metric Grid color");
}

void CTavrinView::HandleChangeMilGridColor() {
    ChangeViewColor(imperialGridColor_, kMilGridColorPrompt, "Imperial Grid color");
}
