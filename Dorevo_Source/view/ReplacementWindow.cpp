// The replacement window, answered through its hook.
#include "view/ReplacementWindow.h"

#include <utility>

namespace {

ReplacementWindow::Hook& TheHook() {
    static ReplacementWindow::Hook hook;
    return hook;
}

} // namespace

bool ReplacementWindow::HandleReplacement(CTavrinView& view, std::list<PartPtr>& parts,
                                          Pairs& out) {
    // A hook that answered OK leaves its pairs; one that cancelled must leave `out` as it was.
    if (!TheHook()) {
        return false;
    }
    Pairs chosen;
    if (!TheHook()(view, parts, chosen)) {
        return false;
    }
    out.splice(out.end(), chosen);
    return true;
}

void ReplacementWindow::SetHook(Hook hook) {
    TheHook() = std::move(hook);
}
