// The design window's layer popup.
#include "view/LayerPopup.h"

#include "design/Design.h"
#include "geometry/LayerReference.h"
#include "view/CTavrinView.h"
#include "view/CTavrinWindow.h"

#include "platform/framework/LMenu.h"

#include <algorithm>
#include <list>
#include <memory>
#include <string>

// Builds the layer popup's titles and menu: LayerTitle trims a layer name for use as a title or
// item, FillOutMenu makes a new menu of the design's layers and marks the current one, and
// ClickSelf runs it with broadcasting stopped before the bevel button pops the menu up, so that
// setting the current item while filling is not broadcast as a layer choice.
std::string LayerTitle(const std::string* name) {
    if (name == nullptr) {
        return {};
    }
    size_t end = std::min<size_t>(name->size(), 255);
    // Steps back over UTF-8 continuation bytes (10xxxxxx) so a character is not split: with a
    // 3-byte character at bytes 254 to 256, end moves from 255 to 254 and 254 bytes are kept.
    while (end < name->size() && end > 0 &&
           (static_cast<unsigned char>((*name)[end]) & 0xC0) == 0x80) {
        --end;
    }
    return name->substr(0, end);
}

LayerPopup::LayerPopup(LStream* stream) : LBevelButton(stream) {
    AdoptMenu(new LMenu(kMenuID, std::string()));
    SetMinValue(1);
    SetMaxValue(1);
}

void LayerPopup::FillOutMenu() {
    auto menu = std::make_unique<LMenu>(kMenuID, std::string());
    int16_t current = 1;
    auto* window = dynamic_cast<CTavrinWindow*>(GetWindow());
    CTavrinView* view = window != nullptr ? window->MyView() : nullptr;
    Design* design = view != nullptr ? view->ThisDesign() : nullptr;
    if (design != nullptr) {
        std::list<LayerReference> layers;
        design->LayerList(layers);
        const LayerReference& currentLayer = design->CurrentLayerReference();
        int16_t item = 0;
        for (const LayerReference& layer : layers) {
            ++item;
            menu->AppendCommand(LayerTitle(layer.Name()));
            // Items are numbered as appended, from 1; a matching layer sets current only while
            // current is still 1.
            if (current == 1 && layer.Matches(currentLayer)) {
                current = item;
            }
        }
    }
    // release hands the menu over, so the unique_ptr no longer deletes it.
    SetPopupMenu(menu.release());
    SetCurrentMenuItem(current);
}

void LayerPopup::ClickSelf(const SMouseDownEvent& event) {
    StopBroadcasting();
    try {
        FillOutMenu();
    } catch (...) {
        // Broadcasting is restored before rethrowing, so a failed fill does not leave the popup
        // silent.
        StartBroadcasting();
        throw;
    }
    StartBroadcasting();
    LBevelButton::ClickSelf(event);
}
