// The tab group.
#include "platform/framework/LTabGroup.h"

#include "platform/framework/Layout.h"

#include <algorithm>

LTabGroup::LTabGroup(LStream* stream) : LView(stream), LCommander(stream->GetSuperCommander()) {}

std::vector<LCommander*> LTabGroup::Candidates() const {
    std::vector<LCommander*> candidates;
    for (LCommander* sub : GetSubCommanders()) {
        // A field hidden or disabled (a length field of a dialog that hides it) is skipped.
        auto* pane = dynamic_cast<LPane*>(sub);
        if (pane == nullptr || (pane->IsVisible() && pane->IsEnabled())) {
            candidates.push_back(sub);
        }
    }
    return candidates;
}

bool LTabGroup::RotateTarget(bool backwards) {
    std::vector<LCommander*> candidates = Candidates();
    if (candidates.empty()) {
        return false;
    }
    // The field that has the keyboard now: the target or the sub-commander it lies under.
    auto current = std::find_if(candidates.begin(), candidates.end(), [](LCommander* candidate) {
        return LCommander::GetTarget() != nullptr &&
               candidate->IsAncestorOf(LCommander::GetTarget());
    });
    size_t count = candidates.size();
    size_t next = 0;
    if (current == candidates.end()) {
        next = backwards ? count - 1 : 0;
    } else {
        size_t index = static_cast<size_t>(current - candidates.begin());
        next = backwards ? (index + count - 1) % count : (index + 1) % count;
    }
    return SwitchTarget(candidates[next]);
}

bool LTabGroup::HandleKeyPress(const EventRecord& event) {
    if (event.CharCode() == char_Tab && !(event.modifiers & (cmdKey | optionKey | controlKey))) {
        RotateTarget((event.modifiers & shiftKey) != 0);
        return true;
    }
    return LCommander::HandleKeyPress(event);
}
