// The replacement window: the modal dialog in which the user picks new part types for parts.
#pragma once

#include "parts/PartPtr.h"

#include <functional>
#include <list>
#include <utility>

class CTavrinView;
class Part;

// The modal dialog over a list of parts beside a design's library of part types, in which the
// user gives some of the parts a new type. Until the dialog itself exists it answers through a
// hook, which tests set; with no hook set it answers Cancel.
class ReplacementWindow {
public:
    // (part, chosen part type) pairs.
    using Pairs = std::list<std::pair<Part*, Part*>>;
    // Answers HandleReplacement in place of the dialog.
    using Hook = std::function<bool(CTavrinView& view, std::list<PartPtr>& parts, Pairs& out)>;

    // Shows the live parts of the list, in order, beside the library of the view's design. OK:
    // true, with a pair appended to `out` for every part the user gave a type, in list order.
    // Cancel: false, `out` untouched.
    static bool HandleReplacement(CTavrinView& view, std::list<PartPtr>& parts, Pairs& out);

    // Replaces the dialog by the hook; an empty hook brings back the answer Cancel.
    static void SetHook(Hook hook);
};
