// The part attributes window, answered through its hook.
#include "view/PartAttributesWindow.h"

#include <utility>

namespace {

PartAttributesWindow::Hook& TheHook() {
    static PartAttributesWindow::Hook hook;
    return hook;
}

} // namespace

bool PartAttributesWindow::Handle(CTavrinView& view, std::list<PartPtr>& parts) {
    if (!TheHook()) {
        return false;
    }
    return TheHook()(view, parts);
}

void PartAttributesWindow::SetHook(Hook hook) {
    TheHook() = std::move(hook);
}
