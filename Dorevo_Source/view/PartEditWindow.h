// PartEditWindow: the part editor, a design window of its own in which a placed part or a part
// type is taken apart, edited with the ordinary tools and handed back to its design on OK.
#pragma once

#include "view/CTavrinWindow.h"

class CTavrinView;
class Part;
struct InitialPartTypeInfo;

// The board view's commands open part editors through these members. The editor's own window,
// its private design and the loading and handing back of parts are not there yet: every member
// throws std::logic_error saying so, which the event loop shows in a stop alert.
class PartEditWindow : public CTavrinWindow {
public:
    explicit PartEditWindow(LStream* stream) : CTavrinWindow(stream) {}

    // A new editor window for the view's design, with a private design of its own.
    static PartEditWindow* Acquire(CTavrinView* view);
    // The open editor of that placed part; null when none edits it.
    static PartEditWindow* HasPart(Part* part);

    // Binds the editor to the view of the design the part belongs to.
    void SetParentView(CTavrinView* parent);
    // OK hands back a library part type instead of replacing the placed part.
    void ReturnPartType();
    // Loads a placed part, a part type, or a new empty type described by `info`.
    void SetPart(Part* part);
    void SetPartType(Part* type);
    void NewPartType(InitialPartTypeInfo& info);

private:
    [[noreturn]] static void NotBuiltYet(const char* member);
};
