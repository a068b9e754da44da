// The part attributes window: the modal dialog in which the user edits the side, turn, position,
// name, value and label heights of a list of placed parts.
#pragma once

#include "parts/PartPtr.h"

#include <functional>
#include <list>

class CTavrinView;

// The modal attributes dialog over a list of placed parts. Until the dialog itself exists it
// answers through a hook, which tests set; with no hook set it answers Cancel.
class PartAttributesWindow {
public:
    // Answers Handle in place of the dialog.
    using Hook = std::function<bool(CTavrinView& view, std::list<PartPtr>& parts)>;

    // Shows the live parts of the list, in order. OK: the edits are applied through undoable
    // edit records, true. Cancel: nothing changes, false.
    static bool Handle(CTavrinView& view, std::list<PartPtr>& parts);

    // Replaces the dialog by the hook; an empty hook brings back the answer Cancel.
    static void SetHook(Hook hook);
};
